// The SQLite side of the data layer, for platform/data's .cpp files only:
// an owning connection and statement, parameter binding, and the storage
// convention of values (dates as "yyyy-mm-dd hh:nn:ss[.zzz]" text, money as
// REAL, Booleans as 0/1, blobs as BLOB).
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/DB.h"

class TParameters;
class TSqliteStatement;

struct TSqliteDatabase {
    sqlite3* Handle = nullptr;
    std::string FileName;
    // The file that was opened, by its absolute path, which another program
    // may since have replaced at its name.
    std::string Path;
    dev_t Device = 0;
    ino_t Inode = 0;
    // Attached aliases that name a private copy of the connection's own file.
    std::map<std::string, std::string> AttachedCopies;

    // The folders whose journals the commit under way removes, noted by
    // the commit hook (WatchCommits) for the statement that commits.
    std::vector<std::string> CommittingFolders;

    ~TSqliteDatabase();
    [[noreturn]] void RaiseError() const;
    // Notes the file now at FileName as the one opened.
    void NoteOpenedFile();
    // Raises EDatabaseReplaced when the file at Path is not the one opened
    // (or none is there).
    void CheckNotReplaced() const;
    // From here on every commit notes the folders its journals lie in.
    void WatchCommits();
    // After a statement that ended with a commit: puts the folders of the
    // journals it removed on the disk, so that the removal, the commit's
    // point, is there too; SQLite syncs no folder at the end of a commit
    // (and where it does, at synchronous=EXTRA, passes over a folder that
    // does not open). A folder that fails twice raises EDatabaseUnsynced:
    // the commit is done all the same.
    void SyncCommittedFolders();
    void Check(int Result) const {
        if (Result != SQLITE_OK && Result != SQLITE_ROW && Result != SQLITE_DONE) RaiseError();
    }
    // Runs every statement of Sql (no result rows); returns the rows changed.
    // With Prepared empty, each statement is kept there once it has run
    // (all of them, or none when one fails); with Prepared filled, those
    // run again and Sql is not read.
    Integer ExecuteAll(const std::string& Sql, const TParameters* Parameters,
                       std::vector<TSqliteStatement>* Prepared = nullptr);
};

class TSqliteStatement {
public:
    TSqliteStatement() = default;
    // Prepares the first statement of Sql; Tail receives where the next starts.
    TSqliteStatement(TSqliteDatabase& Database, const std::string& Sql, size_t* Tail = nullptr);
    ~TSqliteStatement();
    TSqliteStatement(TSqliteStatement&& Other) noexcept;
    TSqliteStatement& operator=(TSqliteStatement&& Other) noexcept;
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    sqlite3_stmt* Handle() const { return FHandle; }
    bool Empty() const { return FHandle == nullptr; }
    // True while a row is available. A step that commits returns once the
    // commit is on the disk, folder and all; where only the folder could
    // not be synced it raises EDatabaseUnsynced with the commit done. A
    // statement that reads or writes rows is refused before its first step
    // while its database file has been replaced (CheckNotReplaced).
    bool Step();
    void Bind(int Index, const Variant& Value, TFieldType DataType = ftUnknown);
    // Binds :name parameters by name and ? parameters in order.
    void BindParameters(const TParameters* Parameters, size_t& NextPositional);
    // Binds Parameters and steps to the end; returns the rows changed. Reset
    // afterwards, however it ended, so it can run again.
    Integer Run(const TParameters* Parameters, size_t& NextPositional);

private:
    TSqliteDatabase* FDatabase = nullptr;
    sqlite3_stmt* FHandle = nullptr;
};

// The name of the VFS every connection opens with: the system's, noting the
// errno of the first file operation that fails on a thread since
// ForgetFailedFileErrno (0 while none did), which RaiseError reads.
const char* FailureNotingVfs();
int FirstFailedFileErrno();
void ForgetFailedFileErrno();

// Raises EDatabaseError for a date that would not read back (outside the
// years 1..9999, or not a number), before anything is written.
void CheckStorableDate(TDateTime Value);
// "yyyy-mm-dd hh:nn:ss[.zzz]"; raises as CheckStorableDate does.
std::string DateTimeToStorage(TDateTime Value);
// Reads the storage text of a date; false when the text is not one.
bool StorageToDateTime(const char* Text, TDateTime& Value);
// The SQL functions every connection offers: readable_date(x) (1 when x is
// a text StorageToDateTime reads), valid_utf8(x), gbk_length(x) (GBK
// bytes, a line break two) and currency_text(x) (x as a currency field
// reads it, in text).
void RegisterStorageFunctions(sqlite3* Handle);
// The text of column Column of the current row, valid until the next step.
std::string_view ColumnText(sqlite3_stmt* Statement, int Column);
// Adds the value of column Column of the current row, as the field type
// reads it, to Packed in a record's packed form (TRecordBuffer::PackValue).
void PackColumnValue(sqlite3_stmt* Statement, int Column, TFieldType DataType, std::string& Packed);
// The field definition a declared column type gives ("VARCHAR(50)" is a
// string of 50, "MONEY" a currency BCD, "INTEGER" an integer, ...).
TFieldDef FieldDefFromDeclaredType(const std::string& Name, const std::string& DeclaredType);
