// The login dialog on a registered user's database: counted wrong
// passwords, a bound and trimmed password test, the registration offer and
// the registration mode that ends however the registration window closes,
// and the first login's data update.
#include "app/Login.h"

#include "app/Msgassert.h"
#include "platform/os/Registry.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/app/UserWorld.h"
#include "tests/app/WhenModal.h"
#include "tests/platform/os/ScratchHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// gtest builds a new fixture for every test, so Home and World, and whatever they set up, are made
// afresh each time and nothing carries over between tests.
class LoginTest : public ::testing::Test {
protected:
    ScratchHome Home;
    UserWorld World;

    // Creates the global frmLogin and hands it to a unique_ptr, so the form is freed when the
    // test's pointer goes out of scope. It is shown before it is returned because the tests click
    // its buttons and then check Visible().
    std::unique_ptr<TfrmLogin> Login() {
        CreateFormInstance(frmLogin, nullptr);
        std::unique_ptr<TfrmLogin> login(frmLogin);
        login->Show();
        return login;
    }
    // Fills both edits and clicks OK, the same path a user takes. Each call is one counted login
    // attempt.
    static void Attempt(TfrmLogin& login, const std::string& code, const std::string& password) {
        login.EdtCode->SetText(code);
        login.EdtPass->SetText(password);
        login.BtnOk->Click();
    }
    // The texts of the message boxes that World's recorder captured, in the order they appeared.
    // Tests compare the whole vector, so an extra or missing box fails the check.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : World.Dialogs.Boxes())
            texts.push_back(box.Text);
        return texts;
    }
    // On a connection of their own: the update replaces the file under the
    // world's connection, which still holds the old one.
    // Folder: a user's folder, empty for the world's user.
    void MarkUserDatabase(const std::string& Folder = "") const {
        // The marker table is a trace that a rebuild from the template removes. "if not exists"
        // lets this run again on a database that is already marked.
        UserDatabase(Folder)->Execute("create table if not exists marker(x integer)");
    }
    bool UserDatabaseMarked(const std::string& Folder = "") const {
        // True only when sqlite_master lists exactly one object named marker.
        return Count("select count(*) from sqlite_master where name='marker'", Folder) == 1;
    }
    // Opens a fresh connection through UserDatabase for every call, runs the query and returns the
    // first field of the first row as an integer. The connection is freed on return.
    int Count(const std::string& SQL, const std::string& Folder = "") const {
        auto connection = UserDatabase(Folder);
        TADOQuery query(nullptr);
        query.SetConnection(connection.get());
        query.SQL()->SetText(SQL);
        query.Open();
        return query.Fields()[0]->AsInteger();
    }
    // An empty Folder selects World.UserFolder. Folder strings must end in '/', because the file
    // name is appended to them directly.
    std::unique_ptr<TADOConnection> UserDatabase(const std::string& Folder = "") const {
        auto connection = std::make_unique<TADOConnection>(nullptr);
        connection->SetConnectionString(
            DatabaseConnectionString((Folder.empty() ? World.UserFolder : Folder) + "maindata.mdb"));
        connection->Open();
        return connection;
    }
    // The unique_ptr from Login has already freed the form, so the global is only cleared. This
    // keeps a later test from finding a pointer to a deleted form.
    void TearDown() override { frmLogin = nullptr; }
};

TEST_F(LoginTest, ThreeWrongPasswordsEndTheProgramWithCountedMessages) {
    // The threadsafe style re-runs the test binary for the child process instead of forking the
    // current one as it stands.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Closing the login without "OK" ends the application for good, so the
    // attempts run in a process of their own.
    auto attempts = [&] {
        auto login = Login();
        for (int i = 0; i < 3; ++i)
            Attempt(*login, World.UserCode, "wrong");
        const std::vector<std::string> expected = {
            "密码错误，请输入正确密码重新登陆\r尝试登陆数据库1次",
            "密码错误，请输入正确密码重新登陆\r尝试登陆数据库2次",
            "密码错误，请输入正确密码重新登陆\r尝试登陆数据库3次",
            "尝试登陆数据库超过3次\r应用程序将关闭",
        };
        // Every condition is folded into one bool, because EXPECT failures inside the child would
        // not reach the parent; only the exit code does.
        const bool ok =
            BoxTexts() == expected && !login->Visible() && login->LoginResult == "error" && Application->Terminated();
        // _exit skips static destructors and atexit handlers in the child, so the teardown of the
        // terminated application cannot change the reported code.
        _exit(ok ? 0 : 1);
    };
    // The empty pattern matches any stderr output, so the test is decided by exit code 0 alone.
    EXPECT_EXIT(attempts(), ::testing::ExitedWithCode(0), "");
}

