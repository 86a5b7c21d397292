// Grouping a shown grid: the group tree and its row texts, the group list's
// numbering, the refusals, the switch between the record-buffer and the
// in-memory mode, the grouping lock and the regroup of one edited record.
#include "tests/dbgrid/ShownGrid.h"
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/testhooks/WmTestHooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Six records over four cities, one of them Null.
constexpr char Records[] = "insert into P values (1, 'Paris', 'A', 3, 'n1');"
                           "insert into P values (2, 'Rome', 'B', 8, 'n2');"
                           "insert into P values (3, 'Paris', 'B', 5, 'n3');"
                           "insert into P values (4, NULL, 'A', 1, 'n4');"
                           "insert into P values (5, 'Rome', 'A', 2, 'n5');"
                           "insert into P values (6, 'Oslo', 'B', 4, 'n6');";

// Fixture joining a scratch database of the six records with a grid over it on a form.
// TScratchQuery is the first base, so it is built first and Source already exists when the grid
// base receives it. Each test, and each pass of a case loop, builds its own instance, so grouping,
// options and edits never carry from one to the next.
class GroupedGrid : public TScratchQuery, public gridtest::TGridOnForm {
public:
    // Columns ID, City, Kind, Qty, Note; Prepare runs before the data source
    // is set, inside the form's loading bracket when FromForm.
    explicit GroupedGrid(const std::function<void(TcvDBGrid&)>& Prepare = {}, bool FromForm = false)
        : TScratchQuery("group.mdb",
                        std::string("create table P (ID integer primary key, City varchar(20), Kind varchar(10),"
                                    " Qty integer, Note memo);") +
                            Records,
                        "select * from P order by ID"),
          TGridOnForm(
              Source.get(), 560, 300, {"ID", "City", "Kind", "Qty", "Note"},
              [&Prepare](TcvDBGrid& Grid) {
                  // The key field is set before the caller's Prepare runs, so a Prepare can rely
                  // on it. Record nodes then carry the ID as KeyText, which the tests compare.
                  Grid.SetKeyField("ID");
                  if (Prepare) Prepare(Grid);
              },
              FromForm) {}

    // Columns are looked up by field name, not position. After SetFieldName rebinds a column, it
    // is found under its new field.
    TcvDBTreeListColumn* Column(const char* FieldName) const { return Grid->ColumnByFieldName(FieldName); }

    // Every node in tree order, one line each, indented by level: a group
    // row's text, a record row's ID.
    std::string Tree() const {
        std::string lines;
        // GetNext walks the tree depth first from the first top-level item. Each group is followed
        // by its own subgroups and records before the next group starts, as the expected strings
        // show.
        for (TcvTreeListNode* node = Grid->Items(0); node; node = node->GetNext()) {
            // Two spaces per level: a record under one grouping level reads "  6", under two
            // levels "    6".
            lines += std::string(size_t(node->Level()) * 2, ' ');
            // Group rows are read through column -1, which gives the composed group text with any
            // summaries. Record rows are read through column 0, the ID. Group texts end with a
            // space after the value, e.g. "City : Paris ", and the Null group reads "City :  ".
            lines += Grid->IsGroupNode(node) ? Grid->GetNodeString(node, -1) : Grid->GetNodeString(node, 0);
            // A "|" separates entries instead of a newline, so each expected tree fits in one
            // string literal.
            lines += "|";
        }
        return lines;
    }
};

