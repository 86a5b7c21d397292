// The mid-term check table window driven as the user drives it: a new
// document's defaults and progress controls, its save checks in order, the
// uniqueness of number and name, and the row written.
#include "app/ImportStaging.h"
#include "app/Message.h"
#include "dbgrid/DBGrid.h"
#include "documents/Zqjcb.h"
#include "editors/CheckEdit.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Window.h"
#include "tests/dbgrid/GridByHand.h"
#include "tests/documents/DocumentWorld.h"
#include "tests/support/SmallDisk.h"

#include "platform/ui/Menus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

class ZqjcbTest : public DocumentWorld, public ::testing::Test {
public:
    ZqjcbTest() { Open(frmMain->ActionZqjcb, frmzqjcb); }
    Tfrmzqjcb* Window() const { return frmzqjcb; }
    // As the exit button does: an abort of the save question ends it quietly.
    void CloseWindow() const {
        try {
            Form->Close();
        } catch (const EAbort&) {
        }
        ProcessMessages();
    }
    TcvCheckEdit* Reason(int Number) const { return Named<TcvCheckEdit>("cvCheckEdit" + std::to_string(Number)); }

    // A new document that passes every check.
    void FillNew(const std::string& Number = "ZQ-001", const std::string& Name = "节水灌溉技术") {
        Act(Form->DataSetInsert2);
        Type("edt_VXMBH", Number);
        Type("edt_XMMC", Name);
        Type("edt_DWMC", "测试单位");
        Type("edt_XMFZRWXMGZSJ", "12");
    }
    // A left click on the first cell of a list row, with Keys held.
    void ClickRow(int Row, WPARAM Keys) const { gridtest::ClickRow(Form->cvDBGrid1, Row, Keys); }
    // Count stored documents L0001..; the list shows the newest first.
    void StoreMany(int Count) const {
        TADOCommand insert(nullptr);
        insert.SetConnection(Data.ADOConnection1);
        for (int key = 1; key <= Count; ++key) {
            insert.SetCommandText("insert into KORIM_NWZQJCB(ZQJCBID, NXMLXID, VXMBH, XMMC, DWMC, XMKSN, XMJSN, XMJD, "
                                  "XMFZRWXMGZSJ) "
                                  "values(" +
                                  std::to_string(key) + ", " + std::to_string(key) + ", 'L" + Format4(key) +
                                  "', '项目" + Format4(key) + "', '单位', '2025', '2026', '2', 12)");
            insert.Execute();
        }
        Form->ADODataSet1->Close();
        Form->ADODataSet1->Open();
        ProcessMessages();
    }
    static std::string Format4(int Number) {
        const std::string digits = std::to_string(Number);
        return std::string(4 - digits.size(), '0') + digits;
    }
    void Wheel(int Notches) const { gridtest::WheelDown(Form->cvDBGrid1, Notches); }
    std::vector<std::string> Highlighted() const { return gridtest::HighlightedTexts(Form->cvDBGrid1, "VXMBH"); }
    static std::string ThisYear() {
        Word year = 0, month = 0, day = 0;
        DecodeDate(Date(), year, month, day);
        return std::to_string(year);
    }
};

TEST_F(ZqjcbTest, TheToolBarShowsTheRecordPictures) {
    ExpectRecordPictures(*Form);
}

TEST_F(ZqjcbTest, NewDocumentTakesItsKeyFromTheCounterAndTheCurrentYears) {
    Act(Form->DataSetInsert2);
    EXPECT_EQ(State(), dsInsert);
    EXPECT_EQ(Field("ZQJCBID"), "1");
    EXPECT_EQ(Field("NXMLXID"), "1");
    EXPECT_EQ(Field("XMYJRYZS"), "0");
    EXPECT_EQ(Named<TComboBox>("ComboBox1")->Text(), ThisYear());
    EXPECT_EQ(Named<TComboBox>("ComboBox2")->Text(), ThisYear());
    EXPECT_TRUE(Window()->RadioButton2->Checked());
    for (int i = 1; i <= 6; ++i) {
        EXPECT_FALSE(Reason(i)->Checked()) << i;
        EXPECT_TRUE(Reason(i)->ReadOnly()) << i;
    }
}