TEST_F(LoginTest, EnterAsksForWhatIsMissingAndOtherwiseLogsIn) {
    // Each row gives the code and password typed, the single box expected ("" for none) and
    // LoginResult afterwards. For example, a code of two blanks counts as empty: the user-name box
    // appears and LoginResult stays "".
    struct Case {
        const char* Code;
        const char* Password;
        const char* Box;    // "" for none
        const char* Result; // LoginResult afterwards
    } const cases[] = {
        {"  ", "secret", "请输入登录用户名称", ""},
        {"u001", " ", "请输入登录口令", ""},
        {"u001", "secret", "", "OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("code '") + c.Code + "', password '" + c.Password + "'");
        // World lives across the loop, so its recorded requests are cleared and BoxTexts sees only
        // this case's boxes.
        World.Dialogs.Requests.clear();
        auto login = Login();
        login->EdtCode->SetText(c.Code);
        login->EdtPass->SetText(c.Password);
        // Enter in the password edit, rather than the OK button, drives the login here.
        uitest::Type(login->EdtPass, VK_RETURN, "\r");
        EXPECT_EQ(BoxTexts(), *c.Box ? std::vector<std::string>{c.Box} : std::vector<std::string>{});
        EXPECT_EQ(login->LoginResult, c.Result);
    }
}

TEST_F(LoginTest, ArrowsMoveThroughTheTabOrder) {
    auto login = Login();
    // Down moves forward through code, password and OK; Up from OK goes back to the password.
    login->EdtCode->SetFocus();
    uitest::Type(login->EdtCode, VK_DOWN);
    EXPECT_EQ(uitest::FocusedControl(), login->EdtPass);
    uitest::Type(login->EdtPass, VK_DOWN);
    EXPECT_EQ(uitest::FocusedControl(), login->BtnOk);
    uitest::Type(login->BtnOk, VK_UP);
    EXPECT_EQ(uitest::FocusedControl(), login->EdtPass);
}

TEST_F(LoginTest, TheRightPasswordLogsInTrimmedOnBothSides) {
    struct Case {
        const char* Stored;
        const char* Typed;
    } const cases[] = {{"secret", "secret"}, {"secret", "  secret "}, {"secret  ", "secret"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stored '") + c.Stored + "', typed '" + c.Typed + "'");
        // The update has no where clause, so it rewrites the password of every pass row before
        // each new login window.
        World.Exec("update pass set passone=?", {c.Stored});
        auto login = Login();
        Attempt(*login, World.UserCode, c.Typed);
        EXPECT_EQ(login->LoginResult, "OK");
        // A successful login leaves the user's database in the login's connection string and its
        // path and code in the main form.
        EXPECT_EQ(login->ConnectionString, DatabaseConnectionString(World.UserFolder + "maindata.mdb"));
        EXPECT_EQ(frmMain->UserDbPath, World.UserFolder + "maindata.mdb");
        EXPECT_EQ(frmMain->UserCode, World.UserCode);
        EXPECT_FALSE(login->Visible());
        EXPECT_TRUE(BoxTexts().empty());
    }
}

TEST_F(LoginTest, PasswordsThatAreNotTheUsersAreRefused) {
    World.Exec("insert into pass(username,passone) values('other','theirs')");
    // Two texts shaped like quoted SQL conditions, another user's password and a prefix of the
    // right one. Each case opens a new login window, so each refusal is counted as the first
    // attempt.
    for (const char* typed : {"' or ''='", "x' or '1'='1", "theirs", "secre"}) {
        SCOPED_TRACE(typed);
        World.Dialogs.Requests.clear();
        auto login = Login();
        Attempt(*login, World.UserCode, typed);
        EXPECT_EQ(login->LoginResult, "error");
        EXPECT_TRUE(login->Visible());
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"密码错误，请输入正确密码重新登陆\r尝试登陆数据库1次"});
    }
}

TEST_F(LoginTest, AnotherUsersDatabaseInTheFolderIsRefused) {
    // Renaming the pass row makes the database name someone other than the typed code, so even the
    // right password is refused with the other-database message.
    World.Exec("update pass set username='someone'");
    auto login = Login();
    Attempt(*login, World.UserCode, "secret");
    EXPECT_EQ(login->LoginResult, "error");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"您错误了使用其他存在的数据库来替代了本地数据库！"});
}

