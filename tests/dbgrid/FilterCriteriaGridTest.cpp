// The grid's criteria: conditions bound to columns read the rows' values,
// name their fields for the dataset's Filter, and compare strings
// upper-cased when case-insensitive.
#include "dbgrid/FilterCriteria.h"

#include "dbgrid/CriteriaStream.h"
#include "dbgrid/DBGridFilter.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"
#include "tests/dbgrid/ShownGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

// Each test gets a shown grid with five rows over ID, Qty, Amount and Note, keyed on ID. SetUp
// adds egoLoadAllRecords so Count covers every row.
class FilterCriteriaGridTest : public testing::Test {
protected:
    void SetUp() override { Grid->SetOptions(Grid->Options() + egoLoadAllRecords); }

    // One character per row, '1' when it passes.
    std::string Passing() const {
        std::string passing;
        // Evaluates Criteria on each row in order; "00111" means only the last three rows pass.
        for (int i = 0; i < Grid->Count(); ++i)
            passing += Criteria.Evaluate(Grid->Items(i)) ? '1' : '0';
        return passing;
    }

    gridtest::TShownGrid Shown{
        5, 300, {"ID", "Qty", "Amount", "Note"}, [](TcvDBGrid& Grid) { Grid.SetKeyField("ID"); }};
    // These members are initialised in declaration order, so Shown must stay above Grid, and Grid
    // above the column lookups and Criteria.
    TcvDBGrid* Grid = Shown.Grid;
    TcvDBTreeListColumn* Qty = Grid->ColumnByFieldName("Qty");
    TcvDBTreeListColumn* Amount = Grid->ColumnByFieldName("Amount");
    TcvDBTreeListColumn* Note = Grid->ColumnByFieldName("Note");
    TcvDBGridCriteria Criteria{Grid};
};

TEST_F(FilterCriteriaGridTest, RowsAreTestedThroughTheirColumns) {
    const struct {
        const char* Name;
        std::function<void(TcvDBGridCriteria&)> Build;
        bool CaseInsensitive;
        const char* Passing;
    } cases[] = {
        {"integer",
         [&](TcvDBGridCriteria& C) { C.AddCondition(nullptr, Qty, false, "30", 30, cvGreaterEqualOperatorIndex); },
         false, "00111"},
        {"money against a double",
         [&](TcvDBGridCriteria& C) { C.AddCondition(nullptr, Amount, true, "200.25", 200.25, cvEqualOperatorIndex); },
         false, "10111"},
        {"a string of another case, case-sensitive",
         [&](TcvDBGridCriteria& C) { C.AddCondition(nullptr, Note, false, "x", "NOTE 1 ", cvEqualOperatorIndex); },
         false, "00000"},
        {"a string of another case, case-insensitive",
         [&](TcvDBGridCriteria& C) { C.AddCondition(nullptr, Note, false, "x", "NOTE 1 ", cvEqualOperatorIndex); },
         true, "10000"},
        {"into a group",
         [&](TcvDBGridCriteria& C) {
             // The group passes a row when either of its conditions holds: Qty 10 or 50 gives the
             // first and last rows.
             TcvCriteriaItemList* any = C.Root()->AddGroup(true);
             C.AddCondition(any, Qty, false, "10", 10, cvEqualOperatorIndex);
             C.AddCondition(any, Qty, false, "50", 50, cvEqualOperatorIndex);
         },
         false, "10001"},
    };
    ASSERT_EQ(Grid->Count(), 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Conditions and case mode are reset per case, so nothing carries into the next one.
        Criteria.Clear();
        Criteria.SetCaseInsensitive(c.CaseInsensitive);
        c.Build(Criteria);
        EXPECT_EQ(Passing(), c.Passing);
    }
}

TEST_F(FilterCriteriaGridTest, TextsNameColumnsByCaptionAndFieldsByName) {
    Qty->SetCaption("数量");
    Criteria.AddCondition(nullptr, Qty, true, "三十", 30, cvLessOperatorIndex);
    Criteria.AddCondition(nullptr, Note, false, "", Null(), cvNullOperatorIndex);
    // The display text uses the column caption and the typed text "三十"; the filter text uses the
    // field name and the value 30. Negation shows as NOT and root conditions join with AND.
    EXPECT_EQ(Criteria.GetDisplayText(), "(NOT (数量 < 三十)) AND (Note Is Null)");
    EXPECT_EQ(Criteria.GetFilterText(), "(NOT (Qty < 30)) AND (Note Is Null)");
}

