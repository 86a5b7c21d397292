// A new document holds its key from 新建 on, so its attachments and its
// sub-table rows are stored at once. An insert ended without 保存 (取消, 否
// to the close question, 删除) takes them along: the installation is as it
// was before 新建, the id counter aside. A stored document's 修改 ended so
// keeps them. Where that clean-up fails, the insert ends all the same, the
// failure is told and everything stays.
#include "app/ImportStaging.h"
#include "app/SysPublic.h"
#include "documents/Yssq.h"
#include "documents/Yszs.h"
#include "documents/Zqjcb.h"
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

namespace fs = std::filesystem;

namespace {

struct TWindowCase {
    const char* Name;
    std::function<void(DocumentWorld&)> Open;
    const char* MainTable;
    const char* Caption;
};

void PrintTo(const TWindowCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const TWindowCase Windows[] = {
    {"zqjcb", [](DocumentWorld& World) { World.Open(frmMain->ActionZqjcb, frmzqjcb); }, "KORIM_NWZQJCB", "中期检查表"},
    {"yssq", [](DocumentWorld& World) { World.Open(frmMain->ActionYssq, frmyssq); }, "KORIM_YSSQNB", "验收申请表"},
    {"yszs", [](DocumentWorld& World) { World.Open(frmMain->ActionYszs, frmyszs); }, "KORIM_YSZSBNB", "验收证书"},
};

// How the user ends an edit without 保存; Exit: the program's exit, "否"
// to the window's question.
enum class TEnd { Cancel, CloseNo, Delete, Exit };

std::string EndName(TEnd End) {
    const char* const names[] = {"Cancel", "CloseNo", "Delete", "Exit"};
    return names[int(End)];
}

void PrintTo(TEnd End, std::ostream* Out) {
    *Out << EndName(End);
}

class InsertEndWorld : public DocumentWorld {
public:
    // The stored document 100 of the window, with an attachment and a row in
    // each of its sub-tables.
    void OpenWithStoredDocument(const TWindowCase& Window) {
        Data.ADOConnection1->Execute(std::string("insert into ") + Window.MainTable +
                                     (Window.MainTable == std::string("KORIM_NWZQJCB")
                                          ? " (ZQJCBID, NXMLXID, VXMBH, XMMC) values (100, 100, 'OLD', '旧项目')"
                                          : " (NXMLXID, XMBH, XMMC) values (100, 'OLD', '旧项目')"));
        Window.Open(*this);
        for (const char* table : Form->Layout().ChildTables)
            Data.ADOConnection1->Execute(std::string("insert into ") + table + " (NXMLXID) values (100)");
        std::ofstream(Folder("100") / "100@own.txt") << "own";
    }
    // The document kind's folder of Key, made when missing.
    fs::path Folder(const std::string& Key) const {
        const fs::path folder = fs::path(Form->BaseFolder()) / Key;
        fs::create_directories(folder);
        return folder;
    }
    // What the user may see change for good: everything but the counter.
    TInstallationSnapshot Installation() const {
        TInstallationSnapshot snapshot(Program.Path());
        snapshot.Without("voltrane.mdb").Without("voltrane.mdb table SYS_MaxID");
        return snapshot;
    }
    // 导入附件 of a file, answered as the user does.
    void ImportAttachment() {
        const std::string source = (Program.Folder() / "报告.txt").string();
        std::ofstream(source) << "report";
        Dialogs.Answers = {IDOK};
        Dialogs.Files = {source};
        Act(Form->ActionInAttachment);
        Dialogs.Files.clear();
        ASSERT_EQ(BoxTexts().back(), "导入附件成功");
        fs::remove(source);
    }
    // One row saved in the editor of every sub-table button.
    void AddSubTableRows() {
        for (const TSubTableButton& button : Form->Layout().SubTables) {
            SCOPED_TRACE(button.Caption);
            bool posted = false;
            WhenModal adding([this] { return ModalEditor() != nullptr; },
                             [this, &posted] {
                                 TfrmBase* editor = ModalEditor();
                                 Act(editor->DataSetInsert2);
                                 for (const char* required : {"ZBMC", "DWMC", "XM"})
                                     if (TField* field = editor->ADODataSet1->FindField(required))
                                         field->SetAsString("新行");
                                 if (auto* sex = dynamic_cast<TComboBox*>(editor->FindComponent("ComboBox1")))
                                     sex->SetItemIndex(0);
                                 Act(editor->DataSetPost2);
                                 posted = editor->ADODataSet1->State() == dsBrowse;
                                 editor->Close();
                             });
            Named<TButton>(button.Name)->Click();
            ProcessMessages();
            EXPECT_TRUE(posted) << ::testing::PrintToString(BoxTexts());
        }
    }
    // The rows of the document kind's sub-tables under Key.
    int ChildRows(const std::string& Key) const {
        int rows = 0;
        for (const char* table : Form->Layout().ChildTables)
            rows += std::stoi(Shared(std::string("select count(*) from ") + table + " where NXMLXID=" + Key).front());
        return rows;
    }
    void End(TEnd How) {
        switch (How) {
        case TEnd::Cancel:
            Act(Form->DataSetCancel2);
            return;
        case TEnd::CloseNo:
            Dialogs.Answers = {IDNO};
            try {
                Form->Close();
            } catch (const EAbort&) {
                // The window refused, and stays.
            }
            break;
        case TEnd::Delete:
            Dialogs.Answers = {IDYES};
            Act(Form->DataSetDelete2);
            return;
        case TEnd::Exit: {
            Dialogs.Answers = {IDOK, IDNO};
            bool canClose = true;
            frmMain->FormCloseQuery(frmMain, canClose);
            EXPECT_TRUE(canClose);
            break;
        }
        }
        ProcessMessages();
        // Freed by its close.
        if (frmMain->MDIChildCount() == 0) {
            Form = nullptr;
            Forget();
        }
    }
};

class InsertEndTest : public InsertEndWorld, public ::testing::TestWithParam<std::tuple<TWindowCase, TEnd>> {};

TEST_P(InsertEndTest, WhatANewDocumentStoredGoesWithItsInsert) {
    const auto& [window, end] = GetParam();
    OpenWithStoredDocument(window);
    const TInstallationSnapshot before = Installation();
    Act(Form->DataSetInsert2);
    const std::string key = Field("NXMLXID");
    Type(std::string("edt_") + Form->Layout().NumberColumn, "NEW-1");
    ImportAttachment();
    AddSubTableRows();
    ASSERT_TRUE(fs::exists(Folder(key) / (key + "@报告.txt")));
    ASSERT_EQ(ChildRows(key), int(Form->Layout().SubTables.size()));

    const size_t asked = BoxTexts().size();
    End(end);
    if (end == TEnd::Delete) {
        EXPECT_EQ(BoxTexts().at(asked), std::string("你真的要删除所选记录吗?\n\n新建的") + window.Caption + " NEW-1");
    }
    if (Form) {
        EXPECT_EQ(State(), dsBrowse);
        EXPECT_EQ(Field("NXMLXID"), "100");
    }
    EXPECT_EQ(BoxTexts().size(), asked + (end == TEnd::Cancel ? 0 : 1)) << ::testing::PrintToString(BoxTexts());
    const TInstallationSnapshot after = Installation();
    EXPECT_TRUE(after == before) << after.ChangesSince(before);
}

INSTANTIATE_TEST_SUITE_P(WindowsAndEnds, InsertEndTest,
                         ::testing::Combine(::testing::ValuesIn(Windows),
                                            ::testing::Values(TEnd::Cancel, TEnd::CloseNo, TEnd::Delete)),
                         [](const auto& Info) {
                             return std::string(std::get<0>(Info.param).Name) + EndName(std::get<1>(Info.param));
                         });

class EditEndTest : public InsertEndWorld, public ::testing::TestWithParam<TWindowCase> {};

// The stored document owns what was written beside its edit.
TEST_P(EditEndTest, AStoredDocumentKeepsWhatWasWrittenBesideItsEdit) {
    OpenWithStoredDocument(GetParam());
    Act(Form->DataSetEdit2);
    Type("edt_XMMC", "未保存的名称");
    ImportAttachment();
    AddSubTableRows();
    Act(Form->DataSetCancel2);
    EXPECT_EQ(Shared(std::string("select XMMC from ") + GetParam().MainTable), std::vector<std::string>{"旧项目"});
    EXPECT_TRUE(fs::exists(Folder("100") / "100@报告.txt"));
    EXPECT_TRUE(fs::exists(Folder("100") / "100@own.txt"));
    EXPECT_EQ(ChildRows("100"), 2 * int(Form->Layout().SubTables.size()));
}

INSTANTIATE_TEST_SUITE_P(Windows, EditEndTest, ::testing::ValuesIn(Windows),
                         [](const auto& Info) { return std::string(Info.param.Name); });

class FailedCleanUpTest : public InsertEndWorld, public ::testing::TestWithParam<TEnd> {};

// The attachment folder cannot be moved aside (the file system holds it):
// the insert ends all the same, the failure is told as 删除 tells it, and
// the rows and files stay as they were.
TEST_P(FailedCleanUpTest, TheInsertEndsAndEverythingStays) {
    OpenWithStoredDocument(Windows[1]);
    Act(Form->DataSetInsert2);
    const std::string key = Field("NXMLXID");
    ImportAttachment();
    AddSubTableRows();
    const TUndeletableFile held(Folder(key).string());
    if (!held.Held()) GTEST_SKIP() << "this file system keeps no folder from being moved";
    const TInstallationSnapshot before = Installation();
    const size_t asked = BoxTexts().size();
    End(GetParam());
    if (GetParam() == TEnd::Delete) {
        EXPECT_EQ(BoxTexts().at(asked), "你真的要删除所选记录吗?\n\n新建的验收申请表");
    }
    EXPECT_EQ(BoxTexts().back(), std::string("删除失败：") + FileFailureText);
    if (Form) {
        EXPECT_EQ(State(), dsBrowse);
    }
    const TInstallationSnapshot after = Installation();
    EXPECT_TRUE(after == before) << after.ChangesSince(before);
}

INSTANTIATE_TEST_SUITE_P(Ends, FailedCleanUpTest, ::testing::Values(TEnd::Cancel, TEnd::CloseNo, TEnd::Delete),
                         [](const auto& Info) { return EndName(Info.param); });

class HeldInsertEndTest : public InsertEndWorld, public ::testing::TestWithParam<TEnd> {};

// While the word processor here holds an attachment of a new document, its
// end without 保存 is refused, naming the file, and nothing goes: the
// document stays in 新建 with what was typed, its window open. The
// program's exit is refused nothing: the window closes, and the folder
// stays with its rows.
TEST_P(HeldInsertEndTest, AnAttachmentTheWordProcessorHoldsKeepsTheNewDocument) {
    OpenWithStoredDocument(Windows[1]);
    Act(Form->DataSetInsert2);
    const std::string key = Field("NXMLXID");
    Type("edt_XMBH", "NEW-1");
    ImportAttachment();
    AddSubTableRows();
    const fs::path folder = Folder(key);
    WriteFileContents(folder / (".~lock." + key + "@报告.txt#"), LockText(ThisUser(), ThisHost()));
    std::ifstream keptOpen(folder / (key + "@报告.txt"));
    const TInstallationSnapshot before = Installation();
    End(GetParam());
    EXPECT_EQ(BoxTexts().back(),
              std::string(SysPublic::HeldFilesText) + "\n\n新建的验收申请表 NEW-1：" + key + "@报告.txt");
    EXPECT_EQ(Dialogs.Boxes().back().Flags, UINT(MB_OK | MB_ICONERROR));
    const TInstallationSnapshot after = Installation();
    EXPECT_TRUE(after == before) << after.ChangesSince(before);
    if (GetParam() == TEnd::Exit) {
        EXPECT_EQ(Form, nullptr);
        return;
    }
    ASSERT_NE(Form, nullptr);
    EXPECT_EQ(State(), dsInsert);
    EXPECT_EQ(Named("edt_XMBH")->Text(), "NEW-1");

    keptOpen.close();
    End(GetParam());
    EXPECT_FALSE(fs::exists(folder));
}

INSTANTIATE_TEST_SUITE_P(Ends, HeldInsertEndTest,
                         ::testing::Values(TEnd::Cancel, TEnd::CloseNo, TEnd::Delete, TEnd::Exit),
                         [](const auto& Info) { return EndName(Info.param); });

class EmptyListInsertEndTest : public InsertEndWorld, public ::testing::Test {};

// In an empty list 删除 stays off during 新建, as the dataset's own action
// decides; 取消 still takes what the new certificate stored.
TEST_F(EmptyListInsertEndTest, DeleteStaysOffAndCancelTakesWhatWasStored) {
    Windows[2].Open(*this);
    // As the build lays out the program folder.
    fs::create_directories(Form->BaseFolder());
    const TInstallationSnapshot before = Installation();
    Act(Form->DataSetInsert2);
    ImportAttachment();
    AddSubTableRows();
    Form->DataSetDelete2->Update();
    EXPECT_FALSE(Form->DataSetDelete2->Enabled());
    End(TEnd::Cancel);
    const TInstallationSnapshot after = Installation();
    EXPECT_TRUE(after == before) << after.ChangesSince(before);
}

} // namespace
