// The word processor as the program drives it: typing at bookmarks of an RTF
// template, saving refused while the word processor holds the file, showing
// through the shell without writing beside the template, and the test for a
// word processor on the desktop.
#include "platform/office/Word.h"
#include "platform/rtl/FileUtils.h"
#include "tests/platform/office/WordTestSupport.h"
#include "tests/support/ScopedEnvironmentVariable.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

const char* const Template = "{\\rtf1\\ansi\\uc1 Name: {\\*\\bkmkstart XMMC}{\\*\\bkmkend XMMC}\\par "
                             "Unit: {\\*\\bkmkstart DWMC}old{\\*\\bkmkend DWMC}\\par}";

// Another run of the program: a process of its own that shows what Show
// shows and runs until End (or its destructor) ends it. Shown are the copies
// its unsaved sheets were shown from.
class OtherRun {
public:
    OtherRun(LaunchRecorder& Shell, const std::function<void()>& Show) {
        int shown[2], running[2];
        if (pipe(shown) != 0 || pipe(running) != 0) throw std::runtime_error("pipe");
        FPid = fork();
        if (FPid < 0) throw std::runtime_error("fork");
        if (FPid == 0) {
            close(shown[0]);
            close(running[1]);
            try {
                Show();
            } catch (...) {
                _exit(1);
            }
            std::string files;
            for (const std::string& file : Shell.FromTemplate)
                files += file + "\n";
            const bool told = write(shown[1], files.data(), files.size()) == ssize_t(files.size());
            close(shown[1]);
            // Runs until the test closes its end.
            char ended;
            while (read(running[0], &ended, 1) > 0)
                continue;
            _exit(told ? 0 : 1);
        }
        close(shown[1]);
        close(running[0]);
        FRunning = running[1];
        std::string files;
        char buffer[4096];
        for (ssize_t count; (count = read(shown[0], buffer, sizeof buffer)) > 0;)
            files.append(buffer, size_t(count));
        close(shown[0]);
        for (size_t start = 0, end; (end = files.find('\n', start)) != std::string::npos; start = end + 1)
            Shown.push_back(files.substr(start, end - start));
    }
    ~OtherRun() { End(); }
    OtherRun(const OtherRun&) = delete;
    OtherRun& operator=(const OtherRun&) = delete;

    void End() {
        if (FPid <= 0) return;
        close(FRunning);
        int status = 0;
        waitpid(FPid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        FPid = -1;
    }

    std::vector<std::string> Shown;

private:
    pid_t FPid = -1;
    int FRunning = -1;
};

class WordTest : public ::testing::Test {
protected:
    TScratchFolder Folder;
    std::string TemplateFile = Folder / "worddot/sheet.doc";
    TWordApplication Word;
    LaunchRecorder Shell;

    void SetUp() override { WriteFileContents(TemplateFile, Template); }

