// Which word processor the desktop has, starting it on a file, and whether it
// holds a file open: the desktop's MIME defaults and the PATH answer the
// first two, the lock files that word processors leave beside an open
// document the last. A lock outlives a word processor that was killed; one
// that names this host's user while no process here has the file open is
// such a leftover. One of another host or user cannot be told from one.
#include "platform/office/Word.h"

#include "platform/os/Shell.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Utf8.h"

#include <QStandardPaths>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const WordProcessorPrograms[] = {"soffice", "libreoffice", "lowriter"};
const char* const LockPrefix = ".~lock.";
const char* const OwnerFilePrefix = "~$";

std::string WordProcessorOnPath() {
    for (const char* program : WordProcessorPrograms)
        if (!QStandardPaths::findExecutable(program).isEmpty()) return program;
    return {};
}

int StartWordProcessorFromTemplate(const std::string& FileName) {
    const std::string program = WordProcessorOnPath();
    if (program.empty()) return SE_ERR_NOASSOC;
    const std::string desktopProgram = DesktopDefaultFor(DesktopFileType(FileName));
    if (!desktopProgram.empty() && !QString::fromStdString(desktopProgram).contains("libreoffice", Qt::CaseInsensitive))
        return SE_ERR_NOASSOC;
    return ShellStart(program, {"-n", FileName});
}

TTemplateStarter& CurrentTemplateStarter() {
    static TTemplateStarter starter = StartWordProcessorFromTemplate;
    return starter;
}

// The comma-separated fields of a lock ("name,user,host,time,profile;"), a
// backslash escaping the character after it. Only a plain file is read: a
// pipe there would never answer.
std::vector<std::string> LockFields(const std::string& Lock) {
    struct stat st;
    if (::stat(Lock.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::ifstream in(fs::path(Lock), std::ios::binary);
    std::string text(1024, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < text.size() && text[i] != ';' && text[i] != '\n'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size())
            fields.back() += text[++i];
        else if (text[i] == ',')
            fields.emplace_back();
        else
            fields.back() += text[i];
    }
    return fields;
}

std::string ThisUser() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return found->pw_name;
}

std::string ThisHost() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// Whether a process of this host has one of Files open; true as well when
// that cannot be told.
bool OpenHere(const std::vector<std::string>& Files) {
    std::vector<std::pair<dev_t, ino_t>> wanted;
    for (const std::string& file : Files) {
        struct stat st;
        if (::stat(file.c_str(), &st) == 0) wanted.emplace_back(st.st_dev, st.st_ino);
    }
    if (wanted.empty()) return false;
    std::error_code error;
    fs::directory_iterator processes(fs::path("/proc"), error);
    if (error) return true;
    for (auto end = fs::directory_iterator(); processes != end; processes.increment(error)) {
        if (error) return true;
        const std::string pid = processes->path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code inner;
        for (fs::directory_iterator fd(processes->path() / "fd", inner), last; !inner && fd != last;
             fd.increment(inner)) {
            struct stat st;
            if (::stat(fd->path().c_str(), &st) != 0) continue;
            for (const auto& [device, inode] : wanted)
                if (st.st_dev == device && st.st_ino == inode) return true;
        }
    }
    return false;
}

// The lock file Lock beside FileName: held here when it names this user on
// this host and a process here has the document or the lock open, left by a
// word processor that no longer runs when none has; another user's
// processes cannot be looked into, another host's not at all.
TWordProcessorLock LockOf(const std::string& Lock, const std::string& FileName) {
    const std::vector<std::string> fields = LockFields(Lock);
    TWordProcessorLock found{TLockHolder::Unknown, fields.size() > 1 ? fields[1] : "",
                             fields.size() > 2 ? fields[2] : ""};
    if (found.User.empty() || found.User != ThisUser() || found.Host.empty() || found.Host != ThisHost()) return found;
    found.Holder = OpenHere({FileName, Lock}) ? TLockHolder::ThisHost : TLockHolder::None;
    return found;
}

} // namespace

bool TWordApplication::WordProcessorAvailable() {
    for (const char* program : WordProcessorPrograms)
        if (!QStandardPaths::findExecutable(program).isEmpty()) return true;
    return !DesktopDefaultFor("application/msword").empty();
}

int StartWordProcessor(const std::string& FileName) {
    const std::string program = WordProcessorOnPath();
    return program.empty() ? SE_ERR_NOASSOC : ShellStart(program, FileName);
}

int StartFromTemplate(const std::string& FileName) {
    return CurrentTemplateStarter()(FileName);
}

TTemplateStarter SetTemplateStarter(TTemplateStarter Starter) {
    TTemplateStarter previous = CurrentTemplateStarter();
    CurrentTemplateStarter() = Starter ? std::move(Starter) : TTemplateStarter(StartWordProcessorFromTemplate);
    return previous;
}

TWordProcessorLock WordProcessorLock(const std::string& FileName) {
    const std::string folder = ExtractFilePath(FileName);
    const std::string name = ExtractFileName(FileName);
    const std::string lock = folder + LockPrefix + name + "#";
    TWordProcessorLock found;
    if (FileExists(lock)) found = LockOf(lock, FileName);
    // An owner file names no host that could be asked.
    if (found.Holder == TLockHolder::None && Utf8Length(name) > 2 &&
        FileExists(folder + OwnerFilePrefix + Utf8Copy(name, 2)))
        found = {TLockHolder::Unknown, "", ""};
    return found;
}

bool WordProcessorHoldsOpen(const std::string& FileName) {
    return WordProcessorLock(FileName).Holder != TLockHolder::None;
}

bool IsWordProcessorLock(const std::string& Name) {
    return (Name.starts_with(LockPrefix) && Name.ends_with("#")) || Name.starts_with(OwnerFilePrefix);
}

std::string LockedDocumentName(const std::string& Name) {
    const size_t prefix = std::string(LockPrefix).size();
    if (Name.size() <= prefix + 1 || !Name.starts_with(LockPrefix) || !Name.ends_with("#")) return "";
    return Name.substr(prefix, Name.size() - prefix - 1);
}
