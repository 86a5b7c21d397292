// Selection by bookmarks: the list in bookmark order with its cached
// halving search, SelectedRows, clearing, the three ways of range
// selection, and the entries dropped when their records vanish.
#include "tests/dbgrid/DBTreeListTestControl.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

using namespace gridtest;

namespace {

class DBTreeListSelectionTest : public DBTreeListTest {
protected:
    // Multi-select is switched on and any selection cleared before the handler is set, so setup's
    // own clear is not counted in CountChanges.
    void SetUp() override {
        DBTreeListTest::SetUp();
        Tree->SetOptions(Tree->Options() | tlo_MultiSelect);
        Tree->ClearSelection();
        Tree->OnSelectedCountChange = [this](TObject*) { ++CountChanges; };
    }
    // Selects nodes by ID in the given order; the list still orders them by bookmark, not by call
    // order.
    void Select(std::initializer_list<int> Ids) {
        for (int id : Ids)
            Tree->SetNodeSelected(Tree->NodeOfId(id), true);
    }
    int CountChanges = 0;
};

TEST_F(DBTreeListSelectionTest, SelectedRowsOutsideTheListRaiseTheListIndexError) {
    // With an empty list, both 0 and -1 raise Exception with the index in the message, while
    // GetSelectedNode(0) returns null instead.
    for (int index : {0, -1}) {
        try {
            Tree->GetSelectedRow(index);
            FAIL() << "no exception for " << index;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
    EXPECT_EQ(Tree->GetSelectedNode(0), nullptr);
}

TEST_F(DBTreeListSelectionTest, TheListKeepsBookmarkOrderAndReadingItLeavesTheRecord) {
    // Selected as 9, 2, 14, 5 and listed as 2, 5, 9, 14, so index 1 is the node of ID 5.
    Select({9, 2, 14, 5});
    EXPECT_EQ(Tree->SelectedCount(), 4);
    EXPECT_EQ(Tree->GetSelectedNode(1), Tree->NodeOfId(5));
    // The record is placed on 11 first, so the loop's effect on the current record can be seen;
    // GetSelectedRow leaves it there.
    Data.Query->Locate("ID", 11, {});
    for (int i = 0; i < Tree->SelectedCount(); ++i)
        Tree->GetSelectedRow(i);
    EXPECT_EQ(Data.CurrentId(), 11);
    // The export's loop ends on the last selected row.
    EXPECT_EQ(SelectedIds(), (std::vector<int>{2, 5, 9, 14}));
    EXPECT_EQ(Data.CurrentId(), 14);
}

TEST_F(DBTreeListSelectionTest, FindBookmarkHalvesAndCachesUntilTheListChanges) {
    Select({3, 6, 9});
    const std::string six = Tree->Bookmarks[Tree->NodeOfId(6)];
    const std::string seven = Tree->Bookmarks[Tree->NodeOfId(7)];
    int index = -1;
    // In the list 3, 6, 9, six is found at 1. The missing seven reports 2, the index where it
    // would be inserted.
    EXPECT_TRUE(Tree->FindBookmark(six, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(Tree->FindBookmark(seven, index));
    EXPECT_EQ(index, 2);

    // The cache answers the same question again: a list changed behind its
    // back is not searched.
    Tree->SelectedList().OnChange = nullptr;
    // The list is now 6, 9, where seven would fall at 1; the answer 2 below comes from the cache.
    Tree->SelectedList().Delete(0);
    EXPECT_FALSE(Tree->FindBookmark(seven, index));
    EXPECT_EQ(index, 2);
}

// With OnChange left in place, selecting 7 makes the list 3, 6, 7, 9 (seven at 2). Deleting entry
// 0 moves it to 1, and both answers are searched afresh.
TEST_F(DBTreeListSelectionTest, AListChangeEmptiesTheCache) {
    Select({3, 6, 9});
    const std::string seven = Tree->Bookmarks[Tree->NodeOfId(7)];
    int index = -1;
    EXPECT_FALSE(Tree->FindBookmark(seven, index));
    Select({7});
    EXPECT_TRUE(Tree->FindBookmark(seven, index));
    EXPECT_EQ(index, 2);
    Tree->SelectedList().Delete(0);
    EXPECT_TRUE(Tree->FindBookmark(seven, index));
    EXPECT_EQ(index, 1);
}

TEST_F(DBTreeListSelectionTest, ClearingReportsOnlyWhenSomethingWasSelected) {
    CountChanges = 0;
    // Clearing an empty selection fires no count change; clearing one selected node fires exactly
    // one and empties the list.
    Tree->ClearSelection();
    EXPECT_EQ(CountChanges, 0);
    Select({4});
    CountChanges = 0;
    Tree->ClearSelection();
    EXPECT_EQ(CountChanges, 1);
    EXPECT_EQ(Tree->SelectedCount(), 0);
}

// Each range walks the dataset from one node to the other in either direction, adds every row plus
// the row focused before the walk, and raises a single count change. Row 12 lists last because the
// list keeps bookmark order.
TEST_F(DBTreeListSelectionTest, RangesSelectByWalkingTheDataset) {
    struct Case {
        int From;
        int To;
        std::vector<int> Expected;
    };
    const Case cases[] = {
        {3, 6, {3, 4, 5, 6}},
        {8, 5, {5, 6, 7, 8}},
        {4, 4, {4}},
    };
    for (const Case& c : cases) {
        Tree->ClearSelection();
        Data.Query->Locate("ID", 12, {});
        CountChanges = 0;
        Tree->SelectNodeRange(Tree->NodeOfId(c.From), Tree->NodeOfId(c.To));
        EXPECT_EQ(CountChanges, 1);
        std::vector<int> expected = c.Expected;
        expected.push_back(12); // the row focused before the walk
        EXPECT_EQ(SelectedIds(), expected) << c.From << ".." << c.To;
    }
}

TEST_F(DBTreeListSelectionTest, RangesInMemorySelectTheShownRowsBetween) {
    Tree->InMemory = true;
    Data.Query->Locate("ID", 12, {});
    // In memory, the range 6..3 selects only the shown rows 3 to 6, without the focused row 12
    // that the dataset walk adds.
    Tree->SelectNodeRange(Tree->NodeOfId(6), Tree->NodeOfId(3));
    EXPECT_EQ(SelectedIds(), (std::vector<int>{3, 4, 5, 6}));
}

TEST_F(DBTreeListSelectionTest, RangesSelectNothingWhileTheDatasetEdits) {
    // While the dataset is in Edit state, a range selects nothing.
    Data.Query->Edit();
    Tree->SelectNodeRange(Tree->NodeOfId(2), Tree->NodeOfId(4));
    EXPECT_EQ(Tree->SelectedCount(), 0);
}

TEST_F(DBTreeListSelectionTest, RangesWithoutBookmarksMergeNodesByAddress) {
    // Without bookmarks, the overlapping ranges 6..4 and 5..9 merge into the six nodes 4 to 9.
    // Each entry has an empty string and is ordered by its node's address.
    Tree->BookmarkSelection = false;
    Tree->SelectNodeRange(Tree->NodeOfId(6), Tree->NodeOfId(4));
    Tree->SelectNodeRange(Tree->NodeOfId(5), Tree->NodeOfId(9));
    ASSERT_EQ(Tree->SelectedCount(), 6);
    // std::less gives a total order for pointers, where a plain < between unrelated pointers is
    // not specified.
    const std::less<const TObject*> before;
    for (int i = 0; i < Tree->SelectedCount(); ++i) {
        EXPECT_EQ(Tree->GetSelectedRow(i), "");
        if (i > 0) {
            EXPECT_TRUE(before(Tree->SelectedList().Objects(i - 1), Tree->SelectedList().Objects(i)));
        }
    }
    for (int id = 4; id <= 9; ++id)
        EXPECT_TRUE(Tree->IsNodeSelected(Tree->NodeOfId(id))) << id;
}

// Entries whose records are gone, deleted or read again under new
// bookmarks (a requery), leave at the next change of the records: an
// action never meets a row the list no longer holds.
TEST_F(DBTreeListSelectionTest, ChangedRecordsDropTheRowsNoLongerHeldOnce) {
    Select({2, 5, 8});
    Tree->DropVanishedSelection();
    // Refresh reads the same records under the same bookmarks, so all three entries stay.
    Data.Query->Refresh();
    Tree->DropVanishedSelection();
    EXPECT_EQ(SelectedIds(), (std::vector<int>{2, 5, 8})) << "read again under the same bookmarks";
    Data.Query->Locate("ID", 5, {});
    // Deleting record 5 drops only its entry.
    Data.Query->Delete();
    Tree->DropVanishedSelection();
    EXPECT_EQ(SelectedIds(), (std::vector<int>{2, 8}));
    // Requery gives the records new bookmarks, so every old entry drops.
    Data.Query->Requery();
    Tree->DropVanishedSelection();
    EXPECT_EQ(Tree->SelectedCount(), 0);

    // No change since the last look drops nothing (and costs nothing).
    Tree->SelectedList().Add(std::string("no such bookmark"));
    Tree->DropVanishedSelection();
    EXPECT_EQ(Tree->SelectedCount(), 1);
}

} // namespace
