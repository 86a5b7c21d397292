// Windows: the class registry, creation and destruction, procedure chains,
// parents, enabling, text and properties. Positioning and visibility are in
// WindowPosition.cpp, the default window procedure in WindowDefProc.cpp. A
// window object outlives DestroyWindow while one of its messages is still
// being handled, so handlers may destroy their own window.
#include "platform/ui/Window.h"

#include "platform/ui/Focus.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timers.h"
#include "platform/ui/private/Cursor_p.h"
#include "platform/ui/private/GdiPrivate_p.h"
#include "platform/ui/private/QtApplication_p.h"
#include "platform/ui/private/WindowManager_p.h"
#include "platform/ui/private/Window_p.h"

#include <QApplication>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

using namespace platform_ui;

namespace {

// Process-wide state of every window. Classes are keyed upper-cased, so class lookups ignore case.
// Live is what IsLiveWindow tests: a freed window leaves it at once, though its object may wait in
// DeletePending until the last DispatchScope on it ends. DispatchDepth counts those scopes per
// window. NextProcedureId starts at 1 so that 0 can mean "no procedure". RetiredWidgets holds
// widgets of freed windows until DeleteRetiredWidgets finds nothing running. QPointer turns any
// that Qt deleted meanwhile into null.
struct Registry {
    std::map<std::string, WindowClassEntry> Classes; // keys upper-cased
    std::unordered_set<HWND> Live;
    std::vector<HWND> TopLevel; // creation order
    std::unordered_map<HWND, int> DispatchDepth;
    std::unordered_set<HWND> DeletePending;
    std::unordered_map<const QWidget*, HWND> WidgetWindows;
    TWindowProcedureId NextProcedureId = 1;
    std::vector<QPointer<QWidget>> RetiredWidgets;
    int QtEventDepth = 0;
};

// A function-local static, built on first use, so any caller finds it ready.
Registry& Reg() {
    static Registry registry;
    return registry;
}

constexpr char MessageWindowClass[] = "CorvantaMessageWindow";

void EnsureBuiltinClasses() {
    // done is set before registering, so a call made while these classes register returns at once
    // instead of registering them twice.
    static bool done = false;
    if (done) return;
    done = true;
    WindowClassEntry staticClass;
    staticClass.Class.ClassName = "STATIC";
    RegisterClassEntry(staticClass);
    WindowClassEntry messageClass;
    messageClass.Class.ClassName = MessageWindowClass;
    RegisterClassEntry(messageClass);
    RegisterEditWindowClass();
    RegisterListBoxWindowClass();
}


// For a top-level window Parent is its owner, so this is the owner's widget. It is null when there
// is no parent or it is no longer live.
QWidget* ParentWidgetFor(HWND w) {
    HWND parent = w->Parent;
    if (!parent || !IsLiveWindow(parent)) return nullptr;
    return parent->Widget.data();
}

// What of the widget shows: the window's shape, and for a child no more than
// lies over its parent's client area (a maximised MDI child's frame and title
// bar lie beyond it, over the parent's border otherwise).
void UpdateWidgetMask(HWND w) {
    // Worked case: a child at WindowRect (-4,-20) in a parent whose client is 800x600 is clipped
    // to (4,20,800,600) in its own coordinates, which hides the frame beyond the parent's client.
    // A mask equal to the whole widget is cleared rather than set.
    QWidget* widget = w->Widget.data();
    if (!widget) return;
    const QRect whole(0, 0, w->WindowRect.Width(), w->WindowRect.Height());
    QRegion shown = w->Shape.isEmpty() ? QRegion(whole) : w->Shape;
    if (w->IsChild() && w->Parent) {
        const TRect& client = w->Parent->ClientRect;
        shown &= QRect(-w->WindowRect.Left, -w->WindowRect.Top, client.Width(), client.Height());
    }
    if (shown == QRegion(whole)) {
        if (!widget->mask().isEmpty()) widget->clearMask();
    } else if (widget->mask() != shown) {
        widget->setMask(shown);
    }
}

// A fixed size tells the desktop not to size a window. One with a maximise
// box stays free, as the desktop cannot maximise a window of fixed size.
bool DesktopSizable(HWND w) {
    // Children and never-activated windows are always left sizable, whatever their frame style.
    return w->IsChild() || NeverActivated(w) || (w->Style & (WS_THICKFRAME | WS_MAXIMIZEBOX));
}

// Puts the widget where the window is: children relative to the parent's
} // namespace

