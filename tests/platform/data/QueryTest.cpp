// Queries: field classes from declared types, bound parameters, the storage
// convention, and writing edits back to the table by key, judged by reading
// the file outside the data layer.
#include <gtest/gtest.h>

#include "tests/support/ScratchQuery.h"

#include <cmath>
#include <functional>

namespace {

// Each test gets a fresh file with three tables. KJJHSB has a column of each kind, plus a default
// on HF. NOKEY has no key and two identical rows. CODES has a text primary key.
class QueryTest : public ::testing::Test {
protected:
    TScratchFolder Folder;
    // File is built from Folder in its initializer. This works because Folder is declared first,
    // so it is constructed first.
    std::string File = Folder / "maindata.mdb";
    std::unique_ptr<TADOConnection> Connection;

    void SetUp() override {
        RunSql(File,
               "create table KJJHSB (ID integer primary key, XMMC varchar(50) not null, BZ memo, JE money, "
               "BL decimal(10,2), QTY smallint, RATE float, SB bit, RQ datetime, PIC image, "
               "HF varchar(10) default 'none');"
               "insert into KJJHSB (ID, XMMC, JE, RQ, SB) values (1, 'first', 1234.5678, '2024-05-01 09:30:00', 1);"
               "insert into KJJHSB (ID, XMMC) values (2, 'second');"
               "create table NOKEY (A varchar(10), B integer);"
               "insert into NOKEY values ('x', 1); insert into NOKEY values ('x', 1);"
               "create table CODES (CODE varchar(4), NAME varchar(20), primary key (CODE));"
               "insert into CODES values ('01', 'one');");
        Connection = Connect(File);
    }
};

TEST_F(QueryTest, DeclaredTypesChooseTheFieldClasses) {
    auto query = OpenQuery(Connection.get(), "select *, length(XMMC) as L, XMMC || '!' as X from KJJHSB order by ID");
    // A Size of 0 means the size is not checked. For JE (money) and BL (decimal(10,2)), Size holds
    // the digits after the point, 4 and 2. The expression column X gets 255.
    struct Case {
        const char* Name;
        TFieldType Type;
        Integer Size;
    } cases[] = {
        {"ID", ftInteger, 0},  {"XMMC", ftString, 50}, {"BZ", ftMemo, 0},    {"JE", ftBCD, 4},
        {"BL", ftBCD, 2},      {"QTY", ftSmallint, 0}, {"RATE", ftFloat, 0}, {"SB", ftBoolean, 0},
        {"RQ", ftDateTime, 0}, {"PIC", ftGraphic, 0},  {"L", ftInteger, 0},  {"X", ftString, 255},
    };
    for (const Case& c : cases) {
        TField* field = query->FieldByName(c.Name);
        EXPECT_EQ(field->DataType(), c.Type) << c.Name;
        if (c.Size) {
            EXPECT_EQ(field->Size(), c.Size) << c.Name;
        }
    }
    EXPECT_NE(dynamic_cast<TIntegerField*>(query->FieldByName("ID")), nullptr);
    EXPECT_EQ(dynamic_cast<TBlobField*>(query->FieldByName("BZ"))->BlobType(), ftMemo);
    EXPECT_TRUE(dynamic_cast<TBCDField*>(query->FieldByName("JE"))->Currency());
    // AsCurrency holds the value times 10000, so the stored 1234.5678 reads as 12345678.
    EXPECT_EQ(query->FieldByName("JE")->AsCurrency(), 12345678);
    EXPECT_EQ(query->FieldByName("RQ")->AsDateTime(), EncodeDate(2024, 5, 1) + EncodeTime(9, 30, 0, 0));
    EXPECT_TRUE(query->FieldByName("SB")->AsBoolean());
    EXPECT_EQ(query->FieldByName("L")->AsInteger(), 5);
    EXPECT_TRUE(query->FieldByName("XMMC")->Required());
    EXPECT_FALSE(query->FieldByName("HF")->Required()); // it has a default
    // The existing note explains X. L is an expression too, and it is typed as an integer from its
    // result.
    EXPECT_TRUE(query->FieldByName("X")->ReadOnly());   // an expression cannot be written back
    EXPECT_EQ(query->Fields()[0]->FieldName(), "ID");
    // Field lookup ignores case, and an unknown name throws.
    EXPECT_EQ(query->FieldByName("xmmc"), query->FieldByName("XMMC"));
    EXPECT_THROW(query->FieldByName("nope"), EDatabaseError);
}

TEST_F(QueryTest, ParametersBindByNameAndPositionAndTextStaysText) {
    TADOQuery query(nullptr);
    query.SetConnection(Connection.get());
    // Parameter names ignore case, so :Name and :NAME are one parameter and Count is 2. The quoted
    // text is bound as a value, not spliced into the SQL, so it matches no name. The text "2"
    // still matches ID 2, so exactly one row comes back.
    query.SQL()->SetText("select ID from KJJHSB where XMMC = :Name or ID = :id or XMMC = :NAME");
    ASSERT_EQ(query.Parameters()->Count(), 2);
    query.Parameters()->ParamByName("name")->SetValue(Variant("x' or '1'='1"));
    query.Parameters()->ParamByName("ID")->SetValue(Variant("2"));
    query.Open();
    EXPECT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName("ID")->AsInteger(), 2);
    query.Close();

