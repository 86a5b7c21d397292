// Queries and datasets: run the command, read every row into memory, and
// write posted and deleted records back to their table. A result counts as
// one table's when its statement selects from that table alone (no join,
// grouping, DISTINCT or compound select) and its columns come from it.
#include <algorithm>
#include <cctype>
#include <map>

#include "platform/data/ADODB.h"
#include "platform/data/private/SqliteDatabase.h"

namespace {

// Any byte at or above 0x80 counts as part of a word, so a name written with multi-byte characters
// is read as one word and never split apart.
bool IsWordChar(char C) {
    return std::isalnum(static_cast<unsigned char>(C)) || C == '_' || static_cast<unsigned char>(C) >= 0x80;
}

// Skips a quoted text, quoted name or comment starting at Pos; false when
// there is none there.
bool SkipQuotedOrComment(const std::string& Sql, size_t& Pos) {
    // Quoted texts and names of all four kinds are treated alike, so a keyword, colon or question
    // mark inside them never counts as SQL.
    char c = Sql[Pos];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
        char close = c == '[' ? ']' : c;
        size_t p = Pos + 1;
        for (;;) {
            if (p >= Sql.size()) break;
            if (Sql[p] == close) {
                // Inside a quote other than brackets, a doubled closing character is an escaped
                // one: in 'it''s' the scan steps over the pair and goes on to the final quote.
                if (close != ']' && p + 1 < Sql.size() && Sql[p + 1] == close) {
                    p += 2;
                    continue;
                }
                ++p;
                break;
            }
            ++p;
        }
        // Pos ends one past the closing character, or at the end of Sql when the quote is never
        // closed.
        Pos = p;
        return true;
    }
    if (c == '-' && Pos + 1 < Sql.size() && Sql[Pos + 1] == '-') {
        size_t end = Sql.find('\n', Pos);
        // A line comment ends after its newline; without one it runs to the end of the text.
        Pos = end == std::string::npos ? Sql.size() : end + 1;
        return true;
    }
    if (c == '/' && Pos + 1 < Sql.size() && Sql[Pos + 1] == '*') {
        size_t end = Sql.find("*/", Pos + 2);
        Pos = end == std::string::npos ? Sql.size() : end + 2;
        return true;
    }
    return false;
}

// Where the top-level FROM of a one-table select starts; npos when the
// statement is anything else.
size_t SingleTableFrom(const std::string& Sql) {
    // The first word must be SELECT, so a statement that starts with WITH or is not a query gives
    // npos. Words inside parentheses are ignored, because depth counts the open brackets.
    size_t pos = 0, from = std::string::npos;
    int depth = 0;
    bool first = true, inFrom = false;
    while (pos < Sql.size()) {
        if (SkipQuotedOrComment(Sql, pos)) continue;
        char c = Sql[pos];
        if (c == '(') {
            // An opening parenthesis at the top level after FROM means a sub-select is the source,
            // which names no single table.
            if (depth == 0 && inFrom) return std::string::npos; // a sub-select as source
            ++depth;
            ++pos;
        } else if (c == ')') {
            --depth;
            ++pos;
        } else if (c == ',' && depth == 0 && inFrom) {
            return std::string::npos;
        } else if (IsWordChar(c)) {
            size_t start = pos;
            while (pos < Sql.size() && IsWordChar(Sql[pos]))
                ++pos;
            // Words inside parentheses do not count: in "SELECT (SELECT x FROM t2) FROM t" the
            // inner FROM is skipped and the outer one is found.
            if (depth != 0) continue;
            std::string word = UpperCase(Sql.substr(start, pos - start));
            if (first) {
                if (word != "SELECT") return std::string::npos;
                first = false;
            } else if (word == "DISTINCT" || word == "GROUP" || word == "HAVING" || word == "UNION" ||
                       word == "INTERSECT" || word == "EXCEPT" || word == "JOIN" || word == "WINDOW") {
                return std::string::npos;
            } else if (word == "FROM" && from == std::string::npos) {
                from = start;
                inFrom = true;
            } else if (word == "WHERE" || word == "ORDER" || word == "LIMIT") {
                // WHERE, ORDER and LIMIT end the FROM clause, so the comma in "ORDER BY a, b" does
                // not reject the statement.
                inFrom = false;
            }
        } else {
            ++pos;
        }
    }
    // This is the offset of the FROM keyword itself, not of the table name after it.
    return from;
}

