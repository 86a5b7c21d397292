// The project application's attachment actions: files imported under the
// id, opened through the chooser, exported flat without the task book and
// the transfer files, and deleted while the task book and folder stay.
#include "tests/documents/StoredRequestWorld.h"

#include "app/Attachment.h"
#include "app/ImportStaging.h"
#include "app/PackagedFiles.h"
#include "app/SysPublic.h"
#include "tests/app/WhenModal.h"
#include "tests/support/InstallationSnapshot.h"
#include "tests/support/UndeletableFile.h"
#include "tests/support/UnpackableFiles.h"

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class RequestAttachmentsTest : public ::testing::Test, public StoredRequestWorld {
protected:
    // The file names of the application folder and its sub-folders, sorted.
    std::vector<std::string> FolderFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(Folder))
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(RequestAttachmentsTest, ImportCopiesSeveralFilesUnderTheIdAndReplacesOneOfTheSameName) {
    Put("2026120001@a.txt", "old");
    Dialogs.Files = {Source("a.txt", "new"), Source("图纸.dwg")};
    Form->ActionInAttachmentExecute(nullptr);
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"2026120001@a.txt", "2026120001@图纸.dwg"}));
    EXPECT_EQ(ReadFileContents(Folder + "/2026120001@a.txt"), "new");
    EXPECT_EQ(LastBox(), WindowBox("导入附件成功", MB_ICONINFORMATION));
    EXPECT_TRUE(Dialogs.Requests.front().MultiSelect);
}

// A picked file that does not arrive: the user is told, and no other picked
// file came in either.
TEST_F(RequestAttachmentsTest, AnImportThatFailsIsToldAndChangesNothing) {
    Put("2026120001@a.txt", "old");
    const TInstallationSnapshot before(Program.Path());
    Dialogs.Files = {Source("a.txt", "new"), Sources / "gone.doc"};
    Form->ActionInAttachmentExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox("文件I/O错误", MB_ICONERROR));
    const TInstallationSnapshot after(Program.Path());
    EXPECT_TRUE(after == before) << after.ChangesSince(before);
}

// The import checks the application's row in the database as it places
// the files: a database another program holds past the busy time is told
// by that cause, in the words of the import's other failures, and nothing
// arrives.
TEST_F(RequestAttachmentsTest, AnImportOnADatabaseInUseNamesTheCauseAndChangesNothing) {
    Dialogs.Files = {Source("a.txt")};
    const TInstallationSnapshot before(Program.Path());
    TADOConnection other(nullptr);
    other.SetConnectionString(frmMain->adocon->ConnectionString());
    other.Open();
    other.Execute("begin immediate");
    Form->ActionInAttachmentExecute(nullptr);
    other.RollbackTrans();
    EXPECT_EQ(LastBox(), WindowBox(DatabaseInUseText, MB_ICONERROR));
    const TInstallationSnapshot after(Program.Path());
    EXPECT_TRUE(after == before) << after.ChangesSince(before);
}

// A name no import takes from a package (a line break in it) is refused
// whole, before anything is copied.
TEST_F(RequestAttachmentsTest, AFileWhoseNameNoImportTakesIsRefusedAndChangesNothing) {
    const TInstallationSnapshot before(Program.Path());
    Dialogs.Files = {Source("a.txt"), Source("two\nlines.txt")};
    Form->ActionInAttachmentExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox(std::string(UnplainNameText) + "two?lines.txt", MB_ICONERROR));
    const TInstallationSnapshot after(Program.Path());
    EXPECT_TRUE(after == before) << after.ChangesSince(before);
}

// A file named as the task book would take its place under its name: it is
// refused before anything is copied, whether or not the application has a
// task book.
TEST_F(RequestAttachmentsTest, AFileNamedAsTheTaskBookIsRefusedBeforeAnythingIsCopied) {
    for (const bool hasTaskBook : {false, true}) {
        SCOPED_TRACE(hasTaskBook ? "with a task book" : "without a task book");
        if (hasTaskBook) {
            Put("2026120001@科技项目设计书.doc", "task book");
            Exec("update KJJHSB set RWSWJM='2026120001@科技项目设计书.doc'");
        }
        const TInstallationSnapshot before(Program.Path());
        Dialogs.Files = {Source("a.txt"), Source("科技项目设计书.doc", "the researcher's own")};
        Form->ActionInAttachmentExecute(nullptr);
        EXPECT_EQ(LastBox(),
                  WindowBox("附件不能与任务书同名：科技项目设计书.doc。任务书请用“导入任务书”导入", MB_ICONERROR));
        const TInstallationSnapshot after(Program.Path());
        EXPECT_TRUE(after == before) << after.ChangesSince(before);
    }
}

