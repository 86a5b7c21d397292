// Two copies of the program on one installation (a second desktop user on
// the same program folder): the other copy is a connection of its own on
// the same files, which deletes or changes what a window shows, or puts a
// new user database in place by its data update.
#include "tests/documents/StoredRequestWorld.h"
#include "tests/documents/SubTableWorld.h"

#include "app/Flush.h"
#include "app/Progress.h"
#include "documents/Zqjcb.h"
#include "platform/data/ADODB.h"
#include "tests/app/WhenModal.h"
#include "tests/dbgrid/GridByHand.h"
#include "tests/support/SqliteFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string TaskBookName = "2026120001@科技项目设计书.doc";

// What an action told the user: the box it showed, or the failure it
// passed on to the program's handler, which shows it in a box.
std::string Told(const uitest::DialogRecorder& Dialogs, const std::function<void()>& Action) {
    const size_t shown = Dialogs.Boxes().size();
    try {
        Action();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return Dialogs.Boxes().size() > shown ? Dialogs.Boxes().back().Text : "<nothing>";
}

// The application window of the one copy over a complete application with
// its task book, ready to be exported.
class RequestOtherCopyTest : public ::testing::Test, public StoredRequestWorld {
public:
    RequestOtherCopyTest() {
        CreateFormInstance(frmProgress, nullptr);
        Exec("update KJJHSB set RWSWJM=?", {TaskBookName});
        Put(TaskBookName, "task book");
        Refresh();
        Other.SetConnectionString(frmMain->UserConnectionString);
        Other.Open();
    }
    ~RequestOtherCopyTest() override {
        delete frmProgress;
        frmProgress = nullptr;
    }
    // What the user database at its name holds now.
    std::string Now(const std::string& Column) const {
        return QueryText(frmMain->UserDbPath, "select " + Column + " from KJJHSB where KJJHSBID=" + Id);
    }
    bool Editing() const { return Form->DatasetPost->Enabled(); }

    TADOConnection Other{nullptr};
};

// The other copy's 强制更新 puts a new database in place, before an action
// of this copy or while its user picks a file for one: this copy's writes,
// exports and 刷新 are refused, asking for a restart; what was typed stays,
// and so does what the list shows.
TEST_F(RequestOtherCopyTest, AfterTheOtherCopysDataUpdateWritesExportsAndRefreshAreRefused) {
    const std::string package = Sources / "项目.zip";
    const std::string replaced = DatabaseReplacedText;
    const struct {
        const char* Action;
        bool AtTheFileDialog; // else before the action
        std::function<void(RequestOtherCopyTest&)> Act;
        std::string Told;
        std::function<void(RequestOtherCopyTest&)> Kept;
    } cases[] = {
        {"删除", false,
         [](RequestOtherCopyTest& t) {
             t.Dialogs.Answers = {IDYES};
             t.Form->DatasetDelete->Execute();
         },
         replaced,
         [](RequestOtherCopyTest& t) {
             EXPECT_EQ(t.Now("XMMC"), "节水灌溉技术");
             EXPECT_TRUE(fs::exists(t.TaskBook));
         }},
        {"刷新", false, [](RequestOtherCopyTest& t) { t.Form->DatasetRefresh->Execute(); }, replaced,
         [](RequestOtherCopyTest& t) {
             EXPECT_EQ(t.Form->qry_main->RecordCount(), 1);
             EXPECT_EQ(t.Named("edt_XMMC")->Text(), "节水灌溉技术");
         }},
        {"导出项目", false,
         [&package](RequestOtherCopyTest& t) {
             t.Dialogs.Files = {package};
             t.Form->ActionOutProject->Execute();
         },
         replaced, [&package](RequestOtherCopyTest&) { EXPECT_FALSE(fs::exists(package)); }},
        {"导出项目, the package named meanwhile", true,
         [&package](RequestOtherCopyTest& t) {
             t.Dialogs.Files = {package};
             t.Form->ActionOutProject->Execute();
         },
         "数据导出失败，请重新导出\r" + replaced,
         [&package](RequestOtherCopyTest&) { EXPECT_FALSE(fs::exists(package)); }},
        {"导入任务书, the file picked meanwhile", true,
         [](RequestOtherCopyTest& t) {
             t.Dialogs.Files = {t.Source("新任务书.doc", "new task book")};
             t.Dialogs.Answers = {IDOK, IDYES};
             t.Form->ActionInTask->Execute();
         },
         replaced, [](RequestOtherCopyTest& t) { EXPECT_EQ(ReadFileContents(t.TaskBook), "task book"); }},
        // Last: the edit stays to the end, the pages as typed.
        {"保存", false, [](RequestOtherCopyTest& t) { t.Form->DatasetPost->Execute(); }, replaced,
         [](RequestOtherCopyTest& t) {
             EXPECT_TRUE(t.Editing());
             EXPECT_TRUE(t.Form->ModifiedFlag);
             EXPECT_EQ(t.Named("edt_ZTC2")->Text(), "新主题词");
             EXPECT_EQ(t.Now("ZTC2"), "");
             t.Form->ModifiedFlag = false; // the window may close
         }},
    };
    const auto seen = Dialogs.OnRequest;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Action);
        // Each case in a copy that opened the database before the update.
        frmMain->adocon->Close();
        frmMain->adocon->Open();
        Form->ReopenList();
        Dialogs.Answers.clear();
        if (std::string(c.Action) == "保存") {
            Form->DatasetEdit->Execute();
            Type("edt_ZTC2", "新主题词");
        }
        const auto update = [this] {
            Tfrmflush* window = nullptr;
            CreateFormInstance(window, nullptr);
            const std::unique_ptr<Tfrmflush> updated(window);
            EXPECT_TRUE(window->DoFlush(&Other));
        };
        if (!c.AtTheFileDialog) update();
        Dialogs.OnRequest = [&](const TDialogRequest& Request) {
            seen(Request);
            if (c.AtTheFileDialog && Request.Kind != TDialogKind::MessageBox) update();
        };
        EXPECT_EQ(Told(Dialogs, [&] { c.Act(*this); }), c.Told);
        Dialogs.OnRequest = seen;
        c.Kept(*this);
    }
}