    // '?' marks positional parameters. The ':not a parameter' inside the quoted literal is not
    // counted, so Count is still 2.
    query.SQL()->SetText("update KJJHSB set BZ = ? where ID = ? and XMMC <> ':not a parameter'");
    ASSERT_EQ(query.Parameters()->Count(), 2);
    query.Parameters()->Items(0)->SetValue(Variant("memo text"));
    query.Parameters()->Items(1)->SetValue(Variant(1));
    // ExecSQL returns the number of rows changed, here the single row with ID 1.
    EXPECT_EQ(query.ExecSQL(), 1);
    EXPECT_EQ(QueryText(File, "select BZ from KJJHSB where ID = 1"), "memo text");
    EXPECT_THROW(query.Parameters()->ParamByName("x"), EDatabaseError);

    // TADOCommand binds named parameters the same way, and Execute also returns the count of rows
    // affected.
    TADOCommand command(nullptr);
    command.SetConnection(Connection.get());
    command.SetCommandText("delete from KJJHSB where XMMC = :n");
    command.Parameters()->ParamByName("n")->SetValue(Variant("second"));
    EXPECT_EQ(command.Execute(), 1);
    EXPECT_EQ(QueryText(File, "select count(*) from KJJHSB"), "1");
}

// A prepared command runs all its statements again with each run's values:
// after a failed run, after a new text, and after its connection closed and
// opened again, or went.
TEST_F(QueryTest, APreparedCommandRunsEveryStatementAgainWithNewValues) {
    const auto names = [this] { return QueryText(File, "select group_concat(ID || XMMC, ',') from KJJHSB"); };
    auto command = std::make_unique<TADOCommand>(nullptr);
    command->SetConnection(Connection.get());
    command->SetPrepared(true);
    // insert sets both parameters and runs the whole command text. It returns Execute's count,
    // which is 2 when both statements each touched one row.
    const auto insert = [&command](int Id, const char* Name) {
        command->Parameters()->ParamByName("id")->SetValue(Id);
        command->Parameters()->ParamByName("n")->SetValue(Variant(Name));
        return command->Execute();
    };
    // The first run fails in its second statement, and the next still runs both.
    command->SetCommandText("insert into KJJHSB (ID, XMMC) values (:id, :n); insert into KJJHSB (ID, XMMC) "
                            "values (:id + 10, case when :n = 'bad' then null else :n end)");
    // Trace of the call: 3 'bad' is inserted, then 13 with a null XMMC breaks not null. Row 3
    // stays in the file, as the final list shows, and the next run inserts both 4 and 14.
    EXPECT_THROW(insert(3, "bad"), EDatabaseError);
    EXPECT_EQ(insert(4, "d"), 2);
    command->SetCommandText("insert into KJJHSB (ID, XMMC) values (:id, :n); update KJJHSB set XMMC = XMMC || '+' "
                            "where ID = :id");
    EXPECT_EQ(insert(5, "e"), 2);
    // Key 5 is already taken, so the first statement fails and the update never adds a second '+',
    // which leaves "5e+" in the final list.
    EXPECT_THROW(insert(5, "again"), EDatabaseError); // the key is taken
    EXPECT_EQ(insert(6, "f"), 2);
    Connection->Close();
    // Even after the connection was closed, the prepared command still runs. Row 7 is written.
    EXPECT_EQ(insert(7, "g"), 2);
    EXPECT_EQ(names(), "1first,2second,3bad,4d,5e+,6f+,7g+,14d");
    Connection.reset();
    // Once the connection object is destroyed, the command refuses to run.
    EXPECT_THROW(insert(8, "h"), EDatabaseError);
    command.reset();
}

