// The connection: which files it opens, attaching other files for copies,
// and the immediate write lock of its transactions.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "tests/support/FileContents.h"
#include "tests/support/ScratchQuery.h"

namespace {

// Each test runs on its own fixture instance, so every path is built under its own Folder and
// tests share no database files.
class ConnectionTest : public ::testing::Test {
protected:
    TScratchFolder Folder;
};

TEST_F(ConnectionTest, RefusesFilesThatAreMissingEmptyOrNotDatabases) {
    // notes.mdb exists and has text, but is not a database; empty.mdb has zero bytes. So an empty
    // file must be refused like text, not taken as a new database.
    WriteFileContents(Folder / "notes.mdb", "A database, or so its name claims, but only text follows.");
    WriteFileContents(Folder / "empty.mdb", "");
    struct Case {
        const char* Name;
        std::string Expected;
    } cases[] = {
        {"missing.mdb", "Could not find file"},
        {"empty.mdb", "Unrecognized database format"},
        {"notes.mdb", "Unrecognized database format"},
    };
    for (const Case& c : cases) {
        // A new connection for each case means Connected() after the failure reflects only that
        // file's Open.
        TADOConnection connection(nullptr);
        connection.SetConnectionString(TestConnectionString(Folder / c.Name));
        try {
            connection.Open();
            // This is reached only if Open returned without throwing. ADD_FAILURE records the
            // failure and lets the loop go on to the remaining cases.
            ADD_FAILURE() << c.Name << " opened";
        } catch (const EDatabaseError& e) {
            // The match is by substring, so the message may carry more text, such as the path. On
            // a mismatch the whole message is printed.
            EXPECT_NE(std::string(e.Message()).find(c.Expected), std::string::npos) << c.Name << ": " << e.Message();
        }
        EXPECT_FALSE(connection.Connected()) << c.Name;
    }
    // This is checked after the loop: the failed Open of missing.mdb must not have left a file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(Folder / "missing.mdb")) << "opening must never create the file";
}

TEST_F(ConnectionTest, OpensTheFileNamedByDataSourceAndClosesItsDataSets) {
    std::string file = Folder / "voltrane.mdb";
    // RunSql builds the file with one row before the connection under test opens it.
    RunSql(file, "create table T (ID integer primary key, Name varchar(20)); insert into T values (1, 'a');");
    auto connection = Connect(file);
    EXPECT_EQ(connection->DatabaseFileName(), file);
    auto query = OpenQuery(connection.get(), "select * from T");
    EXPECT_EQ(query->RecordCount(), 1);
    // Closing the connection also deactivates the query that was opened through it.
    connection->Close();
    EXPECT_FALSE(query->Active());
    EXPECT_FALSE(connection->Connected());
}

TEST_F(ConnectionTest, CopiesBetweenFilesThroughAnAttachedFileMatchingColumnsByName) {
    std::string main = Folder / "maindata.mdb", transfer = Folder / "iodata.mdb";
    RunSql(main, "create table KJJHSB (ID integer primary key, XMMC varchar(50), JE money);");
    // The transfer file declares its columns in another order.
    RunSql(transfer, "create table KJJHSB (JE money, XMMC varchar(50), ID integer);"
                     "insert into KJJHSB values (12.5, 'alpha', 7); insert into KJJHSB values (3, 'beta', 8);");
    auto connection = Connect(main);
    connection->Attach(transfer, "io");
    // Both the insert list and the select name their columns, so values land by name despite the
    // transfer table's order JE, XMMC, ID. Execute returns 2, the number of rows copied.
    EXPECT_EQ(connection->Execute("insert into KJJHSB (ID, XMMC, JE) select ID, XMMC, JE from io.KJJHSB"), 2);
    // Execute reports 0 for create table as select, yet COPY then holds the one row with ID 8.
    EXPECT_EQ(connection->Execute("create table COPY as select * from io.KJJHSB where ID = 8"), 0);
    connection->Detach("io");
    // JE reads back as 12.5 and is joined as text, giving "alpha=12.5".
    EXPECT_EQ(QueryText(main, "select XMMC || '=' || JE from KJJHSB where ID = 7"), "alpha=12.5");
    EXPECT_EQ(QueryText(main, "select XMMC from COPY"), "beta");
    // After Detach the name io no longer resolves, so the statement throws.
    EXPECT_THROW(connection->Execute("select * from io.KJJHSB"), EDatabaseError);
}

TEST_F(ConnectionTest, AttachRefusesMissingFilesAndOpenTransactions) {
    std::string main = Folder / "maindata.mdb", other = Folder / "other.mdb";
    RunSql(main, "create table T (A integer);");
    RunSql(other, "create table T (A integer);");
    auto connection = Connect(main);
    // Attaching a file that does not exist throws, and the next line checks that it creates
    // nothing.
    EXPECT_THROW(connection->Attach(Folder / "nowhere.mdb", "x"), EDatabaseError);
    EXPECT_FALSE(std::filesystem::exists(Folder / "nowhere.mdb"));
    connection->BeginTrans();
    // Attach is refused while a transaction is open. After the commit the same call succeeds.
    EXPECT_THROW(connection->Attach(other, "o"), EDatabaseError);
    connection->CommitTrans();
    connection->Attach(other, "o");
    connection->BeginTrans();
    // Detach is likewise refused inside a transaction and succeeds after the rollback.
    EXPECT_THROW(connection->Detach("o"), EDatabaseError);
    connection->RollbackTrans();
    connection->Detach("o");
}

TEST_F(ConnectionTest, AttachingItsOwnFileReadsASnapshot) {
    std::string main = Folder / "maindata.mdb";
    RunSql(main, "create table T (A integer); insert into T values (1); insert into T values (2);");
    auto connection = Connect(main);
    connection->Attach(main, "self");
    // self.T is the same file under a second name. The insert copies only the 2 rows that were
    // there (1, 2 become 11, 12) and never rereads its own new rows, giving 1,2,11,12.
    EXPECT_EQ(connection->Execute("insert into T select A + 10 from self.T"), 2);
    connection->Detach("self");
    EXPECT_EQ(QueryText(main, "select group_concat(A) from (select A from T order by A)"), "1,2,11,12");
}

TEST_F(ConnectionTest, BeginTransTakesTheWriteLockAtOnce) {
    std::string file = Folder / "voltrane.mdb";
    RunSql(file, "create table SYS_MaxID (TableName varchar(50), CurrentMaxID integer);");
    auto connection = Connect(file);
    // BeginTrans takes the write lock at once, not at the first write.
    connection->BeginTrans();
    EXPECT_TRUE(connection->InTransaction());
    // Another writer, not waiting, is refused before the first has written anything.
    const std::string write = "insert into SYS_MaxID values ('T', 1)";
    try {
        // RunSql opens a second writer. It fails at once with runtime_error "database is locked"
        // instead of waiting.
        RunSql(file, write);
        ADD_FAILURE() << "a second writer got the lock";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "database is locked");
    }
    connection->CommitTrans();
    // The commit released the lock, so the same insert now succeeds.
    EXPECT_NO_THROW(RunSql(file, write));
    // A second CommitTrans with no open transaction throws.
    EXPECT_THROW(connection->CommitTrans(), EDatabaseError);
}

