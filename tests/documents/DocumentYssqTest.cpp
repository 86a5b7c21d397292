// The acceptance application window: a new document's defaults, the plan
// category stored as the number of its code, the sub-table editors opened
// only for a current key and filling it into their rows, and the delete
// road with its children and attachment folder.
#include "app/Attachment.h"
#include "app/ImportStaging.h"
#include "dbgrid/DBGrid.h"
#include "documents/SubTableBase.h"
#include "documents/Yssq.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Menus.h"
#include "tests/app/WhenModal.h"
#include "tests/documents/DocumentWorld.h"
#include "tests/platform/office/WordTestSupport.h"
#include "tests/support/InstallationSnapshot.h"
#include "tests/support/UndeletableFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

namespace {

// Each test gets a fresh DocumentWorld, with its main window, data module and recorded dialogs,
// plus one stored application with key 100. New documents then take keys 1 and 2 (see the tests at
// 207 and 258), so the seed never collides with them.
class YssqTest : public DocumentWorld, public ::testing::Test {
public:
    // A stored application is current when the window opens.
    YssqTest() {
        // The row is inserted before Open so that the window's data set already holds it when it
        // opens. It is the current record the attachment and failing-delete tests work on.
        Data.ADOConnection1->Execute("insert into KORIM_YSSQNB (NXMLXID, XMBH, XMMC) values (100, 'OLD', '旧项目')");
        // Open runs the main window's action and takes frmyssq as Form. It also arranges for the
        // global to be reset to null when the world is torn down.
        Open(frmMain->ActionYssq, frmyssq);
    }

