// Start-up steps shared by main and the tests.
#include "app/Startup.h"

#include "app/ApplicationFolder.h"
#include "app/DataModule.h"
#include "app/ImportStaging.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/Message.h"
#include "app/OneUseForm.h"
#include "app/Progress.h"
#include "app/RegistryReset.h"
#include "app/UserAccount.h"
#include "platform/os/Shell.h"
#include "platform/os/SingleInstance.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageQueue.h"

#include <filesystem>
#include <memory>

bool AnotherCopyRunning() {
    return PostToRunningInstance(ProgramTitle, AnotherCopyMessage);
}

void ReconcileInterruptedImports() {
    // The document folders of the three kinds, then every user's folder.
    for (const char* folder : {"zqjcb/", "yssq/", "yszs/"})
        ReconcileImports(ApplicationFolder() + folder);
    RemoveStrayJournals(ApplicationFolder() + SharedDatabaseFile);
    std::error_code error, ignored;
    for (std::filesystem::directory_iterator user(UsersFolder(), error), end; !error && user != end;
         user.increment(error))
        if (user->is_directory(ignored)) {
            ReconcileImports(user->path().string());
            RemoveStrayJournals(UserDatabaseFile(user->path().filename().string()));
            // A registration cut short before its database was placed leaves
            // its folder empty: no user lives there, so the code stays free.
            // A link (a user's data kept on another disk) is never removed.
            RemoveDir(user->path().string());
        }
}

void CreateProgramWindows() {
    Application->SetTitle(ProgramTitle);
    Application->CreateForm(frmMain);
    Application->CreateForm(frmMessage);
    Application->CreateForm(frmProgress);
    Application->CreateForm(DM);
    // Opening a document waits a few seconds for the desktop's answer: the
    // windows keep painting meanwhile, and no click starts something else.
    SetShellIdle([] {
        TInputHoldBack hold(Application->Handle());
        ProcessMessages();
    });
    // An import that waits for another one to end says so in the wait
    // window, and the windows keep painting the same way.
    ImportWaitHook() = [shown = std::shared_ptr<TWaitMessage>()](bool Waiting) mutable {
        TInputHoldBack hold(Application->Handle());
        if (!Waiting)
            shown.reset();
        else if (!shown)
            shown = std::make_shared<TWaitMessage>(WaitingImportText);
        else
            ProcessMessages();
    };
}

bool RunLogin() {
    TOneUseForm login(frmLogin);
    ResetProgramRegistryKey();
    frmLogin->ShowModal();
    if (frmLogin->LoginResult != "OK") return false;
    StartUserSession(frmLogin->ConnectionString, frmLogin->EdtCode->Text());
    return true;
}

void StartUserSession(const std::string& ConnectionString, const std::string& UserCode) {
    frmMain->UserConnectionString = ConnectionString;
    frmMain->adocon->SetConnectionString(ConnectionString);
    frmMain->adocon->SetLoginPrompt(false);
    frmMain->adocon->Open();
    frmMain->StatusBar1->Panels()->Items(0)->SetText("当前用户：" + UserCode);
    frmMain->StatusBar1->Panels()->Items(1)->SetText("登陆日期：" + DateToStr(Date()));
}

void FreeProgramWindows() {
    delete frmMessage;
    frmMessage = nullptr;
    delete frmProgress;
    frmProgress = nullptr;
    delete frmMain;
    frmMain = nullptr;
    delete DM;
    DM = nullptr;
}
