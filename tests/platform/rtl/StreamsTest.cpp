// Streams: short reads and writes, the error texts, 64-bit positions and
// the file modes.
#include <gtest/gtest.h>

#include <sys/syscall.h>

#include <cerrno>
#include <cstring>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UnopenableFolders.h"

namespace {

// The message of the exception of class E that Action raises.
template <typename E, typename F> std::string MessageOf(F Action) {
    try {
        Action();
    } catch (const E& e) {
        return e.Message();
    }
    return "no exception";
}

TEST(StreamsTest, ReadAndWriteBufferInsistOnEveryByte) {
    TMemoryStream stream;
    stream.WriteBuffer("abcdef", 6);
    // The stream holds six bytes, so from position 4 only two remain: Read returns the 2 it moved,
    // while ReadBuffer asked for 3 must raise EReadError rather than return short.
    stream.SetPosition(4);
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 8), 2) << "Read moves what there is";
    EXPECT_EQ(std::string(buffer, 2), "ef");
    stream.SetPosition(4);
    try {
        stream.ReadBuffer(buffer, 3);
        // FAIL() returns from the test, so it is reached only when ReadBuffer did not raise.
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Stream read error");
    }
}

TEST(StreamsTest, WritingToAReadOnlyFileRaisesWriteError) {
    TScratchFolder folder;
    { TFileStream create(folder / "f.bin", fmCreate); }
    // The block above creates the file and closes it when create leaves scope. This stream opens
    // the existing file read-only, where Write reports 0 bytes and only WriteBuffer turns that
    // short count into EWriteError.
    TFileStream stream(folder / "f.bin", fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(stream.Write("x", 1), 0);
    try {
        stream.WriteBuffer("x", 1);
        FAIL() << "no exception";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Stream write error");
    }
}

TEST(StreamsTest, OpenAndCreateFailuresNameTheFile) {
    TScratchFolder folder;
    const std::string missing = folder / "missing.dat";
    // The text must match exactly: the full path in quotes, then the system's description of the
    // failure.
    EXPECT_EQ(MessageOf<EFOpenError>([&] { TFileStream s(missing, fmOpenRead); }),
              "Cannot open file \"" + missing + "\". No such file or directory");
    const std::string noFolder = folder / "no/such/file.dat";
    // The folders no/such do not exist under the scratch folder, so fmCreate fails and raises
    // EFCreateError, not EFOpenError.
    EXPECT_EQ(MessageOf<EFCreateError>([&] { TFileStream s(noFolder, fmCreate); }),
              "Cannot create file \"" + noFolder + "\". No such file or directory");
    EXPECT_THROW(TFileStream(folder.Path(), fmOpenRead), EFOpenError) << "a folder is no file";
}

// A read or a seek the disk refuses is no end of the file: it raises, with
// the system's errno, where the end reads short and a place before the
// start is -1, as ever.
TEST(StreamsTest, AReadOrSeekTheDiskRefusesRaisesAndIsNoEndOfTheFile) {
    TScratchFolder folder;
    {
        TFileStream create(folder / "f.bin", fmCreate);
        create.WriteBuffer("abcdef", 6);
    }
    TFileStream stream(folder / "f.bin", fmOpenRead);
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 8), 6);
    // After the read the position is 6, and 6 + (-7) = -1 lies before the start.
    EXPECT_EQ(stream.Seek(-7, soCurrent), -1);
    // Each case pairs a syscall number with an errno; both go to RunWhereCallFails together with
    // the lambda below.
    const struct {
        const char* Call;
        long Number;
        int Error;
    } cases[] = {{"read", __NR_read, EIO}, {"lseek", __NR_lseek, EIO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Call);
        // The lambda reports its outcome as text, "read N" or "raised E" with the EOSError's
        // ErrorCode, so it can be compared once RunWhereCallFails returns.
        const std::string told = RunWhereCallFails({c.Number, c.Error}, [&folder]() -> std::string {
            TFileStream refused(folder / "f.bin", fmOpenRead);
            char bytes[8] = {};
            try {
                // Both a seek and a read are made, so a failure of either call ends in the catch
                // below.
                refused.Seek(2, soBeginning);
                return "read " + std::to_string(refused.Read(bytes, 8));
            } catch (const EOSError& failure) {
                return "raised " + std::to_string(failure.ErrorCode);
            }
        });
        // GTEST_SKIP ends the whole test here, including any cases not yet run.
        if (told == "unsupported" || told == ThreadedText) GTEST_SKIP() << told;
        EXPECT_EQ(told, "raised " + std::to_string(c.Error));
    }
}