    // Starts a new document and fills what a save needs. JHLBID is set straight on the field
    // rather than through its lookup, and the six editors are typed one after another through
    // DocumentWorld::Type, which first switches to each editor's page. Number and Name differ
    // between calls so that two saved documents can be told apart.
    void FillNew(const std::string& Number, const std::string& Name) {
        Act(Form->DataSetInsert2);
        Form->ADODataSet1->FieldByName("JHLBID")->SetAsInteger(1);
        // The names are literals, but the texts are std::string so that the Number and Name
        // arguments can be passed through as they are.
        const std::pair<const char*, std::string> typed[] = {{"edt_XMBH", Number},       {"edt_XMMC", Name},
                                                             {"edt_SQYSDW", "测试单位"}, {"edt_TXDZ", "某路1号"},
                                                             {"edt_LXR", "张三"},        {"edt_DHHM", "12345678"}};
        for (const auto& [name, text] : typed)
            Type(name, text);
    }
    // Presses the sub-table button and, in its editor, adds rows named Names.
    void AddChildRows(const std::string& Button, const std::vector<std::string>& Names) {
        // The first lambda reports when a sub-table editor of Form is showing modally; ModalEditor
        // scans Form's components for it. The second lambda then drives that editor. Both are set
        // up before the click at 197, because that click is what shows the editor.
        WhenModal adding([this] { return ModalEditor() != nullptr; },
                         [this, Names] {
                             // The editor is looked up again here because it does not exist yet
                             // when the lambdas are built.
                             TfrmBase* editor = ModalEditor();
                             for (const std::string& name : Names) {
                                 // Each name becomes one child row: insert, type into edt_ZBMC,
                                 // then post before the next row is inserted.
                                 Act(editor->DataSetInsert2);
                                 auto* edit = editor->Named("edt_ZBMC");
                                 edit->SetFocus();
                                 // One byte per keystroke, unlike DocumentWorld::Type, which keeps
                                 // UTF-8 sequences whole. This only suits single-byte names such
                                 // as "A" and "B".
                                 for (char c : name)
                                     uitest::Type(edit, 0, std::string(1, c));
                                 Act(editor->DataSetPost2);
                             }
                             // Closing the editor ends its modal show, so the Click at 197 can
                             // return.
                             editor->Close();
                         });
        Named<TButton>(Button)->Click();
        ProcessMessages();
    }
};

// The insert comes first, so the walk runs over the editors of a new record.
TEST_F(YssqTest, TabWalksEachPageInReadingOrderShowingFocus) {
    Act(Form->DataSetInsert2);
    ExpectTabWalksEachPageInReadingOrderShowingFocus(Form->PageControl1);
}

// A new application is dated today, and ComboBox2 shows the current year while ComboBox3 and
// ComboBox5 show the current month. No ComboBox1 item is chosen. Its key is 1 even though the
// seeded row holds 100.
TEST_F(YssqTest, NewApplicationHasTodayAndTheCurrentYearAndMonth) {
    Act(Form->DataSetInsert2);
    // Only the year and the month are compared; the day is decoded and then ignored.
    Word year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    EXPECT_EQ(Form->ADODataSet1->FieldByName("SQYSRQ")->AsDateTime(), Date());
    EXPECT_EQ(Named<TComboBox>("ComboBox2")->Text(), std::to_string(year));
    EXPECT_EQ(Named<TComboBox>("ComboBox3")->Text(), std::to_string(month));
    EXPECT_EQ(Named<TComboBox>("ComboBox5")->Text(), std::to_string(month));
    EXPECT_EQ(Named<TComboBox>("ComboBox1")->ItemIndex(), -1);
    // The key is already in the field right after the insert, before any post.
    EXPECT_EQ(Field("NXMLXID"), "1");
}

// The lookup shows a category's name: 1 shows 重大科技专项 and 10 shows 基础研究计划. The stored value is the
// number 1. With cvCheckEdit2 checked, the expected row is "1,0,1", so CSSFTY is 1 and ZGBMSFTY
// keeps 0.
TEST_F(YssqTest, PlanCategoryShowsItsNameAndStoresTheNumberOfItsCode) {
    FillNew("YS-1", "验收项目");
    EXPECT_EQ(Named("lkp_JHLBID")->Text(), "重大科技专项"); // code "01"
    Form->ADODataSet1->FieldByName("JHLBID")->SetAsInteger(10);
    EXPECT_EQ(Named("lkp_JHLBID")->Text(), "基础研究计划");
    Form->ADODataSet1->FieldByName("JHLBID")->SetAsInteger(1);
    Named<TcvCheckEdit>("cvCheckEdit2")->SetChecked(true);
    Act(Form->DataSetPost2);
    // The texts of every box shown are printed if the post did not end in browse state, and the
    // query below is skipped.
    ASSERT_EQ(State(), dsBrowse) << ::testing::PrintToString(BoxTexts());
    // The || concatenation puts the three columns into one, so Shared, which reads only the first
    // column, sees all of them.
    EXPECT_EQ(Shared("select JHLBID||','||ZGBMSFTY||','||CSSFTY from KORIM_YSSQNB where NXMLXID=1"),
              std::vector<std::string>{"1,0,1"});
}

// The row with key 1 is there before the document that will take key 1 exists. The row with key
// 100 belongs to the stored application.
TEST_F(YssqTest, SubTablesCarryTheDocumentKeyAndTheirOwnCounter) {
    // The row of another document never shows.
    Data.ADOConnection1->Execute("insert into KORIM_SQJSZBNB (JSZBID, NXMLXID, ZBMC) values (50, 1, 'seed')");
    Data.ADOConnection1->Execute("insert into KORIM_SQJSZBNB (JSZBID, NXMLXID, ZBMC) values (60, 100, 'other')");
    // A new document holds its key from the insert on.
    FillNew("YS-1", "验收项目");
    // Child rows are added before the master row is posted. They can only carry key 1 because the
    // key is assigned at the insert.
    AddChildRows("BitBtn1", {"A", "B"});
    Act(Form->DataSetPost2);
    ASSERT_EQ(State(), dsBrowse) << ::testing::PrintToString(BoxTexts());
    // The new rows get JSZBID 1 and 2 from their own counter, not 51 and 52 after the seed's 50.
    // Ordered by JSZBID they come first, and the two seeded rows come back unchanged.
    EXPECT_EQ(Shared("select NXMLXID||':'||JSZBID||':'||ZBMC from KORIM_SQJSZBNB order by JSZBID"),
              (std::vector<std::string>{"1:1:A", "1:2:B", "1:50:seed", "100:60:other"}));
}

// The ways a user deletes the current document: the tool button, and Ctrl+Del
// in the list, whose own delete would take the document's row alone.
struct TDeleteWay {
    // Shown by PrintTo and used as the test-name suffix, so it must stay a valid identifier.
    const char* Name;
    // Deletes the current document of the window it is given.
    std::function<void(TfrmDocument*)> Delete;
};

// Lets gtest print a way by its name rather than dumping the struct's bytes.
void PrintTo(const TDeleteWay& Way, std::ostream* Out) {
    *Out << Way.Name;
}

// Each way runs in YssqTest's world, with the stored application 100 present.
class YssqDeleteTest : public YssqTest, public ::testing::WithParamInterface<TDeleteWay> {};

// Two saved documents, each with rows in four child tables and a folder for the second. Only
// document 2's rows and folder may go; document 1, the seed and the parent yssq folder must stay.
TEST_P(YssqDeleteTest, DeleteRemovesChildrenRowAndFolderButNotOtherDocuments) {
    FillNew("YS-1", "第一项");
    Act(Form->DataSetPost2);
    FillNew("YS-2", "第二项");
    Act(Form->DataSetPost2);
    // After the second post the current record is document 2, so both ways delete that one.
    ASSERT_EQ(Field("NXMLXID"), "2");
    // These three child tables share the ZBMC column. The fourth names its text DWMC, hence the
    // separate insert at 267.
    for (const char* table : {"KORIM_SQJJZBNB", "KORIM_SQJSHZBNB", "KORIM_SQJSZBNB"})
        Data.ADOConnection1->Execute(std::string("insert into ") + table +
                                     " (NXMLXID, ZBMC) values (1, 'first'), (2, 'second')");
    Data.ADOConnection1->Execute("insert into KORIM_SQZYCJDWNB (NXMLXID, DWMC) values (1, 'first'), (2, 'second')");
    // The folder is named after the key under yssq. Its files are prefixed with the key and '@',
    // as at 311.
    const std::filesystem::path folder = Program.Folder() / "yssq" / "2";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "2@a.txt") << "x";

