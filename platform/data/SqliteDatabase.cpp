// Statements, binding and the value storage convention over the SQLite C API.
#include "platform/data/private/SqliteDatabase.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/data/ADODB.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Utf8.h"

TSqliteDatabase::~TSqliteDatabase() {
    if (Handle) sqlite3_close_v2(Handle);
    for (const auto& copy : AttachedCopies)
        DeleteFile(copy.second);
}

void TSqliteDatabase::RaiseError() const {
    const std::string message = sqlite3_errmsg(Handle);
    const int error = sqlite3_errcode(Handle) & 0xFF;
    // A sync refused for want of space reads as an I/O error here, a
    // journal the disk would not make as a file that does not open, and an
    // attached file the disk would not read as one that is no database:
    // what the system said first tells the disk's part.
    const int noted = FirstFailedFileErrno();
    const int system = noted != 0 ? noted : sqlite3_system_errno(Handle);
    const bool disk = error == SQLITE_IOERR || error == SQLITE_CANTOPEN || noted != 0;
    if (error == SQLITE_FULL || (disk && (system == ENOSPC || system == EDQUOT))) throw EDatabaseFull(message);
    if (error == SQLITE_BUSY || error == SQLITE_LOCKED) throw EDatabaseBusy(message);
    if (error == SQLITE_IOERR || (disk && system == EIO)) throw EDatabaseIOError(message);
    throw EDatabaseError(message);
}

void TSqliteDatabase::NoteOpenedFile() {
    Path = ExpandFileName(FileName);
    struct stat info;
    if (stat(Path.c_str(), &info) == 0) {
        Device = info.st_dev;
        Inode = info.st_ino;
    }
}

void TSqliteDatabase::CheckNotReplaced() const {
    struct stat info;
    if (stat(Path.c_str(), &info) != 0 || info.st_dev != Device || info.st_ino != Inode)
        throw EDatabaseReplaced(DatabaseReplacedText);
}

namespace {

// Runs as a commit begins: each file it writes whose journal is on the disk
// has its folder noted, as the removal of that journal commits it. A journal
// kept in memory (a scratch file's), or none (a write transaction that
// changed nothing), leaves the folder as it was.
int NoteCommittingFolders(void* Database) noexcept {
    auto* database = static_cast<TSqliteDatabase*>(Database);
    try {
        for (int i = 0; const char* schema = sqlite3_db_name(database->Handle, i); ++i) {
            if (sqlite3_txn_state(database->Handle, schema) != SQLITE_TXN_WRITE) continue;
            const char* file = sqlite3_db_filename(database->Handle, schema);
            if (file && *file && FileExists(sqlite3_filename_journal(file)))
                database->CommittingFolders.push_back(ExtractFilePath(file));
        }
        return 0;
    } catch (...) {
        return 1; // rolls the commit back: a failure that is told
    }
}

} // namespace

void TSqliteDatabase::WatchCommits() {
    sqlite3_commit_hook(Handle, NoteCommittingFolders, this);
}

void TSqliteDatabase::SyncCommittedFolders() {
    std::sort(CommittingFolders.begin(), CommittingFolders.end());
    CommittingFolders.erase(std::unique(CommittingFolders.begin(), CommittingFolders.end()), CommittingFolders.end());
    // A second try, as a folder that failed to open once may open now.
    for (const std::string& folder : CommittingFolders)
        if (!SyncFolder(folder) && !SyncFolder(folder))
            throw EDatabaseUnsynced("The commit is done, but its folder '" + folder + "' could not be synced");
}

Integer TSqliteDatabase::ExecuteAll(const std::string& Sql, const TParameters* Parameters,
                                    std::vector<TSqliteStatement>* Prepared) {
    // A later statement's date that cannot be stored must not leave the
    // earlier statements done.
    if (Parameters)
        for (Integer i = 0; i < Parameters->Count(); ++i)
            if (const Variant& value = Parameters->Items(i)->Value(); value.VarType() == varDate)
                CheckStorableDate(value.AsDateTime());
    Integer changed = 0;
    size_t nextPositional = 0;
    if (Prepared && !Prepared->empty()) {
        for (TSqliteStatement& statement : *Prepared)
            changed += statement.Run(Parameters, nextPositional);
        return changed;
    }
    // Each statement is prepared once the one before has run: it may name
    // what that one made.
    std::vector<TSqliteStatement> ran;
    size_t start = 0;
    while (start < Sql.size()) {
        size_t tail = 0;
        TSqliteStatement statement(*this, Sql.substr(start), &tail);
        start += tail;
        if (statement.Empty()) continue; // blanks or a comment
        changed += statement.Run(Parameters, nextPositional);
        if (Prepared) ran.push_back(std::move(statement));
    }
    if (Prepared) *Prepared = std::move(ran);
    return changed;
}