// 修改 starts from the application as stored now, not as the list read it
// before the other copy saved or deleted it.
TEST_F(RequestOtherCopyTest, ModifyStartsFromTheApplicationAsStoredNow) {
    const struct {
        const char* Meanwhile;
        const char* Statement;
        const char* Told;
        const char* Shown;
        bool Editing;
    } cases[] = {
        {"renamed", "update KJJHSB set XMMC='别人改的名称'", "<nothing>", "别人改的名称", true},
        {"deleted", "delete from KJJHSB", "修改失败：该记录已被其他程序删除", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Meanwhile);
        Other.Execute(c.Statement);
        EXPECT_EQ(Told(Dialogs, [this] { Form->DatasetEdit->Execute(); }), c.Told);
        EXPECT_EQ(Named("edt_XMMC")->Text(), c.Shown);
        EXPECT_EQ(Editing(), c.Editing);
        EXPECT_EQ(Form->qry_main->RecordCount(), c.Editing ? 1 : 0);
        Form->DatasetCancel->Execute();
    }
}

// 保存 writes every column: one the other copy saved since 修改 would be
// overwritten unseen. It is refused, the input kept; after 取消 the pages
// and the list hold the other copy's work, and 修改 and 保存 keep it.
TEST_F(RequestOtherCopyTest, SaveRefusesAnApplicationTheOtherCopySavedSinceModify) {
    Form->DatasetEdit->Execute();
    Other.Execute("update KJJHSB set XMMC='别人改的名称'");
    Type("edt_ZTC2", "新主题词");
    EXPECT_EQ(Told(Dialogs, [this] { Form->DatasetPost->Execute(); }),
              "保存失败：该记录已被其他程序修改，请取消后重新修改");
    EXPECT_TRUE(Editing());
    EXPECT_EQ(Named("edt_ZTC2")->Text(), "新主题词");
    EXPECT_EQ(Now("XMMC") + "," + Now("ZTC2"), "别人改的名称,");

    Form->DatasetCancel->Execute();
    EXPECT_EQ(Named("edt_XMMC")->Text(), "别人改的名称");
    EXPECT_EQ(Form->qry_main->FieldByName("XMMC")->AsString(), "别人改的名称");
    Form->DatasetEdit->Execute();
    Type("edt_ZTC2", "新主题词");
    EXPECT_EQ(Told(Dialogs, [this] { Form->DatasetPost->Execute(); }), "数据保存成功");
    EXPECT_EQ(Now("XMMC") + "," + Now("ZTC2"), "别人改的名称,新主题词");
}

