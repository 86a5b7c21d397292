// The date popup on a form beside its editor, driven through real input with
// a fixed clock: keys, clicks on days, arrows with their repeat, the month
// list, Today and Clear, the first day of the week, and a few pixels.
#include "editors/GridDatePopup.h"
#include "editors/GridDate.h"
#include "editors/InplaceEdit.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/platform/ui/WmRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace uitest;
using platform_ui::test::SendQtMouse;
using platform_ui::test::TMouseEventKind;

namespace {

// The settings count the first weekday from Monday = 0.
constexpr Byte SundayFirst = 6;
constexpr Byte MondayFirst = 0;

// NullDate becomes "none", so an empty selection reads plainly in expectations. The zero-padded
// format gives texts like "0001-01-15".
std::string DateText(TDateTime D) {
    return D == NullDate ? "none" : FormatDateTime("yyyy-mm-dd", D);
}

// Editors made from this class are plain TcvInplaceEdit controls that report themselves as not in
// place, so one can stand alone on the form without a grid.
struct TStandaloneClass : TcvInplaceEditClass {
    TcvInplaceEdit* CreateEditor(TComponent* AOwner) const override { return new TcvInplaceEdit(AOwner, *this); }
    bool IsInplace() const override { return false; }
};

class GridDatePopupTest : public ::testing::Test {
protected:
    // The first weekday is set before the popup is built. The popup's owner editor gets the close
    // notice checked later. Activation is settled before the editor takes focus, so the
    // active-window checks start from the form.
    void SetUp() override {
        SetFirstDayOfWeek(SundayFirst);
        CreateFormInstance(Form, nullptr);
        Form->SetBounds(20, 20, 300, 200);
        Editor = Standalone.CreateEditor(Form);
        Editor->SetParent(Form);
        Popup = new TcvGridDatePopup(Form);
        Popup->SetPopup(true);
        Popup->SetOwnerEditor(Editor);
        Popup->SetBorderStyle(pbFrame3D);
        // Each reported choice records the selection start at that moment, "none" when cleared.
        Popup->OnDateSelected = [this](TObject*) { Selected.push_back(DateText(Popup->GetSelStart())); };
        Form->Show();
        SettleActivation();
        Editor->SetFocus();
    }
    void TearDown() override {
        // The form is the owner passed to both the editor and the popup, so deleting it frees all
        // three. The saved first weekday is then put back.
        delete Form;
        SetFirstDayOfWeek(SavedFirstDay);
    }
    static void SetFirstDayOfWeek(Byte SettingsValue) {
        FormatSettings.FirstDayOfWeek = SettingsValue;
        // After each setting change the grid code is initialized again, so the popup's first
        // column follows the new value.
        cvGrDate::InitFirstDayOfWeek();
    }
    // As the date editor opens it: shown month and selection D, sized, shown, focused.
    void Open(TDateTime D) {
        // The shown month and the selection both start at D. AdjustSize runs before SetBounds, so
        // Width and Height are already the fitted size.
        Popup->SetFirstDate(D);
        Popup->SetSelectDate(D);
        Popup->AdjustSize();
        Popup->SetBounds(40, 90, Popup->Width(), Popup->Height());
        Popup->ShowPopup();
        ::SetFocus(Popup->Handle());
        ProcessMessages();
    }
    // A client point of the popup in window coordinates, as the mouse hooks take them.
    TPoint WindowPoint(TPoint ClientPoint) {
        TRect window;
        GetWindowRect(Popup->Handle(), window);
        const TPoint screen = Popup->ClientToScreen(ClientPoint);
        return {screen.X - window.Left, screen.Y - window.Top};
    }
    // The centre of the day cell of D.
    TPoint DayPoint(TDateTime D) {
        // Every client pixel is tested with DateAtPos. In this row-major scan the first hit is the
        // cell's top-left, Right grows to the widest hit and the last hit's row is the bottom. If
        // nothing matches, the check fails and the centre of an empty rectangle is returned.
        TRect cell{};
        bool found = false;
        for (int y = 0; y < Popup->ClientHeight(); ++y)
            for (int x = 0; x < Popup->ClientWidth(); ++x)
                if (Popup->DateAtPos({x, y}) == D) {
                    if (!found) cell = {x, y, x + 1, y + 1};
                    cell.Right = std::max(cell.Right, x + 1);
                    cell.Bottom = y + 1;
                    found = true;
                }
        EXPECT_TRUE(found) << DateText(D) << " is not shown";
        return {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
    }
    void Mouse(TMouseEventKind Kind, TPoint ClientPoint, WPARAM Keys = MK_LBUTTON) {
        // Moves report no changed button, and releases report no held keys. Otherwise Keys is
        // sent, by default the left button held, so a drag looks like a held-button move.
        SendQtMouse(Popup->Handle(), Kind, WindowPoint(ClientPoint), Kind == TMouseEventKind::Move ? 0 : MK_LBUTTON,
                    Kind == TMouseEventKind::Release ? 0 : Keys);
        ProcessMessages();
    }
    void Press(TPoint P) { Mouse(TMouseEventKind::Press, P); }
    void Drag(TPoint P) { Mouse(TMouseEventKind::Move, P); }
    void Release(TPoint P) { Mouse(TMouseEventKind::Release, P); }
    void Click(TPoint P) {
        Press(P);
        Release(P);
    }
    // The arrows sit half a column in from either end of the caption. The caption's centre opens
    // the month list.
    TPoint LeftArrow() { return {Popup->ColumnWidth() / 2, Popup->CaptionHeight() / 2}; }
    TPoint RightArrow() { return {Popup->ClientWidth() - Popup->ColumnWidth() / 2, Popup->CaptionHeight() / 2}; }
    TPoint MonthCaption() { return {Popup->ClientWidth() / 2, Popup->CaptionHeight() / 2}; }
    static TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
    bool Shown() { return IsWindowVisible(Popup->Handle()); }
    // FirstDate() names the shown month here, unlike GetFirstDate(), which gives the grid's first
    // cell.
    std::string ShownMonth() { return FormatDateTime("yyyy-mm", Popup->FirstDate()); }
    uint32_t Pixel(TPoint ClientPoint) {
        const TPoint p = WindowPoint(ClientPoint);
        // The pixel comes from the window's backing store, which is addressed in window
        // coordinates.
        return platform_ui::test::BackingPixel(Popup->Handle(), p.X, p.Y);
    }

    // Read when the fixture is constructed, before SetUp changes the setting, so TearDown restores
    // the value the test run had.
    const Byte SavedFirstDay = FormatSettings.FirstDayOfWeek;
    // 5 March 2024 at 06:00 (a quarter day), so "today" is 5 March in every test.
    TClockScope Clock{EncodeDate(2024, 3, 5) + 0.25};
    TStandaloneClass Standalone;
    TForm* Form = nullptr;
    TcvInplaceEdit* Editor = nullptr;
    TcvGridDatePopup* Popup = nullptr;
    std::vector<std::string> Selected; // the selection each time the popup reported a choice
};

// Reorders a colour into 0xRRGGBB, the layout the backing-store pixels compare in. For example,
// maroon's red of 0x80 becomes 0x800000.
uint32_t Rgb(TColor Color) {
    const COLORREF c = ColorToRGB(Color);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

TEST_F(GridDatePopupTest, KeysMoveTheSelectionAndClose) {
    struct Case {
        const char* Name;
        Byte FirstDay;
        TDateTime Start;
        Word Key;
        WPARAM Keys;
        const char* Selection;
        const char* Month;
        bool StaysOpen;
        std::vector<std::string> Reported;
    };
    const TDateTime march5 = EncodeDate(2024, 3, 5), jan31 = EncodeDate(2024, 1, 31);
    // Traced from Tuesday 5 March 2024. Up moves 7 days to 27 Feb, still inside March's grid. Home
    // gives the week's first day, Sunday 3 or Monday 4, and End its last, Saturday 9 or Sunday 10.
    // PgUp moves the selection to 5 Feb with January shown. PgDn from 31 Jan clamps to 29 or 28
    // Feb. Of the closing keys only Enter reports a choice.
    const Case cases[] = {
        {"Left", SundayFirst, march5, VK_LEFT, 0, "2024-03-04", "2024-03", true, {}},
        {"Right", SundayFirst, march5, VK_RIGHT, 0, "2024-03-06", "2024-03", true, {}},
        {"Up, a day of the month before in view", SundayFirst, march5, VK_UP, 0, "2024-02-27", "2024-03", true, {}},
        {"Down", SundayFirst, march5, VK_DOWN, 0, "2024-03-12", "2024-03", true, {}},
        {"Home, Sunday first", SundayFirst, march5, VK_HOME, 0, "2024-03-03", "2024-03", true, {}},
        {"Home, Monday first", MondayFirst, march5, VK_HOME, 0, "2024-03-04", "2024-03", true, {}},
        {"End, Sunday first", SundayFirst, march5, VK_END, 0, "2024-03-09", "2024-03", true, {}},
        {"End, Monday first", MondayFirst, march5, VK_END, 0, "2024-03-10", "2024-03", true, {}},
        {"Ctrl+Home", SundayFirst, march5, VK_HOME, MK_CONTROL, "2024-03-01", "2024-03", true, {}},
        {"Ctrl+End", SundayFirst, march5, VK_END, MK_CONTROL, "2024-03-31", "2024-03", true, {}},
        {"Ctrl+End on the last day", SundayFirst, jan31, VK_END, MK_CONTROL, "2024-01-31", "2024-01", true, {}},
        {"PgUp shows the month before the day's", SundayFirst, march5, VK_PRIOR, 0, "2024-02-05", "2024-01", true, {}},
        {"PgDn into a leap February", SundayFirst, jan31, VK_NEXT, 0, "2024-02-29", "2024-02", true, {}},
        {"PgDn into a common February",
         SundayFirst,
         EncodeDate(2023, 1, 31),
         VK_NEXT,
         0,
         "2023-02-28",
         "2023-02",
         true,
         {}},
        {"Enter chooses", SundayFirst, march5, VK_RETURN, 0, "2024-03-05", "2024-03", false, {"2024-03-05"}},
        {"Escape closes without a choice", SundayFirst, march5, VK_ESCAPE, 0, "2024-03-05", "2024-03", false, {}},
        {"F4 closes without a choice", SundayFirst, march5, VK_F4, 0, "2024-03-05", "2024-03", false, {}},
        {"Alt+Down closes without a choice", SundayFirst, march5, VK_DOWN, MK_ALT, "2024-03-05", "2024-03", false, {}},
        {"Alt+Up closes without a choice", SundayFirst, march5, VK_UP, MK_ALT, "2024-03-05", "2024-03", false, {}},
    };
    // Each case sets its weekday start, clears the record and opens afresh. Hiding at the end
    // keeps the next Open starting from a closed popup.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetFirstDayOfWeek(c.FirstDay);
        Selected.clear();
        Open(c.Start);
        // The key goes straight to the popup's window with the case's modifier flags.
        platform_ui::test::SendQtKey(Popup->Handle(), c.Key, c.Keys, "");
        ProcessMessages();
        EXPECT_EQ(DateText(Popup->GetSelStart()), c.Selection);
        EXPECT_EQ(ShownMonth(), c.Month);
        EXPECT_EQ(Shown(), c.StaysOpen);
        EXPECT_EQ(Selected, c.Reported);
        Popup->HidePopup();
    }
}

TEST_F(GridDatePopupTest, TheGridAlwaysShowsSomeOfTheMonthBefore) {
    struct Case {
        Byte FirstDay;
        TDateTime Month;
        const char* First;
        const char* Last;
    };
    // The grid starts at the week's first day on or before the month's start, and a full week
    // earlier when the month starts on that day. Its 42 cells then run 41 days on: April 2024 with
    // Monday first gives 25 March to 5 May.
    const Case cases[] = {
        {MondayFirst, EncodeDate(2024, 4, 1), "2024-03-25", "2024-05-05"}, // April starts on a Monday
        {SundayFirst, EncodeDate(2024, 9, 1), "2024-08-25", "2024-10-05"}, // September starts on a Sunday
        {SundayFirst, EncodeDate(2024, 1, 1), "2023-12-31", "2024-02-10"},
        {MondayFirst, EncodeDate(2024, 1, 1), "2023-12-25", "2024-02-04"},
    };
    for (const Case& c : cases) {
        SetFirstDayOfWeek(c.FirstDay);
        Open(c.Month);
        SCOPED_TRACE(DateText(c.Month));
        EXPECT_EQ(DateText(Popup->GetFirstDate()), c.First);
        EXPECT_EQ(DateText(Popup->GetLastDate()), c.Last);
        // The first and the last of the 42 cells give those days.
        const TPoint first = DayPoint(Popup->GetFirstDate()), last = DayPoint(Popup->GetLastDate());
        EXPECT_LT(first.X, last.X);
        EXPECT_LT(first.Y, last.Y);
        Popup->HidePopup();
    }
}

TEST_F(GridDatePopupTest, TheFirstAndTheLastMonthOfTheCalendarShowAndGoNoFurther) {
    struct Case {
        const char* Name;
        TDateTime Start;
        std::function<void()> Act;
        const char* Selection;
        const char* Month;
    };
    const TDateTime lastMonth = EncodeDate(9999, 12, 15), firstMonth = EncodeDate(1, 1, 15);
    // Builds a case action that sends the key with modifiers and lets the popup handle it.
    auto key = [this](Word Key, WPARAM Keys = 0) {
        return [this, Key, Keys] {
            platform_ui::test::SendQtKey(Popup->Handle(), Key, Keys, "");
            ProcessMessages();
        };
    };
    const Case cases[] = {
        {"December 9999 shown", lastMonth, [] {}, "9999-12-15", "9999-12"},
        {"no month after it", lastMonth, [this] { Click(RightArrow()); }, "9999-12-15", "9999-12"},
        {"PgDn stays", lastMonth, key(VK_NEXT), "9999-12-15", "9999-12"},
        {"Ctrl+End reaches the last day", lastMonth, key(VK_END, MK_CONTROL), "9999-12-31", "9999-12"},
        {"no day after the last", EncodeDate(9999, 12, 31), key(VK_RIGHT), "9999-12-31", "9999-12"},
        {"a cell past the last day is no day", lastMonth,
         [this] {
             // 9999-12-31 is a Friday: the cell beside it would be the day after.
             const TPoint last = DayPoint(EncodeDate(9999, 12, 31));
             // One column to the right is the Saturday cell, which would hold the day after the
             // calendar's last day. A click there must neither select nor open any dialog.
             Click({last.X + Popup->ColumnWidth(), last.Y});
         },
         "9999-12-15", "9999-12"},
        {"January of the year 1 shown", firstMonth, [] {}, "0001-01-15", "0001-01"},
        {"no month before it", firstMonth, [this] { Click(LeftArrow()); }, "0001-01-15", "0001-01"},
        {"PgUp stays", firstMonth, key(VK_PRIOR), "0001-01-15", "0001-01"},
        {"no day before the first", EncodeDate(1, 1, 1), key(VK_UP), "0001-01-01", "0001-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Records any message box the action raises, so going past the calendar's ends must show
        // none.
        DialogRecorder dialogs;
        Open(c.Start);
        c.Act();
        ProcessMessages();
        // On failure the first box's text is printed to show what went wrong.
        EXPECT_TRUE(dialogs.Boxes().empty()) << (dialogs.Boxes().empty() ? "" : dialogs.Boxes().front().Text);
        EXPECT_EQ(DateText(Popup->GetSelStart()), c.Selection);
        EXPECT_EQ(ShownMonth(), c.Month);
        Popup->HidePopup();
    }
    DialogRecorder dialogs;
    Open(lastMonth);
    // GetLastMonthDate is the shown month's last day.
    EXPECT_EQ(DateText(Popup->GetLastMonthDate()), "9999-12-31");
    // The month list keeps to the calendar's months, and a row chosen there shows.
    Press(MonthCaption());
    TAMonthListBox* list = Popup->MonthList();
    ASSERT_NE(list, nullptr);
    ProcessMessages();
    // Seven rows would normally centre the shown month. At December 9999 the top row is June, so
    // December, the calendar's last month, fills the bottom row and the list goes no further.
    EXPECT_EQ(DateText(list->TopDate()), "9999-06-01");
    // The rows share the list's height equally, and the +1 puts the point just inside row 6.
    const int rowHeight = list->ClientHeight() / 7;
    // List client to screen to popup client, since the mouse messages go to the popup, which holds
    // the capture.
    const TPoint lastRow = Popup->ScreenToClient(list->ClientToScreen({list->ClientWidth() / 2, 6 * rowHeight + 1}));
    Drag(lastRow);
    Release(lastRow);
    EXPECT_EQ(ShownMonth(), "9999-12");
    EXPECT_TRUE(dialogs.Boxes().empty());
}

TEST_F(GridDatePopupTest, AClickOnADayChoosesItAndClosesWithoutTakingTheActivation) {
    Open(EncodeDate(2024, 3, 5));
    Press(RightArrow());
    Release(RightArrow());
    // The press must not take activation away from the form.
    EXPECT_EQ(GetActiveWindow(), Form->Handle()) << "pressing into the popup leaves the form active";
    EXPECT_TRUE(Shown()) << "an arrow click leaves the popup open";
    EXPECT_EQ(ShownMonth(), "2024-04");
    EXPECT_EQ(DateText(Popup->GetSelStart()), "2024-03-05") << "the arrows move the month, not the selection";

    WmRecorder recorder;
    // Records every message the editor receives, with whether it was posted, before passing it on.
    // The lambda reads hook only when called, after the assignment.
    const TWindowProcedureId hook = PushWindowProc(Editor->Handle(), [&](HWND w, TMessage& m) {
        recorder.Records.push_back({w, m.Msg, platform_ui::test::CurrentMessageWasPosted(), m.WParam, m.LParam});
        CallNextWindowProc(w, hook, m);
    });
    Click(DayPoint(EncodeDate(2024, 5, 2))); // a day of the next month, shown in gray
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Selected, std::vector<std::string>{"2024-05-02"});
    EXPECT_EQ(GetActiveWindow(), Form->Handle());
    EXPECT_EQ(GetFocus(), Editor->Handle());
    const auto closed = recorder.Of(CM_POPUPCLOSED);
    ASSERT_FALSE(closed.empty()) << "the editor hears of the close";
    // The close notice reaches the editor as a posted message.
    EXPECT_TRUE(closed.front().Posted);
    // The hook is removed while the recorder it refers to is still alive.
    RemoveWindowProc(Editor->Handle(), hook);
}

TEST_F(GridDatePopupTest, DraggingSelectsTheDayUnderThePointerAndOutsideGoesBack) {
    Open(EncodeDate(2024, 3, 5));
    Press(DayPoint(EncodeDate(2024, 3, 12)));
    Drag(DayPoint(EncodeDate(2024, 3, 20)));
    EXPECT_EQ(DateText(Popup->GetSelStart()), "2024-03-20");
    EXPECT_EQ(DateText(Popup->GetSelFinish()), "2024-03-20") << "always one day";
    // Dragging outside the client area restores 5 March, the selection the press began with.
    Drag({Popup->ClientWidth() + 20, 5});
    EXPECT_EQ(DateText(Popup->GetSelStart()), "2024-03-05") << "back to the selection the press began with";
    Release({Popup->ClientWidth() + 20, 5});
    EXPECT_TRUE(Shown()) << "a release outside keeps the popup open";
    EXPECT_TRUE(Selected.empty());
}

TEST_F(GridDatePopupTest, HoldingAnArrowRepeatsWhileThePointerStaysOnIt) {
    Open(EncodeDate(2024, 3, 5));
    Press(LeftArrow());
    EXPECT_EQ(ShownMonth(), "2024-02");
    // Ticks by hand: each moves a month while the pointer is on the arrow.
    Popup->Perform(WM_TIMER, 1);
    EXPECT_EQ(ShownMonth(), "2024-01");
    Drag(MonthCaption());
    Popup->Perform(WM_TIMER, 1);
    EXPECT_EQ(ShownMonth(), "2024-01") << "off the arrow the tick does nothing";
    Release(MonthCaption());
    EXPECT_TRUE(Shown());
    // The press began on the arrow, so releasing over the caption does not open the month list.
    EXPECT_EQ(Popup->MonthList(), nullptr) << "the release only ended the repeat";

    // The real timer: one month per 170 ms.
    // Timed from before the press, which starts the timer: a loaded machine may run late after it.
    const DWORD start = GetTickCount();
    Press(RightArrow());
    // Wait at most 3 s while letting events run, for the press's own step to March plus two timer
    // ticks.
    while (GetTickCount() - start < 3000 && ShownMonth() != "2024-04")
        platform_ui::test::PumpQt(10);
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_EQ(ShownMonth(), "2024-04") << "two ticks after the press's own month";
    // Two 170 ms ticks must take at least 320 ms, which allows 20 ms of slack.
    EXPECT_GE(elapsed, 2 * 170u - 20);
    Release(RightArrow());
    platform_ui::test::PumpQt(400);
    // 400 ms is more than two periods, so any running timer would have moved the month.
    EXPECT_EQ(ShownMonth(), "2024-04") << "the release stopped the timer";
}

TEST_F(GridDatePopupTest, TheMonthListOpensOnTheCaptionAndShowsTheChosenMonth) {
    Open(EncodeDate(2024, 3, 5));
    Press(MonthCaption());
    TAMonthListBox* list = Popup->MonthList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list->Handle()));
    // Seven rows with March in the middle put December 2023 at the top.
    EXPECT_EQ(DateText(list->TopDate()), "2023-12-01") << "the shown month in the middle of seven";
    EXPECT_EQ(list->ClientHeight() % 7, 0);
    // No row is chosen until the pointer moves over the list.
    EXPECT_EQ(DateText(list->SelectedDate()), "none");
    // Centred on the caption.
    const TPoint caption = Popup->ClientToScreen(MonthCaption());
    const TPoint listCentre = list->ClientToScreen({list->ClientWidth() / 2, list->ClientHeight() / 2});
    EXPECT_LE(std::abs(listCentre.X - caption.X), 2);
    EXPECT_LE(std::abs(listCentre.Y - caption.Y), 2);
    EXPECT_EQ(GetActiveWindow(), Form->Handle());

