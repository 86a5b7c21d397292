// Packages of project applications: exported from one user and imported by
// another (ids kept) and by the same (new ids, files and task book renamed),
// the export's refusals, and packages the import refuses whole.
#include "tests/documents/StoredRequestWorld.h"

#include "app/PackagedFiles.h"
#include "app/Progress.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/MessageBoxCodes.h"
#include "tests/app/BuiltProgramFolder.h"
#include "tests/dbgrid/GridByHand.h"
#include "tests/support/HandMadeZip.h"
#include "tests/support/InstallationSnapshot.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/UndeletableFile.h"
#include "zip/ZipWriter.h"

#include <algorithm>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const std::string TaskBookName = "2026120001@科技项目设计书.doc";

// A package built byte by byte: the transfer file of the template changed
// by Sql, and the entries.
std::string PackageOf(const std::string& Sql, const std::vector<THandMadeEntry>& Entries) {
    return HandMadePackage(BuiltProgramFolder() + "iodata.mdb", Sql, Entries);
}

class RequestPackagesTest : public ::testing::Test, public StoredRequestWorld {
protected:
    RequestPackagesTest() {
        CreateFormInstance(frmProgress, nullptr);
        Exec("update KJJHSB set XMMC=?, RWSWJM=?", {std::string("张's 项目"), TaskBookName});
        Put(TaskBookName, "task book");
        Put("2026120001@图纸.dwg", "drawing");
        // Files that name no application never travel: no import would take
        // them. Strays of an earlier transfer, the word processor's lock
        // file beside the open task book, a file put there by hand.
        Put("iodata.mdb");
        Put("iodata.ldb");
        Put(".~lock." + TaskBookName + "#");
        Put("说明.txt");
        // A package is flat: a name twice goes in under a second name, and
        // the task book is the one beside the attachments.
        Put("旧版/" + TaskBookName, "old task book");
        Refresh();
    }
    ~RequestPackagesTest() override {
        delete frmProgress;
        frmProgress = nullptr;
    }

    // Copies of the stored application as 2026120002 to 2026120004, named
    // "项目" and their id, each with its task book.
    void AddCopies() {
        for (const char* id : {"2026120002", "2026120003", "2026120004"}) {
            Exec("create temp table copied as select * from KJJHSB where KJJHSBID=2026120001");
            Exec("update copied set KJJHSBID=?, XMMC=?, RWSWJM=?",
                 {StrToInt64(id), std::string("项目") + id, std::string(id) + "@科技项目设计书.doc"});
            Exec("insert into KJJHSB select * from copied");
            Exec("drop table copied");
            WriteFileContents(UserFolder + id + "/" + id + "@科技项目设计书.doc", "task book");
        }
    }
    // Exports every row into Package, answering yes.
    void ExportAll(const std::string& Package) {
        Dialogs.Answers = {IDYES, IDOK};
        Dialogs.Files = {Package};
        Form->ActionOutAllProject->Execute();
        Dialogs.Files.clear();
        Dialogs.Answers.clear();
    }
    void Import(const std::string& Package) {
        Dialogs.Files = {Package};
        Form->ActionInProject->Execute();
        Dialogs.Files.clear();
    }
    // The window reopened for another registered user of the program folder.
    void SwitchUser(const std::string& Code) {
        delete frmRequest;
        const std::string folder = Program.Path() + "user/" + Code + "/";
        fs::create_directories(folder);
        fs::copy_file(Program.Path() + "maindata.mdb", folder + "maindata.mdb");
        frmMain->adocon->Close();
        frmMain->UserCode = Code;
        frmMain->UserDbPath = folder + "maindata.mdb";
        frmMain->adocon->SetConnectionString(DatabaseConnectionString(frmMain->UserDbPath));
        frmMain->adocon->Open();
        Exec("insert into pass(username,passone) values(?,'secret')", {Code});
        frmMain->ActionRequest->Execute();
        ProcessMessages();
        Form = frmRequest;
        UserFolder = folder;
    }
    std::vector<std::string> FilesOf(const std::string& Id) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(UserFolder + Id))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A package of the rows Ids (each named 手工) and the named files.
    std::string PackageOfRows(const std::vector<std::string>& Ids, const std::vector<std::string>& Files) {
        std::string sql;
        for (const std::string& id : Ids)
            sql += "insert into KJJHSB(KJJHSBID, XMMC) values(" + id + ", '手工');";
        std::vector<THandMadeEntry> entries;
        for (const std::string& name : Files)
            entries.push_back({name});
        WriteFileContents(Sources / "hand.zip", PackageOf(sql, entries));
        return Sources / "hand.zip";
    }
    // The name the save dialog proposed for the package.
    std::string ProposedPackageName() const {
        std::string proposed;
        for (const TDialogRequest& request : Dialogs.Requests)
            if (request.Kind == TDialogKind::SaveFile) proposed = request.FileName;
        return proposed;
    }
};

