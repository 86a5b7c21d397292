// Dialog components through the hook, the gauge's painting, the clipboard,
// glyph and speed buttons, radio groups, timers, the tray icon and the
// dataset actions enabled by their dataset's state.
#include "UiTestSupport.h"

#include "platform/data/ADODB.h"
#include "platform/data/DB.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/DBActns.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ExtDlgs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Gauges.h"
#include "platform/ui/Painting.h"
#include "platform/ui/ShellAPI.h"
#include "platform/ui/Timers.h"
#include "platform/ui/Window.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SqliteFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace uitest;
using platform_ui::test::SendQtMouse;
using platform_ui::test::TMouseEventKind;

// The test queues chosen paths in the recorder's Files and a cancel in its Answers. It then reads
// the last entry of Requests to see what each Execute passed on: the kind, caption, filter and
// flags.
TEST(UiComponents, OpenDialogTakesTheChosenFilesAndKeepsThemOnCancel) {
    DialogRecorder dialogs;
    TOpenDialog dialog(nullptr);
    dialog.SetFilter("Word 文档|*.doc|所有文件|*.*");
    // Options is a set, so adding ofAllowMultiSelect keeps the existing options and shows up as
    // MultiSelect in the request.
    dialog.SetOptions(dialog.Options() + ofAllowMultiSelect);
    dialog.SetTitle("导入附件");
    dialogs.Files = {"/tmp/a.doc", "/tmp/b.doc"};
    ASSERT_TRUE(dialog.Execute());
    // With several files chosen, FileName is the first one and Files holds all of them in order,
    // so index 1 is the second.
    EXPECT_EQ(dialog.FileName(), "/tmp/a.doc");
    ASSERT_EQ(dialog.Files()->Count(), 2);
    EXPECT_EQ(dialog.Files()->Get(1), "/tmp/b.doc");
    const TDialogRequest& asked = dialogs.Requests.back();
    EXPECT_EQ(asked.Kind, TDialogKind::OpenFile);
    EXPECT_TRUE(asked.MultiSelect);
    EXPECT_EQ(asked.Caption, "导入附件");
    EXPECT_EQ(asked.Filter, "Word 文档|*.doc|所有文件|*.*");

    // A cancelled Execute returns false and leaves FileName at the earlier choice instead of
    // clearing it.
    dialogs.Answers = {IDCANCEL};
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "/tmp/a.doc");

    TSaveDialog save(nullptr);
    dialogs.Files = {"/tmp/out.zip"};
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(dialogs.Requests.back().Kind, TDialogKind::SaveFile);
    // Without ofOverwritePrompt in its options, the save dialog asks for no overwrite prompt. The
    // flag is added next, and the following request carries it.
    EXPECT_FALSE(dialogs.Requests.back().OverwritePrompt);
    save.SetOptions(save.Options() + ofOverwritePrompt);
    save.Execute();
    EXPECT_TRUE(dialogs.Requests.back().OverwritePrompt);
    // SelectDirectory writes the chosen folder back into its third argument, replacing the
    // starting value with the recorder's single path.
    std::string folder = "/tmp";
    dialogs.Files = {"/tmp/chosen"};
    EXPECT_TRUE(SelectDirectory("选择文件夹", "", folder));
    EXPECT_EQ(folder, "/tmp/chosen");
    // The picture dialog has a filter of its own that includes jpg without one being set, and it
    // asks for the OpenPicture kind.
    TOpenPictureDialog picture(nullptr);
    EXPECT_NE(picture.Filter().find("jpg"), std::string::npos);
    picture.Execute();
    EXPECT_EQ(dialogs.Requests.back().Kind, TDialogKind::OpenPicture);
}

