// What a program folder holds, taken before and after an operation that must
// leave it as it was: every file's bytes (by hash), every folder, and every
// table's rows of each database in it, so a difference reads as what changed.
// A rollback journal that SQLite itself ignores (a transaction killed before
// it wrote to its database leaves one, until the next write) is no content.
#pragma once

#include <map>
#include <string>

class TInstallationSnapshot {
public:
    explicit TInstallationSnapshot(const std::string& Folder);
    bool operator==(const TInstallationSnapshot& Other) const { return FItems == Other.FItems; }
    // One line per path or table that differs from Before: "path: before -> now".
    std::string ChangesSince(const TInstallationSnapshot& Before) const;
    // Leaves Item out of the comparison: a path, or a database's table as
    // "path table T" (what an operation changes whatever it does, such as
    // a database file's bytes or an id counter).
    TInstallationSnapshot& Without(const std::string& Item) {
        FItems.erase(Item);
        return *this;
    }

private:
    // Relative path (or "path table T") -> hash, "folder" or the rows.
    std::map<std::string, std::string> FItems;
};
