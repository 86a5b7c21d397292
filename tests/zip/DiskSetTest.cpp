// Sets of block files: written by the engine and read back from their last
// block, judged by 7z as split archives and, joined by zip, by unzip and Python; sets made by zip -s read after their
// parts are renamed; the ".zfc" copy of the directory opens a set at any
// block; a missing block ends the run instead of asking forever.
#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "ZipTestSupport.h"
#include "platform/rtl/FileUtils.h"
#include "zip/ZipExceptions.h"
#include "zip/ZipWriter.h"

using namespace zip;
using namespace ziptest;

namespace {

class DiskSetTest : public TZipTest {
protected:
    std::map<std::string, TBytes> WriteSources(size_t randomSize) {
        std::map<std::string, TBytes> sources{{"random.bin", RandomBytes(randomSize, 1)},
                                              {"text.txt", TextBytes(90000, 2)},
                                              {"empty.bin", {}}};
        for (const auto& [name, data] : sources)
            WriteBytes(Path("src/" + name), data);
        return sources;
    }
    struct TSetOptions {
        int BlockSize = 65536;
        int Level = 6;
        int FirstBlockSize = 0; // 0: BlockSize
        bool SaveInfo = false;
        std::string Password = {};
    };
    // Writes the sources as blocks of set.zip; returns the numbers OnPrepareNextDisk was called with.
    std::vector<int> WriteSet(const std::map<std::string, TBytes>& sources, const TSetOptions& options,
                              int* saveOnFirstDisk = nullptr) {
        TZipWriter w(nullptr);
        w.SetZipName(Path("set.zip"));
        for (const auto& entry : sources)
            w.FilesList()->Add(Path("src/" + entry.first));
        w.SetPackLevel(options.Level);
        w.SetPassword(options.Password);
        w.MultiZipInfo()->MultiMode = mmBlocks;
        w.MultiZipInfo()->BlockSize = options.BlockSize;
        w.MultiZipInfo()->FirstBlockSize = options.FirstBlockSize ? options.FirstBlockSize : options.BlockSize;
        w.MultiZipInfo()->SaveZipInfoOnFirstDisk = options.SaveInfo;
        std::vector<int> prepared;
        w.OnPrepareNextDisk = [&](TObject*, int disk) { prepared.push_back(disk); };
        for (int run = 0; run < (options.SaveInfo ? 2 : 1); ++run)
            w.Zip();
        if (saveOnFirstDisk) *saveOnFirstDisk = w.MultiZipInfo()->SaveOnFirstDisk;
        return prepared;
    }
    int Unpack(const std::string& archive) {
        TZipReader r(nullptr);
        r.SetZipName(archive);
        r.SetDestDir(Path("out"));
        r.SetDoAll(true);
        return r.UnZip();
    }
    // Runs zip -s 64k in src over the arguments, writing split.z01, ... split.zip; renamed, the
    // parts become split.001, ... and the last one too. The last part's path, or empty when
    // zip failed or made no more than one part.
    std::string ZipSplitSet(const std::string& arguments, bool renamed) {
        if (RunCommand("cd " + Quote(Path("src")) + " && zip -q -s 64k ../split.zip " + arguments) != 0) return {};
        int parts = 0;
        while (FileExists(Path(Format("split.z%2.2d", parts + 1)))) {
            ++parts;
            if (renamed)
                std::filesystem::rename(Path(Format("split.z%2.2d", parts)), Path(Format("split.%3.3d", parts)));
        }
        if (parts < 1) return {};
        if (!renamed) return Path("split.zip");
        const std::string last = Path(Format("split.%3.3d", parts + 1));
        std::filesystem::rename(Path("split.zip"), last);
        return last;
    }
    // What lies in the test's folder beside the sources.
    std::vector<std::string> WrittenFiles() const {
        std::vector<std::string> names;
        for (const auto& file : std::filesystem::directory_iterator(Folder.Path()))
            if (file.path().filename() != "src") names.push_back(file.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Copies the blocks into split/ under the names zip -s gives the parts of set.zip.
    void CopyAsZipSplit(int blocks) {
        ForceDirectories(Path("split"));
        for (int n = 1; n <= blocks; ++n)
            std::filesystem::copy_file(Path(Format("set.%3.3d", n)),
                                       Path(n < blocks ? Format("split/set.z%2.2d", n) : std::string("split/set.zip")));
    }
    void ExpectUnpacked(const std::map<std::string, TBytes>& sources, const std::string& dest = "out/") {
        for (const auto& [name, data] : sources)
            EXPECT_EQ(ReadBytes(Path(dest + name)), data) << name;
    }
};

} // namespace

TEST_F(DiskSetTest, BlocksReadBackFromTheLastAndPass7zAsASplitArchive) {
    const auto sources = WriteSources(200000);
    const std::vector<int> prepared = WriteSet(sources, {.BlockSize = 65536, .Level = 6});
    const int blocks = static_cast<int>(prepared.size()) + 1;
    ASSERT_GE(blocks, 3);
    std::vector<int> laterBlocks(blocks - 1);
    std::iota(laterBlocks.begin(), laterBlocks.end(), 2);
    EXPECT_EQ(prepared, laterBlocks);
    for (int n = 1; n <= blocks; ++n)
        EXPECT_LE(std::filesystem::file_size(Path(Format("set.%3.3d", n))), 65536u) << n;
    EXPECT_FALSE(FileExists(Path(Format("set.%3.3d", blocks + 1))));
    EXPECT_FALSE(FileExists(Path("set.zip")));
    const std::string last = Path(Format("set.%3.3d", blocks));
    EXPECT_EQ(Unpack(last), 3);
    ExpectUnpacked(sources);

    REQUIRE_TOOL("7z");
    CopyAsZipSplit(blocks);
    EXPECT_EQ(RunCommand("7z t " + Quote(Path("split/set.zip"))), 0);
    EXPECT_EQ(RunCommand("cd " + Quote(Path("split")) + " && 7z x -oseven set.zip"), 0);
    ExpectUnpacked(sources, "split/seven/");
}

TEST_F(DiskSetTest, EveryFirstBlockSizeTheWriterTakesMakesASetTheOutsideToolsOpen) {
    // Blocks smaller than a local header, or ending inside one, must not split a header.
    REQUIRE_TOOL("7z");
    REQUIRE_TOOL("zip");
    REQUIRE_TOOL("unzip");
    REQUIRE_TOOL("python3");
    const auto sources = WriteSources(20000);
    for (const int firstBlockSize : {1, 10, 30, 38, 39, 40, 45, 100, 1000, 8192}) {
        SCOPED_TRACE(firstBlockSize);
        for (const auto& file : WrittenFiles())
            std::filesystem::remove_all(Path(file));
        const int blocks =
            static_cast<int>(WriteSet(sources, {.BlockSize = 8192, .FirstBlockSize = firstBlockSize}).size()) + 1;
        ASSERT_GE(blocks, 3);
        const std::string last = Path(Format("set.%3.3d", blocks));
        TZipReader r(nullptr);
        r.SetZipName(last);
        r.ReadZip();
        ASSERT_EQ(r.GetCount(), 3);
        for (int i = 0; i < r.GetCount(); ++i) {
            const TZipHeaderInfo& entry = *r.GetEntry(i);
            EXPECT_LE(entry.RelativeOffset + entry.LocalHeaderSize(),
                      std::filesystem::file_size(Path(Format("set.%3.3d", entry.DiskNumberStart + 1))))
                << entry.FileName();
        }
        EXPECT_EQ(Unpack(last), 3);
        ExpectUnpacked(sources);

        CopyAsZipSplit(blocks);
        EXPECT_EQ(RunCommand("7z t " + Quote(Path("split/set.zip"))), 0);
        // unzip and Python take no split archive; zip joins it into one for them.
        EXPECT_EQ(RunCommand("zip -s- " + Quote(Path("split/set.zip")) + " -O " + Quote(Path("joined.zip"))), 0);
        EXPECT_EQ(RunCommand("unzip -tqq " + Quote(Path("joined.zip"))), 0);
        EXPECT_EQ(RunCommand("python3 -c 'import sys, zipfile; sys.exit(zipfile.ZipFile(sys.argv[1]).testzip() is not "
                             "None)' " +
                             Quote(Path("joined.zip"))),
                  0);
    }
}

TEST_F(DiskSetTest, ManyEntriesKeepEveryCentralHeaderInOneBlockForTheOutsideTools) {
    // 1,500 stored files of 930 bytes put the directory across a block boundary at both sizes.
    REQUIRE_TOOL("7z");
    REQUIRE_TOOL("zip");
    REQUIRE_TOOL("unzip");
    for (const int blockSize : {65536, 1457600}) {
        SCOPED_TRACE(blockSize);
        for (const auto& file : WrittenFiles())
            std::filesystem::remove_all(Path(file));
        std::filesystem::remove_all(Path("src"));
        TZipWriter w(nullptr);
        w.SetZipName(Path("set.zip"));
        for (int i = 0; i < 1500; ++i) {
            const std::string name = Path(Format("src/f%04d.bin", i));
            WriteBytes(name, RandomBytes(930, static_cast<uint32_t>(i)));
            w.FilesList()->Add(name);
        }
        w.SetPackLevel(0);
        w.MultiZipInfo()->MultiMode = mmBlocks;
        w.MultiZipInfo()->BlockSize = w.MultiZipInfo()->FirstBlockSize = blockSize;
        w.Zip();
        int blocks = 0;
        while (FileExists(Path(Format("set.%3.3d", blocks + 1))))
            ++blocks;
        ASSERT_GE(blocks, 2);
        // Each central header starts and ends in the block its directory position names.
        TBytes whole;
        std::vector<size_t> starts;
        for (int n = 1; n <= blocks; ++n) {
            starts.push_back(whole.size());
            const TBytes block = ReadBytes(Path(Format("set.%3.3d", n)));
            whole.insert(whole.end(), block.begin(), block.end());
        }
        const size_t end = whole.size() - 22;
        size_t at = starts[Get16(&whole[end + 6])] + Get32(&whole[end + 16]);
        int headers = 0;
        for (; at + 46 <= end && Get32(&whole[at]) == 0x02014B50; ++headers) {
            const size_t size = 46u + Get16(&whole[at + 28]) + Get16(&whole[at + 30]) + Get16(&whole[at + 32]);
            const auto block = std::upper_bound(starts.begin(), starts.end(), at);
            ASSERT_TRUE(block == starts.end() || at + size <= *block) << "header " << headers << " is split";
            at += size;
        }
        EXPECT_EQ(headers, 1500);

        CopyAsZipSplit(blocks);
        EXPECT_EQ(RunCommand("7z t " + Quote(Path("split/set.zip")) + " >/dev/null"), 0);
        EXPECT_EQ(RunCommand("zip -q -s 0 " + Quote(Path("split/set.zip")) + " --out " + Quote(Path("joined.zip"))), 0);
        EXPECT_EQ(RunCommand("unzip -tqq " + Quote(Path("joined.zip"))), 0);
    }
}

TEST_F(DiskSetTest, AThreeMegabyteArchiveBecomesThreeBlocksOfTheDefaultSize) {
    const auto sources = WriteSources(3000000);
    WriteSet(sources, {.BlockSize = 1457600, .Level = 0});
    EXPECT_TRUE(FileExists(Path("set.003")));
    EXPECT_FALSE(FileExists(Path("set.004")));
    EXPECT_EQ(Unpack(Path("set.003")), 3);
    ExpectUnpacked(sources);
}

TEST_F(DiskSetTest, ASetThatFitsItsFirstBlockIsAnOrdinaryArchive) {
    const auto sources = WriteSources(1000);
    EXPECT_TRUE(WriteSet(sources, {.BlockSize = 1457600, .Level = 6}).empty());
    EXPECT_FALSE(FileExists(Path("set.001")));
    EXPECT_EQ(Unpack(Path("set.zip")), 3);
    ExpectUnpacked(sources);
}

TEST_F(DiskSetTest, TheConfigurationFileOpensTheSetAtAnyBlockAndAMissingLastBlockEndsTheRun) {
    for (const std::string password : {"", "pw"}) {
        SCOPED_TRACE(password.empty() ? "plain" : "encrypted");
        for (const auto& file : WrittenFiles())
            std::filesystem::remove_all(Path(file));
        const auto sources = WriteSources(200000);
        int saveOnFirstDisk = -1;
        WriteSet(sources, {.BlockSize = 65536, .Level = 6, .SaveInfo = true, .Password = password}, &saveOnFirstDisk);
        EXPECT_EQ(saveOnFirstDisk, 0); // the reservation is the run's own; a second run reserves the same
        ASSERT_TRUE(FileExists(Path("set.zfc")));
        int last = 1;
        while (FileExists(Path(Format("set.%3.3d", last + 1))))
            ++last;
        ASSERT_GE(last, 3);

        int asked = 0;
        auto unpack = [&](const std::string& block) {
            TZipReader r(nullptr);
            r.SetZipName(Path(block));
            r.SetDestDir(Path("out"));
            r.SetPassword(password);
            r.OnBadPassword = [&](TObject*, int, std::string&) { ++asked; };
            r.SetDoAll(true);
            r.ReadZip();
            // The last block holds entry data before the directory, so no entry can end without it.
            EXPECT_EQ(r.EndCentral().CentralDisk, last - 1);
            EXPECT_GT(r.EndCentral().CentralOffset, 0u);
            return r.UnZip();
        };
        for (const std::string block : {"set.001", "set.002"}) {
            std::filesystem::remove_all(Path("out"));
            EXPECT_EQ(unpack(block), 3) << block;
            ExpectUnpacked(sources);
        }

        std::filesystem::remove_all(Path("out"));
        std::filesystem::remove(Path(Format("set.%3.3d", last)));
        try {
            unpack("set.001");
            ADD_FAILURE() << "a missing last block was not noticed";
        } catch (const EUserCanceled& e) {
            EXPECT_EQ(e.Message(), "User canceled loading new disk.");
        }
        EXPECT_EQ(asked, 0);
        // What came out before the run ended is whole; nothing else is there.
        int whole = 0;
        for (const auto& file : std::filesystem::directory_iterator(Path("out"))) {
            const std::string name = file.path().filename().string();
            ASSERT_TRUE(sources.count(name)) << name;
            EXPECT_EQ(ReadBytes(file.path().string()), sources.at(name)) << name;
            ++whole;
        }
        EXPECT_LT(whole, 3);
    }
}

TEST_F(DiskSetTest, BlocksTooSmallOrTooManyForTheEndRecordAreRefusedAndLeaveNothing) {
    // A reader takes disk numbers up to 999 only, and an end record split over two blocks is no end record.
    WriteBytes(Path("src/random.bin"), RandomBytes(150000, 3));
    struct TCase {
        const char* Name;
        int BlockSize;
        std::string Message;
    } cases[] = {
        {"more than 1000 blocks", 100, "A set holds at most 1000 blocks; a larger BlockSize is needed"},
        {"a block smaller than the end record", 21, "Not enough room to write archive"},
    };
    for (const auto& c : cases) {
        TZipWriter w(nullptr);
        w.SetZipName(Path("set.zip"));
        w.FilesList()->Add(Path("src/random.bin"));
        w.SetPackLevel(0);
        w.MultiZipInfo()->MultiMode = mmBlocks;
        w.MultiZipInfo()->FirstBlockSize = w.MultiZipInfo()->BlockSize = c.BlockSize;
        try {
            w.Zip();
            ADD_FAILURE() << c.Name << ": a set that cannot be read back was written";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message) << c.Name;
        }
        const std::vector<std::string> left = WrittenFiles();
        EXPECT_TRUE(left.empty()) << c.Name << " left " << left.size() << " files";
    }
}

TEST_F(DiskSetTest, ARewrittenSetLeavesNoBlockOrDirectoryCopyOfTheOldOne) {
    const auto large = WriteSources(400000);
    WriteSet(large, {.BlockSize = 65536, .Level = 0, .SaveInfo = true});
    ASSERT_TRUE(FileExists(Path("set.007")));
    ASSERT_TRUE(FileExists(Path("set.zfc")));
    std::filesystem::remove_all(Path("src"));
    const auto small = WriteSources(30000);
    WriteSet(small, {.BlockSize = 65536, .Level = 0});
    EXPECT_EQ(WrittenFiles(), (std::vector<std::string>{"set.001", "set.002"}));
    EXPECT_EQ(Unpack(Path("set.002")), 3);
    ExpectUnpacked(small);
    // The first block alone has no end record: without the old copy of the directory it lists nothing.
    TZipReader first(nullptr);
    first.SetZipName(Path("set.001"));
    first.ReadZip();
    EXPECT_EQ(first.GetCount(), 0);

    // A set that fits its first block becomes the archive itself; no block stays beside it.
    std::filesystem::remove_all(Path("src"));
    std::filesystem::remove_all(Path("out"));
    const auto tiny = WriteSources(100);
    WriteSet(tiny, {.BlockSize = 1457600, .Level = 0});
    EXPECT_EQ(WrittenFiles(), std::vector<std::string>{"set.zip"});

    // A set of several blocks replaces that archive too: left, it would open as the current set.
    std::filesystem::remove_all(Path("src"));
    WriteSet(WriteSources(30000), {.BlockSize = 65536, .Level = 0});
    EXPECT_EQ(WrittenFiles(), (std::vector<std::string>{"set.001", "set.002"}));
}

TEST_F(DiskSetTest, SpanningOntoRemovableDisksIsRefusedBeforeAnythingIsWritten) {
    WriteSources(1000);
    TZipWriter w(nullptr);
    w.SetZipName(Path("set.zip"));
    w.FilesList()->Add(Path("src/text.txt"));
    w.MultiZipInfo()->MultiMode = mmSpan;
    EXPECT_THROW(w.Zip(), EZipUnsupported);
    EXPECT_FALSE(FileExists(Path("set.zip")));
    EXPECT_FALSE(FileExists(Path("set.001")));
}

TEST_F(DiskSetTest, AZipSplitSetReadsAsMadeAndRenamedAndAMissingPartEndsTheRun) {
    REQUIRE_TOOL("zip");
    const TBytes random = RandomBytes(200000, 9);
    WriteBytes(Path("src/random.bin"), random);
    for (const bool renamed : {false, true}) {
        for (const auto& file : WrittenFiles())
            std::filesystem::remove_all(Path(file));
        const std::string last = ZipSplitSet("random.bin", renamed);
        ASSERT_FALSE(last.empty());
        EXPECT_EQ(Unpack(last), 1) << renamed;
        EXPECT_EQ(ReadBytes(Path("out/random.bin")), random) << renamed;

        std::filesystem::remove_all(Path("out"));
        std::filesystem::remove(Path(renamed ? "split.002" : "split.z02"));
        try {
            Unpack(last);
            ADD_FAILURE() << renamed << ": a missing part was not noticed";
        } catch (const EUserCanceled& e) {
            EXPECT_EQ(e.Message(), "User canceled loading new disk.") << renamed;
        }
        EXPECT_FALSE(FileExists(Path("out/random.bin"))) << renamed;
    }
}

TEST_F(DiskSetTest, AReaderMadeByAssignReadsTheSetWhetherItsSourceLivesOrNot) {
    REQUIRE_TOOL("zip");
    const TBytes random = RandomBytes(200000, 9);
    WriteBytes(Path("src/random.bin"), random);
    const std::string last = ZipSplitSet("random.bin", false);
    ASSERT_FALSE(last.empty());
    for (const bool sourceLives : {true, false}) {
        SCOPED_TRACE(sourceLives);
        std::filesystem::remove_all(Path("out"));
        auto source = std::make_unique<TZipReader>(nullptr);
        source->SetZipName(Path("split.zip"));
        source->ReadZip();
        TZipReader copy(nullptr);
        copy.Assign(source.get());
        if (!sourceLives) source.reset();
        copy.SetDestDir(Path("out"));
        copy.SetDoAll(true);
        EXPECT_EQ(copy.UnZip(), 1);
        EXPECT_EQ(ReadBytes(Path("out/random.bin")), random);
    }
}

// Handed on by a handler that fires it as itself, the built-in prompt knows
// no set to look in: it cancels rather than hand back the archive's own
// name, whose bytes are not the disk asked for.
TEST_F(DiskSetTest, TheBuiltInDiskPromptFiredByAnotherSenderCancels) {
    TZipReader reader(nullptr);
    TObject other;
    for (TObject* sender : {&other, static_cast<TObject*>(nullptr)}) {
        std::string name = Path("set.zip");
        reader.OnGetNextDisk(sender, 2, name);
        EXPECT_EQ(name, "");
    }
}

TEST_F(DiskSetTest, UpdatingAZipSplitSetWithDataDescriptorsKeepsEveryEntryWhole) {
    // zip -s with a password writes data descriptors, and entries run on across parts.
    REQUIRE_TOOL("zip");
    REQUIRE_TOOL("unzip");
    const std::map<std::string, TBytes> sources{{"a.txt", TextBytes(155000, 1)},
                                                {"b.bin", RandomBytes(100000, 2)},
                                                {"c.bin", {}},
                                                {"d.txt", TextBytes(13000, 3)},
                                                {"e.bin", RandomBytes(1 << 20, 4)}};
    for (const auto& [name, data] : sources)
        WriteBytes(Path("src/" + name), data);
    const std::string last = ZipSplitSet("-P pw *", true);
    ASSERT_FALSE(last.empty());
    WriteBytes(Path("src/added.txt"), TextBytes(1000, 5));

    TZipWriter w(nullptr);
    w.SetZipName(last);
    w.FilesList()->Add(Path("src/added.txt"));
    EXPECT_EQ(w.Zip(), 1);
    EXPECT_EQ(RunCommand("unzip -qq -P pw -t " + Quote(last)), 0);
    TZipReader r(nullptr);
    r.SetZipName(last);
    r.SetDestDir(Path("out"));
    r.SetPassword("pw");
    r.SetDoAll(true);
    EXPECT_EQ(r.UnZip(), 6);
    ExpectUnpacked(sources);
}

TEST_F(DiskSetTest, AFullDiskEndsTheSetWithNotEnoughRoomAndLeavesNoBlock) {
    // A block file that leads to /dev/full refuses every byte, as a full disk would.
    const auto sources = WriteSources(200000);
    for (const int fullBlock : {1, 3}) {
        auto fillUp = [&](int block) {
            if (block == fullBlock) std::filesystem::create_symlink("/dev/full", Path(Format("set.%3.3d", block)));
        };
        fillUp(1);
        TZipWriter w(nullptr);
        w.SetZipName(Path("set.zip"));
        for (const auto& entry : sources)
            w.FilesList()->Add(Path("src/" + entry.first));
        w.MultiZipInfo()->MultiMode = mmBlocks;
        w.MultiZipInfo()->FirstBlockSize = w.MultiZipInfo()->BlockSize = 65536;
        w.OnPrepareNextDisk = [&](TObject*, int disk) { fillUp(disk); };
        try {
            w.Zip();
            ADD_FAILURE() << "block " << fullBlock << ": the full disk was not noticed";
        } catch (const ENotEnoughRoom& e) {
            EXPECT_EQ(e.Message(), "Not enough room to write archive");
        }
        const std::vector<std::string> left = WrittenFiles();
        EXPECT_TRUE(left.empty()) << "block " << fullBlock << " left " << left.front();
    }
}
