#include "app/PackagedFiles.h"

#include "app/SysPublic.h"
#include "platform/rtl/FileUtils.h"
#include "zip/ZipWriter.h"

void TPackagedFiles::Add(const std::string& Folder, const std::string& Key) {
    TStringList files;
    SysPublic::ListFiles(Folder, &files);
    const std::string prefix = Key + "@";
    for (int i = 0; i < files.Count(); ++i)
        if (ExtractFileName(files.Get(i)).starts_with(prefix)) FFiles.push_back(files.Get(i));
}

void TPackagedFiles::PackInto(zip::TZipWriter& Writer) const {
    for (const std::string& file : FFiles)
        Writer.FilesList()->Add(file);
}
