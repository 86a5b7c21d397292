// The on-disk records: finding the end record, names in GBK and UTF-8, the
// size of a written central header, the retry over a wrongly declared extra
// field, and Zip64 refused where a field needs it.
#include "zip/ZipFormat.h"

#include <gtest/gtest.h>

#include "ZipTestSupport.h"
#include "zip/ZipExceptions.h"
#include "zip/ZipReader.h"

using namespace zip;
using namespace ziptest;

namespace {

TBytes Bytes(const std::string& s) {
    return TBytes(s.begin(), s.end());
}

class ZipFormatTest : public TZipTest {
protected:
    bool FindIn(const TBytes& bytes, TEndCentral& end) {
        TMemoryStream stream;
        if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
        return FindEndRecord(end, stream);
    }
    int Count(const std::string& archive) {
        TZipReader r(nullptr);
        r.SetZipName(archive);
        r.ReadZip();
        return r.GetCount();
    }
};

} // namespace

TEST_F(ZipFormatTest, EndRecordSearch) {
    TEndCentral end;
    EXPECT_TRUE(FindIn({}, end));
    EXPECT_EQ(end.TotalEntries, 0);
    EXPECT_FALSE(FindIn(TBytes(10, 'x'), end));

    WriteRawZip(Path("long.zip"), {{"a", Bytes("1")}}, std::string(65535, 'c'));
    ASSERT_TRUE(FindIn(ReadBytes(Path("long.zip")), end));
    EXPECT_EQ(end.TotalEntries, 1);
    EXPECT_EQ(end.CommentLength, 65535);

    TBytes disk1000 = ReadBytes(Path("long.zip"));
    const size_t record = disk1000.size() - 22 - 65535;
    disk1000[record + 4] = 0xE8; // this disk = 1000
    disk1000[record + 5] = 0x03;
    EXPECT_FALSE(FindIn(disk1000, end));
}

TEST_F(ZipFormatTest, NamesWithFoldersAreSplitAndWrittenBackWithSlashes) {
    WriteRawZip(Path("a.zip"), {{"one/two\\three.txt", Bytes("x")}});
    TZipReader r(nullptr);
    r.SetZipName(Path("a.zip"));
    r.ReadZip();
    ASSERT_EQ(r.GetCount(), 1);
    EXPECT_EQ(r.GetEntry(0)->Directory(), "one/two/");
    EXPECT_EQ(r.GetEntry(0)->FileName(), "three.txt");
    TZipHeaderInfo e;
    e.SetDirectory("folder");
    e.SetFileName("淺.txt");
    EXPECT_EQ(e.Directory(), "folder/");
    EXPECT_EQ(e.StoredName(), "folder/\x9C\x5C.txt"); // GBK, trail byte 0x5C kept as it is
    EXPECT_EQ(e.Flag & FlagUtf8Name, 0);
    e.SetFileName("😀");
    EXPECT_EQ(e.StoredName(), "folder/😀");
    EXPECT_EQ(e.Flag & FlagUtf8Name, FlagUtf8Name);
}