namespace platform_ui {

// Puts the widget where the window is: children relative to the parent's
// window rectangle (whose widget covers the whole window, frame included).
void PlaceWidget(HWND w) {
    // A child's WindowRect is relative to its parent's client area, but its widget sits in the
    // parent's whole-window widget. Parent client origin (4,24) and child (10,10) put the widget
    // at (14,34). The fixed size comes before setGeometry, so the new size is not refused.
    // Geometry is set only when it differs.
    QWidget* widget = w->Widget.data();
    if (!widget) return;
    QRect r(w->WindowRect.Left, w->WindowRect.Top, w->WindowRect.Width(), w->WindowRect.Height());
    if (w->IsChild() && w->Parent) r.translate(w->Parent->ClientRect.Left, w->Parent->ClientRect.Top);
    if (!DesktopSizable(w)) widget->setFixedSize(r.size());
    if (widget->geometry() != r) widget->setGeometry(r);
    UpdateWidgetMask(w);
}

// Children are inserted at the front, so the front is the top. Raising from the back forwards
// raises the front last, leaving it uppermost.
void StackWidgets(HWND parent) {
    // Qt's stacking order is bottom first; ours is top first.
    for (auto it = parent->Children.rbegin(); it != parent->Children.rend(); ++it)
        if (QWidget* widget = (*it)->Widget.data()) widget->raise();
}

DispatchScope::DispatchScope(HWND w) : Wnd(w) {
    // While a window's count is above zero, FreeWindow defers deleting its object to the
    // destructor below.
    ++Reg().DispatchDepth[w];
}

DispatchScope::~DispatchScope() {
    // Only the outermost scope acts. It deletes a window freed during the dispatch. Otherwise it
    // drops the removal links, which CallNextWindowProc needs only while a message is in flight.
    auto& reg = Reg();
    if (--reg.DispatchDepth[Wnd] == 0) {
        reg.DispatchDepth.erase(Wnd);
        if (reg.DeletePending.erase(Wnd))
            delete Wnd;
        else
            Wnd->RemovedBelow.clear(); // no procedure of it runs now to pass a message on
    }
}

} // namespace platform_ui

