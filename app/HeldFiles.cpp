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

bool FilesFree(const TDocumentFiles& Files, bool Deleting, const TBox& Box) {
    const auto named = [](const std::string& Text) { return Text.empty() ? std::string("未知") : Text; };
    std::vector<std::string> held, unknown;
    for (const auto& [file, document] : Files) {
        const TWordProcessorLock lock = WordProcessorLock(file);
        const std::string entry = document + "：" + VisibleFileName(ExtractFileName(file));
        if (lock.Holder == TLockHolder::ThisHost)
            held.push_back(entry);
        else if (lock.Holder == TLockHolder::Unknown)
            unknown.push_back(entry + "（用户：" + named(lock.User) + "，计算机：" + named(lock.Host) + "）");
    }
    if (!held.empty()) {
        if (Deleting)
            Box(NamingQuestion(HeldFilesText, held), MB_ICONERROR);
        else
            Box(OpenElsewhereText, MB_ICONQUESTION);
        return false;
    }
    return unknown.empty() || Box(NamingQuestion(MaybeHeldFilesText, unknown), MB_YESNO | MB_ICONWARNING) == IDYES;
}

bool FoldersFree(const TDocumentFiles& Folders, const TBox& Box) {
    TDocumentFiles files;
    for (const auto& [folder, document] : Folders) {
        std::set<std::string> taken;
        for (std::string file : FilesBelow(folder)) {
            if (const std::string name = ExtractFileName(file); IsWordProcessorLock(name)) {
                // The document the lock is for, deleted meanwhile or not.
                const std::string locked = LockedDocumentName(name);
                if (locked.empty()) continue;
                file = ExtractFilePath(file) + locked;
            }
            if (taken.insert(file).second) files.emplace_back(file, document);
        }
    }
    return FilesFree(files, true, Box);
}

} // namespace SysPublic
