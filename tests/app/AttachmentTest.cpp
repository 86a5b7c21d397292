// The shared attachment routines and the chooser: files copied under the
// key's name, picked and opened, packed flat into a zip, deleted with their
// folder, and the rule that tells attachments from a task book.
#include "app/Attachment.h"
#include "app/ImportStaging.h"
#include "app/PackagedFiles.h"
#include "app/SysPublic.h"

#include "platform/ui/MessageBoxCodes.h"
#include "tests/app/WhenModal.h"
#include "tests/platform/office/WordTestSupport.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/UndeletableFile.h"
#include "tests/support/UnpackableFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// The entry names of an archive as Info-ZIP lists them, sorted.
std::vector<std::string> ArchiveEntries(const std::string& Archive) {
    std::vector<std::string> names;
    FILE* pipe = popen(("unzip -Z1 '" + Archive + "'").c_str(), "r");
    char line[512];
    while (pipe && fgets(line, sizeof line, pipe)) {
        std::string name = line;
        name.erase(name.find_last_not_of("\r\n") + 1);
        names.push_back(name);
    }
    if (pipe) pclose(pipe);
    std::sort(names.begin(), names.end());
    return names;
}

class AttachmentTest : public ::testing::Test {
protected:
    TScratchFolder Base;
    TScratchFolder Sources;
    uitest::DialogRecorder Dialogs;
    LaunchRecorder Shell;
    std::string Folder = Base / "7";

    std::string Source(const std::string& Name, const std::string& Text = "x") const {
        WriteFileContents(Sources / Name, Text);
        return Sources / Name;
    }
    void Put(const std::string& Name) const { WriteFileContents(Folder + "/" + Name, Name); }
    // 删除附件 as a document window runs it, its question answered yes.
    void DeleteAll(const std::string& Key = "7") const {
        SysPublic::DeleteAttachments(Base.Path(), Key, "旧项目", [](const std::vector<std::string>&) { return true; });
    }
    // The text and icon of the last box.
    std::pair<std::string, UINT> LastBox() const {
        const auto boxes = Dialogs.Boxes();
        if (boxes.empty()) return {"<no box>", 0};
        return {boxes.back().Text, boxes.back().Flags & MB_ICONMASK};
    }
};

TEST_F(AttachmentTest, ImportCopiesEachPickedFileUnderTheKeyAndReplacesAnEarlierOne) {
    Dialogs.Files = {Source("report.doc", "first"), Source("数据.xls")};
    SysPublic::ImportAttachment(Base.Path(), "7", nullptr);
    EXPECT_EQ(ReadFileContents(Folder + "/7@report.doc"), "first");
    EXPECT_TRUE(fs::exists(Folder + "/7@数据.xls"));
    EXPECT_EQ(LastBox(), std::make_pair(std::string("导入附件成功"), UINT(MB_ICONINFORMATION)));
    EXPECT_TRUE(Dialogs.Requests.front().MultiSelect);
    EXPECT_EQ(Dialogs.Requests.front().Filter, "所有文件|*.*");

    Dialogs.Files = {Source("report.doc", "second")};
    SysPublic::ImportAttachment(Base.Path(), "7", nullptr);
    EXPECT_EQ(ReadFileContents(Folder + "/7@report.doc"), "second");
}

// Nothing of the import arrives, the folder made for it included.
TEST_F(AttachmentTest, AFileThatCannotBeCopiedIsToldAsAFailureNotASuccess) {
    Dialogs.Files = {Source("report.doc"), Sources / "gone.doc"};
    SysPublic::ImportAttachment(Base.Path(), "7", nullptr);
    EXPECT_EQ(LastBox(), std::make_pair(std::string("导入附件出错：\r\n文件I/O错误"), UINT(MB_ICONERROR)));
    EXPECT_EQ(Dialogs.Boxes().size(), 1u);
    EXPECT_TRUE(fs::is_empty(Base.Path()));
}

// A disk too small for the picked files is told as full, in Chinese, and
// nothing of the import stays.
TEST_F(AttachmentTest, AFullDiskIsToldAsFullAndLeavesNothing) {
    const TSmallDisk disk(Base / "disk", 1 << 20);
    if (!disk.Mounted()) GTEST_SKIP() << "no rights to mount a small file system";
    Dialogs.Files = {Source("report.doc"), Source("big.bin", std::string(2 << 20, 'x'))};
    SysPublic::ImportAttachment(Base / "disk", "7", nullptr);
    EXPECT_EQ(LastBox(), std::make_pair("导入附件出错：\r\n" + std::string(DiskFullText), UINT(MB_ICONERROR)));
    EXPECT_FALSE(fs::exists(Base / "disk/7"));
}