TEST_F(RequestPackagesTest, APackageTravelsToAnotherUserAndBackUnderNewIds) {
    const std::string package = Sources / "all.zip";
    ExportAll(package);
    EXPECT_EQ(Dialogs.Boxes().back().Text, "数据导出成功");
    EXPECT_EQ(ArchiveEntries(package), (std::vector<std::string>{"2026120001@图纸.dwg", TaskBookName,
                                                                 "2026120001@科技项目设计书~2.doc", "iodata.mdb"}));
    EXPECT_FALSE(frmProgress->Visible());

    SwitchUser("u002");
    const size_t before = Dialogs.Boxes().size();
    Import(package);
    EXPECT_EQ(BoxesSince(before), std::vector<std::string>{"项目导入成功，共导入 1 个项目"});
    EXPECT_EQ(Stored("XMMC"), "张's 项目");
    EXPECT_EQ(Stored("RWSWJM"), TaskBookName);
    EXPECT_EQ(FilesOf(Id),
              (std::vector<std::string>{"2026120001@图纸.dwg", TaskBookName, "2026120001@科技项目设计书~2.doc"}));
    EXPECT_EQ(ReadFileContents(UserFolder + Id + "/" + TaskBookName), "task book");
    EXPECT_EQ(Form->qry_main->RecordCount(), 1);

    // The same package again: its id is taken, so it comes in under a new
    // one, and the user is told.
    Import(package);
    EXPECT_EQ(Dialogs.Boxes().back().Text,
              "项目导入成功，共导入 1 个项目\r其中 1 个项目的编号已被使用，已改用新编号导入");
    const auto ids = Column("select KJJHSBID from KJJHSB where KJJHSBID<>2026120001");
    ASSERT_EQ(ids.size(), 1u);
    const std::string fresh = ids[0];
    EXPECT_EQ(fresh.size(), 10u);
    EXPECT_EQ(Stored("RWSWJM", fresh), fresh + "@科技项目设计书.doc");
    EXPECT_EQ(Stored("XMMC", fresh), "张's 项目");
    EXPECT_EQ(FilesOf(fresh), (std::vector<std::string>{fresh + "@图纸.dwg", fresh + "@科技项目设计书.doc",
                                                        fresh + "@科技项目设计书~2.doc"}));
    EXPECT_EQ(Form->qry_main->RecordCount(), 2);
    EXPECT_FALSE(frmProgress->Visible());
}

