// One statement per table takes every key at once (a JSON array that SQLite
// unpacks), so a delete of tens of thousands of rows scans a table without
// an index on its key column once, not once a row.
#include "app/DeletedRows.h"

#include "app/ImportStaging.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/FileUtils.h"

namespace {

std::string JsonArray(const std::vector<Int64>& Keys) {
    std::string array = "[";
    for (const Int64 key : Keys)
        array.append(array.size() > 1 ? "," : "").append(std::to_string(key));
    return array + "]";
}

} // namespace

std::string DeleteFailureText(const std::exception& Failure, const char* UndecidedText) {
    if (Failure.what() == std::string(UndecidedText)) return UndecidedText;
    const std::string cause = DiskFailureText(Failure);
    if (cause.empty()) return "删除失败";
    // The import's own words for a full disk say what an import could not do.
    return "删除失败：" + (cause == DiskFullText ? std::string("磁盘空间不足") : cause);
}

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
                              " in (select value from json_each(:keys))");
        remove.Parameters()->ParamByName("keys")->SetValue(JsonArray(rows.Keys));
        remove.Execute();
    }
    staging.Place();
    staging.Commit(Connection, transaction, UndecidedDeleteText);
}