TEST_F(LoginTest, TheFirstLoginWithTheUpdateKeyRunsTheDataUpdateOnce) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // Opening with create set to true makes the key exist. The value under another name leaves it
    // present but without this user's flag.
    ASSERT_TRUE(registry.OpenKey(UpdatedUsersRegistryKey, true));
    registry.WriteString("someone else", "1");

    MarkUserDatabase();
    Attempt(*Login(), World.UserCode, "secret");
    // The update rebuilt the file from the template, which has no marker.
    EXPECT_FALSE(UserDatabaseMarked());
    // The rebuilt database still holds the user's pass row, so the update keeps the user and the
    // password.
    EXPECT_EQ(Count("select count(*) from pass where username='u001' and passone='secret'"), 1);
    // The flag is written under the user's code, so the second login below finds it and skips the
    // update.
    EXPECT_EQ(registry.ReadString(World.UserCode), "1");

    MarkUserDatabase();
    auto again = Login();
    Attempt(*again, World.UserCode, "secret");
    EXPECT_EQ(again->LoginResult, "OK");
    EXPECT_TRUE(UserDatabaseMarked());
    EXPECT_TRUE(BoxTexts().empty());
}

// "U001" and "u001" are two users with two folders, while registry names
// ignore case: each keeps a flag of its own, also one that an earlier
// version stored under the bare code.
TEST_F(LoginTest, UserCodesThatDifferOnlyInCaseKeepTheirOwnUpdateFlags) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey(UpdatedUsersRegistryKey, true));
    registry.WriteString("U001", "1"); // U001 was updated by an earlier version
    // A second user folder is made by copying u001's database and renaming its pass row to U001.
    const std::string other = World.Program.Path() + "user/U001/";
    fs::create_directories(other);
    fs::copy_file(World.UserFolder + "maindata.mdb", other + "maindata.mdb");
    UserDatabase(other)->Execute("update pass set username='U001'");
    struct Case {
        const char* Code;
        bool Updated;
    } const logins[] = {{"u001", true}, {"U001", false}, {"u001", false}, {"U001", false}};
    for (const Case& c : logins) {
        SCOPED_TRACE(c.Code);
        // Only U001 uses the second folder; the empty string selects World.UserFolder.
        const std::string folder = std::string(c.Code) == "U001" ? other : "";
        MarkUserDatabase(folder);
        auto login = Login();
        Attempt(*login, c.Code, "secret");
        EXPECT_EQ(login->LoginResult, "OK");
        // The update rebuilds the file from the template, which has no marker.
        EXPECT_EQ(!UserDatabaseMarked(folder), c.Updated);
        EXPECT_TRUE(BoxTexts().empty());
    }
}

TEST_F(LoginTest, WithoutTheUpdateKeyNoUpdateRunsAndNoKeyIsMade) {
    // The marker goes in before the login so that a rebuild would show as its absence.
    MarkUserDatabase();
    auto login = Login();
    Attempt(*login, World.UserCode, "secret");
    EXPECT_EQ(login->LoginResult, "OK");
    EXPECT_TRUE(UserDatabaseMarked());
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // No update key means the login neither runs the update nor creates the key.
    EXPECT_FALSE(registry.KeyExists(UpdatedUsersRegistryKey));
}

TEST_F(LoginTest, AnUnknownUserIsOfferedARegistrationAndNoLeavesNoTrace) {
    // The single queued answer declines the offer to register.
    World.Dialogs.Answers = {IDNO};
    auto login = Login();
    Attempt(*login, "newcomer", "pw");
    ASSERT_EQ(World.Dialogs.Boxes().size(), 1u);
    EXPECT_EQ(World.Dialogs.Boxes()[0].Text, "未发现注册用户，是否开始注册");
    EXPECT_EQ(World.Dialogs.Boxes()[0].Flags & MB_TYPEMASK, UINT(MB_YESNO));
    EXPECT_EQ(login->LoginResult, "error");
    EXPECT_EQ(login->Mode, "");
    // Declining leaves no connection open and creates no folder for the typed code.
    EXPECT_FALSE(login->Connection->Connected());
    EXPECT_FALSE(fs::exists(World.Program.Path() + "user/newcomer"));
}

