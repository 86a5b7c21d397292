// A form built in code with the controls the program's windows use (edit,
// masked edit, combo box, check boxes in a group, page control, tool bar,
// status bar, menu), driven with real keys and clicks; an MDI frame whose
// menu merges the active child's; a Chinese form rendered headless.
#include "UiTestSupport.h"

#include "platform/ui/testhooks/ModalTestHooks.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timers.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace uitest;
using platform_ui::test::SendQtMouse;
using platform_ui::test::TMouseEventKind;

namespace {

// Make creates a T owned by owner and placed in parent. It takes the size from a rectangle given
// by corners, so Rect(100, 8, 300, 29) becomes a 200 x 21 control at (100, 8).
template <class T> T* Make(TComponent* owner, TWinControl* parent, TRect bounds) {
    auto* c = new T(owner);
    c->SetParent(parent);
    c->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    return c;
}

// The kind of window the program's document forms are: menu, tool bar,
// pages of fields, status bar.
struct DemoForm {
    TForm* Form = nullptr;
    TMainMenu* Menu = nullptr;
    TMenuItem* FileMenu = nullptr;
    TMenuItem* SaveItem = nullptr;
    TActionList* Actions = nullptr;
    TAction* SaveAction = nullptr;
    TToolBar* ToolBar = nullptr;
    TToolButton* SaveButton = nullptr;
    TStatusBar* StatusBar = nullptr;
    TPageControl* Pages = nullptr;
    TTabSheet* Sheet1 = nullptr;
    TTabSheet* Sheet2 = nullptr;
    TEdit* Name = nullptr;
    TMaskEdit* Year = nullptr;
    TMaskEdit* YearMonth = nullptr;
    TComboBox* Kind = nullptr;
    TGroupBox* Group = nullptr;
    TCheckBox* Check1 = nullptr;
    TCheckBox* Check2 = nullptr;
    TLabel* NameLabel = nullptr;
    TMemo* Notes = nullptr;
    // Saves counts the runs of SaveAction by any route: shortcut, menu item, tool button or
    // accelerator.
    int Saves = 0;

