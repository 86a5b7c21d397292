// Cell texts, values, sort keys and preview texts of record rows: in the
// record-buffer mode each row reads its own buffer record and the dataset
// stays where it is; in the in-memory mode the rows read what the load stored.
#include "dbgrid/DBGrid.h"

#include "tests/dbgrid/ShownGrid.h"

#include "dbgrid/FilterPopupListBox.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GridTextsTest : public testing::Test {
protected:
    TcvDBTreeListColumn* Column(int Index) const { return Grid->DBColumns(Index); }
    // Reads the cell value through GetNodeValue, passing the column's current index rather than a
    // fixed position, so the helper still finds the right cell after a column is moved.
    Variant ValueOf(int Row, TcvDBTreeListColumn* Column) const {
        Variant value;
        Grid->GetNodeValue(Grid->Items(Row), Column->GetIndex(), value);
        return value;
    }
    // Gives the cell's display text, which is the form that OnGetText handlers change, unlike the
    // value returned by ValueOf.
    std::string TextOf(int Row, TcvDBTreeListColumn* Column) const {
        return Grid->GetNodeString(Grid->Items(Row), Column->GetIndex());
    }
    // Reads the cell's sort key through GetNodeVariant, which is a separate call from GetNodeValue
    // and can give a different result, as the case-insensitive test shows.
    Variant SortKeyOf(int Row, TcvDBTreeListColumn* Column) const {
        Variant value;
        Grid->GetNodeVariant(Grid->Items(Row), Column->GetIndex(), value);
        return value;
    }

    // Builds a grid over 40 records with an ID key field; the fourth column has an empty field
    // name, so it is bound to no field.
    gridtest::TShownGrid Shown{40, 300, {"ID", "Name", "Note", ""}, [](TcvDBGrid& Grid) { Grid.SetKeyField("ID"); }};
    TcvDBGrid* Grid = Shown.Grid;
    gridtest::TGridData& Data = Shown.Data;
    // The columns are looked up once, by position, when the fixture is built; the tests keep these
    // pointers even after a column is moved or deleted.
    TcvDBTreeListColumn* Id = Column(0);
    TcvDBTreeListColumn* Name = Column(1);
    TcvDBTreeListColumn* Note = Column(2);
    TcvDBTreeListColumn* Unbound = Column(3);
};