// However the registration window closes, the login leaves registration
// mode; a registration that went through leaves its code in the login.
TEST_F(LoginTest, ClosingTheRegistrationByAnyMeansEndsRegistrationMode) {
    // Each case closes the registration window in a different way from inside the WhenModal
    // callback, which runs once frmmsgassert is showing modally.
    struct Case {
        const char* Name;
        std::function<void(Tfrmmsgassert&)> Close;
        bool Registered;
    } const cases[] = {
        {"cancel button", [](Tfrmmsgassert& w) { w.btn_canel->Click(); }, false},
        {"window closed", [](Tfrmmsgassert& w) { w.Close(); }, false},
        {"registered",
         [](Tfrmmsgassert& w) {
             w.edt_passnew1->SetText(" pw1 ");
             w.edt_passnew2->SetText("pw1");
             w.btn_save->Click();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The code comes from the case's index in the array ("new0", "new1", "new2"), so each case
        // offers a code that is not yet registered.
        const std::string code = std::string("new") + std::to_string(&c - cases);
        // The queued answer accepts the offer to register.
        World.Dialogs.Answers = {IDYES};
        auto login = Login();
        std::string modeWhileOpen;
        WhenModal closing(ShowsModally(frmmsgassert), [&] {
            Tfrmmsgassert& registration = *frmmsgassert;
            // Read while the window is still open, because the mode changes to "runend" once it
            // closes.
            modeWhileOpen = login->Mode;
            c.Close(registration);
        });
        // An unknown code brings the offer and then the modal registration; the call returns only
        // after that window has closed.
        Attempt(*login, code, "pw1");
        EXPECT_EQ(modeWhileOpen, "注册");
        EXPECT_EQ(login->Mode, "runend");
        EXPECT_EQ(login->LoginResult, "error");
        EXPECT_TRUE(login->Visible());
        // The registration window's global is cleared when it closes, however it closes.
        EXPECT_EQ(frmmsgassert, nullptr);
        if (!c.Registered) continue;
        // The next attempt tests the password instead of stopping silently.
        EXPECT_EQ(login->EdtCode->Text(), code);
        // The registration was saved with " pw1 " and "pw1", so the plain "pw1" logs in, which
        // shows that both passwords were trimmed.
        login->EdtPass->SetText("pw1");
        login->BtnOk->Click();
        EXPECT_EQ(login->LoginResult, "OK");
    }
}

TEST_F(LoginTest, ARegistrationWindowThatCannotShowStillEndsRegistrationMode) {
    // Removing the template from the program folder leaves the registration window unable to show.
    fs::remove(World.Program.Path() + "maindata.mdb");
    auto login = Login();
    login->EdtCode->SetText("fresh");
    // The click handler is called directly so that its exception reaches EXPECT_ANY_THROW.
    EXPECT_ANY_THROW(login->btnregClick(login->btnreg));
    EXPECT_EQ(login->Mode, "runend");
    EXPECT_EQ(frmmsgassert, nullptr);
    // The same login still works afterwards, and the blanks around the code are trimmed before it
    // is stored in the main form.
    Attempt(*login, " " + World.UserCode + " ", "secret");
    EXPECT_EQ(login->LoginResult, "OK");
    EXPECT_EQ(frmMain->UserCode, World.UserCode);
}

TEST_F(LoginTest, TheRegisterButtonOpensARegistrationForTheTypedCode) {
    auto login = Login();
    login->EdtCode->SetText("fresh");
    std::string caption, name, save;
    bool newPasswordsOpen = false;
    // The callback records the window as it opened: caption, code, save caption, and whether the
    // new-password edits are enabled while the old-password edit is not. It then cancels.
    WhenModal closing(ShowsModally(frmmsgassert), [&] {
        Tfrmmsgassert& registration = *frmmsgassert;
        caption = registration.Caption();
        name = registration.edt_username->Text();
        save = registration.btn_save->Caption();
        newPasswordsOpen = registration.edt_passnew1->Enabled() && !registration.edt_passold->Enabled();
        registration.btn_canel->Click();
    });
    login->btnreg->Click();
    EXPECT_EQ(caption, "用户注册");
    EXPECT_EQ(name, "fresh");
    EXPECT_EQ(save, "注册");
    EXPECT_TRUE(newPasswordsOpen);
    // Registering points the main form at the user folder's root rather than at any one database.
    EXPECT_EQ(frmMain->UserDbPath, World.Program.Path() + "user/");
    EXPECT_EQ(login->Mode, "runend");
}

} // namespace
