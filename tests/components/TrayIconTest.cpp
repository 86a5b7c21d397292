// The tray icon: what reaches the shell, the icon's mouse messages, cycling,
// references it drops, and hiding the main window only where a notification
// area exists to bring it back.
#include "components/TrayIcon.h"

#include "MdiFrame.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "platform/ui/testhooks/DesktopTestHooks.h"
#include "platform/ui/testhooks/WmTestHooks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using componentstest::MdiFrame;
using platform_ui::test::ActivateNotifyIcon;
using platform_ui::test::FindNotifyIcon;
using platform_ui::test::SendDesktopMouse;
using platform_ui::test::SetNotifyAreaExists;
using platform_ui::test::TMouseEventKind;
using platform_ui::test::TTrayActivation;

// Message id the tray is expected to report in uCallbackMessage; Mouse() sends it to the tray's
// window with icon id 1 in wParam and a mouse message in lParam, the way the shell reports
// activity on the icon.
constexpr UINT Callback = 0x0800;

// Each test starts with a notification area, a tray loaded onto the frame, and the popup-menu
// tracker swapped out, so popups are counted and recorded instead of opened.
class TrayIconTest : public ::testing::Test {
protected:
    // Order matters here. The area is switched on before the tray exists so that loading can
    // register the icon. The tracker is swapped before any test can pop a menu.
    void SetUp() override {
        SetNotifyAreaExists(true);
        // The replacement tracker counts each popup and keeps its point. It returns the item
        // Choose picks, or null when no Choose is set. The tracker it replaces is kept so TearDown
        // can put it back.
        PreviousTracker = SetMenuTracker([this](TMenuItem* parent, TPoint At) {
            ++Popups;
            PoppedAt = At;
            return Choose ? Choose(parent) : nullptr;
        });
        // The scope below brackets the tray as streaming does. Once it closes, the tray behaves as
        // a loaded component, which LoadedIconIsInTheShellWithItsRecord checks.
        Tray = new TTrayIcon(MdiFrame());
        { TComponentLoading loading(Tray); }
    }
    // TearDown undoes what the tests leave behind. The tray is deleted before the tracker is
    // restored. The frame and application window are shown again because several tests hide them.
    // The area is switched off again, which is the state TrayIconStart also ends with.
    void TearDown() override {
        // Tests that free the tray early set Tray to null, so this delete is then a no-op.
        delete Tray;
        SetMenuTracker(PreviousTracker);
        MdiFrame()->Show();
        ShowWindow(Application->Handle(), SW_RESTORE);
        SetNotifyAreaExists(false);
    }
    // Returns the shell's record for icon id 1 on the tray's window, or null while no such icon is
    // registered.
    const NOTIFYICONDATA* InShell() const { return FindNotifyIcon(Tray->Handle(), 1); }
    void Mouse(UINT msg) { SendMessage(Tray->Handle(), Callback, 1, static_cast<LPARAM>(msg)); }

    // Owned by the frame but freed explicitly in TearDown.
    TTrayIcon* Tray = nullptr;
    TMenuTracker PreviousTracker;
    // Lets a test choose the item the tracker returns. When it is empty, no item is chosen.
    std::function<TMenuItem*(TMenuItem*)> Choose;
    int Popups = 0;
    TPoint PoppedAt{};
};

// The record the shell holds must carry icon id 1 and the fixture's callback message.
TEST_F(TrayIconTest, LoadedIconIsInTheShellWithItsRecord) {
    const NOTIFYICONDATA* data = InShell();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->cbSize, 488u);
    EXPECT_EQ(data->uID, 1u);
    EXPECT_EQ(data->uFlags, 7u);
    EXPECT_EQ(data->uCallbackMessage, Callback);
}

// The hint is copied into szTip and cut to 127 bytes, so 200 'x' characters arrive as 127. With
// ShowHint off, the shell gets an empty tip.
TEST_F(TrayIconTest, HintReachesTheShellCutTo127BytesAndOnlyWithShowHint) {
    Tray->SetHint("Corvanta2.0");
    EXPECT_STREQ(InShell()->szTip, "Corvanta2.0");
    Tray->SetHint(std::string(200, 'x'));
    EXPECT_EQ(std::strlen(InShell()->szTip), 127u);
    Tray->SetShowHint(false);
    EXPECT_STREQ(InShell()->szTip, "");
}