TEST_F(GridTextsTest, BufferRowsReadTheirOwnRecordsAndLeaveTheCurrentOne) {
    ASSERT_TRUE(Grid->IsBufferMode());
    // Moves the dataset five records forward, then processes messages so the grid can react to the
    // move before any cell is read.
    Data.Query->MoveBy(5);
    ProcessMessages();
    const int current = Data.CurrentId();
    // Takes the first row's ID as the base: the buffer rows are expected to hold consecutive IDs
    // starting from this value.
    const int first = ValueOf(0, Id).AsInteger();
    ASSERT_GT(Grid->Count(), 3);
    for (int row = 0; row < Grid->Count(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(ValueOf(row, Id).AsInteger(), first + row);
        EXPECT_EQ(TextOf(row, Name), "名称" + std::to_string(first + row));
        EXPECT_TRUE(ValueOf(row, Unbound).IsEmpty());
        EXPECT_EQ(TextOf(row, Unbound), "");
    }
    // Reading every row's buffer record must not move the dataset's current record.
    EXPECT_EQ(Data.CurrentId(), current);
    // The focused row is still the dataset's current record after all the reads.
    EXPECT_EQ(ValueOf(Grid->FocusedNode()->Index(), Id).AsInteger(), current);
}

TEST_F(GridTextsTest, ColumnGetTextChangesTheCellTextInEveryMode) {
    // The column's handler appends "!", and this first check runs in the record-buffer mode.
    Name->OnGetText = [](TObject*, TcvTreeListNode*, std::string& Text) { Text += "!"; };
    EXPECT_EQ(TextOf(0, Name), "名称1!");
    // Loading all records leaves the record-buffer mode, yet the same column handler still shapes
    // the in-memory text.
    Grid->SetOptions(Grid->Options() + egoLoadAllRecords);
    ASSERT_FALSE(Grid->IsBufferMode());
    EXPECT_EQ(TextOf(1, Name), "名称2!");
}

TEST_F(GridTextsTest, InMemoryRowsGiveTheStoredValues) {
    Grid->SetOptions(Grid->Options() + egoLoadAllRecords);
    ASSERT_EQ(Grid->Count(), 40);
    // The field's own value and type, not its text.
    EXPECT_EQ(ValueOf(6, Id), Variant(7));
    EXPECT_EQ(ValueOf(6, Id).VarType(), Variant(7).VarType());
    EXPECT_EQ(SortKeyOf(6, Id), Variant(7));
    EXPECT_EQ(TextOf(6, Name), "名称7");
    // An unbound cell stores nothing: its text stands in.
    EXPECT_EQ(ValueOf(6, Unbound), Variant(""));
}

// A record-buffer grid with a column of the class the grid gives each field,
// over RowCount records; every field but the key of record 3 is empty, and
// Sql changes the records further before the query opens again.
struct TTypedGrid {
    // The column list is empty, so the loop below creates exactly one column per dataset field, in
    // the fields' order.
    explicit TTypedGrid(int RowCount, const std::string& Sql = {})
        : Shown{RowCount, 300, {}, [](TcvDBGrid& Grid) { Grid.SetKeyField("ID"); }} {
        Shown.Data.Connection->Execute("update T set Name = null, Qty = null, Price = null, Amount = null, "
                                       "Made = null, Done = null, Note = null where ID = 3");
        if (!Sql.empty()) Shown.Data.Connection->Execute(Sql);
        // Reopening the query makes the rows show the records as changed by the updates above.
        Shown.Data.Query->Close();
        Shown.Data.Query->Open();
        for (TField* field : Shown.Data.Query->Fields()) {
            // GetColumnClass picks the column class for each field, which is how every field type
            // ends up in its own class of column.
            TcvDBTreeListColumn* column = Grid->CreateColumn(Grid->GetColumnClass(field));
            column->SetFieldName(field->FieldName());
        }
    }

    gridtest::TShownGrid Shown;
    TcvDBGrid* Grid = Shown.Grid;
};

// Every column class the grid gives a field, over records with empty
// fields and a field whose OnGetText shapes its text.
TEST(GridTypedTextsTest, InMemoryRowsShowWhatRecordBufferRowsShow) {
    TTypedGrid typed(6);
    gridtest::TShownGrid& shown = typed.Shown;
    TcvDBGrid* grid = typed.Grid;
    static_cast<TNumericField*>(shown.Data.Query->FieldByName("Price"))->SetDisplayFormat("0.000");
    // Because AsString is wrapped in brackets, a null Qty gives "<>", proving the handler also
    // runs for empty fields.
    shown.Data.Query->FieldByName("Qty")->OnGetText = [](TField* Sender, std::string& Text, bool) {
        Text = "<" + Sender->AsString() + ">";
    };
    ASSERT_TRUE(grid->IsBufferMode());
    ASSERT_EQ(grid->Count(), 6);
    // The texts read in the record-buffer mode become the reference that the in-memory rows must
    // match.
    std::vector<std::vector<std::string>> shownTexts;
    for (int row = 0; row < 6; ++row) {
        shownTexts.emplace_back();
        for (int column = 0; column < grid->ColumnCount(); ++column)
            shownTexts.back().push_back(grid->GetNodeString(grid->Items(row), column));
    }
    // Row 2 is record 3, whose fields are null, and column 2 is Qty.
    ASSERT_EQ(shownTexts[2][2], "<>");
    grid->SetOptions(grid->Options() + egoLoadAllRecords);
    ASSERT_EQ(grid->Count(), 6);
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < grid->ColumnCount(); ++column) {
            SCOPED_TRACE(grid->DBColumns(column)->FieldName() + " of row " + std::to_string(row + 1));
            EXPECT_EQ(grid->GetNodeString(grid->Items(row), column), shownTexts[size_t(row)][size_t(column)]);
        }
}

