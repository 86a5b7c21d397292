// TZipReader: defaults, selection, and the faults extraction must never have:
// writing outside DestDir, trusting local headers, keeping bad data, hanging
// or crashing on damaged archives, re-entering a running operation.
#include "zip/ZipReader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "ZipTestSupport.h"
#include "platform/rtl/FileUtils.h"
#include "zip/BufferStream.h"
#include "zip/ZipExceptions.h"
#include "zip/ZipHooks.h"
#include "zip/ZipUtils.h"
#include "zip/ZipWriter.h"

using namespace zip;
using namespace ziptest;

namespace {

// Copies each character of s into a byte vector with no terminator, so Bytes("1") is one byte; it
// builds both entry contents and the expected file contents.
TBytes Bytes(const std::string& s) {
    return TBytes(s.begin(), s.end());
}

// Fixture on top of TZipTest, which supplies the Folder and Path() used below; each test reads and
// writes only inside that folder.
class ZipReaderTest : public TZipTest {
protected:
    // The owner is null and only the archive and destination are set, so DoAll stays off and the
    // overwrite mode stays Prompt; that is why most tests set DoAll and Always themselves.
    std::unique_ptr<TZipReader> Reader(const std::string& archive, const std::string& dest) {
        auto reader = std::make_unique<TZipReader>(nullptr);
        reader->SetZipName(archive);
        reader->SetDestDir(dest);
        return reader;
    }
    // Every file below the test folder, relative to it.
    std::vector<std::string> AllFiles() const {
        std::vector<std::string> files;
        // Walks the whole tree, keeps only files and strips the folder prefix, so results read
        // like "a.zip" or "out/f.txt"; folders that were created but left empty never show up.
        for (const auto& e : std::filesystem::recursive_directory_iterator(Folder.Path()))
            if (!e.is_directory()) files.push_back(e.path().string().substr(Folder.Path().size()));
        // Sorted so an exact comparison with an expected vector does not depend on iteration
        // order; "a.zip" sorts before any "out/..." path.
        std::sort(files.begin(), files.end());
        return files;
    }
};

} // namespace

TEST_F(ZipReaderTest, FreshObjectHasTheDocumentedDefaults) {
    TZipReader r(nullptr);
    EXPECT_EQ(r.SortMode(), ByNone);
    EXPECT_EQ(r.OverwriteMode(), Prompt);
    EXPECT_FALSE(r.DoAll());
    EXPECT_TRUE(r.DoProcessMessages());
    EXPECT_TRUE(r.RetainAttributes());
    EXPECT_TRUE(r.OEMConvert());
    EXPECT_EQ(r.IncompleteZipMode(), izAssumeMulti);
    // The version setter has no effect: after asking for 5, the reported version is still 223.
    r.SetThisVersion(5);
    EXPECT_EQ(r.ThisVersion(), 223);
    // The destination is kept without a trailing separator, while the root folder is kept with
    // one, so the two setters normalise in opposite directions.
    r.SetDestDir("/some/folder/");
    EXPECT_EQ(r.DestDir(), "/some/folder");
    r.SetRootDir("/root/dir");
    EXPECT_EQ(r.RootDir(), "/root/dir/");
    EXPECT_EQ(r.GetCount(), 0);
}

TEST_F(ZipReaderTest, QuestionMarkNamesAskTheDialogHooks) {
    TZipReader r(nullptr);
    // With no dialog hook installed, a "?" name counts as a cancelled choice and raises
    // EUserCanceled instead of being kept as a name.
    EXPECT_THROW(r.SetZipName(Path("?")), EUserCanceled);
    EXPECT_THROW(r.SetDestDir("?"), EUserCanceled);
    // The file hook gets the folder of the "?" path as dir, so the name it returns equals
    // Path("chosen.zip"); returning true accepts the choice.
    ZipHooks().ChooseFile = [&](const std::string& title, const std::string&, const std::string& dir,
                                std::string& name) {
        EXPECT_EQ(title, "Open a Zip File");
        name = dir + "/chosen.zip";
        return true;
    };
    // The folder comes back with a trailing slash, and SetDestDir trims it, which is why the
    // expectation below is Path("picked").
    ZipHooks().ChooseFolder = [&](const std::string&, std::string& folder) {
        folder = Path("picked/");
        return true;
    };
    r.SetZipName(Path("?"));
    r.SetDestDir("?");
    // The hooks are process-wide, so they are cleared before the expectations run and cannot reach
    // later tests.
    ZipHooks().ChooseFile = nullptr;
    ZipHooks().ChooseFolder = nullptr;
    EXPECT_EQ(r.ZipName(), Path("chosen.zip"));
    EXPECT_EQ(r.DestDir(), Path("picked"));
}

TEST_F(ZipReaderTest, IndexOutOfRangeRaisesTheListError) {
    WriteRawZip(Path("a.zip"), {{"a", Bytes("1")}, {"b", Bytes("2")}, {"c", Bytes("3")}});
    auto r = Reader(Path("a.zip"), Path("out"));
    r->ReadZip();
    ASSERT_EQ(r->GetCount(), 3);
    try {
        // Valid indexes are 0..2 for three entries; 3 is the first out-of-range index and must
        // raise EListError naming it.
        r->GetFilename(3);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "Index 3 is out of range");
    }
}