namespace {

// A borderless form with a gauge across its top, 200 x 24, navy on pale
// blue without its percentage written.
struct TGaugeForm {
    // The form has no owner and the destructor deletes only the form, which owns the gauge.
    TGaugeForm() {
        CreateFormInstance(Form, nullptr);
        // With no border and no text, each pixel of the gauge is either the fore or the back
        // colour, so single pixels can be compared exactly.
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 200, 60);
        Gauge = new TGauge(Form);
        Gauge->SetParent(Form);
        Gauge->SetBounds(0, 0, 200, 24);
        Gauge->SetBorderStyle(bsNone);
        Gauge->SetShowText(false);
        Gauge->SetForeColor(clNavy);
        Gauge->SetBackColor(16706763);
    }
    ~TGaugeForm() { delete Form; }
    // The form's client point (X, Y) in window coordinates, where pixels are read.
    TPoint At(int X, int Y) const {
        // ClientToScreen gives the client point on the screen. Subtracting the window's top-left
        // corner turns it into the window coordinates that the pixel readers below are given.
        const TPoint origin = Form->ClientToScreen(Point(X, Y));
        TRect window;
        GetWindowRect(Form->Handle(), window);
        return {origin.X - window.Left, origin.Y - window.Top};
    }
    // Colours read back from pixels come as 0xRRGGBB. Back is the back colour set in the
    // constructor, written in that order.
    static constexpr uint32_t Navy = 0x000080u; // 0xRRGGBB
    static constexpr uint32_t Back = 0xCBECFEu;
    TForm* Form = nullptr;
    TGauge* Gauge = nullptr;
};

} // namespace

TEST(UiComponents, GaugeFillsItsShareAndWritesThePercentage) {
    TGaugeForm shown;
    TGauge* gauge = shown.Gauge;
    const struct {
        int Progress;
        int Percent;
    } cases[] = {{0, 0}, {33, 33}, {100, 100}, {150, 100}, {-5, 0}};
    for (const auto& c : cases) {
        gauge->SetProgress(c.Progress);
        EXPECT_EQ(gauge->PercentDone(), c.Percent) << c.Progress;
    }
    gauge->SetProgress(50);
    shown.Form->Show();
    shown.Form->Repaint();
    const HWND wnd = shown.Form->Handle();
    // At progress 50 the bar fills half of the 200 pixels, up to x 100. So x 10 lies inside the
    // bar and x 190 in the unfilled rest, both at mid-height.
    const TPoint bar = shown.At(10, 12), rest = shown.At(190, 12);
    EXPECT_EQ(platform_ui::test::BackingPixel(wnd, bar.X, bar.Y), TGaugeForm::Navy);
    EXPECT_EQ(platform_ui::test::BackingPixel(wnd, rest.X, rest.Y), TGaugeForm::Back);
}

// Any int range: the percentage is counted in 64 bits, so the widest range
// neither wraps nor overflows.
TEST(UiComponents, GaugePercentageHoldsOverEveryIntRange) {
    TGaugeForm shown;
    TGauge* gauge = shown.Gauge;
    const struct {
        int Min, Max, Progress, Percent;
    } cases[] = {
        {INT_MIN, INT_MAX, INT_MIN, 0},        {INT_MIN, INT_MAX, 0, 50},
        {INT_MIN, INT_MAX, INT_MAX, 100},      {INT_MIN, 0, INT_MIN / 2, 50},
        {INT_MAX - 10, INT_MAX, INT_MAX, 100},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE names the range and the value in any failure from this case.
        SCOPED_TRACE(std::to_string(c.Min) + ".." + std::to_string(c.Max) + " at " + std::to_string(c.Progress));
        gauge->SetMinValue(c.Min);
        gauge->SetMaxValue(c.Max);
        gauge->SetProgress(c.Progress);
        // Every value here lies inside its range, so Progress reads back unchanged.
        EXPECT_EQ(gauge->Progress(), c.Progress);
        EXPECT_EQ(gauge->PercentDone(), c.Percent);
    }
}

