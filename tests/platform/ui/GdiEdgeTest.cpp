// DrawEdge and DrawFrameControl at known pixels. Most cases give every system
// colour of the 3-D look a distinct value, so each line's colour is unambiguous.
#include "platform/ui/Gdi.h"
#include "platform/ui/SystemMetrics.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Each test draws into a 40 by 40 bitmap selected into a memory DC and filled black first, so an
// untouched pixel reads 0.
class EdgeSurface : public testing::Test {
protected:
    void SetUp() override {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(nullptr, 40, 40);
        // SelectObject returns the bitmap that was selected before. TearDown puts it back before
        // deleting this one, since a bitmap still selected into a DC should not be deleted.
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, 40, 40};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    void TearDown() override {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        // System colours are global, so they are restored here for every later test, including any
        // change made by DistinctColours.
        RestoreClassicSysColors();
    }
    static void DistinctColours() {
        const int indices[] = {COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW,  COLOR_3DDKSHADOW,
                               COLOR_BTNFACE, COLOR_WINDOW,       COLOR_WINDOWFRAME};
        // Each of the seven indices gets its own value from 0x11 to 0x77 in order. Because all
        // differ, a pixel's value tells which index drew it.
        const COLORREF colours[] = {0x000011, 0x000022, 0x000033, 0x000044, 0x000055, 0x000066, 0x000077};
        SetSysColors(7, indices, colours);
    }
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

struct EdgePixel {
    // Coordinates are in the bitmap; a negative sysColor expects 0, the black fill.
    int x, y, sysColor; // -1: untouched
};

// name becomes the test's name, pixels are checked after DrawEdge, and rect defaults to a 10 by 10
// square at the origin.
struct EdgeCase {
    const char* name;
    UINT edge, flags;
    std::vector<EdgePixel> pixels;
    RECT rect{0, 0, 10, 10};
};

class DrawEdgeTest : public EdgeSurface, public testing::WithParamInterface<EdgeCase> {};

TEST_P(DrawEdgeTest, LinesTakeTheirSystemColours) {
    DistinctColours();
    // DrawEdge takes a writable rectangle, so the case's is copied first.
    RECT r = GetParam().rect;
    ASSERT_TRUE(DrawEdge(dc, &r, GetParam().edge, GetParam().flags));
    // Each listed pixel must hold its system colour's current value, which after DistinctColours
    // identifies the line, or 0 where nothing was drawn.
    for (const EdgePixel& p : GetParam().pixels)
        EXPECT_EQ(GetPixel(dc, p.x, p.y), p.sysColor < 0 ? 0u : GetSysColor(p.sysColor)) << p.x << "," << p.y;
}

// In the 10 by 10 square, x or y of 0 is the outer line on the left or top, 9 the outer line on
// the right or bottom, and 1 and 8 the inner lines. Corners (9,0) and (0,9) belong to the right
// and bottom colour. A lone inner border lands on the outer pixels. BF_SOFT swaps the top-left
// pair, BF_FLAT draws shadow on both sides, and BF_MONO draws one frame-coloured line.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawEdgeTest,
    testing::Values(
        EdgeCase{"RaisedOuter",
                 BDR_RAISEDOUTER,
                 BF_RECT,
                 {{0, 5, COLOR_3DLIGHT},
                  {5, 0, COLOR_3DLIGHT},
                  {9, 5, COLOR_3DDKSHADOW},
                  {5, 9, COLOR_3DDKSHADOW},
                  {9, 0, COLOR_3DDKSHADOW},
                  {0, 9, COLOR_3DDKSHADOW},
                  {1, 5, -1}}},
        EdgeCase{"SunkenOuter", BDR_SUNKENOUTER, BF_RECT, {{0, 5, COLOR_BTNSHADOW}, {9, 5, COLOR_BTNHIGHLIGHT}}},
        EdgeCase{"LoneRaisedInnerTakesTheOuterLine",
                 BDR_RAISEDINNER,
                 BF_RECT,
                 {{0, 5, COLOR_BTNHIGHLIGHT}, {9, 5, COLOR_BTNSHADOW}, {1, 5, -1}}},
        EdgeCase{"LoneSunkenInner", BDR_SUNKENINNER, BF_RECT, {{0, 5, COLOR_3DDKSHADOW}, {9, 5, COLOR_3DLIGHT}}},
        EdgeCase{"Raised",
                 EDGE_RAISED,
                 BF_RECT,
                 {{0, 5, COLOR_3DLIGHT},
                  {1, 5, COLOR_BTNHIGHLIGHT},
                  {8, 5, COLOR_BTNSHADOW},
                  {9, 5, COLOR_3DDKSHADOW},
                  {1, 1, COLOR_BTNHIGHLIGHT},
                  {8, 1, COLOR_BTNSHADOW},
                  {1, 8, COLOR_BTNSHADOW},
                  {2, 5, -1}}},
        EdgeCase{
            "Sunken",
            EDGE_SUNKEN,
            BF_RECT,
            {{0, 5, COLOR_BTNSHADOW}, {1, 5, COLOR_3DDKSHADOW}, {8, 5, COLOR_3DLIGHT}, {9, 5, COLOR_BTNHIGHLIGHT}}},
        EdgeCase{
            "Etched",
            EDGE_ETCHED,
            BF_RECT,
            {{0, 5, COLOR_BTNSHADOW}, {1, 5, COLOR_BTNHIGHLIGHT}, {8, 5, COLOR_BTNSHADOW}, {9, 5, COLOR_BTNHIGHLIGHT}}},
        EdgeCase{"Bump",
                 EDGE_BUMP,
                 BF_RECT,
                 {{0, 5, COLOR_3DLIGHT}, {1, 5, COLOR_3DDKSHADOW}, {8, 5, COLOR_3DLIGHT}, {9, 5, COLOR_3DDKSHADOW}}},
        EdgeCase{"SoftRaised",
                 EDGE_RAISED,
                 BF_RECT | BF_SOFT,
                 {{0, 5, COLOR_BTNHIGHLIGHT}, {1, 5, COLOR_3DLIGHT}, {9, 5, COLOR_3DDKSHADOW}}},
        EdgeCase{"Flat",
                 EDGE_SUNKEN,
                 BF_RECT | BF_FLAT,
                 {{0, 5, COLOR_BTNSHADOW}, {9, 5, COLOR_BTNSHADOW}, {1, 5, COLOR_BTNFACE}}},
        EdgeCase{"Mono",
                 BDR_RAISEDOUTER,
                 BF_RECT | BF_MONO,
                 {{0, 5, COLOR_WINDOWFRAME}, {9, 5, COLOR_WINDOWFRAME}, {1, 5, -1}}},
        EdgeCase{
            "MiddleFillsTheInside", EDGE_RAISED, BF_RECT | BF_MIDDLE, {{2, 2, COLOR_BTNFACE}, {7, 7, COLOR_BTNFACE}}},
        EdgeCase{"RightAndBottomOnly",
                 EDGE_RAISED,
                 BF_RIGHT | BF_BOTTOM,
                 {{0, 5, -1},
                  {5, 0, -1},
                  {9, 0, COLOR_3DDKSHADOW},
                  {8, 0, COLOR_BTNSHADOW},
                  {8, 9, COLOR_3DDKSHADOW},
                  {8, 8, COLOR_BTNSHADOW}}},
        EdgeCase{"TopOnly", BDR_SUNKENOUTER, BF_TOP, {{0, 0, COLOR_BTNSHADOW}, {9, 0, COLOR_BTNSHADOW}, {0, 1, -1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Diagonals run corner to corner: "/" from (0, 9) to (9, 0), "\\" from (0, 0) to (9, 9).
INSTANTIATE_TEST_SUITE_P(Diagonal, DrawEdgeTest,
                         testing::Values(EdgeCase{"EndTopRightInnerLineLiesBelow",
                                                  EDGE_RAISED,
                                                  BF_DIAGONAL_ENDTOPRIGHT,
                                                  {{0, 9, COLOR_3DLIGHT},
                                                   {5, 4, COLOR_3DLIGHT},
                                                   {9, 0, COLOR_3DLIGHT},
                                                   {1, 9, COLOR_BTNHIGHLIGHT},
                                                   {9, 1, COLOR_BTNHIGHLIGHT},
                                                   {0, 8, -1},
                                                   {2, 9, -1}}},
                                         EdgeCase{"EndBottomLeftTakesTheRightBottomColoursAbove",
                                                  EDGE_RAISED,
                                                  BF_DIAGONAL_ENDBOTTOMLEFT,
                                                  {{0, 9, COLOR_3DDKSHADOW},
                                                   {9, 0, COLOR_3DDKSHADOW},
                                                   {0, 8, COLOR_BTNSHADOW},
                                                   {8, 0, COLOR_BTNSHADOW},
                                                   {1, 9, -1}}},
                                         EdgeCase{"EndTopLeftInnerLineLiesAbove",
                                                  EDGE_SUNKEN,
                                                  BF_DIAGONAL_ENDTOPLEFT,
                                                  {{0, 0, COLOR_BTNSHADOW},
                                                   {9, 9, COLOR_BTNSHADOW},
                                                   {1, 0, COLOR_3DDKSHADOW},
                                                   {9, 8, COLOR_3DDKSHADOW},
                                                   {0, 1, -1}}},
                                         EdgeCase{"EndBottomRightMiddleFillsTheTriangleBelow",
                                                  EDGE_RAISED,
                                                  BF_DIAGONAL_ENDBOTTOMRIGHT | BF_MIDDLE,
                                                  {{0, 0, COLOR_3DDKSHADOW},
                                                   {9, 9, COLOR_3DDKSHADOW},
                                                   {0, 1, COLOR_BTNSHADOW},
                                                   {8, 9, COLOR_BTNSHADOW},
                                                   {0, 2, COLOR_BTNFACE},
                                                   {7, 9, COLOR_BTNFACE},
                                                   {0, 9, COLOR_BTNFACE},
                                                   {9, 0, -1},
                                                   {5, 4, -1}}},
                                         EdgeCase{"MonoMiddleFillsTheRestOfAWideRectangle",
                                                  BDR_RAISEDOUTER,
                                                  BF_DIAGONAL_ENDTOPRIGHT | BF_MONO | BF_MIDDLE,
                                                  {{0, 9, COLOR_WINDOWFRAME},
                                                   {9, 0, COLOR_WINDOWFRAME},
                                                   {1, 9, COLOR_WINDOW},
                                                   {15, 0, COLOR_WINDOW},
                                                   {15, 9, COLOR_WINDOW},
                                                   {8, 0, -1}},
                                                  {0, 0, 16, 10}}),
                         [](const auto& info) { return std::string(info.param.name); });

// DistinctColours is not called, so the four lines show the colours in force: x = 0 is the light
// line, 1 the highlight, 8 the shadow and 9 the dark shadow, as the Raised row of the table places
// them.
TEST_F(EdgeSurface, RaisedEdgeUsesTheClassicColours) {
    RECT r{0, 0, 10, 10};
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    EXPECT_EQ(GetPixel(dc, 0, 5), RGB(212, 208, 200));
    EXPECT_EQ(GetPixel(dc, 1, 5), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 8, 5), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(dc, 9, 5), RGB(64, 64, 64));
}

TEST_F(EdgeSurface, AdjustShrinksByTheLinesDrawnOnEachSide) {
    struct Case {
        UINT edge, flags;
        RECT expected;
    };
    // BF_ADJUST moves each drawn side in by its line count. EDGE_SUNKEN has two lines, so 0..10
    // becomes 2..8. BF_LEFT | BF_BOTTOM moves only left to 2 and bottom to 8. Without BF_ADJUST
    // nothing moves. The top-right diagonal moves top and right by two.
    const Case cases[] = {{EDGE_SUNKEN, BF_RECT | BF_ADJUST, {2, 2, 8, 8}},
                          {BDR_SUNKENOUTER, BF_RECT | BF_ADJUST, {1, 1, 9, 9}},
                          {EDGE_RAISED, BF_LEFT | BF_BOTTOM | BF_ADJUST, {2, 0, 10, 8}},
                          {EDGE_RAISED, BF_RECT, {0, 0, 10, 10}},
                          {EDGE_RAISED, BF_DIAGONAL_ENDTOPRIGHT | BF_ADJUST, {0, 2, 8, 10}}};
    for (const Case& c : cases) {
        RECT r{0, 0, 10, 10};
        // r is reset on every pass, so each case starts from the same square.
        DrawEdge(dc, &r, c.edge, c.flags);
        EXPECT_EQ(r, c.expected) << c.edge << " " << c.flags;
    }
}

TEST_F(EdgeSurface, CheckBoxStatesDrawTheMarkAndTheirBackground) {
    DistinctColours();
    struct Case {
        UINT state;
        bool mark;
        int background;
    };
    // The background is the window colour for a plain or checked box, and the button face when
    // pushed, inactive or three-state; the mark appears only when checked.
    const Case cases[] = {{0, false, COLOR_WINDOW},
                          {DFCS_CHECKED, true, COLOR_WINDOW},
                          {DFCS_CHECKED | DFCS_PUSHED, true, COLOR_BTNFACE},
                          {DFCS_INACTIVE, false, COLOR_BTNFACE},
                          {DFCS_BUTTON3STATE | DFCS_CHECKED, true, COLOR_BTNFACE}};
    for (const Case& c : cases) {
        // Each state is drawn over the last one without clearing, so each draw must repaint its
        // whole background, including where an earlier mark was.
        RECT r{0, 0, 13, 13};
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | c.state);
        // (0,6) lies on the box's outer left line, which is button shadow in every state; (2,2)
        // lies inside the border, in the background.
        EXPECT_EQ(GetPixel(dc, 0, 6), GetSysColor(COLOR_BTNSHADOW)) << c.state;
        EXPECT_EQ(GetPixel(dc, 2, 2), GetSysColor(c.background)) << c.state;
        // The middle of the check mark.
        EXPECT_EQ(GetPixel(dc, 5, 8) != GetSysColor(c.background), c.mark) << c.state;
    }
}

TEST_F(EdgeSurface, PushButtonLooksRaisedOrPushedAndAdjusts) {
    DistinctColours();
    RECT r{0, 0, 20, 12};
    // DFCS_ADJUSTRECT moves each side in by two lines: 20 by 12 becomes 2,2 to 18,10.
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
    EXPECT_EQ(GetPixel(dc, 0, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, 19, 5), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(dc, 10, 6), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(r, (RECT{2, 2, 18, 10}));
    r = RECT{0, 0, 20, 12};
    // Pushed swaps the sides: dark shadow on the left, highlight on the right.
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    EXPECT_EQ(GetPixel(dc, 0, 5), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(dc, 19, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(EdgeSurface, ScrollArrowsPointTheirWay) {
    // The square's side is the SM_CXVSCROLL metric, and inked compares a pixel with the arrow
    // colour COLOR_BTNTEXT.
    const int size = GetSystemMetrics(SM_CXVSCROLL);
    auto inked = [&](int x, int y) { return GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT); };
    // Count the arrow's pixels on its first and last rows: the tip row has one.
    struct Case {
        UINT state;
        bool vertical, tipFirst;
    };
    const Case cases[] = {{DFCS_SCROLLUP, true, true},
                          {DFCS_SCROLLDOWN, true, false},
                          {DFCS_SCROLLLEFT, false, true},
                          {DFCS_SCROLLRIGHT, false, false},
                          {DFCS_SCROLLCOMBOBOX, true, false}};
    for (const Case& c : cases) {
        RECT r{0, 0, size, size};
        DrawFrameControl(dc, &r, DFC_SCROLL, c.state);
        std::vector<int> lines;
        // For a vertical arrow a walks rows and counts inked pixels across; for a horizontal arrow
        // it walks columns. Lines the arrow does not touch are skipped.
        for (int a = 0; a < size; ++a) {
            int count = 0;
            for (int b = 0; b < size; ++b)
                count += c.vertical ? inked(b, a) : inked(a, b);
            if (count) lines.push_back(count);
        }
        ASSERT_GE(lines.size(), 3u) << c.state;
        // The tip end holds a single pixel and the base more: up and left have the tip first,
        // while down, right and the combo box arrow have it last.
        EXPECT_EQ(c.tipFirst ? lines.front() : lines.back(), 1) << c.state;
        EXPECT_GT(c.tipFirst ? lines.back() : lines.front(), 1) << c.state;
    }
}

TEST_F(EdgeSurface, SizeGripRidgesSitInTheBottomRightCorner) {
    RECT r{0, 0, 16, 16};
    DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    // (0,0) lies away from the grip and shows the button face. The ridges are counted in the lower
    // right quarter, where shadow pixels must outnumber highlights.
    EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_BTNFACE));
    int highlights = 0, shadows = 0;
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 16; ++x) {
            highlights += GetPixel(dc, x, y) == GetSysColor(COLOR_BTNHIGHLIGHT);
            shadows += GetPixel(dc, x, y) == GetSysColor(COLOR_BTNSHADOW);
        }
    EXPECT_GT(highlights, 0);
    EXPECT_GT(shadows, highlights);
}

// A clip of several rectangles (a frame with a hole): every line and glyph
// pixel keeps to it, and inside it each pixel is what the unclipped call draws.
TEST_F(EdgeSurface, EdgesAndFrameControlsKeepToAClipOfSeveralRectangles) {
    struct Case {
        const char* name;
        std::function<void()> draw;
    };
    // Both lambdas draw at fixed rectangles, so the unclipped and clipped runs cover the same
    // pixels.
    const auto edge = [this](UINT edgeKind, UINT flags) {
        RECT r{2, 3, 37, 36};
        DrawEdge(dc, &r, edgeKind, flags);
    };
    const auto frame = [this](UINT type, UINT state) {
        RECT r{4, 4, 36, 36};
        DrawFrameControl(dc, &r, type, state);
    };
    const Case cases[] = {
        {"raised rectangle with its middle", [&] { edge(EDGE_RAISED, BF_RECT | BF_MIDDLE); }},
        {"sunken diagonal", [&] { edge(EDGE_SUNKEN, BF_DIAGONAL_ENDBOTTOMRIGHT | BF_MIDDLE); }},
        {"checked check box", [&] { frame(DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED); }},
        {"checked radio button", [&] { frame(DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED); }},
        {"scroll arrow", [&] { frame(DFC_SCROLL, DFCS_SCROLLDOWN); }},
        {"size grip", [&] { frame(DFC_SCROLL, DFCS_SCROLLSIZEGRIP); }},
        {"caption close box", [&] { frame(DFC_CAPTION, DFCS_CAPTIONCLOSE); }},
    };
    const RECT all{0, 0, 40, 40};
    // Reads the bitmap row by row into 1600 values, at index y * 40 + x.
    const auto pixels = [this] {
        std::vector<COLORREF> shown;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                shown.push_back(GetPixel(dc, x, y));
        return shown;
    };
    for (const Case& c : cases) {
        // Clear, draw with no clip and record every pixel as the reference.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        c.draw();
        const std::vector<COLORREF> unclipped = pixels();
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // The clip becomes the rectangle 3,5 to 33,38 minus the hole 9,12 to 20,27, a region of
        // several rectangles.
        IntersectClipRect(dc, 3, 5, 33, 38);
        ExcludeClipRect(dc, 9, 12, 20, 27);
        // PtVisible, read before drawing, records for each pixel whether the clip lets it through.
        std::vector<bool> inside;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                inside.push_back(PtVisible(dc, x, y));
        c.draw();
        // Passing nullptr removes the clip, so the next case's FillRect clears the whole bitmap.
        SelectClipRgn(dc, nullptr);
        const std::vector<COLORREF> clipped = pixels();
        for (size_t i = 0; i < clipped.size(); ++i)
            ASSERT_EQ(clipped[i], inside[i] ? unclipped[i] : 0u) << c.name << " at " << i % 40 << "," << i / 40;
        // Something must have been drawn, so a call that drew nothing cannot pass by matching an
        // all-black bitmap.
        EXPECT_NE(clipped, std::vector<COLORREF>(clipped.size(), 0u)) << c.name;
    }
}

} // namespace
