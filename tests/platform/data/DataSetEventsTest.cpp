// The order of dataset events, data-source events and data-link
// notifications for each operation, as one table.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "tests/support/ScratchQuery.h"

namespace {

// Each test builds a fresh TWorld, so a file, connection, query, source, link and log never carry
// over from one row to the next. Log is declared before Link, which is built with it, so the log
// is constructed first and destroyed after the link.
struct TWorld {
    TScratchFolder Folder;
    std::unique_ptr<TADOConnection> Connection;
    std::unique_ptr<TADOQuery> Query;
    std::unique_ptr<TDataSource> Source;
    TEventLog Log;
    std::unique_ptr<TRecordingLink> Link;

    // The query is only set up here, not opened. Ordering by ID puts IDs 1, 2 and 3 at records 1
    // to 3, so MoveBy(2) from the first record always lands on the last one. Table E stays empty
    // for the case that opens an empty result.
    explicit TWorld(const char* Sql = "select * from T order by ID") {
        std::string file = Folder / "data.mdb";
        RunSql(file,
               "create table T (ID integer primary key, Name varchar(20));"
               "insert into T values (1, 'one'); insert into T values (2, 'two'); insert into T values (3, 'three');"
               "create table E (ID integer primary key);");
        // The connection is made after RunSql, so the file already holds both tables.
        Connection = Connect(file);
        Query = std::make_unique<TADOQuery>(nullptr);
        Query->SetConnection(Connection.get());
        Query->SQL()->SetText(Sql);
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Query.get());
        Link = std::make_unique<TRecordingLink>(Log);
        Link->SetDataSource(Source.get());
        // From here on, every event of the query and the source, and every notification of the
        // link, is appended to the one Log, in the order it happened.
        RecordDataSetEvents(Query.get(), Source.get(), Log);
    }
};

// A row of the table. Log is cleared between Prepare and Act, so Expected lists only what Act
// caused, never the events of opening or of the preparation.
struct TEventCase {
    const char* Operation;
    std::function<void(TWorld&)> Prepare; // before recording starts (the query is open unless it closes it)
    std::function<void(TWorld&)> Act;
    TEventLog Expected;
};

