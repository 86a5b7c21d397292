// What an archive the program wrote holds, read back by the zip engine.
#pragma once

#include "zip/ZipReader.h"

#include <algorithm>
#include <string>
#include <vector>

// The entry names of a zip archive, sorted.
inline std::vector<std::string> ArchiveEntries(const std::string& Archive) {
    zip::TZipReader reader(nullptr);
    reader.SetZipName(Archive);
    reader.ReadZip();
    std::vector<std::string> names;
    for (int i = 0; i < reader.GetCount(); ++i)
        names.push_back(reader.GetFilename(i));
    std::sort(names.begin(), names.end());
    return names;
}