// Null and Empty both count as blank and match each other. Two non-blank values match only when
// they have the same variant type and VarCompare finds them equal.
bool SameValue(const Variant& A, const Variant& B) {
    bool blankA = A.IsNull() || A.IsEmpty(), blankB = B.IsNull() || B.IsEmpty();
    if (blankA || blankB) return blankA == blankB;
    return A.VarType() == B.VarType() && VarCompare(A, B) == 0;
}

// Orders key vectors element by element with VarCompare, so they can serve as std::map keys.
struct TVariantsLess {
    bool operator()(const std::vector<Variant>& A, const std::vector<Variant>& B) const {
        return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                            [](const Variant& X, const Variant& Y) { return VarCompare(X, Y) < 0; });
    }
};

// The statement's current row as a record in Memory; HiddenRowId is the
// trailing rowid column, or -1. Scratch, reused from row to row, holds the
// packed row until the record takes exactly its size from the pool.
TRecordPtr ReadRecord(const TSqliteStatement& Statement, const std::vector<TFieldDef>& Defs, Integer HiddenRowId,
                      std::string& Scratch, std::pmr::memory_resource* Memory) {
    sqlite3_stmt* handle = Statement.Handle();
    Scratch.clear();
    // Values are packed in result-column order, each in its field's declared type.
    for (size_t c = 0; c < Defs.size(); ++c)
        PackColumnValue(handle, int(c), Defs[c].DataType, Scratch);
    // The rowid is packed after every declared column, so it lands at index Defs.size(), the value
    // RowIdColumn holds.
    if (HiddenRowId >= 0) TRecordBuffer::PackInt64(Scratch, sqlite3_column_int64(handle, HiddenRowId));
    return TRecordBuffer::CreateInPool(Memory, Scratch);
}

} // namespace

// The table a one-table result writes to, and how its rows are found again.
struct TCustomADODataSet::TUpdateTarget {
    std::string Database;
    std::string Table;
    // Columns has one entry for each result column, so it is indexed by result column. An empty
    // entry means the column has no table origin, such as an expression.
    std::vector<std::string> Columns; // table column of each result column; "" when none
    std::vector<Integer> KeyColumns;  // result columns holding the primary key
    // When set, this equals the number of visible result columns, because the rowid is appended
    // after them.
    Integer RowIdColumn = -1;         // hidden trailing value when the rowid is the key
    // Cleared when "select rowid" fails to prepare against the table.
    bool HasRowId = true;

    std::string QualifiedName() const { return SQLQuotedName(Database) + "." + SQLQuotedName(Table); }

    // The rowid alone is the key when it was fetched. Otherwise the primary-key columns give the
    // key, in key order.
    std::vector<Variant> KeyOf(const TRecordBuffer& Record) const {
        std::vector<Variant> key;
        if (RowIdColumn >= 0)
            key.push_back(Record.Value(RowIdColumn));
        else
            for (Integer column : KeyColumns)
                key.push_back(Record.Value(column));
        return key;
    }

    std::string KeyCondition() const {
        // Here the key is a single value matched against rowid.
        if (RowIdColumn >= 0) return "rowid = ?";
        std::string condition;
        for (Integer column : KeyColumns)
            condition += (condition.empty() ? "" : " AND ") + SQLQuotedName(Columns[column]) + " IS ?";
        return condition;
    }

    // Index is advanced past the key, so a caller can bind its SET values first and the key after
    // them. A rowid key binds as an integer; every other key part binds in its field's type.
    void BindKey(TSqliteStatement& Statement, int& Index, const TRecordBuffer& Record,
                 const std::vector<TFieldDef>& Defs) const {
        std::vector<Variant> key = KeyOf(Record);
        for (size_t i = 0; i < key.size(); ++i)
            Statement.Bind(Index++, key[i], RowIdColumn >= 0 ? ftInteger : Defs[KeyColumns[i]].DataType);
    }
};