    // Row 5 of the list, reached through the popup's capture.
    const int rowHeight = list->ClientHeight() / 7;
    const TPoint row5 = Popup->ScreenToClient(list->ClientToScreen({list->ClientWidth() / 2, 5 * rowHeight + 1}));
    Drag(row5);
    // Row 5 counts from December, so it is May 2024.
    EXPECT_EQ(list->ItemIndex(), 5);
    EXPECT_EQ(DateText(list->SelectedDate()), "2024-05-01");
    Release(row5);
    EXPECT_EQ(Popup->MonthList(), nullptr);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(ShownMonth(), "2024-05");
    // The list changes only the shown month, never the selection.
    EXPECT_EQ(DateText(Popup->GetSelStart()), "2024-03-05");

    // Released beside the list: nothing chosen, the month stays.
    Press(MonthCaption());
    list = Popup->MonthList();
    const TPoint beside = Popup->ScreenToClient(list->ClientToScreen({list->ClientWidth() + 10, rowHeight}));
    Drag(beside);
    // A pointer beside the list leaves no row chosen, so the release changes nothing.
    EXPECT_EQ(list->ItemIndex(), -1);
    Release(beside);
    EXPECT_EQ(ShownMonth(), "2024-05");
    EXPECT_TRUE(Shown());
}

