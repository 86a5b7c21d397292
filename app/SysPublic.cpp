// Shared routines: boxes through the platform's message box, folders through
// the shell services and the runtime's directory search.
#include "app/SysPublic.h"

#include "platform/os/Shell.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <vector>

namespace SysPublic {

namespace {

const char* const MessageCaption = "提示信息";
// Every entry kind the directory search reports (read-only ... archive).
constexpr Integer SearchAttributes = 63;

// Whether the walk goes into the entry: a folder, hidden or not, that is no
// link. A link to a folder is listed as an entry of its own: through it a
// walk would leave the folder walked (to the user's database, say), or
// run round a loop.
bool IsSubFolder(const TSearchRec& Entry) {
    return (Entry.Attr & ~faHidden) == faDirectory;
}

// Sub-folders of Folder (which ends in "/"), depth first, each before its own.
void CollectFolders(const std::string& Folder, std::vector<std::string>& Folders) {
    TSearchRec sr;
    if (FindFirst(Folder + "*.*", SearchAttributes, sr) != 0) return;
    do {
        if (IsSubFolder(sr) && sr.Name != "." && sr.Name != "..") {
            const std::string sub = Folder + sr.Name + PathDelim;
            Folders.push_back(sub);
            CollectFolders(sub, Folders);
        }
    } while (FindNext(sr) == 0);
    FindClose(sr);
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
    try {
        std::string folder = Folder;
        if (folder.empty() || folder.back() != PathDelim) folder += PathDelim;
        TStringList list;
        ListFiles(folder + Key, &list);
        return list.Count() > 0;
    } catch (...) {
        return false;
    }
}

bool ListFiles(const std::string& Folder, TStrings* List) {
    const std::string start = Folder + PathDelim;
    std::vector<std::string> folders;
    CollectFolders(start, folders);
    folders.push_back(start);
    for (const std::string& folder : folders) {
        TSearchRec sr;
        if (FindFirst(folder + "*.*", SearchAttributes, sr) != 0) continue;
        do {
            if (!IsSubFolder(sr)) List->Add(folder + sr.Name);
        } while (FindNext(sr) == 0);
        FindClose(sr);
    }
    return true;
}

std::vector<std::string> FilesBelow(const std::string& Folder) {
    TStringList list;
    ListFiles(Folder, &list);
    std::vector<std::string> files;
    for (int i = 0; i < list.Count(); ++i)
        files.push_back(list.Get(i));
    return files;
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
