// Streams on memory, strings and POSIX file descriptors. Read and Write are
// thin so that buffered streams built on them stay cheap.
#include "platform/rtl/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

void TStream::ReadBuffer(void* Buffer, Integer Count) {
    // A Count of 0 returns without calling Read. A negative Count raises, since Read returns 0 for
    // it.
    if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Integer Count) {
    if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

// The size is found by seeking to the end and then back, so the position is left unchanged.
Int64 TStream::Size() {
    const Int64 pos = Seek(0, soCurrent);
    const Int64 size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

// The base stream cannot resize, so it ignores the request.
void TStream::SetSize(Int64) {}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
    // A Count of 0 means the whole source: it is rewound, and Size gives the count.
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->Size();
    }
    constexpr Integer BufferSize = 64 * 1024;
    // The buffer holds at most 64 KiB and at least one byte, so copying 100000 bytes takes two
    // rounds of 65536 and 34464.
    std::vector<char> buffer(size_t(std::min<Int64>(std::max<Int64>(Count, 1), BufferSize)));
    for (Int64 left = Count; left > 0;) {
        const Integer n = Integer(std::min<Int64>(left, Int64(buffer.size())));
        // A source shorter than Count raises EReadError here, after the earlier rounds have
        // already been written.
        Source->ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return Count;
}

// ---- THandleStream / TFileStream ------------------------------------------------------

// A read or seek the disk refused: no end of the file, and never told as one.
[[noreturn]] static void RaiseRefused(const char* What) {
    // errno is saved first, because building the message can change it.
    const int error = errno;
    throw EOSError(std::string(What) + ": " + std::strerror(error), error);
}

Integer THandleStream::Read(void* Buffer, Integer Count) {
    if (Count <= 0) return 0;
    Integer done = 0;
    // Keeps reading until Count bytes are in or the file ends. EINTR retries, an error raises, and
    // only a zero-byte read ends the read short.
    while (done < Count) {
        const ssize_t n = ::read(FHandle, static_cast<char*>(Buffer) + done, size_t(Count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) RaiseRefused("Stream read error");
        if (n == 0) break;
        done += Integer(n);
    }
    return done;
}

Integer THandleStream::Write(const void* Buffer, Integer Count) {
    if (Count <= 0) return 0;
    Integer done = 0;
    while (done < Count) {
        const ssize_t n = ::write(FHandle, static_cast<const char*>(Buffer) + done, size_t(Count - done));
        if (n < 0 && errno == EINTR) continue;
        // A failed or zero-byte write ends the loop with a short count instead of raising;
        // WriteBuffer turns that into EWriteError.
        if (n <= 0) break;
        done += Integer(n);
    }
    return done;
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    const off_t r = ::lseek(FHandle, off_t(Offset), whence);
    // A place before the start is the caller's own mistake, told by -1.
    if (r < 0 && errno != EINVAL) RaiseRefused("Seek error");
    return r < 0 ? -1 : Int64(r);
}

// The position is read before truncating. If it lay past the new end it is moved to that end,
// while growing the file leaves it alone.
void THandleStream::SetSize(Int64 NewSize) {
    const Int64 pos = Position();
    if (::ftruncate(FHandle, off_t(NewSize)) != 0) throw EWriteError("Stream write error");
    if (pos > NewSize) Seek(NewSize, soBeginning);
}

// All bits of fmCreate must be present. Share flags use only the low byte, so fmCreate |
// fmShareDenyWrite still creates.
static bool IsCreateMode(Word Mode) {
    return (Mode & fmCreate) == fmCreate;
}

static int OpenFile(const std::string& FileName, Word Mode) {
    // New files ask for mode 0666, which the process umask narrows.
    if (IsCreateMode(Mode)) return ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    int flags = O_RDONLY;
    // The low two bits pick the access; fmOpenRead and the value 3 both open read-only, and share
    // flags are ignored.
    if ((Mode & 3) == fmOpenWrite)
        flags = O_WRONLY;
    else if ((Mode & 3) == fmOpenReadWrite)
        flags = O_RDWR;
    const int fd = ::open(FileName.c_str(), flags | O_CLOEXEC);
    // A folder opens for reading on POSIX but is no file to stream.
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        // EISDIR is set so the constructor's message names the reason.
        errno = EISDIR;
        return -1;
    }
    return fd;
}

TFileStream::TFileStream(const std::string& AFileName, Word Mode)
    : THandleStream(OpenFile(AFileName, Mode)), FFileName(AFileName) {
    // The errno left by OpenFile words the message, and create and open failures raise different
    // classes.
    if (FHandle < 0) {
        const std::string reason = std::strerror(errno);
        if (IsCreateMode(Mode)) throw EFCreateError("Cannot create file \"" + AFileName + "\". " + reason);
        throw EFOpenError("Cannot open file \"" + AFileName + "\". " + reason);
    }
}

TFileStream::~TFileStream() {
    // The handle is closed only when the open succeeded.
    if (FHandle >= 0) ::close(FHandle);
}

// ---- Streams over a byte buffer in memory ------------------------------------------------
// TMemoryStream and TStringStream differ only in the container that holds
// their bytes; these carry the position rules both share.
namespace {

// A negative position, or one at or past the end, reads nothing. Otherwise the count is cut at the
// end: size 10, position 7 and Count 5 read 3 bytes and leave the position at 10.
template <class Buffer> Integer ReadBufferAt(const Buffer& Data, Int64& Position, void* Out, Integer Count) {
    const Int64 size = Int64(Data.size());
    if (Count <= 0 || Position < 0 || Position >= size) return 0;
    const Integer n = Integer(std::min<Int64>(Count, size - Position));
    std::memcpy(Out, Data.data() + Position, size_t(n));
    Position += n;
    return n;
}

// Writing past the end grows the buffer first, and resize fills the gap with zero bytes. Size 4,
// position 8 and two bytes give size 10, with bytes 4 to 7 zero. A negative position writes
// nothing.
template <class Buffer> Integer WriteBufferAt(Buffer& Data, Int64& Position, const void* In, Integer Count) {
    if (Count <= 0 || Position < 0) return 0;
    const Int64 end = Position + Count;
    if (end > Int64(Data.size())) Data.resize(size_t(end));
    std::memcpy(Data.data() + Position, In, size_t(Count));
    Position = end;
    return Count;
}

// The position is set without clamping, so it may fall before the start or past the end; the read
// and write helpers above handle both cases. The new position is returned.
Int64 SeekWithin(Int64 Size, Int64& Position, Int64 Offset, TSeekOrigin Origin) {
    switch (Origin) {
    case soBeginning:
        Position = Offset;
        break;
    case soCurrent:
        Position += Offset;
        break;
    case soEnd:
        Position = Size + Offset;
        break;
    }
    return Position;
}

// A negative size empties the buffer, and a position beyond the new size is pulled back to it.
template <class Buffer> void ResizeBuffer(Buffer& Data, Int64& Position, Int64 NewSize) {
    Data.resize(size_t(std::max<Int64>(NewSize, 0)));
    if (Position > NewSize) Position = NewSize;
}

} // namespace

// ---- TMemoryStream --------------------------------------------------------------------

Integer TMemoryStream::Read(void* Buffer, Integer Count) { return ReadBufferAt(FData, FPosition, Buffer, Count); }

Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
    return WriteBufferAt(FData, FPosition, Buffer, Count);
}