    // IDYES is the reply queued for the confirmation box.
    Dialogs.Answers = {IDYES};
    GetParam().Delete(Form);
    // The confirmation ends with the current document's number and name, separated by a space.
    EXPECT_EQ(BoxTexts().back(), "你真的要删除所选记录吗?\n\nYS-2 第二项");
    EXPECT_EQ(Shared("select NXMLXID from KORIM_YSSQNB order by NXMLXID"), (std::vector<std::string>{"1", "100"}));
    for (const char* table : {"KORIM_SQJJZBNB", "KORIM_SQJSHZBNB", "KORIM_SQJSZBNB", "KORIM_SQZYCJDWNB"})
        EXPECT_EQ(Shared(std::string("select NXMLXID from ") + table), std::vector<std::string>{"1"}) << table;
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(std::filesystem::exists(Program.Folder() / "yssq"));
}

INSTANTIATE_TEST_SUITE_P(Ways, YssqDeleteTest,
                         ::testing::Values(TDeleteWay{"ToolButton", [](TfrmDocument* Form) { DocumentWorld::Act(Form->DataSetDelete2); }},
                                           TDeleteWay{"CtrlDelInTheList",
                                                      [](TfrmDocument* Form) {
                                                          // The grid is focused, and pending messages are
                                                          // processed, so that the key goes to the grid
                                                          // itself.
                                                          Form->cvDBGrid1->SetFocus();
                                                          ProcessMessages();
                                                          // Delete with the Control modifier. The test checks
                                                          // that children and the folder go too, not just the
                                                          // grid's own row.
                                                          uitest::Type(Form->cvDBGrid1, VK_DELETE, "", MK_CONTROL);
                                                          ProcessMessages();
                                                      }}),
                         [](const ::testing::TestParamInfo<TDeleteWay>& Info) { return std::string(Info.param.Name); });

// LaunchRecorder records what would be opened instead of opening it. The menu's enabled items are
// read as a string of '1' and '0', one character per item index.
TEST_F(YssqTest, AttachmentsAreImportedOpenedExportedAndDeletedInTheOwnFolder) {
    LaunchRecorder shell;
    // The program folder holds the document folders, as the build lays it out.
    std::filesystem::create_directories(Program.Folder() / "yssq");
    const std::filesystem::path source = Program.Folder() / "验收报告.txt";
    std::ofstream(source) << "report";
    // The current document is the stored one, key 100.
    auto menu = [this] {
        std::string states;
        for (int i = 0; i < Form->DocumentMenu->Count(); ++i)
            states += Form->DocumentMenu->Items(i)->Enabled() ? '1' : '0';
        return states;
    };
    // Before document 100 has any attachment, items 4, 6 and 7 are off: export, open and delete,
    // as the clicks below show.
    EXPECT_EQ(menu(), "11110100");
    // The dialog is answered with IDOK and returns the source file as the chosen one.
    Dialogs.Answers = {IDOK};
    Dialogs.Files = {source.string()};
    Form->DocumentMenu->Items(5)->Click();
    ProcessMessages();
    // The import copies the file into the key's folder, with the key and '@' put before its name.
    const std::filesystem::path stored = Program.Folder() / "yssq" / "100" / "100@验收报告.txt";
    EXPECT_TRUE(std::filesystem::exists(stored));
    // With one attachment present, every item becomes enabled.
    EXPECT_EQ(menu(), "11111111");

    // When the attachment picker shows modally, its first entry is chosen and confirmed.
    WhenModal pick(ShowsModally(frmAttachment), [] {
        frmAttachment->CodeComboBox1->SetItemIndex(0);
        frmAttachment->btnOk->Click();
    });
    Form->DocumentMenu->Items(6)->Click();
    ProcessMessages();
    // What is opened is the stored copy, not the source file.
    EXPECT_EQ(shell.Launched, std::vector<std::string>{stored.string()});

    const std::string archive = (Program.Folder() / "附件.zip").string();
    Dialogs.Answers = {IDOK};
    Dialogs.Files = {archive};
    Form->DocumentMenu->Items(4)->Click();
    ProcessMessages();
    EXPECT_TRUE(std::filesystem::exists(archive));

    // The delete asks first; 是 lets it go.
    Dialogs.Answers = {IDYES};
    // Deleting removes the key's whole folder, and the menu returns to its no-attachment state.
    Form->DocumentMenu->Items(7)->Click();
    ProcessMessages();
    EXPECT_FALSE(std::filesystem::exists(stored.parent_path()));
    EXPECT_EQ(menu(), "11110100");
}