TSqliteStatement::TSqliteStatement(TSqliteDatabase& Database, const std::string& Sql, size_t* Tail)
    : FDatabase(&Database) {
    const char* end = nullptr;
    // Preparing reads the schema.
    ForgetFailedFileErrno();
    int result = sqlite3_prepare_v2(Database.Handle, Sql.c_str(), int(Sql.size()), &FHandle, &end);
    if (result != SQLITE_OK) Database.RaiseError();
    if (Tail) *Tail = end ? size_t(end - Sql.c_str()) : Sql.size();
}

TSqliteStatement::~TSqliteStatement() {
    if (FHandle) sqlite3_finalize(FHandle);
}

TSqliteStatement::TSqliteStatement(TSqliteStatement&& Other) noexcept
    : FDatabase(Other.FDatabase), FHandle(Other.FHandle) {
    Other.FHandle = nullptr;
}

TSqliteStatement& TSqliteStatement::operator=(TSqliteStatement&& Other) noexcept {
    if (this != &Other) {
        if (FHandle) sqlite3_finalize(FHandle);
        FDatabase = Other.FDatabase;
        FHandle = Other.FHandle;
        Other.FHandle = nullptr;
    }
    return *this;
}

bool TSqliteStatement::Step() {
    // Rows read from a file the data update of another copy replaced are
    // old, and rows written there are lost with it. What ends a transaction
    // and DETACH touch no rows and may end what began; BEGIN IMMEDIATE
    // starts a write, and is refused with it.
    if (!sqlite3_stmt_busy(FHandle) && (sqlite3_column_count(FHandle) > 0 || !sqlite3_stmt_readonly(FHandle)))
        FDatabase->CheckNotReplaced();
    // Every commit passes here: a COMMIT, or a statement outside a transaction.
    FDatabase->CommittingFolders.clear();
    ForgetFailedFileErrno();
    const int result = sqlite3_step(FHandle);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) FDatabase->RaiseError();
    FDatabase->SyncCommittedFolders();
    return false;
}

Integer TSqliteStatement::Run(const TParameters* Parameters, size_t& NextPositional) {
    sqlite3* const handle = FDatabase->Handle;
    TScopeGuard reset([this] { sqlite3_reset(FHandle); });
    BindParameters(Parameters, NextPositional);
    // sqlite3_changes keeps the count of the last INSERT/UPDATE/DELETE
    // across other statements; the running total does not.
    const int before = sqlite3_total_changes(handle);
    while (Step()) {
    }
    return sqlite3_total_changes(handle) - before;
}

