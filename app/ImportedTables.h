// Rows from outside: a table of a database file attached to the receiving
// connection, checked whole against the receiving table of the same name
// before a single row is copied, so that only rows of the form this program
// itself writes come in. Every read is bounded: views and computed columns
// are refused before anything is read, rows are counted up to a limit, and
// the values are measured by the database engine, never read out (but the
// number and name of a refused value's document, cut short, for its message).
#pragma once

#include "app/DatabaseCopy.h"
#include "app/ImportStaging.h"
#include "platform/data/ADODB.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

inline constexpr const char* WrongStructureText = "导入项目的数据库结构不正确,请更换项目文件";
inline constexpr const char* TooManyRowsText = "导入项目的记录过多，无法导入";
// A key (an id) missing, twice, or not of the form this program gives it.
inline constexpr const char* WrongKeyText = "导入项目的编号不正确，请更换项目文件";

// What the windows call the tables of a package and their columns, so that a
// refusal names a value where a clerk finds it: the document by its window's
// title, its number and its name, a sub-table by the title its document's
// window gives it, a column by its label. The windows that edit the tables
// give it; the check itself knows only tables and columns.
struct TPackageNames {
    std::string Title;         // of the documents, "验收证书"; empty where the tables hold none (code tables)
    std::string DocumentTable; // their rows; a row of another table names its document's key in NXMLXID
    std::string KeyColumn;
    std::string NumberColumn; // shown before the name; empty: none
    std::string NameColumn;
    // A table's title: a sub-table's as its document's window gives it, a
    // code table's as its tab.
    std::function<std::string(const std::string& Table)> TableTitle;
    // A column's label as its window shows it; empty for a column no window shows.
    std::function<std::string(const std::string& Table, const std::string& Column)> FieldLabel;
};

// The refusal of a value by CheckImportedTable, with where it lies (Place):
// "验收证书 ZS-1 证书一，项目主要参加人员名单的 性别". Told as
// "导入项目中 " + Place + " 不正确，请发送单位修改后重新导出".
class EWrongValue : public EImportRefused {
public:
    explicit EWrongValue(const std::string& Place);
    const std::string Place;
};
// What an export tells when the import's check refuses the transfer file
// it filled, so that no package leaves that no import takes: a value by
// its place, as Place + " 不正确，请修改后再导出"; any other refusal in its
// own words.
std::string ExportRefusedText(const EImportRefused& Refusal);

// Rows per table that a real package holds: an office's whole scale (some
// 100,000 documents of a kind with six rows in each of their sub-tables) and
// room beside it. The characters of a memo.
inline constexpr int MaxImportedRows = 2000000;
inline constexpr int MaxMemoLength = 65535;
// What an export says, before it copies a row, when a table of its package
// would hold more than MaxImportedRows: "导出的记录过多（" + Title + " 超过
// 2000000 条），请分批导出", Title the table's as its window gives it.
std::string TooManyExportedRowsText(const std::string& Title);

// The most characters a text of Field may hold, as the editors bound to it
// count them (a line break one): a text column's declared size, a memo's
// MaxMemoLength; 0 for a field that holds no text. The import holds every
// text to it, and the windows hold their editors to it.
int MaxTextLength(const TField& Field);

// A column whose window's save rule counts the GBK bytes of its text (two a
// Chinese character, a line break two), which holds it tighter than its size;
// of a number, the characters its edit holds of it as the window writes it.
struct TByteLimit {
    std::string_view Table;
    std::string_view Column;
    int Bytes;
};

// The byte rules of the document windows: their save checks take the limit
// from here, and so does every import of the documents.
inline constexpr TByteLimit DocumentByteLimits[] = {
    {"KORIM_NWZQJCB", "WTJJJFA", 600},
    {"KORIM_NWZQJCB", "ZGBMYJ", 200},
    {"KORIM_YSZSBNB", "CJDW", 200},
    {"KORIM_YSZSBNB", "ZZYSBM", 200},
};

// The bytes of Table.Column in Limits; 0 for a column without a byte rule.
constexpr int ByteLimit(std::span<const TByteLimit> Limits, std::string_view Table, std::string_view Column) {
    for (const TByteLimit& limit : Limits)
        if (limit.Table == Table && limit.Column == Column) return limit.Bytes;
    return 0;
}

// Attaches a database file from outside to Connection as Alias, for its
// lifetime; one that is no database file, or that the engine cannot attach,
// is refused with UnreadableText.
std::unique_ptr<TAttachedDatabase> AttachImportedFile(TADOConnection* Connection, const std::string& FileName,
                                                      const std::string& Alias, const std::string& UnreadableText);

// Checks Alias.Table against Receiving.Table of Connection (the receiving
// database, or Alias itself for a file that brings its own layout): a plain
// table (no view, no virtual table, no computed column, no trigger) with
// every column the receiving table has, at most MaxImportedRows rows, and in
// each of those columns only values of its declared type: integers of 32
// bits, numbers within a decimal's digits, dates as the data layer stores
// them, texts (numbers pass as texts) of at most the column's declared size
// in characters, as the editors bound to it count them (a line break one),
// and four bytes a character, memos of at most MaxMemoLength, texts of valid
// UTF-8 within the byte rule ByteLimits gives their column, numbers whose
// text as their edit shows it is within the limit ByteLimits gives them,
// dates only as the data layer reads them, and no text or date holding a
// NUL. Returns the number of rows. Raises EImportRefused: WrongStructureText
// for the table or its columns (and when the file cannot be read at all),
// TooManyRowsText, or EWrongValue naming the first value that fails by Names,
// its document read from Alias; where the disk failed, or another program
// held the file, what the data layer raised.
int CheckImportedTable(TADOConnection* Connection, const std::string& Alias, const std::string& Table,
                       const TPackageNames& Names, const std::string& Receiving = "main",
                       std::span<const TByteLimit> ByteLimits = DocumentByteLimits);
// The checks run as SQL on the receiving connection, so the attached file is
// read by the database engine alone: the receiving table's fields (the data
// layer's reading of its declared types) say what each column may hold, and
// one scan finds the first value that does not fit.
