// A column's own properties in a stored look: each one set on a column of a
// grid, captured in a layout, applied to a fresh grid and read back; values
// that follow a default of their own (from the bound field or the grid) are
// stored only while they are set, so a read column follows them again.
#include <gtest/gtest.h>

#include "dbgrid/GridColumns.h"
#include "tests/dbgrid/LayoutWorld.h"

#include <functional>

namespace {

using TColumn = TcvDBTreeListColumn;

using gridtest::Stream;

// Looks for the property name directly after one byte that holds its length, so "Width" is
// searched as byte 5 followed by the five letters. A longer name that merely contains "Width" does
// not match, because its own length byte comes before it.
bool Names(const std::string& Bytes, const std::string& Property) {
    return Bytes.find(char(Property.size()) + Property) != std::string::npos;
}

// One column of TClass bound to Field.
template <class TClass> TColumn* AddColumn(TcvDBGrid* Grid, const std::string& Field) {
    // The column class is chosen by TClass and handed over as a class object. The new column's
    // type is therefore TClass, which the dynamic_cast in Family depends on.
    TColumn* column = Grid->CreateColumn(TcvColumnClassOf<TClass>::Instance());
    // Binding the field is what lets field-derived defaults such as caption, read-only and maximum
    // length apply to the column.
    column->SetFieldName(Field);
    return column;
}

class DBGridColumnPropertiesTest : public testing::Test, protected gridtest::TLayoutWorld {
protected:
    DBGridColumnPropertiesTest() : TLayoutWorld(3) {}

    // A grid on the data source, under a name of its own.
    TcvDBGrid* MakeGrid() {
        // The pre-increment makes every call produce a different name: the first call gives
        // "Grid1" and the second "Grid2". This holds for source grids and round-trip targets
        // alike.
        TcvDBGrid* grid = TLayoutWorld::MakeGrid("Grid" + std::to_string(++FGrids));
        // Without a data source the column's field name resolves to no field. The field-default
        // checks further down would then have nothing to follow.
        grid->SetDataSource(FSource);
        return grid;
    }
    // Source captured in a layout and applied to a fresh grid.
    TcvDBGrid* RoundTrip(TcvDBGrid* Source) {
        // The layout is a local object. The target must therefore hold everything it needs once
        // Assign returns, because the layout is destroyed when RoundTrip ends.
        TcvDBGridLayout layout(&FForm);
        layout.Assign(Source);
        TcvDBGrid* target = MakeGrid();
        // Only what the layout captured from Source reaches the target. Any value the layout left
        // out shows up in the target as the column's default.
        target->Assign(&layout);
        return target;
    }

