// The files a transfer package carries for its documents: what an import
// takes from it and nothing else, each under a name of its own, so that
// every package this program writes imports whole.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zip {
class TZipWriter;
}

class TPackagedFiles {
public:
    // Adds the files of Folder and its sub-folders that are named Key + "@"
    // and a name of their own. Others (the word processor's lock file, a
    // file put there by hand, a transfer database) no import would place.
    // A package is flat: a file whose name an earlier one has (from a
    // sub-folder; the folder's own files come first) goes in with "~2",
    // "~3", ... before its extension.
    void Add(const std::string& Folder, const std::string& Key);
    // Puts the files added into Writer's FilesList and names their entries
    // through its OnStartZip.
    void PackInto(zip::TZipWriter& Writer) const;

private:
    std::vector<std::string> FFiles;
    std::set<std::string> FNames;
    std::map<std::string, std::string> FRenamed; // file -> entry name
};