TEST_F(RequestPackagesTest, TheExportRefusesAnIncompleteRowOrOneWithoutItsTaskBook) {
    struct TCase {
        const char* What;
        std::function<void()> Arrange;
        std::string Message;
        const char* TaskBookAfter;
    };
    const TCase cases[] = {
        {"an empty required column", [this] { Exec("update KJJHSB set LXRDH=''"); },
         "项目\"张's 项目\"\r位于项目序号第 1 号导出数据检测不完整，请保证信息全部填写并保存", TaskBookName.c_str()},
        {"a task book deleted by hand", [this] { fs::remove(TaskBook); }, "项目”张's 项目“没有任务书，无法导出", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        c.Arrange();
        ExportAll(Sources / "refused.zip");
        EXPECT_EQ(Dialogs.Boxes().back().Text, c.Message);
        EXPECT_FALSE(fs::exists(Sources / "refused.zip"));
        EXPECT_EQ(Stored("RWSWJM"), c.TaskBookAfter);
        EXPECT_FALSE(frmProgress->Visible());
        Exec("update KJJHSB set LXRDH='01087654321'");
    }
}

// An export refused for a missing task book reads the list again and stays
// on the application it named: the pages, the focus and the highlight show
// that one, and the next 导出项目 takes it again.
TEST_F(RequestPackagesTest, AnExportWithoutItsTaskBookStaysOnTheApplicationItNames) {
    AddCopies();
    fs::remove(UserFolder + "2026120003/2026120003@科技项目设计书.doc");
    const std::string refused = "项目”项目2026120003“没有任务书，无法导出";
    const std::pair<const char*, std::function<void()>> exports[] = {
        {"the highlighted row",
         [this] {
             gridtest::ClickRow(Form->cvDBGrid1, 2);
             Form->ActionOutProject->Execute();
         }},
        {"every row", [this] { ExportAll(Sources / "refused.zip"); }},
    };
    for (const auto& [what, exportRows] : exports) {
        SCOPED_TRACE(what);
        Exec("update KJJHSB set RWSWJM='2026120003@科技项目设计书.doc' where KJJHSBID=2026120003");
        Refresh();
        Form->cvDBGrid1->SetFocus();
        ProcessMessages();
        exportRows();
        ProcessMessages();
        ASSERT_EQ(Dialogs.Boxes().back().Text, refused);
        EXPECT_EQ(Form->qry_main->FieldByName("KJJHSBID")->AsString(), "2026120003");
        EXPECT_EQ(Form->edt_XMMC->Text(), "项目2026120003");
        EXPECT_EQ(Form->cvDBGrid1->GetFocusedRowIndex(), Form->cvDBGrid1->GetDataLink()->ActiveRecord());
        EXPECT_EQ(gridtest::HighlightedTexts(Form->cvDBGrid1, "XMMC"), std::vector<std::string>{"项目2026120003"});
        const size_t before = Dialogs.Boxes().size();
        Form->ActionOutProject->Execute();
        EXPECT_EQ(BoxesSince(before), std::vector<std::string>{refused});
    }
    EXPECT_FALSE(fs::exists(Sources / "refused.zip"));
}

// An import reads the list anew: the application the pages show is the one
// highlighted, whatever was picked before.
TEST_F(RequestPackagesTest, AnImportHighlightsTheApplicationShown) {
    const std::string package = Sources / "all.zip";
    ExportAll(package);
    AddCopies();
    Refresh();
    gridtest::ClickRow(Form->cvDBGrid1, 1);
    gridtest::ClickRow(Form->cvDBGrid1, 2, MK_CONTROL);
    Import(package);
    ASSERT_EQ(Form->qry_main->RecordCount(), 5);
    EXPECT_EQ(gridtest::HighlightedTexts(Form->cvDBGrid1, "XMMC"), std::vector<std::string>{Form->edt_XMMC->Text()});
}

// A value another program stored (a name longer than its column) leaves
// in no package, since no import would take it: the export names the
// application and the field by its label.
TEST_F(RequestPackagesTest, TheExportRefusesAValueNoImportTakesByItsField) {
    Exec("update KJJHSB set DWMC=?", {std::string(121, 'a')});
    ExportAll(Sources / "refused.zip");
    EXPECT_EQ(Dialogs.Boxes().back().Text,
              "数据导出失败，请重新导出\r项目申报 张's 项目的 项目申报单位概况的单位名称 不正确，请修改后再导出");
    EXPECT_FALSE(fs::exists(Sources / "refused.zip"));
    EXPECT_FALSE(frmProgress->Visible());
}

TEST_F(RequestPackagesTest, APackageThatCannotBeReplacedIsToldAndKept) {
    const std::string package = Sources / "all.zip";
    WriteFileContents(package, "old");
    const TUndeletableFile held(package);
    if (!held.Held()) GTEST_SKIP() << "this file system keeps no file from deletion";
    Dialogs.Answers = {IDYES, IDOK, IDYES};
    Dialogs.Files = {package};
    Form->ActionOutAllProject->Execute();
    EXPECT_EQ(BoxesSince(0), (std::vector<std::string>{"确定全部导出所有数据吗？", "有文件存在，是否覆盖？",
                                                       "数据导出失败，请重新导出\r" + (UnwrittenFileText + package)}));
    EXPECT_EQ(ReadFileContents(package), "old");
    EXPECT_FALSE(frmProgress->Visible());
}

// The zip writer would wait in a pipe for someone to write, and passes over
// a file it cannot read: the export says so instead of telling a success,
// and an earlier package of the name stays as it was.
TEST_F(RequestPackagesTest, AnAttachmentThatCannotBeReadFailsTheExportAndKeepsTheOldPackage) {
    const std::string pipe = Folder + "/2026120001@管道";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string package = Sources / "all.zip";
    WriteFileContents(package, "old");
    Dialogs.Answers = {IDYES, IDOK, IDYES};
    Dialogs.Files = {package};
    Form->ActionOutAllProject->Execute();
    EXPECT_EQ(BoxesSince(0),
              (std::vector<std::string>{"确定全部导出所有数据吗？",
                                        "数据导出失败，请重新导出\r" + std::string(UnpackedFileText) + pipe}));
    EXPECT_EQ(ReadFileContents(package), "old");
    EXPECT_FALSE(frmProgress->Visible());
}

// A work folder that is a link (to a folder on another disk, say) goes as a
// link: the export fills a folder of its own, and what the link led to,
// files named as the export's own among them, stays as it was.
TEST_F(RequestPackagesTest, AWorkFolderThatIsALinkGoesAsALinkAndWhatItLedToStays) {
    const TScratchFolder outside;
    const std::vector<std::string> theirs{"iodata.mdb", "iodata.mdb-journal", ".iodata.mdb.copy1-0"};
    for (const std::string& name : theirs)
        WriteFileContents(outside / name, "theirs");
    fs::create_directory_symlink(outside.Path(), UserFolder + "temp");
    const std::string package = Sources / "all.zip";
    ExportAll(package);
    EXPECT_EQ(BoxesSince(0), (std::vector<std::string>{"确定全部导出所有数据吗？", "数据导出成功"}));
    for (const std::string& name : theirs)
        EXPECT_EQ(ReadFileContents(outside / name), "theirs") << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.Path()), fs::directory_iterator()), 3);
    EXPECT_FALSE(fs::is_symlink(UserFolder + "temp"));
    EXPECT_TRUE(fs::exists(UserFolder + "temp/iodata.mdb"));
}

