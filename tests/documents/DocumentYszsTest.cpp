// The acceptance certificate window: a new certificate's defaults and lists,
// its save checks (lengths, leaders' birth dates, the staff sum and the money
// sums compared exactly at four decimals).
#include "documents/SubTableBase.h"
#include "documents/Yszs.h"
#include "editors/InplaceEdit.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/SystemMetrics.h"
#include "tests/app/WhenModal.h"
#include "tests/dbgrid/GridByHand.h"
#include "tests/documents/DocumentWorld.h"

#include <gtest/gtest.h>

namespace {

// Seeds certificate 100 before the window opens, so it is the current record. New certificates
// then take later inserts.
class YszsTest : public DocumentWorld, public ::testing::Test {
public:
    // A stored certificate is current when the window opens.
    YszsTest() {
        Data.ADOConnection1->Execute("insert into KORIM_YSZSBNB (NXMLXID, XMBH, XMMC) values (100, 'OLD', '旧项目')");
        Open(frmMain->ActionYszs, frmyszs);
    }
    // Starts a new certificate and types the five cover editors. JHLBID is set on the field rather
    // than through its lookup.
    void FillNew() {
        Act(Form->DataSetInsert2);
        Form->ADODataSet1->FieldByName("JHLBID")->SetAsInteger(1);
        const std::pair<const char*, const char*> typed[] = {{"edt_YSWH", "验字1号"},
                                                             {"edt_XMBH", "YZ-1"},
                                                             {"edt_XMMC", "验收项目"},
                                                             {"edt_CJDW", "参加单位"},
                                                             {"edt_ZZYSBM", "科技局"}};
        for (const auto& [name, text] : typed)
            Type(name, text);
    }
};

// The insert comes first, so the walk covers the editors of a new record.
TEST_F(YszsTest, TabWalksEachPageInReadingOrderShowingFocus) {
    Act(Form->DataSetInsert2);
    ExpectTabWalksEachPageInReadingOrderShowingFocus(Form->PageControl1);
}

// Both YSRQ and TBSJ are today. ComboBox4 shows the year and ComboBox7 the month. The listed boxes
// have nothing chosen, and ComboBox2 and ComboBox3 offer 14 and 13 items.
TEST_F(YszsTest, NewCertificateHasTodayTheCurrentYearAndMonthAndNoListItems) {
    Act(Form->DataSetInsert2);
    Word year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    EXPECT_EQ(Form->ADODataSet1->FieldByName("YSRQ")->AsDateTime(), Date());
    EXPECT_EQ(Form->ADODataSet1->FieldByName("TBSJ")->AsDateTime(), Date());
    EXPECT_EQ(Named<TComboBox>("ComboBox4")->Text(), std::to_string(year));
    EXPECT_EQ(Named<TComboBox>("ComboBox7")->Text(), std::to_string(month));
    // The box number is printed with any failure, so the failing box can be identified.
    for (int i : {1, 2, 3, 8, 12, 13, 14, 19})
        EXPECT_EQ(Named<TComboBox>("ComboBox" + std::to_string(i))->ItemIndex(), -1) << i;
    EXPECT_EQ(Named<TComboBox>("ComboBox2")->Items()->Count(), 14);
    EXPECT_EQ(Named<TComboBox>("ComboBox3")->Items()->Count(), 13);
}

// ComboBox8 to ComboBox12 each have every item measured in the box's own font against the width
// the closed box leaves for text.
TEST_F(YszsTest, EveryResultFormShowsWholeInItsBox) {
    // The bitmap's canvas serves only to measure text widths.
    TBitmap measure;
    for (int i = 8; i <= 12; ++i) {
        auto* box = Named<TComboBox>("ComboBox" + std::to_string(i));
        measure.Canvas()->Font()->Assign(box->Font());
        // What the closed box shows beside its button and within its frame.
        const int room = box->Width() - GetSystemMetrics(SM_CXVSCROLL) - 2 * GetSystemMetrics(SM_CXEDGE) - 4;
        for (int item = 0; item < box->Items()->Count(); ++item)
            EXPECT_LE(measure.Canvas()->TextWidth(box->Items()->Get(item)), room)
                << box->Name() << ": " << box->Items()->Get(item);
    }
}

// The cover's first column of boxes stands in one line, clear of the
// longest label beside it (组织验收部门).
TEST_F(YszsTest, TheCoverBoxesStandInOneColumnClearOfTheirLabels) {
    // edt_CJDW sets the column. The other four cover boxes must start at exactly the same left
    // edge.
    const int column = Named("edt_CJDW")->Left();
    for (const char* name : {"edt_YSWH", "edt_XMMC", "edt_ZZYSBM", "dte_YSRQ"})
        EXPECT_EQ(Named(name)->Left(), column) << name;
    // Each label that starts left of the column must end before it. The count of 5 also fails if a
    // label is dropped or moves to the right of the column.
    auto* cover = Named("GroupBox1");
    TBitmap measure;
    int labels = 0;
    for (int i = 0; i < cover->ControlCount(); ++i) {
        auto* label = dynamic_cast<TLabel*>(cover->Controls(i));
        // Non-labels, and labels that start at or beyond the column, are skipped.
        if (!label || label->Left() >= column) continue;
        measure.Canvas()->Font()->Assign(label->Font());
        EXPECT_LT(label->Left() + measure.Canvas()->TextWidth(label->Caption()), column) << label->Caption();
        ++labels;
    }
    EXPECT_EQ(labels, 5);
}

// Typed is what goes in after FillNew. Focused and Page are the editor expected to hold focus, and
// the page expected to be shown, after a refusal.
struct TCertificateCase {
    std::vector<std::pair<const char*, std::string>> Typed;
    const char* Message; // nullptr: the save passes
    const char* Focused;
    int Page;
};

// A refused case prints the editor it should focus; a passing case prints "passes".
void PrintTo(const TCertificateCase& Case, std::ostream* Out) {
    *Out << (Case.Message ? Case.Focused : "passes");
}

class YszsCheckTest : public YszsTest, public ::testing::WithParamInterface<TCertificateCase> {};

// After a refusal the record must still be an unsaved insert. Exactly one box must be shown, the
// page must be switched, and focus must sit on the offending editor.
TEST_P(YszsCheckTest, ChecksInOrder) {
    const TCertificateCase& check = GetParam();
    FillNew();
    for (const auto& [name, text] : check.Typed)
        Type(name, text);
    Act(Form->DataSetPost2);
    if (!check.Message) {
        EXPECT_EQ(State(), dsBrowse) << ::testing::PrintToString(BoxTexts());
        return;
    }
    // ASSERT is used because the page and focus checks mean nothing if another box, or no box, was
    // shown.
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{check.Message});
    EXPECT_EQ(State(), dsInsert);
    EXPECT_EQ(Form->PageControl1->ActivePageIndex(), check.Page);
    EXPECT_EQ(uitest::FocusedControl(), Named(check.Focused));
}

