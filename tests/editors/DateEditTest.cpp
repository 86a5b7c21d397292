// The date editor standalone on a form and hosted in the test container,
// with a fixed clock: typed and keyword dates through validation, the
// calendar opened by its button and driven by keys and the mouse, the time
// kept across a choice, the date mask following the locale, a quiet revert
// while the host takes the editor down, and a date cell painted from view data.
#include "editors/DateEdit.h"
#include "editors/GridDate.h"
#include "editors/GridDatePopup.h"
#include "tests/editors/EditorTestHost.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace uitest;
using namespace editortest;
using platform_ui::test::SendQtMouse;
using platform_ui::test::TMouseEventKind;

namespace {

std::string DateText(TDateTime D) {
    // A null date shows as "none", so cases compare readable strings and failures print real
    // dates.
    return D == NullDate ? "none" : FormatDateTime("yyyy-mm-dd", D);
}

// A standalone date editor whose data says the field is required.
class TRequiredDefinition : public TcvEditDataDefinition {
public:
    bool GetRequired() override { return true; }
};
// Standalone date-editor operations whose definition reports the field as required.
class TRequiredDateOps : public TStandaloneClass<TcvInplaceDateEdit, TcvDropDownEditClassOps> {
public:
    static const TRequiredDateOps& Instance() {
        // One instance for every caller, built on its first use.
        static const TRequiredDateOps instance;
        return instance;
    }
    std::unique_ptr<TcvEditDataDefinition> CreateDataDefinition() const override {
        return std::make_unique<TRequiredDefinition>();
    }
};

class DateEditTest : public ::testing::Test {
protected:
    using Standalone = TStandaloneClass<TcvInplaceDateEdit, TcvDropDownEditClassOps>;
    void SetUp() override {
        // A fixed format, separator and week start, so the typed dates, the mask and the calendar
        // layout do not depend on the machine's locale.
        FormatSettings.ShortDateFormat = "yyyy-MM-dd";
        FormatSettings.DateSeparator = '-';
        FormatSettings.FirstDayOfWeek = 6; // Sunday
        // The calendar keeps its own first day of the week, which has to be set again after
        // FormatSettings changes, here and in TearDown.
        cvGrDate::InitFirstDayOfWeek();
    }
    void TearDown() override {
        FormatSettings.ShortDateFormat = SavedFormat;
        FormatSettings.DateSeparator = SavedSeparator;
        FormatSettings.FirstDayOfWeek = SavedFirstDay;
        cvGrDate::InitFirstDayOfWeek();
    }
    TcvGridDatePopup* OpenCalendar(TcvInplaceDateEdit* Edit) {
        // F4 drops the calendar down; the check fails the calling test if no visible calendar
        // appears.
        Type(Edit, VK_F4);
        EXPECT_TRUE(Edit->DatePopup() && IsWindowVisible(Edit->DatePopup()->Handle()));
        return Edit->DatePopup();
    }
    // A client point of the calendar in its window coordinates, as the mouse hooks take them.
    static TPoint WindowPoint(TWinControl* Control, TPoint ClientPoint) {
        TRect window;
        GetWindowRect(Control->Handle(), window);
        // The client point goes to the screen and the window's top-left corner is taken off, which
        // adds the offset of the border and any other non-client area.
        const TPoint screen = Control->ClientToScreen(ClientPoint);
        return {screen.X - window.Left, screen.Y - window.Top};
    }
    static TPoint DayPoint(TcvGridDatePopup* Popup, TDateTime D) {
        // Every second pixel is tried, and a point is taken only when 3 pixels up-left and
        // down-right of it show the same day, so a click lands inside the day's cell and not on
        // its edge.
        for (int y = 0; y < Popup->ClientHeight(); y += 2)
            for (int x = 0; x < Popup->ClientWidth(); x += 2)
                if (Popup->DateAtPos({x, y}) == D && Popup->DateAtPos({x - 3, y - 3}) == D &&
                    Popup->DateAtPos({x + 3, y + 3}) == D)
                    return {x, y};
        ADD_FAILURE() << DateText(D) << " is not shown";
        return {};
    }
    static void Mouse(TWinControl* Control, TMouseEventKind Kind, TPoint WindowPoint, WPARAM Keys) {
        // A move goes with no button held, a press or release with the left button; Keys gives the
        // key state.
        SendQtMouse(Control->Handle(), Kind, WindowPoint, Kind == TMouseEventKind::Move ? 0 : MK_LBUTTON, Keys);
        ProcessMessages();
    }
    static void ClickAt(TWinControl* Control, TPoint ClientPoint) {
        Mouse(Control, TMouseEventKind::Press, WindowPoint(Control, ClientPoint), MK_LBUTTON);
        Mouse(Control, TMouseEventKind::Release, WindowPoint(Control, ClientPoint), 0);
    }

