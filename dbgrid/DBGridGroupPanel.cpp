// The group panel above the headers: its geometry, its painting, the slide
// of the rows when it shows or hides, and the drags that group a column
// (a header dropped on the panel) or ungroup it (a button dragged away).
#include "dbgrid/DBGrid.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Button geometry is relative to the panel: buttons start this far from its left and top edges,
// and each next one steps GroupButtonSpacing to the right (leaving a 4-pixel gap after a 100-wide
// button) and half a header row down.
constexpr int GroupPanelMargin = 8;
constexpr int GroupButtonWidth = 100;
constexpr int GroupButtonSpacing = 104;
// A press on a group button turns into a drag once the pointer leaves this
// square around it.
constexpr int DragThreshold = 5;
// The slide never takes longer than this.
constexpr DWORD SlideTimeLimit = 400;
// A point well outside the client area; it stays in Point when a drop on the group panel is
// refused, so the drop marker is not placed at any button.
constexpr TPoint NoArrow{-100, -100};

} // namespace

// Geometry ---------------------------------------------------------------------------

int TCustomcvDBGrid::GroupPanelHeightFor(int GroupCount, int HeaderRowHeight) {
    // Each group after the first adds half a header row, matching the staircase of buttons; with 2
    // groups and a header row of 20: 10 + 20 + 16 = 46. With no groups: -10 + 20 + 16 = 26.
    return (GroupCount - 1) * (HeaderRowHeight / 2) + HeaderRowHeight + 2 * GroupPanelMargin;
}

// With Position 2 and a header row of 20: left = 8 + 208 = 216 and top = 8 + 20 = 28, giving {216,
// 28, 316, 48}.
TRect TCustomcvDBGrid::GroupButtonRectFor(int Position, int HeaderRowHeight) {
    const int left = GroupPanelMargin + GroupButtonSpacing * Position;
    const int top = GroupPanelMargin + (HeaderRowHeight / 2) * Position;
    return {left, top, left + GroupButtonWidth, top + HeaderRowHeight};
}

// Zero while the panel is hidden, whatever the group count.
int TCustomcvDBGrid::GetGroupPanelHeight() const {
    return FShowGroupPanel ? GroupPanelHeightFor(GroupColumnCount(), HeaderRowHeight()) : 0;
}

int TCustomcvDBGrid::GetGroupIndentWidth() const {
    return GroupColumnCount() * LevelIndent();
}

// Moves the panel-relative rectangle into client coordinates by the panel's current position.
TRect TCustomcvDBGrid::GroupButtonRect(int Position) const {
    const TRect panel = CalcRectInfo().GroupPanel;
    TRect button = GroupButtonRectFor(Position, HeaderRowHeight());
    OffsetRect(button, panel.Left, panel.Top);
    return button;
}

// The panel test first rejects points outside the panel; otherwise the first button containing the
// point wins.
TcvTreeListColumn* TCustomcvDBGrid::GroupColumnAtPoint(int X, int Y) const {
    if (!PtInRect(CalcRectInfo().GroupPanel, {X, Y})) return nullptr;
    for (int position = 0; position < GroupColumnCount(); ++position)
        if (PtInRect(GroupButtonRect(position), {X, Y})) return FGroupColumns[size_t(position)];
    return nullptr;
}

// Counts the buttons whose horizontal centre lies left of X. With centres at 58 and 162, X = 100
// gives 1; X past every centre gives the group count, meaning "append".
int TCustomcvDBGrid::GroupDropPosition(int X) const {
    int position = 0;
    while (position < GroupColumnCount()) {
        const TRect button = GroupButtonRect(position);
        if ((button.Left + button.Right) / 2 >= X) break;
        ++position;
    }
    return position;
}

// Showing and hiding ----------------------------------------------------------------------

void TCustomcvDBGrid::SetShowGroupPanel(bool Value) {
    // A repeated value does nothing, so no slide runs for it.
    if (Value == FShowGroupPanel) return;
    HideEditor();
    FShowGroupPanel = Value;
    if (HandleAllocated()) {
        // Marks the whole client area as painted, so no pending repaint draws between the flag
        // change and the slide.
        ValidateRect(Handle(), nullptr);
        // The slide runs only at run time, outside loading, and while State() is 0.
        if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csDesigning) && State() == 0)
            SlideGroupPanel(Value);
    }
    // The layout is recalculated after the pixels have moved, for the new panel state.
    LayoutChanged();
}

