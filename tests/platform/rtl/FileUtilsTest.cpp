// Files and folders: name helpers, copying and renaming under the original
// platform's rules, FindFirst's attributes, the current-folder guard and
// temporary files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <set>

#include "platform/rtl/FileUtils.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"

namespace {

// ExtractFilePath keeps the trailing delimiter and ExtractFileDir drops it, except at the root.
// The extension is taken from the last dot in the file name alone, so "/a.b/c" has none. A name
// ending in '/' has an empty file name.
TEST(FileUtilsTest, NameHelpers) {
    const struct {
        const char* Name;
        const char* Path;
        const char* Dir;
        const char* File;
        const char* Ext;
    } cases[] = {
        {"/a/b/c.txt", "/a/b/", "/a/b", "c.txt", ".txt"},
        {"c.tar.gz", "", "", "c.tar.gz", ".gz"},
        {"/a.b/c", "/a.b/", "/a.b", "c", ""},
        {"/x", "/", "/", "x", ""},
        {"dir/", "dir/", "dir", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.Name), c.Path) << c.Name;
        EXPECT_EQ(ExtractFileDir(c.Name), c.Dir) << c.Name;
        EXPECT_EQ(ExtractFileName(c.Name), c.File) << c.Name;
        EXPECT_EQ(ExtractFileExt(c.Name), c.Ext) << c.Name;
    }
    // ChangeFileExt replaces the extension after the last dot in the file name and appends one
    // where there is none; a dot in a folder name is not an extension.
    EXPECT_EQ(ChangeFileExt("/a/b.mdb", ".bak"), "/a/b.bak");
    EXPECT_EQ(ChangeFileExt("/a.d/b", ".txt"), "/a.d/b.txt");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    // ExpandFileName resolves "." and ".." and keeps a trailing delimiter. A relative name is
    // resolved against the current folder, which TCurrentDirScope makes /tmp for the inner block
    // alone.
    EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
    EXPECT_EQ(ExpandFileName("/a/b/"), "/a/b/");
    {
        TCurrentDirScope here("/tmp");
        EXPECT_EQ(ExpandFileName("x/../y.txt"), "/tmp/y.txt");
    }
}

// CreateDir fails while a/b is missing; ForceDirectories makes every missing level, takes a
// trailing delimiter and succeeds when the folder exists. RemoveDir refuses a folder that still
// holds a file, and DeleteFile refuses a folder outright.
TEST(FileUtilsTest, FoldersAreCreatedRemovedAndTold) {
    TScratchFolder folder;
    const std::string deep = folder / "a/b/c";
    EXPECT_FALSE(CreateDir(deep)) << "CreateDir makes one level only";
    EXPECT_TRUE(ForceDirectories(deep + "/"));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_FALSE(FileExists(deep)) << "a folder is not a file";
    EXPECT_TRUE(ForceDirectories(deep)) << "already there";
    WriteFileContents(deep + "/f", "x");
    EXPECT_FALSE(RemoveDir(deep)) << "not empty";
    EXPECT_FALSE(DeleteFile(deep)) << "DeleteFile leaves folders alone";
    EXPECT_TRUE(DeleteFile(deep + "/f"));
    EXPECT_TRUE(RemoveDir(deep));
    EXPECT_FALSE(DirectoryExists(deep));
}

// FileSetDate pins a's modification time so the copy's time can be compared with it. A true third
// argument to CopyFile refuses an existing target and leaves it unchanged; a missing source fails.
// RenameFile refuses an existing target and leaves the source in place.
TEST(FileUtilsTest, CopyAndRenameFollowTheOriginalRules) {
    TScratchFolder folder;
    const std::string a = folder / "a.txt", b = folder / "b.txt";
    WriteFileContents(a, "first");
    const TDateTime stamp = EncodeDate(2020, 5, 6) + EncodeTime(7, 8, 10, 0);
    ASSERT_TRUE(FileSetDate(a, stamp));
    EXPECT_TRUE(CopyFile(a, b, true));
    EXPECT_EQ(ReadFileContents(b), "first");
    TDateTime copied = 0;
    ASSERT_TRUE(FileAge(b, copied));
    // 1.0 / MSecsPerDay is one millisecond as a fraction of a day, the gap allowed between the set
    // and the read-back time.
    EXPECT_NEAR(copied, stamp, 1.0 / MSecsPerDay) << "the copy keeps the modification time";
    WriteFileContents(a, "second");
    EXPECT_FALSE(CopyFile(a, b, true)) << "FailIfExists";
    EXPECT_EQ(ReadFileContents(b), "first");
    EXPECT_TRUE(CopyFile(a, b, false));
    EXPECT_EQ(ReadFileContents(b), "second");
    EXPECT_FALSE(CopyFile(folder / "none", b, false));

    EXPECT_FALSE(RenameFile(a, b)) << "renaming onto an existing file fails";
    EXPECT_TRUE(FileExists(a));
    EXPECT_TRUE(RenameFile(a, folder / "c.txt"));
    EXPECT_FALSE(FileExists(a));
}