// A Linux file name may hold what no import takes from a package: such a
// file is refused before anything is copied, the others picked with it too.
TEST_F(AttachmentTest, AFileWhoseNameNoImportTakesIsRefusedBeforeAnythingIsCopied) {
    const struct {
        const char* Name;
        const char* Shown;
    } cases[] = {
        {"tab\there.doc", "tab?here.doc"},
        {"two\nlines.doc", "two?lines.doc"},
        {"del\x7f.doc", "del?.doc"},
        {"latin1-\xe9t\xe9.doc", "latin1-?t?.doc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        Dialogs.Files = {Source("report.doc"), Source(c.Name)};
        SysPublic::ImportAttachment(Base.Path(), "7", nullptr);
        EXPECT_EQ(LastBox(),
                  std::make_pair("导入附件出错：\r\n" + std::string(UnplainNameText) + c.Shown, UINT(MB_ICONERROR)));
        EXPECT_TRUE(fs::is_empty(Base.Path()));
    }
}

TEST_F(AttachmentTest, AFileThatCannotBeDeletedIsToldAsAFailureNotASuccess) {
    Put("7@a.txt");
    const TUndeletableFile held(Folder + "/7@a.txt");
    if (!held.Held()) GTEST_SKIP() << "this file system keeps no file from deletion";
    DeleteAll();
    EXPECT_EQ(LastBox(), std::make_pair(std::string("删除附件出错：\r\n文件I/O错误"), UINT(MB_ICONERROR)));
    EXPECT_TRUE(fs::exists(Folder + "/7@a.txt"));
}

TEST_F(AttachmentTest, AnEmptyKeyDoesNothing) {
    Put("7@a.txt");
    SysPublic::ImportAttachment(Base.Path(), "", nullptr);
    for (const auto& routine : {SysPublic::OpenAttachment, SysPublic::ExportAttachments})
        routine(Base.Path(), "");
    DeleteAll("");
    EXPECT_TRUE(Dialogs.Requests.empty());
    EXPECT_TRUE(fs::exists(Folder + "/7@a.txt"));
}

TEST_F(AttachmentTest, OpenShowsTheChooserAndOpensThePickedFile) {
    SysPublic::OpenAttachment(Base.Path(), "7");
    EXPECT_EQ(LastBox(), std::make_pair(std::string("该记录没有附件"), UINT(MB_ICONERROR)));
    EXPECT_TRUE(Shell.Launched.empty());

    Put("7@a.txt");
    Put("7@b.txt");
    std::vector<std::string> labels;
    WhenModal pick(ShowsModally(frmAttachment), [&] {
        for (int i = 0; i < frmAttachment->CodeComboBox1->Items()->Count(); ++i)
            labels.push_back(frmAttachment->CodeComboBox1->Items()->Get(i));
        frmAttachment->CodeComboBox1->SetItemIndex(1);
        frmAttachment->btnOk->Click();
    });
    SysPublic::OpenAttachment(Base.Path(), "7");
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"7@a.txt", "7@b.txt"}));
    ASSERT_EQ(Shell.Launched.size(), 1u);
    EXPECT_EQ(fs::path(Shell.Launched[0]).parent_path(), fs::path(Folder));
    EXPECT_EQ(frmAttachment, nullptr);
}

TEST_F(AttachmentTest, TheChooserGivesBackThePickedPathWholeAndHasNoOkWithoutFiles) {
    struct TCase {
        std::vector<std::string> Files;
        bool Ok;
        const char* Label;
    } const cases[] = {
        // Commas are ordinary in file and folder names.
        {{"/a/x,y/7@report,final.doc"}, true, "7@report,final.doc"},
        {{}, false, ""},
    };
    for (const TCase& c : cases) {
        bool okEnabled = true;
        std::string label;
        WhenModal press(ShowsModally(frmAttachment), [&] {
            okEnabled = frmAttachment->btnOk->Enabled();
            label = frmAttachment->CodeComboBox1->Text();
            (okEnabled ? frmAttachment->btnOk : frmAttachment->btnCancel)->Click();
        });
        std::string chosen = "<none>";
        EXPECT_EQ(ChooseAttachment(c.Files, chosen), c.Ok);
        EXPECT_EQ(okEnabled, c.Ok);
        EXPECT_EQ(label, c.Label);
        if (c.Ok) {
            EXPECT_EQ(chosen, c.Files.front());
        }
    }
}