// A folder that outlived its rows (an import cut short) is passed over: the
// new document's attachments start empty.
TEST_F(ZqjcbTest, ANewDocumentNeverInheritsAFolderLeftWithoutItsRow) {
    const std::string leftover = Program.Path() + "zqjcb/1/1@旧.txt";
    std::filesystem::create_directories(Program.Path() + "zqjcb/1");
    std::ofstream(leftover) << "left";
    Act(Form->DataSetInsert2);
    EXPECT_EQ(Field("ZQJCBID"), "2");
    EXPECT_EQ(Field("NXMLXID"), "2");
    EXPECT_TRUE(std::filesystem::exists(leftover));
}

// Documents another program stored lie where the counter points: a new
// document passes their keys over, and saves beside them.
TEST_F(ZqjcbTest, ANewDocumentNeverTakesTheKeyOfAStoredOne) {
    StoreMany(2);
    FillNew();
    EXPECT_EQ(Field("ZQJCBID"), "3");
    EXPECT_EQ(Field("NXMLXID"), "3");
    Act(Form->DataSetPost2);
    EXPECT_EQ(State(), dsBrowse) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(Shared("select ZQJCBID||','||NXMLXID||','||VXMBH from KORIM_NWZQJCB order by ZQJCBID"),
              (std::vector<std::string>{"1,1,L0001", "2,2,L0002", "3,3,ZQ-001"}));
}

TEST_F(ZqjcbTest, DelayReasonsAreWritableOnlyWhileBehindScheduleAndKeepTheirTicks) {
    FillNew();
    Window()->RadioButton3->SetChecked(true);
    ProcessMessages();
    EXPECT_FALSE(Reason(6)->ReadOnly());
    Reason(6)->SetChecked(true);
    Window()->RadioButton1->SetChecked(true);
    ProcessMessages();
    EXPECT_TRUE(Reason(6)->ReadOnly());
    EXPECT_TRUE(Reason(6)->Checked());
    Act(Form->DataSetPost2);
    ASSERT_EQ(State(), dsBrowse) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(Shared("select XMJD||','||JDZHYY1||','||JDZHYY6||','||XMKSN from KORIM_NWZQJCB"),
              std::vector<std::string>{"1,0,1," + ThisYear()});
    Act(Form->DataSetRefresh2);
    EXPECT_TRUE(Reason(6)->Checked());
    EXPECT_TRUE(Window()->RadioButton1->Checked());
    EXPECT_TRUE(Reason(6)->ReadOnly());
}

struct TCheckCase {
    const char* Control;
    std::string Text;
    const char* Message; // nullptr: the save passes
    int Page;
};

void PrintTo(const TCheckCase& Case, std::ostream* Out) {
    *Out << Case.Control << (Case.Message ? " refused" : " passes");
}

class ZqjcbCheckTest : public ZqjcbTest, public ::testing::WithParamInterface<TCheckCase> {};

TEST_P(ZqjcbCheckTest, RefusesWithMessagePageAndFocusAndKeepsEditing) {
    const TCheckCase& check = GetParam();
    FillNew();
    if (std::string(check.Control).starts_with("ComboBox"))
        Named<TComboBox>(check.Control)->SetItemIndex(-1);
    else
        Type(check.Control, check.Text);
    Form->PageControl1->SetActivePageIndex(2 - check.Page);
    Act(Form->DataSetPost2);
    if (!check.Message) {
        EXPECT_EQ(State(), dsBrowse) << ::testing::PrintToString(BoxTexts());
        return;
    }
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{check.Message});
    EXPECT_EQ(Dialogs.Boxes()[0].Flags & MB_ICONMASK, UINT(MB_ICONERROR));
    EXPECT_EQ(State(), dsInsert);
    EXPECT_EQ(Form->PageControl1->ActivePageIndex(), check.Page);
    EXPECT_EQ(uitest::FocusedControl(), Named(check.Control));
    EXPECT_TRUE(Shared("select ZQJCBID from KORIM_NWZQJCB").empty());
}

const std::string Chinese300 = [] {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "问";
    return text;
}();