    DemoForm() {
        CreateFormInstance(Form, nullptr);
        // The loading guard lives until the constructor ends, so all the building below happens
        // while it is in scope.
        TComponentLoading loading(Form);
        Form->SetCaption("项目申报");
        Form->SetBounds(50, 50, 560, 400);
        Form->Font()->SetName("宋体");
        Form->Font()->SetHeight(-12);
        // KeyPreview lets the form's OnKeyPress and OnKeyDown handlers, set by the tests, see keys
        // before the focused control does.
        Form->SetKeyPreview(true);

        Actions = new TActionList(Form);
        SaveAction = new TAction(Form);
        SaveAction->SetActionList(Actions);
        SaveAction->SetCaption("保存(&S)");
        // Ctrl+S on the action is what the tests type through other controls. The menu item and
        // tool button take their caption from the action rather than setting their own.
        SaveAction->SetShortCut(ShortCut('S', {ssCtrl}));
        SaveAction->OnExecute = [this](TObject*) { ++Saves; };

        Menu = new TMainMenu(Form);
        FileMenu = new TMenuItem(Form);
        FileMenu->SetCaption("文件(&F)");
        Menu->Items()->Add(FileMenu);
        SaveItem = new TMenuItem(Form);
        // The item shows the action's caption and, as the keyboard-menu test expects, its shortcut
        // text after a tab.
        SaveItem->SetAction(SaveAction);
        FileMenu->Add(SaveItem);
        Form->SetMenu(Menu);

        // No Align is set on either bar, yet the layout test expects the tool bar at the top and
        // the status bar at the bottom of the client area.
        ToolBar = Make<TToolBar>(Form, Form, Rect(0, 0, 560, 29));
        ToolBar->SetFlat(true);
        ToolBar->SetShowCaptions(true);
        ToolBar->SetList(true);
        SaveButton = Make<TToolButton>(Form, ToolBar, Rect(0, 0, 60, 22));
        SaveButton->SetAction(SaveAction);

        StatusBar = Make<TStatusBar>(Form, Form, Rect(0, 0, 560, 19));
        // The panels are 200, 200 and 100 wide. The layout test expects the third to start at 400
        // and take the rest of the bar.
        for (int w : {200, 200, 100})
            StatusBar->Panels()->Add()->SetWidth(w);
        StatusBar->Panels()->Items(0)->SetText("当前用户：abc");

        Pages = Make<TPageControl>(Form, Form, Rect(0, 0, 100, 100));
        // alClient makes the page control fill what the two bars leave.
        Pages->SetAlign(alClient);
        Sheet1 = new TTabSheet(Form);
        Sheet1->SetPageControl(Pages);
        Sheet1->SetCaption("基本信息");
        Sheet2 = new TTabSheet(Form);
        Sheet2->SetPageControl(Pages);
        Sheet2->SetCaption("其他");

        NameLabel = Make<TLabel>(Form, Sheet1, Rect(8, 12, 80, 24));
        NameLabel->SetCaption("项目名称(&N)：");
        Name = Make<TEdit>(Form, Sheet1, Rect(100, 8, 300, 29));
        // SetFocusControl ties the label's N accelerator to the edit, so Alt+N focuses the edit
        // from elsewhere on the form.
        NameLabel->SetFocusControl(Name);
        Year = Make<TMaskEdit>(Form, Sheet1, Rect(100, 36, 180, 57));
        // In these masks 9 is an optional digit and _ fills empty positions. The 0 field leaves
        // the literal characters out of Text, as the mask tests check.
        Year->SetEditMask("9999年;0;_");
        YearMonth = Make<TMaskEdit>(Form, Sheet1, Rect(190, 36, 300, 57));
        YearMonth->SetEditMask("9999年99月;0;_");
        Kind = Make<TComboBox>(Form, Sheet1, Rect(100, 64, 250, 85));
        // csDropDownList takes only items from the list, so the Down key picks the first one when
        // nothing is chosen.
        Kind->SetStyle(csDropDownList);
        for (const char* k : {"企业", "高校", "科研院所"})
            Kind->Items()->Add(k);
        Group = Make<TGroupBox>(Form, Sheet1, Rect(8, 96, 300, 170));
        Group->SetCaption("企业性质");
        Check1 = Make<TCheckBox>(Form, Group, Rect(10, 20, 120, 37));
        Check1->SetCaption("国有");
        Check2 = Make<TCheckBox>(Form, Group, Rect(10, 44, 120, 61));
        Check2->SetCaption("民营");
        // The memo sits on the second sheet, which stays hidden until that page is chosen.
        Notes = Make<TMemo>(Form, Sheet2, Rect(8, 8, 300, 100));
    }
    ~DemoForm() { delete Form; }
};

// A point of a form's menu bar in window coordinates: X pixels from the
// bar's left end, halfway down the bar.
TPoint InMenuBar(TForm* form, int x) {
    // The bar's height is not read: 5 pixels above the client origin is taken as inside the menu
    // bar. The point is in window coordinates, as the pixel reader takes.
    const TPoint origin = form->ClientToScreen(Point(0, 0));
    TRect window;
    GetWindowRect(form->Handle(), window);
    return Point(origin.X - window.Left + x, origin.Y - window.Top - 5);
}

COLORREF PixelAt(TWinControl* control, TPoint p) {
    // BackingPixel gives 0xRRGGBB, and RGB() repacks it as a COLORREF so it compares with
    // GetSysColor and ColorToRGB.
    const uint32_t rgb = platform_ui::test::BackingPixel(control->Handle(), p.X, p.Y);
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

TEST(UiControls, LayoutPutsBarsAtTheEdgesAndPagesBetween) {
    DemoForm d;
    d.Form->Show();
    const TRect client = d.Form->ClientRect();
    EXPECT_EQ(d.ToolBar->Top(), 0);
    EXPECT_EQ(d.ToolBar->Width(), client.Width());
    EXPECT_EQ(d.StatusBar->Top() + d.StatusBar->Height(), client.Height());
    // The pages start right under the tool bar and end right on the status bar, filling the height
    // between them.
    EXPECT_EQ(d.Pages->Top(), d.ToolBar->Height());
    EXPECT_EQ(d.Pages->Top() + d.Pages->Height(), d.StatusBar->Top());
    EXPECT_TRUE(d.Sheet1->Visible());
    EXPECT_FALSE(d.Sheet2->Visible());
    EXPECT_EQ(d.SaveButton->Caption(), "保存(&S)"); // from the action
    EXPECT_EQ(d.SaveItem->Caption(), "保存(&S)");
    // The last status panel takes what is left.
    EXPECT_EQ(d.StatusBar->PanelRect(2).Left, 400);
}

TEST(UiControls, MaskedEditsKeepOnlyTheTypedCharacters) {
    DemoForm d;
    d.Form->Show();
    d.Year->SetFocus();
    TypeText(d.Year, "2024");
    // EditText shows the literal after the digits, while Text leaves it out as the mask's 0 field
    // says.
    EXPECT_EQ(d.Year->EditText(), "2024年");
    EXPECT_EQ(d.Year->Text(), "2024");
    d.YearMonth->SetFocus();
    TypeText(d.YearMonth, "202403");
    EXPECT_EQ(d.YearMonth->EditText(), "2024年03月");
    EXPECT_EQ(d.YearMonth->Text(), "202403");
    // Letters do not fit a digit position.
    d.YearMonth->SetText("");
    d.YearMonth->SetSelStart(0);
    TypeText(d.YearMonth, "2a0");
    // The letter a is refused at a digit position, so only the two digits fill the first two
    // places.
    EXPECT_EQ(d.YearMonth->Text(), "20");
    // Text set by code fills the input positions around the literals.
    d.YearMonth->SetText("199912");
    EXPECT_EQ(d.YearMonth->EditText(), "1999年12月");
    // The mask edit reports imDisable, while the plain edit keeps imDontCare.
    EXPECT_EQ(d.YearMonth->ImeMode(), imDisable);
    EXPECT_EQ(d.Name->ImeMode(), imDontCare);
}

TEST(UiControls, MaskTextWithoutLiteralsAndRequiredPositions) {
    struct Case {
        const char* Mask;
        const char* Text;
        const char* Shown;
        const char* Back;
    };
    // With the year-month mask and four digits only, the month positions show the blank _. The
    // mask with 1 keeps its hyphen in Text. In the last mask > uppercases the letters, so ab123 is
    // shown as AB-123 and read back as AB123.
    const Case cases[] = {
        {"9999年;0;_", "2024", "2024年", "2024"},
        {"9999年99月;0;_", "2024", "2024年__月", "2024"},
        {"9999-99;1;_", "2024-05", "2024-05", "2024-05"},
        {"!>LL-000;0;*", "ab123", "AB-123", "AB123"},
    };
    TForm* form = nullptr;
    CreateFormInstance(form, nullptr);
    for (const Case& c : cases) {
        auto* edit = new TMaskEdit(form);
        edit->SetParent(form);
        edit->SetEditMask(c.Mask);
        edit->SetText(c.Text);
        EXPECT_EQ(edit->EditText(), c.Shown) << c.Mask;
        EXPECT_EQ(edit->Text(), c.Back) << c.Mask;
    }
    // A required digit left empty refuses the value.
    auto* required = new TMaskEdit(form);
    required->SetParent(form);
    // 0 is a required digit, so two digits out of four leave required positions empty and
    // ValidateEdit throws EDBEditError. Four digits pass.
    required->SetEditMask("0000;0;_");
    required->SetText("12");
    EXPECT_THROW(required->ValidateEdit(), EDBEditError);
    required->SetText("1234");
    EXPECT_NO_THROW(required->ValidateEdit());
    delete form;
}

TEST(UiControls, KeysAndClicksDriveTheWholeForm) {
    DialogRecorder boxes;
    DemoForm d;
    std::vector<std::string> events;
    d.Group->OnExit = [&](TObject*) { events.push_back("group exit"); };
    d.Check1->OnClick = [&](TObject*) { events.push_back("check1 click"); };
    d.Kind->OnChange = [&](TObject*) { events.push_back("kind " + d.Kind->Text()); };
    // Enter moves on, as in the program's editing windows.
    d.Form->OnKeyPress = [&](TObject*, char32_t& key) {
        if (key == U'\r') {
            // SelectNext moves forward among the tab stops. Clearing key keeps the Enter character
            // from reaching the edit.
            d.Form->SelectNext(d.Form->ActiveControl(), true, true);
            key = 0;
        }
    };
    d.Form->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        // Enter is also cleared on key down, so only the OnKeyPress path acts on it.
        if (key == VK_RETURN) key = 0;
    };
    d.Form->Show();
    d.Name->SetFocus();
    TypeText(d.Name, "abc");
    EXPECT_EQ(d.Name->Text(), "abc");
    Type(d.Name, VK_RETURN, "\r");
    EXPECT_EQ(FocusedControl(), d.Year);
    // Tab goes from Year to YearMonth and then to Kind, in the order the controls were created.
    Type(d.Year, VK_TAB);
    Type(d.YearMonth, VK_TAB);
    EXPECT_EQ(FocusedControl(), d.Kind);
    // With nothing chosen, Down selects item 0 and fires OnChange with that item's text.
    Type(d.Kind, VK_DOWN);
    EXPECT_EQ(d.Kind->ItemIndex(), 0);
    Type(d.Kind, VK_TAB);
    EXPECT_EQ(FocusedControl(), d.Check1);
    // Space toggles the focused check box and fires its OnClick.
    Type(d.Check1, VK_SPACE, " ");
    EXPECT_TRUE(d.Check1->Checked());
    Type(d.Check1, VK_TAB);
    Type(d.Check2, VK_TAB);      // leaves the group
    d.Check1->SetChecked(false); // by code: OnClick too
    // The expected order is the combo's change, the check box click, the group's exit when the
    // focus leaves Check2, and then the click from SetChecked by code.
    EXPECT_EQ(events, (std::vector<std::string>{"kind 企业", "check1 click", "group exit", "check1 click"}));
    // A shortcut of an action fires from any control of the form.
    d.Name->SetFocus();
    // Ctrl+S typed into the edit runs SaveAction once through its shortcut.
    Type(d.Name, 'S', "", MK_CONTROL);
    EXPECT_EQ(d.Saves, 1);
    // A click on the tool button runs the same action.
    Click(d.ToolBar, Point(d.SaveButton->Left() + 5, d.SaveButton->Top() + 5));
    EXPECT_EQ(d.Saves, 2);
    // Clicking the second tab shows the second page; OnShow of the sheet runs.
    int shown = 0;
    d.Sheet2->OnShow = [&](TObject*) { ++shown; };
    // TabRect is in page-control coordinates, so clicking 4 pixels inside the second tab switches
    // to Sheet2 and runs its OnShow.
    const TRect tab = d.Pages->TabRect(1);
    Click(d.Pages, Point(tab.Left + 4, tab.Top + 4));
    EXPECT_EQ(d.Pages->ActivePage(), d.Sheet2);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(d.Sheet1->Visible());
    // The label's accelerator focuses its edit from the other page's memo... after coming back.
    d.Pages->SetActivePageIndex(0);
    d.Kind->SetFocus();
    // Alt+N typed in the combo box reaches the label's FocusControl. Requests staying empty shows
    // that no dialog came up along the way.
    Type(d.Kind, 'N', "n", MK_ALT);
    EXPECT_EQ(FocusedControl(), d.Name);
    EXPECT_TRUE(boxes.Requests.empty());
}

// The focus leaves the page while it still shows: an exit handler that
// shows its own page again does not undo the click, and one that takes the
// focus back (a refused input) keeps the page.
TEST(UiControls, ATabClickTakesEffectUnlessTheExitTakesTheFocusBack) {
    struct Case {
        const char* Name;
        bool Refuses;
        // Shown points to a DemoForm member, which is read for each fresh form as d.*c.Shown.
        TTabSheet* DemoForm::*Shown;
    } const cases[] = {
        {"the exit shows its own page", false, &DemoForm::Sheet2},
        {"the exit refuses", true, &DemoForm::Sheet1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case builds a new form, so no handler or focus carries over from the one before.
        DemoForm d;
        int exits = 0;
        d.Group->OnExit = [&](TObject*) {
            ++exits;
            // The exit handler shows Sheet1 again while the click is still going on. In the first
            // case the click still ends on Sheet2.
            d.Pages->SetActivePage(d.Sheet1);
            // Taking the focus back into the group refuses the change: the page stays Sheet1,
            // OnChange does not fire, and Check1 keeps the focus.
            if (c.Refuses) d.Check1->SetFocus();
        };
        int changes = 0;
        d.Pages->OnChange = [&](TObject*) { ++changes; };
        d.Form->Show();
        d.Check1->SetFocus();
        const TRect tab = d.Pages->TabRect(1);
        Click(d.Pages, Point(tab.Left + 4, tab.Top + 4));
        EXPECT_EQ(d.Pages->ActivePage(), d.*c.Shown);
        EXPECT_EQ(changes, c.Refuses ? 0 : 1);
        EXPECT_EQ(exits, 1) << "one refusal for one click";
        // When the click takes effect, the focus ends on the page control itself.
        EXPECT_EQ(FocusedControl(), c.Refuses ? static_cast<TWinControl*>(d.Check1) : d.Pages);
    }
}

TEST(UiControls, DisabledActionKeepsItsShortcutFromRunning) {
    DemoForm d;
    // OnUpdate disables the action each time it is updated. The shortcut then runs nothing, and
    // the button and menu item show as disabled.
    d.SaveAction->OnUpdate = [&](TObject*) { d.SaveAction->SetEnabled(false); };
    d.Form->Show();
    d.Name->SetFocus();
    Type(d.Name, 'S', "", MK_CONTROL);
    EXPECT_EQ(d.Saves, 0);
    EXPECT_FALSE(d.SaveButton->Enabled());
    EXPECT_FALSE(d.SaveItem->Enabled());
}

namespace {

struct MdiWorld {
    TForm* Frame = nullptr;
    TMainMenu* FrameMenu = nullptr;
    TMenuItem* FileItem = nullptr;
    TMenuItem* HelpItem = nullptr;
    TAction* OpenAction = nullptr;
    int Opens = 0;

    MdiWorld() {
        // The frame is made through Application->CreateForm, while each child is made with
        // CreateFormInstance and the frame as owner.
        Application->CreateForm(Frame);
        Frame->SetFormStyle(fsMDIForm);
        Frame->SetCaption("Corvanta2.0");
        Frame->SetBounds(0, 0, 640, 480);
        FrameMenu = new TMainMenu(Frame);
        FileItem = new TMenuItem(Frame);
        FileItem->SetCaption("文件(&A)");
        // Group indexes order the merged bar: the frame's File at 0 and Help at 9 bracket the
        // children's items, which all use 3.
        FileItem->SetGroupIndex(0);
        HelpItem = new TMenuItem(Frame);
        HelpItem->SetCaption("帮助(&H)");
        HelpItem->SetGroupIndex(9);
        FrameMenu->Items()->Add(FileItem);
        FrameMenu->Items()->Add(HelpItem);
        auto* actions = new TActionList(Frame);
        OpenAction = new TAction(Frame);
        OpenAction->SetActionList(actions);
        // F3 with no modifiers; the MDI test types it while a child's edit has the focus.
        OpenAction->SetShortCut(ShortCut(VK_F3, {}));
        OpenAction->OnExecute = [this](TObject*) { ++Opens; };
        Frame->SetMenu(FrameMenu);
        Frame->Show();
    }
    ~MdiWorld() { delete Frame; }

    // Each child's items carry group index 3, so while the child is active they sit between the
    // frame's two items. Showing the child and focusing its edit makes it the active child.
    TForm* NewChild(const std::string& caption, std::vector<std::string> menus) {
        TForm* child = nullptr;
        CreateFormInstance(child, Frame);
        child->SetFormStyle(fsMDIChild);
        child->SetCaption(caption);
        auto* menu = new TMainMenu(child);
        for (const auto& m : menus) {
            auto* item = new TMenuItem(child);
            item->SetCaption(m);
            item->SetGroupIndex(3);
            menu->Items()->Add(item);
        }
        child->SetMenu(menu);
        auto* edit = new TEdit(child);
        edit->SetParent(child);
        child->Show();
        edit->SetFocus();
        return child;
    }
};

std::vector<std::string> Captions(TMenu* menu) {
    std::vector<std::string> out;
    // ShownItems gives the bar's items as merged for display, so Captions lists what the bar
    // shows.
    for (TMenuItem* item : menu->ShownItems())
        out.push_back(item->Caption());
    return out;
}

} // namespace

TEST(UiControls, MdiChildMenuMergesByGroupIndexWhileActive) {
    MdiWorld w;
    EXPECT_EQ(Captions(w.FrameMenu), (std::vector<std::string>{"文件(&A)", "帮助(&H)"}));
    TForm* request = w.NewChild("项目申报", {"项目申报", "维护"});
    EXPECT_EQ(w.Frame->MDIChildCount(), 1);
    EXPECT_EQ(w.Frame->ActiveMDIChild(), request);
    EXPECT_EQ(Captions(w.FrameMenu), (std::vector<std::string>{"文件(&A)", "项目申报", "维护", "帮助(&H)"}));
    // The second child's items share group index 3, so they replace the first child's items
    // instead of being added to them.
    TForm* check = w.NewChild("中期检查表", {"中期检查"});
    EXPECT_EQ(w.Frame->MDIChildCount(), 2);
    // MDIChildren(0) is the newest child, the one just made active.
    EXPECT_EQ(w.Frame->MDIChildren(0), check);
    EXPECT_EQ(Captions(w.FrameMenu), (std::vector<std::string>{"文件(&A)", "中期检查", "帮助(&H)"}));
    // The frame's shortcuts fire while a child has the focus.
    Type(FocusedControl(), VK_F3);
    EXPECT_EQ(w.Opens, 1);
    // Closing a child frees it (its OnClose says so) and the other one's menu comes back.
    check->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    check->Close();
    ProcessMessages();
    EXPECT_EQ(w.Frame->MDIChildCount(), 1);
    EXPECT_EQ(w.Frame->ActiveMDIChild(), request);
    EXPECT_EQ(Captions(w.FrameMenu), (std::vector<std::string>{"文件(&A)", "项目申报", "维护", "帮助(&H)"}));
    // Deleting the remaining child directly takes its items out of the merged bar as well.
    delete request;
    EXPECT_EQ(Captions(w.FrameMenu), (std::vector<std::string>{"文件(&A)", "帮助(&H)"}));
}

TEST(UiControls, ChineseFormRendersToAnImage) {
    DemoForm d;
    d.Name->SetText("城市科技计划项目");
    d.Check1->SetChecked(true);
    d.Form->Show();
    ProcessMessages();
    const auto dir = std::filesystem::temp_directory_path() / "corvanta-ui";
    std::filesystem::create_directories(dir);
    const auto file = dir / "demo-form.png";
    // SaveImage renders the form to the file. A size above 1000 bytes shows that more than a
    // near-empty image was written.
    ASSERT_TRUE(d.Form->SaveImage(file.string()));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

TEST(UiControls, ActionsOnScreenUpdateWhileTheProgramWaits) {
    DemoForm d;
    bool canSave = false;
    int updates = 0;
    // OnUpdate runs while the program sits idle in WaitABit, each time setting Enabled from
    // canSave. The button and menu item follow without any input.
    d.SaveAction->OnUpdate = [&](TObject*) {
        ++updates;
        d.SaveAction->SetEnabled(canSave);
    };
    d.Form->Show();
    WaitABit();
    EXPECT_GT(updates, 0);
    EXPECT_FALSE(d.SaveButton->Enabled());
    canSave = true;
    WaitABit();
    EXPECT_TRUE(d.SaveButton->Enabled());
    EXPECT_TRUE(d.SaveItem->Enabled());
}

// Moving a button or a menu item to another action leaves the first one's
// changes and its end behind; the end of the new one unlinks the client.
TEST(UiControls, ARelinkedClientFollowsOnlyItsNewAction) {
    TButton button(nullptr);
    TMenuItem item(nullptr);
    auto first = std::make_unique<TAction>(nullptr);
    auto second = std::make_unique<TAction>(nullptr);
    first->SetCaption("打开");
    second->SetCaption("保存");
    // The same steps run on a button and on a menu item. After the move, a caption change on first
    // does not reach the client, while one on second does. The last line restores second's caption
    // for the next client.
    auto relink = [&](auto& client) {
        client.SetAction(first.get());
        client.SetAction(second.get());
        first->SetCaption("另存为");
        EXPECT_EQ(client.Caption(), "保存");
        second->SetCaption("全部保存");
        EXPECT_EQ(client.Caption(), "全部保存");
        second->SetCaption("保存");
    };
    relink(button);
    relink(item);
    first.reset();
    EXPECT_EQ(button.Action(), second.get());
    EXPECT_EQ(item.Action(), second.get());
    second.reset();
    EXPECT_EQ(button.Action(), nullptr);
    EXPECT_EQ(item.Action(), nullptr);
}

TEST(UiControls, OwnerDrawnMenuBarItemsAreDrawnByTheirHook) {
    DemoForm d;
    d.Menu->SetOwnerDraw(true);
    // OnMeasureItem sets the title's width to 80, so x 40 lies inside the red title and x 120 lies
    // beyond it.
    d.FileMenu->OnMeasureItem = [](TObject*, TCanvas*, int& width, int&) { width = 80; };
    d.FileMenu->OnDrawItem = [](TObject*, TCanvas* canvas, TRect rect, bool) {
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(rect);
    };
    d.Form->Show();
    // Repaint puts the owner-drawn bar into the backing image before its pixels are read.
    d.Form->Repaint();
    EXPECT_EQ(PixelAt(d.Form, InMenuBar(d.Form, 40)), ColorToRGB(clRed));
    EXPECT_NE(PixelAt(d.Form, InMenuBar(d.Form, 120)), ColorToRGB(clRed));
}

TEST(UiControls, DrawMenuBarPaintsTheBarWithItsNewDrawing) {
    DemoForm d;
    d.Form->Show();
    d.Form->Repaint();
    // Before owner drawing is turned on, the title at x 10 is not red.
    EXPECT_NE(PixelAt(d.Form, InMenuBar(d.Form, 10)), ColorToRGB(clRed));
    d.Menu->SetOwnerDraw(true);
    d.FileMenu->OnDrawItem = [](TObject*, TCanvas* canvas, TRect rect, bool) {
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(rect);
    };
    // UpdateWindow alone leaves the bar as it was painted. Only after DrawMenuBar does the next
    // UpdateWindow draw it with the handler.
    UpdateWindow(d.Form->Handle());
    EXPECT_NE(PixelAt(d.Form, InMenuBar(d.Form, 10)), ColorToRGB(clRed)) << "the bar stays as it was painted";
    DrawMenuBar(d.Form->Handle());
    UpdateWindow(d.Form->Handle());
    EXPECT_EQ(PixelAt(d.Form, InMenuBar(d.Form, 10)), ColorToRGB(clRed));
}

TEST(UiControls, AToolBarsCustomDrawingTakesThePlaceOfItsButtons) {
    DemoForm d;
    std::vector<TCustomDrawState> states;
    bool defaultDraw = false;
    // The handler fills the button red and sets drawn from defaultDraw. False leaves the handler's
    // drawing alone, and true lets the bar draw the button over it.
    d.ToolBar->OnCustomDrawButton = [&](TToolBar* bar, TToolButton* button, TCustomDrawState state, bool& drawn) {
        states.push_back(state);
        bar->Canvas()->Brush()->SetColor(clRed);
        bar->Canvas()->FillRect(button->BoundsRect());
        drawn = defaultDraw;
    };
    d.ToolBar->SetFlat(false); // a raised face covers the whole button
    d.Form->Show();
    const TRect r = d.SaveButton->BoundsRect();
    // Each call repaints the bar and reads a pixel 2 pixels inside the button's corner.
    // RenderedPixel gives 0xRRGGBB, so red is 0xFF0000.
    const auto pixel = [&] {
        d.ToolBar->Repaint();
        return platform_ui::test::RenderedPixel(d.ToolBar->Handle(), r.Left + 2, r.Top + 2);
    };
    EXPECT_EQ(pixel(), 0xFF0000u) << "drawn by the handler alone";
    ASSERT_FALSE(states.empty());
    // The pointer was never moved over the button, so the state passed on has no cdsHot.
    EXPECT_FALSE(states.back().Contains(cdsHot));
    defaultDraw = true;
    EXPECT_NE(pixel(), 0xFF0000u) << "the bar draws its button over the handler's drawing";
    // Disabling the button shows up as cdsDisabled in the state passed on the next paint.
    d.SaveButton->SetEnabled(false);
    pixel();
    EXPECT_TRUE(states.back().Contains(cdsDisabled));
}

TEST(UiControls, PopupMenuRunsOnPopupThenTheChosenItem) {
    DemoForm d;
    auto* popup = new TPopupMenu(d.Form);
    auto* first = new TMenuItem(d.Form);
    first->SetCaption("导出项目");
    auto* second = new TMenuItem(d.Form);
    second->SetCaption("导入项目");
    popup->Items()->Add(first);
    popup->Items()->Add(second);
    std::vector<std::string> events;
    popup->OnPopup = [&](TObject*) { events.push_back("popup"); };
    second->OnClick = [&](TObject*) { events.push_back("import"); };
    d.Name->SetPopupMenu(popup);
    // The tracker replaces the showing of a menu: it records the item count and picks the second
    // item. The previous tracker is put back afterwards.
    TMenuTracker previous = SetMenuTracker([&](TMenuItem* parent, TPoint) {
        events.push_back("shown " + std::to_string(parent->Count()));
        return parent->Items(1);
    });
    d.Form->Show();
    // A right click asks for the context menu of the control under it.
    SendQtMouse(d.Name->Handle(), TMouseEventKind::Press, {5, 5}, MK_RBUTTON, MK_RBUTTON);
    SendQtMouse(d.Name->Handle(), TMouseEventKind::Release, {5, 5}, MK_RBUTTON, 0);
    // ProcessMessages delivers the request. The expected order is OnPopup, then the menu shown
    // with both items, then the chosen item's OnClick.
    ProcessMessages();
    SetMenuTracker(previous);
    EXPECT_EQ(events, (std::vector<std::string>{"popup", "shown 2", "import"}));
}

TEST(UiControls, AltAndALetterOpensTheMenuThatMarksIt) {
    DemoForm d;
    std::vector<std::string> shown;
    TMenuTracker previous = SetMenuTracker([&](TMenuItem* parent, TPoint) -> TMenuItem* {
        shown.push_back(parent->Caption());
        return parent->Items(0);
    });
    d.Form->Show();
    d.Kind->SetFocus();
    // Alt+F matches the File title's marked letter. The tracker picks its first item, Save, which
    // runs the action.
    Type(d.Kind, 'F', "f", MK_ALT);
    SetMenuTracker(previous);
    EXPECT_EQ(shown, (std::vector<std::string>{"文件(&F)"}));
    EXPECT_EQ(d.Saves, 1); // the chosen item ran its action
    // A control's accelerator comes before the menu's.
    Type(d.Kind, 'N', "n", MK_ALT);
    EXPECT_EQ(FocusedControl(), d.Name);
    // The count stays at one, so Alt+N opened no menu.
    EXPECT_EQ(shown.size(), 1u);
}

TEST(UiControls, AltAndALetterClicksTheToolButtonThatMarksIt) {
    DemoForm d;
    d.Form->Show();
    d.Name->SetFocus();
    // Alt+S matches the marked letter of the tool button's caption, which comes from the action,
    // and clicks the button.
    Type(d.Name, 'S', "s", MK_ALT);
    EXPECT_EQ(d.Saves, 1);
    d.SaveAction->SetEnabled(false);
    Type(d.Name, 'S', "s", MK_ALT);
    EXPECT_EQ(d.Saves, 1) << "a disabled button is not clicked";
    // Neither Alt+S typed an s into the edit.
    EXPECT_EQ(d.Name->Text(), "");
}

TEST(UiControls, SelectedTabStandsRaisedAndJoinsItsPage) {
    DemoForm d;
    d.Form->Show();
    d.Pages->Repaint();
    const auto pixel = [&](int x, int y) { return PixelAt(d.Pages, Point(x, y)); };
    const TRect selected = d.Pages->TabRect(0), other = d.Pages->TabRect(1);
    const int pageTop = other.Bottom; // where an unselected tab stands on the page's edge
    // The checks below are taken at the middle column of each tab.
    const int selectedMiddle = (selected.Left + selected.Right) / 2, otherMiddle = (other.Left + other.Right) / 2;
    // Taller than its neighbour: its top edge lies above the other's.
    EXPECT_EQ(pixel(selectedMiddle, selected.Top - 2), GetSysColor(COLOR_BTNHIGHLIGHT));
    // Two pixels above the other tab is plain face, so that tab stands lower. Its own top row is
    // the highlight.
    EXPECT_EQ(pixel(otherMiddle, other.Top - 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(pixel(otherMiddle, other.Top), GetSysColor(COLOR_BTNHIGHLIGHT));
    // The page's light top edge runs under the other tab but not under the selected one.
    EXPECT_EQ(pixel(otherMiddle, pageTop + 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(pixel(selectedMiddle, pageTop + 1), GetSysColor(COLOR_BTNFACE));
    // Its dark right edge stays whole beside the next tab, down into the page's edge.
    EXPECT_EQ(pixel(selected.Right + 1, pageTop - 3), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(pixel(selected.Right + 1, pageTop + 1), GetSysColor(COLOR_3DDKSHADOW));

    // After the switch, the roles swap at the same columns: the page's light edge now runs under
    // the first tab and breaks under the second.
    d.Pages->SetActivePage(d.Sheet2);
    d.Pages->Repaint();
    EXPECT_EQ(pixel(selectedMiddle, pageTop + 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(pixel(otherMiddle, pageTop + 1), GetSysColor(COLOR_BTNFACE));
}

// A window made small keeps every control of a page in reach: the page shows
// scroll bars, the mouse on them moves the controls, and the focus brings the
// one it enters into sight.
TEST(UiControls, APageSmallerThanItsControlsScrollsThemIntoReach) {
    TForm* form = nullptr;
    CreateFormInstance(form, nullptr);
    // The unique_ptr deletes the form when the test ends, also after a failed ASSERT.
    std::unique_ptr<TForm> owner(form);
    form->SetBounds(0, 0, 300, 220);
    auto* pages = Make<TPageControl>(form, form, Bounds(0, 0, 100, 100));
    pages->SetAlign(alClient);
    auto* sheet = new TTabSheet(form);
    sheet->SetPageControl(pages);
    auto* top = Make<TEdit>(form, sheet, Bounds(10, 10, 100, 21));
    // The bottom edit at y 400 and the wide one reaching x 650 lie outside a 300 x 220 window, so
    // both scroll bars appear.
    auto* bottom = Make<TEdit>(form, sheet, Bounds(10, 400, 100, 21));
    auto* wide = Make<TEdit>(form, sheet, Bounds(150, 420, 500, 21));
    form->Show();
    ProcessMessages();
    ASSERT_TRUE(sheet->VertScrollBar()->IsScrollBarVisible());
    EXPECT_TRUE(sheet->HorzScrollBar()->IsScrollBarVisible());

    // A click on the bar below its thumb, held until the bar's loop sees the release.
    TRect window;
    GetWindowRect(sheet->Handle(), window);
    // x is the middle of the vertical bar, and y is 3 pixels above its lower arrow. With the thumb
    // still at the top, that point is in the trough below it.
    const TPoint pageDown{window.Width() - GetSystemMetrics(SM_CXVSCROLL) / 2,
                          sheet->ClientHeight() - GetSystemMetrics(SM_CYVSCROLL) - 3};
    // Posting the release first puts it in the queue, where the loop started by the press sent
    // next can find it.
    platform_ui::test::PostQtMouse(sheet->Handle(), TMouseEventKind::Release, pageDown, MK_LBUTTON, 0);
    SendQtMouse(sheet->Handle(), TMouseEventKind::Press, pageDown, MK_LBUTTON, MK_LBUTTON);
    ProcessMessages();
    const int scrolled = sheet->VertScrollBar()->Position();
    // A page step moves farther than one line Increment.
    EXPECT_GT(scrolled, sheet->VertScrollBar()->Increment()) << "by a page, not a line";
    // Each control moves up by exactly the scroll position.
    EXPECT_EQ(top->Top(), 10 - scrolled);
    EXPECT_EQ(bottom->Top(), 400 - scrolled);

    top->SetFocus();
    ProcessMessages();
    EXPECT_EQ(top->Top(), 0) << "the focus brought the top control just into sight";
    Type(top, VK_TAB);
    ASSERT_EQ(FocusedControl(), bottom);
    EXPECT_GE(bottom->Top(), 0);
    EXPECT_LE(bottom->Top() + bottom->Height(), sheet->ClientHeight()) << "Tab brought the bottom control into sight";
    Type(bottom, VK_TAB);
    ASSERT_EQ(FocusedControl(), wide);
    EXPECT_EQ(wide->Left(), 0) << "wider than the page, it shows from where its text starts";

    // Made large enough, the page has nothing left to scroll.
    form->SetBounds(0, 0, 300, 600);
    ProcessMessages();
    EXPECT_FALSE(sheet->VertScrollBar()->IsScrollBarVisible());
    // With the scroll bar gone, the scroll is undone and the bottom edit is back at 400.
    EXPECT_EQ(bottom->Top(), 400);
}

TEST(UiControls, AHiddenPageGivesBackItsImagesAndShowsWholeAgain) {
    using platform_ui::test::BackingImageBytes;
    using platform_ui::test::BackingPixels;
    DemoForm d;
    d.Form->Show();
    ProcessMessages();
    EXPECT_EQ(BackingImageBytes(d.Sheet2->Handle()), 0u) << "never shown, never painted";
    // The pixels are copied while Sheet1 shows, to compare with what is painted after it comes
    // back.
    const std::vector<uint32_t> sheet = BackingPixels(d.Sheet1->Handle());
    const std::vector<uint32_t> group = BackingPixels(d.Group->Handle());

    d.Pages->SetActivePage(d.Sheet2);
    ProcessMessages();
    // Hiding a page gives back the backing images of the page and of the controls on it, leaving
    // zero bytes.
    EXPECT_EQ(BackingImageBytes(d.Sheet1->Handle()), 0u);
    EXPECT_EQ(BackingImageBytes(d.Group->Handle()), 0u) << "the group box on the hidden page";
    EXPECT_GT(BackingImageBytes(d.Sheet2->Handle()), 0u);

    d.Pages->SetActivePage(d.Sheet1);
    ProcessMessages();
    // Coming back, the page and the group are painted again to the very same pixels.
    EXPECT_EQ(BackingPixels(d.Sheet1->Handle()), sheet) << "painted in full again";
    EXPECT_EQ(BackingPixels(d.Group->Handle()), group);
}

TEST(UiControls, TheOpenMenusTitleIsPressedInTheBar) {
    DemoForm d;
    d.Form->Show();
    const TPoint edge = InMenuBar(d.Form, 0); // the first title's left edge
    COLORREF whileOpen = 0;
    // The tracker runs while the menu is open: it reads the title's left edge and returns nullptr,
    // which closes the menu without a choice.
    TMenuTracker previous = SetMenuTracker([&](TMenuItem*, TPoint) -> TMenuItem* {
        whileOpen = PixelAt(d.Form, edge);
        return nullptr;
    });
    SendQtMouse(d.Form->Handle(), TMouseEventKind::Press, InMenuBar(d.Form, 5), MK_LBUTTON, MK_LBUTTON);
    SetMenuTracker(previous);
    // While the menu is open, the title's edge shows the shadow colour of a pressed title.
    // Afterwards it is back to the menu colour.
    EXPECT_EQ(whileOpen, GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(d.Form, edge), GetSysColor(COLOR_MENU));
}

TEST(UiControls, AMenuOpenedFromTheKeyboardStartsOnItsFirstItem) {
    DemoForm d;
    d.Form->Show();
    d.Name->SetFocus();
    const HWND wnd = d.Form->Handle();
    const TPoint title = InMenuBar(d.Form, 5);
    const struct {
        const char* Name;
        std::function<void()> Open;
        std::string Highlighted;
    } cases[] = {
        {"Alt and the letter", [&] { Type(d.Name, 'F', "f", MK_ALT); }, "保存(&S)\tCtrl+S"},
        {"a click on the title", [&] { SendQtMouse(wnd, TMouseEventKind::Press, title, MK_LBUTTON, MK_LBUTTON); }, ""},
    };
    for (const auto& c : cases) {
        platform_ui::test::TShownMenu shown;
        // CloseNextMenu records the next menu shown in shown: whether it was seen and which item
        // was highlighted. The keyboard case expects the first item with its shortcut after a tab,
        // and the click case expects none.
        platform_ui::test::CloseNextMenu(shown);
        c.Open();
        // The release ends the press of the click case, so the mouse is up before the next check.
        SendQtMouse(wnd, TMouseEventKind::Release, title, MK_LBUTTON, 0);
        ASSERT_TRUE(shown.Seen) << c.Name;
        EXPECT_EQ(shown.ActiveItem, c.Highlighted) << c.Name;
    }
    EXPECT_EQ(d.Saves, 0); // closed without a choice
}