TEST_F(ZipReaderTest, FilesListSelectsByWholeStoredNameInAnyCase) {
    WriteRawZip(Path("a.zip"), {{"Report.TXT", Bytes("top")}, {"sub/report.txt", Bytes("nested")}});
    // Each line is matched against the whole stored name, folder part included, ignoring case:
    // "report.txt" selects only "Report.TXT", "*report.txt" also reaches "sub/report.txt", and
    // "nothing" selects none.
    struct TCase {
        const char* Line;
        int Extracted;
    } cases[] = {{"report.txt", 1}, {"*report.txt", 2}, {"nothing", 0}};
    for (const auto& c : cases) {
        // The output folder is cleared, so one case's files cannot affect the next case's count
        // under Always.
        std::filesystem::remove_all(Path("out"));
        auto r = Reader(Path("a.zip"), Path("out"));
        r->SetOverwriteMode(Always);
        r->FilesList()->Add(c.Line);
        EXPECT_EQ(r->UnZip(), c.Extracted) << c.Line;
        // UnZip empties FilesList when it finishes, so one selection does not carry over into the
        // next run.
        EXPECT_EQ(r->FilesList()->Count(), 0);
    }
    auto r = Reader(Path("a.zip"), Path("out2"));
    EXPECT_EQ(r->UnZip(), 0); // DoAll off and nothing listed
}

TEST_F(ZipReaderTest, HostileNamesNeverLeaveTheDestinationFolder) {
    // Each name tries one way out of the destination: a parent step, an absolute path, a drive
    // prefix with a backslash, a parent step hidden behind a folder, and ".." alone; "./" and "//"
    // parts are harmless and test cleaning instead.
    const std::vector<TRawEntry> entries = {
        {"../x", Bytes("up")},          {"/abs", Bytes("absolute")}, {"C:\\x", Bytes("drive")},
        {"a/../../y", Bytes("hidden")}, {"./dot/z", Bytes("dot")},   {"b//c", Bytes("empty")},
        {"ok/fine.txt", Bytes("fine")}, {"..", Bytes("dots")},
    };
    WriteRawZip(Path("evil.zip"), entries);
    // The same archive is extracted twice, without and then with RecreateDirs, into separate
    // folders, so both flattened and recreated paths are checked.
    for (bool recreate : {false, true}) {
        const std::string dest = recreate ? "tree" : "flat";
        auto r = Reader(Path("evil.zip"), Path("box/" + dest));
        r->SetDoAll(true);
        r->SetRecreateDirs(recreate);
        r->SetOverwriteMode(Always);
        r->UnZip();
    }
    // Whatever each name turned into, every file written must lie under box/; the archive itself
    // is the only other file allowed.
    for (const auto& f : AllFiles())
        EXPECT_TRUE(f == "evil.zip" || f.rfind("box/", 0) == 0) << f << " was written outside the destination";
    // Only the tree pass keeps folders, so it shows how names are cleaned: "/abs" loses its
    // leading slash, "C:\\x" becomes "x", and "a/../../y" is not written anywhere.
    EXPECT_EQ(ReadBytes(Path("box/tree/abs")), Bytes("absolute"));
    EXPECT_EQ(ReadBytes(Path("box/tree/x")), Bytes("drive"));
    EXPECT_EQ(ReadBytes(Path("box/tree/ok/fine.txt")), Bytes("fine"));
    EXPECT_FALSE(FileExists(Path("box/tree/y")));
    EXPECT_FALSE(FileExists(Path("box/y")));
    // "." and empty parts, as bsdtar writes them, are dropped.
    EXPECT_EQ(ReadBytes(Path("box/tree/dot/z")), Bytes("dot"));
    EXPECT_EQ(ReadBytes(Path("box/tree/b/c")), Bytes("empty"));
}

TEST_F(ZipReaderTest, EmptyDestDirMeansTheCurrentFolder) {
    WriteRawZip(Path("a.zip"), {{"/etc-like/file", Bytes("abs")}});
    ForceDirectories(Path("cwd"));
    TCurrentDirScope cwd(Path("cwd"));
    // An empty destination is not rejected: the archive's absolute name lands under the working
    // directory that TCurrentDirScope set, as "cwd/etc-like/file".
    auto r = Reader(Path("a.zip"), "");
    r->SetDoAll(true);
    r->SetRecreateDirs(true);
    EXPECT_EQ(r->UnZip(), 1);
    EXPECT_EQ(ReadBytes(Path("cwd/etc-like/file")), Bytes("abs"));
}

TEST_F(ZipReaderTest, ExistingSymlinksOnThePathAreNotFollowed) {
    WriteRawZip(Path("a.zip"),
                {{"link/evil", Bytes("through the folder link")}, {"file", Bytes("through the file link")}});
    ForceDirectories(Path("outside"));
    ForceDirectories(Path("dest"));
    WriteText(Path("outside/target"), "keep");
    // dest/link points at the outside folder and dest/file at a file outside it, so an extraction
    // that followed either link would write outside dest.
    std::filesystem::create_directory_symlink(Path("outside"), Path("dest/link"));
    std::filesystem::create_symlink(Path("outside/target"), Path("dest/file"));
    auto r = Reader(Path("a.zip"), Path("dest"));
    r->SetDoAll(true);
    r->SetRecreateDirs(true);
    r->SetOverwriteMode(Always);
    // Both entries are refused: nothing is counted, no file appears in the outside folder, and the
    // link target keeps its content.
    EXPECT_EQ(r->UnZip(), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("outside/evil")));
    EXPECT_EQ(ReadBytes(Path("outside/target")), Bytes("keep"));
}