// A file copied or renamed onto itself, under its own name or another link
// to it, and a copy whose reading fails: each is refused and every file
// keeps its bytes.
TEST(FileUtilsTest, CopyAndRenameOntoTheSameFileOrAFailedReadKeepTheFiles) {
    TScratchFolder folder;
    const std::string f = folder / "f.txt", link = folder / "link.txt", target = folder / "target.txt";
    WriteFileContents(f, "kept");
    // The hard link gives the same file a second name, so copying f onto link would write the very
    // file being read.
    ASSERT_EQ(::link(f.c_str(), link.c_str()), 0);
    WriteFileContents(target, "old");
    EXPECT_FALSE(CopyFile(f, f, false));
    EXPECT_FALSE(CopyFile(f, link, false));
    // "./f.txt" names f in another spelling, so the refusal cannot rest on comparing the two
    // strings.
    EXPECT_FALSE(CopyFile(f, folder / "./f.txt", false));
    EXPECT_FALSE(RenameFile(f, link));
    // Reading this file fails at once: its first page is not mapped.
    EXPECT_FALSE(CopyFile("/proc/self/mem", target, false));
    EXPECT_EQ(ReadFileContents(f), "kept");
    EXPECT_EQ(ReadFileContents(link), "kept");
    EXPECT_EQ(ReadFileContents(target), "old");
    EXPECT_EQ(std::set<std::string>({"f.txt", "link.txt", "target.txt"}), [&] {
        std::set<std::string> names;
        TSearchRec rec;
        for (int r = FindFirst(folder / "*", faAnyFile, rec); r == 0; r = FindNext(rec))
            if (rec.Name != "." && rec.Name != "..") names.insert(rec.Name);
        return names;
    }()) << "no stray copy is left behind";
}