// 取消 of a 修改 of an application the other copy deleted meanwhile reads
// the list again: the application goes from it and from the pages.
TEST_F(RequestOtherCopyTest, ACancelOfAnApplicationTheOtherCopyDeletedReadsTheListAgain) {
    Form->DatasetEdit->Execute();
    Type("edt_ZTC2", "新主题词");
    Other.Execute("delete from KJJHSB");
    Form->DatasetCancel->Execute();
    EXPECT_FALSE(Editing());
    EXPECT_EQ(Form->qry_main->RecordCount(), 0);
    EXPECT_EQ(Named("edt_XMMC")->Text(), "");
}

// The other copy deletes the application this copy's window shows, its
// folder with it: a write on it stores nothing (no folder of no row, which a
// later import of that id would empty), reads the list again and says so.
TEST_F(RequestOtherCopyTest, AWriteOnAnApplicationTheOtherCopyDeletedStoresNothing) {
    Other.Execute("create temp table kept as select * from KJJHSB");
    const struct {
        const char* Action;
        std::function<void(RequestOtherCopyTest&)> Act;
        const char* Told;
    } cases[] = {
        {"导入附件",
         [](RequestOtherCopyTest& t) {
             t.Dialogs.Files = {t.Source("附件.doc")};
             t.Form->ActionInAttachment->Execute();
         },
         "导入附件失败：该记录已被其他程序删除"},
        {"导入任务书",
         [](RequestOtherCopyTest& t) {
             t.Dialogs.Files = {t.Source("任务书.doc")};
             t.Form->ActionInTask->Execute();
         },
         "导入任务书失败：该记录已被其他程序删除"},
        {"删除任务书",
         [](RequestOtherCopyTest& t) {
             t.Dialogs.Answers = {IDYES};
             t.Form->ActionDeleteTask->Execute();
         },
         "删除任务书失败：该记录已被其他程序删除"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Action);
        Refresh();
        Other.Execute("delete from KJJHSB");
        fs::remove_all(Folder);
        EXPECT_EQ(Told(Dialogs, [&] { c.Act(*this); }), c.Told);
        EXPECT_FALSE(fs::exists(Folder));
        EXPECT_EQ(Now("count(*)"), "0");
        EXPECT_EQ(Form->qry_main->RecordCount(), 0);
        Other.Execute("insert into KJJHSB select * from kept");
        Put(TaskBookName, "task book");
    }
}

// The other copy deletes the application this copy lists, its folder with
// it: the task book's and the information sheet's actions find the row gone
// before they look for a file or a field, read the list again and say so.
TEST_F(RequestOtherCopyTest, AnOpenOrExportOfAnApplicationTheOtherCopyDeletedSaysItIsGone) {
    const std::string exported = Sources / "任务书.doc";
    const struct {
        const char* Action;
        TAction* TfrmRequest::*Item;
        const char* Told;
    } cases[] = {
        {"导出任务书", &TfrmRequest::ActionOutTask, "导出任务书失败：该记录已被其他程序删除"},
        {"打开任务书", &TfrmRequest::ActionOpenTask, "打开任务书失败：该记录已被其他程序删除"},
        {"打开信息表", &TfrmRequest::ActionOpenInfo, "打开信息表失败：该记录已被其他程序删除"},
    };
    WriteFileContents(Program.Path() + "worddot/kjprjinfotable.doc", "template");
    Other.Execute("create temp table kept as select * from KJJHSB");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Action);
        Refresh();
        Other.Execute("delete from KJJHSB");
        fs::remove_all(Folder);
        Dialogs.Files = {exported};
        EXPECT_EQ(Told(Dialogs, [&] { (Form->*c.Item)->Execute(); }), c.Told);
        EXPECT_EQ(Form->qry_main->RecordCount(), 0);
        EXPECT_FALSE(fs::exists(exported));
        EXPECT_TRUE(Shell.Launched.empty() && Shell.FromTemplate.empty());
        Other.Execute("insert into KJJHSB select * from kept");
        Put(TaskBookName, "task book");
    }
}

