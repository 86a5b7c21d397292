// The tree list's scrolling: rows that fit, the two scroll bars, the top row
// and LeftCoord with their window scrolls. Rows scroll by whole rows (their
// heights may differ), the bands by pixels between the fixed bands.
#include "treelist/TreeList.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"

#include <algorithm>

// Visible rows -------------------------------------------------------------------

void TCustomcvTreeList::CountRowsFitting(TcvTreeListNode* Node, int Height, int& Partly, int& Fully) {
    // Partly counts the rows that show at least in part and Fully those wholly inside Height,
    // walking down from Node. With rows 20 high and Height 50, two rows end at y 40; the third
    // would end at 60, but it starts at 40 <= 50, so it counts partly: Partly 3, Fully 2.
    Partly = 0;
    Fully = 0;
    int y = 0;
    for (TcvTreeListNode* node = Node; node; node = GetNextVisibleNode(node)) {
        const int h = GetRowHeight(node, FDefaultRowHeight, false);
        if (y + h > Height) {
            // A row that starts exactly at Height (y == Height) still counts as partly visible.
            if (y <= Height) ++Partly;
            return;
        }
        y += h;
        ++Partly;
        ++Fully;
    }
    // Everything from Node down fits: the rows above it fill what is left,
    // so the page does not shrink at the end.
    for (TcvTreeListNode* node = GetPrevVisibleNode(Node); node; node = GetPrevVisibleNode(node)) {
        const int h = GetRowHeight(node, FDefaultRowHeight, false);
        // Going up, only whole rows are added, so Partly and Fully grow together. With ten rows of
        // 20, Height 50 and Node the last row: one row is counted going down, one more above it,
        // and the next would end at 60, so both counts end at 2.
        if (y + h > Height) return;
        y += h;
        ++Partly;
        ++Fully;
    }
}

void TCustomcvTreeList::CalcVisibleRows() {
    CountRowsFitting(FTopNode, CalcRectInfo().Rows.Height(), FPartVisibleRowCount, FVisibleRowCount);
    // Both counts are kept at least 1, because a row taller than the whole area gives Fully 0.
    // This way the page used by the vertical bar and by GetLastTopRowIndex is at least one row.
    FPartVisibleRowCount = std::max(FPartVisibleRowCount, 1);
    FVisibleRowCount = std::max(FVisibleRowCount, 1);
}

// The vertical bar works in rows, not pixels. With 30 visible rows and 10 fitting, Min 0, Max 29
// and Page 10 let Position run from 0 to 20, the same limit GetLastTopRowIndex gives. When all
// rows fit, Max is 0.
void TCustomcvTreeList::GetVertScrollInfo(int& Min, int& Max, int& Page, int& Position) {
    // Page comes from FVisibleRowCount, so the rows are recounted first.
    CalcVisibleRows();
    const int rows = GetVisibleRowCount();
    Min = 0;
    Page = FVisibleRowCount;
    Max = rows > Page ? rows - 1 : 0;
    Position = GetTopRowIndex();
}

bool TCustomcvTreeList::IsLastNode(const TcvTreeListNode* Node) const {
    // A null Node is never the last one, even when the tree has no visible node.
    return Node && Node == GetLastVisibleNode();
}

// Positive N sums the heights of the N rows just above FTopNode, which come into view when the top
// moves up, and gives a downward shift. Negative N sums the -N rows from FTopNode down, which
// leave the view, and returns the sum negative. The walk stops early where the rows run out. It
// reads FTopNode, so callers take it before moving the top.
int TCustomcvTreeList::GetRowsPixelDistance(int N) {
    int distance = 0;
    if (N >= 0) {
        TcvTreeListNode* node = GetPrevVisibleNode(FTopNode);
        for (int i = 0; i < N && node; ++i, node = GetPrevVisibleNode(node))
            distance += GetRowHeight(node, FDefaultRowHeight, false);
        return distance;
    }
    TcvTreeListNode* node = FTopNode;
    for (int i = 0; i < -N && node; ++i, node = GetNextVisibleNode(node))
        distance += GetRowHeight(node, FDefaultRowHeight, false);
    return -distance;
}