TEST_F(ZipReaderTest, DataDescriptorEntriesTakeCrcAndSizesFromTheCentralDirectory) {
    const TBytes text = TextBytes(70000, 3);
    // Its fourth field, 8, makes each entry carry its CRC and sizes after the data, as the test
    // name says. The entries cover stored, deflated and empty deflated data; the first two hold
    // 70000 bytes.
    WriteRawZip(Path("dd.zip"), {{"stored.txt", text, 0, 8}, {"deflated.txt", text, 8, 8}, {"empty", {}, 8, 8}});
    auto r = Reader(Path("dd.zip"), Path("out"));
    r->SetDoAll(true);
    EXPECT_EQ(r->UnZip(), 3);
    EXPECT_EQ(ReadBytes(Path("out/stored.txt")), text);
    EXPECT_EQ(ReadBytes(Path("out/deflated.txt")), text);
    EXPECT_TRUE(FileExists(Path("out/empty")));
}

TEST_F(ZipReaderTest, BadDataLeavesNoFileAndIsNotCounted) {
    const TBytes text = TextBytes(50000, 4);
    struct TCase {
        const char* Name;
        TRawEntry Entry;
    };
    // Three ways the data can disagree with the header: a recorded CRC one too high, a deflated
    // stream that decodes to one byte more than recorded, and a stored entry that claims one byte
    // more than the archive holds.
    TRawEntry badCrc{"crc.txt", text, 8};
    badCrc.CrcDelta = 1;
    TRawEntry tooLong{"long.txt", text, 8};
    tooLong.SizeDelta = -1; // the data decodes to more than the stored size
    TRawEntry tooShort{"short.txt", text, 0};
    tooShort.SizeDelta = 1;
    const TCase cases[] = {{"crc", badCrc}, {"long", tooLong}, {"short", tooShort}};
    for (const auto& c : cases)
        for (const bool previous : {true, false}) {
            std::filesystem::remove_all(Path("out"));
            WriteRawZip(Path("bad.zip"), {c.Entry});
            if (previous) WriteText(Path("out/" + c.Entry.Name), "previous content");
            auto r = Reader(Path("bad.zip"), Path("out"));
            r->SetDoAll(true);
            r->SetOverwriteMode(Always);
            int badCrcCalls = 0;
            // The CRC callback is expected exactly once in all three cases, the size mismatches
            // included.
            r->OnBadCRC = [&](TObject*, uint32_t, uint32_t, int) { ++badCrcCalls; };
            EXPECT_EQ(r->UnZip(), 0) << c.Name;
            EXPECT_EQ(badCrcCalls, 1) << c.Name;
            // The failed entry replaced nothing and left nothing.
            std::vector<std::string> expected{"bad.zip"};
            if (previous) {
                EXPECT_EQ(ReadBytes(Path("out/" + c.Entry.Name)), Bytes("previous content")) << c.Name;
                expected.push_back("out/" + c.Entry.Name);
            }
            // An exact list of every file in the folder, so no partial or temporary file may
            // remain beside the expected ones.
            EXPECT_EQ(AllFiles(), expected) << c.Name << previous;
        }
}

TEST_F(ZipReaderTest, UnknownMethodShowsItsMessageAndExtractsNothing) {
    // The third field is the compression method; the reader does not extract this one, so the run
    // counts 0 and writes no output file.
    WriteRawZip(Path("m.zip"), {{"m.txt", Bytes("data"), 9}});
    auto r = Reader(Path("m.zip"), Path("out"));
    r->SetDoAll(true);
    EXPECT_EQ(r->UnZip(), 0);
    EXPECT_FALSE(FileExists(Path("out/m.txt")));
}

TEST_F(ZipReaderTest, APasswordOnlyTouchesEncryptedEntries) {
    const TBytes text = TextBytes(40000, 5);
    WriteRawZip(Path("p.zip"), {{"stored.txt", text, 0}, {"deflated.txt", text, 8}});
    auto r = Reader(Path("p.zip"), Path("out"));
    // Neither entry is encrypted, so the password is never applied and both come out unchanged.
    r->SetPassword("secret");
    r->SetDoAll(true);
    EXPECT_EQ(r->UnZip(), 2);
    EXPECT_EQ(ReadBytes(Path("out/stored.txt")), text);
    EXPECT_EQ(ReadBytes(Path("out/deflated.txt")), text);
}

