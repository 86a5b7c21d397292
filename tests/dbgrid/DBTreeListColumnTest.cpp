// The data-aware column: defaults from the bound field, the value type,
// grouping and summary setters, the footer text, and the mask column's
// mask taken from the field.
#include "tests/dbgrid/DBTreeListTestControl.h"

#include "platform/rtl/DateTime.h"

using namespace gridtest;

namespace {

using DBTreeListColumnTest = DBTreeListTest;

TEST_F(DBTreeListColumnTest, DefaultsComeFromTheBoundField) {
    TField* name = Data.Query->FieldByName("Name");
    name->SetDisplayLabel("名称");
    name->SetAlignment(taCenter);
    name->SetReadOnly(true);
    TcvDBTreeListColumn* column = Tree->ColumnByFieldName("Name");
    EXPECT_EQ(column->Caption(), "名称");
    EXPECT_EQ(column->Alignment(), taCenter);
    // Name is a text field and reports a max length of 20, while ID, an integer field (see the
    // value-type test below), reports 0.
    EXPECT_EQ(column->MaxLength(), 20);
    EXPECT_TRUE(column->ReadOnly());
    EXPECT_EQ(Tree->ColumnByFieldName("ID")->MaxLength(), 0);

    // A column named after no field gets a null Field() and falls back to its field name as
    // caption, left alignment and not read-only.
    TcvDBTreeListColumn* unbound = AddColumn("NoSuchField");
    EXPECT_EQ(unbound->Field(), nullptr);
    EXPECT_EQ(unbound->Caption(), "NoSuchField");
    EXPECT_EQ(unbound->Alignment(), taLeftJustify);
    EXPECT_FALSE(unbound->ReadOnly());
    // With no node and no field, the display text is empty rather than failing.
    EXPECT_EQ(unbound->GetDisplayText(nullptr), "");
}

TEST_F(DBTreeListColumnTest, DefaultWidthCountsDigitsOfTheDisplayWidth) {
    TField* qty = Data.Query->FieldByName("Qty");
    TcvDBTreeListColumn* column = AddColumn("Qty");
    // The one-letter caption is narrower than the digits, so the field's display width alone
    // decides the width.
    column->SetCaption("Q");
    qty->SetDisplayWidth(10);
    const int ten = column->Width();
    qty->SetDisplayWidth(20);
    const int twenty = column->Width();
    // Ten more digits widen it by ten digit widths (less the overhang).
    ASSERT_GT(twenty, ten);
    // Each added digit must add the same whole number of pixels. If twenty - ten is 70, one digit
    // is 7, and the width at 10 digits must be at least 74.
    EXPECT_EQ((twenty - ten) % 10, 0);
    EXPECT_GE(ten, (twenty - ten) / 10 * 10 + 4);

    TcvDBTreeListColumn* wideCaption = AddColumn("Qty");
    // Sixty wide letters outgrow twenty digits, so the caption takes over the width.
    wideCaption->SetCaption(std::string(60, 'W'));
    EXPECT_GT(wideCaption->Width(), twenty);

    auto* alone = new TcvDBTreeListColumn(Form.get());
    // Before SetTreeList the column reports 64; only after it joins Tree does the width reflect
    // what it holds.
    EXPECT_EQ(alone->Width(), 64);
    alone->SetTreeList(Tree);
    EXPECT_EQ(alone->Width(), 0); // no caption, no field: nothing to measure
}

// Width is read before each change, so the column has already been measured. The test checks that
// a later caption or font change is not hidden by that earlier result.
TEST_F(DBTreeListColumnTest, DefaultWidthFollowsCaptionAndFontsOnceMeasured) {
    struct Case {
        const char* Name;
        const char* Caption;
        void (*Widen)(TCustomcvTreeList* Tree, TcvDBTreeListColumn* Column);
    };
    // A short caption leaves the width to the digits, a long one to itself.
    const std::string longCaption(40, 'W');
    const Case cases[] = {
        {"a longer caption", "Q",
         [](TCustomcvTreeList*, TcvDBTreeListColumn* c) { c->SetCaption(std::string(60, 'W')); }},
        {"a larger header font", longCaption.c_str(),
         [](TCustomcvTreeList* t, TcvDBTreeListColumn*) { t->HeaderFont()->SetHeight(t->HeaderFont()->Height() * 2); }},
        {"a larger column font", "Q",
         [](TCustomcvTreeList*, TcvDBTreeListColumn* c) { c->Font()->SetHeight(c->Font()->Height() * 2); }},
        {"a larger grid font", "Q",
         [](TCustomcvTreeList* t, TcvDBTreeListColumn*) { t->Font()->SetHeight(t->Font()->Height() * 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh column, but header and grid font changes stay on Tree, so later
        // cases start from the larger fonts and still compare only before against after.
        TcvDBTreeListColumn* column = AddColumn("Qty");
        column->SetCaption(c.Caption);
        const int before = column->Width();
        // Widen gets both the tree and the column, so a case can change either one.
        c.Widen(Tree, column);
        EXPECT_GT(column->Width(), before);
    }
}

// The bands' widths are kept between questions; a column's measured width
// that changes with its field, caption or fonts shows in them at once.
TEST_F(DBTreeListColumnTest, BandWidthsFollowTheMeasuredWidthsAtOnce) {
    struct Case {
        const char* Name;
        void (*Widen)(TCustomcvTreeList* Tree, TcvDBTreeListColumn* Column);
    };
    const Case cases[] = {
        {"a wider display width", [](TCustomcvTreeList*, TcvDBTreeListColumn* c) { c->Field()->SetDisplayWidth(40); }},
        {"a longer caption", [](TCustomcvTreeList*, TcvDBTreeListColumn* c) { c->SetCaption(std::string(60, 'W')); }},
        {"a larger header font",
         [](TCustomcvTreeList* t, TcvDBTreeListColumn* c) {
             // The long caption is set and the band widths are read before the header font grows.
             // The check then shows that the font change alone updates the kept widths.
             c->SetCaption(std::string(40, 'W'));
             (void)t->GetTotalBandsWidth();
             t->HeaderFont()->SetHeight(t->HeaderFont()->Height() * 2);
         }},
        {"a larger column font",
         [](TCustomcvTreeList*, TcvDBTreeListColumn* c) { c->Font()->SetHeight(c->Font()->Height() * 2); }},
        {"a larger control font",
         [](TCustomcvTreeList* t, TcvDBTreeListColumn*) { t->Font()->SetHeight(t->Font()->Height() * 2); }},
    };
    // Sums the widths of the columns in band 0, row 0, looking each column up by its position
    // through GetColumnAt.
    const auto columnsWidth = [this] {
        int sum = 0;
        for (int position = 0; position < Tree->GetColumnCountInBandRow(0, 0); ++position)
            sum += Tree->Columns(Tree->GetColumnAt(0, 0, position))->Width();
        return sum;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TcvDBTreeListColumn* column = AddColumn("Qty");
        column->SetCaption("Q");
        const int before = Tree->GetBandNaturalWidth(0);
        // The natural width must already match before the change, since the later checks compare
        // against this sum.
        ASSERT_EQ(before, columnsWidth());
        c.Widen(Tree, column);
        EXPECT_GT(Tree->GetBandNaturalWidth(0), before);
        EXPECT_EQ(Tree->GetBandNaturalWidth(0), columnsWidth());
        // The total is compared with band 0's first row alone, so this holds only while the
        // fixture shows all its columns in that one band and row.
        EXPECT_EQ(Tree->GetTotalBandsWidth(), columnsWidth());
    }
}

TEST_F(DBTreeListColumnTest, ValueTypeFollowsTheFieldType) {
    // Done maps to varString like the text fields, and a column bound to no field reports
    // varEmpty.
    const std::pair<const char*, TVarType> cases[] = {
        {"ID", varInteger}, {"Name", varString}, {"Price", varDouble}, {"Amount", varCurrency},
        {"Made", varDate},  {"Done", varString}, {"Note", varString},  {"NoSuchField", varEmpty},
    };
    for (const auto& [field, type] : cases)
        EXPECT_EQ(AddColumn(field)->GetFilterValueType(), type) << field;
}

TEST_F(DBTreeListColumnTest, SettersKeepTheirRules) {
    TcvDBTreeListColumn* column = Tree->ColumnByFieldName("Name");
    // Any group index below -1 is pulled up to -1.
    column->SetGroupIndex(-2);
    EXPECT_EQ(column->GroupIndex(), -1);

    column->SetSortBySummary(true);
    // SortBySummary stays off while there is no summary type; with cstSum it sticks.
    EXPECT_FALSE(column->SortBySummary());
    column->SetSummaryType(cstSum);
    column->SetSortBySummary(true);
    EXPECT_TRUE(column->SortBySummary());
    column->SetSummaryType(cstNone);
    // Going back to cstNone clears it. The switch to cstMax then finds it off, and the test does
    // not set it again under cstMax.
    EXPECT_FALSE(column->SortBySummary());
    column->SetSummaryType(cstMax);
    EXPECT_FALSE(column->SortBySummary());
}

TEST_F(DBTreeListColumnTest, FooterTextFormatsTheFooterValueByItsFieldType) {
    // The date text is built with DateToStr, so the expectations follow the platform's date format
    // rather than a fixed string.
    const std::string date = DateToStr(EncodeDate(2024, 1, 5));
    struct Case {
        std::string Field;
        std::string FooterField;
        TcvSummaryType Kind;
        std::string Format;
        long double Value;
        std::string Expected;
    };
    // No summary gives empty text and a count gives the bare number (17 → "17"). Avg with no
    // format gives "AVG=" and two decimals (2.5 → "AVG=2.50"). On Name with footer field Made the
    // value prints as a date, a set format replaces the "MIN=" prefix, and a count on the date
    // field stays a plain 4.
    const Case cases[] = {
        {"Qty", "", cstNone, "", 3, ""},
        {"Qty", "", cstCount, "", 17, "17"},
        {"Qty", "", cstAvg, "", 2.5, "AVG=2.50"},
        {"Name", "Made", cstMin, "", EncodeDate(2024, 1, 5), "MIN=" + date},
        {"Made", "", cstMin, "Total:", EncodeDate(2024, 1, 5), "Total:" + date},
        {"Made", "", cstCount, "", 4, "4"},
    };
    for (const Case& c : cases) {
        TcvDBTreeListColumn* column = AddColumn(c.Field);
        column->SetSummaryFooterField(c.FooterField);
        column->SetSummaryFooterType(c.Kind);
        column->SetSummaryFooterFormat(c.Format);
        // Summaries are reset after the footer settings change and before SetFooterValue, so each
        // case's text comes from the value it sets.
        Tree->ResetSummaries();
        column->SetFooterValue(c.Value);
        EXPECT_EQ(column->GetSummaryFooterText(), c.Expected) << c.Field << " " << c.Kind;
    }
}

TEST_F(DBTreeListColumnTest, RenamingAColumnTellsTheControl) {
    struct TRenameLog : TTestDBTreeList {
        using TTestDBTreeList::TTestDBTreeList;
        std::vector<std::string> Renames;
        // Records each rename as "old>new" instead of passing it on, so the test can read what the
        // column reported.
        void RenameSummaryColumn(const std::string& OldName, const std::string& NewName) override {
            Renames.push_back(OldName + ">" + NewName);
        }
    };
    auto* tree = new TRenameLog(Form.get());
    auto* column = new TcvDBTreeListColumn(Form.get());
    // The name "Old" is set before the column joins the tree and before OnChange is set, so
    // neither records it.
    column->SetName("Old");
    column->SetTreeList(tree);
    int changes = 0;
    column->OnChange = [&](TObject*) { ++changes; };
    column->SetName("New");
    delete column;
    // Renaming reports Old>New, and deleting the column reports its name with an empty new one.
    EXPECT_EQ(tree->Renames, (std::vector<std::string>{"Old>New", "New>"}));
    // The single change comes from the rename; deleting the column does not raise OnChange.
    EXPECT_EQ(changes, 1);
}

TEST_F(DBTreeListColumnTest, MaskColumnTakesTheFieldsMaskUntilOneIsSet) {
    // The field's mask is set before the column binds to it.
    Data.Query->FieldByName("Name")->SetEditMask("!99");
    auto* column = new TcvDBTreeListMaskColumn(Form.get());
    column->SetTreeList(Tree);
    column->SetFieldName("Name");
    EXPECT_EQ(column->EditMask(), "!99");
    // A mask taken from the field is reported but not counted as stored.
    EXPECT_FALSE(column->IsEditMaskStored());

    column->SetEditMask("000");
    EXPECT_EQ(column->EditMask(), "000");
    EXPECT_TRUE(column->IsEditMaskStored());
    // RestoreDefaults drops the column's own mask, so the field's mask shows again and nothing is
    // stored.
    column->RestoreDefaults();
    EXPECT_EQ(column->EditMask(), "!99");
    EXPECT_FALSE(column->IsEditMaskStored());
}

} // namespace
