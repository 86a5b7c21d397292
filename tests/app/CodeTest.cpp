// The code-table window: its tabs over the user's code tables and the import
// that replaces all five tables from another database file, or none.
#include "app/Code.h"
#include "app/ImportedTables.h"

#include "tests/app/UserWorld.h"
#include "tests/support/FileContents.h"
#include "tests/support/InstallationSnapshot.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/SqliteFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The five code tables that an import replaces together. Counts reads them in this order, so entry
// i of a count vector belongs to Tables[i].
const std::vector<std::string> Tables = {"JHLB", "ZGBM", "XZQHDM", "JSLY", "XKLY"};

// Each test gets its own UserWorld, and World.Dialogs records every message box and file request.
// Tests therefore read what the user was told from World.Dialogs instead of from the screen.
class CodeTest : public ::testing::Test {
public:
    UserWorld World;

protected:
    // CreateFormInstance sets window, and the unique_ptr takes ownership so the window is
    // destroyed when the test ends.
    std::unique_ptr<TfrmCode> NewWindow() {
        TfrmCode* window = nullptr;
        CreateFormInstance(window, nullptr);
        return std::unique_ptr<TfrmCode>(window);
    }
    // A database file with the template's code tables, each cut down to the
    // rows Keep selects, or without the table Drop.
    std::string SourceFile(const std::string& Keep, const std::string& Drop = {}) {
        // Every call writes to the same path. The old file is removed first because copy_file with
        // default options throws when the target already exists.
        const std::string file = World.Program.Path() + "import/codes.mdb";
        fs::create_directories(fs::path(file).parent_path());
        fs::remove(file);
        // The program folder's maindata.mdb serves as the template, so the source starts with the
        // same tables as the user's database.
        fs::copy_file(World.Program.Path() + "maindata.mdb", file);
        TADOConnection connection(nullptr);
        connection.SetConnectionString(DatabaseConnectionString(file));
        connection.Open();
        // Keep is the WHERE clause of a delete. For example, "rowid > 1" leaves one row in each
        // table, "0" deletes nothing, and "1=1" empties every table.
        connection.Execute("delete from JHLB where " + Keep);
        connection.Execute("delete from ZGBM where " + Keep);
        connection.Execute("delete from XZQHDM where " + Keep);
        connection.Execute("delete from JSLY where " + Keep);
        connection.Execute("delete from XKLY where " + Keep);
        // The drop runs after the deletes, so the tables that remain are already cut down.
        if (!Drop.empty()) connection.Execute("drop table " + Drop);
        return file;
    }
    // World.Column returns text, so each count is a string such as "1".
    std::vector<std::string> Counts() {
        std::vector<std::string> counts;
        for (const std::string& table : Tables)
            counts.push_back(World.Column("select count(*) from " + table).front());
        return counts;
    }
    // Sets the file name, then calls the import button's handler directly, the same handler a
    // click would run.
    void Import(TfrmCode& window, const std::string& file) {
        window.edt_filename->SetText(file);
        window.SpeedButton2Click(window.SpeedButton2);
    }
};

} // namespace

TEST_F(CodeTest, ImportReplacesAllFiveTables) {
    auto window = NewWindow();
    // The window opens on its first tab with that tab's query already active.
    EXPECT_EQ(window->PageControl1->ActivePageIndex(), 0);
    EXPECT_TRUE(window->Queries[0]->Active());
    const std::string file = SourceFile("rowid > 1"); // one row left in each
    Import(*window, file);
    EXPECT_EQ(World.Dialogs.Boxes().back().Text, "数据导入成功!");
    EXPECT_EQ(Counts(), std::vector<std::string>(5, "1"));
    EXPECT_EQ(window->Queries[0]->RecordCount(), 1); // the open tab was requeried
    window->PageControl1->SetActivePageIndex(2);     // another tab shows the new rows when visited
    EXPECT_EQ(window->Queries[2]->RecordCount(), 1);
}