INSTANTIATE_TEST_SUITE_P(
    Steps, ZqjcbCheckTest,
    ::testing::Values(TCheckCase{"edt_VXMBH", " ", "请输入项目编号", 0},
                      TCheckCase{"ComboBox1", "", "请输入项目开始年", 0},
                      TCheckCase{"ComboBox2", "", "请输入项目结束年", 0},
                      TCheckCase{"edt_XMMC", "", "请输入项目名称", 0},
                      TCheckCase{"edt_DWMC", "", "请输入项目承担单位", 0},
                      TCheckCase{"edt_XMFZRWXMGZSJ", "", "请输入项目负责人全年为该项目工作时间", 0},
                      TCheckCase{"edt_XMFZRWXMGZSJ", "十二", "输入的项目负责人全年为该项目工作时间不符合要求", 0},
                      TCheckCase{"mem_WTJJJFA", Chinese300, nullptr, 1},
                      TCheckCase{"mem_WTJJJFA", Chinese300 + "问", "项目实施中存在的主要问题及解决方案超长", 1},
                      TCheckCase{"mem_ZGBMYJ", Chinese300.substr(0, 303), "主管部门意见超长", 2},
                      TCheckCase{"cur_XMYJRYZS", "10", "项目研究人员总数不等于各个分项之和", 0}));

TEST_F(ZqjcbTest, StaffTotalMustEqualItsParts) {
    FillNew();
    const std::pair<const char*, const char*> staff[] = {{"cur_XMYJRYZS", "10"}, {"cur_GJZCRS", "3"},
                                                         {"cur_ZJZCRS", "3"},    {"cur_BSRS", "2"},
                                                         {"cur_SSRS", "1"},      {"cur_ZXYJSRS", "1"}};
    for (const auto& [name, value] : staff)
        Type(name, value);
    Act(Form->DataSetPost2);
    EXPECT_EQ(State(), dsBrowse) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(Shared("select XMYJRYZS from KORIM_NWZQJCB"), std::vector<std::string>{"10"});
}

TEST_F(ZqjcbTest, NumberAndNameMustBeUniqueEvenWithQuotes) {
    FillNew("ZQ'1", "O'Brien 项目");
    Act(Form->DataSetPost2);
    ASSERT_EQ(State(), dsBrowse) << ::testing::PrintToString(BoxTexts());
    // Editing without changing the number runs no number query.
    Act(Form->DataSetEdit2);
    Act(Form->DataSetPost2);
    EXPECT_EQ(State(), dsBrowse) << ::testing::PrintToString(BoxTexts());

    FillNew("ZQ'1", "另一项目");
    Act(Form->DataSetPost2);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"项目编号已经存在"});
    EXPECT_EQ(State(), dsInsert);
    Type("edt_VXMBH", "ZQ-2");
    Type("edt_XMMC", "O'Brien 项目");
    Act(Form->DataSetPost2);
    EXPECT_EQ(BoxTexts().back(), "项目名称已经存在");
    EXPECT_EQ(State(), dsInsert);
}

TEST_F(ZqjcbTest, ClosingWhileEditingAsksAndCancelKeepsTheWindowEditing) {
    FillNew();
    Dialogs.Answers = {IDCANCEL};
    CloseWindow();
    ASSERT_EQ(Dialogs.Boxes().size(), 1u);
    EXPECT_EQ(Dialogs.Boxes()[0].Text, "保存修改吗？");
    EXPECT_EQ(Dialogs.Boxes()[0].Caption, "中期检查表");
    EXPECT_EQ(Dialogs.Boxes()[0].Flags, UINT(0x43));
    EXPECT_EQ(frmzqjcb, Window());
    EXPECT_EQ(State(), dsInsert);

    // Yes saves; a failing check aborts the close in the same way.
    Type("edt_DWMC", "");
    Dialogs.Answers = {IDYES};
    CloseWindow();
    EXPECT_EQ(BoxTexts().back(), "请输入项目承担单位");
    EXPECT_EQ(State(), dsInsert);
}

