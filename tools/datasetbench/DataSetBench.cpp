// Opens "select * from" a 100,000-row table into a query and walks it with
// Next, and times the sqlite3 shell reading the same query in the same run.
// Five runs of each, taken in turns (the query first in the first run); the
// times are each side's median. Bytes per row is what the process's resident
// memory grew by while the query opened the first time, over the rows.
// Usage: datasetbench [rows]
#include <sqlite3.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data/ADODB.h"
#include "platform/rtl/FileUtils.h"
#include "tools/benchsupport/BenchRuns.h"

namespace {

// With an odd count, each median is a single run's figure rather than the mean of two.
constexpr int Runs = 5;

// All inserts run inside one transaction, through one prepared statement that is rebound and reset
// for each row. Row 12, for example, gets amount 15.0, qty 12, made "2024-10-12 08:30:00".
void CreateTable(const std::string& FileName, int Rows) {
    sqlite3* Db = nullptr;
    sqlite3_open(FileName.c_str(), &Db);
    sqlite3_exec(Db,
                 "create table t (id integer primary key, name varchar(50), amount money, made datetime, "
                 "qty integer, note varchar(100)); begin;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* Insert = nullptr;
    sqlite3_prepare_v2(Db, "insert into t values (?, ?, ?, ?, ?, ?)", -1, &Insert, nullptr);
    for (int i = 1; i <= Rows; ++i) {
        std::string Name = "project " + std::to_string(i);
        std::string Made = "2024-" + std::to_string(10 + i % 3) + "-1" + std::to_string(i % 10) + " 08:30:00";
        sqlite3_bind_int(Insert, 1, i);
        sqlite3_bind_text(Insert, 2, Name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(Insert, 3, i * 1.25);
        sqlite3_bind_text(Insert, 4, Made.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(Insert, 5, i % 97);
        // The literal lives for the whole program, so SQLITE_STATIC is enough. Name and Made are
        // locals, so SQLite is told to copy them with SQLITE_TRANSIENT.
        sqlite3_bind_text(Insert, 6, "a note of moderate length for every row", -1, SQLITE_STATIC);
        sqlite3_step(Insert);
        sqlite3_reset(Insert);
    }
    sqlite3_finalize(Insert);
    sqlite3_exec(Db, "commit;", nullptr, nullptr, nullptr);
    sqlite3_close(Db);
}

// The second field of /proc/self/statm counts resident pages, so it is multiplied by the page size
// to get bytes.
long long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace

int main(int argc, char** argv) {
    int Rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    TTempFile File({}, "datasetbench", ".mdb");
    CreateTable(File.FileName(), Rows);

    TADOConnection Connection(nullptr);
    Connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File.FileName() +
                                   ";Mode=Share Deny None;");
    Connection.Open();

    struct TDataSetRun {
        double OpenMs = 0;
        double WalkMs = 0;
        double BytesPerRow = 0;
        long long Sum = 0;
        int Walked = 0;
    };
    // The shell's output goes to /dev/null, so its figure covers reading and formatting but not a
    // terminal.
    const std::string Command = "sqlite3 '" + File.FileName() + "' 'select * from t' > /dev/null";
    int ShellResult = 0;
    const auto turns = bench::RunInTurns(
        Runs,
        [&](int) {
            TDataSetRun run;
            TADOQuery Query(nullptr);
            Query.SetConnection(&Connection);
            Query.SQL()->SetText("select * from t");
            // Memory is sampled only around Open and divided by Rows, so the walk's own use is not
            // counted.
            const long long ResidentBefore = ResidentBytes();
            run.OpenMs = bench::Milliseconds([&] { Query.Open(); });
            run.BytesPerRow = double(ResidentBytes() - ResidentBefore) / Rows;
            run.WalkMs = bench::Milliseconds([&] {
                TField* Qty = Query.FieldByName("qty");
                for (Query.First(); !Query.Eof(); Query.Next()) {
                    run.Sum += Qty->AsInteger();
                    ++run.Walked;
                }
            });
            return run;
        },
        [&](int) { return bench::Milliseconds([&] { ShellResult |= std::system(Command.c_str()); }); });

    const double OpenSeconds = bench::Median(turns.Ours, &TDataSetRun::OpenMs) / 1000;
    const double WalkSeconds = bench::Median(turns.Ours, &TDataSetRun::WalkMs) / 1000;
    // This is the median of each run's open + walk sum. It can differ from the sum of the two
    // medians above.
    std::vector<double> Totals;
    for (const TDataSetRun& run : turns.Ours)
        Totals.push_back(run.OpenMs + run.WalkMs);
    const double DataSetSeconds = bench::Median(Totals) / 1000;
    const double ShellSeconds = bench::Median(turns.Peer) / 1000;
    // Row count, checksum and memory come from run 0, the only run where the query opens first in
    // the process.
    const TDataSetRun& First = turns.Ours.front();

    std::printf("rows: %d (walked %d, checksum %lld)\n", Rows, First.Walked, First.Sum);
    std::printf("dataset open:        %8.3f s  %12.0f rows/s\n", OpenSeconds, Rows / OpenSeconds);
    std::printf("dataset walk (Next): %8.3f s  %12.0f rows/s\n", WalkSeconds, Rows / WalkSeconds);
    std::printf("dataset open + walk: %8.3f s  %12.0f rows/s\n", DataSetSeconds, Rows / DataSetSeconds);
    std::printf("dataset memory:      %8.0f bytes per row\n", First.BytesPerRow);
    if (ShellResult == 0)
        std::printf("sqlite3 shell:       %8.3f s  %12.0f rows/s\n", ShellSeconds, Rows / ShellSeconds);
    else
        std::printf("sqlite3 shell:       not available (exit %d)\n", ShellResult);
    return 0;
}
