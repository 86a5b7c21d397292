// docpackages export-applications PROGRAM_DIR USER OUT.zip
// docpackages import-applications PROGRAM_DIR USER IN.zip
// docpackages export-documents PROGRAM_DIR KIND OUT.zip
// docpackages import-documents PROGRAM_DIR KIND IN.zip
// docpackages import-attachment PROGRAM_DIR KIND FILE
// docpackages import-codes PROGRAM_DIR USER FILE
// docpackages update PROGRAM_DIR USER PASSWORD
// docpackages import-task-book PROGRAM_DIR USER FILE
// docpackages export-task-book PROGRAM_DIR USER FILE
// docpackages save-document PROGRAM_DIR KIND NAME
// docpackages save-sub-table PROGRAM_DIR KIND NUMBER NAME
// docpackages delete-sub-table PROGRAM_DIR KIND NUMBER
// docpackages save-application PROGRAM_DIR USER NAME
// docpackages register PROGRAM_DIR USER PASSWORD
// docpackages change-password PROGRAM_DIR USER OLD NEW
// docpackages delete-documents PROGRAM_DIR KIND
// docpackages delete-applications PROGRAM_DIR USER
// docpackages delete-task-book PROGRAM_DIR USER
// docpackages delete-attachments PROGRAM_DIR KIND
// docpackages delete-application-attachments PROGRAM_DIR USER
// docpackages bench-applications PROGRAM_DIR
// docpackages bench-delete PROGRAM_DIR COUNT
// docpackages start PROGRAM_DIR
// Runs the project application window headless for a registered user as
// after the login, or the document window of KIND (1 mid-term table, 2
// acceptance application, 3 acceptance certificate), and drives its package
// menu items, its first document's attachment import or its first
// application's task-book import or export; or the user's code-table import
// or forced data update through their windows' buttons. The windows' own
// writes too: a document's or an application's 保存 (its first one renamed
// NAME), 保存 and 删除 of the first row of the sub-table editor NUMBER (the
// document window's sub-table buttons counted from 1) over the first
// document, 注册 through the login and the password change through
// 信息维护; or highlights every row of the window's list, as Ctrl+Home and
// Shift+Ctrl+End do, and clicks its tool bar's 删除; or deletes the first
// application's task book through 删除任务书, or the attachments of the
// first document or application through 删除附件. Every file dialog gets
// the given file, every Yes/No question a Yes, and each message box, from
// the start of the run, is printed as one line. A run ends with
// "result=ok" (exit 0), "result=failed" (1), or "result=undecided" (3): a
// write told as one that cannot be confirmed, its window showing what is
// stored with no edit left open.
// With DOCPACKAGES_STOP_AT=STEP (a step's name from ImportStaging.h, or its
// number counted over all steps of the run from 1) an import stops there: it
// prints "stopped at NAME" and goes on when a line arrives on its input, so
// a test can kill it at that moment or let two imports meet. An import
// that waits for another one prints "waiting for another import".
#include "app/ApplicationFolder.h"
#include "app/Code.h"
#include "app/DataModule.h"
#include "app/Flush.h"
#include "app/ImportStaging.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/Message.h"
#include "app/Msgassert.h"
#include "app/OneUseForm.h"
#include "app/Startup.h"
#include "documents/DocumentWindow.h"
#include "documents/Request.h"
#include "documents/SubTableBase.h"
#include "documents/Yssq.h"
#include "documents/Yszs.h"
#include "documents/Zqjcb.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageBoxCodes.h"
#include "platform/ui/testhooks/WmTestHooks.h"
#include "tests/app/WhenModal.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const char* const Usage = "usage: docpackages export-applications PROGRAM_DIR USER OUT.zip\n"
                          "       docpackages import-applications PROGRAM_DIR USER IN.zip\n"
                          "       docpackages export-documents PROGRAM_DIR KIND OUT.zip\n"
                          "       docpackages import-documents PROGRAM_DIR KIND IN.zip\n"
                          "       docpackages import-attachment PROGRAM_DIR KIND FILE\n"
                          "       docpackages import-codes PROGRAM_DIR USER FILE\n"
                          "       docpackages update PROGRAM_DIR USER PASSWORD\n"
                          "       docpackages import-task-book PROGRAM_DIR USER FILE\n"
                          "       docpackages export-task-book PROGRAM_DIR USER FILE\n"
                          "       docpackages save-document PROGRAM_DIR KIND NAME\n"
                          "       docpackages save-sub-table PROGRAM_DIR KIND NUMBER NAME\n"
                          "       docpackages delete-sub-table PROGRAM_DIR KIND NUMBER\n"
                          "       docpackages save-application PROGRAM_DIR USER NAME\n"
                          "       docpackages register PROGRAM_DIR USER PASSWORD\n"
                          "       docpackages change-password PROGRAM_DIR USER OLD NEW\n"
                          "       docpackages delete-documents PROGRAM_DIR KIND\n"
                          "       docpackages delete-applications PROGRAM_DIR USER\n"
                          "       docpackages delete-task-book PROGRAM_DIR USER\n"
                          "       docpackages delete-attachments PROGRAM_DIR KIND\n"
                          "       docpackages delete-application-attachments PROGRAM_DIR USER\n"
                          "       docpackages bench-applications PROGRAM_DIR\n"
                          "       docpackages bench-delete PROGRAM_DIR COUNT\n"
                          "       docpackages start PROGRAM_DIR\n";