TEST_F(FilterCriteriaGridTest, TheDatasetFiltersAsTheGridDoes) {
    // Row 2's Note gets an apostrophe and the query reopens, so the filter text must quote it for
    // the dataset to match.
    RunSql(Shown.Data.Folder / "grid.mdb", "update T set Note = 'O''Brien' where ID = 2");
    Shown.Data.Query->Close();
    Shown.Data.Query->Open();
    ASSERT_EQ(Grid->Count(), 5);
    TcvCriteriaItemList* any = Criteria.Root()->AddGroup(true);
    Criteria.AddCondition(any, Note, false, "O'Brien", "O'Brien", cvEqualOperatorIndex);
    Criteria.AddCondition(any, Qty, true, "40", 40, cvLessOperatorIndex);
    Criteria.AddCondition(nullptr, Note, true, "", Null(), cvNullOperatorIndex);
    // Rows pass when Note is O'Brien or Qty is not below 40, and Note is not Null.
    EXPECT_EQ(Passing(), "01011");
    Shown.Data.Query->SetFilter(Criteria.GetFilterText());
    Shown.Data.Query->SetFiltered(true);
    // The dataset's filter keeps the same three rows, and its first record is row 2.
    EXPECT_EQ(Shown.Data.Query->RecordCount(), 3) << Criteria.GetFilterText();
    EXPECT_EQ(Shown.Data.Query->FieldByName("Note")->AsString(), "O'Brien");
}

TEST_F(FilterCriteriaGridTest, ConditionsFoundAndRemovedByColumn) {
    Criteria.AddCondition(nullptr, Qty, false, "10", 10, cvEqualOperatorIndex);
    TcvCriteriaItemList* any = Criteria.Root()->AddGroup(true);
    TcvDBGridCriteriaItem* inGroup = Criteria.AddCondition(any, Note, false, "a", "a", cvEqualOperatorIndex);
    Criteria.AddCondition(any, Amount, false, "1", 1, cvEqualOperatorIndex);
    // A plain = condition in the root is not custom; the same column inside a group is.
    EXPECT_FALSE(Criteria.IsCustomFilter(Qty)) << "a plain = in the root";
    EXPECT_TRUE(Criteria.IsCustomFilter(Note)) << "inside a group";
    EXPECT_EQ(Criteria.FindColumnItem(Note), inGroup);
    EXPECT_EQ(inGroup->Column(), Note);

    // Removing Note leaves the group with one condition, which then counts as in the root.
    Criteria.RemoveColumnItems(Note);
    EXPECT_EQ(Criteria.FindColumnItem(Note), nullptr);
    EXPECT_FALSE(Criteria.IsCustomFilter(Amount)) << "promoted into the root";
    // Adding a > condition on Qty makes it custom even though its = condition remains.
    Criteria.AddCondition(nullptr, Qty, false, "10", 10, cvGreaterOperatorIndex);
    EXPECT_TRUE(Criteria.IsCustomFilter(Qty)) << "not an = condition";
}

TEST_F(FilterCriteriaGridTest, RefreshItemsBindsConditionsReadFromAStream) {
    TcvDBGridCriteria source(Grid);
    source.AddCondition(nullptr, Qty, false, "20", 20, cvGreaterOperatorIndex);
    source.Root()->AddCondition("NoColumn", cvNullOperatorIndex, "", Null());
    TMemoryStream stream;
    source.WriteData(&stream);
    stream.SetPosition(0);
    // The block is read back into another criteria object; conditions come back by field name with
    // no column yet.
    Criteria.ReadData(&stream);
    auto* qty = static_cast<TcvDBGridCriteriaItem*>(Criteria.FindItem("Qty"));
    EXPECT_EQ(qty->Column(), nullptr) << "read conditions wait for their columns";
    // RefreshItems binds each condition to the column of its field; "NoColumn" has none and stays
    // unbound.
    Criteria.RefreshItems();
    EXPECT_EQ(qty->Column(), Qty);
    EXPECT_EQ(static_cast<TcvDBGridCriteriaItem*>(Criteria.FindItem("NoColumn"))->Column(), nullptr);
    // Qty > 20 passes the last three rows, and the unbound Is Null condition passes every row.
    EXPECT_EQ(Passing(), "00111") << "a condition without a column sees Null";
}

