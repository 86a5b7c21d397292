// Documents kept as RTF text: a bookmark is the text between its
// {\*\bkmkstart NAME} and {\*\bkmkend NAME} groups, so typing replaces what
// lies between them and the bookmark keeps enclosing the typed text.
#include "platform/office/Word.h"

#include "platform/os/Shell.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Utf8.h"

#include <QCoreApplication>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char* const BookmarkStart = "{\\*\\bkmkstart ";
const char* const BookmarkEnd = "{\\*\\bkmkend ";

bool SameNameNoCase(std::string_view A, std::string_view B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// The [begin, end) of the first group Keyword + Name + "}" at or after From;
// begin is npos when there is none.
std::pair<size_t, size_t> FindGroup(const std::string& Content, const char* Keyword, const std::string& Name,
                                    size_t From = 0) {
    const std::string keyword = Keyword;
    for (size_t at = Content.find(keyword, From); at != std::string::npos; at = Content.find(keyword, at + 1)) {
        const size_t nameStart = at + keyword.size();
        const size_t close = Content.find('}', nameStart);
        if (close == std::string::npos) break;
        if (SameNameNoCase(std::string_view(Content).substr(nameStart, close - nameStart), Name))
            return {at, close + 1};
    }
    return {std::string::npos, std::string::npos};
}

// Text as RTF: \, { and } escaped, printable ASCII as it is, a line break
// (CR LF, CR or LF) as a paragraph, everything else as \uN? of its UTF-16
// units (N signed, as RTF reads it; the ? is the fallback readers skip).
std::string RtfText(const std::string& Text) {
    std::string rtf;
    const std::u32string characters = Utf8ToCodePoints(Text);
    auto unit = [&rtf](char32_t value) { rtf += "\\u" + std::to_string(static_cast<int16_t>(value)) + "?"; };
    for (size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        if (c == U'\\' || c == U'{' || c == U'}') {
            rtf += '\\';
            rtf += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            rtf += static_cast<char>(c);
        } else if (c == U'\r' || c == U'\n') {
            if (c == U'\r' && i + 1 < characters.size() && characters[i + 1] == U'\n') ++i;
            rtf += "\\par ";
        } else if (c > 0xFFFF) {
            const char32_t v = c - 0x10000;
            unit(0xD800 + (v >> 10));
            unit(0xDC00 + (v & 0x3FF));
        } else {
            unit(c);
        }
    }
    return rtf;
}

std::string ReadWholeFile(const std::string& FileName) {
    std::ifstream in(fs::path(FileName), std::ios::binary);
    if (!in) throw EOfficeError("无法读取文件：" + FileName);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::string& FileName, const std::string& Content) {
    std::ofstream out(fs::path(FileName), std::ios::binary | std::ios::trunc);
    out << Content;
    out.close();
    if (!out) throw EOfficeError("无法写入文件：" + FileName);
}

// The temporary folders that hold copies of unsaved documents: this prefix
// and six characters of mkdtemp's.
const char* const CopyFolderPrefix = "corvanta-document-";
// How often the event loop looks whether the word processor let a copy go.
constexpr int CopyCheckIntervalMs = 1000;

// A new folder of our own below the temporary folder.
std::string NewTemporaryFolder() {
    std::string pattern = GetTempDir() + CopyFolderPrefix + "XXXXXX";
    if (!mkdtemp(pattern.data())) throw EOfficeError("无法建立临时文件夹");
    return pattern + "/";
}

// Removes a copy's folder with everything in it; never throws.
void RemoveCopyFolder(const fs::path& Folder) {
    std::error_code error;
    fs::remove_all(Folder, error);
}

// Beside each copy, how it was written: a copy that differs from that was
// saved by the user, and stays.
const char* const WrittenRecordName = ".written";

std::string StatusText(const std::string& File) {
    struct stat st;
    if (::lstat(File.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) +
           "." + std::to_string(st.st_mtim.tv_nsec);
}

void RecordWritten(const std::string& Copy) {
    WriteWholeFile(ExtractFilePath(Copy) + WrittenRecordName, StatusText(Copy));
}

// Beside each copy, the process that wrote it ("<pid> <start time>"): a copy
// of a program that still runs may not have reached its word processor yet.
const char* const OwnerRecordName = ".owner";

// A process as "<pid> <start time>", the start time telling it from a later
// one that took its id; empty when no process of that id runs.
std::string ProcessIdentity(const std::string& Pid) {
    std::ifstream in(fs::path("/proc/" + Pid + "/stat"), std::ios::binary);
    const std::string stat(std::istreambuf_iterator<char>(in), {});
    // The fields after the program's name, which may hold anything, in
    // brackets; the start time is the twentieth of them.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return {};
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string startTime;
    for (int i = 0; i < 20; ++i)
        if (!(fields >> startTime)) return {};
    return Pid + " " + startTime;
}

void RecordOwner(const std::string& Folder) {
    WriteWholeFile(Folder + OwnerRecordName, ProcessIdentity(std::to_string(::getpid())));
}

// The record's text; empty when it is no plain file that reads.
std::string ReadRecord(const std::string& Record) {
    struct stat st;
    if (::lstat(Record.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::ifstream in(fs::path(Record), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the program that wrote the copies of Folder has ended: false
// while it runs, and when its record is missing or names no process.
bool OwnerEnded(const fs::path& Folder) {
    const std::string owner = ReadRecord((Folder / OwnerRecordName).string());
    const std::string pid = owner.substr(0, owner.find(' '));
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) return false;
    return ProcessIdentity(pid) != owner;
}

// A copy's folder that may go: it holds the copy as it was written, its
// records and at most a lock of the copy that no word processor holds.
// Anything else there (a record missing, the copy saved over, another file
// saved beside it) is the user's, and keeps the folder.
bool CopyFolderDisposable(const fs::path& Folder) {
    std::error_code error;
    std::string copy;
    std::vector<std::string> locks;
    bool recorded = false;
    for (fs::directory_iterator it(Folder, error), end; it != end; it.increment(error)) {
        if (error) return false;
        const std::string name = it->path().filename().string();
        if (name == WrittenRecordName)
            recorded = true;
        else if (name == OwnerRecordName)
            continue;
        else if (IsWordProcessorLock(name))
            locks.push_back(it->path().string());
        else if (copy.empty())
            copy = it->path().string();
        else
            return false;
    }
    if (error || !recorded || copy.empty()) return false;
    const std::string status = StatusText(copy);
    if (status.empty() || status != ReadRecord(ExtractFilePath(copy) + WrittenRecordName)) return false;
    if (WordProcessorHoldsOpen(copy)) return false;
    const std::string ownLock = ExtractFileName(copy);
    for (const std::string& lock : locks)
        if (ExtractFileName(lock) != ".~lock." + ownLock + "#") return false;
    return true;
}

} // namespace

bool TWordDocument::BookmarkExists(const std::string& Name) const {
    return FindGroup(FContent, BookmarkStart, Name).first != std::string::npos;
}

void TWordDocument::SelectBookmark(const std::string& Name) {
    const auto start = FindGroup(FContent, BookmarkStart, Name);
    if (start.first == std::string::npos) throw EOfficeError("文档中没有书签 " + Name);
    const auto end = FindGroup(FContent, BookmarkEnd, Name, start.second);
    FSelStart = start.second;
    FSelEnd = end.first == std::string::npos ? start.second : end.first;
}

void TWordDocument::TypeText(const std::string& Text) {
    if (FOpenedAsIs) throw EOfficeError("不能在此文档中输入文字：" + FFullName);
    const std::string rtf = RtfText(Text);
    FContent.replace(FSelStart, FSelEnd - FSelStart, rtf);
    FSelStart += rtf.size();
    FSelEnd = FSelStart;
}

void TWordDocument::SaveAs(const std::string& FileName) {
    // Once shown, the document's own file carries the lock of the word
    // processor we started on it: only a holder found before that start
    // refuses the save.
    std::error_code error;
    const bool shownFile =
        FShown && !FFullName.empty() && fs::equivalent(fs::path(FFullName), fs::path(FileName), error);
    if (shownFile ? FHeldElsewhere : WordProcessorHoldsOpen(FileName)) throw EOfficeError("文件已被打开：" + FileName);
    if (FOpenedAsIs) {
        if (!fs::equivalent(fs::path(FFullName), fs::path(FileName), error))
            WriteWholeFile(FileName, ReadWholeFile(FFullName));
    } else {
        WriteWholeFile(FileName, FContent);
    }
    FFullName = FileName;
}

void TWordDocument::Close() {
    FApplication->Remove(this);
}

// The temporary copies of unsaved documents that showing made, each with
// whether its lock has been seen, and the timer that looks at them every
// second while there are any.
class TWordApplication::TCopyWatcher {
public:
    void Add(const std::string& File) {
        FCopies.push_back({File, false});
        if (!QCoreApplication::instance()) return;
        if (!FTimer) {
            FTimer = std::make_unique<QTimer>();
            FTimer->setInterval(CopyCheckIntervalMs);
            QObject::connect(FTimer.get(), &QTimer::timeout, [this] { RemoveReleased(); });
        }
        FTimer->start();
    }

    void RemoveReleased() {
        std::erase_if(FCopies, [](TCopy& copy) {
            if (!FileExists(copy.File)) return true;
            if (WordProcessorHoldsOpen(copy.File)) {
                copy.LockSeen = true;
                return false;
            }
            // Without its lock seen, the word processor may not have come up yet.
            if (!copy.LockSeen) return false;
            const fs::path folder = fs::path(copy.File).parent_path();
            if (CopyFolderDisposable(folder)) RemoveCopyFolder(folder);
            return true;
        });
        if (FCopies.empty() && FTimer) FTimer->stop();
    }

private:
    struct TCopy {
        std::string File;
        bool LockSeen;
    };
    std::vector<TCopy> FCopies;
    std::unique_ptr<QTimer> FTimer;
};

TWordApplication::TWordApplication() : FCopies(std::make_unique<TCopyWatcher>()) {}
TWordApplication::~TWordApplication() = default;

TWordApplication* TWordApplication::GetOrStart() {
    static std::unique_ptr<TWordApplication> running;
    if (!WordProcessorAvailable()) return nullptr;
    if (!running) running = std::make_unique<TWordApplication>();
    return running.get();
}

TWordDocument* TWordApplication::Add(const std::string& Template) {
    std::string content = ReadWholeFile(Template);
    if (content.rfind("{\\rtf", 0) != 0) throw EOfficeError("不是可用的模版：" + Template);
    auto document = std::make_unique<TWordDocument>();
    document->FApplication = this;
    document->FContent = std::move(content);
    document->FTemplateName = ExtractFileName(Template);
    FDocuments.push_back(std::move(document));
    return FDocuments.back().get();
}

TWordDocument* TWordApplication::Open(const std::string& FileName) {
    if (!FileExists(FileName)) throw EOfficeError("文件不存在：" + FileName);
    auto document = std::make_unique<TWordDocument>();
    document->FApplication = this;
    document->FFullName = ExpandFileName(FileName);
    document->FOpenedAsIs = true;
    FDocuments.push_back(std::move(document));
    return FDocuments.back().get();
}

TWordDocument* TWordApplication::ActiveDocument() const {
    return FDocuments.empty() ? nullptr : FDocuments.back().get();
}

void TWordApplication::SetVisible(bool Value) {
    FVisible = Value;
    if (!Value) return;
    for (const auto& document : FDocuments)
        if (!document->FShown) Show(*document);
}

void TWordApplication::Show(TWordDocument& Document) {
    Document.FShown = true;
    std::string file = Document.FFullName;
    if (file.empty()) {
        const std::string folder = NewTemporaryFolder();
        file = folder + Document.FTemplateName;
        try {
            RecordOwner(folder);
            WriteWholeFile(file, Document.FContent);
            RecordWritten(file);
        } catch (const EOfficeError&) {
            RemoveCopyFolder(folder);
            throw;
        }
        // A new document made from the copy never touches it: saving asks
        // for a place. The copy goes at the next start.
        if (StartFromTemplate(file) > 32) return;
        FCopies->Add(file);
    } else {
        // Asked once, before the start: afterwards the lock is our own.
        Document.FHeldElsewhere = WordProcessorLock(file).Holder == TLockHolder::ThisHost;
        if (Document.FHeldElsewhere) return;
    }
    if (ShellExecute("open", file) <= 32 && StartWordProcessor(file) <= 32) throw EOfficeError("无法打开文档：" + file);
}

void TWordApplication::Remove(TWordDocument* Document) {
    std::erase_if(FDocuments, [Document](const auto& document) { return document.get() == Document; });
}

void TWordApplication::RemoveReleasedCopies() {
    FCopies->RemoveReleased();
}

void RemoveLeftTemporaryCopies() {
    std::error_code error;
    std::vector<fs::path> left;
    for (fs::directory_iterator it(fs::path(GetTempDir()), error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->path().filename().string().rfind(CopyFolderPrefix, 0) == 0 && !it->is_symlink(kind) &&
            it->is_directory(kind))
            left.push_back(it->path());
    }
    for (const fs::path& folder : left)
        if (OwnerEnded(folder) && CopyFolderDisposable(folder)) RemoveCopyFolder(folder);
}