TEST_F(ZqjcbTest, MenusFollowRowsAndTheDocumentsOwnAttachmentFolder) {
    auto enabled = [this](TMenuItem* Menu) {
        Form->EnableMenuItems(Menu);
        std::string states;
        for (int i = 0; i < Menu->Count(); ++i)
            states += Menu->Items(i)->Enabled() ? '1' : '0';
        return states;
    };
    // Export, export all, import, separator, attachment export, import, open, delete.
    EXPECT_EQ(enabled(Form->DocumentMenu), "00110000");
    FillNew();
    Act(Form->DataSetPost2);
    EXPECT_EQ(enabled(Form->DocumentMenu), "11110100");
    // Files of another kind's folder under the same key do not count.
    std::filesystem::create_directories(Program.Folder() / "yssq" / "1");
    std::ofstream(Program.Folder() / "yssq" / "1" / "1@a.txt") << "x";
    EXPECT_EQ(enabled(Form->PopupMenu1->Items()), "11110100");
    std::filesystem::create_directories(Program.Folder() / "zqjcb" / "1");
    std::ofstream(Program.Folder() / "zqjcb" / "1" / "1@a.txt") << "x";
    EXPECT_EQ(enabled(Form->PopupMenu1->Items()), "11111111");
}

// The window asks before the attachment folder goes, naming the document and
// its files; No keeps them.
TEST_F(ZqjcbTest, DeletingTheAttachmentsAsksNamingThemAndNoKeepsThem) {
    FillNew("ZQ-1", "第一项");
    Act(Form->DataSetPost2);
    const auto folder = Program.Folder() / "zqjcb" / "1";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "1@报告.txt") << "x";
    Dialogs.Answers = {IDNO};
    Act(Form->ActionDeleteAttachment);
    EXPECT_EQ(BoxTexts().back(),
              "即将删除“第一项”的全部附件（共 1 个文件）：\r\n1@报告.txt\r\n删除后不能恢复，确认吗？");
    EXPECT_EQ(Dialogs.Boxes().back().Flags, UINT(MB_YESNO | MB_ICONINFORMATION));
    EXPECT_TRUE(std::filesystem::exists(folder / "1@报告.txt"));
    Dialogs.Answers = {IDYES};
    Act(Form->ActionDeleteAttachment);
    EXPECT_EQ(BoxTexts().back(), "删除附件成功");
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(ZqjcbTest, ExportsSelectedAndAllDocumentsAndImportsThemUnderNewKeys) {
    FillNew("ZQ-1", "第一项");
    Act(Form->DataSetPost2);
    FillNew("ZQ-2", "第二项");
    Act(Form->DataSetPost2);
    std::filesystem::create_directories(Program.Folder() / "zqjcb" / "1");
    std::ofstream(Program.Folder() / "zqjcb" / "1" / "1@报告.txt") << "x";
    const std::string all = (Program.Folder() / "all.zip").string();
    const std::string shown = (Program.Folder() / "shown.zip").string();

    // Nothing highlighted: the document the pages show goes, alone.
    const std::string shownNumber = Field("VXMBH");
    Dialogs.Answers = {IDOK};
    Dialogs.Files = {shown};
    Act(Form->ActionOutProject);
    ASSERT_EQ(BoxTexts().back(), "项目导出成功");
    Dialogs.Answers = {IDOK};
    Dialogs.Files = {all};
    Act(Form->ActionOutAllProject);
    ASSERT_EQ(BoxTexts().back(), "项目导出成功");

    Dialogs.Answers = {IDOK, IDYES, IDYES, IDYES};
    Act(Form->ActionInProject);
    EXPECT_EQ(BoxTexts().back(), "项目导入成功");
    EXPECT_EQ(Shared("select ZQJCBID||','||NXMLXID||','||VXMBH from KORIM_NWZQJCB order by ZQJCBID"),
              (std::vector<std::string>{"1,1,ZQ-1", "2,2,ZQ-2", "3,3,ZQ-1", "4,4,ZQ-2"}));
    EXPECT_TRUE(std::filesystem::exists(Program.Folder() / "zqjcb" / "3" / "3@报告.txt"));
    // Reopened: the newest document is current, and its menus follow it.
    EXPECT_EQ(Field("ZQJCBID"), "4");
    EXPECT_EQ(Form->ADODataSet1->RecordCount(), 4);

    Dialogs.Answers = {IDOK, IDYES, IDYES, IDYES};
    Dialogs.Files = {shown};
    Act(Form->ActionInProject);
    EXPECT_EQ(Shared("select VXMBH from KORIM_NWZQJCB where ZQJCBID > 4"), std::vector<std::string>{shownNumber});

    // A new document is not stored yet: the export waits for 保存 or 取消.
    FillNew("ZQ-3", "第三项");
    Act(Form->ActionOutProject);
    EXPECT_EQ(BoxTexts().back(), "请先保存或取消数据");
}