// With "单", 100 repeats make 100 characters but 300 UTF-8 bytes. Cases 1 and 2 show the limit
// counts characters: 100 passes and 101 is refused.
std::string Repeated(const char* Text, int Count) {
    std::string text;
    for (int i = 0; i < Count; ++i)
        text += Text;
    return text;
}

// A blank year with an empty month passes, so empty birth fields are not checked. Month 13, or a
// year written in characters, is refused on page 1. The sums must match: 100 = 50+30+20 passes and
// 19 is refused. 0.3 = 0.1+0.2 and 0.1001+0.1999 both pass, whereas 0.1+0.1999 = 0.2999 is refused
// on page 2.
INSTANTIATE_TEST_SUITE_P(
    Steps, YszsCheckTest,
    ::testing::Values(
        TCertificateCase{{{"edt_CJDW", Repeated("单", 100)}}, nullptr, "", 0},
        TCertificateCase{{{"edt_CJDW", Repeated("单", 101)}}, "参加单位超长", "edt_CJDW", 0},
        TCertificateCase{{{"edt_XMFZRCSN1", " "}, {"edt_XMFZRCSY1", ""}}, nullptr, "", 0},
        TCertificateCase{{{"edt_XMFZRCSY1", "13"}}, "输入的第一位项目负责人的出生月不符合要求", "edt_XMFZRCSY1", 1},
        TCertificateCase{{{"edt_XMFZRCSN2", "一九"}}, "输入的第二位项目负责人的出生年不符合要求", "edt_XMFZRCSN2", 1},
        TCertificateCase{
            {{"cur_XMYFRYZS", "3"}, {"cur_XMRYBSS", "2"}}, "项目研发人员总数不等于各个分项之和", "cur_XMYFRYZS", 1},
        TCertificateCase{
            {{"cur_XMZJF", "100"}, {"cur_GJBK", "50"}, {"cur_SBK", "30"}, {"cur_BMBK", "20"}}, nullptr, "", 0},
        TCertificateCase{{{"cur_XMZJF", "100"}, {"cur_GJBK", "50"}, {"cur_SBK", "30"}, {"cur_BMBK", "19"}},
                         "项目实际到位总经费不等于各个分项之和",
                         "cur_XMZJF",
                         1},
        TCertificateCase{{{"cur_XMZJF", "100.5"}, {"cur_GJBK", "50.25"}, {"cur_QT", "50.25"}}, nullptr, "", 0},
        TCertificateCase{{{"cur_XMJFZZC", "0.3"}, {"cur_SBGZF", "0.1"}, {"cur_GLF", "0.2"}}, nullptr, "", 0},
        TCertificateCase{{{"cur_XMJFZZC", "0.3"}, {"cur_SBGZF", "0.1001"}, {"cur_GLF", "0.1999"}}, nullptr, "", 0},
        TCertificateCase{{{"cur_XMJFZZC", "0.3"}, {"cur_SBGZF", "0.1"}, {"cur_GLF", "0.1999"}},
                         "项目经费支出合计不等于各个分项之和",
                         "cur_XMJFZZC",
                         2}));