std::string IconName(UINT Flags) {
    switch (Flags & MB_ICONMASK) {
    case MB_ICONWARNING:
        return "warning";
    case MB_ICONERROR:
        return "error";
    case MB_ICONQUESTION:
        return "question";
    default:
        return "information";
    }
}

// Line breaks as the two characters \n, so one box stays one line.
std::string OneLine(const std::string& Text) {
    std::string line;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '\r' || Text[i] == '\n') {
            line += "\\n";
            if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
        } else {
            line += Text[i];
        }
    }
    return line;
}

struct TRunRecord {
    std::vector<std::string> Texts;
    bool ErrorShown = false;
    // A box said a write cannot be confirmed: every such text of the program
    // says so from its first line on, or after the failed operation's prefix.
    bool UndecidedShown = false;
    bool Showed(const std::string& Text) const { return std::find(Texts.begin(), Texts.end(), Text) != Texts.end(); }
};

// How a run ended; a write that may have happened is undecided.
enum class TOutcome { Done, Failed, Undecided };

// Undecided where a box said so and the window was left as after the write
// (Ended: no edit open); else done when Done.
TOutcome OutcomeOf(const TRunRecord& Record, bool Done, bool Ended = true) {
    if (Record.UndecidedShown) return Ended ? TOutcome::Undecided : TOutcome::Failed;
    return Done ? TOutcome::Done : TOutcome::Failed;
}

// The answers a user gives who wants the run done with File.
TDialogHook Answering(const std::string& File, TRunRecord& Record) {
    return [File, &Record](const TDialogRequest& Request) {
        TDialogAnswer answer;
        if (Request.Kind == TDialogKind::MessageBox) {
            std::printf("box icon=%s caption=%s text=%s\n", IconName(Request.Flags).c_str(), Request.Caption.c_str(),
                        OneLine(Request.Text).c_str());
            std::fflush(stdout);
            Record.Texts.push_back(Request.Text);
            if ((Request.Flags & MB_ICONMASK) == MB_ICONERROR) Record.ErrorShown = true;
            if (Request.Text.find("无法确认") != std::string::npos) Record.UndecidedShown = true;
            const UINT buttons = Request.Flags & MB_TYPEMASK;
            answer.Result = buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
        } else if (Request.Kind != TDialogKind::Beep) {
            answer.Result = IDOK;
            answer.Files = {File};
        }
        return answer;
    };
}

// The main window and the project application window as after USER's login.
bool OpenSession(const std::string& User) {
    const std::string database = ApplicationFolder() + "user/" + User + "/maindata.mdb";
    if (!FileExists(database)) return false;
    CreateProgramWindows();
    frmMain->UserCode = User;
    frmMain->UserDbPath = database;
    StartUserSession(DatabaseConnectionString(database), User);
    TADOQuery registered(nullptr);
    registered.SetConnection(frmMain->adocon);
    registered.SQL()->SetText("select count(*) from pass where username=:user");
    registered.Parameters()->ParamByName("user")->SetValue(User);
    registered.Open();
    if (registered.Fields()[0]->AsInteger() == 0) return false;
    RegisterRequestWindow(frmMain);
    frmMain->Show();
    frmMain->ActionRequest->Execute();
    Application->ProcessMessages();
    return frmRequest != nullptr;
}