// Stored blocks come from the custom dialog, from form data and from other
// writers, so an operand need not have its column's type: '30' on a number
// column, 30 on a text column. Each block, read as a stored one, selects the
// same rows in memory as the dataset's Filter does.
TEST(FilterCriteriaPathsTest, BothFilterPathsSelectTheSameRowsForEveryStoredBlock) {
    // Six rows over seven fields of different types. Every field, operand, operator and negation
    // is tried, giving 7 × 16 × cvOperatorCount × 2 blocks.
    gridtest::TShownGrid shown{6, 300, {"ID", "Qty", "Price", "Amount", "Made", "Name", "Done"}, [](TcvDBGrid& Grid) {
                                   Grid.SetKeyField("ID");
                                   Grid.SetOptions(Grid.Options() + egoLoadAllRecords);
                               }};
    ASSERT_EQ(shown.Grid->Count(), 6);
    // The dataset path on a query of its own, so the grid's rows stay loaded.
    const std::unique_ptr<TADOQuery> filtered = OpenQuery(shown.Data.Connection.get(), "select * from T order by ID");
    const TDateTime day = EncodeDate(2024, 1, 4);
    const std::pair<const char*, Variant> operands[] = {
        {"integer", 30},
        {"double", 3.5},
        {"currency", Variant::FromCurrency(3002500)},
        {"date", VarFromDateTime(day)},
        {"boolean", true},
        {"Null", Null()},
        {"Unassigned", Unassigned()},
        {"integer text", "30"},
        {"wide integer text", Variant::FromOleStr("30")},
        {"decimal text", "3.5"},
        {"money text", "300.25"},
        {"date text", DateToStr(day)},
        {"boolean text", "True"},
        {"name text", "名称3"},
        {"plain text", "abc"},
        {"empty text", ""},
    };
    TcvDBGridCriteria& criteria = *shown.Grid->Filter()->Criteria();
    for (const char* field : {"ID", "Qty", "Price", "Amount", "Made", "Name", "Done"})
        for (const auto& [type, operand] : operands)
            for (Byte op = 0; op < cvOperatorCount; ++op)
                for (const bool negated : {false, true}) {
                    SCOPED_TRACE(std::string(field) + " " + cvFilterOperator(op)->GetText() + " " + type +
                                 (negated ? " negated" : ""));
                    // Built with no grid, the condition names only its field. It binds to a column
                    // after being read into the grid's criteria and refreshed.
                    TcvDBGridCriteria source(nullptr);
                    source.Root()->AddCondition(field, op, VarToStr(operand), operand)->SetNegated(negated);
                    TMemoryStream block;
                    source.WriteData(&block);
                    block.SetPosition(0);
                    criteria.ReadData(&block);
                    criteria.RefreshItems();
                    std::string inMemory;
                    // The in-memory path lists the key text of each passing node, which holds ID
                    // as set in the setup. The comparison also needs both paths to list rows in
                    // the same order.
                    for (int i = 0; i < shown.Grid->Count(); ++i)
                        if (criteria.Evaluate(shown.Grid->Items(i)))
                            inMemory += static_cast<TcvDBGridNode*>(shown.Grid->Items(i))->KeyText + " ";
                    filtered->SetFilter(criteria.GetFilterText());
                    filtered->SetFiltered(true);
                    std::string inDataSet;
                    for (filtered->First(); !filtered->Eof(); filtered->Next())
                        inDataSet += filtered->FieldByName("ID")->AsString() + " ";
                    // Filtering is switched off after each check, so the query is unfiltered
                    // between blocks.
                    filtered->SetFiltered(false);
                    EXPECT_EQ(inMemory, inDataSet) << criteria.GetFilterText();
                }
}

TEST(FilterCriteriaGridFieldTest, FilterFieldNames) {
    gridtest::TShownGrid shown{3, 200, {}};
    TADOQuery query(nullptr);
    query.SetConnection(shown.Data.Connection.get());
    query.SQL()->SetText("select ID, Name as [Full Name], Qty as 数量, Price from T order by ID");
    // Persistent fields are made by hand and attached before Open, so the query opens with these
    // fields, their aliases, Price's origin and the two lookups.
    TIntegerField id(nullptr), qty(nullptr);
    TStringField fullName(nullptr), who(nullptr), nobody(nullptr);
    TFloatField price(nullptr);
    id.SetFieldName("ID");
    fullName.SetFieldName("Full Name");
    qty.SetFieldName("数量");
    price.SetFieldName("Price");
    price.SetOrigin("T.Price");
    who.SetFieldName("Who");
    who.SetFieldKind(fkLookup);
    who.SetKeyFields("ID");
    nobody.SetFieldName("Nobody");
    nobody.SetFieldKind(fkLookup);
    nobody.SetKeyFields("NoSuchField");
    for (TField* field :
         {(TField*)&id, (TField*)&fullName, (TField*)&qty, (TField*)&price, (TField*)&who, (TField*)&nobody})
        field->SetDataSet(&query);
    query.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&query);
    shown.Grid->SetDataSource(&source);

    // A plain name stays bare, and a name with a space or non-ASCII letters is bracketed. Price
    // uses its origin, the lookup Who uses its key field, and a lookup with a missing key or an
    // unknown field gives empty.
    const std::pair<const char*, const char*> cases[] = {
        {"ID", "ID"},   {"Full Name", "[Full Name]"}, {"数量", "[数量]"}, {"Price", "T.Price"}, {"Who", "ID"},
        {"Nobody", ""}, {"NoSuchField", ""},
    };
    TcvDBGridCriteria criteria(shown.Grid);
    for (const auto& [field, expected] : cases) {
        SCOPED_TRACE(field);
        TcvDBTreeListColumn* column = shown.Grid->CreateColumn(shown.Grid->GetDefaultColumnClass());
        column->SetFieldName(field);
        EXPECT_EQ(criteria.AddCondition(nullptr, column, false, "", 1, cvEqualOperatorIndex)->GetFilterFieldName(),
                  expected);
    }
    // A condition added by name with no column has no filter field name.
    EXPECT_EQ(criteria.Root()->AddCondition("Unbound", cvEqualOperatorIndex, "", 1)->GetFilterFieldName(), "");
    // The grid is detached first because source and query are destroyed before shown, which was
    // declared earlier.
    shown.Grid->SetDataSource(nullptr);
    query.Close();
}

} // namespace
