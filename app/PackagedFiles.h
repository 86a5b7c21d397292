// The files a transfer package carries for its documents: what an import
// takes from it and nothing else, so that every package this program writes
// imports whole.
#pragma once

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
    void Add(const std::string& Folder, const std::string& Key);
    // Puts the files added into Writer's FilesList.
    void PackInto(zip::TZipWriter& Writer) const;

private:
    std::vector<std::string> FFiles;
};