// Values are written in forms the shell can read: dates as text, money as a plain decimal, the bit
// as 1, and the image as a blob of its exact byte length. The length argument 6 keeps the embedded
// zero byte.
TEST_F(QueryTest, ValuesAreStoredReadablyForTheShell) {
    auto query = OpenQuery(Connection.get(), "select * from KJJHSB where ID = 2");
    query->Edit();
    query->FieldByName("RQ")->SetAsDateTime(EncodeDate(2024, 12, 31) + EncodeTime(23, 59, 58, 0));
    query->FieldByName("JE")->SetAsString("99.99");
    query->FieldByName("SB")->SetAsBoolean(true);
    query->FieldByName("PIC")->SetAsString(std::string("\x89PNG\0\x01", 6));
    query->Post();
    EXPECT_EQ(QueryText(File, "select RQ || '|' || JE || '|' || SB || '|' || typeof(PIC) || length(PIC) from "
                              "KJJHSB where ID = 2"),
              "2024-12-31 23:59:58|99.99|1|blob6");
    query->Close();
    query->Open();
    EXPECT_EQ(query->FieldByName("PIC")->AsString(), std::string("\x89PNG\0\x01", 6));
    EXPECT_EQ(query->FieldByName("RQ")->AsDateTime(), EncodeDate(2024, 12, 31) + EncodeTime(23, 59, 58, 0));

    // Milliseconds are kept; texts other programs wrote are read too, and
    // one no date reads from shows empty.
    query->Edit();
    query->FieldByName("RQ")->SetAsDateTime(EncodeDate(2024, 1, 2) + EncodeTime(3, 4, 5, 250));
    query->Post();
    // 250 milliseconds are written out as ".250" after the seconds.
    EXPECT_EQ(QueryText(File, "select RQ from KJJHSB where ID = 2"), "2024-01-02 03:04:05.250");
    // Other programs write forms such as '2024-1-2T03:04', which still parse. 'soon' is a text no
    // date reads from, so the field reads as null and shows "".
    RunSql(File, "update KJJHSB set RQ = '2024-1-2T03:04' where ID = 1; update KJJHSB set RQ = 'soon' where ID = 2");
    auto again = OpenQuery(Connection.get(), "select RQ from KJJHSB order by ID");
    EXPECT_EQ(again->FieldByName("RQ")->AsDateTime(), EncodeDate(2024, 1, 2) + EncodeTime(3, 4, 0, 0));
    again->Next();
    EXPECT_TRUE(again->FieldByName("RQ")->IsNull());
    EXPECT_EQ(again->FieldByName("RQ")->DisplayText(), "");
}

