// Column lists come from SQLite's table_info of each schema.
#include "app/DatabaseCopy.h"

#include "app/ImportStaging.h"
#include "app/PackagedFiles.h"
#include "app/WriteFailure.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

namespace {

std::vector<std::string> TableColumns(TADOConnection* Connection, const std::string& Schema, const std::string& Table) {
    TADOQuery query(nullptr);
    query.SetConnection(Connection);
    query.SQL()->SetText("select name from pragma_table_info(:TableName, :SchemaName)");
    query.Parameters()->ParamByName("TableName")->SetValue(Table);
    query.Parameters()->ParamByName("SchemaName")->SetValue(Schema);
    query.Open();
    std::vector<std::string> columns;
    for (; !query.Eof(); query.Next())
        columns.push_back(query.Fields()[0]->AsString());
    if (columns.empty()) throw EDatabaseError("no such table: " + Schema + "." + Table);
    return columns;
}

std::string Lower(std::string S) {
    for (char& c : S)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return S;
}

// FileName copied from Template, with no file of an earlier export beside it:
// its journals and the copies under way that a killed export left.
const std::string& MadeAfresh(const std::string& Template, const std::string& FileName) {
    const std::string folder = ExtractFilePath(FileName);
    // A work folder that is a link goes as one, before anything of an earlier
    // export is removed there: what it leads to is not ours.
    if (!UnlinkWorkRoot(ExcludeTrailingPathDelimiter(folder)) || !ForceDirectories(folder))
        ExportWriteFailed(FileName, errno);
    // The journal goes before its database: without the database, no
    // later open takes it for the new copy's.
    for (const char* suffix : {"-journal", "-wal", "-shm", ""})
        if (::unlink((FileName + suffix).c_str()) != 0 && errno != ENOENT) ExportWriteFailed(FileName, errno);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (IsCopyUnderWay(entry.path().filename().string(), ExtractFileName(FileName)))
            std::filesystem::remove(entry.path(), error);
    if (!CopyFile(Template, FileName, true)) ExportWriteFailed(FileName, errno);
    return FileName;
}

// The columns of Target.Table that a copy from Source.Table writes, and the
// expression each takes: its own name in Source (qualified by Qualifier
// when given) or its expression in Values.
std::pair<std::string, std::string> CopiedColumns(TADOConnection* Connection, const std::string& Table,
                                                  const std::string& Target, const std::string& Source,
                                                  const std::string& Qualifier,
                                                  const std::map<std::string, std::string>& Values) {
    std::set<std::string> sourceColumns;
    for (const std::string& column : TableColumns(Connection, Source, Table))
        sourceColumns.insert(Lower(column));
    std::map<std::string, std::string> values;
    for (const auto& [column, expression] : Values)
        values[Lower(column)] = expression;
    std::string columns, selected;
    for (const std::string& column : TableColumns(Connection, Target, Table)) {
        const auto value = values.find(Lower(column));
        if (value == values.end() && !sourceColumns.count(Lower(column))) continue;
        if (!columns.empty()) {
            columns += ",";
            selected += ",";
        }
        columns += SQLQuotedName(column);
        selected += value != values.end() ? value->second
                    : Qualifier.empty()   ? SQLQuotedName(column)
                                          : Qualifier + "." + SQLQuotedName(column);
    }
    if (columns.empty()) throw EDatabaseError("no common column in " + Table);
    return {columns, selected};
}

// Keys as a JSON array of texts, for json_each.
std::string JsonTexts(const std::vector<std::string>& Keys) {
    std::string array = "[";
    for (const std::string& key : Keys) {
        array += array.size() > 1 ? ",\"" : "\"";
        for (const char c : key) {
            if (c == '"' || c == '\\') {
                array += '\\';
                array += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                array += escaped;
            } else {
                array += c;
            }
        }
        array += '"';
    }
    return array + "]";
}

} // namespace

std::string InKeyList(const std::string& Parameter) {
    return " in (select value from json_each(:" + Parameter + "))";
}

std::string KeyList(const std::vector<Int64>& Keys) {
    std::string list = "[";
    for (const Int64 key : Keys)
        list.append(list.size() > 1 ? "," : "").append(std::to_string(key));
    return list + "]";
}

std::string CopyRowsByNameSQL(TADOConnection* Connection, const std::string& Table, const std::string& Target,
                              const std::string& Source, const std::string& Where,
                              const std::map<std::string, std::string>& Values) {
    const auto [columns, selected] = CopiedColumns(Connection, Table, Target, Source, {}, Values);
    const std::string table = SQLQuotedName(Table);
    std::string sql = "insert into " + SQLQuotedName(Target) + "." + table + " (" + columns + ") select " + selected +
                      " from " + SQLQuotedName(Source) + "." + table;
    if (!Where.empty()) sql += " where " + Where;
    return sql;
}

TCopiedKeys::TCopiedKeys(TADOConnection* Connection, const std::vector<std::string>& Keys) : FConnection(Connection) {
    // The keys keep no type of their own: each meets a column as a text
    // bound alone would.
    FConnection->Execute("create temp table " + std::string(TableName) + " (Position integer primary key, Key)");
    TADOCommand fill(nullptr);
    fill.SetConnection(FConnection);
    fill.SetCommandText("insert into temp." + std::string(TableName) +
                        " (Key) select value from json_each(:Keys) order by key");
    fill.Parameters()->ParamByName("Keys")->SetValue(JsonTexts(Keys));
    fill.Execute();
}

