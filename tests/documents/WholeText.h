// Whether a box shows its text whole, judged by what it paints: the stretch
// of ink between the first and the last dark pixel inside its frame is as
// wide as that of the same text drawn alone in the box's font. A text cut at
// either end, or scrolled, paints a narrower stretch. No font metric is
// assumed.
#pragma once

#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Window.h"
#include "platform/ui/testhooks/WmTestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Width of the ink (pixels darker than mid-grey) of a Width-wide picture,
// Inset pixels of frame left out on every side; 0 without ink.
inline int InkWidth(const std::vector<uint32_t>& Pixels, int Width, int Inset) {
    const int height = Width > 0 ? int(Pixels.size()) / Width : 0;
    int first = Width, last = -1;
    for (int y = Inset; y < height - Inset; ++y)
        for (int x = Inset; x < Width - Inset; ++x) {
            const uint32_t rgb = Pixels[size_t(y) * size_t(Width) + size_t(x)];
            if (((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 0x80) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    return last < first ? 0 : last - first + 1;
}

inline ::testing::AssertionResult ShowsWhole(TWinControl* Box, const std::string& Text) {
    // The frame (two pixels at most) is no text.
    constexpr int Frame = 2;
    TRect window;
    GetWindowRect(Box->Handle(), window);
    const int shown = InkWidth(platform_ui::test::RenderedPixels(Box->Handle()), window.Width(), Frame);
    TBitmap alone;
    alone.Canvas()->Font()->Assign(Box->Font());
    const int width = alone.Canvas()->TextWidth(Text) + 2 * Frame;
    const int height = alone.Canvas()->TextHeight(Text) + 2 * Frame;
    alone.SetWidth(width);
    alone.SetHeight(height);
    alone.Canvas()->Brush()->SetColor(clWhite);
    alone.Canvas()->FillRect({0, 0, width, height});
    alone.Canvas()->TextOut(Frame, Frame, Text);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(uint32_t(ColorToRGB(alone.Canvas()->Pixels(x, y))));
    const int whole = InkWidth(pixels, width, 0);
    if (shown >= whole) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Box->Name() << " (" << Box->Width() << " pixels wide) shows " << shown
                                         << " of the " << whole << " pixels of \"" << Text << "\"";
}