TEST_F(GridDatePopupTest, DraggingBeyondTheMonthListScrollsFasterFurtherAway) {
    Open(EncodeDate(2024, 3, 5));
    Press(MonthCaption());
    TAMonthListBox* list = Popup->MonthList();
    ASSERT_NE(list, nullptr);
    const int height = list->ClientHeight();
    struct Case {
        int Y; // list client coordinates
        UINT_PTR TimerId;
    };
    // Step = sign(Dist) + Dist div 12 with Dist = Y + 1 - height below, Y above.
    const Case cases[] = {
        {height, 6}, {height + 10, 6}, {height + 11, 7}, {height + 29, 8}, {height + 40, 9}, {height + 300, 9},
        {-1, 4},     {-12, 3},         {-30, 2},         {-200, 1},        {height / 2, 0},
    };
    for (const Case& c : cases) {
        Drag(Popup->ScreenToClient(list->ClientToScreen({list->ClientWidth() / 2, c.Y})));
        // On failure the distance below the list's bottom is printed.
        EXPECT_EQ(list->ScrollTimerId(), c.TimerId) << c.Y - height;
    }
    // A tick moves the top month up for ids below 5, down above it.
    Drag(Popup->ScreenToClient(list->ClientToScreen({list->ClientWidth() / 2, height + 40})));
    list->Perform(WM_TIMER, 9);
    // In these traces one tick moves the top row one month, down from December to January for id
    // 9.
    EXPECT_EQ(DateText(list->TopDate()), "2024-01-01");
    Drag(Popup->ScreenToClient(list->ClientToScreen({list->ClientWidth() / 2, -30})));
    list->Perform(WM_TIMER, 2);
    list->Perform(WM_TIMER, 2);
    // Two ticks with id 2 move the top row two months up, from January to November.
    EXPECT_EQ(DateText(list->TopDate()), "2023-11-01");
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 3000 && list->TopDate() != EncodeDate(2023, 10, 1))
        platform_ui::test::PumpQt(10);
    // Left alone with id 2, the list's own timer keeps scrolling to October within 3 s.
    EXPECT_EQ(DateText(list->TopDate()), "2023-10-01") << "the timer itself scrolls";
    Release(MonthCaption());
}