void CloseSession() {
    delete frmRequest;
    FreeProgramWindows();
}

// Prints "waiting for another import" each time an import begins to wait
// for another one, which the program's own wait then shows.
void ReportImportWaits() {
    ImportWaitHook() = [shown = ImportWaitHook(), said = false](bool Waiting) mutable {
        if (Waiting && !said) {
            std::puts("waiting for another import");
            std::fflush(stdout);
        }
        said = Waiting;
        if (shown) shown(Waiting);
    };
}

// Runs Click with File as every dialog's answer.
TRunRecord RunClick(const std::function<void()>& Click, const std::string& File) {
    TRunRecord record;
    ReportImportWaits();
    TDialogHookScope answers(Answering(ExpandFileName(File), record));
    try {
        Click();
    } catch (const std::exception& E) {
        // As the program's own dispatch does: a silent abort shows nothing.
        Application->HandleException(E);
    }
    Application->ProcessMessages();
    return record;
}

// Clicks Item, when there is one, with File as every dialog's answer.
TRunRecord RunMenuItem(TMenuItem* Item, const std::string& File) {
    return RunClick(
        [Item] {
            if (Item) Item->Click();
        },
        File);
}

// The menu item Name of the project application window.
TMenuItem* RequestMenuItem(const std::string& Name) {
    return dynamic_cast<TMenuItem*>(frmRequest->FindComponent(Name));
}

// OpenSession, saying so when User is not registered.
bool OpenRegisteredSession(const std::string& User) {
    if (OpenSession(User)) return true;
    std::fprintf(stderr, "docpackages: user %s is not registered in %s\n", User.c_str(), ApplicationFolder().c_str());
    return false;
}

// The project application window of User runs its menu item Item on its
// first application; Succeeded judges the boxes it showed.
TOutcome RunRequestItem(const std::string& User, const std::string& Item, const std::string& File,
                        const std::function<bool(const TRunRecord&)>& Succeeded) {
    if (!OpenRegisteredSession(User)) return TOutcome::Failed;
    const TRunRecord record = RunMenuItem(RequestMenuItem(Item), File);
    CloseSession();
    return OutcomeOf(record, Succeeded(record));
}

// The window T of User, its edit filled with Text and its button clicked
// as a user does; done when it showed Success.
template <class T, class TClickable>
TOutcome RunUserWindow(const std::string& User, TEdit* T::*Edit, TClickable* T::*Button, const std::string& Text,
                       const std::string& Success) {
    if (!OpenRegisteredSession(User)) return TOutcome::Failed;
    T* window = nullptr;
    CreateFormInstance(window, nullptr);
    const TRunRecord record = RunClick(
        [window, Edit, Button, &Text] {
            (window->*Edit)->SetText(Text);
            (window->*Button)->Click();
        },
        Text);
    delete window;
    CloseSession();
    return OutcomeOf(record, record.Showed(Success));
}

struct TDocumentKind {
    const char* Kind;
    TAction* TfrmMain::*Action;
    TfrmDocument* (*Window)();
};

const TDocumentKind DocumentKinds[] = {
    {"1", &TfrmMain::ActionZqjcb, []() -> TfrmDocument* { return frmzqjcb; }},
    {"2", &TfrmMain::ActionYssq, []() -> TfrmDocument* { return frmyssq; }},
    {"3", &TfrmMain::ActionYszs, []() -> TfrmDocument* { return frmyszs; }},
};

TMenuItem* DocumentMenuItem(const TfrmDocument& Window, const std::string& Caption) {
    for (int i = 0; i < Window.DocumentMenu->Count(); ++i)
        if (Window.DocumentMenu->Items(i)->Caption() == Caption) return Window.DocumentMenu->Items(i);
    return nullptr;
}