TEST(DBGridGroupingTest, GroupingBuildsTheGroupTreeWithItsRowTexts) {
    struct Case {
        const char* Name;
        TcvTreeListColumnSort CitySort;
        bool ByKind;
        const char* Tree;
    };
    // With csNone the grouping still orders the groups ascending, with the Null group first;
    // csDown reverses them and puts Null last. Within a group, records keep the query's ID order,
    // as in Rome's 2 then 5.
    const Case cases[] = {
        {"by City: Null first, records in dataset order", csNone, false,
         "City :  |  4|City : Oslo |  6|City : Paris |  1|  3|City : Rome |  2|  5|"},
        {"by City descending: Null last", csDown, false,
         "City : Rome |  2|  5|City : Paris |  1|  3|City : Oslo |  6|City :  |  4|"},
        {"by City, then Kind", csNone, true,
         "City :  |  Kind : A |    4|City : Oslo |  Kind : B |    6|City : Paris |  Kind : A |    1|"
         "  Kind : B |    3|City : Rome |  Kind : A |    5|  Kind : B |    2|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GroupedGrid grid;
        // The sort is set before grouping, so a preset csDown decides the group order. An unsorted
        // column is sorted ascending by the grouping itself.
        grid.Column("City")->SetSorted(c.CitySort);
        grid.Column("City")->SetGroupIndex(0);
        if (c.ByKind) grid.Column("Kind")->SetGroupIndex(1);
        // Grouping alone, with no option set, moves the grid into the load-all mode.
        EXPECT_TRUE(grid.Grid->IsLoadAllMode());
        EXPECT_EQ(grid.Tree(), c.Tree);
    }
}

TEST(DBGridGroupingTest, AGroupRowStandsForItsFirstRecordAndValue) {
    GroupedGrid grid([](TcvDBGrid& Grid) {
        // The text arrives by reference and is only appended to. Groups of two or more records,
        // Paris and Rome, get "(2)"; Oslo and the Null group keep their plain text.
        Grid.OnGetGroupText = [](TObject*, TcvTreeListNode* Node, std::string& Text) {
            if (Node->Count() > 1) Text += "(" + std::to_string(Node->Count()) + ")";
        };
    });
    grid.Column("City")->SetGroupIndex(0);
    // Grouping hides the grouped column and sorts it ascending, since it was unsorted.
    EXPECT_FALSE(grid.Column("City")->Visible());
    EXPECT_EQ(grid.Column("City")->Sorted(), csUp);
    // Items(2) is Paris, because the top-level groups run Null, Oslo, Paris, Rome.
    auto* paris = static_cast<TcvDBGridNode*>(grid.Grid->Items(2));
    // A group row gives the same text whichever column is asked for: "City : Paris " plus the
    // handler's "(2)".
    EXPECT_EQ(grid.Grid->GetNodeString(paris, 3), "City : Paris (2)");
    // The value is the group's field value, never the composed text.
    Variant value;
    // Column 1 is City. A group row yields the raw field value, which for the Null group at
    // Items(0) is Null.
    grid.Grid->GetNodeValue(paris, 1, value);
    EXPECT_EQ(VarToStr(value), "Paris");
    grid.Grid->GetNodeValue(grid.Grid->Items(0), 1, value);
    EXPECT_TRUE(value.IsNull());
    // A group row's KeyText is the key of its first record. Paris holds records 1 and 3 in ID
    // order, so its key is 1.
    EXPECT_EQ(paris->KeyText, "1");
    // Sorting the records descending changes which record comes first.
    grid.Grid->SetOptionsBehavior(grid.Grid->OptionsBehavior() + edgoAutoSort);
    grid.Column("ID")->SetSorted(csDown);
    EXPECT_EQ(paris->KeyText, "3");
    EXPECT_EQ(paris->RecordNumber, 2);
}

TEST(DBGridGroupingTest, GroupIndexIsThePositionInTheGroupList) {
    GroupedGrid grid;
    grid.Column("City")->SetGroupIndex(0);
    grid.Column("Kind")->SetGroupIndex(1);
    // An index past the end is clamped. With City and Kind already grouped, 5 lands on 2, the end
    // of the list.
    grid.Column("Qty")->SetGroupIndex(5);
    EXPECT_EQ(grid.Column("Qty")->GroupIndex(), 2);
    // A negative value other than -1 is ignored, so Qty stays at 2.
    grid.Column("Qty")->SetGroupIndex(-2);
    EXPECT_EQ(grid.Column("Qty")->GroupIndex(), 2);
    // Moving a column to the front renumbers the others.
    grid.Column("Qty")->SetGroupIndex(0);
    // Putting Qty at the front moves City and Kind down one each, keeping their order.
    // GroupColumns reads the list by position.
    EXPECT_EQ(grid.Column("City")->GroupIndex(), 1);
    EXPECT_EQ(grid.Column("Kind")->GroupIndex(), 2);
    EXPECT_EQ(grid.Grid->GroupColumns(0), grid.Column("Qty"));
    // Ungrouping shows the column again, unsorted.
    grid.Column("Kind")->SetGroupIndex(-1);
    // -1 ungroups the column: it is shown again and its sort is cleared to csNone, whatever
    // direction the grouping gave it.
    EXPECT_TRUE(grid.Column("Kind")->Visible());
    EXPECT_EQ(grid.Column("Kind")->Sorted(), csNone);
    EXPECT_EQ(grid.Grid->GroupColumnCount(), 2);
}

TEST(DBGridGroupingTest, AGroupColumnThatGoesLeavesTheLevelsBelowItOneUp) {
    GroupedGrid grid;
    grid.Column("City")->SetGroupIndex(0);
    grid.Column("Kind")->SetGroupIndex(1);
    // Deleting the column itself, rather than ungrouping it, also removes it from the group list.
    delete grid.Column("City");
    EXPECT_EQ(grid.Column("Kind")->GroupIndex(), 0);
    EXPECT_EQ(grid.Grid->GroupColumnCount(), 1);
    // With City gone, Kind groups all six records at level 0: A holds 1, 4 and 5, and B holds 2, 3
    // and 6.
    EXPECT_EQ(grid.Tree(), "Kind : A |  1|  4|  5|Kind : B |  2|  3|  6|");
}

TEST(DBGridGroupingTest, CanAddGroupColumnRefuses) {
    struct Case {
        const char* Name;
        std::function<TcvDBTreeListColumn*(GroupedGrid&)> Arrange;
    };
    const Case cases[] = {
        {"a memo field", [](GroupedGrid& g) { return g.Column("Note"); }},
        {"DisableGrouping",
         [](GroupedGrid& g) {
             // DisableGrouping on the column is enough for a refusal.
             g.Column("Kind")->SetDisableGrouping(true);
             return g.Column("Kind");
         }},
        {"the last visible column",
         [](GroupedGrid& g) {
             // Hiding the other four leaves Qty as the only visible column. Grouping hides its
             // column, which would leave none shown.
             for (const char* name : {"ID", "City", "Kind", "Note"})
                 g.Column(name)->SetVisible(false);
             return g.Column("Qty");
         }},
        {"a second column on a grouped field",
         [](GroupedGrid& g) {
             // City is already grouped, so a new column bound to City would group the same field a
             // second time.
             g.Column("City")->SetGroupIndex(0);
             TcvDBTreeListColumn* second = g.Grid->CreateColumn(g.Grid->GetDefaultColumnClass());
             second->SetBandIndex(0);
             second->SetFieldName("City");
             return second;
         }},
        {"OnAddGroupColumn",
         [](GroupedGrid& g) {
             // Kind would otherwise be accepted, as the other tests group it. Here the handler
             // alone refuses it.
             g.Grid->OnAddGroupColumn = [](TObject*, TcvTreeListColumn*, bool& Allow) { Allow = false; };
             return g.Column("Kind");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GroupedGrid grid;
        TcvDBTreeListColumn* column = c.Arrange(grid);
        // Counted after Arrange, because the second-column case has already grouped City: the
        // count stays 1 there and 0 in the other cases.
        const int groups = grid.Grid->GroupColumnCount();
        // Both paths refuse. CanAddGroupColumn reports false, and SetGroupIndex(0) then leaves the
        // column at -1 and the list size unchanged.
        EXPECT_FALSE(grid.Grid->CanAddGroupColumn(column));
        column->SetGroupIndex(0);
        EXPECT_EQ(column->GroupIndex(), -1);
        EXPECT_EQ(grid.Grid->GroupColumnCount(), groups);
    }
}

TEST(DBGridGroupingTest, GroupingSwitchesToTheInMemoryModeAndBackOnTheSameRecord) {
    GroupedGrid grid;
    // An ungrouped grid starts in the record-buffer mode.
    ASSERT_TRUE(grid.Grid->IsBufferMode());
    // Two steps forward from the first record land on record 3.
    grid.Query->MoveBy(2);
    // The paint fills the buffer-mode rows first, so the switch starts from a shown grid.
    UpdateWindow(grid.Grid->Handle());
    grid.Column("City")->SetGroupIndex(0);
    ASSERT_TRUE(grid.Grid->IsLoadAllMode());
    // The switch keeps the dataset on record 3 and focuses that record's node, not its group row.
    EXPECT_EQ(grid.CurrentId(), 3);
    ASSERT_TRUE(grid.Grid->FocusedNode());
    EXPECT_EQ(grid.Grid->GetNodeString(grid.Grid->FocusedNode(), 0), "3");
    // The focused record's group opened to show it.
    EXPECT_TRUE(grid.Grid->FocusedNode()->IsVisible());

    // Ungrouping returns to buffer mode. After the paint, record 3 is still current and focused,
    // and the first row is record 1 again.
    grid.Column("City")->SetGroupIndex(-1);
    UpdateWindow(grid.Grid->Handle());
    ASSERT_TRUE(grid.Grid->IsBufferMode());
    EXPECT_EQ(grid.CurrentId(), 3);
    ASSERT_TRUE(grid.Grid->FocusedNode());
    EXPECT_EQ(grid.Grid->GetNodeString(grid.Grid->FocusedNode(), 0), "3");
    EXPECT_EQ(grid.Grid->GetNodeString(grid.Grid->Items(0), 0), "1");
}

TEST(DBGridGroupingTest, TheGroupingLockRegroupsOnceWhenTheGroupedFieldsChanged) {
    GroupedGrid grid;
    int reloads = 0;
    // Each regroup of the group list calls this handler once.
    grid.Grid->OnReloadGroupList = [&reloads](TObject*) { ++reloads; };
    // Between BeginGrouping and EndGrouping the index changes take effect, but no regroup runs.
    // Two columns grouped therefore give zero reloads until the end, then exactly one.
    grid.Grid->BeginGrouping();
    grid.Column("City")->SetGroupIndex(0);
    grid.Column("Kind")->SetGroupIndex(1);
    EXPECT_EQ(reloads, 0);
    grid.Grid->EndGrouping();
    EXPECT_EQ(reloads, 1);
    // Count is taken over top-level nodes: the four City groups, now each split by Kind.
    EXPECT_EQ(grid.Grid->Count(), 4);

    // Taking a column out and putting it back changes nothing grouped.
    reloads = 0;
    grid.Grid->BeginGrouping();
    // Kind leaves and returns to position 1. At EndGrouping the grouped fields match the earlier
    // ones, so no reload runs.
    grid.Column("Kind")->SetGroupIndex(-1);
    grid.Column("Kind")->SetGroupIndex(1);
    grid.Grid->EndGrouping();
    EXPECT_EQ(reloads, 0);

    reloads = 0;
    // ClearGrouping ungroups every column with one reload. With no group left, the grid returns to
    // buffer mode.
    grid.Grid->ClearGrouping();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(grid.Grid->GroupColumnCount(), 0);
    EXPECT_TRUE(grid.Grid->IsBufferMode());
}

TEST(DBGridGroupingTest, AGridReadFromItsFormGroupsByTheColumnsGroupIndex) {
    // Group index 10 comes after 2: the keys order numbers, not texts.
    GroupedGrid grid(
        [](TcvDBGrid& Grid) {
            // Columns(2) is Kind and Columns(1) is City, in the fixture's column order. Both are
            // set inside the form's load bracket, and the gap between 2 and 10 is accepted.
            static_cast<TcvDBTreeListColumn*>(Grid.Columns(2))->SetGroupIndex(10);
            static_cast<TcvDBTreeListColumn*>(Grid.Columns(1))->SetGroupIndex(2);
        },
        true);
    // Loading packs the indexes into list positions: City, the smaller, becomes 0 and Kind becomes
    // 1.
    EXPECT_EQ(grid.Grid->GroupColumns(0), grid.Column("City"));
    EXPECT_EQ(grid.Grid->GroupColumns(1), grid.Column("Kind"));
    EXPECT_EQ(grid.Column("Kind")->GroupIndex(), 1);
    // Four City groups at the top show that the grid is grouped once loading is done.
    EXPECT_EQ(grid.Grid->Count(), 4);
}

// The ID footer sums Qty, which no column shows, so the nodes hold no Qty.
void SumQtyWithoutItsColumn(TcvDBGrid& Grid) {
    // Only the column goes; Qty stays a dataset field, so the sum must come from the records
    // themselves. Over all six records it is 3+8+5+1+2+4 = 23.
    delete Grid.ColumnByFieldName("Qty");
    Grid.ColumnByFieldName("ID")->SetSummaryFooterType(cstSum);
    Grid.ColumnByFieldName("ID")->SetSummaryFooterField("Qty");
}

TEST(DBGridGroupingTest, ASmartRefreshMovesOnlyTheEditedRecordsRow) {
    // Smart refresh is what lets an edited record's row move on its own.
    GroupedGrid grid([](TcvDBGrid& Grid) { Grid.SetOptions(Grid.Options() + egoSmartRefresh); });
    grid.Column("City")->SetGroupIndex(0);
    // Before the edit Oslo is Items(1), behind the Null group. Its node and its child node are
    // kept to check identity afterwards.
    TcvTreeListNode* oslo = grid.Grid->Items(1);
    TcvTreeListNode* six = oslo->GetFirstChild();
    // Record 4 is the only member of the Null group, so moving it to Rome leaves that group empty.
    grid.Query->Locate("ID", Variant(4), {});
    grid.Query->Edit();
    grid.Query->FieldByName("City")->SetAsString("Rome");
    grid.Query->Post();
    // The Null group went with its only record; record 4 joined Rome.
    EXPECT_EQ(grid.Tree(), "City : Oslo |  6|City : Paris |  1|  3|City : Rome |  2|  5|  4|");
    // The Null group is removed, so the same Oslo node object now comes first, with the same
    // child. Rome lists 2, 5, 4: the moved row is appended to its new group, not placed by ID.
    EXPECT_EQ(grid.Grid->Items(0), oslo);
    EXPECT_EQ(oslo->GetFirstChild(), six);
    EXPECT_EQ(grid.CurrentId(), 4);
    EXPECT_EQ(grid.Grid->GetNodeString(grid.Grid->FocusedNode(), 0), "4");
}

TEST(DBGridGroupingTest, ASmartRefreshSumsAFieldNoColumnShowsFromEachRecord) {
    GroupedGrid grid([](TcvDBGrid& Grid) {
        SumQtyWithoutItsColumn(Grid);
        Grid.SetOptions(Grid.Options() + egoSmartRefresh);
    });
    grid.Column("City")->SetGroupIndex(0);
    // Before the edit, the footer sums all six Qty values to 23.
    ASSERT_EQ(grid.Column("ID")->GetSummaryFooterText(), "23.00");
    grid.Query->Locate("ID", Variant(4), {});
    grid.Query->Edit();
    grid.Query->FieldByName("City")->SetAsString("Rome");
    // Record 4's Qty changes as well. The expected tree below shows a whole reload, with 4 placed
    // between 2 and 5 by ID order.
    grid.Query->FieldByName("Qty")->SetAsInteger(11);
    grid.Query->Post();
    // Reloaded whole: record 4 takes its place in the dataset's order.
    EXPECT_EQ(grid.Tree(), "City : Oslo |  6|City : Paris |  1|  3|City : Rome |  2|  4|  5|");
    // 23 minus record 4's old Qty of 1 plus its new 11 gives 33. Summing the current record's 11
    // six times would give 66.
    EXPECT_EQ(grid.Column("ID")->GetSummaryFooterText(), "33.00") << "each record's own Qty, not the current one's";
    EXPECT_EQ(grid.CurrentId(), 4);
}

TEST(DBGridGroupingTest, AGroupRowEndsInItsSummaryAndItsLevelShowsItems) {
    GroupedGrid grid([](TcvDBGrid& Grid) {
        // A summary group named Totals with one Max item on Qty. The City column joins it by name
        // and adds a count.
        TcvDBGridSummaryGroup* group = Grid.SummaryGroups()->Add();
        group->SetName("Totals");
        TcvDBGridSummaryItem* item = group->SummaryItems()->Add();
        item->SetColumnName(Grid.ColumnByFieldName("Qty")->Name());
        item->SetSummaryType(cstMax);
        auto* city = Grid.ColumnByFieldName("City");
        city->SetSummaryType(cstCount);
        city->SetSummaryGroupName("Totals");
    });
    grid.Column("City")->SetGroupIndex(0);
    grid.Column("Kind")->SetGroupIndex(1);
    // Paris has two records, so COUNT=2, and its Qty values 3 and 5 give MAX=5.00. The summaries
    // follow the group text in the same row.
    EXPECT_EQ(grid.Grid->GetNodeString(grid.Grid->Items(2), 0), "City : Paris (COUNT=2), (MAX=5.00)");
    // The Kind rows under Paris show no summary, because only the City column names the Totals
    // group.
    EXPECT_EQ(grid.Grid->GetNodeString(grid.Grid->Items(2)->GetFirstChild(), 0), "Kind : A ");
    // Only the City level has items, and only under the Qty column.
    EXPECT_TRUE(grid.Grid->IsGroupLevel(0));
    EXPECT_FALSE(grid.Grid->IsGroupLevel(1));
    const int qty = grid.Column("Qty")->GetIndex();
    // The arguments are a node, a column index and a level. The item sits under Qty at level 0, so
    // asking for column 0 (ID) or for level 1 gives false.
    EXPECT_TRUE(grid.Grid->IsGroupLevelNode(grid.Grid->Items(2), qty, 0));
    EXPECT_FALSE(grid.Grid->IsGroupLevelNode(grid.Grid->Items(2), 0, 0));
    EXPECT_FALSE(grid.Grid->IsGroupLevelNode(grid.Grid->Items(2), qty, 1));
}

TEST(DBGridGroupingTest, ACollapsedReloadFocusesTheCurrentRecordsGroup) {
    struct Case {
        const char* Name;
        bool SeekDetail;
        bool GroupFocused;
        bool GroupExpanded;
    };
    const Case cases[] = {
        {"collapsed: the group row, closed", false, true, false},
        {"seek detail: on to its first record", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GroupedGrid grid([&c](TcvDBGrid& Grid) {
            // Collapsed reload builds the groups closed. Seek detail also moves the focus on from
            // the group row to its first record.
            Grid.SetOptionsEx(Grid.OptionsEx() + egoCollapsedReload);
            if (c.SeekDetail) Grid.SetOptions(Grid.Options() + egoSeekDetail);
        });
        // Record 5 is in Rome, whose records are 2 and 5 in ID order.
        grid.Query->Locate("ID", Variant(5), {});
        grid.Column("City")->SetGroupIndex(0);
        // Rome is Items(3), after Null, Oslo and Paris.
        TcvTreeListNode* rome = grid.Grid->Items(3);
        // The dataset moved to the group's first record.
        EXPECT_EQ(grid.CurrentId(), 2);
        EXPECT_EQ(grid.Grid->FocusedNode() == rome, c.GroupFocused);
        EXPECT_EQ(grid.Grid->FocusedNode() == rome->GetFirstChild(), !c.GroupFocused);
        EXPECT_EQ(rome->Expanded(), c.GroupExpanded);
    }
}

TEST(DBGridGroupingTest, AGroupColumnBoundToAnotherFieldRegroupsOrLeaves) {
    struct Case {
        const char* Name;
        const char* FieldName;
        int GroupIndex;
        int Reloads;
    };
    // A column rebound to a field that can be grouped stays grouped by that field. A memo field,
    // or a name the dataset lacks, ungroups it. Each case reloads the group list once.
    const Case cases[] = {
        {"another field: grouped by it", "Kind", 0, 1},
        {"a memo field: ungrouped", "Note", -1, 1},
        {"no such field: ungrouped", "Missing", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GroupedGrid grid;
        grid.Column("City")->SetGroupIndex(0);
        TcvDBTreeListColumn* column = grid.Column("City");
        int reloads = 0;
        grid.Grid->OnReloadGroupList = [&reloads](TObject*) { ++reloads; };
        column->SetFieldName(c.FieldName);
        UpdateWindow(grid.Grid->Handle());
        EXPECT_EQ(column->GroupIndex(), c.GroupIndex);
        EXPECT_EQ(reloads, c.Reloads);
        // Once ungrouped, the grid is back in buffer mode. Grouped by Kind, it keeps two top
        // groups, A and B.
        EXPECT_EQ(grid.Grid->IsLoadAllMode(), c.GroupIndex == 0);
        if (c.GroupIndex == 0) {
            EXPECT_EQ(grid.Grid->Count(), 2);
        }
    }
}

TEST(DBGridGroupingTest, CaseInsensitiveGroupingJoinsValuesThatDifferInCase) {
    struct Case {
        const char* Name;
        bool CaseInsensitive;
        const char* Tree;
    };
    // Before grouping, record 6 is renamed from Oslo to lower-case "paris", so no Oslo group
    // remains. Case-sensitive, "paris" forms its own group after "Rome". Case-insensitive, it
    // joins Paris as records 1, 3, 6, and the group keeps the "Paris" text of its first record.
    const Case cases[] = {
        {"case-sensitive: a group of its own", false,
         "City :  |  4|City : Paris |  1|  3|City : Rome |  2|  5|City : paris |  6|"},
        {"case-insensitive: one group", true, "City :  |  4|City : Paris |  1|  3|  6|City : Rome |  2|  5|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GroupedGrid grid([&c](TcvDBGrid& Grid) {
            if (c.CaseInsensitive) Grid.SetOptionsBehavior(Grid.OptionsBehavior() + edgoCaseInsensitive);
        });
        // The edit is posted before grouping, so the grouping sees the new value directly.
        grid.Query->Locate("ID", Variant(6), {});
        grid.Query->Edit();
        grid.Query->FieldByName("City")->SetAsString("paris");
        grid.Query->Post();
        grid.Column("City")->SetGroupIndex(0);
        EXPECT_EQ(grid.Tree(), c.Tree);
    }
}

// A grid counting the rows, max and sum of Qty per City group and in the footer.
void AddQtySummaries(TcvDBGrid& Grid) {
    // Both City and Kind join Totals, so both group levels show a count and the Qty maximum. The
    // tests using this expect rows like "Kind : A (COUNT=1), (MAX=2.00)", and a Qty footer of 23.
    TcvDBGridSummaryGroup* group = Grid.SummaryGroups()->Add();
    group->SetName("Totals");
    TcvDBGridSummaryItem* item = group->SummaryItems()->Add();
    item->SetColumnName(Grid.ColumnByFieldName("Qty")->Name());
    item->SetSummaryType(cstMax);
    for (const char* name : {"City", "Kind"}) {
        Grid.ColumnByFieldName(name)->SetSummaryType(cstCount);
        Grid.ColumnByFieldName(name)->SetSummaryGroupName("Totals");
    }
    Grid.ColumnByFieldName("Qty")->SetSummaryFooterType(cstSum);
}

TEST(DBGridGroupingTest, ASmartReloadPlacesTheRecordNodesItHasAsAFullReloadWould) {
    struct Case {
        const char* Name;
        std::function<void(GroupedGrid&)> Before;
        std::function<void(GroupedGrid&)> Change;
        // InMemory says whether the grid stays in load-all mode after Change. Only the last case
        // goes back to buffer mode.
        bool InMemory;
    };
    const Case cases[] = {
        {"a level added", [](GroupedGrid& g) { g.Column("City")->SetGroupIndex(0); },
         [](GroupedGrid& g) { g.Column("Kind")->SetGroupIndex(1); }, true},
        {"the outer level taken away",
         [](GroupedGrid& g) {
             g.Column("City")->SetGroupIndex(0);
             g.Column("Kind")->SetGroupIndex(1);
         },
         [](GroupedGrid& g) { g.Column("City")->SetGroupIndex(-1); }, true},
        {"the levels swapped",
         [](GroupedGrid& g) {
             g.Column("City")->SetGroupIndex(0);
             g.Column("Kind")->SetGroupIndex(1);
         },
         [](GroupedGrid& g) { g.Column("Kind")->SetGroupIndex(0); }, true},
        {"the last level taken away with every record loaded",
         [](GroupedGrid& g) {
             // With every record loaded, even the ungrouped grid keeps its in-memory nodes.
             g.Grid->SetOptionsDB(g.Grid->OptionsDB() + edgoLoadAllRecords);
             g.Column("City")->SetGroupIndex(0);
         },
         [](GroupedGrid& g) { g.Column("City")->SetGroupIndex(-1); }, true},
        {"the last level taken away: the record buffer's rows",
         [](GroupedGrid& g) { g.Column("City")->SetGroupIndex(0); },
         [](GroupedGrid& g) { g.Column("City")->SetGroupIndex(-1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Index 0 holds the full reload's results and index 1 the smart reload's, since a bool
        // converts to 0 or 1.
        std::string tree[2];
        std::string footer[2];
        // Each pass builds a fresh grid with record 5 made current before Before, so both passes
        // start alike.
        for (const bool smart : {false, true}) {
            GroupedGrid grid([smart](TcvDBGrid& Grid) {
                AddQtySummaries(Grid);
                if (smart) Grid.SetOptions(Grid.Options() + egoSmartReload);
            });
            grid.Query->Locate("ID", Variant(5), {});
            c.Before(grid);
            // After Before, the focus is on record 5's node, kept to check that a smart reload
            // reuses it.
            TcvTreeListNode* five = grid.Grid->FocusedNode();
            int scrolls = 0;
            // Hooked after Before, so only scrolls caused by Change are counted.
            grid.Query->AfterScroll = [&scrolls](TDataSet*) { ++scrolls; };
            c.Change(grid);
            UpdateWindow(grid.Grid->Handle());
            tree[smart] = grid.Tree();
            footer[smart] = grid.Column("Qty")->GetSummaryFooterText();
            EXPECT_EQ(grid.CurrentId(), 5);
            ASSERT_TRUE(grid.Grid->FocusedNode());
            EXPECT_EQ(grid.Grid->GetNodeString(grid.Grid->FocusedNode(), 0), "5");
            // The buffer-mode case gets new rows, so node identity and the scroll count are
            // checked only while the grid stays in memory.
            if (smart && c.InMemory) {
                // The same record node, re-placed without a walk of the dataset.
                EXPECT_EQ(grid.Grid->FocusedNode(), five);
                EXPECT_EQ(scrolls, 0);
            }
        }
        // Smart and full reloads must agree on every tree line and on the Qty footer.
        EXPECT_EQ(tree[true], tree[false]);
        EXPECT_EQ(footer[true], footer[false]);
    }
}

TEST(DBGridGroupingTest, ASmartReloadReadsTheDatasetForAFieldNoColumnShows) {
    GroupedGrid grid([](TcvDBGrid& Grid) {
        SumQtyWithoutItsColumn(Grid);
        Grid.SetOptions(Grid.Options() + egoSmartReload);
    });
    grid.Query->Locate("ID", Variant(5), {});
    grid.Column("City")->SetGroupIndex(0);
    int scrolls = 0;
    grid.Query->AfterScroll = [&scrolls](TDataSet*) { ++scrolls; };
    // Kind becomes a second level while no column holds Qty. The smart reload walks the dataset to
    // redo the sum, so the scroll handler fires, yet the dataset ends back on record 5.
    grid.Column("Kind")->SetGroupIndex(1);
    EXPECT_EQ(grid.Column("ID")->GetSummaryFooterText(), "23.00");
    EXPECT_GT(scrolls, 0);
    EXPECT_EQ(grid.CurrentId(), 5);
}

TEST(DBGridGroupingTest, EndGroupingOverTheSameFieldsRefreshesTheGroupsInPlace) {
    GroupedGrid grid([](TcvDBGrid& Grid) {
        AddQtySummaries(Grid);
        Grid.SetOptions(Grid.Options() + egoMultiSelect);
    });
    grid.Query->Locate("ID", Variant(5), {});
    // City is sorted down before grouping, so the groups run Rome, Paris, Oslo, Null, as the first
    // tree shows.
    grid.Column("City")->SetSorted(csDown);
    grid.Column("City")->SetGroupIndex(0);
    grid.Column("Kind")->SetGroupIndex(1);
    ASSERT_EQ(grid.Tree(), "City : Rome (COUNT=2), (MAX=8.00)|  Kind : A (COUNT=1), (MAX=2.00)|    5|"
                           "  Kind : B (COUNT=1), (MAX=8.00)|    2|"
                           "City : Paris (COUNT=2), (MAX=5.00)|  Kind : A (COUNT=1), (MAX=3.00)|    1|"
                           "  Kind : B (COUNT=1), (MAX=5.00)|    3|"
                           "City : Oslo (COUNT=1), (MAX=4.00)|  Kind : B (COUNT=1), (MAX=4.00)|    6|"
                           "City :  (COUNT=1), (MAX=1.00)|  Kind : A (COUNT=1), (MAX=1.00)|    4|");
    // The focused node is record 5's, current since Locate. Items(1)->Items(1) is Paris's Kind B
    // group, and its first child is record 3.
    TcvTreeListNode* five = grid.Grid->FocusedNode();
    TcvTreeListNode* three = grid.Grid->Items(1)->Items(1)->GetFirstChild();
    // Multi-select is on, and record 5 is the only node selected.
    five->SetSelected(true);
    ASSERT_EQ(grid.Grid->SelectedCount(), 1);
    int reloads = 0;
    int scrolls = 0;
    grid.Grid->OnReloadGroupList = [&reloads](TObject*) { ++reloads; };
    grid.Query->AfterScroll = [&scrolls](TDataSet*) { ++scrolls; };

    // Out and back in: grouped by the same fields, but now ascending.
    grid.Grid->BeginGrouping();
    // Ungrouping clears City's sort, so regrouping sorts it up. The grouped fields are the same,
    // City then Kind; only the direction changes.
    grid.Column("City")->SetGroupIndex(-1);
    grid.Column("City")->SetGroupIndex(0);
    // EndGrouping finds the same grouped fields and reorders the existing groups, so the handlers
    // below count nothing.
    grid.Grid->EndGrouping();
    UpdateWindow(grid.Grid->Handle());
    EXPECT_EQ(grid.Tree(), "City :  (COUNT=1), (MAX=1.00)|  Kind : A (COUNT=1), (MAX=1.00)|    4|"
                           "City : Oslo (COUNT=1), (MAX=4.00)|  Kind : B (COUNT=1), (MAX=4.00)|    6|"
                           "City : Paris (COUNT=2), (MAX=5.00)|  Kind : A (COUNT=1), (MAX=3.00)|    1|"
                           "  Kind : B (COUNT=1), (MAX=5.00)|    3|"
                           "City : Rome (COUNT=2), (MAX=8.00)|  Kind : A (COUNT=1), (MAX=2.00)|    5|"
                           "  Kind : B (COUNT=1), (MAX=8.00)|    2|");
    // The footer still sums all six Qty values, 23.
    EXPECT_EQ(grid.Column("Qty")->GetSummaryFooterText(), "23.00");
    // The record nodes stayed, with their focus and selection; no regroup,
    // no walk of the dataset.
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(grid.Grid->FocusedNode(), five);
    EXPECT_EQ(grid.CurrentId(), 5);
    // Paris is now Items(2), after Null and Oslo, and its Kind B group holds record 3's same node.
    EXPECT_EQ(grid.Grid->Items(2)->Items(1)->GetFirstChild(), three);
    EXPECT_TRUE(five->Selected());
    EXPECT_EQ(grid.Grid->SelectedCount(), 1);
}

TEST(DBGridGroupingTest, SeveralSortKeysOrderTheRecordRowsAndAGroupColumnItsOwnLevel) {
    struct Case {
        const char* Name;
        std::function<void(GroupedGrid&)> Sort;
        const char* Tree;
    };
    const Case cases[] = {
        {"a group column sorts its groups by itself, not by the record keys",
         [](GroupedGrid& g) {
             g.Column("Kind")->SetSorted(csUp);
             g.Column("Qty")->SetSorted(csDown);
             // City is grouped, so its descending sort orders the groups. Kind ascending then puts
             // each group's A record first, as in Rome's 5 before 2. Qty descending would only
             // break ties within one Kind, and no group has two records of the same Kind.
             g.Column("City")->SetSorted(csDown);
         },
         "City : Rome |  5|  2|City : Paris |  1|  3|City : Oslo |  6|City :  |  4|"},
        {"a new key follows the column sorted before",
         [](GroupedGrid& g) {
             g.Column("Kind")->SetSorted(csUp);
             // Switching the option empties the keys; Kind keeps its state.
             g.Grid->SetOptionsEx(g.Grid->OptionsEx() - egoMultiSort);
             g.Grid->SetOptionsEx(g.Grid->OptionsEx() + egoMultiSort);
             ASSERT_EQ(g.Grid->GetSortKeyCount(), 0);
             g.Column("Qty")->SetSorted(csDown);
             // Kind keeps its earlier sort and counts as the first key, so Qty becomes the second.
             EXPECT_EQ(g.Grid->GetSortedColumn(0), g.Column("Kind"));
             EXPECT_EQ(g.Grid->GetSortedColumn(1), g.Column("Qty"));
         },
         "City :  |  4|City : Oslo |  6|City : Paris |  1|  3|City : Rome |  5|  2|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GroupedGrid grid([](TcvDBGrid& Grid) { Grid.SetOptionsEx(Grid.OptionsEx() + egoMultiSort); });
        grid.Column("City")->SetGroupIndex(0);
        c.Sort(grid);
        EXPECT_EQ(grid.Tree(), c.Tree);
        const int city = grid.Column("City")->GetIndex();
        // The grouped column cannot join the multi-sort keys, while an ordinary column such as Qty
        // can.
        EXPECT_FALSE(grid.Grid->CanMultiSort(city));
        EXPECT_TRUE(grid.Grid->CanMultiSort(grid.Column("Qty")->GetIndex()));
    }
}

TEST(DBGridGroupingTest, AGroupRowOpensNoEditorByKeyOrClick) {
    struct Case {
        const char* Name;
        std::function<void(GroupedGrid&, TcvTreeListNode*)> Input;
    };
    const Case cases[] = {
        {"F2", [](GroupedGrid& g, TcvTreeListNode*) { uitest::Type(g.Grid, VK_F2); }},
        {"Enter", [](GroupedGrid& g, TcvTreeListNode*) { uitest::Type(g.Grid, VK_RETURN, "\r"); }},
        {"a typed letter", [](GroupedGrid& g, TcvTreeListNode*) { uitest::Type(g.Grid, 'X', "x"); }},
        {"a click on the focused row",
         [](GroupedGrid& g, TcvTreeListNode* Row) {
             // The row rectangle is in client coordinates. The click goes 150 pixels into the row,
             // halfway down, shifted by the client origin's offset from the window's corner so the
             // point is window-relative.
             const TRect r = g.Grid->GetNodeRowRect(Row, false);
             const TPoint origin = g.Grid->ClientToScreen({0, 0});
             TRect window;
             GetWindowRect(g.Grid->Handle(), window);
             uitest::Click(g.Grid, {r.Left + 150 + origin.X - window.Left, (r.Top + r.Bottom) / 2 + origin.Y - window.Top});
         }},
    };
    for (const Case& c : cases)
        for (const bool groupRow : {true, false}) {
            // Each input runs twice: once on Paris's group row and once on its first record,
            // record 1.
            SCOPED_TRACE(std::string(c.Name) + (groupRow ? " on a group row" : " on a record row"));
            GroupedGrid grid;
            int editings = 0;
            // Counts how many times the editor is asked to open.
            grid.Grid->OnEditing = [&editings](TObject*, TcvTreeListNode*, bool&) { ++editings; };
            grid.Column("City")->SetGroupIndex(0);
            TcvTreeListNode* paris = grid.Grid->Items(2);
            TcvTreeListNode* row = groupRow ? paris : paris->GetFirstChild();
            // The grid takes focus and the row and column are set. Messages are pumped before the
            // input so it reaches a settled, focused grid.
            grid.Grid->SetFocus();
            row->SetFocused(true);
            grid.Grid->SetFocusedColumn(1);
            ProcessMessages();
            c.Input(grid, row);
            // On a group row nothing edits, OnEditing never fires and the dataset stays in browse.
            // On a record row the editor opens and OnEditing fires once.
            EXPECT_EQ(grid.Grid->IsEditing(), !groupRow);
            EXPECT_EQ(editings, groupRow ? 0 : 1);
            if (groupRow) {
                EXPECT_EQ(grid.Query->State(), dsBrowse);
            }
            // The editor is closed before the pass ends and its grid goes away.
            grid.Grid->HideEditor();
        }
}

TEST(DBGridGroupingTest, AGroupsLastRecordEndsInAFooterStripWithTheLevelsSummaries) {
    // An unusual strip colour; the backing image holds 0x00RRGGBB.
    constexpr TColor StripColour = TColor(0x00336699);
    // StripPixel is the same colour in the byte order the backing image stores, as BackingPixel
    // reads it below.
    constexpr uint32_t StripPixel = 0x00996633;
    std::map<std::string, std::string> painted;
    GroupedGrid grid([&painted](TcvDBGrid& Grid) {
        AddQtySummaries(Grid);
        // Kind's count is removed, so only the City level has a summary and each group gets a
        // single footer line.
        Grid.ColumnByFieldName("Kind")->SetSummaryGroupName("");
        Grid.ColumnByFieldName("Kind")->SetSummaryType(cstNone);
        Grid.SetShowRowFooter(true);
        Grid.SetRowFooterColor(StripColour);
        // Stores each painted footer cell's text under "key/footer index/field".
        Grid.OnCustomDrawFooterNode = [&painted](TObject*, TCanvas*, const TRect&, TcvTreeListNode* Node,
                                                 TcvTreeListColumn* Column, int FooterIndex, std::string& Text, TColor&,
                                                 TFont*, TAlignment&, bool&) {
            painted[static_cast<TcvDBGridNode*>(Node)->KeyText + "/" + std::to_string(FooterIndex) + "/" +
                    static_cast<TcvDBTreeListColumn*>(Column)->FieldName()] = Text;
        };
    });
    // Form and grid are enlarged so the grid has room to paint the four groups, six records and
    // their footers.
    grid.Form->SetBounds(20, 20, 600, 520);
    grid.Grid->SetBounds(0, 0, 560, 480);
    grid.Column("City")->SetGroupIndex(0);
    // Expand(false) opens each top-level group, so every record and footer is laid out.
    for (int i = 0; i < grid.Grid->Count(); ++i)
        grid.Grid->Items(i)->Expand(false);
    // Invalidating and painting runs the draw handler and fills the map.
    grid.Grid->Invalidate();
    UpdateWindow(grid.Grid->Handle());

    // The last record of each city, in the Qty column only.
    const std::map<std::string, std::string> expected = {
        {"4/0/Qty", "MAX=1.00"}, {"6/0/Qty", "MAX=4.00"}, {"3/0/Qty", "MAX=5.00"}, {"5/0/Qty", "MAX=8.00"}};
    // Only each group's last record gets a footer: 4, 6, 3 and 5. Each shows its group's Qty
    // maximum: 1, 4, 5, and 8 from Rome's record 2. No City entry appears.
    EXPECT_EQ(painted, expected);

    // Under record 3 (Paris's last) the strip shows its colour beside the
    // Qty cell, and the cell its sunken frame.
    const TcvTreeListDrawInfo info = grid.Grid->CalcDrawInfo();
    const TcvTreeListRowInfo* row = nullptr;
    for (const TcvTreeListRowInfo& r : info.Rows)
        if (r.Node == grid.Grid->Items(2)->GetLastChild()) row = &r;
    ASSERT_TRUE(row);
    ASSERT_EQ(row->FooterCount, 1);
    // The strip lies at the bottom of the row: the row's top plus its height, less the separator
    // line and the footer's own height.
    const int top = row->Top + row->Height - grid.Grid->RowSeparatorLineWidth() - row->FooterHeight;
    const TRect strip = grid.Grid->GetRowFooterRect(row->Node, 0, info, 1, top);
    TRect window;
    GetWindowRect(grid.Grid->Handle(), window);
    const TPoint origin = grid.Grid->ClientToScreen({0, 0});
    // Converts a client point to the window-relative coordinates of the backing image.
    const auto pixel = [&](int X, int Y) {
        return platform_ui::test::BackingPixel(grid.Grid->Handle(), X + origin.X - window.Left, Y + origin.Y - window.Top);
    };
    const int middle = (strip.Top + strip.Bottom) / 2;
    const TRect qty = grid.Grid->GetCellRect(row->Node, grid.Grid->GetVisibleIndex(grid.Column("Qty")->GetIndex()));
    // The strip's left part and the pixel just left of the Qty cell show the strip colour. One
    // pixel inside the cell is its frame, so it differs.
    EXPECT_EQ(pixel(strip.Left + 3, middle), StripPixel);
    EXPECT_EQ(pixel(qty.Left - 3, middle), StripPixel);
    EXPECT_NE(pixel(qty.Left + 1, middle), StripPixel);
    // The record's cells end above the strip.
    EXPECT_LE(qty.Bottom, strip.Top);
}

TEST(DBGridGroupingTest, AssignedColumnsTakeTheSourcesGroupingAndLoadTheRowsOnce) {
    struct Case {
        const char* Name;
        std::vector<const char*> SourceGroups;
        int Reloads;
        const char* Tree;
    };
    const Case cases[] = {
        {"other fields: one regroup, in the source's group order", {"Kind", "City"}, 1,
         "Kind : A |  City :  |    4|  City : Paris |    1|  City : Rome |    5|"
         "Kind : B |  City : Oslo |    6|  City : Paris |    3|  City : Rome |    2|"},
        {"the same field: the rows load again without a regroup", {"City"}, 0,
         "City :  |  4|City : Oslo |  6|City : Paris |  1|  3|City : Rome |  2|  5|"},
    };
    // Both grids name each column after its field, so AssignColumns and DBColumnByName can match
    // source and copy by name.
    const auto named = [](TcvDBGrid& Grid) {
        for (int i = 0; i < Grid.ColumnCount(); ++i)
            Grid.Columns(i)->SetName(std::string("col") + Grid.DBColumns(i)->FieldName());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GroupedGrid source(named);
        // Source group indexes follow the vector's order: in the first case Kind gets 0 and City
        // gets 1.
        for (size_t i = 0; i < c.SourceGroups.size(); ++i)
            source.Column(c.SourceGroups[i])->SetGroupIndex(int(i));
        GroupedGrid target(named);
        // The target starts grouped by City, so the second case assigns the same grouping it
        // already has.
        target.Column("City")->SetGroupIndex(0);
        int reloads = 0;
        target.Grid->OnReloadGroupList = [&reloads](TObject*) { ++reloads; };
        target.Grid->AssignColumns(source.Grid);
        UpdateWindow(target.Grid->Handle());
        // Other fields cost one regroup. The same single City field costs none, though the rows
        // load again.
        EXPECT_EQ(reloads, c.Reloads);
        ASSERT_EQ(target.Grid->ColumnCount(), 5);
        for (int i = 0; i < 5; ++i) {
            // Each source column must have a target copy of the same name bound to the same field.
            const TcvDBTreeListColumn* copy = target.Grid->DBColumnByName(source.Grid->Columns(i)->Name());
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy->FieldName(), source.Grid->DBColumns(i)->FieldName());
        }
        ASSERT_EQ(target.Grid->GroupColumnCount(), int(c.SourceGroups.size()));
        for (size_t i = 0; i < c.SourceGroups.size(); ++i)
            EXPECT_EQ(target.Column(c.SourceGroups[i])->GroupIndex(), int(i));
        EXPECT_EQ(target.Tree(), c.Tree);
    }
}

} // namespace

// Forty records in one city and one in another, grouped by city in a grid of
// far fewer rows: the vertical bar follows the group row opened and closed
// by the keys, as the rows it shows and hides.
TEST(DBGridGroupingTest, TheBarFollowsAGroupRowOpenedAndClosedByTheKeys) {
    std::string records;
    // Forty Rome rows, then one Oslo row; each insert gives only ID and City.
    for (int id = 1; id <= 40; ++id)
        records += "insert into P values (" + std::to_string(id) + ", 'Rome');";
    records += "insert into P values (41, 'Oslo');";
    TScratchQuery data("bar.mdb", "create table P (ID integer primary key, City varchar(20));" + records,
                       "select * from P order by ID");
    // Collapsed reload makes the groups start closed.
    gridtest::TGridOnForm shown(data.Source.get(), 400, 200, {"ID", "City"}, [](TcvDBGrid& Grid) {
        Grid.SetKeyField("ID");
        Grid.SetOptionsEx(Grid.OptionsEx() + egoCollapsedReload);
    });
    TcvDBGrid* grid = shown.Grid;
    // The groups run Oslo then Rome, so Rome is Items(1).
    grid->ColumnByFieldName("City")->SetGroupIndex(0);
    grid->SetFocus();
    TcvTreeListNode* rome = grid->Items(1);
    ASSERT_EQ(rome->Count(), 40);
    grid->SetFocusedCell(rome, 0, true);
    // If Rome is open anyway, Left on its focused group row closes it.
    if (rome->Expanded()) platform_ui::test::SendQtKey(grid->Handle(), VK_LEFT, 0, "");
    ProcessMessages();
    ASSERT_FALSE(rome->Expanded());
    // Returns "shown max page", with page 0 when the window has no vertical bar.
    const auto bar = [grid] {
        TScrollInfo info;
        info.fMask = SIF_ALL;
        grid->GetScrollInfo(SB_VERT, info);
        const bool shown = (GetWindowLong(grid->Handle(), GWL_STYLE) & WS_VSCROLL) != 0;
        return std::to_string(shown) + " " + std::to_string(info.nMax) + " " +
               std::to_string(shown ? int(info.nPage) : 0);
    };
    // Rows that fit in the row area at the default height. Fewer than forty, so opening Rome must
    // overflow the view.
    const int rows = grid->CalcRectInfo().Rows.Height() / grid->DefaultRowHeight();
    ASSERT_LT(rows, 40);
    // Closed, the two group rows fit, so there is no bar.
    EXPECT_EQ(bar(), "0 0 0");
    platform_ui::test::SendQtKey(grid->Handle(), VK_RIGHT, 0, "");
    ProcessMessages();
    ASSERT_TRUE(rome->Expanded());
    EXPECT_EQ(grid->VisibleRowCount(), rows);
    // Open, there are 42 rows: two group rows and Rome's forty. nMax is 41, and the page is the
    // rows that fit.
    EXPECT_EQ(bar(), "1 41 " + std::to_string(rows));
    platform_ui::test::SendQtKey(grid->Handle(), VK_LEFT, 0, "");
    ProcessMessages();
    ASSERT_FALSE(rome->Expanded());
    // Closing Rome hides the bar again.
    EXPECT_EQ(bar(), "0 0 0");
}

// Two groups of forty records, both open, the view at the end; the last
// group row focused and closed by the key: the view comes up so that its
// last page stays full, the bar shows the top row, and a line down leaves
// it there.
TEST(DBGridGroupingTest, ClosingTheLastGroupKeepsTheLastPageFull) {
    std::string records;
    // Records 1 to 40 are Oslo and 41 to 80 are Rome, so Oslo is Items(0) and Rome is Items(1).
    for (int id = 1; id <= 80; ++id)
        records += "insert into P values (" + std::to_string(id) + ", '" + (id <= 40 ? "Oslo" : "Rome") + "');";
    TScratchQuery data("end.mdb", "create table P (ID integer primary key, City varchar(20));" + records,
                       "select * from P order by ID");
    gridtest::TGridOnForm shown(data.Source.get(), 400, 200, {"ID", "City"},
                                [](TcvDBGrid& Grid) { Grid.SetKeyField("ID"); });
    TcvDBGrid* grid = shown.Grid;
    grid->ColumnByFieldName("City")->SetGroupIndex(0);
    grid->SetFocus();
    ASSERT_EQ(grid->Count(), 2);
    TcvTreeListNode* rome = grid->Items(1);
    grid->Items(0)->SetExpanded(true);
    rome->SetExpanded(true);
    // 82 rows: two group rows and eighty records.
    ASSERT_EQ(grid->GetVisibleRowCount(), 82);
    // The view goes to the end first. Focusing Rome's group row then brings it to the top at row
    // 41: Oslo's group is row 0 and its forty records are rows 1 to 40.
    SendMessage(grid->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    grid->SetFocusedCell(rome, 0, true);
    ASSERT_EQ(grid->GetTopRowIndex(), 41) << "the group row scrolled in on top";
    platform_ui::test::SendQtKey(grid->Handle(), VK_LEFT, 0, "");
    ProcessMessages();
    ASSERT_FALSE(rome->Expanded());
    // With Rome closed, rows 0 to 41 remain. A full last page of page rows starts at 42 - page.
    const int page = grid->CalcRectInfo().Rows.Height() / grid->DefaultRowHeight();
    ASSERT_LT(page, 42);
    EXPECT_EQ(grid->GetTopRowIndex(), 42 - page) << "the last page full";
    TScrollInfo info;
    info.fMask = SIF_ALL;
    grid->GetScrollInfo(SB_VERT, info);
    EXPECT_EQ(info.nPos, 42 - page) << "the bar on the top row";
    // The view is already at the end, so a line down leaves it where it is.
    SendMessage(grid->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(grid->GetTopRowIndex(), 42 - page) << "a line down";
}
