// Files and folders on POSIX calls. Where POSIX and the original platform
// differ (renaming onto an existing file, "*.*", hidden entries) the original
// platform's rule is kept, since callers were written for it.
#include "platform/rtl/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

// ---- Names ------------------------------------------------------------------------------

std::string ExtractFilePath(std::string_view FileName) {
    const size_t p = FileName.rfind(PathDelim);
    return p == std::string_view::npos ? std::string() : std::string(FileName.substr(0, p + 1));
}

std::string ExtractFileDir(std::string_view FileName) {
    // For "/a" the last '/' is at 0, so the result is "/" rather than empty; ForceDirectories
    // relies on this to end its recursion at the root.
    const size_t p = FileName.rfind(PathDelim);
    if (p == std::string_view::npos) return {};
    return std::string(FileName.substr(0, p == 0 ? 1 : p)); // the root keeps its '/'
}

std::string ExtractFileName(std::string_view FileName) {
    const size_t p = FileName.rfind(PathDelim);
    return std::string(p == std::string_view::npos ? FileName : FileName.substr(p + 1));
}

std::string ExtractFileExt(std::string_view FileName) {
    const size_t dot = FileName.rfind('.');
    const size_t slash = FileName.rfind(PathDelim);
    // A dot before the last '/' belongs to a folder name, so "a.d/file" has no extension, while
    // "dir/.profile" yields ".profile" as its whole extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return std::string(FileName.substr(dot));
}

std::string ChangeFileExt(std::string_view FileName, std::string_view Extension) {
    const std::string ext = ExtractFileExt(FileName);
    // Only the extension's length is cut from the end: "a.txt" with ".bak" gives "a.bak", and a
    // name without extension just gets Extension appended.
    return std::string(FileName.substr(0, FileName.size() - ext.size())) + std::string(Extension);
}

std::string IncludeTrailingPathDelimiter(std::string_view Path) {
    std::string r(Path);
    if (r.empty() || r.back() != PathDelim) r += PathDelim;
    return r;
}

std::string ExcludeTrailingPathDelimiter(std::string_view Path) {
    std::string r(Path);
    // The size check keeps "/" whole, so the root never becomes an empty string.
    if (r.size() > 1 && r.back() == PathDelim) r.pop_back();
    return r;
}