TEST_F(GridDatePopupTest, TodayAndClearChooseOnlyWhenReleasedOverThem) {
    struct Case {
        const char* Name;
        bool Clear;
        bool ReleaseAway;
        bool StaysOpen;
        const char* Selection;
        std::vector<std::string> Reported;
    };
    // A press on a button that is released over a day neither chooses nor closes. The selection
    // stays 14 Feb even though the pointer passed over 20 Feb.
    const Case cases[] = {
        {"Today", false, false, false, "2024-03-05", {"2024-03-05"}},
        {"Clear", true, false, false, "none", {"none"}},
        {"Today released away", false, true, true, "2024-02-14", {}},
        {"Clear released away", true, true, true, "2024-02-14", {}},
    };
    // The Clear button is turned on once for all cases. Today is already shown.
    Popup->SetShowClear(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Selected.clear();
        Open(EncodeDate(2024, 2, 14));
        const TPoint button = Centre(c.Clear ? Popup->ClearRect() : Popup->TodayRect());
        Press(button);
        const TPoint away = DayPoint(EncodeDate(2024, 2, 20));
        if (c.ReleaseAway) Drag(away);
        Release(c.ReleaseAway ? away : button);
        EXPECT_EQ(Shown(), c.StaysOpen);
        EXPECT_EQ(DateText(Popup->GetSelStart()), c.Selection);
        EXPECT_EQ(Selected, c.Reported);
        Popup->HidePopup();
    }
    // The empty part of the button row closes with the selection as it is.
    Selected.clear();
    Open(EncodeDate(2024, 2, 14));
    // Two pixels from the left, at the button row's height, lies part of the row with no button.
    const TPoint empty{2, Centre(Popup->TodayRect()).Y};
    Click(empty);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Selected, std::vector<std::string>{"2024-02-14"});
}

