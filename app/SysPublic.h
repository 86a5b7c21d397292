// Shared routines of the application: message boxes with the fixed caption,
// the yes/no question, deleting a folder tree through the shell, listing the
// files below a folder, opening a file with its associated program, and the
// transfer packages of the shared database's documents.
#pragma once

#include "platform/rtl/StringList.h"
#include "platform/ui/WinTypes.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TADOConnection;
struct TPackageNames;

namespace SysPublic {

// Kind 1 information, 2 warning, 3 error, anything else information.
void ShowMsg(HWND Owner, const std::string& Text, int Kind);
// Yes/No; Warn shows the error icon instead of the information icon.
bool Confirm(const std::string& Text, bool Warn);
// A box of the fixed caption owned by the application, as Confirm shows,
// with Flags' buttons and icon; answers the button pressed.
int Ask(const std::string& Text, UINT Flags);
// Question, then what it is about, one name a line (the first ten, and how
// many more): a box that destroys something names it.
std::string NamingQuestion(const std::string& Question, const std::vector<std::string>& Names);
// Deletes a folder tree (or a file); one trailing "/" is dropped first.
// Exceptions pass on.
bool DeleteFolder(const std::string& Path);
// True when Folder + Key holds an attachment of Key (AttachmentFiles of a
// document's folder); false for an empty key and on any failure, a folder
// that cannot be read too.
bool FolderHasFiles(const std::string& Folder, const std::string& Key);
// Appends the path of every file below Folder to List: the files of the
// sub-folders (depth first, a folder before its own sub-folders) before the
// folder's own files. A link is listed as a file, one to a folder too: the
// walk never leaves Folder through one. Always true; a folder that cannot
// be read adds nothing.
bool ListFiles(const std::string& Folder, TStrings* List);
// What ListFiles lists below Folder, in its order.
std::vector<std::string> FilesBelow(const std::string& Folder);
// The same, but a folder below Folder that cannot be opened or read raises
// EInOutError (FileFailureText): it is no empty one. A Folder that is not
// there holds nothing.
std::vector<std::string> ReadFilesBelow(const std::string& Folder);
// Files less the links to folders among them: opening and packing pass
// those over (they stay behind, as a lock file does); a delete takes the
// link itself, never what it leads to.
std::vector<std::string> WithoutLinkedFolders(std::vector<std::string> Files);
// Opens the file with its associated program; a failure is told in a box.
bool OpenDocument(const std::string& Path);

// Attachments: the files of a document lie in BaseFolder + Key, each named Key
// + "@" + its own name. The first four do nothing for an empty key and tell
// the user the outcome, failures included (with the operation's prefix).
//
// The stored row whose key names an attachment folder: its table and key
// column on Connection.
struct TFolderOwner {
    TADOConnection* Connection;
    std::string Table;
    std::string KeyColumn;
};
// Copies the files the user picks into the attachment folder, replacing
// files of the same name; with Owner, only while Owner's row of Key is
// there (CopyInAttachments). False when it was not: another program
// deleted the document, told as "导入附件失败：该记录已被其他程序删除". Other
// failures are told in an import's words (ImportFailureText), the database's
// by their cause.
bool ImportAttachment(const std::string& BaseFolder, const std::string& Key, const TFolderOwner* Owner);
// Copies Files into Folder, each as Key + "@" + its own name (shortened when
// the file system cannot hold it), replacing files of the same name, all of
// them or none: Folder is made when it is missing. Raises EImportRefused
// ("文件I/O错误") when one does not copy, and before anything is copied
// (UnplainNameText and the name) when a name is not one that every import
// takes (IsPlainFileName). With Owner, the files are placed inside a
// transaction of Owner's connection that finds Owner's row of Key there,
// so another program's delete of the row goes before them or after them
// with them; without the row, EDatabaseRowGone and nothing placed. The
// import step of both kinds of attachment folder.
void CopyInAttachments(const std::string& Folder, const std::string& Key, const TStrings& Files,
                       const TFolderOwner* Owner);
// Lets the user pick one attachment in the chooser and opens it.
void OpenAttachment(const std::string& BaseFolder, const std::string& Key);
// What opening or packing a document's attachments says when they take
// nothing.
inline constexpr char NoAttachmentsText[] = "该记录没有附件";
// Packs Files, which hold no link to a folder, into a zip archive that the
// user names in a save dialog offering ProposedName. An archive
// of that name is replaced only when ReplaceWanted answers true, and then
// only by a complete one: it stays as it was on any failure. False when
// the user stopped. Raises EInOutError (UnpackedFileText), before the
// dialog, for a file that is no plain file to read (a pipe would hang the
// writer), and whatever WriteWholeArchive raises. The attachment export of
// every document window.
bool ExportAttachmentArchive(const std::vector<std::string>& Files, const std::string& ProposedName,
                             const std::function<bool()>& ReplaceWanted);
// Packs every file of the attachment folder into a zip the user names;
// with none, says NoAttachmentsText and writes nothing.
void ExportAttachments(const std::string& BaseFolder, const std::string& Key);
// 删除附件 of a document: the attachments of Key (AttachmentFiles), which
// Asked is given to answer whether they go (the window's question). A file
// the word processor holds here refuses the delete before Asked is asked;
// after it the lock rule runs again, over what the locks there name too
// (Document names the document in its boxes). Then the files Asked was
// given go, with the lock files the rule let pass, and the folders below
// the attachment folder and itself that nothing is left in: a file that
// came since stays, with its folders. A file that cannot be deleted is
// told as "文件I/O错误". Done when told so: the folders are synced first;
// where one would not sync (or an emptied folder not go) at a second try,
// the files are gone, told as UndecidedAttachmentDeleteText.
void DeleteAttachments(const std::string& BaseFolder, const std::string& Key, const std::string& Document,
                       const std::function<bool(const std::vector<std::string>& Files)>& Asked);
// Deletes Files, one that cannot go keeping none of the others, and syncs
// the folders they lay in (at a second try where the first fails), so that
// what is told deleted stays so through a power cut. Raises EInOutError
// (FileFailureText) when one could not be deleted; false when they went but
// a folder would not sync.
bool DeleteFilesDurably(const std::vector<std::string>& Files);
// What 删除附件 says when the files are gone but not known to be so on the
// disk.
inline constexpr char UndecidedAttachmentDeleteText[] = "无法确认附件是否已删除，请重新启动程序后查看";
// The next key of the document table TableName (TDM.GetMaxID) that no row
// of it holds, as KeyColumn or NXMLXID, and for which nothing lies at
// BaseFolder + key: neither a document another program stored past the
// counter nor a folder that outlived its rows (an import cut short, a
// deletion that failed) ever passes to another document. Keys passed over
// stay drawn. Database errors raise.
Integer NewDocumentKey(const std::string& BaseFolder, const std::string& TableName, const std::string& KeyColumn);
// The next Count such keys, in order, drawn from the counter in one step
// (and one more for the keys passed over).
std::vector<Integer> NewDocumentKeys(const std::string& BaseFolder, const std::string& TableName,
                                     const std::string& KeyColumn, Integer Count);
// A project application's task book, named by its key: Key + "@" + TaskBookName.
inline constexpr char TaskBookName[] = "科技项目设计书.doc";
std::string TaskBookFileName(const std::string& Key);
// Whose attachments a folder holds: a document's, or a project
// application's, beside its task book and, during a transfer, its transfer
// files.
enum class TAttachmentFolder { Document, Application };
// The attachments of Key in Folder, in listing order: the one rule of what
// opening, packing, deleting and the menus take. Every file below Folder but
// a link to a folder and the word processor's lock files; in an
// application's folder not Key's task book, "iodata.ldb" nor "iodata.mdb"
// either (names compared exactly). None where Folder is not there; a folder
// that cannot be read raises EInOutError (ReadFilesBelow).
std::vector<std::string> AttachmentFiles(const std::string& Folder, const std::string& Key, TAttachmentFolder Kind);
// True when Folder, of the Kind given, holds an attachment of Key
// (AttachmentFiles); false on any failure.
bool HasAttachmentFiles(const std::string& Folder, const std::string& Key, TAttachmentFolder Kind);
// The question asked before the attachments Files (full paths) of the
// document called Name go: it names the document and the files.
std::string DeleteAttachmentsQuestion(const std::string& Name, const std::vector<std::string>& Files);

// The word processor's locks beside the files of documents: one rule for
// every window, before a file is opened as it is or deleted.
//
// Files (or folders) of documents, each with its document's name as the
// boxes name it.
using TDocumentFiles = std::vector<std::pair<std::string, std::string>>;
// Shows a box in a window's manner (text, MB_ buttons and icon) and answers
// the button pressed.
using TBox = std::function<int(const std::string& Text, UINT Flags)>;
// What the boxes say of a file the word processor holds.
inline constexpr char OpenElsewhereText[] = "已有同名文件打开，请在已经打开的文件能修改";
inline constexpr char HeldFilesText[] = "下列项目的文件正在本机的文字处理软件中打开，请关闭后再删除：";
inline constexpr char MaybeHeldFilesText[] = "下列项目的文件可能正在其他计算机上或由其他用户打开（也可能是遗留的锁定"
                                             "文件）。确定无人在使用时才可继续，是否继续？";
// While a word processor of this host holds one of Files, refused: Box
// says so, naming each such file with its document when Deleting
// (HeldFilesText), else OpenElsewhereText. Where a lock of another host or
// user, or one naming nobody, lies beside one, the user is asked
// (MaybeHeldFilesText), each file named with whom its lock names. True to
// go on; a lock left by a word processor that no longer runs is passed by.
bool FilesFree(const TDocumentFiles& Files, bool Deleting, const TBox& Box);
// True unless a word processor of this host holds one of Files, which is
// refused as FilesFree refuses a delete; asks nothing, so a delete's own
// question never asks about what cannot go.
bool NoneHeldHere(const TDocumentFiles& Files, const TBox& Box);
// The files of Document that a delete of Files answers to the rule for:
// each of them, and for a lock among them the file it names, there or not
// (the word processor's next save would bring it back, and its folder with
// it).
TDocumentFiles LockRuleFiles(const std::vector<std::string>& Files, const std::string& Document);
// FilesFree, Deleting, over what a delete of Folders removes: the
// LockRuleFiles of every file below them.
bool FoldersFree(const TDocumentFiles& Folders, const TBox& Box);

// Document kinds of the transfer packages: 1 mid-term check tables, 2
// acceptance applications, 3 acceptance certificates; any other kind has no
// tables. BaseFolder is the kind's attachment base folder. Names is what the
// kind's window calls its tables and columns: a value no import takes is
// refused in its words.
//
// Packs the documents whose keys (NXMLXID, as text) are given, with their
// sub-table rows and attachment files, into a package the user names. Tells
// the user the outcome; an empty list does nothing. Where another program
// deleted some of them, nothing is packed: the box names them, each as
// DocumentName gives it (by its key without one), and the answer is false.
bool ExportProjects(const std::string& BaseFolder, const TStrings& Keys, int Kind, const TPackageNames& Names,
                    const std::function<std::string(const std::string& Key)>& DocumentName = {});
// What an export of the selected documents says when there is none to take,
// so the user never takes silence for a package written.
inline constexpr char NothingToExportText[] = "请先选择要导出的项目";
// Adds the documents of a package the user chooses under new keys from the
// shared database's counter, their attachment files renamed to the new keys,
// and tells the user the outcome. The package is checked whole first; a
// refused or failed import leaves the counter, the rows and the folders as
// they were.
void ImportProject(const std::string& BaseFolder, int Kind, const TPackageNames& Names);

} // namespace SysPublic
