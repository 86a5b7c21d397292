// The checks run as SQL on the receiving connection, so the attached file is
// read by the database engine alone: the receiving table's fields (the data
// layer's reading of its declared types) say what each column may hold, and
// one scan finds the first value that does not fit.
#include "app/ImportedTables.h"

#include "app/WriteFailure.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr int MaxBinaryBytes = 16 << 20;
// Of a document's number or name in a message.
constexpr size_t MaxShownCharacters = 40;

std::unique_ptr<TADOQuery> OpenQuery(TADOConnection* Connection, const std::string& SQL,
                                     const std::vector<std::pair<std::string, Variant>>& Values = {}) {
    auto query = std::make_unique<TADOQuery>(nullptr);
    query->SetConnection(Connection);
    query->SQL()->SetText(SQL);
    for (const auto& [name, value] : Values)
        query->Parameters()->ParamByName(name)->SetValue(value);
    query->Open();
    return query;
}

// SQLite's length() of a text ends at a NUL and passes over stray UTF-8
// continuation bytes, so a text of a few characters can hide megabytes:
// texts are measured in bytes too, and no editor types a NUL.
std::string Bytes(const std::string& C) {
    return "length(cast(" + C + " as blob))";
}
std::string HoldsNul(const std::string& C) {
    return "instr(cast(" + C + " as blob), x'00') > 0";
}

// An SQL condition true for a value of column C that the field cannot hold;
// GbkBytes is the GBK bytes its window's rule allows a text, or the
// characters its edit shows of a number (0: no such rule).
std::string NotOfType(const TField& Field, const std::string& C, int GbkBytes) {
    const std::string type = "typeof(" + C + ")";
    // An edit shows an integer as SQLite writes it, an amount as the
    // currency field reads it; a longer one would show cut.
    auto longerThanItsEdit = [&](const std::string& Text) {
        return GbkBytes > 0 ? " or length(" + Text + ") > " + std::to_string(GbkBytes) : std::string();
    };
    switch (Field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return type + " not in ('integer','null') or " + C + " not between -2147483648 and 2147483647" +
               longerThanItsEdit(C);
    case ftLargeint:
        return type + " not in ('integer','null')";
    case ftBoolean:
        return type + " not in ('integer','null') or " + C + " not in (0,1)";
    case ftFloat:
    case ftCurrency:
        return type + " not in ('integer','real','null') or abs(" + C + ") > 1e300";
    case ftBCD:
    case ftFMTBcd: {
        const auto& bcd = static_cast<const TBCDField&>(Field);
        return type + " not in ('integer','real','null') or abs(" + C + ") >= 1e" +
               std::to_string(bcd.IntegerDigits()) + " or not currency_exact(" + C + ")" +
               longerThanItsEdit("currency_text(" + C + ")");
    }
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return type + " not in ('text','null') or " + Bytes(C) + " > 23 or " + HoldsNul(C) + " or (" + C +
               " is not null and (" + C +
               " not glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' or not readable_date(" + C + ")))";
    default:
        if (const int limit = MaxTextLength(Field)) {
            // A memo's line break, CR LF, is one character to the editor
            // that typed it; only a text longer than the limit is rescanned.
            // A character takes at most four bytes. Bytes of no UTF-8 the
            // editors would show and write back as replacement characters.
            const std::string length = std::to_string(limit);
            return type + " not in ('text','integer','real','null') or " + Bytes(C) + " > " +
                   std::to_string(4 * limit) + " or " + HoldsNul(C) + " or (length(" + C + ") > " + length +
                   " and length(replace(" + C + ", char(13, 10), char(10))) > " + length + ") or (" + type +
                   " = 'text' and not valid_utf8(" + C + "))" +
                   (GbkBytes > 0 ? " or gbk_length(" + C + ") > " + std::to_string(GbkBytes) : std::string());
        }
        return Bytes(C) + " > " + std::to_string(MaxBinaryBytes);
    }
}

// The text of column C as a message may show it: a number, or a text of
// valid UTF-8 without a NUL cut to a few characters more than it shows;
// NULL for anything else.
std::string ShownText(const std::string& C) {
    return "case when typeof(" + C + ") in ('integer', 'real') then cast(" + C + " as text) when typeof(" + C +
           ") = 'text' and valid_utf8(" + C + ") and not " + HoldsNul(C) + " then substr(" + C + ", 1, " +
           std::to_string(MaxShownCharacters + 1) + ") end";
}