// A function-local static is built once, on the first call, and is then shared. Compare two rows.
// "Next on the last record, reached by moving" still fires the scroll events, with a distance of
// 0. "Next at EOF" already stands past the end after Last and Next, so only BeforeScroll fires.
const std::vector<TEventCase>& EventCases() {
    static const std::vector<TEventCase> cases = {
        {"Open a non-empty result",
         [](TWorld& W) { W.Query->Close(); },
         [](TWorld& W) { W.Query->Open(); },
         {"BeforeOpen", "link.ActiveChanged", "OnStateChange", "OnDataChange", "AfterOpen", "AfterScroll"}},
        {"Open an empty result",
         [](TWorld& W) {
             // The SQL text is changed only after Close. The reopen then reads table E, which has
             // no rows, so its list ends at AfterOpen with no AfterScroll, unlike the non-empty
             // case.
             W.Query->Close();
             W.Query->SQL()->SetText("select * from E");
         },
         [](TWorld& W) { W.Query->Open(); },
         {"BeforeOpen", "link.ActiveChanged", "OnStateChange", "OnDataChange", "AfterOpen"}},
        {"Close",
         nullptr,
         [](TWorld& W) { W.Query->Close(); },
         {"BeforeClose", "link.ActiveChanged", "OnStateChange", "AfterClose"}},
        {"Next",
         nullptr,
         [](TWorld& W) { W.Query->Next(); },
         {"BeforeScroll", "link.DataSetScrolled(1)", "OnDataChange", "AfterScroll"}},
        {"Next on the last record, reached by moving",
         [](TWorld& W) { W.Query->MoveBy(2); },
         [](TWorld& W) { W.Query->Next(); },
         {"BeforeScroll", "link.DataSetScrolled(0)", "OnDataChange", "AfterScroll"}},
        {"Next at EOF",
         [](TWorld& W) { W.Query->Last(), W.Query->Next(); },
         [](TWorld& W) { W.Query->Next(); },
         {"BeforeScroll"}},
        {"First",
         [](TWorld& W) { W.Query->Last(); },
         [](TWorld& W) { W.Query->First(); },
         {"BeforeScroll", "link.DataSetChanged", "OnDataChange", "AfterScroll"}},
        {"Edit",
         nullptr,
         [](TWorld& W) { W.Query->Edit(); },
         {"BeforeEdit", "link.EditingChanged", "OnStateChange", "link.RecordChanged(nil)", "OnDataChange",
          "AfterEdit"}},
        {"Set a field while editing",
         [](TWorld& W) { W.Query->Edit(); },
         [](TWorld& W) { W.Query->FieldByName("Name")->SetAsString("uno"); },
         {"link.RecordChanged(Name)", "OnDataChange(Name)"}},
        {"Post",
         [](TWorld& W) { W.Query->Edit(), W.Query->FieldByName("Name")->SetAsString("uno"); },
         [](TWorld& W) { W.Query->Post(); },
         {"link.UpdateData", "BeforePost", "link.EditingChanged", "OnStateChange", "link.DataSetChanged",
          "OnDataChange", "AfterPost"}},
        {"Cancel an edit",
         [](TWorld& W) { W.Query->Edit(); },
         [](TWorld& W) { W.Query->Cancel(); },
         {"BeforeCancel", "link.EditingChanged", "OnStateChange", "link.DataSetChanged", "OnDataChange",
          "AfterCancel"}},
        {"Insert",
         nullptr,
         [](TWorld& W) { W.Query->Insert(); },
         {"BeforeInsert", "BeforeScroll", "link.EditingChanged", "OnStateChange", "OnNewRecord", "link.DataSetChanged",
          "OnDataChange", "AfterInsert", "AfterScroll"}},
        {"Append",
         nullptr,
         [](TWorld& W) { W.Query->Append(); },
         {"BeforeInsert", "BeforeScroll", "link.EditingChanged", "OnStateChange", "OnNewRecord", "link.DataSetChanged",
          "OnDataChange", "AfterInsert", "AfterScroll"}},
        {"Cancel an insert",
         [](TWorld& W) { W.Query->Insert(); },
         [](TWorld& W) { W.Query->Cancel(); },
         {"BeforeCancel", "BeforeScroll", "link.EditingChanged", "OnStateChange", "link.DataSetChanged", "OnDataChange",
          "AfterCancel", "AfterScroll"}},
        {"Move a field",
         nullptr,
         [](TWorld& W) { W.Query->FieldByName("Name")->SetIndex(0); },
         {"link.LayoutChanged", "OnDataChange"}},
        {"Delete",
         nullptr,
         [](TWorld& W) { W.Query->Delete(); },
         {"BeforeDelete", "BeforeScroll", "link.DataSetChanged", "OnDataChange", "AfterDelete", "AfterScroll"}},
        {"Next while editing a modified record posts first",
         [](TWorld& W) { W.Query->Edit(), W.Query->FieldByName("Name")->SetAsString("uno"); },
         [](TWorld& W) { W.Query->Next(); },
         {"link.UpdateData", "link.UpdateData", "BeforePost", "link.EditingChanged", "OnStateChange",
          "link.DataSetChanged", "OnDataChange", "AfterPost", "BeforeScroll", "link.DataSetScrolled(1)", "OnDataChange",
          "AfterScroll"}},
        {"Next while editing an unmodified record cancels first",
         [](TWorld& W) { W.Query->Edit(); },
         [](TWorld& W) { W.Query->Next(); },
         {"link.UpdateData", "BeforeCancel", "link.EditingChanged", "OnStateChange", "link.DataSetChanged",
          "OnDataChange", "AfterCancel", "BeforeScroll", "link.DataSetScrolled(1)", "OnDataChange", "AfterScroll"}},
    };
    return cases;
}

