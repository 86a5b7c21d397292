// DrawText and ExtTextOut flags, checked against the font's own measurements so
// that no number depends on a particular face.
#include "platform/ui/Gdi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Width = 200, Height = 60;
// A line as its characters, each a UTF-8 string.
using Line = std::vector<std::string>;
constexpr COLORREF Ink = 0x000000, Paper = 0xFFFFFF;

class TextSurface : public testing::Test {
protected:
    void SetUp() override {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(nullptr, Width, Height);
        oldBitmap = SelectObject(dc, bitmap);
        oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(dc, Ink);
        SetBkMode(dc, TRANSPARENT);
        Clear();
        GetTextMetrics(dc, &tm);
    }
    void TearDown() override {
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void Clear() {
        RECT all{0, 0, Width, Height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    SIZE Extent(const std::string& text) {
        SIZE size;
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size;
    }
    // The bounding box of the inked pixels; empty when nothing is inked.
    RECT InkBox() {
        RECT box{Width, Height, 0, 0};
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (GetPixel(dc, x, y) == Ink) {
                    box.Left = std::min(box.Left, x);
                    box.Top = std::min(box.Top, y);
                    box.Right = std::max(box.Right, x + 1);
                    box.Bottom = std::max(box.Bottom, y + 1);
                }
        return box;
    }
    // The pixels of the top Rows rows.
    std::vector<COLORREF> Pixels(int Rows = Height) {
        std::vector<COLORREF> all;
        for (int y = 0; y < Rows; ++y)
            for (int x = 0; x < Width; ++x)
                all.push_back(GetPixel(dc, x, y));
        return all;
    }
    RECT Draw(const std::string& text, RECT r, UINT format) {
        Clear();
        DrawText(dc, text, &r, format);
        return InkBox();
    }
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr, oldFont = nullptr;
    TEXTMETRIC tm;
};

TEST_F(TextSurface, CalcRectMeasuresOneLineAsTheTextExtent) {
    RECT r{5, 5, 5, 5};
    const int height = DrawText(dc, "Wg 中文", &r, DT_CALCRECT | DT_SINGLELINE);
    const SIZE size = Extent("Wg 中文");
    EXPECT_EQ(r, (RECT{5, 5, 5 + size.cx, 5 + tm.tmHeight}));
    EXPECT_EQ(height, tm.tmHeight);
    EXPECT_EQ(InkBox().Right, 0); // measuring draws nothing
}

TEST_F(TextSurface, HorizontalAndVerticalPlacementShiftTheTextByItsExtent) {
    const std::string text = "Wg";
    const RECT box{10, 4, 150, 54};
    const SIZE size = Extent(text);
    const RECT left = Draw(text, box, DT_LEFT | DT_TOP | DT_SINGLELINE);
    ASSERT_LT(left.Left, left.Right);
    struct Case {
        UINT format;
        int dx, dy;
    };
    const int spareX = box.Right - box.Left - size.cx, spareY = box.Bottom - box.Top - tm.tmHeight;
    const Case cases[] = {{DT_RIGHT | DT_SINGLELINE, spareX, 0},
                          {DT_CENTER | DT_SINGLELINE, spareX / 2, 0},
                          {DT_VCENTER | DT_SINGLELINE, 0, spareY / 2},
                          {DT_BOTTOM | DT_SINGLELINE, 0, spareY},
                          {DT_CENTER | DT_VCENTER | DT_SINGLELINE, spareX / 2, spareY / 2},
                          {DT_VCENTER, 0, 0}}; // vertical placement needs a single line
    for (const Case& c : cases) {
        RECT expected = left;
        OffsetRect(expected, c.dx, c.dy);
        EXPECT_EQ(Draw(text, box, c.format), expected) << c.format;
    }
}

TEST_F(TextSurface, EndEllipsisShortensTheTextToTheBox) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const RECT box{0, 0, Extent(text).cx / 2, 20};
    RECT measured = box;
    DrawText(dc, text, &measured, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(measured.Right, box.Right);
    EXPECT_GT(measured.Right, box.Right - Extent("...").cx - tm.tmMaxCharWidth);
    // Drawn without clipping, the shortened text still ends inside the box.
    EXPECT_LE(Draw(text, box, DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS).Right, box.Right);
    EXPECT_GT(Draw(text, box, DT_SINGLELINE | DT_NOCLIP).Right, box.Right);
    // Shortening drops a surrogate pair whole: what stays is the same as the whole characters kept.
    for (const std::string ch : {"\U0001F600", "\U00020000"}) {
        const struct {
            RECT box;
            std::string kept;
        } cases[] = {{{0, 0, Extent(ch + "...").cx - 1, 20}, "..."},
                     {{0, 0, Extent(ch + ch + "...").cx - 1, 20}, ch + "..."}};
        for (const auto& c : cases) {
            Draw(ch + ch + ch + ch, c.box, DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS);
            const auto shortened = Pixels();
            Draw(c.kept, c.box, DT_SINGLELINE | DT_NOCLIP);
            EXPECT_EQ(shortened, Pixels()) << c.kept;
        }
    }
    // In a box too narrow for nothing, every line, an empty one too, is the ellipsis alone.
    const RECT none{0, 0, -4, 60};
    Draw("a\n\nb", none, DT_NOCLIP | DT_END_ELLIPSIS);
    const auto threeLines = Pixels();
    Draw("...\n...\n...", none, DT_NOCLIP);
    EXPECT_EQ(threeLines, Pixels());
    // Path ellipsis fits the box too.
    const std::string path = "/home/user/documents/archive/2026/report.txt";
    const RECT pathBox{0, 0, Extent("/home/...report.txt").cx, 20};
    const RECT shortened = Draw(path, pathBox, DT_SINGLELINE | DT_NOCLIP | DT_PATH_ELLIPSIS);
    EXPECT_LE(shortened.Right, pathBox.Right);
    EXPECT_GT(shortened.Right, 0);
}

// The shortening as first written: one character at a time, the whole
// candidate measured each time. Slow but plainly right, it judges the quick
// one on lines short enough for it. A line is its characters (UTF-8 each).
class ShorteningModel {
public:
    ShorteningModel(HDC Dc, int Width) : FDc(Dc), FWidth(Width) {}

    std::string End(const Line& line) {
        if (Fits(Join(line))) return Join(line);
        Line head = line;
        while (!head.empty() && !Fits(Join(head) + "..."))
            head.pop_back();
        return Join(head) + "...";
    }
    std::string Path(const Line& line) {
        if (Fits(Join(line))) return Join(line);
        size_t slash = line.size();
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == "/" || line[i] == "\\") slash = i;
        if (slash == line.size()) return Middle(line);
        Line head(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(slash));
        const Line tail(line.begin() + static_cast<std::ptrdiff_t>(slash), line.end());
        while (!head.empty() && !Fits(Join(head) + "..." + Join(tail)))
            head.pop_back();
        if (Fits(Join(head) + "..." + Join(tail))) return Join(head) + "..." + Join(tail);
        Line shortened{".", ".", "."};
        shortened.insert(shortened.end(), tail.begin(), tail.end());
        return End(shortened);
    }

private:
    // Without a separator: from the middle, taking from the longer side
    // (counted in UTF-16 units, a surrogate pair two), the head on a tie.
    std::string Middle(const Line& line) {
        int half = Units(line) / 2;
        Line head, tail;
        for (const std::string& ch : line)
            (Units(head) < half ? head : tail).push_back(ch);
        while ((!head.empty() || !tail.empty()) && !Fits(Join(head) + "..." + Join(tail))) {
            if (Units(head) >= Units(tail))
                head.pop_back();
            else
                tail.erase(tail.begin());
        }
        return Join(head) + "..." + Join(tail);
    }
    static std::string Join(const Line& line) {
        std::string text;
        for (const std::string& ch : line)
            text += ch;
        return text;
    }
    static int Units(const Line& line) {
        int units = 0;
        for (const std::string& ch : line)
            units += ch.size() == 4 ? 2 : 1;
        return units;
    }
    bool Fits(const std::string& text) {
        SIZE size{};
        GetTextExtentPoint32(FDc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx <= FWidth;
    }

    HDC FDc;
    int FWidth;
};

// Random lines of Latin, Chinese, surrogate pairs, blanks and separators in
// random boxes: the quick shortening draws what the model's text draws.
TEST_F(TextSurface, ShorteningKeepsWhatOneCharacterAtATimeKept) {
    const std::string alphabet[] = {"a", "W", "i", " ", ".", "/", "\\", "中", "项", "\U0001F600", "\U00020000"};
    std::mt19937 random(49);
    for (int round = 0; round < 200; ++round) {
        Line line(random() % 30);
        for (std::string& ch : line)
            ch = alphabet[random() % std::size(alphabet)];
        const RECT box{0, 0, static_cast<int>(random() % Width), tm.tmHeight + 2};
        ShorteningModel model(dc, box.Right);
        std::string text;
        for (const std::string& ch : line)
            text += ch;
        const struct {
            UINT Ellipsis;
            std::string Kept;
        } cases[] = {{DT_END_ELLIPSIS, model.End(line)}, {DT_PATH_ELLIPSIS, model.Path(line)}};
        for (const auto& c : cases) {
            Draw(text, box, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | c.Ellipsis);
            const auto shortened = Pixels(box.Bottom);
            Draw(c.Kept, box, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
            ASSERT_TRUE(shortened == Pixels(box.Bottom)) << text << " in " << box.Right << " pixels as " << c.Kept;
        }
    }
}

TEST_F(TextSurface, PrefixUnderlinesTheMarkedCharacterUnlessNoPrefix) {
    const RECT box{10, 10, 150, 40};
    Draw("W", box, DT_SINGLELINE);
    const auto plain = Pixels();
    Draw("&W", box, DT_SINGLELINE);
    const auto prefixed = Pixels();
    // The same glyph plus an underline: extra ink, all on one row.
    std::vector<int> extraRows;
    for (int i = 0; i < Width * Height; ++i) {
        EXPECT_FALSE(plain[static_cast<size_t>(i)] == Ink && prefixed[static_cast<size_t>(i)] != Ink);
        if (plain[static_cast<size_t>(i)] != Ink && prefixed[static_cast<size_t>(i)] == Ink)
            extraRows.push_back(i / Width);
    }
    ASSERT_FALSE(extraRows.empty());
    EXPECT_EQ(extraRows.front(), extraRows.back());
    EXPECT_EQ(Draw("&&W", box, DT_SINGLELINE).Left, Draw("&W", box, DT_SINGLELINE | DT_NOPREFIX).Left);
    Draw("&W", box, DT_SINGLELINE | DT_HIDEPREFIX);
    EXPECT_EQ(Pixels(), plain);
    // DT_PREFIXONLY draws the underline and nothing else, whatever the background mode.
    SetBkColor(dc, 0x00FF00);
    for (int mode : {TRANSPARENT, OPAQUE}) {
        SetBkMode(dc, mode);
        Draw("&W", box, DT_SINGLELINE | DT_PREFIXONLY);
        const auto underlineOnly = Pixels();
        for (int i = 0; i < Width * Height; ++i) {
            const size_t at = static_cast<size_t>(i);
            const bool underline = plain[at] != Ink && prefixed[at] == Ink;
            EXPECT_EQ(underlineOnly[at], underline ? Ink : Paper)
                << "mode " << mode << " pixel " << i % Width << "," << i / Width;
        }
    }
    SetBkMode(dc, TRANSPARENT);
    Draw("&W", box, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_NE(Pixels(), prefixed);
    RECT measured = box;
    DrawText(dc, "&W", &measured, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(measured.Right - measured.Left, Extent("W").cx);
}

TEST_F(TextSurface, WordBreakWrapsAtBlanksAndBetweenChineseCharacters) {
    struct Case {
        std::string text;
        int boxWidth, lines;
    };
    const Case cases[] = {
        {"aaa aaa aaa", Extent("aaa aaa").cx - 1, 3},
        {"aaa aaa aaa", Extent("aaa aaa").cx, 2},
        {"中文中文中文", Extent("中文").cx, 3},
        {"line one\r\nline two", Width, 2},
        {"averyveryverylongword", Extent("avery").cx, 1}, // a word is never split
        // Surrogate pairs stay whole even in a box narrower than one of them.
        {"\U00020000\U00020000\U00020000", Extent("\U00020000").cx / 2, 3},
        {"\U0001F600\U0001F600\U0001F600", Extent("\U0001F600").cx / 2, 3},
        {"\U00020000\U00020000\U00020000\U00020000", Extent("\U00020000\U00020000").cx, 2},
    };
    for (const Case& c : cases) {
        RECT r{0, 0, c.boxWidth, 0};
        const int height = DrawText(dc, c.text, &r, DT_CALCRECT | DT_WORDBREAK);
        EXPECT_EQ(height, c.lines * tm.tmHeight) << c.text;
        EXPECT_EQ(r.Bottom, c.lines * tm.tmHeight) << c.text;
    }
    RECT single{0, 0, 10, 0};
    EXPECT_EQ(DrawText(dc, "line one\r\nline two", &single, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
}

TEST_F(TextSurface, TabsExpandToEightAverageCharacters) {
    RECT r{0, 0, 0, 0};
    DrawText(dc, "a\tb", &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    EXPECT_GE(r.Right, 8 * tm.tmAveCharWidth + Extent("b").cx);
    EXPECT_LT(r.Right, 8 * tm.tmAveCharWidth + Extent("b").cx + Extent(" ").cx);
}

TEST_F(TextSurface, DrawTextClipsToTheBoxUnlessNoClip) {
    const RECT box{10, 10, 20, 40};
    const RECT clipped = Draw("WWWWWW", box, DT_SINGLELINE);
    EXPECT_LE(clipped.Right, box.Right);
    EXPECT_GT(Draw("WWWWWW", box, DT_SINGLELINE | DT_NOCLIP).Right, box.Right);
}

TEST_F(TextSurface, ExtTextOutPaintsTheOpaqueRectangleAndClipsToIt) {
    SetBkColor(dc, 0x0000FF);
    RECT r{10, 10, 30, 30};
    ExtTextOut(dc, 12, 12, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWWWW", 8, nullptr);
    EXPECT_EQ(GetPixel(dc, 10, 10), 0x0000FFu);
    EXPECT_EQ(GetPixel(dc, 29, 29), 0x0000FFu);
    EXPECT_EQ(GetPixel(dc, 30, 29), Paper);
    const RECT ink = InkBox();
    EXPECT_GE(ink.Left, 12);
    EXPECT_LE(ink.Right, 30);
    // Opaque mode without a rectangle fills the text cell only.
    Clear();
    SetBkMode(dc, OPAQUE);
    TextOut(dc, 0, 0, "W", 1);
    EXPECT_EQ(GetPixel(dc, Extent("W").cx - 1, tm.tmHeight - 1) != Paper, true);
    EXPECT_EQ(GetPixel(dc, Extent("W").cx, 0), Paper);
    EXPECT_EQ(GetPixel(dc, 0, tm.tmHeight), Paper);
}

TEST_F(TextSurface, GlyphsAreDrawnWithoutAntialiasing) {
    SetTextColor(dc, 0x0000FF);
    RECT box{0, 0, Width, Height};
    DrawText(dc, "Wg 中文 &x", &box, DT_SINGLELINE);
    int red = 0;
    for (COLORREF c : Pixels()) {
        EXPECT_TRUE(c == 0x0000FF || c == Paper) << std::hex << c;
        red += c == 0x0000FF;
    }
    EXPECT_GT(red, 0);
}

TEST_F(TextSurface, FontsMeasureByTheirPixelHeight) {
    LOGFONT small, large;
    small.lfHeight = -12;
    large.lfHeight = -24;
    small.lfFaceName = large.lfFaceName = "宋体";
    HFONT a = CreateFontIndirect(small), b = CreateFontIndirect(large);
    SelectObject(dc, a);
    TEXTMETRIC ta, tb;
    GetTextMetrics(dc, &ta);
    const SIZE sa = Extent("中文Wg");
    SelectObject(dc, b);
    GetTextMetrics(dc, &tb);
    const SIZE sb = Extent("中文Wg");
    EXPECT_GE(ta.tmHeight, 12);
    EXPECT_GT(tb.tmHeight, ta.tmHeight);
    EXPECT_GT(sb.cx, sa.cx);
    EXPECT_EQ(tb.tmHeight, tb.tmAscent + tb.tmDescent);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    DeleteObject(a);
    DeleteObject(b);
}

// Measures are kept between calls: a change of text, box, prefix handling or
// font must show in the very next call, also for a font made anew in place
// of a deleted one.
TEST_F(TextSurface, MeasuresFollowTheTextTheBoxAndTheFontAtOnce) {
    const auto wrappedLines = [this](const std::string& text, int width) {
        RECT r{0, 0, width, 0};
        TEXTMETRIC now;
        GetTextMetrics(dc, &now);
        return DrawText(dc, text, &r, DT_CALCRECT | DT_WORDBREAK) / now.tmHeight;
    };
    const std::string ten = "一二三四五六七八九十";
    const int three = Extent("一二三").cx;
    EXPECT_EQ(wrappedLines(ten, Width), 1);
    EXPECT_EQ(wrappedLines(ten, three), 4);
    EXPECT_EQ(wrappedLines(ten, three - 1), 5);
    EXPECT_EQ(wrappedLines(ten, Width), 1);
    EXPECT_EQ(wrappedLines(ten + ten, three), 7);
    EXPECT_LT(Extent("中文").cx, Extent("中文中文").cx);

    RECT prefixed{0, 0, 0, 0}, plain{0, 0, 0, 0};
    DrawText(dc, "&&&&", &prefixed, DT_CALCRECT | DT_SINGLELINE);
    DrawText(dc, "&&&&", &plain, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(plain.Right, 2 * prefixed.Right);

    // A larger font in the same place: more lines in the same box, wider
    // extents, and taller ink.
    const SIZE before = Extent(ten);
    const RECT smallInk = Draw(ten, RECT{0, 0, Width, Height}, DT_SINGLELINE);
    LOGFONT large;
    large.lfHeight = -2 * tm.tmHeight;
    large.lfFaceName = "宋体";
    HFONT font = CreateFontIndirect(large);
    SelectObject(dc, font);
    EXPECT_GT(Extent(ten).cx, before.cx);
    EXPECT_GT(wrappedLines(ten, three), 4);
    EXPECT_GT(Draw(ten, RECT{0, 0, Width, Height}, DT_SINGLELINE).Bottom - 1, smallInk.Bottom);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    DeleteObject(font);
    EXPECT_EQ(Extent(ten).cx, before.cx);
    EXPECT_EQ(wrappedLines(ten, three), 4);
}

// A memo may hold 65,535 characters in one paragraph; its first paint,
// wrapped or shortened to one line, must not measure the rest of the text
// for every line or every character.
TEST_F(TextSurface, ALongTextLaysOutInTimeInItsLength) {
    const char* const words[] = {"科技", "项目", "申请书", "funding ", "研究", "，", "plan ", "实施"};
    std::string text;
    int characters = 0;
    for (int i = 0; characters < 65535; ++i) {
        const std::string word = words[(i * 7 + i / 3) % 8];
        const int wordCharacters = word[0] & 0x80 ? static_cast<int>(word.size()) / 3 : static_cast<int>(word.size());
        if (characters + wordCharacters > 65535) break;
        text += word;
        characters += wordCharacters;
    }
    constexpr int Cell = 280;
    const struct {
        const char* Name;
        UINT Format;
    } layouts[] = {{"wrapped", DT_WORDBREAK}, {"shortened", DT_SINGLELINE | DT_END_ELLIPSIS}};
    for (const auto& layout : layouts) {
        const auto start = std::chrono::steady_clock::now();
        RECT box{0, 0, Cell, Height};
        DrawText(dc, text, &box, layout.Format | DT_NOPREFIX);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s %d characters at %d pixels in %.0f ms\n", layout.Name, characters, Cell, seconds * 1000);
        // Quadratic layouts took from 17 s to hours here; these take a tenth of
        // a second, a second or two under the sanitizers on a loaded machine.
        EXPECT_LT(seconds, 6.0) << layout.Name;
        RECT measured{0, 0, Cell, 0};
        const int lines = DrawText(dc, text, &measured, DT_CALCRECT | layout.Format | DT_NOPREFIX) / tm.tmHeight;
        EXPECT_GE(lines, layout.Format & DT_WORDBREAK ? Extent(text).cx / Cell : 1) << layout.Name;
        EXPECT_LE(measured.Right, Cell) << layout.Name;
    }
}

} // namespace