// Opens the window of Kind through its main-window action, as its key does,
// and runs Act on it with File as every dialog's answer; nothing for a kind
// that is none.
std::optional<TRunRecord> RunDocumentWindow(const std::string& Kind, const std::string& File,
                                            const std::function<void(TfrmDocument& Window)>& Act) {
    const auto* kind = std::find_if(std::begin(DocumentKinds), std::end(DocumentKinds),
                                    [&Kind](const TDocumentKind& Entry) { return Kind == Entry.Kind; });
    if (kind == std::end(DocumentKinds)) {
        std::fprintf(stderr, "docpackages: KIND is 1, 2 or 3, not %s\n", Kind.c_str());
        return std::nullopt;
    }
    CreateProgramWindows();
    RegisterDocumentWindows(frmMain);
    frmMain->Show();
    (frmMain->*kind->Action)->Execute();
    Application->ProcessMessages();
    TfrmDocument* window = kind->Window();
    const TRunRecord record = RunClick(
        [window, &Act] {
            if (window) Act(*window);
        },
        File);
    FreeProgramWindows();
    return record;
}

// The window of Kind runs its menu item Caption; done when it showed Success.
TOutcome RunDocumentItem(const std::string& Kind, const std::string& Caption, const std::string& File,
                         const std::string& Success) {
    const auto record = RunDocumentWindow(Kind, File, [&Caption](TfrmDocument& Window) {
        if (TMenuItem* item = DocumentMenuItem(Window, Caption)) item->Click();
    });
    return record ? OutcomeOf(*record, record->Showed(Success)) : TOutcome::Failed;
}

// 修改 of the current row of Bar's dataset, Column set to Name, and 保存:
// whether 保存 ended the edit. One it did not end the user gives up by 取消,
// so the window closes unasked.
bool SaveRow(const TDataSetToolBar& Bar, TDataSet* DataSet, const std::string& Column, const std::string& Name) {
    Bar.DataSetEdit2->Execute();
    DataSet->FieldByName(Column)->SetAsString(Name);
    Bar.DataSetPost2->Execute();
    const bool ended = DataSet->State() == dsBrowse;
    if (!ended) Bar.DataSetCancel2->Execute();
    return ended;
}

// What a window's write that shows no success of its own did: done when
// Ended and no error was told.
TOutcome WindowWriteOutcome(const std::optional<TRunRecord>& Record, bool Ended) {
    if (!Record) return TOutcome::Failed;
    return OutcomeOf(*Record, Ended && !Record->ErrorShown, Ended);
}

// The window of Kind names its first document Name through its 修改 and 保存.
TOutcome SaveDocument(const std::string& Kind, const std::string& Name) {
    bool ended = false;
    const auto record = RunDocumentWindow(Kind, Name, [&Name, &ended](TfrmDocument& Window) {
        ended = SaveRow(Window, Window.ADODataSet1, "XMMC", Name);
    });
    return WindowWriteOutcome(record, ended);
}

// Act in the sub-table editor of the window of Kind that its button Number
// (from 1) opens over the first document, as the editor shows; Act answers
// whether the editor was left browsing. Failed for a button there is not.
TOutcome RunSubTable(const std::string& Kind, const std::string& Number,
                     const std::function<bool(TfrmBase& Editor)>& Act) {
    bool ended = false;
    const auto record = RunDocumentWindow(Kind, "", [&](TfrmDocument& Window) {
        const size_t index = size_t(std::atoi(Number.c_str())) - 1;
        if (index >= Window.Layout().SubTables.size()) return;
        TfrmBase* editor = nullptr;
        const WhenModal work(
            [&] {
                for (int i = 0; !editor && i < Window.ComponentCount(); ++i)
                    if (auto* shown = dynamic_cast<TfrmBase*>(Window.Components(i)); shown && shown->Modal())
                        editor = shown;
                return editor != nullptr;
            },
            [&] {
                ended = Act(*editor);
                editor->Close();
            });
        Window.Named<TBitBtn>(Window.Layout().SubTables[index].Name)->Click();
    });
    return WindowWriteOutcome(record, ended);
}