// Finds the top row index that makes Row the last wholly shown row, walking up and adding heights
// until they exceed the rows area. With an area of 100 and rows of 30, Row 10 gives sums 30, 60,
// 90, 120, so top is 8 and rows 8 to 10 take 90.
int TCustomcvTreeList::GetTopRowShowingLast(int Row) {
    TcvTreeListNode* node = GetRowNode(Row);
    // A Row with no node gives 0.
    if (!node) return 0;
    const int height = CalcRectInfo().Rows.Height();
    int top = Row;
    // Row itself always counts, even if it is taller than the area, so the result is never above
    // Row.
    int sum = GetRowHeight(node, FDefaultRowHeight, false);
    for (node = GetPrevVisibleNode(node); node; node = GetPrevVisibleNode(node)) {
        sum += GetRowHeight(node, FDefaultRowHeight, false);
        if (sum > height) break;
        --top;
    }
    // A negative top falls back to a page counted in FVisibleRowCount.
    return top < 0 ? Row - FVisibleRowCount + 1 : top;
}

// Scroll bars ----------------------------------------------------------------------

namespace {

// Writes the bar only when range, page or position changed.
void WriteScrollBar(TCustomcvContainer& Control, int Bar, int Min, int Max, int Page, int Position) {
    // The bar's current state is read first, so an unchanged bar gets no SetScrollInfo call and no
    // redraw.
    TScrollInfo current;
    current.fMask = SIF_ALL;
    Control.GetScrollInfo(Bar, current);
    if (current.nMin == Min && current.nMax == Max && int(current.nPage) == Page && current.nPos == Position) return;
    TScrollInfo info;
    info.fMask = SIF_ALL;
    info.nMin = Min;
    info.nMax = Max;
    // nPage is unsigned, so a negative page is written as 0.
    info.nPage = UINT(std::max(Page, 0));
    info.nPos = Position;
    Control.SetScrollInfo(Bar, info, true);
}

} // namespace

// Left is where the scrolling bands start, after the indicator and any fixed left band.
// FixedRightLeft is where a fixed right band starts: the bands' right end, clipped to the client,
// minus that band's width. Band 0 carries the group indent. Example: client 0..500, indicator 12,
// fixed band 0 of 100 with indent 20, total 400 and a fixed right band of 80. Then Left is 132 and
// FixedRightLeft is min(500, 412) - 80 = 332.
void TCustomcvTreeList::ScrollingBandsSpan(int& Left, int& Right, int& FixedRightLeft) const {
    const TRect client = ClientRect();
    const int left = client.Left + FIndicatorWidth;
    const int fixedLeft = GetFixedLeftBandIndex();
    const int fixedRight = GetFixedRightBandIndex();
    const auto shownWidth = [this](int band) { return GetBandWidth(band) + (band == 0 ? GetGroupIndentWidth() : 0); };
    Left = left + (fixedLeft >= 0 ? shownWidth(fixedLeft) : 0);
    FixedRightLeft =
        fixedRight >= 0 ? std::min(client.Right, left + GetTotalBandsWidth()) - shownWidth(fixedRight) : client.Right;
    // Right never falls below Left, so the scrolling width is never negative.
    Right = std::max(Left, FixedRightLeft);
}

int TCustomcvTreeList::GetVisibleWidth() const {
    const TRect area = GetScrollingBandsRect();
    return area.Right - area.Left;
}

// The rect keeps the client's height below the group panel; the fixed right band's start is not
// needed here.
TRect TCustomcvTreeList::GetScrollingBandsRect() const {
    TRect rect = ClientRect();
    int fixedRightLeft = 0;
    ScrollingBandsSpan(rect.Left, rect.Right, fixedRightLeft);
    rect.Top += FGroupPanelHeight;
    return rect;
}

// The horizontal bar works in pixels of the scrolling bands. With 800 scrollable and 300 visible,
// range 0..799 and page 300 let the position reach 500, the limit that SetLeftCoord and
// ClampScrollPositions use.
void TCustomcvTreeList::UpdateHorzScrollBar() {
    if (!HandleAllocated() || !IsHorzScrollBarWanted()) return;
    const int scrollable = GetScrollableBandsWidth();
    const int visible = GetVisibleWidth();
    WriteScrollBar(*this, SB_HORZ, 0, scrollable > visible ? scrollable - 1 : 0, visible, FLeftCoord);
}