// The writer sizes the central directory and keeps each header within one
// block by this size: it must be what the header writer writes, a comment
// not read in and an extra field dropped after a wrong declaration included.
TEST_F(ZipFormatTest, ACentralHeadersSizeIsWhatItsWriterWrites) {
    const struct {
        const char* Name;
        std::string Extra;
        uint16_t DeclaredExtra; // as the header that was read declared it
        const char* Comment;    // nullptr: a comment of 7 bytes not read in
    } cases[] = {
        {"a bare name", "", 0, ""},
        {"an extra field", std::string(9, 'x'), 9, ""},
        {"an extra field declared but dropped", "", 5, ""},
        {"a comment read in", "", 0, "comment"},
        {"a comment not read in", "", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TZipHeaderInfo entry;
        entry.SetFileName("folder/name.txt");
        entry.ExtraField = c.Extra;
        entry.ExtraFieldLength = c.DeclaredExtra;
        if (c.Comment) {
            entry.SetFileComment(c.Comment);
        } else {
            entry.FileCommentLength = 7;
            entry.CommentLoaded = false;
        }
        TMemoryStream stream;
        WriteCentralHeader(entry, stream);
        EXPECT_EQ(entry.CentralHeaderSize(), stream.Size());
    }
}

TEST_F(ZipFormatTest, GbkNameWithBackslashTrailByteReadsWhole) {
    WriteRawZip(Path("a.zip"), {{"\x9C\x5C\xB1\xED.txt", Bytes("x")}}); // 淺表.txt in GBK
    TZipReader r(nullptr);
    r.SetZipName(Path("a.zip"));
    r.ReadZip();
    EXPECT_EQ(r.GetEntry(0)->Directory(), "");
    EXPECT_EQ(r.GetFilename(0), "淺表.txt");
}

TEST_F(ZipFormatTest, AWronglyDeclaredExtraFieldStillYieldsTheNextEntry) {
    WriteRawZip(Path("a.zip"), {{"one", Bytes("1")}, {"two", Bytes("2")}});
    TBytes bytes = ReadBytes(Path("a.zip"));
    // Declare a 5-byte extra field in the first central header that is not there.
    const size_t central = bytes.size() - 22 - 2 * (46 + 3);
    bytes[central + 30] = 5;
    WriteBytes(Path("b.zip"), bytes);
    EXPECT_EQ(Count(Path("b.zip")), 2);
}

TEST_F(ZipFormatTest, Zip64IsRefusedOnlyWhereAFieldIsEscapedToIt) {
    WriteRawZip(Path("a.zip"), {{"one", Bytes("1")}});
    const TBytes classic = ReadBytes(Path("a.zip"));
    // A Zip64 end-of-directory locator just before the end record, whose fields from the given one
    // on say "see Zip64": the offset alone, every field down to the disk numbers (as some writers
    // do), or none (a writer that adds the locator to a whole classic record).
    const struct {
        size_t FirstMarked;
        bool Refused;
    } cases[] = {{16, true}, {4, true}, {20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FirstMarked);
        TBytes bytes = classic;
        TBytes locator;
        Put32(locator, 0x07064B50);
        Put32(locator, 0);
        Put32(locator, 0);
        Put32(locator, 0);
        Put32(locator, 1);
        bytes.insert(bytes.end() - 22, locator.begin(), locator.end());
        for (size_t at = c.FirstMarked; at < 20; ++at)
            bytes[bytes.size() - 22 + at] = 0xFF;
        WriteBytes(Path("z64.zip"), bytes);
        try {
            EXPECT_EQ(Count(Path("z64.zip")), 1);
            EXPECT_FALSE(c.Refused) << "a Zip64 archive was taken";
        } catch (const EZipUnsupported& e) {
            EXPECT_TRUE(c.Refused) << "a whole classic archive was refused";
            EXPECT_EQ(e.Message(), "Zip64 archives are not supported");
        }
    }
}

TEST_F(ZipFormatTest, ACentralZip64FieldIsRefusedOnlyWhereTheHeaderEscapesToIt) {
    // Central header of "one": a Zip64 extra field (tag 1, 8 bytes) is added, the header's
    // compressed size escaped or left whole.
    for (const bool escaped : {false, true}) {
        SCOPED_TRACE(escaped);
        WriteRawZip(Path("a.zip"), {{"one", Bytes("1")}});
        TBytes bytes = ReadBytes(Path("a.zip"));
        const size_t central = bytes.size() - 22 - (46 + 3);
        TBytes extra;
        Put16(extra, 1);
        Put16(extra, 8);
        Put32(extra, 1);
        Put32(extra, 0);
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(central + 46 + 3), extra.begin(), extra.end());
        bytes[central + 30] = static_cast<uint8_t>(extra.size());
        bytes[bytes.size() - 22 + 12] = static_cast<uint8_t>(46 + 3 + extra.size()); // central size
        if (escaped)
            for (size_t at = 20; at < 24; ++at)
                bytes[central + at] = 0xFF;
        WriteBytes(Path("z64.zip"), bytes);
        if (escaped)
            EXPECT_THROW(Count(Path("z64.zip")), EZipUnsupported);
        else
            EXPECT_EQ(Count(Path("z64.zip")), 1);
    }
}