// ---- TParameters ------------------------------------------------------------

TParameter* TParameters::Items(Integer Index) const {
    // Out-of-range indexes throw EListError instead of reaching the vector.
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return FItems[Index].get();
}

TParameter* TParameters::FindParam(const std::string& Name) const {
    // Matching ignores case, and unnamed positional parameters are never matched.
    for (const auto& item : FItems)
        if (!item->Name().empty() && SameText(item->Name(), Name)) return item.get();
    return nullptr;
}

TParameter* TParameters::ParamByName(const std::string& Name) const {
    TParameter* parameter = FindParam(Name);
    // Unlike FindParam, a missing name raises EDatabaseError.
    if (!parameter) throw EDatabaseError("Parameter '" + Name + "' not found");
    return parameter;
}

TParameter* TParameters::AddParameter(const std::string& Name) {
    FItems.push_back(std::make_unique<TParameter>(Name));
    return FItems.back().get();
}

void TParameters::ParseSQL(const std::string& SQL) {
    // The list is rebuilt from scratch each time, so values set on the old parameters are lost.
    FItems.clear();
    size_t pos = 0;
    while (pos < SQL.size()) {
        if (SkipQuotedOrComment(SQL, pos)) continue;
        char c = SQL[pos];
        // A colon starts a name only when a word character follows and no colon comes before it.
        // In "x::int" the first colon is followed by a colon and the second is preceded by one, so
        // neither starts a name.
        if (c == ':' && pos + 1 < SQL.size() && IsWordChar(SQL[pos + 1]) && (pos == 0 || SQL[pos - 1] != ':')) {
            size_t start = ++pos;
            while (pos < SQL.size() && IsWordChar(SQL[pos]))
                ++pos;
            std::string name = SQL.substr(start, pos - start);
            // A name used twice, such as :id in two places, yields one parameter.
            if (!FindParam(name)) AddParameter(name);
        } else if (c == '?') {
            // Each ? adds its own unnamed parameter, even a numbered ?1 that appears twice. The
            // digits after it are skipped.
            AddParameter(std::string());
            ++pos;
            while (pos < SQL.size() && std::isdigit(static_cast<unsigned char>(SQL[pos])))
                ++pos;
        } else {
            ++pos;
        }
    }
}

// ---- TCustomADODataSet ------------------------------------------------------

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TCustomADODataSet::~TCustomADODataSet() {
    // Closes while the connection is still attached, then detaches.
    CloseForDestroy();
    SetConnection(nullptr);
}

void TCustomADODataSet::SetConnection(TADOConnection* Value) {
    if (Value == FConnection) return;
    // An open dataset is closed first, since its rows came from the old connection.
    Close();
    if (FConnection) {
        auto& sets = FConnection->FDataSets;
        sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
        // The dataset leaves the old connection's FDataSets list and stops free notification from
        // it, and then joins the new one's. This keeps both lists in step with FConnection.
        FConnection->RemoveFreeNotification(this);
    }
    FConnection = Value;
    if (Value) {
        Value->FDataSets.push_back(this);
        Value->FreeNotification(this);
    }
}

void TCustomADODataSet::Notification(TComponent* AComponent, TOperation Operation) {
    TDataSet::Notification(AComponent, Operation);
    // Clears FConnection when that connection is removed, so no dangling pointer is left behind.
    if (Operation == opRemove && AComponent == FConnection) FConnection = nullptr;
}

TSqliteDatabase& TCustomADODataSet::Database() {
    // DatabaseError raises, so a dataset without a connection never reaches the dereference.
    if (!FConnection) DatabaseError("Missing Connection or ConnectionString");
    return FConnection->Database();
}

