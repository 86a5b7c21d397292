// The one road by which files from outside (packages, files the user picks)
// reach the user's folders. An import works in a staging folder of its own
// below the base folder's "unzip": a package is unpacked there only after its
// whole directory passed the checks below, the importer checks the rows
// (ImportedTables.h) and stages each file or folder under its future name;
// Place then moves them into the user's folders by renames, setting aside
// what they replace (a new folder without files it makes in place), and
// Keep makes that final once the rows are committed.
// Until then the destructor moves everything back, so a refused or failed
// import leaves the user's folders exactly as they were. A refusal raises
// EImportRefused, whose message is the text the user is shown.
// Each import holds a lock on its own staging folder while it runs, so two
// imports into one base folder (in one process or two) never touch each
// other's files, and what an import that ended without its destructor left
// is told apart from a running one and cleared away (ReconcileImports).
// Against a kill or a power loss between Place and the commit of the rows,
// Place first writes what it will move to a journal in the work folder and
// to the disk; the rows the import commits are the witness by which
// ReconcileImports later moves the placed files back out or lets them stay,
// so the user's folders end as before the import or as after it.
// A delete stages the folders its rows name for removal: Place moves them
// into the work folder, journalled as any placement, and they go with it
// once the rows' delete is committed; rows that stay bring them back. A
// file that an update stops naming (a task book) is staged alike, the row
// as the update leaves it its witness.
// An import that commits rows reserves its database and its base folder
// before its transaction begins: a second import waits for the first's end,
// with the program told meanwhile (ImportWaitHook), never inside the
// database, where it would give up after the busy timeout.
#pragma once

#include "platform/rtl/SysUtils.h"

class TADOConnection;
class TTransactionGuard;

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

class EImportRefused : public Exception {
public:
    using Exception::Exception;
};
// Whether the rows were committed cannot be told now: its text, the write's
// own, says so, and the next start puts the files right by the rows.
class EImportUndecided : public EImportRefused {
public:
    using EImportRefused::EImportRefused;
};

// The folder, below a base folder, that holds the imports' work folders.
inline constexpr const char* ImportWorkRoot = "unzip";

// A work root (an import's ImportWorkRoot, an export's work folder) that is a
// symbolic link (to a folder on a bigger disk, say) goes as a link: what it
// leads to is no work of ours, and is never walked or touched. Root names
// the link itself, without a trailing '/'. False when a link stays there,
// errno telling why.
bool UnlinkWorkRoot(const std::string& Root);

// The refusals every import shares.
inline constexpr const char* DamagedPackageText = "导入压缩包失败，请尝试重新导入";
inline constexpr const char* OversizedPackageText = "压缩包解压后过大或文件过多，无法导入";
inline constexpr const char* DiskFullText = "磁盘空间不足，无法导入";
inline constexpr const char* FileFailureText = "文件I/O错误";
// What went wrong on the way in is no fault of the package (the database
// refused a row, a lock): the raw message is for no user.
inline constexpr const char* ImportFailedText = "数据导入失败，请尝试再次导入";
// The files of a package do not match its rows.
inline constexpr const char* BrokenPackageText = "压缩文件损坏,无法导入";
// This program's own import into the same folders or database is under way:
// one waiting for the other would wait for ever.
inline constexpr const char* OtherImportText = "另一项导入正在进行，请等它完成后再导入";
// Shown while an import waits for another one to end.
inline constexpr const char* WaitingImportText = "正在等待另一项导入完成，请稍候。。。";
// The database is held by another program past the busy time.
inline constexpr const char* DatabaseInUseText = "数据库正被另一程序使用，请稍后再试";
// Whether the import committed its rows cannot be told now; the next start
// puts it right by its rows.
inline constexpr const char* UndecidedImportText = "无法确认数据是否已导入，请重新启动程序后查看导入结果";
// Whether Error (an errno value) says the disk is full: its blocks, a quota,
// or a file system out of inodes.
bool IsDiskFull(int Error);
// What the staging refuses with for the disk's failure that errno holds:
// DiskFullText for a full disk or quota, else FileFailureText.
const char* DiskErrorText();
// Reads up to Size bytes from the start of File into Head and answers how
// many it read; a file that is not there, or not ours to read, reads none.
// Raises EImportRefused (DiskErrorText) where the disk would not open or
// read it: no fault of the file.
size_t ReadHead(const std::string& File, char* Head, size_t Size);
// A package of another kind, or an empty one: "压缩包中没有" + Documents + "，未导入任何数据".
std::string NoDocumentsText(const std::string& Documents);