TEST_F(RequestPackagesTest, TheSelectedRowsAreExportedUnderTheOneRowsName) {
    // A selection as large as the list would be named for the whole list.
    Insert("2026120002", "未选的项目");
    Refresh();
    gridtest::ClickRow(Form->cvDBGrid1, 0);
    ASSERT_EQ(Form->cvDBGrid1->SelectedCount(), 1);
    Dialogs.Files = {Sources / "one"};
    Form->ActionOutProject->Execute();
    EXPECT_EQ(ProposedPackageName(), "张's 项目.ZIP");
    EXPECT_TRUE(fs::exists(Sources / "one.ZIP"));
}

// A range highlighted by keys and the export of the picked rows walk the
// list without showing each row they pass; the pages then show the
// application the list lands on.
TEST_F(RequestPackagesTest, ThePagesFollowTheListWhereAWalkOverItEnds) {
    AddCopies();
    Refresh();
    gridtest::ClickRow(Form->cvDBGrid1, 0);
    uitest::Type(Form->cvDBGrid1, VK_END, "", MK_SHIFT | MK_CONTROL);
    ASSERT_EQ(Form->cvDBGrid1->SelectedCount(), 4);
    EXPECT_EQ(Form->edt_XMMC->Text(), Form->qry_main->FieldByName("XMMC")->AsString());

    gridtest::ClickRow(Form->cvDBGrid1, 2);
    gridtest::ClickRow(Form->cvDBGrid1, 1, MK_CONTROL);
    const std::string clicked = Form->qry_main->FieldByName("KJJHSBID")->AsString();
    Dialogs.Files = {Sources / "two"};
    Form->ActionOutProject->Execute();
    ProcessMessages();
    ASSERT_TRUE(fs::exists(Sources / "two.ZIP"));
    ASSERT_NE(Form->qry_main->FieldByName("KJJHSBID")->AsString(), clicked) << "the export left the last row current";
    EXPECT_EQ(Form->edt_XMMC->Text(), Form->qry_main->FieldByName("XMMC")->AsString());
}

// With no row highlighted (the user took the highlight off by Ctrl+click)
// the application the pages show is exported, never nothing without a word.
TEST_F(RequestPackagesTest, WithNoRowSelectedTheShownApplicationIsExported) {
    Insert("2026120002", "显示的项目");
    Refresh();
    gridtest::ClickRow(Form->cvDBGrid1, 0, MK_CONTROL);
    ASSERT_EQ(Form->cvDBGrid1->SelectedCount(), 0);
    Dialogs.Files = {Sources / "shown"};
    Form->ActionOutProject->Execute();
    EXPECT_EQ(ProposedPackageName(), "张's 项目.ZIP") << "named for the one application shown";
    EXPECT_TRUE(fs::exists(Sources / "shown.ZIP"));
}

