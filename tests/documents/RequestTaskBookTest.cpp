// The task book of a project application: imported into the application
// folder and named in RWSWJM, opened as the file itself in the word
// processor (refused while the word processor holds it), exported as a
// copy and deleted.
#include "tests/documents/StoredRequestWorld.h"

#include "app/Message.h"
#include "tests/dbgrid/GridByHand.h"
#include "tests/support/InstallationSnapshot.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/UndeletableFile.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

class RequestTaskBookTest : public ::testing::Test, public StoredRequestWorld {
protected:
    // A word processor on the PATH, whatever the machine has.
    TScratchFolder Bin;
    TScopedEnvironmentVariable Path{"PATH"};

    void SetUp() override {
        WriteFileContents(Bin / "lowriter", "#!/bin/sh\n");
        fs::permissions(Bin / "lowriter", fs::perms::owner_all);
        Path.Set(Bin.Path());
    }
    void ImportTaskBook(const std::string& Text) {
        Dialogs.Files = {Source("任务书.doc", Text)};
        Form->ActionInTaskExecute(nullptr);
    }
};

TEST_F(RequestTaskBookTest, ImportCopiesTheFileAndNamesItAndAsksBeforeReplacingIt) {
    ImportTaskBook("first");
    EXPECT_EQ(ReadFileContents(TaskBook), "first");
    EXPECT_EQ(Stored("RWSWJM"), "2026120001@科技项目设计书.doc");
    EXPECT_EQ(Form->qry_main->FieldByName("RWSWJM")->AsString(), "2026120001@科技项目设计书.doc");
    EXPECT_EQ(LastBox(), WindowBox("导入任务书成功", MB_ICONINFORMATION));
    EXPECT_EQ(Dialogs.Requests.front().Filter, "WORD文件|*.doc");

    struct TCase {
        int Answer;
        const char* Kept;
    } const cases[] = {{IDNO, "first"}, {IDYES, "second"}};
    for (const TCase& c : cases) {
        Dialogs.Answers = {IDOK, c.Answer};
        ImportTaskBook("second");
        EXPECT_EQ(ReadFileContents(TaskBook), c.Kept);
    }
    EXPECT_EQ(Dialogs.Boxes()[1].Text, "即将使用新文件替换原有文件，确定吗？");
}

TEST_F(RequestTaskBookTest, AFileThatDoesNotArriveIsNotRecordedAsTheTaskBook) {
    Dialogs.Files = {Sources / "gone.doc"};
    Form->ActionInTaskExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox("导入任务书失败，请尝试再次导入！\n文件I/O错误", MB_ICONERROR));
    EXPECT_EQ(Stored("RWSWJM"), "<null>");
}

// The task book picked as its own new file stays whole; an update that the
// database refuses leaves the old task book where it was.
TEST_F(RequestTaskBookTest, AnImportThatFailsOrPicksTheTaskBookItselfKeepsTheTaskBook) {
    ImportTaskBook("first");
    Dialogs.Files = {TaskBook};
    Dialogs.Answers = {IDOK, IDYES};
    Form->ActionInTaskExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox("导入任务书成功", MB_ICONINFORMATION));
    EXPECT_EQ(ReadFileContents(TaskBook), "first");

    Exec("create trigger refuse before update on KJJHSB begin select raise(abort, 'refused'); end");
    const TInstallationSnapshot before(Program.Path());
    Dialogs.Answers = {IDOK, IDYES};
    ImportTaskBook("second");
    EXPECT_EQ(LastBox(), WindowBox("导入任务书失败，请尝试再次导入！", MB_ICONERROR));
    const TInstallationSnapshot after(Program.Path());
    EXPECT_TRUE(after == before) << after.ChangesSince(before);
}

