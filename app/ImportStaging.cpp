// The staging folder of an import ("unzip/import.XXXXXX"). Unpacked entries
// are kept under numbered names ("entries/7"), so an entry whose own name is
// longer than the file system allows still unpacks; staged and set-aside
// files live beside them, on the same file system as the user's folders, so
// placing is renaming. Locks are flock()s on folders: the kernel drops them
// with the process however it ends, which is how a running import is told
// from one that was killed. The base folder's lock makes the staging folders
// appear and go one at a time.
#include "app/ImportStaging.h"

#include "app/DataModule.h"
#include "app/WriteFailure.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Utf8.h"
#include "zip/ZipExceptions.h"
#include "zip/ZipReader.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char* const JournalName = "journal";
const char* const JournalHeader = "corvanta import journal 1";
const char* const KeptRecord = "K\n";
// How often a waiting import asks again for a lock another import holds.
constexpr std::chrono::milliseconds LockPollInterval{50};

void Step(const char* Name) {
    if (const auto& hook = ImportStepHook()) hook(Name);
}

bool Rename(const std::string& From, const std::string& To) {
    return ::rename(From.c_str(), To.c_str()) == 0;
}

// The name as this program writes it: GBK without the UTF-8 flag, or UTF-8
// with it; a bare file name that names one file and nothing else. A "\" the
// reader left in a name is a character of it (a name made on Unix), no folder.
bool IsPlainEntryName(const zip::TZipHeaderInfo& Entry) {
    const std::string& stored = Entry.StoredName();
    const bool encoded =
        (Entry.Flag & zip::FlagUtf8Name) ? Utf8IsValid(stored) : Utf8ToGbk(GbkToUtf8(stored)) == stored;
    return encoded && Entry.Directory().empty() && IsPlainFileName(Entry.FileName());
}

