// Imports that are killed or meet each other, run as they are in the field:
// docpackages, a process of its own, stopped at each step of an import
// (DOCPACKAGES_STOP_AT) and killed there, or let go while a second import
// runs into the same folder. After a kill the program's start-up is run as
// it would be, and every file and every table's rows must be as before the
// import or as after it.
#include "app/DataModule.h"
#include "app/Startup.h"
#include "platform/data/ADODB.h"
#include "tests/app/BuiltProgramFolder.h"
#include "tests/platform/os/ScratchHome.h"
#include "tests/support/FileContents.h"
#include "tests/support/HandMadeZip.h"
#include "tests/support/InstallationSnapshot.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SqliteFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// docpackages as a child process: its output (standard error too) read line
// by line, its input ours to write.
class TDocPackagesRun {
public:
    // StopAt empty: no stop.
    TDocPackagesRun(const std::vector<std::string>& Arguments, const std::string& StopAt) {
        int input[2], output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_adddup2(&actions, output[1], 2);
        std::vector<std::string> texts{CORVANTA_DOCPACKAGES};
        texts.insert(texts.end(), Arguments.begin(), Arguments.end());
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables;
        for (char** variable = environ; *variable; ++variable)
            if (std::string(*variable).rfind("DOCPACKAGES_STOP_AT=", 0) != 0) variables.push_back(*variable);
        if (!StopAt.empty()) variables.push_back("DOCPACKAGES_STOP_AT=" + StopAt);
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        const int spawned = posix_spawn(&FProcess, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        FInput = input[1];
        FOutput = output[0];
        if (spawned != 0) throw std::runtime_error("cannot start docpackages");
    }
    ~TDocPackagesRun() {
        if (Running()) Kill();
        ::close(FInput);
        ::close(FOutput);
    }
    TDocPackagesRun(const TDocPackagesRun&) = delete;
    TDocPackagesRun& operator=(const TDocPackagesRun&) = delete;

    // Reads the output up to a line that begins with Start and answers the
    // rest of it; nothing when the output ends first.
    std::optional<std::string> WaitForLine(const std::string& Start) {
        for (std::string line; ReadLine(line);)
            if (line.rfind(Start, 0) == 0) return line.substr(Start.size());
        return std::nullopt;
    }
    // Reads the output up to "stopped at NAME" and answers NAME; empty when
    // the output ends first.
    std::string WaitForStop() { return WaitForLine("stopped at ").value_or(""); }
    void Go() const {
        if (::write(FInput, "\n", 1) != 1) ADD_FAILURE() << "docpackages took no input";
    }
    // kill -9.
    void Kill() {
        ::kill(FProcess, SIGKILL);
        Wait();
    }
    bool Running() {
        if (FStatus) return false;
        int status = 0;
        if (::waitpid(FProcess, &status, WNOHANG) != FProcess) return true;
        FStatus = status;
        return false;
    }
    // Reads the output to its end and waits: true when the run said
    // result=ok and ended with 0.
    bool Succeeded() {
        for (std::string line; ReadLine(line);) {
        }
        Wait();
        return FLastLine == "result=ok" && WIFEXITED(*FStatus) && WEXITSTATUS(*FStatus) == 0;
    }

    std::string Output;

private:
    bool ReadLine(std::string& Line) {
        Line.clear();
        for (char c; ::read(FOutput, &c, 1) == 1;) {
            Output += c;
            if (c == '\n') {
                FLastLine = Line;
                return true;
            }
            Line += c;
        }
        if (!Line.empty()) FLastLine = Line;
        return !Line.empty();
    }
    void Wait() {
        int status = 0;
        if (!FStatus && ::waitpid(FProcess, &status, 0) == FProcess) FStatus = status;
    }

    pid_t FProcess = -1;
    int FInput = -1;
    int FOutput = -1;
    std::optional<int> FStatus;
    std::string FLastLine;
};

const char* const User = "u1";

struct TImportCase {
    const char* What;
    const char* Command;
    const char* Target; // KIND or USER
};

const TImportCase Imports[] = {
    {"acceptance applications", "import-documents", "2"},
    {"project applications", "import-applications", User},
};

class ImportInterruptionTest : public ::testing::Test {
protected:
    // An installation with a document and an application of its own, the
    // counter under way, and a folder without a row where a packaged
    // application comes in (so that a placement sets something aside).
    ImportInterruptionTest() {
        fs::create_directories(Pristine);
        for (const char* name : {"voltrane.mdb", "maindata.mdb", "iovoltrane.mdb", "iodata.mdb"})
            fs::copy_file(BuiltProgramFolder() + name, Pristine + name);
        RunSql(Pristine + "voltrane.mdb",
               "insert into KORIM_YSSQNB (NXMLXID, XMMC) values (7, '在此');"
               "insert into SYS_MaxID (TableName, CurrentMaxID) values ('KORIM_YSSQNB', 40), ('KORIM_SQJJZBNB', 60)");
        WriteFileContents(Pristine + "yssq/7/7@在此.txt", "here");
        const std::string user = Pristine + "user/" + User + "/";
        fs::create_directories(user);
        fs::copy_file(Pristine + "maindata.mdb", user + "maindata.mdb");
        RunSql(user + "maindata.mdb", "insert into pass (username, passone) values ('u1', 'pw');"
                                      "insert into KJJHSB (KJJHSBID, XMMC) values (2026010001, '在此')");
        WriteFileContents(user + "2026010001/2026010001@科技项目设计书.doc", "here");
        WriteFileContents(user + "2026110002/stray.txt", "no row");

        // The third document brings no file: its folder is made in place.
        const std::string documents =
            "insert into KORIM_YSSQNB (NXMLXID, XMMC) values (1, '甲'), (11, '乙'), (21, '丙');"
            "insert into KORIM_SQJJZBNB (JJZBID, NXMLXID, ZBMC) values (1, 1, '甲/1'),"
            "(2, 11, '乙/1')";
        WriteFileContents(Packages / "2", HandMadePackage(BuiltProgramFolder() + "iovoltrane.mdb", documents,
                                                          {{"1@报告.doc", "one"}, {"11@a@b.txt", "eleven"}}));
        WriteFileContents(Packages / User, ApplicationPackage({"2026110001", "2026110002"}, {"2026110002@图纸.dwg"}));
    }