TEST_F(RequestTaskBookTest, OpenShowsTheFileItselfUnlessTheWordProcessorHoldsItOpen) {
    Form->ActionOpenTaskExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox("该记录没有任务书", MB_ICONERROR));

    ImportTaskBook("user's own file");
    // The word processor leaves its lock beside the file as it opens it,
    // and keeps the file open.
    const std::string lock = Folder + "/.~lock.2026120001@科技项目设计书.doc#";
    std::ifstream keptOpen;
    Shell.OnLaunch = [&](const std::string&) {
        WriteFileContents(lock, LockText(ThisUser(), ThisHost()));
        keptOpen.open(TaskBook);
    };
    Form->ModifiedFlag = true;
    const size_t boxes = Dialogs.Boxes().size();
    Form->ActionOpenTaskExecute(nullptr);
    EXPECT_EQ(Shell.Launched, std::vector<std::string>{TaskBook});
    EXPECT_EQ(Dialogs.Boxes().size(), boxes) << std::get<0>(LastBox());
    EXPECT_EQ(ReadFileContents(TaskBook), "user's own file");
    EXPECT_TRUE(Form->ModifiedFlag);
    EXPECT_FALSE(frmMessage->Visible());

    // Opened again while the word processor still holds it.
    ASSERT_TRUE(fs::exists(lock));
    Form->ActionOpenTaskExecute(nullptr);
    EXPECT_EQ(Shell.Launched.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes().size(), boxes + 1);
    EXPECT_EQ(std::get<0>(LastBox()), "已有同名文件打开，请在已经打开的文件能修改");
    EXPECT_EQ(std::get<2>(LastBox()), UINT(MB_ICONQUESTION));
}

TEST_F(RequestTaskBookTest, WithoutAWordProcessorTheUserIsToldWhatToInstall) {
    ImportTaskBook("x");
    Path.Set(Sources.Path());
    Form->ModifiedFlag = false;
    Form->ActionOpenTaskExecute(nullptr);
    EXPECT_EQ(std::get<0>(LastBox()),
              "您的机器里未安装Microsoft Word.\n请安装可以打开WORD文档的文字处理软件，例如 LibreOffice Writer。");
    EXPECT_EQ(std::get<2>(LastBox()), UINT(MB_ICONINFORMATION));
    EXPECT_TRUE(Shell.Launched.empty());
    EXPECT_FALSE(Form->ModifiedFlag);
    EXPECT_FALSE(frmMessage->Visible());
}

TEST_F(RequestTaskBookTest, AWordProcessorThatShowsNothingIsTakenForNone) {
    ImportTaskBook("x");
    Shell.Answer = SE_ERR_NOASSOC;
    WriteFileContents(Bin / "lowriter", "#!/bin/sh\nexit 1\n");
    Form->ActionOpenTaskExecute(nullptr);
    EXPECT_EQ(std::get<0>(LastBox()),
              "您的机器里未安装Microsoft Word.\n请安装可以打开WORD文档的文字处理软件，例如 LibreOffice Writer。");
    EXPECT_FALSE(frmMessage->Visible());
}

TEST_F(RequestTaskBookTest, ExportCopiesTheTaskBookUnderTheNameTheUserGives) {
    Form->ActionOutTaskExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox("该记录没有任务书", MB_ICONERROR));
    Exec("update KJJHSB set RWSWJM='2026120001@科技项目设计书.doc'");
    Requery();
    Form->ActionOutTaskExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox("文件I/O错误", MB_ICONERROR));

    Put("2026120001@科技项目设计书.doc", "task");
    Dialogs.Files = {Sources / "copy"};
    Form->ActionOutTaskExecute(nullptr);
    const auto saveDialog = std::find_if(Dialogs.Requests.begin(), Dialogs.Requests.end(),
                                         [](const TDialogRequest& r) { return r.Kind == TDialogKind::SaveFile; });
    ASSERT_NE(saveDialog, Dialogs.Requests.end());
    EXPECT_EQ(saveDialog->FileName, "节水灌溉技术任务书.DOC");
    EXPECT_EQ(ReadFileContents(Sources / "copy.doc"), "task");
    EXPECT_EQ(LastBox(), WindowBox("WORD导出成功", MB_ICONINFORMATION));

    struct TCase {
        int Answer;
        const char* Kept;
    } const cases[] = {{IDNO, "old"}, {IDYES, "task"}};
    for (const TCase& c : cases) {
        WriteFileContents(Sources / "copy.doc", "old");
        Dialogs.Files = {Sources / "copy.doc"};
        Dialogs.Answers = {IDOK, c.Answer};
        Form->ActionOutTaskExecute(nullptr);
        EXPECT_EQ(ReadFileContents(Sources / "copy.doc"), c.Kept);
    }

    // Onto the task book's own file: refused, and the task book is whole.
    Dialogs.Files = {TaskBook};
    Dialogs.Answers = {IDOK, IDYES};
    Form->ActionOutTaskExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox("文件I/O错误", MB_ICONERROR));
    EXPECT_EQ(ReadFileContents(TaskBook), "task");
}

