// Window-manager hints that the toolkit has no word for.
#include "platform/ui/private/WindowManager_p.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct FreeReply {
    void operator()(void* Reply) const { std::free(Reply); }
};

xcb_atom_t InternAtom(xcb_connection_t* Connection, const char* Name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(Connection, 0, uint16_t(std::strlen(Name)), Name);
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(Connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The X server's connection; none without one (another platform, offscreen).
xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// A property of 32-bit values of the given type, at most Count of them; empty
// when the window has none such.
std::vector<uint32_t> Property32(xcb_connection_t* Connection, xcb_window_t Window, xcb_atom_t Property,
                                 xcb_atom_t Type, uint32_t Count) {
    const xcb_get_property_cookie_t cookie = xcb_get_property(Connection, 0, Window, Property, Type, 0, Count);
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(
        xcb_get_property_reply(Connection, cookie, nullptr));
    if (!reply || reply->format != 32 || reply->type != Type) return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / sizeof(uint32_t)};
}

} // namespace

namespace platform_ui {

void KeepOffTaskBar(QWidget* Widget) {
    xcb_connection_t* connection = X11Connection();
    if (!connection) return;
    const auto window = static_cast<xcb_window_t>(Widget->winId());
    const xcb_atom_t state = InternAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskBar = InternAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = InternAtom(connection, "_NET_WM_STATE_SKIP_PAGER");
    if (state == XCB_ATOM_NONE || skipTaskBar == XCB_ATOM_NONE || skipPager == XCB_ATOM_NONE) return;
    // The window is not mapped yet: the states it is mapped with are its
    // property's, which the toolkit adds its own to.
    std::vector<xcb_atom_t> states = Property32(connection, window, state, XCB_ATOM_ATOM, 1024);
    for (const xcb_atom_t wanted : {skipTaskBar, skipPager})
        if (std::find(states.begin(), states.end(), wanted) == states.end()) states.push_back(wanted);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                        states.data());
    xcb_flush(connection);
}

namespace {
int& TitleBarOverride() {
    static int height = 0;
    return height;
}
} // namespace

int DesktopTitleBarHeight() {
    if (TitleBarOverride() > 0) return TitleBarOverride();
    int height = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !(widget->windowFlags() & Qt::FramelessWindowHint))
            height = std::max(height, widget->geometry().top() - widget->frameGeometry().top());
    return height;
}

QMargins DesktopFrameMargins(const QWidget* Widget) {
    const QRect inner = Widget->geometry(), outer = Widget->frameGeometry();
    const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    xcb_connection_t* connection = X11Connection();
    if (!connection || !Widget->windowHandle()) return known;
    // The window manager changes the frame as it un-maximises a window, and
    // may tell of it only after it placed the window: asked, it answers now.
    const xcb_atom_t extents = InternAtom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE) return known;
    const auto window = static_cast<xcb_window_t>(Widget->winId());
    const std::vector<uint32_t> sides = Property32(connection, window, extents, XCB_ATOM_CARDINAL, 4);
    if (sides.size() != 4) return known;
    // left, right, top, bottom
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

void OverrideTitleBarHeight(int Height) {
    TitleBarOverride() = Height;
}

} // namespace platform_ui
