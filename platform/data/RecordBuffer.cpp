// A record's values packed into one block: each value is a kind byte and
// then its bytes (fixed sizes for numbers and dates, a length and the bytes
// for text; most texts are short, so those get a one-byte length). Reading
// a column walks the kinds before it, which costs less than a table of
// offsets for the few columns a result has.
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/data/DB.h"

namespace {

// Each value starts with one of these stored as a single char. PackedSize and Unpack must both
// handle every kind that carries bytes, or the walk to later columns goes wrong.
enum TPackedKind : char {
    pkEmpty,
    pkNull,
    pkSmallint,
    pkInteger,
    pkInt64,
    pkDouble,
    pkCurrency,
    pkDate,
    pkBoolean,
    pkString,
    pkShortString
};

using TTextLength = uint32_t;
using TShortTextLength = uint8_t;

// memcpy reads at any offset, which is needed because packed values follow one another with no
// alignment.
template <typename T> T ReadPacked(const char* P) {
    T value;
    std::memcpy(&value, P, sizeof value);
    return value;
}

// The kind byte and the value's bytes in one append.
template <typename T> void WritePacked(std::string& Packed, TPackedKind Kind, T Value) {
    // For an int32_t this is 5 bytes: the kind byte, then the value in the machine's byte order.
    char bytes[1 + sizeof Value];
    bytes[0] = Kind;
    std::memcpy(bytes + 1, &Value, sizeof Value);
    Packed.append(bytes, sizeof bytes);
}

// The bytes of the value whose kind byte is at P, kind byte included.
size_t PackedSize(const char* P) {
    // pkEmpty, pkNull and any unknown byte count as the kind byte alone. For example, the short
    // text 'abc' takes 1 + 1 + 3 = 5 bytes.
    switch (TPackedKind(*P)) {
    case pkSmallint:
        return 1 + sizeof(int16_t);
    case pkInteger:
        return 1 + sizeof(int32_t);
    case pkInt64:
    case pkDouble:
    case pkCurrency:
    case pkDate:
        return 1 + 8;
    case pkBoolean:
        return 2;
    case pkString:
        return 1 + sizeof(TTextLength) + ReadPacked<TTextLength>(P + 1);
    case pkShortString:
        return 1 + sizeof(TShortTextLength) + ReadPacked<TShortTextLength>(P + 1);
    default:
        return 1;
    }
}

} // namespace

void TRecordBuffer::PackValue(std::string& Packed, const Variant& Value) {
    // Any Variant type not listed here, strings included, is stored as the text that AsString
    // gives.
    switch (Value.VarType()) {
    case varEmpty:
        Packed.push_back(pkEmpty);
        break;
    case varNull:
        PackNull(Packed);
        break;
    case varSmallint:
        PackSmallint(Packed, int16_t(Value.AsInteger()));
        break;
    case varInteger:
        PackInteger(Packed, Value.AsInteger());
        break;
    case varInt64:
        PackInt64(Packed, Value.AsInt64());
        break;
    case varDouble:
        PackDouble(Packed, Value.AsFloat());
        break;
    case varCurrency:
        PackCurrency(Packed, Value.AsCurrency());
        break;
    case varDate:
        PackDateTime(Packed, Value.AsDateTime());
        break;
    case varBoolean:
        PackBoolean(Packed, Value.AsBoolean());
        break;
    default:
        PackText(Packed, Value.AsString());
        break;
    }
}

void TRecordBuffer::PackText(std::string& Packed, std::string_view Text) {
    // A text of up to 255 bytes gets the one-byte length. A 300-byte text is stored as pkString
    // with a four-byte length.
    if (Text.size() <= std::numeric_limits<TShortTextLength>::max())
        WritePacked(Packed, pkShortString, TShortTextLength(Text.size()));
    else
        WritePacked(Packed, pkString, TTextLength(Text.size()));
    // The text's bytes follow the length directly, with no terminator.
    Packed += Text;
}

void TRecordBuffer::PackNull(std::string& Packed) {
    Packed.push_back(pkNull);
}

void TRecordBuffer::PackSmallint(std::string& Packed, int16_t Value) {
    WritePacked(Packed, pkSmallint, Value);
}

void TRecordBuffer::PackInteger(std::string& Packed, int32_t Value) {
    WritePacked(Packed, pkInteger, Value);
}

void TRecordBuffer::PackInt64(std::string& Packed, Int64 Value) {
    WritePacked(Packed, pkInt64, Value);
}

void TRecordBuffer::PackDouble(std::string& Packed, double Value) {
    WritePacked(Packed, pkDouble, Value);
}

void TRecordBuffer::PackCurrency(std::string& Packed, Int64 ScaledValue) {
    WritePacked(Packed, pkCurrency, ScaledValue);
}

void TRecordBuffer::PackDateTime(std::string& Packed, TDateTime Value) {
    WritePacked(Packed, pkDate, Value);
}

void TRecordBuffer::PackBoolean(std::string& Packed, bool Value) {
    // Stored as one byte, 0 or 1, which matches the size of 2 that PackedSize gives pkBoolean.
    WritePacked(Packed, pkBoolean, char(Value ? 1 : 0));
}

