// The attachment routines of the shared-database documents: files copied into
// the document's own folder, picked in the chooser, packed into a zip and
// deleted; and the one rule of what the attachments of a document or of a
// project application are.
#include "app/SysPublic.h"

#include "app/Attachment.h"
#include "app/DataModule.h"
#include "app/DeletedRows.h"
#include "app/ImportStaging.h"
#include "app/PackagedFiles.h"
#include "app/WriteFailure.h"
#include "platform/data/ADODB.h"
#include "platform/office/Word.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

namespace SysPublic {

namespace {

std::string AttachmentFolder(const std::string& BaseFolder, const std::string& Key) {
    return IncludeTrailingPathDelimiter(BaseFolder) + Key;
}

// Runs one operation for a non-empty key; any failure is told with Prefix,
// then, on a line of its own, what Told makes of it (its message unless
// given); an undecided one by that alone, as a warning.
void RunForKey(const std::string& Key, const std::string& Prefix, const std::function<void()>& Operation,
               const std::function<std::string(const std::exception&)>& Told = {}) {
    if (Key.empty()) return;
    try {
        Operation();
    } catch (const std::exception& failure) {
        const std::string told = Told ? Told(failure) : std::string(failure.what());
        // What may have happened says so alone, as 删除 does.
        if (IsUndecided(failure))
            ShowMsg(nullptr, told, 2);
        else
            ShowMsg(nullptr, Prefix + "\r\n" + told, 3);
    }
}

// What the one lister finds in an attachment folder: the attachments, and
// the word processor's lock files beside them.
struct TAttachmentListing {
    std::vector<std::string> Files;
    std::vector<std::string> Locks;
};

TAttachmentListing ListAttachments(const std::string& Folder, const std::string& Key, TAttachmentFolder Kind) {
    const std::string taskBook = TaskBookFileName(Key);
    TAttachmentListing listing;
    for (const std::string& file : WithoutLinkedFolders(ReadFilesBelow(Folder))) {
        const std::string name = ExtractFileName(file);
        // The word processor's lock beside an open file is its own.
        if (IsWordProcessorLock(name))
            listing.Locks.push_back(file);
        else if (Kind == TAttachmentFolder::Document ||
                 (name != taskBook && name != "iodata.ldb" && name != "iodata.mdb"))
            listing.Files.push_back(file);
    }
    return listing;
}

// Puts Folder's names on the disk, at a second try where the first fails,
// as a commit does: a folder that failed to open once may open now.
bool SyncedFolder(const std::string& Folder) {
    return SyncFolder(Folder) || SyncFolder(Folder);
}

// Whether the empty Folder went: not where something is left in it or
// nothing is there. Failed is set where it would not go for another cause,
// at a second try too.
bool RemovedIfEmpty(const std::string& Folder, bool& Failed) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (RemoveDir(Folder)) return true;
        if (errno == ENOTEMPTY || errno == EEXIST || errno == ENOENT) return false;
    }
    Failed = true;
    return false;
}

// Removes Folder and the folders below it that nothing is left in, deepest
// first: rmdir takes only an empty one, so a file that came meanwhile stays
// with its folders. Then syncs the folders they lay in. False when one
// would not go for another cause, or a folder would not sync.
bool RemoveEmptiedFolders(const std::string& Folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> folders{Folder};
    std::error_code error;
    for (fs::recursive_directory_iterator entry(Folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code gone;
        if (entry->symlink_status(gone).type() == fs::file_type::directory) folders.push_back(entry->path().string());
    }
    if (error && error != std::errc::no_such_file_or_directory) return false;
    // A folder's name begins its sub-folders' names: the deepest come first.
    std::sort(folders.rbegin(), folders.rend());
    bool failed = false;
    std::set<std::string> gone, parents;
    for (const std::string& folder : folders)
        if (RemovedIfEmpty(folder, failed)) {
            gone.insert(folder);
            parents.insert(ExtractFileDir(folder));
        }
    for (const std::string& parent : parents)
        if (!gone.contains(parent) && !SyncedFolder(parent)) failed = true;
    return !failed;
}

// The attachments opening and packing take; with none, the user is told so.
std::vector<std::string> TakenAttachments(const std::string& BaseFolder, const std::string& Key) {
    std::vector<std::string> files =
        AttachmentFiles(AttachmentFolder(BaseFolder, Key), Key, TAttachmentFolder::Document);
    if (files.empty()) ShowMsg(nullptr, NoAttachmentsText, 3);
    return files;
}

} // namespace