// A document's number or name as a message shows it: control characters
// as "?", a long one cut.
std::string Shown(const TField& Field) {
    const std::string text = Trim(VisibleFileName(Field.AsString()));
    return Utf8Length(text) > MaxShownCharacters ? Utf8Copy(text, 0, MaxShownCharacters) + "…" : text;
}

// The number and name of the document of the row RowId of Alias.Table, as
// a message shows them, each after a blank; read by the row itself, or by
// the document key its NXMLXID names. Empty where none can be read.
std::string ShownDocument(TADOConnection* Connection, const std::string& Alias, const std::string& Table,
                          const Variant& RowId, const TPackageNames& Names) {
    std::string parts;
    for (const std::string& column : {Names.NumberColumn, Names.NameColumn})
        if (!column.empty()) parts += (parts.empty() ? "" : ", ") + ShownText(SQLQuotedName(column));
    if (parts.empty()) return "";
    const std::string schema = SQLQuotedName(Alias) + ".";
    const std::string row = SameText(Table, Names.DocumentTable)
                                ? "rowid = :RowId"
                                : SQLQuotedName(Names.KeyColumn) + " = (select NXMLXID from " + schema +
                                      SQLQuotedName(Table) + " where rowid = :RowId)";
    std::string shown;
    try {
        const auto document = OpenQuery(Connection,
                                        "select " + parts + " from " + schema + SQLQuotedName(Names.DocumentTable) +
                                            " where " + row + " limit 1",
                                        {{"RowId", RowId}});
        if (!document->IsEmpty())
            for (const TField* part : document->Fields())
                if (const std::string text = Shown(*part); !text.empty()) shown += " " + text;
    } catch (const std::exception&) {
        // A document that cannot be read is told by its kind alone.
    }
    return shown;
}

// Where the value of Column in the row RowId of Alias.Table lies, in the
// words of Names.
std::string ValuePlace(TADOConnection* Connection, const std::string& Alias, const std::string& Table,
                       const std::string& Column, const Variant& RowId, const TPackageNames& Names) {
    std::string place;
    if (Names.DocumentTable.empty()) {
        place = Names.TableTitle(Table);
    } else {
        place = Names.Title + ShownDocument(Connection, Alias, Table, RowId, Names);
        if (!SameText(Table, Names.DocumentTable)) place += "，" + Names.TableTitle(Table);
    }
    const std::string label = Names.FieldLabel(Table, Column);
    return place + "的 " + (label.empty() ? "字段 " + Column + "（窗口中未显示）" : label);
}

// The table itself, not a view or a virtual table, with a rowid, every
// column of Receiving, no computed column and no trigger.
void CheckStructure(TADOConnection* Connection, const std::string& Alias, const std::string& Table,
                    const std::vector<TField*>& Receiving) {
    const std::string schema = SQLQuotedName(Alias);
    const auto kind = OpenQuery(
        Connection, "select type, sql from " + schema + ".sqlite_master where lower(name) = lower(:TableName)",
        {{"TableName", Table}});
    if (kind->RecordCount() != 1 || kind->Fields()[0]->AsString() != "table" ||
        LowerCase(Trim(kind->Fields()[1]->AsString())).rfind("create virtual", 0) == 0)
        throw EImportRefused(WrongStructureText);
    // The importers tell rows apart by their rowid.
    const auto rowid = OpenQuery(Connection, "select wr from pragma_table_list(:TableName) where schema = :SchemaName",
                                 {{"TableName", Table}, {"SchemaName", Alias}});
    if (rowid->RecordCount() != 1 || rowid->Fields()[0]->AsInteger() != 0) throw EImportRefused(WrongStructureText);
    // A trigger would change rows as they are written into the file.
    const auto triggers = OpenQuery(Connection,
                                    "select count(*) from " + schema +
                                        ".sqlite_master where type = 'trigger' and lower(tbl_name) = lower(:TableName)",
                                    {{"TableName", Table}});
    if (triggers->Fields()[0]->AsInteger() != 0) throw EImportRefused(WrongStructureText);
    const auto columns = OpenQuery(Connection, "select name, hidden from pragma_table_xinfo(:TableName, :SchemaName)",
                                   {{"TableName", Table}, {"SchemaName", Alias}});
    std::set<std::string> names;
    for (; !columns->Eof(); columns->Next()) {
        if (columns->Fields()[1]->AsInteger() != 0) throw EImportRefused(WrongStructureText);
        names.insert(LowerCase(columns->Fields()[0]->AsString()));
    }
    for (const TField* field : Receiving)
        if (!names.count(LowerCase(field->FieldName()))) throw EImportRefused(WrongStructureText);
}

} // namespace