// The delete fails part way through, after the first child table's row was already deleted.
// Afterwards that row, the master row, the folder file and the current record are all as they
// were.
TEST_F(YssqTest, AFailingChildDeleteDeletesNothing) {
    Data.ADOConnection1->Execute("insert into KORIM_SQJJZBNB (NXMLXID, ZBMC) values (100, 'kept')");
    // The third child table is gone: its delete fails after the first two ran.
    Data.ADOConnection1->Execute("drop table KORIM_SQJSZBNB");
    const std::filesystem::path folder = Program.Folder() / "yssq" / "100";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "100@a.txt") << "x";
    Dialogs.Answers = {IDYES};
    // The database's own words mean nothing to a user.
    EXPECT_EQ(DeleteFailure(), "删除失败");
    EXPECT_EQ(Shared("select NXMLXID from KORIM_YSSQNB"), std::vector<std::string>{"100"});
    EXPECT_EQ(Shared("select ZBMC from KORIM_SQJJZBNB"), std::vector<std::string>{"kept"});
    EXPECT_TRUE(std::filesystem::exists(folder / "100@a.txt"));
    EXPECT_EQ(Field("NXMLXID"), "100");
}

// The folder goes aside before the rows' delete is committed: one that
// cannot (the file system holds it) fails the delete, the document, its
// sub-table rows and its folder as they were, and the edit of it with
// what was typed.
TEST_F(YssqTest, ADocumentWhoseFolderCannotGoIsNotDeleted) {
    // A child row and a folder file are set up, so the test can show that neither the rows nor the
    // files change.
    Data.ADOConnection1->Execute("insert into KORIM_SQJJZBNB (NXMLXID, ZBMC) values (100, 'kept')");
    const std::filesystem::path folder = Program.Folder() / "yssq" / "100";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "100@a.txt") << "x";
    // Held() is false where the file system cannot keep the folder from being moved, and the test
    // is then skipped rather than failed.
    const TUndeletableFile held(folder.string());
    if (!held.Held()) GTEST_SKIP() << "this file system keeps no folder from being moved";
    // Snapshots of the program folder taken before and after prove that nothing was moved, renamed
    // or left behind.
    const TInstallationSnapshot before(Program.Folder().string());
    // Editing with unsaved text checks that the failed delete keeps the edit state and the typed
    // name.
    Act(Form->DataSetEdit2);
    Type("edt_XMMC", "未保存的名称");
    Dialogs.Answers = {IDYES};
    // Here the message keeps the file I/O reason after 删除失败：.
    EXPECT_EQ(DeleteFailure(), "删除失败：文件I/O错误");
    const TInstallationSnapshot after(Program.Folder().string());
    // On a mismatch, the changes since the first snapshot are printed.
    EXPECT_TRUE(after == before) << after.ChangesSince(before);
    EXPECT_EQ(Field("NXMLXID"), "100");
    EXPECT_EQ(State(), dsEdit);
    EXPECT_EQ(Named("edt_XMMC")->Text(), "未保存的名称");
}

// No row is seeded, so the list opens empty and there is no current key.
class EmptyYssqTest : public DocumentWorld, public ::testing::Test {
public:
    EmptyYssqTest() { Open(frmMain->ActionYssq, frmyssq); }
};

TEST_F(EmptyYssqTest, AnEmptyListOffersOnlyImportAndNoSubTables) {
    std::string states;
    for (int i = 0; i < Form->DocumentMenu->Count(); ++i)
        states += Form->DocumentMenu->Items(i)->Enabled() ? '1' : '0';
    // Only items 2 and 3 are enabled. With a current document, as at 306, items 0, 1 and 5 are
    // enabled as well.
    EXPECT_EQ(states, "00110000");
    // Without a current key, the sub-table button shows exactly one box and opens no editor.
    Named<TButton>("BitBtn1")->Click();
    ProcessMessages();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"请先新增或保存主表记录"});
}

} // namespace
