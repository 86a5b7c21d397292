// The record-buffer mode end to end: the rows are the data link's buffer,
// reading a row leaves the current record alone, scroll codes move the
// dataset and the focus follows whoever moved it.
#include "tests/dbgrid/ShownGrid.h"

#include "platform/ui/Focus.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/testhooks/WmTestHooks.h"
#include "platform/ui/StdCtrls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A grid with columns ID and Name in the record-buffer mode.
class BufferGrid : public gridtest::TShownGrid {
public:
    // A shown grid over RowCount records, with ID and Name columns, in the record-buffer mode.
    explicit BufferGrid(int RowCount) : TShownGrid(RowCount, 200, {"ID", "Name"}) {}

    TDataLink* Link() const { return Grid->GetDataLink(); }
    // The ID of a row's record, read the way painting reads it.
    int RowId(int Row) {
        Grid->BeginNodeAccess(Grid->Items(Row));
        const int id = Data.CurrentId();
        Grid->EndNodeAccess(Grid->Items(Row));
        return id;
    }
    int FocusedId() { return RowId(Grid->FocusedNode()->Index()); }
};

// With 100 records, the rows are exactly the rows that fit, the link buffers that many, and row i
// holds ID i + 1. With 3 records, there are 3 rows.
TEST(DBGridBufferTest, RowsAreTheBufferRowsThatFitNeverOnePerRecord) {
    BufferGrid many(100);
    const int rows = many.Grid->Count();
    EXPECT_GT(rows, 2);
    EXPECT_LT(rows, 100);
    EXPECT_EQ(rows, many.Grid->VisibleRowCount());
    EXPECT_EQ(many.Link()->BufferCount(), rows);
    for (int row = 0; row < rows; ++row)
        EXPECT_EQ(many.RowId(row), row + 1);

    BufferGrid few(3);
    EXPECT_EQ(few.Grid->Count(), 3);
    EXPECT_EQ(few.RowId(2), 3);
    // Records appended to a short dataset join the rows; a full grid stays full.
    for (BufferGrid* grid : {&few, &many})
        for (int id = 101; id <= 102; ++id) {
            grid->Data.Query->Append();
            grid->Data.Query->FieldByName("ID")->SetAsInteger(id);
            grid->Data.Query->Post();
        }
    EXPECT_EQ(few.Grid->Count(), 5);
    EXPECT_EQ(few.RowId(4), 102);
    EXPECT_EQ(many.Grid->Count(), rows);
}

TEST(DBGridBufferTest, ReadingAndPaintingRowsLeaveTheCurrentRecordAlone) {
    BufferGrid grid(100);
    // Makes record 4 current, which is buffer index 3.
    grid.Data.Query->MoveBy(3);
    // A handler sees the painted row's record, whatever row is current.
    int paintedCells = 0;
    int otherRecords = 0;
    // Reads each painted row's value and counts any cell painted while the current record is not
    // that row's. The top row holds ID 1, so row n holds ID n + 1.
    grid.Grid->OnCustomDrawCell = [&](TObject*, TCanvas*, const TRect&, TcvTreeListNode* node, TcvTreeListColumn*,
                                      bool, bool, bool, std::string&, TColor&, TFont*, TAlignment&, bool&) {
        Variant value;
        node->GetValue(0, value);
        ++paintedCells;
        if (grid.Data.CurrentId() != node->Index() + 1) ++otherRecords;
    };
    InvalidateRect(grid.Grid->Handle(), nullptr, true);
    UpdateWindow(grid.Grid->Handle());
    EXPECT_GT(paintedCells, 0);
    EXPECT_EQ(otherRecords, 0);
    EXPECT_EQ(grid.RowId(0), 1);
    // After painting, record 4 is still current and still the focused row.
    EXPECT_EQ(grid.Data.CurrentId(), 4);
    EXPECT_EQ(grid.Link()->ActiveRecord(), 3);
    EXPECT_EQ(grid.FocusedId(), 4);
}

// Starts at the first record, or at the last when FromLast is set, and sends Code to the vertical
// bar.
struct ScrollCase {
    const char* Name;
    bool FromLast;
    int Code;
    // The expected top row's record and current record; Page stands for the rows that fit.
    int (*Top)(int Page);
    int (*Current)(int Page);
};