// Turning IconVisible off deletes the shell's record, and turning it on adds it again.
TEST_F(TrayIconTest, IconVisibleAddsAndDeletes) {
    Tray->SetIconVisible(false);
    EXPECT_EQ(InShell(), nullptr);
    EXPECT_FALSE(Tray->IconVisible());
    Tray->SetIconVisible(true);
    EXPECT_NE(InShell(), nullptr);
}

// Switching the area off and on stands in for a shell restart, and the registered "TaskbarCreated"
// message announces it to the application window. The tray re-adds its icon only while IconVisible
// is true, so in the second half nothing comes back.
TEST_F(TrayIconTest, IconComesBackAfterTheShellRestartsOnlyWhenVisible) {
    const UINT taskbarCreated = RegisterWindowMessage("TaskbarCreated");
    SetNotifyAreaExists(false);
    SetNotifyAreaExists(true);
    SendMessage(Application->Handle(), taskbarCreated);
    EXPECT_NE(InShell(), nullptr);

    Tray->SetIconVisible(false);
    SetNotifyAreaExists(false);
    SetNotifyAreaExists(true);
    SendMessage(Application->Handle(), taskbarCreated);
    EXPECT_EQ(InShell(), nullptr);
}

// A press gives OnMouseDown (mbLeft with ssLeft held), then OnClick, and the release gives
// OnMouseUp. The double-click message produces OnDblClick with no down event first. LeftPopup is
// off, so no menu opens.
TEST_F(TrayIconTest, LeftPressAndReleaseClickOnceAndDoubleClickAddsOneDblClick) {
    std::vector<std::string> events;
    Tray->OnClick = [&](TObject*) { events.push_back("click"); };
    Tray->OnDblClick = [&](TObject*) { events.push_back("dblclick"); };
    Tray->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int, int) {
        events.push_back(b == mbLeft && s.Contains(ssLeft) ? "down-left" : "down-other");
    };
    Tray->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); };
    for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        Mouse(m);
    EXPECT_EQ(events, (std::vector<std::string>{"down-left", "click", "up", "dblclick", "up"}));
    EXPECT_EQ(Popups, 0);
}

// While disabled, no handler fires for moves, left presses, releases, double clicks or right
// presses.
TEST_F(TrayIconTest, DisabledIconIgnoresTheMouse) {
    int events = 0;
    Tray->OnClick = Tray->OnDblClick = [&](TObject*) { ++events; };
    Tray->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++events; };
    Tray->SetEnabled(false);
    for (UINT m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN})
        Mouse(m);
    EXPECT_EQ(events, 0);
}

// A right press opens the menu and makes the tray its PopupComponent. A left press opens it only
// after SetLeftPopup(true). With the menu's AutoPopup off, neither button opens it.
TEST_F(TrayIconTest, MenuPopsUpOnRightPressOnLeftOnlyWithLeftPopupAndNeverWithoutAutoPopup) {
    auto* menu = new TPopupMenu(MdiFrame());
    auto* item = new TMenuItem(menu);
    item->SetCaption("显示主窗口");
    menu->Items()->Add(item);
    Tray->SetPopupMenu(menu);

    Mouse(WM_RBUTTONDOWN);
    EXPECT_EQ(Popups, 1);
    EXPECT_EQ(menu->PopupComponent(), Tray);
    Mouse(WM_LBUTTONDOWN);
    EXPECT_EQ(Popups, 1);
    Tray->SetLeftPopup(true);
    Mouse(WM_LBUTTONDOWN);
    EXPECT_EQ(Popups, 2);
    menu->SetAutoPopup(false);
    Mouse(WM_RBUTTONDOWN);
    Mouse(WM_LBUTTONDOWN);
    EXPECT_EQ(Popups, 2);
    // Freeing the menu must clear the tray's reference to it, as checked on the next line.
    delete menu;
    EXPECT_EQ(Tray->PopupMenu(), nullptr);
}

