// The width bound: each character's advance, as measuring it alone gives it,
// plus the most the font's positioning lookups can add to its glyph, rounded
// up. The font's own tables say what shaping may do to a text.
#include "platform/ui/TextWidthBound.h"

#include "platform/rtl/Utf8.h"
#include "platform/ui/private/GdiObjects_p.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

using platform_ui::FontOfDC;

namespace {

// Big-endian fields of one font table; a read past its end marks it broken.
class TFontTable {
public:
    explicit TFontTable(QByteArray Data) : FData(std::move(Data)) {}
    bool Empty() const { return FData.isEmpty(); }
    bool Broken() const { return FBroken; }
    uint16_t U16(qsizetype At) {
        if (At < 0 || At + 2 > FData.size()) {
            FBroken = true;
            return 0;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(FData.constData()) + At;
        return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
    }
    int16_t S16(qsizetype At) { return static_cast<int16_t>(U16(At)); }
    uint32_t U32(qsizetype At) { return uint32_t{U16(At)} << 16 | U16(At + 2); }

private:
    QByteArray FData;
    bool FBroken = false;
};

// What positioning may add to glyphs' advances, in font units, with the
// number of values summed (each may round up by a 64th of a pixel when scaled).
class TAdvanceGains {
public:
    struct TGain {
        int64_t Units = 0;
        int Values = 0;
    };
    void Add(uint32_t Glyph, int Units) {
        if (Units <= 0) return;
        TGain& gain = FGlyphs[Glyph];
        gain.Units += Units;
        ++gain.Values;
    }
    void AddToEvery(int Units) {
        if (Units <= 0) return;
        FEvery.Units += Units;
        ++FEvery.Values;
    }
    // In pixels, for a font of PixelsPerUnit.
    double Of(uint32_t Glyph, double PixelsPerUnit) const {
        const auto found = FGlyphs.find(Glyph);
        const TGain glyph = found == FGlyphs.end() ? TGain{} : found->second;
        const auto pixels = [PixelsPerUnit](TGain Gain) {
            return static_cast<double>(Gain.Units) * PixelsPerUnit + Gain.Values / 64.0;
        };
        return pixels(glyph) + pixels(FEvery);
    }

private:
    std::unordered_map<uint32_t, TGain> FGlyphs;
    TGain FEvery;
};

// Value record fields (OpenType's ValueFormat bits).
constexpr uint16_t XAdvanceField = 0x0004;
constexpr uint16_t XAdvanceDeviceField = 0x0040;
constexpr uint16_t KnownFields = 0x00FF;

int ValueRecordSize(uint16_t Format) {
    return 2 * std::popcount(static_cast<unsigned>(Format & KnownFields));
}

// The X advance a value record adds (0 without one).
int XAdvanceOf(TFontTable& Table, qsizetype Record, uint16_t Format) {
    if (!(Format & XAdvanceField)) return 0;
    return Table.S16(Record + 2 * std::popcount(static_cast<unsigned>(Format & (XAdvanceField - 1))));
}

// Past this many glyphs a coverage or class table is not a real font's.
constexpr int MostGlyphEntries = 1 << 20;

// Calls Visit(glyph, value) for every glyph of Count range records (first
// glyph, last glyph, value) at At, the value counted up from the range's
// first glyph when Counting (a coverage index) and kept otherwise (a class).
template <class Visit> bool ForEachInRanges(TFontTable& Table, qsizetype At, int Count, bool Counting, Visit visit) {
    int visited = 0;
    for (int i = 0; i < Count; ++i) {
        const qsizetype range = At + 6 * i;
        const uint32_t first = Table.U16(range), last = Table.U16(range + 2);
        const int value = Table.U16(range + 4);
        for (uint32_t glyph = first; glyph <= last; ++glyph) {
            if (++visited > MostGlyphEntries) return false;
            visit(glyph, Counting ? value + static_cast<int>(glyph - first) : value);
        }
    }
    return true;
}

// Calls Visit(glyph, coverage index) for every glyph of a coverage table.
template <class Visit> bool ForEachCovered(TFontTable& Table, qsizetype Coverage, Visit visit) {
    const uint16_t format = Table.U16(Coverage);
    const int count = Table.U16(Coverage + 2);
    if (format == 1) {
        for (int i = 0; i < count; ++i)
            visit(Table.U16(Coverage + 4 + 2 * i), i);
        return true;
    }
    return format == 2 && ForEachInRanges(Table, Coverage + 4, count, true, visit);
}

// The classes a class definition table gives its glyphs; unlisted glyphs are class 0.
std::optional<std::unordered_map<uint32_t, int>> ClassesOf(TFontTable& Table, qsizetype ClassDef) {
    std::unordered_map<uint32_t, int> classes;
    const uint16_t format = Table.U16(ClassDef);
    if (format == 1) {
        const uint32_t first = Table.U16(ClassDef + 2);
        const int count = Table.U16(ClassDef + 4);
        for (int i = 0; i < count; ++i)
            classes[first + static_cast<uint32_t>(i)] = Table.U16(ClassDef + 6 + 2 * i);
        return classes;
    }
    const auto keep = [&classes](uint32_t Glyph, int Class) { classes[Glyph] = Class; };
    if (format != 2 || !ForEachInRanges(Table, ClassDef + 4, Table.U16(ClassDef + 2), false, keep)) return std::nullopt;
    return classes;
}

bool AddSingleGains(TFontTable& Table, qsizetype Subtable, TAdvanceGains& Gains) {
    const uint16_t format = Table.U16(Subtable);
    const qsizetype coverage = Subtable + Table.U16(Subtable + 2);
    const uint16_t valueFormat = Table.U16(Subtable + 4);
    if (valueFormat & (XAdvanceDeviceField | ~KnownFields)) return false;
    if (format == 1) {
        const int gain = XAdvanceOf(Table, Subtable + 6, valueFormat);
        return ForEachCovered(Table, coverage, [&](uint32_t Glyph, int) { Gains.Add(Glyph, gain); });
    }
    if (format != 2) return false;
    const int count = Table.U16(Subtable + 6);
    return ForEachCovered(Table, coverage, [&](uint32_t Glyph, int Index) {
        if (Index < count)
            Gains.Add(Glyph, XAdvanceOf(Table, Subtable + 8 + Index * ValueRecordSize(valueFormat), valueFormat));
    });
}

// A pair adjustment adds its first value to the first glyph of the pair and
// its second to the second.
bool AddPairGains(TFontTable& Table, qsizetype Subtable, TAdvanceGains& Gains) {
    const uint16_t format = Table.U16(Subtable);
    const qsizetype coverage = Subtable + Table.U16(Subtable + 2);
    const uint16_t format1 = Table.U16(Subtable + 4), format2 = Table.U16(Subtable + 6);
    if ((format1 | format2) & (XAdvanceDeviceField | ~KnownFields)) return false;
    const int size1 = ValueRecordSize(format1), size2 = ValueRecordSize(format2);
    if (format == 1) {
        const int sets = Table.U16(Subtable + 8);
        return ForEachCovered(Table, coverage, [&](uint32_t Glyph, int Index) {
            if (Index >= sets) return;
            const qsizetype set = Subtable + Table.U16(Subtable + 10 + 2 * Index);
            const int pairs = Table.U16(set);
            int most = 0;
            for (int i = 0; i < pairs; ++i) {
                const qsizetype pair = set + 2 + i * (2 + size1 + size2);
                most = std::max(most, XAdvanceOf(Table, pair + 2, format1));
                Gains.Add(Table.U16(pair), XAdvanceOf(Table, pair + 2 + size1, format2));
            }
            Gains.Add(Glyph, most);
        });
    }
    if (format != 2) return false;
    const auto classes1 = ClassesOf(Table, Subtable + Table.U16(Subtable + 8));
    const auto classes2 = ClassesOf(Table, Subtable + Table.U16(Subtable + 10));
    if (!classes1 || !classes2) return false;
    const int count1 = Table.U16(Subtable + 12), count2 = Table.U16(Subtable + 14);
    std::vector<int> firstMost(static_cast<size_t>(count1)), secondMost(static_cast<size_t>(count2));
    for (int c1 = 0; c1 < count1; ++c1)
        for (int c2 = 0; c2 < count2; ++c2) {
            const qsizetype record = Subtable + 16 + (static_cast<qsizetype>(c1) * count2 + c2) * (size1 + size2);
            firstMost[static_cast<size_t>(c1)] =
                std::max(firstMost[static_cast<size_t>(c1)], XAdvanceOf(Table, record, format1));
            secondMost[static_cast<size_t>(c2)] =
                std::max(secondMost[static_cast<size_t>(c2)], XAdvanceOf(Table, record + size1, format2));
        }
    const auto classOf = [](const std::unordered_map<uint32_t, int>& Classes, uint32_t Glyph) {
        const auto found = Classes.find(Glyph);
        return found == Classes.end() ? 0 : found->second;
    };
    const bool covered = ForEachCovered(Table, coverage, [&](uint32_t Glyph, int) {
        if (const int c1 = classOf(*classes1, Glyph); c1 < count1) Gains.Add(Glyph, firstMost[static_cast<size_t>(c1)]);
    });
    // Class 0 of the second glyph is every glyph the table does not list.
    if (count2 > 0) Gains.AddToEvery(secondMost[0]);
    for (const auto& [glyph, c2] : *classes2)
        if (c2 > 0 && c2 < count2) Gains.Add(glyph, secondMost[static_cast<size_t>(c2)]);
    return covered;
}

// OpenType positioning lookup types.
constexpr uint16_t SingleAdjustment = 1;
constexpr uint16_t PairAdjustment = 2;
constexpr uint16_t MarkToBase = 4;
constexpr uint16_t MarkToMark = 6;
constexpr uint16_t ExtensionPositioning = 9;

// Every lookup of the table is counted, whichever features use it: a bound
// for any script, language and feature setting. Mark attachment moves glyphs
// without changing advances; contextual lookups could apply one lookup
// twice to a glyph and cursive attachment sets advances from anchors, so a
// font with either has no bound here.
std::optional<TAdvanceGains> PositioningGains(TFontTable& Table) {
    TAdvanceGains gains;
    if (Table.Empty()) return gains;
    if (Table.U16(0) != 1) return std::nullopt;
    const qsizetype lookups = Table.U16(8);
    if (lookups == 0) return gains;
    const int count = Table.U16(lookups);
    for (int l = 0; l < count; ++l) {
        const qsizetype lookup = lookups + Table.U16(lookups + 2 + 2 * l);
        const uint16_t type = Table.U16(lookup);
        const int subtables = Table.U16(lookup + 4);
        for (int s = 0; s < subtables; ++s) {
            qsizetype subtable = lookup + Table.U16(lookup + 6 + 2 * s);
            uint16_t subtableType = type;
            if (type == ExtensionPositioning) {
                subtableType = Table.U16(subtable + 2);
                subtable += Table.U32(subtable + 4);
            }
            bool bounded = false;
            if (subtableType == SingleAdjustment)
                bounded = AddSingleGains(Table, subtable, gains);
            else if (subtableType == PairAdjustment)
                bounded = AddPairGains(Table, subtable, gains);
            else
                bounded = subtableType >= MarkToBase && subtableType <= MarkToMark;
            if (!bounded || Table.Broken()) return std::nullopt;
        }
    }
    return gains;
}

// Substitution changes glyphs, which the characters' advances cannot bound;
// the other tables would take over kerning or shaping from the OpenType ones.
bool HasRulesBeyondPositioning(const QRawFont& Font) {
    TFontTable substitution(Font.fontTable("GSUB"));
    if (!substitution.Empty()) {
        const qsizetype lookups = substitution.U16(8);
        if (substitution.U16(0) != 1 || (lookups != 0 && substitution.U16(lookups) != 0) || substitution.Broken())
            return true;
    }
    for (const char* other : {"kern", "kerx", "morx", "mort", "trak", "Silf"})
        if (!Font.fontTable(other).isEmpty()) return true;
    return false;
}

// The same font file at the same size and weight.
bool SameFont(const QRawFont& A, const QRawFont& B) {
    return A.isValid() && B.isValid() && A.familyName() == B.familyName() && A.styleName() == B.styleName() &&
           A.pixelSize() == B.pixelSize() && A.weight() == B.weight() && A.style() == B.style() &&
           A.fontTable("head") == B.fontTable("head");
}

} // namespace

// The bound holds where shaping maps each character to a glyph of its own in
// this font and changes advances only by positioning: no substitution
// lookups, left to right, a script the default shaper takes and that finds
// this same font. A character outside that, or a font with rules whose gain
// its tables do not bound, leaves its text to be measured.
struct TTextWidthBound::TImpl {
    static constexpr int16_t Unknown = -2;
    static constexpr int16_t Unbounded = -1;
    using TPage = std::array<int16_t, 256>;