void TCustomADODataSet::InternalOpen() {
    TSqliteDatabase& db = Database();
    FTarget.reset();
    FUpdatable = false;
    // FOpenSQL keeps the exact text that was run, including any added rowid, because LoadRecords
    // runs it again.
    FOpenSQL = CommandSQL();
    TSqliteStatement statement(db, FOpenSQL);
    // A statement that prepares to nothing, or one that returns no columns such as an UPDATE,
    // gives zero columns and is refused.
    int columns = statement.Empty() ? 0 : sqlite3_column_count(statement.Handle());
    if (columns == 0) DatabaseError("CommandText does not return a result set");

    std::vector<TFieldDef> defs;
    for (int c = 0; c < columns; ++c) {
        // An expression column has no declared type, so null arrives here and is passed on as
        // empty text.
        const char* declared = sqlite3_column_decltype(statement.Handle(), c);
        defs.push_back(FieldDefFromDeclaredType(sqlite3_column_name(statement.Handle(), c), declared ? declared : ""));
    }

    // Is this one table's result, and how are its rows found again?
    size_t from = SingleTableFrom(FOpenSQL);
    if (from != std::string::npos) {
        auto target = std::make_unique<TUpdateTarget>();
        bool oneTable = true;
        for (int c = 0; c < columns; ++c) {
            const char* table = sqlite3_column_table_name(statement.Handle(), c);
            const char* origin = sqlite3_column_origin_name(statement.Handle(), c);
            // A column keeps its table origin name only when SQLite reports both a table and an
            // origin. Otherwise it stays empty and that column is never written.
            target->Columns.push_back(table && origin ? origin : "");
            if (!table) continue;
            if (target->Table.empty()) {
                target->Table = table;
                target->Database = sqlite3_column_database_name(statement.Handle(), c);
            } else if (target->Table != table) {
                // Columns drawn from two different tables make the result read-only.
                oneTable = false;
            }
        }
        if (oneTable && !target->Table.empty()) {
            std::vector<std::pair<int, std::string>> key;
            // The table_info rows give the name in column 1, notnull in 3, the default value in 4
            // and the primary-key position in 5. That position is 0 when the column is not part of
            // the key.
            TSqliteStatement info(db, "PRAGMA " + SQLQuotedName(target->Database) + ".table_info(" +
                                          SQLQuotedName(target->Table) + ")");
            while (info.Step()) {
                std::string name = reinterpret_cast<const char*>(sqlite3_column_text(info.Handle(), 1));
                bool notNull = sqlite3_column_int(info.Handle(), 3) != 0;
                bool hasDefault = sqlite3_column_type(info.Handle(), 4) != SQLITE_NULL;
                int keyIndex = sqlite3_column_int(info.Handle(), 5);
                if (keyIndex > 0) key.emplace_back(keyIndex, name);
                for (int c = 0; c < columns; ++c)
                    if (SameText(target->Columns[c], name) && notNull && !hasDefault && keyIndex == 0)
                        defs[c].Required = true;
            }
            // Sorting by key position makes KeyColumns follow the order of the table's primary
            // key.
            std::sort(key.begin(), key.end());
            for (const auto& part : key) {
                auto it = std::find_if(target->Columns.begin(), target->Columns.end(),
                                       [&part](const std::string& C) { return SameText(C, part.second); });
                // If any part of the primary key is missing from the result, the whole key is
                // unusable and the rowid is tried instead.
                if (it == target->Columns.end()) {
                    target->KeyColumns.clear();
                    break;
                }
                target->KeyColumns.push_back(Integer(it - target->Columns.begin()));
            }
            try {
                // Preparing the probe is enough; LIMIT 0 keeps it from reading anything, and a
                // failed prepare means rowid cannot be selected.
                TSqliteStatement probe(db, "select rowid from " + target->QualifiedName() + " limit 0");
            } catch (const EDatabaseError&) {
                target->HasRowId = false;
            }
            if (target->KeyColumns.empty() && target->HasRowId) {
                // No usable primary key in the result: fetch the rowid as a
                // hidden last column.
                std::string withRowId = FOpenSQL.substr(0, from) + ", rowid " + FOpenSQL.substr(from);
                try {
                    // If the rewritten text fails to prepare, the original statement is kept and
                    // RowIdColumn stays -1.
                    TSqliteStatement rewritten(db, withRowId);
                    statement = std::move(rewritten);
                    FOpenSQL = withRowId;
                    // The value columns is not raised, so defs and the field list never show the
                    // hidden rowid.
                    target->RowIdColumn = columns;
                } catch (const EDatabaseError&) {
                }
            }
            if (!target->KeyColumns.empty() || target->RowIdColumn >= 0) {
                for (int c = 0; c < columns; ++c)
                    if (target->Columns[c].empty()) defs[c].ReadOnly = true;
                FTarget = std::move(target);
                FUpdatable = true;
            }
        }
    }

    size_t nextPositional = 0;
    // Parameters are bound only after any rewrite, because the statement that finally runs is the
    // one bound. Positional numbering starts at zero.
    statement.BindParameters(&FParameters, nextPositional);
    bool hasRow = statement.Step();
    // Expressions declare no type: the first row's values decide.
    for (int c = 0; c < columns; ++c) {
        if (defs[c].DataType != ftUnknown) continue;
        // With no row at all, every untyped column becomes a 255-character string.
        switch (hasRow ? sqlite3_column_type(statement.Handle(), c) : SQLITE_NULL) {
        case SQLITE_INTEGER:
            defs[c].DataType = ftInteger;
            break;
        case SQLITE_FLOAT:
            defs[c].DataType = ftFloat;
            break;
        case SQLITE_BLOB:
            defs[c].DataType = ftBlob;
            break;
        default:
            defs[c].DataType = ftString;
            defs[c].Size = 255;
            break;
        }
    }
    ClearFieldDefs();
    for (const TFieldDef& def : defs)
        AddFieldDef(def);

    auto& rows = Records();
    rows.clear();
    std::string scratch;
    std::pmr::memory_resource* memory = RecordMemory();
    while (hasRow) {
        auto record = ReadRecord(statement, defs, FTarget ? FTarget->RowIdColumn : -1, scratch, memory);
        // Each record gets a fresh identity on open; only LoadRecords reuses old ones.
        record->Id = NewRecordId();
        rows.push_back(std::move(record));
        hasRow = statement.Step();
    }
}