Int64 TMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    return SeekWithin(Int64(FData.size()), FPosition, Offset, Origin);
}

void TMemoryStream::SetSize(Int64 NewSize) { ResizeBuffer(FData, FPosition, NewSize); }

void TMemoryStream::Clear() {
    FData.clear();
    // shrink_to_fit also gives the memory back, so any pointer taken from Memory is invalid
    // afterwards.
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
    // The whole of Stream is copied from its start, whatever its position, and this stream is left
    // at position 0. A short read raises EReadError.
    Stream->SetPosition(0);
    const Int64 size = Stream->Size();
    SetSize(size);
    if (size > 0) Stream->ReadBuffer(FData.data(), Integer(size));
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TMemoryStream::SaveToStream(TStream* Stream) {
    // The whole buffer is written, whatever the position, and an empty stream writes nothing.
    if (!FData.empty()) Stream->WriteBuffer(FData.data(), Integer(FData.size()));
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
    // fmCreate truncates an existing file.
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

// ---- TStringStream --------------------------------------------------------------------

Integer TStringStream::Read(void* Buffer, Integer Count) {
    return ReadBufferAt(FDataString, FPosition, Buffer, Count);
}

Integer TStringStream::Write(const void* Buffer, Integer Count) {
    return WriteBufferAt(FDataString, FPosition, Buffer, Count);
}

Int64 TStringStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    return SeekWithin(Int64(FDataString.size()), FPosition, Offset, Origin);
}

void TStringStream::SetSize(Int64 NewSize) { ResizeBuffer(FDataString, FPosition, NewSize); }

std::string TStringStream::ReadString(Integer Count) {
    const Int64 size = Int64(FDataString.size());
    // The count is cut at the end of the string and is never negative. Size 10, position 8 and
    // Count 5 give 2 bytes; at position 12 the result is empty and the position does not move.
    const Int64 n = std::clamp<Int64>(std::min<Int64>(Count, size - FPosition), 0, size);
    std::string r = FDataString.substr(size_t(std::min(FPosition, size)), size_t(n));
    FPosition += n;
    return r;
}

void TStringStream::WriteString(const std::string& AString) {
    // Writes at the position, overwriting bytes first and then extending the string.
    Write(AString.data(), Integer(AString.size()));
}