TEST(DBGridBufferTest, ScrollCodesMoveTheViewByALineOrAPage) {
    // With 10 rows fitting: line down from the first gives top 2 and current 11. Line up from the
    // last gives top and current 90. Page down gives top 11 and current 20. Page up from the last
    // gives top and current 81. Bottom gives top 91 and current 100.
    const ScrollCase cases[] = {
        {"line down: the current record lands on the new bottom row", false, SB_LINEDOWN, [](int) { return 2; },
         [](int page) { return page + 1; }},
        {"line up: on the new top row", true, SB_LINEUP, [](int page) { return 100 - page; },
         [](int page) { return 100 - page; }},
        {"page down: the next rows", false, SB_PAGEDOWN, [](int page) { return page + 1; },
         [](int page) { return 2 * page; }},
        {"page up: the rows before", true, SB_PAGEUP, [](int page) { return 101 - 2 * page; },
         [](int page) { return 101 - 2 * page; }},
        {"bottom", false, SB_BOTTOM, [](int page) { return 101 - page; }, [](int) { return 100; }},
        {"top", true, SB_TOP, [](int) { return 1; }, [](int) { return 1; }},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.Name);
        BufferGrid grid(100);
        if (c.FromLast) grid.Data.Query->Last();
        grid.VScroll(c.Code);
        const int page = grid.Grid->VisibleRowCount();
        EXPECT_EQ(grid.RowId(0), c.Top(page));
        EXPECT_EQ(grid.Data.CurrentId(), c.Current(page));
        // In every case the focused row is the current record.
        EXPECT_EQ(grid.FocusedId(), grid.Data.CurrentId());
    }
}

TEST(DBGridBufferTest, ScrolledRowsShowWhatAFullPaintShows) {
    // The rows move by whole rows, and what showed below the last one goes.
    BufferGrid grid(100);
    // Starting at record 41 leaves room to scroll both ways by a line and by a page.
    grid.Data.Query->MoveBy(40);
    for (const int code : {SB_LINEDOWN, SB_LINEUP, SB_PAGEDOWN, SB_PAGEUP}) {
        SCOPED_TRACE(code);
        grid.VScroll(code);
        UpdateWindow(grid.Grid->Handle());
        // Captures the pixels drawn by the scroll's partial repaint. These are then compared
        // against a full repaint of the same state.
        const std::vector<uint32_t> scrolled = platform_ui::test::BackingPixels(grid.Grid->Handle());
        InvalidateRect(grid.Grid->Handle(), nullptr, true);
        UpdateWindow(grid.Grid->Handle());
        EXPECT_TRUE(scrolled == platform_ui::test::BackingPixels(grid.Grid->Handle()));
    }
}

// Drags the thumb 60 pixels down from its top position in 10 steps. AfterScroll must fire at least
// twice before release, already past record 1, and the last record seen is the current one.
TEST(DBGridBufferTest, DraggingTheRealThumbMovesTheRowsBeforeItIsLetGo) {
    BufferGrid grid(100);
    std::vector<int> seen;
    grid.Data.Query->AfterScroll = [&](TDataSet* d) { seen.push_back(d->RecNo()); };
    gridtest::DragThumb(grid.Grid, gridtest::ThumbAtTopY(), gridtest::ThumbAtTopY() + 60, 10);
    ASSERT_GE(seen.size(), 2u) << "the rows moved while the thumb was dragged";
    EXPECT_GT(seen.front(), 1);
    EXPECT_EQ(grid.Data.CurrentId(), seen.back());
}

