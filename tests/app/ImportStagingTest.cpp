// The import-staging helper on its own: a package unpacked under numbered
// names whatever its entries are called, files and folders placed by renames
// that are undone unless kept, imports at once (one waiting for another's
// end) and what killed ones left, and names shortened to what the file
// system holds.
#include "app/ImportStaging.h"

#include "tests/support/FileContents.h"
#include "tests/support/HandMadeZip.h"
#include "tests/support/InstallationSnapshot.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/UndeletableFile.h"
#include "tests/support/UnopenableFolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ImportStagingTest : public ::testing::Test {
protected:
    TScratchFolder Home;
    std::string Work = Home / "unzip";
    std::string Package = Home / "p.zip";

    // Runs Import in a child process that ends without the staging's
    // destructor, as after a kill.
    void EndedWithoutDestructor(const std::function<void(TImportStaging& Staging)>& Import) const {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TImportStaging staging(Home.Path());
            Import(staging);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
};

// Placed and not kept, the folder of the earlier import is back as it was;
// kept, the staged one replaces it. The work folder goes either way.
TEST_F(ImportStagingTest, UnpacksEveryEntryAndPlacesTheStagedFoldersOnlyForGood) {
    WriteFileContents(Package, HandMadeZip({{"7@报告.doc", "report"}, {"iodata.mdb", "rows", false, true}}));
    WriteFileContents(Home / "7/old.txt", "old");
    const TInstallationSnapshot before(Home.Path());
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        {
            TImportStaging staging(Home.Path());
            staging.Unpack(Package);
            EXPECT_EQ(staging.EntryNames(), (std::vector<std::string>{"7@报告.doc", "iodata.mdb"}));
            EXPECT_EQ(ReadFileContents(staging.EntryFile("iodata.mdb")), "rows");
            EXPECT_EQ(staging.EntriesOf("7"), std::vector<std::string>{"7@报告.doc"});
            const std::string folder = staging.StageFolder(Home / "7");
            staging.MoveEntry("7@报告.doc", folder, "9@报告.doc");
            staging.StageCopy(Package, Home / "new/p.zip");
            staging.EnsureFolder(Home / "new");
            staging.Place();
            EXPECT_EQ(ReadFileContents(Home / "7/9@报告.doc"), "report");
            EXPECT_FALSE(fs::exists(Home / "7/old.txt"));
            EXPECT_TRUE(fs::exists(Home / "new/p.zip"));
            if (keep) staging.Keep();
        }
        EXPECT_FALSE(fs::exists(Work));
        if (!keep) {
            const TInstallationSnapshot after(Home.Path());
            EXPECT_TRUE(after == before) << after.ChangesSince(before);
        }
    }
    EXPECT_EQ(ReadFileContents(Home / "7/9@报告.doc"), "report");
    EXPECT_FALSE(fs::exists(Home / "7/old.txt"));
    EXPECT_TRUE(fs::exists(Home / "new/p.zip"));
}

// The folders BeginPlace makes while the importer goes on: kept with the
// import, and gone again when the importer's work fails before Place or when
// one of them cannot be made, which Place tells.
TEST_F(ImportStagingTest, FoldersMadeBesideTheImportersWorkGoUnlessKept) {
    WriteFileContents(Home / "5", "a file where a folder would go");
    const TInstallationSnapshot before(Home.Path());
    for (const std::string ending : {"the importer's work fails", "a folder cannot be made", "kept"}) {
        SCOPED_TRACE(ending);
        try {
            TImportStaging staging(Home.Path());
            for (int key = 1000; key < 1500; ++key)
                staging.EnsureFolder(Home / std::to_string(key));
            if (ending == "a folder cannot be made") staging.EnsureFolder(Home / "5");
            staging.BeginPlace();
            if (ending == "the importer's work fails") throw std::runtime_error("no rows");
            staging.Place();
            staging.Keep();
            EXPECT_EQ(ending, "kept");
        } catch (const EImportRefused& refusal) {
            EXPECT_EQ(ending, "a folder cannot be made");
            EXPECT_EQ(refusal.Message(), FileFailureText);
        } catch (const std::runtime_error&) {
        }
        if (ending != "kept") {
            const TInstallationSnapshot after(Home.Path());
            EXPECT_TRUE(after == before) << after.ChangesSince(before);
        }
    }
    for (int key = 1000; key < 1500; ++key)
        EXPECT_TRUE(fs::is_directory(Home / std::to_string(key))) << key;
    EXPECT_FALSE(fs::exists(Work));
}

