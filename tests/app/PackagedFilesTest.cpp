// The files of a package: a file the package should carry that cannot be
// read fails the export, named, when it is listed or as the package is
// written, and the chosen path keeps what it held.
#include "app/PackagedFiles.h"

#include "platform/rtl/SysUtils.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(PackagedFilesTest, AnAttachmentThatIsNoReadableFileIsRefusedWhenListed) {
    const struct {
        const char* Name;
        std::function<void(const std::string&)> Make;
    } cases[] = {
        {"a link to nothing", [](const std::string& File) { fs::create_symlink("/nonexistent/file", File); }},
        // The writer would wait in it for someone to write.
        {"a pipe", [](const std::string& File) { ASSERT_EQ(::mkfifo(File.c_str(), 0600), 0); }},
        {"a file no one may read",
         [](const std::string& File) {
             WriteFileContents(File, "secret");
             fs::permissions(File, fs::perms::none);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScratchFolder folder;
        WriteFileContents(folder / "7/7@a.txt", "a");
        const std::string file = folder / "7/7@b.txt";
        c.Make(file);
        // Root reads every file whatever its mode.
        if (std::string(c.Name) == "a file no one may read" && ::geteuid() == 0) continue;
        TPackagedFiles files;
        EXPECT_EQ(FailureOf([&] { files.Add(folder / "7", "7"); }), UnpackedFileText + file);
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

} // namespace