// An application the other copy deletes before 导出项目, or while this
// copy's user names the package: nothing is packed, the list is read again
// and the box names the application gone.
TEST_F(RequestOtherCopyTest, AnExportOfAnApplicationTheOtherCopyDeletedPacksNothingAndNamesIt) {
    const std::string package = Sources / "项目.zip";
    const auto seen = Dialogs.OnRequest;
    const struct {
        const char* When;
        bool InDialog;
    } cases[] = {{"before", false}, {"while the package is named", true}};
    Other.Execute("create temp table kept as select * from KJJHSB");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.When);
        Refresh();
        gridtest::ClickRow(Form->cvDBGrid1, 0);
        const auto remove = [this] { Other.Execute("delete from KJJHSB"); };
        if (!c.InDialog) remove();
        Dialogs.OnRequest = [&](const TDialogRequest& Request) {
            seen(Request);
            if (c.InDialog && Request.Kind == TDialogKind::SaveFile) remove();
        };
        Dialogs.Files = {package};
        EXPECT_EQ(Told(Dialogs, [this] { Form->ActionOutProject->Execute(); }),
                  "数据导出失败，请重新导出\r该记录已被其他程序删除\n\n节水灌溉技术");
        Dialogs.OnRequest = seen;
        EXPECT_FALSE(fs::exists(package));
        EXPECT_EQ(Form->qry_main->RecordCount(), 0);
        Other.Execute("insert into KJJHSB select * from kept");
    }
}

// The mid-term check table window of the one copy over a stored document.
class DocumentOtherCopyTest : public ::testing::Test, public DocumentWorld {
public:
    DocumentOtherCopyTest() {
        CreateFormInstance(frmProgress, nullptr);
        Data.ADOConnection1->Execute("insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC,DWMC,XMKSN,XMJSN,XMJD,"
                                     "XMFZRWXMGZSJ) values(5,5,'ZQ-5','已有项','单位','2025','2026','2',12)");
        Open(frmMain->ActionZqjcb, frmzqjcb);
        Other.SetConnectionString(Data.ADOConnection1->ConnectionString());
        Other.Open();
    }
    ~DocumentOtherCopyTest() override {
        delete frmProgress;
        frmProgress = nullptr;
    }
    std::string Folder() const { return Form->BaseFolder() + "5"; }
    // What the shared database holds now in Column of the document 5.
    std::string Now(const std::string& Column) const {
        return QueryText(Data.ADOConnection1->DatabaseFileName(),
                         "select " + Column + " from KORIM_NWZQJCB where NXMLXID=5");
    }
    // The name the list shows on its focused row.
    std::string ListedName() const {
        Variant value;
        Form->cvDBGrid1->FocusedNode()->GetValue(1, value);
        return value.AsString();
    }

    TADOConnection Other{nullptr};
    TScratchFolder Sources;
};

