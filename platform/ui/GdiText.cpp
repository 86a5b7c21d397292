// Fonts and text: the face table, measuring, ExtTextOut and DrawText with its
// layout flags. Glyphs are drawn without antialiasing into a mask and then
// painted in the text colour, so text pixels are exactly that colour.
#include "platform/ui/Gdi.h"

#include "platform/ui/private/GdiObjects_p.h"
#include "platform/ui/private/GdiPrivate_p.h"
#include "platform/ui/private/QtApplication_p.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

using namespace platform_ui;
using Kind = PlatformGdiObject::Kind;

namespace platform_ui {

namespace {

constexpr const char* ProportionalFace = "WenQuanYi Micro Hei";
constexpr const char* FixedFace = "WenQuanYi Micro Hei Mono";

// The faces the program names and the installed face that stands in for each.
// Anything not listed takes the proportional face.
const std::map<std::string, const char*>& FaceTable() {
    static const std::map<std::string, const char*> table = {
        {"宋体", ProportionalFace},
        {"新宋体", FixedFace},
        {"黑体", ProportionalFace},
        {"仿宋_GB2312", ProportionalFace},
        {"楷体_GB2312", ProportionalFace},
        {"MS Sans Serif", ProportionalFace},
        {"Tahoma", ProportionalFace},
        {"Arial", ProportionalFace},
        {"Verdana", ProportionalFace},
        {"Times New Roman", ProportionalFace},
        {"System", ProportionalFace},
        {"Courier New", FixedFace},
        {"Courier", FixedFace},
        {"Terminal", FixedFace},
        {"Fixedsys", FixedFace},
    };
    return table;
}

} // namespace

QFont MakeQFont(const LOGFONT& lf) {
    EnsureQtApplication();
    const auto& table = FaceTable();
    auto found = table.find(lf.lfFaceName);
    const bool fixed = (lf.lfPitchAndFamily & 3) == FIXED_PITCH;
    QFont font(QString::fromUtf8(found != table.end() ? found->second : (fixed ? FixedFace : ProportionalFace)));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setWeight(QFont::Weight(std::clamp(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    const int defaultHeight = 12;
    int pixels = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight == 0 ? defaultHeight : lf.lfHeight);
    if (lf.lfHeight > 0) {
        // A positive height is the cell height (ascent + descent), not the em.
        QFont probe = font;
        probe.setPixelSize(100);
        QFontMetrics m(probe);
        pixels = std::max(1, static_cast<int>(lf.lfHeight * 100.0 / std::max(1, m.ascent() + m.descent()) + 0.5));
    }
    font.setPixelSize(std::max(pixels, 1));
    return font;
}

QFont FontOfDC(HDC dc) {
    HGDIOBJ font = IsLiveDC(dc) ? dc->state.font : nullptr;
    if (IsLive(font, Kind::Font)) return font->qfont;
    return GetStockObject(SYSTEM_FONT)->qfont;
}

QFont QFontOf(HFONT font) {
    if (IsLive(font, Kind::Font)) return font->qfont;
    return GetStockObject(DEFAULT_GUI_FONT)->qfont;
}

} // namespace platform_ui

namespace {

QString ToQString(const char* text, int count) {
    if (!text) return {};
    if (count < 0) count = static_cast<int>(std::strlen(text));
    return QString::fromUtf8(text, count);
}

// The measurements GetTextMetrics reports and DrawText lays lines out by. Each
// asks the font engine (the average width reads the font's tables), so DrawText
// takes only those its flags need.
int CellHeight(const QFontMetrics& m) {
    return m.ascent() + m.descent();
}
int ExternalLeading(const QFontMetrics& m) {
    return std::max(0, m.leading());
}
int AverageCharWidth(const QFontMetrics& m) {
    return std::max(1, m.averageCharWidth());
}

// The mask glyphs are drawn into in black, with its painter open from call to
// call: a new image and painter for every cell cost more than its glyphs, not
// least because Qt looks a font up again for every painter it is set on.
class TextMask {
public:
    // The painter, with `font`, on a mask whose top-left `size` is clear; the
    // painter draws straight into the image, so clearing it by hand is safe.
    QPainter& Clear(QSize size, const QFont& font) {
        if (image_.width() < size.width() || image_.height() < size.height()) {
            if (painter_.isActive()) painter_.end();
            image_ = NewMask(size.expandedTo(image_.size()));
        }
        if (!painter_.isActive()) {
            painter_.begin(&image_);
            painter_.setRenderHint(QPainter::Antialiasing, false);
            painter_.setRenderHint(QPainter::TextAntialiasing, false);
            painter_.setPen(Qt::black);
            painter_.setFont(font);
            font_ = font;
        } else if (font != font_) {
            painter_.setFont(font);
            font_ = font;
        }
        uchar* bits = image_.bits();
        for (int y = 0; y < size.height(); ++y)
            std::memset(bits + y * image_.bytesPerLine(), 0, static_cast<size_t>(size.width()) * sizeof(QRgb));
        return painter_;
    }
    // The top-left `size` of the mask, without a copy.
    QImage Part(QSize size) const {
        return QImage(image_.constBits(), size.width(), size.height(), image_.bytesPerLine(), image_.format());
    }

private:
    QImage image_;
    QPainter painter_;
    QFont font_;
};

// Never freed, like the Qt application it needs.
TextMask& TheTextMask() {
    static TextMask* mask = new TextMask;
    return *mask;
}

// Draws `text` with its top-left cell corner at device point `at` in the text
// colour, through the DC's clip narrowed by `clip` (device) when given. `width` is
// the text's advance when the caller has measured it, else -1: clipped text is not
// measured for this, as the clip bounds what can show. The glyphs reach at most a
// widest character beyond the advance and two pixels below the cell.
// underlineOnly draws the prefix underline and no glyph.
void PaintText(HDC dc, const QFont& font, const QString& text, QPoint at, int width, const QRect* clip,
               int underlineIndex = -1, bool underlineOnly = false) {
    if (text.isEmpty() || !SurfaceOf(dc)) return;
    const QFontMetrics m(font);
    QRect area(at, QSize(1, CellHeight(m) + 2));
    if (width >= 0)
        area.setWidth(width + m.maxWidth());
    else if (clip)
        area.setRight(std::max(clip->right(), at.x()));
    else
        area.setWidth(m.horizontalAdvance(text) + m.maxWidth());
    if (clip) area &= *clip;
    area &= EffectiveClip(dc).boundingRect();
    if (area.isEmpty()) return;
    TextMask& mask = TheTextMask();
    QPainter& painter = mask.Clear(area.size(), font);
    const QPoint origin = at - area.topLeft(); // the cell corner in the mask
    if (!underlineOnly) painter.drawText(origin + QPoint(0, m.ascent()), text);
    if (underlineIndex >= 0 && underlineIndex < text.size()) {
        const int x0 = m.horizontalAdvance(text.left(underlineIndex));
        const int x1 = m.horizontalAdvance(text.left(underlineIndex + 1));
        painter.fillRect(QRect(origin + QPoint(x0, m.ascent() + 1), QSize(std::max(1, x1 - x0), 1)), Qt::black);
    }
    PaintMaskWithColor(dc, mask.Part(area.size()), area.topLeft(), dc->state.textColor, R2_COPYPEN);
}

// Tab stops lie every eight average characters.
QString ExpandTabs(const QString& line, const QFontMetrics& m, int startX = 0) {
    if (!line.contains('\t')) return line;
    // Tabs become spaces up to the next stop; spaces keep the measuring simple.
    const int tabWidth = 8 * AverageCharWidth(m);
    QString result;
    int x = startX;
    const int space = std::max(1, m.horizontalAdvance(' '));
    for (QChar c : line) {
        if (c == '\t') {
            const int next = ((x / tabWidth) + 1) * tabWidth;
            do {
                result += ' ';
                x += space;
            } while (x < next);
        } else {
            result += c;
            x += m.horizontalAdvance(c);
        }
    }
    return result;
}

bool IsWide(char32_t c) {
    return c >= 0x2E80;
}

bool SplitsPair(const QString& s, int i) {
    return i > 0 && i < s.size() && s[i - 1].isHighSurrogate() && s[i].isLowSurrogate();
}

// The code points on either side of index i (a break position).
char32_t CodePointBefore(const QString& s, int i) {
    return SplitsPair(s, i - 1) ? QChar::surrogateToUcs4(s[i - 2], s[i - 1]) : s[i - 1].unicode();
}

char32_t CodePointAt(const QString& s, int i) {
    return SplitsPair(s, i + 1) ? QChar::surrogateToUcs4(s[i], s[i + 1]) : s[i].unicode();
}

// The characters' own advances summed up to each index of `text`, a
// surrogate pair counted at its end: a guess at how far a piece of the text
// reaches, made with one measure a character instead of one a piece.
std::vector<int> GuessedReach(const QString& text, const QFontMetrics& m) {
    const int size = static_cast<int>(text.size());
    std::vector<int> reach(static_cast<size_t>(size) + 1, 0);
    for (int i = 0; i < size;) {
        const int length = SplitsPair(text, i + 1) ? 2 : 1;
        const int advance = length == 1 ? m.horizontalAdvance(text[i]) : m.horizontalAdvance(text.mid(i, 2));
        reach[static_cast<size_t>(i + 1)] = reach[static_cast<size_t>(i)] + (length == 1 ? advance : 0);
        reach[static_cast<size_t>(i + length)] = reach[static_cast<size_t>(i)] + advance;
        i += length;
    }
    return reach;
}

// A break may fall after blanks and between wide (CJK) characters; never
// inside a surrogate pair (an emoji, a rare CJK character), which is one
// character.
bool IsBreak(const QString& s, int i) {
    if (i >= s.size()) return true;
    if (SplitsPair(s, i)) return false;
    return s[i - 1] == ' ' || s[i] == ' ' || IsWide(CodePointBefore(s, i)) || IsWide(CodePointAt(s, i));
}

struct WrappedPiece {
    int start = 0;
    QString text;
};

// Breaks one paragraph into lines no wider than `width`; a word longer than
// the width stays whole. A line ends at the break before the first break
// whose line would be too wide. The characters' own advances, measured once,
// guess where that is; whole lines are measured only around the guess, so a
// line costs time in its own length and not in the rest of the text.
std::vector<WrappedPiece> WrapLine(const QString& text, const QFontMetrics& m, int width) {
    const int size = static_cast<int>(text.size());
    const std::vector<int> reach = GuessedReach(text, m);
    std::vector<WrappedPiece> lines;
    int start = 0;
    while (start < size) {
        const auto nextBreak = [&](int i) {
            do
                ++i;
            while (!IsBreak(text, i));
            return i;
        };
        // The break before i after the line's start; start itself when there is none.
        const auto previousBreak = [&](int i) {
            do
                --i;
            while (i > start && !IsBreak(text, i));
            return i;
        };
        const auto tooWide = [&](int end) { return m.horizontalAdvance(text.mid(start, end - start)) > width; };
        int end = nextBreak(start);
        while (end < size && reach[static_cast<size_t>(end)] - reach[static_cast<size_t>(start)] <= width)
            end = nextBreak(end);
        // From the guess to the first break whose line is too wide, or the end.
        bool overflows = false;
        for (;;) {
            overflows = tooWide(end);
            if (overflows) {
                const int before = previousBreak(end);
                if (before == start || !tooWide(before)) break;
                end = before;
            } else if (end < size) {
                end = nextBreak(end);
            } else {
                break;
            }
        }
        if (overflows && previousBreak(end) > start) end = previousBreak(end);
        int length = end - start;
        // The last line keeps its blanks; a broken one drops them.
        while (overflows && length > 1 && text[start + length - 1] == ' ')
            --length;
        lines.push_back({start, text.mid(start, length)});
        start = end;
        while (start < size && text[start] == ' ')
            ++start;
    }
    if (lines.empty()) lines.push_back({0, QString()});
    return lines;
}

const QString Ellipsis = QStringLiteral("...");

// One way of shortening a line: the head kept before the ellipsis, and the
// index where the tail kept after it starts.
struct TKept {
    int Head = 0;
    int Tail = 0;
};

QString Shortened(const QString& line, TKept kept) {
    return line.left(kept.Head) + Ellipsis + line.mid(kept.Tail);
}

// Shortening tries ways one after another, each keeping fewer characters
// than the one before, and takes the first that fits the width; ways.size()
// when none does. Measured one by one, a long line would be measured whole
// once a character; instead the characters' own advances guess each way's
// width, and only the ways around the first guess that fits are measured.
size_t FirstThatFits(const QString& line, const std::vector<TKept>& ways, const QFontMetrics& m, int width) {
    const std::vector<int> reach = GuessedReach(line, m);
    const int ellipsis = m.horizontalAdvance(Ellipsis);
    const auto guessed = [&](size_t i) {
        return reach[static_cast<size_t>(ways[i].Head)] + ellipsis + reach.back() -
               reach[static_cast<size_t>(ways[i].Tail)];
    };
    const auto fits = [&](size_t i) { return m.horizontalAdvance(Shortened(line, ways[i])) <= width; };
    size_t i = 0;
    while (i + 1 < ways.size() && guessed(i) > width)
        ++i;
    if (fits(i)) {
        while (i > 0 && fits(i - 1))
            --i;
        return i;
    }
    do
        ++i;
    while (i < ways.size() && !fits(i));
    return i;
}

// Heads ending from `longest` down to nothing, between whole characters (a
// surrogate pair goes as one), each followed by the tail from `tail`.
std::vector<TKept> ShorterHeads(const QString& line, int longest, int tail) {
    std::vector<TKept> ways;
    for (int head = longest; head >= 0; --head)
        if (!SplitsPair(line, head)) ways.push_back({head, tail});
    return ways;
}

// The first way of those given that fits, or the last (the most shortened)
// when none does.
QString ShortenedToFit(const QString& line, const std::vector<TKept>& ways, const QFontMetrics& m, int width) {
    return Shortened(line, ways[std::min(FirstThatFits(line, ways, m, width), ways.size() - 1)]);
}

// The longest head that fits with the ellipsis; the whole line never stays.
QString EndEllipsis(const QString& line, const QFontMetrics& m, int width) {
    if (m.horizontalAdvance(line) <= width) return line;
    const int size = static_cast<int>(line.size());
    // An empty line, in a box too narrow for nothing, has one way: the ellipsis.
    return ShortenedToFit(line, ShorterHeads(line, std::max(size - 1, 0), size), m, width);
}

// A line without a separator loses characters from its middle: from the
// head's end while the head is at least as long as the tail, else from the
// tail's start, down to the ellipsis alone.
std::vector<TKept> ShorterMiddles(const QString& line) {
    const int size = static_cast<int>(line.size());
    const int half = size / 2 + (SplitsPair(line, size / 2) ? 1 : 0);
    std::vector<TKept> ways;
    for (TKept kept{half, half};;) {
        ways.push_back(kept);
        if (kept.Head == 0 && kept.Tail == size) break;
        if (kept.Head >= size - kept.Tail)
            kept.Head -= SplitsPair(line, kept.Head - 1) ? 2 : 1;
        else
            kept.Tail += SplitsPair(line, kept.Tail + 1) ? 2 : 1;
    }
    return ways;
}

// A path keeps its last component whole as long as possible, shortening the
// folders before it; when even the component does not fit, its end goes.
QString PathEllipsis(const QString& line, const QFontMetrics& m, int width) {
    if (m.horizontalAdvance(line) <= width) return line;
    const int slash = static_cast<int>(std::max(line.lastIndexOf('\\'), line.lastIndexOf('/')));
    if (slash < 0) return ShortenedToFit(line, ShorterMiddles(line), m, width);
    const std::vector<TKept> ways = ShorterHeads(line, slash, slash);
    if (const size_t found = FirstThatFits(line, ways, m, width); found < ways.size())
        return Shortened(line, ways[found]);
    return EndEllipsis(Ellipsis + line.mid(slash), m, width);
}

struct PrefixResult {
    QString text;
    int underline = -1;
};

// "&x" underlines x, "&&" is one "&".
PrefixResult StripPrefix(const QString& text, bool showUnderline) {
    PrefixResult r;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && showUnderline && r.underline < 0) r.underline = static_cast<int>(r.text.size());
        } else if (text[i] == '&') {
            continue;
        }
        r.text += text[i];
    }
    return r;
}