TEST_F(YszsTest, MoneyIsTypedToFourDecimalsAndStoredSo) {
    FillNew();
    struct TCase {
        const char* Editor;
        const char* Typed;
        const char* Text;
        int Beeps;
    } const cases[] = {
        {"cur_GJBK", "12.3456", "12.3456", 0},
        {"cur_SBK", "0.0001", "0.0001", 0},
        {"cur_SXBK", "1.23456", "1.2345", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Editor);
        // A new recorder for each case keeps the beep count to that one editor.
        uitest::DialogRecorder beeps;
        Type(c.Editor, c.Typed);
        EXPECT_EQ(Named(c.Editor)->Text(), c.Text);
        EXPECT_EQ(beeps.Count(TDialogKind::Beep), c.Beeps);
    }
    Type("cur_XMZJF", "13.5802");
    Act(Form->DataSetPost2);
    ASSERT_EQ(State(), dsBrowse) << ::testing::PrintToString(BoxTexts());
    // Each column is stored exactly as shown, to four decimals.
    EXPECT_EQ(Shared("select GJBK || '|' || SBK || '|' || SXBK from KORIM_YSZSBNB where XMBH = 'YZ-1'"),
              std::vector<std::string>{"12.3456|0.0001|1.2345"});
}

// The seeded person has RYID 50 under key 100. The new person gets RYID 1 under the current key,
// and the row stores 本科生 in JSZC.
TEST_F(YszsTest, StaffEditorChecksInOrderAndKeepsEducationInJSZC) {
    Data.ADOConnection1->Execute("insert into KORIM_YSXMRYBNB (RYID, NXMLXID, XM) values (50, 100, 'seed')");
    std::vector<std::string> refusals;
    // The editor is recognised as the active form being a TfrmYSXMRYB.
    WhenModal editing([] { return dynamic_cast<TfrmYSXMRYB*>(Screen->ActiveForm()) != nullptr; },
                      [this, &refusals] {
                          auto* staff = dynamic_cast<TfrmYSXMRYB*>(Screen->ActiveForm());
                          // This types like DocumentWorld::Type but one byte per key and without a
                          // page switch, which suits the ASCII texts used here.
                          auto type = [staff](const char* Name, const std::string& Text) {
                              auto* edit = staff->Named(Name);
                              edit->SetFocus();
                              staff->Named<TcvInplaceEdit>(Name)->SelectAllText();
                              if (Text.empty()) uitest::Type(edit, VK_DELETE);
                              for (char c : Text)
                                  uitest::Type(edit, 0, std::string(1, c));
                          };
                          // Each post records the newest box text if the post added a box, and
                          // "saved" otherwise.
                          auto post = [&] {
                              const size_t before = Dialogs.Boxes().size();
                              Act(staff->DataSetPost2);
                              refusals.push_back(Dialogs.Boxes().size() > before ? Dialogs.Boxes().back().Text
                                                                                 : "saved");
                          };
                          Act(staff->DataSetInsert2);
                          type("edt_XM", "Wang");
                          post();
                          // The sex is chosen only after the first refusal, so the next refusal
                          // comes from the year.
                          staff->ComboBox1->SetItemIndex(0);
                          type("edt_CSNF", "abc");
                          post();
                          type("edt_CSNF", "1970");
                          type("edt_CSYF", "13");
                          post();
                          // A month of 0 is refused just like 13.
                          type("edt_CSYF", "0");
                          post();
                          // An empty month is accepted.
                          type("edt_CSYF", "");
                          staff->ComboBox2->SetItemIndex(1);
                          staff->ComboBox3->SetItemIndex(1);
                          post();
                          staff->Close();
                      });
    // BitBtn3 opens the staff editor for the current certificate 100.
    Named<TButton>("BitBtn3")->Click();
    ProcessMessages();
    EXPECT_EQ(refusals, (std::vector<std::string>{"请选择性别", "输入的出生年不符合要求", "输入的出生月不符合要求",
                                                  "输入的出生月不符合要求", "saved"}));
    EXPECT_EQ(Shared("select NXMLXID||','||RYID||','||XB||','||JSZC||','||XL from KORIM_YSXMRYBNB where XM='Wang'"),
              std::vector<std::string>{"100,1,男,本科生,中级"});
}

