// The zip records, the entry and end-record objects and the entry list.
#include "zip/ZipFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Utf8.h"
#include "zip/ZipExceptions.h"
#include "zip/ZipUtils.h"

namespace zip {

namespace {

// Writes v low byte first, as the zip records store numbers; Put32 writes the low half first.
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, static_cast<uint16_t>(v));
    Put16(p + 2, static_cast<uint16_t>(v >> 16));
}

bool IsAscii(const std::string& s) {
    // Also true for an empty string.
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

constexpr uint8_t HostUnix = 3;
constexpr uint8_t HostMacOS = 19;

// Bit 11 clear means GBK, the code page of the archives this program exchanges.
// Names from a Unix host are in that system's own encoding, UTF-8 in practice, as
// zip tools there write them without setting the bit; and bytes that are not GBK
// but are valid UTF-8 come from a tool that wrote UTF-8 without saying so.
std::string DecodeName(const std::string& raw, bool utf8, bool unixHost) {
    // Names flagged as UTF-8, and pure ASCII names, are kept as stored.
    if (utf8 || IsAscii(raw)) return raw;
    if (unixHost && Utf8IsValid(raw)) return raw;
    std::string decoded = GbkToUtf8(raw);
    // If the GBK reading does not convert back to the same bytes and the bytes are valid UTF-8,
    // they are taken as UTF-8.
    if (Utf8ToGbk(decoded) != raw && Utf8IsValid(raw)) return raw;
    return decoded;
}

bool ReadExact(TStream& stream, void* buffer, int count) {
    // A count of 0 succeeds without reading; any short read fails.
    return count == 0 || stream.Read(buffer, count) == count;
}

bool ReadText(TStream& stream, std::string& text, int length) {
    text.assign(static_cast<size_t>(length), '\0');
    return ReadExact(stream, text.data(), length);
}

} // namespace

void WriteArchive(TStream& stream, const void* buffer, int count) {
    // A short write throws ENotEnoughRoom; a count of 0 or less writes nothing.
    if (count > 0 && stream.Write(buffer, count) != count) throw ENotEnoughRoom(SNotEnoughRoom);
}

void TZipHeaderInfo::SetFileName(const std::string& value) {
    FFileName = value;
    EncodeName();
}

void TZipHeaderInfo::SetDirectory(const std::string& value) {
    FDirectory = value;
    // A directory gets a trailing slash unless it is empty or already ends in one.
    if (!FDirectory.empty() && FDirectory.back() != '/') FDirectory += '/';
    EncodeName();
}

void TZipHeaderInfo::EncodeName() {
    const std::string name = FullName();
    // Elsewhere "\" may part folders, as it does on Windows; a name holding one is stored as made on
    // Unix, so that readers (this one too) take it as the character it is here, and in UTF-8, as
    // they take such names.
    const bool unixName = name.find('\\') != std::string::npos;
    // The high byte of VersionMadeBy names the host: Unix for a name holding a backslash, 0
    // otherwise. The low byte is kept.
    VersionMadeBy = static_cast<uint16_t>((unixName ? HostUnix << 8 : 0) | (VersionMadeBy & 0xFF));
    // The name is stored as GBK with the UTF-8 flag clear when every character has a GBK form and
    // it is not a Unix name with non-ASCII text; otherwise it is stored as is with the flag set.
    if (IsGbkRepresentable(name) && (!unixName || IsAscii(name))) {
        FStoredName = Utf8ToGbk(name);
        Flag &= static_cast<uint16_t>(~FlagUtf8Name);
    } else {
        FStoredName = name;
        Flag |= FlagUtf8Name;
    }
    // The length is capped at 0xFFFF; the headers write only FileNameLength bytes of the stored
    // name.
    FileNameLength = static_cast<uint16_t>(std::min<size_t>(FStoredName.size(), 0xFFFF));
}

void TZipHeaderInfo::SetStoredName(const std::string& raw) {
    FStoredName = raw;
    FileNameLength = static_cast<uint16_t>(raw.size());
    // Separators are turned on the decoded text: a GBK trail byte can be 0x5C.
    std::string name = DecodeName(raw, Flag & FlagUtf8Name, MadeOnUnix());
    // Only names not made on Unix have backslashes turned into slashes; on Unix a backslash stays
    // part of the name.
    if (!MadeOnUnix()) name = ToForwardSlashes(name);
    // The folder and name parts are split on the slashes that remain.
    FDirectory = FolderPart(name);
    FFileName = NamePart(name);
}

bool TZipHeaderInfo::MadeOnUnix() const {
    const uint8_t host = static_cast<uint8_t>(VersionMadeBy >> 8);
    // Unix and macOS hosts both count as Unix.
    return host == HostUnix || host == HostMacOS;
}

