// Row copies between two database files on one connection. Columns are
// matched by name, so a template that adds, drops or reorders columns never
// shifts a value into the wrong column.
#pragma once

#include "platform/data/ADODB.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// "insert into Target.Table (a,b) select a,b from Source.Table" over the
// columns both tables have, followed by " where " + Where when Where is not
// empty. Values names columns (any letter case) that take an SQL expression,
// such as a parameter ":NewKey", in place of the source's value; they are
// written whenever the target has them. Schemas are "main" or an attached
// alias. Raises EDatabaseError when either table is missing or no column is
// written.
std::string CopyRowsByNameSQL(TADOConnection* Connection, const std::string& Table, const std::string& Target,
                              const std::string& Source, const std::string& Where = {},
                              const std::map<std::string, std::string>& Values = {});

// " in (select value from json_each(:Parameter))": a condition on a column
// that takes every key of a list at once, bound as KeyList gives it, so a
// statement over tens of thousands of keys scans a table without an index
// on that column once, not once a key.
std::string InKeyList(const std::string& Parameter);
std::string KeyList(const std::vector<Int64>& Keys);

// A list of keys, in its order, held by the connection while this lives
// (temporary tables, made and dropped in the connection's transaction
// when one is open), whose rows copies take a run of keys at a time.
class TCopiedKeys {
public:
    TCopiedKeys(TADOConnection* Connection, const std::vector<std::string>& Keys);
    ~TCopiedKeys();
    TCopiedKeys(const TCopiedKeys&) = delete;
    TCopiedKeys& operator=(const TCopiedKeys&) = delete;
    // Lists, for a copy by name into Target.Table, the rows of Source.Table
    // whose KeyColumn holds one of the keys: in the keys' order and, under
    // one key, in the table's, as a statement a key would copy them, but in
    // one pass whether KeyColumn has an index or not. Answers the listing.
    int ListRows(const std::string& Table, const std::string& Target, const std::string& Source,
                 const std::string& KeyColumn);
    // Copies the listed rows of the keys First to Last (counted from 0, both
    // included), in the listed order; each run costs its own rows only.
    void CopyRows(int Listing, size_t First, size_t Last);
    // The keys, in their order, that no row of Table (of the connection's
    // own file) holds in KeyColumn.
    std::vector<std::string> Missing(const std::string& Table, const std::string& KeyColumn) const;

private:
    static constexpr const char* TableName = "CopiedKeys";
    // The temporary table of a listing's rows.
    static std::string ListingName(size_t Listing);
    TADOConnection* FConnection;
    // Each listing's copy, its statement kept compiled from run to run.
    std::vector<std::unique_ptr<TADOCommand>> FCopies;
};

// Attaches a database file for its lifetime; the detach is skipped inside a
// transaction (the connection refuses it there) and never throws. ReadOnly
// as TADOConnection::Attach takes it.
class TAttachedDatabase {
public:
    TAttachedDatabase(TADOConnection* Connection, const std::string& FileName, const std::string& Alias,
                      bool ReadOnly = false);
    ~TAttachedDatabase();
    TAttachedDatabase(const TAttachedDatabase&) = delete;
    TAttachedDatabase& operator=(const TAttachedDatabase&) = delete;
    // Detaches now; raises what the connection raises.
    void Detach();

private:
    TADOConnection* FConnection;
    std::string FAlias;
    bool FAttached = true;
};

// The transfer file an export fills and packs: a copy of Template made
// afresh at FileName, whatever an earlier export left there gone first (the
// hot journal of one that was killed among it, which would be rolled into
// the new copy), attached as Alias for its lifetime. Until it is packed it
// is scratch: it keeps its journal in memory and waits for no sync, so a
// transaction that writes it costs no more than its writes and leaves no
// journal of its own beside the connection's file. Raises EInOutError
// (ExportWriteFailed's texts) when it cannot be made, and the database's
// failure when the disk fails or fills as it is attached (FailureCause
// names it), as when the disk fails under the writes that fill it.
class TTransferFile : public TAttachedDatabase {
public:
    TTransferFile(TADOConnection* Connection, const std::string& Template, const std::string& FileName,
                  const std::string& Alias);
};
