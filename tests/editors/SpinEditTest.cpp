// The spin editor hosted in the test container and driven through real
// input: steps by keys, the wheel and the buttons within the range and at
// the integer's ends, typing filtered by the value type, validation, a
// button held down repeating, and the buttons painted from view data without
// a window.
#include "editors/SpinEdit.h"
#include "tests/editors/EditorTestHost.h"

#include "editors/CalcEdit.h"
#include "editors/HyperLinkEdit.h"
#include "editors/TimeEdit.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timers.h"
#include "platform/ui/testhooks/WmTestHooks.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace uitest;
using namespace editortest;
using platform_ui::test::SendQtMouse;
using platform_ui::test::TMouseEventKind;

namespace {

// An inplace spin editor in the test host; Edit is the same object as Editor, typed as the spin
// editor.
struct HostedSpinEdit : HostedEditor {
    TcvInplaceSpinEdit* Edit;
    HostedSpinEdit() : HostedEditor(TcvInplaceSpinEdit::StaticClass()) {
        Edit = static_cast<TcvInplaceSpinEdit*>(Editor);
    }
    // The middle of a button in the editor's window coordinates.
    TPoint ButtonPoint(int Button) {
        // The layout comes from the class's own view calculation, the same one the painting uses,
        // so the point follows any change to the button column. For a column from 0 to 24, the
        // middle is 12 and a quarter is 6, which gives 6 for the up button and 18 for the down
        // one.
        std::unique_ptr<TcvEditViewData> cell = Edit->CreateViewData(false);
        TcvEditViewInfo info;
        const auto& ops = static_cast<const TcvSpinEditClassOps&>(Edit->EditorClass());
        ops.CalcViewInfo(*cell, false, info);
        const TRect column = ops.ButtonColumn(info, *cell);
        const int quarter = column.Height() / 4;
        const int middle = (column.Top + column.Bottom) / 2;
        return {(column.Left + column.Right) / 2, Button == sbUp ? middle - quarter : middle + quarter};
    }
    // The event's button is the left one except for a move; Keys is the set of buttons held
    // afterwards. Messages are processed after each event so its effect is visible to the next
    // check.
    void Mouse(TMouseEventKind Kind, TPoint At, WPARAM Keys) {
        SendQtMouse(Edit->Handle(), Kind, At, Kind == TMouseEventKind::Move ? 0 : MK_LBUTTON, Keys);
        ProcessMessages();
    }
    // A move comes first, so the pointer is over the button when it is pressed.
    void Press(int Button) {
        Mouse(TMouseEventKind::Move, ButtonPoint(Button), 0);
        Mouse(TMouseEventKind::Press, ButtonPoint(Button), MK_LBUTTON);
    }
    // Releases the left button, leaving none held.
    void Release(TPoint At) { Mouse(TMouseEventKind::Release, At, 0); }
};

TEST(SpinEdit, KeysAndTheWheelStepWithinTheRange) {
    struct Case {
        const char* Name;
        double Min, Max, Increment;
        int ValueType;
        bool CtrlIncrement;
        const char* Start;
        Word Key;    // 0: the wheel
        WPARAM Keys; // held with the key
        int WheelDelta;
        const char* Text;
        int HostRow;
    };
    // In these cases a range of 0 to 0 does not clamp: Up by one goes from 2 to 3. With 0 to 10
    // and a step of 3, 9 stops at 10 and 1 stops at 0. An integer editor stepping 2 by 0.5 gets
    // 2.5, which rounds half to even back to 2. With UseCtrlIncrement, plain Up goes to the host,
    // which moves its row from 5 to 4 and leaves the text alone; Ctrl+Up steps.
    const Case cases[] = {
        {"Up by one", 0, 0, 1, svtInteger, false, "2", VK_UP, 0, 0, "3", 5},
        {"Up stops at the maximum", 0, 10, 3, svtInteger, false, "9", VK_UP, 0, 0, "10", 5},
        {"Down stops at the minimum", 0, 10, 3, svtInteger, false, "1", VK_DOWN, 0, 0, "0", 5},
        {"float steps", 0, 0, 0.5, svtFloat, false, "1.5", VK_UP, 0, 0, "2", 5},
        {"integer steps round halves to even", 0, 0, 0.5, svtInteger, false, "2", VK_UP, 0, 0, "2", 5},
        {"with Ctrl increment Up is the host's", 0, 0, 1, svtInteger, true, "2", VK_UP, 0, 0, "2", 4},
        {"with Ctrl increment Ctrl+Up steps", 0, 0, 1, svtInteger, true, "2", VK_UP, MK_CONTROL, 0, "3", 5},
        {"the wheel up", 0, 0, 1, svtInteger, false, "2", 0, 0, 120, "3", 5},
        {"the wheel down", 0, 0, 1, svtInteger, false, "2", 0, 0, -120, "1", 5},
    };
    for (const Case& c : cases) {
        HostedSpinEdit h;
        h.Edit->SetValueType(c.ValueType);
        h.Edit->SetMinMaxValues(c.Min, c.Max);
        h.Edit->SetIncrement(c.Increment);
        h.Edit->SetUseCtrlIncrement(c.CtrlIncrement);
        h.Open(c.Start);
        if (c.Key)
            Type(h.Edit, c.Key, "", c.Keys);
        else
            platform_ui::test::SendQtWheel(h.Edit->Handle(), {5, 5}, c.WheelDelta);
        ProcessMessages();
        EXPECT_EQ(h.Edit->Text(), c.Text) << c.Name;
        // Row 5 means the host did not act on the key, so the editor stepped; the modified flag
        // must match that exactly.
        EXPECT_EQ(h.Host->Row, c.HostRow) << c.Name;
        EXPECT_EQ(h.Edit->GetModified(), c.HostRow == 5) << c.Name << ": a step marks the editor modified";
        EXPECT_EQ(h.Edit->PressedButton(), sbNone) << c.Name << ": the key's release ends the press";
    }
}

// A read-only editor refuses the step with one beep and keeps 4.
TEST(SpinEdit, AStepInAReadOnlyEditorBeeps) {
    HostedSpinEdit h;
    h.Open("4");
    h.Edit->SetReadOnly(true);
    DialogRecorder dialogs;
    Type(h.Edit, VK_UP);
    EXPECT_EQ(h.Edit->Text(), "4");
    EXPECT_EQ(dialogs.Count(TDialogKind::Beep), 1);
}

TEST(SpinEdit, TypingKeepsToTheValueType) {
    struct Case {
        const char* Name;
        int ValueType;
        bool EditorEnabled;
        const char* Typed;
        const char* Text;
        int Beeps;
    };
    // While typing, integer editors take digits and signs in any place, so "-12+" stays as typed.
    // Each refused character beeps once, so "1a2" keeps 12. A float editor takes either separator
    // and writes the locale's. A disabled editor refuses both characters with two beeps and keeps
    // 0.
    const Case cases[] = {
        {"digits and signs", svtInteger, true, "-12+", "-12+", 0},
        {"letters refused", svtInteger, true, "1a2", "12", 1},
        {"no separator for integers", svtInteger, true, "1.5", "15", 1},
        {"both separators make the locale's for floats", svtFloat, true, "1,5", "1.5", 0},
        {"nothing typed while the editor is disabled", svtInteger, false, "12", "0", 2},
    };
    for (const Case& c : cases) {
        HostedSpinEdit h;
        h.Edit->SetValueType(c.ValueType);
        h.Edit->SetEditorEnabled(c.EditorEnabled);
        h.Open("0");
        // Selecting all makes the typed text replace "0".
        h.Edit->SelectAllText();
        DialogRecorder dialogs;
        TypeText(h.Edit, c.Typed);
        EXPECT_EQ(h.Edit->Text(), c.Text) << c.Name;
        EXPECT_EQ(dialogs.Count(TDialogKind::Beep), c.Beeps) << c.Name;
    }
}

// The text must not change through Ctrl+V, Delete, Backspace, or WM_PASTE and WM_CLEAR sent
// straight to the window, while Up still steps from 42 to 43.
TEST(SpinEdit, ADisabledEditorTakesNoPasteNorDeletion) {
    HostedSpinEdit h;
    h.Edit->SetEditorEnabled(false);
    h.Open("42");
    Clipboard()->SetAsText("7");
    h.Edit->SelectAllText();
    Type(h.Edit, 'V', "\x16", MK_CONTROL);
    Type(h.Edit, VK_DELETE);
    Type(h.Edit, VK_BACK, "\b");
    SendMessage(h.Edit->Handle(), WM_PASTE, 0, 0);
    SendMessage(h.Edit->Handle(), WM_CLEAR, 0, 0);
    EXPECT_EQ(h.Edit->Text(), "42");
    Type(h.Edit, VK_UP);
    EXPECT_EQ(h.Edit->Text(), "43") << "the keys still step";
}

TEST(SpinEdit, ValidationClampsAndRewritesTheText) {
    struct Case {
        const char* Name;
        int ValueType;
        double Min, Max;
        const char* Text;
        const char* After;
    };
    // Out-of-range values are clamped to the nearer limit and the text is rewritten: 15 becomes 10
    // and -2 becomes 1.5. Empty text gives the minimum, and "+2.50" is rewritten as 2.5. For the
    // integer editor "2.5" is not a number, and with a minimum of -3.7 the result is -3.
    const Case cases[] = {
        {"an integer editor reads 2.5 as no number", svtInteger, -3.7, 0, "2.5", "-3"},
        {"above the maximum", svtInteger, 0, 10, "15", "10"},
        {"below the minimum", svtFloat, 1.5, 10, "-2", "1.5"},
        {"empty gives the minimum", svtFloat, 1.5, 10, "", "1.5"},
        {"a float normalised", svtFloat, 0, 0, "+2.50", "2.5"},
    };
    for (const Case& c : cases) {
        HostedSpinEdit h;
        h.Edit->SetValueType(c.ValueType);
        h.Edit->SetMinMaxValues(c.Min, c.Max);
        h.Open("1");
        h.Edit->SetText(c.Text);
        // Marked modified, as typing would leave it, before validation rewrites the text.
        h.Edit->SetModified(true);
        h.Edit->ValidateEdit();
        EXPECT_EQ(h.Edit->Text(), c.After) << c.Name;
    }
}

// Its text reads back as a 32-bit integer, so an integer spin stops at the
// type's ends however it steps (each way twice: a wrapped value showed only
// at the second), and a number typed past an end, by any number of digits,
// reads as that end.
TEST(SpinEdit, AnIntegerSpinStopsAtItsTypesEnds) {
    // Each factory returns one action for the case table. The typed action selects all, types and
    // then validates, so validation is what clamps the text.
    const auto key = [](Word Vk) { return [Vk](HostedSpinEdit& h) { Type(h.Edit, Vk); }; };
    const auto wheel = [](int Delta) {
        return [Delta](HostedSpinEdit& h) {
            platform_ui::test::SendQtWheel(h.Edit->Handle(), {5, 5}, Delta);
            ProcessMessages();
        };
    };
    // A press and a release on the same button, which makes one step.
    const auto button = [](int Button) {
        return [Button](HostedSpinEdit& h) {
            h.Press(Button);
            h.Release(h.ButtonPoint(Button));
        };
    };
    const auto typed = [](const char* Text) {
        return [Text](HostedSpinEdit& h) {
            h.Edit->SelectAllText();
            TypeText(h.Edit, Text);
            h.Edit->ValidateEdit();
        };
    };
    struct Case {
        const char* Name;
        double Min, Max, Increment;
        const char* Start;
        std::function<void(HostedSpinEdit&)> Act;
        const char* Text;
    };
    // Limits of minus and plus 1e12 are wider than the 32-bit range, yet the value still stops at
    // its ends. A sign after the first digit makes the text no number, so 5 becomes 0.
    const Case cases[] = {
        {"Up at the last", 0, 0, 1, "2147483647", key(VK_UP), "2147483647"},
        {"Up onto the last", 0, 0, 1, "2147483646", key(VK_UP), "2147483647"},
        {"Down at the first", 0, 0, 1, "-2147483648", key(VK_DOWN), "-2147483648"},
        {"Down onto the first", 0, 0, 1, "-2147483647", key(VK_DOWN), "-2147483648"},
        {"a large increment stops at the last", 0, 0, 1000, "2147483000", key(VK_UP), "2147483647"},
        {"limits past the ends", -1e12, 1e12, 1, "2147483647", key(VK_UP), "2147483647"},
        {"the wheel up at the last", 0, 0, 1, "2147483647", wheel(120), "2147483647"},
        {"the wheel down at the first", 0, 0, 1, "-2147483648", wheel(-120), "-2147483648"},
        {"the up button at the last", 0, 0, 1, "2147483647", button(sbUp), "2147483647"},
        {"the down button at the first", 0, 0, 1, "-2147483648", button(sbDown), "-2147483648"},
        {"typed past the last", 0, 0, 1, "0", typed("2147483648"), "2147483647"},
        {"typed past the first", 0, 0, 1, "0", typed("-99999999999"), "-2147483648"},
        {"typed past 64 bits", 0, 0, 1, "0", typed("99999999999999999999"), "2147483647"},
        {"typed past 64 bits with a plus", 0, 0, 1, "0", typed("+18446744073709551616"), "2147483647"},
        {"typed past 64 bits below", 0, 0, 1, "0", typed("-9223372036854775809"), "-2147483648"},
        {"a sign inside is no number", 0, 0, 1, "5", typed("1-99999999999999999999"), "0"},
    };
    // Each action runs twice with a check after each run, so a value that wrapped past an end and
    // showed only on the second run is caught.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        HostedSpinEdit h;
        h.Edit->SetMinMaxValues(c.Min, c.Max);
        h.Edit->SetIncrement(c.Increment);
        h.Open(c.Start);
        c.Act(h);
        EXPECT_EQ(h.Edit->Text(), c.Text);
        c.Act(h);
        EXPECT_EQ(h.Edit->Text(), c.Text) << "again";
    }
}