// What a real package can hold: the entries and unpacked bytes of a package
// without Zip64, and its expansion. Deflate packs a run of zeros about a
// thousand to one, real files far less; beyond a small allowance the
// unpacked bytes may be at most MaxExpansion times the package's.
inline constexpr int MaxPackageEntries = 20000;
inline constexpr uint64_t MaxUnpackedBytes = uint64_t(2) << 30;
inline constexpr uint64_t UnpackedAllowance = uint64_t(64) << 20;
inline constexpr uint64_t MaxExpansion = 100;

// A row that holds once the import's transaction is committed, by which a
// later start tells whether what the import placed stays. (One that held
// before already makes the placement as good as after the import: the rows
// are the same either way.) Without one, Keep alone makes it final.
struct TImportWitness {
    std::string Database; // the database file
    std::string Table;
    std::vector<std::pair<std::string, std::string>> Values; // column, value
    // Committed once no such row is left: a delete's witness.
    bool Gone = false;
};

class TImportStaging {
public:
    // Works in a new folder below BaseFolder's "unzip" (the base folder of a
    // document kind, or the user's folder), on the file system of the folders
    // it places into, once what interrupted imports left there is cleared
    // away (waiting, as Reserve does, while another import holds the base
    // folder). Raises EImportRefused when it cannot be made (DiskFullText on
    // a full disk, FileFailureText otherwise), OtherImportText when this
    // process's import holds the folder.
    explicit TImportStaging(const std::string& BaseFolder);
    // Undoes Place unless kept and removes the work folder, and "unzip" when
    // no other import uses it; never throws.
    ~TImportStaging();
    TImportStaging(const TImportStaging&) = delete;
    TImportStaging& operator=(const TImportStaging&) = delete;

    // Checks the directory of Package whole, then unpacks every entry.
    // Refused as DamagedPackageText: no readable zip, a set of disks, an entry
    // name with a folder part, "." or "..", a separator or a control
    // character, or neither valid GBK nor flagged UTF-8, an entry that does
    // not unpack whole; a package the disk would not open or read, at its
    // first read or any later open, read or seek, with the disk's cause on
    // a line of its own (TextWithCause). As
    // OversizedPackageText past the limits above, as DiskFullText when the
    // disk cannot hold it (its files by the blocks they take) or fills while
    // it unpacks, and as FileFailureText when a file cannot be written for
    // another reason.
    void Unpack(const std::string& Package);
    // Told after each unpacked entry.
    std::function<void(int Done, int Count)> OnUnpacked;
    // The entries' names, in archive order.
    const std::vector<std::string>& EntryNames() const { return FEntryNames; }
    // The unpacked file of the entry Name; empty when the package has none.
    // Two entries of that name cannot tell which is meant: refused as
    // BrokenPackageText, as by EntriesOf. A name twice that no importer takes
    // refuses nothing.
    std::string EntryFile(const std::string& Name) const;
    // The entries named Key + "@" + a name of their own, in archive order.
    std::vector<std::string> EntriesOf(const std::string& Key) const;