    static std::string ApplicationPackage(const std::vector<std::string>& Ids,
                                          const std::vector<std::string>& Attachments) {
        std::string sql;
        std::vector<THandMadeEntry> entries;
        for (const std::string& id : Ids) {
            sql += "insert into KJJHSB (KJJHSBID, XMMC) values (" + id + ", '手工');";
            entries.push_back({id + "@科技项目设计书.doc", "task book " + id});
        }
        for (const std::string& name : Attachments)
            entries.push_back({name, "attachment"});
        return HandMadePackage(BuiltProgramFolder() + "iodata.mdb", sql, entries);
    }

    // A copy of the pristine installation.
    std::string Copy(const std::string& Name) const {
        const std::string folder = Runs / Name + "/";
        fs::copy(Pristine, folder, fs::copy_options::recursive);
        return folder;
    }
    static std::vector<std::string> Arguments(const TImportCase& Import, const std::string& Folder,
                                              const std::string& Package) {
        return {Import.Command, Folder, Import.Target, Package};
    }
    std::string PackageOf(const TImportCase& Import) const { return Packages / Import.Target; }

    // What the program does when it starts again: it puts right what
    // interrupted imports left, then opens the databases, whose first read
    // rolls back what a kill left uncommitted.
    static void StartAgain(const std::string& Folder) {
        const TScopedEnvironmentVariable program("CORVANTA_PROGRAM_DIR", Folder);
        ReconcileInterruptedImports();
        for (const std::string& database : {Folder + "voltrane.mdb", Folder + "user/" + User + "/maindata.mdb"}) {
            TADOConnection connection(nullptr);
            connection.SetConnectionString(DatabaseConnectionString(database));
            connection.SetLoginPrompt(false);
            connection.Open();
            TADOQuery read(nullptr);
            read.SetConnection(&connection);
            read.SQL()->SetText("select count(*) from sqlite_master");
            read.Open();
        }
    }