// Another program renames a new file onto the database's name, as the data
// update does: the rows the connection would read are the old file's and
// what it would write is lost with that file. Every statement on rows, and
// the start of a write, is refused; what ends a transaction or lets go of
// a file still runs.
TEST_F(ConnectionTest, RefusesStatementsOnRowsOnceTheFileIsReplacedAtItsName) {
    const std::string file = Folder / "maindata.mdb", update = Folder / "new.mdb";
    RunSql(file, "create table T (ID integer primary key, Name varchar(20)); insert into T values (1, 'old');");
    RunSql(update, "create table T (ID integer primary key, Name varchar(20)); insert into T values (1, 'new');");
    RunSql(Folder / "other.mdb", "create table U (ID integer);");
    auto connection = Connect(file);
    auto query = OpenQuery(connection.get(), "select * from T");
    connection->Attach(Folder / "other.mdb", "other");
    // The rename puts new.mdb at the database's name while the connection, its open query and the
    // attach still hold the old file.
    std::filesystem::rename(update, file);
    const struct {
        const char* Statement;
        bool Refused;
    } cases[] = {
        {"select count(*) from T", true},
        {"update T set Name = 'lost'", true},
        {"insert into other.U values (1)", true},
        {"begin immediate", true}, // a write transaction's start
        {"begin", false},
        {"rollback", false},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE tags every failure inside this iteration with its statement.
        SCOPED_TRACE(c.Statement);
        try {
            connection->Execute(c.Statement);
            // This is reached only when Execute did not throw, so the case must not expect a
            // refusal.
            EXPECT_FALSE(c.Refused);
        } catch (const EDatabaseReplaced& refusal) {
            EXPECT_TRUE(c.Refused);
            // Every refusal carries the same DatabaseReplacedText.
            EXPECT_STREQ(refusal.what(), DatabaseReplacedText);
        }
    }
    EXPECT_THROW(query->Requery(), EDatabaseReplaced);
    // The query keeps its buffered row from the old file, so it still reads "old".
    EXPECT_EQ(query->FieldByName("Name")->AsString(), "old");
    query->Edit();
    query->FieldByName("Name")->SetAsString("lost");
    // Post is refused, so "lost" never reaches either file.
    EXPECT_THROW(query->Post(), EDatabaseReplaced);
    // Detach lets go of a file, so it still runs after the replacement.
    EXPECT_NO_THROW(connection->Detach("other"));
    // The file now at the name holds only the update's row.
    EXPECT_EQ(QueryText(file, "select Name from T"), "new");
    // A connection opened now holds the file there.
    EXPECT_EQ(OpenQuery(Connect(file).get(), "select Name from T")->FieldByName("Name")->AsString(), "new");
}

TEST_F(ConnectionTest, QuotingHelperDoublesQuotes) {
    // SQLQuotedStr wraps in single quotes and doubles each one inside. SQLQuotedName does the same
    // with double quotes.
    EXPECT_EQ(SQLQuotedStr("it's"), "'it''s'");
    EXPECT_EQ(SQLQuotedName("a\"b"), "\"a\"\"b\"");
}

} // namespace