    // Counts the grids made so far and feeds the names built in MakeGrid.
    int FGrids = 0;
};

// Every case gets its own source grid with a single mask column bound to Name. One property at a
// time is set, round-tripped and read back.
TEST_F(DBGridColumnPropertiesTest, EachPropertySetOnAColumnComesBackInAFreshGrid) {
    const struct {
        const char* Name;
        std::function<void(TColumn*)> Set;
        std::function<bool(TColumn*)> ReadBack;
    } cases[] = {
        {"Alignment", [](TColumn* C) { C->SetAlignment(taRightJustify); },
         [](TColumn* C) { return C->Alignment() == taRightJustify && C->IsAssigned(cavAlignment); }},
        {"Color", [](TColumn* C) { C->SetColor(clYellow); }, [](TColumn* C) { return C->Color() == clYellow; }},
        {"Font", [](TColumn* C) { C->Font()->SetHeight(-21); },
         [](TColumn* C) { return C->IsAssigned(cavFont) && C->Font()->Height() == -21; }},
        {"ReadOnly", [](TColumn* C) { C->SetReadOnly(true); }, [](TColumn* C) { return C->ReadOnly(); }},
        {"MaxLength", [](TColumn* C) { C->SetMaxLength(7); }, [](TColumn* C) { return C->MaxLength() == 7; }},
        {"Caption", [](TColumn* C) { C->SetCaption("名称"); }, [](TColumn* C) { return C->Caption() == "名称"; }},
        {"Width", [](TColumn* C) { C->SetWidth(140); },
         [](TColumn* C) { return C->Width() == 140 && C->IsAssigned(cavWidth); }},
        {"CharCase", [](TColumn* C) { C->SetCharCase(ecUpperCase); },
         [](TColumn* C) { return C->CharCase() == ecUpperCase; }},
        {"DisableFilter", [](TColumn* C) { C->SetDisableFilter(true); },
         [](TColumn* C) { return C->DisableFilter(); }},
        {"HeaderGlyph",
         [](TColumn* C) {
             // The bitmap is destroyed when the lambda returns. The read-back can only pass if the
             // column kept its own image rather than this pointer.
             TBitmap glyph;
             glyph.SetSize(9, 7);
             C->SetHeaderGlyph(&glyph);
         },
         [](TColumn* C) { return C->HasHeaderGlyph() && C->HeaderGlyph()->Width() == 9; }},
        {"EditMask", [](TColumn* C) { static_cast<TcvDBTreeListMaskColumn*>(C)->SetEditMask("!99"); },
         [](TColumn* C) { return static_cast<TcvDBTreeListMaskColumn*>(C)->EditMask() == "!99"; }},
    };
    // Each pass builds two new grids, a source and a target, so a value set in one case cannot
    // leak into the next.
    for (const auto& c : cases) {
        TcvDBGrid* grid = MakeGrid();
        // Every column here is made as TcvDBGridMaskColumn. The EditMask case depends on this for
        // its static_cast.
        c.Set(AddColumn<TcvDBGridMaskColumn>(grid, "Name"));
        TcvDBGrid* target = RoundTrip(grid);
        // ASSERT_EQ stops the test here, because DBColumns(0) would be invalid if the target had
        // no column. The streamed case name says which property failed.
        ASSERT_EQ(target->ColumnCount(), 1) << c.Name;
        EXPECT_TRUE(c.ReadBack(target->DBColumns(0))) << c.Name;
        // This is checked in every case, so setting any single property must not drop the field
        // binding.
        EXPECT_EQ(target->DBColumns(0)->FieldName(), "Name") << c.Name;
    }
}

// A property of one column class: made on Field, set, read back.
struct TFamilyCase {
    std::string Name;
    std::function<TColumn*(TcvDBGrid*)> Add;
    std::function<void(TColumn*)> Set;
    std::function<bool(TColumn*)> ReadBack;
};
// Wraps typed lambdas for TClass. Set casts without a check because Add has just made a TClass.
// ReadBack checks the cast, so a column that comes back as another class fails the case instead of
// dereferencing null.
template <class TClass>
TFamilyCase Family(std::string Name, std::string Field, std::function<void(TClass*)> Set,
                   std::function<bool(TClass*)> ReadBack) {
    return {std::move(Name),
            [Field](TcvDBGrid* Grid) { return AddColumn<TClass>(Grid, Field); },
            [Set](TColumn* C) { Set(dynamic_cast<TClass*>(C)); },
            [ReadBack](TColumn* C) {
                auto* column = dynamic_cast<TClass*>(C);
                return column && ReadBack(column);
            }};
}

TEST_F(DBGridColumnPropertiesTest, EachFamilyMemberKeepsItsOwnProperties) {
    using sbs = TcvShowButtonStyle;
    // Some read-backs check more than the property that was set. The memo case expects
    // DisableFilter to be true, the check case expects ValueUnchecked to keep
    // SCheckValueUnchecked, and the MRU case expects ImmediateDropDown to stay false.
    const TFamilyCase cases[] = {
        Family<TcvDBGridDateColumn>(
            "ShowButtonStyle", "Made", [](auto* C) { C->SetShowButtonStyle(sbs::sbAlways); },
            [](auto* C) { return C->ShowButtonStyle() == sbs::sbAlways; }),
        Family<TcvDBGridDateColumn>(
            "DateButtons", "Made", [](auto* C) { C->SetDateButtons({btnToday}); },
            [](auto* C) { return C->DateButtons() == TDateButtons{btnToday}; }),
        Family<TcvDBGridMemoColumn>(
            "MaxDisplayLength", "Note", [](auto* C) { C->SetMaxDisplayLength(10); },
            [](auto* C) { return C->MaxDisplayLength() == 10 && C->DisableFilter(); }),
        Family<TcvDBGridCheckColumn>(
            "ValueChecked", "Done", [](auto* C) { C->SetValueChecked("Yes"); },
            [](auto* C) { return C->ValueChecked() == "Yes" && C->ValueUnchecked() == SCheckValueUnchecked; }),
        Family<TcvDBGridCheckColumn>(
            "DisplayChecked", "Done", [](auto* C) { C->SetDisplayChecked("是"); },
            [](auto* C) { return C->DisplayChecked() == "是"; }),
        Family<TcvDBGridCurrencyColumn>(
            "DisplayFormat", "Amount", [](auto* C) { C->SetDisplayFormat("0.0"); },
            [](auto* C) { return C->DisplayFormat() == "0.0"; }),
        Family<TcvDBGridCurrencyColumn>(
            "MinValue", "Amount", [](auto* C) { C->SetMinValue(5); }, [](auto* C) { return C->MinValue() == 5; }),
        Family<TcvDBGridSpinColumn>(
            "Increment", "Qty", [](auto* C) { C->SetIncrement(0.5); }, [](auto* C) { return C->Increment() == 0.5; }),
        Family<TcvDBGridPickColumn>(
            "Items", "Name", [](auto* C) { C->Items()->SetText("甲\n乙\n"); },
            [](auto* C) { return C->Items()->Count() == 2 && C->Items()->Strings(1) == "乙"; }),
        Family<TcvDBGridButtonColumn>(
            "EditButtonStyle", "Name", [](auto* C) { C->SetEditButtonStyle(ebsDown); },
            [](auto* C) { return C->EditButtonStyle() == ebsDown; }),
        Family<TcvDBGridHyperLinkColumn>(
            "EditFontColor", "Name", [](auto* C) { C->SetEditFontColor(clRed); },
            [](auto* C) { return C->EditFontColor() == clRed; }),
        Family<TcvDBGridTimeColumn>(
            "TimeEditFormat", "Made", [](auto* C) { C->SetTimeEditFormat(cvExEdtr::tfHour); },
            [](auto* C) { return C->TimeEditFormat() == cvExEdtr::tfHour; }),
        Family<TcvDBGridLookupColumn>(
            "ListFieldName", "Name", [](auto* C) { C->SetListFieldName("Name"); },
            [](auto* C) { return C->ListFieldName() == "Name"; }),
        Family<TcvDBGridBlobColumn>(
            "PopupWidth", "Note", [](auto* C) { C->SetPopupWidth(300); },
            [](auto* C) { return C->PopupWidth() == 300; }),
        Family<TcvDBGridMRUColumn>(
            "MaxItemCount", "Name", [](auto* C) { C->SetMaxItemCount(3); },
            [](auto* C) { return C->MaxItemCount() == 3 && !C->ImmediateDropDown(); }),
        Family<TcvDBGridCalcColumn>(
            "Precision", "Price", [](auto* C) { C->SetPrecision(8); }, [](auto* C) { return C->Precision() == 8; }),
        Family<TcvDBGridImageColumn>(
            "Values", "Qty", [](auto* C) { C->Values()->SetText("10\n20\n"); },
            [](auto* C) { return C->Values()->Count() == 2; }),
        Family<TcvDBGridImageColumn>(
            "ListWidth", "Qty", [](auto* C) { C->SetListWidth(150); }, [](auto* C) { return C->ListWidth() == 150; }),
        Family<TcvDBGridLookupColumn>(
            "ListWidth", "Name", [](auto* C) { C->SetListWidth(90); }, [](auto* C) { return C->ListWidth() == 90; }),
        Family<TcvDBGridGraphicColumn>(
            "Stretch", "Note", [](auto* C) { C->SetStretch(false); }, [](auto* C) { return !C->Stretch(); }),
        Family<TcvDBGridButtonColumn>(
            "Buttons", "Name",
            [](auto* C) {
                // Uses item 0 without adding it first. The case therefore relies on a new button
                // column already having at least one button.
                C->Buttons()->GetItem(0)->SetKind(bkDown);
                // The second button changes width, alignment, default flag and glyph together. All
                // of them must come back on item 1.
                TcvEditButton* second = C->Buttons()->Add();
                second->SetWidth(30);
                second->SetLeftAlignment(true);
                second->SetDefault(true);
                second->Glyph()->SetSize(4, 3);
                // The third button only gets Visible set. The read-back expects it to return
                // hidden with kind bkEllipsis, the kind an added button ends up with when none is
                // set.
                C->Buttons()->Add()->SetVisible(false);
            },
            [](auto* C) {
                const TcvEditButtons* b = C->Buttons();
                // Item 0 must not come back as Default even though item 1 is. The default flag
                // stays on the button that was given it.
                return b->Count() == 3 && b->GetItem(0)->Kind() == bkDown && !b->GetItem(0)->Default() &&
                       b->GetItem(1)->Width() == 30 && b->GetItem(1)->LeftAlignment() && b->GetItem(1)->Default() &&
                       b->GetItem(1)->ShownGlyph() && b->GetItem(1)->ShownGlyph()->Width() == 4 &&
                       !b->GetItem(2)->Visible() && b->GetItem(2)->Kind() == bkEllipsis;
            }),
        Family<TcvDBGridButtonColumn>(
            "Buttons emptied", "Name",
            [](auto* C) {
                // The style is set before the list is cleared. An empty button list together with
                // a non-default style must both survive the round trip.
                C->SetEditButtonStyle(ebsDown);
                C->Buttons()->Clear();
            },
            [](auto* C) { return C->Buttons()->Count() == 0 && C->EditButtonStyle() == ebsDown; }),
        Family<TcvDBGridButtonColumn>(
            "a button on a simple column", "Name",
            [](auto* C) {
                // A column with the simple style still carries an added button of kind bkDown. The
                // read-back expects exactly that one button back.
                C->SetEditButtonStyle(ebsSimple);
                C->Buttons()->Add()->SetKind(bkDown);
            },
            [](auto* C) { return C->Buttons()->Count() == 1 && C->Buttons()->GetItem(0)->Kind() == bkDown; }),
        Family<TcvDBGridGraphicColumn>(
            "PopupToolBar", "Note",
            [](auto* C) {
                // Each of these toolbar settings differs from its default in the read-back. Losing
                // any single one of them makes the case fail.
                TcvPopupToolBarWindow* t = C->PopupToolBar();
                t->SetAlignment(ptaLeft);
                t->SetButtons({ptbCopy, ptbCustom});
                t->SetCustomButtonCaption("扫描");
                t->CustomButtonGlyph()->SetSize(5, 5);
                t->SetIsPopupMenu(false);
                t->SetShowCaptions(false);
                t->SetVisible(false);
            },
            [](auto* C) {
                TcvPopupToolBarWindow* t = C->PopupToolBar();
                return t->Alignment() == ptaLeft && t->Buttons() == TcvPopupToolBarButtons{ptbCopy, ptbCustom} &&
                       t->CustomButtonCaption() == "扫描" && t->HasCustomButtonGlyph() &&
                       t->CustomButtonGlyph()->Height() == 5 && !t->IsPopupMenu() && !t->ShowCaptions() &&
                       !t->Visible();
            }),
    };
    // Works like the first test's loop, except the column class comes from each case. The field
    // name is not checked here.
    for (const TFamilyCase& c : cases) {
        TcvDBGrid* grid = MakeGrid();
        c.Set(c.Add(grid));
        TcvDBGrid* target = RoundTrip(grid);
        ASSERT_EQ(target->ColumnCount(), 1) << c.Name;
        EXPECT_TRUE(c.ReadBack(target->DBColumns(0))) << c.Name;
    }
}

// The memo case in the family test reads DisableFilter back as true even though nothing set it.
// Here the first Stream shows that such a column writes no DisableFilter. The second Stream shows
// the name appears once a mask column sets it.
TEST_F(DBGridColumnPropertiesTest, ColumnsWhoseFilteringIsAlwaysOffStoreNoDisableFilter) {
    TcvDBGrid* grid = MakeGrid();
    AddColumn<TcvDBGridMemoColumn>(grid, "Note");
    EXPECT_FALSE(Names(Stream(grid), "DisableFilter"));
    AddColumn<TcvDBGridMaskColumn>(grid, "Name")->SetDisableFilter(true);
    EXPECT_TRUE(Names(Stream(grid), "DisableFilter"));
}

// The field is made read-only before the column exists, so the column's read-only value comes from
// the field and not from the column.
TEST_F(DBGridColumnPropertiesTest, DefaultsFromTheFieldAreNotStoredAndTheReadColumnFollowsTheField) {
    TField* name = FData.Query->FieldByName("Name");
    name->SetReadOnly(true);
    TcvDBGrid* grid = MakeGrid();
    TColumn* column = AddColumn<TcvDBGridMaskColumn>(grid, "Name");
    // 20 is the Name field's size, which the column takes as its maximum length when none is set.
    ASSERT_EQ(column->MaxLength(), 20) << "the field's size";

    const std::string bytes = Stream(grid);
    // Font.Height is searched as one dotted name. Since none of these names appear in the stream,
    // none of the values shown by the column were stored.
    for (const char* property : {"Alignment", "Caption", "Color", "Font.Height", "MaxLength", "ReadOnly", "Width"})
        EXPECT_FALSE(Names(bytes, property)) << property;

    TcvDBGrid* target = RoundTrip(grid);
    TColumn* read = target->DBColumns(0);
    // The field changes only after the round trip. The read column can report them only by reading
    // the field each time, not by holding a copied value.
    name->SetDisplayLabel("品名");
    name->SetAlignment(taCenter);
    name->SetReadOnly(false);
    EXPECT_EQ(read->Caption(), "品名");
    EXPECT_EQ(read->Alignment(), taCenter);
    EXPECT_FALSE(read->ReadOnly());
    // Still 20 after the round trip, so MaxLength is still taken from the field's size.
    EXPECT_EQ(read->MaxLength(), 20);
    EXPECT_FALSE(read->IsAssigned(cavWidth)) << "the width follows the field's DisplayWidth";
}

} // namespace
