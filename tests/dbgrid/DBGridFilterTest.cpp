// The grid filter on a real grid: value and blanks filters hide rows in the
// in-memory mode (the dataset staying on a record they hide, without a
// reload) and filter the dataset in the record-buffer mode, the column
// states, the texts, the filter buttons, and the switches that turn the
// filter off.
#include "dbgrid/DBGridFilter.h"
#include "dbgrid/GridColumns.h"
#include "tests/dbgrid/ShownGrid.h"
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

// Six records: Name is Null in rows 2 and 5 and "O'Brien" in row 4.
class FilterGrid : public gridtest::TShownGrid {
public:
    // Mode is added to the grid's current options. The default empty set leaves the grid in
    // record-buffer mode, which one test checks with IsBufferMode. The lambda captures by
    // reference, and Mode is still alive while the base constructor calls it.
    explicit FilterGrid(TcvDBGridOptionsDB Mode = {})
        : TShownGrid(6, 200, {"ID", "Name", "Qty"}, [&](TcvDBGrid& grid) {
              grid.SetKeyField("ID");
              grid.SetOptionsDB(grid.OptionsDB() + Mode);
          }) {
        // The updates bypass the open query. Close and Open afterwards make it read the Null and
        // quoted names.
        Data.Connection->Execute("update T set Name = null where ID in (2, 5)");
        Data.Connection->Execute("update T set Name = 'O''Brien' where ID = 4");
        Data.Query->Close();
        Data.Query->Open();
    }

    // Finds the column by its field name, or returns null when no column is bound to that field.
    TcvDBTreeListColumn* Column(const char* Name) const {
        for (int i = 0; i < Grid->ColumnCount(); ++i)
            if (Grid->DBColumns(i)->FieldName() == Name) return Grid->DBColumns(i);
        return nullptr;
    }
    // Grid->Filter() is dereferenced without a check, so a grid must always have a filter object.
    TcvDBGridFilter& Filter() const { return *Grid->Filter(); }

    // The keys of the rows shown, in order.
    std::vector<std::string> Rows() const {
        std::vector<std::string> keys;
        // Walks forward with GetNext from the first node. It starts from nullptr on an empty grid,
        // in which case the result is empty.
        for (TcvTreeListNode* node = Grid->Count() ? Grid->Items(0) : nullptr; node; node = node->GetNext())
            keys.push_back(static_cast<TcvDBGridNode*>(node)->KeyText);
        return keys;
    }
};

using Keys = std::vector<std::string>;

struct FilterCase {
    const char* Name;
    std::function<void(FilterGrid&)> Apply;
    Keys Expected;
};

// The cases are built once and shared by the in-memory test, which compares keys, and the
// buffer-mode test, which compares only counts. The expected keys show Qty 30, 40 and 50 on IDs 3,
// 4 and 5.
const std::vector<FilterCase>& FilterCases() {
    // In SetBlanksFilter, false keeps only blank rows and true keeps only non-blank rows. For "two
    // columns", non-blank gives 1, 3, 4 and 6, and Qty 40 then leaves 4.
    static const std::vector<FilterCase> cases = {
        {"a value", [](FilterGrid& g) { g.Filter().SetValueFilter(g.Column("Qty"), Variant(30), "30"); }, {"3"}},
        {"a quoted value",
         [](FilterGrid& g) { g.Filter().SetValueFilter(g.Column("Name"), Variant("O'Brien"), "O'Brien"); },
         {"4"}},
        {"blanks", [](FilterGrid& g) { g.Filter().SetBlanksFilter(g.Column("Name"), false); }, {"2", "5"}},
        {"non-blanks",
         [](FilterGrid& g) { g.Filter().SetBlanksFilter(g.Column("Name"), true); },
         {"1", "3", "4", "6"}},
        {"a second value replaces the first",
         [](FilterGrid& g) {
             g.Filter().SetValueFilter(g.Column("Qty"), Variant(30), "30");
             g.Filter().SetValueFilter(g.Column("Qty"), Variant(50), "50");
         },
         {"5"}},
        {"two columns",
         [](FilterGrid& g) {
             g.Filter().SetBlanksFilter(g.Column("Name"), true);
             g.Filter().SetValueFilter(g.Column("Qty"), Variant(40), "40");
         },
         {"4"}},
        {"a cleared column shows every row",
         [](FilterGrid& g) {
             g.Filter().SetValueFilter(g.Column("Qty"), Variant(30), "30");
             g.Filter().ClearColumnFilter(g.Column("Qty"));
         },
         {"1", "2", "3", "4", "5", "6"}},
    };
    return cases;
}