TEST_F(ZqjcbTest, ExportOfTheSelectedRowsLeavesTheLastOneCurrent) {
    for (const char* number : {"ZQ-1", "ZQ-2", "ZQ-3"}) {
        FillNew(number, std::string("项目") + number);
        Act(Form->DataSetPost2);
    }
    // Rows 0 and 2 of the list (newest first): keys 3 and 1.
    for (int row : {0, 2})
        ClickRow(row, row == 0 ? 0 : MK_CONTROL);
    ASSERT_EQ(Form->cvDBGrid1->SelectedCount(), 2);
    const std::string file = (Program.Folder() / "two.zip").string();
    Dialogs.Answers = {IDOK};
    Dialogs.Files = {file};
    Act(Form->ActionOutProject);
    ASSERT_EQ(BoxTexts().back(), "项目导出成功");
    EXPECT_EQ(Field("ZQJCBID"), "1");

    // The package holds those two: imported, they come as keys 4 and 5.
    Dialogs.Answers = {IDOK, IDYES, IDYES, IDYES};
    Act(Form->ActionInProject);
    EXPECT_EQ(Shared("select VXMBH from KORIM_NWZQJCB where ZQJCBID > 3 order by VXMBH"),
              (std::vector<std::string>{"ZQ-1", "ZQ-3"}));
}

// 删除 takes what the user sees highlighted and names it before anything goes.
TEST_F(ZqjcbTest, DeleteTakesTheHighlightedDocumentsAndNamesThemFirst) {
    StoreMany(5);
    for (const int key : {5, 3})
        std::filesystem::create_directories(Program.Folder() / "zqjcb" / std::to_string(key));
    // Rows 0 and 2 of the list (newest first): L0005 and L0003.
    ClickRow(0, 0);
    ClickRow(2, MK_CONTROL);
    const std::string question = "你真的要删除所选记录吗?\n\nL0005 项目0005\nL0003 项目0003";
    Dialogs.Answers = {IDNO};
    Act(Form->DataSetDelete2);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{question});
    EXPECT_EQ(Shared("select count(*) from KORIM_NWZQJCB"), std::vector<std::string>{"5"});

    Dialogs.Answers = {IDYES};
    Act(Form->DataSetDelete2);
    EXPECT_EQ(BoxTexts().back(), question);
    EXPECT_EQ(Shared("select VXMBH from KORIM_NWZQJCB order by VXMBH"),
              (std::vector<std::string>{"L0001", "L0002", "L0004"}));
    EXPECT_FALSE(std::filesystem::exists(Program.Folder() / "zqjcb" / "5"));
    EXPECT_FALSE(std::filesystem::exists(Program.Folder() / "zqjcb" / "3"));
    // What is left current is what is highlighted.
    EXPECT_EQ(Highlighted(), std::vector<std::string>{Field("VXMBH")});
}

// A disk too full for the folder a delete moves the documents' folders
// into: the delete says so in its own words and changes nothing.
TEST_F(ZqjcbTest, ADeleteOnAFullDiskSaysSoAndLeavesEverything) {
    StoreMany(2);
    const TSmallDisk disk(Program.Folder() / "zqjcb", 1 << 20, 64);
    if (!disk.Mounted()) GTEST_SKIP() << "no rights to mount a small file system";
    std::filesystem::create_directories(Program.Folder() / "zqjcb" / "2");
    disk.Fill();
    ClickRow(0, 0);
    Dialogs.Answers = {IDYES};
    EXPECT_EQ(DeleteFailure(), "删除失败：磁盘空间不足");
    EXPECT_EQ(Shared("select VXMBH from KORIM_NWZQJCB order by VXMBH"), (std::vector<std::string>{"L0001", "L0002"}));
    EXPECT_TRUE(std::filesystem::exists(Program.Folder() / "zqjcb" / "2"));
    EXPECT_FALSE(std::filesystem::exists(Program.Folder() / "zqjcb" / "unzip"));
}

