// Raster operations, fills, lines, shapes, clipping and DC state, checked at
// known pixels of memory bitmaps.
#include "platform/ui/Gdi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A memory DC on a fresh 32 x 32 bitmap filled with one colour.
class Surface {
public:
    // Selecting the bitmap into the new DC gives drawing a target; the handle it displaces is kept
    // in old_ so the destructor can put it back. The whole area is then filled, so no check reads
    // unset pixels. The 32 x 32 default is what several tests rely on when they index with y * 32
    // + x.
    explicit Surface(COLORREF fill = 0xFFFFFF, int width = 32, int height = 32) : width_(width), height_(height) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(nullptr, width, height);
        old_ = SelectObject(dc, bitmap);
        Fill(RECT{0, 0, width, height}, fill);
    }
    ~Surface() {
        // The bitmap is deselected before it is deleted. DeleteObject on a selected object only
        // marks it, as the deletion test below shows, so reversing these steps would keep it alive
        // until the DC goes.
        SelectObject(dc, old_);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // A brush is made for each call and deleted at once. FillRect covers left..right-1 and
    // top..bottom-1, so RECT{0, 0, width, height} covers the whole surface.
    void Fill(const RECT& r, COLORREF color) const {
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    // Returns every pixel in row-major order, at index y * width + x. SaveDC and dropping the clip
    // let GetPixel read pixels a test has clipped away, where it would otherwise give CLR_INVALID.
    // RestoreDC(-1) brings the clip back, so the caller's DC state is unchanged.
    std::vector<COLORREF> Pixels() const {
        SaveDC(dc);
        SelectClipRgn(dc, nullptr);
        std::vector<COLORREF> all;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                all.push_back(GetPixel(dc, x, y));
        RestoreDC(dc, -1);
        return all;
    }
    HDC dc;
    HBITMAP bitmap;

private:
    int width_, height_;
    // The object the bitmap displaced in the constructor, reselected before deletion.
    HGDIOBJ old_;
};

// Destination, source and pattern colours shared by both raster-op tables. Each expected value is
// the bitwise result of the op on these, e.g. SRCAND gives 0x123456 & 0x00FF0F = 0x003406, and
// DSTINVERT gives 0xEDCBA9, the low 24 bits of ~D.
constexpr COLORREF D = 0x123456, S = 0x00FF0F, P = 0xF00F0F;

// One row of the ROP3 table: the op passed to BitBlt and the colour it must leave at every covered
// pixel. name becomes the test name suffix, so it may hold only letters, digits and underscores.
struct Rop3Case {
    const char* name;
    DWORD rop;
    COLORREF expected;
};

class BitBltRopTest : public testing::TestWithParam<Rop3Case> {};

TEST_P(BitBltRopTest, CombinesPatternSourceAndDestinationBitwise) {
    Surface dest(D), source(S);
    HBRUSH brush = CreateSolidBrush(P);
    HGDIOBJ old = SelectObject(dest.dc, brush);
    // The 8 x 8 block at (4, 4) covers pixels 4..11 on both axes, so (4, 4) and (11, 11) are its
    // corners and (12, 11) and (3, 4) lie just outside. The pattern is the brush selected into
    // dest just above.
    ASSERT_TRUE(BitBlt(dest.dc, 4, 4, 8, 8, source.dc, 0, 0, GetParam().rop));
    EXPECT_EQ(GetPixel(dest.dc, 4, 4), GetParam().expected);
    EXPECT_EQ(GetPixel(dest.dc, 11, 11), GetParam().expected);
    EXPECT_EQ(GetPixel(dest.dc, 12, 11), D); // right edge excluded
    EXPECT_EQ(GetPixel(dest.dc, 3, 4), D);
    SelectObject(dest.dc, old);
    DeleteObject(brush);
}

// For PatternWhereSourceIsSet each bit comes from P where S has it set and from D elsewhere. In
// the low byte S is 0x0F, so P gives 0x0F and D gives 0x56 & 0xF0 = 0x50, together 0x5F. In the
// middle byte S is 0xFF, so all of P's 0x0F is taken. In the top byte S is 0, so D's 0x12 is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, BitBltRopTest,
    testing::Values(Rop3Case{"SrcCopy", SRCCOPY, S}, Rop3Case{"SrcAnd", SRCAND, 0x003406},
                    Rop3Case{"SrcPaint", SRCPAINT, 0x12FF5F}, Rop3Case{"SrcInvert", SRCINVERT, 0x12CB59},
                    Rop3Case{"DstInvert", DSTINVERT, 0xEDCBA9}, Rop3Case{"PatCopy", PATCOPY, P},
                    Rop3Case{"PatInvert", PATINVERT, 0xE23B59}, Rop3Case{"PatternWhereSourceIsSet", 0xE20746, 0x120F5F},
                    Rop3Case{"Blackness", BLACKNESS, 0}, Rop3Case{"Whiteness", WHITENESS, 0xFFFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the ROP2 table for a line drawn with a pen of colour P over D.
struct Rop2Case {
    const char* name;
    int rop2;
    COLORREF expected;
};

class LineRop2Test : public testing::TestWithParam<Rop2Case> {};

TEST_P(LineRop2Test, PenMeetsDestinationThroughTheMode) {
    Surface s(D);
    HPEN pen = CreatePen(PS_SOLID, 1, P);
    HGDIOBJ old = SelectObject(s.dc, pen);
    SetROP2(s.dc, GetParam().rop2);
    // The line runs from x = 2 to x = 10 on row 5, so pixels 2..9 take the mix mode's result.
    MoveToEx(s.dc, 2, 5, nullptr);
    LineTo(s.dc, 10, 5);
    EXPECT_EQ(GetPixel(s.dc, 2, 5), GetParam().expected);
    EXPECT_EQ(GetPixel(s.dc, 9, 5), GetParam().expected);
    EXPECT_EQ(GetPixel(s.dc, 10, 5), D); // the last point is not drawn
    SelectObject(s.dc, old);
    DeleteObject(pen);
}

// The hex expectations are P and D combined by hand. NotMergePen: P | D = 0xF23F5F, inverted
// 0x0DC0A0. MaskPenNot: 0xF00F0F & 0xEDCBA9 = 0xE00B09. NotXorPen: ~0xE23B59 = 0x1DC4A6.
INSTANTIATE_TEST_SUITE_P(Table, LineRop2Test,
                         testing::Values(Rop2Case{"CopyPen", R2_COPYPEN, P}, Rop2Case{"XorPen", R2_XORPEN, P ^ D},
                                         Rop2Case{"Not", R2_NOT, 0xEDCBA9}, Rop2Case{"MaskPen", R2_MASKPEN, P& D},
                                         Rop2Case{"MergePen", R2_MERGEPEN, P | D}, Rop2Case{"Nop", R2_NOP, D},
                                         Rop2Case{"Black", R2_BLACK, 0}, Rop2Case{"White", R2_WHITE, 0xFFFFFF},
                                         Rop2Case{"NotCopyPen", R2_NOTCOPYPEN, 0x0FF0F0},
                                         Rop2Case{"NotMergePen", R2_NOTMERGEPEN, 0x0DC0A0},
                                         Rop2Case{"MaskPenNot", R2_MASKPENNOT, 0xE00B09},
                                         Rop2Case{"NotXorPen", R2_NOTXORPEN, 0x1DC4A6},
                                         Rop2Case{"MergePenNot", R2_MERGEPENNOT, 0xFDCFAF}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GdiRasterTest, RectangleFramesWithThePenAndFillsWithTheBrushExcludingRightAndBottom) {
    Surface s(0xFFFFFF);
    HBRUSH brush = CreateSolidBrush(0x0000FF);
    HGDIOBJ oldBrush = SelectObject(s.dc, brush);
    // With the DC's default black pen, the frame takes the outer ring of 2..7 by 2..5. So (2, 2),
    // (7, 5) and (7, 3) are pen pixels, the brush fills the inside, and column 8 and row 6 stay
    // white.
    Rectangle(s.dc, 2, 2, 8, 6);
    EXPECT_EQ(GetPixel(s.dc, 2, 2), 0u);
    EXPECT_EQ(GetPixel(s.dc, 7, 5), 0u);
    EXPECT_EQ(GetPixel(s.dc, 7, 3), 0u);
    EXPECT_EQ(GetPixel(s.dc, 3, 3), 0x0000FFu);
    EXPECT_EQ(GetPixel(s.dc, 6, 4), 0x0000FFu);
    EXPECT_EQ(GetPixel(s.dc, 8, 6), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(s.dc, 8, 3), 0xFFFFFFu);
    // Without a pen the figure is one pixel smaller at the right and bottom.
    HGDIOBJ oldPen = SelectObject(s.dc, GetStockObject(NULL_PEN));
    // Here the fill covers x 12..16 and y 2..4, hence (17, 4) and (16, 5) stay white.
    Rectangle(s.dc, 12, 2, 18, 6);
    EXPECT_EQ(GetPixel(s.dc, 12, 2), 0x0000FFu);
    EXPECT_EQ(GetPixel(s.dc, 16, 4), 0x0000FFu);
    EXPECT_EQ(GetPixel(s.dc, 17, 4), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(s.dc, 16, 5), 0xFFFFFFu);
    SelectObject(s.dc, oldPen);
    SelectObject(s.dc, oldBrush);
    DeleteObject(brush);
}

TEST(GdiRasterTest, FillRectAndFrameRectStopBeforeTheRightAndBottomEdges) {
    Surface s(0xFFFFFF);
    // Covers x 1..3 and y 1..2, so (4, 2) and (3, 3) are the first pixels past the edges.
    s.Fill(RECT{1, 1, 4, 3}, 0x00FF00);
    EXPECT_EQ(GetPixel(s.dc, 1, 1), 0x00FF00u);
    EXPECT_EQ(GetPixel(s.dc, 3, 2), 0x00FF00u);
    EXPECT_EQ(GetPixel(s.dc, 4, 2), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(s.dc, 3, 3), 0xFFFFFFu);
    HBRUSH brush = CreateSolidBrush(0xFF0000);
    RECT frame{10, 10, 15, 14};
    // The one-pixel border runs from (10, 10) to (14, 13); (12, 12) is inside and stays white, and
    // (15, 12) is past the right edge.
    FrameRect(s.dc, &frame, brush);
    EXPECT_EQ(GetPixel(s.dc, 10, 10), 0xFF0000u);
    EXPECT_EQ(GetPixel(s.dc, 14, 13), 0xFF0000u);
    EXPECT_EQ(GetPixel(s.dc, 12, 12), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(s.dc, 15, 12), 0xFFFFFFu);
    DeleteObject(brush);
    // A system colour index + 1 stands for its brush.
    RECT sys{20, 20, 22, 22};
    // Comparing with GetSysColor checks that the index was mapped to that colour and not treated
    // as a brush handle.
    FillRect(s.dc, &sys, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNSHADOW + 1)));
    EXPECT_EQ(GetPixel(s.dc, 21, 21), GetSysColor(COLOR_BTNSHADOW));
}

TEST(GdiRasterTest, XorDrawingTwiceRestoresThePixelsExactly) {
    Surface s(0xFFFFFF);
    // A picture with several colours for the XOR to work against.
    for (int i = 0; i < 8; ++i)
        s.Fill(RECT{i * 4, 0, i * 4 + 4, 32}, RGB(i * 30, 255 - i * 20, (i * 77) & 0xFF));
    // The eight 4-pixel stripes give distinct colours; masking i * 77 with 0xFF keeps blue in a
    // byte. This snapshot is what every XOR pair below must give back.
    const auto before = s.Pixels();
    RECT focus{3, 4, 21, 17};
    DrawFocusRect(s.dc, &focus);
    const auto once = s.Pixels();
    EXPECT_NE(once, before);
    // Index 10 * 32 + 10 is pixel (10, 10) in the row-major order of Pixels; the focus rectangle
    // touches only its frame.
    EXPECT_EQ(GetPixel(s.dc, 10, 10), before[10 * 32 + 10]); // the inside is untouched
    DrawFocusRect(s.dc, &focus);
    EXPECT_EQ(s.Pixels(), before);

    RECT invert{5, 5, 25, 9};
    InvertRect(s.dc, &invert);
    // A COLORREF holds colour in its low 24 bits, so the inverse is ~c masked to 0xFFFFFF.
    EXPECT_EQ(GetPixel(s.dc, 5, 5), ~before[5 * 32 + 5] & 0xFFFFFF);
    InvertRect(s.dc, &invert);
    EXPECT_EQ(s.Pixels(), before);

    // XOR mixing makes every shape its own inverse. Within a pass, pixels where shapes overlap are
    // XORed more than once, but XOR commutes, so drawing the same set twice still cancels.
    // NULL_BRUSH keeps Rectangle to its outline, and DSTINVERT is self-inverse as well.
    SetROP2(s.dc, R2_XORPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, 0x808080);
    HGDIOBJ old = SelectObject(s.dc, pen);
    HGDIOBJ oldBrush = SelectObject(s.dc, GetStockObject(NULL_BRUSH));
    for (int pass = 0; pass < 2; ++pass) {
        Rectangle(s.dc, 2, 2, 30, 30);
        POINT lines[] = {{0, 0}, {31, 20}, {5, 31}};
        Polyline(s.dc, lines, 3);
        PatBlt(s.dc, 6, 6, 10, 10, DSTINVERT);
    }
    EXPECT_EQ(s.Pixels(), before);
    SelectObject(s.dc, old);
    SelectObject(s.dc, oldBrush);
    DeleteObject(pen);
}

TEST(GdiRasterTest, FocusRectangleInvertsEveryOtherFramePixel) {
    Surface s(0xFFFFFF);
    RECT focus{0, 0, 10, 10};
    DrawFocusRect(s.dc, &focus);
    int changed = 0;
    for (int x = 0; x < 10; ++x)
        changed += GetPixel(s.dc, x, 0) != 0xFFFFFF;
    // Ten pixels on the top row with every other one inverted gives 5, so neighbours (0, 0) and
    // (1, 0) differ.
    EXPECT_EQ(changed, 5);
    EXPECT_NE(GetPixel(s.dc, 0, 0), GetPixel(s.dc, 1, 0));
    EXPECT_EQ(GetPixel(s.dc, 5, 5), 0xFFFFFFu);
    // White text on black, on white: black dots on the rest left white.
    RECT other{0, 20, 10, 30};
    SetTextColor(s.dc, 0xFFFFFF);
    SetBkColor(s.dc, 0);
    DrawFocusRect(s.dc, &other);
    for (int x = 0; x < 10; ++x)
        EXPECT_TRUE(GetPixel(s.dc, x, 20) == 0 || GetPixel(s.dc, x, 20) == 0xFFFFFF);
    EXPECT_NE(GetPixel(s.dc, 0, 20), GetPixel(s.dc, 1, 20));
}

TEST(GdiRasterTest, OverlappingTransferWithinOneImageMovesThePixels) {
    Surface s(0xFFFFFF);
    for (int x = 0; x < 8; ++x)
        s.Fill(RECT{x, 0, x + 1, 1}, RGB(x * 30, 0, 0));
    // Source 0..7 and destination 1..8 overlap on one row of one DC. Each pixel must move as if
    // all were read before any was written, so x = 8 gets the colour of x = 7 and not a value
    // already copied forward.
    BitBlt(s.dc, 1, 0, 8, 1, s.dc, 0, 0, SRCCOPY);
    for (int x = 1; x < 9; ++x)
        EXPECT_EQ(GetPixel(s.dc, x, 0), RGB((x - 1) * 30, 0, 0)) << x;
    // Shifting 1..8 back to 0..7 must restore the original ramp.
    BitBlt(s.dc, 0, 0, 8, 1, s.dc, 1, 0, SRCCOPY);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(GetPixel(s.dc, x, 0), RGB(x * 30, 0, 0)) << x;
}

TEST(GdiRasterTest, ClipRegionsLimitDrawing) {
    Surface s(0xFFFFFF);
    // Drawing is limited to 4..11 less the hole at 6..7, which makes the region non-rectangular.
    // GetClipBox then reports COMPLEXREGION and gives only the bounding box.
    IntersectClipRect(s.dc, 4, 4, 12, 12);
    ExcludeClipRect(s.dc, 6, 6, 8, 8);
    s.Fill(RECT{0, 0, 32, 32}, 0);
    EXPECT_EQ(GetPixel(s.dc, 4, 4), 0u);
    EXPECT_EQ(GetPixel(s.dc, 11, 11), 0u);
    EXPECT_EQ(GetPixel(s.dc, 6, 6), CLR_INVALID); // outside the clip GetPixel reports nothing
    RECT box;
    EXPECT_EQ(GetClipBox(s.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{4, 4, 12, 12}));
    // With the clip gone, the hole, the pixel past the bottom-right edge at (12, 12) and the pixel
    // left of the box are all still white.
    SelectClipRgn(s.dc, nullptr);
    EXPECT_EQ(GetPixel(s.dc, 6, 6), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(s.dc, 12, 12), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(s.dc, 3, 4), 0xFFFFFFu);

    HRGN ellipse = CreateEllipticRgn(0, 0, 32, 32);
    SelectClipRgn(s.dc, ellipse);
    DeleteObject(ellipse); // the DC keeps its own copy
    // The ellipse inscribed in 0..31 covers the centre but not the corners.
    s.Fill(RECT{0, 0, 32, 32}, 0x0000FF);
    SelectClipRgn(s.dc, nullptr);
    EXPECT_EQ(GetPixel(s.dc, 16, 16), 0x0000FFu);
    EXPECT_EQ(GetPixel(s.dc, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(s.dc, 31, 31), 0xFFFFFFu);
}

TEST(GdiRasterTest, RestoreDCBringsBackObjectsColoursClipAndOrigin) {
    Surface s(0xFFFFFF);
    HPEN red = CreatePen(PS_SOLID, 1, 0x0000FF);
    HGDIOBJ original = SelectObject(s.dc, red);
    SetTextColor(s.dc, 0x111111);
    // SaveDC returns the new level. The second SaveDC stacks another level above it, and restoring
    // to level pops both, so the RestoreDC(-1) below has nothing to return to.
    const int level = SaveDC(s.dc);
    HPEN blue = CreatePen(PS_SOLID, 1, 0xFF0000);
    SelectObject(s.dc, blue);
    SetTextColor(s.dc, 0x222222);
    SetBkMode(s.dc, TRANSPARENT);
    IntersectClipRect(s.dc, 0, 0, 2, 2);
    SetViewportOrgEx(s.dc, 5, 5, nullptr);
    SaveDC(s.dc);
    SetTextColor(s.dc, 0x333333);
    ASSERT_TRUE(RestoreDC(s.dc, level)); // both levels go
    EXPECT_EQ(GetTextColor(s.dc), 0x111111u);
    EXPECT_EQ(GetBkMode(s.dc), OPAQUE);
    EXPECT_EQ(GetCurrentObject(s.dc, OBJ_PEN), red);
    POINT origin;
    GetViewportOrgEx(s.dc, &origin);
    EXPECT_EQ(origin, (POINT{0, 0}));
    MoveToEx(s.dc, 10, 10, nullptr);
    LineTo(s.dc, 20, 10);
    // A red pixel shows the restored pen is in effect and the (5, 5) viewport origin is gone; with
    // that origin still set the line would land on row 15.
    EXPECT_EQ(GetPixel(s.dc, 15, 10), 0x0000FFu);
    EXPECT_FALSE(RestoreDC(s.dc, -1)); // nothing saved any more
    SelectObject(s.dc, original);
    DeleteObject(red);
    DeleteObject(blue);
}

TEST(GdiRasterTest, DeletingASelectedObjectWaitsUntilItIsDeselected) {
    Surface s(0xFFFFFF);
    HBRUSH brush = CreateSolidBrush(0x00FF00);
    HGDIOBJ old = SelectObject(s.dc, brush);
    // DeleteObject succeeds, but the brush stays valid while it is selected, and PatBlt still
    // paints with it. Once deselected, the handle no longer names an object.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
    PatBlt(s.dc, 0, 0, 2, 2, PATCOPY);
    EXPECT_EQ(GetPixel(s.dc, 1, 1), 0x00FF00u);
    SelectObject(s.dc, old);
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))); // stock objects stay
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
}

