// The word processor as the program drives it: documents made from an RTF
// template of ours (kept under a .doc name) whose bookmarks are typed into,
// or a user's file opened as it is; saving refuses a file that the word
// processor holds open; showing hands the documents to the desktop's word
// processor through the shell (so tests record it with SetShellLauncher).
#pragma once

#include "platform/rtl/SysUtils.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A document that cannot be made, typed into, saved or shown.
class EOfficeError : public Exception {
public:
    using Exception::Exception;
};

class TWordDocument {
public:
    // Whether a bookmark of that name lies in the document, in any letter case.
    bool BookmarkExists(const std::string& Name) const;
    // Selects the bookmark's content; EOfficeError when there is none.
    void SelectBookmark(const std::string& Name);
    // Replaces the selection with Text and leaves the selection after it. A
    // line break becomes a new paragraph.
    void TypeText(const std::string& Text);
    // Writes the document to FileName, which it stands for afterwards.
    // EOfficeError, with nothing written, when the word processor holds that
    // file open (its lock file lies beside it) or the file cannot be written.
    // A shown document's own file counts as held only when a word processor
    // of this host held it before ours was started on it.
    void SaveAs(const std::string& FileName);
    // Closes the document without saving; it is freed.
    void Close();

    // The file the document stands for; empty while it was never saved.
    const std::string& FullName() const { return FFullName; }
    // The document's RTF; a user's file opened as it is has none.
    const std::string& Content() const { return FContent; }

private:
    friend class TWordApplication;
    class TWordApplication* FApplication = nullptr;
    std::string FContent;
    std::string FFullName;
    // The template's file name, which an unsaved document is shown under.
    std::string FTemplateName;
    // A user's file opened as it is: never parsed, shown and saved as a file.
    bool FOpenedAsIs = false;
    bool FShown = false;
    // Its file was held open by another word processor of this host when it
    // was shown.
    bool FHeldElsewhere = false;
    // The selection, as byte offsets into FContent.
    size_t FSelStart = 0;
    size_t FSelEnd = 0;
};

class TWordApplication {
public:
    TWordApplication();
    ~TWordApplication();
    TWordApplication(const TWordApplication&) = delete;
    TWordApplication& operator=(const TWordApplication&) = delete;

    // The application already started by this process, else a new one;
    // nullptr when the desktop has no word processor to show documents in.
    static TWordApplication* GetOrStart();
    // True when `xdg-mime query default application/msword` names a program
    // or soffice, libreoffice or lowriter lies on the PATH.
    static bool WordProcessorAvailable();

    // A new, unsaved document made from Template (an RTF file); it becomes
    // the active document.
    TWordDocument* Add(const std::string& Template);
    // FileName itself as a document, its content never read; it becomes the
    // active document.
    TWordDocument* Open(const std::string& FileName);
    // The document made or opened last and not closed; nullptr when none is.
    TWordDocument* ActiveDocument() const;

    bool Visible() const { return FVisible; }
    // Showing shows every open document that is not shown yet, in the
    // program the desktop names for its type, else in the word processor on
    // the PATH: a saved or opened one as its file (unless a word processor
    // of this host holds that file open already: a lock of another host or
    // user is for the caller to ask about), an unsaved one written to a new temporary folder under its
    // template's name and started from there as a new document where the
    // word processor takes that (StartFromTemplate).
    // Nothing is ever written beside the template. EOfficeError when the
    // desktop cannot start the word processor.
    void SetVisible(bool Value);

    // Removes the temporary copies of unsaved documents that the word
    // processor has let go: its lock beside the copy came and went. While
    // copies remain, the event loop asks again every second; a copy
    // whose lock never came stays for RemoveLeftTemporaryCopies. A copy that
    // changed after it was written (the user saved into it) is never removed.
    void RemoveReleasedCopies();

private:
    friend class TWordDocument;
    void Remove(TWordDocument* Document);
    void Show(TWordDocument& Document);

    std::vector<std::unique_ptr<TWordDocument>> FDocuments;
    bool FVisible = false;
    class TCopyWatcher;
    std::unique_ptr<TCopyWatcher> FCopies;
};

// Removes the temporary copies that runs of the program which have ended
// left in the temporary folder, unchanged, and no word processor holds open
// any more; a running copy's may not have reached its word processor yet.
// The program calls it as it starts.
void RemoveLeftTemporaryCopies();

// Starts the first of soffice, libreoffice and lowriter found on the PATH
// with FileName (as ShellStart does); SE_ERR_NOASSOC when there is none.
int StartWordProcessor(const std::string& FileName);
// Starts that word processor with a new, unsaved document made from
// FileName ("-n"), which it never writes to: saving asks for a place. Only
// where the desktop names it, or no program, for the file's type; else
// SE_ERR_NOASSOC, and the file is for the desktop's program to open.
int StartFromTemplate(const std::string& FileName);
// Replaces what StartFromTemplate does (tests record it instead of
// starting a word processor); an empty one restores it. Answers the
// previous one.
using TTemplateStarter = std::function<int(const std::string& FileName)>;
TTemplateStarter SetTemplateStarter(TTemplateStarter Starter);

// Who holds a file open, by the lock file a word processor leaves beside it
// (".~lock.<name>#" naming its user and host, or "~$" and the name less its
// first two characters).
enum class TLockHolder {
    // No lock, or a ".~lock" of this host's user that no process here has
    // open, the file neither: left by a word processor that ended without
    // removing it.
    None,
    // A word processor of this host has it open.
    ThisHost,
    // A lock of another host or user, or one that names nobody: held there,
    // or left by a folder copied from there, a renamed host or a power cut;
    // nothing here can tell which.
    Unknown,
};
struct TWordProcessorLock {
    TLockHolder Holder = TLockHolder::None;
    // As the lock names them; empty where it names none.
    std::string User;
    std::string Host;
};
TWordProcessorLock WordProcessorLock(const std::string& FileName);
// True when a lock lies beside FileName that is not left behind (Holder is
// not None).
bool WordProcessorHoldsOpen(const std::string& FileName);
// Whether a bare file name is one of those lock files, of whatever document.
bool IsWordProcessorLock(const std::string& Name);
// The bare name of the document a ".~lock" file names, whether or not that
// document is still there; empty for any other name ("~$" names only the
// end of its document's name).
std::string LockedDocumentName(const std::string& Name);
