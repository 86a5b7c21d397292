// What the document windows and the sub-table editors tell of a 保存 that
// failed: its cause, in Chinese, the edit kept for another try or 取消.
// (A write whose commit may not last is told from outside, by the fault
// tests of docpackages: a window's process runs threads and cannot fork.)
#include "documents/Zqjcb.h"
#include "editors/InplaceEdit.h"
#include "tests/app/WhenModal.h"
#include "tests/documents/SubTableWorld.h"
#include "tests/support/FileContents.h"
#include "tests/support/SmallDisk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class DocumentWriteFailureTest : public DocumentWorld, public ::testing::Test {
public:
    DocumentWriteFailureTest() {
        Store();
        Open(frmMain->ActionZqjcb, frmzqjcb);
    }
    // The document the window shows, stored again as it was.
    void Store() const {
        Data.ADOConnection1->Execute(
            "insert or replace into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC,DWMC,XMKSN,"
            "XMJSN,XMJD,XMFZRWXMGZSJ) values(5,5,'ZQ-5','已有项','单位','2025','2026','2',12)");
    }
    // 修改, a new name typed, then 保存: the last box and how the window stands.
    std::string SaveRenamed(const std::string& Name) {
        Act(Form->DataSetEdit2);
        Type("edt_XMMC", Name);
        Act(Form->DataSetPost2);
        return BoxTexts().back() + (State() == dsBrowse ? ", browsing " : ", editing ") + Field("XMMC");
    }
    std::vector<std::string> StoredName() const { return Shared("select XMMC from KORIM_NWZQJCB"); }
};

// 导入附件 checks the document's row in the database as it places the
// files: a database another program holds past the busy time is told by
// that cause after what failed, never in the database's words, and no file
// arrives.
TEST_F(DocumentWriteFailureTest, AnAttachmentImportOnADatabaseInUseNamesTheCauseAndPlacesNothing) {
    const std::string source = Program.Path() + "报告.doc";
    WriteFileContents(source, "report");
    Dialogs.Files = {source};
    TADOConnection other(nullptr);
    other.SetConnectionString(Data.ADOConnection1->ConnectionString());
    other.Open();
    other.Execute("begin immediate");
    Act(Form->ActionInAttachment);
    other.RollbackTrans();
    EXPECT_EQ(BoxTexts().back(), "导入附件出错：\r\n数据库正被另一程序使用，请稍后再试");
    EXPECT_FALSE(std::filesystem::exists(Form->BaseFolder() + "5"));
}

