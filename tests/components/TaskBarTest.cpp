// The task bar on a real MDI frame with real document windows: one button per
// window, pressing and activation in both directions, and the activation
// handlers a task takes over and gives back.
#include "components/TaskBar.h"

#include "MdiFrame.h"

#include "platform/ui/Focus.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using componentstest::MdiFrame;
using componentstest::NewDocument;

// Each test gets a fresh task bar on the shared MDI frame, plus the document windows it made, and
// both are freed again in TearDown.
class TaskBarTest : public ::testing::Test {
protected:
    // The bar starts hidden with wrapping off, so a test can see when a task shows it; the width
    // of 93 is what ButtonsAreSizedToTheirCaptions compares a short caption's button against.
    void SetUp() override {
        Bar = new TTaskBar(MdiFrame());
        Bar->SetAlign(alTop);
        Bar->SetButtonWidth(93);
        Bar->SetWrapable(false);
        Bar->SetFlat(true);
        Bar->SetVisible(false);
        Bar->SetParent(MdiFrame());
    }
    void TearDown() override {
        // The documents are freed before the bar, so each one takes its button off a bar that
        // still exists; the drain then handles the messages the destroyed windows leave behind.
        for (TForm* f : Documents)
            delete f;
        delete Bar;
        ProcessMessages();
    }
    // Every window made here is kept in Documents, so TearDown frees it even when an assertion
    // ends the test early.
    TForm* Document(const std::string& caption) {
        Documents.push_back(NewDocument(caption));
        return Documents.back();
    }
    // The pressed buttons in bar order; the tests expect exactly one, the active window's.
    std::vector<TToolButton*> DownButtons() const {
        std::vector<TToolButton*> down;
        for (int i = 0; i < Bar->ButtonCount(); ++i)
            if (Bar->Buttons(i)->Down()) down.push_back(Bar->Buttons(i));
        return down;
    }
    TTaskBar* Bar = nullptr;
    std::vector<TForm*> Documents;
};

// The second add of a (image 4) and the null add are both ignored, so a's button keeps image 3;
// the last form added is the one whose button is pressed.
TEST_F(TaskBarTest, OneButtonPerFormCaptionedAndPressed) {
    TForm* a = Document("申报书");
    TForm* b = Document("中期检查表");
    Bar->AddTask(a, 3);
    Bar->AddTask(a, 4);
    Bar->AddTask(nullptr, 0);
    Bar->AddTask(b, 1);
    ASSERT_EQ(Bar->Count(), 2);
    ASSERT_EQ(Bar->ButtonCount(), 2);
    EXPECT_EQ(Bar->Buttons(0)->Caption(), "申报书");
    EXPECT_EQ(Bar->Buttons(0)->ImageIndex(), 3);
    EXPECT_EQ(Bar->Buttons(1)->Caption(), "中期检查表");
    EXPECT_EQ(DownButtons(), std::vector<TToolButton*>{Bar->Buttons(1)});
    EXPECT_TRUE(Bar->ShowCaptions());
    EXPECT_TRUE(Bar->List());
}

// A button is as wide as its caption needs, whatever ButtonWidth says: a
// long caption shows whole, a short one takes no more room than it needs.
TEST_F(TaskBarTest, ButtonsAreSizedToTheirCaptions) {
    const std::string shortCaption = "验收证书";
    const std::string longCaption = "中期检查表（二〇二六年第一批补充材料）";
    Bar->AddTask(Document(shortCaption), 0);
    Bar->AddTask(Document(longCaption), 1);
    // Measures the caption in the button's own font on a memory device context, so it can be
    // compared with the button's width.
    const auto textWidth = [](TToolButton* Button) {
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, Button->Font()->Handle());
        SIZE extent{};
        GetTextExtentPoint32(dc, Button->Caption().c_str(), static_cast<int>(Button->Caption().size()), &extent);
        DeleteDC(dc);
        return static_cast<int>(extent.cx);
    };
    TToolButton* shortButton = Bar->Buttons(0);
    TToolButton* longButton = Bar->Buttons(1);
    EXPECT_TRUE(shortButton->AutoSize());
    EXPECT_LT(shortButton->Width(), Bar->ButtonWidth());
    // The caption's room: the width less the face's edge and the pressed shift.
    EXPECT_GE(longButton->Width() - 5, textWidth(longButton));
    EXPECT_GE(shortButton->Width() - 5, textWidth(shortButton));
    // The buttons sit side by side with no gap: the long one starts where the short one ends.
    EXPECT_EQ(longButton->Left(), shortButton->Left() + shortButton->Width());
}

// With Showed false the first task leaves the bar hidden; Showed then toggles it, and removing the
// last task leaves it showing.
TEST_F(TaskBarTest, BarShowsWithItsFirstTaskOnlyWhenShowed) {
    TForm* a = Document("a");
    Bar->SetShowed(false);
    Bar->AddTask(a, 0);
    EXPECT_FALSE(Bar->Visible());
    Bar->SetShowed(true);
    EXPECT_TRUE(Bar->Visible());
    Bar->SetShowed(false);
    EXPECT_FALSE(Bar->Visible());
    Bar->SetShowed(true);
    Bar->RemoveTask(a);
    EXPECT_EQ(Bar->Count(), 0);
    EXPECT_EQ(Bar->ButtonCount(), 0);
    EXPECT_TRUE(Bar->Visible());
}

// SetUp left the bar hidden and Showed is never set here, yet adding one task shows it.
TEST_F(TaskBarTest, FirstTaskShowsAnInvisibleBar) {
    Bar->AddTask(Document("a"), 0);
    EXPECT_TRUE(Bar->Visible());
}

