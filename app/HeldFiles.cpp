// The one rule of the word processor's locks, before a file of a document
// is opened as it is or deleted with its document: a file a word processor
// holds comes back with its next save, and its folder with it, though no
// row names them any more. The lock files beside the documents tell.
#include "app/SysPublic.h"

#include "app/ImportStaging.h"
#include "platform/office/Word.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/MessageBoxCodes.h"

#include <set>

namespace SysPublic {

namespace {

// The entries of Files a word processor holds: here, or perhaps elsewhere
// (each with whom its lock names).
struct THolders {
    std::vector<std::string> Here, Unknown;
};

THolders Holders(const TDocumentFiles& Files) {
    const auto named = [](const std::string& Text) { return Text.empty() ? std::string("未知") : Text; };
    THolders holders;
    for (const auto& [file, document] : Files) {
        const TWordProcessorLock lock = WordProcessorLock(file);
        const std::string entry = document + "：" + VisibleFileName(ExtractFileName(file));
        if (lock.Holder == TLockHolder::ThisHost)
            holders.Here.push_back(entry);
        else if (lock.Holder == TLockHolder::Unknown)
            holders.Unknown.push_back(entry + "（用户：" + named(lock.User) + "，计算机：" + named(lock.Host) + "）");
    }
    return holders;
}

void RefuseHeld(const std::vector<std::string>& Held, bool Deleting, const TBox& Box) {
    if (Deleting)
        Box(NamingQuestion(HeldFilesText, Held), MB_ICONERROR);
    else
        Box(OpenElsewhereText, MB_ICONQUESTION);
}

} // namespace

bool FilesFree(const TDocumentFiles& Files, bool Deleting, const TBox& Box) {
    const THolders holders = Holders(Files);
    if (!holders.Here.empty()) {
        RefuseHeld(holders.Here, Deleting, Box);
        return false;
    }
    return holders.Unknown.empty() ||
           Box(NamingQuestion(MaybeHeldFilesText, holders.Unknown), MB_YESNO | MB_ICONWARNING) == IDYES;
}

bool NoneHeldHere(const TDocumentFiles& Files, const TBox& Box) {
    const THolders holders = Holders(Files);
    if (holders.Here.empty()) return true;
    RefuseHeld(holders.Here, true, Box);
    return false;
}

TDocumentFiles LockRuleFiles(const std::vector<std::string>& Files, const std::string& Document) {
    TDocumentFiles files;
    std::set<std::string> taken;
    for (std::string file : Files) {
        if (const std::string name = ExtractFileName(file); IsWordProcessorLock(name)) {
            // The document the lock is for, deleted meanwhile or not.
            const std::string locked = LockedDocumentName(name);
            if (locked.empty()) continue;
            file = ExtractFilePath(file) + locked;
        }
        if (taken.insert(file).second) files.emplace_back(file, Document);
    }
    return files;
}

bool FoldersFree(const TDocumentFiles& Folders, const TBox& Box) {
    TDocumentFiles files;
    for (const auto& [folder, document] : Folders) {
        const TDocumentFiles below = LockRuleFiles(FilesBelow(folder), document);
        files.insert(files.end(), below.begin(), below.end());
    }
    return FilesFree(files, true, Box);
}

} // namespace SysPublic