// A delete of many highlighted documents walks them unseen, under the wait
// window, and leaves the list on the document after the last of them, its
// pages loaded and it alone highlighted.
TEST_F(ZqjcbTest, ADeleteOfARangeShowsTheWaitWindowAndLandsAfterIt) {
    StoreMany(12);
    Data.ADOConnection1->Execute("update KORIM_NWZQJCB set XMKSN='2024' where ZQJCBID=5");
    for (int key = 6; key <= 10; ++key)
        std::filesystem::create_directories(Program.Folder() / "zqjcb" / std::to_string(key));
    // Rows 2 to 6 of the list (newest first): L0010 down to L0006.
    ClickRow(2, 0);
    ClickRow(6, MK_SHIFT);
    ASSERT_EQ(Form->cvDBGrid1->SelectedCount(), 5);
    bool waitShown = false;
    ImportStepHook() = [&waitShown](const char*) { waitShown = waitShown || frmMessage->Visible(); };
    const TScopeGuard unhooked([] { ImportStepHook() = nullptr; });
    Dialogs.Answers = {IDYES};
    Act(Form->DataSetDelete2);
    EXPECT_TRUE(waitShown);
    EXPECT_FALSE(frmMessage->Visible());
    EXPECT_EQ(Shared("select VXMBH from KORIM_NWZQJCB order by VXMBH"),
              (std::vector<std::string>{"L0001", "L0002", "L0003", "L0004", "L0005", "L0011", "L0012"}));
    for (int key = 6; key <= 10; ++key)
        EXPECT_FALSE(std::filesystem::exists(Program.Folder() / "zqjcb" / std::to_string(key))) << key;
    EXPECT_EQ(Field("VXMBH"), "L0005");
    EXPECT_EQ(Highlighted(), std::vector<std::string>{"L0005"});
    EXPECT_EQ(Named<TWinControl>("edt_VXMBH")->Text(), "L0005");
    EXPECT_EQ(Named<TComboBox>("ComboBox1")->Text(), "2024");
}

// A new document was never stored: 删除 drops it alone, and the pages show
// the listed document again, hand-copied boxes too.
TEST_F(ZqjcbTest, DeletingANewDocumentLeavesTheStoredOnesAndShowsTheListedOneAgain) {
    for (const char* number : {"A1", "A2", "A3"}) {
        FillNew(number, std::string("项目") + number);
        Act(Form->DataSetPost2);
    }
    Data.ADOConnection1->Execute("update KORIM_NWZQJCB set XMKSN='2024' where VXMBH='A2'");
    Form->ADODataSet1->Refresh();
    ClickRow(1, 0);
    ASSERT_EQ(Field("VXMBH"), "A2");
    ASSERT_EQ(Named<TComboBox>("ComboBox1")->Text(), "2024");
    Act(Form->DataSetInsert2);
    Named<TComboBox>("ComboBox1")->SetText("2027");
    Dialogs.Answers = {IDYES};
    Act(Form->DataSetDelete2);
    EXPECT_EQ(Field("VXMBH"), "A2");
    EXPECT_EQ(Named<TWinControl>("edt_VXMBH")->Text(), "A2");
    EXPECT_EQ(Named<TComboBox>("ComboBox1")->Text(), "2024");
    EXPECT_EQ(Shared("select count(*) from KORIM_NWZQJCB"), std::vector<std::string>{"3"});
}