// Another program may store any kind of value in any column: each reads as
// its field's type takes it, or as the text it is where the type cannot.
TEST_F(QueryTest, StoredValuesOfAnyKindReadAsTheFieldTypeTakesThem) {
    RunSql(File, "create table MIX (ID integer primary key, N integer, S smallint, F float, M money, B bit, "
                 "D datetime, T varchar(10), P image)");
    // Each case fills one column on its own row, with IDs 1 to 20 in case order, so reading in ID
    // order pairs each case with its row. Numbers that fit read as the field's type: 2.5 in N
    // reads as 2, 12.5 in M reads as 125000. Values too wide widen: 5000000000 becomes int64, and
    // 40000 in the smallint S becomes int32. Text that is not a number stays text.
    const struct {
        const char* Column;
        const char* Stored;
        Variant Value;
    } cases[] = {
        {"N", "'42'", Variant(int32_t(42))},
        {"N", "'4x'", Variant("4x")},
        {"N", "2.5", Variant(int32_t(2))},
        {"N", "5000000000", Variant(int64_t(5000000000LL))},
        {"S", "7", Variant(int16_t(7))},
        {"S", "40000", Variant(int32_t(40000))},
        {"F", "3", Variant(3.0)},
        {"F", "'abc'", Variant("abc")},
        {"M", "12.5", Variant::FromCurrency(125000)},
        {"M", "3", Variant::FromCurrency(30000)},
        {"M", "'x'", Variant("x")},
        {"B", "'true'", Variant(true)},
        {"B", "'FALSE'", Variant(false)},
        {"B", "'maybe'", Variant("maybe")},
        {"B", "2.0", Variant(true)},
        {"D", "45000.5", Variant::FromDateTime(45000.5)},
        {"D", "'soon'", Null()},
        {"T", "12", Variant("12")},
        {"P", "x'00ff'", Variant(std::string("\0\xff", 2))},
        {"T", "null", Null()},
    };
    int id = 0;
    for (const auto& c : cases)
        RunSql(File, "insert into MIX (ID, " + std::string(c.Column) + ") values (" + std::to_string(++id) + ", " +
                         c.Stored + ")");
    auto query = OpenQuery(Connection.get(), "select * from MIX order by ID");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Column) + " = " + c.Stored);
        const Variant value = query->FieldByName(c.Column)->Value();
        // The type is compared as well as the value, so 42 read as another integer type would
        // fail.
        EXPECT_EQ(value.VarType(), c.Value.VarType());
        EXPECT_EQ(VarCompare(value, c.Value), 0);
        query->Next();
    }
}