TEST(SpinEdit, AHeldButtonStepsAgainAfterTheDelayWhileThePointerStaysOnIt) {
    HostedSpinEdit h;
    h.Open("0");
    // The press steps at once and starts the repeat timer.
    h.Press(sbUp);
    EXPECT_EQ(h.Edit->Text(), "1") << "one step at once";
    EXPECT_EQ(h.Edit->PressedButton(), sbUp);
    EXPECT_TRUE(h.Edit->Repeating());
    // Ticks by hand: each steps while the pointer is on the pressed button.
    h.Edit->Perform(WM_TIMER, TcvInplaceSpinEdit::RepeatTimerId);
    EXPECT_EQ(h.Edit->Text(), "2");
    // Moving onto the down button with the left button still held leaves up pressed; the next tick
    // finds the pointer off it and skips the step.
    h.Mouse(TMouseEventKind::Move, h.ButtonPoint(sbDown), MK_LBUTTON);
    h.Edit->Perform(WM_TIMER, TcvInplaceSpinEdit::RepeatTimerId);
    EXPECT_EQ(h.Edit->Text(), "2") << "off the button the steps pause";
    EXPECT_TRUE(h.Edit->Repeating()) << "without stopping the timer";
    h.Mouse(TMouseEventKind::Move, h.ButtonPoint(sbUp), MK_LBUTTON);
    h.Edit->Perform(WM_TIMER, TcvInplaceSpinEdit::RepeatTimerId);
    EXPECT_EQ(h.Edit->Text(), "3") << "back on it they resume";
    h.Release(h.ButtonPoint(sbUp));
    EXPECT_EQ(h.Edit->PressedButton(), sbNone);
    EXPECT_FALSE(h.Edit->Repeating()) << "the end of the press stops the timer";
    // The steps count as edits, so the editor is modified.
    EXPECT_TRUE(h.Edit->GetModified());

    // A second quick press repeats as the first did.
    h.Press(sbDown);
    // The second press steps down from 3 to 2 at once.
    EXPECT_EQ(h.Edit->Text(), "2");
    h.Release(h.ButtonPoint(sbDown));
    h.Press(sbDown);
    EXPECT_EQ(h.Edit->Text(), "1");
    // The repeat starts on every press, not only on the first one.
    EXPECT_TRUE(h.Edit->Repeating()) << "every press starts the repeat";

    // The real timer: the first repeat after 400 ms, then one per 100 ms.
    std::vector<DWORD> steps;
    // Records the time of each change; the steps are counted from here.
    h.Edit->OnChange = [&](TObject*) { steps.push_back(GetTickCount()); };
    h.Release(h.ButtonPoint(sbDown));
    // SetText runs before the list is cleared, so any change it reports is not counted.
    h.Edit->SetText("0");
    steps.clear();
    // The press and its immediate step follow this time, so steps[0] is the press and steps[1] is
    // the first timer repeat.
    const DWORD start = GetTickCount();
    h.Press(sbUp);
    // Pumps until four steps arrive or 3 seconds pass, whichever comes first.
    while (GetTickCount() - start < 3000 && steps.size() < 4)
        platform_ui::test::PumpQt(10);
    h.Release(h.ButtonPoint(sbUp));
    ASSERT_EQ(steps.size(), 4u);
    // Timers may fire a few milliseconds early or late under load.
    EXPECT_GE(steps[1] - start, 400u - 50) << "the first repeat waits";
    // Later repeats are at least 50 ms apart and arrive sooner than the first delay, 100 ms
    // nominal against 400.
    EXPECT_GE(steps[2] - steps[1], 100u - 50);
    EXPECT_LT(steps[2] - steps[1], 400u - 50) << "the later ones come faster";
    // 250 ms after the release the text is still 4: the start of 0 plus exactly the four counted
    // steps.
    platform_ui::test::PumpQt(250);
    EXPECT_EQ(h.Edit->Text(), "4") << "nothing after the release";
}