// A work folder below folders that did not exist takes them with it.
TEST_F(ImportStagingTest, FoldersMadeForTheWorkFolderGoWithIt) {
    { TImportStaging staging(Home / "yssq"); }
    EXPECT_FALSE(fs::exists(Home / "yssq"));
}

// Two imports into one base folder at once, as two processes may run them:
// neither's start clears the other's unpacked files, and "unzip" goes with
// the last of them.
TEST_F(ImportStagingTest, TwoImportsAtOnceKeepToTheirOwnWork) {
    WriteFileContents(Package, HandMadeZip({{"7@a.doc", "first"}}));
    const std::string second = Home / "q.zip";
    WriteFileContents(second, HandMadeZip({{"8@a.doc", "second"}}));
    auto first = std::make_unique<TImportStaging>(Home.Path());
    first->Unpack(Package);
    {
        TImportStaging other(Home.Path());
        other.Unpack(second);
        other.MoveEntry("8@a.doc", other.StageFolder(Home / "8"), "8@a.doc");
        other.Place();
        other.Keep();
    }
    EXPECT_TRUE(fs::exists(Work));
    first->MoveEntry("7@a.doc", first->StageFolder(Home / "7"), "7@a.doc");
    first->Place();
    first->Keep();
    first.reset();
    EXPECT_EQ(ReadFileContents(Home / "7/7@a.doc"), "first");
    EXPECT_EQ(ReadFileContents(Home / "8/8@a.doc"), "second");
    EXPECT_FALSE(fs::exists(Work));
}

// Another process's import holds the base folder or the database's folder
// (a lock taken here as an import takes it): the next import waits as long
// as that one runs, telling the program again and again, and goes on once
// it has ended.
TEST_F(ImportStagingTest, AnImportWaitsAsLongAsAnImportOfAnotherProcessRuns) {
    const std::string base = Home / "program/yssq";
    const std::string database = Home / "program/voltrane.mdb";
    fs::create_directories(base);
    for (const std::string& held : {base, Home / "program"}) {
        SCOPED_TRACE(held);
        int other = ::open(held.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(other, LOCK_EX), 0);
        std::vector<bool> told;
        ImportWaitHook() = [&](bool Waiting) {
            told.push_back(Waiting);
            // The other import ends.
            if (told.size() == 3) ::close(std::exchange(other, -1));
        };
        {
            TImportStaging staging(base);
            staging.Reserve(database);
        }
        ImportWaitHook() = nullptr;
        EXPECT_EQ(told, (std::vector<bool>{true, true, true, false}));
        if (other >= 0) ::close(other);
    }
}

// This process's own import holds the folder or the database: a second one
// is refused plainly, where waiting for the first would never end.
TEST_F(ImportStagingTest, ASecondImportOfThisProcessIsRefusedNotLeftWaiting) {
    const std::string database = Home / "program/voltrane.mdb";
    TImportStaging first(Home / "program/yssq");
    first.Reserve(database);
    const auto refusal = [](const std::function<void()>& Action) {
        try {
            Action();
        } catch (const EImportRefused& refused) {
            return refused.Message();
        }
        return std::string("<none>");
    };
    EXPECT_EQ(refusal([&] { TImportStaging second(Home / "program/yssq"); }), OtherImportText);
    EXPECT_EQ(refusal([&] { TImportStaging(Home / "program/zqjcb").Reserve(database); }), OtherImportText);
}

// What ended without its destructor (an older version's files right in
// "unzip", a killed import's folder) goes at the next start or import, but
// not a folder whose journal cannot be read: what it placed is unknown.
// What cannot be deleted stays and hinders no import.
TEST_F(ImportStagingTest, WhatKilledImportsLeftGoesAndWhatCannotGoHindersNothing) {
    WriteFileContents(Work + "/entries/0", "older version");
    WriteFileContents(Work + "/import.killed/entries/0", "killed");
    WriteFileContents(Work + "/import.torn/journal", "corvanta import journal 1\nP\tstaged1\treplaced2\t7\t\t\n");
    ReconcileImports(Home.Path());
    EXPECT_FALSE(fs::exists(Work + "/entries"));
    EXPECT_FALSE(fs::exists(Work + "/import.killed"));
    EXPECT_TRUE(fs::exists(Work + "/import.torn/journal"));
    fs::remove_all(Work);

    WriteFileContents(Work + "/entries/0", "stuck");
    const TUndeletableFile stuck(Work + "/entries/0");
    if (!stuck.Held()) GTEST_SKIP() << "this file system keeps no file from deletion";
    WriteFileContents(Package, HandMadeZip({{"7@a.doc", "report"}}));
    {
        TImportStaging staging(Home.Path());
        staging.Unpack(Package);
        EXPECT_EQ(ReadFileContents(staging.EntryFile("7@a.doc")), "report");
    }
    EXPECT_EQ(ReadFileContents(Work + "/entries/0"), "stuck");
}