void TSqliteStatement::Bind(int Index, const Variant& Value, TFieldType DataType) {
    int result = SQLITE_OK;
    switch (Value.VarType()) {
    case varEmpty:
    case varNull:
        result = sqlite3_bind_null(FHandle, Index);
        break;
    case varSmallint:
    case varInteger:
    case varInt64:
        result = sqlite3_bind_int64(FHandle, Index, Value.AsInt64());
        break;
    case varBoolean:
        result = sqlite3_bind_int(FHandle, Index, Value.AsBoolean() ? 1 : 0);
        break;
    case varDouble:
    case varCurrency:
        result = sqlite3_bind_double(FHandle, Index, Value.AsFloat());
        break;
    case varDate: {
        std::string text = DateTimeToStorage(Value.AsDateTime());
        result = sqlite3_bind_text(FHandle, Index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        std::string text = Value.AsString();
        if (DataType == ftBlob || DataType == ftGraphic || DataType == ftTypedBinary)
            result = sqlite3_bind_blob(FHandle, Index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        else
            result = sqlite3_bind_text(FHandle, Index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    FDatabase->Check(result);
}

void TSqliteStatement::BindParameters(const TParameters* Parameters, size_t& NextPositional) {
    int count = sqlite3_bind_parameter_count(FHandle);
    std::vector<TParameter*> unnamed;
    if (Parameters)
        for (Integer i = 0; i < Parameters->Count(); ++i)
            if (Parameters->Items(i)->Name().empty()) unnamed.push_back(Parameters->Items(i));
    for (int index = 1; index <= count; ++index) {
        const char* name = sqlite3_bind_parameter_name(FHandle, index);
        TParameter* parameter = nullptr;
        if (name && name[0] == ':') {
            parameter = Parameters ? Parameters->FindParam(name + 1) : nullptr;
            if (!parameter) throw EDatabaseError(std::string("Parameter '") + (name + 1) + "' not found");
        } else {
            if (NextPositional >= unnamed.size()) throw EDatabaseError("Parameter object is improperly defined");
            parameter = unnamed[NextPositional++];
        }
        Bind(index, parameter->Value(), parameter->DataType());
    }
}

void CheckStorableDate(TDateTime Value) {
    if (!IsDateInRange(Value))
        throw EDatabaseError("Cannot store the date value " + FloatToStr(Value) +
                             ": dates run from 0001-01-01 to 9999-12-31");
}

std::string DateTimeToStorage(TDateTime Value) {
    CheckStorableDate(Value);
    Word year, month, day, hour, min, sec, mSec;
    DecodeDateTime(Value, year, month, day, hour, min, sec, mSec);
    char buffer[64];
    if (mSec != 0)
        std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u %02u:%02u:%02u.%03u", year, month, day, hour, min, sec,
                      mSec);
    else
        std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u %02u:%02u:%02u", year, month, day, hour, min, sec);
    return buffer;
}

// Reads 1..MaxDigits digits into Value.
static bool ReadNumber(const char*& P, int MaxDigits, unsigned& Value) {
    Value = 0;
    int count = 0;
    while (count < MaxDigits && *P >= '0' && *P <= '9') {
        Value = Value * 10 + unsigned(*P++ - '0');
        ++count;
    }
    return count > 0;
}

bool StorageToDateTime(const char* Text, TDateTime& Value) {
    unsigned year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0, mSec = 0;
    const char* p = Text;
    if (!ReadNumber(p, 4, year) || *p++ != '-' || !ReadNumber(p, 2, month) || *p++ != '-' || !ReadNumber(p, 2, day))
        return false;
    if (*p == ' ' || *p == 'T') {
        ++p;
        if (!ReadNumber(p, 2, hour) || *p++ != ':' || !ReadNumber(p, 2, min)) return false;
        if (*p == ':') {
            ++p;
            if (!ReadNumber(p, 2, sec)) return false;
            if (*p == '.') {
                ++p;
                int digits = 0;
                for (; *p >= '0' && *p <= '9'; ++p, ++digits)
                    if (digits < 3) mSec = mSec * 10 + unsigned(*p - '0');
                if (digits == 0) return false;
                for (; digits < 3; ++digits)
                    mSec *= 10;
            }
        }
    }
    if (*p != '\0') return false;
    TDateTime date, time;
    if (!TryEncodeDate(Word(year), Word(month), Word(day), date)) return false;
    if (!TryEncodeTime(Word(hour), Word(min), Word(sec), Word(mSec), time)) return false;
    Value = date >= 0 ? date + time : date - time;
    return true;
}

namespace {

std::string_view ValueText(sqlite3_value* Value) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(Value));
    return p ? std::string_view(p, size_t(sqlite3_value_bytes(Value))) : std::string_view();
}

// The scaled amount a stored value reads as; false for one past the
// currency's range or a text of no number.
bool StoredCurrency(sqlite3_value* Value, Int64& Amount) {
    constexpr Int64 Largest = INT64_MAX / CurrencyScale;
    switch (sqlite3_value_type(Value)) {
    case SQLITE_INTEGER: {
        const Int64 v = sqlite3_value_int64(Value);
        if (v > Largest || v < -Largest) return false;
        Amount = v * CurrencyScale;
        return true;
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_value_double(Value);
        if (!(std::fabs(v) < double(Largest))) return false;
        Amount = DoubleToCurr(v);
        return true;
    }
    default:
        return TryStrToCurr(ValueText(Value), Amount);
    }
}

// readable_date(x): 1 when x is a text this layer reads as a date.
void ReadableDate(sqlite3_context* Context, int, sqlite3_value** Values) {
    bool readable = false;
    if (sqlite3_value_type(Values[0]) == SQLITE_TEXT) {
        // The parser wants a NUL at the end and none before it.
        const std::string text(ValueText(Values[0]));
        TDateTime value;
        readable = text.find('\0') == std::string::npos && StorageToDateTime(text.c_str(), value);
    }
    sqlite3_result_int(Context, readable ? 1 : 0);
}

// valid_utf8(x): 1 when x, taken as text, is valid UTF-8.
void ValidUtf8(sqlite3_context* Context, int, sqlite3_value** Values) {
    sqlite3_result_int(Context, Utf8IsValid(ValueText(Values[0])) ? 1 : 0);
}

// gbk_length(x): the GBK bytes of x as an editor that counts them sees it,
// every line break (CR LF, or a CR or an LF alone) two.
void GbkLength(sqlite3_context* Context, int, sqlite3_value** Values) {
    const std::string_view text = ValueText(Values[0]);
    Int64 length = 0;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        length += Int64(GbkByteLength(text.substr(start, i - start)));
        if (i == text.size()) break;
        length += 2;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    sqlite3_result_int64(Context, length);
}

// currency_text(x): the text of x as a currency field reads it, which is
// what an edit shows of it; null for a value it reads as no amount.
void CurrencyText(sqlite3_context* Context, int, sqlite3_value** Values) {
    Int64 amount = 0;
    if (sqlite3_value_type(Values[0]) == SQLITE_NULL || !StoredCurrency(Values[0], amount))
        return sqlite3_result_null(Context);
    const std::string text = CurrToStr(amount);
    sqlite3_result_text(Context, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
}

// currency_exact(x): whether x reads as a currency field's amount that is
// stored again as x, so that an edit shows it whole and saves it unchanged;
// a fifth decimal would be rounded away by the next save.
void CurrencyExact(sqlite3_context* Context, int, sqlite3_value** Values) {
    Int64 amount = 0;
    const int type = sqlite3_value_type(Values[0]);
    const bool exact =
        type == SQLITE_NULL || (StoredCurrency(Values[0], amount) &&
                                (type != SQLITE_FLOAT || CurrToDouble(amount) == sqlite3_value_double(Values[0])));
    sqlite3_result_int(Context, exact ? 1 : 0);
}

} // namespace

void RegisterStorageFunctions(sqlite3* Handle) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(Handle, "readable_date", 1, flags, nullptr, ReadableDate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(Handle, "valid_utf8", 1, flags, nullptr, ValidUtf8, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(Handle, "gbk_length", 1, flags, nullptr, GbkLength, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(Handle, "currency_text", 1, flags, nullptr, CurrencyText, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(Handle, "currency_exact", 1, flags, nullptr, CurrencyExact, nullptr, nullptr, nullptr);
}

std::string_view ColumnText(sqlite3_stmt* Statement, int Column) {
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(Statement, Column));
    return p ? std::string_view(p, size_t(sqlite3_column_bytes(Statement, Column))) : std::string_view();
}

void PackColumnValue(sqlite3_stmt* Statement, int Column, TFieldType DataType, std::string& Packed) {
    int type = sqlite3_column_type(Statement, Column);
    if (type == SQLITE_NULL) return TRecordBuffer::PackNull(Packed);
    // Parsing reads the column's text where it lies.
    auto text = [&] { return ColumnText(Statement, Column); };
    switch (DataType) {
    case ftSmallint:
    case ftInteger: {
        Int64 v;
        if (type == SQLITE_INTEGER)
            v = sqlite3_column_int64(Statement, Column);
        else if (type == SQLITE_FLOAT)
            v = Round(sqlite3_column_double(Statement, Column));
        else if (!TryStrToInt64(text(), v))
            return TRecordBuffer::PackText(Packed, text());
        if (DataType == ftSmallint && v >= INT16_MIN && v <= INT16_MAX)
            return TRecordBuffer::PackSmallint(Packed, int16_t(v));
        if (v >= INT32_MIN && v <= INT32_MAX) return TRecordBuffer::PackInteger(Packed, int32_t(v));
        return TRecordBuffer::PackInt64(Packed, v);
    }
    case ftFloat:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return TRecordBuffer::PackDouble(Packed, sqlite3_column_double(Statement, Column));
        return TRecordBuffer::PackText(Packed, text());
    case ftBCD:
    case ftCurrency: {
        Int64 v;
        if (StoredCurrency(sqlite3_column_value(Statement, Column), v)) return TRecordBuffer::PackCurrency(Packed, v);
        return TRecordBuffer::PackText(Packed, text());
    }
    case ftBoolean:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return TRecordBuffer::PackBoolean(Packed, sqlite3_column_double(Statement, Column) != 0);
        if (SameText(text(), "true")) return TRecordBuffer::PackBoolean(Packed, true);
        if (SameText(text(), "false")) return TRecordBuffer::PackBoolean(Packed, false);
        return TRecordBuffer::PackText(Packed, text());
    case ftDateTime: {
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return TRecordBuffer::PackDateTime(Packed, sqlite3_column_double(Statement, Column));
        // The column's text ends in a NUL, as StorageToDateTime wants.
        const char* stored = reinterpret_cast<const char*>(sqlite3_column_text(Statement, Column));
        TDateTime d;
        if (stored && StorageToDateTime(stored, d)) return TRecordBuffer::PackDateTime(Packed, d);
        // A text no date reads from (put there by another program) shows
        // empty and stays stored as it is until the field is given a date.
        return TRecordBuffer::PackNull(Packed);
    }
    case ftBlob:
    case ftGraphic: {
        const char* p = static_cast<const char*>(sqlite3_column_blob(Statement, Column));
        return TRecordBuffer::PackText(Packed,
                                       std::string_view(p ? p : "", size_t(sqlite3_column_bytes(Statement, Column))));
    }
    default:
        return TRecordBuffer::PackText(Packed, text());
    }
}

namespace {

bool Has(const std::string& Upper, const char* Word) {
    return Upper.find(Word) != std::string::npos;
}

// The numbers in "(p)" or "(p,s)" of a declared type.
void DeclaredSize(const std::string& Decl, Integer& First, Integer& Second) {
    First = Second = 0;
    size_t open = Decl.find('(');
    if (open == std::string::npos) return;
    std::sscanf(Decl.c_str() + open + 1, "%d , %d", &First, &Second);
}

} // namespace

TFieldDef FieldDefFromDeclaredType(const std::string& Name, const std::string& DeclaredType) {
    TFieldDef def;
    def.Name = Name;
    std::string upper = UpperCase(DeclaredType);
    Integer first, second;
    DeclaredSize(upper, first, second);
    if (Has(upper, "SMALLINT") || Has(upper, "TINYINT") || upper == "BYTE") {
        def.DataType = ftSmallint;
    } else if (Has(upper, "INT") || upper == "LONG" || Has(upper, "COUNTER") || Has(upper, "AUTOINCREMENT")) {
        def.DataType = ftInteger;
    } else if (Has(upper, "MEMO") || Has(upper, "LONGTEXT") || Has(upper, "CLOB") || Has(upper, "NTEXT")) {
        def.DataType = ftMemo;
    } else if (Has(upper, "CHAR") || Has(upper, "TEXT") || Has(upper, "STRING")) {
        def.DataType = ftString;
        def.Size = first > 0 ? first : 255;
    } else if (Has(upper, "MONEY") || Has(upper, "CURRENCY")) {
        def.DataType = ftBCD;
        def.Size = 4;
        def.Precision = 19;
        def.Currency = true;
    } else if (Has(upper, "DECIMAL") || Has(upper, "NUMERIC")) {
        def.DataType = ftBCD;
        def.Precision = first > 0 ? first : 19;
        def.Size = first > 0 ? second : 4;
    } else if (Has(upper, "REAL") || Has(upper, "FLOA") || Has(upper, "DOUB") || Has(upper, "SINGLE")) {
        def.DataType = ftFloat;
    } else if (Has(upper, "BOOL") || Has(upper, "BIT") || Has(upper, "YESNO") || Has(upper, "LOGICAL")) {
        def.DataType = ftBoolean;
    } else if (Has(upper, "DATE") || Has(upper, "TIME")) {
        def.DataType = ftDateTime;
    } else if (Has(upper, "IMAGE") || Has(upper, "PICTURE") || Has(upper, "GRAPHIC")) {
        def.DataType = ftGraphic;
    } else if (Has(upper, "BLOB") || Has(upper, "BINARY") || Has(upper, "OLE")) {
        def.DataType = ftBlob;
    } else {
        def.DataType = ftUnknown;
    }
    return def;
}