// ForwardMouseDown takes host coordinates. The button's window point is turned into a screen point
// through the editor's window rectangle, then into the host's client coordinates. The forwarded
// press steps 5 to 4 and holds the down button until the release.
TEST(SpinEdit, TheClickThatOpenedTheEditorOnACellsButtonSteps) {
    HostedSpinEdit h;
    h.Open("5");
    const TPoint window = h.ButtonPoint(sbDown);
    TRect frame;
    GetWindowRect(h.Edit->Handle(), frame);
    const TPoint host = h.Host->ScreenToClient({frame.Left + window.X, frame.Top + window.Y});
    h.Edit->ForwardMouseDown(host.X, host.Y);
    EXPECT_EQ(h.Edit->Text(), "4");
    EXPECT_EQ(h.Edit->PressedButton(), sbDown);
    h.Release(window);
    EXPECT_EQ(h.Edit->PressedButton(), sbNone);
}

// The first click steps 0 to 1, and the double-click event counts as a second press that steps to
// 2. After its release the repeat is off.
TEST(SpinEdit, ADoubleClickOnAButtonStepsTwice) {
    HostedSpinEdit h;
    h.Open("0");
    h.Press(sbUp);
    h.Release(h.ButtonPoint(sbUp));
    h.Mouse(TMouseEventKind::DoubleClick, h.ButtonPoint(sbUp), MK_LBUTTON);
    h.Release(h.ButtonPoint(sbUp));
    EXPECT_EQ(h.Edit->Text(), "2") << "its second press steps as the first did";
    EXPECT_FALSE(h.Edit->Repeating());
}