TEST_F(AttachmentTest, ExportPacksEveryFileFlatAndAsksBeforeReplacingAnArchive) {
    Put("7@a.txt");
    fs::create_directories(Folder + "/sub");
    Put("sub/7@b.txt");
    const std::string archive = Sources / "out.zip";
    WriteFileContents(archive, "old");
    Dialogs.Files = {archive};
    Dialogs.Answers = {IDOK, IDNO};
    SysPublic::ExportAttachments(Base.Path(), "7");
    EXPECT_EQ(ReadFileContents(archive), "old");
    EXPECT_EQ(Dialogs.Boxes().size(), 1u);
    EXPECT_EQ(Dialogs.Requests.front().FileName, "项目附件.zip");

    Dialogs.Answers = {IDOK, IDYES};
    SysPublic::ExportAttachments(Base.Path(), "7");
    EXPECT_EQ(ArchiveEntries(archive), (std::vector<std::string>{"7@a.txt", "7@b.txt"}));
    EXPECT_EQ(LastBox(), std::make_pair(std::string("导出附件成功"), UINT(MB_ICONINFORMATION)));
}

TEST_F(AttachmentTest, AnArchiveThatCannotBeReplacedIsToldAndKept) {
    Put("7@a.txt");
    const std::string archive = Sources / "out.zip";
    WriteFileContents(archive, "old");
    const TUndeletableFile held(archive);
    if (!held.Held()) GTEST_SKIP() << "this file system keeps no file from deletion";
    Dialogs.Files = {archive};
    Dialogs.Answers = {IDOK, IDYES};
    SysPublic::ExportAttachments(Base.Path(), "7");
    EXPECT_EQ(LastBox(),
              std::make_pair(std::string("导出附件出错：\r\n") + UnwrittenFileText + archive, UINT(MB_ICONERROR)));
    EXPECT_EQ(ReadFileContents(archive), "old");
}

// A file the writer would pass over (or, a pipe, wait on for ever) fails the
// export before it asks to replace anything, and the archive there stays.
TEST_F(AttachmentTest, AnExportThatCannotCarryEveryFileIsToldAndWritesNothing) {
    for (const TUnpackableFile& c : UnpackableFiles) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(Folder);
        Put("7@a.txt");
        c.Make(Folder + "/7@b.txt");
        const std::string archive = Sources / "out.zip";
        WriteFileContents(archive, "old");
        Dialogs.Files = {archive};
        Dialogs.Answers = {IDOK, IDYES};
        const size_t boxes = Dialogs.Boxes().size();
        SysPublic::ExportAttachments(Base.Path(), "7");
        EXPECT_EQ(LastBox(), std::make_pair("导出附件出错：\r\n" + std::string(UnpackedFileText) + Folder + "/7@b.txt",
                                            UINT(MB_ICONERROR)));
        EXPECT_EQ(Dialogs.Boxes().size(), boxes + 1);
        EXPECT_EQ(ReadFileContents(archive), "old");
    }
}

TEST_F(AttachmentTest, DeleteRemovesTheFolderAndSaysSoEvenWhenThereWasNone) {
    Put("7@a.txt");
    for (int round = 0; round < 2; ++round) {
        DeleteAll();
        EXPECT_FALSE(fs::exists(Folder));
        EXPECT_EQ(LastBox(), std::make_pair(std::string("删除附件成功"), UINT(MB_ICONINFORMATION)));
    }
}

