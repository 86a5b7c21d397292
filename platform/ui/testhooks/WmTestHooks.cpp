// Test hooks of the window manager: real Qt input events sent to a window's
// widget (through the same filter a user's input passes), and the backing image
// read back as plain pixels.
#include "platform/ui/testhooks/WmTestHooks.h"

#include "platform/ui/private/WindowManager_p.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextCharFormat>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

// Qt's own entry for mouse input as the window system reports it (its test
// library uses it); exported by Qt Gui.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace platform_ui::test {

namespace {

// Rising times, so that Qt takes no two clicks for a double click.
int NextDesktopTimestamp() {
    // Each call adds 1000 to the last stamp, so the first desktop event gets 1000 and the next
    // 2000; two presses a second apart never fall inside Qt's double-click interval, so each press
    // counts as a single click.
    static int time = 0;
    return time += 1000;
}
// Null for a handle that is not live, which makes every hook below return quietly for a destroyed
// or unknown window.
QWidget* Target(HWND w) {
    return IsLiveWindow(w) ? w->Widget.data() : nullptr;
}

// Row by row with alpha masked off, so pixel (x, y) sits at index y * width + x; for a 3×2 image,
// pixel (2, 1) is entry 5 of 6.
std::vector<uint32_t> PixelsOf(const QImage& image) {
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
    return pixels;
}

// Turns a point in Wnd's coordinates into a screen point by adding the window's screen origin:
// origin (100, 50) and point (5, 7) give (105, 57).
QPointF GlobalOf(HWND w, TPoint p) {
    const TPoint origin = WindowOriginOnScreen(w);
    return QPointF(origin.X + p.X, origin.Y + p.Y);
}

// Only the Shift, Control and Alt flags are read; mouse-button flags in the same word are ignored
// here.
Qt::KeyboardModifiers ModifiersOf(WPARAM keys) {
    Qt::KeyboardModifiers modifiers;
    if (keys & MK_SHIFT) modifiers |= Qt::ShiftModifier;
    if (keys & MK_CONTROL) modifiers |= Qt::ControlModifier;
    if (keys & MK_ALT) modifiers |= Qt::AltModifier;
    return modifiers;
}

// Serves both for the single button an event is about (the Button argument) and for the set held
// down (the Keys argument).
Qt::MouseButtons ButtonsOf(WPARAM keys) {
    Qt::MouseButtons buttons;
    if (keys & MK_LBUTTON) buttons |= Qt::LeftButton;
    if (keys & MK_RBUTTON) buttons |= Qt::RightButton;
    if (keys & MK_MBUTTON) buttons |= Qt::MiddleButton;
    return buttons;
}

// An unknown kind falls through to QEvent::None.
QEvent::Type MouseEventType(TMouseEventKind kind) {
    switch (kind) {
    case TMouseEventKind::Move:
        return QEvent::MouseMove;
    case TMouseEventKind::Press:
        return QEvent::MouseButtonPress;
    case TMouseEventKind::Release:
        return QEvent::MouseButtonRelease;
    case TMouseEventKind::DoubleClick:
        return QEvent::MouseButtonDblClick;
    }
    return QEvent::None;
}

// The key Qt reports with a key press: the printable character it types
// names it (letters in upper case), else the key's own code does.
int QtKeyOf(Word key, WPARAM keys, const QString& text) {
    // A single printable character wins: "a" gives the code of 'A', which is Qt::Key_A. Longer or
    // non-printable text falls back to the virtual key, with Shift+Tab turned into Qt's Backtab.
    const auto characters = text.toUcs4();
    if (characters.size() == 1 && QChar::isPrint(characters[0])) return static_cast<int>(QChar::toUpper(characters[0]));
    if (key == VK_TAB && (keys & MK_SHIFT)) return Qt::Key_Backtab;
    return QtKeyFromVirtualKey(key);
}
} // namespace