// Of the four editor kinds, only the hyperlink editor leaves the input method on.
TEST(SpinEdit, InputMethodsFollowTheEditorKind) {
    struct Case {
        const char* Name;
        const TcvInplaceEditClass& Class;
        bool Enabled;
    };
    const Case cases[] = {
        {"spin", TcvInplaceSpinEdit::StaticClass(), false},
        {"time", TcvInplaceTimeEdit::StaticClass(), false},
        {"calculator", TcvInplaceCalcEdit::StaticClass(), false},
        {"hyperlink", TcvInplaceHyperLinkEdit::StaticClass(), true},
    };
    for (const Case& c : cases) {
        HostedEditor h(c.Class);
        h.Open("");
        // Pumping once lets the focus object follow the new editor before it is checked.
        platform_ui::test::PumpQt(0);
        ASSERT_EQ(platform_ui::test::QtFocusObjectWindow(), h.Editor->Handle()) << c.Name;
        EXPECT_EQ(platform_ui::test::QtInputMethodEnabled(), c.Enabled) << c.Name;
    }
}

class SpinCell : public CellImage {
protected:
    // A 60 by 24 image; Cell's bounds cover all of it.
    SpinCell() {
        Width = 60;
        Height = 24;
    }
    // The view data comes from the class rather than from a window, and is cast to the spin kind
    // it creates. It is borderless with 3D buttons, takes the hot, pressed and shown states from
    // the caller, and has a background colour that the content check reads back.
    std::unique_ptr<TcvSpinEditViewData> Cell(int Hot, int Pressed, bool Shown) {
        std::unique_ptr<TcvEditViewData> data = TcvInplaceSpinEdit::StaticClass().CreateViewData();
        auto cell = std::unique_ptr<TcvSpinEditViewData>(static_cast<TcvSpinEditViewData*>(data.release()));
        cell->BorderStyle = xbsNone;
        cell->ButtonStyle = bts3D;
        cell->HotButton = Hot;
        cell->PressedButton = Pressed;
        cell->ButtonsShown = Shown;
        cell->Bounds = {0, 0, Width, Height};
        cell->Brush = Blue;
        cell->BackgroundColor = 0xFF0000;
        return cell;
    }
};