TEST_F(ZipReaderTest, ChangedArchiveIsReadAgainEvenWithinTheSameSecond) {
    WriteRawZip(Path("a.zip"), {{"one", Bytes("1")}, {"two", Bytes("2")}});
    struct stat before;
    ASSERT_EQ(stat(Path("a.zip").c_str(), &before), 0);
    auto r = Reader(Path("a.zip"), Path("out"));
    r->ReadZip();
    ASSERT_EQ(r->GetCount(), 2);
    // Same size, same whole second, other content.
    WriteRawZip(Path("a.zip"), {{"uno", Bytes("1")}, {"two", Bytes("2")}});
    // The access time is kept and the modification time moves by 1000 nanoseconds without changing
    // its seconds; for example, 999999500 ns becomes 500 ns through the modulo and stays in the
    // same second.
    timespec times[2] = {before.st_atim, before.st_mtim};
    times[1].tv_nsec = (before.st_mtim.tv_nsec + 1000) % 1000000000;
    ASSERT_EQ(utimensat(AT_FDCWD, Path("a.zip").c_str(), times, 0), 0);
    // Size and whole-second time match the first read, so this second ReadZip must still notice
    // the change and report "uno".
    r->ReadZip();
    EXPECT_EQ(r->GetFilename(0), "uno");
}

TEST_F(ZipReaderTest, ANameInOtherLetterCaseIsAnotherArchive) {
    WriteRawZip(Path("a.zip"), {{"lower", Bytes("1")}});
    // Two archives whose names differ only in letter case; both can exist only on a case-sensitive
    // file system.
    WriteRawZip(Path("A.zip"), {{"upper", Bytes("1")}, {"two", Bytes("2")}});
    auto r = Reader(Path("a.zip"), Path("out"));
    r->ReadZip();
    ASSERT_EQ(r->GetCount(), 1);
    // A name that differs only in case still drops the directory already read, as the count of 0
    // shows.
    r->SetZipName(Path("A.zip"));
    EXPECT_EQ(r->GetCount(), 0); // the directory went with the old name
    r->ReadZip();
    EXPECT_EQ(r->GetFilename(0), "upper");
}

TEST_F(ZipReaderTest, NotAZipFileFollowsIncompleteZipMode) {
    WriteText(Path("plain.txt"), "this is not an archive at all, just some text");
    auto r = Reader(Path("plain.txt"), Path("out"));
    // In the default izAssumeMulti mode, a file with no end record reads as no entries without
    // raising; only the later UnZip raises EIncompleteZip.
    r->ReadZip();
    EXPECT_EQ(r->GetCount(), 0);
    EXPECT_THROW(r->UnZip(), EIncompleteZip);
    // Each of the other two modes turns the same file into its own exception on ReadZip.
    r->SetIncompleteZipMode(izAssumeNotAZip);
    EXPECT_THROW(r->ReadZip(), ENotAZipFile);
    r->SetIncompleteZipMode(izAssumeBad);
    EXPECT_THROW(r->ReadZip(), EBadZipFile);
    // A zero-byte file is treated differently from the text file: it reads as an empty archive
    // with no exception.
    WriteBytes(Path("empty.zip"), {});
    auto empty = Reader(Path("empty.zip"), Path("out"));
    empty->ReadZip();
    EXPECT_EQ(empty->GetCount(), 0);
}

TEST_F(ZipReaderTest, IncompleteHandlerThatChangesNothingIsAskedOnce) {
    WriteText(Path("plain.txt"), "no end record here");
    auto r = Reader(Path("plain.txt"), Path("out"));
    int calls = 0;
    // The handler leaves the mode unchanged, and the count of 1 shows the reader does not keep
    // asking in a loop.
    r->OnInCompleteZip = [&](TObject*, TIncompleteZipMode&) { ++calls; };
    r->ReadZip();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r->GetCount(), 0);
}

TEST_F(ZipReaderTest, MissingEndRecordIsRebuiltFromLocalHeadersWhenAssumedBad) {
    const TBytes text = TextBytes(10000, 6);
    // WriteRawZip returns the archive's size; with no archive comment, the last 22 bytes are the
    // end of central directory record.
    const uint64_t size = WriteRawZip(Path("a.zip"), {{"one.txt", text, 8}, {"two.txt", text, 0}});
    TBytes bytes = ReadBytes(Path("a.zip"));
    bytes.resize(size - 22); // drop the end record
    WriteBytes(Path("cut.zip"), bytes);
    auto r = Reader(Path("cut.zip"), Path("out"));
    // With izAssumeBad, the entries are found from their local headers, so both still extract, the
    // stored one included.
    r->SetIncompleteZipMode(izAssumeBad);
    r->SetDoAll(true);
    EXPECT_EQ(r->UnZip(), 2);
    EXPECT_EQ(ReadBytes(Path("out/two.txt")), text);
    // The same through the handler, which switches the mode when asked.
    auto asked = Reader(Path("cut.zip"), Path("out"));
    // Switching the mode inside the handler has the same effect as setting it beforehand.
    asked->OnInCompleteZip = [](TObject*, TIncompleteZipMode& mode) { mode = izAssumeBad; };
    asked->ReadZip();
    EXPECT_EQ(asked->GetCount(), 2);
}