// 保存 of the sub-table editor's first row, its first text column (the one
// each editor requires) named Name.
TOutcome SaveSubTableRow(const std::string& Kind, const std::string& Number, const std::string& Name) {
    return RunSubTable(Kind, Number, [&Name](TfrmBase& Editor) {
        TDataSet* rows = Editor.ADODataSet1;
        const auto text = std::find_if(rows->Fields().begin(), rows->Fields().end(),
                                       [](const TField* Field) { return Field->DataType() == ftString; });
        return text != rows->Fields().end() && SaveRow(Editor, rows, (*text)->FieldName(), Name);
    });
}

// 删除 of the sub-table editor's first row, answered 是.
TOutcome DeleteSubTableRow(const std::string& Kind, const std::string& Number) {
    return RunSubTable(Kind, Number, [](TfrmBase& Editor) {
        const int before = Editor.ADODataSet1->RecordCount();
        Editor.DataSetDelete2->Execute();
        return Editor.ADODataSet1->RecordCount() == before - 1;
    });
}

// The project application window of User names its first application Name
// through its 修改 and 保存; done when it said so.
TOutcome SaveApplication(const std::string& User, const std::string& Name) {
    if (!OpenRegisteredSession(User)) return TOutcome::Failed;
    bool ended = false;
    const TRunRecord record = RunClick(
        [&Name, &ended] {
            frmRequest->DatasetEdit->Execute();
            frmRequest->edt_XMMC->SetText(Name);
            frmRequest->DatasetPost->Execute();
            ended = !frmRequest->EditGuard->Pending();
        },
        Name);
    CloseSession();
    return OutcomeOf(record, record.Showed("数据保存成功"), ended);
}

// The login's 注册 registers User with Password, as a user fills in the
// registration window it opens; true when it said so.
bool Register(const std::string& User, const std::string& Password) {
    CreateProgramWindows();
    const TRunRecord record = RunClick(
        [&User, &Password] {
            TOneUseForm login(frmLogin);
            login->EdtCode->SetText(User);
            const WhenModal fill(ShowsModally(frmmsgassert), [&Password] {
                frmmsgassert->edt_passnew1->SetText(Password);
                frmmsgassert->edt_passnew2->SetText(Password);
                frmmsgassert->btn_save->Click();
                // Closed already when registered; refused, it would wait for another try.
                frmmsgassert->btn_canel->Click();
            });
            login->btnreg->Click();
        },
        User);
    FreeProgramWindows();
    return record.Showed("注册成功,请使用新密码和注册用户登陆");
}

// The project application window's 信息维护 changes User's password from
// Old to New; done when it said so.
TOutcome ChangePassword(const std::string& User, const std::string& Old, const std::string& New) {
    if (!OpenRegisteredSession(User)) return TOutcome::Failed;
    const TRunRecord record = RunClick(
        [&Old, &New] {
            const WhenModal change(ShowsModally(frmmsgassert), [&Old, &New] {
                frmmsgassert->chk_password->SetChecked(true);
                frmmsgassert->edt_passold->SetText(Old);
                frmmsgassert->edt_passnew1->SetText(New);
                frmmsgassert->edt_passnew2->SetText(New);
                frmmsgassert->btn_save->Click();
                frmmsgassert->btn_canel->Click();
            });
            RequestMenuItem("N19")->Click();
        },
        New);
    CloseSession();
    return OutcomeOf(record, record.Showed("数据更新成功"));
}

// Every row of Grid highlighted as the keys do it in the list: Ctrl+Home,
// then Shift+End.
void HighlightAllRows(TcvDBGrid* Grid) {
    Grid->SetFocus();
    Application->ProcessMessages();
    platform_ui::test::SendQtKey(Grid->Handle(), VK_HOME, MK_CONTROL, "");
    platform_ui::test::SendQtKey(Grid->Handle(), VK_END, MK_SHIFT, "");
}

// Clicks the button of Action on Bar.
void ClickToolButton(TToolBar* Bar, TBasicAction* Action) {
    for (int i = 0; i < Bar->ButtonCount(); ++i)
        if (Bar->Buttons(i)->Action() == Action) Bar->Buttons(i)->Click();
}

// Every row of Grid highlighted, then the button of Action on Bar clicked.
void DeleteAllRows(TcvDBGrid* Grid, TToolBar* Bar, TBasicAction* Action) {
    HighlightAllRows(Grid);
    ClickToolButton(Bar, Action);
}