// Both copies change the document's name: the second 保存 is refused, the
// edit kept and the first copy's name stored; 取消 shows the document as
// stored now, on the pages and in the list, and 修改 again saves over it.
TEST_F(DocumentOtherCopyTest, SaveRefusesAFieldTheOtherCopySavedSinceModify) {
    Act(Form->DataSetEdit2);
    Type("edt_XMMC", "本机的名称");
    Other.Execute("update KORIM_NWZQJCB set XMMC='别人的名称', DWMC='别人的单位'");
    EXPECT_EQ(Told(Dialogs, [this] { Form->DataSetPost2->Execute(); }),
              "保存失败：该记录已被其他程序修改，请取消后重新修改");
    EXPECT_EQ(State(), dsEdit);
    EXPECT_EQ(Named("edt_XMMC")->Text(), "本机的名称");
    EXPECT_EQ(Now("XMMC"), "别人的名称");

    Act(Form->DataSetCancel2);
    EXPECT_EQ(Named("edt_XMMC")->Text() + "," + Named("edt_DWMC")->Text(), "别人的名称,别人的单位");
    EXPECT_EQ(ListedName(), "别人的名称");
    Act(Form->DataSetEdit2);
    Type("edt_XMMC", "本机的名称");
    Act(Form->DataSetPost2);
    EXPECT_EQ(State(), dsBrowse);
    EXPECT_EQ(Now("XMMC") + "," + Now("DWMC"), "本机的名称,别人的单位");
}

// The copies change different fields: both stay, and the pages show both.
TEST_F(DocumentOtherCopyTest, SavesOfDifferentFieldsMerge) {
    Act(Form->DataSetEdit2);
    Type("edt_XMMC", "本机的名称");
    Other.Execute("update KORIM_NWZQJCB set DWMC='别人的单位'");
    Act(Form->DataSetPost2);
    EXPECT_EQ(State(), dsBrowse) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(Now("XMMC") + "," + Now("DWMC"), "本机的名称,别人的单位");
    EXPECT_EQ(Named("edt_XMMC")->Text() + "," + Named("edt_DWMC")->Text(), "本机的名称,别人的单位");
}

// A field copied by hand that the other copy saved meanwhile shows once
// this copy's 保存 of another field merged with it, so the next 保存 keeps it.
TEST_F(DocumentOtherCopyTest, AFieldCopiedByHandShowsTheOtherCopysSaveAfterAMerge) {
    Act(Form->DataSetEdit2);
    Type("edt_XMMC", "本机的名称");
    Other.Execute("update KORIM_NWZQJCB set XMKSN='2024'");
    Act(Form->DataSetPost2);
    EXPECT_EQ(Named<TComboBox>("ComboBox1")->Text(), "2024");
    Act(Form->DataSetEdit2);
    Act(Form->DataSetPost2);
    EXPECT_EQ(State(), dsBrowse);
    EXPECT_EQ(Now("XMKSN"), "2024");
}

// 取消 of a 修改 of a document the other copy deleted meanwhile reads the
// list again: the document goes from it and from the pages.
TEST_F(DocumentOtherCopyTest, ACancelOfADocumentTheOtherCopyDeletedReadsTheListAgain) {
    Data.ADOConnection1->Execute("insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC) values(4,4,'ZQ-4','第四项')");
    Form->ADODataSet1->Requery();
    Act(Form->DataSetEdit2);
    Type("edt_XMMC", "本机的名称");
    Other.Execute("delete from KORIM_NWZQJCB where NXMLXID=5");
    Act(Form->DataSetCancel2);
    EXPECT_EQ(State(), dsBrowse);
    EXPECT_EQ(Form->ADODataSet1->RecordCount(), 1);
    EXPECT_EQ(Named("edt_XMMC")->Text(), "第四项");
    EXPECT_EQ(ListedName(), "第四项");
}

TEST_F(DocumentOtherCopyTest, AnAttachmentOfADocumentTheOtherCopyDeletedIsNotStored) {
    Other.Execute("delete from KORIM_NWZQJCB");
    Dialogs.Files = {Sources / "附件.doc"};
    WriteFileContents(Dialogs.Files.front(), "x");
    EXPECT_EQ(Told(Dialogs, [this] { Form->ActionInAttachment->Execute(); }), "导入附件失败：该记录已被其他程序删除");
    EXPECT_FALSE(fs::exists(Folder()));
    EXPECT_EQ(Form->ADODataSet1->RecordCount(), 0);
}