// A value the column cannot hold is refused in words that name the box
// typed into: in a table, its line and the heading it stands under; a
// required field's mark is no part of its name.
TEST_F(YszsTest, ARefusedValueNamesTheBoxTypedInto) {
    // Each value is pushed into its field by UpdateRecord, which must throw. The message has to
    // start with the box's name; for a table box that is the row's label, 的, and the column's
    // heading.
    Act(Form->DataSetEdit2);
    const struct {
        const char* Editor;
        const char* Typed;
        const char* Refusal;
    } cases[] = {
        {"cur_GJZRKXJ1", "2147483648", "国家自然科学奖的一等奖超出范围"},
        {"cur_XZCZSJ", "9999999999999999", "新增产值 (万元)的经济指标实际完成情况超出范围"},
        {"cur_XZCZHT", "9999999999999999", "新增产值 (万元)的合同经济指标超出范围"},
        {"cur_XMZJF", "9999999999999999", "项目总经费超出范围"},
        {"dte_YSRQ", "2024-13-45", "验收日期不是有效的日期"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Editor);
        Type(c.Editor, c.Typed);
        try {
            Form->ADODataSet1->UpdateRecord();
            ADD_FAILURE() << c.Typed << " was taken";
        } catch (const EcvEditInvalidInput& E) {
            // rfind with a start position of 0 matches only at the very start, so this is a prefix
            // test.
            EXPECT_EQ(E.Message().rfind(c.Refusal, 0), 0u) << E.Message();
        }
        // The editor is cleared, so its refused value cannot trip the next case's UpdateRecord.
        Type(c.Editor, "");
    }
    Act(Form->DataSetCancel2);
}

// The staff editor's choices are the row's as much as its typed fields: a
// move of the list after a choice is refused, 取消 takes every choice back,
// and the next 修改 and 保存 store none of it.
TEST_F(YszsTest, StaffEditorsCancelTakesBackEveryChoice) {
    // Two staff rows under key 100; row 60 is the one the refused move tries to reach.
    Data.ADOConnection1->Execute("insert into KORIM_YSXMRYBNB (RYID, NXMLXID, XM, XB, JSZC, XL) values "
                                 "(50, 100, '甲', '女', '本科生', '中级'), (60, 100, '乙', '男', '大专', '初级')");
    const auto stored = [this] { return Shared("select XB||','||JSZC||','||XL from KORIM_YSXMRYBNB where RYID=50"); };
    std::vector<std::string> shown;
    WhenModal editing(
        [] { return dynamic_cast<TfrmYSXMRYB*>(Screen->ActiveForm()) != nullptr; },
        [&] {
            auto* staff = dynamic_cast<TfrmYSXMRYB*>(Screen->ActiveForm());
            const auto boxes = [staff] {
                return staff->ComboBox1->Text() + "," + staff->ComboBox2->Text() + "," + staff->ComboBox3->Text();
            };
            // The choices are typed into ComboBox1 and ComboBox3 the way a user types into a list
            // box, while row 50 is being edited.
            Act(staff->DataSetEdit2);
            for (const auto& [box, item] : {std::pair{staff->ComboBox1, "男"}, {staff->ComboBox3, "高级"}}) {
                box->SetFocus();
                box->SelectAll();
                uitest::Type(box, 0, item);
            }
            const size_t before = Dialogs.Boxes().size();
            // Moving to the second row while edits are pending is refused with exactly one box.
            gridtest::ClickRow(staff->cvDBGrid1, 1);
            EXPECT_EQ(BoxTexts().size(), before + 1);
            EXPECT_EQ(BoxTexts().back(), "请先保存或取消数据");
            shown.push_back(boxes());
            // Cancel must restore all three boxes to the stored 女,本科生,中级.
            Act(staff->DataSetCancel2);
            shown.push_back(boxes());
            // An edit and save straight after the cancel must not bring the discarded choices
            // back.
            Act(staff->DataSetEdit2);
            Act(staff->DataSetPost2);
            shown.push_back(staff->ADODataSet1->State() == dsBrowse ? "saved" : "editing");
            staff->Close();
        });
    Named<TButton>("BitBtn3")->Click();
    ProcessMessages();
    EXPECT_EQ(shown, (std::vector<std::string>{"男,本科生,高级", "女,本科生,中级", "saved"}));
    EXPECT_EQ(stored(), std::vector<std::string>{"女,本科生,中级"});
}