TEST_F(ZipReaderTest, AnUnreadableCentralHeaderIsRebuiltFromLocalHeaders) {
    const TBytes text = TextBytes(10000, 6);
    const uint64_t size = WriteRawZip(Path("a.zip"), {{"one.txt", text, 8}, {"two.txt", text, 0}});
    const TBytes whole = ReadBytes(Path("a.zip"));
    // Each central header is 46 bytes plus its 7-character name, 53 in all, and the directory ends
    // 22 bytes before the file does. So damaged 0 hits the first header at size - 22 - 106, and
    // damaged 1 hits the second at size - 22 - 53.
    for (const size_t damaged : {0, 1}) {
        SCOPED_TRACE(damaged);
        TBytes bytes = whole;
        // Overwriting the first signature byte makes that header unreadable; in the default mode
        // the reader must then rebuild from local headers and still extract both entries.
        bytes[size - 22 - (2 - damaged) * (46 + 7)] = 'X'; // the header's signature
        WriteBytes(Path("b.zip"), bytes);
        std::filesystem::remove_all(Path("out"));
        auto r = Reader(Path("b.zip"), Path("out"));
        r->SetDoAll(true);
        EXPECT_EQ(r->UnZip(), 2);
        EXPECT_EQ(ReadBytes(Path("out/one.txt")), text);
        EXPECT_EQ(ReadBytes(Path("out/two.txt")), text);
    }
}

TEST_F(ZipReaderTest, ADirectoryBeyondTheFileIsADamagedArchive) {
    WriteRawZip(Path("empty.zip"), {});
    const uint64_t size = WriteRawZip(Path("one.zip"), {{"one.txt", Bytes("one"), 0}});
    // Each offset points the central directory somewhere this archive holds none, up to far past
    // the end; every one must be refused.
    struct TCase {
        const char* Archive;
        uint32_t CentralOffset;
    } cases[] = {
        {"empty.zip", 1000},
        {"empty.zip", 1},
        {"one.zip", static_cast<uint32_t>(size)},
        {"one.zip", 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Archive) + " " + std::to_string(c.CentralOffset));
        TBytes bytes = ReadBytes(Path(c.Archive));
        // The directory offset sits 16 bytes into the end record in little-endian order, so 1000
        // (0x3E8) is written as E8 03 00 00.
        for (int i = 0; i < 4; ++i)
            bytes[bytes.size() - 22 + 16 + static_cast<size_t>(i)] = static_cast<uint8_t>(c.CentralOffset >> (8 * i));
        WriteBytes(Path("damaged.zip"), bytes);
        auto r = Reader(Path("damaged.zip"), Path("out"));
        try {
            r->ReadZip();
            // Reaching this line means a bad offset was accepted; the read must instead raise
            // EBadZipFile with the generic message and leave no entries.
            ADD_FAILURE() << "read as " << r->GetCount() << " entries";
        } catch (const EBadZipFile& e) {
            EXPECT_EQ(e.Message(), "Not a valid zip file!");
        }
        EXPECT_EQ(r->GetCount(), 0);
    }
}

TEST_F(ZipReaderTest, TruncationAtEveryOffsetFailsCleanly) {
    // A cut archive may lose entries, never corrupt one: whatever lands is its source, byte for byte.
    const std::map<std::string, TBytes> sources{{"one.txt", TextBytes(3000, 7)}, {"two.bin", RandomBytes(1500, 8)}};
    for (const auto& [name, data] : sources)
        WriteBytes(Path("src/" + name), data);
    // Builds the archive with the library's own writer from the source files; a non-zero blockSize
    // splits it into blocks of that size, the first block included.
    auto engineZip = [&](const std::string& password, int blockSize) {
        TZipWriter w(nullptr);
        w.SetZipName(Path("a.zip"));
        for (const auto& entry : sources)
            w.FilesList()->Add(Path("src/" + entry.first));
        w.SetPassword(password);
        if (blockSize) {
            w.MultiZipInfo()->MultiMode = mmBlocks;
            w.MultiZipInfo()->FirstBlockSize = w.MultiZipInfo()->BlockSize = blockSize;
        }
        w.Zip();
    };
    struct TCase {
        const char* Name;
        std::function<void()> Build;
        std::string Cut;    // the file cut short
        std::string Opened; // the file the reader opens
        std::string Password;
    };
    // Cut names the file that is shortened and Opened the one that is read; for the block sets the
    // reader opens the last block, a.003, while a.001 or a.003 itself is cut.
    const TCase cases[] = {
        {"plain",
         [&] {
             WriteRawZip(Path("a.zip"), {{"one.txt", sources.at("one.txt"), 8}, {"dir/two.bin", sources.at("two.bin"), 0}},
                         "archive comment");
         },
         "a.zip", "a.zip", ""},
        {"encrypted", [&] { engineZip("pw", 0); }, "a.zip", "a.zip", "pw"},
        {"block set, data block cut", [&] { engineZip("", 1024); }, "a.001", "a.003", ""},
        {"block set, last block cut", [&] { engineZip("", 1024); }, "a.003", "a.003", ""},
    };
    for (const auto& c : cases) {
        // Blocks left by an earlier case are removed, so a block set cannot mix with an older
        // archive.
        for (const auto& old : {"a.zip", "a.001", "a.002", "a.003"})
            std::filesystem::remove(Path(old));
        c.Build();
        // Confirms the build produced the file that will be opened, for example that 1024-byte
        // blocks really gave a third block.
        ASSERT_TRUE(FileExists(Path(c.Opened))) << c.Name;
        const TBytes whole = ReadBytes(Path(c.Cut));
        // Every length from 0 up to one byte short of the whole file is tried, so every header and
        // data boundary is cut somewhere.
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            WriteBytes(Path(c.Cut), TBytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
            std::filesystem::remove_all(Path("out"));
            // Both modes write into the same folder, which is cleared only once per cut, so the
            // check below covers whatever either mode left.
            for (TIncompleteZipMode mode : {izAssumeMulti, izAssumeBad}) {
                auto r = Reader(Path(c.Opened), Path("out"));
                r->SetIncompleteZipMode(mode);
                r->SetDoAll(true);
                r->SetOverwriteMode(Always);
                r->SetPassword(c.Password);
                // Any exception from the engine's Exception hierarchy counts as a clean failure,
                // because only the files left behind are judged; anything else escaping fails the
                // test.
                try {
                    r->ReadZip();
                    r->UnZip();
                } catch (const Exception&) {
                    // Any of the engine's clean failures.
                }
            }
            // When nothing was extracted, the folder may not exist at all.
            if (!DirectoryExists(Path("out"))) continue;
            // Only the top level of out is listed; each file there must carry a source name and
            // exactly that source's bytes.
            for (const auto& file : std::filesystem::directory_iterator(Path("out"))) {
                const std::string name = file.path().filename().string();
                ASSERT_TRUE(sources.count(name)) << c.Name << ": " << name << " at cut " << cut;
                ASSERT_EQ(ReadBytes(file.path().string()), sources.at(name)) << c.Name << ": " << name << " at cut " << cut;
            }
        }
        // Restores the full file, so the next case starts from undamaged input.
        WriteBytes(Path(c.Cut), whole);
    }
}