// A node holds each field's value as the record does: the value, its type,
// the text and the sort key read back from an in-memory row are those a
// record-buffer row reads from the dataset, for every field type, for
// empty fields and for texts short and long.
TEST(GridTypedTextsTest, InMemoryRowsGiveBackEveryFieldsValue) {
    // Record 3 is nulled by the constructor; here record 4 gets an empty Name and a 300-character
    // Note.
    TTypedGrid typed(5, "update T set Name = '', Note = '" + std::string(300, 'x') + "' where ID = 4");
    TcvDBGrid* grid = typed.Grid;
    struct TCell {
        Variant Value;
        std::string Text;
        Variant SortKey;
    };
    // For every cell, collects the value, the text and the sort key, using the same three reads in
    // both modes.
    const auto cellsOf = [grid] {
        std::vector<std::vector<TCell>> cells(size_t(grid->Count()));
        for (int row = 0; row < grid->Count(); ++row)
            for (int column = 0; column < grid->ColumnCount(); ++column) {
                TCell cell;
                grid->GetNodeValue(grid->Items(row), column, cell.Value);
                cell.Text = grid->GetNodeString(grid->Items(row), column);
                grid->GetNodeVariant(grid->Items(row), column, cell.SortKey);
                cells[size_t(row)].push_back(cell);
            }
        return cells;
    };
    ASSERT_TRUE(grid->IsBufferMode());
    const std::vector<std::vector<TCell>> read = cellsOf();
    // Expected value types in field order: ID, Name, Qty, Price, Amount, Made, Done, Note.
    const std::vector<TVarType> types = {varInteger,  varString, varInteger, varDouble,
                                         varCurrency, varDate,   varBoolean, varString};
    for (size_t column = 0; column < types.size(); ++column) {
        EXPECT_EQ(read[0][column].Value.VarType(), types[column]) << column;
        // In record 3 every field except the key reads as null.
        EXPECT_EQ(read[2][column].Value.VarType(), column == 0 ? varInteger : varNull) << column;
    }
    // The value holds the full 300-character note with nothing cut off.
    ASSERT_EQ(read[3][7].Value.AsString().size(), 300u);

    grid->SetOptions(grid->Options() + egoLoadAllRecords);
    const std::vector<std::vector<TCell>> held = cellsOf();
    ASSERT_EQ(held.size(), read.size());
    for (size_t row = 0; row < read.size(); ++row)
        for (size_t column = 0; column < types.size(); ++column) {
            SCOPED_TRACE(grid->DBColumns(int(column))->FieldName() + " of row " + std::to_string(row + 1));
            const TCell& expected = read[row][column];
            const TCell& cell = held[row][column];
            EXPECT_EQ(cell.Value.VarType(), expected.Value.VarType());
            // VarCompare checks that the values are equal, on top of the type check above.
            EXPECT_EQ(VarCompare(cell.Value, expected.Value), 0);
            EXPECT_EQ(cell.Text, expected.Text);
            // A record-buffer row keeps no value to sort by: a value's key is the value.
            const Variant& key = expected.SortKey.IsEmpty() ? expected.Value : expected.SortKey;
            EXPECT_EQ(cell.SortKey.VarType(), key.VarType());
            EXPECT_EQ(VarCompare(cell.SortKey, key), 0);
        }
}

// Outside the cells (group rows, filter lists) a check column shows its
// display texts and an image column its values' descriptions.
TEST(GridTypedTextsTest, GroupRowsAndFilterListsShowTheColumnsDisplayTexts) {
    // Four records and no columns to start with; the columns are added below with chosen classes.
    gridtest::TShownGrid shown{4, 300, {}, [](TcvDBGrid& Grid) { Grid.SetKeyField("ID"); }};
    TcvDBGrid* grid = shown.Grid;
    // Creates a column of the given class in band 0 and binds it to the named field.
    const auto add = [grid](const TcvDBTreeListColumnClass& Class, const char* FieldName) {
        TcvDBTreeListColumn* column = grid->CreateColumn(Class);
        column->SetBandIndex(0);
        column->SetFieldName(FieldName);
        return column;
    };
    add(grid->GetDefaultColumnClass(), "ID");
    auto* done = static_cast<TcvDBGridCheckColumn*>(add(TcvColumnClassOf<TcvDBGridCheckColumn>::Instance(), "Done"));
    done->SetDisplayChecked("是");
    done->SetDisplayUnChecked("否");
    auto* qty = static_cast<TcvDBGridImageColumn*>(add(TcvColumnClassOf<TcvDBGridImageColumn>::Instance(), "Qty"));
    TStringList values, descriptions;
    // Only the values 10 and 20 get descriptions; any other value keeps its own text.
    values.SetText("10\n20");
    descriptions.SetText("十\n二十");
    qty->SetValues(&values);
    qty->SetDescriptions(&descriptions);
    grid->SetOptionsDB(grid->OptionsDB() + edgoLoadAllRecords);

    // Opens the filter dropdown, collects the items from index 2 on, then frees the filter objects
    // so the next call starts afresh.
    const auto filterItems = [grid](TcvDBTreeListColumn* Column) {
        grid->FilterDropDown(Column->GetIndex());
        std::vector<std::string> items;
        for (int i = 2; i < grid->FilterPopup()->Items()->Count(); ++i)
            items.push_back(grid->FilterPopup()->Items()->Get(i));
        grid->FreeFilterObjects();
        return items;
    };
    EXPECT_EQ(filterItems(done), (std::vector<std::string>{"否", "是"}));
    // Qty's four values 10, 20, 30 and 40 appear with 10 and 20 replaced by their descriptions and
    // 30 and 40 left as they are.
    EXPECT_EQ(filterItems(qty), (std::vector<std::string>{"十", "二十", "30", "40"}));

    // Grouping by Done gives one group row for each distinct value; column -1 reads a group row's
    // text in the form "caption : display text ".
    done->SetGroupIndex(0);
    ASSERT_EQ(grid->Count(), 2);
    EXPECT_EQ(grid->GetNodeString(grid->Items(0), -1), "Done : 否 ");
    EXPECT_EQ(grid->GetNodeString(grid->Items(1), -1), "Done : 是 ");
    // The grouping by Done is cleared before grouping by Qty, so Qty's four values give four group
    // rows.
    done->SetGroupIndex(-1);
    qty->SetGroupIndex(0);
    ASSERT_EQ(grid->Count(), 4);
    EXPECT_EQ(grid->GetNodeString(grid->Items(0), -1), "Qty : 十 ");
    EXPECT_EQ(grid->GetNodeString(grid->Items(2), -1), "Qty : 30 ");
}