void TCustomcvTreeList::UpdateVertScrollBar() {
    if (!HandleAllocated() || !IsVertScrollBarWanted()) return;
    int min = 0;
    int max = 0;
    int page = 0;
    int position = 0;
    GetVertScrollInfo(min, max, page, position);
    WriteScrollBar(*this, SB_VERT, min, max, page, position);
}

void TCustomcvTreeList::UpdateScrollBars() {
    if (!HandleAllocated()) return;
    // Only a bar shown or hidden changes the room the other one has.
    const TRect client = ClientRect();
    UpdateHorzScrollBar();
    UpdateVertScrollBar();
    // An unchanged client area means no bar appeared or vanished, so the first pass stands;
    // otherwise both bars are written again for the new room.
    if (ClientRect() == client) return;
    UpdateHorzScrollBar();
    UpdateVertScrollBar();
}

void TCustomcvTreeList::RemoveScrollBarsWhenFitting() {
    // This works only with fixed row heights and both bars shown. It checks whether all rows and
    // bands would fit if the room the bars take were given back, and if so drops both bar styles.
    if (!HandleAllocated() || IsRowHeightVariable()) return;
    const auto style = DWORD(GetWindowLong(FHandle, GWL_STYLE));
    if ((style & (WS_HSCROLL | WS_VSCROLL)) != (WS_HSCROLL | WS_VSCROLL)) return;
    const int wider = GetSystemMetrics(SM_CXVSCROLL);
    const int higher = GetSystemMetrics(SM_CYHSCROLL);
    int partly = 0;
    int fully = 0;
    // Rows are counted from the first row, not the top row, in the rows area plus the horizontal
    // bar's height; every visible row must fit wholly.
    CountRowsFitting(Items(0), CalcRectInfo().Rows.Height() + higher, partly, fully);
    // The bands must fit in the visible width plus the vertical bar's width.
    if (fully < GetVisibleRowCount() || GetScrollableBandsWidth() > GetVisibleWidth() + wider) return;
    SetWindowLong(FHandle, GWL_STYLE, LONG_PTR(style & ~(WS_HSCROLL | WS_VSCROLL)));
    // SWP_FRAMECHANGED makes the window recompute its frame for the new style, without moving or
    // resizing it.
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Positions ----------------------------------------------------------------------------

int TCustomcvTreeList::GetLastTopRowIndex() const {
    // With 30 visible rows and 10 fitting, the last top row is 20; the result is never negative.
    return std::max(GetVisibleRowCount() - FVisibleRowCount, 0);
}

// Moves the top node directly, without scrolling, repainting or updating the bars, and tells
// whether it moved.
bool TCustomcvTreeList::ClampTopRow() {
    const int lastTop = GetLastTopRowIndex();
    if (GetTopRowIndex() <= lastTop) return false;
    SetTopVisibleNode(GetRowNode(lastTop));
    return true;
}

// Unlike ClampTopRow, this goes through the setters, which scroll or repaint and update the bars.
void TCustomcvTreeList::ClampScrollPositions() {
    const int lastTop = GetLastTopRowIndex();
    if (GetTopRowIndex() > lastTop) SetTopRowIndex(lastTop);
    const int lastLeft = std::max(GetScrollableBandsWidth() - GetVisibleWidth(), 0);
    if (FLeftCoord > lastLeft) SetLeftCoord(lastLeft);
}

void TCustomcvTreeList::SetLeftCoord(int Value) {
    HideEditor();
    // The editor is hidden first, and Value is clamped to 0..scrollable width minus visible width.
    Value = std::clamp(Value, 0, std::max(GetScrollableBandsWidth() - GetVisibleWidth(), 0));
    if (Value == FLeftCoord) return;
    // The distance is positive when moving left: the content then shifts right by that many
    // pixels.
    const int distance = FLeftCoord - Value;
    FLeftCoord = Value;
    UpdateScrollBars();
    // During an update the new value is only stored and the bars are updated; no painting or
    // change event follows.
    if (IsUpdating()) return;
    const bool noFixedBand = GetFixedLeftBandIndex() < 0 && GetFixedRightBandIndex() < 0;
    // The window is scrolled only when there is no footer and no fixed band and the move is no
    // wider than the visible width; otherwise everything is repainted.
    if (!FShowFooter && std::abs(distance) <= GetVisibleWidth() && noFixedBand)
        ScrollBands(distance);
    else
        Invalidate();
    DoChangeLeftCoord();
}

void TCustomcvTreeList::SetTopRowIndex(int Value) {
    HideEditor();
    Value = std::max(Value, 0);
    const int rows = GetVisibleRowCount();
    // A value equal to the current index, or a tree with one row or none, changes nothing.
    if (Value == GetTopRowIndex() || rows <= 1) return;
    // The rows are recounted before clamping, so the last top index uses the current area.
    CalcVisibleRows();
    Value = std::min(Value, GetLastTopRowIndex());
    const int moved = GetTopRowIndex() - Value;
    if (moved == 0) return;
    const bool onePage = std::abs(moved) <= FVisibleRowCount;
    // The distance is taken before the top node moves, since it walks from FTopNode. From top 5 to
    // 3, moved is 2 and the distance is the heights of rows 4 and 3, shifting the rows down. A
    // move over more than a page repaints everything instead.
    const int distance = onePage ? GetRowsPixelDistance(moved) : 0;
    const bool scrolls = onePage && HandleAllocated() && !IsUpdating();
    // The focused row is invalidated before and after the scroll, so its drawing is redone at both
    // places.
    if (scrolls) InvalidateNode(FFocusedNode, false);
    SetTopVisibleNode(GetRowNode(Value));
    CalcVisibleRows();
    UpdateScrollBars();
    if (!scrolls) {
        Invalidate();
        return;
    }
    ScrollRows(distance);
    InvalidateNode(FFocusedNode, false);
}

// Window scrolls ---------------------------------------------------------------------------

void TCustomcvTreeList::ScrollRows(int DY) {
    if (!HandleAllocated()) return;
    HideDragFeedback();
    // The guard shows the drag feedback again however the method leaves.
    const TScopeGuard showFeedback([this] { ShowDragFeedback(); });
    const TcvTreeListRectInfo areas = CalcRectInfo();
    // The rect spans from the client's left edge, so the indicator scrolls with the rows.
    const TRect rows{ClientRect().Left, areas.Rows.Top, areas.Rows.Right, areas.Rows.Bottom};
    // SW_INVALIDATE marks the strip that the shift uncovers for repaint.
    ScrollWindowEx(FHandle, 0, DY, &rows, &rows, nullptr, nullptr, SW_INVALIDATE);
    const int fixedLeft = GetFixedLeftBandIndex();
    if (fixedLeft < 0) return;
    const TRect scrolling = GetScrollingBandsRect();
    // With a fixed left band, the strip from the rows' left edge to the scrolling bands is also
    // marked for repaint, without erasing.
    const TRect strip{areas.Rows.Left, rows.Top, scrolling.Left, rows.Bottom};
    InvalidateRect(FHandle, &strip, false);
}

void TCustomcvTreeList::ScrollBands(int DX) {
    if (!HandleAllocated()) return;
    HideDragFeedback();
    const TScopeGuard showFeedback([this] { ShowDragFeedback(); });
    const TRect area = GetScrollingBandsRect();
    // Only the scrolling bands area shifts, so the indicator and any fixed band stay put; the
    // uncovered strip is marked for repaint.
    ScrollWindowEx(FHandle, DX, 0, &area, &area, nullptr, nullptr, SW_INVALIDATE);
}

// Walks from the top row, summing heights, until past the area's bottom. A node above the top row
// or below the view gives all -1. ToBottom stretches the rect to the area's bottom.
TRect TCustomcvTreeList::GetNodeRowRect(const TcvTreeListNode* Node, bool ToBottom) {
    const TRect rows = CalcRectInfo().Rows;
    int top = rows.Top;
    for (TcvTreeListNode* node = FTopNode; node && top < rows.Bottom; node = GetNextVisibleNode(node)) {
        const int height = GetRowHeight(node, FDefaultRowHeight, false);
        if (node == Node) return {rows.Left, top, rows.Right, ToBottom ? rows.Bottom : top + height};
        top += height;
    }
    return {-1, -1, -1, -1};
}