void TCustomcvDBGrid::SlideGroupPanel(bool Showing) {
    // The slide distance is the full panel height for the current group count. The loop can stop
    // short of it once SlideTimeLimit milliseconds have passed.
    const int distance = GroupPanelHeightFor(GroupColumnCount(), HeaderRowHeight());
    const DWORD start = GetTickCount();
    const int direction = Showing ? 1 : -1;
    const TcvTreeListRectInfo areas = CalcRectInfo();
    TRect area = ClientRect();
    // The footer is left out of the scrolled area, so it stays in place.
    if (!IsRectEmpty(areas.Footer)) area.Bottom = areas.Footer.Top;
    // The first step is 1/256 of the area height, but at least 1: a 600-high area steps 2 pixels.
    int step = std::max(area.Height() / 256, 1);
    int scrolled = 0;
    HDC dc = GetDC(Handle());
    // The uncovered strip is filled in the button-shadow colour when showing and in the grid
    // colour when hiding; the brush and DC are freed after the loop.
    HBRUSH strip = CreateSolidBrush(ColorToRGB(Showing ? clBtnShadow : Color()));
    while (scrolled < distance && GetTickCount() - start <= SlideTimeLimit) {
        // Once more than 20 pixels have moved, the step grows by one on each pass, so the slide
        // speeds up.
        if (scrolled > 20) ++step;
        const int rest = distance - scrolled;
        // The whole remainder goes at once when the step exceeds half of it. With distance 46, 40
        // scrolled and a step of 4, the rest is 6; 4 > 3, so the move is 6.
        const int move = step > rest || step > rest / 2 ? rest : step;
        ScrollWindowEx(Handle(), 0, direction * move, &area, &area, nullptr, nullptr, SW_INVALIDATE);
        scrolled += move;
        // When showing, the strip runs from the top down to the total scrolled so far; when
        // hiding, it is the same height at the bottom.
        const TRect uncovered = Showing ? TRect{area.Left, area.Top, area.Right, area.Top + scrolled}
                                        : TRect{area.Left, area.Bottom - scrolled, area.Right, area.Bottom};
        FillRect(dc, &uncovered, strip);
    }
    DeleteObject(strip);
    ReleaseDC(Handle(), dc);
}

// Painting --------------------------------------------------------------------------------

void TCustomcvDBGrid::DrawGroupPanel(TCanvas* ACanvas, const TRect& R, HBRUSH HeaderBrush, HBRUSH ShadowBrush) {
    HDC dc = ACanvas->Handle();
    // A background-draw handler replaces the fill. In the ultra-flat look with the shadow colour,
    // the caller's shadow brush is reused instead of creating one.
    if (OnBackgroundDrawEvent) {
        OnBackgroundDrawEvent(this, ACanvas, R);
    } else if (LookAndFeel() == lfUltraFlat && FGroupPanelColor == clBtnShadow) {
        FillRect(dc, &R, ShadowBrush);
    } else {
        HBRUSH background = CreateSolidBrush(ColorToRGB(FGroupPanelColor));
        FillRect(dc, &R, background);
        DeleteObject(background);
    }
    ACanvas->SetFont(HeaderFont());
    ACanvas->Refresh();
    // Without groups, only the hint is drawn: one line, vertically centred, transparent, with a
    // leading blank.
    if (FGroupColumns.empty()) {
        const std::string text = std::string(" ") + SGroupPanelHint;
        TRect line = R;
        SetTextColor(dc, ColorToRGB(FGroupPanelFontColor));
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, text, &line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
        return;
    }
    // Connectors need at least two buttons. Each line leaves button 0 {8,8,108,28} at (58,27),
    // drops to (58,30) and runs right to (113,30), just inside the next button {112,18,212,38}.
    if (GroupColumnCount() >= 2) {
        HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(clBtnText));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        for (int position = 0; position + 1 < GroupColumnCount(); ++position) {
            const TRect button = GroupButtonRect(position);
            const TRect next = GroupButtonRect(position + 1);
            const int middle = (button.Left + button.Right) / 2;
            const TPoint line[3] = {
                {middle, button.Bottom - 1}, {middle, button.Bottom + 2}, {next.Left + 1, button.Bottom + 2}};
            Polyline(dc, line, 3);
        }
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    for (int position = 0; position < GroupColumnCount(); ++position) {
        const TRect button = GroupButtonRect(position);
        // Buttons outside the clip region are skipped.
        if (!RectVisible(dc, &button)) continue;
        const int column = FGroupColumns[size_t(position)]->GetIndex();
        cvTL::THeaderButtonArgs args;
        args.Brush = HeaderBrush;
        args.Look = LookAndFeel();
        args.SortMark = GetColumnSortState(column);
        args.Text = GetColumnCaption(column);
        cvTL::DrawHeaderButton(dc, button, button, args, PaintBitmap());
    }
}