TEST_F(QueryTest, DatesThatWouldNotReadBackAreRefusedBeforeAnythingIsWritten) {
    // The cases go beyond these ends. last + 0.9999999999 is about 86399.99999 seconds into the
    // last day, and that rounds to the next midnight, past 9999-12-31.
    const TDateTime last = EncodeDate(9999, 12, 31), first = EncodeDate(1, 1, 1);
    const struct {
        const char* Name;
        TDateTime Value;
    } refused[] = {
        {"three million days on", EncodeDate(2024, 3, 13) + 3e6},
        {"eight hundred thousand days back", EncodeDate(2024, 3, 13) - 8e5},
        {"a moment that rounds past the last day", last + 0.9999999999},
        {"not a number", std::nan("")},
    };
    const std::string before = QueryText(File, "select group_concat(ID || ':' || ifnull(RQ, '-') || ':' || "
                                               "ifnull(BZ, '-'), ',') from KJJHSB");
    // Each case opens a fresh query, so it starts in browse on record 1.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        auto query = OpenQuery(Connection.get(), "select * from KJJHSB order by ID");
        query->Edit();
        query->FieldByName("RQ")->SetAsDateTime(c.Value);
        try {
            query->Post();
            ADD_FAILURE() << "an edit posted";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(e.Message().find("0001-01-01 to 9999-12-31"), std::string::npos) << e.Message();
        }
        // A refused Post keeps the edit open.
        EXPECT_EQ(query->State(), dsEdit);
        query->Cancel();
        query->Append();
        query->FieldByName("XMMC")->SetAsString("new");
        query->FieldByName("RQ")->SetAsDateTime(c.Value);
        EXPECT_THROW(query->Post(), EDatabaseError);
        query->Cancel();

        // The date of the second statement stops the first one too.
        TADOCommand command(nullptr);
        command.SetConnection(Connection.get());
        // The bad date sits in the second statement. The check of the file against before shows
        // that the first statement's change to BZ was not written either.
        command.SetCommandText("update KJJHSB set BZ = 'changed' where ID = 2; update KJJHSB set RQ = :d where ID = 1");
        command.Parameters()->ParamByName("d")->SetValue(Variant::FromDateTime(c.Value));
        EXPECT_THROW(command.Execute(), EDatabaseError);
        EXPECT_EQ(QueryText(File, "select group_concat(ID || ':' || ifnull(RQ, '-') || ':' || ifnull(BZ, '-'), ',') "
                                  "from KJJHSB"),
                  before);
    }

    // The calendar's ends store and read back.
    auto query = OpenQuery(Connection.get(), "select * from KJJHSB order by ID");
    query->Edit();
    query->FieldByName("RQ")->SetAsDateTime(first);
    query->Post();
    query->Next();
    query->Edit();
    // Unlike last + 0.9999999999, 23:59:59.999 stays on the last day, so it is stored and read
    // back whole.
    query->FieldByName("RQ")->SetAsDateTime(last + EncodeTime(23, 59, 59, 999));
    query->Post();
    auto again = OpenQuery(Connection.get(), "select RQ from KJJHSB order by ID");
    EXPECT_EQ(again->FieldByName("RQ")->AsDateTime(), first);
    again->Next();
    EXPECT_EQ(again->FieldByName("RQ")->AsDateTime(), last + EncodeTime(23, 59, 59, 999));
}