    // A new empty folder in the work folder that Place moves to Target, a
    // path below the base folder, with the row that commits it. Raises
    // EImportRefused (DiskFullText, FileFailureText) when it cannot be made.
    std::string StageFolder(const std::string& Target, const TImportWitness& Witness = {});
    // Moves the unpacked entry Name into StagedFolder as FileName, shortened
    // to fit (FittingFileName). An entry no importer moves is never placed.
    void MoveEntry(const std::string& Name, const std::string& StagedFolder, const std::string& FileName);
    // Copies Source into the work folder and answers the copy, which Place
    // moves to Target, a path below the base folder. Raises EImportRefused
    // (DiskFullText, FileFailureText) when the copy fails.
    std::string StageCopy(const std::string& Source, const std::string& Target, const TImportWitness& Witness = {});
    // Place moves Folder, a path below the base folder, into the work folder
    // by one rename, to go with it once the delete of Row is committed (a
    // later start tells so by that row's absence, as Gone says); where the
    // row stays, the folder comes back.
    void StageRemoval(const std::string& Folder, const TImportWitness& Row);
    // As StageRemoval, for File, which an update stops naming: it goes once
    // Updated, the row as the update leaves it, is committed, and comes back
    // while the row still names it.
    void StageRemovalByUpdate(const std::string& File, const TImportWitness& Updated);
    // Place makes Folder, below the base folder, before it moves anything
    // when it is missing then; an import that is not kept removes it again,
    // unless Witness, the row that commits it, says it was committed. So a
    // new document's folder without files is made in place, one mkdir.
    void EnsureFolder(const std::string& Folder, const TImportWitness& Witness = {});

    // Called before the transaction that commits the rows begins: waits
    // until no other import into Database (the file of those rows) or into
    // the base folder runs, and holds both until this one has ended, so a
    // second import waits here, however long the first takes, and never
    // inside the database. Raises EImportRefused: OtherImportText when this
    // process holds them, DiskFullText or FileFailureText when they cannot
    // be locked.
    void Reserve(const std::string& Database);
    // Reserve for the file Connection holds. Where the data update of
    // another copy put a new file there meanwhile, the import's first
    // statement refuses (EDatabaseReplaced): the connection holds the old one.
    void Reserve(TADOConnection* Connection);

    // Writes the journal, then makes the folders and moves every staged
    // folder and file to its target, what stood there set aside, and has it
    // all on the disk before it returns: the rows may be committed then.
    // Holds the base folder's lock from here (or from Reserve) to the
    // destructor, so no other import's start reconciles while these rows
    // are uncommitted; waits for it as Reserve does. When a step
    // fails, those made are undone and EImportRefused raises (DiskFullText
    // or FileFailureText).
    void Place();
    // Place's first half, for an importer with work left before Place: up
    // to the journal, and the missing folders of EnsureFolder are made on a
    // thread of their own meanwhile (making many folders takes seconds on
    // some file systems). Place then goes on from there. Raises as Place.
    void BeginPlace();
    // Commits Transaction (of Connection, which holds the rows) and keeps
    // what was placed. A commit that raises may have failed after its rows
    // reached the file: then the witnesses decide. Committed, the import is
    // kept as any other once the database's folder is synced again (the
    // failure may have been that sync); not committed, the failure passes
    // on; where they cannot tell, or the commit is done but its folder
    // cannot be synced, everything stays for ReconcileImports and
    // EImportUndecided (UndecidedText) raises.
    void Commit(TADOConnection* Connection, TTransactionGuard& Transaction,
                const char* UndecidedText = UndecidedImportText);
    // Called once the rows are committed: the placed files stay (for good
    // with the journal, whatever their witnesses say); what they replaced,
    // and what was staged for removal, goes with the work folder.
    void Keep() noexcept;

private:
    struct TPlacement {
        std::string Staged; // empty for a removal, which places nothing
        std::string Target;
        TImportWitness Witness;
        std::string Aside;     // where the target's old file or folder waits
        bool SetAside = false; // it waits there
        bool Placed = false;
        // A staged folder nothing was moved into: it holds no bytes, and the
        // sync of the folder it is renamed into puts it on the disk.
        bool Empty = false;
    };
    void AddPlacement(const std::string& Staged, const std::string& Target, const TImportWitness& Witness);
    struct TEnsuredFolder {
        std::string Folder;
        TImportWitness Witness;
    };
    void WriteJournal(const std::vector<TEnsuredFolder>& Missing);
    // Undoes what was placed and raises EImportRefused(Text).
    [[noreturn]] void Fail(const char* Text);
    // Waits until the folders BeginPlace makes are made or have failed.
    void AwaitFolders() noexcept;
    // True when everything placed is back where it was.
    bool Undo() noexcept;
    // Lets go of the work folder, then removes "unzip" and the folders made
    // for the base folder where they are empty.
    void RemoveWorkFolders() noexcept;
    std::string NextWorkName(const char* Kind);