    // Types Text at the bookmark of a fresh document and answers its RTF.
    std::string Typed(const std::string& Bookmark, const std::string& Text) {
        TWordDocument* document = Word.Add(TemplateFile);
        document->SelectBookmark(Bookmark);
        document->TypeText(Text);
        return document->Content();
    }
};

TEST_F(WordTest, TypingEscapesBracesAndBackslashAndWritesOtherCharactersAsUtf16Units) {
    struct TCase {
        const char* Text;
        const char* Rtf;
    } const cases[] = {
        {"a\\b{c}", "a\\\\b\\{c\\}"},
        {"中", "\\u20013?"},
        // Units above 0x7FFF are written signed, as RTF reads them.
        {"项目", "\\u-26503?\\u30446?"},
        {"😀", "\\u-10179?\\u-8704?"},
        {"a\r\nb\nc\rd", "a\\par b\\par c\\par d"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_NE(Typed("XMMC", c.Text).find(std::string("{\\*\\bkmkstart XMMC}") + c.Rtf + "{\\*\\bkmkend XMMC}"),
                  std::string::npos);
    }
}

TEST_F(WordTest, BookmarksAreFoundInAnyCaseAndTypingReplacesTheirContent) {
    TWordDocument* document = Word.Add(TemplateFile);
    EXPECT_TRUE(document->BookmarkExists("dwmc"));
    EXPECT_FALSE(document->BookmarkExists("DWM"));
    EXPECT_THROW(document->SelectBookmark("NONE"), EOfficeError);
    document->SelectBookmark("Dwmc");
    document->TypeText("new");
    document->TypeText("er");
    EXPECT_NE(document->Content().find("{\\*\\bkmkstart DWMC}newer{\\*\\bkmkend DWMC}"), std::string::npos);
    EXPECT_EQ(Word.ActiveDocument(), document);
    EXPECT_EQ(ReadFileContents(TemplateFile), Template);
}

TEST_F(WordTest, SavingIsRefusedWhileTheWordProcessorHoldsTheFileOpen) {
    const std::string target = Folder / "2026120001@科技项目设计书.doc";
    // Each word processor's lock file beside the document.
    for (const std::string lock : {".~lock.2026120001@科技项目设计书.doc#", "~$26120001@科技项目设计书.doc"}) {
        SCOPED_TRACE(lock);
        WriteFileContents(Folder / lock, "lock");
        EXPECT_TRUE(WordProcessorHoldsOpen(target));
        EXPECT_THROW(Word.Add(TemplateFile)->SaveAs(target), EOfficeError);
        EXPECT_FALSE(fs::exists(target));
        fs::remove(Folder / lock);
    }
    TWordDocument* document = Word.Add(TemplateFile);
    document->SaveAs(target);
    EXPECT_EQ(ReadFileContents(target), Template);
    EXPECT_EQ(document->FullName(), target);
}

// A lock names its holder: "name,user,host,time,profile;". One of this host's
// user with no process here holding the document or the lock was left by a
// word processor that was killed: it holds nothing. One of this host's user
// that a process here holds is held here; any other cannot be told held or
// left over, and says whom it names.
TEST_F(WordTest, ALockIsHeldHereLeftBehindOrOfAnotherHolder) {
    const std::string user = ThisUser(), host = ThisHost();
    const std::string taskBook = Folder / "2026120001@科技项目设计书.doc";
    const std::string lock = Folder / ".~lock.2026120001@科技项目设计书.doc#";
    const std::string ownerFile = Folder / "~$26120001@科技项目设计书.doc";
    WriteFileContents(taskBook, "task");
    struct TCase {
        std::string File, Text;
        bool KeptOpen; // a process here has the document open
        TLockHolder Holder;
        std::string User, Host;
    } const cases[] = {
        {lock, "Zhang\\, San," + user + "," + host + ",12.12.2026 10:00,file:///home/x/.config/libreoffice/4;", false,
         TLockHolder::None, user, host},
        {lock, LockText(user, host), true, TLockHolder::ThisHost, user, host},
        {lock, LockText(user, "another-host"), false, TLockHolder::Unknown, user, "another-host"},
        {lock, LockText("another-user", host), true, TLockHolder::Unknown, "another-user", host},
        {lock, "held", false, TLockHolder::Unknown, "", ""},
        {lock, "", false, TLockHolder::Unknown, "", ""},
        {ownerFile, "owner", false, TLockHolder::Unknown, "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        WriteFileContents(c.File, c.Text);
        std::ifstream open;
        if (c.KeptOpen) open.open(taskBook);
        const TWordProcessorLock found = WordProcessorLock(taskBook);
        EXPECT_EQ(found.Holder, c.Holder);
        EXPECT_EQ(found.User, c.User);
        EXPECT_EQ(found.Host, c.Host);
        EXPECT_EQ(WordProcessorHoldsOpen(taskBook), c.Holder != TLockHolder::None);
        fs::remove(c.File);
    }
    // Gone with its document, the lock still holds nothing; a pipe in its
    // place is never read.
    WriteFileContents(lock, cases[0].Text);
    fs::remove(taskBook);
    EXPECT_EQ(WordProcessorLock(taskBook).Holder, TLockHolder::None);
    fs::remove(lock);
    ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
    EXPECT_EQ(WordProcessorLock(taskBook).Holder, TLockHolder::Unknown);
}

// The word processor we start leaves its lock beside the file at once: that
// is no other holder, and the save over the shown file goes through; one of
// this host holding it before the start refuses it, and so does ours for a
// second document. A lock of another host was the caller's to ask about: the
// file is shown.
TEST_F(WordTest, AShownFileSavedOverItselfIsRefusedOnlyForAHolderHereBeforeTheStart) {
    const std::string taskBook = Folder / "2026120001@科技项目设计书.doc";
    const std::string lock = Folder / ".~lock.2026120001@科技项目设计书.doc#";
    // Ours, as a word processor leaves it: naming us, the file kept open.
    std::ifstream keptOpen;
    Shell.OnLaunch = [&keptOpen](const std::string& Target) {
        WriteFileContents(fs::path(Target).parent_path() / (".~lock." + fs::path(Target).filename().string() + "#"),
                          LockText(ThisUser(), ThisHost()));
        keptOpen.open(Target);
    };
    struct TCase {
        const char* Before; // the lock before the start, if any
        bool Refused;
    } const cases[] = {{"", false}, {"here", true}, {"another host", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Before);
        WriteFileContents(taskBook, "user's own");
        fs::remove(lock);
        keptOpen.close();
        std::ifstream heldHere;
        if (c.Before == std::string("here")) {
            WriteFileContents(lock, LockText(ThisUser(), ThisHost()));
            heldHere.open(taskBook);
        } else if (*c.Before) {
            WriteFileContents(lock, LockText(ThisUser(), "another-host"));
        }
        Shell.Launched.clear();
        TWordDocument* document = Word.Open(taskBook);
        Word.SetVisible(true);
        EXPECT_EQ(Shell.Launched.size(), c.Refused ? 0u : 1u);
        if (c.Refused)
            EXPECT_THROW(document->SaveAs(taskBook), EOfficeError);
        else
            EXPECT_NO_THROW(document->SaveAs(taskBook));
        EXPECT_EQ(ReadFileContents(taskBook), "user's own");
        document->Close();
    }
    fs::remove(lock);
    keptOpen.close();
    Shell.Launched.clear();
    TWordDocument* first = Word.Open(taskBook);
    Word.SetVisible(true);
    first->SaveAs(taskBook);
    TWordDocument* second = Word.Open(taskBook);
    Word.SetVisible(true);
    EXPECT_THROW(second->SaveAs(taskBook), EOfficeError);
    EXPECT_EQ(Shell.Launched.size(), 1u);
}

TEST_F(WordTest, ShowingWritesAnUnsavedSheetToATemporaryFolderAndOpensAFileItself) {
    const std::string userFile = Folder / "任务书.doc";
    WriteFileContents(userFile, "not rtf at all");
    Word.Open(userFile);
    TWordDocument* sheet = Word.Add(TemplateFile);
    sheet->SelectBookmark("XMMC");
    sheet->TypeText("节水");
    Word.SetVisible(true);

    ASSERT_EQ(Shell.Launched.size(), 2u);
    EXPECT_EQ(Shell.Launched[0], userFile);
    const std::string shown = Shell.Launched[1];
    EXPECT_EQ(shown.rfind(GetTempDir(), 0), 0u) << shown;
    EXPECT_EQ(fs::path(shown).filename(), "sheet.doc");
    EXPECT_EQ(ReadFileContents(shown), sheet->Content());
    EXPECT_TRUE(sheet->FullName().empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder / "worddot"), fs::directory_iterator()), 1);
    fs::remove_all(fs::path(shown).parent_path());

    // Shown ones are not shown again; a file held open here is not opened twice.
    const std::string held = Folder / "held.doc";
    WriteFileContents(held, "x");
    WriteFileContents(Folder / ".~lock.held.doc#", LockText(ThisUser(), ThisHost()));
    std::ifstream heldHere(held);
    Word.Open(held);
    Word.SetVisible(true);
    EXPECT_EQ(Shell.Launched.size(), 2u);
}

// An unsaved sheet is shown from a copy in a folder of its own below the
// temporary folder; the copy goes once the word processor has let it go (its
// lock came and went), and not before: one whose lock never came may still
// be on its way into a word processor.
TEST_F(WordTest, ATemporaryCopyGoesOnceTheWordProcessorLetsItGo) {
    TScratchFolder temporary;
    TScopedEnvironmentVariable tmpdir("TMPDIR", temporary.Path());
    bool locks = true;
    Shell.OnLaunch = [&locks](const std::string& Target) {
        if (locks) WriteFileContents(Target.substr(0, Target.rfind('/') + 1) + ".~lock.sheet.doc#", "ours");
    };
    Word.Add(TemplateFile);
    Word.SetVisible(true);
    locks = false;
    Word.Add(TemplateFile);
    Word.SetVisible(true);
    ASSERT_EQ(Shell.Launched.size(), 2u);
    const fs::path released = fs::path(Shell.Launched[0]).parent_path();
    const fs::path neverLocked = fs::path(Shell.Launched[1]).parent_path();

    Word.RemoveReleasedCopies();
    EXPECT_TRUE(fs::exists(Shell.Launched[0]));
    fs::remove(released / ".~lock.sheet.doc#");
    Word.RemoveReleasedCopies();
    EXPECT_FALSE(fs::exists(released));
    EXPECT_TRUE(fs::exists(Shell.Launched[1]));
    fs::remove_all(neverLocked);
}

// A copy the user saved into holds what they typed: the word processor
// letting it go does not take it, and neither does the next start.
TEST_F(WordTest, ACopyTheUserSavedIntoIsNeverRemoved) {
    TScratchFolder temporary;
    TScopedEnvironmentVariable tmpdir("TMPDIR", temporary.Path());
    Shell.OnLaunch = [](const std::string& Target) {
        WriteFileContents(Target.substr(0, Target.rfind('/') + 1) + ".~lock.sheet.doc#", "ours");
    };
    Word.Add(TemplateFile);
    Word.SetVisible(true);
    ASSERT_EQ(Shell.Launched.size(), 1u);
    const fs::path copy = Shell.Launched[0];
    Word.RemoveReleasedCopies();
    WriteFileContents(copy, "what the user typed, saved with Ctrl+S");
    fs::remove(copy.parent_path() / ".~lock.sheet.doc#");
    Word.RemoveReleasedCopies();
    RemoveLeftTemporaryCopies();
    EXPECT_EQ(ReadFileContents(copy), "what the user typed, saved with Ctrl+S");
}

// At the start, the copies an earlier run left go when they are as they were
// written and no word processor holds them (a lock that outlived its word
// processor holds nothing); a copy saved over, a file saved beside it, or a
// folder without the record of the copy keeps the folder. Nothing else in
// the temporary folder is touched.
TEST_F(WordTest, CopiesLeftByAnEarlierRunGoAtTheStartOnlyUnchangedAndUnheld) {
    TScratchFolder temporary;
    TScopedEnvironmentVariable tmpdir("TMPDIR", temporary.Path());
    const std::string leftLock = LockText(ThisUser(), ThisHost());
    struct TCase {
        const char* Name;
        std::function<void(const fs::path& Copy)> Then;
        bool Goes;
    } const cases[] = {
        {"unchanged", [](const fs::path&) {}, true},
        {"held", [](const fs::path& Copy) { WriteFileContents(Copy.parent_path() / ".~lock.sheet.doc#", "x"); }, false},
        {"a lock left behind",
         [&leftLock](const fs::path& Copy) { WriteFileContents(Copy.parent_path() / ".~lock.sheet.doc#", leftLock); },
         true},
        {"saved over", [](const fs::path& Copy) { WriteFileContents(Copy, "saved"); }, false},
        {"saved beside", [](const fs::path& Copy) { WriteFileContents(Copy.parent_path() / "mine.odt", "x"); }, false},
        {"written by an earlier version", [](const fs::path& Copy) { fs::remove(Copy.parent_path() / ".written"); },
         false},
    };
    OtherRun earlier(Shell, [this, count = std::size(cases)] {
        for (size_t i = 0; i < count; ++i) {
            Word.Add(TemplateFile);
            Word.SetVisible(true);
        }
    });
    earlier.End();
    ASSERT_EQ(earlier.Shown.size(), std::size(cases));
    std::vector<fs::path> copies;
    for (size_t i = 0; i < std::size(cases); ++i) {
        copies.push_back(earlier.Shown[i]);
        cases[i].Then(copies.back());
    }
    WriteFileContents(temporary / "corvanta-document-file", "not a folder");
    WriteFileContents(temporary / "other/kjprjinfotable.doc", "another program's");
    RemoveLeftTemporaryCopies();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(fs::exists(copies[i].parent_path()), !cases[i].Goes) << cases[i].Name;
    EXPECT_TRUE(fs::exists(temporary / "corvanta-document-file"));
    EXPECT_TRUE(fs::exists(temporary / "other/kjprjinfotable.doc"));
}

// Another copy of the program starting while a sheet's copy waits for the
// word processor leaves it (the word processor says no file is there
// otherwise); once the copy that showed it has ended, a start takes it.
TEST_F(WordTest, ARunningCopysSheetSurvivesAnotherCopysStart) {
    TScratchFolder temporary;
    TScopedEnvironmentVariable tmpdir("TMPDIR", temporary.Path());
    Shell.TemplateAnswer = SE_SUCCESS;
    OtherRun running(Shell, [this] {
        Word.Add(TemplateFile);
        Word.SetVisible(true);
    });
    ASSERT_EQ(running.Shown.size(), 1u);
    RemoveLeftTemporaryCopies();
    EXPECT_EQ(ReadFileContents(running.Shown[0]), Template);
    running.End();
    RemoveLeftTemporaryCopies();
    EXPECT_FALSE(fs::exists(fs::path(running.Shown[0]).parent_path()));
}

// Where the word processor takes it, an unsaved sheet starts as a new
// document made from its copy: the copy is never opened itself, so a save
// asks for a place; it stays while the program runs.
TEST_F(WordTest, AnUnsavedSheetStartsAsANewDocumentFromItsCopy) {
    TScratchFolder temporary;
    TScopedEnvironmentVariable tmpdir("TMPDIR", temporary.Path());
    Shell.TemplateAnswer = SE_SUCCESS;
    const std::string userFile = Folder / "任务书.doc";
    WriteFileContents(userFile, "x");
    Word.Open(userFile);
    Word.Add(TemplateFile);
    Word.SetVisible(true);
    EXPECT_EQ(Shell.Launched, std::vector<std::string>{userFile});
    ASSERT_EQ(Shell.FromTemplate.size(), 1u);
    const fs::path copy = Shell.FromTemplate[0];
    EXPECT_EQ(copy.filename(), "sheet.doc");
    Word.RemoveReleasedCopies();
    RemoveLeftTemporaryCopies();
    EXPECT_TRUE(fs::exists(copy));
}

// The new-document start is the word processor's own ("-n"): taken where
// the desktop names it, or nothing, for the file's type; another program the
// desktop names opens the file itself.
TEST(WordProcessorTest, ANewDocumentIsStartedWhereTheDesktopsProgramTakesIt) {
    TScratchFolder folder;
    const std::string sheet = folder / "kjprjinfotable.doc";
    WriteFileContents(sheet, "{\\rtf1 x}");
    struct TCase {
        const char* DesktopProgram; // what xdg-mime names for the type
        bool WordProcessor;         // soffice on the PATH
        bool Started;
    } const cases[] = {
        {"libreoffice-writer.desktop", true, true},
        {"", true, true},
        {"abiword.desktop", true, false},
        {"libreoffice-writer.desktop", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.DesktopProgram) + (c.WordProcessor ? " with soffice" : " without soffice"));
        TScratchFolder bin;
        WriteFileContents(bin / "xdg-mime", std::string("#!/bin/sh\n[ \"$2\" = filetype ] && echo application/msword "
                                                        "|| echo '") +
                                                c.DesktopProgram + "'\n");
        fs::permissions(bin / "xdg-mime", fs::perms::owner_all);
        if (c.WordProcessor) {
            WriteFileContents(bin / "soffice", "#!/bin/sh\nprintf '%s\\n' \"$*\" > \"${0%/*}/started\"\n");
            fs::permissions(bin / "soffice", fs::perms::owner_all);
        }
        TScopedEnvironmentVariable path("PATH", bin.Path());
        EXPECT_EQ(StartFromTemplate(sheet) > 32, c.Started);
        EXPECT_EQ(fs::exists(bin / "started"), c.Started);
        if (c.Started) {
            EXPECT_EQ(ReadFileContents(bin / "started"), "-n " + sheet + "\n");
        }
    }
}

