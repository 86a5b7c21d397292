// Ini files kept as their lines, so comments and order survive a rewrite.
// Writing goes to a temporary file in the target's folder that is renamed
// over the target, so a reader never sees half a file.
#include "platform/rtl/IniFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"

namespace {

// One line of a section as read. An entry keeps its trimmed Key and Value and is rendered back as
// "Key=Value" with no spaces, so "a = b" is rewritten as "a=b". Any other line is kept byte for
// byte in Raw.
struct TIniLine {
    bool IsEntry = false;
    std::string Key;   // entries only
    std::string Value; // entries only
    std::string Raw;   // comments, blank and other lines
};

// Name is the text between '[' and the last ']', untrimmed. Lines holds everything up to the next
// header, comments and blank lines included.
struct TIniSection {
    std::string Name;
    std::vector<TIniLine> Lines;
};

// Any byte at or above 0x80 makes the text non-ASCII, as every byte of a UTF-8 multibyte sequence
// is.
bool IsAsciiText(const std::string& S) {
    for (char c : S)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Section and key lookup ignores case. Two ASCII names go through SameText; anything else is
// compared after AnsiLowerCase on both sides.
bool SameName(const std::string& A, const std::string& B) {
    if (IsAsciiText(A) && IsAsciiText(B)) return SameText(A, B);
    return AnsiLowerCase(A) == AnsiLowerCase(B);
}

} // namespace

// The parsed file is the Preamble followed by the Sections in file order. Stamp holds the stat
// result from LoadFromFile or UpdateFile, and Stamped is false when that stat failed;
// TIniFile::Refresh compares both against the disk.
struct TIniContent {
    std::vector<std::string> Preamble; // lines before the first section
    std::vector<TIniSection> Sections;
    // What the file was when last read or written, for TIniFile.
    bool Stamped = false;
    struct stat Stamp {};

    // Returns the first section with that name. A later section with the same name is kept and
    // rendered but never found, so reads and writes go to the first.
    TIniSection* FindSection(const std::string& Name) {
        for (TIniSection& s : Sections)
            if (SameName(s.Name, Name)) return &s;
        return nullptr;
    }

    // The first matching entry in file order wins; a repeated key after it is never read or
    // updated.
    static TIniLine* FindEntry(TIniSection& Section, const std::string& Key) {
        for (TIniLine& line : Section.Lines)
            if (line.IsEntry && SameName(line.Key, Key)) return &line;
        return nullptr;
    }

    // Rebuilds everything from Text and drops what was held. A leading UTF-8 byte order mark is
    // cut off, and Render never writes one back, so a rewrite loses it.
    void Parse(const std::string& Text) {
        Preamble.clear();
        Sections.clear();
        TStringList lines;
        lines.SetText(Text.rfind("\xEF\xBB\xBF", 0) == 0 ? Text.substr(3) : Text);
        for (int i = 0; i < lines.Count(); ++i) {
            const std::string raw = lines.Get(i);
            const std::string line = Trim(raw);
            // A header is a trimmed line that starts with '[' and holds a ']' anywhere. The name
            // runs to the last ']', so "[ Main ] ;x" gives " Main " and the " ;x" is lost on
            // rewrite, while "[]" gives an empty name.
            if (line.size() >= 2 && line.front() == '[' && line.find(']') != std::string::npos) {
                Sections.push_back({line.substr(1, line.rfind(']') - 1), {}});
                continue;
            }
            TIniLine entry;
            // The first '=' splits key from value, so "a=b=c" is key "a" with value "b=c". Lines
            // starting with ';' or '#' stay comments even when they hold '='.
            const size_t eq = line.find('=');
            if (!line.empty() && line[0] != ';' && line[0] != '#' && eq != std::string::npos) {
                entry.IsEntry = true;
                entry.Key = Trim(line.substr(0, eq));
                entry.Value = Trim(line.substr(eq + 1));
            } else {
                entry.Raw = raw;
            }
            // Before any header, every line is kept only as raw text, entry-shaped or not. It is
            // written back unchanged, but no read can see it.
            if (Sections.empty())
                Preamble.push_back(raw);
            else
                Sections.back().Lines.push_back(std::move(entry));
        }
    }