void TZipHeaderInfo::SetFileComment(const std::string& value) {
    FileComment = value;
    // The length is capped at 0xFFFF, and CommentLoaded records that the comment text is held.
    FileCommentLength = static_cast<uint16_t>(std::min<size_t>(value.size(), 0xFFFF));
    CommentLoaded = true;
}

void TZipHeaderInfo::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TZipHeaderInfo*>(source)) {
        *this = *other;
        return;
    }
    TPersistent::Assign(source);
}

void TZipHeaderInfo::AssignTo(TPersistent* dest) {
    if (auto* other = dynamic_cast<TZipHeaderInfo*>(dest)) {
        *other = *this;
        return;
    }
    TPersistent::AssignTo(dest);
}

void TEndCentral::Clear() {
    Signature = EndSignature;
    ThisDisk = CentralDisk = EntriesThisDisk = TotalEntries = CommentLength = 0;
    CentralSize = CentralOffset = 0;
    Comment.clear();
    CommentLoaded = false;
    CommentPosition = 0;
    // The record is reset to an empty one with the end signature, no comment, and not marked
    // changed.
    Changed = false;
}

void TEndCentral::SetComment(const std::string& value) {
    Comment = value;
    CommentLength = static_cast<uint16_t>(std::min<size_t>(value.size(), 0xFFFF));
    CommentLoaded = true;
    // Changed marks the record as edited.
    Changed = true;
}

void TEndCentral::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TEndCentral*>(source)) {
        *this = *other;
        return;
    }
    TPersistent::Assign(source);
}

TSortedZip::TSortedZip(TZipSortMode sortMode, bool ownsObjects)
    : TSortedObjectList(ownsObjects, sortMode == ByNone && ownsObjects ? dupError : dupAccept), FSortMode(sortMode) {}

int TSortedZip::Compare(const void* key1, const void* key2) const {
    const auto* a = static_cast<const TZipHeaderInfo*>(static_cast<const TObject*>(key1));
    const auto* b = static_cast<const TZipHeaderInfo*>(static_cast<const TObject*>(key2));
    auto order = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : 0; };
    switch (FSortMode) {
    case ByName:
        // Names compare without regard to case.
        return CompareText(a->FullName(), b->FullName());
    case ByFileName:
        return CompareText(a->FileName(), b->FileName());
    case ByDirectoryName:
        return CompareText(a->Directory(), b->Directory());
    case ByDate:
        return order(a->FileDate, b->FileDate);
    case ByCompressedSize:
        return order(a->CompressedSize, b->CompressedSize);
    case ByUnCompressedSize:
        return order(a->UncompressedSize, b->UncompressedSize);
    case ByRate:
        return order(Percentage(a->CompressedSize, a->UncompressedSize),
                     Percentage(b->CompressedSize, b->UncompressedSize));
    case ByNone:
        break;
    }
    // Only ByNone reaches this order in the archive, by disk number then offset. The other modes
    // return directly, so equal keys stay equal.
    if (a->DiskNumberStart != b->DiskNumberStart) return order(a->DiskNumberStart, b->DiskNumberStart);
    return order(a->RelativeOffset, b->RelativeOffset);
}

void WriteLocalHeader(TZipHeaderInfo& entry, TStream& stream) {
    // The header's own start is recorded, for the central header to point back to.
    entry.RelativeOffset = static_cast<uint32_t>(stream.Position());
    uint8_t h[LocalHeaderSize];
    // The layout is signature, version needed, flag, method, DOS date and time, CRC, both sizes,
    // name length and extra length, all little-endian.
    Put32(h, LocalSignature);
    Put16(h + 4, entry.VersionNeeded);
    Put16(h + 6, entry.Flag);
    Put16(h + 8, entry.CompressionMethod);
    Put32(h + 10, entry.FileDate);
    Put32(h + 14, entry.CRC32);
    Put32(h + 18, entry.CompressedSize);
    Put32(h + 22, entry.UncompressedSize);
    Put16(h + 26, entry.FileNameLength);
    Put16(h + 28, 0); // the engine writes no local extra field
    entry.LocalExtraFieldLength = 0;
    WriteArchive(stream, h, LocalHeaderSize);
    WriteArchive(stream, entry.StoredName().data(), entry.FileNameLength);
}