uint64_t FileBytes(const std::string& FileName) {
    struct stat st;
    return ::stat(FileName.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

// What the file system of a folder has left, and the unit it hands out.
struct TFreeSpace {
    uint64_t Block = 4096;
    uint64_t Bytes = 0;
    uint64_t Files = UINT64_MAX; // where it counts none
};

TFreeSpace FreeSpace(const std::string& Folder) {
    TFreeSpace space;
    struct statvfs fs;
    if (::statvfs(Folder.c_str(), &fs) != 0) return space;
    if (fs.f_frsize > 0) space.Block = fs.f_frsize;
    space.Bytes = uint64_t(fs.f_bavail) * fs.f_frsize;
    if (fs.f_files > 0) space.Files = fs.f_favail;
    return space;
}

// A file takes whole blocks: hundreds of small files take far more than
// their bytes.
uint64_t BlocksOf(uint64_t Bytes, uint64_t Block) {
    return (Bytes + Block - 1) / Block * Block;
}

// The folders this process holds locked, by descriptor, and what they are:
// flock() keeps out another descriptor of the same process too, so waiting
// for one of them would never end.
std::map<int, std::pair<dev_t, ino_t>>& HeldFolders() {
    static std::map<int, std::pair<dev_t, ino_t>> held;
    return held;
}

// Takes the lock on Handle, waiting as long as another import holds it and
// telling the program meanwhile (ImportWaitHook). False when it cannot be
// had at all.
bool WaitForLock(int Handle) {
    bool waited = false;
    TScopeGuard done([&waited] {
        if (const auto& hook = ImportWaitHook(); hook && waited) hook(false);
    });
    for (;;) {
        if (::flock(Handle, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        waited = true;
        if (const auto& hook = ImportWaitHook()) hook(true);
        std::this_thread::sleep_for(LockPollInterval);
    }
}

// Locks Folder, made first when Wait is set, and answers the descriptor that
// holds the lock, or -1. Waiting, another process may remove the folder
// before it lets go; then it is made and locked anew. Raises EImportRefused
// (OtherImportText) rather than wait for a lock this process holds.
int LockFolder(const std::string& Folder, bool Wait) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (Wait && !ForceDirectories(Folder)) return -1;
        const int handle = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (handle < 0) return -1;
        struct stat held, named;
        if (::fstat(handle, &held) != 0) {
            ::close(handle);
            return -1;
        }
        const std::pair<dev_t, ino_t> identity{held.st_dev, held.st_ino};
        const auto& folders = HeldFolders();
        if (Wait && std::any_of(folders.begin(), folders.end(), [&](const auto& f) { return f.second == identity; })) {
            ::close(handle);
            throw EImportRefused(OtherImportText);
        }
        int locked = -1;
        if (Wait) {
            try {
                locked = WaitForLock(handle) ? 0 : -1;
            } catch (...) {
                ::close(handle);
                throw;
            }
        } else {
            while ((locked = ::flock(handle, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
            }
        }
        if (locked == 0 && ::stat(Folder.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            HeldFolders()[handle] = identity;
            return handle;
        }
        ::close(handle);
        if (!Wait) return -1;
    }
    return -1;
}

void Unlock(int& Handle) {
    if (Handle >= 0) {
        HeldFolders().erase(Handle);
        // Let go first: after a close that reports an error the descriptor,
        // and with it the lock, may still be open, and the next import of
        // this process would wait for it for ever.
        ::flock(Handle, LOCK_UN);
        ::close(Handle);
    }
    Handle = -1;
}

// Writes Text to FileName (Flags O_TRUNC or O_APPEND) and to the disk; errno
// tells why not.
bool WriteDurably(const std::string& FileName, const std::string& Text, int Flags) {
    const int handle = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | Flags, 0600);
    if (handle < 0) return false;
    bool written = true;
    for (size_t done = 0; written && done < Text.size();) {
        const ssize_t n = ::write(handle, Text.data() + done, Text.size() - done);
        if (n > 0) done += size_t(n);
        written = n > 0 || (n < 0 && errno == EINTR);
    }
    written = written && ::fsync(handle) == 0;
    const int error = errno;
    ::close(handle);
    errno = error;
    return written;
}

// A staged file, or a staged folder with the files in it, on the disk.
bool SyncStaged(const std::string& Staged) {
    if (!DirectoryExists(Staged)) return SyncFile(Staged);
    std::error_code error;
    for (fs::directory_iterator entry(Staged, error), end; !error && entry != end; entry.increment(error))
        if (!SyncFile(entry->path().string())) return false;
    return !error && SyncFolder(Staged);
}

// Path relative to Base, below which every placement lies.
std::string BelowBase(const std::string& Base, const std::string& Path) {
    if (Path.size() <= Base.size() || Path.compare(0, Base.size(), Base) != 0) throw EImportRefused(FileFailureText);
    return Path.substr(Base.size());
}

// File relative to Base, so a journal still holds when the program folder
// has moved; absolute when no relative path leads there.
std::string RelativePath(const std::string& Base, const std::string& File) {
    const fs::path relative = fs::path(ExpandFileName(File)).lexically_relative(ExpandFileName(Base));
    return relative.empty() ? ExpandFileName(File) : relative.string();
}

// A name that stays inside the folder it is read against.
bool IsPlainPath(const std::string& Path, bool OneName) {
    if (Path.empty() || Path.front() == '/') return false;
    for (const auto& part : fs::path(Path))
        if (part.empty() || part == "." || part == "..") return false;
    return !OneName || Path.find('/') == std::string::npos;
}

// Fields of a journal line are separated by tabs; a tab, a line break or a
// backslash in a name is escaped.
std::string Escaped(const std::string& Field) {
    std::string escaped;
    escaped.reserve(Field.size());
    for (const char c : Field) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == '\n')
            escaped += "\\n";
        else
            escaped += c;
    }
    return escaped;
}

std::optional<std::vector<std::string>> SplitRecord(const std::string& Line) {
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < Line.size(); ++i) {
        if (Line[i] == '\t') {
            fields.emplace_back();
        } else if (Line[i] != '\\') {
            fields.back() += Line[i];
        } else if (++i < Line.size() && (Line[i] == '\\' || Line[i] == 't' || Line[i] == 'n')) {
            fields.back() += Line[i] == 't' ? '\t' : Line[i] == 'n' ? '\n' : '\\';
        } else {
            return std::nullopt;
        }
    }
    return fields;
}

struct TJournalPlacement {
    std::string Staged, Aside; // names in the work folder; no Staged for a removal
    std::string Target;        // below the base folder
    TImportWitness Witness;    // its database relative to the base folder
};

struct TJournalFolder {
    std::string Folder;     // below the base folder
    TImportWitness Witness; // none, or as a placement's
};

// A record's witness fields from First on: its database, its table, then
// pairs of a column and its value.
void AppendWitness(std::vector<std::string>& Fields, const TImportWitness& Witness) {
    Fields.insert(Fields.end(), {Witness.Database, Witness.Table});
    for (const auto& [column, value] : Witness.Values)
        Fields.insert(Fields.end(), {column, value});
}

TImportWitness WitnessFrom(const std::vector<std::string>& Fields, size_t First, bool Gone = false) {
    TImportWitness witness{Fields[First], Fields[First + 1], {}, Gone};
    for (size_t i = First + 2; i < Fields.size(); i += 2)
        witness.Values.emplace_back(Fields[i], Fields[i + 1]);
    return witness;
}

// What Place is about to do, in its order: "M" folders it makes (with the
// witness of a document's own folder), "P" moves, "R" removals (the folder
// set aside, its witness a row that goes), "U" removals whose witness is a
// row as an update leaves it, "E" the end of a whole journal; Keep appends
// "K".
struct TJournal {
    std::vector<TJournalFolder> Made;
    std::vector<TJournalPlacement> Placements;
    bool Kept = false;

    std::string Text() const {
        std::string text = std::string(JournalHeader) + "\n";
        const auto record = [&text](const std::vector<std::string>& Fields) {
            for (size_t i = 0; i < Fields.size(); ++i)
                text.append(i ? "\t" : "").append(Escaped(Fields[i]));
            text += '\n';
        };
        for (const TJournalFolder& made : Made) {
            std::vector<std::string> fields{"M", made.Folder};
            if (!made.Witness.Database.empty()) AppendWitness(fields, made.Witness);
            record(fields);
        }
        for (const TJournalPlacement& p : Placements) {
            std::vector<std::string> fields =
                p.Staged.empty() ? std::vector<std::string>{p.Witness.Gone ? "R" : "U", p.Aside, p.Target}
                                 : std::vector<std::string>{"P", p.Staged, p.Aside, p.Target};
            AppendWitness(fields, p.Witness);
            record(fields);
        }
        return text + "E\n";
    }

    // Nothing when the text is not a whole journal of this form.
    static std::optional<TJournal> Parse(const std::string& Text) {
        std::istringstream lines(Text);
        std::string line;
        if (!std::getline(lines, line) || line != JournalHeader) return std::nullopt;
        TJournal journal;
        bool ended = false;
        while (std::getline(lines, line)) {
            const auto fields = SplitRecord(line);
            if (!fields) return std::nullopt;
            const std::string& kind = (*fields)[0];
            if (ended) {
                if (line != "K") return std::nullopt;
                journal.Kept = true;
            } else if (kind == "E" && fields->size() == 1) {
                ended = true;
            } else if (kind == "M" && (fields->size() == 2 || (fields->size() >= 4 && fields->size() % 2 == 0)) &&
                       IsPlainPath((*fields)[1], false)) {
                journal.Made.push_back({(*fields)[1], fields->size() > 2 ? WitnessFrom(*fields, 2) : TImportWitness{}});
            } else if (kind == "P" && fields->size() >= 6 && fields->size() % 2 == 0 &&
                       IsPlainPath((*fields)[1], true) && IsPlainPath((*fields)[2], true) &&
                       IsPlainPath((*fields)[3], false)) {
                journal.Placements.push_back({(*fields)[1], (*fields)[2], (*fields)[3], WitnessFrom(*fields, 4)});
            } else if ((kind == "R" || kind == "U") && fields->size() >= 5 && fields->size() % 2 == 1 &&
                       IsPlainPath((*fields)[1], true) && IsPlainPath((*fields)[2], false)) {
                journal.Placements.push_back({"", (*fields)[1], (*fields)[2], WitnessFrom(*fields, 3, kind == "R")});
            } else {
                return std::nullopt;
            }
        }
        if (!ended) return std::nullopt;
        return journal;
    }
};

// Asks the witnesses of one journal, each database opened once.
class TWitnessReader {
public:
    explicit TWitnessReader(std::string Base) : FBase(std::move(Base)) {}

    // True when the witness row is there (gone, for a delete's); nothing
    // when it cannot be asked.
    std::optional<bool> Committed(const TImportWitness& Witness) {
        if (Witness.Database.empty()) return false;
        try {
            const std::string file = (fs::path(FBase) / Witness.Database).lexically_normal().string();
            std::unique_ptr<TADOConnection>& connection = FConnections[file];
            if (!connection) {
                connection = std::make_unique<TADOConnection>(nullptr);
                connection->SetConnectionString(DatabaseConnectionString(file));
                connection->SetLoginPrompt(false);
                connection->Open();
            }
            const auto parameter = [](size_t Index) { return std::string("v").append(std::to_string(Index)); };
            std::string sql = std::string("select count(*) from ").append(SQLQuotedName(Witness.Table));
            for (size_t i = 0; i < Witness.Values.size(); ++i)
                sql.append(i ? " and " : " where ")
                    .append(SQLQuotedName(Witness.Values[i].first))
                    .append(" = :")
                    .append(parameter(i));
            TADOQuery query(nullptr);
            query.SetConnection(connection.get());
            query.SQL()->SetText(sql);
            for (size_t i = 0; i < Witness.Values.size(); ++i)
                query.Parameters()->ParamByName(parameter(i))->SetValue(Witness.Values[i].second);
            query.Open();
            return (query.Fields()[0]->AsInteger() > 0) != Witness.Gone;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

private:
    std::string FBase;
    std::map<std::string, std::unique_ptr<TADOConnection>> FConnections;
};

// Puts right what the import of the work folder Work (locked, its process
// gone) placed below Base: true when the folder may go.
bool ReconcileJournal(const std::string& Base, const std::string& Work) {
    // Written before the first move: without it nothing was placed.
    if (!PathExists(Work + JournalName)) return true;
    std::ifstream in(Work + JournalName, std::ios::binary);
    const auto journal = TJournal::Parse({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    if (!journal) return false;
    if (journal->Kept) return true;
    TWitnessReader witnesses(Base);
    std::vector<bool> committed, madeCommitted;
    for (const TJournalPlacement& placement : journal->Placements) {
        const auto rows = witnesses.Committed(placement.Witness);
        if (!rows) return false;
        committed.push_back(*rows);
    }
    for (const TJournalFolder& made : journal->Made) {
        const auto rows = witnesses.Committed(made.Witness);
        if (!rows) return false;
        madeCommitted.push_back(*rows);
    }
    // Each move is one rename, so where the staged and set-aside names are
    // tells how far it got; undone in reverse order, as Undo does.
    bool reconciled = true;
    std::set<std::string> touched{Work};
    for (size_t i = journal->Placements.size(); i-- > 0;) {
        if (committed[i]) continue;
        const TJournalPlacement& placement = journal->Placements[i];
        const std::string staged = Work + placement.Staged, aside = Work + placement.Aside;
        const std::string target = Base + placement.Target;
        if (!placement.Staged.empty() && !PathExists(staged) && PathExists(target) && !Rename(target, staged))
            reconciled = false;
        if (PathExists(aside) && !PathExists(target) && !Rename(aside, target)) reconciled = false;
        touched.insert(ExtractFileDir(target));
    }
    // A folder whose own row is committed stays, even without files.
    for (size_t i = journal->Made.size(); i-- > 0;)
        if (!madeCommitted[i] && RemoveDir(Base + journal->Made[i].Folder))
            touched.insert(ExtractFileDir(Base + journal->Made[i].Folder));
    // Back on the disk before the journal goes with the work folder.
    for (const std::string& folder : touched)
        if (DirectoryExists(folder)) reconciled = SyncFolder(folder) && reconciled;
    return reconciled;
}

// Removes a work folder whose journal has nothing more to put right. The
// journal goes first and for good: read beside what is left of the staged
// files, it would send the user's own files after them.
void RemoveWorkFolder(const std::string& Work) {
    std::error_code error;
    if (::unlink((Work + JournalName).c_str()) == 0) SyncFolder(Work);
    fs::remove_all(Work, error);
}

// The staging folders of imports that ended without their destructor go,
// with whatever else lies in "unzip"; the base folder's lock is held. False
// when "unzip" stays a link (UnlinkWorkRoot), with errno telling why.
bool ClearDeadImports(const std::string& Base) {
    const std::string root = Base + ImportWorkRoot;
    if (!UnlinkWorkRoot(root)) return false;
    std::error_code error, ignored;
    for (fs::directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
        const std::string path = entry->path().string();
        if (entry->is_directory(ignored) && !entry->is_symlink(ignored)) {
            int held = LockFolder(path, false);
            if (held < 0) continue; // a running import's
            if (ReconcileJournal(Base, path + "/")) RemoveWorkFolder(path + "/");
            Unlock(held);
        } else {
            fs::remove(path, ignored);
        }
    }
    RemoveDir(root);
    return true;
}

// A package the disk would not open or read, Cause telling why: told after
// the package's own text, at its first read as at any later one.
[[noreturn]] void RefuseUnreadable(const char* Cause) {
    throw EImportRefused(TextWithCause(DamagedPackageText, EImportRefused(Cause)));
}

// What the reader's Failure says: the disk refusing to read the package, or
// to open it again (it opened at first), is the disk's; anything else is
// the package's.
[[noreturn]] void RefusePackage(const std::exception& Failure) {
    if (const auto* refused = dynamic_cast<const EOSError*>(&Failure))
        RefuseUnreadable(IsDiskFull(refused->ErrorCode) ? DiskFullText : FileFailureText);
    if (dynamic_cast<const EFOpenError*>(&Failure)) RefuseUnreadable(FileFailureText);
    throw EImportRefused(DamagedPackageText);
}

size_t NameLimit(const std::string& Folder) {
    const long limit = ::pathconf(Folder.empty() ? "." : Folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? size_t(limit) : 255;
}

} // namespace

bool UnlinkWorkRoot(const std::string& Root) {
    std::error_code error;
    return !fs::is_symlink(Root, error) || ::unlink(Root.c_str()) == 0;
}

bool IsDiskFull(int Error) {
    return Error == ENOSPC || Error == EDQUOT;
}

const char* DiskErrorText() {
    return IsDiskFull(errno) ? DiskFullText : FileFailureText;
}

size_t ReadHead(const std::string& File, char* Head, size_t Size) {
    const int handle = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        if (errno == ENOENT || errno == EACCES) return 0;
        throw EImportRefused(DiskErrorText());
    }
    const TScopeGuard closed([handle] { ::close(handle); });
    size_t done = 0;
    while (done < Size) {
        const ssize_t n = ::read(handle, Head + done, Size - done);
        if (n == 0) break;
        if (n > 0)
            done += size_t(n);
        else if (errno != EINTR)
            throw EImportRefused(DiskErrorText());
    }
    return done;
}

std::function<void(const char* Step)>& ImportStepHook() {
    static std::function<void(const char* Step)> hook;
    return hook;
}

bool IsPlainFileName(const std::string& Name) {
    if (!Utf8IsValid(Name) || Name.empty() || Name == "." || Name == "..") return false;
    return std::none_of(Name.begin(), Name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == '/';
    });
}

std::string VisibleFileName(const std::string& Name) {
    std::u32string characters = Utf8ToCodePoints(Name);
    for (char32_t& c : characters)
        if (c < 0x20 || c == 0x7F || c == 0xFFFD) c = U'?';
    return Utf8FromCodePoints(characters);
}

std::string NoDocumentsText(const std::string& Documents) {
    return "压缩包中没有" + Documents + "，未导入任何数据";
}

// A journal that the engine would play back: one begins with a non-zero
// byte once its header is on the disk.
bool IsHotJournal(const std::string& Journal) {
    char first = 0;
    std::ifstream in(Journal, std::ios::binary);
    return !in.read(&first, 1) ? !in.eof() : first != 0;
}

void RemoveStrayJournals(const std::string& Database) {
    if (!FileExists(Database)) return;
    const fs::path folder = fs::path(Database).parent_path();
    const std::string prefix = fs::path(Database).filename().string() + "-mj";
    std::error_code error, ignored;
    bool removed = false;
    try {
        // Opening rolls back a journal that still names its super-journal;
        // the write lock keeps every other writer, and its journal, away.
        TADOConnection connection(nullptr);
        connection.SetConnectionString(DatabaseConnectionString(Database));
        connection.Open();
        TTransactionGuard locked(&connection);
        const std::string journal = Database + "-journal";
        if (PathExists(journal) && !IsHotJournal(journal)) removed = ::unlink(journal.c_str()) == 0;
        if (!PathExists(journal))
            for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
                if (entry->path().filename().string().compare(0, prefix.size(), prefix) == 0)
                    removed = fs::remove(entry->path(), ignored) || removed;
    } catch (const std::exception&) {
        // Left for the next start.
    }
    if (removed) SyncFolder(folder.string());
}

std::function<void(bool Waiting)>& ImportWaitHook() {
    static std::function<void(bool Waiting)> hook;
    return hook;
}

void ReconcileImports(const std::string& BaseFolder) {
    const std::string base = IncludeTrailingPathDelimiter(BaseFolder);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(base + ImportWorkRoot, error))) return;
    int held = -1;
    try {
        held = LockFolder(base, true);
    } catch (const std::exception&) {
        return; // an import of this process is under way: its folder is no dead one's
    }
    if (held >= 0) ClearDeadImports(base);
    Unlock(held);
}

TImportStaging::TImportStaging(const std::string& BaseFolder) : FBase(IncludeTrailingPathDelimiter(BaseFolder)) {
    for (std::string folder = ExcludeTrailingPathDelimiter(FBase); !folder.empty() && !PathExists(folder);
         folder = ExtractFileDir(folder)) {
        FMadeRoot = folder;
        if (ExtractFileDir(folder) == folder) break;
    }
    // Told as the disk said it when it happened: what is cleared away after
    // a failure sets errno again.
    const char* failure = nullptr;
    int baseLock = LockFolder(FBase, true);
    if (baseLock < 0) {
        failure = DiskErrorText();
    } else {
        std::string folder = FBase + ImportWorkRoot + "/import.XXXXXX";
        if (ClearDeadImports(FBase) && ForceDirectories(FBase + ImportWorkRoot) && ::mkdtemp(folder.data())) {
            FFolder = folder + "/";
            FWorkLock = LockFolder(folder, false);
            if (FWorkLock < 0) failure = FileFailureText;
        } else {
            failure = DiskErrorText();
        }
        Unlock(baseLock);
    }
    if (!failure && !CreateDir(FFolder + "entries")) failure = DiskErrorText();
    if (failure) {
        std::error_code error;
        if (!FFolder.empty()) fs::remove_all(FFolder, error);
        RemoveWorkFolders();
        throw EImportRefused(failure);
    }
    Step("begun");
}

TImportStaging::~TImportStaging() {
    AwaitFolders();
    try {
        Step("cleaning");
    } catch (...) {
        // A hook's failure changes nothing here.
    }
    // Kept, what the placed files replaced goes with the work folder; undone
    // only in part, or not known to be committed or not, the folder stays
    // for ReconcileImports.
    if (!FUndecided && (FKept || Undo())) RemoveWorkFolder(FFolder);
    RemoveWorkFolders();
}

void TImportStaging::RemoveWorkFolders() noexcept {
    Unlock(FWorkLock);
    // Not waited for: an import that holds the base folder removes "unzip"
    // at its own end, when this one's folder is gone.
    if (FBaseLock < 0 && DirectoryExists(FBase)) FBaseLock = LockFolder(FBase, false);
    if (FBaseLock >= 0) {
        RemoveDir(FBase + ImportWorkRoot);
        // Folders made for the base folder go too, unless an import put files there.
        if (!FKept && !FMadeRoot.empty())
            for (std::string folder = ExcludeTrailingPathDelimiter(FBase); RemoveDir(folder) && folder != FMadeRoot;)
                folder = ExtractFileDir(folder);
    }
    Unlock(FBaseLock);
    Unlock(FDatabaseLock);
}

void TImportStaging::Reserve(const std::string& Database) {
    const std::string folder = ExtractFilePath(ExpandFileName(Database));
    struct stat base, database;
    const bool apart = ::stat(FBase.c_str(), &base) != 0 || ::stat(folder.c_str(), &database) != 0 ||
                       base.st_dev != database.st_dev || base.st_ino != database.st_ino;
    // Always the database's folder first, so two imports never wait for each other.
    if (apart && FDatabaseLock < 0 && (FDatabaseLock = LockFolder(folder, true)) < 0)
        throw EImportRefused(DiskErrorText());
    if (FBaseLock < 0 && (FBaseLock = LockFolder(FBase, true)) < 0) throw EImportRefused(DiskErrorText());
}

void TImportStaging::Reserve(TADOConnection* Connection) {
    Reserve(Connection->DatabaseFileName());
}

std::string TImportStaging::NextWorkName(const char* Kind) {
    return FFolder + Kind + std::to_string(++FWorkNames);
}

void TImportStaging::Unpack(const std::string& Package) {
    try {
        char first = 0;
        ReadHead(Package, &first, 1);
    } catch (const EImportRefused& failure) {
        RefuseUnreadable(failure.what());
    }
    zip::TZipReader reader(nullptr);
    reader.SetZipName(Package);
    // A file without an end record is not a package, not an empty one.
    reader.SetIncompleteZipMode(zip::izAssumeNotAZip);
    try {
        reader.ReadZip();
    } catch (const std::exception& failure) {
        RefusePackage(failure);
    }
    const int count = reader.GetCount();
    if (reader.EndCentral().ThisDisk != 0) throw EImportRefused(DamagedPackageText);
    if (count > MaxPackageEntries) throw EImportRefused(OversizedPackageText);
    uint64_t unpacked = 0;
    std::vector<std::string> names;
    const TFreeSpace space = FreeSpace(FFolder);
    // Each entry's blocks; the folder of the numbered names takes a block
    // per hundred or so.
    uint64_t needed = space.Block * (1 + uint64_t(count) / 100);
    for (int i = 0; i < count; ++i) {
        const zip::TZipHeaderInfo& entry = *reader.GetEntry(i);
        if (!IsPlainEntryName(entry)) throw EImportRefused(DamagedPackageText);
        // A name twice matters only when an importer takes it.
        if (!FEntryFiles.emplace(entry.FileName(), FFolder + "entries/" + std::to_string(i)).second)
            FNamedTwice.insert(entry.FileName());
        names.push_back(entry.FileName());
        unpacked += entry.UncompressedSize;
        needed += BlocksOf(entry.UncompressedSize, space.Block);
    }
    if (unpacked > MaxUnpackedBytes || unpacked > UnpackedAllowance + MaxExpansion * FileBytes(Package))
        throw EImportRefused(OversizedPackageText);
    if (needed >= space.Bytes || uint64_t(count) >= space.Files) throw EImportRefused(DiskFullText);

    reader.SetDestDir(FFolder + "entries");
    reader.SetOverwriteMode(zip::Always);
    reader.SetDoAll(true);
    reader.OnStartUnZip = [&](TObject*, int Index, std::string& FileName, bool&) {
        FileName = FFolder + "entries/" + std::to_string(Index);
    };
    int done = 0;
    reader.OnEndUnZip = [&](TObject*, int, const std::string&) {
        if (OnUnpacked) OnUnpacked(++done, count);
    };
    int extracted = 0;
    try {
        extracted = reader.UnZip();
    } catch (const zip::ECantWriteUCF&) {
        // No fault of the package: the disk filled meanwhile, or refused,
        // as it said.
        throw EImportRefused(DiskErrorText());
    } catch (const std::exception& failure) {
        RefusePackage(failure);
    }
    // A bad check sum or an unknown method leaves its entry out without raising.
    if (extracted != count) throw EImportRefused(DamagedPackageText);
    FEntryNames = std::move(names);
    std::set<std::string> listed;
    for (const std::string& name : FEntryNames)
        if (const size_t at = name.find('@'); at != std::string::npos && listed.insert(name).second)
            FEntriesByKey[name.substr(0, at)].push_back(name);
    Step("unpacked");
}

std::string TImportStaging::EntryFile(const std::string& Name) const {
    if (FNamedTwice.count(Name)) throw EImportRefused(BrokenPackageText);
    const auto file = FEntryFiles.find(Name);
    return file == FEntryFiles.end() ? std::string() : file->second;
}

std::vector<std::string> TImportStaging::EntriesOf(const std::string& Key) const {
    const auto entries = FEntriesByKey.find(Key);
    if (entries == FEntriesByKey.end()) return {};
    for (const std::string& name : entries->second)
        if (FNamedTwice.count(name)) throw EImportRefused(BrokenPackageText);
    return entries->second;
}

void TImportStaging::AddPlacement(const std::string& Staged, const std::string& Target, const TImportWitness& Witness) {
    FPlacements.push_back({Staged, ExcludeTrailingPathDelimiter(Target), Witness, NextWorkName("replaced")});
}

std::string TImportStaging::StageFolder(const std::string& Target, const TImportWitness& Witness) {
    const std::string staged = NextWorkName("staged");
    if (!CreateDir(staged)) throw EImportRefused(DiskErrorText());
    AddPlacement(staged, Target, Witness);
    FPlacements.back().Empty = true;
    return staged;
}

void TImportStaging::MoveEntry(const std::string& Name, const std::string& StagedFolder, const std::string& FileName) {
    const std::string folder = IncludeTrailingPathDelimiter(StagedFolder);
    if (!FMovedEntries.insert(Name).second) throw EImportRefused(FileFailureText);
    if (!Rename(EntryFile(Name), folder + FittingFileName(folder, FileName))) throw EImportRefused(DiskErrorText());
    // Searched from the back: an importer fills the folder it staged last.
    const std::string staged = ExcludeTrailingPathDelimiter(StagedFolder);
    const auto placement = std::find_if(FPlacements.rbegin(), FPlacements.rend(),
                                        [&staged](const TPlacement& P) { return P.Staged == staged; });
    if (placement != FPlacements.rend()) placement->Empty = false;
}

std::string TImportStaging::StageCopy(const std::string& Source, const std::string& Target,
                                      const TImportWitness& Witness) {
    const std::string staged = NextWorkName("copy");
    // What the disk said, not the space left after the copy went: a quota
    // or a file system out of inodes is full with blocks to spare.
    if (!CopyFile(Source, staged, true)) throw EImportRefused(DiskErrorText());
    AddPlacement(staged, Target, Witness);
    return staged;
}

void TImportStaging::StageRemoval(const std::string& Folder, const TImportWitness& Row) {
    TImportWitness gone = Row;
    gone.Gone = true;
    AddPlacement("", Folder, gone);
}

void TImportStaging::StageRemovalByUpdate(const std::string& File, const TImportWitness& Updated) {
    TImportWitness holds = Updated;
    holds.Gone = false;
    AddPlacement("", File, holds);
}

void TImportStaging::EnsureFolder(const std::string& Folder, const TImportWitness& Witness) {
    FEnsuredFolders.push_back({ExcludeTrailingPathDelimiter(Folder), Witness});
}

void TImportStaging::WriteJournal(const std::vector<TEnsuredFolder>& Missing) {
    // Every witness of an import names the same database or two.
    std::map<std::string, std::string> relative;
    const auto journalled = [&](TImportWitness Witness) {
        if (Witness.Database.empty()) return Witness;
        const auto known = relative.try_emplace(Witness.Database);
        if (known.second) known.first->second = RelativePath(FBase, Witness.Database);
        Witness.Database = known.first->second;
        return Witness;
    };
    TJournal journal;
    for (const TEnsuredFolder& folder : Missing)
        journal.Made.push_back({BelowBase(FBase, folder.Folder), journalled(folder.Witness)});
    for (const TPlacement& placement : FPlacements)
        journal.Placements.push_back({placement.Staged.empty() ? "" : placement.Staged.substr(FFolder.size()),
                                      placement.Aside.substr(FFolder.size()), BelowBase(FBase, placement.Target),
                                      journalled(placement.Witness)});
    const std::string next = FFolder + JournalName + ".new";
    // Renamed into place whole and synced first, so a journal is never torn.
    if (!WriteDurably(next, journal.Text(), O_TRUNC) || !Rename(next, FFolder + JournalName) || !SyncFolder(FFolder))
        throw EImportRefused(DiskErrorText());
}

void TImportStaging::Fail(const char* Text) {
    Undo();
    throw EImportRefused(Text);
}

void TImportStaging::BeginPlace() {
    Step("staged");
    if (FBaseLock < 0 && (FBaseLock = LockFolder(FBase, true)) < 0) throw EImportRefused(DiskErrorText());
    // The bytes first: a placement the rows name holds them after a power
    // cut. An empty folder holds none: one sync of the folder it goes into
    // below puts its name there, however many there are.
    for (const TPlacement& placement : FPlacements)
        if (!placement.Placed && !placement.Empty && !placement.Staged.empty() && !SyncStaged(placement.Staged))
            Fail(DiskErrorText());
    std::vector<TEnsuredFolder> missing;
    std::set<std::string> listed;
    for (const TEnsuredFolder& folder : FEnsuredFolders)
        if (!DirectoryExists(folder.Folder) && listed.insert(folder.Folder).second) missing.push_back(folder);
    WriteJournal(missing);
    Step("journal");
    FPlaceBegun = true;
    if (missing.empty()) return;
    // So that no folder made goes unrecorded for want of memory.
    FMadeFolders.reserve(FMadeFolders.size() + missing.size());
    // Nothing else touches FMadeFolders or FMakeFailure until AwaitFolders.
    FFolderMaker = std::thread([this, missing = std::move(missing)] {
        try {
            for (const TEnsuredFolder& folder : missing) {
                if (!CreateDir(folder.Folder)) {
                    FMakeFailure = DiskErrorText();
                    return;
                }
                FMadeFolders.push_back(folder.Folder);
                Step("made");
            }
        } catch (const std::exception&) {
            // A hook's failure: Place tells it.
            FMakeFailure = FileFailureText;
        }
    });
}

void TImportStaging::AwaitFolders() noexcept {
    if (FFolderMaker.joinable()) FFolderMaker.join();
}

void TImportStaging::Place() {
    if (!FPlaceBegun) BeginPlace();
    AwaitFolders();
    if (FMakeFailure) Fail(FMakeFailure);
    // A folder made here is named in the folder that holds it, which the
    // sync below puts on the disk with the moves.
    std::set<std::string> touched{FFolder};
    for (const std::string& folder : FMadeFolders)
        touched.insert(ExtractFileDir(folder));
    for (TPlacement& placement : FPlacements) {
        if (placement.Placed) continue;
        if (PathExists(placement.Target)) {
            if (!Rename(placement.Target, placement.Aside)) Fail(DiskErrorText());
            placement.SetAside = true;
            Step("renamed");
        }
        // A removal places nothing.
        if (placement.Staged.empty()) {
            touched.insert(ExtractFileDir(placement.Target));
            continue;
        }
        placement.Placed = Rename(placement.Staged, placement.Target);
        if (!placement.Placed) Fail(DiskErrorText());
        Step("renamed");
        touched.insert(ExtractFileDir(placement.Target));
    }
    // The moves reach the disk before the rows are committed.
    for (const std::string& folder : touched)
        if (!SyncFolder(folder)) Fail(DiskErrorText());
    Step("placed");
}

void TImportStaging::Commit(TADOConnection* Connection, TTransactionGuard& Transaction, const char* UndecidedText) {
    try {
        Transaction.Commit();
    } catch (const EDatabaseUnsynced&) {
        // Committed, but a power cut may yet undo it: the next start decides.
        FUndecided = true;
        throw EImportUndecided(UndecidedText);
    } catch (const std::exception&) {
        try {
            if (Connection->InTransaction()) Connection->RollbackTrans();
        } catch (const std::exception&) {
            // The witnesses below tell what the file holds.
        }
        // The commit may have failed past its commit point: the rows decide,
        // as they do at the next start.
        TWitnessReader witnesses(FBase);
        std::set<std::optional<bool>> answers;
        for (const TPlacement& placement : FPlacements)
            if (!placement.Witness.Database.empty()) answers.insert(witnesses.Committed(placement.Witness));
        for (const TEnsuredFolder& folder : FEnsuredFolders)
            if (!folder.Witness.Database.empty()) answers.insert(witnesses.Committed(folder.Witness));
        if (answers.empty() || answers == std::set<std::optional<bool>>{false}) throw;
        // Committed, yet the commit raised: its journal's removal may not be
        // on the disk, and a power cut would bring the rows back. Only the
        // database's folder synced now makes it final.
        if (answers != std::set<std::optional<bool>>{true} ||
            !SyncFolder(ExtractFilePath(Connection->DatabaseFileName()))) {
            FUndecided = true;
            throw EImportUndecided(UndecidedText);
        }
    }
    Keep();
}

void TImportStaging::Keep() noexcept {
    Step("committed");
    FKept = true;
    // Without it a witness decides; with it, nothing has to be asked.
    if (FBaseLock >= 0) WriteDurably(FFolder + JournalName, KeptRecord, O_APPEND);
}

bool TImportStaging::Undo() noexcept {
    AwaitFolders();
    bool undone = true;
    for (auto placement = FPlacements.rbegin(); placement != FPlacements.rend(); ++placement) {
        if (placement->Placed && Rename(placement->Target, placement->Staged)) placement->Placed = false;
        if (!placement->Placed && placement->SetAside && Rename(placement->Aside, placement->Target))
            placement->SetAside = false;
        undone = undone && !placement->Placed && !placement->SetAside;
    }
    for (auto folder = FMadeFolders.rbegin(); folder != FMadeFolders.rend(); ++folder)
        RemoveDir(*folder);
    FMadeFolders.clear();
    return undone;
}

std::string FittingFileName(const std::string& Folder, const std::string& Name, const std::set<std::string>& Taken) {
    const std::string folder = IncludeTrailingPathDelimiter(Folder);
    const size_t limit = NameLimit(folder);
    if (Name.size() <= limit) return Name;
    std::string extension = ExtractFileExt(Name);
    if (extension.size() > limit / 4) extension.clear();
    const std::string stem = Name.substr(0, Name.size() - extension.size());
    for (int number = 1; number < 10000; ++number) {
        const std::string suffix = number == 1 ? std::string() : std::string("~").append(std::to_string(number));
        // The stem is longer than the cut, so stem[cut] exists; a cut never splits a character.
        size_t cut = limit - extension.size() - suffix.size();
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            --cut;
        const std::string candidate = stem.substr(0, cut) + suffix + extension;
        if (!Taken.count(candidate) && !PathExists(folder + candidate)) return candidate;
    }
    throw EImportRefused(FileFailureText);
}