// The desktop reports one activation per press; the icon gets the press and
// the release, so the menu opens on the right button.
TEST_F(TrayIconTest, TheDesktopsActivationsReachTheIconAsPressAndRelease) {
    auto* menu = new TPopupMenu(MdiFrame());
    menu->Items()->Add(new TMenuItem(menu));
    Tray->SetPopupMenu(menu);
    std::vector<std::string> events;
    Tray->OnClick = [&](TObject*) { events.push_back("click"); };
    Tray->OnDblClick = [&](TObject*) { events.push_back("dblclick"); };
    Tray->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int, int) {
        events.push_back(b == mbLeft ? "down-left" : b == mbRight ? "down-right" : "down-middle");
    };
    Tray->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); };
    // One desktop activation kind, the handler events it must produce in order, and the number of
    // popups it must cause.
    struct Case {
        TTrayActivation How;
        std::vector<std::string> Events;
        int Popups;
    };
    using enum TTrayActivation;
    // Only Context opens the menu. DoubleClick gives "dblclick" with no down event. Every kind
    // ends with exactly one "up".
    const Case cases[] = {
        {Click, {"down-left", "click", "up"}, 0},
        {DoubleClick, {"dblclick", "up"}, 0},
        {Context, {"down-right", "up"}, 1},
        {MiddleClick, {"down-middle", "up"}, 0},
    };
    for (const Case& c : cases) {
        // On failure, the enum's value is printed to identify the case.
        SCOPED_TRACE(static_cast<int>(c.How));
        events.clear();
        Popups = 0;
        // The activation comes from the desktop side. ProcessMessages drains whatever it queued
        // before the checks.
        ActivateNotifyIcon(Tray->Handle(), 1, c.How);
        ProcessMessages();
        EXPECT_EQ(events, c.Events);
        EXPECT_EQ(Popups, c.Popups);
    }
    delete menu;
}

// The tray is not ours: the pointer last seen inside the program says nothing
// of where the user clicked the icon, and the menu opens where the icon was.
TEST_F(TrayIconTest, TheMenuOpensAtThePointerOnTheIconNotWhereItLastWasInTheProgram) {
    auto* menu = new TPopupMenu(MdiFrame());
    menu->Items()->Add(new TMenuItem(menu));
    Tray->SetPopupMenu(menu);
    // The frame is shown and gets a move, a press and a release at (120, 90). That makes (120, 90)
    // the last pointer position seen inside the program.
    MdiFrame()->Show();
    ProcessMessages();
    SendDesktopMouse(MdiFrame()->Handle(), TMouseEventKind::Move, {120, 90}, 0, 0);
    SendDesktopMouse(MdiFrame()->Handle(), TMouseEventKind::Press, {120, 90}, MK_LBUTTON, MK_LBUTTON);
    SendDesktopMouse(MdiFrame()->Handle(), TMouseEventKind::Release, {120, 90}, MK_LBUTTON, 0);
    ProcessMessages();
    const TPoint icon{1013, 757};
    // The activation carries the icon's own point, (1013, 757). The popup must use that point and
    // not (120, 90).
    ActivateNotifyIcon(Tray->Handle(), 1, TTrayActivation::Context, icon);
    ProcessMessages();
    ASSERT_EQ(Popups, 1);
    EXPECT_EQ(PoppedAt, icon);
    delete menu;
}

// Three items with indices 0 to 2, and item 1 marked default. A double click must run only item
// 1's OnClick, so clicked ends as {1}.
TEST_F(TrayIconTest, DoubleClickRunsTheFirstDefaultItem) {
    auto* menu = new TPopupMenu(MdiFrame());
    std::vector<int> clicked;
    for (int i = 0; i < 3; ++i) {
        auto* item = new TMenuItem(menu);
        item->SetCaption("item" + std::to_string(i));
        item->OnClick = [&clicked, i](TObject*) { clicked.push_back(i); };
        menu->Items()->Add(item);
    }
    menu->Items()->Items(1)->SetDefault(true);
    Tray->SetPopupMenu(menu);
    Mouse(WM_LBUTTONDBLCLK);
    EXPECT_EQ(clicked, std::vector<int>{1});
    delete menu;
}