namespace {

// P must point at a kind byte. An unknown kind reads as Unassigned.
Variant Unpack(const char* P) {
    const char* bytes = P + 1;
    switch (TPackedKind(*P)) {
    case pkEmpty:
        return Variant();
    case pkNull:
        return Null();
    case pkSmallint:
        return Variant(ReadPacked<int16_t>(bytes));
    case pkInteger:
        return Variant(ReadPacked<int32_t>(bytes));
    case pkInt64:
        return Variant(ReadPacked<int64_t>(bytes));
    case pkDouble:
        return Variant(ReadPacked<double>(bytes));
    case pkCurrency:
        return Variant::FromCurrency(ReadPacked<Int64>(bytes));
    case pkDate:
        return Variant::FromDateTime(ReadPacked<TDateTime>(bytes));
    case pkBoolean:
        return Variant(*bytes != 0);
    case pkString:
        return Variant(std::string_view(bytes + sizeof(TTextLength), ReadPacked<TTextLength>(bytes)));
    case pkShortString:
        return Variant(std::string_view(bytes + sizeof(TShortTextLength), ReadPacked<TShortTextLength>(bytes)));
    }
    return Variant();
}

} // namespace

namespace {

// Record sizes are held in 32 bits; a row's values never come near that.
uint32_t PackedLength(std::string_view Packed) {
    if (Packed.size() > std::numeric_limits<uint32_t>::max()) throw std::length_error("Record too large");
    return uint32_t(Packed.size());
}

} // namespace

static_assert(sizeof(TRecordBuffer) <= 24, "a large result holds one record header per row");

// The false marks the record as not pooled, so TRecordDeleter frees it with delete.
TRecordPtr TRecordBuffer::Create() {
    return TRecordPtr(new TRecordBuffer(false));
}

// Copies Id and the values. The copy lives on the heap even when Other is in a pool.
TRecordPtr TRecordBuffer::Create(const TRecordBuffer& Other) {
    TRecordPtr record = Create();
    record->Id = Other.Id;
    record->AssignValues(Other);
    return record;
}

TRecordPtr TRecordBuffer::CreateInPool(std::pmr::memory_resource* Pool, std::string_view Packed) {
    uint32_t size = PackedLength(Packed);
    // The header and the values share one allocation: the values start right after the
    // TRecordBuffer, so FPacked points into the same block. An empty Packed leaves nothing to
    // copy.
    char* block = static_cast<char*>(Pool->allocate(sizeof(TRecordBuffer) + size, alignof(TRecordBuffer)));
    TRecordPtr record(new (block) TRecordBuffer(true));
    record->FPacked = block + sizeof(TRecordBuffer);
    record->FSize = size;
    if (size) std::memcpy(record->FPacked, Packed.data(), size);
    return record;
}

void TRecordDeleter::operator()(TRecordBuffer* Record) const {
    // A pooled record only runs its destructor. Its block is not handed back here and stays with
    // the pool.
    if (Record->FInPool)
        Record->~TRecordBuffer();
    else
        delete Record;
}

TRecordBuffer::~TRecordBuffer() {
    // Deletes only when FOwnsValues is set, which SetPackedValues does for the array it allocates.
    if (FOwnsValues) delete[] FPacked;
}

// Walks the kinds of the columns before Index. A negative Index, or one past the last value, gives
// an empty view. For example, with values 5 (int32) and 'ab', Index 1 skips 5 bytes and returns
// the text's 4 bytes.
std::string_view TRecordBuffer::PackedValueAt(std::string_view Packed, Integer Index) {
    if (Index < 0) return {};
    size_t offset = 0;
    for (Integer i = 0; i < Index && offset < Packed.size(); ++i)
        offset += PackedSize(Packed.data() + offset);
    if (offset >= Packed.size()) return {};
    return Packed.substr(offset, PackedSize(Packed.data() + offset));
}

Variant TRecordBuffer::UnpackValue(std::string_view PackedValue) {
    // An empty view means the record holds no value for the column, and it reads as Null.
    return PackedValue.empty() ? Null() : Unpack(PackedValue.data());
}

Variant TRecordBuffer::Value(Integer Column) const {
    return UnpackValue(PackedValue(Column));
}

void TRecordBuffer::SetValue(Integer Column, const Variant& Value) {
    // Works on a copy and then replaces the whole block. Missing columns before Column are padded
    // with Unassigned: setting column 3 of a record with one value adds two empty kinds.
    std::string packed(PackedValues());
    size_t start = 0;
    for (Integer i = 0; i < Column; ++i) {
        if (start == packed.size()) PackValue(packed, Variant());
        start += PackedSize(packed.data() + start);
    }
    // end equals start when the column is new, so the replace appends the value.
    size_t end = start < packed.size() ? start + PackedSize(packed.data() + start) : start;
    std::string value;
    PackValue(value, Value);
    packed.replace(start, end - start, value);
    SetPackedValues(packed);
}

void TRecordBuffer::SetPackedValues(std::string_view Packed) {
    uint32_t size = PackedLength(Packed);
    // An empty Packed leaves FPacked null and FOwnsValues false. The new array is filled before
    // the old one is freed, so Packed may point into the current values.
    char* fresh = size == 0 ? nullptr : new char[size];
    if (fresh) std::memcpy(fresh, Packed.data(), size);
    if (FOwnsValues) delete[] FPacked;
    FPacked = fresh;
    FSize = size;
    FOwnsValues = fresh != nullptr;
}