TEST_F(GridDatePopupTest, ALoneButtonStandsCentred) {
    Popup->SetShowToday(false);
    Popup->SetShowClear(true);
    Open(EncodeDate(2024, 3, 5));
    const TRect clear = Popup->ClearRect();
    // The lone button is centred: its left and right margins differ by at most 1 px.
    EXPECT_LE(std::abs(clear.Left - (Popup->ClientWidth() - clear.Right)), 1);
    Popup->SetShowClear(false);
    const int withoutButtons = Popup->ClientHeight();
    // With both buttons off, the client area ends above where the button row began.
    EXPECT_LT(withoutButtons, clear.Top) << "without buttons the row goes";
}

TEST_F(GridDatePopupTest, PaintsTheSelectedLookTodaysFrameAndSevenDayNames) {
    SetFirstDayOfWeek(MondayFirst);
    Open(EncodeDate(2024, 3, 5)); // today, selected
    UpdateWindow(Popup->Handle());
    // Grows outwards from the cell's centre along its middle row and column while DateAtPos still
    // gives D. Right and Bottom are exclusive.
    const auto cellOf = [&](TDateTime D) {
        const TPoint centre = DayPoint(D);
        TRect cell{centre.X, centre.Y, centre.X, centre.Y};
        while (Popup->DateAtPos({cell.Left - 1, centre.Y}) == D)
            --cell.Left;
        while (Popup->DateAtPos({cell.Right, centre.Y}) == D)
            ++cell.Right;
        while (Popup->DateAtPos({centre.X, cell.Top - 1}) == D)
            --cell.Top;
        while (Popup->DateAtPos({centre.X, cell.Bottom}) == D)
            ++cell.Bottom;
        return cell;
    };
    const TRect today = cellOf(EncodeDate(2024, 3, 5));
    // The outermost corner pixels carry today's maroon frame, and the pixel just inside it has the
    // selected look.
    EXPECT_EQ(Pixel({today.Left, today.Top}), Rgb(clMaroon)) << "today keeps its frame when selected";
    EXPECT_EQ(Pixel({today.Right - 1, today.Bottom - 1}), Rgb(clMaroon));
    EXPECT_EQ(Pixel({today.Left + 1, today.Top + 1}), Rgb(clBtnFace)) << "the selected look inside the frame";

    // A day of the next month: window background, gray digits; selected, the selected look.
    const TRect next = cellOf(EncodeDate(2024, 4, 2));
    // An unselected day of the next month has the window background, gray digits and no
    // window-text colour.
    EXPECT_EQ(Pixel({next.Left, next.Top}), Rgb(clWindow));
    std::set<uint32_t> colours;
    for (int y = next.Top; y < next.Bottom; ++y)
        for (int x = next.Left; x < next.Right; ++x)
            colours.insert(Pixel({x, y}));
    EXPECT_TRUE(colours.count(Rgb(clGrayText))) << "the digits are gray";
    EXPECT_FALSE(colours.count(Rgb(clWindowText)));
    Popup->SetSelectDate(EncodeDate(2024, 4, 2));
    // Once that day is selected its cell takes the selected look, while today returns to the
    // window colour inside its frame.
    EXPECT_EQ(Pixel({next.Left, next.Top}), Rgb(clBtnFace));
    EXPECT_EQ(Pixel({today.Left + 1, today.Top + 1}), Rgb(clWindow));
    EXPECT_EQ(Pixel({today.Left, today.Top}), Rgb(clMaroon));

    // The day-name row above the grid: seven cells, each a different name.
    const TRect firstCell = cellOf(Popup->GetFirstDate());
    // Two lines separate the name row from the grid: a shadow line and, under it, a
    // window-coloured line.
    const int nameBottom = firstCell.Top - 2; // a shadow line and a window line lie between
    EXPECT_EQ(Pixel({firstCell.Left, nameBottom}), Rgb(clBtnShadow));
    // Pixel images of each column's name. Equal images would merge in the set, so a size of 7
    // means seven distinct names.
    std::set<std::vector<uint32_t>> names;
    const int width = firstCell.Width();
    for (int day = 0; day < 7; ++day) {
        std::vector<uint32_t> image;
        // The name images run from the caption's bottom down to the shadow line.
        for (int y = Popup->CaptionHeight(); y < nameBottom; ++y)
            for (int x = firstCell.Left + day * width; x < firstCell.Left + (day + 1) * width; ++x)
                image.push_back(Pixel({x, y}));
        names.insert(image);
    }
    EXPECT_EQ(names.size(), 7u) << "seven different day names";
}

} // namespace