// The id and "@" before a name that the file system just holds make one it
// does not: the attachment comes in shortened, its extension kept.
TEST_F(RequestAttachmentsTest, AnAttachmentNameTooLongForTheFileSystemComesInShortened) {
    std::string name;
    for (int i = 0; i < 81; ++i)
        name += "报";
    Dialogs.Files = {Source(name + ".pdf", "pdf")};
    Form->ActionInAttachmentExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox("导入附件成功", MB_ICONINFORMATION));
    const auto names = FolderFiles();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("2026120001@报报", 0), 0u);
    EXPECT_EQ(names[0].substr(names[0].size() - 4), ".pdf");
    EXPECT_EQ(ReadFileContents(Folder + "/" + names[0]), "pdf");
}

TEST_F(RequestAttachmentsTest, OpenOffersOnlyAttachmentsAndOpensThePickedOne) {
    Put("2026120001@科技项目设计书.doc");
    Put(".~lock.2026120001@科技项目设计书.doc#");
    Put("iodata.mdb");
    Form->ActionOpenAttachmentExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox("该记录没有附件", MB_ICONERROR));
    EXPECT_FALSE(SysPublic::HasAttachmentFiles(Folder, Id, SysPublic::TAttachmentFolder::Application));

    Put("sub/2026120001@b.txt");
    std::vector<std::string> labels;
    WhenModal pick(ShowsModally(frmAttachment), [&] {
        for (int i = 0; i < frmAttachment->CodeComboBox1->Items()->Count(); ++i)
            labels.push_back(frmAttachment->CodeComboBox1->Items()->Get(i));
        frmAttachment->btnOk->Click();
    });
    Form->ActionOpenAttachmentExecute(nullptr);
    EXPECT_EQ(labels, std::vector<std::string>{"2026120001@b.txt"});
    EXPECT_EQ(Shell.Launched, std::vector<std::string>{Folder + "/sub/2026120001@b.txt"});
}

TEST_F(RequestAttachmentsTest, ExportPacksTheAttachmentsFlatWithoutTaskBookOrTransferFiles) {
    Put("2026120001@科技项目设计书.doc");
    Put("iodata.ldb");
    Put("2026120001@a.txt");
    Put("sub/2026120001@b.txt");
    const std::string archive = Sources / "附件.zip";
    WriteFileContents(archive, "old");
    Dialogs.Files = {archive};
    Dialogs.Answers = {IDOK, IDNO};
    Form->ActionOutAttachmentExecute(nullptr);
    EXPECT_EQ(Dialogs.Requests.front().FileName, "科技项目附件.zip");
    EXPECT_EQ(ReadFileContents(archive), "old");
    EXPECT_EQ(LastBox(), WindowBox("是否覆盖本地同名文件", MB_ICONINFORMATION));

    Dialogs.Answers = {IDOK, IDYES};
    Form->ActionOutAttachmentExecute(nullptr);
    EXPECT_EQ(ArchiveEntries(archive), (std::vector<std::string>{"2026120001@a.txt", "2026120001@b.txt"}));
    EXPECT_EQ(LastBox(), WindowBox("导出附件成功", MB_ICONINFORMATION));
}

// An attachment the writer would pass over (or, a pipe, wait on for ever)
// fails the export before anything is written: no "导出附件成功", and the
// archive there stays as it was.
TEST_F(RequestAttachmentsTest, AnExportThatCannotCarryEveryAttachmentIsToldAndWritesNothing) {
    const std::string archive = Sources / "附件.zip";
    for (const TUnpackableFile& c : UnpackableFiles) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(Folder);
        Put("2026120001@a.txt");
        c.Make(Folder + "/2026120001@b.txt");
        WriteFileContents(archive, "old");
        Dialogs.Files = {archive};
        Dialogs.Answers = {IDOK, IDYES};
        Form->ActionOutAttachmentExecute(nullptr);
        EXPECT_EQ(LastBox(), WindowBox(UnpackedFileText + Folder + "/2026120001@b.txt", MB_ICONERROR));
        EXPECT_EQ(ReadFileContents(archive), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(Sources.Path()), fs::directory_iterator()), 1);
    }
}

TEST_F(RequestAttachmentsTest, AnArchiveThatCannotBeReplacedIsToldAndKept) {
    Put("2026120001@a.txt");
    const std::string archive = Sources / "附件.zip";
    WriteFileContents(archive, "old");
    const TUndeletableFile held(archive);
    if (!held.Held()) GTEST_SKIP() << "this file system keeps no file from deletion";
    Dialogs.Files = {archive};
    Dialogs.Answers = {IDOK, IDYES};
    Form->ActionOutAttachmentExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox(UnwrittenFileText + archive, MB_ICONERROR));
    EXPECT_EQ(ReadFileContents(archive), "old");
}

