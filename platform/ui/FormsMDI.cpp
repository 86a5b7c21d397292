// MDI: the client window's procedure, the maximised child's buttons and icon
// in the frame's menu bar, the system menu, the children's activation and
// their captions.
#include "platform/ui/Forms.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"
#include "platform/ui/private/Forms_p.h"
#include "platform/ui/private/WindowManager_p.h"

#include <algorithm>

using namespace platform_ui;

namespace platform_ui {

// Gives the main form only when Form is an MDI child and the main form exists and is a different
// form; for any other form, or when there is no main form, it gives nullptr.
TCustomForm* MDIFrameOf(const TCustomForm* Form) {
    TCustomForm* frame = Application->MainForm();
    return Form->FormStyle() == fsMDIChild && frame && frame != Form ? frame : nullptr;
}

// The MDI client fills what the frame's aligned controls leave free and
// erases with the frame's colour; a wallpaper component subclasses it.
void MDIClientProcedure(HWND wnd, TMessage& m) {
    if (m.Msg == WM_SIZE) {
        // The default handling runs first, so the client already has its new size when the
        // children are fitted to it.
        DefWindowProc(wnd, m);
        // Maximised children keep covering the client area; minimised ones
        // keep to its bottom.
        for (HWND child = GetWindow(wnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (IsZoomed(child) && (GetWindowLong(child, GWL_STYLE) & WS_VISIBLE)) ShowWindow(child, SW_MAXIMIZE);
        ArrangeIconicWindows(wnd);
        return;
    }
    if (m.Msg == WM_ERASEBKGND) {
        // The client's parent is the frame window. When that window maps to no control, the fill
        // falls back to the application workspace colour.
        TWinControl* frame = FindControl(GetParent(wnd));
        TRect r;
        GetClientRect(wnd, r);
        // A brush is made for each erase and deleted after the fill, so no brush outlives the
        // message. A Result of 1 reports that the background has been erased.
        HBRUSH brush = CreateSolidBrush(ColorToRGB(frame ? frame->Color() : clAppWorkSpace));
        FillRect(reinterpret_cast<HDC>(m.WParam), &r, brush);
        DeleteObject(brush);
        m.Result = 1;
        return;
    }
    // These three messages are forwarded to the frame control through Perform, and its answer
    // becomes the client's result. With no frame control, Result is left as it came.
    if (m.Msg == WM_MDIGETACTIVE || m.Msg == WM_MDIACTIVATE || m.Msg == WM_MDINEXT) {
        if (TWinControl* frame = FindControl(GetParent(wnd))) m.Result = frame->Perform(m.Msg, m.WParam, m.LParam);
        return;
    }
    DefWindowProc(wnd, m);
}
} // namespace platform_ui

namespace {

// The buttons of a maximised MDI child at the right of the frame's menu bar.
struct MDIChildButton {
    // The hit-test code that PlaceOf maps to the button's rectangle, and that names the button to
    // the frame-button pushing and tracking calls.
    int HitTest;
    // The DrawFrameControl caption glyph flag the button is drawn with.
    UINT Glyph;
    // The WM_SYSCOMMAND sent to the child when a press on the button completes.
    WPARAM Command;
    DWORD Style; // the child's style that enables it (0: always)
};
// Painting and clicking both walk this table in order. The middle entry draws the restore glyph
// because the buttons only show while the child is maximised.
constexpr MDIChildButton MDIChildButtons[] = {
    {HTMINBUTTON, DFCS_CAPTIONMIN, SC_MINIMIZE, WS_MINIMIZEBOX},
    {HTMAXBUTTON, DFCS_CAPTIONRESTORE, SC_RESTORE, WS_MAXIMIZEBOX},
    {HTCLOSE, DFCS_CAPTIONCLOSE, SC_CLOSE, 0},
};

// Any hit-test code other than the minimise and maximise ones maps to the close place.
TRect PlaceOf(const TCaptionButtons& places, int HitTest) {
    return HitTest == HTMINBUTTON ? places.Min : HitTest == HTMAXBUTTON ? places.Max : places.Close;
}

} // namespace

// Only windows in the client that map to a TCustomForm are counted, so other windows inside the
// client are skipped. A form with no client window has none.
int TCustomForm::MDIChildCount() const {
    if (!FClientHandle) return 0;
    int count = 0;
    for (HWND w = GetWindow(FClientHandle, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (dynamic_cast<TCustomForm*>(FindControl(w))) ++count;
    return count;
}

// The index counts form windows in the order GetWindow walks the client's children, the same walk
// as MDIChildCount. A negative or too-large index, or a missing client window, throws EListError
// naming the index.
TCustomForm* TCustomForm::MDIChildren(int Index) const {
    if (FClientHandle) {
        int i = 0;
        for (HWND w = GetWindow(FClientHandle, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            if (auto* form = dynamic_cast<TCustomForm*>(FindControl(w)))
                if (i++ == Index) return form;
    }
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

TCustomForm* TCustomForm::ActiveMDIChild() const {
    // FMDIChildren is kept in activation order, with the most recently activated child at the
    // front.
    return FMDIChildren.empty() ? nullptr : FMDIChildren.front();
}

// Erasing before inserting keeps each child in the list once. The previous child's menu is
// unmerged before the new one's is merged. This happens even when Child was already active, in
// which case its menu is merged again.
void TCustomForm::MDIChildActivated(TCustomForm* Child) {
    TCustomForm* previous = ActiveMDIChild();
    std::erase(FMDIChildren, Child);
    FMDIChildren.insert(FMDIChildren.begin(), Child);
    if (Child->FHandle) BringWindowToTop(Child->FHandle);
    if (previous && previous != Child) previous->MergeMenu(false);
    Child->MergeMenu(true);
    // The frame is made active before the captions are updated, so the check on the next line sees
    // it as active.
    if (FHandle && GetActiveWindow() != FHandle) SetActiveWindow(FHandle);
    UpdateMDICaptions(FHandle && GetActiveWindow() == FHandle);
    // The maximised child's icon and buttons are drawn in the frame's non-client menu bar, so that
    // area is repainted to follow the change.
    if (FHandle) InvalidateFrame(FHandle);
}

// Keys typed into the frame itself would reach nothing: whatever gives the
// frame the focus (shown again from the tray, a window of its own gone) gives
// it to the control the active child last had, never to a child behind.
bool TCustomForm::FocusActiveMDIChild() {
    // Only an MDI frame has an active child to pass the focus to.
    TCustomForm* child = FFormStyle == fsMDIForm ? ActiveMDIChild() : nullptr;
    const HWND wnd = child ? child->FHandle : nullptr;
    // A hidden, disabled or minimised child cannot hold the keyboard focus. False tells the caller
    // that nothing took it.
    if (!wnd || !IsWindowVisible(wnd) || !IsWindowEnabled(wnd) || IsIconic(wnd)) return false;
    child->SetWindowFocus();
    // The outcome is checked rather than assumed. True only when the focus ended up on the child
    // window or one of its descendants.
    const HWND focus = GetFocus();
    return focus && (focus == wnd || IsChild(wnd, focus));
}

// Each child with a window gets WM_NCACTIVATE. Only the active child gets TRUE, and only while the
// frame itself is active, so at most one child caption is drawn active.
void TCustomForm::UpdateMDICaptions(bool FrameActive) {
    TCustomForm* active = ActiveMDIChild();
    for (TCustomForm* child : FMDIChildren)
        if (child->FHandle) SendMessage(child->FHandle, WM_NCACTIVATE, FrameActive && child == active, 0);
}

TCustomForm* TCustomForm::MaximizedMDIChild() const {
    // A zero-height menu bar leaves no room for the buttons, so no child counts as maximised in
    // it.
    if (FFormStyle != fsMDIForm || MenuBarHeight() == 0) return nullptr;
    TCustomForm* child = ActiveMDIChild();
    // Only the active child is considered; a zoomed child that is not active gives nullptr.
    return child && child->FHandle && IsZoomed(child->FHandle) && IsWindowVisible(child->FHandle) ? child : nullptr;
}

TCaptionButtons TCustomForm::MDIChildButtonRects() const {
    TRect bar = MenuBarRect();
    --bar.Bottom; // the bar's last row parts it from the client area
    return CaptionButtonRects(bar, false);
}

// A square at the bar's left edge, as tall as the bar after its last row is dropped. For example,
// a bar spanning 20..40 gives a square 19 wide covering rows 20..39.
TRect TCustomForm::MDIChildIconRect() const {
    TRect bar = MenuBarRect();
    --bar.Bottom;
    return {bar.Left, bar.Top, bar.Left + bar.Height(), bar.Bottom};
}

TRect TCustomForm::MenuItemsRect() const {
    TRect bar = MenuBarRect();
    // While a child is maximised, the menu items start right of its icon; the right end of the bar
    // is not shortened here.
    if (MaximizedMDIChild()) bar.Left = MDIChildIconRect().Right;
    return bar;
}

void TCustomForm::PaintMDIChildButtons(HDC DC) {
    TCustomForm* child = MaximizedMDIChild();
    if (!child) return;
    // The child is asked for its small icon. When it has none, only the buttons are drawn.
    if (auto icon = reinterpret_cast<HICON>(SendMessage(child->FHandle, WM_GETICON, ICON_SMALL, 0))) {
        const TRect r = MDIChildIconRect();
        const int size = GetSystemMetrics(SM_CXSMICON);
        // The icon is centred in its square at the small-icon size. For example, a 19-pixel square
        // and a 16-pixel icon give an offset of (19 - 16) / 2 = 1.
        DrawIconEx(DC, r.Left + (r.Width() - size) / 2, r.Top + (r.Height() - size) / 2, icon, size, size);
    }
    const TCaptionButtons places = MDIChildButtonRects();
    const DWORD style = static_cast<DWORD>(GetWindowLong(child->FHandle, GWL_STYLE));
    for (const MDIChildButton& button : MDIChildButtons) {
        TRect r = PlaceOf(places, button.HitTest);
        UINT state = button.Glyph;
        // A button whose enabling style the child lacks is drawn inactive. Close has Style 0, so
        // it is never drawn inactive.
        if (button.Style && !(style & button.Style)) state |= DFCS_INACTIVE;
        // A button currently held down in the frame is drawn pushed.
        if (PushedFrameButton(FHandle) == button.HitTest) state |= DFCS_PUSHED;
        DrawFrameControl(DC, &r, DFC_CAPTION, state);
    }
}

// The point is in the frame's window coordinates. True means the click landed on the icon or on a
// button, even a disabled one or a press released elsewhere, so the caller treats it as used.
bool TCustomForm::ClickMDIChildButton(TPoint WindowPoint) {
    TCustomForm* child = MaximizedMDIChild();
    if (!child) return false;
    if (PtInRect(MDIChildIconRect(), WindowPoint)) {
        // The menu opens under this icon, because ShowSystemMenu finds this child as the frame's
        // maximised child.
        child->SystemMenuPressed();
        return true;
    }
    const TCaptionButtons places = MDIChildButtonRects();
    // The handle is kept so it can be checked with IsWindow after tracking, in case the child
    // window is gone by the time tracking returns.
    const HWND childHandle = child->FHandle;
    const DWORD style = static_cast<DWORD>(GetWindowLong(childHandle, GWL_STYLE));
    for (const MDIChildButton& button : MDIChildButtons) {
        const TRect r = PlaceOf(places, button.HitTest);
        if (!PtInRect(r, WindowPoint)) continue;
        // The command is sent only for an enabled button, when TrackFrameButton reports success
        // and the child window still exists.
        if ((!button.Style || (style & button.Style)) && TrackFrameButton(FHandle, button.HitTest, r) &&
            IsWindow(childHandle))
            SendMessage(childHandle, WM_SYSCOMMAND, button.Command, 0);
        return true;
    }
    return false;
}

void TCustomForm::MDIClientMessage(TMessage& m) {
    TCustomForm* active = ActiveMDIChild();
    // An active child with no window, or a hidden one, counts as none for all three messages.
    if (active && (!active->FHandle || !IsWindowVisible(active->FHandle))) active = nullptr;
    switch (m.Msg) {
    case WM_MDIGETACTIVE:
        if (active) {
            m.Result = reinterpret_cast<LRESULT>(active->FHandle);
            // When LParam is given, it points to a bool that receives whether the active child is
            // maximised. With no active child, neither Result nor the bool is touched.
            if (m.LParam) *reinterpret_cast<bool*>(m.LParam) = IsZoomed(active->FHandle);
        }
        return;
    case WM_MDIACTIVATE:
        // WParam names the child window. Only a visible MDI child form with a window is activated;
        // any other window is ignored.
        if (auto* child = dynamic_cast<TCustomForm*>(FindControl(reinterpret_cast<HWND>(m.WParam)));
            child && child->FFormStyle == fsMDIChild && child->FHandle && IsWindowVisible(child->FHandle)) {
            MDIChildActivated(child);
            // The focus follows the activation, so keys go to the newly active child.
            child->SetWindowFocus();
        }
        return;
    case WM_MDINEXT: {
        // The child below the given one (the active one when none) in the
        // z-order comes forward and the given one goes to the bottom, so that
        // repeating it visits every child; the previous one is the one above,
        // from the top the bottom one.
        HWND from = m.WParam ? reinterpret_cast<HWND>(m.WParam) : active ? active->FHandle : nullptr;
        std::vector<HWND> shown;
        // Only visible, enabled form windows take part in the cycle, in the client's child order.
        for (HWND w = FClientHandle ? GetWindow(FClientHandle, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT))
            if (IsWindowVisible(w) && IsWindowEnabled(w) && dynamic_cast<TCustomForm*>(FindControl(w)))
                shown.push_back(w);
        const auto at = std::find(shown.begin(), shown.end(), from);
        // An unknown starting window, or fewer than two candidates, leaves everything as it was.
        if (at == shown.end() || shown.size() < 2) return;
        const size_t i = static_cast<size_t>(at - shown.begin());
        // A nonzero LParam steps backwards with wraparound. With three shown and i = 0, the step
        // gives (0 + 3 - 1) % 3 = 2, the last one; stepping forward from i = 2 gives 0.
        HWND next = m.LParam ? shown[(i + shown.size() - 1) % shown.size()] : shown[(i + 1) % shown.size()];
        Perform(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(next), 0);
        // Only the forward step sends the starting window to the bottom. IsWindow covers the case
        // where that window was destroyed during activation.
        if (!m.LParam && IsWindow(from))
            SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    default:
        return;
    }
}

// Builds a popup with the entries enabled from the window's current state and styles; picking one
// sends its WM_SYSCOMMAND to the window. Nothing happens without a window, an emulated caption or
// WS_SYSMENU.
void TCustomForm::ShowSystemMenu() {
    const HWND wnd = FHandle;
    if (!wnd || !HasEmulatedCaption(wnd) || !(GetWindowLong(wnd, GWL_STYLE) & WS_SYSMENU)) return;
    // Cleared before the menu opens, so only a dismissal of this opening is recorded.
    FSystemMenuDismissed = false;
    // Under the icon: the title bar's, or the frame's menu bar's while maximised.
    TCustomForm* frame = Application->MainForm();
    const bool inBar = frame && frame != this && frame->MaximizedMDIChild() == this;
    const TRect icon = inBar ? frame->MDIChildIconRect() : CaptionIconRect(wnd);
    TRect window;
    GetWindowRect(inBar ? frame->FHandle : wnd, window);
    // The icon rectangle is in the coordinates of the window that holds it, so adding that
    // window's screen origin gives the screen point at the icon's bottom-left corner.
    const TPoint at{window.Left + icon.Left, window.Top + icon.Bottom};
    const auto style = static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE));
    const bool minimized = IsIconic(wnd), maximized = IsZoomed(wnd);
    struct Entry {
        const char* Caption;
        WPARAM Command;
        bool Enabled;
    };
    const Entry entries[] = {
        {"还原(&R)", SC_RESTORE, minimized || maximized},
        {"移动(&M)", SC_MOVE, !maximized},
        {"大小(&S)", SC_SIZE, !minimized && !maximized && (style & WS_THICKFRAME)},
        {"最小化(&N)", SC_MINIMIZE, !minimized && (style & WS_MINIMIZEBOX)},
        {"最大化(&X)", SC_MAXIMIZE, !maximized && (style & WS_MAXIMIZEBOX)},
        {"-", 0, true},
        {"关闭(&C)", SC_CLOSE, true},
    };
    TPopupMenu menu(nullptr);
    // Captured by reference and read after Popup returns, it records whether any command entry was
    // picked.
    bool chosen = false;
    for (const Entry& entry : entries) {
        auto* item = new TMenuItem(&menu);
        item->SetCaption(entry.Caption);
        item->SetEnabled(entry.Enabled);
        // The close entry is the default item and shows Ctrl+F4 as its shortcut.
        if (entry.Command == SC_CLOSE) {
            item->SetShortCut(ShortCut(VK_F4, {ssCtrl}));
            item->SetDefault(true);
        }
        const WPARAM command = entry.Command;
        // The separator has command 0 and gets no handler.
        if (command)
            item->OnClick = [wnd, command, &chosen](TObject*) {
                chosen = true;
                if (IsWindow(wnd)) SendMessage(wnd, WM_SYSCOMMAND, command, 0);
            };
        menu.Items()->Add(item);
    }
    menu.Popup(at.X, at.Y);
    // A dismissal without a choice is timed, so that SystemMenuPressed can take a quick second
    // press as a close.
    if (!chosen && IsWindow(wnd)) {
        FSystemMenuDismissed = true;
        FSystemMenuDismissedAt = GetTickCount();
    }
}

void TCustomForm::SystemMenuPressed() {
    // A press within the double-click time after the menu was dismissed unpicked closes the window
    // instead of reopening the menu. The flag is cleared so that a third press opens the menu
    // again.
    if (FSystemMenuDismissed && GetTickCount() - FSystemMenuDismissedAt <= GetDoubleClickTime()) {
        FSystemMenuDismissed = false;
        SendMessage(FHandle, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    ShowSystemMenu();
}

// Only the loss of the active child changes the activation. The first visible child left in the
// list, the most recently active one, is then activated and focused. When none is visible, nothing
// is activated here.
void TCustomForm::MDIChildGone(TCustomForm* Child) {
    const bool wasActive = ActiveMDIChild() == Child;
    std::erase(FMDIChildren, Child);
    if (!wasActive) return;
    if (FHandle) InvalidateFrame(FHandle);
    Child->MergeMenu(false);
    for (TCustomForm* next : FMDIChildren)
        if (next->Visible()) {
            MDIChildActivated(next);
            next->SetWindowFocus();
            return;
        }
}
