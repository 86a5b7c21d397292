// UTF-8 walking. A sequence is accepted only when well formed (no overlong
// forms, no surrogates, nothing above U+10FFFF); any other byte is one
// character by itself.
#include "platform/rtl/Utf8.h"

// Length in bytes of the well-formed sequence at S[i], or 1 for a stray byte.
static size_t SequenceLength(std::string_view S, size_t i, char32_t* CodePoint = nullptr) {
    // The three-argument overload reports the byte length of the character at S[i] through length;
    // only that length is used here unless the caller asks for the code point as well.
    size_t length = 0;
    const char32_t cp = Utf8CodePointAt(S, i, length);
    if (CodePoint) *CodePoint = cp;
    return length;
}

size_t Utf8Length(std::string_view S) {
    size_t count = 0;
    // Each stray byte counts as one character, so a well-formed three-byte sequence followed by
    // one ASCII letter gives 2.
    for (size_t i = 0; i < S.size(); i += SequenceLength(S, i))
        ++count;
    return count;
}

size_t Utf8ByteOffset(std::string_view S, size_t CharIndex) {
    size_t i = 0;
    // The walk stops at the end of S, so a CharIndex past the last character yields S.size()
    // instead of overrunning.
    for (size_t c = 0; c < CharIndex && i < S.size(); ++c)
        i += SequenceLength(S, i);
    return i;
}

size_t Utf8CharIndex(std::string_view S, size_t ByteOffset) {
    size_t count = 0;
    // A character counts when it starts before ByteOffset, so an offset inside a three-byte
    // sequence (say 1) counts that character and gives 1.
    for (size_t i = 0; i < S.size() && i < ByteOffset; i += SequenceLength(S, i))
        ++count;
    return count;
}

std::string Utf8Copy(std::string_view S, size_t CharIndex, size_t Count) {
    const size_t begin = Utf8ByteOffset(S, CharIndex);
    const std::string_view rest = S.substr(begin);
    // Count is measured in characters of rest, not of S; Utf8NotFound takes everything to the end,
    // and indexes past the end give an empty or shorter result.
    return std::string(rest.substr(0, Count == Utf8NotFound ? rest.size() : Utf8ByteOffset(rest, Count)));
}

size_t Utf8Pos(std::string_view Needle, std::string_view S, size_t FromChar) {
    // FromChar equal to the length is allowed, so an empty Needle can still match at the end.
    if (FromChar > Utf8Length(S)) return Utf8NotFound;
    for (size_t from = Utf8ByteOffset(S, FromChar);;) {
        const size_t at = S.find(Needle, from);
        if (at == std::string_view::npos) return Utf8NotFound;
        // Only a match that starts on a character boundary counts.
        if (at == 0 || at == S.size() || Utf8PrevCharBoundary(S, at + 1) == at) return Utf8CharIndex(S, at);
        from = at + 1;
    }
}

static bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Start of the character holding byte Offset (Offset itself for a stray byte).
static size_t CharStart(std::string_view S, size_t Offset) {
    size_t p = Offset;
    // Stepping back at most three bytes is enough, because no accepted sequence is longer than
    // four bytes.
    while (p > 0 && Offset - p < 3 && IsContinuation(S[p]))
        --p;
    // A lead byte whose sequence ends before Offset does not own it; Offset is then a stray
    // continuation byte and is its own start.
    return p + SequenceLength(S, p) > Offset ? p : Offset;
}

size_t Utf8NextCharBoundary(std::string_view S, size_t ByteOffset) {
    if (ByteOffset >= S.size()) return S.size();
    const size_t start = CharStart(S, ByteOffset);
    return start + SequenceLength(S, start);
}

size_t Utf8PrevCharBoundary(std::string_view S, size_t ByteOffset) {
    if (ByteOffset == 0 || S.empty()) return 0;
    if (ByteOffset > S.size()) ByteOffset = S.size();
    // The boundary before ByteOffset is the start of the character holding the byte just before
    // it.
    return CharStart(S, ByteOffset - 1);
}

char32_t Utf8CodePointAt(std::string_view S, size_t ByteOffset) {
    size_t length = 0;
    return Utf8CodePointAt(S, ByteOffset, length);
}


std::string Utf8FromCodePoint(char32_t c) {
    std::string r;
    // Out-of-range values and surrogates become U+FFFD, so the output is always well formed.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        r += char(c);
    } else if (c < 0x800) {
        r += char(0xC0 | (c >> 6));
        r += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        r += char(0xE0 | (c >> 12));
        r += char(0x80 | ((c >> 6) & 0x3F));
        r += char(0x80 | (c & 0x3F));
    } else {
        r += char(0xF0 | (c >> 18));
        r += char(0x80 | ((c >> 12) & 0x3F));
        r += char(0x80 | ((c >> 6) & 0x3F));
        r += char(0x80 | (c & 0x3F));
    }
    return r;
}

std::u32string Utf8ToCodePoints(std::string_view S) {
    std::u32string out;
    for (size_t i = 0; i < S.size(); i = Utf8NextCharBoundary(S, i))
        out += Utf8CodePointAt(S, i);
    return out;
}

std::string Utf8FromCodePoints(std::u32string_view S) {
    std::string out;
    for (char32_t c : S)
        out += Utf8FromCodePoint(c);
    return out;
}

bool Utf8IsValid(std::string_view S) {
    for (size_t i = 0; i < S.size();) {
        char32_t cp = 0;
        const size_t n = SequenceLength(S, i, &cp);
        // ASCII also steps by one byte, so only a one-byte step at a byte of 0x80 or above marks
        // malformed input.
        if (n == 1 && static_cast<unsigned char>(S[i]) >= 0x80) return false;
        i += n;
    }
    return true;
}