// Long work sets the gauge and handles no message: each new percentage is
// on the screen when SetProgress returns, and the gauge paints once a
// percent, not once a value.
TEST(UiComponents, GaugePutsEachNewPercentageOnTheScreenAtOnce) {
    TGaugeForm shown;
    TGauge* gauge = shown.Gauge;
    gauge->SetMaxValue(1000);
    shown.Form->Show();
    const HWND wnd = shown.Form->Handle();
    // The first frame goes on screen before the hook is pushed, so paints counts only the paints
    // that SetProgress causes.
    PaintOnScreenNow(wnd);
    int paints = 0;
    int handled = 0;
    TWindowProcedureId hook = 0;
    // The hook counts WM_PAINT and WM_USER on the form's window and passes every message on. It
    // captures hook by reference, so it sees the id once PushWindowProc has returned.
    hook = PushWindowProc(wnd, [&](HWND Wnd, TMessage& Message) {
        if (Message.Msg == WM_PAINT) ++paints;
        if (Message.Msg == WM_USER) ++handled;
        CallNextWindowProc(Wnd, hook, Message);
    });
    // Input that comes meanwhile waits for the work to end.
    PostMessage(wnd, WM_USER, 0, 0);
    // A 0..1000 range moves one percent every 10 values. Pixels are checked only at multiples of
    // 10, and 100 paints are expected in all.
    for (int progress = 1; progress <= 1000; ++progress) {
        gauge->SetProgress(progress);
        if (progress % 10 != 0) continue;
        // The bar's last pixel, two a percent, and the first one past it.
        const int end = 2 * gauge->PercentDone();
        const TPoint last = shown.At(end - 1, 12), past = shown.At(end, 12);
        EXPECT_EQ(platform_ui::test::ScreenPixel(wnd, last.X, last.Y), TGaugeForm::Navy) << progress;
        // At 100 percent end is 200, one past the gauge's last column, so only the bar's pixel is
        // checked.
        if (end < 200) {
            EXPECT_EQ(platform_ui::test::ScreenPixel(wnd, past.X, past.Y), TGaugeForm::Back) << progress;
        }
    }
    EXPECT_EQ(paints, 100);
    // Zero shows the posted WM_USER was not dispatched during the loop. ProcessMessages then
    // delivers it exactly once.
    EXPECT_EQ(handled, 0);
    ProcessMessages();
    EXPECT_EQ(handled, 1);
    // The hook comes off before the fixture's destructor deletes the form.
    RemoveWindowProc(wnd, hook);
}

TEST(UiComponents, ClipboardCarriesChineseText) {
    // Multibyte text set as text is reported under CF_TEXT and reads back byte for byte.
    Clipboard()->SetAsText("项目申报 2024");
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard()->AsText(), "项目申报 2024");
}

TEST(UiComponents, SpeedButtonsOfAGroupStayDownOneAtATime) {
    TForm* form = nullptr;
    CreateFormInstance(form, nullptr);
    std::vector<TSpeedButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* b = new TSpeedButton(form);
        b->SetParent(form);
        // A shared nonzero GroupIndex makes the three buttons one group. Clicking one puts it down
        // and lifts the one that was down.
        b->SetGroupIndex(1);
        buttons.push_back(b);
    }
    buttons[0]->Click();
    buttons[2]->Click();
    EXPECT_FALSE(buttons[0]->Down());
    EXPECT_TRUE(buttons[2]->Down());
    buttons[2]->Click(); // stays down: the group may not be all up
    EXPECT_TRUE(buttons[2]->Down());
    // AllowAllUp is set on the down button. The next click then lifts it and leaves no button of
    // the group down.
    buttons[2]->SetAllowAllUp(true);
    buttons[2]->Click();
    EXPECT_FALSE(buttons[2]->Down());
    delete form;
}