TEST_F(WordTest, AUserFileOpenedAsItIsIsNeitherReadNorTypedInto) {
    const std::string userFile = Folder / "任务书.doc";
    WriteFileContents(userFile, "{\\rtf1 {\\*\\bkmkstart XMMC}{\\*\\bkmkend XMMC}}");
    TWordDocument* document = Word.Open(userFile);
    EXPECT_FALSE(document->BookmarkExists("XMMC"));
    EXPECT_THROW(document->TypeText("x"), EOfficeError);
    document->SaveAs(userFile);
    document->SaveAs(Folder / "copy.doc");
    EXPECT_EQ(ReadFileContents(Folder / "copy.doc"), ReadFileContents(userFile));
    document->Close();
    EXPECT_EQ(Word.ActiveDocument(), nullptr);
}

TEST(WordProcessorTest, AvailableWhenTheDesktopNamesOneOrAKnownProgramIsOnThePath) {
    struct TCase {
        const char* Program; // placed on an otherwise empty PATH
        const char* Script;
        bool Available;
    } const cases[] = {
        {"", "", false},
        {"lowriter", "exit 0", true},
        {"xdg-mime", "echo writer.desktop", true},
        {"xdg-mime", "exit 0", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Program) + ": " + c.Script);
        TScratchFolder bin;
        if (*c.Program) {
            WriteFileContents(bin / c.Program, std::string("#!/bin/sh\n") + c.Script + "\n");
            fs::permissions(bin / c.Program, fs::perms::owner_all);
        }
        TScopedEnvironmentVariable path("PATH", bin.Path());
        EXPECT_EQ(TWordApplication::WordProcessorAvailable(), c.Available);
        EXPECT_EQ(TWordApplication::GetOrStart() != nullptr, c.Available);
    }
}

