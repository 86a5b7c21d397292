// Band widths with and without auto-width, and the widths shared out when
// a band or a column is sized.
#include "TestTreeList.h"
#include "TestTreeListControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using treelisttest::TBandedTreeList;
using treelisttest::TreeListControlTest;

namespace {

// Bands and columns that keep what the sizing gives them.
class TSizedTreeList : public TBandedTreeList {
public:
    using TBandedTreeList::TBandedTreeList;
    // Each override indexes these vectors by band number, so they need one entry per band; the two
    // defaults fit only a two-band tree, and MakeBands resizes them to the band count.
    std::vector<int> BandMinWidths{0, 0};
    std::vector<bool> BandSizable{true, true};
    int GetBandMinWidth(int Band) const override { return BandMinWidths[size_t(Band)]; }
    bool CanBandSizing(int Band) const override { return BandSizable[size_t(Band)]; }
    // Stores the width each band is given into BandWidths, so a test can read the widths handed
    // out after a sizing call.
    void SizeBandWidth(int Band, int Width) override { BandWidths[size_t(Band)] = Width; }
    void SizeColumnWidth(int Column, int Width) override { ColumnWidths[size_t(Column)] = Width; }
};

// Bands without columns, so only the bands' own widths and minimums count.
void MakeBands(TSizedTreeList& Tree, const std::vector<int>& Widths, int AvailableWidth) {
    Tree.SetBorderStyle(bsNone);
    Tree.SetShowIndicator(false);
    Tree.SetBounds(0, 0, AvailableWidth, 200);
    Tree.BandWidths = Widths;
    // Every band gets an empty row list, so no column adds to a band's width or minimum.
    Tree.BandRows.assign(Widths.size(), {});
    Tree.BandMinWidths.assign(Widths.size(), 0);
    Tree.BandSizable.assign(Widths.size(), true);
}

// Reads the width each band shows, band 0 first, through GetBandWidth rather than the BandWidths
// the sizing writes.
std::vector<int> ShownBandWidths(const TSizedTreeList& Tree) {
    std::vector<int> widths;
    for (int band = 0; band < Tree.GetBandCount(); ++band)
        widths.push_back(Tree.GetBandWidth(band));
    return widths;
}

TEST(TreeListWidths, AutoWidthSharesTheAreaAboveTheMinimums) {
    struct Case {
        const char* Name;
        std::vector<int> Widths;
        std::vector<int> Minimums;
        std::vector<bool> Sizable;
        std::vector<int> Expected;
    };
    // Each case fills a 400-pixel area. In the second case, band 0's share is 40 of 400, below its
    // minimum of 120, so it takes 120 and the last band takes the remaining 280. In the third
    // case, the fixed 50 leaves 350 for the 50:100 pair: 350*50/150 ≈ 116.7 rounds to 117, and the
    // last band takes 233. In the sixth case, shares of a zero total are 0, so the last band takes
    // all 400.
    const Case cases[] = {
        {"in proportion", {100, 300}, {0, 0}, {true, true}, {100, 300}},
        {"a share below its minimum takes the minimum", {40, 360}, {120, 30}, {true, true}, {120, 280}},
        {"a band that may not be sized keeps its width", {50, 50, 100}, {0, 0, 0}, {false, true, true}, {50, 117, 233}},
        {"too narrow: the minimums, not the area", {200, 200}, {300, 300}, {true, true}, {300, 300}},
        {"no band may be sized", {100, 100}, {0, 0}, {false, false}, {100, 100}},
        {"widths summing to 0 give no share", {0, 0}, {0, 0}, {true, true}, {0, 400}},
    };
    for (const Case& c : cases) {
        TSizedTreeList tree(nullptr);
        MakeBands(tree, c.Widths, 400);
        tree.BandMinWidths = c.Minimums;
        tree.BandSizable = c.Sizable;
        tree.SetOptions(tree.Options() | tlo_AutoWidth);
        const std::vector<int> widths = ShownBandWidths(tree);
        EXPECT_EQ(widths, c.Expected) << c.Name;
        int sum = 0;
        // Whatever the case, no shown width falls below its minimum, and the total reported equals
        // the sum of the shown widths.
        for (size_t band = 0; band < widths.size(); ++band) {
            EXPECT_GE(widths[band], c.Minimums[band]) << c.Name << " band " << band;
            sum += widths[band];
        }
        EXPECT_EQ(tree.GetTotalBandsWidth(), sum) << c.Name;
    }
}

TEST(TreeListWidths, AutoWidthFollowsTheClientWidthUntilSwitchedOff) {
    TSizedTreeList tree(nullptr);
    tree.SetBorderStyle(bsNone);
    tree.SetBounds(0, 0, 400, 200);
    tree.SetShowIndicator(true);
    // Computes draw info on each call, so every use sees the bounds after the latest change.
    const auto lastBandRight = [&tree] { return tree.CalcDrawInfo().Bands.back().Bounds.Right; };
    EXPECT_EQ(tree.GetTotalBandsWidth(), 220);
    // With the indicator shown, the bands start after it, so the last band ends at the indicator
    // width plus 220.
    EXPECT_EQ(lastBandRight(), tree.IndicatorWidth() + 220);

    tree.SetOptions(tree.Options() | tlo_AutoWidth);
    EXPECT_EQ(tree.GetTotalBandsWidth(), 400 - tree.IndicatorWidth());
    EXPECT_EQ(lastBandRight(), 400);
    tree.SetBounds(0, 0, 600, 200);
    // 267 and 321 sum to 588, so the last band ending at 600 puts the indicator at 12 pixels.
    // 588*100/220 ≈ 267.3 rounds to 267, and the last band takes the remaining 321.
    EXPECT_EQ(ShownBandWidths(tree), (std::vector<int>{267, 321}));
    EXPECT_EQ(lastBandRight(), 600);

    tree.SetOptions(tree.Options() & ~tlo_AutoWidth);
    // Switching off shows 100 and 120 again, so the shared-out widths were never written back as
    // the bands' own widths.
    EXPECT_EQ(ShownBandWidths(tree), (std::vector<int>{100, 120}));
}

TEST(TreeListWidths, ABandSizedWithAutoWidthTakesFromItsNeighbours) {
    struct Case {
        const char* Name;
        std::vector<int> Widths;
        int Band;
        int NewWidth;
        std::vector<int> Expected;
    };
    // In a 300-pixel area, the widened band's gain comes out of the others in proportion. Band 0
    // taking 150 leaves 150 for two equal bands, 75 each. Band 2 taking 200 leaves 100 for those
    // before it. Narrowing band 1 to 40 hands its 60 to band 2, giving 160. A width beyond the
    // area zeroes the neighbours rather than driving them negative.
    const Case cases[] = {
        {"the bands right of it, the last the remainder", {100, 100, 100}, 0, 150, {150, 75, 75}},
        {"the last band takes from those before it", {100, 100, 100}, 2, 200, {50, 50, 200}},
        {"a middle band narrowed gives to the right", {100, 100, 100}, 1, 40, {100, 40, 160}},
        {"more than the neighbours have leaves them at 0", {100, 100, 100}, 0, 400, {400, 0, 0}},
        {"neighbours summing to 0: only the sized band", {300, 0}, 0, 250, {250, 0}},
    };
    for (const Case& c : cases) {
        TSizedTreeList tree(nullptr);
        MakeBands(tree, c.Widths, 300);
        tree.SetOptions(tree.Options() | tlo_AutoWidth);
        tree.SizeBandAutoWidth(c.Band, c.NewWidth);
        EXPECT_EQ(tree.BandWidths, c.Expected) << c.Name;
    }
}

TEST(TreeListWidths, ABandSizedWithAutoWidthPassesItsWidthToItsColumns) {
    TSizedTreeList tree(nullptr);
    MakeBands(tree, {100, 120}, 220);
    // Band 0 holds one row of columns 0 and 1, and band 1 holds column 2.
    tree.BandRows = {{{0, 1}}, {{2}}};
    tree.ColumnWidths = {50, 50, 120};
    tree.SetOptions(tree.Options() | tlo_AutoWidth);
    tree.SetOptionsEx(tree.OptionsEx() | tloex_ColumnEdgeSizesBand);
    tree.SizeBandAutoWidth(0, 160);
    EXPECT_EQ(tree.BandWidths, (std::vector<int>{160, 60}));
    // Band 0 goes from 100 to 160, so its columns scale by 1.6, from 50 to 80 each. Band 1 drops
    // to 60, and its single column follows it.
    EXPECT_EQ(tree.ColumnWidths, (std::vector<int>{80, 80, 60}));
}

TEST(TreeListWidths, AColumnSizedTakesFromItsRowNeighbours) {
    struct Case {
        const char* Name;
        std::vector<std::vector<std::vector<int>>> Rows;
        unsigned OptionsEx;
        int Column;
        int NewWidth;
        std::vector<int> Expected;
    };
    // In oneRow, column 3 is in no row, so every case expects it to keep its 40.
    const std::vector<std::vector<std::vector<int>>> oneRow{{{0, 1}}, {{2}}};
    const std::vector<std::vector<std::vector<int>>> twoRows{{{0}, {1, 3}}, {{2}}};
    // Within a row the total is kept: column 0 at 70 leaves 30 for column 1. In the last case,
    // column 0 at 150 also resizes band 0 to 150. The other row's 50 and 40 then scale to fill
    // 150: 50*150/90 ≈ 83.3 rounds to 83, and column 3 takes the remaining 67.
    const Case cases[] = {
        {"the columns right of it", oneRow, 0, 0, 70, {70, 30, 120, 40}},
        {"the last column takes from those before it", oneRow, 0, 1, 70, {30, 70, 120, 40}},
        {"more than the neighbour has leaves it at 0", oneRow, 0, 0, 200, {200, 0, 120, 40}},
        {"alone in its row: only the sized column", oneRow, 0, 2, 150, {50, 50, 150, 40}},
        {"the band's other rows follow its new width", twoRows, tloex_ColumnEdgeSizesBand, 0, 150, {150, 83, 120, 67}},
    };
    for (const Case& c : cases) {
        TSizedTreeList tree(nullptr);
        MakeBands(tree, {100, 120}, 300);
        tree.BandRows = c.Rows;
        tree.ColumnWidths = {50, 50, 120, 40};
        tree.SetOptionsEx(tree.OptionsEx() | c.OptionsEx);
        tree.SizeColumnAutoWidth(c.Column, c.NewWidth);
        EXPECT_EQ(tree.ColumnWidths, c.Expected) << c.Name;
    }
}

class TreeListControlWidths : public TreeListControlTest {
protected:
    // 300 pixels wide without border or indicator.
    void Prepare(int BandCount, const std::vector<treelisttest::TColumnPlace>& Columns) {
        // Build runs first; the border, indicator and bounds are then set on the control it made.
        Build(BandCount, Columns);
        Tree->SetBorderStyle(bsNone);
        Tree->SetShowIndicator(false);
        Tree->SetBounds(0, 0, 300, 200);
    }
    TcvTreeListBand* B(int Index) { return Tree->Bands()->Items(Index); }
};

TEST_F(TreeListControlWidths, HiddenBandsScaleWithTheirShownNeighbours) {
    // Columns of 100 size their bands: B0 200, B2 100; B1 is hidden.
    Prepare(3, {{0, 0}, {0, 0}, {1, 0}, {2, 0}});
    B(1)->SetVisible(false);
    Tree->SetOptions(Tree->Options() | tlo_AutoWidth);
    // Only bands 0 and 2 share the 300, so band 2 drops to 50. Hidden band 1 is scaled by band 0's
    // factor, 250/200, from 100 to 125. Columns 0 and 1 split band 0's 250.
    Tree->SizeBandAutoWidth(0, 250);
    EXPECT_EQ(B(1)->Width(), 125);
    EXPECT_EQ(B(2)->Width(), 50);
    EXPECT_EQ(C(0)->Width(), 125);
    EXPECT_EQ(C(1)->Width(), 125);
    EXPECT_EQ(C(3)->Width(), 50);
}

TEST_F(TreeListControlWidths, HiddenColumnsScaleWithTheirShownRowNeighbours) {
    // The band is its columns' 200: C0 and C1 show 100 each.
    Prepare(1, {{0, 0}, {0, 0}, {0, 0}});
    C(2)->SetVisible(false);
    // The row keeps its shown 200, so column 1 drops to 50. Hidden column 2 is scaled by column
    // 1's factor, from 100 to 50.
    Tree->SizeColumnAutoWidth(0, 150);
    EXPECT_EQ(C(1)->Width(), 50);
    EXPECT_EQ(C(2)->Width(), 50);
}

// Switching auto-width off keeps the shared-out widths only when asked to.
TEST_F(TreeListControlWidths, AutoWidthSwitchedOffKeepsTheShownWidthsWhenAsked) {
    struct Case {
        bool Keep;
        std::vector<int> Columns;
        std::vector<int> Bands;
    };
    const Case cases[] = {{true, {200, 200, 200}, {400, 200}}, {false, {100, 100, 100}, {200, 100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Keep);
        // A fresh owner and control for each case, so no case sees widths kept by the one before.
        Owner = std::make_unique<TComponent>(nullptr);
        Tree = new TCustomcvTreeListControl(Owner.get());
        // Columns of 100 size their bands, 200 and 100, which share 600.
        Prepare(2, {{0, 0}, {0, 0}, {1, 0}});
        Tree->SetBounds(0, 0, 600, 200);
        const unsigned keep = c.Keep ? tloex_KeepColumnWidths : 0;
        // Clears the keep bit first, so the case alone decides it whatever the default.
        Tree->SetOptionsEx((Tree->OptionsEx() & ~tloex_KeepColumnWidths) | keep);
        Tree->SetOptions(Tree->Options() | tlo_AutoWidth);
        // The natural 300 shared over 600 doubles each column, so column 2 shows 200 before
        // auto-width is switched off.
        ASSERT_EQ(Tree->GetColumnDisplayWidth(2), 200);
        Tree->SetOptions(Tree->Options() & ~tlo_AutoWidth);
        EXPECT_EQ((std::vector<int>{C(0)->Width(), C(1)->Width(), C(2)->Width()}), c.Columns);
        EXPECT_EQ((std::vector<int>{Tree->GetBandWidth(0), Tree->GetBandWidth(1)}), c.Bands);
    }
}

// The bands' widths are kept between questions (the scroll bar asks on every
// record change): each change of a column, a band or an option shows in the
// very next answer.
TEST_F(TreeListControlWidths, BandWidthsFollowEveryChangeAtOnce) {
    struct Case {
        const char* Name;
        std::function<void()> Change;
        std::vector<int> Natural; // per shown band
        std::vector<int> Minimum;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, {200, 100}, {40, 30}},
        {"a column's width", [this] { C(0)->SetWidth(150); }, {250, 100}, {40, 30}},
        {"a column's minimum", [this] { C(2)->SetMinWidth(180); }, {200, 180}, {40, 180}},
        {"a column no longer sized", [this] { C(0)->SetSizing(false); }, {200, 100}, {120, 30}},
        {"a column hidden", [this] { C(1)->SetVisible(false); }, {100, 100}, {20, 30}},
        {"a column moved", [this] { C(1)->SetBandIndex(1); }, {100, 200}, {20, 50}},
        {"a column added",
         [this] {
             AddColumn({1, 0});
         },
         {200, 200},
         {40, 50}},
        {"a band's minimum", [this] { B(1)->SetMinWidth(300); }, {200, 300}, {40, 300}},
        {"a band hidden", [this] { B(0)->SetVisible(false); }, {100}, {30}},
        {"the bands' own widths",
         [this] {
             B(0)->SetWidth(90);
             Tree->SetOptionsEx(Tree->OptionsEx() & ~tloex_ColumnEdgeSizesBand);
         },
         {90, 250},
         {40, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Owner = std::make_unique<TComponent>(nullptr);
        Tree = new TCustomcvTreeListControl(Owner.get());
        Prepare(2, {{0, 0}, {0, 0}, {1, 0}});
        // Band minimums are zeroed so each band's minimum comes only from its columns: 20+20 for
        // band 0 and 30 for band 1.
        B(0)->SetMinWidth(0);
        B(1)->SetMinWidth(0);
        for (int i = 0; i < Tree->ColumnCount(); ++i)
            C(i)->SetMinWidth(i == 2 ? 30 : 20);
        // 300 is band 0's 200 plus band 1's 100.
        ASSERT_EQ(Tree->GetTotalBandsWidth(), 300); // asked once, so the widths are kept
        c.Change();
        std::vector<int> natural, minimum;
        int total = 0;
        for (int band = 0; band < Tree->GetBandCount(); ++band) {
            natural.push_back(Tree->GetBandNaturalWidth(band));
            minimum.push_back(Tree->GetBandMinimumWidth(band));
            total += Tree->GetBandWidth(band);
        }
        EXPECT_EQ(natural, c.Natural);
        EXPECT_EQ(minimum, c.Minimum);
        EXPECT_EQ(Tree->GetTotalBandsWidth(), total);
    }
}

} // namespace