// Dragging ----------------------------------------------------------------------------------

bool TCustomcvDBGrid::CanDropToCustomizeForm() const {
    // A group button being dragged can also be dropped on the customize form.
    return TCustomcvDBTreeListControl::CanDropToCustomizeForm() || FGroupPanelDragColumn;
}

// Only columns not yet grouped can be refused; an already grouped column can always be dropped,
// which moves it.
bool TCustomcvDBGrid::IsGroupDropRefused(int Column) const {
    TcvDBTreeListColumn* column = DBColumns(Column);
    return column && column->GroupIndex() < 0 && !CanAddGroupColumn(column);
}

void TCustomcvDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // A left press on a group button keeps its column only if header dragging is allowed for it. A
    // double click keeps the column but arms no drag, and the flag is stripped before the base
    // handler runs.
    if (Button == mbLeft && !FGroupColumns.empty() && GetHitTestKind(X, Y) == htGroupPanel) {
        TcvTreeListColumn* column = GroupColumnAtPoint(X, Y);
        FGroupPanelDragColumn = column && CanHeaderDragging(column->GetIndex()) ? column : nullptr;
        if (FGroupPanelDragColumn && !Shift.Contains(ssDouble)) {
            FGroupPanelPressPoint = {X, Y};
            FGroupPanelDragPending = true;
        }
        Shift.Exclude(ssDouble);
    }
    TcvTreeListHitInfo hit;
    GetHitInfo({X, Y}, hit);
    // The gesture object lives across the base call. Its flag is true only for non-middle presses
    // on a node's area or indicator.
    const TGesture gesture(this,
                           Button != mbMiddle && hit.Node && (IsNodeAreaKind(hit.Kind) || hit.Kind == htIndicator));
    TCustomcvDBTreeListControl::MouseDown(Button, Shift, X, Y);
}

void TCustomcvDBGrid::MouseMove(TShiftState Shift, int X, int Y) {
    // The drag starts once the pointer moves more than DragThreshold along either axis: a press at
    // (50,20) and a move to (56,20) starts it.
    if (FGroupPanelDragPending && FGroupPanelDragColumn &&
        (std::abs(X - FGroupPanelPressPoint.X) > DragThreshold ||
         std::abs(Y - FGroupPanelPressPoint.Y) > DragThreshold)) {
        // Cleared first, so the drag starts only once per press.
        FGroupPanelDragPending = false;
        DoStartHeaderDragging(FGroupPanelDragColumn->GetIndex());
    }
    TCustomcvDBTreeListControl::MouseMove(Shift, X, Y);
}

void TCustomcvDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Releasing a group button outside State() 3 with auto-sort on acts like a header click, with
    // Shift and Ctrl passed on.
    if (FGroupPanelDragColumn && State() != 3 && IsAutoSort())
        ClickColumnHeader(FGroupPanelDragColumn->GetIndex(), Shift.Contains(ssShift), Shift.Contains(ssCtrl));
    TCustomcvDBTreeListControl::MouseUp(Button, Shift, X, Y);
    // Both are reset after every release, so the next press starts fresh.
    FGroupPanelDragPending = false;
    FGroupPanelDragColumn = nullptr;
}