// "unzip" made a link to a folder on a bigger disk: the start, an import and
// a delete take the link away before they work there, a real folder takes
// its place, and nothing the link leads to is walked or touched.
TEST_F(ImportStagingTest, AWorkRootThatIsALinkGoesAsALinkAndWhatItLeadsToStays) {
    const TScratchFolder outside;
    WriteFileContents(outside / "import.dead/entries/0", "not ours");
    WriteFileContents(outside / "entries/0", "not ours either");
    WriteFileContents(Home / "7/7@a.txt", "seven");
    // While a work folder is made, it lies in a real folder.
    const auto inRealFolder = [this] { EXPECT_TRUE(fs::is_directory(fs::symlink_status(Work))); };
    struct TCase {
        const char* Road;
        std::function<void()> Run;
    } const cases[] = {
        {"the start", [&] { ReconcileImports(Home.Path()); }},
        {"an import",
         [&] {
             TImportStaging staging(Home.Path());
             inRealFolder();
             staging.EnsureFolder(Home / "8");
             staging.StageCopy(Home / "7/7@a.txt", Home / "8/8@a.txt");
             staging.Place();
             staging.Keep();
         }},
        {"a delete",
         [&] {
             TImportStaging staging(Home.Path());
             inRealFolder();
             staging.StageRemoval(Home / "8", {});
             staging.Place();
             staging.Keep();
         }},
    };
    const TInstallationSnapshot kept(outside.Path());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Road);
        fs::create_directory_symlink(outside.Path(), Work);
        c.Run();
        EXPECT_FALSE(fs::is_symlink(Work));
        const TInstallationSnapshot after(outside.Path());
        EXPECT_TRUE(after == kept) << after.ChangesSince(kept);
        std::error_code ignored;
        fs::remove(Work, ignored);
    }
    EXPECT_FALSE(fs::exists(Home / "8"));
}

// A placement without a witness row (attachments) is final only with Keep's
// record. Killed before it, the next start takes the copies and the folder
// made for them out again and brings back the file they replaced; killed
// after it, they stay.
TEST_F(ImportStagingTest, WithoutAWitnessAKilledPlacementStaysOnlyOnceKept) {
    const std::string source = Home / "new.txt";
    WriteFileContents(source, "new");
    WriteFileContents(Home / "7/7@a.txt", "old");
    const TInstallationSnapshot before(Home.Path());
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept);
        EndedWithoutDestructor([&](TImportStaging& Staging) {
            Staging.StageCopy(source, Home / "7/7@a.txt");
            Staging.EnsureFolder(Home / "8");
            Staging.StageCopy(source, Home / "8/8@b.txt");
            Staging.Place();
            if (kept) Staging.Keep();
        });
        ReconcileImports(Home.Path());
        EXPECT_FALSE(fs::exists(Work));
        if (kept) {
            EXPECT_EQ(ReadFileContents(Home / "7/7@a.txt"), "new");
            EXPECT_EQ(ReadFileContents(Home / "8/8@b.txt"), "new");
        } else {
            const TInstallationSnapshot after(Home.Path());
            EXPECT_TRUE(after == before) << after.ChangesSince(before);
        }
    }
}