TEST(UiComponents, SpeedButtonFaceIsRaisedOrFlatUntilThePointerComes) {
    TForm* form = nullptr;
    CreateFormInstance(form, nullptr);
    form->SetColor(clAqua); // shows through a flat button
    auto* button = new TSpeedButton(form);
    button->SetParent(form);
    button->SetBounds(10, 10, 60, 24);
    button->SetColor(clBtnFace);
    form->Show();
    const HWND wnd = form->Handle();
    const TPoint origin = form->ClientToScreen(Point(0, 0));
    TRect window;
    GetWindowRect(wnd, window);
    // The button's left edge, halfway down, in the form's window coordinates.
    const int x = origin.X - window.Left + 10, y = origin.Y - window.Top + 22;
    // Behind lies outside the system colour indexes and stands for the form's aqua showing through
    // a flat face.
    constexpr int Behind = -1;
    const auto rgb = [](int index) {
        const COLORREF c = index == Behind ? ColorToRGB(clAqua) : GetSysColor(index);
        // GetSysColor and ColorToRGB give red in the low byte. The shifts rebuild the colour as
        // 0xRRGGBB to match BackingPixel.
        return static_cast<uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
    };
    const struct {
        const char* Name;
        bool Flat;
        bool Hot;
        bool Pressed;
        int Edge;
    } cases[] = {
        {"raised", false, false, false, COLOR_BTNHIGHLIGHT},
        {"raised, pressed", false, true, true, COLOR_3DDKSHADOW},
        {"flat", true, false, false, Behind},
        {"flat under the pointer", true, true, false, COLOR_BTNHIGHLIGHT},
        {"flat, pressed", true, true, true, COLOR_BTNSHADOW},
        {"flat, the pointer gone", true, false, false, Behind},
    };
    // The real pointer, moved over the button or off it to the form.
    const TPoint over = Point(x + 30, y), off = Point(x + 100, y);
    // Each case sets flatness, moves the real pointer over or off the button, presses if the case
    // asks, repaints and reads the edge pixel. The last case follows the hot flat one to show that
    // the face goes flat again.
    for (const auto& c : cases) {
        button->SetFlat(c.Flat);
        SendQtMouse(wnd, TMouseEventKind::Move, c.Hot ? over : off, 0, 0);
        if (c.Pressed) SendQtMouse(wnd, TMouseEventKind::Press, over, MK_LBUTTON, MK_LBUTTON);
        form->Repaint();
        EXPECT_EQ(platform_ui::test::BackingPixel(wnd, x, y), rgb(c.Edge)) << c.Name;
        // The release happens off the button, so the next case starts with no mouse button held.
        if (c.Pressed) SendQtMouse(wnd, TMouseEventKind::Release, off, MK_LBUTTON, 0);
    }
    delete form;
}

TEST(UiComponents, BitBtnKindsCloseModalFormsWithTheirResult) {
    TForm* form = nullptr;
    CreateFormInstance(form, nullptr);
    auto* ok = new TBitBtn(form);
    ok->SetParent(form);
    // The bkOK kind makes the button the default one with ModalResult mrOk. The bkCancel kind
    // below makes the other button the Cancel one.
    ok->SetKind(bkOK);
    EXPECT_TRUE(ok->Default());
    EXPECT_EQ(ok->ModalResult(), mrOk);
    auto* cancel = new TBitBtn(form);
    cancel->SetParent(form);
    cancel->SetKind(bkCancel);
    EXPECT_TRUE(cancel->Cancel());
    // ShowModal does not return until a result is set, so Enter is typed from a timer that fires
    // inside its loop. The timer kills itself first so that it fires only once.
    SetTimer(nullptr, 0, 10, [&](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        Type(ok, VK_RETURN, "\r");
    });
    // Enter reaching the OK button ends the modal form with that button's mrOk.
    EXPECT_EQ(form->ShowModal(), mrOk);
    delete form;
}

TEST(UiComponents, RadioGroupReportsTheClickedItem) {
    TForm* form = nullptr;
    CreateFormInstance(form, nullptr);
    auto* group = new TRadioGroup(form);
    group->SetParent(form);
    group->SetBounds(8, 8, 200, 100);
    for (const char* item : {"甲", "乙", "丙"})
        group->Items()->Add(item);
    int clicks = 0;
    group->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    // A real click on the second radio button sets ItemIndex to 1 and fires OnClick once.
    Click(group->Buttons(1));
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    group->SetItemIndex(2); // by code: no click
    // Setting ItemIndex by code checks the matching button and unchecks the one checked before.
    EXPECT_TRUE(group->Buttons(2)->Checked());
    EXPECT_FALSE(group->Buttons(1)->Checked());
    EXPECT_EQ(clicks, 1);
    delete form;
}

TEST(UiComponents, TimerTicksWhileEnabled) {
    TTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) {
        // Disabling the timer from inside the third tick stops it. RunModalLoop gets a condition
        // that turns true once the timer is disabled, so exactly three ticks run.
        if (++ticks == 3) timer.SetEnabled(false);
    };
    RunModalLoop([&] { return !timer.Enabled(); });
    EXPECT_EQ(ticks, 3);
}