void TCustomADODataSet::InternalClose() {
    FTarget.reset();
    FUpdatable = false;
}

// Reads the rows again with the statement the dataset was opened with. With
// KeepIds a record whose key (or, for a read-only result, position) matches
// an old one keeps that record's identity, so its bookmarks stay valid.
void TCustomADODataSet::LoadRecords(bool KeepIds) {
    TSqliteDatabase& db = Database();
    TSqliteStatement statement(db, FOpenSQL);
    size_t nextPositional = 0;
    statement.BindParameters(&FParameters, nextPositional);
    const auto& defs = FieldDefs();
    auto& rows = Records();
    // Maps each old record's key to its identity, so a row read again can keep its bookmarks.
    std::map<std::vector<Variant>, Int64, TVariantsLess> oldIds;
    if (KeepIds && FTarget)
        for (const auto& record : rows)
            oldIds.emplace(FTarget->KeyOf(*record), record->Id);
    std::deque<TRecordPtr> fresh;
    auto memory = NewRecordMemoryPool();
    std::string scratch;
    while (statement.Step()) {
        auto record = ReadRecord(statement, defs, FTarget ? FTarget->RowIdColumn : -1, scratch, memory.get());
        Int64 id = 0;
        if (KeepIds && FTarget) {
            auto it = oldIds.find(FTarget->KeyOf(*record));
            if (it != oldIds.end()) id = it->second;
        } else if (KeepIds && fresh.size() < rows.size()) {
            id = rows[fresh.size()]->Id;
        }
        // An id of 0 means no old record matched, so the row gets a new identity.
        record->Id = id != 0 ? id : NewRecordId();
        fresh.push_back(std::move(record));
    }
    // The records are read into a new pool and a new deque first, so a failing read leaves the
    // current rows as they were.
    rows = std::move(fresh);
    NewRecordMemory(std::move(memory));
}

void TCustomADODataSet::InternalRefresh() {
    // A plain Refresh keeps identities, while a Requery takes new ones.
    LoadRecords(!FRequerying);
}

void TCustomADODataSet::Requery() {
    CheckBrowseMode();
    TDisableControlsScope scope(this);
    {
        FRequerying = true;
        // The guard clears FRequerying even when Refresh throws.
        TScopeGuard requerying([this] { FRequerying = false; });
        Refresh();
    }
    NoteRecordsPlaced();
    First();
}