// Adds an image list of three 16×16 solid bitmaps, one per entry of Colours. Each bitmap's
// bottom-left pixel is fuchsia, the mask colour given to AddMasked.
class TrayIconListTest : public TrayIconTest {
protected:
    // The base SetUp runs first, so the tray exists before the list is built.
    void SetUp() override {
        TrayIconTest::SetUp();
        List = new TImageList(MdiFrame());
        for (TColor c : Colours) {
            TBitmap b;
            b.SetSize(16, 16);
            b.Canvas()->Brush()->SetColor(c);
            b.Canvas()->FillRect(Rect(0, 0, 16, 16));
            b.Canvas()->SetPixels(0, 15, clFuchsia);
            List->AddMasked(&b, clFuchsia);
        }
    }
    // The list is freed before the base TearDown frees the tray. A test that frees it itself sets
    // List to null, which makes this delete a no-op.
    void TearDown() override {
        delete List;
        TrayIconTest::TearDown();
    }
    // Draws the tray's current Icon into a fresh 16×16 bitmap and reads the centre pixel (8, 8),
    // which lies in the solid fill, away from the masked corner.
    TColor IconColour() const {
        TBitmap b;
        b.SetSize(16, 16);
        b.Canvas()->Draw(0, 0, Tray->Icon());
        return b.Canvas()->Pixels(8, 8);
    }
    // Listed in list order: index 0 is red, 1 is lime and 2 is blue.
    const TColor Colours[3] = {clRed, clLime, clBlue};
    TImageList* List = nullptr;
};

// The list holds 3 images, so index 7 is clamped to the last index, 2 (blue). Once the list is
// freed, the tray's IconList reads null and any index reads back as 0.
TEST_F(TrayIconListTest, IconIndexIsClampedToTheListAndZeroWithout) {
    Tray->SetIconList(List);
    Tray->SetIconIndex(7);
    EXPECT_EQ(Tray->IconIndex(), 2);
    EXPECT_EQ(IconColour(), clBlue);
    Tray->SetIconIndex(1);
    EXPECT_EQ(IconColour(), clLime);
    delete List;
    List = nullptr;
    EXPECT_EQ(Tray->IconList(), nullptr);
    Tray->SetIconIndex(2);
    EXPECT_EQ(Tray->IconIndex(), 0);
}

