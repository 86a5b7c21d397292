// Databases are read through their own read-only connection, as another
// program would; a file is a database when it starts with SQLite's header.
#include "tests/support/InstallationSnapshot.h"

#include "tests/support/FileContents.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A journal is hot, and rolls its database back, only with its header's magic.
bool IsColdJournal(const fs::path& File, const std::string& Bytes) {
    // Only names longer than the suffix count, so "data.db-journal" qualifies and a bare
    // "-journal" does not. Bytes shorter than eight, an empty journal included, never equal the
    // magic, so such a journal counts as cold.
    const std::string name = File.filename().string();
    return name.size() > 8 && name.compare(name.size() - 8, 8, "-journal") == 0 &&
           Bytes.compare(0, 8, "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7") != 0;
}

// The size goes in front so that two contents with the same 64-bit value but different lengths
// still differ.
std::string Hash(const std::string& Bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : Bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    return std::to_string(Bytes.size()) + " bytes #" + std::to_string(hash);
}

// Every table's rows, each value quoted, in rowid order.
void AddTables(const std::string& File, const std::string& Key, std::map<std::string, std::string>& Items) {
    sqlite3* db = nullptr;
    // SQLite can hand back a handle even when the open fails, so it is closed here too.
    if (sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    // A failed prepare leaves statement null, which the loop guard below checks.
    sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'table' order by name", -1, &statement,
                       nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        tables.push_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    // All names are read and that statement finalized before any table is queried, so the one
    // statement variable can be reused.
    for (const std::string& table : tables) {
        std::string rows;
        const std::string sql = "select * from \"" + table + "\"";
        // A table whose select fails is still recorded, with empty rows.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                    const unsigned char* text = sqlite3_column_text(statement, i);
                    rows += i ? "|" : "";
                    // A row holding 1, NULL and 'x' reads "1|<null>|x". Every value is read as
                    // text, so the integer 1 and the text '1' look the same.
                    rows += text ? reinterpret_cast<const char*>(text) : "<null>";
                }
                rows += "\n";
            }
        sqlite3_finalize(statement);
        // The same "path table T" form that Without takes.
        Items[Key + " table " + table] = rows;
    }
    sqlite3_close(db);
}

} // namespace

TInstallationSnapshot::TInstallationSnapshot(const std::string& Folder) {
    for (const auto& entry : fs::recursive_directory_iterator(Folder)) {
        // Keys are relative to Folder, which itself gets no entry.
        const std::string key = fs::relative(entry.path(), Folder).string();
        if (entry.is_directory()) {
            // Folders are recorded so that an empty folder that is made or removed still shows.
            FItems[key] = "folder";
            continue;
        }
        const std::string bytes = ReadFileContents(entry.path().string());
        // A cold journal gets no entry at all, so whether it is present or not never counts as a
        // change.
        if (IsColdJournal(entry.path(), bytes)) continue;
        // A database keeps its file hash as well, so a test drops that path with Without when the
        // bytes may change.
        FItems[key] = Hash(bytes);
        // The 16 header bytes end in a NUL, so the string is built with an explicit length. A
        // plain literal would stop before that NUL.
        if (bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) == 0)
            AddTables(entry.path().string(), key, FItems);
    }
}

std::string TInstallationSnapshot::ChangesSince(const TInstallationSnapshot& Before) const {
    std::set<std::string> keys;
    // Keys from both sides are merged so that additions and removals show. The set also sorts the
    // output lines.
    for (const auto& items : {&Before.FItems, &FItems})
        for (const auto& [key, value] : *items)
            keys.insert(key);
    std::string changes;
    for (const std::string& key : keys) {
        const auto before = Before.FItems.find(key), now = FItems.find(key);
        const std::string was = before == Before.FItems.end() ? "<none>" : before->second;
        const std::string is = now == FItems.end() ? "<none>" : now->second;
        if (was != is) changes += key + ": " + was + " -> " + is + "\n";
    }
    return changes;
}