// Rows at Open are IDs 1 and 2. After the append and post, First reaches ID 1, which is renamed to
// 10. Next then reaches ID 2, which is deleted, leaving "3:third,10:renamed".
TEST_F(QueryTest, EditsWriteBackByKeyInTheOrderTheyHappen) {
    auto query = OpenQuery(Connection.get(), "select ID, XMMC, HF from KJJHSB order by ID");
    EXPECT_TRUE(query->CanModify());

    query->Append();
    query->FieldByName("XMMC")->SetAsString("third");
    query->Post(); // the table fills in the key and the default
    EXPECT_EQ(query->FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(query->FieldByName("HF")->AsString(), "none");

    query->First();
    query->Edit();
    query->FieldByName("ID")->SetAsInteger(10); // the key itself changes: the old key finds the row
    query->FieldByName("XMMC")->SetAsString("renamed");
    query->Post();
    query->Next();
    query->Delete();
    EXPECT_EQ(QueryText(File, "select group_concat(ID || ':' || XMMC, ',') from (select * from KJJHSB order by ID)"),
              "3:third,10:renamed");

    // After the delete the query stands on a remaining row. Clearing the not-null XMMC makes Post
    // throw while the dataset stays in edit.
    query->Edit();
    query->FieldByName("XMMC")->Clear();
    EXPECT_THROW(query->Post(), EDatabaseError); // XMMC is required
    EXPECT_EQ(query->State(), dsEdit);
    query->Cancel();

    // A row changed behind the dataset's back cannot be found by its old key.
    RunSql(File, "update KJJHSB set ID = 99 where ID = 3");
    query->Locate("ID", Variant(3), {});
    query->Edit();
    query->FieldByName("XMMC")->SetAsString("lost");
    EXPECT_THROW(query->Post(), EDatabaseError);
    query->Cancel();
}

// Another program stores the row between this read and its post: a column
// both changed is refused (the edit kept, nothing written), a row it
// deleted is told gone, and its change of another column stays beside this
// one's, which the record then shows.
TEST_F(QueryTest, APostOverAColumnAnotherProgramChangedSinceTheReadIsRefused) {
    const struct {
        const char* Meanwhile;
        const char* Statement;
        const char* Refusal; // the exception's class, empty for none
        const char* Stored;  // XMMC|BZ afterwards
    } cases[] = {
        {"the same column", "update KJJHSB set XMMC = 'theirs' where ID = 1", "EDatabaseRowChanged", "theirs|-"},
        {"the same column, emptied", "update KJJHSB set XMMC = '' where ID = 1", "EDatabaseRowChanged", "|-"},
        {"another column", "update KJJHSB set BZ = 'their note' where ID = 1", "", "mine|their note"},
        {"the row deleted", "delete from KJJHSB where ID = 1", "EDatabaseRowGone", "<none>"},
    };
    // c.Refusal names the exception's class. *c.Refusal is true only for a non-empty name, that
    // is, when a refusal is expected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Meanwhile);
        // Row 1 is rebuilt before each case because the previous case changed or deleted it.
        RunSql(File, "delete from KJJHSB where ID = 1; insert into KJJHSB (ID, XMMC) values (1, 'first')");
        auto query = OpenQuery(Connection.get(), "select ID, XMMC, BZ from KJJHSB order by ID");
        query->Edit();
        query->FieldByName("XMMC")->SetAsString("mine");
        RunSql(File, c.Statement);
        std::string refusal;
        try {
            query->Post();
        } catch (const EDatabaseRowChanged&) {
            refusal = "EDatabaseRowChanged";
        } catch (const EDatabaseRowGone&) {
            refusal = "EDatabaseRowGone";
        }
        EXPECT_EQ(refusal, c.Refusal);
        // A refused post stays in edit, and a successful one returns to browse. Either way the
        // record shows "mine".
        EXPECT_EQ(query->State(), *c.Refusal ? dsEdit : dsBrowse);
        EXPECT_EQ(query->FieldByName("XMMC")->AsString(), "mine");
        EXPECT_EQ(QueryText(File, "select XMMC || '|' || ifnull(BZ, '-') from KJJHSB where ID = 1"), c.Stored);
        // After a successful post the record shows the merged row: this edit's XMMC beside the
        // other program's BZ. A null BZ reads as "", hence ifnull(BZ, '').
        if (!*c.Refusal) {
            EXPECT_EQ(query->FieldByName("XMMC")->AsString() + "|" + query->FieldByName("BZ")->AsString(),
                      QueryText(File, "select XMMC || '|' || ifnull(BZ, '') from KJJHSB where ID = 1"));
        }
    }
}

