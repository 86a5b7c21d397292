// Dragging between controls with real mouse and key input: which CM_DRAG
// messages each control hears (enter, move, leave, then the drop or the
// cancel), the threshold, Escape, the cursor over a control that refuses and
// over no control, and what the source hears at the end.
#include "UiTestSupport.h"
#include "WmRecorder.h"

#include "platform/ui/Cursors.h"
#include "platform/ui/Drag.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

using namespace uitest;
using namespace platform_ui::test;

namespace {

// The three panels the drags run between, and a point beyond the form's right edge; ControlAt maps
// Outside to nullptr.
enum class Where { Source, Taker, Refuser, Outside };
enum class Action { Move, Release, Escape };

// One input of a case; an Escape step uses neither Over nor At.
struct Step {
    Action What;
    Where Over = Where::Source;
    TPoint At{}; // client coordinates of Over
};

using Heard = std::vector<std::pair<Where, TDragMessage>>;

// One scenario, always begun by a left press at (20, 20) on Source; CursorBeforeTheEnd, when set,
// is checked while the drag still runs, just before the last step.
struct DragCase {
    const char* Name;
    TDragMode Mode;
    std::vector<Step> Steps;
    Heard Messages; // CM_DRAG without dmFindTarget
    std::optional<TCursor> CursorBeforeTheEnd;
    std::optional<Where> EndTarget; // nullopt: the drag ended without a target
};

class UiDragTest : public ::testing::Test {
protected:
    // Taker accepts every drag over it and records who was dropped; Refuser gets no OnDragOver at
    // all. In manual mode the press calls BeginDrag(false), so the drag waits for the threshold,
    // which the cases place between 4 and 5 pixels.
    void SetUp() override {
        CreateFormInstance(Form, nullptr);
        Form->SetBounds(30, 30, 400, 200);
        Source = AddPanel(Bounds(10, 10, 100, 80));
        Taker = AddPanel(Bounds(140, 10, 100, 80));
        Refuser = AddPanel(Bounds(270, 10, 100, 80));
        Taker->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; };
        Taker->OnDragDrop = [this](TObject*, TObject* source, int, int) { DroppedSource = source; };
        Source->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
            if (Source->DragMode() == dmManual) Source->BeginDrag(false);
        };
        Source->OnEndDrag = [this](TObject*, TObject* target, int x, int y) {
            ++Ends;
            EndTarget = target;
            EndPoint = {x, y};
        };
        Form->Show();
        PumpQt(20);
        // Escape is sent to Source's window, so Source holds the focus from the start.
        Source->SetFocus();
        ProcessMessages();
    }
    void TearDown() override { delete Form; }

    // Handle() makes the window now, so the recorded handle matches what Sent() is given later.
    TPanel* AddPanel(const TRect& bounds) {
        auto* panel = new TPanel(Form);
        panel->SetParent(Form);
        panel->SetBoundsRect(bounds);
        HWND wnd = panel->Handle();
        TWndMethod inherited = panel->WindowProc;
        panel->WindowProc = [this, wnd, inherited](TMessage& m) {
            // dmFindTarget is left out, so each case's expected list holds only enter, move, leave
            // and the end message.
            if (m.Msg == CM_DRAG && m.WParam != dmFindTarget)
                Recorder.Records.push_back({wnd, m.Msg, false, m.WParam, 0});
            // Recording first and then passing the message on keeps the record order the order of
            // arrival, and the panel still handles every message.
            inherited(m);
        };
        return panel;
    }

    TControl* ControlAt(Where where) const {
        switch (where) {
        case Where::Source:
            return Source;
        case Where::Taker:
            return Taker;
        case Where::Refuser:
            return Refuser;
        case Where::Outside:
            break;
        }
        return nullptr;
    }

    // A point of a control (or far right of the form) in the form's window coordinates.
    TPoint FormPoint(Where where, TPoint at) const {
        TRect frame;
        GetWindowRect(Form->Handle(), frame);
        // An Outside point lies 300 pixels right of the form's frame and 40 below its top. For
        // example, a frame with Right 430 and Top 30 gives the screen point (730, 70).
        const TPoint screen =
            where == Where::Outside ? TPoint{frame.Right + 300, frame.Top + 40} : ControlAt(where)->ClientToScreen(at);
        // Subtracting the frame's top-left turns the screen point into a point of the form window.
        // For example, frame Left 30 and screen X 730 give X 700.
        return {screen.X - frame.Left, screen.Y - frame.Top};
    }

    // The button is both the one that changed and the one held. In dmAutomatic the panel starts
    // dragging by itself at this press.
    void Press(TPoint at) {
        SendQtMouse(Source->Handle(), TMouseEventKind::Press, at, MK_LBUTTON, MK_LBUTTON);
        ProcessMessages();
    }
    // Moves and releases go to the form's window, whatever control lies under the point. A move
    // holds the button; a release reports it changed and none held.
    void Run(const Step& step) {
        switch (step.What) {
        case Action::Move:
            SendQtMouse(Form->Handle(), TMouseEventKind::Move, FormPoint(step.Over, step.At), 0, MK_LBUTTON);
            break;
        case Action::Release:
            SendQtMouse(Form->Handle(), TMouseEventKind::Release, FormPoint(step.Over, step.At), MK_LBUTTON, 0);
            break;
        case Action::Escape:
            SendQtKey(Source->Handle(), VK_ESCAPE, 0, "\x1b");
            break;
        }
        // Pumping after each input lets the drag messages settle before the next step or the
        // cursor check.
        ProcessMessages();
    }

    TForm* Form = nullptr;
    TPanel* Source = nullptr;
    TPanel* Taker = nullptr;
    TPanel* Refuser = nullptr;
    WmRecorder Recorder;
    // Ends counts OnEndDrag calls; EndTarget and EndPoint keep the last call's values.
    int Ends = 0;
    TObject* EndTarget = nullptr;
    TPoint EndPoint{};
    TObject* DroppedSource = nullptr;
};

