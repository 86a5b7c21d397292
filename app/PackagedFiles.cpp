// The folder listing gives the sub-folders' files first; the files are taken
// shallowest first, so a folder's own files keep their names in a package
// and the writer names only the later ones anew, as it starts each entry.
// The zip writer passes over a file it cannot read, so every file is looked
// at when it is added and counted again as the writer ends its entry; an
// archive is written under a name of its own beside its place and renamed
// there only when it holds them all.
#include "app/PackagedFiles.h"

#include "app/ImportStaging.h"
#include "app/SysPublic.h"
#include "platform/rtl/FileUtils.h"
#include "zip/ZipWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

size_t Depth(const std::string& Path) {
    return size_t(std::count(Path.begin(), Path.end(), '/'));
}

// A plain file that opens for reading. A pipe is never opened for real: the
// writer would wait there for someone to write into it.
bool Readable(const std::string& File) {
    struct stat st;
    if (::stat(File.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int handle = ::open(File.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) return false;
    ::close(handle);
    return true;
}

[[noreturn]] void NotPacked(const std::string& File, const char* Text = UnpackedFileText) {
    throw EInOutError(Text + VisibleFileName(File));
}

} // namespace

void CheckPackable(const std::string& File) {
    if (!Readable(File)) NotPacked(File);
}

void WriteWholeArchive(const std::string& Archive, const std::vector<std::string>& Files,
                       const std::map<std::string, std::string>& EntryNames) {
    // The writer would merge into a file that is there: the name is only reserved.
    const TTempFile written(ExtractFilePath(Archive), ".export", ".zip");
    if (!DeleteFile(written.FileName())) throw EInOutError(FileFailureText);
    std::set<std::string> packed;
    {
        zip::TZipWriter writer(nullptr);
        for (const std::string& file : Files)
            writer.FilesList()->Add(file);
        writer.OnStartZip = [&EntryNames](TObject*, const std::string& File, zip::TZipHeaderInfo& Entry, bool&) {
            if (const auto name = EntryNames.find(File); name != EntryNames.end()) Entry.SetFileName(name->second);
        };
        writer.OnEndZip = [&packed](TObject*, const std::string& File, int64_t, int64_t, int64_t) {
            packed.insert(File);
        };
        writer.SetZipName(written.FileName());
        writer.SetRecurse(true);
        writer.Zip();
    }
    for (const std::string& file : Files)
        if (!packed.count(file)) NotPacked(file);
    if (std::rename(written.FileName().c_str(), Archive.c_str()) != 0) throw EInOutError(FileFailureText);
}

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
        // Every import would refuse the package for its name.
        if (!IsPlainFileName(name)) NotPacked(file, UnplainExportText);
        CheckPackable(file);
        std::string entry = name;
        const std::string extension = ExtractFileExt(name);
        for (int number = 2; FNames.count(entry); ++number)
            entry = name.substr(0, name.size() - extension.size()) + "~" + std::to_string(number) + extension;
        FNames.insert(entry);
        FFiles.push_back(file);
        if (entry != name) FRenamed[file] = entry;
    }
}

void TPackagedFiles::Write(const std::string& Package, const std::string& TransferFile) const {
    std::vector<std::string> files = FFiles;
    files.push_back(TransferFile);
    WriteWholeArchive(Package, files, FRenamed);
}