TEST(StreamsTest, FileModesAndSeekOrigins) {
    TScratchFolder folder;
    const std::string name = folder / "data.bin";
    {
        TFileStream stream(name, fmCreate | fmShareExclusive);
        stream.WriteBuffer("0123456789", 10);
        // Trace: ten bytes written; -3 from the end gives 7, +1 from there gives 8, 2 from the
        // start gives 2; "ab" overwrites bytes 2 and 3 to make 0123 into 01ab; SetSize(6) cuts the
        // data to 01ab45.
        EXPECT_EQ(stream.Seek(-3, soFromEnd), 7);
        EXPECT_EQ(stream.Seek(1, soFromCurrent), 8);
        EXPECT_EQ(stream.Seek(2, soFromBeginning), 2);
        stream.WriteBuffer("ab", 2);
        stream.SetSize(6);
        EXPECT_EQ(stream.Size(), 6);
    }
    {
        TFileStream stream(name, fmOpenReadWrite);
        // fmOpenReadWrite keeps the six bytes. Seeking to the end and writing Z makes 01ab45Z,
        // seven bytes.
        stream.Seek(0, soEnd);
        stream.WriteBuffer("Z", 1);
    }
    TFileStream stream(name, fmOpenRead);
    char buffer[16] = {};
    // buffer was zeroed and holds 16 bytes, so after the seven bytes are read the eighth is still
    // 0 and EXPECT_STREQ can compare it as a C string.
    stream.ReadBuffer(buffer, Integer(stream.Size()));
    EXPECT_STREQ(buffer, "01ab45Z");
    { TFileStream truncate(name, fmCreate); }
    EXPECT_EQ(TFileStream(name, fmOpenRead).Size(), 0) << "fmCreate truncates";
}

TEST(StreamsTest, PositionsBeyondFourGigabytes) {
    TScratchFolder folder;
    TFileStream stream(folder / "sparse.bin", fmCreate);
    // 5 << 30 is 5368709120, plus 7 gives 5368709127, which lies above 2^32.
    const Int64 far = (Int64(5) << 30) + 7;
    EXPECT_EQ(stream.Seek(far, soBeginning), far);
    // One byte written at that place makes both the size and the position far + 1.
    stream.WriteBuffer("!", 1);
    EXPECT_EQ(stream.Size(), far + 1);
    EXPECT_EQ(stream.Position(), far + 1);
    TMemoryStream memory;
    EXPECT_EQ(memory.Seek(far, soBeginning), far) << "a memory stream keeps a 64-bit position too";
}

TEST(StreamsTest, MemoryStreamCopyAndFiles) {
    TScratchFolder folder;
    TMemoryStream source;
    std::string data(200000, 'x');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    source.WriteBuffer(data.data(), Integer(data.size()));
    TMemoryStream copy;
    EXPECT_EQ(copy.CopyFrom(&source, 0), Int64(data.size())) << "0 copies all from the start";
    EXPECT_EQ(std::memcmp(copy.Memory(), data.data(), data.size()), 0);
    source.SetPosition(10);
    TStringStream part;
    // The source stands at 10, so a count of 5 copies bytes 10 to 14 from there, not from the
    // start.
    part.CopyFrom(&source, 5);
    EXPECT_EQ(part.DataString(), data.substr(10, 5));
    // The source now stands at 15, so asking for 200000 bytes finds only 199985 and raises
    // EReadError.
    EXPECT_THROW(part.CopyFrom(&source, Int64(data.size())), EReadError) << "a short source";

    copy.SaveToFile(folder / "copy.bin");
    TMemoryStream loaded;
    loaded.LoadFromFile(folder / "copy.bin");
    EXPECT_EQ(loaded.Size(), Int64(data.size()));
    EXPECT_EQ(loaded.Position(), 0);
    loaded.Clear();
    EXPECT_EQ(loaded.Size(), 0);
    // Writing past the end fills the gap with zeros.
    loaded.Seek(3, soBeginning);
    loaded.WriteBuffer("a", 1);
    EXPECT_EQ(std::string(static_cast<const char*>(loaded.Memory()), 4), std::string("\0\0\0a", 4));
    // The position -10 is accepted; reading there returns 0 instead of raising.
    loaded.Seek(-10, soBeginning);
    char c;
    EXPECT_EQ(loaded.Read(&c, 1), 0) << "a position before the start reads nothing";
}

TEST(StreamsTest, StringStreamReadsAndWritesText) {
    // The constructor's text is the stream's data and the position starts at 0, so two bytes read
    // give "he".
    TStringStream stream("hello");
    EXPECT_EQ(stream.ReadString(2), "he");
    stream.Seek(0, soEnd);
    stream.WriteString(" world");
    EXPECT_EQ(stream.DataString(), "hello world");
    stream.SetPosition(6);
    // From position 6 only five bytes remain, so ReadString(100) returns "world" alone.
    EXPECT_EQ(stream.ReadString(100), "world");
}

} // namespace