    // Emits the Preamble, then each section's header and lines. Every line is followed by
    // sLineBreak, the last one included.
    std::string Render() const {
        std::string r;
        for (const std::string& line : Preamble)
            r += line + sLineBreak;
        for (const TIniSection& s : Sections) {
            r += "[" + s.Name + "]" + sLineBreak;
            for (const TIniLine& line : s.Lines)
                r += (line.IsEntry ? line.Key + "=" + line.Value : line.Raw) + sLineBreak;
        }
        return r;
    }
};

// ---- TCustomIniFile -----------------------------------------------------------------

Integer TCustomIniFile::ReadInteger(const std::string& Section, const std::string& Ident, Integer Default) {
    // A missing key reads as "" through ReadString, and StrToIntDef then gives Default.
    // Surrounding spaces are trimmed first, so " 12 " reads as 12.
    const std::string text = Trim(ReadString(Section, Ident, ""));
    // Hex needs "0x" or "0X" and at least one digit; "0x" alone goes to StrToIntDef.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        uint32_t v = 0;
        for (size_t i = 2; i < text.size(); ++i) {
            const char c = char(std::tolower(static_cast<unsigned char>(text[i])));
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            // Refusing another digit once v passes 0x0FFFFFFF keeps v*16 inside 32 bits, which
            // allows at most eight significant hex digits. "0x1A" gives 26, while "0x100000000"
            // gives Default on its ninth digit. A non-hex character also gives Default.
            if (digit < 0 || v > 0x0FFFFFFF) return Default;
            v = v * 16 + uint32_t(digit);
        }
        return Integer(v);
    }
    return StrToIntDef(text, Default);
}

void TCustomIniFile::WriteInteger(const std::string& Section, const std::string& Ident, Integer Value) {
    WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
    // Default is passed as 1 or 0, so a missing or unreadable value comes back as Default. Any
    // other number, such as "-1" or "2", reads as true.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

// ReadSection lists entries only, so a section that is present in the file but has no entries
// reports false.
bool TCustomIniFile::SectionExists(const std::string& Section) {
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.Count() > 0;
}

// Matching goes through TStringList::IndexOf, so case follows that list's CompareStrings rather
// than SameName.
bool TCustomIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.IndexOf(Ident) >= 0;
}

// ---- TMemIniFile ----------------------------------------------------------------------

TMemIniFile::TMemIniFile(const std::string& FileName)
    : TCustomIniFile(FileName), FContent(std::make_unique<TIniContent>()) {
    // A missing file is no error here. LoadFromFile leaves the content empty, and the first
    // UpdateFile creates the file.
    LoadFromFile();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::LoadFromFile() {
    // One stat tells whether the file exists and also records the stamp that Refresh compares
    // later.
    FContent->Stamped = ::stat(FileName().c_str(), &FContent->Stamp) == 0;
    if (!FContent->Stamped) {
        FContent->Parse("");
        return;
    }
    TStringStream text;
    // A path that stats but cannot be opened, a folder among them, raises EFOpenError from
    // TFileStream.
    TFileStream file(FileName(), fmOpenRead | fmShareDenyWrite);
    // Count 0 makes CopyFrom rewind the file and copy all of it.
    text.CopyFrom(&file, 0);
    FContent->Parse(text.DataString());
}

std::string TMemIniFile::ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) {
    TIniSection* s = FContent->FindSection(Section);
    TIniLine* line = s ? TIniContent::FindEntry(*s, Ident) : nullptr;
    // A missing section or key gives Default; an entry that is present with an empty value gives
    // "".
    return line ? line->Value : Default;
}

void TMemIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
    TIniSection* s = FContent->FindSection(Section);
    if (!s) {
        // A blank line sets the new section apart from the one before.
        if (!FContent->Sections.empty()) FContent->Sections.back().Lines.push_back({});
        // New sections go at the end of the file, under the name exactly as passed.
        FContent->Sections.push_back({Section, {}});
        s = &FContent->Sections.back();
    }
    // An existing key keeps its place and its spelling in the file; only the value changes.
    if (TIniLine* line = TIniContent::FindEntry(*s, Ident)) {
        line->Value = Value;
        return;
    }
    // After the section's last entry, ahead of the blank lines that end it.
    size_t at = s->Lines.size();
    // Walks back over trailing blank raw lines only, and a comment stops it. With lines "a=1",
    // ";c", "", "" the walk stops at index 2, so the new entry lands after the comment with both
    // blank lines below it.
    while (at > 0 && !s->Lines[at - 1].IsEntry && Trim(s->Lines[at - 1].Raw).empty())
        --at;
    TIniLine line;
    line.IsEntry = true;
    line.Key = Ident;
    line.Value = Value;
    s->Lines.insert(s->Lines.begin() + long(at), std::move(line));
}

void TMemIniFile::ReadSection(const std::string& Section, TStrings* Strings) {
    // Strings must not be null. It is cleared first, so a missing section leaves it empty.
    TUpdateGuard<TStrings> guard(Strings);
    Strings->Clear();
    if (TIniSection* s = FContent->FindSection(Section))
        for (const TIniLine& line : s->Lines)
            if (line.IsEntry) Strings->Add(line.Key);
}

// Lists every section in file order, duplicate names included.
void TMemIniFile::ReadSections(TStrings* Strings) {
    TUpdateGuard<TStrings> guard(Strings);
    Strings->Clear();
    for (const TIniSection& s : FContent->Sections)
        Strings->Add(s.Name);
}

// Lines are rebuilt as Key=Value, without any spaces the file had around '='.
void TMemIniFile::ReadSectionValues(const std::string& Section, TStrings* Strings) {
    TUpdateGuard<TStrings> guard(Strings);
    Strings->Clear();
    if (TIniSection* s = FContent->FindSection(Section))
        for (const TIniLine& line : s->Lines)
            if (line.IsEntry) Strings->Add(line.Key + "=" + line.Value);
}

