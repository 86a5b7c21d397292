// Focus, capture and activation kept by the platform: the messages that carry
// the other window, capture across two top-level windows, focus in a popup that
// is never activated.
#include "WmRecorder.h"

#include "platform/ui/Focus.h"

namespace {

using namespace platform_ui::test;

// Fixture whose set-up handles messages left over from earlier tests, and whose tear-down drops
// the capture and the focus and handles what that sends. This way no test starts with another
// test's capture, focus or queued messages.
class WmFocusTest : public ::testing::Test {
protected:
    void SetUp() override { ProcessMessages(); }
    void TearDown() override {
        ReleaseCapture();
        SetFocus(nullptr);
        ProcessMessages();
    }
    // Windows made through Recorder.Create have their messages logged in Records. Clear empties
    // the log, and Expect compares it with a table of message, how it arrived, wParam, lParam and
    // window.
    WmRecorder Recorder;
};

TEST_F(WmFocusTest, FocusMessagesCarryTheOtherWindow) {
    HWND form = Recorder.Create(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 200, 100));
    HWND first = Recorder.Create(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 50, 20), form);
    HWND second = Recorder.Create(WS_CHILD | WS_VISIBLE, Bounds(0, 30, 50, 20), form);
    // The first focus is set before Clear, so the log holds only the messages of the change from
    // first to second.
    SetFocus(first);
    Recorder.Clear();
    // SetFocus returns the window that had the focus before the call.
    EXPECT_EQ(SetFocus(second), first);
    // Each message names the other window in its wParam. first's WM_KILLFOCUS carries second, and
    // it is sent before second's WM_SETFOCUS, which carries first.
    Recorder.Expect({{WM_KILLFOCUS, WmHow::Sent, reinterpret_cast<WPARAM>(second), 0, first},
                     {WM_SETFOCUS, WmHow::Sent, reinterpret_cast<WPARAM>(first), 0, second}},
                    "kill, then set");
    EXPECT_EQ(GetFocus(), second);

    Recorder.Clear();
    ShowWindow(second, SW_HIDE);
    EXPECT_EQ(GetFocus(), form) << "hiding the focus window hands the focus to its parent";
    // second is shown and focused again, so the disabling below starts from second holding the
    // focus.
    ShowWindow(second, SW_SHOW);
    SetFocus(second);
    Recorder.Clear();
    EnableWindow(second, false);
    EXPECT_EQ(GetFocus(), nullptr) << "a disabled window cannot keep the focus";
    // Disabling the focus window sends WM_KILLFOCUS with wParam 0, because no window takes the
    // focus.
    Recorder.Expect({{WM_CANCELMODE, WmHow::Sent, 0, 0, second},
                     {WM_KILLFOCUS, WmHow::Sent, 0, 0, second},
                     {WM_ENABLE, WmHow::Sent, 0, 0, second}},
                    "disabling");
    // A disabled window is refused the focus. The call returns nullptr because no window held the
    // focus before it.
    EXPECT_EQ(SetFocus(second), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WmFocusTest, CaptureFollowsTheMouseAcrossTopLevelWindows) {
    HWND a = Recorder.Create(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 100, 100));
    HWND b = Recorder.Create(WS_POPUP | WS_VISIBLE, Bounds(300, 50, 100, 100));
    // The messages from creating and showing both windows are handled before Clear, so only the
    // mouse traffic is checked.
    ProcessMessages();
    Recorder.Clear();
    EXPECT_EQ(SetCapture(a), nullptr);
    SendQtMouse(b, TMouseEventKind::Move, {10, 10}, 0, MK_LBUTTON);
    SendQtMouse(b, TMouseEventKind::Press, {10, 10}, MK_LBUTTON, MK_LBUTTON);
    ProcessMessages();
    // The mouse events are given to b at (10, 10) in its client area, and b sits at screen (300,
    // 50). a's client origin is at (0, 0), so the messages are posted to a at (310, 60).
    Recorder.Expect({{WM_MOUSEMOVE, WmHow::Posted, MK_LBUTTON, WmPoint(310, 60), a},
                     {WM_LBUTTONDOWN, WmHow::Posted, MK_LBUTTON, WmPoint(310, 60), a}},
                    "in the capturing window's client coordinates");
    // b must get nothing about the mouse while a holds the capture, not even hit testing, cursor
    // setting or mouse activation.
    for (const auto& r : Recorder.Records) {
        const bool mouse = (r.Msg >= WM_MOUSEFIRST && r.Msg <= WM_MOUSELAST) || r.Msg == WM_NCHITTEST ||
                           r.Msg == WM_SETCURSOR || r.Msg == WM_MOUSEACTIVATE;
        EXPECT_FALSE(mouse && r.Wnd == b) << "b never hears of the mouse";
    }

    Recorder.Clear();
    // Capture moves from a to b, and SetCapture returns a, the window that had it.
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    // a is told of the change with b in lParam. When b's capture is released, b is told with
    // lParam 0.
    Recorder.Expect({{WM_CAPTURECHANGED, WmHow::Sent, 0, reinterpret_cast<LPARAM>(b), a},
                     {WM_CAPTURECHANGED, WmHow::Sent, 0, 0, b}},
                    "the loser hears who took it");

    // The capture ends with the window's destruction, without a ReleaseCapture call.
    SetCapture(a);
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr) << "a destroyed window gives the capture up";
}

