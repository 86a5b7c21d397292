// The main window as the program's main form: one document window per class
// with its task button, the Close item, the exit that keeps the program open
// while a document window refuses to close, the shortcuts, help, the tray
// and the maintenance menu with the forced update.
#include "app/Main.h"

#include "app/About.h"
#include "app/Code.h"
#include "app/DataModule.h"
#include "app/Flush.h"
#include "app/Msgassert.h"
#include "platform/os/Shell.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/ShellAPI.h"
#include "platform/ui/testhooks/DesktopTestHooks.h"
#include "tests/app/ScratchProgramFolder.h"
#include "tests/app/WhenModal.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Captions of the document windows in the order they were closed.
std::vector<std::string> closedDocuments;

// A document window as the later ones behave: freed when closed, telling the
// main window; Refuse keeps it open (unsaved data), Abort stands for its own
// question answered Cancel.
class TTestDocument : public TForm {
public:
    // An MDI child with a fixed caption. In OnClose, Abort throws before anything else happens and
    // Refuse answers caNone. Otherwise the window is freed, its caption is recorded, and then
    // ChildClosed tells the main window.
    explicit TTestDocument(TComponent* AOwner) : TForm(AOwner) {
        SetFormStyle(fsMDIChild);
        SetCaption("文档");
        OnClose = [this](TObject*, TCloseAction& Action) {
            if (Abort) throw EAbort("");
            if (Refuse) {
                Action = caNone;
                return;
            }
            Action = caFree;
            closedDocuments.push_back(Caption());
            frmMain->ChildClosed(this);
        };
    }
    bool Refuse = false;
    bool Abort = false;
};

// A descendant with a caption of its own. OpenChild treats it as a class apart from TTestDocument
// and TDerivedDocument.
class TOtherDocument : public TTestDocument {
public:
    explicit TOtherDocument(TComponent* AOwner) : TTestDocument(AOwner) { SetCaption("其他"); }
};

class TDerivedDocument : public TTestDocument {
public:
    explicit TDerivedDocument(TComponent* AOwner) : TTestDocument(AOwner) { SetCaption("派生"); }
};

// OpenChild takes these globals by reference and fills in the window it made or found. Tests reset
// them to null to request a window again.
TTestDocument* frmTest = nullptr;
TOtherDocument* frmOther = nullptr;
TDerivedDocument* frmDerived = nullptr;

class MainTest : public ::testing::Test {
protected:
    void SetUp() override {
        closedDocuments.clear();
        // The shell launcher is replaced, so help targets are only recorded and reported as
        // started. The previous launcher is kept and restored in TearDown.
        PreviousLauncher = SetShellLauncher([this](const std::string& Target) {
            Launched.push_back(Target);
            return SE_SUCCESS;
        });
        // No main form may be left over from an earlier test; CreateForm then makes frmMain the
        // application's main form.
        ASSERT_EQ(Application->MainForm(), nullptr);
        Application->CreateForm(frmMain);
        frmMain->Show();
        ProcessMessages();
    }
    void TearDown() override {
        // Deleting the main form and pumping messages clears the windows before the next test. The
        // notify area is reset because some tests switch it on.
        delete frmMain;
        frmMain = nullptr;
        ProcessMessages();
        SetShellLauncher(PreviousLauncher);
        platform_ui::test::SetNotifyAreaExists(false);
    }
    // The windows open in this order, so the Derived window, opened last, is on top and at child
    // index 0.
    static void OpenAll() {
        frmMain->OpenChild(frmTest, frmMain);
        frmMain->OpenChild(frmOther, frmMain);
        frmMain->OpenChild(frmDerived, frmMain);
        ProcessMessages();
    }
    static std::vector<std::string> TaskCaptions() {
        std::vector<std::string> captions;
        for (int i = 0; i < frmMain->TaskBar->ButtonCount(); ++i)
            captions.push_back(frmMain->TaskBar->Buttons(i)->Caption());
        return captions;
    }

