// A cheap upper bound on a text's width in a font: the characters' own
// advances, each with the most the font's positioning rules (kerning) can
// add to it, read from the font's tables. Measuring a text shapes it, which
// is dear when a long list wants only its widest text; with the bound only
// the texts that could be widest need measuring.
#pragma once

#include "platform/ui/WinTypes.h"

#include <memory>
#include <string_view>

class TTextWidthBound {
public:
    // For the font selected into DC at the time of the call.
    explicit TTextWidthBound(HDC DC);
    ~TTextWidthBound();
    TTextWidthBound(const TTextWidthBound&) = delete;
    TTextWidthBound& operator=(const TTextWidthBound&) = delete;

    // At least the width GetTextExtentPoint32 gives the UTF-8 Text in that
    // font; -1 where the text holds something the bound does not cover (a
    // tab, a combining mark, right-to-left script, a character the font lacks
    // or shapes in context), or the font has rules it cannot bound: such a
    // text has to be measured.
    int Bound(std::string_view Text);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