// One program alone never meets the refusal: every kind of column saved
// twice in a row, each time to a new value, emptied or cleared, and values
// stored in forms this layer never writes, changed twice.
TEST_F(QueryTest, AnEditSavedTwiceInARowIsNeverRefused) {
    // Rows 3 and 4 hold values this layer never writes: six places in JE, texts in BL, QTY and
    // RATE, a date with no time, and 'soon'.
    RunSql(File, "insert into KJJHSB (ID, XMMC, JE, BL, QTY, RATE, RQ) values "
                 "(3, 'foreign', 1.123456, '12.5', '7', '2.5', '2024-05-01');"
                 "insert into KJJHSB (ID, XMMC, RQ) values (4, 'unreadable', 'soon')");
    // moment carries 0.3 ms beyond a whole second, a fraction that the round trip through the file
    // must not turn into a refusal.
    const TDateTime moment = EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 0) + 0.3 / MSecsPerDay;
    const struct {
        const char* Column;
        std::function<void(TField*, int)> Set; // the value of the round
    } columns[] = {
        {"XMMC", [](TField* F, int Round) { F->SetAsString(Round ? "二" : "一"); }},
        {"BZ", [](TField* F, int Round) { Round ? F->Clear() : F->SetAsString("note\r\nline"); }},
        {"JE", [](TField* F, int Round) { F->SetAsString(Round ? "0.0001" : "12345.6789"); }},
        {"BL", [](TField* F, int Round) { F->SetAsString(Round ? "" : "3.14"); }},
        {"QTY", [](TField* F, int Round) { F->SetAsInteger(Round ? -1 : 12); }},
        {"RATE", [](TField* F, int Round) { F->SetAsFloat(Round ? 0.1 : 1.0 / 3); }},
        {"SB", [](TField* F, int Round) { F->SetAsBoolean(Round == 0); }},
        {"RQ", [moment](TField* F, int Round) { F->SetAsDateTime(moment + Round); }},
        {"PIC", [](TField* F, int Round) { F->SetAsString(Round ? "" : std::string("\0\1", 2)); }},
        {"HF", [](TField* F, int Round) { F->SetAsString(Round ? "" : "x"); }},
    };
    auto query = OpenQuery(Connection.get(), "select * from KJJHSB order by ID");
    // Every row is edited: each column alone in each round, and then all columns together.
    for (; !query->Eof(); query->Next()) {
        SCOPED_TRACE(query->FieldByName("XMMC")->AsString());
        for (int round = 0; round < 2; ++round) {
            for (const auto& column : columns) {
                SCOPED_TRACE(column.Column);
                query->Edit();
                column.Set(query->FieldByName(column.Column), round);
                EXPECT_NO_THROW(query->Post());
                // If a Post did fail, Cancel would leave edit state, so the next column's Edit
                // still starts from browse.
                query->Cancel();
            }
            // All at once too, unchanged ones among them.
            query->Edit();
            for (const auto& column : columns)
                column.Set(query->FieldByName(column.Column), 1 - round);
            EXPECT_NO_THROW(query->Post());
            query->Cancel();
        }
    }
}

// 取消 after an edit shows the row as another program stored it since, and
// the next edit of the same column starts from that; a row it deleted is
// told gone and stays as read.
TEST_F(QueryTest, RefreshRecordReadsTheEditedRowAsStoredNow) {
    auto query = OpenQuery(Connection.get(), "select ID, XMMC, BZ from KJJHSB order by ID");
    query->Next();
    const std::string second = query->Bookmark();
    query->First();
    // RefreshRecord needs edit or insert state, so it throws while browsing.
    EXPECT_THROW(query->RefreshRecord(), EDatabaseError); // browsing
    query->Edit();
    query->FieldByName("XMMC")->SetAsString("mine");
    RunSql(File, "update KJJHSB set XMMC = 'theirs', BZ = 'note' where ID = 1");
    // It returns true because the row was still there. The edited XMMC keeps "mine", and Cancel
    // then shows the stored "theirs|note".
    EXPECT_TRUE(query->RefreshRecord());
    EXPECT_EQ(query->FieldByName("XMMC")->AsString(), "mine"); // the edit keeps its own
    query->Cancel();
    EXPECT_EQ(query->FieldByName("XMMC")->AsString() + "|" + query->FieldByName("BZ")->AsString(), "theirs|note");
    // The position and the bookmark of record 2 survive the refresh.
    EXPECT_EQ(query->RecNo(), 1);
    EXPECT_TRUE(query->BookmarkValid(second));
    query->Edit();
    query->FieldByName("XMMC")->SetAsString("mine");
    // The refresh took in the other program's XMMC, so this post over the same column is not
    // refused.
    EXPECT_NO_THROW(query->Post());
    EXPECT_EQ(QueryText(File, "select XMMC || '|' || BZ from KJJHSB where ID = 1"), "mine|note");

    query->Edit();
    query->FieldByName("XMMC")->SetAsString("again");
    RunSql(File, "delete from KJJHSB where ID = 1");
    // Because the row is gone, it returns false. Cancel shows the row as last read, "mine".
    EXPECT_FALSE(query->RefreshRecord());
    query->Cancel();
    EXPECT_EQ(query->FieldByName("XMMC")->AsString(), "mine");
}