TEST_F(ZipReaderTest, ASecondOperationDuringARunRaises) {
    WriteRawZip(Path("a.zip"), {{"one", Bytes("1")}, {"two", Bytes("2")}});
    auto r = Reader(Path("a.zip"), Path("out"));
    r->SetDoAll(true);
    int raised = 0;
    // The start callback runs once for each of the two entries, and each time both UnZip and
    // ReadZip must raise EZipBusy. That gives 4 in all, while the outer run still extracts both
    // entries.
    r->OnStartUnZip = [&](TObject*, int, std::string&, bool&) {
        try {
            r->UnZip();
        } catch (const EZipBusy&) {
            ++raised;
        }
        try {
            r->ReadZip();
        } catch (const EZipBusy&) {
            ++raised;
        }
    };
    EXPECT_EQ(r->UnZip(), 2);
    EXPECT_EQ(raised, 4);
}

TEST_F(ZipReaderTest, OverwriteNeverPassesExistingFilesBy) {
    WriteRawZip(Path("a.zip"), {{"f.txt", Bytes("new")}});
    WriteText(Path("out/f.txt"), "old");
    auto r = Reader(Path("a.zip"), Path("out"));
    r->SetDoAll(true);
    // Never leaves the existing file in place and reports it once through OnSkippingFile with
    // srNoOverwrite, so the count is 0.
    r->SetOverwriteMode(Never);
    std::vector<TZipSkipReason> reasons;
    r->OnSkippingFile = [&](TObject*, TZipSkipReason reason, const std::string&, int, bool&) {
        reasons.push_back(reason);
    };
    EXPECT_EQ(r->UnZip(), 0);
    EXPECT_EQ(ReadBytes(Path("out/f.txt")), Bytes("old"));
    EXPECT_EQ(reasons, std::vector<TZipSkipReason>{srNoOverwrite});
}

TEST_F(ZipReaderTest, ReadOnlyTargetsNeedReplaceReadOnly) {
    WriteRawZip(Path("a.zip"), {{"f.txt", Bytes("new")}});
    WriteText(Path("out/f.txt"), "old");
    // The pass without ReplaceReadOnly runs first, so the file is still read-only when that pass
    // is checked; the second pass then replaces it.
    chmod(Path("out/f.txt").c_str(), 0444);
    for (bool replace : {false, true}) {
        auto r = Reader(Path("a.zip"), Path("out"));
        r->SetDoAll(true);
        r->SetOverwriteMode(Always);
        r->SetReplaceReadOnly(replace);
        std::vector<TZipSkipReason> reasons;
        r->OnSkippingFile = [&](TObject*, TZipSkipReason reason, const std::string&, int, bool&) {
            reasons.push_back(reason);
        };
        EXPECT_EQ(r->UnZip(), replace ? 1 : 0);
        // A refused read-only target is reported as exactly one skip, and a replaced one reports
        // none.
        EXPECT_EQ(reasons.size(), replace ? 0u : 1u);
        EXPECT_EQ(ReadBytes(Path("out/f.txt")), Bytes(replace ? "new" : "old"));
    }
}

TEST_F(ZipReaderTest, SortModesOrderTheEntryView) {
    // Archive order is b, a, c, with uncompressed sizes 300, 100 and 200.
    WriteRawZip(Path("a.zip"), {{"b.txt", TBytes(300, 'b')}, {"a.txt", TBytes(100, 'a')}, {"c.txt", TBytes(200, 'c')}});
    auto r = Reader(Path("a.zip"), Path("out"));
    r->ReadZip();
    EXPECT_EQ(r->GetFilename(0), "b.txt");
    r->SetSortMode(ByName);
    EXPECT_EQ(r->GetFilename(0), "a.txt");
    // Sorting by uncompressed size gives a (100), c (200), b (300), so b is last at index 2.
    r->SetSortMode(ByUnCompressedSize);
    EXPECT_EQ(r->GetFilename(2), "b.txt");
    // Back to ByNone restores the archive order, so sorting changes only the view, not the stored
    // entries.
    r->SetSortMode(ByNone);
    EXPECT_EQ(r->GetFilename(0), "b.txt");
}