TEST_F(CodeTest, ASourceWithoutOneTableChangesNothing) {
    auto window = NewWindow();
    const auto before = Counts();
    // Each table is dropped in turn. Counts staying equal to before shows the import replaces all
    // five tables or none.
    for (const std::string& missing : Tables) {
        SCOPED_TRACE(missing);
        Import(*window, SourceFile("1=1", missing)); // the others would be emptied
        EXPECT_EQ(World.Dialogs.Boxes().back().Text, "导入失败\r请尝试再次导入");
        EXPECT_EQ(World.Dialogs.Boxes().back().Flags, MB_OK | MB_ICONERROR);
        EXPECT_EQ(Counts(), before);
    }
}

// A code file is checked whole against the user's own code tables: each
// of these is refused and leaves the user's database as it was.
TEST_F(CodeTest, AHostileCodeFileIsRefusedAndChangesNothing) {
    // The general failure text, used for cases that no single value explains.
    const std::string failed = "导入失败\r请尝试再次导入";
    // A value by its table's tab and its column's title.
    const auto value = [](const std::string& Place) { return "代码文件中 " + Place + " 不正确，请更换代码文件"; };
    // Each case's SQL runs on the source copy before the import reads it.
    const struct {
        const char* What;
        std::string Sql;
        std::string Message;
    } cases[] = {
        {"a table replaced by a recursive view",
         "drop table XZQHDM; create view XZQHDM as with recursive n(xzqhid) as (select 1 union all select xzqhid + 1 "
         "from n where xzqhid < 200000) select xzqhid, null as pxzqhid, xzqhid as DQDM, 'x' as DQMC from n",
         failed},
        {"a name past its length", "update XZQHDM set DQMC = printf('%.*c', 61, 'a')", value("地域代码的 地区名称")},
        {"a NUL in a name", "update XZQHDM set DQMC = 'a' || char(0) || printf('%.*c', 1 << 20, 'a')",
         value("地域代码的 地区名称")},
        {"a code that is no number", "update XZQHDM set DQDM = 'abc'", value("地域代码的 地区代码")},
        {"a name as a BLOB", "update JSLY set JSLYMC = x'00ff'", value("技术领域代码的 技术领域名称")},
        {"a region's parent that is no number", "update XZQHDM set pxzqhid = 'abc'",
         value("地域代码的 字段 pxzqhid（窗口中未显示）")},
        {"more rows than a code table holds",
         "with recursive n(i) as (select 1 union all select i + 1 from n where i <= " +
             std::to_string(MaxImportedRows) +
             ") "
             "insert into XKLY (XKLYDM, XKLYMC) select 'K' || i, 'x' from n",
         failed},
    };
    auto window = NewWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // "0" deletes no rows, so every case starts from a full copy of the template.
        const std::string file = SourceFile("0");
        RunSql(file, c.Sql);
        // Snapshots of the program folder taken before and after the import. Equality shows the
        // import wrote nothing, and ChangesSince lists any difference when the check fails.
        const TInstallationSnapshot before(World.Program.Path());
        Import(*window, file);
        EXPECT_EQ(World.Dialogs.Boxes().back().Text, c.Message);
        const TInstallationSnapshot after(World.Program.Path());
        EXPECT_TRUE(after == before) << after.ChangesSince(before);
    }
    // A file that exists but holds no database must fail with the same general text.
    const std::string notADatabase = World.Program.Path() + "import/text.mdb";
    WriteFileContents(notADatabase, "no database here");
    Import(*window, notADatabase);
    EXPECT_EQ(World.Dialogs.Boxes().back().Text, "导入失败\r请尝试再次导入");
}

TEST_F(CodeTest, ImportFromTheUsersOwnFileKeepsTheRows) {
    auto window = NewWindow();
    const auto before = Counts();
    // An empty result from ImportCodeTables means success, and importing the user's own file
    // leaves every count unchanged.
    EXPECT_EQ(window->ImportCodeTables(World.UserFolder + "maindata.mdb"), "");
    EXPECT_EQ(Counts(), before);
}

