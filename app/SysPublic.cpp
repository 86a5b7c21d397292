// Shared routines: boxes through the platform's message box, folders through
// the shell services and the standard library's directory walk.
#include "app/SysPublic.h"

#include "app/ImportStaging.h"
#include "platform/os/Shell.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace SysPublic {

namespace {

const char* const MessageCaption = "提示信息";

// Appends the files of Folder (which ends in "/") and of its sub-folders,
// each folder read once and in name order: a sub-folder's own files before
// its sub-folders', and, with OwnFilesLast, Folder's own files after all of
// them. Only a real folder is entered: through a link to a folder a walk
// would leave the folder walked (to the user's database, say), or run round
// a loop, so the link is listed as an entry of its own, as is whatever else
// is no folder (a pipe, a link to nothing): the caller decides what it takes.
// Only a folder that is not there holds nothing: one the disk will not open
// or read raises EInOutError (FileFailureText), for it is no empty one.
void AppendFiles(const std::string& Folder, TStrings* List, bool OwnFilesLast) {
    namespace fs = std::filesystem;
    std::vector<std::string> files, folders;
    std::error_code error;
    fs::directory_iterator entry(Folder, error);
    if (error == std::errc::no_such_file_or_directory) return;
    for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
        std::error_code gone;
        const fs::file_status status = entry->symlink_status(gone);
        if (gone) continue;
        const std::string name = entry->path().filename().string();
        (fs::is_directory(status) ? folders : files).push_back(name);
    }
    if (error) throw EInOutError(FileFailureText);
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    const auto appendOwn = [&Folder, &files, List] {
        for (const std::string& file : files)
            List->Add(Folder + file);
    };
    if (!OwnFilesLast) appendOwn();
    for (const std::string& folder : folders)
        AppendFiles(Folder + folder + PathDelim, List, false);
    if (OwnFilesLast) appendOwn();
}

std::vector<std::string> Listed(const TStrings& List) {
    std::vector<std::string> files;
    for (int i = 0; i < List.Count(); ++i)
        files.push_back(List.Get(i));
    return files;
}

} // namespace

void ShowMsg(HWND Owner, const std::string& Text, int Kind) {
    UINT icon = MB_ICONINFORMATION;
    if (Kind == 2)
        icon = MB_ICONWARNING;
    else if (Kind == 3)
        icon = MB_ICONERROR;
    MessageBox(Owner, Text, MessageCaption, MB_OK | icon);
}

bool Confirm(const std::string& Text, bool Warn) {
    return Ask(Text, MB_YESNO | (Warn ? MB_ICONERROR : MB_ICONINFORMATION)) == IDYES;
}

int Ask(const std::string& Text, UINT Flags) {
    return MessageBox(Application->Handle(), Text, MessageCaption, Flags);
}

std::string NamingQuestion(const std::string& Question, const std::vector<std::string>& Names) {
    constexpr size_t Shown = 10;
    std::string text = Question + "\n";
    for (size_t i = 0; i < Names.size() && i < Shown; ++i)
        text += "\n" + Names[i];
    if (Names.size() > Shown) text += "\n……等共" + std::to_string(Names.size()) + "项";
    return text;
}

bool DeleteFolder(const std::string& Path) {
    std::string path = Path;
    if (!path.empty() && path.back() == PathDelim) path.pop_back();
    return ShellDeleteTree(path);
}

bool FolderHasFiles(const std::string& Folder, const std::string& Key) {
    if (Key.empty()) return false;
    return HasAttachmentFiles(IncludeTrailingPathDelimiter(Folder) + Key, Key, TAttachmentFolder::Document);
}

bool ListFiles(const std::string& Folder, TStrings* List) {
    try {
        AppendFiles(Folder + PathDelim, List, true);
    } catch (const EInOutError&) {
        // What could be read stays listed.
    }
    return true;
}

std::vector<std::string> FilesBelow(const std::string& Folder) {
    TStringList list;
    ListFiles(Folder, &list);
    return Listed(list);
}

std::vector<std::string> ReadFilesBelow(const std::string& Folder) {
    TStringList list;
    AppendFiles(Folder + PathDelim, &list, true);
    return Listed(list);
}

std::vector<std::string> WithoutLinkedFolders(std::vector<std::string> Files) {
    // ListFiles lists no folder but one behind a link.
    std::erase_if(Files, [](const std::string& File) { return DirectoryExists(File); });
    return Files;
}

bool OpenDocument(const std::string& Path) {
    int result = 0;
    {
        // The desktop may take seconds to start the program, or to fail.
        TScreenCursorScope busy(crHourGlass);
        result = ShellExecute("open", Path);
    }
    if (result > 32) return true;
    std::string text;
    switch (result) {
    case 0:
        text = "内存不足！";
        break;
    case 2:
        text = "没有找到文件";
        break;
    case 3:
        text = "目录错误";
        break;
    case 11:
        text = "错误的文件格式";
        break;
    default:
        text = "执行" + Path + "出错";
        break;
    }
    Application->MessageBox(text, MessageCaption, MB_ICONINFORMATION);
    return false;
}

} // namespace SysPublic
