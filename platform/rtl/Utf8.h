// Character-wise helpers on UTF-8 text. Indexes and counts are in characters
// and 0-based unless a name says bytes. A byte that does not start a valid
// sequence counts as one character of its own, so every text has a length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t Utf8NotFound = std::string_view::npos;

size_t Utf8Length(std::string_view S);
// Byte offset where character CharIndex starts; S.size() when past the end.
size_t Utf8ByteOffset(std::string_view S, size_t CharIndex);
// Number of characters that start before ByteOffset.
size_t Utf8CharIndex(std::string_view S, size_t ByteOffset);
// Count characters from CharIndex on (clamped to the text).
std::string Utf8Copy(std::string_view S, size_t CharIndex, size_t Count = Utf8NotFound);
// Character index of the first Needle at or after character FromChar, or Utf8NotFound.
size_t Utf8Pos(std::string_view Needle, std::string_view S, size_t FromChar = 0);
// Byte offset of the next character after the one at ByteOffset (S.size() at
// most), and of the character before ByteOffset (0 at least).
size_t Utf8NextCharBoundary(std::string_view S, size_t ByteOffset);
size_t Utf8PrevCharBoundary(std::string_view S, size_t ByteOffset);
// The code point at ByteOffset (U+FFFD for an invalid byte) and the UTF-8 of one code point.
char32_t Utf8CodePointAt(std::string_view S, size_t ByteOffset);
// The same, with the bytes its character takes (1 for an invalid byte).
// Inline, for walks that read every character of long texts. A sequence is
// accepted only when well formed: no overlong forms, no surrogates, nothing
// above U+10FFFF.
inline char32_t Utf8CodePointAt(std::string_view S, size_t ByteOffset, size_t& Length) {
    Length = 0;
    if (ByteOffset >= S.size()) return 0;
    const size_t left = S.size() - ByteOffset;
    const auto byte = [&](size_t At) { return static_cast<char32_t>(static_cast<unsigned char>(S[ByteOffset + At])); };
    const auto follows = [&](size_t At) { return At < left && (byte(At) & 0xC0) == 0x80; };
    const char32_t lead = byte(0);
    Length = 1;
    if (lead < 0x80) return lead;
    char32_t cp = 0xFFFD;
    if (lead >= 0xC2 && lead < 0xE0 && follows(1)) {
        cp = (lead & 0x1F) << 6 | (byte(1) & 0x3F);
        Length = 2;
    } else if ((lead & 0xF0) == 0xE0 && follows(1) && follows(2)) {
        cp = (lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
        Length = 3;
    } else if ((lead & 0xF8) == 0xF0 && follows(1) && follows(2) && follows(3)) {
        cp = (lead & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
        if (cp < 0x10000 || cp > 0x10FFFF) return 0xFFFD;
        Length = 4;
    }
    return cp;
}
std::string Utf8FromCodePoint(char32_t CodePoint);
// The whole text as code points, one per character, and back.
std::u32string Utf8ToCodePoints(std::string_view S);
std::string Utf8FromCodePoints(std::u32string_view S);
bool Utf8IsValid(std::string_view S);