TEST_F(ZipReaderTest, TwoHeadersAtOneOffsetFailTheRead) {
    TBytes bytes;
    WriteRawZip(Path("a.zip"), {{"one", Bytes("1")}, {"two", Bytes("2")}});
    bytes = ReadBytes(Path("a.zip"));
    // Point the second central header at the first local header.
    const size_t central = bytes.size() - 22 - 2 * (46 + 3);
    const size_t second = central + 46 + 3;
    // Bytes 42 to 45 of a central header hold the local header offset; zeroing them points the
    // second entry at offset 0, the first entry's local header.
    for (int i = 0; i < 4; ++i)
        bytes[second + 42 + i] = 0;
    WriteBytes(Path("dup.zip"), bytes);
    auto r = Reader(Path("dup.zip"), Path("out"));
    try {
        r->ReadZip();
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "Duplicate Object index");
    }
    EXPECT_EQ(r->GetCount(), 0);
}

TEST_F(ZipReaderTest, KeptOpenArchiveReplacedOnDiskIsReadAnew) {
    WriteRawZip(Path("a.zip"), {{"one", Bytes("1")}});
    auto r = Reader(Path("a.zip"), Path("out"));
    // The archive is kept open between operations while it is replaced on disk.
    r->SetKeepZipOpen(true);
    r->ReadZip();
    ASSERT_EQ(r->GetCount(), 1);
    // Replaced as the writer replaces it: a new file renamed over the old one.
    WriteRawZip(Path("new.zip"), {{"one", Bytes("1")}, {"two", Bytes("2")}});
    // The rename swaps in a new file under the same name; the second ReadZip must see that file,
    // with its two entries, not the one read before.
    std::filesystem::rename(Path("new.zip"), Path("a.zip"));
    r->ReadZip();
    EXPECT_EQ(r->GetCount(), 2);
    r->SetDoAll(true);
    EXPECT_EQ(r->UnZip(), 2);
    EXPECT_EQ(ReadBytes(Path("out/two")), Bytes("2"));
}

TEST_F(ZipReaderTest, ALineEqualToAnEntryNameSelectsJustThatEntry) {
    WriteRawZip(Path("a.zip"), {{"a<b>c.txt", Bytes("set-like")},
                                {"abc.txt", Bytes("plain")},
                                {"star*.txt", Bytes("star")},
                                {"starry.txt", Bytes("starry")}});
    // A line equal to a stored name selects only that entry, even with pattern characters in it. A
    // line that matches no name exactly is a pattern: <xb> is a set of x or b, so "a<xb>c.txt"
    // reaches "abc.txt". "STAR*.TXT" differs in case from "star*.txt", so it matches both star
    // entries as a pattern.
    struct TCase {
        const char* Line;
        std::vector<std::string> Extracted;
    } cases[] = {
        {"a<b>c.txt", {"a<b>c.txt"}},               // a name, not the set <b>
        {"star*.txt", {"star*.txt"}},               // a name, not a pattern
        {"a<xb>c.txt", {"abc.txt"}},                // no such name: a pattern
        {"STAR*.TXT", {"star*.txt", "starry.txt"}}, // names compare exactly; this is a pattern
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(Path("out"));
        auto r = Reader(Path("a.zip"), Path("out"));
        r->FilesList()->Add(c.Line);
        EXPECT_EQ(r->UnZip(), static_cast<int>(c.Extracted.size())) << c.Line;
        std::vector<std::string> expected;
        for (const auto& name : c.Extracted)
            expected.push_back("out/" + name);
        // The archive sorts first in AllFiles, so it goes at the front of the expected list.
        expected.insert(expected.begin(), "a.zip");
        EXPECT_EQ(AllFiles(), expected) << c.Line;
    }
    // The application's unpacking loop: each entry by the name GetFilename gives, once.
    std::filesystem::remove_all(Path("out"));
    auto r = Reader(Path("a.zip"), Path("out"));
    r->ReadZip();
    // Selecting each entry by its exact name must give exactly one file; if "a<b>c.txt" were read
    // as a pattern, it would also pick "abc.txt" and return 2.
    for (int i = 0; i < r->GetCount(); ++i) {
        r->FilesList()->Clear();
        r->FilesList()->Add(r->GetFilename(i));
        EXPECT_EQ(r->UnZip(), 1) << r->GetFilename(i);
    }
    EXPECT_EQ(ReadBytes(Path("out/a<b>c.txt")), Bytes("set-like"));
}