// A range highlighted by keys and the export of the picked rows walk the
// list without loading each row they pass; the pages then show the document
// the list lands on.
TEST_F(ZqjcbTest, ThePagesFollowTheListWhereAWalkOverItEnds) {
    StoreMany(30);
    Data.ADOConnection1->Execute("update KORIM_NWZQJCB set XMKSN='2024' where ZQJCBID in (1, 20)");
    Form->ADODataSet1->Refresh();
    ClickRow(0, 0);
    uitest::Type(Form->cvDBGrid1, VK_END, "", MK_SHIFT | MK_CONTROL);
    ASSERT_EQ(Form->cvDBGrid1->SelectedCount(), 30);
    EXPECT_EQ(Field("VXMBH"), "L0001");
    EXPECT_EQ(Named<TWinControl>("edt_VXMBH")->Text(), "L0001");
    EXPECT_EQ(Named<TComboBox>("ComboBox1")->Text(), "2024");

    // Rows 10 and 15 of the list (newest first): the export leaves L0015 current.
    ClickRow(15, 0);
    ClickRow(10, MK_CONTROL);
    ASSERT_EQ(Field("VXMBH"), "L0020");
    Dialogs.Answers = {IDOK};
    Dialogs.Files = {(Program.Folder() / "two.zip").string()};
    Act(Form->ActionOutProject);
    ASSERT_EQ(BoxTexts().back(), "项目导出成功");
    EXPECT_EQ(Field("VXMBH"), "L0015");
    EXPECT_EQ(Named<TWinControl>("edt_VXMBH")->Text(), "L0015");
    EXPECT_EQ(Named<TComboBox>("ComboBox1")->Text(), "2025");
}

// The wheel, the bar and the thumb move the pages' document; the highlight
// and the document 删除 names follow it.
TEST_F(ZqjcbTest, AScrolledListDeletesTheDocumentItShowsAndHighlights) {
    StoreMany(89);
    ClickRow(1, 0);
    ASSERT_EQ(Field("VXMBH"), "L0088");
    Wheel(3);
    const std::string shown = Field("VXMBH");
    EXPECT_NE(shown, "L0088");
    EXPECT_EQ(Named<TWinControl>("edt_VXMBH")->Text(), shown);
    EXPECT_EQ(Highlighted(), std::vector<std::string>{shown});
    Dialogs.Answers = {IDYES};
    Act(Form->DataSetDelete2);
    EXPECT_EQ(BoxTexts().back(), "你真的要删除所选记录吗?\n\n" + shown + " 项目" + shown.substr(1));
    EXPECT_EQ(Shared("select count(*) from KORIM_NWZQJCB where VXMBH='" + shown + "'"), std::vector<std::string>{"0"});
    EXPECT_EQ(Shared("select count(*) from KORIM_NWZQJCB"), std::vector<std::string>{"88"});
}