// A full disk under the chosen path is told as every export tells it,
// naming the file; nothing is left there.
TEST_F(RequestTaskBookTest, AnExportOntoAFullDiskSaysSoByTheFile) {
    Put("2026120001@科技项目设计书.doc", "task");
    Exec("update KJJHSB set RWSWJM='2026120001@科技项目设计书.doc'");
    Requery();
    const TSmallDisk disk(Sources / "small", 1 << 20);
    if (!disk.Mounted()) GTEST_SKIP() << "no rights to mount a small file system";
    disk.Fill();
    const auto names = [this] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(Sources / "small"))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> before = names();
    Dialogs.Files = {Sources / "small/copy.doc"};
    Form->ActionOutTaskExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox("磁盘空间不足，未能导出：" + Sources / "small/copy.doc", MB_ICONERROR));
    EXPECT_EQ(names(), before);
}

// A stored name that is no plain file name (a row edited outside the
// program) names no file of the application's folder: 导出任务书 and
// 打开任务书 take it for a missing file and read nothing, the user's
// database least of all.
TEST_F(RequestTaskBookTest, AStoredNameLeadingOutOfTheFolderIsAMissingFile) {
    Exec("update KJJHSB set RWSWJM='../maindata.mdb'");
    Requery();
    Dialogs.Files = {Sources / "copy.doc"};
    Form->ActionOutTaskExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox(FileFailureText, MB_ICONERROR));
    EXPECT_FALSE(fs::exists(Sources / "copy.doc"));
    Form->ActionOpenTaskExecute(nullptr);
    EXPECT_EQ(LastBox(), WindowBox("文件不存在：" + Folder + "/../maindata.mdb", MB_ICONERROR));
    EXPECT_TRUE(Shell.Launched.empty());
}

TEST_F(RequestTaskBookTest, DeleteAsksThenRemovesTheFileAndItsName) {
    ImportTaskBook("x");
    Put("2026120001@a.txt");
    Dialogs.Answers = {IDNO};
    Form->ActionDeleteTaskExecute(nullptr);
    EXPECT_TRUE(fs::exists(TaskBook));

    Dialogs.Answers = {IDYES};
    Form->ActionDeleteTaskExecute(nullptr);
    EXPECT_FALSE(fs::exists(TaskBook));
    EXPECT_TRUE(fs::exists(Folder + "/2026120001@a.txt"));
    EXPECT_EQ(Stored("RWSWJM"), "");
    EXPECT_EQ(Form->qry_main->FieldByName("RWSWJM")->AsString(), "");
    EXPECT_EQ(LastBox(), WindowBox("任务书删除成功", MB_ICONINFORMATION));
}