// Drags the thumb to the window's bottom in 3 steps. Records must only rise, no step may exceed
// 4999 (the first jump from the top counts too), and the drag ends on record 100000.
TEST(DBGridBufferTest, TheThumbOfAHundredThousandRecordsReachesEveryPartAndStaysWhereItIsLetGo) {
    gridtest::TManyRecordsGrid grid(100000);
    ASSERT_TRUE(grid.Grid->IsBufferMode());
    std::vector<int> seen;
    grid.Data.Query->AfterScroll = [&](TDataSet* d) { seen.push_back(d->RecNo()); };
    TRect window;
    GetWindowRect(grid.Grid->Handle(), window);
    gridtest::DragThumb(grid.Grid, gridtest::ThumbAtTopY(), window.Height(), 3);
    ASSERT_GE(seen.size(), 20u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "never back towards the top";
    int widest = seen.front();
    for (size_t i = 1; i < seen.size(); ++i)
        widest = std::max(widest, seen[i] - seen[i - 1]);
    EXPECT_LT(widest, 5000) << "every part of the list passes by";
    EXPECT_EQ(seen.back(), 100000);
    EXPECT_EQ(grid.Data.CurrentId(), 100000);

    // Let go three quarters down: the rows stay there, past 65,536.
    grid.Data.Query->First();
    seen.clear();
    // From the first record again, the thumb is let go three quarters down. The current record
    // must lie between 65536 and 100000.
    gridtest::DragThumb(grid.Grid, gridtest::ThumbAtTopY(), window.Height() * 3 / 4, 3);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(grid.Data.CurrentId(), 65536);
    EXPECT_LT(grid.Data.CurrentId(), 100000);
    EXPECT_EQ(grid.Data.CurrentId(), seen.back());
    TScrollInfo info;
    info.fMask = SIF_POS;
    grid.Grid->GetScrollInfo(SB_VERT, info);
    // The bar's position reads back as the current record number, so the thumb stays where it was
    // let go.
    EXPECT_EQ(info.nPos, grid.Data.CurrentId());
}

TEST(DBGridBufferTest, OneClickOnAnArrowMovesTheRowsByOne) {
    // The desktop's press and release come in one batch, both read before
    // the press starts the bar's loop: the release must still end it.
    BufferGrid grid(100);
    int moves = 0;
    grid.Data.Query->AfterScroll = [&](TDataSet*) {
        if (++moves > 5) ReleaseCapture(); // a loop that missed the release ends here
    };
    TRect window;
    GetWindowRect(grid.Grid->Handle(), window);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // A point inside the bottom arrow of the vertical bar, in window coordinates.
    const TPoint arrow{window.Width() - bar / 2 - 2, window.Height() - bar / 2 - 2};
    using platform_ui::test::PostQtMouse;
    using platform_ui::test::TMouseEventKind;
    // Both events are posted before any is processed, so they sit in the queue together.
    PostQtMouse(grid.Grid->Handle(), TMouseEventKind::Press, arrow, MK_LBUTTON, MK_LBUTTON);
    PostQtMouse(grid.Grid->Handle(), TMouseEventKind::Release, arrow, MK_LBUTTON, 0);
    ProcessMessages();
    // Exactly one move, so the top row now holds ID 2.
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(grid.RowId(0), 2);
}

TEST(DBGridBufferTest, ScrollingTakesTheFocusAndMovesNothingWhileAnotherControlKeepsIt) {
    // An edit to the grid's right takes the focus. When its OnExit takes the focus back, scrolling
    // to the bottom must leave record 1 current and the focus on the edit. Otherwise record 100
    // becomes current and the grid takes the focus.
    for (const bool keeps : {false, true}) {
        SCOPED_TRACE(keeps ? "the edit keeps the focus" : "the edit lets it go");
        BufferGrid grid(100);
        auto* edit = new TEdit(grid.Form.get());
        edit->SetParent(grid.Form.get());
        edit->SetBounds(410, 0, 80, 24);
        edit->SetFocus();
        // A validating control takes the focus back when it is left.
        if (keeps) edit->OnExit = [edit](TObject*) { edit->SetFocus(); };
        ProcessMessages();
        ASSERT_EQ(GetFocus(), edit->Handle());
        grid.VScroll(SB_BOTTOM);
        ProcessMessages();
        EXPECT_EQ(grid.Data.CurrentId(), keeps ? 1 : 100);
        EXPECT_EQ(GetFocus() == grid.Grid->Handle(), !keeps);
        // Cleared so the form's teardown cannot run the refocusing handler.
        edit->OnExit = nullptr;
    }
}

// A focus request from the Name field focuses the grid's second column, 1, and opens the editor
// with the keyboard focus.
TEST(DBGridBufferTest, AFieldsFocusRequestFocusesItsColumnAndOpensTheEditor) {
    BufferGrid grid(10);
    grid.Data.Query->FieldByName("Name")->FocusControl();
    ProcessMessages();
    EXPECT_EQ(grid.Grid->GetFocusedAbsoluteIndex(), 1);
    ASSERT_NE(grid.Grid->InplaceEditor(), nullptr);
    EXPECT_TRUE(grid.Grid->IsEditing());
    EXPECT_EQ(GetFocus(), grid.Grid->InplaceEditor()->Handle());
}

TEST(DBGridBufferTest, ScrollBarShowsTheRecordNumberInTheRecordCount) {
    BufferGrid grid(100);
    // Record 42 becomes current. The range is 1 to 100 + page − 1, so with a page of rows the
    // highest position is 100. With 10 rows fitting, nMax is 109.
    grid.Data.Query->MoveBy(41);
    TScrollInfo info;
    info.fMask = SIF_ALL;
    grid.Grid->GetScrollInfo(SB_VERT, info);
    const int page = grid.Grid->VisibleRowCount();
    EXPECT_EQ(info.nMin, 1);
    EXPECT_EQ(int(info.nPage), page);
    EXPECT_EQ(info.nMax, 100 + page - 1);
    EXPECT_EQ(info.nPos, 42);
}

TEST(DBGridBufferTest, RecordsThatAllFitLeaveNothingToScroll) {
    for (const int records : {1, 2, 100}) {
        SCOPED_TRACE(records);
        BufferGrid grid(records);
        TScrollInfo info;
        info.fMask = SIF_ALL;
        grid.Grid->GetScrollInfo(SB_VERT, info);
        // The bar scrolls only when the range is longer than a page, which must be exactly when
        // the records outnumber the rows that fit.
        const bool scrolls = info.nMax - info.nMin + 1 > int(info.nPage);
        EXPECT_EQ(scrolls, records > grid.Grid->VisibleRowCount());
    }
}

// The edit keeps the focus. One wheel notch down (−120) over the grid must move the top row by the
// desktop's wheel line count, and a notch up must bring it back to ID 1.
TEST(DBGridBufferTest, TheWheelOverTheListScrollsItsRowsByTheDesktopsLines) {
    BufferGrid grid(100);
    auto* edit = new TEdit(grid.Form.get());
    edit->SetParent(grid.Form.get());
    edit->SetBounds(410, 0, 80, 24);
    edit->SetFocus();
    ProcessMessages();
    UINT lines = 0;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    platform_ui::test::SendQtWheel(grid.Grid->Handle(), {50, 50}, -120);
    ProcessMessages();
    EXPECT_EQ(grid.RowId(0), 1 + int(lines)) << "the view moved down by the lines, with no click first";
    platform_ui::test::SendQtWheel(grid.Grid->Handle(), {50, 50}, 120);
    ProcessMessages();
    EXPECT_EQ(grid.RowId(0), 1);
    EXPECT_EQ(grid.FocusedId(), grid.Data.CurrentId());
}

TEST(DBGridBufferTest, AnotherControlsMoveMovesTheFocus) {
    BufferGrid grid(100);
    // A second link on the same data source while the dataset is moved directly. The focused row
    // must follow each move: to 3, then to the last row at 100, then to 99.
    TDataLink other;
    other.SetDataSource(grid.Data.Source.get());
    grid.Data.Query->MoveBy(2);
    EXPECT_EQ(grid.FocusedId(), 3);
    grid.Data.Query->Last();
    EXPECT_EQ(grid.Grid->FocusedNode()->Index(), grid.Grid->Count() - 1);
    EXPECT_EQ(grid.FocusedId(), 100);
    grid.Data.Query->Prior();
    EXPECT_EQ(grid.FocusedId(), 99);
    // Detached before the link goes out of scope.
    other.SetDataSource(nullptr);
}

// Focusing row 4 makes record 5 current. Focusing row 2's node makes record 3 current.
TEST(DBGridBufferTest, FocusingARowMovesTheDataSet) {
    BufferGrid grid(100);
    grid.Grid->SetFocusedRowIndex(4);
    EXPECT_EQ(grid.Data.CurrentId(), 5);
    EXPECT_EQ(grid.FocusedId(), 5);
    grid.Grid->Items(2)->SetFocused(true);
    EXPECT_EQ(grid.Data.CurrentId(), 3);
}

TEST(DBGridBufferTest, ArrowKeysPastTheRowsMoveTheDataSet) {
    BufferGrid grid(100);
    // Puts the current record on the bottom row.
    grid.Data.Query->MoveBy(grid.Grid->Count() - 1);
    const int last = grid.Data.CurrentId();
    // Down past the bottom row moves the dataset on by one and scrolls the rows up by one, so the
    // top row holds ID 2.
    SendMessage(grid.Grid->Handle(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(grid.Data.CurrentId(), last + 1);
    EXPECT_EQ(grid.RowId(0), 2);
    EXPECT_EQ(grid.FocusedId(), last + 1);
    grid.Data.Query->First();
    // Up on the first record leaves it current and sets Bof.
    SendMessage(grid.Grid->Handle(), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(grid.Data.CurrentId(), 1);
    EXPECT_TRUE(grid.Data.Query->Bof());
}

TEST(DBGridBufferTest, ARecordDeletedThroughTheDataSetLeavesTheSelection) {
    BufferGrid grid(20);
    // Rows 2, 4 and 6 selected by their bookmarks, as the selection keeps them.
    for (int row : {1, 3, 5}) {
        // The scope makes buffer row `row` active, so Bookmark reads that row's record. Rows 1, 3
        // and 5 give IDs 2, 4 and 6.
        TActiveRecordScope scope(grid.Link(), row);
        grid.Grid->SelectedList().AddObject(grid.Data.Query->Bookmark(), grid.Grid->Items(row));
    }
    ASSERT_EQ(grid.Grid->SelectedCount(), 3);
    // Makes record 4 current, so the delete removes a selected record.
    grid.Data.Query->MoveBy(3);
    grid.Data.Query->Delete();
    ASSERT_EQ(grid.Grid->SelectedCount(), 2);
    // The export loop meets only rows that still exist.
    for (int i = 0; i < grid.Grid->SelectedCount(); ++i) {
        grid.Data.Query->SetBookmark(grid.Grid->GetSelectedRow(i));
        EXPECT_NE(grid.Data.CurrentId(), 4);
    }
}

} // namespace
