// The files of a package: a file the package should carry that cannot be
// read, or whose name no import takes, fails the export, named, when it is
// listed or as the package is written, and the chosen path keeps what it
// held.
#include "app/PackagedFiles.h"

#include "platform/rtl/SysUtils.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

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

// A killed export leaves its temporary names beside the chosen path; the
// next export into that folder removes them, and nothing else, unless
// another export is writing there (it holds the folder's shared lock).
TEST(PackagedFilesTest, AnExportRemovesTheLeftoversOfAKilledOneBesideIt) {
    const TScratchFolder folder;
    WriteFileContents(folder / "iovoltrane.mdb", "rows");
    const char* leftovers[] = {".exportAb3xZ9.zip", ".zipQ1w2E3.tmp"};
    const char* others[] = {".export.zip", ".exportAb3xZ.zip", ".zipQ1w2E3.tmp.bak", "zipQ1w2E3.tmp", "a.tmp"};
    for (const bool anotherWrites : {true, false}) {
        SCOPED_TRACE(anotherWrites ? "another export writes there" : "no other export");
        const TScratchFolder out;
        for (const char* name : leftovers)
            WriteFileContents(out / name, "x");
        for (const char* name : others)
            WriteFileContents(out / name, "x");
        const int other = ::open(out.Path().c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(other, 0);
        if (anotherWrites) {
            ASSERT_EQ(::flock(other, LOCK_SH), 0);
        }
        TPackagedFiles().Write(out / "p.zip", folder / "iovoltrane.mdb");
        ::close(other);
        for (const char* name : leftovers) {
            EXPECT_EQ(fs::exists(out / name), anotherWrites) << name;
        }
        for (const char* name : others) {
            EXPECT_TRUE(fs::exists(out / name)) << name;
        }
        EXPECT_TRUE(fs::exists(out / "p.zip"));
    }
}

} // namespace