TEST_F(UiDragTest, TargetsHearTheDragAndTheSourceItsEnd) {
    const TPoint start{20, 20};
    const auto dropAt = [](Where over, TPoint at) {
        return std::vector<Step>{{Action::Move, over, at}, {Action::Release, over, at}};
    };
    // What a control hears when the pointer enters it once and the drag ends there.
    const auto visit = [](Where over, TDragMessage end) {
        // For example, visit(Where::Taker, dmDragDrop) gives four records: enter, move, leave,
        // drop.
        return Heard{{over, dmDragEnter}, {over, dmDragMove}, {over, dmDragLeave}, {over, end}};
    };
    // visit(Refuser, dmDragLeave) ends with a second leave; pop_back drops it, and Taker's four
    // records follow.
    Heard refusedThenTaken = visit(Where::Refuser, dmDragLeave);
    refusedThenTaken.pop_back();
    for (const auto& heard : visit(Where::Taker, dmDragDrop))
        refusedThenTaken.push_back(heard);
    // In the 4-pixel case both moves stay within 4 pixels of (20, 20), so nothing is heard. The
    // 5-pixel case starts over Source itself, which has no OnDragOver, so it shows crNoDrop and
    // hears a cancel.
    const DragCase cases[] = {
        {"drop on a control that accepts",
         dmManual,
         {{Action::Move, Where::Taker, {10, 10}},
          {Action::Move, Where::Taker, {12, 14}},
          {Action::Release, Where::Taker, {12, 14}}},
         {{Where::Taker, dmDragEnter},
          {Where::Taker, dmDragMove},
          {Where::Taker, dmDragMove},
          {Where::Taker, dmDragLeave},
          {Where::Taker, dmDragDrop}},
         crDrag,
         Where::Taker},
        {"4 pixels stay below the threshold",
         dmManual,
         {{Action::Move, Where::Source, {24, 20}},
          {Action::Move, Where::Source, {20, 16}},
          {Action::Release, Where::Source, {20, 16}}},
         {},
         std::nullopt,
         std::nullopt},
        {"5 pixels start it", dmManual, dropAt(Where::Source, {25, 20}), visit(Where::Source, dmDragCancel), crNoDrop,
         std::nullopt},
        {"automatic mode starts at the press",
         dmAutomatic,
         {{Action::Release, Where::Source, {20, 20}}},
         visit(Where::Source, dmDragCancel),
         crNoDrop,
         std::nullopt},
        {"Escape cancels",
         dmManual,
         {{Action::Move, Where::Taker, {10, 10}}, {Action::Escape}, {Action::Release, Where::Taker, {10, 10}}},
         visit(Where::Taker, dmDragCancel),
         std::nullopt,
         std::nullopt},
        {"from a refusing control to one that accepts",
         dmManual,
         {{Action::Move, Where::Refuser, {10, 10}},
          {Action::Move, Where::Taker, {30, 30}},
          {Action::Release, Where::Taker, {30, 30}}},
         refusedThenTaken,
         crDrag,
         Where::Taker},
        {"dropped on a control that refuses", dmManual, dropAt(Where::Refuser, {10, 10}),
         visit(Where::Refuser, dmDragCancel), crNoDrop, std::nullopt},
        {"no control under the pointer", dmManual, dropAt(Where::Outside, {}), {}, crNoDrop, std::nullopt},
    };
    // All cases share one fixture, so each resets the records, the counters and the drag mode
    // first.
    for (const DragCase& c : cases) {
        Recorder.Clear();
        Ends = 0;
        EndTarget = DroppedSource = nullptr;
        Source->SetDragMode(c.Mode);
        const HCURSOR before = GetCursor();
        Press(start);
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            // The check is made before the last step runs, while the drag is still in progress.
            if (i + 1 == c.Steps.size() && c.CursorBeforeTheEnd) {
                EXPECT_EQ(GetCursor(), Screen->Cursors(*c.CursorBeforeTheEnd)) << c.Name;
            }
            Run(c.Steps[i]);
        }
        std::vector<WmExpected> expected;
        for (const auto& [where, message] : c.Messages)
            expected.push_back(
                Sent(CM_DRAG, message, std::nullopt, static_cast<TWinControl*>(ControlAt(where))->Handle()));
        Recorder.Expect(expected, c.Name);

        EXPECT_FALSE(Source->Dragging()) << c.Name;
        // Every case expects exactly one end, even the one that never passes the threshold.
        EXPECT_EQ(Ends, 1) << c.Name << ": the source hears the end once";
        EXPECT_EQ(EndTarget, c.EndTarget ? ControlAt(*c.EndTarget) : nullptr) << c.Name;
        EXPECT_EQ(GetCursor(), before) << c.Name << ": the cursor is given back";
        EXPECT_NE(GetCapture(), Source->Handle()) << c.Name;
        if (c.EndTarget) {
            EXPECT_EQ(DroppedSource, Source) << c.Name << ": the control is the source";
            const Step& last = c.Steps.back();
            // The drop point must equal the last step's At, which is given in the target's own
            // client coordinates.
            EXPECT_EQ(EndPoint.X, last.At.X) << c.Name << ": the drop point in the target's client coordinates";
            EXPECT_EQ(EndPoint.Y, last.At.Y) << c.Name;
        } else {
            EXPECT_EQ(DroppedSource, nullptr) << c.Name;
        }
    }
}

