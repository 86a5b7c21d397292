// The files of a package: a file the package should carry that cannot be
// read, or whose name no import takes, fails the export, named, when it is
// listed or as the package is written, and the chosen path keeps what it
// held.
#include "app/PackagedFiles.h"

#include "platform/rtl/SysUtils.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UnopenableFolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The message of what Action raised; empty when it raised nothing.
std::string FailureOf(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const EInOutError& failure) {
        return failure.Message();
    }
    return {};
}

void MakeFile(const std::string& File) {
    WriteFileContents(File, "x");
}

TEST(PackagedFilesTest, AnAttachmentNoImportWouldTakeIsRefusedWhenListed) {
    const struct {
        const char* Name;
        const char* FileName;
        std::function<void(const std::string&)> Make;
        const char* Text;
        const char* Shown;
    } cases[] = {
        {"a link to nothing", "7@b.txt", [](const std::string& File) { fs::create_symlink("/nonexistent/file", File); },
         UnpackedFileText, "7@b.txt"},
        // The writer would wait in it for someone to write.
        {"a pipe", "7@b.txt", [](const std::string& File) { ASSERT_EQ(::mkfifo(File.c_str(), 0600), 0); },
         UnpackedFileText, "7@b.txt"},
        {"a file no one may read", "7@b.txt",
         [](const std::string& File) {
             MakeFile(File);
             fs::permissions(File, fs::perms::none);
         },
         UnpackedFileText, "7@b.txt"},
        // Put there by hand: every import refuses such a name.
        {"a name with a line break", "7@two\nlines.txt", MakeFile, UnplainExportText, "7@two?lines.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Root reads every file whatever its mode.
        if (std::string(c.Name) == "a file no one may read" && ::geteuid() == 0) continue;
        const TScratchFolder folder;
        MakeFile(folder / "7/7@a.txt");
        c.Make(folder / "7/" + c.FileName);
        TPackagedFiles files;
        EXPECT_EQ(FailureOf([&] { files.Add(folder / "7", "7"); }), c.Text + folder / "7/" + c.Shown);
    }
}

// The writer passes over a file it cannot open: one that went after it was
// listed fails the package, and an earlier package of the name stays whole.
TEST(PackagedFilesTest, AnAttachmentGoneBeforeThePackageIsWrittenLeavesThePackageAsItWas) {
    const TScratchFolder folder;
    WriteFileContents(folder / "7/7@a.txt", "a");
    WriteFileContents(folder / "7/7@b.txt", "b");
    WriteFileContents(folder / "iovoltrane.mdb", "rows");
    const TScratchFolder out;
    WriteFileContents(out / "项目.zip", "old");
    TPackagedFiles files;
    files.Add(folder / "7", "7");
    fs::remove(folder / "7/7@b.txt");
    EXPECT_EQ(FailureOf([&] { files.Write(out / "项目.zip", folder / "iovoltrane.mdb"); }),
              UnpackedFileText + folder / "7/7@b.txt");
    EXPECT_EQ(ReadFileContents(out / "项目.zip"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(out.Path()), fs::directory_iterator()), 1);
}

// A file the disk will not read as it goes in fails the package, named, as
// one that could not be read; it is never packed empty or cut short.
TEST(PackagedFilesTest, AFileTheDiskWillNotReadFailsThePackageByName) {
    const TScratchFolder folder;
    WriteFileContents(folder / "7/7@a.txt", "a");
    WriteFileContents(folder / "iovoltrane.mdb", "rows");
    const TScratchFolder out;
    WriteFileContents(out / "项目.zip", "old");
    const std::string told = RunWhereCallFails({__NR_read, EIO}, [&] {
        TPackagedFiles files;
        files.Add(folder / "7", "7");
        return FailureOf([&] { files.Write(out / "项目.zip", folder / "iovoltrane.mdb"); });
    });
    if (told == "unsupported" || told == ThreadedText) GTEST_SKIP() << told;
    EXPECT_EQ(told, UnpackedFileText + folder / "7/7@a.txt");
    EXPECT_EQ(ReadFileContents(out / "项目.zip"), "old");
}

// A killed export leaves its temporary names beside the chosen path; the
// next export into that folder removes them, and nothing else, unless
// another export is writing there (it holds the folder's shared lock). A
// name alike of another writer's, or another program's, stays: the
// package's writer makes no copies, the task book's copy makes no archive,
// and a copy to another name is not this one's.
TEST(PackagedFilesTest, AnExportRemovesTheLeftoversOfAKilledOneOfItsOwnBesideIt) {
    const TScratchFolder folder;
    WriteFileContents(folder / "iovoltrane.mdb", "rows");
    const struct {
        const char* Writer;
        const char* Written;
        std::function<void(const std::string& Out)> Write;
        std::vector<const char*> Leftovers;
        std::vector<const char*> Others;
    } writers[] = {
        {"a package",
         "p.zip",
         [&folder](const std::string& Out) { TPackagedFiles().Write(Out + "p.zip", folder / "iovoltrane.mdb"); },
         {".exportAb3xZ9.zip", ".zipQ1w2E3.tmp"},
         {".export.zip", ".exportAb3xZ.zip", ".zipQ1w2E3.tmp.bak", "zipQ1w2E3.tmp", "a.tmp", ".other.doc.copy1-0",
          ".p.zip.copy1-0"}},
        {"a copy",
         "t.doc",
         [&folder](const std::string& Out) { ASSERT_TRUE(CopyWholeFile(folder / "iovoltrane.mdb", Out + "t.doc")); },
         {".t.doc.copy1-0", ".t.doc.copy4242-17"},
         {".other.doc.copy1-0", ".t.doc.copy1-0.bak", ".exportAb3xZ9.zip", ".zipQ1w2E3.tmp"}},
    };
    for (const auto& writer : writers)
        for (const bool anotherWrites : {true, false}) {
            SCOPED_TRACE(std::string(writer.Writer) + (anotherWrites ? ", another export writes there" : ""));
            const TScratchFolder out;
            for (const char* name : writer.Leftovers)
                WriteFileContents(out / name, "x");
            for (const char* name : writer.Others)
                WriteFileContents(out / name, "x");
            const int other = ::open(out.Path().c_str(), O_RDONLY | O_DIRECTORY);
            ASSERT_GE(other, 0);
            if (anotherWrites) {
                ASSERT_EQ(::flock(other, LOCK_SH), 0);
            }
            writer.Write(out.Path());
            ::close(other);
            for (const char* name : writer.Leftovers) {
                EXPECT_EQ(fs::exists(out / name), anotherWrites) << name;
            }
            for (const char* name : writer.Others) {
                EXPECT_TRUE(fs::exists(out / name)) << name;
            }
            EXPECT_TRUE(fs::exists(out / writer.Written));
        }
}

} // namespace