// A write commits by a COMMIT of its own, not as the statement's own end:
// where only the sync of the journal's folder fails, the commit is then
// told apart from a statement that never ran, and finished (see Step).
void TCustomADODataSet::InternalPost(const TRecordBuffer* Old, TRecordBuffer& New) {
    if (!FTarget) DatabaseError("Cannot modify a read-only dataset");
    const TUpdateTarget& target = *FTarget;
    const auto& defs = FieldDefs();
    TSqliteDatabase& db = Database();
    std::vector<Integer> columns;
    if (Old) {
        for (size_t c = 0; c < defs.size(); ++c)
            if (!target.Columns[c].empty() && !SameValue(Old->Value(c), New.Value(c))) columns.push_back(Integer(c));
        // With nothing changed, no statement runs at all.
        if (columns.empty()) return;
        std::string sql = "UPDATE " + target.QualifiedName() + " SET ";
        for (size_t i = 0; i < columns.size(); ++i)
            sql += (i ? ", " : "") + SQLQuotedName(target.Columns[columns[i]]) + " = ?";
        sql += " WHERE " + target.KeyCondition();
        // The check of the stored row, the UPDATE and the read-back share one transaction,
        // committed only after all three succeed.
        TTransactionGuard transaction(FConnection);
        // Each column this edit changes must still hold what was read before
        // it: another program's change of one since is refused, never
        // overwritten, while its changes of the others stay beside this one.
        // Compared as read, a value stored in a form this layer never writes
        // is no change.
        const TRecordPtr stored = TRecordBuffer::Create(*Old);
        if (!ReadStoredRow(*stored, *Old))
            throw EDatabaseRowGone("Row cannot be located for updating: it was deleted.");
        // Say price was read as 5 and edited to 6, while another program set it to 7: the stored 7
        // differs from 5 and the edit is refused. Had that program changed only the name, the
        // check passes and its name stays, since only price is set.
        for (Integer c : columns)
            if (!SameValue(stored->Value(c), Old->Value(c)))
                throw EDatabaseRowChanged("Row cannot be updated: " + target.Columns[c] +
                                          " was changed since it was read.");
        {
            TSqliteStatement statement(db, sql);
            int index = 1;
            for (Integer c : columns)
                statement.Bind(index++, New.Value(c), defs[c].DataType);
            // The key comes from Old, so an edit that changes a key column still finds the row by
            // its former key.
            target.BindKey(statement, index, *Old, defs);
            statement.Step();
            // Anything other than exactly one changed row raises an error before the commit.
            if (sqlite3_changes(db.Handle) != 1)
                DatabaseError(
                    "Row cannot be located for updating. Some values may have been changed since it was last read.");
        }
        // The record holds the row as a read finds it, the other program's
        // changes with it, so the next edit is compared with what is stored.
        ReadStoredRow(New, New);
        transaction.Commit();
        return;
    }
    for (size_t c = 0; c < defs.size(); ++c)
        if (!target.Columns[c].empty() && !New.Value(c).IsNull() && !New.Value(c).IsEmpty())
            columns.push_back(Integer(c));
    std::string sql = "INSERT INTO " + target.QualifiedName();
    if (columns.empty()) {
        sql += " DEFAULT VALUES";
    } else {
        std::string names, marks;
        for (size_t i = 0; i < columns.size(); ++i) {
            names += (i ? ", " : "") + SQLQuotedName(target.Columns[columns[i]]);
            marks += i ? ", ?" : "?";
        }
        sql += " (" + names + ") VALUES (" + marks + ")";
    }
    TTransactionGuard transaction(FConnection);
    TSqliteStatement statement(db, sql);
    int index = 1;
    for (Integer c : columns)
        statement.Bind(index++, New.Value(c), defs[c].DataType);
    statement.Step();
    // The last inserted rowid is read on this connection's handle right after the step, before any
    // other statement runs.
    Int64 rowId = sqlite3_last_insert_rowid(db.Handle);
    // Read the row back for what the table filled in (defaults, keys), as
    // an update reads it back.
    if (target.HasRowId)
        ReadStoredRow(New, "rowid = ?", [rowId](TSqliteStatement& Statement) { Statement.Bind(1, Variant(rowId)); });
    else
        ReadStoredRow(New, New);
    // The hidden rowid is stored in the record, so later edits and deletes of this row can find
    // it.
    if (target.RowIdColumn >= 0) New.SetValue(target.RowIdColumn, Variant(rowId));
    transaction.Commit();
}