TEST_F(ZipReaderTest, AnEntryThatCannotBeExtractedFailsAloneAndTheRunGoesOn) {
    const TBytes first = Bytes("first"), middle = Bytes("middle");
    // Where the middle entry's local and central headers lie in what WriteRawZip writes.
    const size_t local = 30 + 9 + first.size();
    // Reads the central directory offset from the end record and skips the first central header,
    // 46 bytes plus its 9-byte name, to reach the middle entry's central header.
    auto central = [&](const TBytes& b) { return Get32(&b[b.size() - 22 + 16]) + 46 + 9; };
    // The three damages: an empty name, a garbled local header signature, and a local header
    // offset whose top byte (byte 45 of the central header) is set to 0x7F so it points far past
    // the end.
    struct TCase {
        const char* Damage;
        std::string MiddleName;
        std::function<void(TBytes&)> Spoil;
    } cases[] = {
        {"no name at all", "", [](TBytes&) {}},
        {"local signature garbled", "middle.txt", [&](TBytes& b) { b[local] ^= 0xFF; }},
        {"local header past the end", "middle.txt", [&](TBytes& b) { b[central(b) + 45] = 0x7F; }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(Path("out"));
        WriteRawZip(Path("a.zip"), {{"first.txt", first}, {c.MiddleName, middle}, {"last.txt", Bytes("last")}});
        TBytes bytes = ReadBytes(Path("a.zip"));
        c.Spoil(bytes);
        WriteBytes(Path("a.zip"), bytes);
        auto r = Reader(Path("a.zip"), Path("out"));
        r->SetDoAll(true);
        r->SetRecreateDirs(true);
        std::vector<std::string> ended;
        // Records only the name part of each finished entry, so the check sees which entries
        // actually completed.
        r->OnEndUnZip = [&](TObject*, int, const std::string& name) { ended.push_back(NamePart(name)); };
        // The damaged middle entry fails on its own; the first and last still extract and finish
        // in order.
        EXPECT_EQ(r->UnZip(), 2) << c.Damage;
        EXPECT_EQ(ended, (std::vector<std::string>{"first.txt", "last.txt"})) << c.Damage;
        EXPECT_EQ(ReadBytes(Path("out/last.txt")), Bytes("last")) << c.Damage;
    }
}

TEST_F(ZipReaderTest, EntryCommentOverTheFormatLimitIsRefusedAndTheOldOneStays) {
    WriteRawZip(Path("a.zip"), {{"one", Bytes("1")}});
    auto r = Reader(Path("a.zip"), Path("out"));
    r->ReadZip();
    r->SetFileComment(0, "before");
    // The format stores comment lengths in 16 bits, so 65536 characters cannot be stored; the
    // setter raises before changing anything, leaving "before".
    EXPECT_THROW(r->SetFileComment(0, std::string(65536, 'c')), EZipUnsupported);
    EXPECT_EQ(r->GetFileComment(0), "before");
    // 65535, the largest length that fits, is accepted and recorded in the entry.
    r->SetFileComment(0, std::string(65535, 'c'));
    EXPECT_EQ(r->GetEntry(0)->FileCommentLength, 65535);
}

// The end record's 16-bit count keeps the entries modulo 65536; only a
// count of 0 over an empty directory is an empty archive. A count of 0 over
// headers is refused as the mismatch it is, whether it wrapped or was
// damaged; more headers than counted is a count that wrapped further.
TEST_F(ZipReaderTest, AnEntryCountThatDisagreesWithTheDirectoryIsRefused) {
    const std::string mismatch = "The entry count does not match the central directory (more than 65,535 entries "
                                 "would need Zip64, which is not supported)";
    // Builds Count entries with distinct names e0, e1, ... and default content.
    const auto manyEntries = [](size_t Count) {
        std::vector<TRawEntry> many(Count);
        for (size_t i = 0; i < many.size(); ++i)
            many[i].Name = Format("e%u", i);
        return many;
    };
    // 65537 entries wrap to a count of 1 (65537 mod 65536) and are reported as unsupported Zip64;
    // 65536 entries wrap to 0 over a full directory and get the mismatch message.
    const struct {
        const char* Name;
        std::function<void(const std::string&)> Write;
        std::string Message;
    } cases[] = {
        {"65537 entries, counted as 1", [&](const std::string& P) { WriteRawZip(P, manyEntries(65537)); },
         "Zip64 archives are not supported"},
        {"65536 entries, counted as 0", [&](const std::string& P) { WriteRawZip(P, manyEntries(65536)); }, mismatch},
        {"one entry counted as none",
         [](const std::string& P) {
             WriteRawZip(P, {{"one.txt", Bytes("one"), 0}});
             // Bytes 8 to 11 of the end record are zeroed, setting both 16-bit counts to 0 while
             // the directory still holds one header.
             TBytes bytes = ReadBytes(P);
             // The end record's counts on this disk and in all.
             for (const size_t at : {8, 9, 10, 11})
                 bytes[bytes.size() - 22 + at] = 0;
             WriteBytes(P, bytes);
         },
         mismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Write(Path("counted.zip"));
        auto r = Reader(Path("counted.zip"), Path("out"));
        try {
            r->ReadZip();
            ADD_FAILURE() << "read as " << r->GetCount() << " entries";
        } catch (const EZipUnsupported& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_EQ(r->GetCount(), 0);
    }
    // By contrast, an archive with no headers and a count of 0 reads as empty without an
    // exception.
    WriteRawZip(Path("empty.zip"), {});
    auto empty = Reader(Path("empty.zip"), Path("out"));
    empty->ReadZip();
    EXPECT_EQ(empty->GetCount(), 0);
}