// OnCycle receives the index about to be shown, while the current icon is still drawn. The first
// tick shows red (0) and announces 1. The index then wraps from 2 back to 0, giving next {1, 2, 0,
// 1} against shown {red, lime, blue, red}.
TEST_F(TrayIconListTest, CyclingShowsEachIconInTurnAndAnnouncesTheNext) {
    Tray->SetIconList(List);
    std::vector<int> next;
    std::vector<TColor> shown;
    Tray->OnCycle = [&](TObject*, int n) {
        next.push_back(n);
        shown.push_back(IconColour());
    };
    // The interval is set before cycling is switched on.
    Tray->SetCycleInterval(5);
    Tray->SetCycleIcons(true);
    // Runs the message loop until four cycles have been announced. Cycling is then switched off so
    // no further tick touches the locals.
    RunModalLoop([&] { return next.size() >= 4; });
    Tray->SetCycleIcons(false);
    EXPECT_EQ(next, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(shown, (std::vector<TColor>{clRed, clLime, clBlue, clRed}));
}

// HideMainForm hides both the frame and the application window. ShowMainForm brings the frame
// back.
TEST_F(TrayIconTest, HideAndShowMainFormWhereTheAreaExists) {
    Tray->HideMainForm();
    EXPECT_FALSE(MdiFrame()->Visible());
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    Tray->ShowMainForm();
    EXPECT_TRUE(MdiFrame()->Visible());
}

// The frame is maximised, then minimised the way the desktop's box does it, then sent through the
// tray and back. It must return zoomed, not iconic, covering exactly the work area.
TEST_F(TrayIconTest, AMaximisedMainFormComesBackFromTheTrayMaximised) {
    HWND frame = MdiFrame()->Handle();
    MdiFrame()->SetWindowState(wsMaximized);
    ShowWindow(frame, SW_MINIMIZE); // as the desktop's minimise box does
    Tray->HideMainForm();
    Tray->ShowMainForm();
    EXPECT_FALSE(IsIconic(frame));
    EXPECT_TRUE(IsZoomed(frame));
    TRect r;
    GetWindowRect(frame, r);
    EXPECT_EQ(r, Screen->WorkAreaRect());
    // Put back to normal so later tests see an unmaximised frame.
    MdiFrame()->SetWindowState(wsNormal);
}

// With no area, neither a minimise of the application window nor HideMainForm may hide the frame,
// since no icon could bring it back.
TEST_F(TrayIconTest, WithoutANotificationAreaMinimisingKeepsTheMainFormShown) {
    SetNotifyAreaExists(false);
    Tray->SetMinimizeToTray(true);
    SendMessage(Application->Handle(), WM_SIZE, SIZE_MINIMIZED, 0);
    Tray->HideMainForm();
    EXPECT_TRUE(MdiFrame()->Visible());
}

// With an area, a minimise hides the frame and makes the icon visible and registered, even though
// the icon was hidden just before.
TEST_F(TrayIconTest, MinimiseToTrayHidesTheMainFormAndShowsTheIcon) {
    Tray->SetIconVisible(false);
    Tray->SetMinimizeToTray(true);
    SendMessage(Application->Handle(), WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_FALSE(MdiFrame()->Visible());
    EXPECT_TRUE(Tray->IconVisible());
    EXPECT_NE(InShell(), nullptr);
}

// A WM_SHOWWINDOW with wParam 1 (shown) on the frame must make the hidden application window
// visible again.
TEST_F(TrayIconTest, ShowingTheOwnerBringsTheApplicationWindowBack) {
    ShowWindow(Application->Handle(), SW_HIDE);
    SendMessage(MdiFrame()->Handle(), WM_SHOWWINDOW, 1, 0);
    EXPECT_TRUE(IsWindowVisible(Application->Handle()));
}

// Runs without the fixture, once with no area and once with one. StartMinimized is set inside the
// loading scope. After loading, ShowMainForm turns false and the application window is hidden only
// when an area exists.
TEST(TrayIconStart, StartMinimizedHidesTheProgramOnlyWhereTheAreaExists) {
    for (bool area : {false, true}) {
        SCOPED_TRACE(area);
        SetNotifyAreaExists(area);
        ShowWindow(Application->Handle(), SW_RESTORE);
        Application->SetShowMainForm(true);
        auto* tray = new TTrayIcon(MdiFrame());
        {
            TComponentLoading loading(tray);
            tray->SetStartMinimized(true);
        }
        EXPECT_EQ(Application->ShowMainForm(), !area);
        EXPECT_EQ(IsWindowVisible(Application->Handle()), !area);
        delete tray;
    }
    // Restores the global state the loop changed, for the tests that follow.
    Application->SetShowMainForm(true);
    ShowWindow(Application->Handle(), SW_RESTORE);
    SetNotifyAreaExists(false);
}

// Freeing the tray removes icon id 1 from the shell and destroys its window. Afterwards, a
// minimise sent to the application and an activation sent to the frame must not reach the freed
// tray, and the frame stays shown.
TEST_F(TrayIconTest, FreedTrayLeavesTheShellAndTheWindowsItWatched) {
    HWND hidden = Tray->Handle();
    delete Tray;
    // Set to null so TearDown's delete does nothing.
    Tray = nullptr;
    EXPECT_EQ(FindNotifyIcon(hidden, 1), nullptr);
    EXPECT_FALSE(IsWindow(hidden));
    // The application's and the frame's chains no longer lead into the freed tray.
    SendMessage(Application->Handle(), WM_SIZE, SIZE_MINIMIZED, 0);
    SendMessage(MdiFrame()->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(MdiFrame()->Visible());
}

} // namespace