// Two documents picked, one of them deleted by the other copy: no package
// is written, the box names the document gone, and the list is read again.
TEST_F(DocumentOtherCopyTest, AnExportOfADocumentTheOtherCopyDeletedPacksNothingAndNamesIt) {
    Data.ADOConnection1->Execute("insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC,DWMC,XMKSN,XMJSN,XMJD,"
                                 "XMFZRWXMGZSJ) values(6,6,'ZQ-6','另一项','单位','2025','2026','2',12)");
    Form->ADODataSet1->Requery();
    gridtest::ClickRow(Form->cvDBGrid1, 0);
    gridtest::ClickRow(Form->cvDBGrid1, 1, MK_CONTROL);
    Other.Execute("delete from KORIM_NWZQJCB where NXMLXID=5");
    const std::string package = Sources / "项目.zip";
    Dialogs.Files = {package};
    EXPECT_EQ(Told(Dialogs, [this] { Form->ActionOutProject->Execute(); }),
              "项目导出出错：\r\n该记录已被其他程序删除\n\nZQ-5 已有项");
    EXPECT_FALSE(fs::exists(package));
    EXPECT_EQ(Form->ADODataSet1->RecordCount(), 1);
}

class SubTableOtherCopyTest : public ::testing::Test, public SubTableWorld {};

// The other copy deletes the certificate, with its rows, whose sub-table
// editor adds a row: in every editor the row is refused, none is stored
// under a key no document holds, and the editor and the certificates' list
// are read again.
TEST_F(SubTableOtherCopyTest, ARowOfADocumentTheOtherCopyDeletedIsNotStored) {
    TADOConnection other(nullptr);
    other.SetConnectionString(Data.ADOConnection1->ConnectionString());
    other.Open();
    other.Execute("create temp table kept as select * from KORIM_YSZSBNB");
    for (const TSubTableButton& button : Form->Layout().SubTables) {
        SCOPED_TRACE(button.Caption);
        const std::string table = button.Table;
        Data.ADOConnection1->Execute("insert into " + table + " (NXMLXID) values (100)");
        std::string told;
        bool editing = true;
        int listed = -1;
        WhenModal adding([this] { return ModalEditor() != nullptr; },
                         [&] {
                             TfrmBase* editor = ModalEditor();
                             other.Execute("delete from KORIM_YSZSBNB");
                             other.Execute("delete from " + table);
                             Act(editor->DataSetInsert2);
                             for (const char* required : {"ZBMC", "XM"})
                                 if (TField* field = editor->ADODataSet1->FindField(required))
                                     field->SetAsString("新行");
                             if (auto* sex = dynamic_cast<TComboBox*>(editor->FindComponent("ComboBox1")))
                                 sex->SetItemIndex(0);
                             told = Told(Dialogs, [editor] { editor->DataSetPost2->Execute(); });
                             editing = editor->ADODataSet1->State() != dsBrowse;
                             listed = editor->ADODataSet1->RecordCount();
                             Act(editor->DataSetCancel2);
                             editor->Close();
                         });
        Named<TButton>(button.Name)->Click();
        ProcessMessages();
        EXPECT_EQ(told, "保存失败：该记录已被其他程序删除");
        EXPECT_FALSE(editing);
        EXPECT_EQ(listed, 0);
        EXPECT_EQ(Form->ADODataSet1->RecordCount(), 0);
        EXPECT_EQ(Shared("select count(*) from " + table), std::vector<std::string>{"0"});
        other.Execute("insert into KORIM_YSZSBNB select * from kept");
        Form->ADODataSet1->Requery();
    }
}