TEST_F(SpinCell, ButtonsPaintWithoutAWindowAndHideWhenNotShown) {
    const auto& ops = static_cast<const TcvSpinEditClassOps&>(TcvInplaceSpinEdit::StaticClass());
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    // The windows counted here must be the same number at the end, so drawing and layout create no
    // window.
    const int windows = CountWindows();
    struct Case {
        const char* Name;
        int Hot, Pressed;
        COLORREF UpTopLeft; // the up button's top-left pixel
    };
    const Case cases[] = {
        {"raised", sbNone, sbNone, GetSysColor(COLOR_3DLIGHT)},
        {"pressed up is sunken", sbUp, sbUp, GetSysColor(COLOR_BTNSHADOW)},
    };
    for (const Case& c : cases) {
        auto cell = Cell(c.Hot, c.Pressed, true);
        const TRect all{0, 0, Width, Height};
        // White goes down first, so the pixels read below come from this case's drawing alone.
        FillRect(DC, &all, White);
        ops.DrawCell(DC, *cell, nullptr);
        TcvEditViewInfo info;
        ops.CalcViewInfo(*cell, false, info);
        const TRect column = ops.ButtonColumn(info, *cell);
        // Adds 1 for an odd width and 1 for a width of at least 13, so only both together give 2.
        // A width of 15 passes; 14 and 11 each give 1.
        EXPECT_EQ(column.Width() % 2 + (column.Width() >= 13), 2) << "odd and at least 13";
        // The column ends 2 pixels inside the cell's right edge, at 58.
        EXPECT_EQ(column.Right, Width - 2);
        const int middle = (column.Top + column.Bottom) / 2;
        // Counts arrow pixels, those in the button text colour, above and below the middle; equal
        // counts mean the down arrow is the up arrow turned over.
        int upArrow = 0, downArrow = 0;
        for (int y = column.Top; y < column.Bottom; ++y)
            for (int x = column.Left; x < column.Right; ++x)
                if (GetPixel(DC, x, y) == text) ++(y < middle ? upArrow : downArrow);
        EXPECT_GT(upArrow, 0) << c.Name;
        EXPECT_EQ(upArrow, downArrow) << c.Name << ": the same arrow, turned";
        // The top-left pixel shows the bevel: light when raised, shadow when the up button is
        // pressed.
        EXPECT_EQ(GetPixel(DC, column.Left, column.Top), c.UpTopLeft) << c.Name;
        // A point 5 pixels in on the middle row lies in the content, so it must have the cell's
        // background colour.
        EXPECT_EQ(GetPixel(DC, 5, Height / 2), 0xFF0000u) << c.Name << ": the content";
    }
    auto hidden = Cell(sbNone, sbNone, false);
    TcvEditViewInfo info;
    ops.CalcViewInfo(*hidden, false, info);
    // With the buttons hidden, the content reaches where the column would have ended, 2 pixels
    // inside the right edge.
    EXPECT_EQ(info.Content.Right, Width - 2) << "no button column when the buttons hide";
    EXPECT_EQ(CountWindows(), windows);
}

} // namespace