// What a killed copy leaves is told apart from the user's own files, which
// a clean-up must never take for one.
TEST(FileUtilsTest, ACopyUnderWayIsToldByItsNameAlone) {
    TScratchFolder folder;
    WriteFileContents(folder / "a.doc", "a");
    ASSERT_TRUE(CopyFileSynced(folder / "a.doc", folder / "任务书.doc", false));
    EXPECT_EQ(ReadFileContents(folder / "任务书.doc"), "a");
    // From the cases: a name is a copy under way to Of only as a leading dot, exactly Of, ".copy",
    // digits, '-', digits, and nothing after. A missing leading dot, either number missing or not
    // digits, or text after the second number all fail, and an empty Of never matches.
    // ".a.copy.copy7-1" is a copy to "a.copy", not to "a".
    const struct {
        const char* Name;
        const char* Of; // the file the copy is to
        bool UnderWay;
    } cases[] = {
        {".任务书.doc.copy4242-0", "任务书.doc", true},
        {".a.copy1-12", "a", true},
        {".a.copy.copy7-1", "a.copy", true},
        // A copy to another file is that file's.
        {".other.doc.copy1-0", "任务书.doc", false},
        {".a.copy.copy7-1", "a", false},
        {"任务书.doc.copy4242-0", "任务书.doc", false},
        {".a.copy", "a", false},
        {".a.copy12", "a", false},
        {".a.copy12-", "a", false},
        {".a.copy-3", "a", false},
        {".a.copy1-2.doc", "a", false},
        {".copy1-2", "", false},
        {".a.copyx-2", "a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCopyUnderWay(c.Name, c.Of), c.UnderWay) << c.Name << " of " << c.Of;
}

// The packed value keeps year minus 1980 from bit 25, the month from bit 21, the day from 16, the
// hour from 11, the minute from 5 and half the seconds in the low five bits. 23:59:59 on
// 2024-12-31 packs 44, 12, 31, 23, 59 and 59/2 = 29; unpacking gives 58 seconds, the odd second
// lost. A date before 1980 packs to 0, and 0 unpacks to 0.
TEST(FileUtilsTest, PackedDosDatesRoundTripToTwoSeconds) {
    const TDateTime v = EncodeDate(2024, 12, 31) + EncodeTime(23, 59, 59, 0);
    const Integer packed = DateTimeToFileDate(v);
    EXPECT_EQ(uint32_t(packed), (uint32_t(44) << 25 | 12u << 21 | 31u << 16 | 23u << 11 | 59u << 5 | 29u));
    EXPECT_DOUBLE_EQ(FileDateToDateTime(packed), EncodeDate(2024, 12, 31) + EncodeTime(23, 59, 58, 0));
    EXPECT_EQ(DateTimeToFileDate(EncodeDate(1979, 12, 31)), 0) << "before the DOS epoch";
    EXPECT_EQ(FileDateToDateTime(0), 0) << "month 0 is no date";
}

TEST(FileUtilsTest, FindFirstReportsFoldersWithAttribute16) {
    TScratchFolder folder;
    CreateDir(folder / "Sub");
    WriteFileContents(folder / "b.TXT", "12345");
    WriteFileContents(folder / "a.txt", "1");
    WriteFileContents(folder / ".hidden", "");
    WriteFileContents(folder / "noext", "");

    // FindClose ends the search after the loop; every match is kept with its attribute in the
    // order FindNext gives it.
    auto find = [&](const std::string& Pattern, Integer Attr) {
        std::vector<std::pair<std::string, Integer>> found;
        TSearchRec rec;
        for (int r = FindFirst(folder / Pattern, Attr, rec); r == 0; r = FindNext(rec))
            found.push_back({rec.Name, rec.Attr});
        FindClose(rec);
        return found;
    };
    using L = std::vector<std::pair<std::string, Integer>>;
    // The expected lists are in byte order of names, uppercase before lowercase. "*.*" also
    // matches names with no dot, such as "Sub" and "noext"; faAnyFile brings in "." and ".."; a
    // name starting with a dot gets faHidden besides faArchive.
    EXPECT_EQ(find("*.*", faAnyFile), (L{{".", faDirectory},
                                         {"..", faDirectory},
                                         {".hidden", faArchive | faHidden},
                                         {"Sub", faDirectory},
                                         {"a.txt", faArchive},
                                         {"b.TXT", faArchive},
                                         {"noext", faArchive}}));
    EXPECT_EQ(find("*", 0), (L{{"a.txt", faArchive}, {"b.TXT", faArchive}, {"noext", faArchive}}))
        << "files only: no folders, nothing hidden";
    // "*.txt" takes "b.TXT" as well, because names are matched without regard to case; '?' stands
    // for one character.
    EXPECT_EQ(find("*.txt", faAnyFile), (L{{"a.txt", faArchive}, {"b.TXT", faArchive}})) << "without case";
    EXPECT_EQ(find("s?b", faDirectory), (L{{"Sub", faDirectory}}));
    WriteFileContents(folder / "[1].txt", "");
    EXPECT_EQ(find("[1]*", 0), (L{{"[1].txt", faArchive}})) << "brackets are plain characters";

    TSearchRec rec;
    // The search for "b.txt" finds "b.TXT", since case is ignored. It reports its size of 5, a
    // nonzero packed Time, and a TimeStamp within an hour (1.0 / 24 of a day) of now because the
    // file was just written.
    ASSERT_EQ(FindFirst(folder / "b.txt", faAnyFile, rec), 0);
    EXPECT_EQ(rec.Size, 5);
    EXPECT_NE(rec.Time, 0);
    EXPECT_NEAR(rec.TimeStamp, Now(), 1.0 / 24);
    FindClose(rec);
    // A pattern that matches nothing and a folder that does not exist both give a nonzero result.
    EXPECT_NE(FindFirst(folder / "*.none", faAnyFile, rec), 0);
    EXPECT_NE(FindFirst(folder / "missing/*", faAnyFile, rec), 0);
}

// A link reports what it leads to, marked as a link: a walk that goes into
// folders tells a linked one from its own; a delete takes the link alone.
TEST(FileUtilsTest, ALinkIsReportedAsALinkAndDeletedItself) {
    // The links are relative to the folder they sit in. A link reports its target's attribute
    // together with faSymLink, a folder link included; a dangling link, with no target to
    // describe, reports faSysFile with faSymLink.
    TScratchFolder folder;
    CreateDir(folder / "target");
    WriteFileContents(folder / "target/f.txt", "kept");
    ASSERT_EQ(::symlink("target", (folder / "to-folder").c_str()), 0);
    ASSERT_EQ(::symlink("target/f.txt", (folder / "to-file").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (folder / "dangling").c_str()), 0);
    std::map<std::string, Integer> found;
    TSearchRec rec;
    for (int r = FindFirst(folder / "*", faAnyFile, rec); r == 0; r = FindNext(rec))
        found[rec.Name] = rec.Attr;
    FindClose(rec);
    EXPECT_EQ(found, (std::map<std::string, Integer>{{".", faDirectory},
                                                     {"..", faDirectory},
                                                     {"dangling", faSysFile | faSymLink},
                                                     {"target", faDirectory},
                                                     {"to-file", faArchive | faSymLink},
                                                     {"to-folder", faDirectory | faSymLink}}));
    // DeleteFile removes each link itself, even a link to a folder or a dangling one, and the
    // target file keeps its content.
    for (const char* link : {"to-folder", "to-file", "dangling"}) {
        EXPECT_TRUE(DeleteFile(folder / link)) << link;
        EXPECT_FALSE(PathExists(folder / link)) << link;
    }
    EXPECT_EQ(ReadFileContents(folder / "target/f.txt"), "kept");
    // The real folder behind a link is still refused by DeleteFile.
    EXPECT_FALSE(DeleteFile(folder / "target"));
    EXPECT_TRUE(DirectoryExists(folder / "target"));
}

// GetCurrentDir gives no trailing delimiter while folder.Path() has one, hence
// IncludeTrailingPathDelimiter. A scope opened on a missing folder throws EInOutError and leaves
// the current folder unchanged; leaving the outer scope puts back the folder from before.
TEST(FileUtilsTest, CurrentFolderGuardRestores) {
    TScratchFolder folder;
    const std::string before = GetCurrentDir();
    {
        TCurrentDirScope scope(folder.Path());
        EXPECT_EQ(IncludeTrailingPathDelimiter(GetCurrentDir()), folder.Path());
        EXPECT_THROW(TCurrentDirScope(folder / "missing"), EInOutError);
        EXPECT_EQ(IncludeTrailingPathDelimiter(GetCurrentDir()), folder.Path());
    }
    EXPECT_EQ(GetCurrentDir(), before);
}

// Two temporary files with the same folder, prefix and extension get different names; each exists
// while its object lives, in the given folder with the given extension, and is deleted when the
// object goes out of scope.
TEST(FileUtilsTest, TemporaryFilesAreUniqueAndCleanedUp) {
    TScratchFolder folder;
    std::set<std::string> names;
    std::string kept;
    {
        TTempFile first(folder.Path(), "pkg", ".zip");
        TTempFile second(folder.Path(), "pkg", ".zip");
        names = {first.FileName(), second.FileName()};
        EXPECT_EQ(names.size(), 2u);
        EXPECT_TRUE(FileExists(first.FileName()));
        EXPECT_EQ(ExtractFilePath(first.FileName()), folder.Path());
        EXPECT_EQ(ExtractFileExt(first.FileName()), ".zip");
        kept = first.FileName();
    }
    EXPECT_FALSE(FileExists(kept));
    // GetTempDir and ProgramFolder both end in a delimiter; CreateTempFile in a missing folder
    // throws EInOutError.
    EXPECT_EQ(GetTempDir().back(), '/');
    EXPECT_THROW(CreateTempFile(folder / "missing"), EInOutError);
    EXPECT_TRUE(DirectoryExists(ProgramFolder()));
    EXPECT_EQ(ProgramFolder().back(), '/');
}

} // namespace