namespace {

void SendDestroyMessages(HWND w) {
    // Top-down: the parent gets WM_DESTROY before its children. The list is copied and each child
    // rechecked, as handlers may destroy windows or reorder the list.
    SendMessage(w, WM_DESTROY, 0, 0);
    const std::vector<HWND> children = w->Children;
    for (HWND child : children)
        if (IsLiveWindow(child)) SendDestroyMessages(child);
}

void FreeWindow(HWND w) {
    // Bottom-up, the reverse of SendDestroyMessages: children get WM_NCDESTROY and are unlinked
    // before their parent.
    const std::vector<HWND> children = w->Children;
    for (HWND child : children)
        if (IsLiveWindow(child)) FreeWindow(child);
    SendMessage(w, WM_NCDESTROY, 0, 0);
    WindowDestroyed(w);
    auto& reg = Reg();
    if (w->IsChild() && w->Parent && IsLiveWindow(w->Parent)) {
        auto& siblings = w->Parent->Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    }
    reg.TopLevel.erase(std::remove(reg.TopLevel.begin(), reg.TopLevel.end(), w), reg.TopLevel.end());
    reg.Live.erase(w);
    // The widget is hidden and detached but not deleted, since a Qt event or message on the stack
    // may still use it. DeleteRetiredWidgets deletes it later.
    if (QWidget* widget = w->Widget.data()) {
        reg.WidgetWindows.erase(widget);
        widget->hide();
        widget->setParent(nullptr);
        reg.RetiredWidgets.emplace_back(widget);
    }
    w->Widget.clear();
    // A window whose message is still running keeps its object until its DispatchScope ends, so
    // handlers can return through it.
    if (reg.DispatchDepth.count(w))
        reg.DeletePending.insert(w);
    else
        delete w;
}

void NotifyWidgetCreated(HWND w, QWidget* widget) {
    // Both directions are recorded: the window's widget, and the map WindowOfWidget searches.
    w->Widget = widget;
    Reg().WidgetWindows[widget] = w;
}

// Sends WM_WINDOWPOSCHANGED's consequences.
bool NeverActivatedStyle(DWORD style, DWORD exStyle) {
    // WS_CAPTION is two style bits, and both must be set. WS_POPUP|WS_BORDER is never activated,
    // while WS_POPUP|WS_CAPTION is.
    const bool popup = (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
    return popup || (exStyle & WS_EX_NOACTIVATE);
}

void ApplyTopLevelFlags(HWND w, QWidget* widget) {
    // Parent of a top-level window is its owner, so an owned window gets Qt::Dialog. Qt hides a
    // widget whose window flags change, so callers set visibility after this, as CreateWindowEx
    // and SetParent do.
    widget->setWindowFlags(DesktopWindowFlags(w->Style, w->ExStyle, w->Parent != nullptr));
    // Popups never take the activation from their owner.
    widget->setAttribute(Qt::WA_ShowWithoutActivating, NeverActivated(w));
}

// A child's new place after a change of state, whose frame differs too.
} // namespace

namespace platform_ui {

bool IsLiveWindow(HWND Wnd) {
    // Null is never live, and a handle stays not live from FreeWindow on, even while its object
    // awaits deletion.
    return Wnd && Reg().Live.count(Wnd) != 0;
}

std::vector<HWND> TopLevelWindows() {
    // A copy, so callers may create or destroy windows while walking it, as DestroyWindow does.
    return Reg().TopLevel;
}

const WindowClassEntry* FindWindowClass(const std::string& ClassName) {
    // The pointer stays valid until that class is unregistered, since std::map does not move its
    // entries.
    EnsureBuiltinClasses();
    auto& classes = Reg().Classes;
    auto it = classes.find(UpperCase(ClassName));
    return it == classes.end() ? nullptr : &it->second;
}

bool RegisterClassEntry(WindowClassEntry Entry) {
    auto& classes = Reg().Classes;
    const std::string key = UpperCase(Entry.Class.ClassName);
    // Rejects an empty name and any name already taken in another case: "Edit" fails after "EDIT".
    if (key.empty() || classes.count(key)) return false;
    classes.emplace(key, std::move(Entry));
    return true;
}

TPoint WindowOriginOnScreen(HWND Wnd) {
    // Each level adds its parent's client offset and its own position. A top-level window at
    // (100,50) with client at (4,24) puts a child at (10,10) on screen at (114,84).
    if (!Wnd->IsChild() || !Wnd->Parent) return Wnd->WindowRect.TopLeft();
    TPoint parent = WindowOriginOnScreen(Wnd->Parent);
    return {parent.X + Wnd->Parent->ClientRect.Left + Wnd->WindowRect.Left,
            parent.Y + Wnd->Parent->ClientRect.Top + Wnd->WindowRect.Top};
}

bool RecalculateClientRect(HWND Wnd) {
    TNCCalcSizeParams params;
    params.rgrc[0] = Wnd->WindowRect;
    // WM_NCCALCSIZE gets the window rectangle and leaves the client rectangle in its place, in the
    // same coordinates. A handler may destroy the window, which gives false.
    SendMessage(Wnd, WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&params));
    if (!IsLiveWindow(Wnd)) return false;
    TRect client = params.rgrc[0];
    // Keep the client inside the window, and never inverted.
    client.Left = std::clamp(client.Left, Wnd->WindowRect.Left, Wnd->WindowRect.Right);
    client.Top = std::clamp(client.Top, Wnd->WindowRect.Top, Wnd->WindowRect.Bottom);
    client.Right = std::clamp(client.Right, client.Left, Wnd->WindowRect.Right);
    client.Bottom = std::clamp(client.Bottom, client.Top, Wnd->WindowRect.Bottom);
    OffsetRect(client, -Wnd->WindowRect.Left, -Wnd->WindowRect.Top);
    const bool sizeChanged = client.Width() != Wnd->ClientRect.Width() || client.Height() != Wnd->ClientRect.Height();
    const bool moved = client.TopLeft() != Wnd->ClientRect.TopLeft();
    Wnd->ClientRect = client;
    // Child widgets are placed by client origin, so a move alone re-places them too. Only a size
    // change is reported to the caller.
    if (moved || sizeChanged) {
        for (HWND child : Wnd->Children)
            PlaceWidget(child);
        if (QWidget* widget = Wnd->ClientWidget.data())
            widget->setGeometry(client.Left, client.Top, client.Width(), client.Height());
    }
    return sizeChanged;
}

QtEventScope::QtEventScope() {
    // Counts Qt events being handled; DeleteRetiredWidgets waits until none are.
    ++Reg().QtEventDepth;
}
QtEventScope::~QtEventScope() {
    --Reg().QtEventDepth;
}

void DeleteRetiredWidgets() {
    auto& reg = Reg();
    // Nothing is deleted while any Qt event or window message is handled, as a retired widget may
    // be on the stack. The list is swapped out first, so deletions that retire more widgets add to
    // a fresh list.
    if (reg.QtEventDepth > 0 || !reg.DispatchDepth.empty() || reg.RetiredWidgets.empty()) return;
    std::vector<QPointer<QWidget>> retired;
    retired.swap(reg.RetiredWidgets);
    for (const QPointer<QWidget>& widget : retired)
        delete widget.data();
}

QWidget* WidgetOfWindow(HWND Wnd) {
    return IsLiveWindow(Wnd) ? Wnd->Widget.data() : nullptr;
}

HWND WindowOfWidget(const QWidget* Widget) {
    auto& map = Reg().WidgetWindows;
    // Walks up to the nearest widget that belongs to a window, so an inner part of a native
    // control maps to the control's window.
    for (const QWidget* w = Widget; w; w = w->parentWidget()) {
        auto it = map.find(w);
        if (it != map.end()) return it->second;
        // A Qt window of its own (a combo box's list, a standard context menu,
        // a file dialog) belongs to Qt, not to the window that opened it.
        if (w->isWindow()) return nullptr;
    }
    return nullptr;
}

bool NeverActivated(HWND Wnd) {
    return NeverActivatedStyle(Wnd->Style, Wnd->ExStyle);
}

Qt::WindowFlags DesktopWindowFlags(DWORD Style, DWORD ExStyle, bool Owned) {
    Qt::WindowFlags flags;
    // A never-activated window becomes a frameless tool that takes no focus; its caption style
    // bits add nothing. Otherwise WS_OVERLAPPEDWINDOW unowned gives Window, Customize, Title,
    // System menu, Close, Minimise and Maximise hints.
    if (NeverActivatedStyle(Style, ExStyle)) {
        flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    } else {
        flags = (ExStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Owned ? Qt::Dialog : Qt::Window;
        // Only the hints below, not the desktop's defaults for the window type.
        flags |= Qt::CustomizeWindowHint;
        if ((Style & WS_CAPTION) == WS_CAPTION)
            flags |= Qt::WindowTitleHint;
        else
            flags |= Qt::FramelessWindowHint;
        if (Style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (Style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
        if (Style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    }
    if (ExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    // The pointer passes through to whatever lies below.
    if (ExStyle & WS_EX_TRANSPARENT) flags |= Qt::WindowTransparentForInput;
    return flags;
}

HWND KeepAboveOwner(QWidget* Widget, HWND Owner) {
    // Prefers the owner's top-level window while the owner shows. It falls back to the active
    // window when there is none or it is a popup that is never activated.
    HWND above = IsWindowVisible(Owner) ? GetAncestorTopLevel(Owner) : nullptr;
    if (!above || NeverActivated(above)) above = GetActiveWindow();
    // Never above itself or a window that it owns.
    const HWND self = WindowOfWidget(Widget);
    // The walk follows children to parents and owned to owners. Finding Widget's own window means
    // the candidate is it, its child or one it owns, which would make the transient parent a loop.
    for (HWND w = above; w; w = w->Parent)
        if (w == self) {
            above = nullptr;
            break;
        }
    QWidget* ownerWidget = IsLiveWindow(above) ? above->Widget.data() : nullptr;
    // winId() makes the widget native, so windowHandle() exists to take a transient parent.
    Widget->winId();
    if (QWindow* window = Widget->windowHandle())
        window->setTransientParent(ownerWidget ? ownerWidget->windowHandle() : nullptr);
    return ownerWidget ? above : nullptr;
}

TRect DesktopWorkArea() {
    MONITORINFO info;
    // The primary monitor's work area, or the whole screen when no monitor information comes back.
    if (GetMonitorInfo(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), info)) return info.rcWork;
    return Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

} // namespace platform_ui

bool RegisterClass(const TWindowClass& WindowClass) {
    EnsureBuiltinClasses();
    WindowClassEntry entry;
    entry.Class = WindowClass;
    return RegisterClassEntry(std::move(entry));
}

bool UnregisterClass(const std::string& ClassName) {
    // Built-in classes can be unregistered too. EnsureBuiltinClasses has already run, so it does
    // not bring them back.
    return Reg().Classes.erase(UpperCase(ClassName)) != 0;
}

bool GetClassInfo(const std::string& ClassName, TWindowClass& WindowClass) {
    const WindowClassEntry* entry = FindWindowClass(ClassName);
    if (!entry) return false;
    WindowClass = entry->Class;
    return true;
}

std::string GetClassName(HWND Wnd) {
    // A window no longer live gives an empty name.
    return IsLiveWindow(Wnd) ? Wnd->ClassName : std::string();
}

HWND CreateWindowEx(DWORD ExStyle, const std::string& ClassName, const std::string& WindowName, DWORD Style, int X,
                    int Y, int Width, int Height, HWND Parent, intptr_t Id, TWindowProcedure WindowProcedure,
                    void* CreateParams) {
    // The Qt application and input filter exist before any widget is made.
    EnsureQtApplication();
    EnsureInputFilter();
    const WindowClassEntry* cls = FindWindowClass(ClassName);
    if (!cls) return nullptr;
    // A message-only window has no parent, no widget and no place among the top-level windows.
    const bool messageOnly = Parent == HWND_MESSAGE;
    if (messageOnly) Parent = nullptr;
    // A child needs a live parent, and any parent given, as owner or as parent, must be live.
    if ((Style & WS_CHILD) && !IsLiveWindow(Parent)) return nullptr;
    if (Parent && !IsLiveWindow(Parent)) return nullptr;
    // CW_USEDEFAULT for X sets both X and Y to 100; for Width it sets 400x300 whatever Height
    // says.
    if (X == CW_USEDEFAULT) X = Y = 100;
    if (Width == CW_USEDEFAULT) {
        Width = 400;
        Height = 300;
    }

    HWND w = new PlatformWindow;
    w->ClassName = cls->Class.ClassName;
    w->ClassStyle = cls->Class.Style;
    w->ClassBackground = cls->Class.Background;
    w->ClassCursor = cls->Class.Cursor;
    w->Native = static_cast<bool>(cls->NativeFactory);
    w->MessageOnly = messageOnly;
    // WS_VISIBLE waits for the ShowWindow call at the end, so a window shows only after WM_CREATE.
    w->Style = Style & ~WS_VISIBLE;
    w->ExStyle = ExStyle;
    w->Id = Id;
    w->Parent = Parent;
    // Negative sizes become zero. The client is the whole window until WM_NCCALCSIZE narrows it.
    w->WindowRect = Bounds(X, Y, std::max(Width, 0), std::max(Height, 0));
    w->ClientRect = {0, 0, w->WindowRect.Width(), w->WindowRect.Height()};
    auto& reg = Reg();
    // Live before any message, so IsLiveWindow holds inside creation handlers.
    reg.Live.insert(w);
    if (w->IsChild())
        Parent->Children.insert(Parent->Children.begin(), w);
    else if (!messageOnly)
        reg.TopLevel.push_back(w);
    // The class procedure, or DefWindowProc when the class has none, is the bottom of the chain.
    // The caller's procedure goes above it and sees each message first.
    const TWindowProcedure classProcedure = cls->Class.WindowProcedure;
    PushWindowProc(
        w, classProcedure ? classProcedure : [](HWND h, TMessage& m) { DefWindowProc(h, m); });
    if (WindowProcedure) PushWindowProc(w, std::move(WindowProcedure));

    TCreateStruct create;
    create.CreateParams = CreateParams;
    create.Id = Id;
    create.Parent = Parent;
    create.x = X;
    create.y = Y;
    create.cx = Width;
    create.cy = Height;
    create.Style = Style;
    create.Name = WindowName;
    create.ClassName = ClassName;
    create.ExStyle = ExStyle;

    if (!messageOnly) {
        QWidget* parentWidget = ParentWidgetFor(w);
        QWidget* widget = w->Native ? cls->NativeFactory(w, create) : CreateWindowWidget(w, nullptr);
        // A factory that makes no widget leaves the window freed, which still sends it
        // WM_NCDESTROY, and no handle returned.
        if (!widget) {
            FreeWindow(w);
            return nullptr;
        }
        NotifyWidgetCreated(w, widget);
        if (w->Native) AttachPaintOverlay(w, widget);
        // A top-level window's parent widget is its owner, which keeps it above.
        widget->setParent(parentWidget);
        if (!w->IsChild()) ApplyTopLevelFlags(w, widget);
        // Hidden explicitly, so it does not show with its parent before WS_VISIBLE says so.
        widget->setVisible(false);
    }

    // Keeps the object alive through the creation messages even when a handler destroys the
    // window. Each send is therefore followed by a liveness check.
    DispatchScope keep(w);
    // A zero from WM_NCCREATE, or -1 from WM_CREATE below, aborts creation. A window still live is
    // then destroyed with the full destroy messages.
    if (SendMessage(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0 || !IsLiveWindow(w)) {
        if (IsLiveWindow(w)) DestroyWindow(w);
        return nullptr;
    }
    RecalculateClientRect(w);
    if (!IsLiveWindow(w)) return nullptr;
    PlaceWidget(w);
    if (w->IsChild()) StackWidgets(Parent);
    // The whole client, the erase and the frame start out due, so the first paint draws
    // everything.
    w->Invalid = QRegion(0, 0, w->ClientRect.Width(), w->ClientRect.Height());
    w->EraseNeeded = true;
    w->FrameInvalid = true;
    if (SendMessage(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1 || !IsLiveWindow(w)) {
        if (IsLiveWindow(w)) DestroyWindow(w);
        return nullptr;
    }
    // A new window learns its size, then its place.
    SendMessage(w, WM_SIZE, SIZE_RESTORED,
                MakeLParam(static_cast<Word>(w->ClientRect.Width()), static_cast<Word>(w->ClientRect.Height())));
    if (!IsLiveWindow(w)) return nullptr;
    // The client origin in parent coordinates, cast to 16 bits, so coordinates below zero or above
    // 65535 wrap.
    SendMessage(w, WM_MOVE, 0,
                MakeLParam(static_cast<Word>(w->WindowRect.Left + w->ClientRect.Left),
                           static_cast<Word>(w->WindowRect.Top + w->ClientRect.Top)));
    if (!IsLiveWindow(w)) return nullptr;
    if (Style & WS_VISIBLE) {
        // WS_MAXIMIZE wins over WS_MINIMIZE when both are set.
        const int command = (Style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                            : (Style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                                    : SW_SHOW;
        ShowWindow(w, command);
    }
    return IsLiveWindow(w) ? w : nullptr;
}

bool DestroyWindow(HWND Wnd) {
    // Destroying makes a nested call for the same window, from its own handlers, return false.
    if (!IsLiveWindow(Wnd) || Wnd->Destroying) return false;
    DispatchScope keep(Wnd);
    Wnd->Destroying = true;
    // Owned windows go first, as on Win32, where a child's popups are owned
    // by its top-level window: those a child window owns go too.
    for (HWND owned : TopLevelWindows()) {
        // Owned windows go when their owner is Wnd or any window inside Wnd. Windows shown above
        // Wnd forget it.
        if (IsLiveWindow(owned) && (owned->Parent == Wnd || IsChild(Wnd, owned->Parent))) DestroyWindow(owned);
        if (IsLiveWindow(owned) && owned->ShownAbove == Wnd) owned->ShownAbove = nullptr;
    }
    if (Wnd->Style & WS_VISIBLE) {
        Wnd->Style &= ~WS_VISIBLE;
        if (QWidget* widget = Wnd->Widget.data()) widget->hide();
    }
    FocusWindowGone(Wnd);
    SendDestroyMessages(Wnd);
    // A WM_DESTROY handler may already have freed the window.
    if (IsLiveWindow(Wnd)) FreeWindow(Wnd);
    return true;
}

bool IsWindow(HWND Wnd) {
    return IsLiveWindow(Wnd);
}

HWND AllocateHWnd(TWindowProcedure Procedure) {
    EnsureBuiltinClasses();
    // A message-only window whose only own procedure is the caller's, above the bottom procedure.
    return CreateWindowEx(0, MessageWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, 0, std::move(Procedure));
}

void DeallocateHWnd(HWND Wnd) {
    DestroyWindow(Wnd);
}

TWindowProcedureId PushWindowProc(HWND Wnd, TWindowProcedure Procedure) {
    if (!IsLiveWindow(Wnd) || !Procedure) return 0;
    // Ids only increase and are never reused, so 0 always means failure. The new procedure goes at
    // the back, the top of the chain.
    const TWindowProcedureId id = Reg().NextProcedureId++;
    Wnd->Procedures.push_back({id, std::move(Procedure)});
    return id;
}

bool RemoveWindowProc(HWND Wnd, TWindowProcedureId Id) {
    if (!IsLiveWindow(Wnd)) return false;
    auto& chain = Wnd->Procedures;
    for (size_t i = 0; i < chain.size(); ++i) {
        if (chain[i].Id != Id) continue;
        // A procedure removed while a message of the window runs may still
        // pass that message on; the note goes when the last message ends.
        if (Reg().DispatchDepth.count(Wnd)) Wnd->RemovedBelow[Id] = i > 0 ? chain[i - 1].Id : 0;
        chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

void CallNextWindowProc(HWND Wnd, TWindowProcedureId Id, TMessage& Message) {
    // A freed window is still served while one of its messages runs.
    if (!IsLiveWindow(Wnd) && !Reg().DispatchDepth.count(Wnd)) return;
    DispatchScope keep(Wnd);
    auto find = [&](TWindowProcedureId id) -> std::ptrdiff_t {
        const auto& chain = Wnd->Procedures;
        for (size_t i = 0; i < chain.size(); ++i)
            if (chain[i].Id == id) return static_cast<std::ptrdiff_t>(i);
        return -1;
    };
    std::ptrdiff_t at = find(Id);
    if (at >= 0) {
        if (at == 0)
            DefWindowProc(Wnd, Message);
        else {
            // The procedure is held in a local copy, so the chain may change while it runs.
            const TWindowProcedure next = Wnd->Procedures[static_cast<size_t>(at - 1)].Procedure;
            next(Wnd, Message);
        }
        return;
    }
    // Id has left the chain: the procedure that was below it comes next (or,
    // when that one has left as well, the one below that).
    // Each link leads to a procedure pushed earlier, so the walk ends; the cap
    // keeps a damaged link table from hanging the message.
    constexpr int MaxRemovedLinksFollowed = 1000;
    TWindowProcedureId candidate = Id;
    for (int followed = 0; followed < MaxRemovedLinksFollowed; ++followed) {
        auto removed = Wnd->RemovedBelow.find(candidate);
        // A link to 0, or no link at all, ends the walk at DefWindowProc. A link found calls that
        // procedure itself, as it was the one below.
        if (removed == Wnd->RemovedBelow.end() || removed->second == 0) break;
        candidate = removed->second;
        at = find(candidate);
        if (at >= 0) {
            const TWindowProcedure next = Wnd->Procedures[static_cast<size_t>(at)].Procedure;
            next(Wnd, Message);
            return;
        }
    }
    DefWindowProc(Wnd, Message);
}

namespace platform_ui {
// The procedure at the top of the chain gets the message.
void DeliverToChain(HWND Wnd, TMessage& Message) {
    // The back of the chain is its top. An empty chain still gets default handling.
    DispatchScope keep(Wnd);
    if (Wnd->Procedures.empty()) {
        DefWindowProc(Wnd, Message);
        return;
    }
    const TWindowProcedure top = Wnd->Procedures.back().Procedure;
    top(Wnd, Message);
}
} // namespace platform_ui

LONG_PTR GetWindowLong(HWND Wnd, int Index) {
    // An unknown index gives 0, as does a window no longer live. GWL_HWNDPARENT gives Parent as
    // stored, where GetParent gives null once it is no longer live.
    if (!IsLiveWindow(Wnd)) return 0;
    switch (Index) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(Wnd->Style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(Wnd->ExStyle);
    case GWL_ID:
        return Wnd->Id;
    case GWL_USERDATA:
        return Wnd->UserData;
    case GWL_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(Wnd->Parent);
    default:
        return 0;
    }
}

LONG_PTR SetWindowLong(HWND Wnd, int Index, LONG_PTR Value) {
    if (!IsLiveWindow(Wnd)) return 0;
    const LONG_PTR previous = GetWindowLong(Wnd, Index);
    switch (Index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        TStyleStruct change{static_cast<DWORD>(previous), static_cast<DWORD>(Value)};
        // WM_STYLECHANGING handlers may edit styleNew. The stored style is what they leave, and
        // WM_STYLECHANGED sees the same struct.
        SendMessage(Wnd, WM_STYLECHANGING, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&change));
        if (!IsLiveWindow(Wnd)) return previous;
        if (Index == GWL_STYLE) {
            // Visibility changes only through ShowWindow.
            Wnd->Style = (change.styleNew & ~WS_VISIBLE) | (Wnd->Style & WS_VISIBLE);
        } else {
            Wnd->ExStyle = change.styleNew;
        }
        SendMessage(Wnd, WM_STYLECHANGED, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&change));
        break;
    }
    case GWL_ID:
        Wnd->Id = Value;
        break;
    case GWL_USERDATA:
        Wnd->UserData = Value;
        break;
    case GWL_HWNDPARENT:
        // Only a top-level window's owner changes here; for a child the call does nothing but
        // still returns the previous value.
        if (!Wnd->IsChild()) Wnd->Parent = reinterpret_cast<HWND>(Value);
        break;
    default:
        // Unknown indexes change nothing and return 0.
        return 0;
    }
    return previous;
}

bool EnableWindow(HWND Wnd, bool Enable) {
    if (!IsLiveWindow(Wnd)) return false;
    const bool wasDisabled = (Wnd->Style & WS_DISABLED) != 0;
    // Returns the previous disabled state. A call asking for the current state sends nothing.
    if (Enable == !wasDisabled) return wasDisabled;
    DispatchScope keep(Wnd);
    if (Enable) {
        Wnd->Style &= ~WS_DISABLED;
        if (Wnd->Native)
            if (QWidget* widget = Wnd->Widget.data()) widget->setEnabled(true);
        SendMessage(Wnd, WM_ENABLE, 1, 0);
    } else {
        // Disabling first lets the window cancel any mode with WM_CANCELMODE. A handler that
        // destroys it makes the call return false before the style changes.
        SendMessage(Wnd, WM_CANCELMODE, 0, 0);
        if (!IsLiveWindow(Wnd)) return false;
        Wnd->Style |= WS_DISABLED;
        FocusWindowDisabled(Wnd);
        if (Wnd->Native)
            if (QWidget* widget = Wnd->Widget.data()) widget->setEnabled(false);
        SendMessage(Wnd, WM_ENABLE, 0, 0);
    }
    return wasDisabled;
}

bool IsWindowEnabled(HWND Wnd) {
    return IsLiveWindow(Wnd) && !(Wnd->Style & WS_DISABLED);
}

HWND GetParent(HWND Wnd) {
    if (!IsLiveWindow(Wnd)) return nullptr;
    // The parent or, for a top-level window, the owner. It is null once that window is no longer
    // live.
    return IsLiveWindow(Wnd->Parent) ? Wnd->Parent : nullptr;
}

HWND SetParent(HWND Wnd, HWND NewParent) {
    // Fails with null for a dead window or parent, or a window made its own parent. Since a
    // top-level window with no parent also returns null, null alone does not tell failure apart.
    if (!IsLiveWindow(Wnd) || (NewParent && !IsLiveWindow(NewParent)) || NewParent == Wnd) return nullptr;
    HWND old = Wnd->Parent;
    auto& reg = Reg();
    if (Wnd->IsChild() && old) {
        auto& siblings = old->Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), Wnd), siblings.end());
    }
    reg.TopLevel.erase(std::remove(reg.TopLevel.begin(), reg.TopLevel.end(), Wnd), reg.TopLevel.end());
    Wnd->Parent = NewParent;
    QWidget* widget = Wnd->Widget.data();
    const bool visible = (Wnd->Style & WS_VISIBLE) != 0;
    // Becoming a child clears WS_POPUP and puts the window at the top of its new siblings.
    // Becoming top-level puts it at the end of TopLevel, which GetWindow reads as topmost.
    if (NewParent) {
        Wnd->Style = (Wnd->Style | WS_CHILD) & ~WS_POPUP;
        NewParent->Children.insert(NewParent->Children.begin(), Wnd);
        if (widget) {
            widget->setParent(NewParent->Widget.data());
            widget->setWindowFlags(Qt::Widget);
        }
    } else {
        Wnd->Style &= ~WS_CHILD;
        reg.TopLevel.push_back(Wnd);
        if (widget) {
            widget->setParent(nullptr);
            ApplyTopLevelFlags(Wnd, widget);
        }
    }
    PlaceWidget(Wnd);
    // Visibility is set again because reparenting and new window flags hide the widget.
    if (widget) widget->setVisible(visible);
    if (NewParent) StackWidgets(NewParent);
    return old;
}

HWND GetWindow(HWND Wnd, UINT Relation) {
    if (!IsLiveWindow(Wnd)) return nullptr;
    if (Relation == GW_CHILD) return Wnd->Children.empty() ? nullptr : Wnd->Children.front();
    // Only a top-level window has an owner here; a child's parent is not one.
    if (Relation == GW_OWNER) return Wnd->IsChild() ? nullptr : GetParent(Wnd);
    std::vector<HWND> siblings;
    // Top-level windows are read newest first, so for both lists GW_HWNDNEXT goes down the
    // stacking order.
    if (Wnd->IsChild() && Wnd->Parent)
        siblings = Wnd->Parent->Children;
    else {
        siblings = TopLevelWindows();
        std::reverse(siblings.begin(), siblings.end());
    }
    if (siblings.empty()) return nullptr;
    auto it = std::find(siblings.begin(), siblings.end(), Wnd);
    switch (Relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return (it == siblings.end() || it == siblings.begin()) ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

bool IsChild(HWND Parent, HWND Wnd) {
    if (!IsLiveWindow(Parent) || !IsLiveWindow(Wnd)) return false;
    // Only child links are followed, so an owned window is never a child of its owner, and a
    // window is never its own child.
    for (HWND w = Wnd; w && w->IsChild(); w = w->Parent)
        if (w->Parent == Parent) return true;
    return false;
}

HWND GetAncestorTopLevel(HWND Wnd) {
    if (!IsLiveWindow(Wnd)) return nullptr;
    HWND w = Wnd;
    // Stops at the first window that is not WS_CHILD or has no parent.
    while (w->IsChild() && w->Parent)
        w = w->Parent;
    return w;
}

namespace {
bool EnumChildren(HWND Parent, const std::function<bool(HWND)>& Callback) {
    // Depth first, each window before its children, over a copy, so callbacks may destroy windows.
    // A false from any callback ends the whole walk.
    const std::vector<HWND> children = Parent->Children;
    for (HWND child : children) {
        if (!IsLiveWindow(child)) continue;
        if (!Callback(child)) return false;
        if (IsLiveWindow(child) && !EnumChildren(child, Callback)) return false;
    }
    return true;
}
} // namespace

void EnumChildWindows(HWND Parent, const std::function<bool(HWND)>& Callback) {
    if (IsLiveWindow(Parent)) EnumChildren(Parent, Callback);
}

void EnumWindows(const std::function<bool(HWND)>& Callback) {
    // Oldest window first; a false from the callback stops.
    for (HWND w : TopLevelWindows())
        if (IsLiveWindow(w) && !Callback(w)) return;
}

HWND FindWindow(const std::string& ClassName, const std::string& WindowName) {
    // Oldest window first. An empty class or name matches any, the class ignores case, and the
    // name must equal the stored text exactly. Windows being destroyed are skipped.
    for (HWND w : TopLevelWindows()) {
        if (!IsLiveWindow(w) || w->Destroying) continue;
        if (!ClassName.empty() && UpperCase(ClassName) != UpperCase(w->ClassName)) continue;
        if (!WindowName.empty() && WindowName != w->Text) continue;
        return w;
    }
    return nullptr;
}

int SetWindowRgn(HWND Wnd, HRGN Region, bool Redraw) {
    if (!IsLiveWindow(Wnd)) return 0;
    // The window takes the region and deletes it. A null region restores the whole window.
    if (Region) {
        Wnd->Shape = RegionOf(Region);
        DeleteObject(Region);
    } else {
        Wnd->Shape = QRegion();
    }
    UpdateWidgetMask(Wnd);
    if (Redraw) InvalidateFrame(Wnd);
    return 1;
}

bool SetWindowText(HWND Wnd, const std::string& Text) {
    if (!IsLiveWindow(Wnd)) return false;
    // Through WM_SETTEXT, so the chain decides; a nonzero reply is success.
    return SendMessage(Wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str())) != 0;
}

std::string GetWindowText(HWND Wnd) {
    if (!IsLiveWindow(Wnd)) return {};
    const LRESULT length = SendMessage(Wnd, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return {};
    // One more byte for the terminator. The copied count is clamped to [0,length], so a handler
    // claiming more cannot extend the text. Length 5, buffer 6 and 5 copied gives the five
    // characters without the terminator.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    const LRESULT copied =
        SendMessage(Wnd, WM_GETTEXT, static_cast<WPARAM>(buffer.size()), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return buffer;
}
