// The folder listing gives the sub-folders' files first; the files are taken
// shallowest first, so a folder's own files keep their names in a package
// and the writer names only the later ones anew, as it starts each entry.
// The zip writer passes over a file it cannot read, so every file is looked
// at when it is added and counted again as the writer ends its entry; an
// archive is written under a name of its own beside its place and renamed
// there only when it holds them all. Its folder is synced after that rename,
// which also puts the zip writer's own rename beside it on the disk.
#include "app/PackagedFiles.h"

#include "app/ImportStaging.h"
#include "app/SysPublic.h"
#include "platform/rtl/FileUtils.h"
#include "zip/ZipWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>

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

// The names an archive is written under beside its place: this file's own
// reservation and the zip writer's, each a prefix, six letters or digits
// (mkstemps) and an extension.
bool IsWritersTemporaryName(const std::string& Name) {
    const std::pair<const char*, const char*> patterns[] = {{".export", ".zip"}, {".zip", ".tmp"}};
    for (const auto& [prefix, extension] : patterns) {
        const std::string_view head(prefix), tail(extension);
        if (Name.size() != head.size() + 6 + tail.size() || !Name.starts_with(head) || !Name.ends_with(tail)) continue;
        const std::string_view unique = std::string_view(Name).substr(head.size(), 6);
        if (std::all_of(unique.begin(), unique.end(), [](char c) { return std::isalnum((unsigned char)c); }))
            return true;
    }
    return false;
}

// The archive's folder while an archive is written there. Each run holds
// a shared lock on it; the leftovers of a run that was killed, the names
// IsLeftover takes for the writer's own, are removed only under the
// exclusive one, so never a file another run is writing. A name alike that
// another writer or program gave its file stays.
class TArchiveFolder {
public:
    TArchiveFolder(const std::string& Folder, const std::function<bool(const std::string& Name)>& IsLeftover)
        : FHandle(::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          FOpenError(FHandle < 0 ? errno : 0) {
        if (FHandle < 0) return;
        if (::flock(FHandle, LOCK_EX | LOCK_NB) == 0) RemoveLeftovers(IsLeftover);
        // Another holds it exclusively (an import locks its base folder so):
        // this run goes on unlocked rather than wait for it.
        ::flock(FHandle, LOCK_SH | LOCK_NB);
    }
    ~TArchiveFolder() {
        if (FHandle >= 0) ::close(FHandle);
    }
    TArchiveFolder(const TArchiveFolder&) = delete;
    TArchiveFolder& operator=(const TArchiveFolder&) = delete;
    // The errno of a folder that could not be opened, 0 for one that was:
    // an archive renamed into it could never be made durable.
    int OpenError() const { return FOpenError; }
    // Puts the names made, renamed or removed in the folder on the disk;
    // errno tells why not.
    bool Sync() const { return ::fsync(FHandle) == 0; }

private:
    void RemoveLeftovers(const std::function<bool(const std::string& Name)>& IsLeftover) const {
        const int handle = ::dup(FHandle);
        DIR* folder = handle < 0 ? nullptr : ::fdopendir(handle);
        if (!folder) {
            if (handle >= 0) ::close(handle);
            return;
        }
        ::rewinddir(folder);
        std::vector<std::string> leftovers;
        while (const dirent* entry = ::readdir(folder))
            if (IsLeftover(entry->d_name)) leftovers.push_back(entry->d_name);
        ::closedir(folder);
        // Left when it cannot go: it hides no archive.
        for (const std::string& name : leftovers)
            ::unlinkat(FHandle, name.c_str(), 0);
    }

    int FHandle;
    int FOpenError;
};

} // namespace

void ExportWriteFailed(const std::string& File, int Error) {
    throw EInOutError((IsDiskFull(Error) ? DiskFullExportText : UnwrittenFileText) + VisibleFileName(File));
}

void CheckPackable(const std::string& File) {
    if (!Readable(File)) NotPacked(File);
}

void WriteWholeArchive(const std::string& Archive, const std::vector<std::string>& Files,
                       const std::map<std::string, std::string>& EntryNames) {
    const TArchiveFolder folder(ExtractFilePath(Archive), IsWritersTemporaryName);
    // Refused before a byte is written: the chosen file stays as it was.
    if (folder.OpenError() != 0) ExportWriteFailed(Archive, folder.OpenError());
    std::set<std::string> packed;
    std::unique_ptr<TTempFile> written;
    try {
        // The writer would merge into a file that is there: the name is only reserved.
        written = std::make_unique<TTempFile>(ExtractFilePath(Archive), ".export", ".zip");
        if (!DeleteFile(written->FileName())) throw EInOutError(FileFailureText);
        zip::TZipWriter writer(nullptr);
        for (const std::string& file : Files)
            writer.FilesList()->Add(file);
        writer.OnStartZip = [&EntryNames](TObject*, const std::string& File, zip::TZipHeaderInfo& Entry, bool&) {
            if (const auto name = EntryNames.find(File); name != EntryNames.end()) Entry.SetFileName(name->second);
        };
        writer.OnEndZip = [&packed](TObject*, const std::string& File, int64_t, int64_t, int64_t) {
            packed.insert(File);
        };
        writer.SetZipName(written->FileName());
        writer.SetRecurse(true);
        writer.Zip();
    } catch (const EOSError&) {
        // The disk would not read a file as it went in: it is the first of
        // those not packed, named below.
    } catch (const std::exception&) {
        // The writers' and the streams' own texts ("Seek error", ...) are
        // for no user; the failed call's errno tells a full disk.
        ExportWriteFailed(Archive, errno);
    }
    for (const std::string& file : Files)
        if (!packed.count(file)) NotPacked(file);
    if (std::rename(written->FileName().c_str(), Archive.c_str()) != 0 || !folder.Sync())
        ExportWriteFailed(Archive, errno);
}

bool CopyWholeFile(const std::string& Source, const std::string& Target) {
    const TArchiveFolder folder(ExtractFilePath(Target), [&Target](const std::string& Name) {
        return IsCopyUnderWay(Name, ExtractFileName(Target));
    });
    if (folder.OpenError() != 0) {
        errno = folder.OpenError();
        return false;
    }
    return CopyFileSynced(Source, Target, false) && folder.Sync();
}

void TPackagedFiles::Add(const std::string& Folder, const std::string& Key) {
    std::vector<std::string> files = SysPublic::WithoutLinkedFolders(SysPublic::FilesBelow(Folder));
    const std::string prefix = Key + "@";
    std::erase_if(files, [&prefix](const std::string& File) { return !ExtractFileName(File).starts_with(prefix); });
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