// Sent synchronously, so the widget's handlers (and the application's event filters) have run when
// this returns.
void SendQtKey(HWND Wnd, Word Key, WPARAM Keys, const std::string& Text, bool Release) {
    QWidget* widget = Target(Wnd);
    if (!widget) return;
    const Qt::KeyboardModifiers modifiers = ModifiersOf(Keys);
    const QString text = QString::fromStdString(Text);
    const int qtKey = QtKeyOf(Key, Keys, text);
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, 0, 0, 0, text, false, 1, KeyboardDevice());
    QCoreApplication::sendEvent(widget, &press);
    // The press may have destroyed the window, and widget would then be stale; the release is sent
    // only while Wnd is still live.
    if (!Release || !IsLiveWindow(Wnd)) return;
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, 0, 0, 0, text, false, 1, KeyboardDevice());
    QCoreApplication::sendEvent(widget, &release);
}

// Queued: Qt takes ownership of the event and delivers it on a later pass of the event loop. Each
// call sends only a press or only a release.
void PostQtKey(HWND Wnd, Word Key, WPARAM Keys, const std::string& Text, bool Press) {
    QWidget* widget = Target(Wnd);
    if (!widget) return;
    const QString text = QString::fromStdString(Text);
    QCoreApplication::postEvent(widget, new QKeyEvent(Press ? QEvent::KeyPress : QEvent::KeyRelease,
                                                      QtKeyOf(Key, Keys, text), ModifiersOf(Keys), 0, 0, 0, text,
                                                      false, 1, KeyboardDevice()));
}

// A commit-only input method event with no preedit, as when an input method hands over finished
// text at once.
void SendQtInputMethodCommit(HWND Wnd, const std::string& Text) {
    QWidget* widget = Target(Wnd);
    if (!widget) return;
    QInputMethodEvent event;
    event.setCommitString(QString::fromStdString(Text));
    QCoreApplication::sendEvent(widget, &event);
}

// Goes to whatever object has Qt's focus, not to a given window. The preedit is underlined along
// its whole length with the cursor after it: "ab" gives a format over 0..2 and the cursor at 2.
// Returns false with no focus object.
bool SendQtInputMethodEvent(const std::string& Preedit, const std::string& Commit) {
    QObject* focus = QGuiApplication::focusObject();
    if (!focus) return false;
    const QString preedit = QString::fromStdString(Preedit);
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);
    const QList<QInputMethodEvent::Attribute> attributes{
        {QInputMethodEvent::TextFormat, 0, static_cast<int>(preedit.size()), underlined},
        {QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1, QVariant()}};
    QInputMethodEvent event(preedit, attributes);
    event.setCommitString(QString::fromStdString(Commit));
    QCoreApplication::sendEvent(focus, &event);
    return true;
}

// Null when nothing has focus or the focus object is not a widget.
HWND QtFocusObjectWindow() {
    QObject* focus = QGuiApplication::focusObject();
    return focus && focus->isWidgetType() ? WindowOfWidget(static_cast<QWidget*>(focus)) : nullptr;
}

// Asked by event, as Qt asks when its focus object changes (a direct query
// would skip the application's event filters).
bool QtInputMethodEnabled() {
    QObject* focus = QGuiApplication::focusObject();
    if (!focus) return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    return query.value(Qt::ImEnabled).toBool();
}

// The input method's cursor rectangle comes in focus-window coordinates; its top-left is mapped to
// the screen and its size kept. An empty rectangle comes back when there is no focus window or the
// rectangle is null.
TRect QtCursorRectangle() {
    const QWindow* window = QGuiApplication::focusWindow();
    const QRect r = QGuiApplication::inputMethod()->cursorRectangle().toRect();
    if (!window || r.isNull()) return {};
    const QPoint topLeft = window->mapToGlobal(r.topLeft());
    return Bounds(topLeft.x(), topLeft.y(), r.width(), r.height());
}

// Only a visible composition label whose parent is Wnd's own widget counts; otherwise the result
// is empty and Where is left untouched. Where gets the label's position in its parent's
// coordinates.
std::string ShownComposition(HWND Wnd, TPoint* Where) {
    const QLabel* label = CompositionLabel();
    if (!label || label->isHidden() || !IsLiveWindow(Wnd) || label->parentWidget() != Wnd->Widget.data()) return {};
    if (Where) *Where = {label->x(), label->y()};
    return label->text().toStdString();
}