// All rows run inside one test. The streamed Operation names the row whose sequence differed.
TEST(DataSetEvents, EachOperationReportsInTheFrameworksOrder) {
    for (const TEventCase& row : EventCases()) {
        TWorld world;
        // The query is opened before Prepare because every Prepare assumes an open dataset, apart
        // from those that close it first.
        world.Query->Open();
        if (row.Prepare) row.Prepare(world);
        // Dropping the events of Open and Prepare here is what lets each Expected start at the
        // first event of Act.
        world.Log.clear();
        row.Act(world);
        EXPECT_EQ(world.Log, row.Expected) << row.Operation;
    }
}

// A control keeping the records' values tells a jump from a change by it,
// and a control marking the record actions take tells the records read anew
// or a new record posted, after which the dataset chose the current record.
TEST(DataSetEvents, ChangeAndPlaceCountsGrowWithAChangeOfTheRecordsNotWithAMove) {
    // Changes and Places say whether ChangeCount and PlaceCount should differ after Act. In the
    // table only a posted insert, a requery and a reopen move PlaceCount, while every case except
    // the moves and a bare Edit moves ChangeCount.
    const struct {
        const char* Operation;
        std::function<void(TADOQuery&)> Act;
        bool Changes;
        bool Places;
    } cases[] = {
        {"moves and jumps",
         [](TADOQuery& D) {
             // The comma operator runs these calls left to right. The whole chain is one case, so
             // none of these moves or jumps may move either count.
             D.Next(), D.Last(), D.First(), D.SetRecNo(2);
             D.Locate("ID", 3, {});
         },
         false, false},
        {"an edit begun", [](TADOQuery& D) { D.Edit(); }, false, false},
        {"a post", [](TADOQuery& D) { D.Edit(), D.FieldByName("Name")->SetAsString("uno"), D.Post(); }, true, false},
        {"a cancelled edit", [](TADOQuery& D) { D.Edit(), D.Cancel(); }, true, false},
        {"an insert", [](TADOQuery& D) { D.Insert(); }, true, false},
        {"a cancelled insert", [](TADOQuery& D) { D.Insert(), D.Cancel(); }, true, false},
        {"a posted insert", [](TADOQuery& D) { D.Insert(), D.FieldByName("ID")->SetAsInteger(9), D.Post(); }, true,
         true},
        {"a delete", [](TADOQuery& D) { D.Delete(); }, true, false},
        {"a refresh", [](TADOQuery& D) { D.Refresh(); }, true, false},
        {"a requery", [](TADOQuery& D) { D.Requery(); }, true, true},
        {"a filter", [](TADOQuery& D) { D.SetFilter("ID > 1"), D.SetFiltered(true); }, true, false},
        {"a reopen", [](TADOQuery& D) { D.Close(), D.Open(); }, true, true},
    };
    // Both counts are taken after Open, so opening is never counted. The test compares with !=, so
    // it checks only whether a count moved, not by how much.
    for (const auto& c : cases) {
        TWorld world;
        world.Query->Open();
        const Int64 changes = world.Query->ChangeCount();
        const Int64 places = world.Query->PlaceCount();
        c.Act(*world.Query);
        EXPECT_EQ(world.Query->ChangeCount() != changes, c.Changes) << c.Operation;
        EXPECT_EQ(world.Query->PlaceCount() != places, c.Places) << c.Operation;
    }
}

// From the event table, link.UpdateData comes before BeforePost. A value an editor writes in
// OnUpdateData is therefore already in the record when BeforePost reads it, and it is what reaches
// the file.
TEST(DataSetEvents, EditorsWriteTheirTextBeforeBeforePost) {
    TWorld world;
    world.Query->Open();
    world.Query->Edit();
    // The handler is set after Edit, so only the Post below triggers it.
    world.Link->OnUpdateData = [&world] { world.Query->FieldByName("Name")->SetAsString("from the editor"); };
    std::string seenInBeforePost;
    world.Query->BeforePost = [&](TDataSet* D) { seenInBeforePost = D->FieldByName("Name")->AsString(); };
    world.Query->Post();
    EXPECT_EQ(seenInBeforePost, "from the editor");
    // The value is read back from the file itself, not from the dataset, to show that the editor's
    // text was actually stored.
    EXPECT_EQ(QueryText(world.Folder / "data.mdb", "select Name from T where ID = 1"), "from the editor");
}