void CopyInAttachments(const std::string& Folder, const std::string& Key, const TStrings& Files,
                       const TFolderOwner* Owner) {
    // A package would carry such a name, and every import refuse the package.
    for (int i = 0; i < Files.Count(); ++i)
        if (const std::string name = ExtractFileName(Files.Get(i)); !IsPlainFileName(name))
            throw EImportRefused(UnplainNameText + VisibleFileName(name));
    const std::string folder = ExcludeTrailingPathDelimiter(Folder);
    TImportStaging staging(ExtractFilePath(folder));
    staging.EnsureFolder(folder);
    std::set<std::string> names;
    for (int i = 0; i < Files.Count(); ++i) {
        const std::string name = FittingFileName(folder, Key + "@" + ExtractFileName(Files.Get(i)), names);
        names.insert(name);
        staging.StageCopy(Files.Get(i), folder + PathDelim + name);
    }
    std::optional<TTransactionGuard> transaction;
    if (Owner) {
        transaction.emplace(Owner->Connection);
        if (!RowStored(Owner->Connection, Owner->Table, Owner->KeyColumn, Key))
            throw EDatabaseRowGone("The row " + Key + " of " + Owner->Table + " is gone");
    }
    staging.Place();
    if (transaction) transaction->Commit();
    staging.Keep();
}

Integer NewDocumentKey(const std::string& BaseFolder, const std::string& TableName, const std::string& KeyColumn) {
    return NewDocumentKeys(BaseFolder, TableName, KeyColumn, 1).front();
}

std::vector<Integer> NewDocumentKeys(const std::string& BaseFolder, const std::string& TableName,
                                     const std::string& KeyColumn, Integer Count) {
    return DM->GetFreeIDs(TableName, {KeyColumn, "NXMLXID"}, Count, [&BaseFolder](Integer Key) {
        return PathExists(AttachmentFolder(BaseFolder, IntToStr(Key)));
    });
}

bool ImportAttachment(const std::string& BaseFolder, const std::string& Key, const TFolderOwner* Owner) {
    bool stored = true;
    RunForKey(
        Key, "导入附件出错：",
        [&] {
            TOpenDialog dialog(nullptr);
            dialog.SetFilter("所有文件|*.*");
            dialog.SetOptions(dialog.Options() + ofAllowMultiSelect);
            if (!dialog.Execute()) return;
            try {
                CopyInAttachments(AttachmentFolder(BaseFolder, Key), Key, *dialog.Files(), Owner);
            } catch (const EDatabaseRowGone&) {
                stored = false;
                ShowMsg(nullptr, RowGoneText("导入附件失败"), 3);
                return;
            }
            ShowMsg(nullptr, "导入附件成功", 1);
        },
        // The check of the document's row meets the database: its
        // failures are told by their cause, never in its words.
        ImportFailureText);
    return stored;
}

void OpenAttachment(const std::string& BaseFolder, const std::string& Key) {
    RunForKey(Key, "打开附件出错：", [&] {
        const std::vector<std::string> files = TakenAttachments(BaseFolder, Key);
        if (files.empty()) return;
        std::string chosen;
        if (ChooseAttachment(files, chosen)) OpenDocument(chosen);
    });
}

bool ExportAttachmentArchive(const std::vector<std::string>& Files, const std::string& ProposedName,
                             const std::function<bool()>& ReplaceWanted) {
    for (const std::string& file : Files)
        CheckPackable(file);
    TSaveDialog dialog(nullptr);
    dialog.SetFileName(ProposedName);
    dialog.SetFilter("压缩文件|*.zip");
    if (!dialog.Execute()) return false;
    const std::string archive = dialog.FileName();
    if (FileExists(archive) && !ReplaceWanted()) return false;
    WriteWholeArchive(archive, Files);
    return true;
}