// Both copies change a sub-table row's field, in the editor of a stored
// certificate and in that of a new one, whose rows are stored before it: the
// second 保存 is refused, the row as typed kept and the first copy's value
// stored; 取消 shows the row as stored now, and 修改 again saves over it.
TEST_F(SubTableOtherCopyTest, SaveRefusesARowFieldTheOtherCopySavedSinceModify) {
    TADOConnection other(nullptr);
    other.SetConnectionString(Data.ADOConnection1->ConnectionString());
    other.Open();
    const TSubTableButton& button = Form->Layout().SubTables[0];
    const std::string table = button.Table;
    const std::string column = "edt_ZBMC";
    const auto stored = [&] { return Shared("select ZBMC from " + table); };
    for (const bool newDocument : {false, true}) {
        SCOPED_TRACE(newDocument ? "a new certificate" : "a stored certificate");
        if (newDocument) Act(Form->DataSetInsert2);
        Data.ADOConnection1->Execute("delete from " + table);
        Data.ADOConnection1->Execute("insert into " + table + " (NXMLXID, ZBMC) values (" + Form->CurrentKey() +
                                     ", 'first')");
        std::string refused, typed, shown, listed, saved;
        bool editing = false;
        WhenModal changing([this] { return ModalEditor() != nullptr; },
                           [&] {
                               TfrmBase* editor = ModalEditor();
                               Act(editor->DataSetEdit2);
                               TypeInto(editor, column, "mine");
                               other.Execute("update " + table + " set ZBMC='theirs'");
                               refused = Told(Dialogs, [editor] { editor->DataSetPost2->Execute(); });
                               editing = editor->ADODataSet1->State() == dsEdit;
                               typed = editor->Named(column)->Text();
                               Act(editor->DataSetCancel2);
                               shown = editor->Named(column)->Text();
                               listed = editor->ADODataSet1->FieldByName("ZBMC")->AsString();
                               Act(editor->DataSetEdit2);
                               TypeInto(editor, column, "again");
                               saved = Told(Dialogs, [editor] { editor->DataSetPost2->Execute(); });
                               Act(editor->DataSetCancel2);
                               editor->Close();
                           });
        Named<TButton>(button.Name)->Click();
        ProcessMessages();
        EXPECT_EQ(refused, "保存失败：该记录已被其他程序修改，请取消后重新修改");
        EXPECT_TRUE(editing);
        EXPECT_EQ(typed, "mine");
        EXPECT_EQ(shown + "," + listed, "theirs,theirs");
        EXPECT_EQ(saved, "<nothing>");
        EXPECT_EQ(stored(), std::vector<std::string>{"again"});
        if (newDocument) Act(Form->DataSetCancel2);
    }
}

// The staff editor's boxes copied by hand show what the other copy saved
// in them once this copy's 保存 of another field merged with it.
TEST_F(SubTableOtherCopyTest, AStaffBoxShowsTheOtherCopysSaveAfterAMerge) {
    TADOConnection other(nullptr);
    other.SetConnectionString(Data.ADOConnection1->ConnectionString());
    other.Open();
    Data.ADOConnection1->Execute("insert into KORIM_YSXMRYBNB (RYID, NXMLXID, XM, XB) values (1, 100, '张三', '男')");
    std::string shown;
    WhenModal saving([this] { return ModalEditor() != nullptr; },
                     [&] {
                         auto* staff = dynamic_cast<TfrmYSXMRYB*>(ModalEditor());
                         Act(staff->DataSetEdit2);
                         TypeInto(staff, "edt_XM", "Li");
                         other.Execute("update KORIM_YSXMRYBNB set XB='女'");
                         Act(staff->DataSetPost2);
                         shown = staff->ComboBox1->Text();
                         Act(staff->DataSetEdit2);
                         Act(staff->DataSetPost2);
                         Act(staff->DataSetCancel2);
                         staff->Close();
                     });
    for (const TSubTableButton& button : Form->Layout().SubTables)
        if (std::string(button.Table) == "KORIM_YSXMRYBNB") Named<TButton>(button.Name)->Click();
    ProcessMessages();
    EXPECT_EQ(shown, "女");
    EXPECT_EQ(Shared("select XM || XB from KORIM_YSXMRYBNB"), std::vector<std::string>{"Li女"});
}

} // namespace