TEST(DBGridFilterTest, FiltersHideRowsInTheInMemoryMode) {
    for (const FilterCase& c : FilterCases()) {
        SCOPED_TRACE(c.Name);
        // Each case gets a new grid. A filter from one case cannot carry over to the next.
        FilterGrid grid(TcvDBGridOptionsDB{edgoLoadAllRecords});
        ASSERT_EQ(grid.Rows().size(), 6u);
        c.Apply(grid);
        EXPECT_EQ(grid.Rows(), c.Expected);
        // The dataset itself is left alone.
        EXPECT_FALSE(grid.Data.Query->Filtered());
        // Hiding rows changes only the grid's nodes. The query still reports all six records and
        // is not filtered.
        EXPECT_EQ(grid.Data.Query->RecordCount(), 6);
    }
}

TEST(DBGridFilterTest, AFilterHidingTheCurrentRecordFocusesTheNearestRowAndLeavesTheDataset) {
    struct Case {
        const char* Name;
        int StartId;
        std::function<void(FilterGrid&)> Apply;
        const char* Focused;
    };
    // Worked cases. Starting on 1 with only blanks shown (2 and 5), the focus goes to the later
    // row 2. Starting on 6 with only Qty 30 shown, no later row exists, so the focus goes back to
    // 3. Qty 35 matches nothing and leaves no nodes.
    const Case cases[] = {
        {"the current record stays", 4, [](FilterGrid& g) { g.Filter().SetBlanksFilter(g.Column("Name"), true); }, "4"},
        {"a later row takes the focus", 1, [](FilterGrid& g) { g.Filter().SetBlanksFilter(g.Column("Name"), false); },
         "2"},
        {"an earlier row when none follows", 6,
         [](FilterGrid& g) { g.Filter().SetValueFilter(g.Column("Qty"), Variant(30), "30"); }, "3"},
        {"no row left", 2, [](FilterGrid& g) { g.Filter().SetValueFilter(g.Column("Qty"), Variant(35), "35"); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FilterGrid grid(TcvDBGridOptionsDB{edgoLoadAllRecords});
        ASSERT_TRUE(grid.Data.Query->Locate("ID", Variant(c.StartId), {}));
        c.Apply(grid);
        TcvTreeListNode* focused = grid.Grid->FocusedNode();
        // With no row left, only the node count is checked. The focused node is not looked at.
        if (!c.Focused) {
            EXPECT_EQ(grid.Grid->Count(), 0);
            continue;
        }
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(static_cast<TcvDBGridNode*>(focused)->KeyText, c.Focused);
        // The dataset keeps its record. Only the grid's focus moves to a shown row.
        EXPECT_EQ(grid.Data.CurrentId(), c.StartId) << "only the focus moves";
    }
}

// Record 77 is appended with Qty 770, and records 5 and 1 are reached by Locate and SetRecNo.
// Under the Qty 30 filter all three are hidden, yet each edit writes the record the dataset stands
// on. Row 3 keeps its seeded name.
TEST(DBGridFilterTest, CodeThatPositionsOnAHiddenRecordEditsThatRecord) {
    FilterGrid grid(TcvDBGridOptionsDB{edgoLoadAllRecords});
    grid.Filter().SetValueFilter(grid.Column("Qty"), Variant(30), "30");
    TDataSet& data = *grid.Data.Query;
    const auto edit = [&](const char* Name) {
        data.Edit();
        data.FieldByName("Name")->SetAsString(Name);
        data.Post();
    };
    data.Append();
    data.FieldByName("ID")->SetAsInteger(77);
    data.FieldByName("Qty")->SetAsInteger(770);
    data.Post();
    EXPECT_EQ(grid.Data.CurrentId(), 77);
    edit("appended");
    ASSERT_TRUE(data.Locate("ID", Variant(5), {}));
    edit("located");
    data.SetRecNo(1);
    edit("numbered");
    EXPECT_EQ(QueryText(grid.Data.File, "select group_concat(ID || ':' || Name, ',') from T where ID in (1, 3, 5, 77)"),
              "1:numbered,3:名称3,5:located,77:appended");
    // After three hidden records were written, the grid still shows only row 3 and keeps its focus
    // there.
    EXPECT_EQ(grid.Rows(), Keys{"3"});
    EXPECT_EQ(static_cast<TcvDBGridNode*>(grid.Grid->FocusedNode())->KeyText, "3");
}

TEST(DBGridFilterTest, AnEditInTheGridWritesTheFocusedRowWhileTheDatasetStoodOnAHiddenRecord) {
    FilterGrid grid(TcvDBGridOptionsDB{edgoLoadAllRecords});
    // Builds its own mask column on Name in band 0, and the in-place editor is opened on that
    // column.
    auto* name = grid.Grid->CreateColumn(TcvColumnClassOf<TcvDBGridMaskColumn>::Instance());
    name->SetBandIndex(0);
    name->SetFieldName("Name");
    grid.Filter().SetBlanksFilter(name, true);
    grid.Grid->SetFocusedColumn(grid.Grid->GetVisibleIndex(name->GetIndex()));
    // Record 2 has a Null name and is hidden by the non-blanks filter. The assertion shows the
    // focus went to 3 while the dataset stays on 2.
    ASSERT_TRUE(grid.Data.Query->Locate("ID", Variant(2), {}));
    ASSERT_EQ(static_cast<TcvDBGridNode*>(grid.Grid->FocusedNode())->KeyText, "3");
    // ProcessMessages lets the editor be created before it is used.
    grid.Grid->ShowEditor();
    ProcessMessages();
    ASSERT_NE(grid.Grid->InplaceEditor(), nullptr);
    // Selecting all text first makes the typed keys replace the current name instead of being
    // added to it.
    grid.Grid->InplaceEditor()->SelectAllText();
    for (const char c : std::string("typed"))
        platform_ui::test::SendQtKey(grid.Grid->InplaceEditor()->Handle(), Word(std::toupper(c)), 0, std::string(1, c));
    ProcessMessages();
    grid.Grid->HideEditor();
    // Post writes the edit. The query then shows record 3 holding the typed text and record 2
    // still Null, so the edit went to the focused row and not the dataset's record.
    grid.Data.Query->Post();
    EXPECT_EQ(QueryText(grid.Data.File, "select group_concat(ID || ':' || ifnull(Name, '-'), ',') from T where ID in "
                                        "(2, 3)"),
              "2:-,3:typed");
}

TEST(DBGridFilterTest, JumpsToHiddenRecordsOfAHundredThousandStayThereWithoutAReload) {
    // Filtered to Qty 0: nine records in ten are hidden.
    gridtest::TManyRecordsGrid many(100000, [](TcvDBGrid& grid) {
        grid.SetKeyField("ID");
        grid.SetOptionsDB(grid.OptionsDB() + edgoLoadAllRecords);
    });
    // With one record in ten at Qty 0, the filter leaves 10000 nodes. The expected focus IDs show
    // the shown rows at multiples of ten, and a jump to a hidden record focuses the next shown
    // one.
    TcvDBGrid& grid = *many.Grid;
    TDataSet& data = *many.Data.Query;
    grid.Filter()->SetValueFilter(grid.DBColumns(2), Variant(0), "0");
    ASSERT_EQ(grid.Count(), 10000);
    int reloads = 0;
    // Counts calls of OnClearNodeData as reloads. The test expects none of them across all ten
    // jumps.
    grid.OnClearNodeData = [&](TObject*) { ++reloads; };
    const struct {
        const char* Name;
        std::function<void()> Jump;
        int Id, FocusedId;
    } jumps[] = {
        {"Locate", [&] { data.Locate("ID", Variant(55555), {}); }, 55555, 55560},
        {"SetRecNo", [&] { data.SetRecNo(77777); }, 77777, 77780},
        {"First", [&] { data.First(); }, 1, 10},
        {"MoveBy", [&] { data.MoveBy(33333); }, 33334, 33340},
        {"Locate near the end", [&] { data.Locate("ID", Variant(99999), {}); }, 99999, 100000},
    };
    const auto started = std::chrono::steady_clock::now();
    // The second round repeats every jump from positions the grid has already visited. This is
    // what the two-second limit below is measured over.
    for (int round = 0; round < 2; ++round)
        for (const auto& jump : jumps) {
            SCOPED_TRACE(jump.Name);
            jump.Jump();
            EXPECT_EQ(many.Data.CurrentId(), jump.Id);
            EXPECT_EQ(static_cast<TcvDBGridNode*>(grid.FocusedNode())->KeyText, std::to_string(jump.FocusedId));
        }
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(grid.Count(), 10000);
    // A reload of these records takes about a second: ten of them would show.
    EXPECT_LT(took, std::chrono::seconds(2));
}

TEST(DBGridFilterTest, FiltersFilterTheDataSetInTheRecordBufferMode) {
    for (const FilterCase& c : FilterCases()) {
        SCOPED_TRACE(c.Name);
        FilterGrid grid;
        // With no options added the grid is in buffer mode. There the filter reaches the dataset
        // only because AutoDataSetFilter is switched on.
        ASSERT_TRUE(grid.Grid->IsBufferMode());
        grid.Filter().SetAutoDataSetFilter(true);
        c.Apply(grid);
        EXPECT_EQ(grid.Data.Query->RecordCount(), int(c.Expected.size()));
        // Only "a cleared column" keeps all six records, so only that case leaves the dataset
        // unfiltered.
        EXPECT_EQ(grid.Data.Query->Filtered(), c.Expected.size() < 6);
    }
}

TEST(DBGridFilterTest, TheDataSetTakesTheFilterTextWithItsQuotesDoubledAndTheCase) {
    FilterGrid grid;
    std::string heard;
    // The handler receives the dataset filter text before it is applied, along with the dataset
    // that will get it.
    grid.Grid->OnFilterChanged = [&](TObject*, TDataSet* DataSet, std::string& Text) {
        EXPECT_EQ(DataSet, grid.Data.Query.get());
        heard = Text;
    };
    grid.Filter().SetAutoDataSetFilter(true);
    grid.Filter().SetCaseInsensitive(true);
    grid.Filter().SetValueFilter(grid.Column("Name"), Variant("o'brien"), "o'brien");
    // The quote is doubled in the dataset's text. GetFilterText below shows it single, because
    // that text is for display.
    EXPECT_EQ(heard, "(Name = 'o''brien')");
    EXPECT_EQ(grid.Data.Query->Filter(), "(Name = 'o''brien')");
    EXPECT_TRUE(grid.Data.Query->FilterOptions().Contains(foCaseInsensitive));
    // Case-insensitive matching lets the lowercase value find the one mixed-case name. Turning it
    // off at 512 leaves 0 records.
    EXPECT_EQ(grid.Data.Query->RecordCount(), 1);
    EXPECT_EQ(grid.Grid->GetFilterText(), "(Name = o'brien)");

    grid.Filter().SetCaseInsensitive(false);
    EXPECT_FALSE(grid.Data.Query->FilterOptions().Contains(foCaseInsensitive));
    EXPECT_EQ(grid.Data.Query->RecordCount(), 0);

    // The handler may change the text on its way.
    grid.Grid->OnFilterChanged = [](TObject*, TDataSet*, std::string& Text) { Text = "ID > 4"; };
    grid.Filter().Changed();
    EXPECT_EQ(grid.Data.Query->RecordCount(), 2);

    // Switching AutoDataSetFilter off clears both the Filtered flag and the filter text, which
    // brings back all six records.
    grid.Filter().SetAutoDataSetFilter(false);
    EXPECT_FALSE(grid.Data.Query->Filtered());
    EXPECT_EQ(grid.Data.Query->Filter(), "");
    EXPECT_EQ(grid.Data.Query->RecordCount(), 6);
}

TEST(DBGridFilterTest, ColumnFilterStateFollowsTheColumnsCondition) {
    struct Case {
        const char* Name;
        std::function<void(FilterGrid&)> Apply;
        int State;
        Variant Value;
    };
    // Each case is read on the Qty column. An empty text value counts as a blanks filter, and a
    // negated Null condition at the root as non-blanks. An Is Null condition from SetBlanksFilter,
    // or any condition inside a group, is reported as custom.
    const Case cases[] = {
        {"no condition", [](FilterGrid&) {}, cvColumnNotFiltered, Variant()},
        {"another column's condition",
         [](FilterGrid& g) { g.Filter().SetValueFilter(g.Column("ID"), Variant(1), "1"); },
         cvColumnNotFiltered, Variant()},
        {"a value", [](FilterGrid& g) { g.Filter().SetValueFilter(g.Column("Qty"), Variant(30), "30"); },
         cvColumnValueFiltered, Variant(30)},
        {"an empty text value",
         [](FilterGrid& g) { g.Filter().SetValueFilter(g.Column("Qty"), Variant(""), ""); },
         cvColumnBlanksFiltered, Variant("")},
        {"a negated Null value in the root",
         [](FilterGrid& g) {
             // The arguments are passed in the same order as in the grouped case below: parent
             // list (null here for the root), column, negation flag, display text, value and
             // operator.
             g.Filter().Criteria()->AddCondition(nullptr, g.Column("Qty"), true, "", Null(),
                                                 cvEqualOperatorIndex);
         },
         cvColumnNonBlanksFiltered, Null()},
        {"blanks: an Is Null condition is custom",
         [](FilterGrid& g) { g.Filter().SetBlanksFilter(g.Column("Qty"), false); }, cvColumnCustomFiltered,
         Null()},
        {"a value inside a group",
         [](FilterGrid& g) {
             TcvCriteriaItemList* group = g.Filter().Criteria()->Root()->AddGroup(true);
             g.Filter().Criteria()->AddCondition(group, g.Column("Qty"), false, "20", Variant(20),
                                                 cvEqualOperatorIndex);
         },
         cvColumnCustomFiltered, Variant(20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FilterGrid grid;
        c.Apply(grid);
        Variant value;
        EXPECT_EQ(grid.Filter().GetColumnFilterState(grid.Column("Qty"), value), c.State);
        EXPECT_EQ(grid.Filter().HasColumnFilter(grid.Column("Qty")), c.State != cvColumnNotFiltered);
        // The type of the returned value is compared for every case. The string form is compared
        // only when a value is expected that is neither Empty nor Null.
        EXPECT_EQ(value.VarType(), c.Value.VarType());
        if (!VarIsEmpty(c.Value) && !VarIsNull(c.Value)) {
            EXPECT_EQ(value.AsString(), c.Value.AsString());
        }
    }
}

TEST(DBGridFilterTest, FilterButtonsShowByFilterStatus) {
    struct Case {
        TcvDBGridFilterStatus Status;
        bool WithCondition;
        bool Shown;
    };
    // fsNone hides the filter buttons and fsAlways shows them whether or not a condition exists.
    // fsAuto shows them only when a condition exists.
    const Case cases[] = {
        {fsAuto, false, false}, {fsAuto, true, true},  {fsNone, false, false},
        {fsNone, true, false},  {fsAlways, false, true}, {fsAlways, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.Status)) + (c.WithCondition ? " filtered" : " unfiltered"));
        FilterGrid grid(TcvDBGridOptionsDB{edgoLoadAllRecords});
        grid.Filter().SetActive(true);
        grid.Filter().SetFilterStatus(c.Status);
        if (c.WithCondition) grid.Filter().SetValueFilter(grid.Column("Qty"), Variant(30), "30");
        EXPECT_EQ(grid.Grid->IsFilterButtonShown(), c.Shown);
        const int qty = grid.Column("Qty")->GetIndex();
        const int id = grid.Column("ID")->GetIndex();
        // When buttons are shown every column gets state 1. The column with the condition gets 1 |
        // 8, that is 9, and the ID column without one stays at 1.
        EXPECT_EQ(grid.Grid->GetHeaderButtonState(qty), c.Shown ? (c.WithCondition ? 1 | 8 : 1) : 0);
        EXPECT_EQ(grid.Grid->GetHeaderButtonState(id), c.Shown ? 1 : 0);
    }
}

TEST(DBGridFilterTest, FilterBarShowsTheDisplayTextAndClearFilterClearsIt) {
    FilterGrid grid(TcvDBGridOptionsDB{edgoLoadAllRecords});
    grid.Filter().SetActive(true);
    EXPECT_FALSE(grid.Grid->HasFilter());
    EXPECT_EQ(grid.Grid->GetFilterText(), "");
    grid.Filter().SetBlanksFilter(grid.Column("Name"), true);
    grid.Filter().SetValueFilter(grid.Column("Qty"), Variant(40), "40");
    EXPECT_TRUE(grid.Grid->HasFilter());
    // Conditions are joined with AND in the order they were set. The non-blanks condition appears
    // as NOT (Name Is Null).
    EXPECT_EQ(grid.Grid->GetFilterText(), "(NOT (Name Is Null)) AND (Qty = 40)");
    EXPECT_EQ(grid.Grid->GetFilterCaption(), "Clear Filter");

    // Clear takes away the node filter along with the criteria, so all six rows come back.
    grid.Filter().Clear();
    EXPECT_FALSE(grid.Grid->HasFilter());
    EXPECT_FALSE(grid.Grid->IsNodeFilterActive());
    EXPECT_EQ(grid.Rows().size(), 6u);
}

TEST(DBGridFilterTest, SwitchingTheFilterOffClearsItAndDefaultFieldsSwitchesItOff) {
    FilterGrid grid(TcvDBGridOptionsDB{edgoLoadAllRecords});
    grid.Filter().SetActive(true);
    EXPECT_TRUE(grid.Grid->IsFilterActive());
    grid.Filter().SetValueFilter(grid.Column("Qty"), Variant(30), "30");
    // Setting the filter inactive discards its conditions as well, not just their effect.
    grid.Filter().SetActive(false);
    EXPECT_FALSE(grid.Grid->HasFilter());
    EXPECT_EQ(grid.Rows().size(), 6u);

    grid.Filter().SetActive(true);
    // DefaultFields and an active filter exclude each other, whichever one is set last.
    grid.Grid->SetDefaultFields(true);
    EXPECT_FALSE(grid.Filter().Active());
    // And the other way round: switching the filter on ends DefaultFields.
    grid.Filter().SetActive(true);
    EXPECT_FALSE(grid.Grid->GetDefaultFields());
}

TEST(DBGridFilterTest, RestoreDefaultsResetsEveryOption) {
    FilterGrid grid;
    TcvDBGridFilter& filter = grid.Filter();
    filter.SetActive(true);
    filter.SetAutoDataSetFilter(true);
    filter.SetCaseInsensitive(true);
    filter.SetDropDownCount(3);
    filter.SetDropDownWidth(90);
    filter.SetFilterStatus(fsAlways);
    filter.SetMaxDropDownCount(7);
    filter.SetValueFilter(grid.Column("Qty"), Variant(30), "30");
    // Afterwards every option set above is back at its default. The Qty condition is dropped as
    // well, and the dataset is no longer filtered.
    filter.RestoreDefaults();
    EXPECT_FALSE(filter.Active());
    EXPECT_FALSE(filter.AutoDataSetFilter());
    EXPECT_FALSE(filter.CaseInsensitive());
    EXPECT_FALSE(filter.Criteria()->CaseInsensitive());
    EXPECT_EQ(filter.DropDownCount(), 12);
    EXPECT_EQ(filter.DropDownWidth(), 0);
    EXPECT_EQ(filter.FilterStatus(), fsAuto);
    EXPECT_EQ(filter.MaxDropDownCount(), 1000);
    EXPECT_FALSE(grid.Grid->HasFilter());
    EXPECT_FALSE(grid.Data.Query->Filtered());
}

TEST(DBGridFilterTest, RestoreDefaultsDropsCriteriaSetWhileTheFilterWasOff) {
    FilterGrid grid(TcvDBGridOptionsDB{edgoLoadAllRecords});
    grid.Filter().SetValueFilter(grid.Column("Qty"), Variant(30), "30");
    // The filter is not active, yet the condition still hides rows in the in-memory mode.
    ASSERT_FALSE(grid.Filter().Active());
    ASSERT_EQ(grid.Rows(), Keys{"3"});
    grid.Filter().RestoreDefaults();
    EXPECT_FALSE(grid.Grid->HasFilter());
    EXPECT_EQ(grid.Rows(), (Keys{"1", "2", "3", "4", "5", "6"}));
}

TEST(DBGridFilterTest, AColumnThatGoesLeavesItsConditionsUnbound) {
    FilterGrid grid(TcvDBGridOptionsDB{edgoLoadAllRecords});
    grid.Filter().SetValueFilter(grid.Column("Qty"), Variant(30), "30");
    ASSERT_EQ(grid.Rows(), Keys{"3"});
    // The item pointer is kept after the column is deleted. The test relies on the condition item
    // outliving its column.
    auto* item = static_cast<TcvDBGridCriteriaItem*>(grid.Filter().Criteria()->FindItem("Qty"));
    delete grid.Column("Qty");
    EXPECT_EQ(item->Column(), nullptr);
    // Evaluated without the column, the condition meets a Null row value.
    EXPECT_EQ(grid.Grid->GetFilterText(), "( = 30)");
    grid.Filter().Changed();
    // Null never equals 30, so Changed leaves no rows at all.
    EXPECT_EQ(grid.Rows(), Keys{});
    // A new column of the field takes the condition back.
    TcvDBTreeListColumn* column = grid.Grid->CreateColumn(grid.Grid->GetDefaultColumnClass());
    column->SetFieldName("Qty");
    // Rebinding happens only on Changed. A new column for the same field name picks the orphaned
    // condition back up.
    grid.Filter().Changed();
    EXPECT_EQ(item->Column(), column);
    EXPECT_EQ(grid.Rows(), Keys{"3"});
}

TEST(DBGridFilterTest, ModeSwitchKeepsTheRowsFiltered) {
    FilterGrid grid;
    grid.Filter().SetAutoDataSetFilter(true);
    // Only blanks remain, so the buffer-mode dataset holds 2 records.
    grid.Filter().SetBlanksFilter(grid.Column("Name"), false);
    EXPECT_EQ(grid.Data.Query->RecordCount(), 2);
    // Switching to in-memory mode builds the node filter from the same criteria. The rows stay
    // hidden even after the dataset filter is switched off at 693.
    grid.Grid->SetOptionsDB(grid.Grid->OptionsDB() + edgoLoadAllRecords);
    EXPECT_EQ(grid.Rows(), (Keys{"2", "5"}));
    grid.Filter().SetAutoDataSetFilter(false);
    // The grid's own node filter goes on hiding the rows.
    EXPECT_EQ(grid.Rows(), (Keys{"2", "5"}));
}

TEST(DBGridFilterTest, AFilterStreamedThroughItsWrapperComesBackWhole) {
    FilterGrid from(TcvDBGridOptionsDB{edgoLoadAllRecords});
    from.Filter().SetActive(true);
    from.Filter().SetCaseInsensitive(true);
    from.Filter().SetFilterStatus(fsAlways);
    from.Filter().SetDropDownCount(5);
    from.Filter().SetValueFilter(from.Column("Name"), Variant("o'brien"), "o'brien");
    TStringStream written;
    // Writes both the options and the criteria. The check at 716, showing only row 4, depends on
    // CaseInsensitive being written too.
    TFilterWrapper::WriteFilter(&written, from.Grid->Filter());

    FilterGrid to(TcvDBGridOptionsDB{edgoLoadAllRecords});
    written.SetPosition(0);
    TFilterWrapper::ReadFilter(&written, to.Grid->Filter());
    EXPECT_TRUE(to.Filter().Active());
    EXPECT_TRUE(to.Filter().CaseInsensitive());
    EXPECT_EQ(to.Filter().FilterStatus(), fsAlways);
    EXPECT_EQ(to.Filter().DropDownCount(), 5);
    EXPECT_EQ(to.Grid->GetFilterText(), "(Name = o'brien)");
    EXPECT_EQ(to.Rows(), Keys{"4"});
    TStringStream again;
    TFilterWrapper::WriteFilter(&again, to.Grid->Filter());
    // Writing the restored filter again gives the same bytes, so reading adds or loses nothing.
    EXPECT_EQ(again.DataString(), written.DataString());

    // Damaged bytes change nothing.
    const std::string& bytes = written.DataString();
    // The cuts are an empty stream, six bytes, half the data and all but the last byte. Each one
    // must throw EReadError.
    for (size_t cut : {size_t(0), size_t(6), bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        TStringStream damaged(bytes.substr(0, cut));
        EXPECT_THROW(TFilterWrapper::ReadFilter(&damaged, to.Grid->Filter()), EReadError);
        // After a failed read the target keeps its earlier criteria and options. A damaged stream
        // must leave no partial filter behind.
        EXPECT_EQ(to.Grid->GetFilterText(), "(Name = o'brien)");
        EXPECT_EQ(to.Filter().DropDownCount(), 5);
    }
}

} // namespace