// A delete that fails leaves the task book and its name as they were and
// says why in the program's words: a file that cannot be moved, a full disk
// under the database, a database another program holds past the busy time.
TEST_F(RequestTaskBookTest, AFailedDeleteNamesItsCauseAndKeepsTheTaskBook) {
    ImportTaskBook("task");
    struct TCase {
        const char* Cause;
        // Holds what fails the delete while it runs; null where it cannot here.
        std::function<std::shared_ptr<void>()> Arrange;
        const char* Told;
    } const cases[] = {
        {"a file that cannot be moved",
         [this]() -> std::shared_ptr<void> {
             auto held = std::make_shared<TUndeletableFile>(TaskBook);
             return held->Held() ? held : nullptr;
         },
         "删除失败：文件I/O错误"},
        {"a full disk",
         [this]() -> std::shared_ptr<void> {
             auto disk = std::make_shared<TSmallDisk>(Program.Path() + "small", 1 << 20);
             if (!disk->Mounted()) return nullptr;
             const std::string database = Program.Path() + "small/maindata.mdb";
             fs::copy_file(UserFolder + "maindata.mdb", database);
             frmMain->adocon->Close();
             frmMain->adocon->SetConnectionString(DatabaseConnectionString(database));
             frmMain->adocon->Open();
             Requery();
             disk->Fill();
             // Let go, the user's own database again, then the disk goes.
             return std::shared_ptr<TSmallDisk>(disk.get(), [this, disk](TSmallDisk*) {
                 frmMain->adocon->Close();
                 frmMain->adocon->SetConnectionString(DatabaseConnectionString(UserFolder + "maindata.mdb"));
                 frmMain->adocon->Open();
                 Requery();
             });
         },
         "删除失败：磁盘空间不足"},
        {"a database another program holds",
         [this]() -> std::shared_ptr<void> {
             auto other = std::make_shared<TADOConnection>(nullptr);
             other->SetConnectionString(DatabaseConnectionString(UserFolder + "maindata.mdb"));
             other->Open();
             other->Execute("begin immediate");
             return other;
         },
         "删除失败：数据库正被另一程序使用，请稍后再试"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Cause);
        const std::shared_ptr<void> failing = c.Arrange();
        if (!failing) continue;
        const TInstallationSnapshot before(Program.Path());
        Dialogs.Answers = {IDYES};
        Form->ActionDeleteTaskExecute(nullptr);
        EXPECT_EQ(LastBox(), WindowBox(c.Told, MB_ICONERROR));
        const TInstallationSnapshot after(Program.Path());
        EXPECT_TRUE(after == before) << after.ChangesSince(before);
        EXPECT_EQ(Form->qry_main->FieldByName("RWSWJM")->AsString(), "2026120001@科技项目设计书.doc");
    }
    EXPECT_EQ(ReadFileContents(TaskBook), "task");
    EXPECT_EQ(Stored("RWSWJM"), "2026120001@科技项目设计书.doc");
}

