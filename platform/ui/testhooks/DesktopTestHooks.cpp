// Test hooks for the desktop: Qt's own activation and paint of a widget, a
// locale change, the icons Qt hands the desktop, and the shell's notification
// area.
#include "platform/ui/testhooks/DesktopTestHooks.h"

#include "platform/ui/Input.h"
#include "platform/ui/private/GdiPrivate_p.h"
#include "platform/ui/private/Monitors_p.h"
#include "platform/ui/private/ShellAPI_p.h"
#include "platform/ui/private/WindowHost_p.h"
#include "platform/ui/private/WindowManager_p.h"

#include <QApplication>
#include <QIcon>
#include <QWindow>

#include <algorithm>

namespace platform_ui::test {

namespace {
// Each size the icon offers counts by its width, and the widths come back ascending, so a result
// such as 16, 32, 48 compares directly whatever order Qt lists the sizes in.
std::vector<int> WidthsOf(const QIcon& Icon) {
    std::vector<int> widths;
    for (const QSize& size : Icon.availableSizes())
        widths.push_back(size.width());
    std::sort(widths.begin(), widths.end());
    return widths;
}
} // namespace

// The override gets one entry per test monitor, in the order given, from each monitor's Monitor
// and Work rectangles.
void SetTestMonitors(const std::vector<TTestMonitor>& Monitors) {
    std::vector<MonitorLayout> layout;
    for (const TTestMonitor& m : Monitors)
        layout.push_back({m.Monitor, m.Work});
    OverrideMonitorLayout(std::move(layout));
}

void SetTestTitleBarHeight(int Height) {
    OverrideTitleBarHeight(Height);
}

void ActivateFromDesktop(HWND Wnd) {
    // Goes through Qt's activation, as the desktop's would; a window without a widget is left as
    // it is.
    if (QWidget* widget = WidgetOfWindow(Wnd)) QApplication::setActiveWindow(widget);
}

void ActivateOtherProgram() {
    // With no active window, Qt acts as if another program's window had taken the activation.
    QApplication::setActiveWindow(nullptr);
}

void LeaveTopLevelPlaceStale(HWND Wnd, TPoint Stale) {
    // Only the record moves, keeping its size; the widget stays put, so the program's place and
    // the desktop's disagree. Child windows are left alone.
    if (!IsLiveWindow(Wnd) || Wnd->IsChild()) return;
    Wnd->WindowRect = Bounds(Stale.X, Stale.Y, Wnd->WindowRect.Width(), Wnd->WindowRect.Height());
}

void UnmaximizeFromDesktop(HWND Wnd, TRect Place) {
    QWidget* widget = WidgetOfWindow(Wnd);
    if (!widget) return;
    // Qt drops a widget's maximised state when the widget is placed, so the
    // state goes first here; the program's record must not rely on an order.
    widget->setWindowState(widget->windowState() & ~Qt::WindowMaximized);
    // Checked after the state change: the widget is placed only while Wnd is still a live window.
    if (IsLiveWindow(Wnd)) widget->setGeometry(Place.Left, Place.Top, Place.Width(), Place.Height());
}

void PaintFromQt(HWND Wnd) {
    // repaint paints at once rather than through the event queue, so Qt's paint has run when this
    // returns.
    if (QWidget* widget = WidgetOfWindow(Wnd)) widget->repaint();
}

void ChangeLocaleFromDesktop() {
    QEvent event(QEvent::LocaleChange);
    // Sent, not posted: the application object handles the change before this returns.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
}

std::vector<int> DesktopIconSizes(HICON Icon) {
    return WidthsOf(QIconOf(Icon));
}

std::vector<int> WindowIconSizes(HWND Wnd) {
    const QWidget* widget = WidgetOfWindow(Wnd);
    return widget ? WidthsOf(widget->windowIcon()) : std::vector<int>{};
}

void SetNotifyAreaExists(bool Exists) {
    NotifyArea().ExistsForTests = Exists;
    // Without a notification area no icon record is kept, so FindNotifyIcon finds none afterwards.
    if (!Exists) NotifyArea().Icons.clear();
}

const NOTIFYICONDATA* FindNotifyIcon(HWND Wnd, UINT Id) {
    const auto& icons = NotifyArea().Icons;
    const auto it = icons.find(std::make_pair(Wnd, Id));
    return it == icons.end() ? nullptr : &it->second.Record;
}

void ActivateNotifyIcon(HWND Wnd, UINT Id, TTrayActivation How, std::optional<TPoint> Pointer) {
    const NOTIFYICONDATA* record = FindNotifyIcon(Wnd, Id);
    // An icon whose record lacks NIF_MESSAGE has no callback message, so it gets no activation.
    if (!record || !(record->uFlags & NIF_MESSAGE)) return;
    // Indexed by TTrayActivation, whose order must match this table: its second value gives
    // DoubleClick.
    static constexpr QSystemTrayIcon::ActivationReason reasons[] = {
        QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick};
    TPoint seen;
    // Without a given point, the pointer counts as being where GetCursorPos says it is now.
    if (!Pointer) GetCursorPos(seen);
    PostActivation(Wnd, Id, record->uCallbackMessage, reasons[static_cast<int>(How)], Pointer.value_or(seen));
}

TDesktopDecorations DesktopDecorationsOf(HWND Wnd) {
    TDesktopDecorations d;
    QWidget* widget = WidgetOfWindow(Wnd);
    if (!widget) return d;
    const Qt::WindowFlags flags = widget->windowFlags();
    // A title bar needs the title hint without the frameless one; each box counts only on a title
    // bar.
    d.TitleBar = (flags & Qt::WindowTitleHint) && !(flags & Qt::FramelessWindowHint);
    d.CloseBox = d.TitleBar && (flags & Qt::WindowCloseButtonHint);
    d.MinimizeBox = d.TitleBar && (flags & Qt::WindowMinimizeButtonHint);
    d.MaximizeBox = d.TitleBar && (flags & Qt::WindowMaximizeButtonHint);
    // Sizable when minimum and maximum sizes differ; a fixed-size window has them equal.
    d.Sizable = widget->minimumSize() != widget->maximumSize();
    d.TakesFocus = !(flags & Qt::WindowDoesNotAcceptFocus);
    d.OnTaskBar = !Wnd->OffTaskBar;
    // KeptAbove is the top-level window whose widget's QWindow is the transient parent; it stays
    // unset when none of ours is.
    if (QWindow* window = widget->windowHandle(); window && window->transientParent())
        for (HWND w : TopLevelWindows())
            if (w->Widget && w->Widget->windowHandle() == window->transientParent()) d.KeptAbove = w;
    return d;
}

} // namespace platform_ui::test