struct TextLine {
    QString text;
    int underline = -1; // the prefixed character's index, or -1
    int width = 0;
};

// The characters a kept measure holds beside its key.
size_t CharactersOf(int) {
    return 0;
}

size_t CharactersOf(const std::vector<TextLine>& lines) {
    size_t characters = 0;
    for (const TextLine& line : lines)
        characters += static_cast<size_t>(line.text.size());
    return characters;
}

// Measures that painting asks for again and again (every paint of a cell
// measures its text, a wrapped text at every break), kept per font, text,
// width and format. A cache that would pass its count or the characters it
// may hold starts again, so long texts cannot make it grow without bound.
template <class Value> class MeasureCache {
public:
    template <class Measure>
    const Value& Get(const QFont& font, const QString& text, int width, UINT format, Measure measure) {
        Key key{font, text, width, format};
        if (auto found = kept_.find(key); found != kept_.end()) return found->second;
        Value value = measure();
        const size_t characters = static_cast<size_t>(text.size()) + CharactersOf(value);
        if (kept_.size() >= Capacity || characters_ + characters > CharacterCapacity) {
            kept_.clear();
            characters_ = 0;
        }
        characters_ += characters;
        return kept_.emplace(std::move(key), std::move(value)).first->second;
    }

private:
    static constexpr size_t Capacity = 4096;
    // About 8 MB of text in keys and values together.
    static constexpr size_t CharacterCapacity = size_t{4} << 20;
    struct Key {
        QFont font;
        QString text;
        int width;
        UINT format;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return qHash(k.text, qHash(k.font)) ^ (size_t(unsigned(k.width)) * 0x9E3779B97F4A7C15u) ^ k.format;
        }
    };
    std::unordered_map<Key, Value, KeyHash> kept_;
    size_t characters_ = 0;
};