TEST(GdiRasterTest, ViewportAndWindowOriginsMoveDrawing) {
    Surface s(0xFFFFFF);
    SetViewportOrgEx(s.dc, 10, 10, nullptr);
    SetWindowOrgEx(s.dc, 2, 0, nullptr);
    // Logical to device: x = 2 - 2 + 10 = 10 and y = 0 - 0 + 10 = 10. Both origins are reset
    // before the read so GetPixel works in device coordinates.
    SetPixelV(s.dc, 2, 0, 0x0000FF);
    SetViewportOrgEx(s.dc, 0, 0, nullptr);
    SetWindowOrgEx(s.dc, 0, 0, nullptr);
    EXPECT_EQ(GetPixel(s.dc, 10, 10), 0x0000FFu);
}

TEST(GdiRasterTest, MonochromeBitmapsTakeTheColoursOfTheDCs) {
    Surface colour(0x000000);
    HDC monoDC = CreateCompatibleDC(nullptr);
    const Byte bits[] = {0xA0, 0x00}; // one row: 1 0 1 0, word-aligned
    // One plane at one bit per pixel makes a monochrome bitmap, and monoDC takes that format once
    // it is selected.
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
    HGDIOBJ old = SelectObject(monoDC, mono);
    SetTextColor(colour.dc, 0x0000FF); // 0 bits
    SetBkColor(colour.dc, 0x00FF00);   // 1 bits
    // Monochrome to colour takes the destination DC's text and background colours for the two bit
    // values, as the two checks read them.
    BitBlt(colour.dc, 0, 0, 4, 1, monoDC, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(colour.dc, 0, 0), 0x00FF00u);
    EXPECT_EQ(GetPixel(colour.dc, 1, 0), 0x0000FFu);
    // Colour to monochrome: the source's background colour becomes white.
    colour.Fill(RECT{0, 1, 1, 2}, 0x123456);
    colour.Fill(RECT{1, 1, 2, 2}, 0x654321);
    // The colour source's background colour decides which pixels turn white: (0, 1) matches it,
    // while (1, 1) does not and turns black.
    SetBkColor(colour.dc, 0x123456);
    BitBlt(monoDC, 0, 0, 2, 1, colour.dc, 0, 1, SRCCOPY);
    EXPECT_EQ(GetPixel(monoDC, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(monoDC, 1, 0), 0u);
    SelectObject(monoDC, old);
    DeleteObject(mono);
    DeleteDC(monoDC);
}

TEST(GdiRasterTest, StretchBltScalesAndMirrors) {
    Surface source(0xFFFFFF), dest(0);
    source.Fill(RECT{0, 0, 1, 1}, 0x0000FF);
    // Going from 2 x 2 to 4 x 4 doubles both axes. Source pixel (0, 0) covers destination 0..1,
    // and (2, 1) reads source (1, 0), which is white.
    StretchBlt(dest.dc, 0, 0, 4, 4, source.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(GetPixel(dest.dc, 1, 1), 0x0000FFu);
    EXPECT_EQ(GetPixel(dest.dc, 2, 1), 0xFFFFFFu);
    // A negative width mirrors: the source's left column lands at the right.
    StretchBlt(dest.dc, 13, 10, -4, 2, source.dc, 0, 0, 4, 2, SRCCOPY);
    // The mirrored copy covers x 9..12. Source column 0 lands at 12 and column 3 at 9, while x =
    // 13, the given origin, is left black.
    EXPECT_EQ(GetPixel(dest.dc, 12, 10), 0x0000FFu);
    EXPECT_EQ(GetPixel(dest.dc, 9, 10), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(dest.dc, 13, 10), 0u);
}

// A plain copy stretches whole rows, every other raster op goes pixel by
// pixel; on black, SRCPAINT gives the source as it is, so the two must land
// every source pixel in the same place, clipped or not.
TEST(GdiRasterTest, StretchedCopiesSampleTheSourceAsTheRasterOpsDo) {
    // Every channel is offset by 1, so no source pixel is black. SRCPAINT onto black then equals
    // SRCCOPY, and the last check can tell a copy from nothing drawn. The largest channel, 31 * 8
    // + 1 or 62 * 4 + 1, is 249 and fits in a byte.
    Surface source(0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            source.Fill(RECT{x, y, x + 1, y + 1}, RGB(x * 8 + 1, y * 8 + 1, (x + y) * 4 + 1));
    struct Case {
        const char* name;
        int x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight;
        bool clipped;
    };
    // Negative widths and heights mirror. The last case reads 20..39 of a 32-pixel source, so part
    // of its rectangle lies outside the bitmap.
    const Case cases[] = {
        {"grown", 0, 0, 32, 32, 3, 5, 11, 7, false},
        {"shrunk", 2, 1, 9, 13, 0, 0, 32, 32, false},
        {"mirrored", 30, 0, -25, 20, 4, 4, 10, 10, false},
        {"upside down", 0, 31, 20, -25, 4, 4, 10, 10, false},
        {"through a clip with a hole", 0, 0, 32, 32, 0, 0, 16, 16, true},
        {"partly beyond the source", 0, 0, 32, 32, 20, 20, 20, 20, false},
    };
    for (const Case& c : cases) {
        Surface copied(0), painted(0);
        // Only in the clipped case do both surfaces get the same clip, a box with a hole, so the
        // comparison covers clip handling too.
        for (const Surface* s : {&copied, &painted}) {
            if (!c.clipped) continue;
            IntersectClipRect(s->dc, 3, 3, 20, 25);
            ExcludeClipRect(s->dc, 8, 8, 12, 12);
        }
        StretchBlt(copied.dc, c.x, c.y, c.width, c.height, source.dc, c.sourceX, c.sourceY, c.sourceWidth,
                   c.sourceHeight, SRCCOPY);
        StretchBlt(painted.dc, c.x, c.y, c.width, c.height, source.dc, c.sourceX, c.sourceY, c.sourceWidth,
                   c.sourceHeight, SRCPAINT);
        // Pixels drops the clip while reading, so clipped-away pixels are compared as well and
        // must be black in both.
        const std::vector<COLORREF> pixels = copied.Pixels();
        EXPECT_EQ(pixels, painted.Pixels()) << c.name;
        // A fresh black Surface is the reference for nothing drawn.
        EXPECT_NE(pixels, Surface(0).Pixels()) << c.name;
    }
}

TEST(GdiRasterTest, HatchAndPatternBrushesFollowTheBrushOrigin) {
    Surface s(0xFFFFFF);
    const Byte checker[] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
    // An 8 x 8 monochrome bitmap stored two bytes to a row. The brush uses the DC's text and
    // background colours for its bits, per the checks below.
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, checker);
    HBRUSH brush = CreatePatternBrush(pattern);
    SetTextColor(s.dc, 0x0000FF);
    SetBkColor(s.dc, 0x00FF00);
    RECT r{0, 0, 8, 2};
    FillRect(s.dc, &r, brush);
    EXPECT_EQ(GetPixel(s.dc, 0, 0), 0x0000FFu); // bit 0
    EXPECT_EQ(GetPixel(s.dc, 1, 0), 0x00FF00u); // bit 1
    // Moving the brush origin shifts where the pattern starts, so pixel 0 takes a different
    // pattern column and turns green.
    SetBrushOrgEx(s.dc, 1, 0, nullptr);
    FillRect(s.dc, &r, brush);
    EXPECT_EQ(GetPixel(s.dc, 0, 0), 0x00FF00u);
    DeleteObject(brush);
    DeleteObject(pattern);

    SetBrushOrgEx(s.dc, 0, 0, nullptr);
    // TRANSPARENT leaves hatch gaps untouched, so after the white refill only hatch lines turn
    // black. OPAQUE would paint the gaps in the background colour, green here.
    SetBkMode(s.dc, TRANSPARENT);
    HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, 0);
    RECT h{0, 10, 8, 12};
    s.Fill(h, 0xFFFFFF);
    FillRect(s.dc, &h, hatch);
    int black = 0;
    for (int x = 0; x < 8; ++x)
        black += GetPixel(s.dc, x, 10) == 0;
    EXPECT_EQ(black, 1); // one line in eight, the gaps left alone
    DeleteObject(hatch);
}

TEST(GdiRasterTest, RegionsCombineAndAnswerHitTests) {
    // a covers 0..9 and b covers 5..14 on both axes; r starts empty and receives each result.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), r = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        POINT inside, outside;
        int kind;
    };
    // AND is the single square 5..9, hence SIMPLEREGION, and (4, 4) lies in a only. XOR drops the
    // overlap, so (7, 7) is outside. DIFF keeps a less b, so (9, 4) stays and (9, 9) goes.
    const Case cases[] = {{RGN_AND, {5, 5}, {4, 4}, SIMPLEREGION},
                          {RGN_OR, {14, 14}, {14, 0}, COMPLEXREGION},
                          {RGN_XOR, {0, 0}, {7, 7}, COMPLEXREGION},
                          {RGN_DIFF, {9, 4}, {9, 9}, COMPLEXREGION}};
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(PtInRegion(r, c.inside.X, c.inside.Y)) << c.mode;
        EXPECT_FALSE(PtInRegion(r, c.outside.X, c.outside.Y)) << c.mode;
    }
    CombineRgn(r, a, b, RGN_AND);
    OffsetRgn(r, 10, 0);
    RECT box;
    GetRgnBox(r, &box);
    // The AND result {5, 5, 10, 10}, moved 10 to the right.
    EXPECT_EQ(box, (RECT{15, 5, 20, 10}));
    // Right edges are exclusive, so touching shares no pixel with a box ending at 20, while
    // overlapping shares (19, 9).
    RECT touching{20, 5, 25, 10}, overlapping{19, 9, 25, 10};
    EXPECT_FALSE(RectInRegion(r, &touching));
    EXPECT_TRUE(RectInRegion(r, &overlapping));
    // A null second region makes the combine fail with RGN_ERROR.
    EXPECT_EQ(CombineRgn(r, a, nullptr, RGN_AND), RGN_ERROR);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(r);
}