    // Program is a scratch folder, Dialogs records message boxes and replays queued answers, and
    // Launched collects what the shell launcher was asked to open.
    ScratchProgramFolder Program;
    uitest::DialogRecorder Dialogs;
    std::vector<std::string> Launched;
    TShellLauncher PreviousLauncher;
};

// The task bar fills the top strip and lets the strip show through around
// its flat buttons (a strip given another colour here, so that it shows).
TEST_F(MainTest, TheTaskBarShowsTheTopStripAroundItsButtons) {
    OpenAll();
    TTaskBar* bar = frmMain->TaskBar;
    ASSERT_TRUE(bar->Visible());
    // The bar is as tall as Panel1's client area, so it fills the strip.
    EXPECT_EQ(bar->Height(), frmMain->Panel1->ClientHeight());
    frmMain->Panel1->SetColor(clTeal);
    bar->SetColor(clBtnFace); // the bar's own face, were it painted
    bar->Invalidate();
    UpdateWindow(bar->Handle());
    const COLORREF teal = ColorToRGB(clTeal);
    // Packs the colour into 0xRRGGBB, the form BackingPixel returns: red in bits 16–23, green in
    // bits 8–15, blue in bits 0–7.
    const uint32_t strip = (GetRValue(teal) << 16) | (GetGValue(teal) << 8) | GetBValue(teal);
    TToolButton* last = bar->Buttons(bar->ButtonCount() - 1);
    // 10 pixels right of the last button the pixel must be the strip's teal, not the bar's own
    // clBtnFace.
    EXPECT_EQ(platform_ui::test::BackingPixel(bar->Handle(), last->Left() + last->Width() + 10, bar->Height() / 2),
              strip);
    TToolButton* first = bar->Buttons(0);
    EXPECT_FALSE(first->Down());
    // The first button is not pressed, because another window is active, so its flat face 3 pixels
    // inside its corner also shows the strip.
    EXPECT_EQ(platform_ui::test::BackingPixel(bar->Handle(), first->Left() + 3, first->Top() + 3), strip);
}

TEST_F(MainTest, OpenChildKeepsOneMaximisedWindowPerExactClassWithItsTaskButton) {
    // Before any document window is open, the task bar is hidden and N7 is disabled.
    EXPECT_FALSE(frmMain->TaskBar->Visible());
    EXPECT_FALSE(frmMain->N7->Enabled());

    frmMain->OpenChild(frmTest, frmMain);
    TTestDocument* first = frmTest;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->WindowState(), wsMaximized);
    EXPECT_TRUE(frmMain->TaskBar->Visible());
    EXPECT_TRUE(frmMain->N7->Enabled());

    // A second request brings the same window back, maximised again.
    first->SetWindowState(wsMinimized);
    // With the window minimised and the global cleared, OpenChild has to find the existing window
    // by its class and maximise it again rather than make a second one.
    frmTest = nullptr;
    frmMain->OpenChild(frmTest, frmMain);
    EXPECT_EQ(frmTest, first);
    EXPECT_EQ(first->WindowState(), wsMaximized);
    EXPECT_EQ(frmMain->MDIChildCount(), 1);

    // A descendant is a class of its own.
    frmMain->OpenChild(frmOther, frmMain);
    frmMain->OpenChild(frmDerived, frmMain);
    // frmOther is requested twice but still makes only one window, so three windows open in all,
    // one per exact class.
    frmMain->OpenChild(frmOther, frmMain);
    EXPECT_EQ(frmMain->MDIChildCount(), 3);
    EXPECT_EQ(TaskCaptions(), (std::vector<std::string>{"文档", "其他", "派生"}));
    for (int i = 0; i < frmMain->TaskBar->ButtonCount(); ++i) {
        // Every button's image must lie inside ImageList1's range.
        const int image = frmMain->TaskBar->Buttons(i)->ImageIndex();
        EXPECT_GE(image, 0);
        EXPECT_LT(image, frmMain->ImageList1->Count());
    }

    // A window's button brings it forward.
    frmMain->TaskBar->Buttons(0)->Click();
    ProcessMessages();
    EXPECT_EQ(frmMain->ActiveMDIChild(), first);
    EXPECT_TRUE(frmMain->TaskBar->Buttons(0)->Down());
}

