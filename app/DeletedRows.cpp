// One statement per table takes every key at once (a JSON array that SQLite
// unpacks), so a delete of tens of thousands of rows scans a table without
// an index on its key column once, not once a row.
#include "app/DeletedRows.h"

#include "app/DatabaseCopy.h"
#include "app/ImportStaging.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/FileUtils.h"

void DeleteRowsAndFolders(TADOConnection* Connection, const std::vector<TDeletedRows>& Rows,
                          const std::string& BaseFolder, const TDeletedRows& Named) {
    const std::string database = Connection->DatabaseFileName();
    TImportStaging staging(BaseFolder);
    for (const Int64 key : Named.Keys)
        if (const std::string folder = IncludeTrailingPathDelimiter(BaseFolder) + std::to_string(key);
            DirectoryExists(folder))
            staging.StageRemoval(folder, {database, Named.Table, {{Named.Column, std::to_string(key)}}});
    staging.Reserve(Connection);
    TTransactionGuard transaction(Connection);
    for (const TDeletedRows& rows : Rows) {
        TADOCommand remove(nullptr);
        remove.SetConnection(Connection);
        remove.SetCommandText("delete from " + SQLQuotedName(rows.Table) + " where " + SQLQuotedName(rows.Column) +
                              InKeyList("keys"));
        remove.Parameters()->ParamByName("keys")->SetValue(KeyList(rows.Keys));
        remove.Execute();
    }
    staging.Place();
    staging.Commit(Connection, transaction, UndecidedDeleteText);
}

bool RowStored(TADOConnection* Connection, const std::string& Table, const std::string& Column, const Variant& Key) {
    TADOQuery held(nullptr);
    held.SetConnection(Connection);
    held.SQL()->SetText("select 1 from " + SQLQuotedName(Table) + " where " + SQLQuotedName(Column) +
                        " = :key limit 1");
    held.Parameters()->ParamByName("key")->SetValue(Key);
    held.Open();
    return !held.IsEmpty();
}

bool DeleteUnsavedDocument(TADOConnection* Connection, const std::vector<std::string>& ChildTables,
                           const std::string& OwnTable, const std::string& Column, Int64 Key,
                           const std::string& BaseFolder,
                           const std::function<bool(const std::string& Folder)>& MayRemove) {
    if (RowStored(Connection, OwnTable, Column, Key)) return true;
    std::vector<TDeletedRows> rows;
    for (const std::string& table : ChildTables)
        if (RowStored(Connection, table, Column, Key)) rows.push_back({table, Column, {Key}});
    const std::string folder = IncludeTrailingPathDelimiter(BaseFolder) + std::to_string(Key);
    const bool hasFolder = DirectoryExists(folder);
    if (rows.empty() && !hasFolder) return true;
    if (hasFolder && MayRemove && !MayRemove(folder)) return false;
    // A row that goes in the same commit: the start tells by its absence
    // that the folder went with it, and by its presence that both stay.
    const TDeletedRows witness{rows.empty() ? OwnTable : rows.front().Table, Column, {Key}};
    DeleteRowsAndFolders(Connection, rows, BaseFolder, witness);
    return true;
}
