// The scrolling controls: a window that scrolls its children, and the scroll box.
#include "platform/ui/Forms.h"

#include "platform/ui/Messages.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Window.h"

#include <algorithm>


// ---- TScrollingWinControl ---------------------------------------------------

void TControlScrollBar::SetPosition(int Value) {
    // ScrollTo clamps the value to the scrollable range and moves the children at once.
    FControl->ScrollTo(FKind, Value);
}

bool TControlScrollBar::IsScrollBarVisible() const {
    // Before the window exists, or while the page reported is 0, the bar counts as hidden.
    // Otherwise it is visible when the content range exceeds the page.
    if (!FControl->HandleAllocated()) return false;
    TScrollInfo info;
    info.fMask = SIF_ALL;
    GetScrollInfo(FControl->Handle(), FKind, info);
    return FRange > static_cast<int>(info.nPage) && info.nPage > 0;
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {
    FControlStyle += csAcceptsControls;
}

void TScrollingWinControl::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    // Both bars are in the style from creation; UpdateScrollBars sets their range, page and
    // position.
    Params.Style |= WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN;
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
    // Any realignment can move or resize children, so the bars are recomputed after it.
    TWinControl::AlignControls(AControl, Rect);
    UpdateScrollBars();
}

void TScrollingWinControl::UpdateScrollBars() {
    // FUpdatingBars guards against re-entry while the bars are being set, since setting them
    // changes the client area.
    if (!FHandle || FUpdatingBars) return;
    FUpdatingBars = true;
    // The content reaches as far as the farthest unaligned child, measured
    // from the unscrolled origin.
    int right = 0, bottom = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!c->Visible() || c->Align() != alNone) continue;
        // Adding the position undoes the scroll. For example, a child at Left 10 and Width 50
        // under a horizontal position of 100 reaches 160 in content terms.
        right = std::max(right, c->Left() + c->Width() + FHorzScrollBar.FPosition);
        bottom = std::max(bottom, c->Top() + c->Height() + FVertScrollBar.FPosition);
    }
    FHorzScrollBar.FRange = right;
    FVertScrollBar.FRange = bottom;
    // Setting one bar changes the client area, so both are set twice.
    for (int round = 0; round < 2; ++round)
        for (TControlScrollBar* bar : {&FHorzScrollBar, &FVertScrollBar}) {
            const TRect client = ClientRect();
            TScrollInfo info;
            info.fMask = SIF_ALL;
            info.nMin = 0;
            // The range counts pixels from 0, so nMax is one less; a range of 0 gives 0..0.
            info.nMax = std::max(0, bar->FRange - 1);
            info.nPage = static_cast<UINT>(bar->FKind == SB_HORZ ? client.Width() : client.Height());
            info.nPos = bar->FPosition;
            SetScrollInfo(FHandle, bar->FKind, info, true);
        }
    FUpdatingBars = false;
    // A grown client area may leave nothing to scroll any more.
    for (TControlScrollBar* bar : {&FHorzScrollBar, &FVertScrollBar}) {
        const int page = bar->FKind == SB_HORZ ? ClientWidth() : ClientHeight();
        const int limit = std::max(0, bar->FRange - page);
        // ScrollTo moves the children back by the excess.
        if (bar->FPosition > limit) ScrollTo(bar->FKind, limit);
    }
}

// The position is clamped to 0..range-page, and each unaligned child moves by the old position
// minus the new one. For example, going from 0 to 30 moves every such child 30 pixels left or up.
// Aligned children stay where alignment put them.
void TScrollingWinControl::ScrollTo(int Kind, int Position) {
    TControlScrollBar& bar = Kind == SB_HORZ ? FHorzScrollBar : FVertScrollBar;
    const int page = Kind == SB_HORZ ? ClientWidth() : ClientHeight();
    Position = std::clamp(Position, 0, std::max(0, bar.FRange - page));
    const int delta = bar.FPosition - Position;
    if (delta == 0) return;
    bar.FPosition = Position;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c->Align() != alNone) continue;
        if (Kind == SB_HORZ)
            c->SetBounds(c->Left() + delta, c->Top(), c->Width(), c->Height());
        else
            c->SetBounds(c->Left(), c->Top() + delta, c->Width(), c->Height());
    }
    if (FHandle) SetScrollPos(FHandle, Kind, Position, true);
    Invalidate();
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
    // Controls that are not inside this one are ignored.
    if (!AControl || !ContainsControl(AControl)) return;
    TRect r = AControl->BoundsRect();
    // Bounds are relative to the direct parent, so each parent's offset up to this control is
    // added to reach this client area.
    for (TControl* p = AControl->Parent(); p && p != this; p = p->Parent())
        OffsetRect(r, p->Left(), p->Top());
    const TRect client = ClientRect();
    // A control larger than the client area shows from its top-left corner,
    // where its text starts.
    r.Right = std::min(r.Right, r.Left + client.Width());
    r.Bottom = std::min(r.Bottom, r.Top + client.Height());
    // An overhang on the left or top scrolls back by its size; an overhang on the right or bottom
    // scrolls forward by the excess. For example, client right 200, r.Right 250 and position 40
    // give ScrollTo 90.
    if (r.Left < 0)
        ScrollTo(SB_HORZ, FHorzScrollBar.FPosition + r.Left);
    else if (r.Right > client.Right)
        ScrollTo(SB_HORZ, FHorzScrollBar.FPosition + r.Right - client.Right);
    if (r.Top < 0)
        ScrollTo(SB_VERT, FVertScrollBar.FPosition + r.Top);
    else if (r.Bottom > client.Bottom)
        ScrollTo(SB_VERT, FVertScrollBar.FPosition + r.Bottom - client.Bottom);
}

void TScrollingWinControl::WndProc(TMessage& m) {
    if (m.Msg == WM_HSCROLL || m.Msg == WM_VSCROLL) {
        const int kind = m.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT;
        TControlScrollBar& bar = kind == SB_HORZ ? FHorzScrollBar : FVertScrollBar;
        const int page = kind == SB_HORZ ? ClientWidth() : ClientHeight();
        TScrollInfo info;
        info.fMask = SIF_ALL;
        GetScrollInfo(FHandle, kind, info);
        int pos = bar.FPosition;
        switch (LoWord(m.WParam)) {
        case SB_LINEUP:
            pos -= bar.FIncrement;
            break;
        case SB_LINEDOWN:
            pos += bar.FIncrement;
            break;
        case SB_PAGEUP:
            pos -= page;
            break;
        case SB_PAGEDOWN:
            pos += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb's position is read from the window's scroll info (nTrackPos), not from
            // WParam.
            pos = info.nTrackPos;
            break;
        case SB_TOP:
            pos = 0;
            break;
        case SB_BOTTOM:
            // The whole range is passed; ScrollTo clamps it to the range minus the page.
            pos = bar.FRange;
            break;
        default:
            // Other codes, such as SB_ENDSCROLL, change nothing and are not passed on.
            return;
        }
        ScrollTo(kind, pos);
        return;
    }
    TWinControl::WndProc(m);
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
    SetBounds(0, 0, 185, 41);
}

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    // The border is an extended window style, so changing it takes a new window.
    RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
    TScrollingWinControl::CreateParams(Params);
    if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}