    ScratchHome Home;
    TScratchFolder Scratch;
    const std::string Pristine = Scratch / "pristine/";
    TScratchFolder Packages;
    TScratchFolder Runs;
};

// Killed at every step in turn: up to the commit of the rows the
// installation is as before (the counter included, no folder without its
// rows, no staging folder); from the commit on it is as after.
TEST_F(ImportInterruptionTest, AKillAtAnyStepLeavesTheInstallationAsBeforeOrAsAfter) {
    const TInstallationSnapshot before(Pristine);
    for (const TImportCase& import : Imports) {
        SCOPED_TRACE(import.What);
        const std::string done = Copy(std::string(import.Command) + "-done");
        TDocPackagesRun whole(Arguments(import, done, PackageOf(import)), "");
        ASSERT_TRUE(whole.Succeeded()) << whole.Output;
        const TInstallationSnapshot after(done);
        ASSERT_FALSE(after == before);
        int kills = 0;
        for (int step = 1;; ++step) {
            const std::string folder = Copy(std::string(import.Command) + "-" + std::to_string(step));
            TDocPackagesRun run(Arguments(import, folder, PackageOf(import)), std::to_string(step));
            const std::string name = run.WaitForStop();
            if (name.empty()) {
                EXPECT_TRUE(run.Succeeded()) << run.Output;
                break;
            }
            run.Kill();
            ++kills;
            StartAgain(folder);
            const TInstallationSnapshot now(folder);
            const bool committed = name == "committed" || name == "cleaning";
            const TInstallationSnapshot& expected = committed ? after : before;
            EXPECT_TRUE(now == expected) << "killed at step " << step << " (" << name << "), "
                                         << (committed ? "not as after:\n" : "not as before:\n")
                                         << now.ChangesSince(expected);
        }
        // begun, unpacked, staged, journal, made, the renames, placed, committed, cleaning
        EXPECT_GE(kills, 9);
    }
}

// Two imports of one package into one folder at once, as the program and
// docpackages may run them: the second runs whole while the first waits
// after unpacking, or the second waits while the first holds its rows
// uncommitted. Both succeed, each with keys and folders of its own.
TEST_F(ImportInterruptionTest, TwoImportsAtOnceIntoOneFolderBothSucceed) {
    for (const TImportCase& import : Imports)
        for (const std::string pause : {"unpacked", "staged", "placed"}) {
            SCOPED_TRACE(std::string(import.What) + " while the first stops at " + pause);
            const std::string folder = Copy(std::string(import.Command) + "-" + pause);
            TDocPackagesRun first(Arguments(import, folder, PackageOf(import)), pause);
            ASSERT_EQ(first.WaitForStop(), pause) << first.Output;
            TDocPackagesRun second(Arguments(import, folder, PackageOf(import)), "");
            if (pause == "unpacked") {
                EXPECT_TRUE(second.Succeeded()) << second.Output;
            } else {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                EXPECT_TRUE(second.Running()) << "the second does not wait: " << second.Output;
            }
            first.Go();
            EXPECT_TRUE(first.Succeeded()) << first.Output;
            if (pause != "unpacked") {
                EXPECT_TRUE(second.Succeeded()) << second.Output;
            }
            if (import.Target != std::string(User)) {
                EXPECT_EQ(QueryText(folder + "voltrane.mdb", "select group_concat(NXMLXID) from KORIM_YSSQNB"),
                          "7,40,41,42,43,44,45");
                for (const char* file :
                     {"40/40@报告.doc", "41/41@a@b.txt", "42", "43/43@报告.doc", "44/44@a@b.txt", "45"})
                    EXPECT_TRUE(fs::exists(folder + "yssq/" + file)) << file;
                EXPECT_FALSE(fs::exists(folder + "yssq/unzip"));
            } else {
                const std::string user = folder + "user/" + User + "/";
                const std::string ids =
                    QueryText(user + "maindata.mdb", "select group_concat(KJJHSBID, ' ') from KJJHSB");
                std::istringstream each(ids);
                int count = 0;
                for (std::string id; each >> id; ++count)
                    EXPECT_TRUE(fs::exists(user + id + "/" + id + "@科技项目设计书.doc")) << id;
                EXPECT_EQ(count, 5) << ids;
                EXPECT_FALSE(fs::exists(user + "unzip"));
            }
        }
}

// However long the first of two imports into one database takes (here
// longer than the database's busy timeout of 10 seconds), the second waits
// for its end, says so, and then succeeds: into the same folder, another
// document kind's folder beside the same shared database, and the same
// user's database. Each pair works in an installation of its own, all at
// once.
TEST_F(ImportInterruptionTest, TheSecondImportWaitsForTheFirstHoweverLongItTakes) {
    WriteFileContents(Packages / "1", HandMadePackage(BuiltProgramFolder() + "iovoltrane.mdb",
                                                      "insert into KORIM_NWZQJCB (ZQJCBID, NXMLXID, XMMC) "
                                                      "values (3, 3, '丙')",
                                                      {{"3@表.doc", "three"}}));
    const struct {
        const char* What;
        TImportCase First;
        const char* StopAt;
        TImportCase Second;
    } pairs[] = {
        {"acceptance applications twice", Imports[0], "staged", Imports[0]},
        {"a mid-term table while acceptance applications are placed",
         Imports[0],
         "placed",
         {"mid-term tables", "import-documents", "1"}},
        {"project applications twice", Imports[1], "staged", Imports[1]},
    };
    struct TRunningPair {
        std::string Folder;
        std::unique_ptr<TDocPackagesRun> First, Second;
    };
    std::vector<TRunningPair> running;
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.What);
        TRunningPair& run = running.emplace_back();
        run.Folder = Copy(std::string(pair.First.Command) + "-" + pair.Second.Target + "-waits");
        run.First =
            std::make_unique<TDocPackagesRun>(Arguments(pair.First, run.Folder, PackageOf(pair.First)), pair.StopAt);
        ASSERT_EQ(run.First->WaitForStop(), pair.StopAt) << run.First->Output;
        run.Second = std::make_unique<TDocPackagesRun>(Arguments(pair.Second, run.Folder, PackageOf(pair.Second)), "");
        EXPECT_TRUE(run.Second->WaitForLine("waiting for another import")) << run.Second->Output;
    }
    std::this_thread::sleep_for(std::chrono::seconds(11));
    for (size_t i = 0; i < running.size(); ++i) {
        SCOPED_TRACE(pairs[i].What);
        EXPECT_TRUE(running[i].Second->Running()) << running[i].Second->Output;
        running[i].First->Go();
        EXPECT_TRUE(running[i].First->Succeeded()) << running[i].First->Output;
        EXPECT_TRUE(running[i].Second->Succeeded()) << running[i].Second->Output;
    }
    EXPECT_EQ(QueryText(running[0].Folder + "voltrane.mdb", "select group_concat(NXMLXID) from KORIM_YSSQNB"),
              "7,40,41,42,43,44,45");
    EXPECT_EQ(QueryText(running[1].Folder + "voltrane.mdb", "select group_concat(NXMLXID) from KORIM_YSSQNB"),
              "7,40,41,42");
    EXPECT_EQ(QueryText(running[1].Folder + "voltrane.mdb", "select group_concat(ZQJCBID) from KORIM_NWZQJCB"), "1");
    EXPECT_EQ(ReadFileContents(running[1].Folder + "zqjcb/1/1@表.doc"), "three");
    EXPECT_EQ(QueryText(running[2].Folder + "user/" + User + "/maindata.mdb", "select count(*) from KJJHSB"), "5");
}