// Each before-event raises Abort in turn. The test checks that the operation left no trace: the
// state, the pending value, the file, the position or the active flag.
TEST(DataSetEvents, AbortInABeforeEventLeavesEverythingAsItWas) {
    TWorld world;
    world.Query->Open();
    world.Query->Edit();
    world.Query->FieldByName("Name")->SetAsString("changed");
    world.Query->BeforePost = [](TDataSet*) { Abort(); };
    EXPECT_THROW(world.Query->Post(), EAbort);
    EXPECT_EQ(world.Query->State(), dsEdit);
    EXPECT_EQ(world.Query->FieldByName("Name")->AsString(), "changed");
    EXPECT_EQ(QueryText(world.Folder / "data.mdb", "select Name from T where ID = 1"), "one");
    // The handler is removed before Cancel so that later steps never meet it. Cancel returns the
    // dataset to browse on record 1, which is where the Next below starts.
    world.Query->BeforePost = nullptr;
    world.Query->Cancel();

    world.Query->BeforeScroll = [](TDataSet*) { Abort(); };
    EXPECT_THROW(world.Query->Next(), EAbort);
    // Next was stopped before it moved, so the record is still the first one.
    EXPECT_EQ(world.Query->RecNo(), 1);
    world.Query->BeforeScroll = nullptr;

    world.Query->BeforeClose = [](TDataSet*) { Abort(); };
    EXPECT_THROW(world.Query->Close(), EAbort);
    EXPECT_TRUE(world.Query->Active());
    world.Query->BeforeClose = nullptr;
}

// Nested disabling holds back the link and source notifications until the outermost level ends.
// They are then reported once, not once per operation.
TEST(DataSetEvents, DisableControlsNestsAndCatchesUpOnce) {
    TWorld world;
    world.Query->Open();
    world.Log.clear();
    {
        // After the inner scope ends, the outer one still holds the controls disabled, so the Edit
        // and Post below stay silent as well.
        TDisableControlsScope outer(world.Query.get());
        {
            TDisableControlsScope inner(world.Query.get());
            world.Query->Next();
            world.Query->Last();
        }
        world.Query->Edit();
        world.Query->FieldByName("Name")->SetAsString("quiet");
        world.Query->Post();
        // Only the dataset's own events fire while controls are disabled.
        for (const std::string& entry : world.Log)
            EXPECT_EQ(entry.find("link."), std::string::npos) << entry;
        // The log is cleared while still inside the outer scope. What follows is then only what
        // leaving that scope sends: one DataSetChanged and one OnDataChange for two moves, an edit
        // and a post.
        world.Log.clear();
    }
    EXPECT_EQ(world.Log, (TEventLog{"link.DataSetChanged", "OnDataChange"}));

    world.Log.clear();
    // With a manual pair, BeforeEdit and AfterEdit fire at once. The editing and state
    // notifications wait for EnableControls, and after them comes a DataSetChanged in place of the
    // RecordChanged(nil) that a plain Edit sends.
    world.Query->DisableControls();
    world.Query->Edit();
    world.Query->EnableControls();
    EXPECT_EQ(world.Log, (TEventLog{"BeforeEdit", "AfterEdit", "link.EditingChanged", "OnStateChange",
                                    "link.DataSetChanged", "OnDataChange"}));
    // Cancel returns to browse, so the exception check below starts from a settled dataset.
    world.Query->Cancel();

    // An exception inside the scope still enables the controls.
    try {
        // The scope's destructor runs while the exception unwinds, and it re-enables the controls.
        TDisableControlsScope scope(world.Query.get());
        throw EAbort();
    } catch (const EAbort&) {
    }
    EXPECT_FALSE(world.Query->ControlsDisabled());
}

} // namespace