// Texts longer than their columns, put there by another program: each box
// shows its whole text, browsing and editing, and an untouched 保存 stores
// them as they were. The limit holds what is typed only.
TEST_F(YszsTest, StaffEditorShowsStoredTextsWholeAndSavesThemUnchanged) {
    // Each stored text is longer than its column allows.
    const std::string longer(41, 'x'); // over JSZC's and XL's 40 characters
    const std::string education = "研究生" + longer, title = "高级" + longer;
    // The values are written directly, as another program could, bypassing the editor's
    // 40-character limit.
    Data.ADOConnection1->Execute("insert into KORIM_YSXMRYBNB (RYID, NXMLXID, XM, XB, JSZC, XL) values "
                                 "(50, 100, '甲', '未说明', '" +
                                 education + "', '" + title + "')");
    const std::string stored = "未说明," + education + "," + title;
    std::vector<std::string> shown;
    WhenModal editing([] { return dynamic_cast<TfrmYSXMRYB*>(Screen->ActiveForm()) != nullptr; },
                      [&] {
                          auto* staff = dynamic_cast<TfrmYSXMRYB*>(Screen->ActiveForm());
                          const auto boxes = [staff] {
                              return staff->ComboBox1->Text() + "," + staff->ComboBox2->Text() + "," +
                                     staff->ComboBox3->Text();
                          };
                          // The boxes are captured while browsing, after 修改, and then whether the
                          // untouched save succeeded. All three texts must equal the stored row.
                          shown.push_back(boxes());
                          Act(staff->DataSetEdit2);
                          shown.push_back(boxes());
                          Act(staff->DataSetPost2);
                          shown.push_back(staff->ADODataSet1->State() == dsBrowse ? "saved" : "editing");
                          staff->Close();
                      });
    Named<TButton>("BitBtn3")->Click();
    ProcessMessages();
    EXPECT_EQ(shown, (std::vector<std::string>{stored, stored, "saved"}));
    EXPECT_EQ(Shared("select XB||','||JSZC||','||XL from KORIM_YSXMRYBNB where RYID=50"),
              std::vector<std::string>{stored});
}

// Focus starts at edt_XM. Each of eight steps records the focused control and then presses Tab, so
// the last Tab's destination is never recorded.
TEST_F(YszsTest, StaffEditorTabsInReadingOrder) {
    Data.ADOConnection1->Execute("insert into KORIM_YSXMRYBNB (RYID, NXMLXID, XM) values (50, 100, '甲')");
    std::vector<std::string> walked;
    WhenModal editing([] { return dynamic_cast<TfrmYSXMRYB*>(Screen->ActiveForm()) != nullptr; },
                      [&] {
                          auto* staff = dynamic_cast<TfrmYSXMRYB*>(Screen->ActiveForm());
                          Act(staff->DataSetEdit2);
                          staff->Named("edt_XM")->SetFocus();
                          ProcessMessages();
                          for (int i = 0; i < 8; ++i) {
                              TWinControl* at = uitest::FocusedControl();
                              walked.push_back(at ? at->Name() : "<none>");
                              if (at) uitest::Type(at, VK_TAB);
                          }
                          Act(staff->DataSetCancel2);
                          staff->Close();
                      });
    Named<TButton>("BitBtn3")->Click();
    ProcessMessages();
    EXPECT_EQ(walked, (std::vector<std::string>{"edt_XM", "ComboBox1", "ComboBox2", "ComboBox3", "edt_CSNF", "edt_CSYF",
                                                "edt_GZDW", "mem_GZRW"}));
}

} // namespace