// The list opens highlighting the application its pages show; a Ctrl move
// of the list takes that highlight along, so 导出项目 packs and 删除 names
// the application the pages show then. After a click a Ctrl move leaves the
// clicked application highlighted, and it is the one taken.
TEST_F(RequestPackagesTest, ACtrlMoveTakesTheListsOwnHighlightAlongButNoClickedOne) {
    AddCopies();
    const std::pair<const char*, Word> moves[] = {{"Ctrl+End", VK_END}, {"Ctrl+PgDn", VK_NEXT}};
    int round = 0;
    for (const auto& [move, key] : moves)
        for (const bool click : {false, true}) {
            SCOPED_TRACE(std::string(click ? "a click, then " : "") + move);
            Refresh();
            // Into the list by Tab, or by a click on its first row.
            Form->cvDBGrid1->SetFocus();
            if (click) gridtest::ClickRow(Form->cvDBGrid1, 0);
            const std::string first = Form->edt_XMMC->Text();
            uitest::Type(Form->cvDBGrid1, key, "", MK_CONTROL);
            const std::string shown = Form->edt_XMMC->Text();
            ASSERT_NE(shown, first) << "the pages show another application";
            const std::string taken = click ? first : shown;
            EXPECT_EQ(gridtest::HighlightedTexts(Form->cvDBGrid1, "XMMC"), std::vector<std::string>{taken});

            const size_t shownBoxes = Dialogs.Boxes().size();
            Dialogs.Files = {Sources / ("moved" + std::to_string(++round))};
            Form->ActionOutProject->Execute();
            ASSERT_EQ(BoxesSince(shownBoxes), std::vector<std::string>{"数据导出成功"});
            EXPECT_EQ(QueryText(UserFolder + "temp/iodata.mdb", "select group_concat(XMMC) from KJJHSB"), taken);
            Dialogs.Answers = {IDNO};
            Form->DatasetDelete->Execute();
            const std::string question = Dialogs.Boxes().back().Text;
            EXPECT_NE(question.find(taken), std::string::npos) << question;
            EXPECT_EQ(question.find(taken == first ? shown : first), std::string::npos) << question;
        }
}

TEST_F(RequestPackagesTest, ANewIdNeverTakesTheIdOfAnotherRowOfThePackage) {
    // The month holds every id but the package's second and one more, so
    // the lowest free id for the taken first one is the second's.
    const std::string month = FormatDateTime("yyyymm", Now());
    Exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < 9999) "
         "insert or ignore into KJJHSB(KJJHSBID) select ? * 10000 + i from n where i not in (2, 3)",
         {StrToInt64(month)});
    const std::string first = month + "0001", second = month + "0002";
    Import(PackageOfRows({first, second},
                         {first + "@科技项目设计书.doc", second + "@科技项目设计书.doc", second + "@附件.txt"}));
    EXPECT_EQ(Stored("XMMC", second), "手工");
    EXPECT_EQ(Stored("XMMC", month + "0003"), "手工");
    EXPECT_EQ(Stored("RWSWJM", month + "0003"), month + "0003@科技项目设计书.doc");
    EXPECT_EQ(FilesOf(second), (std::vector<std::string>{second + "@科技项目设计书.doc", second + "@附件.txt"}));
    EXPECT_EQ(FilesOf(month + "0003"), std::vector<std::string>{month + "0003@科技项目设计书.doc"});
}

const std::string OneRow = "insert into KJJHSB(KJJHSBID, XMMC) values(2026110001, '手工')";
const THandMadeEntry OneTaskBook{"2026110001@科技项目设计书.doc"};