// The question names the application and each file that goes; No keeps
// them all. The word processor's lock beside the open task book is none.
TEST_F(RequestAttachmentsTest, DeleteAsksNamingTheAttachmentsAndRemovesOnlyThem) {
    Put("2026120001@科技项目设计书.doc");
    Put(".~lock.2026120001@科技项目设计书.doc#");
    Put("iodata.mdb");
    Put("2026120001@a.txt");
    Put("sub/2026120001@b.txt");
    Exec("update KJJHSB set RWSWJM='2026120001@科技项目设计书.doc'");
    const std::vector<std::string> all = FolderFiles();
    Dialogs.Answers = {IDNO};
    Form->ActionDeleteAttachmentExecute(nullptr);
    EXPECT_EQ(FolderFiles(), all);
    EXPECT_EQ(LastBox(), WindowBox("即将删除“" + Stored("XMMC") +
                                       "”的全部附件（共 2 个文件）：\r\n2026120001@b.txt\r\n2026120001@a.txt\r\n"
                                       "删除后不能恢复，确认吗？",
                                   MB_ICONINFORMATION));
    EXPECT_EQ(Dialogs.Boxes().back().Flags, UINT(MB_YESNO | MB_ICONINFORMATION));

    Dialogs.Answers = {IDYES};
    Form->ActionDeleteAttachmentExecute(nullptr);
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{".~lock.2026120001@科技项目设计书.doc#",
                                                       "2026120001@科技项目设计书.doc", "iodata.mdb"}));
    EXPECT_EQ(Dialogs.Boxes().size(), 3u);
    EXPECT_EQ(LastBox(), WindowBox("删除附件成功", MB_ICONINFORMATION));
    EXPECT_EQ(Stored("RWSWJM"), "2026120001@科技项目设计书.doc");
}

// A link made in the application folder leads out of it: up to the user's
// folder with the user's database, or to the user's own drawings. A link
// to a folder is no attachment: 打开附件, 导出附件 and 删除附件 pass it
// over, and what it leads to stays.
TEST_F(RequestAttachmentsTest, ALinkToAFolderIsNoAttachment) {
    const std::string drawings = Sources / "图纸";
    WriteFileContents(drawings + "/原图.dwg", "original");
    fs::create_symlink("..", Folder + "/up");
    fs::create_symlink(drawings, Folder + "/2026120001@图纸");
    Put("2026120001@a.txt");
    const std::string database = ReadFileContents(UserFolder + "maindata.mdb");

    std::vector<std::string> labels;
    {
        WhenModal look(ShowsModally(frmAttachment), [&] {
            for (int i = 0; i < frmAttachment->CodeComboBox1->Items()->Count(); ++i)
                labels.push_back(frmAttachment->CodeComboBox1->Items()->Get(i));
            frmAttachment->btnCancel->Click();
        });
        Form->ActionOpenAttachmentExecute(nullptr);
    }
    EXPECT_EQ(labels, std::vector<std::string>{"2026120001@a.txt"});
    const std::string archive = Sources / "附件.zip";
    Dialogs.Files = {archive};
    Form->ActionOutAttachmentExecute(nullptr);
    EXPECT_EQ(ArchiveEntries(archive), std::vector<std::string>{"2026120001@a.txt"});

    Dialogs.Answers = {IDYES};
    Form->ActionDeleteAttachmentExecute(nullptr);
    EXPECT_EQ(Dialogs.Boxes().at(Dialogs.Boxes().size() - 2).Text,
              "即将删除“" + Stored("XMMC") +
                  "”的全部附件（共 1 个文件）：\r\n2026120001@a.txt\r\n删除后不能恢复，确认吗？");
    EXPECT_EQ(LastBox(), WindowBox("删除附件成功", MB_ICONINFORMATION));
    EXPECT_FALSE(fs::exists(Folder + "/2026120001@a.txt"));
    EXPECT_TRUE(fs::is_symlink(Folder + "/up"));
    EXPECT_EQ(ReadFileContents(UserFolder + "maindata.mdb"), database);
    EXPECT_EQ(ReadFileContents(drawings + "/原图.dwg"), "original");
}

// A folder that holds only a link to a folder has nothing to pack: the
// export says so, as opening does, and writes no archive.
TEST_F(RequestAttachmentsTest, AnExportOfOnlyALinkedFolderSaysThereIsNoAttachmentAndWritesNothing) {
    fs::create_directories(Sources / "图纸");
    fs::create_directory_symlink(Sources / "图纸", Folder + "/2026120001@图纸");
    const std::string archive = Sources / "附件.zip";
    Dialogs.Files = {archive};
    Form->ActionOutAttachmentExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox(SysPublic::NoAttachmentsText, MB_ICONERROR));
    EXPECT_TRUE(std::none_of(Dialogs.Requests.begin(), Dialogs.Requests.end(),
                             [](const TDialogRequest& r) { return r.Kind == TDialogKind::SaveFile; }));
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(RequestAttachmentsTest, AnAttachmentThatCannotBeDeletedIsTold) {
    Put("2026120001@a.txt");
    Put("2026120001@b.txt");
    const TUndeletableFile held(Folder + "/2026120001@a.txt");
    if (!held.Held()) GTEST_SKIP() << "this file system keeps no file from deletion";
    Dialogs.Answers = {IDYES};
    Form->ActionDeleteAttachmentExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox("文件I/O错误", MB_ICONERROR));
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"2026120001@a.txt"});
}