// The DrawText flags that shape the lines; the others only place them.
constexpr UINT LayoutFlags = DT_SINGLELINE | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_HIDEPREFIX |
                             DT_PATH_ELLIPSIS | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS;

// Never freed, like the Qt application their fonts need.
MeasureCache<std::vector<TextLine>>& TheTextLayouts() {
    static auto* layouts = new MeasureCache<std::vector<TextLine>>;
    return *layouts;
}

MeasureCache<int>& TheTextAdvances() {
    static auto* advances = new MeasureCache<int>;
    return *advances;
}

int TextAdvance(const QFont& font, const QFontMetrics& m, const QString& text) {
    return TheTextAdvances().Get(font, text, 0, 0, [&] { return m.horizontalAdvance(text); });
}

// DrawText's lines of a text for the layout flags: paragraphs, tabs, wrapping
// at boxWidth and shortening, each line with its prefixed character and width.
std::vector<TextLine> LayOutLines(const QString& source, const QFontMetrics& m, UINT format, int boxWidth) {
    const bool single = format & DT_SINGLELINE;
    PrefixResult prefixed{source, -1};
    if (!(format & DT_NOPREFIX)) prefixed = StripPrefix(source, !(format & DT_HIDEPREFIX));

    // Split into paragraphs, keeping track of where the underlined character lands.
    QStringList paragraphs;
    std::vector<int> paragraphStart;
    if (!prefixed.text.contains('\r') && !prefixed.text.contains('\n')) {
        paragraphs << prefixed.text; // the common case, without copying character by character
        paragraphStart.push_back(0);
    } else {
        QString current;
        int start = 0;
        const QString& t = prefixed.text;
        for (int i = 0; i < t.size(); ++i) {
            const QChar c = t[i];
            if (c == '\r' || c == '\n') {
                if (single) continue;
                paragraphs << current;
                paragraphStart.push_back(start);
                current.clear();
                if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
                start = i + 1;
                continue;
            }
            current += c;
        }
        paragraphs << current;
        paragraphStart.push_back(start);
    }

    std::vector<TextLine> lines;
    for (int p = 0; p < paragraphs.size(); ++p) {
        QString paragraph = (format & DT_EXPANDTABS) ? ExpandTabs(paragraphs[p], m) : paragraphs[p];
        int underline = -1;
        if (prefixed.underline >= paragraphStart[static_cast<size_t>(p)] &&
            prefixed.underline < paragraphStart[static_cast<size_t>(p)] + paragraphs[p].size() &&
            !paragraphs[p].contains('\t'))
            underline = prefixed.underline - paragraphStart[static_cast<size_t>(p)];
        if ((format & DT_WORDBREAK) && !single) {
            for (WrappedPiece& piece : WrapLine(paragraph, m, boxWidth)) {
                const int at = piece.start;
                TextLine line{std::move(piece.text), -1};
                if (underline >= at && underline < at + line.text.size()) line.underline = underline - at;
                lines.push_back(std::move(line));
            }
        } else {
            lines.push_back({paragraph, underline});
        }
    }
    for (TextLine& line : lines) {
        const QString before = line.text;
        if (format & DT_PATH_ELLIPSIS)
            line.text = PathEllipsis(line.text, m, boxWidth);
        else if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
            line.text = EndEllipsis(line.text, m, boxWidth);
        if (line.text != before && line.underline >= line.text.size() - Ellipsis.size()) line.underline = -1;
        line.width = m.horizontalAdvance(line.text);
    }
    return lines;
}

} // namespace

BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size) {
    if (!IsLiveDC(dc) || !size) return 0;
    const QFont font = FontOfDC(dc);
    const QFontMetrics m(font);
    size->cx = TextAdvance(font, m, ToQString(text, count));
    size->cy = CellHeight(m);
    return 1;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    if (!IsLiveDC(dc) || !metrics) return 0;
    const QFont font = FontOfDC(dc);
    const QFontMetrics m(font);
    *metrics = {};
    metrics->tmHeight = CellHeight(m);
    metrics->tmAscent = m.ascent();
    metrics->tmDescent = m.descent();
    metrics->tmInternalLeading = std::max(0, metrics->tmHeight - font.pixelSize());
    metrics->tmExternalLeading = ExternalLeading(m);
    metrics->tmAveCharWidth = AverageCharWidth(m);
    metrics->tmMaxCharWidth = m.maxWidth();
    metrics->tmWeight = font.weight();
    metrics->tmItalic = font.italic();
    metrics->tmUnderlined = font.underline();
    metrics->tmStruckOut = font.strikeOut();
    metrics->tmPitchAndFamily = font.fixedPitch() ? 0 : 1; // bit 0 set means variable pitch
    metrics->tmCharSet = IsLive(dc->state.font, Kind::Font) ? dc->state.font->font.lfCharSet : DEFAULT_CHARSET;
    return 1;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, int count, const int* dx) {
    if (!IsLiveDC(dc)) return 0;
    const QFont font = FontOfDC(dc);
    const QFontMetrics m(font);
    const QString s = ToQString(text, count);
    const UINT align = dc->state.textAlign;
    const bool clipped = rect && (options & ETO_CLIPPED);
    const bool fillsRect = rect && (options & ETO_OPAQUE);
    const bool fillsBox = !fillsRect && dc->state.bkMode == OPAQUE;
    // Left-aligned text without a background box is drawn without measuring it first.
    int width = -1;
    if (dx) {
        width = 0;
        for (int i = 0; i < s.size(); ++i)
            width += dx[i];
    } else if ((align & TA_RIGHT) || fillsBox) {
        width = TextAdvance(font, m, s);
    }
    if ((align & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (align & TA_RIGHT)
        x -= width;
    if ((align & TA_BASELINE) == TA_BASELINE)
        y -= m.ascent();
    else if (align & TA_BOTTOM)
        y -= CellHeight(m);

    const QPoint at = ToDevice(dc, x, y);
    const QRect clip = rect ? ToDevice(dc, *rect) : QRect();
    if (fillsRect) {
        FillWithColor(dc, QRegion(clip), dc->state.bkColor);
    } else if (fillsBox) {
        const QRegion box(QRect(at, QSize(width, CellHeight(m))));
        FillWithColor(dc, clipped ? box & QRegion(clip) : box, dc->state.bkColor);
    }
    if (!dx) {
        PaintText(dc, font, s, at, width, clipped ? &clip : nullptr);
        return 1;
    }
    int cx = at.x();
    for (int i = 0; i < s.size(); ++i) {
        PaintText(dc, font, QString(s[i]), QPoint(cx, at.y()), -1, clipped ? &clip : nullptr);
        cx += dx[i];
    }
    return 1;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int count) {
    return ExtTextOut(dc, x, y, 0, nullptr, text, count, nullptr);
}

int DrawText(HDC dc, const std::string& text, RECT* rect, UINT format) {
    return DrawText(dc, text.c_str(), static_cast<int>(text.size()), rect, format);
}

int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format) {
    if (!IsLiveDC(dc) || !rect) return 0;
    const QFont font = FontOfDC(dc);
    const QFontMetrics m(font);
    const int lineHeight = CellHeight(m) + ((format & DT_EXTERNALLEADING) ? ExternalLeading(m) : 0);
    const bool single = format & DT_SINGLELINE;
    const QString source = ToQString(text, count);
    if (source.isEmpty()) {
        if (format & DT_CALCRECT) {
            rect->Right = rect->Left;
            rect->Bottom = rect->Top + (single ? lineHeight : 0);
        }
        return single ? lineHeight : 0;
    }

    const int boxWidth = rect->Right - rect->Left;
    // The box's width shapes the lines only where they wrap or shorten.
    const UINT layout = format & LayoutFlags;
    const int layoutWidth =
        (layout & (DT_WORDBREAK | DT_PATH_ELLIPSIS | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) ? boxWidth : 0;
    const std::vector<TextLine>& lines = TheTextLayouts().Get(font, source, layoutWidth, layout,
                                                              [&] { return LayOutLines(source, m, layout, boxWidth); });

    const int textHeight = static_cast<int>(lines.size()) * lineHeight;
    if (format & DT_CALCRECT) {
        int maxWidth = 0;
        for (const TextLine& line : lines)
            maxWidth = std::max(maxWidth, line.width);
        rect->Right = rect->Left + maxWidth;
        rect->Bottom = rect->Top + textHeight;
        return textHeight;
    }

    int y = rect->Top;
    if (single && (format & DT_VCENTER))
        y = rect->Top + (rect->Bottom - rect->Top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        y = rect->Bottom - lineHeight;
    const QRect clip = ToDevice(dc, *rect);
    const bool clipped = !(format & DT_NOCLIP);
    // DT_PREFIXONLY draws the underline alone: no characters, no background.
    const bool underlineOnly = format & DT_PREFIXONLY;
    const bool fillsCell = dc->state.bkMode == OPAQUE && !underlineOnly;
    for (const TextLine& line : lines) {
        const int w = line.width;
        int x = rect->Left;
        if (format & DT_CENTER)
            x = rect->Left + (boxWidth - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->Right - w;
        const QPoint at = ToDevice(dc, x, y);
        if (fillsCell) {
            const QRegion cell(QRect(at, QSize(w, lineHeight)));
            FillWithColor(dc, clipped ? cell & QRegion(clip) : cell, dc->state.bkColor);
        }
        PaintText(dc, font, line.text, at, w, clipped ? &clip : nullptr, line.underline, underlineOnly);
        y += lineHeight;
    }
    if (single && (format & DT_VCENTER)) return (rect->Bottom - rect->Top - lineHeight) / 2 + lineHeight;
    if (single && (format & DT_BOTTOM)) return rect->Bottom - rect->Top;
    return textHeight;
}