// 删除 of every document of the window of Kind; done when it told no failure.
TOutcome RunDocumentDelete(const std::string& Kind) {
    bool ran = false;
    const auto record = RunDocumentWindow(Kind, "", [&ran](TfrmDocument& Window) {
        DeleteAllRows(Window.cvDBGrid1, Window.ToolBar2, Window.DataSetDelete2);
        ran = true;
    });
    return WindowWriteOutcome(record, ran);
}

// 删除 of every application of User; done when it said so.
TOutcome RunApplicationDelete(const std::string& User) {
    if (!OpenRegisteredSession(User)) return TOutcome::Failed;
    const TRunRecord record =
        RunClick([] { DeleteAllRows(frmRequest->cvDBGrid1, frmRequest->ToolBar2, frmRequest->DatasetDelete); }, "");
    CloseSession();
    return OutcomeOf(record, record.Showed("数据删除成功"));
}

void StopAtImportStep(const std::string& Wanted) {
    ImportStepHook() = [Wanted, count = 0](const char* Step) mutable {
        const std::string number = std::to_string(++count);
        if (Wanted != Step && Wanted != number) return;
        std::printf("stopped at %s\n", Step);
        std::fflush(stdout);
        // On at a line, or at the end of the input.
        for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
        }
    };
}

int Finish(TOutcome Outcome) {
    switch (Outcome) {
    case TOutcome::Done:
        std::puts("result=ok");
        return 0;
    case TOutcome::Undecided:
        std::puts("result=undecided");
        return 3;
    default:
        std::puts("result=failed");
        return 1;
    }
}

int Finish(bool Ok) {
    return Finish(Ok ? TOutcome::Done : TOutcome::Failed);
}

// ---- benchmark ----

constexpr int BenchApplications = 200;