    explicit TImpl(const QFont& Font) : Metrics(Font), Raw(QRawFont::fromFont(Font)) {
        if (!Raw.isValid() || Raw.unitsPerEm() <= 0 || HasRulesBeyondPositioning(Raw)) return;
        PixelsPerUnit = Raw.pixelSize() / Raw.unitsPerEm();
        TFontTable positioning(Raw.fontTable("GPOS"));
        Gains = PositioningGains(positioning);
        // Text of one script is shaped in the font chosen for that script:
        // only scripts that find this same font may be bounded by it.
        const std::pair<QChar::Script, QFontDatabase::WritingSystem> scripts[] = {
            {QChar::Script_Latin, QFontDatabase::Latin},
            {QChar::Script_Greek, QFontDatabase::Greek},
            {QChar::Script_Cyrillic, QFontDatabase::Cyrillic},
            {QChar::Script_Han, QFontDatabase::SimplifiedChinese},
        };
        for (const auto& [script, system] : scripts)
            if (SameFont(Raw, QRawFont::fromFont(Font, system))) Scripts.push_back(script);
    }

    // A character whose text the default shaper gives one glyph of its own,
    // left to right, in the same font whatever script its neighbours have.
    bool Plain(QChar Character) const {
        switch (Character.category()) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other:
        case QChar::Symbol_Math:
        case QChar::Symbol_Currency:
        case QChar::Symbol_Modifier:
        case QChar::Symbol_Other:
            break;
        case QChar::Separator_Space:
            // Other spaces may be drawn from the space glyph in context.
            if (Character != u' ' && Character != u'\u3000') return false;
            break;
        default:
            return false;
        }
        switch (Character.direction()) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirON:
        case QChar::DirWS:
            break;
        default:
            return false;
        }
        const QChar::Script script = Character.script();
        return script == QChar::Script_Common || std::find(Scripts.begin(), Scripts.end(), script) != Scripts.end();
    }

    int16_t CharacterBound(QChar Character) const {
        if (!Plain(Character)) return Unbounded;
        quint32 glyph = 0;
        int glyphs = 1;
        if (!Raw.glyphIndexesForChars(&Character, 1, &glyph, &glyphs) || glyphs != 1 || glyph == 0) return Unbounded;
        QPointF advance;
        if (!Raw.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::SeparateAdvances)) return Unbounded;
        // Measuring the character alone asks its script's font: it must agree.
        if (qRound(advance.x()) != Metrics.horizontalAdvance(Character)) return Unbounded;
        // Shaping rounds each glyph's advance, or else the line's: rounding
        // each character's up covers either.
        const double bound = std::ceil(advance.x() + Gains->Of(glyph, PixelsPerUnit));
        return bound >= 0 && bound <= INT16_MAX ? static_cast<int16_t>(bound) : Unbounded;
    }

    int Kept(char16_t Character) {
        std::unique_ptr<TPage>& page = Pages[Character >> 8];
        if (!page) {
            page = std::make_unique<TPage>();
            page->fill(Unknown);
        }
        int16_t& kept = (*page)[Character & 0xFF];
        if (kept == Unknown) kept = CharacterBound(QChar(Character));
        return kept;
    }

    QFontMetrics Metrics;
    QRawFont Raw;
    double PixelsPerUnit = 0;
    std::optional<TAdvanceGains> Gains; // none: no bound for this font
    std::vector<QChar::Script> Scripts;
    std::array<std::unique_ptr<TPage>, 256> Pages; // the characters' bounds, as they come
};

TTextWidthBound::TTextWidthBound(HDC DC) : FImpl(std::make_unique<TImpl>(FontOfDC(DC))) {}

TTextWidthBound::~TTextWidthBound() = default;

int TTextWidthBound::Bound(std::string_view Text) {
    if (!FImpl->Gains) return -1;
    int64_t width = 0;
    for (size_t i = 0, length = 0; i < Text.size(); i += length) {
        const char32_t character = Utf8CodePointAt(Text, i, length);
        // A character beyond the first plane (a pair in the toolkit's
        // strings, mostly from another font), or a byte that is no UTF-8.
        if (character > 0xFFFF || (length == 1 && static_cast<unsigned char>(Text[i]) >= 0x80)) return -1;
        const int bound = FImpl->Kept(static_cast<char16_t>(character));
        if (bound < 0) return -1;
        width += bound;
        if (width > INT_MAX) return -1;
    }
    return static_cast<int>(width);
}