TEST_F(MainTest, TheCloseItemClosesTheActiveWindowAndIsDisabledWithTheLast) {
    OpenAll();
    // Each click closes the active window, and the window and button counts fall together: 2, 1,
    // 0.
    for (int left = 2; left >= 0; --left) {
        ASSERT_TRUE(frmMain->N7->Enabled());
        frmMain->N7->Click();
        ProcessMessages();
        EXPECT_EQ(frmMain->MDIChildCount(), left);
        EXPECT_EQ(frmMain->TaskBar->ButtonCount(), left);
    }
    EXPECT_FALSE(frmMain->N7->Enabled());
    EXPECT_EQ(closedDocuments.size(), 3u);

    // With nothing open the action does nothing.
    frmMain->ActionCloseExecute(frmMain);
    EXPECT_EQ(frmMain->MDIChildCount(), 0);
}

TEST_F(MainTest, ExitAsksAndClosesTheDocumentsFromTheLastIndexOnlyWhileEachCloses) {
    struct Case {
        const char* name;
        int answer;    // to "您真的要退出系统吗？"
        int refusing;  // index of the window that stays open, or -1
        bool aborting; // it refuses by its own Cancel (an abort) rather than by unsaved data
        bool canClose;
        std::vector<std::string> closed;
    };
    // Trace: closing starts at index 2, the window opened first (文档), and works down to index 0.
    // If index 1 refuses, only 文档 closes and the rest stay. If index 0 refuses, 文档 and 其他 close
    // but the program is still kept.
    const Case cases[] = {
        {"Cancel keeps everything", IDCANCEL, -1, false, false, {}},
        // Index 0 is the top window, the one opened last.
        {"OK closes from the last index down", IDOK, -1, false, true, {"文档", "其他", "派生"}},
        {"unsaved data keeps the program", IDOK, 1, false, false, {"文档"}},
        {"the window's own Cancel keeps the program", IDOK, 1, true, false, {"文档"}},
        {"the last window asked refusing still keeps it", IDOK, 0, false, false, {"文档", "其他"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closedDocuments.clear();
        Dialogs.Requests.clear();
        OpenAll();
        if (c.refusing >= 0) {
            // The static_cast holds because every child opened here is a TTestDocument or one of
            // its descendants.
            auto* refusing = static_cast<TTestDocument*>(frmMain->MDIChildren(c.refusing));
            refusing->Refuse = !c.aborting;
            refusing->Abort = c.aborting;
        }
        // A single answer for the single exit question.
        Dialogs.Answers = {c.answer};

        // CloseQuery is called directly, so the test reads its verdict without the application
        // ending.
        EXPECT_EQ(frmMain->CloseQuery(), c.canClose);
        ProcessMessages();

        ASSERT_EQ(Dialogs.Boxes().size(), 1u);
        EXPECT_EQ(Dialogs.Boxes()[0].Text, "您真的要退出系统吗？");
        EXPECT_EQ(Dialogs.Boxes()[0].Caption, "提示");
        EXPECT_EQ(Dialogs.Boxes()[0].Flags & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
        EXPECT_EQ(closedDocuments, c.closed);
        const int open = frmMain->MDIChildCount();
        // The windows left open are exactly those not in the closed list.
        EXPECT_EQ(open, 3 - static_cast<int>(c.closed.size()));
        EXPECT_EQ(frmMain->TaskBar->ButtonCount(), open);
        for (int i = 0; i < open; ++i) {
            auto* document = static_cast<TTestDocument*>(frmMain->MDIChildren(i));
            // The flags are cleared so the cleanup below can close the windows that stayed.
            document->Refuse = document->Abort = false;
        }
        // Closing runs from the last index down, so the indices of the windows still to be closed
        // do not shift as each one is freed.
        for (int i = frmMain->MDIChildCount() - 1; i >= 0; --i)
            frmMain->MDIChildren(i)->Close();
        ProcessMessages();
    }
}

TEST_F(MainTest, ShortcutsOpenHelpAndAboutAndLeaveTheDocumentActionsOff) {
    // Writes a help page into the scratch folder so that F1 has a file to launch.
    std::ofstream(Program.Path() + "thelp.html") << "<html></html>";
    bool aboutShown = false;
    // The About box is closed with its own button as soon as it shows, so the Ctrl+A below
    // returns.
    WhenModal closeAbout(ShowsModally(dlgAbout), [&] {
        aboutShown = true;
        dlgAbout->Button1->Click();
    });
    uitest::Type(frmMain, VK_F1);
    uitest::Type(frmMain, 'A', "", MK_CONTROL);
    EXPECT_EQ(Launched, std::vector<std::string>{Program.Path() + "thelp.html"});
    EXPECT_TRUE(aboutShown);
    // The About box's global is cleared once it has closed.
    EXPECT_EQ(dlgAbout, nullptr);

    // F2 to F5 open no window while the four document actions are disabled.
    for (Word key = VK_F2; key <= VK_F5; ++key)
        uitest::Type(frmMain, key);
    EXPECT_EQ(frmMain->MDIChildCount(), 0);
    for (TAction* document : {frmMain->ActionRequest, frmMain->ActionZqjcb, frmMain->ActionYssq, frmMain->ActionYszs})
        EXPECT_FALSE(document->Enabled());
}

TEST_F(MainTest, AMissingHelpFileIsReportedAndNothingStarts) {
    // With no help page in the scratch folder, the button shows one box and launches nothing.
    frmMain->SpeedButton5->Click();
    EXPECT_TRUE(Launched.empty());
    ASSERT_EQ(Dialogs.Boxes().size(), 1u);
    EXPECT_EQ(Dialogs.Boxes()[0].Text, "没有找到文件");
}

TEST_F(MainTest, TheLeftStripsButtonsShowTheirGlyphs) {
    frmMain->Panel2->Repaint();
    const HWND strip = frmMain->Panel2->Handle();
    // Inside each glyph, centred on its button: the help button's blue disc,
    // the exit button's red arrow (0xRRGGBB).
    const struct {
        TSpeedButton* Button;
        TPoint InGlyph;
        uint32_t Rgb;
    } cases[] = {{frmMain->SpeedButton5, {3, 4}, 0x0000FF}, {frmMain->SpeedButton6, {12, 7}, 0xFF0000}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.Button->Caption(), "");
        // The 16-pixel glyph is centred in its button. For example, a button 24 wide at Left 0
        // puts the glyph at 4, and InGlyph.X 3 reads pixel 7.
        const int x = c.Button->Left() + (c.Button->Width() - 16) / 2 + c.InGlyph.X;
        const int y = c.Button->Top() + (c.Button->Height() - 16) / 2 + c.InGlyph.Y;
        EXPECT_EQ(platform_ui::test::BackingPixel(strip, x, y), c.Rgb) << c.Button->Name();
    }
}

TEST_F(MainTest, MinimisingHidesToTheTrayOnlyWhereANotificationAreaExists) {
    struct Case {
        bool area;
        bool hidden;
    };
    // The true case runs first. The second case then starts from the window that MenuItem1 brought
    // back.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.area ? "with a notification area" : "without one");
        platform_ui::test::SetNotifyAreaExists(c.area);
        EXPECT_TRUE(frmMain->MenuItem1->Visible()); // shown once the main window was

        Application->Minimize();
        // Minimising hides the main window only when a notification area exists; without one it
        // stays visible.
        EXPECT_EQ(frmMain->Visible(), !c.hidden);

        frmMain->MenuItem1->Click();
        EXPECT_TRUE(frmMain->Visible());
    }
}

TEST_F(MainTest, TheTrayIconShowsTheProgramsIconAndADoubleClickBringsTheMainWindowBack) {
    platform_ui::test::SetNotifyAreaExists(true);
    frmMain->TrayIcon1->SetIconVisible(true);
    // Looks up the tray icon with id 1 on TrayIcon1's window.
    const NOTIFYICONDATA* icon = platform_ui::test::FindNotifyIcon(frmMain->TrayIcon1->Handle(), 1);
    ASSERT_NE(icon, nullptr);
    // The tray icon must carry the program icon's 16, 32 and 48 pixel images, while Image1 in the
    // top strip holds the 16-pixel picture.
    EXPECT_EQ(platform_ui::test::DesktopIconSizes(icon->hIcon), (std::vector<int>{16, 32, 48}));
    EXPECT_EQ(frmMain->Image1->Picture()->Width(), 16) << "the top strip's small picture";

    Application->Minimize();
    ASSERT_FALSE(frmMain->Visible());
    // A double click on the icon brings the hidden main window back.
    platform_ui::test::ActivateNotifyIcon(frmMain->TrayIcon1->Handle(), 1,
                                          platform_ui::test::TTrayActivation::DoubleClick);
    ProcessMessages();
    EXPECT_TRUE(frmMain->Visible());
}

TEST_F(MainTest, TheBuiltProgramFolderHasTheHelpPageAndTheWallpaperTile) {
    EXPECT_TRUE(fs::is_regular_file(BuiltProgramFolder() + "thelp.html"));
    fs::create_directories(Program.Folder() / "pictures");
    // The wallpaper tile is copied into the scratch folder's pictures folder, where the new main
    // window loads it from.
    fs::copy_file(BuiltProgramFolder() + "pictures/wallpaper.jpg", Program.Folder() / "pictures/wallpaper.jpg");

    TfrmMain* main = nullptr;
    // Created without Application, so it does not become the main form; the unique_ptr frees it.
    std::unique_ptr<TfrmMain> window(CreateFormInstance(main, nullptr));
    EXPECT_EQ(window->MDIWallpaper1->Picture()->Width(), 19);
    EXPECT_EQ(window->MDIWallpaper1->Picture()->Height(), 28);
    // The tile is 19 by 28 pixels and paints the window's own client area.
    EXPECT_EQ(window->MDIWallpaper1->Client(), window.get());
}

// The maintenance menu reaches the profile, the code tables and the forced
// update on the user's own database.
// The bar as the user reads it while each kind of document window is active:
// its menus between 文件 and 帮助, and one 维护 whichever window it is.
TEST_F(MainTest, TheMaintenanceMenuStaysOnTheBarWhicheverDocumentWindowIsActive) {
    struct Case {
        const char* Document;
        std::vector<std::pair<std::string, Byte>> Menus; // caption, group
        std::vector<std::string> Bar;
    };
    // Each case gives a document menu as (caption, group index) pairs and the bar expected once it
    // is merged. 项目申报 brings its own 维护 item, yet the bar still shows one 维护.
    const Case cases[] = {
        {"中期检查表", {{"中期检查表", 1}}, {"文件(&A)", "中期检查表", "维护", "帮助(&H)"}},
        {"验收申请表", {{"验收申请", 2}}, {"文件(&A)", "验收申请", "维护", "帮助(&H)"}},
        {"验收证书", {{"验收证书", 3}}, {"文件(&A)", "验收证书", "维护", "帮助(&H)"}},
        {"项目申报", {{"项目申报", 3}, {"维护", 3}}, {"文件(&A)", "项目申报", "维护", "帮助(&H)"}},
    };
    // Lists the captions of the bar's visible items in the order shown.
    const auto shownBar = [] {
        std::vector<std::string> captions;
        for (TMenuItem* item : frmMain->MainMenu1->ShownItems())
            if (item->Visible()) captions.push_back(item->Caption());
        return captions;
    };
    const std::vector<std::string> alone{"文件(&A)", "维护", "帮助(&H)"};
    EXPECT_EQ(shownBar(), alone);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Document);
        // The previous window was freed when it closed, so the global is cleared and OpenChild
        // makes a fresh window.
        frmTest = nullptr;
        frmMain->OpenChild(frmTest, frmMain);
        auto* menu = new TMainMenu(frmTest);
        for (const auto& [caption, group] : c.Menus) {
            auto* item = new TMenuItem(menu);
            item->SetCaption(caption);
            item->SetGroupIndex(group);
            menu->Items()->Add(item);
        }
        frmTest->SetMenu(menu);
        ProcessMessages();
        EXPECT_EQ(shownBar(), c.Bar);
        frmTest->Close();
        ProcessMessages();
        // Closing the document restores the bar to the main window's own items.
        EXPECT_EQ(shownBar(), alone);
    }
}