// Without a desktop entry for its type, a document is shown by the word
// processor on the PATH, and nothing shown is an error.
TEST(WordProcessorTest, ADocumentTheDesktopNamesNoProgramForOpensInTheWordProcessor) {
    TScratchFolder folder;
    const std::string document = folder / "任务书.doc";
    WriteFileContents(document, "x");
    for (const int exitCode : {0, 1}) {
        SCOPED_TRACE(exitCode);
        TScratchFolder bin;
        for (const char* program : {"xdg-mime", "xdg-open"}) {
            WriteFileContents(bin / program, "#!/bin/sh\nexit 0\n");
            fs::permissions(bin / program, fs::perms::owner_all);
        }
        WriteFileContents(bin / "lowriter",
                          "#!/bin/sh\necho \"$1\" > \"${0%/*}/shown\"\nexit " + std::to_string(exitCode) + "\n");
        fs::permissions(bin / "lowriter", fs::perms::owner_all);
        TScopedEnvironmentVariable path("PATH", bin.Path());
        TWordApplication word;
        word.Open(document);
        if (exitCode == 0) {
            word.SetVisible(true);
            EXPECT_EQ(ReadFileContents(bin / "shown"), document + "\n");
        } else {
            EXPECT_THROW(word.SetVisible(true), EOfficeError);
        }
    }
}

TEST_F(WordTest, TheWordProcessorReadsTheTypedText) {
    TWordDocument* document = Word.Add(TemplateFile);
    document->SelectBookmark("XMMC");
    document->TypeText("节水{灌溉}\\技术 😀\n第二段");
    document->SaveAs(Folder / "filled.doc");
    const auto text = TextAsTheWordProcessorReadsIt(Folder / "filled.doc");
    if (!text) GTEST_SKIP() << "soffice is missing";
    EXPECT_NE(text->find("Name: 节水{灌溉}\\技术 😀\n第二段"), std::string::npos) << *text;
    EXPECT_NE(text->find("Unit: old"), std::string::npos) << *text;
}

} // namespace