// 删除 of an application takes its attachments with its task book: while
// the word processor holds one here, or holds one whose file is already
// gone (its next save would bring the file back, and the folder with it),
// the delete is refused, naming it, and nothing changes.
TEST_F(RequestAttachmentsTest, DeleteIsRefusedWhileTheWordProcessorHoldsAnAttachment) {
    Put("2026120001@图纸.odt");
    for (const char* attachment : {"2026120001@图纸.odt", "2026120001@已删除.odt"}) {
        SCOPED_TRACE(attachment);
        const std::string lock = Folder + "/.~lock." + attachment + "#";
        WriteFileContents(lock, LockText(ThisUser(), ThisHost()));
        // As a word processor keeps it while it runs.
        std::ifstream keptOpen(lock);
        const TInstallationSnapshot before(Program.Path());
        Dialogs.Answers = {IDYES};
        Form->DatasetDelete->Execute();
        EXPECT_EQ(LastBox(),
                  WindowBox(std::string(SysPublic::HeldFilesText) + "\n\n" + Stored("XMMC") + "：" + attachment,
                            MB_ICONERROR));
        const TInstallationSnapshot after(Program.Path());
        EXPECT_TRUE(after == before) << after.ChangesSince(before);
        keptOpen.close();
        fs::remove(lock);
    }
    Dialogs.Answers = {IDYES};
    Form->DatasetDelete->Execute();
    EXPECT_EQ(LastBox(), WindowBox("数据删除成功", MB_ICONINFORMATION));
    EXPECT_FALSE(fs::exists(Folder));
}

// 删除附件 holds the attachments it removes to the word processor's lock
// rule: one held here refuses it before its question, naming the file, and
// nothing goes. The task book it leaves may be held.
TEST_F(RequestAttachmentsTest, DeleteAttachmentIsRefusedWhileTheWordProcessorHoldsAnAttachment) {
    struct TCase {
        const char* Held;
        bool Refused;
    } const cases[] = {{"2026120001@图纸.odt", true}, {"2026120001@科技项目设计书.doc", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Held);
        Put("2026120001@科技项目设计书.doc");
        Put("2026120001@图纸.odt");
        const std::string lock = Folder + "/.~lock." + c.Held + "#";
        WriteFileContents(lock, LockText(ThisUser(), ThisHost()));
        std::ifstream keptOpen(lock);
        const TInstallationSnapshot before(Program.Path());
        const size_t boxes = Dialogs.Boxes().size();
        Dialogs.Answers = {IDYES};
        Form->ActionDeleteAttachmentExecute(nullptr);
        EXPECT_EQ(Dialogs.Boxes().size(), boxes + (c.Refused ? 1 : 2));
        if (c.Refused) {
            EXPECT_EQ(LastBox(),
                      WindowBox(std::string(SysPublic::HeldFilesText) + "\n\n" + Stored("XMMC") + "：" + c.Held,
                                MB_ICONERROR));
            const TInstallationSnapshot after(Program.Path());
            EXPECT_TRUE(after == before) << after.ChangesSince(before);
        } else {
            EXPECT_EQ(LastBox(), WindowBox("删除附件成功", MB_ICONINFORMATION));
        }
        keptOpen.close();
        fs::remove(lock);
    }
}

TEST_F(RequestAttachmentsTest, WithoutARowNothingTouchesTheUsersOwnFolder) {
    Exec("delete from KJJHSB");
    Requery();
    Dialogs.Files = {Source("a.txt")};
    for (auto action : {&TfrmRequest::ActionDeleteAttachmentExecute, &TfrmRequest::ActionInAttachmentExecute,
                        &TfrmRequest::ActionOutAttachmentExecute, &TfrmRequest::ActionOpenAttachmentExecute,
                        &TfrmRequest::ActionInTaskExecute, &TfrmRequest::ActionDeleteTaskExecute})
        (Form->*action)(nullptr);
    EXPECT_TRUE(Dialogs.Requests.empty());
    EXPECT_TRUE(fs::exists(UserFolder + "maindata.mdb"));
    EXPECT_EQ(std::distance(fs::directory_iterator(UserFolder), fs::directory_iterator()), 2);
}

} // namespace