// Every way a package can be broken or hostile: each is refused with the
// message that names its cause, and nothing of the user's folder and
// databases changes.
TEST_F(RequestPackagesTest, AHostilePackageIsRefusedWithItsCauseAndChangesNothing) {
    const std::string wrongId = "导入项目的编号不正确，请更换项目文件";
    const std::string wrongStructure = "导入项目的数据库结构不正确,请更换项目文件";
    const std::string damaged = "导入压缩包失败，请尝试重新导入";
    const std::string broken = "压缩文件损坏,无法导入";
    // A value refused where the window shows it: the application by what
    // of its name a message can show, the field by its label.
    const auto value = [](const std::string& Name, const std::string& Label) {
        return "导入项目中 项目申报" + Name + "的 " + Label + " 不正确，请发送单位修改后重新导出";
    };
    const std::string id = value("", "字段 KJJHSBID（窗口中未显示）");
    const auto cut = [](const std::string& Character) {
        std::string name = " ";
        for (int i = 0; i < 40; ++i)
            name += Character;
        return name + "…";
    };
    const std::string valid = PackageOf(OneRow, {OneTaskBook});
    std::string flipped = valid;
    // A byte of the transfer file, the first entry, behind its local header.
    flipped[30 + std::string("iodata.mdb").size() + 100] ^= 0x20;
    const auto row = [](const std::string& Id) { return "insert into KJJHSB(KJJHSBID) values(" + Id + ")"; };
    const struct {
        const char* What;
        std::string Package;
        std::string Message;
    } cases[] = {
        {"a NULL id", PackageOf(row("null"), {OneTaskBook}), wrongId},
        {"the id 0", PackageOf(row("0"), {{"0@科技项目设计书.doc"}}), wrongId},
        {"a negative id", PackageOf(row("-5"), {{"-5@科技项目设计书.doc"}}), wrongId},
        {"a short id", PackageOf(row("12345"), {{"12345@科技项目设计书.doc"}}), wrongId},
        {"an empty id", PackageOf(row("''"), {{"@科技项目设计书.doc"}}), id},
        {"the id ..", PackageOf(row("'..'"), {{"..@科技项目设计书.doc"}}), id},
        {"the id temp", PackageOf(row("'temp'"), {{"temp@科技项目设计书.doc"}}), id},
        {"a very long id", PackageOf(row("20261100012026110001"), {OneTaskBook}), id},
        {"an id as a BLOB", PackageOf(row("x'32303236313130303031'"), {OneTaskBook}), id},
        {"one id twice", PackageOf(OneRow + ";" + OneRow, {OneTaskBook}), broken},
        {"a row without its task book", PackageOf(OneRow, {{"2026110001@图纸.dwg"}}), broken},
        {"a name with ../", PackageOf(OneRow, {OneTaskBook, {"../2026110001@x.txt"}}), damaged},
        {"an absolute name", PackageOf(OneRow, {OneTaskBook, {"/tmp/2026110001@x.txt"}}), damaged},
        {"a name of no GBK", PackageOf(OneRow, {OneTaskBook, {"2026110001@\x81\x20.txt"}}), damaged},
        {"a flagged name of no UTF-8", PackageOf(OneRow, {OneTaskBook, {"2026110001@\xE6\x8A.txt", "x", true}}),
         damaged},
        {"the task book twice", PackageOf(OneRow, {OneTaskBook, OneTaskBook}), broken},
        {"two other spellings of the task book",
         PackageOf(OneRow, {{"2026110001@科技项目设计书.DOC"}, {"2026110001@科技项目设计书.Doc"}}), broken},
        {"an attachment twice", PackageOf(OneRow, {OneTaskBook, {"2026110001@图纸.dwg"}, {"2026110001@图纸.dwg"}}),
         broken},
        {"two transfer files", PackageOf(OneRow, {OneTaskBook, {"iodata.mdb"}}), broken},
        {"a truncated zip", valid.substr(0, valid.size() / 2), damaged},
        {"a flipped bit", flipped, damaged},
        {"a zip bomb",
         PackageOf(OneRow,
                   {OneTaskBook, {"2026110001@zero.dat", std::string(1 << 20, '\0'), false, true, uint64_t(1) << 30}}),
         "压缩包解压后过大或文件过多，无法导入"},
        {"a member larger than it says",
         PackageOf(OneRow, {OneTaskBook, {"2026110001@zero.dat", std::string(1 << 20, '\0'), false, true, 1000}}),
         damaged},
        {"a transfer file that is no database",
         HandMadePackage({}, {}, {{"iodata.mdb", "not a database"}, OneTaskBook}),
         "连接导入数据库失败，该操作终止，请尝试再次导入"},
        {"no table", PackageOf("drop table KJJHSB", {OneTaskBook}), wrongStructure},
        {"a missing column", PackageOf(OneRow + "; alter table KJJHSB drop column XMMC", {OneTaskBook}),
         wrongStructure},
        {"a recursive view",
         PackageOf("drop table KJJHSB; create view KJJHSB as with recursive n(KJJHSBID) as (select 2026110001 "
                   "union all select KJJHSBID from n) select * from n",
                   {OneTaskBook}),
         wrongStructure},
        {"a table without rowid",
         PackageOf(OneRow + ";" + WithoutRowidSql(BuiltProgramFolder() + "iodata.mdb", "KJJHSB", "KJJHSBID"),
                   {OneTaskBook}),
         wrongStructure},
        {"a computed column",
         PackageOf(OneRow + "; alter table KJJHSB add column EXTRA as (zeroblob(1000000000))", {OneTaskBook}),
         wrongStructure},
        {"a title as a BLOB", PackageOf(OneRow + "; update KJJHSB set XMMC = x'00ff'", {OneTaskBook}),
         value("", "项目名称")},
        {"a title past its length",
         PackageOf(OneRow + "; update KJJHSB set XMMC = printf('%.*c', 121, 'a')", {OneTaskBook}),
         value(cut("a"), "项目名称")},
        {"a title of Chinese characters past its length",
         PackageOf(OneRow + "; update KJJHSB set XMMC = replace(printf('%.*c', 121, 'a'), 'a', '项')", {OneTaskBook}),
         value(cut("项"), "项目名称")},
        {"a title past the bytes its edit holds",
         PackageOf(OneRow + "; update KJJHSB set XMMC = replace(printf('%.*c', 61, 'a'), 'a', '项')", {OneTaskBook}),
         value(cut("项"), "项目名称")},
        {"a memo past the bytes its editor holds",
         PackageOf(OneRow + "; update KJJHSB set ZYYJNR = replace(printf('%.*c', 301, 'a'), 'a', '项')", {OneTaskBook}),
         value(" 手工", "主要研究内容及考核指标（关键技术、特色与创新之处、考核指标，300字以内）")},
        {"a title of no UTF-8", PackageOf(OneRow + "; update KJJHSB set XMMC = cast(x'61ffc0' as text)", {OneTaskBook}),
         value("", "项目名称")},
        {"a NUL in the title",
         PackageOf(OneRow + "; update KJJHSB set XMMC = 'a' || char(0) || printf('%.*c', 1 << 20, 'a')", {OneTaskBook}),
         value("", "项目名称")},
        {"a title of one character and a megabyte",
         PackageOf(OneRow + "; update KJJHSB set XMMC = cast(x'c3' as text) || "
                            "replace(printf('%.*c', 1 << 20, 'a'), 'a', cast(x'80' as text))",
                   {OneTaskBook}),
         value("", "项目名称")},
        {"an amount as text", PackageOf(OneRow + "; update KJJHSB set XMZTZ = 'abc'", {OneTaskBook}),
         value(" 手工", "项目总投资（万元）")},
        // Within the column's digits, but longer than the 12 characters its
        // edit shows: the window would show it cut and save it changed.
        {"an amount of 15 characters", PackageOf(OneRow + "; update KJJHSB set XMZTZ = 1234567890123.5", {OneTaskBook}),
         value(" 手工", "项目总投资（万元）")},
        {"an amount one character past its edit",
         PackageOf(OneRow + "; update KJJHSB set NCZ = 12345678.9012", {OneTaskBook}),
         value(" 手工", "年产值（万元）")},
        {"a negative amount one character past its edit",
         PackageOf(OneRow + "; update KJJHSB set YTRJF = -123456789012", {OneTaskBook}),
         value(" 手工", "已投入经费（万元）")},
        {"an amount of five decimals", PackageOf(OneRow + "; update KJJHSB set NCZ = 1.23456", {OneTaskBook}),
         value(" 手工", "年产值（万元）")},
        {"a count past its edit", PackageOf(OneRow + "; update KJJHSB set ZLSQFM = 1000", {OneTaskBook}),
         value(" 手工", "申请发明专利数")},
        {"more rows than a package holds",
         PackageOf("with recursive n(i) as (select 1 union all select i + 1 from n where i <= " +
                       std::to_string(MaxImportedRows) +
                       ") "
                       "insert into KJJHSB(KJJHSBID) select 2000000000 + i from n",
                   {OneTaskBook}),
         "导入项目的记录过多，无法导入"},
        {"an empty package", HandMadeZip({}), "压缩包中没有项目申报书，未导入任何数据"},
        {"a package of documents", HandMadePackage({}, {}, {{"iovoltrane.mdb"}}),
         "压缩包中没有项目申报书，未导入任何数据"},
        {"no application", PackageOf("select 1", {}), "压缩包中没有项目申报书，未导入任何数据"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string package = Sources / "hostile.zip";
        WriteFileContents(package, c.Package);
        const TInstallationSnapshot before(Program.Path());
        Import(package);
        EXPECT_EQ(Dialogs.Boxes().back().Text, c.Message);
        EXPECT_EQ(Dialogs.Boxes().back().Flags & MB_ICONMASK, MB_ICONERROR);
        const TInstallationSnapshot after(Program.Path());
        EXPECT_TRUE(after == before) << after.ChangesSince(before);
        EXPECT_FALSE(frmProgress->Visible());
    }
}

// No import takes a package of more applications than MaxImportedRows: the
// export says so before it checks a single one.
TEST_F(RequestPackagesTest, AnExportOfMoreApplicationsThanAnImportTakesIsRefusedFirst) {
    Form->ExportApplications(std::vector<std::string>(MaxImportedRows + 1, "2026120001"));
    EXPECT_EQ(Dialogs.Boxes().back().Text,
              "数据导出失败，请重新导出\r导出的记录过多（项目申报 超过 2000000 条），请分批导出");
    EXPECT_FALSE(frmProgress->Visible());
}

// A refused value is named by the label the window shows: a label several
// boxes share with the caption of its group, or with the first label of its
// line; a year and month range, a check-box group and a box without a label
// of its own by what names them on the pages.
TEST_F(RequestPackagesTest, AValueIsRefusedByTheLabelTheWindowShows) {
    const struct {
        const char* Update;
        const char* Label;
    } cases[] = {
        {"XMLXRXM = printf('%.*c', 21, 'a')", "项目联系人信息的姓名"},
        {"XMFZRLXDH2 = printf('%.*c', 31, '1')", "第二项目负责人信息的联系电话"},
        {"CJDW2XZ = 'abc'", "单 位 二的单位类型"},
        {"DWLB = 'abc'", "项目申报单位概况的单位类型"},
        {"JSSJY = '123'", "起止时间"},
        {"ZTC3 = printf('%.*c', 21, 'a')", "主题词"},
        {"DWSZXQDM = 'abc'", "单位地址"},
        {"QYXZ2 = 'abc'", "企业性质"},
        {"HZXS1 = 'abc'", "合作形式"},
        {"RJZZQS = 12345", "拥有软件著作权数"},
        {"DJXH = printf('%.*c', 21, 'a')", "字段 DJXH（窗口中未显示）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Update);
        const std::string package = Sources / "refused.zip";
        WriteFileContents(package, PackageOf(OneRow + "; update KJJHSB set " + c.Update, {OneTaskBook}));
        Import(package);
        EXPECT_EQ(Dialogs.Boxes().back().Text,
                  "导入项目中 项目申报 手工的 " + std::string(c.Label) + " 不正确，请发送单位修改后重新导出");
    }
}

// What a package holds beside the files its applications name (an earlier
// export packed every file of a folder and its sub-folders): the word
// processor's lock file beside an open task book, files put there by hand,
// twice under one name, a file of an application left out. None refuses
// the package, and none is placed.
TEST_F(RequestPackagesTest, FilesThatNameNoApplicationOfThePackageAreLeftBehind) {
    const auto userFolderNames = [this] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(UserFolder))
            names.insert(entry.path().filename().string());
        return names;
    };
    std::set<std::string> expected = userFolderNames();
    expected.insert("2026110001");
    Import(PackageOfRows({"2026110001"}, {".~lock." + OneTaskBook.Name + "#", "说明.txt", "2026110009@图纸.dwg",
                                          "说明.txt", OneTaskBook.Name}));
    EXPECT_EQ(Dialogs.Boxes().back().Text, "项目导入成功，共导入 1 个项目");
    EXPECT_EQ(FilesOf("2026110001"), std::vector<std::string>{OneTaskBook.Name});
    EXPECT_EQ(userFolderNames(), expected);
}