TcvHeaderPosInfo TCustomcvDBGrid::GetHeaderDropPosition(TPoint& Point, bool BandMode, int DraggedIndex,
                                                        int DraggedItem) {
    const TPoint p = ScreenToClient(Point);
    // Only non-band drags over a visible group panel are handled here; all others go to the base
    // class.
    if (BandMode || !FShowGroupPanel || !PtInRect(CalcRectInfo().GroupPanel, p))
        return TCustomcvDBTreeListControl::GetHeaderDropPosition(Point, BandMode, DraggedIndex, DraggedItem);
    Point = NoArrow;
    if (IsGroupDropRefused(DraggedItem)) return {};
    int position = GroupDropPosition(p.X);
    const TcvDBTreeListColumn* column = DBColumns(DraggedItem);
    // A column that is already grouped can only move among the existing places: with 3 groups, a
    // drop past every centre gives 3, clamped to 2.
    if (column && column->GroupIndex() >= 0) position = std::min(position, GroupColumnCount() - 1);
    const TRect button = GroupButtonRect(position);
    // The marker goes 5 pixels left of and 9 pixels above the target button, in screen
    // coordinates. The empty result names no header position.
    Point = ClientToScreen({button.Left - 5, button.Top - 9});
    return {};
}

void TCustomcvDBGrid::GetDragCursor(TPoint ClientPoint, TCursor& Cursor) {
    TCustomcvDBTreeListControl::GetDragCursor(ClientPoint, Cursor);
    if (!FShowGroupPanel || !PtInRect(CalcRectInfo().GroupPanel, ClientPoint)) return;
    // Over the panel, a header drag that would be refused shows the remove cursor; anything else
    // shows the grid's own cursor.
    Cursor = !FGroupPanelDragColumn && IsGroupDropRefused(DraggedColumn()) ? cvTL::crcvTLRemove : this->Cursor();
}

void TCustomcvDBGrid::EndColumnDrag(bool Accepted) {
    TcvTreeListColumn* const groupButton = FGroupPanelDragColumn;
    const int dragged = DraggedColumn();
    TPoint screen;
    // The drop point is read from the pointer at the moment the drag ends.
    GetCursorPos(screen);
    const TPoint p = ScreenToClient(screen);
    if (!Accepted) {
        TCustomcvDBTreeListControl::EndColumnDrag(false);
    } else if (FShowGroupPanel && !PointInCustomizeForm(screen) && GetHitTestKind(p.X, p.Y) == htGroupPanel &&
               DBColumns(dragged)) {
        // The base class ends the drag as refused, so the header does not move among the headers;
        // grouping is handled here instead.
        TCustomcvDBTreeListControl::EndColumnDrag(false);
        TcvDBTreeListColumn* column = DBColumns(dragged);
        int position = GroupDropPosition(p.X);
        if (column->GroupIndex() >= 0) position = std::min(position, GroupColumnCount() - 1);
        bool accept = true;
        // The handler may clear accept, leaving the column's group index unchanged.
        EndDragGroupColumn(column, position, accept);
        if (accept) column->SetGroupIndex(position);
        // A hidden column that ends up ungrouped is announced through OnShowHeader.
        if (!column->Visible() && column->GroupIndex() == -1) Fire(OnShowHeader, this, column, -1, -1, -1);
    } else if (auto* column = dynamic_cast<TcvDBTreeListColumn*>(groupButton)) {
        // The drop lands where the pointer was in the layout the user saw:
        // the panel shrinks only once the drop is done.
        TUpdateGuard<TCustomcvTreeList> update(this);
        // A group button dragged off the panel is ungrouped first, then the base class places its
        // header as an accepted drop.
        column->SetGroupIndex(-1);
        TCustomcvDBTreeListControl::EndColumnDrag(true);
        // Outside the in-memory mode, every ungrouped column loses its sort.
        if (!IsLoadAllMode())
            for (int i = 0; i < GetAbsoluteColumnCount(); ++i)
                if (DBColumns(i) && DBColumns(i)->GroupIndex() < 0) DBColumns(i)->SetSorted(csNone);
    } else {
        TCustomcvDBTreeListControl::EndColumnDrag(true);
    }
    // Cleared on every path, so the next drag starts without a group button.
    FGroupPanelDragColumn = nullptr;
}