// Removes only the first matching entry. A missing section or key does nothing, and nothing
// reaches the disk until UpdateFile.
void TMemIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
    TIniSection* s = FContent->FindSection(Section);
    if (!s) return;
    for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it)
        if (it->IsEntry && SameName(it->Key, Ident)) {
            s->Lines.erase(it);
            return;
        }
}

// Drops the first section of that name with all its lines, comments included; a later section of
// the same name stays.
void TMemIniFile::EraseSection(const std::string& Section) {
    auto& sections = FContent->Sections;
    for (auto it = sections.begin(); it != sections.end(); ++it)
        if (SameName(it->Name, Section)) {
            sections.erase(it);
            return;
        }
}

void TMemIniFile::UpdateFile() {
    const std::string text = FContent->Render();
    const std::string target = FileName();
    auto fail = [&](int error) {
        return EFCreateError("Cannot create file \"" + target + "\". " + std::strerror(error));
    };
    // The temporary file sits in the target's own folder, so the rename below stays within one
    // file system, where it replaces the target in one step.
    std::string folder = ExtractFilePath(ExpandFileName(target));
    std::string temp;
    try {
        temp = CreateTempFile(folder, "." + ExtractFileName(target) + ".");
    } catch (const EInOutError&) {
        // When errno is 0, the error is reported as EACCES so the message still carries a reason.
        throw fail(errno ? errno : EACCES);
    }
    // Keep the mode of the file being replaced; a new file gets the usual one.
    struct stat st;
    mode_t mode = 0;
    if (::stat(target.c_str(), &st) == 0) {
        // Keeps the permission bits together with the set-user-ID, set-group-ID and sticky bits of
        // the file being replaced.
        mode = st.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is set to 0 and put straight back. With a
        // mask of 022, a new file gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool ok = fd >= 0;
    int error = ok ? 0 : errno;
    // Loops until every byte is written. EINTR retries, while any other failure or a zero-byte
    // write stops the loop with the error kept.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            error = errno;
        } else {
            done += size_t(n);
        }
    }
    // The mode and the data are forced to disk before the rename, so the target name never points
    // at bytes that are not yet stored.
    if (ok && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) ok = false, error = errno;
    // The close always runs once the file opened, but its error is kept only when nothing failed
    // before it, so the first error is the one reported.
    if (fd >= 0 && ::close(fd) != 0 && ok) ok = false, error = errno;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false, error = errno;
    // The new name on the disk too: after a power cut the file is the new
    // one, not the old one back. Where only this fails, it is in place.
    if (ok && !SyncFolder(folder)) ok = false, error = errno;
    // On any failure the temporary file is unlinked before EFCreateError is raised.
    if (!ok) {
        ::unlink(temp.c_str());
        throw fail(error);
    }
    // The new stamp lets TIniFile::Refresh see this write as current and skip rereading it.
    FContent->Stamped = ::stat(target.c_str(), &FContent->Stamp) == 0;
}

// ---- TIniFile -------------------------------------------------------------------------

void TIniFile::Refresh() {
    struct stat st;
    const bool exists = ::stat(FileName().c_str(), &st) == 0;
    const struct stat& old = FContent->Stamp;
    // Reloads when the file appeared or vanished since the stamp, or when its inode, size or
    // modification time changed. A rename by UpdateFile from any writer gives a new inode. A file
    // missing both times leaves nothing to reload.
    if (exists == FContent->Stamped &&
        (!exists || (st.st_ino == old.st_ino && st.st_size == old.st_size && st.st_mtim.tv_sec == old.st_mtim.tv_sec &&
                     st.st_mtim.tv_nsec == old.st_mtim.tv_nsec)))
        return;
    // TIniFile writes every change at once, so discarding the held content here loses nothing
    // unsaved.
    LoadFromFile();
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) {
    Refresh();
    return TMemIniFile::ReadString(Section, Ident, Default);
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
    // Refresh comes first, so the change is made to the file as it is now rather than to an older
    // copy; the whole file is then written.
    Refresh();
    TMemIniFile::WriteString(Section, Ident, Value);
    TMemIniFile::UpdateFile();
}

void TIniFile::ReadSection(const std::string& Section, TStrings* Strings) {
    Refresh();
    TMemIniFile::ReadSection(Section, Strings);
}

void TIniFile::ReadSections(TStrings* Strings) {
    Refresh();
    TMemIniFile::ReadSections(Strings);
}

void TIniFile::ReadSectionValues(const std::string& Section, TStrings* Strings) {
    Refresh();
    TMemIniFile::ReadSectionValues(Section, Strings);
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
    Refresh();
    TMemIniFile::DeleteKey(Section, Ident);
    TMemIniFile::UpdateFile();
}

void TIniFile::EraseSection(const std::string& Section) {
    Refresh();
    TMemIniFile::EraseSection(Section);
    TMemIniFile::UpdateFile();
}