// A delete's folder goes aside at Place and with the work folder once kept;
// not kept, it comes back. Killed between, the start asks the delete's row:
// the folder comes back while the row stays, and goes once it is gone. A
// file that an update stops naming (9's) goes likewise once the row holds
// the update, beside what stays in its folder.
TEST_F(ImportStagingTest, WhatIsStagedForRemovalGoesOnlyWithItsWitness) {
    const std::string database = Home / "rows.mdb";
    RunSql(database, "create table T(K integer, F text); insert into T values(7, ''), (8, ''), (9, '9@a.doc')");
    WriteFileContents(Home / "7/7@a.txt", "seven");
    WriteFileContents(Home / "7/sub/7@b.txt", "seven too");
    WriteFileContents(Home / "8/8@a.txt", "eight");
    WriteFileContents(Home / "9/9@a.doc", "task book");
    WriteFileContents(Home / "9/9@b.txt", "stays");
    const TInstallationSnapshot before(Home.Path());
    const auto stage = [&](TImportStaging& Staging) {
        for (const char* key : {"7", "8"})
            Staging.StageRemoval(Home / key, {database, "T", {{"K", key}}});
        Staging.StageRemovalByUpdate(Home / "9/9@a.doc", {database, "T", {{"K", "9"}, {"F", ""}}});
        Staging.Place();
        EXPECT_FALSE(fs::exists(Home / "7"));
        EXPECT_FALSE(fs::exists(Home / "8"));
        EXPECT_FALSE(fs::exists(Home / "9/9@a.doc"));
        EXPECT_EQ(ReadFileContents(Home / "9/9@b.txt"), "stays");
    };
    {
        TImportStaging staging(Home.Path());
        stage(staging);
    }
    const TInstallationSnapshot undone(Home.Path());
    EXPECT_TRUE(undone == before) << undone.ChangesSince(before);

    for (const bool committed : {false, true}) {
        SCOPED_TRACE(committed);
        EndedWithoutDestructor(stage);
        // The delete of 7 and the update of 9 only committed: 8 comes back
        // however it is asked.
        if (committed) RunSql(database, "delete from T where K = 7; update T set F = '' where K = 9");
        ReconcileImports(Home.Path());
        EXPECT_FALSE(fs::exists(Work));
        EXPECT_EQ(fs::exists(Home / "7"), !committed);
        EXPECT_EQ(ReadFileContents(Home / "8/8@a.txt"), "eight");
        EXPECT_EQ(fs::exists(Home / "9/9@a.doc"), !committed);
        EXPECT_EQ(ReadFileContents(Home / "9/9@b.txt"), "stays");
        if (!committed) {
            const TInstallationSnapshot after(Home.Path());
            EXPECT_TRUE(after == before) << after.ChangesSince(before);
        }
    }

    {
        TImportStaging staging(Home.Path());
        staging.StageRemoval(Home / "8", {database, "T", {{"K", "8"}}});
        staging.Place();
        staging.Keep();
    }
    EXPECT_FALSE(fs::exists(Home / "8"));
    EXPECT_FALSE(fs::exists(Work));
}

// A full disk is told as one, never as a damaged package: files that fit by
// their bytes but not by the blocks they take are refused before anything
// is written, and a disk that another program fills meanwhile is told too,
// by what the disk said, though its bytes are not all taken.
// A package whose first byte the disk read, but not a later read or seek,
// is told by the disk's cause as one it would not read at all, not as a
// damaged package, nor as one without the documents it holds.
TEST_F(ImportStagingTest, APackageTheDiskStopsReadingIsToldByTheDisksCause) {
    WriteFileContents(Package, HandMadeZip({{"7@a.bin", std::string(40000, 'a')}, {"iodata.mdb", "rows"}}));
    const struct {
        const char* Call;
        TRefusedCall Refused;
    } cases[] = {
        {"every seek", {__NR_lseek, EIO}},
        // The reader's buffer is 8192 bytes; the first read takes one.
        {"every read of a buffer's size", {__NR_read, EIO, 8192}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Call);
        const std::string told = RunWhereCallFails(c.Refused, [this] {
            TImportStaging staging(Home.Path());
            staging.Unpack(Package);
            return std::string("unpacked");
        });
        if (told == "unsupported" || told == ThreadedText) GTEST_SKIP() << told;
        EXPECT_EQ(told, std::string("raised: ") + DamagedPackageText + "\n" + FileFailureText);
        EXPECT_FALSE(fs::exists(Work));
    }
}