// Delivered straight to Wnd's widget, past Qt's routing of window-system input; so no popup, grab
// or double-click handling takes part.
void SendQtMouse(HWND Wnd, TMouseEventKind Kind, TPoint WindowPoint, WPARAM Button, WPARAM Keys) {
    QWidget* widget = Target(Wnd);
    if (!widget) return;
    const QPointF local(WindowPoint.X, WindowPoint.Y);
    QMouseEvent event(MouseEventType(Kind), local, local, GlobalOf(Wnd, WindowPoint),
                      static_cast<Qt::MouseButton>(ButtonsOf(Button).toInt()), ButtonsOf(Keys), ModifiersOf(Keys),
                      PointerDevice());
    QCoreApplication::sendEvent(widget, &event);
}

// Enters through Qt's window-system path on the top-level window, so Qt chooses the receiving
// widget itself, honouring popups and grabs. The point is first moved from the widget's
// coordinates into the top-level's. Nothing happens before the top-level has a native window.
void SendDesktopMouse(HWND Wnd, TMouseEventKind Kind, TPoint WindowPoint, WPARAM Button, WPARAM Keys) {
    QWidget* widget = Target(Wnd);
    if (!widget || !widget->window()->windowHandle()) return;
    QWidget* top = widget->window();
    const QPoint local = widget->mapTo(top, QPoint(WindowPoint.X, WindowPoint.Y));
    qt_handleMouseEvent(top->windowHandle(), local, top->mapToGlobal(QPointF(local)), ButtonsOf(Keys),
                        static_cast<Qt::MouseButton>(ButtonsOf(Button).toInt()), MouseEventType(Kind),
                        ModifiersOf(Keys), NextDesktopTimestamp());
}

// Presses and releases the left button at the centre of the row's first cell, in the first item
// view inside the active popup. Returns false with no popup, no view, no native window, or a Row
// outside the model's top-level rows.
bool ClickQtPopupListRow(int Row) {
    QWidget* popup = QApplication::activePopupWidget();
    auto* list = popup ? popup->findChild<QAbstractItemView*>() : nullptr;
    if (!list || !popup->windowHandle() || Row < 0 || Row >= list->model()->rowCount()) return false;
    const QPoint center = list->visualRect(list->model()->index(Row, 0)).center();
    const QPoint local = list->viewport()->mapTo(popup, center);
    const QPointF global = popup->mapToGlobal(QPointF(local));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        qt_handleMouseEvent(popup->windowHandle(), local, global,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type,
                            Qt::NoModifier, NextDesktopTimestamp());
    return true;
}

// Queued like PostQtKey; the window point serves as the event's local position.
void PostQtMouse(HWND Wnd, TMouseEventKind Kind, TPoint WindowPoint, WPARAM Button, WPARAM Keys) {
    QWidget* widget = Target(Wnd);
    if (!widget) return;
    QCoreApplication::postEvent(widget, new QMouseEvent(MouseEventType(Kind), QPointF(WindowPoint.X, WindowPoint.Y),
                                                        GlobalOf(Wnd, WindowPoint),
                                                        static_cast<Qt::MouseButton>(ButtonsOf(Button).toInt()),
                                                        ButtonsOf(Keys), ModifiersOf(Keys)));
}

// Delta is the vertical angle delta, in eighths of a degree, so 120 is one ordinary wheel notch;
// the pixel delta stays empty.
void SendQtWheel(HWND Wnd, TPoint WindowPoint, int Delta, WPARAM Keys) {
    QWidget* widget = Target(Wnd);
    if (!widget) return;
    QWheelEvent event(QPointF(WindowPoint.X, WindowPoint.Y), GlobalOf(Wnd, WindowPoint), QPoint(), QPoint(0, Delta),
                      Qt::NoButton, ModifiersOf(Keys), Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized,
                      PointerDevice());
    QCoreApplication::sendEvent(widget, &event);
}

// The request Qt itself sends after the pointer rests; the widget decides whether a tooltip shows.
void SendQtHintRequest(HWND Wnd, TPoint WindowPoint) {
    QWidget* widget = Target(Wnd);
    if (!widget) return;
    QHelpEvent event(QEvent::ToolTip, QPoint(WindowPoint.X, WindowPoint.Y), GlobalOf(Wnd, WindowPoint).toPoint());
    QCoreApplication::sendEvent(widget, &event);
}

std::string ShownHint() {
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
}