// One rule for the task book's lock, whichever action meets it: a lock held
// by a word processor here refuses and changes nothing; one of another host
// or user, or one that names nobody, asks, naming whom it names, and the
// action goes on only after 是; one left by a word processor that no longer
// runs is passed by unasked.
TEST_F(RequestTaskBookTest, OpenDeleteTaskBookAndDeleteFollowTheOneLockRule) {
    const std::string held = "下列项目的文件正在本机的文字处理软件中打开，请关闭后再删除：\n\n";
    const std::string asked = "下列项目的文件可能正在其他计算机上或由其他用户打开（也可能是遗留的锁定文件）。"
                              "确定无人在使用时才可继续，是否继续？\n\n";
    int number = 10;
    // A new application with its task book and Lock beside it, current and highlighted.
    const auto application = [&](const std::string& Lock) {
        const std::string id = "20261200" + std::to_string(++number), name = "锁定" + std::to_string(number);
        Insert(id, name, id + "@科技项目设计书.doc");
        const std::string folder = UserFolder + id + "/";
        WriteFileContents(folder + id + "@科技项目设计书.doc", "task");
        WriteFileContents(folder + ".~lock." + id + "@科技项目设计书.doc#", Lock);
        Form->RequeryOn(id);
        return std::pair{id, name};
    };
    struct TTaskBookAction {
        const char* Name;
        std::vector<int> Answers; // to the action's own question
        void (TfrmRequest::*Run)(TObject*);
        std::function<bool(const std::string& Id)> Done;
        std::string Refusal; // the names follow
    } const actions[] = {
        {"打开任务书",
         {},
         &TfrmRequest::ActionOpenTaskExecute,
         [this](const std::string& Id) {
             return Shell.Launched == std::vector<std::string>{UserFolder + Id + "/" + Id + "@科技项目设计书.doc"};
         },
         "已有同名文件打开，请在已经打开的文件能修改"},
        {"删除任务书",
         {IDYES},
         &TfrmRequest::ActionDeleteTaskExecute,
         [this](const std::string& Id) {
             return !fs::exists(UserFolder + Id + "/" + Id + "@科技项目设计书.doc") && Stored("RWSWJM", Id).empty();
         },
         held},
        {"删除",
         {IDYES},
         &TfrmRequest::DatasetDeleteExecute,
         [this](const std::string& Id) { return !fs::exists(UserFolder + Id) && Stored("XMMC", Id) == "<no row>"; },
         held},
    };
    struct TLock {
        const char* Name;
        std::string Text;
        bool KeptOpen;     // by a process here, as a word processor keeps it
        std::string Named; // in the question; empty: not asked
        bool Refused;
    } const locks[] = {
        {"held here", LockText(ThisUser(), ThisHost()), true, "", true},
        {"left behind", LockText(ThisUser(), ThisHost()), false, "", false},
        {"another host's", LockText("zhang", "pc-2"), false, "（用户：zhang，计算机：pc-2）", false},
        {"another user's", LockText("zhang", ThisHost()), false, "（用户：zhang，计算机：" + ThisHost() + "）", false},
        {"empty", "", false, "（用户：未知，计算机：未知）", false},
    };
    for (const TTaskBookAction& action : actions)
        for (const TLock& lock : locks)
            for (const int answer : !lock.Named.empty() ? std::vector<int>{IDNO, IDYES} : std::vector<int>{IDYES}) {
                SCOPED_TRACE(std::string(action.Name) + ", a lock " + lock.Name + (answer == IDNO ? ", 否" : ""));
                const auto [id, name] = application(lock.Text);
                std::ifstream keptOpen;
                if (lock.KeptOpen) keptOpen.open(UserFolder + id + "/" + id + "@科技项目设计书.doc");
                Shell.Launched.clear();
                Dialogs.Answers.assign(action.Answers.begin(), action.Answers.end());
                Dialogs.Answers.push_back(answer);
                const size_t boxes = Dialogs.Boxes().size();
                const TInstallationSnapshot before(Program.Path());
                (Form->*action.Run)(nullptr);
                const std::vector<std::string> shown = BoxesSince(boxes);
                const std::string named = name + "：" + id + "@科技项目设计书.doc";
                const bool wasAsked = std::find(shown.begin(), shown.end(), asked + named + lock.Named) != shown.end();
                EXPECT_EQ(wasAsked, !lock.Named.empty()) << testing::PrintToString(shown);
                if (lock.Refused) {
                    EXPECT_EQ(shown.back(), action.Refusal == held ? held + named : action.Refusal);
                }
                if (lock.Refused || answer == IDNO) {
                    const TInstallationSnapshot after(Program.Path());
                    EXPECT_TRUE(after == before) << after.ChangesSince(before);
                    EXPECT_TRUE(Shell.Launched.empty());
                } else {
                    EXPECT_TRUE(action.Done(id)) << testing::PrintToString(shown);
                }
            }
}

