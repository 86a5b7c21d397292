// What a new document stored under its key before it was ever saved goes
// as one: its sub-table rows and its folder, staged as 删除 stages them, so
// that a kill at any moment leaves, after the next start, both or neither.
#include "app/DeletedRows.h"

#include "app/DataModule.h"
#include "app/ImportStaging.h"
#include "platform/data/ADODB.h"
#include "tests/support/FileContents.h"
#include "tests/support/InstallationSnapshot.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SqliteFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class DeletedRowsTest : public ::testing::Test {
protected:
    DeletedRowsTest() {
        // Key 4 is the unsaved document's; key 5 a stored one's.
        RunSql(Database, "create table OWN(NXMLXID integer); create table C1(NXMLXID integer, V text);"
                         "create table C2(NXMLXID integer, V text); insert into OWN values(5);"
                         "insert into C1 values(5, 'kept'); insert into C2 values(4, 'a'), (4, 'b'), (5, 'kept')");
        WriteFileContents(Home / "docs/4/4@a.txt", "four");
        WriteFileContents(Home / "docs/5/5@a.txt", "five");
    }
    void DeleteUnsaved(Int64 Key = 4) const {
        TADOConnection connection(nullptr);
        connection.SetConnectionString(DatabaseConnectionString(Database));
        connection.SetLoginPrompt(false);
        connection.Open();
        DeleteUnsavedDocument(&connection, {"C1", "C2"}, "OWN", "NXMLXID", Key, Home / "docs");
    }
    // The delete in a child process that ends without a destructor at Step,
    // as a kill there ends it.
    void KilledAt(const std::string& Step) const {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ImportStepHook() = [Step](const char* Now) {
                if (Step == Now) _exit(0);
            };
            DeleteUnsaved();
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "never reached " << Step;
    }
    std::string Rows(const std::string& Table) const {
        return QueryText(Database, "select group_concat(NXMLXID || V, ',') from " + Table);
    }

    TScratchFolder Home;
    std::string Database = Home / "voltrane.mdb";
};

TEST_F(DeletedRowsTest, AnUnsavedDocumentsRowsAndFolderGoAndNoOthers) {
    DeleteUnsaved();
    EXPECT_EQ(Rows("C2"), "5kept");
    EXPECT_EQ(Rows("C1"), "5kept");
    EXPECT_FALSE(fs::exists(Home / "docs/4"));
    EXPECT_EQ(ReadFileContents(Home / "docs/5/5@a.txt"), "five");
    EXPECT_FALSE(fs::exists(Home / "docs/unzip"));
}

// Its own row never was, so its rows witness the folder's move: killed
// before their commit, the start brings the folder back beside them.
TEST_F(DeletedRowsTest, AKillLeavesTheRowsWithTheirFolderOrNeither) {
    const TInstallationSnapshot before(Home.Path());
    KilledAt("placed");
    ReconcileImports(Home / "docs");
    const TInstallationSnapshot after(Home.Path());
    EXPECT_TRUE(after == before) << after.ChangesSince(before);

    KilledAt("committed");
    ReconcileImports(Home / "docs");
    EXPECT_EQ(Rows("C2"), "5kept");
    EXPECT_FALSE(fs::exists(Home / "docs/4"));
    EXPECT_FALSE(fs::exists(Home / "docs/unzip"));
}

// Without rows, nothing but the folder ever named the key: once moved
// aside, it goes. Nothing stored, nothing is touched at all.
TEST_F(DeletedRowsTest, AFolderWithoutRowsGoesOnceMovedAsideAndNothingStoredIsLeftAlone) {
    RunSql(Database, "delete from C2 where NXMLXID = 4");
    KilledAt("placed");
    ReconcileImports(Home / "docs");
    EXPECT_FALSE(fs::exists(Home / "docs/4"));

    const TInstallationSnapshot before(Home.Path());
    DeleteUnsaved();
    const TInstallationSnapshot after(Home.Path());
    EXPECT_TRUE(after == before) << after.ChangesSince(before);
}

// A counter behind the stored keys draws a stored document's key for a new
// one: what lies under that key is the stored document's, and stays.
TEST_F(DeletedRowsTest, AKeyTheOwnTableHoldsTakesNothing) {
    const TInstallationSnapshot before(Home.Path());
    DeleteUnsaved(5);
    const TInstallationSnapshot after(Home.Path());
    EXPECT_TRUE(after == before) << after.ChangesSince(before);
}

} // namespace