TEST_F(QueryTest, TablesWithoutAKeyWriteBackByRowid) {
    auto query = OpenQuery(Connection.get(), "select * from NOKEY");
    // The select has only A and B, so FieldCount is 2.
    ASSERT_EQ(query->FieldCount(), 2); // the rowid travels hidden
    // The two rows are identical. Only the hidden rowid tells them apart, so the update reaches
    // just the second one, giving "x,y".
    query->Next();
    query->Edit();
    query->FieldByName("A")->SetAsString("y");
    query->Post();
    EXPECT_EQ(QueryText(File, "select group_concat(A, ',') from (select A from NOKEY order by rowid)"), "x,y");
    query->First();
    query->Delete();
    EXPECT_EQ(QueryText(File, "select group_concat(A, ',') from NOKEY"), "y");
    // The appended row is written by its new rowid, and the Edit after Post finds it again the
    // same way, giving "y1,z3".
    query->Append();
    query->FieldByName("A")->SetAsString("z");
    query->Post();
    query->Edit();
    query->FieldByName("B")->SetAsInteger(3);
    query->Post();
    EXPECT_EQ(QueryText(File, "select group_concat(A || B, ',') from NOKEY"), "y1,z3");

    // A text primary key that the result does not include: the rowid again.
    auto names = OpenQuery(Connection.get(), "select NAME from CODES");
    names->Edit();
    names->FieldByName("NAME")->SetAsString("uno");
    names->Post();
    EXPECT_EQ(QueryText(File, "select NAME from CODES where CODE = '01'"), "uno");
}

// Each of these results refuses changes, both for the whole dataset and for its first field.
TEST_F(QueryTest, JoinsAndGroupsAreReadOnly) {
    for (const char* sql : {"select K.ID, C.NAME from KJJHSB K, CODES C", "select K.ID from KJJHSB K join CODES C on 1",
                            "select count(*) as N from KJJHSB", "select distinct XMMC from KJJHSB",
                            "select ID from KJJHSB union select 5"}) {
        auto query = OpenQuery(Connection.get(), sql);
        EXPECT_FALSE(query->CanModify()) << sql;
        EXPECT_THROW(query->Edit(), EDatabaseError) << sql;
        EXPECT_FALSE(query->Fields()[0]->CanModify()) << sql;
    }
    // OpenQuery given a statement that is not a select throws.
    EXPECT_THROW(OpenQuery(Connection.get(), "update KJJHSB set BZ = 'x'"), EDatabaseError);
}

TEST_F(QueryTest, RefreshAndRequeryReadTheTableAgain) {
    TADODataSet dataSet(nullptr);
    dataSet.SetConnection(Connection.get());
    dataSet.SetCommandText("select * from KJJHSB order by ID");
    dataSet.Open();
    dataSet.Next();
    // The command text cannot change while the dataset is open.
    EXPECT_THROW(dataSet.SetCommandText("select 1"), EDatabaseError); // not while open
    RunSql(File, "update KJJHSB set XMMC = 'changed' where ID = 2; insert into KJJHSB (ID, XMMC) values (0, 'zero')");
    // Refresh reads the table again but stays on ID 2, so the changed name shows even though the
    // new ID 0 now sorts first.
    dataSet.Refresh();
    EXPECT_EQ(dataSet.RecordCount(), 3);
    EXPECT_EQ(dataSet.FieldByName("XMMC")->AsString(), "changed"); // still on ID 2
    // Requery starts over on the first record, which is now ID 0, with Bof set.
    dataSet.Requery();
    EXPECT_EQ(dataSet.FieldByName("ID")->AsInteger(), 0);
    EXPECT_TRUE(dataSet.Bof());
}

} // namespace