std::string ExpandFileName(std::string_view FileName) {
    std::string path(FileName);
    // Relative names are joined to the current folder first, so the walk below can always skip one
    // leading '/'.
    if (path.empty() || path[0] != PathDelim) path = IncludeTrailingPathDelimiter(GetCurrentDir()) + path;
    const bool trailing = path.back() == PathDelim;
    std::vector<std::string> parts;
    // Each segment between delimiters is kept, skipped when empty or "." (as from "//"), or pops
    // the last kept one for ".."; a ".." at the root is dropped. Example: "/x/./y/../z/" keeps x
    // and z and, having a trailing '/', gives "/x/z/".
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find(PathDelim, start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string r;
    for (const std::string& part : parts)
        r += PathDelim + part;
    // No segments left means the root, returned as "/".
    if (r.empty() || trailing) r += PathDelim;
    return r;
}

// ---- Files and folders -----------------------------------------------------------------

bool FileExists(const std::string& FileName) {
    struct stat st;
    // stat follows links, so a link to a file counts as a file and a dangling link as nothing;
    // PathExists uses lstat to see the link itself.
    return !FileName.empty() && ::stat(FileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& Directory) {
    struct stat st;
    return !Directory.empty() && ::stat(Directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& Path) {
    struct stat st;
    return !Path.empty() && ::lstat(Path.c_str(), &st) == 0;
}

bool CreateDir(const std::string& Dir) {
    // The 0777 mode is narrowed by the process umask; an existing Dir makes mkdir fail.
    return !Dir.empty() && ::mkdir(Dir.c_str(), 0777) == 0;
}

bool ForceDirectories(const std::string& Dir) {
    // The trailing '/' goes first so ExtractFileDir finds the real parent: "a/b/" becomes "a/b"
    // with parent "a".
    const std::string dir = ExcludeTrailingPathDelimiter(Dir);
    if (dir.empty()) return false;
    if (DirectoryExists(dir)) return true;
    const std::string parent = ExtractFileDir(dir);
    // Parents are made outermost first; a relative single name has an empty parent and stops the
    // recursion.
    if (!parent.empty() && parent != dir && !ForceDirectories(parent)) return false;
    if (CreateDir(dir)) return true;
    // Made meanwhile by another; otherwise errno says why mkdir failed.
    const int error = errno;
    if (DirectoryExists(dir)) return true;
    errno = error;
    return false;
}

bool RemoveDir(const std::string& Dir) {
    return !Dir.empty() && ::rmdir(Dir.c_str()) == 0;
}

bool DeleteFile(const std::string& FileName) {
    // A link goes itself, whatever it leads to; a folder never.
    struct stat st;
    return !FileName.empty() && ::lstat(FileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
           ::unlink(FileName.c_str()) == 0;
}

bool RenameFile(const std::string& OldName, const std::string& NewName) {
    // With RENAME_NOREPLACE the kernel itself refuses an existing NewName, failing with EEXIST.
    if (::renameat2(AT_FDCWD, OldName.c_str(), AT_FDCWD, NewName.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL or ENOSYS mean the flag is not supported here; any other error is a real failure,
    // errno kept for the caller.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace flag: check, then rename.
    struct stat st;
    // lstat, so even a dangling link at NewName blocks the rename.
    if (::lstat(NewName.c_str(), &st) == 0) return false;
    return ::rename(OldName.c_str(), NewName.c_str()) == 0;
}

static const char CopyMark[] = ".copy";

// What the names of copies to a file named FileName begin with.
static std::string CopyStem(const std::string& FileName) {
    // The leading '.' makes copies hidden entries, which FindFirst skips unless faHidden is asked
    // for; "data.bin" gives ".data.bin.copy".
    return "." + FileName + CopyMark;
}

// Runs Work, errno as it was before it.
template <class TWork> static void KeepingErrno(TWork Work) {
    // Cleanup after a failure runs through this so the caller still sees the error of the step
    // that failed.
    const int error = errno;
    Work();
    errno = error;
}

// Copies In into a new file named for Target in Target's folder, on the disk
// when SyncBytes; returns its name, or empty when the copy fails (nothing is
// then left behind).
static std::string CopyBeside(int In, const struct stat& Source, const std::string& Target, bool SyncBytes) {
    // The copy is made in the target's folder so the final rename stays within one file system.
    const std::string stem = ExtractFilePath(Target) + CopyStem(ExtractFileName(Target));
    std::string name;
    int out = -1;
    // Names run ".data.bin.copy<pid>-0", "-1" and so on; O_EXCL makes a taken name fail with
    // EEXIST and the next number is tried, up to 100, while any other open error ends at once with
    // errno kept.
    for (unsigned attempt = 0; out < 0 && attempt < 100; ++attempt) {
        name = stem + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        out = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Source.st_mode & 0777);
        if (out < 0 && errno != EEXIST) return {};
    }
    if (out < 0) return {};
    bool ok = true;
    // Reads go in 256 KiB chunks.
    std::vector<char> buffer(256 * 1024);
    while (ok) {
        const ssize_t n = ::read(In, buffer.data(), buffer.size());
        // An interrupted read is retried; 0 is end of file and success, a negative result fails
        // the copy.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // write may take fewer bytes than asked, so it repeats from done until the whole chunk is
        // out; a zero or failed write ends the copy.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
    }
    // The source's access and modification times go onto the copy, only when the bytes were
    // copied; futimens's own result is not checked.
    const struct timespec times[2] = {Source.st_atim, Source.st_mtim};
    if (ok) ::futimens(out, times);
    if (ok && SyncBytes) ok = ::fsync(out) == 0;
    // close always runs so the descriptor is released, and its result counts toward success.
    ok = ::close(out) == 0 && ok;
    if (ok) return name;
    // A failed copy is removed, errno of the failing step kept.
    KeepingErrno([&name] { ::unlink(name.c_str()); });
    return {};
}

bool IsCopyUnderWay(const std::string& Name, const std::string& Of) {
    // "." Of ".copy" pid "-" attempt
    const std::string stem = CopyStem(Of);
    // Example: with Of "a.txt", ".a.txt.copy12-3" matches, while ".a.txt.copy12" (no dash) and
    // ".a.txt.copyx-1" do not; an empty Of never matches.
    if (Of.empty() || !Name.starts_with(stem)) return false;
    const std::string numbers = Name.substr(stem.size());
    const size_t dash = numbers.find('-');
    const auto digits = [](const std::string& Text) {
        return !Text.empty() && Text.find_first_not_of("0123456789") == std::string::npos;
    };
    // Both sides of the first dash must be non-empty digits, so "12-3-4" fails because "3-4" holds
    // a dash.
    return dash != std::string::npos && digits(numbers.substr(0, dash)) && digits(numbers.substr(dash + 1));
}

static bool CopyFileTo(const std::string& ExistingFileName, const std::string& NewFileName, bool FailIfExists,
                       bool SyncBytes) {
    // The source is opened first and checked through its descriptor, so the checks concern the
    // very file that is read.
    const int in = ::open(ExistingFileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // Closes In and fails with Error.
    const auto refuse = [in](int Error) {
        ::close(in);
        errno = Error;
        return false;
    };
    struct stat source, target;
    if (::fstat(in, &source) != 0) return refuse(errno);
    if (S_ISDIR(source.st_mode)) return refuse(EISDIR);
    // stat follows links, so a link at NewFileName leading to the source counts as the same file.
    const bool exists = ::stat(NewFileName.c_str(), &target) == 0;
    // The one file under two names would be emptied before it was read.
    const bool sameFile = exists && target.st_dev == source.st_dev && target.st_ino == source.st_ino;
    // An existing target is refused when FailIfExists is set, when it is the source, or when it is
    // a folder, all with EEXIST.
    if (exists && (FailIfExists || sameFile || S_ISDIR(target.st_mode))) return refuse(EEXIST);
    // rename would replace a read-only target regardless of its mode, so write permission is
    // checked here to refuse it.
    if (exists && ::access(NewFileName.c_str(), W_OK) != 0) return refuse(errno);
    // The copy replaces the target only once it is whole, so a failed copy
    // leaves the old file as it was.
    const std::string copy = CopyBeside(in, source, NewFileName, SyncBytes);
    // The source closes whether or not the copy worked, keeping CopyBeside's errno.
    KeepingErrno([in] { ::close(in); });
    if (copy.empty()) return false;
    // With FailIfExists, RenameFile refuses a target that appeared during the copy; otherwise
    // rename replaces the old file in one step.
    const bool placed = FailIfExists ? RenameFile(copy, NewFileName) : ::rename(copy.c_str(), NewFileName.c_str()) == 0;
    // A copy that could not take its name is removed.
    if (!placed) KeepingErrno([&copy] { ::unlink(copy.c_str()); });
    return placed;
}

bool CopyFile(const std::string& ExistingFileName, const std::string& NewFileName, bool FailIfExists) {
    return CopyFileTo(ExistingFileName, NewFileName, FailIfExists, false);
}

bool CopyFileSynced(const std::string& ExistingFileName, const std::string& NewFileName, bool FailIfExists) {
    return CopyFileTo(ExistingFileName, NewFileName, FailIfExists, true);
}

// Opens Path with Flags and syncs it, keeping the sync's errno.
static bool SyncPath(const std::string& Path, int Flags) {
    // O_DIRECTORY makes the open fail unless Path is a folder, so SyncFolder syncs the folder's
    // entries; a failed open leaves open's errno.
    const int handle = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | Flags);
    if (handle < 0) return false;
    const bool synced = ::fsync(handle) == 0;
    // close may change errno, so fsync's is saved around it.
    const int error = errno;
    ::close(handle);
    errno = error;
    return synced;
}

bool SyncFile(const std::string& FileName) {
    return SyncPath(FileName, 0);
}

bool SyncFolder(const std::string& Folder) {
    return SyncPath(Folder, O_DIRECTORY);
}

// ---- Times -----------------------------------------------------------------------------

static TDateTime LocalDateTime(const struct timespec& ts) {
    std::tm local{};
    // Seconds become local calendar parts; nanoseconds become milliseconds, 999999999 giving 999.
    localtime_r(&ts.tv_sec, &local);
    return EncodeDate(Word(local.tm_year + 1900), Word(local.tm_mon + 1), Word(local.tm_mday)) +
           EncodeTime(Word(local.tm_hour), Word(local.tm_min), Word(std::min(local.tm_sec, 59)),
                      Word(ts.tv_nsec / 1000000));
}

bool FileAge(const std::string& FileName, TDateTime& FileDateTime) {
    struct stat st;
    if (::stat(FileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    FileDateTime = LocalDateTime(st.st_mtim);
    return true;
}

bool FileSetDate(const std::string& FileName, TDateTime FileDateTime) {
    Word y, mo, d, h, mi, s, ms;
    // The parts are read as local time; tm_isdst -1 lets mktime decide on daylight saving.
    DecodeDateTime(FileDateTime, y, mo, d, h, mi, s, ms);
    std::tm local{};
    local.tm_year = y - 1900;
    local.tm_mon = mo - 1;
    local.tm_mday = d;
    local.tm_hour = h;
    local.tm_min = mi;
    local.tm_sec = s;
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    // mktime returns -1 when the time cannot be represented.
    if (t == std::time_t(-1)) return false;
    // UTIME_OMIT leaves the access time alone; only the modification time is set, milliseconds as
    // nanoseconds.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {t, long(ms) * 1000000}};
    return ::utimensat(AT_FDCWD, FileName.c_str(), times, 0) == 0;
}

Integer DateTimeToFileDate(TDateTime DateTime) {
    Word y, mo, d, h, mi, s, ms;
    DecodeDateTime(DateTime, y, mo, d, h, mi, s, ms);
    // The year has seven bits counted from 1980, so only 1980..2107 fit; anything else packs as 0.
    if (y < 1980 || y > 2107) return 0;
    // Example: 2024-03-15 14:30:45 gives date 44<<9 | 3<<5 | 15 = 22639 and time 14<<11 | 30<<5 |
    // 22 = 29654; seconds are halved, so odd seconds are lost.
    const uint32_t date = uint32_t((y - 1980) << 9 | mo << 5 | d);
    const uint32_t time = uint32_t(h << 11 | mi << 5 | s / 2);
    return Integer(date << 16 | time);
}

TDateTime FileDateToDateTime(Integer FileDate) {
    const uint32_t v = uint32_t(FileDate);
    const uint32_t date = v >> 16, time = v & 0xFFFF;
    TDateTime d = 0, t = 0;
    // Fields unpack in reverse; an impossible one (month 0, hour 24, seconds 62) yields 0 instead
    // of raising, so a FileDate of 0 gives 0.
    if (!TryEncodeDate(Word((date >> 9) + 1980), Word(date >> 5 & 15), Word(date & 31), d) ||
        !TryEncodeTime(Word(time >> 11), Word(time >> 5 & 63), Word((time & 31) * 2), 0, t))
        return 0;
    return d + t;
}

// ---- Searching -------------------------------------------------------------------------

struct TSearchState {
    // One matched entry, captured during FindFirst.
    struct TEntry {
        std::string Name;
        Int64 Size;
        Integer Attr;
        TDateTime TimeStamp;
    };
    std::vector<TEntry> Entries;
    // Index of the entry the next FillNext hands out.
    size_t Next = 0;
};

static int FillNext(TSearchRec& F) {
    TSearchState* state = F.FindHandle.get();
    // ENOENT both when no search is open (after FindClose or a failed FindFirst) and when every
    // entry has been returned.
    if (!state || state->Next >= state->Entries.size()) return ENOENT;
    const TSearchState::TEntry& e = state->Entries[state->Next++];
    F.Name = e.Name;
    F.Size = e.Size;
    F.Attr = e.Attr;
    F.TimeStamp = e.TimeStamp;
    // Time is derived from TimeStamp, so entries dated outside 1980..2107 report 0.
    F.Time = DateTimeToFileDate(e.TimeStamp);
    return 0;
}

int FindFirst(const std::string& Path, Integer Attr, TSearchRec& F) {
    // The record is reset so nothing from an earlier search lingers.
    F = TSearchRec{};
    std::string folder = ExtractFilePath(Path);
    std::string pattern = ExtractFileName(Path);
    if (pattern == "*.*") pattern = "*";
    // Only * and ? are wild; brackets and backslashes are plain characters.
    std::string wild;
    for (char c : pattern) {
        // Escaping makes fnmatch take these literally: "a[1].txt" becomes "a\[1\].txt".
        if (c == '[' || c == ']' || c == '\\') wild += '\\';
        wild += c;
    }
    if (folder.empty()) folder = "./";
    // The four bits not asked for are excluded: Attr 0 leaves only visible regular files,
    // faAnyFile excludes none; faReadOnly and faArchive are never excluded.
    F.ExcludeAttr = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);

    DIR* dir = ::opendir(folder.c_str());
    // ENOENT stands in when opendir left errno at 0, so failure is never reported as 0.
    if (!dir) return errno ? errno : ENOENT;
    auto state = std::make_shared<TSearchState>();
    // Every match is gathered and sorted now, so FindNext walks a snapshot unaffected by later
    // changes to the folder.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (::fnmatch(wild.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
        const std::string full = folder + name;
        struct stat st, target;
        // Entries that vanish between readdir and lstat are skipped.
        if (::lstat(full.c_str(), &st) != 0) continue;
        // A link reports what it leads to, and that it is a link: a walk
        // that goes into folders must not go out through one.
        const bool link = S_ISLNK(st.st_mode);
        // When the link leads nowhere, stat fails and its own lstat data stays, so it is neither
        // folder nor regular file and becomes faSysFile.
        if (link && ::stat(full.c_str(), &target) == 0) st = target;
        Integer attr;
        if (S_ISDIR(st.st_mode))
            attr = faDirectory;
        else if (S_ISREG(st.st_mode))
            attr = faArchive | ((st.st_mode & S_IWUSR) ? 0 : faReadOnly);
        else
            attr = faSysFile; // devices, sockets, dangling links
        if (link) attr |= faSymLink;
        // "." and ".." are never hidden, so they appear whenever folders are asked for.
        if (name[0] == '.' && name != "." && name != "..") attr |= faHidden;
        if (attr & F.ExcludeAttr) continue;
        // Folders report size 0.
        state->Entries.push_back({name, S_ISDIR(st.st_mode) ? 0 : Int64(st.st_size), attr, LocalDateTime(st.st_mtim)});
    }
    ::closedir(dir);
    // "." and ".." rank first; other names compare byte by byte, so "B" comes before "a" although
    // matching ignores case.
    std::sort(state->Entries.begin(), state->Entries.end(), [](const auto& a, const auto& b) {
        auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
        return rank(a.Name) != rank(b.Name) ? rank(a.Name) < rank(b.Name) : a.Name < b.Name;
    });
    F.FindHandle = state;
    // The first entry is filled at once; when nothing matched, the handle is dropped and ENOENT
    // returned.
    const int r = FillNext(F);
    if (r != 0) F.FindHandle.reset();
    return r;
}

int FindNext(TSearchRec& F) {
    return FillNext(F);
}

void FindClose(TSearchRec& F) {
    F.FindHandle.reset();
}

// ---- Current folder --------------------------------------------------------------------

std::string GetCurrentDir() {
    std::vector<char> buffer(4096);
    // The buffer doubles on ERANGE; any other failure, such as a removed current folder, gives an
    // empty string.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool SetCurrentDir(const std::string& Dir) {
    return !Dir.empty() && ::chdir(Dir.c_str()) == 0;
}

// The previous folder is read before the change, so the destructor can return to it.
TCurrentDirScope::TCurrentDirScope(const std::string& Dir) : FPrevious(GetCurrentDir()) {
    if (!SetCurrentDir(Dir)) throw EInOutError("Cannot change to folder \"" + Dir + "\". " + std::strerror(errno));
}

TCurrentDirScope::~TCurrentDirScope() {
    // An empty FPrevious, from a failed getcwd, means nothing is restored.
    if (!FPrevious.empty() && ::chdir(FPrevious.c_str()) != 0) {
        // The old folder is gone; nothing sensible remains to restore.
    }
}

// ---- Temporary files ----------------------------------------------------------------------

std::string GetTempDir() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return IncludeTrailingPathDelimiter(tmp && *tmp ? tmp : "/tmp");
}

std::string CreateTempFile(const std::string& Folder, const std::string& Prefix, const std::string& Extension) {
    std::string name =
        IncludeTrailingPathDelimiter(Folder.empty() ? GetTempDir() : Folder) + Prefix + "XXXXXX" + Extension;
    // mkstemps replaces the six X's and leaves the last Extension.size() characters alone,
    // creating the file exclusively; only the name is returned, so the descriptor is closed.
    const int fd = ::mkstemps(name.data(), int(Extension.size()));
    if (fd < 0) throw EInOutError("Cannot create a temporary file in \"" + Folder + "\". " + std::strerror(errno));
    ::close(fd);
    return name;
}

TTempFile::TTempFile(const std::string& Folder, const std::string& Prefix, const std::string& Extension)
    : FFileName(CreateTempFile(Folder, Prefix, Extension)) {}

// The unlink result is ignored, so a file already gone raises nothing.
TTempFile::~TTempFile() {
    ::unlink(FFileName.c_str());
}

std::string ProgramFolder() {
    std::vector<char> buffer(4096);
    // readlink does not add a terminator, so exactly n bytes are used; a failure falls back to the
    // current folder.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return IncludeTrailingPathDelimiter(GetCurrentDir());
    return ExtractFilePath(std::string(buffer.data(), size_t(n)));
}