    std::string FBase;     // ends in '/'
    std::string FFolder;   // the work folder, ends in '/'
    std::string FMadeRoot; // the outermost folder made for the base folder, if any
    int FWorkLock = -1;    // held while the import runs
    int FBaseLock = -1;    // held from Reserve or Place on
    int FDatabaseLock = -1; // the database's folder, held from Reserve on
    std::vector<std::string> FEntryNames;
    std::map<std::string, std::string> FEntryFiles; // name -> unpacked file
    std::set<std::string> FNamedTwice;
    std::map<std::string, std::vector<std::string>> FEntriesByKey;
    std::set<std::string> FMovedEntries;
    std::vector<TPlacement> FPlacements;
    std::vector<TEnsuredFolder> FEnsuredFolders;
    std::vector<std::string> FMadeFolders;
    std::thread FFolderMaker;             // makes the missing folders from BeginPlace on
    const char* FMakeFailure = nullptr;  // why one could not be made
    bool FPlaceBegun = false;
    unsigned FWorkNames = 0;
    bool FKept = false;
    bool FUndecided = false; // a failed commit whose rows could not be asked
};

// A bare file name that every import takes from a package: UTF-8, not
// empty, "." or "..", and holding no "/" and no control character. An
// attachment is refused without one, so no package carries a name that no
// installation imports.
bool IsPlainFileName(const std::string& Name);
// An attachment refused so: this text, then its name.
inline constexpr const char* UnplainNameText = "文件名含有控制字符或无法识别的字符，不能作为附件导入：";
// Name as a message shows it: a control character or a byte that is no
// UTF-8 as "?".
std::string VisibleFileName(const std::string& Name);

// Name when it fits Folder's file-name limit (a file there of that name is
// then replaced, as imports always did). A longer one is cut by whole
// characters before its extension, with "~2", "~3", ... where needed, to a
// name that no file in Folder nor any of Taken has.
std::string FittingFileName(const std::string& Folder, const std::string& Name,
                            const std::set<std::string>& Taken = {});

// Puts right what imports into BaseFolder left when they ended without their
// destructor (a kill, a power loss): what one placed goes back out, and what
// it set aside comes back, unless its rows were committed; then its staging
// folder goes, as does what older versions left in "unzip". Imports still
// running are left alone, and a staging folder whose journal cannot be read
// or whose witness cannot be asked stays for the next time. An "unzip" that
// is a symbolic link goes as a link, here and before an import makes its
// work folder: nothing it leads to is walked. Start-up runs it for every
// base folder. Never throws.
void ReconcileImports(const std::string& BaseFolder);

// Removes what killed transactions left beside Database: a journal killed
// before its header was synced (never played back, never removed), and the super-journals ("-mj...") of an
// earlier version's commits over two files, once opening it has rolled back
// the journal that might still name one; under the database's write lock,
// so no running transaction's files go. Never throws.
void RemoveStrayJournals(const std::string& Database);

// Told again and again (Waiting true), some twenty times a second, while an
// import waits for another one into the same folders or database to end,
// and once (false) when it may go on. The program shows the wait window
// here and keeps its windows painted; unset, the import just waits.
std::function<void(bool Waiting)>& ImportWaitHook();

// Tests and tools only: told the name of each step of an import at which a
// kill leaves something to put right ("begun", "unpacked", "staged",
// "journal", "made", "renamed", "placed", "committed", "cleaning"). After
// BeginPlace, "made" is told on the thread that makes the folders, while
// the importer's own thread goes on.
std::function<void(const char* Step)>& ImportStepHook();