// A target that keeps the drag object while the drag is over it can let it
// go when the source is freed.
TEST_F(UiDragTest, ATargetHearsTheDragEndWhenTheSourceGoes) {
    // Automatic mode makes the press itself start the drag.
    Source->SetDragMode(dmAutomatic);
    Press({20, 20});
    // The handle is kept because Source is freed before the expectations are built.
    const HWND source = Source->Handle();
    // Clearing after the press means the expected records start with the move. That move first
    // sends the source a leave, since the pointer starts over it.
    Recorder.Clear();
    Run({Action::Move, Where::Taker, {10, 10}});
    // Source is freed while the drag is over Taker, which must then hear a leave and a cancel.
    delete Source;
    Source = nullptr;
    Run({Action::Move, Where::Taker, {12, 12}});
    const HWND taker = Taker->Handle();
    Recorder.Expect({Sent(CM_DRAG, dmDragLeave, std::nullopt, source), Sent(CM_DRAG, dmDragEnter, std::nullopt, taker),
                     Sent(CM_DRAG, dmDragMove, std::nullopt, taker), Sent(CM_DRAG, dmDragLeave, std::nullopt, taker),
                     Sent(CM_DRAG, dmDragCancel, std::nullopt, taker)},
                    "the source freed over the taker");
    // The hand lets go of the button: the next test starts with none held.
    Run({Action::Release, Where::Taker, {12, 12}});
}

} // namespace
