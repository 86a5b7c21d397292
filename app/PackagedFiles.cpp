// The folder listing gives the sub-folders' files first; the files are taken
// shallowest first, so a folder's own files keep their names in a package
// and the writer names only the later ones anew, as it starts each entry.
#include "app/PackagedFiles.h"

#include "app/SysPublic.h"
#include "platform/rtl/FileUtils.h"
#include "zip/ZipWriter.h"

#include <algorithm>

namespace {

size_t Depth(const std::string& Path) {
    return size_t(std::count(Path.begin(), Path.end(), '/'));
}

} // namespace

void TPackagedFiles::Add(const std::string& Folder, const std::string& Key) {
    TStringList list;
    SysPublic::ListFiles(Folder, &list);
    std::vector<std::string> files;
    const std::string prefix = Key + "@";
    for (int i = 0; i < list.Count(); ++i)
        if (ExtractFileName(list.Get(i)).starts_with(prefix)) files.push_back(list.Get(i));
    std::stable_sort(files.begin(), files.end(),
                     [](const std::string& A, const std::string& B) { return Depth(A) < Depth(B); });
    for (const std::string& file : files) {
        const std::string name = ExtractFileName(file);
        std::string entry = name;
        const std::string extension = ExtractFileExt(name);
        for (int number = 2; FNames.count(entry); ++number)
            entry = name.substr(0, name.size() - extension.size()) + "~" + std::to_string(number) + extension;
        FNames.insert(entry);
        FFiles.push_back(file);
        if (entry != name) FRenamed[file] = entry;
    }
}

void TPackagedFiles::PackInto(zip::TZipWriter& Writer) const {
    for (const std::string& file : FFiles)
        Writer.FilesList()->Add(file);
    Writer.OnStartZip = [renamed = FRenamed](TObject*, const std::string& File, zip::TZipHeaderInfo& Entry, bool&) {
        if (const auto name = renamed.find(File); name != renamed.end()) Entry.SetFileName(name->second);
    };
}
