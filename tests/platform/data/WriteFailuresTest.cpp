// What a write's failure is raised as: a commit whose folder cannot be put on
// the disk is done all the same and says so (EDatabaseUnsynced), a row another
// program deleted is told gone, a full database full; the dataset holds what
// happened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <functional>
#include <string>

#include "tests/support/ScratchQuery.h"
#include "tests/support/UnopenableFolders.h"

namespace {

class WriteFailuresTest : public ::testing::Test {
protected:
    TScratchFolder Folder;
    std::string File = Folder / "voltrane.mdb";

    void SetUp() override {
        RunSql(File,
               "create table T (ID integer primary key, A varchar(20)); insert into T values (1, 'one'), (2, 'two');");
    }
    std::string Rows() const { return QueryText(File, "select group_concat(ID || A, ',') from T"); }
    // The exception Write raised, by its class, and how the dataset stands.
    static std::string Raised(const std::function<void()>& Write, const TDataSet* DataSet = nullptr) {
        std::string raised = "nothing";
        try {
            Write();
        } catch (const EDatabaseUnsynced&) {
            raised = "unsynced";
        } catch (const EDatabaseRowGone&) {
            raised = "row gone";
        } catch (const EDatabaseFull&) {
            raised = "full";
        } catch (const EDatabaseIOError&) {
            raised = "disk error";
        } catch (const std::exception& failure) {
            raised = failure.what();
        }
        return DataSet ? raised + (DataSet->State() == dsBrowse ? ", browsing" : ", editing") : raised;
    }
};

// Every road to a commit (a post, a delete, a statement of its own, a
// transaction's commit) syncs the folder its journal left; where that
// folder does not open, twice, the commit is done and told as undecided,
// and the dataset holds the write. A scratch file whose journal is kept in
// memory leaves no folder to sync.
TEST_F(WriteFailuresTest, ACommitWhoseFolderDoesNotOpenIsDoneAndSaysSo) {
    RunSql(Folder / "scratch.mdb", "create table S (A integer);");
    const struct {
        const char* Write;
        std::function<std::string(TADOConnection&, TADOQuery&)> Run;
        const char* Told;
    } cases[] = {
        {"a post of an edit",
         [](TADOConnection&, TADOQuery& Query) {
             Query.Edit();
             Query.FieldByName("A")->SetAsString("edited");
             const std::string raised = Raised([&] { Query.Post(); }, &Query);
             return raised + ", " + Query.FieldByName("A")->AsString();
         },
         "unsynced, browsing, edited"},
        {"a post of a new row",
         [](TADOConnection&, TADOQuery& Query) {
             Query.Append();
             Query.FieldByName("ID")->SetAsInteger(3);
             Query.FieldByName("A")->SetAsString("three");
             const std::string raised = Raised([&] { Query.Post(); }, &Query);
             return raised + ", " + std::to_string(Query.RecordCount()) + " rows";
         },
         "unsynced, browsing, 3 rows"},
        {"a delete",
         [](TADOConnection&, TADOQuery& Query) {
             const std::string raised = Raised([&] { Query.Delete(); }, &Query);
             return raised + ", " + std::to_string(Query.RecordCount()) + " rows";
         },
         "unsynced, browsing, 1 rows"},
        {"a statement of its own",
         [](TADOConnection& Connection, TADOQuery&) {
             return Raised([&] { Connection.Execute("update T set A = 'all'"); });
         },
         "unsynced"},
        {"a transaction's commit",
         [](TADOConnection& Connection, TADOQuery&) {
             Connection.BeginTrans();
             Connection.Execute("update T set A = 'all'");
             const std::string raised = Raised([&] { Connection.CommitTrans(); });
             return raised + (Connection.InTransaction() ? ", open" : ", ended");
         },
         "unsynced, ended"},
        {"a scratch file's commit",
         [this](TADOConnection& Connection, TADOQuery&) {
             Connection.Attach(Folder / "scratch.mdb", "scratch");
             Connection.Execute("PRAGMA scratch.journal_mode=MEMORY");
             return Raised([&] { Connection.Execute("insert into scratch.S values (1)"); });
         },
         "nothing"},
    };
    const std::string before = Rows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Write);
        RunSql(File, "delete from T; insert into T values (1, 'one'), (2, 'two');");
        const std::string told = RunWhereNoFolderOpens([this, &c] {
            auto connection = Connect(File);
            auto query = OpenQuery(connection.get(), "select * from T order by ID");
            return c.Run(*connection, *query);
        });
        if (told == "unsupported") GTEST_SKIP() << "this kernel sets no seccomp filter";
        EXPECT_EQ(told, c.Told);
        EXPECT_EQ(Rows() == before, std::string(c.Told) == "nothing") << Rows();
    }
}

