// Each call opens its own connection and closes it again, so a test sees the
// file as another program would. No busy timeout: a held lock fails at once.
#include "tests/support/SqliteFile.h"

#include <sqlite3.h>

#include <stdexcept>

void RunSql(const std::string& FileName, const std::string& Sql) {
    sqlite3* db = nullptr;
    sqlite3_open(FileName.c_str(), &db);
    char* error = nullptr;
    // Sql runs between BEGIN and COMMIT. When a statement fails, execution stops before COMMIT,
    // and closing the connection rolls the open transaction back.
    const int result = sqlite3_exec(db, ("BEGIN;" + Sql + ";COMMIT;").c_str(), nullptr, nullptr, &error);
    // The message is copied before the close, since sqlite3_errmsg's text belongs to the
    // connection.
    const std::string message = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    sqlite3_close(db);
    // The throw comes only after the connection is closed, so none is left open.
    if (result != SQLITE_OK) throw std::runtime_error(message);
}

std::string QueryText(const std::string& FileName, const std::string& Sql) {
    sqlite3* db = nullptr;
    sqlite3_open(FileName.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    std::string result = "<none>";
    if (sqlite3_prepare_v2(db, Sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        // Only the first row is stepped; any further rows are ignored.
        result = text ? reinterpret_cast<const char*>(text) : "<null>";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

std::string WithoutRowidSql(const std::string& FileName, const std::string& Table, const std::string& Key) {
    const std::string columns =
        QueryText(FileName, "select group_concat(name || ' ' || type, ', ') from pragma_table_info('" + Table + "')");
    // "select *" copies by position, which works because rebuilt lists the columns in Table's own
    // order.
    return "create table rebuilt (" + columns + ", primary key (" + Key +
           ")) without rowid; insert into rebuilt select * from " + Table + "; drop table " + Table +
           "; alter table rebuilt rename to " + Table;
}