TCopiedKeys::~TCopiedKeys() {
    const size_t listings = FCopies.size();
    FCopies.clear();
    try {
        for (size_t listing = 0; listing < listings; ++listing)
            FConnection->Execute("drop table temp." + ListingName(listing));
        FConnection->Execute("drop table temp." + std::string(TableName));
    } catch (...) {
        // Inside a transaction that fails, its rollback takes the tables too.
    }
}

std::string TCopiedKeys::ListingName(size_t Listing) {
    return std::string(TableName) + "Rows" + std::to_string(Listing);
}

int TCopiedKeys::ListRows(const std::string& Table, const std::string& Target, const std::string& Source,
                          const std::string& KeyColumn) {
    const std::string listing = ListingName(FCopies.size());
    // The keys are the outer loop, in their order; each finds its rows
    // through an index on KeyColumn, the table's own or one SQLite makes
    // for the statement. Where the table's own index holds at most one row
    // a key, the rows already come in the order asked for: nothing is sorted.
    FConnection->Execute("create temp table " + listing + " as select listed.Position as Position, copied.rowid as " +
                         "Row from temp." + TableName + " as listed cross join " + SQLQuotedName(Source) + "." +
                         SQLQuotedName(Table) + " as copied on copied." + SQLQuotedName(KeyColumn) +
                         " = listed.Key order by listed.Position, copied.rowid");
    // A run of keys finds its rows through their positions, in listed order.
    FConnection->Execute("create index temp." + listing + "_Position on " + listing + " (Position)");
    const auto [columns, selected] = CopiedColumns(FConnection, Table, Target, Source, "copied", {});
    auto copy = std::make_unique<TADOCommand>(nullptr);
    copy->SetConnection(FConnection);
    copy->SetPrepared(true);
    copy->SetCommandText("insert into " + SQLQuotedName(Target) + "." + SQLQuotedName(Table) + " (" + columns +
                         ") select " + selected + " from temp." + listing + " as listed cross join " +
                         SQLQuotedName(Source) + "." + SQLQuotedName(Table) +
                         " as copied on copied.rowid = listed.Row where listed.Position between :First and :Last" +
                         " order by listed.Position, listed.rowid");
    FCopies.push_back(std::move(copy));
    return int(FCopies.size() - 1);
}

void TCopiedKeys::CopyRows(int Listing, size_t First, size_t Last) {
    TADOCommand& copy = *FCopies.at(size_t(Listing));
    // Positions count from 1, as the keys' table numbers them.
    copy.Parameters()->ParamByName("First")->SetValue(Int64(First + 1));
    copy.Parameters()->ParamByName("Last")->SetValue(Int64(Last + 1));
    copy.Execute();
}

std::vector<std::string> TCopiedKeys::Missing(const std::string& Table, const std::string& KeyColumn) const {
    TADOQuery missing(nullptr);
    missing.SetConnection(FConnection);
    missing.SQL()->SetText("select Key from temp." + std::string(TableName) +
                           " as listed where not exists (select 1 from main." + SQLQuotedName(Table) + " where " +
                           SQLQuotedName(KeyColumn) + " = listed.Key) order by Position");
    std::vector<std::string> keys;
    for (missing.Open(); !missing.Eof(); missing.Next())
        keys.push_back(missing.Fields()[0]->AsString());
    return keys;
}

TAttachedDatabase::TAttachedDatabase(TADOConnection* Connection, const std::string& FileName, const std::string& Alias,
                                     bool ReadOnly)
    : FConnection(Connection), FAlias(Alias) {
    FConnection->Attach(FileName, FAlias, ReadOnly);
}

TAttachedDatabase::~TAttachedDatabase() {
    if (!FAttached || !FConnection->Connected() || FConnection->InTransaction()) return;
    try {
        FConnection->Detach(FAlias);
    } catch (...) {
        // The connection closes soon enough; the error that brought us here counts.
    }
}

void TAttachedDatabase::Detach() {
    if (!FAttached) return;
    FAttached = false;
    FConnection->Detach(FAlias);
}

TTransferFile::TTransferFile(TADOConnection* Connection, const std::string& Template, const std::string& FileName,
                             const std::string& Alias) try
    : TAttachedDatabase(Connection, MadeAfresh(Template, FileName), Alias) {
    const std::string schema = SQLQuotedName(Alias);
    Connection->Execute("PRAGMA " + schema + ".journal_mode=MEMORY; PRAGMA " + schema + ".synchronous=OFF");
} catch (const EInOutError&) {
    throw;
} catch (const EDatabaseReplaced&) {
    throw; // the connection's file, not this one
} catch (const std::exception& failure) {
    // A disk that fails or fills as the file is attached is told by that
    // cause, as under the writes that fill it; the database's own text is
    // for no user.
    const TFailureCause cause = FailureCause(failure);
    if (cause == TFailureCause::DiskError || cause == TFailureCause::DiskFull) throw;
    ExportWriteFailed(FileName, errno);
}