void WriteCentralHeader(const TZipHeaderInfo& entry, TStream& stream) {
    uint8_t h[CentralHeaderSize];
    Put32(h, CentralSignature);
    Put16(h + 4, entry.VersionMadeBy);
    Put16(h + 6, entry.VersionNeeded);
    Put16(h + 8, entry.Flag);
    Put16(h + 10, entry.CompressionMethod);
    Put32(h + 12, entry.FileDate);
    Put32(h + 16, entry.CRC32);
    Put32(h + 20, entry.CompressedSize);
    Put32(h + 24, entry.UncompressedSize);
    Put16(h + 28, entry.FileNameLength);
    // The extra field's length comes from its bytes, not from ExtraFieldLength.
    Put16(h + 30, static_cast<uint16_t>(entry.ExtraField.size()));
    // The same WrittenCommentLength sets the field and the number of bytes written, so the two
    // agree.
    Put16(h + 32, entry.WrittenCommentLength());
    Put16(h + 34, entry.DiskNumberStart);
    Put16(h + 36, entry.InternalAttributes);
    Put32(h + 38, entry.ExternalAttributes);
    Put32(h + 42, entry.RelativeOffset);
    WriteArchive(stream, h, CentralHeaderSize);
    WriteArchive(stream, entry.StoredName().data(), entry.FileNameLength);
    WriteArchive(stream, entry.ExtraField.data(), static_cast<int>(entry.ExtraField.size()));
    WriteArchive(stream, entry.FileComment.data(), entry.WrittenCommentLength());
}

bool ReadCentralHeader(TZipHeaderInfo& entry, TStream& stream) {
    // On any failure the stream goes back to where the record began and entry is left as it was,
    // since no field is set before every read succeeds.
    const Int64 start = stream.Position();
    uint8_t h[CentralHeaderSize];
    std::string name, extra, comment;
    auto fail = [&] {
        stream.Seek(start, soBeginning);
        return false;
    };
    if (!ReadExact(stream, h, CentralHeaderSize) || Get32(h) != CentralSignature) return fail();
    // The name, the extra field and the comment follow the fixed part, in that order.
    if (!ReadText(stream, name, Get16(h + 28)) || !ReadText(stream, extra, Get16(h + 30)) ||
        !ReadText(stream, comment, Get16(h + 32)))
        return fail();
    entry.VersionMadeBy = Get16(h + 4);
    entry.VersionNeeded = Get16(h + 6);
    entry.Flag = Get16(h + 8);
    entry.CompressionMethod = Get16(h + 10);
    // The DOS date and time pass through SanitiseDosDateTime before being kept.
    entry.FileDate = SanitiseDosDateTime(Get32(h + 12));
    entry.CRC32 = Get32(h + 16);
    entry.CompressedSize = Get32(h + 20);
    entry.UncompressedSize = Get32(h + 24);
    entry.ExtraFieldLength = Get16(h + 30);
    entry.ExtraField = extra;
    entry.DiskNumberStart = Get16(h + 34);
    entry.InternalAttributes = Get16(h + 36);
    entry.ExternalAttributes = Get32(h + 38);
    entry.RelativeOffset = Get32(h + 42);
    // CentralOffset is where this central record began in the stream.
    entry.CentralOffset = static_cast<uint32_t>(start);
    // Decoding the name reads Flag and VersionMadeBy, so it comes after both are set.
    entry.SetStoredName(name);
    entry.SetFileComment(comment);
    return true;
}

// Reads the fixed part and the name. The local extra field is not read, only its length is kept,
// so the stream stops just after the name.
bool ReadLocalHeader(TZipHeaderInfo& entry, TStream& stream) {
    const Int64 start = stream.Position();
    uint8_t h[LocalHeaderSize];
    std::string name;
    if (!ReadExact(stream, h, LocalHeaderSize) || Get32(h) != LocalSignature ||
        !ReadText(stream, name, Get16(h + 26))) {
        stream.Seek(start, soBeginning);
        return false;
    }
    entry.VersionNeeded = Get16(h + 4);
    entry.Flag = Get16(h + 6);
    entry.CompressionMethod = Get16(h + 8);
    entry.FileDate = SanitiseDosDateTime(Get32(h + 10));
    entry.CRC32 = Get32(h + 14);
    entry.CompressedSize = Get32(h + 18);
    entry.UncompressedSize = Get32(h + 22);
    entry.LocalExtraFieldLength = Get16(h + 28);
    // RelativeOffset is where this local header began.
    entry.RelativeOffset = static_cast<uint32_t>(start);
    // The local header has no host byte, so the name decodes with whatever VersionMadeBy the entry
    // already holds.
    entry.SetStoredName(name);
    return true;
}

void WriteEndRecord(const TEndCentral& end, TStream& stream) {
    uint8_t h[EndRecordSize];
    Put32(h, EndSignature);
    Put16(h + 4, end.ThisDisk);
    Put16(h + 6, end.CentralDisk);
    Put16(h + 8, end.EntriesThisDisk);
    Put16(h + 10, end.TotalEntries);
    Put32(h + 12, end.CentralSize);
    Put32(h + 16, end.CentralOffset);
    // A comment that is not loaded is written as empty, with length 0.
    const uint16_t commentLength = end.CommentLoaded ? end.CommentLength : 0;
    Put16(h + 20, commentLength);
    WriteArchive(stream, h, EndRecordSize);
    WriteArchive(stream, end.Comment.data(), commentLength);
}