TEST(UiComponents, TrayIconReportsWhenThereIsNoNotificationArea) {
    NOTIFYICONDATA data;
    data.hWnd = Application->Handle();
    data.uID = 1;
    data.uFlags = NIF_TIP | NIF_MESSAGE;
    data.uCallbackMessage = 0x0800;
    std::strcpy(data.szTip, "Corvanta2.0");
    // Adding succeeds exactly when NotifyIconAvailable reports a notification area, and modify and
    // delete must give that same result.
    const bool added = Shell_NotifyIcon(NIM_ADD, &data);
    EXPECT_EQ(added, NotifyIconAvailable());
    EXPECT_EQ(Shell_NotifyIcon(NIM_MODIFY, &data), added);
    EXPECT_EQ(Shell_NotifyIcon(NIM_DELETE, &data), added);
    // A second delete fails either way: a successful delete already removed the icon, and without
    // an area none was ever added.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &data));
}

TEST(UiComponents, DatasetActionsFollowTheDatasetState) {
    const TScratchFolder folder;
    const std::string file = folder / "actions.mdb";
    RunSql(file, "create table T (ID integer primary key, NAME varchar(20))");
    TADOConnection connection(nullptr);
    connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";");
    connection.SetLoginPrompt(false);
    connection.Open();
    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    query.SQL()->SetText("select * from T");
    TDataSource source(nullptr);
    source.SetDataSet(&query);
    TDataSetInsert insert(nullptr);
    TDataSetEdit edit(nullptr);
    TDataSetDelete del(nullptr);
    TDataSetPost post(nullptr);
    TDataSetCancel cancel(nullptr);
    TDataSetRefresh refresh(nullptr);
    // The order of this vector fixes the order of the digits in states(): insert, edit, delete,
    // post, cancel, refresh.
    std::vector<TDataSetAction*> all = {&insert, &edit, &del, &post, &cancel, &refresh};
    for (auto* a : all)
        a->SetDataSource(&source);
    auto states = [&] {
        std::string s;
        for (auto* a : all)
            s += a->Enabled() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(states(), "000000"); // closed
    query.Open();
    EXPECT_EQ(states(), "110001"); // open and empty: nothing to delete
    // Inserting puts the query in dsInsert, which leaves only post, cancel and refresh enabled.
    ASSERT_TRUE(insert.Execute());
    EXPECT_EQ(query.State(), dsInsert);
    EXPECT_EQ(states(), "000111"); // refresh stays available while the dataset is open
    query.FieldByName("ID")->SetAsInteger(1);
    query.FieldByName("NAME")->SetAsString("甲");
    // After the post, the query browses a table with one row, so delete joins insert, edit and
    // refresh.
    ASSERT_TRUE(post.Execute());
    EXPECT_EQ(states(), "111001");
    // A handler of its own replaces the dataset operation.
    int handled = 0;
    // With OnExecute set, Execute runs the handler instead of deleting, so RecordCount stays at 1.
    del.OnExecute = [&](TObject*) { ++handled; };
    EXPECT_TRUE(del.Execute());
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(query.RecordCount(), 1);
    // The list sees the action first: what it leaves is the dataset's own
    // operation, what it handles stops there.
    TActionList list(nullptr);
    bool stop = true;
    // The list's handler sets Handled from stop. True swallows the action before its own
    // operation, so the query stays in dsBrowse. False lets edit run, which puts the query in
    // dsEdit.
    list.OnExecute = [&](TBasicAction*, bool& Handled) { Handled = stop; };
    edit.SetActionList(&list);
    EXPECT_TRUE(edit.Execute());
    EXPECT_EQ(query.State(), dsBrowse);
    stop = false;
    EXPECT_TRUE(edit.Execute());
    EXPECT_EQ(query.State(), dsEdit);
    // Edit is unlinked from the list, which is declared after it and so is destroyed first.
    edit.SetActionList(nullptr);
    query.Close();
    connection.Close();
}