void ExportAttachments(const std::string& BaseFolder, const std::string& Key) {
    RunForKey(Key, "导出附件出错：", [&] {
        const std::vector<std::string> files = TakenAttachments(BaseFolder, Key);
        if (!files.empty() &&
            ExportAttachmentArchive(files, "项目附件.zip", [] { return Confirm("是否覆盖本地同名文件", false); }))
            ShowMsg(nullptr, "导出附件成功", 1);
    });
}

void DeleteAttachments(const std::string& BaseFolder, const std::string& Key, const std::string& Document,
                       const std::function<bool(const std::vector<std::string>& Files)>& Asked) {
    RunForKey(Key, "删除附件出错：", [&] {
        const std::string folder = AttachmentFolder(BaseFolder, Key);
        const auto lockRuleFiles = [&Document](std::vector<std::string> Files, const std::vector<std::string>& Locks) {
            Files.insert(Files.end(), Locks.begin(), Locks.end());
            return LockRuleFiles(Files, Document);
        };
        const TAttachmentListing asked = ListAttachments(folder, Key, TAttachmentFolder::Document);
        if (!NoneHeldHere(lockRuleFiles(asked.Files, asked.Locks), Ask) || !Asked(asked.Files)) return;
        // Looked at again: the word processor may have opened one meanwhile.
        const std::vector<std::string> locks = ListAttachments(folder, Key, TAttachmentFolder::Document).Locks;
        if (!FilesFree(lockRuleFiles(asked.Files, locks), true, Ask)) return;
        std::vector<std::string> files = asked.Files;
        files.insert(files.end(), locks.begin(), locks.end());
        const bool synced = DeleteFilesDurably(files);
        // The files are gone: their emptied folders go too, whatever the disk
        // said of their folders.
        if (!RemoveEmptiedFolders(folder) || !synced) throw EImportUndecided(UndecidedAttachmentDeleteText);
        ShowMsg(nullptr, "删除附件成功", 1);
    });
}

bool DeleteFilesDurably(const std::vector<std::string>& Files) {
    bool deleted = true;
    std::set<std::string> folders;
    for (const std::string& file : Files) {
        // One gone meanwhile (a lock its word processor removed) is as wanted.
        errno = 0;
        deleted = (DeleteFile(file) || errno == ENOENT) && deleted;
        folders.insert(ExtractFileDir(file));
    }
    bool synced = true;
    for (const std::string& folder : folders)
        synced = SyncedFolder(folder) && synced;
    if (!deleted) throw EInOutError(FileFailureText);
    return synced;
}

std::string TaskBookFileName(const std::string& Key) {
    return Key + "@" + TaskBookName;
}

std::vector<std::string> AttachmentFiles(const std::string& Folder, const std::string& Key, TAttachmentFolder Kind) {
    return ListAttachments(Folder, Key, Kind).Files;
}

std::string DeleteAttachmentsQuestion(const std::string& Name, const std::vector<std::string>& Files) {
    constexpr size_t NamedFiles = 10;
    std::string text = "即将删除" + (Name.empty() ? std::string("该记录") : "“" + Name + "”") + "的全部附件（共 " +
                       std::to_string(Files.size()) + " 个文件）：";
    for (size_t i = 0; i < Files.size() && i < NamedFiles; ++i)
        text += "\r\n" + VisibleFileName(ExtractFileName(Files[i]));
    if (Files.size() > NamedFiles) text += "\r\n……另有 " + std::to_string(Files.size() - NamedFiles) + " 个文件";
    return text + "\r\n删除后不能恢复，确认吗？";
}

bool HasAttachmentFiles(const std::string& Folder, const std::string& Key, TAttachmentFolder Kind) {
    try {
        return !AttachmentFiles(Folder, Key, Kind).empty();
    } catch (...) {
        return false;
    }
}

} // namespace SysPublic
