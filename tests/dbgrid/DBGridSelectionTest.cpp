// The grid's multi-row selection in the record-buffer mode: ranges walked
// over the dataset, clicks, the export loop, copy as text, and records that
// vanish under a selection.
#include "tests/dbgrid/DBGridKeysTestGrid.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/StdCtrls.h"

#include <cstdlib>

namespace gridtest {
namespace {

using DBGridSelectionTest = GridInput;

struct TStroke {
    Word Vk;
    WPARAM Keys;
};

struct TScroll {
    const char* Name;
    std::function<void()> Do;
};

// The three ways the grid gets its rows.
struct TLoadingMode {
    const char* Name;
    TcvDBGridOptionsDB Options;
};
const TLoadingMode LoadingModes[] = {
    {"record buffer", {}}, {"in memory", {edgoLoadAllRecords}}, {"partial", {edgoPartialLoad}}};

// Prepares a grid keyed by ID that gets its rows Mode's way.
std::function<void(TcvDBGrid&)> KeyedIn(const TLoadingMode& Mode) {
    return [&Mode](TcvDBGrid& Grid) {
        Grid.SetKeyField("ID");
        Grid.SetOptionsDB(Grid.OptionsDB() + Mode.Options);
    };
}

TEST_F(DBGridSelectionTest, ShiftKeysSelectRecordRangesFromTheClickedRow) {
    Open(30);
    // Rows that fit; the clicked row is the third.
    const int rows = Grid->VisibleRowCount();
    ASSERT_GT(rows, 4);
    struct Case {
        const char* Name;
        std::vector<TStroke> Keys;
        int First, Last, Current;
    };
    const Case cases[] = {
        {"Shift+End", {{VK_END, MK_SHIFT}}, 3, 30, 30},
        {"Shift+Home", {{VK_HOME, MK_SHIFT}}, 1, 3, 1},
        {"Shift+End, Shift+Home", {{VK_END, MK_SHIFT}, {VK_HOME, MK_SHIFT}}, 1, 3, 1},
        {"Shift+PgDn to the last shown row", {{VK_NEXT, MK_SHIFT}}, 3, rows, rows},
        {"Shift+PgDn from the last shown row pages on", {{VK_NEXT, MK_SHIFT}, {VK_NEXT, MK_SHIFT}}, 3, 2 * rows - 1,
         2 * rows - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Grid->ClearSelection();
        Data->Query->First();
        ProcessMessages();
        Click(2);
        for (const TStroke& key : c.Keys)
            Key(key.Vk, key.Keys);
        EXPECT_EQ(Data->CurrentId(), c.Current);
        EXPECT_EQ(ExportedIds(), Ids(c.First, c.Last));
    }
}

TEST_F(DBGridSelectionTest, ClicksWithShiftExtendAndWithCtrlToggleRows) {
    Open(30);
    struct Case {
        int Row;
        WPARAM Keys;
        const char* Ids;
    };
    const Case cases[] = {
        {1, 0, "2"},
        {4, MK_SHIFT, "2 3 4 5"},
        {2, MK_CONTROL, "2 4 5"},
        {2, MK_CONTROL, "2 3 4 5"},
        {0, MK_SHIFT, "1 2 3"}, // from the last Ctrl+clicked row
        {6, MK_CONTROL, "1 2 3 7"},
    };
    for (const Case& c : cases) {
        Click(c.Row, c.Keys);
        EXPECT_EQ(ExportedIds(), c.Ids) << c.Row << " " << c.Keys;
    }
}

TEST_F(DBGridSelectionTest, AShiftClickRangeReachesBeyondTheShownRows) {
    Open(30);
    Click(1);
    Key(VK_END, MK_CONTROL);
    ProcessMessages();
    Click(Grid->GetFocusedRowIndex(), MK_SHIFT);
    EXPECT_EQ(ExportedIds(), Ids(2, 30));
}

// The range is walked over the records out of sight; the rows come back as
// they were, so the next click hits the record the user sees there. Shift
// with a page key scrolls as the page key alone does.
TEST_F(DBGridSelectionTest, RangesLeaveTheRowsWhereTheUserSawThem) {
    Open(85);
    const int rows = Grid->VisibleRowCount();
    ASSERT_GT(rows, 6);
    auto idAtRow = [this](int row) {
        const TActiveRecordScope at(Grid->GetDataLink(), row);
        return Data->CurrentId();
    };
    struct Case {
        const char* Name;
        int From;
        std::function<void()> Range;
        std::function<void()> Plain; // the same move without Shift; none for a click
    };
    const Case cases[] = {
        {"a Shift+click above", rows - 2, [&] { Click(3, MK_SHIFT); }, [&] { Click(3); }},
        {"a Shift+click below", 3, [&] { Click(rows - 2, MK_SHIFT); }, [&] { Click(rows - 2); }},
        {"Shift+PgDn from the top half", 2, [&] { Key(VK_NEXT, MK_SHIFT); }, [&] { Key(VK_NEXT); }},
        {"Shift+PgDn from the bottom half", rows - 3, [&] { Key(VK_NEXT, MK_SHIFT); }, [&] { Key(VK_NEXT); }},
        {"Shift+PgDn twice", 3, [&] { Key(VK_NEXT, MK_SHIFT), Key(VK_NEXT, MK_SHIFT); },
         [&] { Key(VK_NEXT), Key(VK_NEXT); }},
        {"Shift+PgUp from the top half", 2, [&] { Key(VK_PRIOR, MK_SHIFT); }, [&] { Key(VK_PRIOR); }},
        {"Shift+PgUp from the bottom half", rows - 2, [&] { Key(VK_PRIOR, MK_SHIFT); }, [&] { Key(VK_PRIOR); }},
    };
    // At the top, in the middle and at the end of the records.
    for (const int lines : {0, 40, 85})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + " after " + std::to_string(lines) + " lines");
            std::vector<int> shown[2];
            for (int shift = 0; shift < 2; ++shift) {
                Grid->ClearSelection();
                Data->Query->First();
                for (int line = 0; line < lines; ++line)
                    Shown->VScroll(SB_LINEDOWN);
                Click(c.From);
                (shift ? c.Range : c.Plain)();
                for (int row = 0; row < rows; ++row)
                    shown[shift].push_back(idAtRow(row));
                shown[shift].push_back(Grid->GetFocusedRowIndex());
            }
            EXPECT_EQ(shown[1], shown[0]);
            EXPECT_GT(Grid->SelectedCount(), 1);
        }
}

// The partial window loads again around the current record and goes on
// past the anchor far below it, so the whole range is selected.
TEST_F(DBGridSelectionTest, APartialWindowRangeReachesAnAnchorBeyondTheWindow) {
    Open(300, [](TcvDBGrid& grid) {
        grid.SetKeyField("ID");
        grid.SetPartialLoad(true);
        grid.SetPartialLoadBufferCount(0);
    });
    const int window = (Grid->VisibleRowCount() + 1) * 5;
    for (int line = 0; line < window + 20; ++line)
        Shown->VScroll(SB_LINEDOWN);
    Click(Grid->GetTopRowIndex());
    const int anchor = Data->CurrentId();
    ASSERT_GT(anchor, window);
    for (int line = 0; line < window + 20; ++line)
        Shown->VScroll(SB_LINEUP);
    Click(Grid->GetTopRowIndex() + 1, MK_SHIFT);
    const int current = Data->CurrentId();
    ASSERT_EQ(Grid->SelectedCount(), anchor - current + 1);
    std::vector<std::string> selected;
    for (int i = 0; i < Grid->SelectedCount(); ++i)
        selected.push_back(Grid->GetSelectedRow(i));
    for (int i = 0; i < int(selected.size()); ++i)
        EXPECT_EQ(selected[i], BookmarkOfId(current + i)) << i;
    // The export loop moves the window; the rows outside it stay selected.
    EXPECT_EQ(ExportedIds(), Ids(current, anchor));
}

// One highlighted row, the current record (what a window's pages show) and
// what an action takes stay one record however the list is scrolled, and a
// Shift+click after the scroll extends from that row.
TEST_F(DBGridSelectionTest, ScrollingTheCurrentRecordAwayTakesTheHighlightAlong) {
    const TScroll scrolls[] = {
        {"a wheel notch", [this] { WheelDown(Grid); }},
        {"the arrow below", [this] { Shown->VScroll(SB_LINEDOWN); }},
        {"a page click", [this] { Shown->VScroll(SB_PAGEDOWN); }},
        {"the thumb", [this] { DragThumb(Grid, ThumbAtTopY(), ThumbAtTopY() + 60, 10); }},
        {"back up by the arrow above",
         [this] {
             Data->Query->Last();
             Grid->SelectCurrentRecord();
             Shown->VScroll(SB_LINEUP);
         }},
    };
    for (const TScroll& scroll : scrolls) {
        SCOPED_TRACE(scroll.Name);
        Open(100);
        Click(2);
        const int before = Data->CurrentId();
        scroll.Do();
        const int current = Data->CurrentId();
        EXPECT_NE(current, before) << "the rows moved";
        EXPECT_TRUE(Grid->IsNodeSelected(Grid->FocusedNode()));
        EXPECT_EQ(ExportedIds(), std::to_string(current));
        const int row = Grid->GetFocusedRowIndex();
        const int below = row + 2 < Grid->VisibleRowCount() ? row + 2 : row - 2;
        Click(below, MK_SHIFT);
        const int clicked = Data->CurrentId();
        EXPECT_EQ(ExportedIds(), Ids(std::min(current, clicked), std::max(current, clicked)));
    }
}

// A record the dataset settles on is the one highlighted, as the pages that
// follow it show it: a new record posted, the records read anew, whatever
// was picked before. An edit posted, an insert cancelled or a refresh
// leaves what the user picked.
TEST_F(DBGridSelectionTest, ARecordTheDataSetSettlesOnIsTheOneHighlight) {
    const struct {
        const char* Move;
        std::function<void(TADOQuery&)> Do;
        bool Settles;
    } moves[] = {
        {"a new record posted",
         [](TADOQuery& Q) {
             Q.Insert();
             Q.FieldByName("ID")->SetAsInteger(500);
             Q.Post();
         },
         true},
        {"a requery", [](TADOQuery& Q) { Q.Requery(); }, true},
        {"a reopen",
         [](TADOQuery& Q) {
             Q.Close();
             Q.Open();
         },
         true},
        {"an insert cancelled",
         [](TADOQuery& Q) {
             Q.Insert();
             Q.Cancel();
         },
         false},
        {"an edit posted",
         [](TADOQuery& Q) {
             Q.Edit();
             Q.FieldByName("Name")->SetAsString("改");
             Q.Post();
         },
         false},
        {"a refresh", [](TADOQuery& Q) { Q.Refresh(); }, false},
    };
    for (const TLoadingMode& mode : LoadingModes)
        for (const auto& move : moves)
            for (const bool several : {false, true}) {
                SCOPED_TRACE(std::string(mode.Name) + ", " + move.Move + (several ? ", two picked" : ", one clicked"));
                Open(30, KeyedIn(mode));
                Click(2);
                Click(4, several ? MK_CONTROL : 0);
                move.Do(*Data->Query);
                ProcessMessages();
                const std::string current = std::to_string(Data->CurrentId());
                if (move.Settles) {
                    EXPECT_TRUE(Grid->IsNodeSelected(Grid->FocusedNode()));
                }
                EXPECT_EQ(ExportedIds(), move.Settles ? current : several ? "3 5" : "5");
            }
}

// The highlight a list opens with is the program's, no pick: it goes with the
// current record on every move, the Ctrl keys' too. Every gesture that picks
// rows makes it the user's, and a Ctrl move then leaves the picked rows as
// they are; a pick the list refused leaves it the program's.
TEST_F(DBGridSelectionTest, TheProgramsHighlightGoesWithEveryMoveUntilTheUserPicks) {
    const struct {
        const char* Name;
        std::function<void()> Pick;
        bool Picks;
    } picks[] = {
        {"no pick", [] {}, false},
        {"a click", [this] { Click(2); }, true},
        {"a click on the highlighted row", [this] { Click(0); }, true},
        {"a Ctrl+click", [this] { Click(2, MK_CONTROL); }, true},
        {"a Shift+click", [this] { Click(2, MK_SHIFT); }, true},
        {"Ctrl+Space", [this] { Key(VK_SPACE, MK_CONTROL); }, true},
        {"Shift+PgDn", [this] { Key(VK_NEXT, MK_SHIFT); }, true},
        {"Down", [this] { Key(VK_DOWN); }, true},
        {"PgDn", [this] { Key(VK_NEXT); }, true},
        {"Home", [this] { Key(VK_HOME); }, true},
        {"a click the list refused",
         [this] {
             Data->Query->BeforeScroll = [](TDataSet*) { Abort(); };
             Click(2);
             Data->Query->BeforeScroll = nullptr;
         },
         false},
        {"a click while another control kept the focus",
         [this] {
             auto* edit = new TEdit(Shown->Form.get());
             edit->SetParent(Shown->Form.get());
             edit->SetFocus();
             edit->OnExit = [edit](TObject*) { edit->SetFocus(); };
             Click(2);
             edit->OnExit = nullptr;
             Grid->SetFocus();
             ProcessMessages();
         },
         false},
    };
    const struct {
        const char* Name;
        std::vector<Word> Keys;
    } moves[] = {{"Ctrl+End", {VK_END}},
                 {"Ctrl+Down", {VK_DOWN}},
                 {"Ctrl+PgDn", {VK_NEXT}},
                 {"Ctrl+End, Ctrl+Up", {VK_END, VK_UP}}};
    for (const TLoadingMode& mode : LoadingModes)
        for (const auto& pick : picks)
            for (const auto& move : moves) {
                SCOPED_TRACE(std::string(mode.Name) + ", " + pick.Name + ", then " + move.Name);
                Open(30, KeyedIn(mode));
                pick.Pick();
                const std::string picked = ExportedIds();
                const int before = Data->CurrentId();
                for (const Word key : move.Keys)
                    Key(key, MK_CONTROL);
                ASSERT_NE(Data->CurrentId(), before) << "the current record moved";
                EXPECT_EQ(ExportedIds(), pick.Picks ? picked : std::to_string(Data->CurrentId()));
            }
}

// Rows picked one by one are the user's work: a look further down or up the
// list, at its top or at its end, moves the current record and leaves the
// picked rows picked and highlighted; a Shift+click then extends from the row
// last clicked, however far the rows scrolled.
TEST_F(DBGridSelectionTest, ScrollingLeavesSeveralPickedRowsPicked) {
    const TScroll scrolls[] = {
        {"a wheel notch down", [this] { WheelDown(Grid); }},
        {"a wheel notch up", [this] { WheelDown(Grid, -1); }},
        {"the arrow below", [this] { Shown->VScroll(SB_LINEDOWN); }},
        {"the arrow above", [this] { Shown->VScroll(SB_LINEUP); }},
        {"a page click below", [this] { Shown->VScroll(SB_PAGEDOWN); }},
        {"a page click above", [this] { Shown->VScroll(SB_PAGEUP); }},
        {"the thumb (at the end the track above it)",
         [this] { DragThumb(Grid, ThumbAtTopY(), ThumbAtTopY() + 60, 10); }},
    };
    for (const bool atTheEnd : {false, true})
        for (const TScroll& scroll : scrolls) {
            SCOPED_TRACE(std::string(scroll.Name) + (atTheEnd ? " at the end" : " at the top"));
            Open(100);
            const int rows = Grid->VisibleRowCount();
            ASSERT_GE(rows, 9);
            if (atTheEnd) Key(VK_END, MK_CONTROL);
            const int top = atTheEnd ? 100 - rows + 1 : 1;
            // Eight records, four by Shift and four by Ctrl; the last one
            // clicked, the start of the next range, is not at the end.
            Click(0);
            Click(3, MK_SHIFT);
            for (const int row : {8, 5, 6, 7})
                Click(row, MK_CONTROL);
            const int anchor = top + 7;
            const auto isPicked = [top](int Id) {
                return (Id >= top && Id <= top + 3) || (Id >= top + 5 && Id <= top + 8);
            };
            const std::string picked = Ids(top, top + 3) + " " + Ids(top + 5, top + 8);
            ASSERT_EQ(ExportedIds(), picked);
            Data->Query->Locate("ID", anchor, {});
            scroll.Do();
            EXPECT_NE(Data->CurrentId(), anchor) << "the current record moved";
            for (int row = 0; row < rows; ++row) {
                const TActiveRecordScope at(Grid->GetDataLink(), row);
                const int id = Data->CurrentId();
                EXPECT_EQ(Grid->IsNodeSelected(Grid->GetRowNode(row)), isPicked(id)) << "record " << id;
            }
            EXPECT_EQ(ExportedIds(), picked);
            Click(0, MK_SHIFT);
            const int clicked = Data->CurrentId();
            EXPECT_EQ(ExportedIds(), Ids(std::min(clicked, anchor), std::max(clicked, anchor)));
        }
}

// A notch is one move of the list (the rows per notch are checked with the
// buffer's scrolling), and a refused step ends a thumb drag, so
// a list that may not move (an edit waits to be saved) refuses once; the
// highlight stays.
TEST_F(DBGridSelectionTest, AWheelNotchOrAThumbDragMovesTheListOnceOrIsRefusedOnce) {
    const std::pair<const char*, std::function<void()>> scrolls[] = {
        {"a wheel notch", [this] { WheelDown(Grid); }},
        {"a thumb drag", [this] { DragThumb(Grid, ThumbAtTopY(), ThumbAtTopY() + 60, 10); }},
    };
    for (const auto& [name, scroll] : scrolls) {
        SCOPED_TRACE(name);
        Open(100);
        Click(0);
        int moves = 0;
        int refusals = 0;
        bool refuse = true;
        Data->Query->BeforeScroll = [&](TDataSet*) {
            if (!refuse) return;
            ++refusals;
            Abort();
        };
        Data->Query->AfterScroll = [&](TDataSet*) { ++moves; };
        scroll();
        EXPECT_EQ(refusals, 1);
        EXPECT_EQ(Data->CurrentId(), 1);
        refuse = false;
        EXPECT_EQ(ExportedIds(), "1");
        moves = 0;
        scroll();
        EXPECT_GE(moves, 1);
        EXPECT_EQ(ExportedIds(), std::to_string(Data->CurrentId()));
    }
}

TEST_F(DBGridSelectionTest, TheExportLoopEndsOnTheLastSelectedRow) {
    Open(10);
    // The list opens with its current record highlighted; Ctrl+click takes it off.
    ASSERT_EQ(ExportedIds(), "1");
    Click(0, MK_CONTROL);
    EXPECT_EQ(Grid->SelectedCount(), 0);
    EXPECT_EQ(ExportedIds(), "");
    try {
        Grid->GetSelectedRow(0);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (0)");
    }
    Click(5);
    Click(1, MK_CONTROL);
    Click(3, MK_CONTROL);
    EXPECT_EQ(ExportedIds(), "2 4 6");
    EXPECT_EQ(Data->CurrentId(), 6);
}

TEST_F(DBGridSelectionTest, CopyAsTextReadsTheSelectedOrAllRecordsAndStays) {
    Open(30);
    Click(1);
    Click(3, MK_CONTROL);
    TStringList selected;
    Grid->SaveSelectedToStrings(&selected);
    ASSERT_EQ(selected.Count(), 3);
    EXPECT_EQ(selected.Strings(0), "ID\tName\tQty\r\n");
    EXPECT_EQ(selected.Strings(1), "2\t名称2\t20");
    EXPECT_EQ(selected.Strings(2), "4\t名称4\t40");
    TStringList all;
    Grid->SaveAllToStrings(&all);
    ASSERT_EQ(all.Count(), 31);
    EXPECT_EQ(all.Strings(30), "30\t名称30\t300");
    EXPECT_EQ(Data->CurrentId(), 4);
    EXPECT_FALSE(Data->Query->ControlsDisabled());
}

// Records deleted behind the grid's back (its controls disabled, so it heard
// nothing) must neither stop a deletion nor leave part of the selection.
TEST_F(DBGridSelectionTest, DeletingSkipsRecordsThatVanishedAndEmptiesTheSelection) {
    Open(10);
    Click(1);
    Click(2, MK_CONTROL);
    Click(3, MK_CONTROL);
    ASSERT_EQ(ExportedIds(), "2 3 4");
    {
        const TDisableControlsScope disabled(Data->Query.get());
        Data->Query->Locate("ID", 3, {});
        Data->Query->Delete();
        Grid->DeleteSelection();
        EXPECT_EQ(Grid->SelectedCount(), 0);
    }
    EXPECT_EQ(Data->Query->RecordCount(), 7);
    for (const int id : {2, 3, 4})
        EXPECT_FALSE(Data->Query->Locate("ID", id, {})) << id;
    EXPECT_FALSE(Data->Query->ControlsDisabled());
}

TEST_F(DBGridSelectionTest, ADeletionStoppedHalfWayLeavesNoSelectionAndLiveControls) {
    Open(10);
    Click(1);
    Click(2, MK_CONTROL);
    Click(3, MK_CONTROL);
    Data->Query->BeforeDelete = [this](TDataSet*) {
        if (Data->CurrentId() == 3) Abort();
    };
    EXPECT_THROW(Grid->DeleteSelection(), EAbort);
    EXPECT_EQ(Grid->SelectedCount(), 0);
    EXPECT_FALSE(Data->Query->ControlsDisabled());
    EXPECT_FALSE(Grid->IsUpdating());
    EXPECT_FALSE(Data->Query->Locate("ID", 2, {}));
    EXPECT_TRUE(Data->Query->Locate("ID", 3, {}));
}

TEST_F(DBGridSelectionTest, ARangeWhoseAnchorVanishedStartsAtTheCurrentRecord) {
    Open(10);
    Click(2);
    {
        const TDisableControlsScope disabled(Data->Query.get());
        Data->Query->Delete(); // ID 3, the anchor; ID 4 becomes current
    }
    ProcessMessages();
    ASSERT_EQ(Data->CurrentId(), 4);
    Key(VK_END, MK_SHIFT);
    EXPECT_EQ(ExportedIds(), Ids(4, 10));
    EXPECT_EQ(Data->CurrentId(), 10);
}

// The loading code's side of a reload, played by the test: save, offer
// every node with the dataset on its record (controls disabled, as a load
// walks), discard.
TEST_F(DBGridSelectionTest, AReloadSelectsTheSavedRecordsAgain) {
    for (const bool bookmarks : {true, false}) {
        SCOPED_TRACE(bookmarks);
        Open(10, [bookmarks](TcvDBGrid& grid) {
            grid.SetKeyField("ID");
            grid.SetOptionsDB(grid.OptionsDB() + edgoLoadAllRecords);
            grid.SetUseBookmarks(bookmarks);
        });
        Click(1);
        Click(3, MK_CONTROL);
        const auto selectedKeys = [this] {
            std::string keys;
            for (int i = 0; i < Grid->Count(); ++i)
                if (Grid->IsNodeSelected(Grid->Items(i)))
                    keys += (keys.empty() ? "" : " ") + static_cast<TcvDBGridNode*>(Grid->Items(i))->KeyText;
            return keys;
        };
        ASSERT_EQ(selectedKeys(), "2 4");
        Grid->SaveSelection();
        EXPECT_EQ(Grid->SelectedCount(), 0);
        const TDisableControlsScope loading(Data->Query.get());
        for (int i = 0; i < Grid->Count(); ++i) {
            auto* node = static_cast<TcvDBGridNode*>(Grid->Items(i));
            Data->Query->Locate("ID", std::stoi(node->KeyText), {});
            Grid->ReselectLoadedNode(node);
        }
        Grid->DiscardSavedSelection();
        EXPECT_EQ(selectedKeys(), "2 4");
        EXPECT_EQ(Grid->SelectedCount(), 2);
    }
}

// Rows held in memory: a Shift range selects every row between by its own
// record, grouped or not.
TEST_F(DBGridSelectionTest, InMemoryRangesSelectEachRowsOwnRecord) {
    struct Case {
        const char* Name;
        std::function<void(TcvDBGrid&)> Prepare;
        int From, To;
        const char* Ids;
    };
    const Case cases[] = {
        {"in memory", [](TcvDBGrid& grid) { grid.SetOptionsDB(grid.OptionsDB() + edgoLoadAllRecords); }, 0, 3,
         "1 2 3 4"},
        // Records 1 to 3 under the first group row.
        {"grouped",
         [](TcvDBGrid& grid) {
             grid.SetOptions(grid.Options() + egoExtMultiSelect);
             grid.ColumnByFieldName("Qty")->SetGroupIndex(0);
         },
         1, 3, "1 2 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(10, [&c](TcvDBGrid& grid) {
            grid.SetKeyField("ID");
            c.Prepare(grid);
        });
        Data->Connection->Execute("update T set Qty = (ID + 2) / 3");
        Data->Query->Close();
        Data->Query->Open();
        Grid->Items(0)->Expand(true);
        ASSERT_TRUE(Grid->IsLoadAllMode());
        Click(c.From);
        Click(c.To, MK_SHIFT);
        EXPECT_EQ(ExportedIds(), c.Ids);
    }
}