TEST_F(WmFocusTest, APopupTakesTheKeyboardWithoutTheActivation) {
    HWND form = Recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, Bounds(0, 0, 200, 100));
    SetActiveWindow(form);
    // The popup is created with form as its parent argument. It is shown but never activated.
    HWND popup = Recorder.Create(WS_POPUP | WS_VISIBLE, Bounds(20, 20, 80, 60), form);
    HWND list = Recorder.Create(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 80, 60), popup);
    ProcessMessages();
    Recorder.Clear();
    // The focus goes into the popup's list while form stays the active window.
    SetFocus(list);
    EXPECT_EQ(GetActiveWindow(), form);
    // The key is sent to form through Qt, yet WM_KEYDOWN and WM_CHAR are posted to list, because
    // list holds the focus.
    SendQtKey(form, 'A', 0, "a");
    ProcessMessages();
    Recorder.Expect(
        {{WM_KEYDOWN, WmHow::Posted, 'A', std::nullopt, list}, {WM_CHAR, WmHow::Posted, 'a', std::nullopt, list}},
        "keys go to the focus window wherever Qt sends them");
    EXPECT_TRUE(Recorder.Of(WM_ACTIVATE).empty());
}

TEST_F(WmFocusTest, ActivationMessagesNameTheOtherWindow) {
    HWND a = Recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, Bounds(0, 0, 100, 100));
    // b is created hidden, so the ShowWindow call below is what activates it.
    HWND b = Recorder.Create(WS_OVERLAPPEDWINDOW, Bounds(200, 0, 100, 100));
    SetActiveWindow(a);
    ProcessMessages();
    Recorder.Clear();
    ShowWindow(b, SW_SHOW);
    // The window that loses activation is told first and the one that gains it second. Each
    // WM_ACTIVATE names the other window in lParam, and b's WM_SETFOCUS carries 0.
    Recorder.Expect({{WM_NCACTIVATE, WmHow::Sent, 0, std::nullopt, a},
                     {WM_ACTIVATE, WmHow::Sent, WA_INACTIVE, reinterpret_cast<LPARAM>(b), a},
                     {WM_NCACTIVATE, WmHow::Sent, 1, std::nullopt, b},
                     {WM_ACTIVATE, WmHow::Sent, WA_ACTIVE, reinterpret_cast<LPARAM>(a), b},
                     {WM_SETFOCUS, WmHow::Sent, std::nullopt, 0, b}},
                    "showing activates and focuses");
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    // Destroying the active window moves the activation off it.
    DestroyWindow(b);
    EXPECT_NE(GetActiveWindow(), b);
}

TEST_F(WmFocusTest, MinimisingAndMaximisingReportTheirKindOfSize) {
    HWND form = Recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, Bounds(0, 0, 200, 100));
    HWND child = Recorder.Create(WS_CHILD | WS_VISIBLE, Bounds(10, 10, 50, 40), form);
    ProcessMessages();
    Recorder.Clear();
    ShowWindow(form, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(form));
    ShowWindow(form, SW_RESTORE);
    EXPECT_FALSE(IsIconic(form));
    const auto sizes = Recorder.Of(WM_SIZE);
    // At least two WM_SIZE messages are needed so that front and back are different records, the
    // one from minimising and the one from restoring.
    ASSERT_GE(sizes.size(), 2u);
    EXPECT_EQ(sizes.front().WParam, SIZE_MINIMIZED);
    EXPECT_EQ(sizes.back().WParam, SIZE_RESTORED);

    Recorder.Clear();
    ShowWindow(child, SW_MAXIMIZE);
    // A maximised child is sized to its parent's client area, 200 by 100, given in lParam.
    Recorder.Expect({{WM_SIZE, WmHow::Sent, SIZE_MAXIMIZED, WmPoint(200, 100), child}}, "a child fills its parent");
    ShowWindow(child, SW_RESTORE);
    // GetWindowRect gives screen coordinates. The child's place (10, 10) in form's client area is
    // therefore turned into screen coordinates before the two are compared.
    TRect r;
    GetWindowRect(child, r);
    // Wherever the desktop put the restored form.
    TPoint place{10, 10};
    ClientToScreen(form, place);
    EXPECT_EQ(r, Bounds(place.X, place.Y, 50, 40)) << "and comes back to its place";
}

} // namespace