    const std::string SavedFormat = FormatSettings.ShortDateFormat;
    const char SavedSeparator = FormatSettings.DateSeparator;
    const Byte SavedFirstDay = FormatSettings.FirstDayOfWeek;
    // Noon of this day is the fixed clock, so "today" in keyword dates and the Today button mean
    // 2024-03-13.
    const TDateTime Today = EncodeDate(2024, 3, 13);
    TClockScope Clock{Today + 0.5};
};

TEST_F(DateEditTest, TypedTextBecomesADateOrIsRefused) {
    struct Case {
        const char* Name;
        const char* Typed;
        TDateOnError OnError;
        bool Validation;
        bool HandlerSupplies;
        const char* Date;
        int Boxes;
    };
    const Case cases[] = {
        {"a keyword date", "today +3", deNull, false, false, "2024-03-16", 0},
        {"a date in the locale's format", "2024-02-29", deNull, false, false, "2024-02-29", 0},
        {"unreadable gives no date", "zzz", deNull, false, false, "none", 0},
        {"unreadable gives today", "zzz", deToday, false, false, "2024-03-13", 0},
        {"unreadable is refused", "zzz", deNull, true, false, "2024-01-01", 1},
        {"the handler mends it", "zzz", deNull, true, true, "2024-12-24", 0},
        {"past the calendar gives no date", "today +3000000", deNull, false, false, "none", 0},
        {"before it gives today", "today -800000", deToday, false, false, "2024-03-13", 0},
        {"past the calendar is refused", "today +3000000", deNull, true, false, "2024-01-01", 1},
    };
    for (const Case& c : cases) {
        EditorOnForm<TcvInplaceDateEdit> f(Standalone::Instance());
        DialogRecorder dialogs;
        // Every case starts from 2024-01-01, so a refused input shows as that date kept.
        f.Edit->SetDate(EncodeDate(2024, 1, 1));
        f.Edit->SetDateOnError(c.OnError);
        f.Edit->SetDateValidation(c.Validation);
        std::string handlerSaw;
        // The handler records the text it was given and mends the date only in the case that asks
        // for it, clearing Error so no message follows.
        f.Edit->OnDateValidateInput = [&](TObject*, const std::string& Text, TDateTime& Date, std::string&,
                                          bool& Error) {
            handlerSaw = Text;
            if (!c.HandlerSupplies) return;
            Date = EncodeDate(2024, 12, 24);
            Error = false;
        };
        f.Edit->SelectAllText();
        TypeText(f.Edit, c.Typed);
        // Return with its character commits the text the way the user's key would.
        Type(f.Edit, VK_RETURN, "\r");
        EXPECT_EQ(DateText(f.Edit->GetDate()), c.Date) << c.Name;
        EXPECT_EQ(dialogs.Count(TDialogKind::MessageBox), c.Boxes) << c.Name;
        if (c.Boxes) {
            EXPECT_EQ(dialogs.Boxes()[0].Text, "Invalid Date.") << c.Name;
            EXPECT_EQ(dialogs.Count(TDialogKind::Beep), 1) << c.Name;
            EXPECT_EQ(f.Edit->Text(), c.Typed) << c.Name << ": the text stays as typed";
            EXPECT_EQ(GetFocus(), f.Edit->Handle()) << c.Name;
        } else {
            // An accepted input is shown again from the date, so "today +3" is replaced by the
            // date's text.
            EXPECT_EQ(f.Edit->Text(), cvExEdtr::DateToText(f.Edit->GetDate())) << c.Name;
        }
        if (c.Validation) {
            // With validation on, the handler must have seen the exact typed text.
            EXPECT_EQ(handlerSaw, c.Typed) << c.Name;
        }
    }
}

TEST_F(DateEditTest, AnEmptyTextIsNoDateAndANullValue) {
    EditorOnForm<TcvInplaceDateEdit> f(Standalone::Instance());
    // The edit value is shown in the fixture's yyyy-MM-dd format.
    f.Edit->SetEditValue(VarFromDateTime(Today));
    EXPECT_EQ(f.Edit->Text(), "2024-03-13");
    int changes = 0;
    f.Edit->OnDateChange = [&](TObject*) { ++changes; };
    f.Edit->SelectAllText();
    Type(f.Edit, VK_DELETE);
    Type(f.Edit, VK_RETURN, "\r");
    EXPECT_EQ(f.Edit->GetDate(), NullDate);
    EXPECT_TRUE(f.Edit->GetEditValue().IsNull());
    // Clearing the text gives one date change and leaves a null edit value.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(f.Edit->GetModified());
}

TEST_F(DateEditTest, TheButtonOpensTheCalendarAndADragIntoItChoosesThere) {
    EditorOnForm<TcvInplaceDateEdit> f(Standalone::Instance());
    f.Edit->SetDate(Today);
    TRect window;
    GetWindowRect(f.Edit->Handle(), window);
    // The button's point is 8 pixels from the editor's right edge at half its height, in window
    // coordinates.
    const TPoint button{window.Width() - 8, window.Height() / 2};
    Mouse(f.Edit, TMouseEventKind::Move, button, 0);
    Mouse(f.Edit, TMouseEventKind::Press, button, MK_LBUTTON);
    TcvGridDatePopup* popup = f.Edit->DatePopup();
    ASSERT_TRUE(popup && IsWindowVisible(popup->Handle()));
    // The calendar opens without taking activation from the form, yet takes the keyboard focus
    // while the editor still reports itself focused.
    EXPECT_EQ(GetActiveWindow(), f.Form->Handle()) << "the form stays active";
    EXPECT_EQ(GetFocus(), popup->Handle()) << "the calendar takes the keyboard";
    EXPECT_TRUE(f.Edit->IsFocused());

    // Today plus 9 days is 2024-03-22.
    const TDateTime target = Today + 9;
    const TPoint day = popup->ClientToScreen(DayPoint(popup, target));
    // The drag's events still go to the editor, so a point over the calendar is expressed in the
    // editor's window coordinates.
    const TPoint overDay{day.X - window.Left, day.Y - window.Top};
    Mouse(f.Edit, TMouseEventKind::Move, overDay, MK_LBUTTON);
    EXPECT_EQ(DateText(popup->GetSelStart()), DateText(target)) << "the press goes on in the calendar";
    // Releasing over the day chooses it and closes the calendar, giving the focus back to the
    // editor.
    Mouse(f.Edit, TMouseEventKind::Release, overDay, 0);
    EXPECT_FALSE(IsWindowVisible(popup->Handle()));
    EXPECT_EQ(DateText(f.Edit->GetDate()), "2024-03-22");
    EXPECT_TRUE(f.Edit->GetModified());
    EXPECT_EQ(GetFocus(), f.Edit->Handle());
    EXPECT_FALSE(f.Edit->DroppedDown());
}

TEST_F(DateEditTest, TheCalendarsKeysAndButtonsGiveTheirDates) {
    enum Action { Key, TodayButton, ClearButton, NextMonthArrow, MonthListBelow };
    struct Case {
        const char* Name;
        std::vector<std::pair<Action, Word>> Steps;
        const char* Date;
        const char* Text;
    };
    const Case cases[] = {
        {"Down and Enter: a week on", {{Key, VK_DOWN}, {Key, VK_RETURN}}, "2024-02-08", "2024-02-08"},
        {"PgDn and Enter: a month on", {{Key, VK_NEXT}, {Key, VK_RETURN}}, "2024-03-01", "2024-03-01"},
        {"Escape keeps the date", {{Key, VK_RIGHT}, {Key, VK_ESCAPE}}, "2024-02-01", "2024-02-01"},
        {"Today", {{TodayButton, 0}}, "2024-03-13", "2024-03-13"},
        {"Clear", {{ClearButton, 0}}, "none", ""},
        {"the arrow shows the next month, a click chooses there", {{NextMonthArrow, 0}}, "2024-03-15", "2024-03-15"},
        {"the month list below shows the next month", {{MonthListBelow, 0}}, "2024-03-15", "2024-03-15"},
    };
    for (const Case& c : cases) {
        EditorOnForm<TcvInplaceDateEdit> f(Standalone::Instance());
        f.Edit->SetDate(EncodeDate(2024, 2, 1));
        TcvGridDatePopup* popup = OpenCalendar(f.Edit);
        ASSERT_TRUE(popup) << c.Name;
        for (auto [action, key] : c.Steps) {
            switch (action) {
            case Key:
                Type(popup, key);
                break;
            case TodayButton:
            case ClearButton: {
                // Today and Clear are clicked at the centre of their rectangles.
                const TRect r = action == TodayButton ? popup->TodayRect() : popup->ClearRect();
                ClickAt(popup, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
                break;
            }
            case NextMonthArrow:
                // The next-month arrow is taken to be in the caption over the last column; after
                // it 15 March is shown and can be clicked.
                ClickAt(popup, {popup->ClientWidth() - popup->ColumnWidth() / 2, popup->CaptionHeight() / 2});
                ClickAt(popup, DayPoint(popup, EncodeDate(2024, 3, 15)));
                break;
            case MonthListBelow: {
                const TPoint caption{popup->ClientWidth() / 2, popup->CaptionHeight() / 2};
                // A press on the middle of the caption opens the month list; dragging one row down
                // and releasing picks the next month.
                Mouse(popup, TMouseEventKind::Press, WindowPoint(popup, caption), MK_LBUTTON);
                ASSERT_TRUE(popup->MonthList()) << c.Name;
                // A seventh of the list's height is taken as one row.
                const int rowHeight = popup->MonthList()->ClientHeight() / 7;
                const TPoint below{caption.X, caption.Y + rowHeight};
                Mouse(popup, TMouseEventKind::Move, WindowPoint(popup, below), MK_LBUTTON);
                Mouse(popup, TMouseEventKind::Release, WindowPoint(popup, below), 0);
                ClickAt(popup, DayPoint(popup, EncodeDate(2024, 3, 15)));
                break;
            }
            }
        }
        EXPECT_EQ(DateText(f.Edit->GetDate()), c.Date) << c.Name;
        EXPECT_EQ(f.Edit->Text(), c.Text) << c.Name;
        // Every way of choosing or cancelling closes the calendar and returns the focus to the
        // editor.
        EXPECT_FALSE(IsWindowVisible(popup->Handle())) << c.Name;
        EXPECT_EQ(GetFocus(), f.Edit->Handle()) << c.Name;
    }
}

TEST_F(DateEditTest, AChosenDayKeepsTheTimeOfTheOpeningDate) {
    struct Case {
        const char* Name;
        TDateTime Start;
        bool SaveTime;
        TDateTime Expected;
    };
    const TDateTime day = EncodeDate(2024, 3, 13);
    const Case cases[] = {
        {"after 1899", day + 0.75, true, day + 1 + 0.75},
        {"before 1899 the time counts down", -1000.75, true, -999.75},
        {"without SaveTime only the day", day + 0.75, false, day + 1},
    };
    for (const Case& c : cases) {
        EditorOnForm<TcvInplaceDateEdit> f(Standalone::Instance());
        f.Edit->SetSaveTime(c.SaveTime);
        f.Edit->SetDate(c.Start);
        TcvGridDatePopup* popup = OpenCalendar(f.Edit);
        ASSERT_TRUE(popup) << c.Name;
        Type(popup, VK_RIGHT);
        Type(popup, VK_RETURN);
        // EXPECT_NEAR allows for rounding in the floating-point date arithmetic.
        EXPECT_NEAR(f.Edit->GetDate(), c.Expected, 1e-6) << c.Name;
    }
}

TEST_F(DateEditTest, TheCalendarShowsTheButtonsAsked) {
    struct Case {
        const char* Name;
        const TcvInplaceEditClass* Class;
        TDateButtons Buttons;
        bool Today, Clear;
    };
    const Case cases[] = {
        {"both by default", &Standalone::Instance(), {btnToday, btnClear}, true, true},
        {"only Today", &Standalone::Instance(), {btnToday}, true, false},
        {"a required field has no Clear", &TRequiredDateOps::Instance(), {btnToday, btnClear}, true, false},
    };
    for (const Case& c : cases) {
        EditorOnForm<TcvInplaceDateEdit> f(*c.Class);
        f.Edit->SetDateButtons(c.Buttons);
        TcvGridDatePopup* popup = OpenCalendar(f.Edit);
        ASSERT_TRUE(popup) << c.Name;
        EXPECT_EQ(popup->ShowToday(), c.Today) << c.Name;
        EXPECT_EQ(popup->ShowClear(), c.Clear) << c.Name;
    }
}

TEST_F(DateEditTest, AReadOnlyEditorNeverDropsDown) {
    EditorOnForm<TcvInplaceDateEdit> f(Standalone::Instance());
    f.Edit->SetReadOnly(true);
    Type(f.Edit, VK_F4);
    // Neither F4 nor Alt+Down creates a calendar for a read-only editor.
    Type(f.Edit, VK_DOWN, "", MK_ALT);
    EXPECT_EQ(f.Edit->DatePopup(), nullptr);
}

TEST_F(DateEditTest, TheMaskFollowsTheLocaleWhenItChanges) {
    EditorOnForm<TcvInplaceDateEdit> f(Standalone::Instance());
    f.Edit->SetDate(Today);
    f.Edit->SetUseEditMask(true);
    // The mask is made from the short date format: each date digit becomes 9 and the separator is
    // kept.
    EXPECT_EQ(f.Edit->EditMask(), "!9999-99-99;1; ");
    EXPECT_EQ(f.Edit->Text(), "2024-03-13");
    EXPECT_FALSE(platform_ui::test::QtInputMethodEnabled()) << "dates take no input method";

    FormatSettings.ShortDateFormat = "dd/MM/yyyy";
    FormatSettings.DateSeparator = '/';
    FormatSettings.FirstDayOfWeek = 0; // Monday
    // CM_WININICHANGE makes the editor rebuild its mask and show its date again in the new format.
    f.Edit->Perform(CM_WININICHANGE); // as the application sends it once the settings are re-read
    EXPECT_EQ(f.Edit->EditMask(), "!99/99/9999;1; ");
    EXPECT_EQ(f.Edit->Text(), "13/03/2024");
    EXPECT_EQ(cvGrDate::FirstDayOfWeek(), 1);
    // Only the display changes; the date itself is still 2024-03-13.
    EXPECT_EQ(DateText(f.Edit->GetDate()), "2024-03-13");

    f.Edit->SetDate(NullDate);
    // With no date the mask shows its blanks, which count as no text.
    EXPECT_EQ(f.Edit->GetValueText(), "") << "the blank mask is no text";
    f.Edit->SetUseEditMask(false);
    EXPECT_EQ(f.Edit->EditMask(), "");
    // Switching the mask off clears it and stops it being kept as a set value.
    EXPECT_EQ(f.Edit->StoredValues() & cvsvEditMask, 0);
}

TEST_F(DateEditTest, AMistypedDateWhileTheHostTakesItDownChangesNothing) {
    HostedEditor h(TcvInplaceDateEdit::StaticClass());
    auto* edit = static_cast<TcvInplaceDateEdit*>(h.Editor);
    // The host opens the editor on 2024-01-05.
    h.Open("2024-01-05");
    // The user empties the text and leaves; coming back saves that as the
    // text to restore, modified.
    Type(edit, VK_DELETE);
    ::SetFocus(h.Host->Handle());
    ::SetFocus(edit->Handle());
    ProcessMessages();
    TypeText(edit, "zzz");
    ASSERT_TRUE(edit->GetModified());
    // While the host is hiding the editor, validating the unreadable "zzz" must neither raise nor
    // show an error.
    edit->SetHostHiding(true);
    EXPECT_NO_THROW(edit->ValidateEdit());
    EXPECT_FALSE(edit->GetModified()) << "the host writes nothing back";
    EXPECT_EQ(edit->GetDate(), NullDate);
    // The empty text saved on coming back is what is restored, so the date is null and the text
    // empty.
    EXPECT_EQ(edit->Text(), "");
}

TEST_F(CellImage, ADateCellPaintsItsTextAndButtonWithoutAWindow) {
    // Windows are counted before and after drawing, so painting a cell must create no window.
    const int windowsBefore = CountWindows();
    const TcvInplaceEditClass& dateClass = TcvInplaceDateEdit::StaticClass();
    std::unique_ptr<TcvEditViewData> cell = dateClass.CreateViewData();
    cell->BorderStyle = xbsNone;
    cell->ButtonStyle = btsFlat;
    cell->Bounds = {0, 0, Width, Height};
    cell->Brush = White;
    cell->BackgroundColor = 0xFFFFFF;
    cell->TextColor = 0x000000;
    cell->Font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // The value is given as text, the way a cell's view data carries it.
    cell->Value = std::string("13");
    dateClass.DrawCell(DC, *cell, nullptr);
    EXPECT_EQ(CountWindows(), windowsBefore);
    TcvEditViewInfo info;
    // CalcViewInfo gives the content rectangle, and the button is looked for to the right of it.
    dateClass.CalcViewInfo(*cell, false, info);
    // Counts the pixels in R that are exactly Colour.
    const auto count = [&](const TRect& R, COLORREF Colour) {
        int n = 0;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x)
                n += GetPixel(DC, x, y) == Colour;
        return n;
    };
    EXPECT_GT(count(info.Content, 0x000000), 0) << "the text";
    // The button's strip runs from the content's right edge to two pixels short of the cell's
    // width.
    const TRect button{info.Content.Right, info.Content.Top, Width - 2, info.Content.Bottom};
    EXPECT_GT(count(button, GetSysColor(COLOR_BTNFACE)), 0) << "the button's face";
    EXPECT_GT(count(button, GetSysColor(COLOR_BTNTEXT)), 0) << "its arrow";
}

} // namespace