// A reload by the grid itself (a data-set change) in each loading mode:
// an action takes the same records before and after, and the loaded
// rows show them selected.
TEST_F(DBGridSelectionTest, TheSelectionOutlivesReloadsInEveryMode) {
    struct Case {
        const char* Name;
        TcvDBGridOptionsDB Extra;
        bool Bookmarks;
    };
    const Case cases[] = {
        {"record buffer", {}, true},
        {"in memory by bookmarks", {edgoLoadAllRecords}, true},
        {"in memory by key values", {edgoLoadAllRecords}, false},
        {"partial", {edgoPartialLoad}, true},
        {"partial by key values", {edgoPartialLoad}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(30, [&c](TcvDBGrid& grid) {
            grid.SetKeyField("ID");
            grid.SetOptionsDB(grid.OptionsDB() + c.Extra);
            grid.SetUseBookmarks(c.Bookmarks);
        });
        Click(1);
        Click(3, MK_CONTROL);
        Click(4, MK_CONTROL);
        ASSERT_EQ(ActedOnIds(), "2 4 5");
        Data->Query->Refresh();
        ProcessMessages();
        EXPECT_EQ(ActedOnIds(), "2 4 5");
        int shownSelected = 0;
        for (int row = 0; row < Grid->Count(); ++row)
            shownSelected += Grid->IsNodeSelected(Grid->Items(row));
        EXPECT_EQ(shownSelected, 3);
    }
}

// Rows picked by key value hold no bookmark of their own: what an action
// takes, and what Ctrl+Del deletes, are the picked rows' records all the same.
TEST_F(DBGridSelectionTest, RowsPickedByKeyValueAreTheRecordsActedOn) {
    // Each answers the IDs acted on.
    const std::pair<const char*, std::function<std::string()>> actions[] = {
        {"an action", [this] { return ActedOnIds(); }},
        {"Ctrl+Del",
         [this] {
             Key(VK_DELETE, MK_CONTROL);
             std::string ids;
             for (int id = 1; id <= 30; ++id)
                 if (!Data->Query->Locate("ID", id, {})) ids += (ids.empty() ? "" : " ") + std::to_string(id);
             return ids;
         }},
    };
    for (const TLoadingMode& mode : LoadingModes)
        for (const auto& [name, act] : actions) {
            SCOPED_TRACE(std::string(mode.Name) + ", " + name);
            Open(30, [&mode](TcvDBGrid& grid) {
                KeyedIn(mode)(grid);
                grid.SetUseBookmarks(false);
            });
            Click(4);
            Click(1, MK_CONTROL);
            Click(3, MK_CONTROL);
            ASSERT_EQ(Grid->SelectedCount(), 3);
            EXPECT_EQ(act(), "2 4 5");
        }
}

// A range in a partial window of 1,000 records is loaded from its anchor to
// the current record, however far back the anchor lies: every record
// between is picked, each with its row.
TEST_F(DBGridSelectionTest, APartialWindowRangeLoadsBackToItsAnchor) {
    const struct {
        const char* Name;
        std::function<void()> Range;
    } ranges[] = {
        {"Shift+End", [this] { Key(VK_END, MK_SHIFT); }},
        {"Shift+Ctrl+End", [this] { Key(VK_END, MK_SHIFT | MK_CONTROL); }},
        {"a Shift+click 70 lines down",
         [this] {
             for (int line = 0; line < 70; ++line)
                 Shown->VScroll(SB_LINEDOWN);
             Click(Grid->GetTopRowIndex() + 1, MK_SHIFT);
         }},
    };
    for (const auto& range : ranges) {
        SCOPED_TRACE(range.Name);
        Open(1000, [](TcvDBGrid& grid) { grid.SetOptionsDB(grid.OptionsDB() + edgoPartialLoad); });
        Click(0);
        range.Range();
        const int current = Data->CurrentId();
        ASSERT_GT(current, 60);
        EXPECT_EQ(ExportedIds(), Ids(1, current));
        for (int i = 0; i < Grid->SelectedCount(); ++i)
            EXPECT_NE(Grid->SelectedList().Objects(i), nullptr) << "record " << i + 1 << " has no row";
        EXPECT_TRUE(Grid->IsNodeSelected(Grid->FocusedNode()));
    }
}

// The start of a range is the record clicked, not its row: a partial window
// loaded afresh (a jump far away, a refresh) frees the row, and a Shift+click
// then picks from that record to the clicked one, loading what lies between.
TEST_F(DBGridSelectionTest, APartialWindowRangeStartsAtTheRecordClickedBeforeAReload) {
    const TScroll reloads[] = {
        {"the dataset's Last", [this] { Data->Query->Last(); }},
        {"Ctrl+End", [this] { Key(VK_END, MK_CONTROL); }},
        {"a refresh", [this] { Data->Query->Refresh(); }},
    };
    for (const TScroll& reload : reloads) {
        SCOPED_TRACE(reload.Name);
        Open(1000, [](TcvDBGrid& grid) { grid.SetOptionsDB(grid.OptionsDB() + edgoPartialLoad); });
        Click(2);
        const int anchor = Data->CurrentId();
        reload.Do();
        ProcessMessages();
        const int row = Grid->GetFocusedRowIndex();
        Click(row > 4 ? row - 3 : row + 3, MK_SHIFT);
        const int clicked = Data->CurrentId();
        ASSERT_NE(clicked, anchor);
        ASSERT_EQ(Grid->SelectedCount(), std::abs(clicked - anchor) + 1);
        for (int i = 0; i < Grid->SelectedCount(); ++i)
            EXPECT_NE(Grid->SelectedList().Objects(i), nullptr) << "pick " << i + 1 << " has no row";
        EXPECT_EQ(ExportedIds(), Ids(std::min(anchor, clicked), std::max(anchor, clicked)));
    }
}

// A plain page key leaves no start for a range: a Shift+click then picks
// from the row focused before it, in every loading mode.
TEST_F(DBGridSelectionTest, AShiftClickWithoutAStartPicksFromTheRowFocusedBefore) {
    for (const TLoadingMode& mode : LoadingModes) {
        SCOPED_TRACE(mode.Name);
        Open(1000, KeyedIn(mode));
        Click(2);
        Key(VK_NEXT);
        const int before = Data->CurrentId();
        Click(3, MK_SHIFT);
        const int clicked = Data->CurrentId();
        ASSERT_LT(clicked, before);
        EXPECT_EQ(ExportedIds(), Ids(clicked, before));
    }
}

// A range whose anchor record went (the window loaded afresh without it)
// starts at the clicked record, as in the record-buffer mode.
TEST_F(DBGridSelectionTest, APartialWindowRangeWhoseAnchorWentStartsAtTheClickedRecord) {
    Open(1000, [](TcvDBGrid& grid) { grid.SetOptionsDB(grid.OptionsDB() + edgoPartialLoad); });
    Click(2);
    Data->Query->Delete();
    ProcessMessages();
    Click(6, MK_SHIFT);
    const std::string clicked = std::to_string(Data->CurrentId());
    EXPECT_EQ(ExportedIds(), clicked);
}

// A grouped grid whose highlight the program placed: a Ctrl key onto a
// group row puts the current record on the group's first record, and the
// highlight and what an action takes go with it. No group row is picked.
TEST_F(DBGridSelectionTest, TheProgramsHighlightFollowsTheCurrentRecordOntoGroupRows) {
    for (const bool bookmarks : {false, true}) {
        SCOPED_TRACE(bookmarks ? "picked by bookmarks" : "picked by key values");
        Open(1000, [bookmarks](TcvDBGrid& grid) {
            grid.SetKeyField("ID");
            grid.SetUseBookmarks(bookmarks);
            grid.ColumnByFieldName("Qty")->SetGroupIndex(0);
        });
        // A hundred groups of ten records, all collapsed: the rows are group rows.
        Data->Connection->Execute("update T set Qty = (ID + 9) / 10");
        Data->Query->Close();
        Data->Query->Open();
        ProcessMessages();
        ASSERT_TRUE(Grid->IsLoadAllMode());
        // The one row picked, and what an action takes, is the current record.
        const auto expectCurrentRecordPicked = [this] {
            ASSERT_EQ(Grid->SelectedCount(), 1);
            EXPECT_EQ(static_cast<TcvDBGridNode*>(Grid->GetSelectedNode(0))->KeyText,
                      std::to_string(Data->CurrentId()));
            EXPECT_EQ(Grid->ActedOnRows(), std::vector<std::string>{Data->Query->Bookmark()});
        };
        expectCurrentRecordPicked();
        const struct {
            const char* Keys;
            std::vector<Word> Ctrl;
            int Current; // the group's first record
        } moves[] = {{"Ctrl+End", {VK_END}, 991}, {"Ctrl+End, Ctrl+Up", {VK_END, VK_UP}, 981}};
        for (const auto& move : moves) {
            SCOPED_TRACE(move.Keys);
            Key(VK_HOME, MK_CONTROL);
            for (const Word key : move.Ctrl)
                Key(key, MK_CONTROL);
            ASSERT_TRUE(Grid->IsGroupNode(Grid->FocusedNode()));
            ASSERT_EQ(Data->CurrentId(), move.Current);
            expectCurrentRecordPicked();
            EXPECT_FALSE(Grid->IsNodeSelected(Grid->FocusedNode()));
        }
    }
}

} // namespace
} // namespace gridtest