bool HasZip64Extra(const std::string& extra) {
    constexpr uint16_t Zip64ExtraTag = 0x0001;
    // Walks the extra blocks, each a 2-byte tag, a 2-byte data size and the data, stopping when
    // fewer than 4 bytes remain. In 12 bytes that start with a block of another tag and 4 data
    // bytes, the next tag is read at 8.
    for (size_t i = 0; i + 4 <= extra.size();) {
        const auto* p = reinterpret_cast<const uint8_t*>(extra.data() + i);
        if (Get16(p) == Zip64ExtraTag) return true;
        i += 4u + Get16(p + 2);
    }
    return false;
}

bool NeedsZip64(const TZipHeaderInfo& entry) {
    // Any 32-bit size or offset at all-ones, or a disk number at 0xFFFF, means the real value
    // lives in a Zip64 extra field.
    return entry.CompressedSize == 0xFFFFFFFFu || entry.UncompressedSize == 0xFFFFFFFFu ||
           entry.RelativeOffset == 0xFFFFFFFFu || entry.DiskNumberStart == 0xFFFF;
}

bool FindEndRecord(TEndCentral& end, TStream& stream) {
    end.Clear();
    const Int64 size = stream.Size();
    // An empty stream is a new archive: the result is true, with the record cleared.
    if (size == 0) return true;
    if (size < EndRecordSize) return false;
    // The record sits within the last EndRecordSize plus MaxCommentLength bytes, so only those are
    // read.
    const Int64 blockSize = std::min<Int64>(size, EndRecordSize + MaxCommentLength);
    std::vector<uint8_t> block(static_cast<size_t>(blockSize));
    stream.Seek(size - blockSize, soBeginning);
    if (!ReadExact(stream, block.data(), static_cast<int>(blockSize))) return false;
    // The search runs backward from the last place a record fits, so the signature nearest the end
    // wins.
    for (Int64 i = blockSize - EndRecordSize; i >= 0; --i) {
        const uint8_t* p = block.data() + i;
        // The first byte is checked alone before the whole signature.
        if (p[0] != (EndSignature & 0xFF) || Get32(p) != EndSignature) continue;
        end.ThisDisk = Get16(p + 4);
        end.CentralDisk = Get16(p + 6);
        end.EntriesThisDisk = Get16(p + 8);
        end.TotalEntries = Get16(p + 10);
        end.CentralSize = Get32(p + 12);
        end.CentralOffset = Get32(p + 16);
        end.CommentLength = Get16(p + 20);
        const Int64 recordPos = size - blockSize + i;
        end.CommentPosition = recordPos + EndRecordSize;
        // A Zip64 locator sits right before the record; this engine writes and reads the classic format only.
        // It is looked for first: a record that keeps every field in its Zip64 record marks the disk numbers
        // 0xFFFF too, which is no set of a thousand disks. Where no field is escaped the classic record is
        // whole and the Zip64 one only repeats it.
        const bool escaped = end.ThisDisk == 0xFFFF || end.CentralDisk == 0xFFFF || end.EntriesThisDisk == 0xFFFF ||
                             end.TotalEntries == 0xFFFF || end.CentralSize == 0xFFFFFFFFu ||
                             end.CentralOffset == 0xFFFFFFFFu;
        // The locator would start 20 bytes before the record, so a record nearer the block's start
        // has none to check.
        if (escaped && i >= 20 && Get32(p - 20) == Zip64LocatorSignature)
            throw EZipUnsupported("Zip64 archives are not supported");
        // Disk numbers beyond MaxDiskNumber, or a central directory on a later disk than this one,
        // reject the record and clear it.
        if (end.ThisDisk > MaxDiskNumber || end.CentralDisk > MaxDiskNumber || end.ThisDisk < end.CentralDisk) {
            end.Clear();
            return false;
        }
        const Int64 commentAvailable = blockSize - i - EndRecordSize;
        // The comment is cut to the bytes actually present. If the record leaves 8 bytes before
        // the end, at most 8 comment bytes are kept whatever length it claims, and CommentLength
        // is set to match.
        const auto length = static_cast<size_t>(std::min<Int64>(end.CommentLength, commentAvailable));
        end.Comment.assign(reinterpret_cast<const char*>(p + EndRecordSize), length);
        end.CommentLength = static_cast<uint16_t>(length);
        end.CommentLoaded = true;
        return true;
    }
    // With no signature found the result is false, and the record stays cleared.
    return false;
}

} // namespace zip