int MaxTextLength(const TField& Field) {
    switch (Field.DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        return Field.Size();
    case ftMemo:
    case ftFmtMemo:
        return MaxMemoLength;
    default:
        return 0;
    }
}

EWrongValue::EWrongValue(const std::string& Place)
    : EImportRefused("导入项目中 " + Place + " 不正确，请发送单位修改后重新导出"), Place(Place) {}

std::string TooManyExportedRowsText(const std::string& Title) {
    return "导出的记录过多（" + Title + " 超过 " + std::to_string(MaxImportedRows) + " 条），请分批导出";
}

std::string ExportRefusedText(const EImportRefused& Refusal) {
    if (const auto* value = dynamic_cast<const EWrongValue*>(&Refusal)) return value->Place + " 不正确，请修改后再导出";
    return Refusal.Message();
}

std::unique_ptr<TAttachedDatabase> AttachImportedFile(TADOConnection* Connection, const std::string& FileName,
                                                      const std::string& Alias, const std::string& UnreadableText) {
    // The engine would take any file for an empty database until first read.
    static const char Header[16] = "SQLite format 3";
    char bytes[sizeof Header] = {};
    // The disk failing is no fault of the file: ReadHead raises it.
    if (ReadHead(FileName, bytes, sizeof bytes) != sizeof bytes || !std::equal(bytes, bytes + sizeof bytes, Header))
        throw EImportRefused(UnreadableText);
    try {
        // Only read: the import's transaction stays on the receiving file.
        return std::make_unique<TAttachedDatabase>(Connection, FileName, Alias, true);
    } catch (const std::exception& failure) {
        // A full or failing disk, or a lock, is no fault of the file.
        const std::string told = ImportFailureText(failure);
        throw EImportRefused(told == ImportFailedText ? UnreadableText : told);
    }
}

int CheckImportedTable(TADOConnection* Connection, const std::string& Alias, const std::string& Table,
                       const TPackageNames& Names, const std::string& Receiving,
                       std::span<const TByteLimit> ByteLimits) {
    const std::string source = SQLQuotedName(Alias) + "." + SQLQuotedName(Table);
    try {
        const auto receiving = OpenQuery(Connection, "select * from " + SQLQuotedName(Receiving) + "." +
                                                         SQLQuotedName(Table) + " where 0");
        const std::vector<TField*>& fields = receiving->Fields();
        CheckStructure(Connection, Alias, Table, fields);

        const auto rows = OpenQuery(Connection, "select count(*) from (select 1 from " + source + " limit " +
                                                    std::to_string(MaxImportedRows + 1) + ")");
        const int count = rows->Fields()[0]->AsInteger();
        if (count > MaxImportedRows) throw EImportRefused(TooManyRowsText);

        std::string firstMisfit = "case";
        for (size_t i = 0; i < fields.size(); ++i)
            firstMisfit += " when " +
                           NotOfType(*fields[i], SQLQuotedName(fields[i]->FieldName()),
                                     ByteLimit(ByteLimits, Table, fields[i]->FieldName())) +
                           " then " + std::to_string(i + 1);
        firstMisfit += " else 0 end";
        const auto misfit =
            OpenQuery(Connection, "select misfit, place from (select " + firstMisfit +
                                      " as misfit, rowid as place from " + source + ") where misfit > 0 limit 1");
        if (!misfit->IsEmpty())
            throw EWrongValue(ValuePlace(Connection, Alias, Table,
                                         fields[size_t(misfit->Fields()[0]->AsInteger() - 1)]->FieldName(),
                                         misfit->Fields()[1]->Value(), Names));

        return count;
    } catch (const EImportRefused&) {
        throw;
    } catch (const std::exception& failure) {
        // What the disk or another program did is no fault of the file.
        if (FailureCause(failure) != TFailureCause::Unnamed) throw;
        // Not a database, a damaged one, or one the engine cannot read as this program writes it.
        throw EImportRefused(WrongStructureText);
    }
}