// A form that was never added and a null form are both ignored by RemoveTask.
TEST_F(TaskBarTest, RemovingAFormWithoutTaskChangesNothing) {
    TForm* a = Document("a");
    Bar->AddTask(a, 0);
    Bar->RemoveTask(Document("b"));
    Bar->RemoveTask(nullptr);
    EXPECT_EQ(Bar->Count(), 1);
    EXPECT_EQ(Bar->ButtonCount(), 1);
}

TEST_F(TaskBarTest, ClickingAMinimisedWindowsButtonRestoresItAndPressesOnlyIt) {
    TForm* a = Document("a");
    TForm* b = Document("b");
    Bar->AddTask(a, 0);
    Bar->AddTask(b, 0);
    // Minimising and restoring go through messages, so they are drained before the click and again
    // before the checks.
    a->SetWindowState(wsMinimized);
    ProcessMessages();
    Bar->Buttons(0)->Click();
    ProcessMessages();
    EXPECT_EQ(a->WindowState(), wsNormal);
    EXPECT_EQ(DownButtons(), std::vector<TToolButton*>{Bar->Buttons(0)});
    EXPECT_EQ(MdiFrame()->ActiveMDIChild(), a);
}

TEST_F(TaskBarTest, ClickTellsTheWindowItIsActiveBeforeBringingItForward) {
    TForm* a = Document("a");
    Bar->AddTask(a, 0);
    Bar->AddTask(Document("b"), 0);
    std::vector<std::pair<UINT, WPARAM>> seen;
    // The hook records the activation messages a receives during the click and passes each one on,
    // so the window still handles it; id is read only once the hook runs, after it has been
    // assigned.
    const TWindowProcedureId id = PushWindowProc(a->Handle(), [&](HWND wnd, TMessage& m) {
        if (m.Msg == WM_NCACTIVATE || m.Msg == WM_CHILDACTIVATE) seen.emplace_back(m.Msg, m.WParam);
        CallNextWindowProc(wnd, id, m);
    });
    Bar->Buttons(0)->Click();
    RemoveWindowProc(a->Handle(), id);
    ASSERT_GE(seen.size(), 2u);
    // The window is told it is active (wParam 1) before the child activation that brings it
    // forward.
    EXPECT_EQ(seen[0], std::make_pair(WM_NCACTIVATE, WPARAM{1}));
    EXPECT_EQ(seen[1], std::make_pair(WM_CHILDACTIVATE, WPARAM{0}));
}

TEST_F(TaskBarTest, ActivatingAWindowPressesItsButton) {
    TForm* a = Document("a");
    TForm* b = Document("b");
    Bar->AddTask(a, 0);
    Bar->AddTask(b, 0);
    ::SetFocus(a->Handle());
    ProcessMessages();
    EXPECT_EQ(DownButtons(), std::vector<TToolButton*>{Bar->Buttons(0)});
    ::SetFocus(b->Handle());
    ProcessMessages();
    EXPECT_EQ(DownButtons(), std::vector<TToolButton*>{Bar->Buttons(1)});
}

TEST_F(TaskBarTest, EarlierActivationHandlerStillRunsOnClickAndActivation) {
    TForm* a = Document("a");
    TForm* b = Document("b");
    std::vector<TObject*> senders;
    // The handler is set before AddTask, so the bar keeps calling it: with a as sender on a direct
    // call, and with the button as sender on a click.
    a->OnActivate = [&](TObject* sender) { senders.push_back(sender); };
    Bar->AddTask(a, 0);
    Bar->AddTask(b, 0);
    a->OnActivate(a);
    EXPECT_NE(std::find(senders.begin(), senders.end(), a), senders.end());
    senders.clear();
    Bar->Buttons(0)->Click();
    EXPECT_NE(std::find(senders.begin(), senders.end(), Bar->Buttons(0)), senders.end());
}

TEST_F(TaskBarTest, RemovingATaskGivesTheFormItsEarlierHandlerBack) {
    TForm* a = Document("a");
    int earlier = 0;
    a->OnActivate = [&](TObject*) { ++earlier; };
    Bar->AddTask(a, 0);
    Bar->RemoveTask(a);
    // The form's handler no longer leads into the freed task.
    ASSERT_TRUE(a->OnActivate);
    a->OnActivate(a);
    EXPECT_EQ(earlier, 1);

    TForm* b = Document("b");
    Bar->AddTask(b, 0);
    Bar->RemoveTask(b);
    EXPECT_FALSE(b->OnActivate);
}

TEST_F(TaskBarTest, AHandlerInstalledAfterTheTaskIsLeftAlone) {
    TForm* a = Document("a");
    Bar->AddTask(a, 0);
    int later = 0;
    // Set after AddTask, this handler is not overwritten by RemoveTask.
    a->OnActivate = [&](TObject*) { ++later; };
    Bar->RemoveTask(a);
    a->OnActivate(a);
    EXPECT_EQ(later, 1);
}

TEST_F(TaskBarTest, AFormFreedWithoutRemoveTaskTakesItsButtonAlong) {
    TForm* a = Document("a");
    Bar->AddTask(a, 0);
    Bar->AddTask(Document("b"), 0);
    delete a;
    // Dropped from Documents so TearDown does not free it a second time.
    Documents.erase(Documents.begin());
    EXPECT_EQ(Bar->Count(), 1);
    ASSERT_EQ(Bar->ButtonCount(), 1);
    EXPECT_EQ(Bar->Buttons(0)->Caption(), "b");
}

} // namespace