// QTipLabel is the class of Qt's tooltip window; hiding it drops a tooltip at once, without
// waiting for its own timer.
void RemoveShownHint() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel")) widget->hide();
}

// Enter is reported at the widget's top-left; Leave carries no position.
void SendQtEnterLeave(HWND Wnd, bool Enter) {
    QWidget* widget = Target(Wnd);
    if (!widget) return;
    if (Enter) {
        QEnterEvent event(QPointF(0, 0), QPointF(0, 0), GlobalOf(Wnd, {0, 0}), PointerDevice());
        QCoreApplication::sendEvent(widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }
}

// Runs at least one round even for 0 ms, each round taking up to 5 ms. The last processEvents
// handles whatever the final round posted.
void PumpQt(int Milliseconds) {
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (timer.elapsed() < Milliseconds);
    QCoreApplication::processEvents();
}

// The qualifier is needed: unqualified, the name would find this very function and recurse
// forever.
bool CurrentMessageWasPosted() {
    return platform_ui::CurrentMessageWasPosted();
}

// Windows of this class are line edits that start with the creation name as text and ask for
// double clicks.
bool RegisterTestEditClass(const std::string& ClassName, bool ReadOnly) {
    return RegisterNativeWindowClass(ClassName, CS_DBLCLKS, [ReadOnly](HWND, const TCreateStruct& create) -> QWidget* {
        auto* edit = new QLineEdit;
        edit->setText(QString::fromStdString(create.Name));
        edit->setReadOnly(ReadOnly);
        return edit;
    });
}

// Empty when Wnd's widget is not a line edit.
std::string TestEditText(HWND Wnd) {
    auto* edit = qobject_cast<QLineEdit*>(WidgetOfWindow(Wnd));
    return edit ? edit->text().toStdString() : std::string();
}

// Zero for a window that is not live.
size_t BackingImageBytes(HWND Wnd) {
    return IsLiveWindow(Wnd) ? static_cast<size_t>(Wnd->Image.sizeInBytes()) : 0;
}

// Zero when there is no backing image or the point lies outside it.
uint32_t BackingPixel(HWND Wnd, int X, int Y) {
    const QImage* image = BackingImageOfWindow(Wnd);
    if (!image || !image->rect().contains(X, Y)) return 0;
    return image->pixel(X, Y) & 0xFFFFFF;
}

std::vector<uint32_t> BackingPixels(HWND Wnd) {
    const QImage* image = BackingImageOfWindow(Wnd);
    return image ? PixelsOf(*image) : std::vector<uint32_t>();
}

// Renders the whole window on every call; RenderedPixels renders once for all pixels.
uint32_t RenderedPixel(HWND Wnd, int X, int Y) {
    const QImage image = RenderWindow(Wnd);
    if (!image.rect().contains(X, Y)) return 0;
    return image.pixel(X, Y) & 0xFFFFFF;
}

// Reads one pixel from the screen itself, at Wnd's widget point mapped into its top-level, so it
// shows what is actually on display rather than a buffer. Zero without a native window or when the
// grab fails.
uint32_t ScreenPixel(HWND Wnd, int X, int Y) {
    QWidget* widget = WidgetOfWindow(Wnd);
    QWidget* top = widget ? widget->window() : nullptr;
    QWindow* window = top ? top->windowHandle() : nullptr;
    if (!window) return 0;
    const QPoint at = widget->mapTo(top, QPoint(X, Y));
    const QImage shown = window->screen()->grabWindow(top->winId(), at.x(), at.y(), 1, 1).toImage();
    return shown.isNull() ? 0 : shown.pixel(0, 0) & 0xFFFFFF;
}

std::vector<uint32_t> RenderedPixels(HWND Wnd) {
    return PixelsOf(RenderWindow(Wnd));
}

// Paints straight into the backing image and asks for no repaint; fromRgb makes the colour opaque,
// whatever the high byte of Rgb holds.
void FillBacking(HWND Wnd, const TRect& Rect, uint32_t Rgb) {
    QImage* image = BackingImageOfWindow(Wnd);
    if (!image) return;
    QPainter painter(image);
    painter.fillRect(QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()), QColor::fromRgb(Rgb));
}

} // namespace platform_ui::test