TEST_F(GridTextsTest, InMemoryCellsFollowColumnMovesAndDeletions) {
    Grid->SetOptions(Grid->Options() + egoLoadAllRecords);
    ASSERT_EQ(Grid->Count(), 40);
    // Moves Name to the front; the stored cells must follow the column, not its old position.
    Name->SetIndex(0);
    ASSERT_EQ(Grid->DBColumns(0), Name);
    EXPECT_EQ(TextOf(6, Name), "名称7");
    EXPECT_EQ(ValueOf(6, Name), Variant("名称7"));
    EXPECT_EQ(ValueOf(6, Id), Variant(7));
    EXPECT_EQ(TextOf(6, Id), "7");
    // Deleting the Id column must leave the values held for the remaining columns intact.
    delete Id;
    EXPECT_EQ(ValueOf(6, Name), Variant("名称7"));
    EXPECT_EQ(ValueOf(1, Note), Variant("note 2 note 2 "));
    // The value keeps the memo's text, while the cell text shows "(MEMO)".
    EXPECT_EQ(TextOf(1, Note), "(MEMO)");
}

TEST_F(GridTextsTest, CaseInsensitiveSortKeysAreUpperCased) {
    Name->OnGetText = [](TObject*, TcvTreeListNode*, std::string& Text) { Text += " note"; };
    // The buffer mode runs first; once loading all records is switched on, it stays on for the
    // second pass.
    for (bool memory : {false, true}) {
        SCOPED_TRACE(memory);
        if (memory) Grid->SetOptions(Grid->Options() + egoLoadAllRecords);
        // The sort key is built from the handler-shaped text; with case-insensitivity off it keeps
        // its case.
        Grid->SetOptionsBehavior(Grid->OptionsBehavior() - edgoCaseInsensitive);
        EXPECT_EQ(SortKeyOf(0, Name).AsString(), "名称1 note");
        Grid->SetOptionsBehavior(Grid->OptionsBehavior() + edgoCaseInsensitive);
        EXPECT_EQ(SortKeyOf(0, Name).AsString(), "名称1 NOTE");
    }
}

TEST_F(GridTextsTest, PreviewTextIsTheRowsRecordCut) {
    Grid->SetPreviewFieldName("Note");
    // "note 2 note 2 " is 14 characters long, so it is cut to "note 2 not" plus "..."; "note 1 "
    // has 7 characters and stays whole.
    Grid->SetPreviewMaxLength(10);
    for (bool memory : {false, true}) {
        SCOPED_TRACE(memory);
        if (memory) Grid->SetOptions(Grid->Options() + egoLoadAllRecords);
        EXPECT_EQ(Grid->GetPreviewText(Grid->Items(0)), "note 1 ");
        EXPECT_EQ(Grid->GetPreviewText(Grid->Items(1)), "note 2 not...");
        // Reading preview texts leaves the dataset on its first record in both modes.
        EXPECT_EQ(Data.CurrentId(), 1);
    }
}

} // namespace