TEST_F(ImportStagingTest, AFullDiskIsToldAsFull) {
    std::vector<THandMadeEntry> small, large;
    for (int i = 0; i < 300; ++i)
        small.push_back({"7@" + std::to_string(i) + ".txt", std::string(2048, 'x')});
    for (int i = 0; i < 8; ++i)
        large.push_back({"7@" + std::to_string(i) + ".bin", std::string(64 << 10, 'y')});
    const struct {
        const char* What;
        std::vector<THandMadeEntry> Entries;
        uint64_t Files; // the files the disk holds; 0: as many as its bytes allow
        void (TSmallDisk::*Meanwhile)() const;
    } cases[] = {
        {"300 files of 2 KiB on a disk of 4 KiB blocks", small, 0, nullptr},
        {"a disk filled while the package unpacks", large, 0, &TSmallDisk::Fill},
        {"a disk out of files while the package unpacks", large, 64, &TSmallDisk::UseUpFiles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TSmallDisk disk(Home / "disk", 1 << 20, c.Files);
        if (!disk.Mounted()) GTEST_SKIP() << "no rights to mount a small file system";
        WriteFileContents(Package, HandMadeZip(c.Entries));
        {
            TImportStaging staging(Home / "disk");
            if (c.Meanwhile)
                staging.OnUnpacked = [&disk, &c](int Done, int) {
                    if (Done == 1) (disk.*c.Meanwhile)();
                };
            try {
                staging.Unpack(Package);
                ADD_FAILURE() << "unpacked";
            } catch (const EImportRefused& refusal) {
                EXPECT_EQ(refusal.Message(), DiskFullText);
            }
        }
        EXPECT_FALSE(fs::exists(Home / "disk/unzip"));
        fs::remove(Home / "disk/filler");
    }
}

// A disk with no room left for another folder: neither the work folder nor
// a staged folder can be made, and the import says the disk is full.
TEST_F(ImportStagingTest, FoldersAFullDiskCannotHoldAreToldAsAFullDisk) {
    const TSmallDisk disk(Home / "disk", 1 << 20, 64);
    if (!disk.Mounted()) GTEST_SKIP() << "no rights to mount a small file system";
    {
        TImportStaging staging(Home / "disk");
        disk.Fill();
        try {
            staging.StageFolder(Home / "disk/7");
            ADD_FAILURE() << "staged";
        } catch (const EImportRefused& refusal) {
            EXPECT_EQ(refusal.Message(), DiskFullText);
        }
    }
    EXPECT_FALSE(fs::exists(Home / "disk/unzip"));
    disk.Fill();
    try {
        TImportStaging staging(Home / "disk");
        ADD_FAILURE() << "made";
    } catch (const EImportRefused& refusal) {
        EXPECT_EQ(refusal.Message(), DiskFullText);
    }
    EXPECT_FALSE(fs::exists(Home / "disk/unzip"));
}

// A file copied in where the disk has bytes left but no file (a file
// system out of inodes, a quota) is told as a full disk, as the disk said.
TEST_F(ImportStagingTest, ACopyOntoADiskOutOfFilesIsToldAsFull) {
    const TSmallDisk disk(Home / "disk", 1 << 20, 64);
    if (!disk.Mounted()) GTEST_SKIP() << "no rights to mount a small file system";
    WriteFileContents(Package, "the task book");
    {
        TImportStaging staging(Home / "disk");
        disk.UseUpFiles();
        try {
            staging.StageCopy(Package, Home / "disk/7/7@a.doc");
            ADD_FAILURE() << "copied";
        } catch (const EImportRefused& refusal) {
            EXPECT_EQ(refusal.Message(), DiskFullText);
        }
    }
    EXPECT_FALSE(fs::exists(Home / "disk/unzip"));
}

TEST_F(ImportStagingTest, NamesTooLongForTheFileSystemAreShortenedAndKeptApart) {
    std::string chinese;
    for (int i = 0; i < 100; ++i)
        chinese += "报";
    const std::string longName = "7@" + chinese + ".pdf";
    const std::string fitted = FittingFileName(Home.Path(), longName);
    EXPECT_EQ(fitted.rfind("7@报报", 0), 0u);
    EXPECT_EQ(fitted.substr(fitted.size() - 4), ".pdf");
    EXPECT_LE(fitted.size(), 255u);
    EXPECT_EQ(fitted.size() % 3, (2 + 4) % 3) << "no character is cut in two";
    WriteFileContents(Home / fitted, "first");
    const std::string second = FittingFileName(Home.Path(), longName);
    EXPECT_NE(second, fitted);
    EXPECT_EQ(second.substr(second.size() - 6), "~2.pdf");
    EXPECT_EQ(FittingFileName(Home.Path(), longName, {second}).substr(second.size() - 6), "~3.pdf");
    EXPECT_EQ(FittingFileName(Home.Path(), "7@short.txt"), "7@short.txt") << "a name that fits is kept";
}

} // namespace