TEST(GdiRasterTest, EllipseStaysInsideItsBoxAndPolygonFillsItsInterior) {
    Surface s(0xFFFFFF);
    HBRUSH brush = CreateSolidBrush(0x00FF00);
    HGDIOBJ old = SelectObject(s.dc, brush);
    // The ellipse is inscribed in 0..19 by 0..9. The box corner and the points just past its right
    // and bottom stay white, while its leftmost point on row 5 is drawn by the default black pen.
    Ellipse(s.dc, 0, 0, 20, 10);
    EXPECT_EQ(GetPixel(s.dc, 10, 5), 0x00FF00u);
    EXPECT_EQ(GetPixel(s.dc, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(s.dc, 10, 10), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(s.dc, 20, 5), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(s.dc, 0, 5), 0u); // the pen's ring touches the box
    POINT triangle[] = {{0, 12}, {20, 12}, {0, 30}};
    // (5, 12) lies on the top edge and gets the pen. The hypotenuse from (20, 12) to (0, 30)
    // crosses row 28 near x = 2, so (18, 28) is outside.
    Polygon(s.dc, triangle, 3);
    EXPECT_EQ(GetPixel(s.dc, 3, 15), 0x00FF00u);
    EXPECT_EQ(GetPixel(s.dc, 5, 12), 0u);
    EXPECT_EQ(GetPixel(s.dc, 18, 28), 0xFFFFFFu);
    SelectObject(s.dc, old);
    DeleteObject(brush);
}

TEST(GdiRasterTest, DashedPenLeavesGapsOrFillsThemWithTheBackground) {
    Surface s(0xFFFFFF);
    HPEN pen = CreatePen(PS_DOT, 1, 0);
    HGDIOBJ old = SelectObject(s.dc, pen);
    // With TRANSPARENT the gaps of the dotted line keep the white beneath; (0, 0) starts a dot and
    // (3, 0) falls in a gap.
    SetBkMode(s.dc, TRANSPARENT);
    MoveToEx(s.dc, 0, 0, nullptr);
    LineTo(s.dc, 12, 0);
    EXPECT_EQ(GetPixel(s.dc, 0, 0), 0u);
    EXPECT_EQ(GetPixel(s.dc, 3, 0), 0xFFFFFFu);
    // OPAQUE fills the same gaps with the background colour, red here.
    SetBkMode(s.dc, OPAQUE);
    SetBkColor(s.dc, 0x0000FF);
    MoveToEx(s.dc, 0, 1, nullptr);
    LineTo(s.dc, 12, 1);
    EXPECT_EQ(GetPixel(s.dc, 3, 1), 0x0000FFu);
    SelectObject(s.dc, old);
    DeleteObject(pen);
}

TEST(GdiRasterTest, MulDivRoundsAndMonochromeDevicesOfferOnlyBlackAndWhite) {
    // 10 * 3 / 4 = 7.5 rounds to 8, and -7.5 rounds to -8; a zero divisor gives -1.
    EXPECT_EQ(MulDiv(10, 3, 4), 8); // 7.5 rounds away from zero
    EXPECT_EQ(MulDiv(-10, 3, 4), -8);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateBitmap(4, 4, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, mono);
    // With a 1-bit bitmap selected, the DC is a two-colour device. Light grey maps to white, a
    // dark colour maps to black, and BITSPIXEL reports 1.
    EXPECT_EQ(GetNearestColor(dc, RGB(200, 200, 200)), 0xFFFFFFu);
    EXPECT_EQ(GetNearestColor(dc, RGB(20, 40, 20)), 0u);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    SelectObject(dc, old);
    DeleteObject(mono);
    DeleteDC(dc);
}

} // namespace