bool TCustomADODataSet::InternalRefreshRecord(TRecordBuffer& Record) {
    if (!FTarget) DatabaseError("Cannot refresh a record of a read-only dataset");
    // Returns false when no stored row matches the record's key any more.
    return ReadStoredRow(Record, Record);
}

bool TCustomADODataSet::ReadStoredRow(TRecordBuffer& Record, const std::string& Where,
                                      const std::function<void(TSqliteStatement&)>& Bind) {
    const TUpdateTarget& target = *FTarget;
    const auto& defs = FieldDefs();
    std::string select;
    for (size_t c = 0; c < defs.size(); ++c)
        if (!target.Columns[c].empty()) select += (select.empty() ? "" : ", ") + SQLQuotedName(target.Columns[c]);
    TSqliteStatement statement(Database(), "SELECT " + select + " FROM " + target.QualifiedName() + " WHERE " + Where);
    Bind(statement);
    if (!statement.Step()) return false;
    std::string packed;
    int column = 0;
    for (size_t c = 0; c < defs.size(); ++c)
        if (target.Columns[c].empty())
            packed += Record.PackedValue(Integer(c));
        else
            PackColumnValue(statement.Handle(), column++, defs[c].DataType, packed);
    // The hidden rowid is never selected, so it is carried over from Record.
    if (target.RowIdColumn >= 0) packed += Record.PackedValue(target.RowIdColumn);
    Record.SetPackedValues(packed);
    return true;
}

bool TCustomADODataSet::ReadStoredRow(TRecordBuffer& Record, const TRecordBuffer& Key) {
    // Key and Record may be the same buffer, which works because the key is bound before Record is
    // overwritten.
    return ReadStoredRow(Record, FTarget->KeyCondition(), [this, &Key](TSqliteStatement& Statement) {
        int index = 1;
        FTarget->BindKey(Statement, index, Key, FieldDefs());
    });
}

// A row that is already gone is not an error: what Delete asked for holds.
// Committed as InternalPost commits.
void TCustomADODataSet::InternalDelete(const TRecordBuffer& Record) {
    if (!FTarget) DatabaseError("Cannot modify a read-only dataset");
    TSqliteDatabase& db = Database();
    TTransactionGuard transaction(FConnection);
    {
        TSqliteStatement statement(db, "DELETE FROM " + FTarget->QualifiedName() + " WHERE " + FTarget->KeyCondition());
        int index = 1;
        FTarget->BindKey(statement, index, Record, FieldDefs());
        // Changes are not counted here, so deleting a row that has already gone raises nothing.
        statement.Step();
    }
    transaction.Commit();
}

// ---- TADOQuery, TADODataSet -------------------------------------------------

TADOQuery::TADOQuery(TComponent* AOwner) : TCustomADODataSet(AOwner) {
    FSQL.OnChange = [this](TObject*) {
        // Changing the SQL of an open query closes it, and the parameter list is then rebuilt from
        // the new text.
        if (Active()) Close();
        Parameters()->ParseSQL(FSQL.Text());
    };
}

TADOQuery::~TADOQuery() {
    // Clears the handler, which captures this, so no later change to FSQL calls back into a query
    // being destroyed.
    FSQL.OnChange = nullptr;
}

Integer TADOQuery::ExecSQL() {
    // The text runs through the connection's ExecuteAll with the same parameters. FRowsAffected
    // keeps the count it returns.
    FRowsAffected = Database().ExecuteAll(FSQL.Text(), Parameters());
    return FRowsAffected;
}

TADODataSet::TADODataSet(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

TADODataSet::~TADODataSet() = default;

void TADODataSet::SetCommandText(const std::string& Value) {
    // CheckInactive refuses new text while the dataset is open.
    CheckInactive();
    FCommandText = Value;
    Parameters()->ParseSQL(Value);
}