// The task book is found without regard to letter case, but a file of the
// same name in other letter case beside it is an attachment, as the
// exporting folder held it.
TEST_F(RequestPackagesTest, TheTaskBookIsTheOneOfItsOwnNameWhereOtherSpellingsStandBesideIt) {
    const std::string upper = "2026110001@科技项目设计书.DOC";
    WriteFileContents(Sources / "upper.zip", PackageOf(OneRow, {{upper, "upper"}, {OneTaskBook.Name, "task book"}}));
    Import(Sources / "upper.zip");
    EXPECT_EQ(Dialogs.Boxes().back().Text, "项目导入成功，共导入 1 个项目");
    EXPECT_EQ(ReadFileContents(UserFolder + "2026110001/" + OneTaskBook.Name), "task book");
    EXPECT_EQ(ReadFileContents(UserFolder + "2026110001/" + upper), "upper");
    EXPECT_EQ(Stored("RWSWJM", "2026110001"), OneTaskBook.Name);

    // Alone, the other spelling is the task book, stored under its own name.
    WriteFileContents(Sources / "alone.zip", PackageOf("insert into KJJHSB(KJJHSBID) values(2026110002)",
                                                       {{"2026110002@科技项目设计书.DOC", "upper"}}));
    Import(Sources / "alone.zip");
    EXPECT_EQ(Dialogs.Boxes().back().Text, "项目导入成功，共导入 1 个项目");
    EXPECT_EQ(ReadFileContents(UserFolder + "2026110002/2026110002@科技项目设计书.doc"), "upper");
}

// Ubuntu and Windows allow 255 characters in a name, this system 255 bytes:
// a long Chinese name comes in shortened, its extension kept.
TEST_F(RequestPackagesTest, AnAttachmentNameTooLongForTheFileSystemComesInShortened) {
    std::string longName;
    for (int i = 0; i < 100; ++i)
        longName += "报";
    WriteFileContents(Sources / "long.zip",
                      PackageOf(OneRow, {OneTaskBook, {"2026110001@" + longName + ".pdf", "pdf"}}));
    Import(Sources / "long.zip");
    const auto names = FilesOf("2026110001");
    ASSERT_EQ(names.size(), 2u);
    const std::string& shortened = names[0] == OneTaskBook.Name ? names[1] : names[0];
    EXPECT_EQ(shortened.rfind("2026110001@报报", 0), 0u);
    EXPECT_EQ(shortened.substr(shortened.size() - 4), ".pdf");
    EXPECT_LE(shortened.size(), 255u);
    EXPECT_EQ(ReadFileContents(UserFolder + "2026110001/" + shortened), "pdf");
}

} // namespace