// What another program did meanwhile, or the database's size, is told as
// such; nothing is stored and the edit stays for another try or 取消.
TEST_F(DocumentWriteFailureTest, AFailedSaveNamesItsCauseAndKeepsTheEdit) {
    const struct {
        const char* Cause;
        std::function<void(TADOConnection& Other)> Meanwhile;
        const char* Told;
        std::vector<std::string> Stored;
    } cases[] = {
        {"another program deleted the document",
         [](TADOConnection& Other) { Other.Execute("delete from KORIM_NWZQJCB"); },
         "保存失败：该记录已被其他程序删除, editing 新名称",
         {}},
        {"another program holds the database past the busy time",
         [](TADOConnection& Other) { Other.Execute("begin immediate"); },
         "保存失败：数据库正被另一程序使用，请稍后再试, editing 新名称",
         {"已有项"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cause);
        TADOConnection other(nullptr);
        other.SetConnectionString(Data.ADOConnection1->ConnectionString());
        other.Open();
        c.Meanwhile(other);
        EXPECT_EQ(SaveRenamed("新名称"), c.Told);
        EXPECT_EQ(Dialogs.Boxes().back().Flags & MB_ICONMASK, MB_ICONERROR);
        if (other.InTransaction()) other.RollbackTrans();
        EXPECT_EQ(StoredName(), c.Stored);
        // 取消 reads the list again, without the deleted document.
        Act(Form->DataSetCancel2);
        Store();
        Form->ADODataSet1->Requery();
    }
}

// An editor's refusal of what was typed is no failure of the write: it
// passes on in its own words, which name the field.
TEST_F(DocumentWriteFailureTest, AnEditorsRefusalKeepsItsOwnWords) {
    Act(Form->DataSetEdit2);
    Type("cur_XMZJFYS", "9999999999999999");
    const size_t boxes = Dialogs.Boxes().size();
    try {
        Form->DataSetPost2->Execute();
        ADD_FAILURE() << "the amount was taken";
    } catch (const EcvEditInvalidInput& refusal) {
        EXPECT_EQ(refusal.Message().rfind("预算总额（按合同）的总经费超出范围", 0), 0u) << refusal.Message();
    }
    EXPECT_EQ(Dialogs.Boxes().size(), boxes);
    EXPECT_EQ(State(), dsEdit);
    Act(Form->DataSetCancel2);
}

TEST_F(DocumentWriteFailureTest, ASaveOnAFullDiskSaysSo) {
    const TSmallDisk disk(Program.Path() + "small", 1 << 20);
    if (!disk.Mounted()) GTEST_SKIP() << "no rights to mount a small file system";
    // The window's database on the small disk, filled up.
    const std::string database = Program.Path() + "small/voltrane.mdb";
    Data.ADOConnection1->Close();
    std::filesystem::copy_file(Program.Path() + "voltrane.mdb", database);
    Data.ADOConnection1->SetConnectionString(DatabaseConnectionString(database));
    Form->ADODataSet1->Open();
    disk.Fill();
    EXPECT_EQ(SaveRenamed("新名称"), "保存失败：磁盘空间不足, editing 新名称");
    EXPECT_EQ(StoredName(), std::vector<std::string>{"已有项"});
    Act(Form->DataSetCancel2);
}

// 新建 draws the new key from the id counter, a write of its own: where it
// fails the insert ends as it began, told by its cause.
TEST_F(DocumentWriteFailureTest, ANewRowWhoseKeyCannotBeDrawnSaysWhyAndLeavesTheList) {
    TADOConnection other(nullptr);
    other.SetConnectionString(Data.ADOConnection1->ConnectionString());
    other.Open();
    other.Execute("begin immediate");
    const std::vector<std::string> counter = Shared("select CurrentMaxID from SYS_MaxID");
    Act(Form->DataSetInsert2);
    EXPECT_EQ(BoxTexts().back(), "新建失败：数据库正被另一程序使用，请稍后再试");
    EXPECT_EQ(State(), dsBrowse);
    EXPECT_EQ(Field("XMMC"), "已有项");
    EXPECT_EQ(Form->ADODataSet1->RecordCount(), 1);
    other.RollbackTrans();
    EXPECT_EQ(Shared("select CurrentMaxID from SYS_MaxID"), counter);
    EXPECT_EQ(StoredName(), std::vector<std::string>{"已有项"});
}

class SubTableWriteFailureTest : public SubTableWorld, public ::testing::Test {};

TEST_F(SubTableWriteFailureTest, ANewRowWhoseKeyCannotBeDrawnSaysWhyAndLeavesTheList) {
    const TEditorCase c = PlainSubTableEditors().front();
    StoreRows(c, "(1, 100, '行1')");
    const std::unique_ptr<TfrmBase> editor = Editor(c);
    bool browsing = false;
    Integer rows = 0;
    WhenModal work([&] { return editor->Modal(); },
                   [&] {
                       TADOConnection other(nullptr);
                       other.SetConnectionString(Data.ADOConnection1->ConnectionString());
                       other.Open();
                       other.Execute("begin immediate");
                       Act(editor->DataSetInsert2);
                       browsing = editor->ADODataSet1->State() == dsBrowse;
                       rows = editor->ADODataSet1->RecordCount();
                       other.RollbackTrans();
                       editor->Close();
                   });
    editor->ShowModal();
    EXPECT_EQ(BoxTexts().back(), "新建失败：数据库正被另一程序使用，请稍后再试");
    EXPECT_TRUE(browsing);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Shared(std::string("select ") + c.Required + " from " + c.Table), std::vector<std::string>{"行1"});
}

TEST_F(SubTableWriteFailureTest, ASaveOverARowAnotherProgramDeletedSaysSo) {
    const TEditorCase c = PlainSubTableEditors().front();
    StoreRows(c, "(1, 100, '行1'), (2, 100, '行2')");
    const std::unique_ptr<TfrmBase> editor = Editor(c);
    bool editing = true;
    std::vector<std::string> listed;
    WhenModal work([&] { return editor->Modal(); },
                   [&] {
                       Act(editor->DataSetEdit2);
                       TypeInto(editor.get(), std::string("edt_") + c.Required, "XYZ");
                       Data.ADOConnection1->Execute(std::string("delete from ") + c.Table + " where " + c.Key + "=1");
                       Act(editor->DataSetPost2);
                       editing = editor->ADODataSet1->State() != dsBrowse;
                       if (!editing)
                           for (editor->ADODataSet1->First(); !editor->ADODataSet1->Eof(); editor->ADODataSet1->Next())
                               listed.push_back(editor->ADODataSet1->FieldByName(c.Required)->AsString());
                       Act(editor->DataSetCancel2);
                       editor->Close();
                   });
    editor->ShowModal();
    EXPECT_EQ(BoxTexts().back(), "保存失败：该记录已被其他程序删除");
    // The editor reads its list again: the edit has nowhere to go.
    EXPECT_FALSE(editing);
    EXPECT_EQ(listed, std::vector<std::string>{"行2"});
    EXPECT_EQ(Shared(std::string("select ") + c.Required + " from " + c.Table), std::vector<std::string>{"行2"});
}

} // namespace