TEST_F(MainTest, TheMaintenanceMenuShowsItsWindowsModallyOnTheUsersDatabase) {
    // Copies the template into user/u001 and points the main form and its connection there. The
    // inserted pass row lets the profile window load u001.
    const std::string folder = Program.Path() + "user/u001/";
    fs::create_directories(folder);
    fs::copy_file(Program.Path() + "maindata.mdb", folder + "maindata.mdb");
    frmMain->UserCode = "u001";
    frmMain->UserDbPath = folder + "maindata.mdb";
    frmMain->adocon->SetConnectionString(DatabaseConnectionString(frmMain->UserDbPath));
    frmMain->adocon->Open();
    frmMain->adocon->Execute("insert into pass(username,passone) values('u001','secret')");

    struct Case {
        TAction* action;
        std::function<bool(TCustomForm*)> isItsWindow;
    };
    // The cases must follow the order of MaintainMenu's items, which inMenu.at(i) checks. Each
    // predicate recognises its window: the profile must show u001 in a disabled code box and must
    // not be a registration.
    const Case cases[] = {
        {frmMain->ActionInfo,
         [](TCustomForm* form) {
             auto* profile = dynamic_cast<Tfrmmsgassert*>(form);
             return profile && !profile->edt_username->Enabled() && profile->edt_username->Text() == "u001" &&
                    !profile->IsRegistration();
         }},
        {frmMain->ActionCode, [](TCustomForm* form) { return dynamic_cast<TfrmCode*>(form) != nullptr; }},
        {frmMain->ActionUpdate, [](TCustomForm* form) { return dynamic_cast<Tfrmflush*>(form) != nullptr; }},
    };
    std::vector<TBasicAction*> inMenu;
    for (int i = 0; i < frmMain->MaintainMenu->Count(); ++i)
        inMenu.push_back(frmMain->MaintainMenu->Items(i)->Action());
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.action->Caption());
        EXPECT_EQ(inMenu.at(i), c.action);
        bool shown = false;
        WhenModal closeIt(
            [] {
                TCustomForm* form = Screen->ActiveForm();
                return form && form != frmMain && form->Modal();
            },
            [&] {
                TCustomForm* form = Screen->ActiveForm();
                shown = c.isItsWindow(form);
                form->SetModalResult(mrCancel);
            });
        frmMain->MaintainMenu->Items(i)->Click();
        EXPECT_TRUE(shown);
        // No popup stays marked open after the window closes.
        EXPECT_FALSE(frmMain->PopupOpen);
    }
    // The main connection is still open after all three windows, the forced update's included.
    EXPECT_TRUE(frmMain->adocon->Connected());
}

} // namespace