// Links made in a document's folder lead out of it: to another document's
// folder, to the user's own drawings, up to the base folder. A link to a
// folder is no attachment: opening, the attachment export, 删除附件 and a
// package pass it over, and what it leads to stays. A link to a file counts
// as the file, and only the link goes.
TEST_F(AttachmentTest, ALinkToAFolderIsNoAttachmentAndALinkToAFileGoesItself) {
    WriteFileContents(Base / "8/8@other.txt", "another document's");
    WriteFileContents(Sources / "drawings/原图.dwg", "original");
    Put("7@a.txt");
    fs::create_symlink("../8", Folder + "/7@other");
    fs::create_symlink(Sources / "drawings", Folder + "/7@图纸");
    fs::create_symlink("..", Folder + "/up");
    fs::create_symlink(Sources / "drawings/原图.dwg", Folder + "/7@plan.dwg");

    std::vector<std::string> labels;
    {
        WhenModal look(ShowsModally(frmAttachment), [&] {
            for (int i = 0; i < frmAttachment->CodeComboBox1->Items()->Count(); ++i)
                labels.push_back(frmAttachment->CodeComboBox1->Items()->Get(i));
            frmAttachment->btnCancel->Click();
        });
        SysPublic::OpenAttachment(Base.Path(), "7");
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"7@a.txt", "7@plan.dwg"}));
    const std::string archive = Sources / "out.zip";
    Dialogs.Files = {archive};
    SysPublic::ExportAttachments(Base.Path(), "7");
    EXPECT_EQ(ArchiveEntries(archive), (std::vector<std::string>{"7@a.txt", "7@plan.dwg"}));
    TPackagedFiles package;
    package.Add(Folder, "7");
    WriteFileContents(Sources / "iovoltrane.mdb", "rows");
    package.Write(Sources / "package.zip", Sources / "iovoltrane.mdb");
    EXPECT_EQ(ArchiveEntries(Sources / "package.zip"),
              (std::vector<std::string>{"7@a.txt", "7@plan.dwg", "iovoltrane.mdb"}));

    DeleteAll();
    EXPECT_EQ(LastBox(), std::make_pair(std::string("删除附件成功"), UINT(MB_ICONINFORMATION)));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(Folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"7@other", "7@图纸", "up"}));
    EXPECT_EQ(ReadFileContents(Base / "8/8@other.txt"), "another document's");
    EXPECT_EQ(ReadFileContents(Sources / "drawings/原图.dwg"), "original");
}

// A folder that holds only a link to a folder holds nothing opening or
// packing takes: it has no attachments, and the export says so and writes
// no archive.
TEST_F(AttachmentTest, AFolderHoldingOnlyALinkToAFolderHasNoAttachments) {
    WriteFileContents(Sources / "drawings/原图.dwg", "original");
    fs::create_directories(Folder);
    fs::create_directory_symlink(Sources / "drawings", Folder + "/7@图纸");
    EXPECT_FALSE(SysPublic::HasAttachmentFiles(Folder, "7", SysPublic::TAttachmentFolder::Application));
    const std::string archive = Sources / "out.zip";
    Dialogs.Files = {archive};
    SysPublic::ExportAttachments(Base.Path(), "7");
    EXPECT_EQ(LastBox(), std::make_pair(std::string(SysPublic::NoAttachmentsText), UINT(MB_ICONERROR)));
    EXPECT_EQ(Dialogs.Boxes().size(), 1u);
    EXPECT_FALSE(fs::exists(archive));
}

// One rule for both kinds of folder; an application's also holds its task
// book and, during a transfer, its transfer files.
TEST_F(AttachmentTest, TaskBookTransferAndLockFilesAreNoAttachments) {
    using enum SysPublic::TAttachmentFolder;
    struct TCase {
        std::vector<std::string> Files;
        std::vector<std::string> OfDocument;
        std::vector<std::string> OfApplication;
    } const cases[] = {
        {{}, {}, {}},
        {{"7@科技项目设计书.doc", "iodata.mdb", "iodata.ldb"},
         {"7@科技项目设计书.doc", "iodata.ldb", "iodata.mdb"},
         {}},
        {{"7@科技项目设计书.doc", "7@a.txt"}, {"7@a.txt", "7@科技项目设计书.doc"}, {"7@a.txt"}},
        // Names are compared exactly.
        {{"IODATA.mdb", "8@科技项目设计书.doc"},
         {"8@科技项目设计书.doc", "IODATA.mdb"},
         {"8@科技项目设计书.doc", "IODATA.mdb"}},
        // The word processor's locks beside an open task book or attachment.
        {{"7@a.odt", ".~lock.7@科技项目设计书.doc#", ".~lock.7@a.odt#", "~$@a.doc"}, {"7@a.odt"}, {"7@a.odt"}},
    };
    const auto names = [this](SysPublic::TAttachmentFolder Kind) {
        std::vector<std::string> found;
        for (const std::string& file : SysPublic::AttachmentFiles(Folder, "7", Kind))
            found.push_back(fs::path(file).filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Files));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        for (const std::string& file : c.Files)
            Put(file);
        EXPECT_EQ(names(Document), c.OfDocument);
        EXPECT_EQ(names(Application), c.OfApplication);
        EXPECT_EQ(SysPublic::FolderHasFiles(Base.Path(), "7"), !c.OfDocument.empty());
        EXPECT_EQ(SysPublic::HasAttachmentFiles(Folder, "7", SysPublic::TAttachmentFolder::Application),
                  !c.OfApplication.empty());
    }
}

} // namespace