// A user's database on a disk that is full: the import is told as one that
// did not fit, and changes nothing.
TEST_F(CodeTest, AFullDiskIsToldAsFull) {
    auto window = NewWindow();
    const std::string file = SourceFile("0"); // every row replaced
    // A 1 MiB file system; the test is skipped where it cannot be mounted.
    const TSmallDisk disk(World.Program.Path() + "small", 1 << 20);
    if (!disk.Mounted()) GTEST_SKIP() << "no rights to mount a small file system";
    const std::string database = World.Program.Path() + "small/maindata.mdb";
    fs::copy_file(World.UserFolder + "maindata.mdb", database);
    // The main connection is reopened on the copy that sits on the small disk, so the import
    // writes there. It is closed again at the end of the test.
    frmMain->adocon->Close();
    frmMain->adocon->SetConnectionString(DatabaseConnectionString(database));
    frmMain->adocon->Open();
    const auto before = Counts();
    // The disk is filled only after the counts are taken, so reading them needs no space.
    disk.Fill();
    Import(*window, file);
    EXPECT_EQ(World.Dialogs.Boxes().back().Text, "磁盘空间不足，无法导入");
    EXPECT_EQ(Counts(), before);
    frmMain->adocon->Close();
}

// Another program writing the user's database past the busy time is told
// as that, not as a file to import again, and nothing changes.
TEST_F(CodeTest, ADatabaseAnotherProgramHoldsIsToldAsInUse) {
    auto window = NewWindow();
    const std::string file = SourceFile("rowid > 1");
    const auto before = Counts();
    TADOConnection other(nullptr);
    other.SetConnectionString(DatabaseConnectionString(World.UserFolder + "maindata.mdb"));
    other.Open();
    // In SQLite, "begin immediate" takes the write lock and holds it through the whole import. The
    // rollback afterwards releases it without changing anything.
    other.Execute("begin immediate");
    Import(*window, file);
    other.Execute("rollback");
    EXPECT_EQ(World.Dialogs.Boxes().back().Text, "数据库正被另一程序使用，请稍后再试");
    EXPECT_EQ(World.Dialogs.Boxes().back().Flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(Counts(), before);
}

TEST_F(CodeTest, ImportNeedsAnExistingFile) {
    auto window = NewWindow();
    // A name made only of blanks is ignored without any box. A name of a file that does not exist
    // gives exactly one box.
    Import(*window, "  ");
    EXPECT_TRUE(World.Dialogs.Boxes().empty());
    Import(*window, World.Program.Path() + "nothing.mdb");
    ASSERT_EQ(World.Dialogs.Boxes().size(), 1u);
    EXPECT_EQ(World.Dialogs.Boxes()[0].Text, "文件I/O错误，请确认存在该文件！");
}

TEST_F(CodeTest, BrowsePutsTheChosenFileIntoTheEdit) {
    auto window = NewWindow();
    World.Dialogs.Files = {"/data/codes.mdb"};
    // The browse handler opens a file dialog, and the recorder answers it with the first entry of
    // World.Dialogs.Files.
    window->SpeedButton1Click(window->SpeedButton1);
    ASSERT_EQ(World.Dialogs.Count(TDialogKind::OpenFile), 1);
    EXPECT_EQ(World.Dialogs.Requests.back().Filter, "数据库文件|*.mdb");
    EXPECT_EQ(window->edt_filename->Text(), "/data/codes.mdb");
    EXPECT_FALSE(frmMessage->Visible());
}

// The flat painter hooks the edit and the three buttons. The grid dbgmain stays unhooked.
TEST_F(CodeTest, TheWindowsEditAndButtonsAreHookedFlatButNotItsGrids) {
    auto window = NewWindow();
    EXPECT_TRUE(window->FlatPainter1->Active());
    for (TControl* control : std::initializer_list<TControl*>{window->edt_filename, window->SpeedButton1,
                                                              window->SpeedButton2, window->BtnReturn})
        EXPECT_TRUE(TControlSubClass::Hooked(control)) << control->Name();
    EXPECT_FALSE(TControlSubClass::Hooked(window->dbgmain));
}
