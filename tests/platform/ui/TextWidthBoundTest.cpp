// The width bound against measuring, in the program's faces at several sizes
// and weights: every pair of printable ASCII characters (the kerning pairs
// among them), those pairs repeated (a kerning gain rounded up at every
// glyph), and random names of Chinese, Latin, punctuation and the characters
// shaping treats in context. A bound is either none (-1) or at least the
// measured width.
#include "platform/ui/TextWidthBound.h"

#include "platform/ui/Gdi.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct TFontCase {
    const char* Face;
    int Height;
    int Weight;
    bool Italic;
};

const TFontCase Fonts[] = {
    {"宋体", -12, FW_NORMAL, false},        {"宋体", -9, FW_BOLD, false},  {"Tahoma", -16, FW_NORMAL, true},
    {"Courier New", -13, FW_NORMAL, false}, {"黑体", -24, FW_BOLD, false}, {"Arial", 14, FW_NORMAL, false},
};

// Texts of the names' own characters: the bound must be given for them.
const char* const PlainNames[] = {"科技攻关计划", "AVANT-TYPO Ltd.", "企业（集团）有限公司 No. 12", "Ωmega Жук"};

std::vector<std::string> AsciiPairs(int Repeats) {
    std::vector<std::string> texts;
    for (char a = ' '; a <= '~'; ++a)
        for (char b = ' '; b <= '~'; ++b) {
            std::string text;
            for (int i = 0; i < Repeats; ++i)
                text += {a, b};
            texts.push_back(text);
        }
    return texts;
}

// Names drawn from plain characters with, now and then, one that shaping
// treats in context, or a byte that is no UTF-8.
std::vector<std::string> RandomNames(int Count) {
    const std::vector<std::string> plain = {
        "科", "技", "攻", "关", "软", "件", "研", "究", "企", "业", "（", "）", "，", "。", "、", "《", "》",
        "A",  "V",  "W",  "T",  "o",  "y",  "L",  "P",  "f",  "j",  "1",  "7",  ".",  ",",  "-",  "'",  " ",
        "　", "α",  "Ω",  "Ж",  "я",  "é",  "ß",  "Å",  "©",  "°",  "×",  "€",  "￥", "½",  "™"};
    const std::vector<std::string> inContext = {
        "\t",  "\r\n",  "\u0301", "عربي",         "עברית",  "😀",      "𠀀",     "\u200d", "\u00ad",       "\u00a0",
        "ไทย", "हिन्दी", "한글",   "\u1100\u1161", "\u2044", "\u2028", "\ufeff", "\xff",   "\xed\xa0\x80", "\xc0\xaf"};
    std::mt19937 random(49);
    std::vector<std::string> names;
    for (int n = 0; n < Count; ++n) {
        std::string name;
        const int length = 1 + static_cast<int>(random() % 20);
        for (int i = 0; i < length; ++i)
            name += random() % 25 == 0 ? inContext[random() % inContext.size()] : plain[random() % plain.size()];
        names.push_back(name);
    }
    return names;
}

TEST(TextWidthBound, IsNeverBelowTheMeasuredWidth) {
    std::vector<std::string> texts = AsciiPairs(1);
    for (std::string& repeated : AsciiPairs(6))
        texts.push_back(std::move(repeated));
    for (std::string& name : RandomNames(3000))
        texts.push_back(std::move(name));
    HDC dc = CreateCompatibleDC(nullptr);
    for (const TFontCase& f : Fonts) {
        LOGFONT look;
        look.lfFaceName = f.Face;
        look.lfHeight = f.Height;
        look.lfWeight = f.Weight;
        look.lfItalic = f.Italic;
        HFONT font = CreateFontIndirect(look);
        SelectObject(dc, font);
        TTextWidthBound bound(dc);
        const auto measured = [dc](const std::string& Text) {
            SIZE size{};
            GetTextExtentPoint32(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
            return size.cx;
        };
        const std::string where = std::string(f.Face) + " " + std::to_string(f.Height);
        for (const char* name : PlainNames)
            EXPECT_GE(bound.Bound(name), measured(name)) << where << ": " << name;
        int below = 0;
        for (const std::string& text : texts) {
            const int b = bound.Bound(text);
            if (b >= 0 && b < measured(text) && ++below <= 10)
                ADD_FAILURE() << where << ": \"" << text << "\" bound " << b << ", measured " << measured(text);
        }
        EXPECT_EQ(below, 0) << where;
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        DeleteObject(font);
    }
    DeleteDC(dc);
}

} // namespace