namespace gridtest {
namespace {

// Another control moves the dataset; the grid's own clicks do not count as
// such a move.
TEST_F(DBGridSelectionTest, SyncSelectionKeepsTheCurrentRecordSelectedAfterAnotherControlsMove) {
    struct Case {
        const char* Name;
        bool Sync;
        int MoveBy; // from ID 4, the row clicked last
        const char* Ids;
        int Reports;
    };
    const Case cases[] = {
        {"without the option the selection stays", false, 2, "2 4", 0},
        {"a move elsewhere selects the current record alone", true, 2, "6", 1},
        {"a move onto a selected record keeps the selection", true, -2, "2 4", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(10, [&c](TcvDBGrid& Grid) {
            if (c.Sync) Grid.SetOptionsDB(Grid.OptionsDB() + edgoSyncSelection);
        });
        Click(1);
        Click(3, MK_CONTROL);
        ASSERT_EQ(ExportedIds(), "2 4");
        int reports = 0;
        Grid->OnSelectedCountChange = [&reports](TObject*) { ++reports; };
        Data->Query->MoveBy(c.MoveBy);
        ProcessMessages();
        Grid->OnSelectedCountChange = nullptr;
        EXPECT_EQ(ExportedIds(), c.Ids);
        EXPECT_EQ(reports, c.Reports);
    }
}

// A Shift step in a partial window makes its range by loading the window
// again around the current record: the step goes on from the record's new
// row, one row on, with both records picked.
TEST_F(DBGridSelectionTest, ShiftArrowsInAPartialWindowMoveOneRowAndPickBoth) {
    struct Case {
        int Downs; // plain Down keys from the first record
        std::vector<TStroke> Keys;
        int Current;
        const char* Picked;
    };
    const Case cases[] = {
        {1, {{VK_UP, MK_SHIFT}}, 1, "1 2"},
        {1, {{VK_DOWN, MK_SHIFT}}, 3, "2 3"},
        {5, {{VK_UP, MK_SHIFT}}, 5, "5 6"},
        {5, {{VK_DOWN, MK_SHIFT}}, 7, "6 7"},
        {60, {{VK_UP, MK_SHIFT}}, 60, "60 61"},
        {60, {{VK_DOWN, MK_SHIFT}}, 62, "61 62"},
        {5, {{VK_DOWN, MK_SHIFT}, {VK_DOWN, MK_SHIFT}, {VK_DOWN, MK_SHIFT}}, 9, "6 7 8 9"},
        {60, {{VK_UP, MK_SHIFT}, {VK_UP, MK_SHIFT}}, 59, "59 60 61"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Downs) + " down, then " + std::to_string(c.Keys.size()) + " Shift keys to " +
                     std::to_string(c.Current));
        Open(1000, [](TcvDBGrid& grid) { grid.SetOptionsDB(grid.OptionsDB() + edgoPartialLoad); });
        for (int i = 0; i < c.Downs; ++i)
            Key(VK_DOWN);
        for (const TStroke& key : c.Keys)
            Key(key.Vk, key.Keys);
        EXPECT_EQ(Data->CurrentId(), c.Current);
        EXPECT_TRUE(Grid->IsNodeSelected(Grid->FocusedNode()));
        EXPECT_EQ(ExportedIds(), c.Picked);
    }
}

} // namespace
} // namespace gridtest