// A sync, a journal's creation or a database's open the disk refuses (no
// inodes left, a quota, a failing disk) is told by what the disk said,
// though the rollback after a refused sync meets the same refusal and
// SQLite tries a file it could not make or open read-only; a folder the
// user may not write to is no fault of the disk.
TEST_F(WriteFailuresTest, AFileOperationTheDiskRefusesIsToldByItsCause) {
    const struct {
        const char* Operation;
        TRefusedCall Refused;
        const char* Told;
    } cases[] = {
        {"a sync", {__NR_fdatasync, EIO}, "disk error"},
        {"a sync", {__NR_fdatasync, ENOSPC}, "full"},
        {"a sync", {__NR_fdatasync, EDQUOT}, "full"},
        {"a journal's creation", {__NR_openat, EIO, O_CREAT}, "disk error"},
        {"a journal's creation", {__NR_openat, ENOSPC, O_CREAT}, "full"},
        {"a journal's creation", {__NR_openat, EDQUOT, O_CREAT}, "full"},
        {"a journal's creation", {__NR_openat, EACCES, O_CREAT}, "attempt to write a readonly database"},
        {"a database's open", {__NR_openat, EIO}, "disk error"},
        {"a database's open for writing", {__NR_openat, EIO, O_RDWR}, "disk error"},
        {"a database's open for writing", {__NR_openat, ENOSPC, O_RDWR}, "full"},
        {"a database's open for writing", {__NR_openat, EACCES, O_RDWR}, "attempt to write a readonly database"},
    };
    const std::string before = Rows();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Operation) + " refused with " + std::to_string(c.Refused.Error));
        const std::string told = RunWhereCallFails(
            c.Refused, [this] { return Raised([this] { Connect(File)->Execute("update T set A = 'all'"); }); });
        if (told == "unsupported") GTEST_SKIP() << "this kernel sets no seccomp filter";
        EXPECT_EQ(told, c.Told);
        EXPECT_EQ(Rows(), before);
    }
}

// A file attached for writing that the disk would open only read-only (its
// open for writing refused) is told by the disk's cause as it is attached,
// as a database's own file is, not as a read-only one at its first write.
TEST_F(WriteFailuresTest, AFileAttachedForWritingThatTheDiskWouldNotOpenSoIsToldByItsCause) {
    RunSql(Folder / "scratch.mdb", "create table S (A integer);");
    const struct {
        int Error;
        const char* Told;
    } cases[] = {
        {EIO, "disk error"},
        {ENOSPC, "full"},
        {EACCES, "attempt to write a readonly database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("refused with " + std::to_string(c.Error));
        // Opened before the disk refuses: only the attached file meets it.
        const auto connection = Connect(File);
        const std::string told = RunWhereCallFails({__NR_openat, c.Error, O_RDWR}, [this, &connection] {
            return Raised([&] {
                connection->Attach(Folder / "scratch.mdb", "scratch");
                connection->Execute("insert into scratch.S values (1)");
            });
        });
        if (told == "unsupported") GTEST_SKIP() << "this kernel sets no seccomp filter";
        EXPECT_EQ(told, c.Told);
        EXPECT_EQ(QueryText(Folder / "scratch.mdb", "select count(*) from S"), "0");
    }
}

TEST_F(WriteFailuresTest, ARowAnotherProgramDeletedIsToldGoneAndStaysGone) {
    auto connection = Connect(File);
    auto query = OpenQuery(connection.get(), "select * from T order by ID");
    query->Edit();
    query->FieldByName("A")->SetAsString("edited");
    RunSql(File, "delete from T where ID = 1");
    EXPECT_EQ(Raised([&] { query->Post(); }, query.get()), "row gone, editing");
    EXPECT_EQ(Rows(), "2two");
}

TEST_F(WriteFailuresTest, AFullDatabaseIsToldFullAndTheEditStays) {
    RunSql(File, "create table M (ID integer primary key, B memo);");
    auto connection = Connect(File);
    connection->Execute("PRAGMA max_page_count = " + QueryText(File, "PRAGMA page_count"));
    auto query = OpenQuery(connection.get(), "select * from M");
    query->Append();
    query->FieldByName("ID")->SetAsInteger(1);
    query->FieldByName("B")->SetAsString(std::string(100000, 'x'));
    EXPECT_EQ(Raised([&] { query->Post(); }, query.get()), "full, editing");
    EXPECT_EQ(QueryText(File, "select count(*) from M"), "0");
}

} // namespace