// Bytes that do not compress, text that does, and a run of zeros: about
// half a megabyte per application beside its task book.
void WriteAttachments(const std::string& Folder, const std::string& Id, unsigned Seed) {
    std::string noise(200 * 1024, '\0');
    for (char& c : noise) {
        Seed = Seed * 1103515245u + 12345u;
        c = char(Seed >> 16);
    }
    std::string text;
    while (text.size() < 250 * 1024)
        text +=
            "项目研究内容及考核指标，关键技术与创新之处。Project " + Id + " line " + std::to_string(text.size()) + "\n";
    const std::pair<std::string, std::string> files[] = {
        {Id + "@科技项目设计书.doc", std::string(20 * 1024, 'd')},
        {Id + "@图纸.bin", noise},
        {Id + "@说明.txt", text},
        {Id + "@空白.dat", std::string(50 * 1024, '\0')},
    };
    for (const auto& [name, bytes] : files) {
        FILE* file = std::fopen((Folder + name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// A scratch user with BenchApplications complete applications, each with its
// task book and attachments; answers the user's folder.
std::string MakeBenchUser(const std::string& User) {
    const std::string folder = ApplicationFolder() + "user/" + User + "/";
    ForceDirectories(folder);
    CopyFile(ApplicationFolder() + "maindata.mdb", folder + "maindata.mdb", false);
    TADOConnection connection(nullptr);
    connection.SetConnectionString(DatabaseConnectionString(folder + "maindata.mdb"));
    connection.Open();
    connection.Execute("insert into pass(username,passone) values('" + User + "','bench')");
    connection.Execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                       std::to_string(BenchApplications) +
                       ") insert into KJJHSB(KJJHSBID) select 2026010000 + i from n");
    // Every column filled, then the ones whose rules want a shape of their own.
    TADOQuery columns(nullptr);
    columns.SetConnection(&connection);
    columns.SQL()->SetText("select name from pragma_table_info('KJJHSB') where name<>'KJJHSBID'");
    std::string assignments;
    for (columns.Open(); !columns.Eof(); columns.Next())
        assignments.append(assignments.empty() ? "" : ",").append(columns.Fields()[0]->AsString()).append("='1'");
    connection.Execute("update KJJHSB set " + assignments);
    connection.Execute("update KJJHSB set SBNF='2026', ZNDM='', JHLBDM='01', JSLYDM='A01', XKLYDM='', "
                       "XMMC='基准项目' || KJJHSBID, RWSWJM=KJJHSBID || '@科技项目设计书.doc'");
    for (int i = 1; i <= BenchApplications; ++i) {
        const std::string id = std::to_string(2026010000 + i);
        ForceDirectories(folder + id);
        WriteAttachments(folder + id + "/", id, unsigned(i));
    }
    return folder;
}

double SecondsOf(const std::function<void()>& Work) {
    const auto start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int RunBenchmark() {
    const std::string user = "bench" + std::to_string(getpid());
    const std::string folder = MakeBenchUser(user);
    if (!OpenSession(user)) return Finish(false);
    const std::string package = folder + "bench-export.zip";
    TRunRecord record;
    const double exportSeconds = SecondsOf([&] { record = RunMenuItem(RequestMenuItem("N11"), package); });
    CloseSession();
    std::string folders;
    for (int i = 1; i <= BenchApplications; ++i)
        folders.append(" ").append(std::to_string(2026010000 + i));
    const std::string zipCommand = "cd '" + folder + "' && zip -r -q -6 bench-zip.zip" + folders + " temp/iodata.mdb";
    int zipStatus = 0;
    const double zipSeconds = SecondsOf([&] { zipStatus = std::system(zipCommand.c_str()); });
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().parent_path().filename().string().rfind("2026", 0) == 0)
            bytes += entry.file_size();
    std::printf("bench=applications count=%d mbytes=%.1f export_s=%.2f zip_s=%.2f\n", BenchApplications, bytes / 1e6,
                exportSeconds, zipSeconds);
    std::filesystem::remove_all(folder);
    return Finish(record.Showed("数据导出成功") && zipStatus == 0);
}

// Count mid-term tables, each with its folder (every tenth with a file in
// it), added to the scratch program folder, highlighted all in their window
// and deleted with 删除: the seconds the highlighting and the click held the
// window, and whether the wait window showed meanwhile.
int RunDeleteBenchmark(const std::string& Count) {
    const int count = std::atoi(Count.c_str());
    if (count <= 0) return Finish(false);
    {
        TADOConnection connection(nullptr);
        connection.SetConnectionString(DatabaseConnectionString(ApplicationFolder() + SharedDatabaseFile));
        connection.Open();
        connection.Execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + Count +
                           ") insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC) "
                           "select i, i, 'B-' || i, '基准检查表' || i from n");
    }
    for (int i = 1; i <= count; ++i) {
        const std::string folder = ApplicationFolder() + "zqjcb/" + std::to_string(i);
        ForceDirectories(folder);
        if (i % 10 == 0) std::ofstream(folder + "/" + std::to_string(i) + "@附件.txt") << "附件";
    }
    // On the disk before the delete, as documents are long before they go:
    // the delete's syncs are not to carry the setup's writes.
    ::sync();
    bool waitShown = false;
    ImportStepHook() = [&waitShown](const char*) { waitShown = waitShown || frmMessage->Visible(); };
    const auto record = RunDocumentWindow("1", "", [&waitShown, &Count](TfrmDocument& Window) {
        const double highlighting = SecondsOf([&Window] { HighlightAllRows(Window.cvDBGrid1); });
        const int highlighted = Window.cvDBGrid1->SelectedCount();
        const double seconds = SecondsOf([&Window] {
            ClickToolButton(Window.ToolBar2, Window.DataSetDelete2);
            Application->ProcessMessages();
        });
        std::printf("bench=delete count=%s highlighted=%d highlight_s=%.2f delete_s=%.2f wait_window=%s\n",
                    Count.c_str(), highlighted, highlighting, seconds, waitShown ? "yes" : "no");
    });
    const bool deleted = record && !record->ErrorShown;
    return Finish(deleted);
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    const bool applications = command == "export-applications" || command == "import-applications";
    const bool documents = command == "export-documents" || command == "import-documents";
    const bool attachment = command == "import-attachment";
    const bool codes = command == "import-codes";
    const bool update = command == "update";
    const bool taskBook = command == "import-task-book";
    const bool windowWrite = command == "export-task-book" || command == "save-document" ||
                             command == "save-application" || command == "register" || command == "delete-sub-table";
    const bool passwordChange = command == "change-password";
    const bool bare = command == "bench-applications" || command == "start";
    const bool deleting = command == "delete-documents" || command == "delete-applications" ||
                          command == "delete-task-book" || command == "delete-attachments" ||
                          command == "delete-application-attachments" || command == "bench-delete";
    const bool subTableSave = command == "save-sub-table";
    if (!((applications || documents || attachment || codes || update || taskBook || windowWrite) && argc == 5) &&
        !((passwordChange || subTableSave) && argc == 6) && !(deleting && argc == 4) && !(bare && argc == 3)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("CORVANTA_PROGRAM_DIR", ExpandFileName(argv[2]).c_str(), 1);
    if (command == "bench-applications") return RunBenchmark();
    if (command == "bench-delete") return RunDeleteBenchmark(argv[3]);
    // What the program's start puts right before its windows come up.
    if (command == "start") {
        ReconcileInterruptedImports();
        return Finish(true);
    }
    if (const char* step = std::getenv("DOCPACKAGES_STOP_AT")) StopAtImportStep(step);
    // A window may show a box before its item runs (a document window over
    // a date another program stored, as it opens): answered and printed as
    // every other, so no run ever waits on one.
    TRunRecord beforeTheItem;
    TDialogHookScope everyBox(Answering(argc > 4 ? ExpandFileName(argv[4]) : "", beforeTheItem));
    const bool exporting = command.starts_with("export-");
    try {
        if (codes)
            return Finish(RunUserWindow(argv[3], &TfrmCode::edt_filename, &TfrmCode::SpeedButton2,
                                        ExpandFileName(argv[4]), "数据导入成功!"));
        if (update)
            return Finish(
                RunUserWindow(argv[3], &Tfrmflush::EdtPass, &Tfrmflush::btn_ok, argv[4], "数据强制更新成功！"));
        if (command == "delete-documents") return Finish(RunDocumentDelete(argv[3]));
        if (command == "delete-applications") return Finish(RunApplicationDelete(argv[3]));
        if (command == "delete-task-book")
            return Finish(RunRequestItem(argv[3], "N29", "",
                                         [](const TRunRecord& Record) { return Record.Showed("任务书删除成功"); }));
        if (command == "delete-attachments") return Finish(RunDocumentItem(argv[3], "删除附件", "", "删除附件成功"));
        if (command == "delete-application-attachments")
            return Finish(RunRequestItem(argv[3], "N17", "",
                                         [](const TRunRecord& Record) { return Record.Showed("删除附件成功"); }));
        if (attachment) return Finish(RunDocumentItem(argv[3], "导入附件", argv[4], "导入附件成功"));
        if (documents)
            return Finish(RunDocumentItem(argv[3], exporting ? "导出所有项目" : "导入项目", argv[4],
                                          exporting ? "项目导出成功" : "项目导入成功"));
        if (taskBook)
            return Finish(RunRequestItem(argv[3], "N27", argv[4],
                                         [](const TRunRecord& Record) { return Record.Showed("导入任务书成功"); }));
        if (command == "export-task-book")
            return Finish(RunRequestItem(argv[3], "N26", argv[4],
                                         [](const TRunRecord& Record) { return Record.Showed("WORD导出成功"); }));
        if (command == "save-document") return Finish(SaveDocument(argv[3], argv[4]));
        if (subTableSave) return Finish(SaveSubTableRow(argv[3], argv[4], argv[5]));
        if (command == "delete-sub-table") return Finish(DeleteSubTableRow(argv[3], argv[4]));
        if (command == "save-application") return Finish(SaveApplication(argv[3], argv[4]));
        if (command == "register") return Finish(Register(argv[3], argv[4]));
        if (passwordChange) return Finish(ChangePassword(argv[3], argv[4], argv[5]));
        return Finish(RunRequestItem(argv[3], exporting ? "N11" : "N12", argv[4], [exporting](const TRunRecord& Record) {
            return exporting ? Record.Showed("数据导出成功") : !Record.ErrorShown;
        }));
    } catch (const std::exception& E) {
        std::fprintf(stderr, "docpackages: %s\n", E.what());
        return Finish(false);
    }
}