// Several applications highlighted go together or not at all: one task book
// held here refuses the whole delete, naming it; locks of other holders are
// asked about together, each named with its holder.
TEST_F(RequestTaskBookTest, ADeleteOfSeveralApplicationsIsRefusedWholeForOneTaskBookHeldHere) {
    Insert("2026120002", "乙", "2026120002@科技项目设计书.doc");
    Insert("2026120003", "丙", "2026120003@科技项目设计书.doc");
    for (const char* id : {"2026120002", "2026120003"})
        WriteFileContents(UserFolder + id + "/" + id + "@科技项目设计书.doc", "task");
    WriteFileContents(UserFolder + "2026120002/.~lock.2026120002@科技项目设计书.doc#", LockText("zhang", "pc-2"));
    const std::string heldLock = UserFolder + "2026120003/.~lock.2026120003@科技项目设计书.doc#";
    WriteFileContents(heldLock, LockText(ThisUser(), ThisHost()));
    std::ifstream keptOpen(UserFolder + "2026120003/2026120003@科技项目设计书.doc");
    Refresh();
    Form->cvDBGrid1->SetFocus();
    gridtest::ClickRow(Form->cvDBGrid1, 0);
    for (int row = 1; row < 3; ++row)
        gridtest::ClickRow(Form->cvDBGrid1, row, MK_CONTROL);
    ASSERT_EQ(Form->cvDBGrid1->SelectedCount(), 3);

    const TInstallationSnapshot before(Program.Path());
    Dialogs.Answers = {IDYES, IDYES};
    const size_t boxes = Dialogs.Boxes().size();
    Form->DatasetDelete->Execute();
    EXPECT_EQ(BoxesSince(boxes).back(),
              "下列项目的文件正在本机的文字处理软件中打开，请关闭后再删除：\n\n丙：2026120003@科技项目设计书.doc");
    const TInstallationSnapshot after(Program.Path());
    EXPECT_TRUE(after == before) << after.ChangesSince(before);

    keptOpen.close();
    fs::remove(heldLock);
    Dialogs.Answers = {IDYES, IDNO};
    Form->DatasetDelete->Execute();
    EXPECT_EQ(Dialogs.Boxes().back().Text,
              "下列项目的文件可能正在其他计算机上或由其他用户打开（也可能是遗留的锁定文件）。"
              "确定无人在使用时才可继续，是否继续？\n\n乙：2026120002@科技项目设计书.doc（用户：zhang，计算机：pc-2）");
    EXPECT_EQ(Column("select count(*) from KJJHSB"), std::vector<std::string>{"3"});
    Dialogs.Answers = {IDYES, IDYES};
    Form->DatasetDelete->Execute();
    EXPECT_EQ(Dialogs.Boxes().back().Text, "数据删除成功");
    EXPECT_EQ(Column("select count(*) from KJJHSB"), std::vector<std::string>{"0"});
}

// Importing or deleting the task book of the second row leaves the list,
// its highlight and the pages there: the next 删除 takes that row only.
TEST_F(RequestTaskBookTest, TaskBookActionsKeepTheListOnTheirRow) {
    Insert("2026120002", "乙");
    Requery();
    Form->qry_main->Last();
    const auto onSecondRow = [this] {
        EXPECT_EQ(Form->ListText("KJJHSBID"), "2026120002");
        EXPECT_EQ(Form->CurrentId, "2026120002");
        EXPECT_EQ(Form->cvDBGrid1->SelectedCount(), 1);
        EXPECT_TRUE(Form->cvDBGrid1->IsNodeSelected(Form->cvDBGrid1->FocusedNode()));
    };
    ImportTaskBook("乙的任务书");
    ASSERT_EQ(LastBox(), WindowBox("导入任务书成功", MB_ICONINFORMATION));
    onSecondRow();
    Dialogs.Answers = {IDYES};
    Form->ActionDeleteTaskExecute(nullptr);
    ASSERT_EQ(LastBox(), WindowBox("任务书删除成功", MB_ICONINFORMATION));
    onSecondRow();
    Dialogs.Answers = {IDYES};
    Form->DatasetDelete->Execute();
    EXPECT_EQ(Column("select KJJHSBID from KJJHSB"), std::vector<std::string>{Id});
    EXPECT_TRUE(fs::exists(Folder));
}

} // namespace