// Documents picked by Ctrl stay picked while the user looks further down
// the list: 删除 names them and takes them, not the document the wheel
// brought onto the pages.
TEST_F(ZqjcbTest, AScrolledListDeletesTheDocumentsPickedBeforeTheScroll) {
    StoreMany(89);
    ClickRow(1, 0);
    ClickRow(2, MK_CONTROL);
    ClickRow(4, MK_CONTROL);
    Wheel(3);
    const std::string shown = Field("VXMBH");
    ASSERT_NE(shown, "L0085");
    EXPECT_EQ(Highlighted(), (std::vector<std::string>{"L0088", "L0087", "L0085"}));
    Dialogs.Answers = {IDYES};
    Act(Form->DataSetDelete2);
    EXPECT_EQ(BoxTexts().back(), "你真的要删除所选记录吗?\n\nL0088 项目0088\nL0087 项目0087\nL0085 项目0085");
    EXPECT_EQ(Shared("select count(*) from KORIM_NWZQJCB where VXMBH in ('L0088', 'L0087', 'L0085')"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(Shared("select count(*) from KORIM_NWZQJCB where VXMBH='" + shown + "'"), std::vector<std::string>{"1"});
}

// Esc in the list leaves the edit on the pages alone: only 取消 drops it.
TEST_F(ZqjcbTest, EscInTheListLeavesTheEditOnThePages) {
    StoreMany(3);
    ClickRow(0, 0);
    Act(Form->DataSetEdit2);
    Type("edt_XMMC", "未保存的名称");
    Form->cvDBGrid1->SetFocus();
    ProcessMessages();
    uitest::Type(Form->cvDBGrid1, VK_ESCAPE);
    ProcessMessages();
    EXPECT_EQ(State(), dsEdit);
    EXPECT_EQ(Named<TWinControl>("edt_XMMC")->Text(), "未保存的名称");
    Act(Form->DataSetPost2);
    EXPECT_EQ(Shared("select XMMC from KORIM_NWZQJCB where ZQJCBID=3"), std::vector<std::string>{"未保存的名称"});
}

// 取消 shows the stored document again: nothing typed or chosen stays, and
// the next edit saved untouched stores nothing of it.
TEST_F(ZqjcbTest, CancelShowsTheStoredDocumentAgain) {
    StoreMany(2);
    Act(Form->DataSetEdit2);
    Type("edt_XMMC", "取消的名称");
    Choose("ComboBox1", "1999");
    Act(Form->DataSetCancel2);
    EXPECT_EQ(Named<TWinControl>("edt_XMMC")->Text(), "项目0002");
    EXPECT_EQ(Named<TComboBox>("ComboBox1")->Text(), "2025");
    Act(Form->DataSetEdit2);
    Act(Form->DataSetPost2);
    EXPECT_EQ(State(), dsBrowse) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(Shared("select XMMC||','||XMKSN from KORIM_NWZQJCB where ZQJCBID=2"),
              std::vector<std::string>{"项目0002,2025"});
}

// While an edit waits, the list does not move: each attempt is refused with
// one message, a failing rule says nothing, and nothing is stored until 保存.
TEST_F(ZqjcbTest, MovingTheListWhileEditingIsRefusedOnceAndStoresNothing) {
    StoreMany(40);
    ClickRow(0, 0);
    Act(Form->DataSetEdit2);
    Type("edt_XMMC", "未保存的名称");
    const struct {
        const char* Name;
        std::function<void()> Move;
    } moves[] = {
        {"a wheel notch", [this] { Wheel(1); }},
        {"a click on another row", [this] { ClickRow(3, 0); }},
        {"a failing rule, then a notch",
         [this] {
             Type("edt_DWMC", "");
             Wheel(1);
         }},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.Name);
        const size_t before = Dialogs.Boxes().size();
        move.Move();
        std::vector<std::string> shown;
        for (size_t i = before; i < Dialogs.Boxes().size(); ++i)
            shown.push_back(Dialogs.Boxes()[i].Text);
        EXPECT_EQ(shown, std::vector<std::string>{"请先保存或取消数据"});
        EXPECT_EQ(State(), dsEdit);
        EXPECT_EQ(Field("VXMBH"), "L0040");
        EXPECT_EQ(Shared("select XMMC from KORIM_NWZQJCB where ZQJCBID=40"), std::vector<std::string>{"项目0040"});
    }
    Type("edt_DWMC", "单位");
    Act(Form->DataSetPost2);
    EXPECT_EQ(State(), dsBrowse);
    EXPECT_EQ(Shared("select XMMC from KORIM_NWZQJCB where ZQJCBID=40"), std::vector<std::string>{"未保存的名称"});
}

TEST_F(ZqjcbTest, ChineseIsTypedIntoTextAndMemosOnly) {
    const std::pair<const char*, bool> controls[] = {{"edt_XMMC", true},      {"mem_WTJJJFA", true},
                                                     {"cur_XMZJFYS", false},  {"cur_GJZCRS", false},
                                                     {"ComboBox1", false},    {"cvCheckEdit1", false}};
    for (const auto& [name, chinese] : controls)
        EXPECT_EQ(Named(name)->ImeMode() != imDisable, chinese) << name;
}

TEST_F(ZqjcbTest, TabWalksEachPageInReadingOrderShowingFocus) {
    Act(Form->DataSetInsert2);
    ExpectTabWalksEachPageInReadingOrderShowingFocus(Form->PageControl1);
}

TEST_F(ZqjcbTest, DocumentMenuMergesBetweenFileAndHelpWhileActive) {
    EXPECT_EQ(frmMain->MainMenu1->Merged(), Form->MainMenu1);
    EXPECT_GT(Form->DocumentMenu->GroupIndex(), frmMain->FileMenu->GroupIndex());
    EXPECT_LT(Form->DocumentMenu->GroupIndex(), frmMain->HelpMenu->GroupIndex());
    EXPECT_EQ(Form->DocumentMenu->Caption(), "中期检查表");
}

} // namespace