// The data update of another copy puts a new file in the user database's
// place while an import into it waits: the import's connection holds the
// file put aside, so the application import and the code-table import are
// refused, asking for a restart, and the file there holds nothing of theirs.
TEST_F(ImportInterruptionTest, AnImportThatWaitedForTheDataUpdateIsRefusedAndBringsNothing) {
    const std::string codes = Packages / "codes.mdb";
    fs::copy_file(BuiltProgramFolder() + "maindata.mdb", codes);
    for (const char* table : {"JHLB", "ZGBM", "XZQHDM", "JSLY", "XKLY"})
        RunSql(codes, std::string("delete from ") + table + " where rowid > 1");
    const struct {
        const char* What;
        const char* Command;
        std::string Source;
        const char* Brought; // counts what it would bring
    } waiting[] = {
        {"project applications", "import-applications", PackageOf(Imports[1]), "select count(*) from KJJHSB"},
        {"code tables", "import-codes", codes, "select (select count(*) from JHLB) + (select count(*) from XKLY)"},
    };
    for (const auto& second : waiting) {
        SCOPED_TRACE(second.What);
        const std::string folder = Copy(std::string("update-then-") + second.Command);
        const std::string database = folder + "user/" + User + "/maindata.mdb";
        const std::string before = QueryText(database, second.Brought);
        TDocPackagesRun update({"update", folder, User, "pw"}, "staged");
        ASSERT_EQ(update.WaitForStop(), "staged") << update.Output;
        TDocPackagesRun import({second.Command, folder, User, second.Source}, "");
        EXPECT_TRUE(import.WaitForLine("waiting for another import")) << import.Output;
        update.Go();
        EXPECT_TRUE(update.Succeeded()) << update.Output;
        EXPECT_FALSE(import.Succeeded()) << import.Output;
        EXPECT_NE(import.Output.find(DatabaseReplacedText), std::string::npos) << import.Output;
        EXPECT_EQ(QueryText(database, second.Brought), before);
    }
}

} // namespace
