// Transfer packages of the shared database's documents, exported from one
// scratch installation and imported into another: renumbering from the
// receiving counter, attachments following their documents, the failures and
// what survives them, and the progress window and attachments left tidy.
#include "app/SysPublic.h"

#include "app/DataModule.h"
#include "app/ImportedTables.h"
#include "app/PackagedFiles.h"
#include "app/Progress.h"
#include "app/WriteFailure.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Window.h"
#include "tests/app/BuiltProgramFolder.h"
#include "tests/app/ScratchProgramFolder.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/FileContents.h"
#include "tests/support/HandMadeZip.h"
#include "tests/support/InstallationSnapshot.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/UndeletableFile.h"
#include "zip/ZipReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TableCase {
    const char* Name;
    const char* Key;
    const char* Text; // a text column that tells the rows apart
};

struct KindCase {
    int Kind;
    const char* Folder;
    std::vector<TableCase> Tables; // the document table first
};

const KindCase MidTerm{1, "zqjcb/", {{"KORIM_NWZQJCB", "ZQJCBID", "XMMC"}}};
const KindCase AcceptanceApplication{2,
                                     "yssq/",
                                     {{"KORIM_YSSQNB", "NXMLXID", "XMMC"},
                                      {"KORIM_SQJJZBNB", "JJZBID", "ZBMC"},
                                      {"KORIM_SQJSHZBNB", "JSHZBID", "ZBMC"},
                                      {"KORIM_SQJSZBNB", "JSZBID", "ZBMC"},
                                      {"KORIM_SQZYCJDWNB", "DWID", "DWMC"}}};
const KindCase Certificate{3,
                           "yszs/",
                           {{"KORIM_YSZSBNB", "NXMLXID", "XMMC"},
                            {"KORIM_YSJJZBNB", "JJZBID", "ZBMC"},
                            {"KORIM_YSJSHZBNB", "JSHZBID", "ZBMC"},
                            {"KORIM_YSJSZBNB", "JSZBID", "ZBMC"},
                            {"KORIM_YSWYHRYBNB", "RYID", "XM"},
                            {"KORIM_YSXMRYBNB", "RYID", "XM"}}};

// The kind's tables named by themselves, its documents "文档" without a
// number or name: the windows' words are theirs to test.
TPackageNames Names(const KindCase& Kind) {
    TPackageNames names;
    names.Title = "文档";
    names.DocumentTable = Kind.Tables[0].Name;
    names.KeyColumn = Kind.Tables[0].Key;
    names.TableTitle = [](const std::string& Table) { return Table; };
    names.FieldLabel = [](const std::string&, const std::string& Column) { return Column; };
    return names;
}

// Where Names places a value of Table.Column.
std::string Place(const KindCase& Kind, const std::string& Table, const std::string& Column) {
    return "文档" + (Table == Kind.Tables[0].Name ? "" : "，" + Table) + "的 " + Column;
}

// One installation: a scratch program folder, its shared database as DM and
// the progress window.
class Installation {
public:
    Installation() {
        DM = &Data;
        CreateFormInstance(frmProgress, nullptr);
    }
    ~Installation() {
        delete frmProgress;
        frmProgress = nullptr;
        DM = nullptr;
        ProcessMessages();
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    std::string Base(const KindCase& Kind) const { return Program.Path() + Kind.Folder; }

    void Exec(const std::string& SQL, const std::vector<Variant>& Values = {}) {
        TADOCommand command(nullptr);
        command.SetConnection(Data.ADOConnection1);
        command.SetCommandText(SQL);
        for (size_t i = 0; i < Values.size(); ++i)
            command.Parameters()->Items(static_cast<Integer>(i))->SetValue(Values[i]);
        command.Execute();
    }
    // Each row's columns joined by '|'.
    std::vector<std::string> Rows(const std::string& SQL) {
        TADOQuery query(nullptr);
        query.SetConnection(Data.ADOConnection1);
        query.SQL()->SetText(SQL);
        query.Open();
        std::vector<std::string> rows;
        for (; !query.Eof(); query.Next()) {
            std::string row;
            for (int i = 0; i < query.FieldCount(); ++i)
                row.append(i ? "|" : "").append(query.Fields()[i]->AsString());
            rows.push_back(row);
        }
        return rows;
    }
    // Key|document key|text of every row of a table, in key order.
    std::vector<std::string> TableRows(const TableCase& Table) {
        return Rows(std::string("select ") + Table.Key + ", NXMLXID, " + Table.Text + " from " + Table.Name +
                    " order by " + Table.Key);
    }

    // A document with one row in each sub-table, keyed as the document itself.
    void AddDocument(const KindCase& Kind, int Key, const std::string& Text) {
        for (size_t i = 0; i < Kind.Tables.size(); ++i) {
            const TableCase& t = Kind.Tables[i];
            const std::string text = RowText(Text, i);
            if (std::string(t.Key) == "NXMLXID")
                Exec(std::string("insert into ") + t.Name + " (NXMLXID, " + t.Text + ") values (?, ?)", {Key, text});
            else
                Exec(std::string("insert into ") + t.Name + " (" + t.Key + ", NXMLXID, " + t.Text +
                         ") values (?, ?, ?)",
                     {Key, Key, text});
        }
    }
    // Each table holds the rows of the documents (key, text) in this order,
    // keyed as their document.
    void ExpectDocuments(const KindCase& Kind, const std::vector<std::pair<int, std::string>>& Documents) {
        for (size_t i = 0; i < Kind.Tables.size(); ++i) {
            std::vector<std::string> expected;
            for (const auto& [key, text] : Documents)
                expected.push_back(std::to_string(key) + "|" + std::to_string(key) + "|" + RowText(text, i));
            EXPECT_EQ(TableRows(Kind.Tables[i]), expected) << Kind.Tables[i].Name;
        }
    }
    void AddAttachment(const KindCase& Kind, const std::string& Key, const std::string& FileName,
                       const std::string& Contents) {
        WriteFileContents(Base(Kind) + Key + "/" + FileName, Contents);
    }
    // The counter of every table of the kind hands out Next first.
    void SetCounters(const KindCase& Kind, int Next) {
        for (const TableCase& t : Kind.Tables)
            Exec("insert into SYS_MaxID (TableName, CurrentMaxID) values (?, ?)", {t.Name, Next});
    }
    std::vector<std::string> Counters() { return Rows("select TableName, CurrentMaxID from SYS_MaxID order by 1"); }

    // The boxes' texts of an export or import, the file dialog answered with
    // File and the questions with Answers.
    std::vector<std::string> Export(const KindCase& Kind, const std::vector<std::string>& Keys, const std::string& File,
                                    std::deque<int> Answers = {}) {
        TStringList keys;
        for (const std::string& key : Keys)
            keys.Add(key);
        return Answered(File, std::move(Answers),
                        [&] { SysPublic::ExportProjects(Base(Kind), keys, Kind.Kind, Names(Kind)); });
    }
    std::vector<std::string> Import(const KindCase& Kind, const std::string& File) {
        return Answered(File, {}, [&] { SysPublic::ImportProject(Base(Kind), Kind.Kind, Names(Kind)); });
    }

    // Closed progress window, nothing attached, no temporary table left, no
    // transaction left open.
    void ExpectSettled() {
        EXPECT_FALSE(frmProgress->Visible());
        EXPECT_EQ(Rows("select name from pragma_database_list where name <> 'temp'"), std::vector<std::string>{"main"});
        EXPECT_EQ(Rows("select name from sqlite_temp_master"), std::vector<std::string>{});
        EXPECT_FALSE(Data.ADOConnection1->InTransaction());
    }

    ScratchProgramFolder Program;
    TDM Data{nullptr};

private:
    // The text of a document's row in the table at Place: its own text in the
    // document table, with "/" and the place in the sub-tables.
    static std::string RowText(const std::string& Text, size_t Place) {
        return Place == 0 ? Text : Text + "/" + std::to_string(Place);
    }

    template <class Action>
    std::vector<std::string> Answered(const std::string& File, std::deque<int> Answers, Action action) {
        uitest::DialogRecorder dialogs;
        // An empty file name cancels the file dialog.
        dialogs.Answers = std::move(Answers);
        dialogs.Answers.push_front(File.empty() ? IDCANCEL : IDOK);
        dialogs.Files = {File};
        // The result box comes after the progress window has closed, never over it.
        dialogs.OnRequest = [](const TDialogRequest& Request) {
            if (Request.Kind == TDialogKind::MessageBox && (Request.Flags & MB_TYPEMASK) == MB_OK) {
                EXPECT_FALSE(frmProgress->Visible()) << Request.Text;
            }
        };
        action();
        std::vector<std::string> texts;
        for (const TDialogRequest& box : dialogs.Boxes())
            texts.push_back(box.Text);
        return texts;
    }
};

std::vector<std::string> Sorted(std::vector<std::string> Values) {
    std::sort(Values.begin(), Values.end());
    return Values;
}

std::vector<std::string> PackageEntries(const std::string& Package) {
    zip::TZipReader reader(nullptr);
    reader.SetZipName(Package);
    reader.ReadZip();
    std::vector<std::string> names;
    for (int i = 0; i < reader.GetCount(); ++i)
        names.push_back(reader.GetFilename(i));
    return Sorted(names);
}

// Bare name and contents of every file in Folder; "<none>" when it is missing.
std::vector<std::string> FolderFiles(const fs::path& Folder) {
    if (!fs::is_directory(Folder)) return {"<none>"};
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(Folder))
        files.push_back(entry.path().filename().string() + "=" + ReadFileContents(entry.path().string()));
    return Sorted(files);
}

// The sub-folders of Folder.
std::vector<std::string> SubFolders(const fs::path& Folder) {
    std::vector<std::string> names;
    if (fs::is_directory(Folder))
        for (const auto& entry : fs::directory_iterator(Folder))
            if (entry.is_directory()) names.push_back(entry.path().filename().string());
    return Sorted(names);
}

const std::vector<std::string> ExportDone{"项目导出成功"};
const std::vector<std::string> ImportDone{"项目导入成功"};

class DocumentTransferTest : public ::testing::Test {
protected:
    TScratchFolder Packages;
    const std::string Package = Packages / "项目.zip";

    // A package of the kind with documents 1 "甲" and 11 "乙" and their attachments.
    void MakePackage(const KindCase& Kind) {
        Installation sender;
        sender.AddDocument(Kind, 1, "甲");
        sender.AddDocument(Kind, 11, "乙");
        sender.AddDocument(Kind, 5, "not exported");
        sender.AddAttachment(Kind, "1", "1@报告.doc", "one");
        sender.AddAttachment(Kind, "1", "1@it's.txt", "quote");
        sender.AddAttachment(Kind, "1", "1@a\\b.txt", "one file");
        sender.AddAttachment(Kind, "11", "11@a@b.txt", "eleven");
        sender.AddAttachment(Kind, "11", "sub/11@报告.doc", "eleven deep");
        // A package is flat: a name twice goes in under a second name.
        sender.AddAttachment(Kind, "1", "sub/1@报告.doc", "one deep");
        // Files that name no document never travel: no import would take
        // them. A stray transfer database and its lock, the word
        // processor's lock file beside an open attachment, a file put there
        // by hand.
        sender.AddAttachment(Kind, "11", "iovoltrane.mdb", "stray");
        sender.AddAttachment(Kind, "11", "iovoltrane.ldb", "stray");
        sender.AddAttachment(Kind, "1", ".~lock.1@报告.doc#", "lock");
        sender.AddAttachment(Kind, "1", "说明.txt", "by hand");
        sender.AddAttachment(Kind, "5", "5@x.txt", "five");
        ASSERT_EQ(sender.Export(Kind, {"1", "11"}, Package), ExportDone);
        sender.ExpectSettled();
    }
};

} // namespace

TEST_F(DocumentTransferTest, RoundTripRenumbersEveryRowFromTheReceivingCounter) {
    for (const KindCase& kind : {MidTerm, AcceptanceApplication, Certificate}) {
        SCOPED_TRACE(kind.Folder);
        MakePackage(kind);
        EXPECT_EQ(PackageEntries(Package), Sorted({"1@a\\b.txt", "1@报告.doc", "1@报告~2.doc", "1@it's.txt",
                                                   "11@a@b.txt", "11@报告.doc", "iovoltrane.mdb"}));

        Installation receiver;
        receiver.SetCounters(kind, 100);
        EXPECT_EQ(receiver.Import(kind, Package), ImportDone);
        receiver.ExpectSettled();
        receiver.ExpectDocuments(kind, {{100, "甲"}, {101, "乙"}});
        for (const std::string& counter : receiver.Counters())
            EXPECT_EQ(counter.substr(counter.find('|')), "|102");
        // A key is matched only before the first "@": 11's files stay with 11.
        EXPECT_EQ(FolderFiles(receiver.Base(kind) + "100"),
                  (std::vector<std::string>{"100@a\\b.txt=one file", "100@it's.txt=quote", "100@报告.doc=one",
                                            "100@报告~2.doc=one deep"}));
        EXPECT_EQ(FolderFiles(receiver.Base(kind) + "101"),
                  (std::vector<std::string>{"101@a@b.txt=eleven", "101@报告.doc=eleven deep"}));
        fs::remove(Package);
    }
}

// Package keys 1, 2 and 3 meet new keys 2, 3 and 4: no row may follow a key
// that another document had in the package. The package's transfer file even
// keeps its keys unique, as a stricter template might.
TEST_F(DocumentTransferTest, KeysThatCollideWithNewKeysKeepEachDocumentsOwnRows) {
    const KindCase& kind = Certificate;
    {
        Installation sender;
        std::string uniqueKeys;
        for (const TableCase& t : kind.Tables)
            uniqueKeys += std::string("create unique index ") + t.Name + "_key on " + t.Name + " (" + t.Key + ");";
        RunSql(sender.Program.Path() + "iovoltrane.mdb", uniqueKeys);
        for (int key : {1, 2, 3}) {
            sender.AddDocument(kind, key, "doc" + std::to_string(key));
            sender.AddAttachment(kind, std::to_string(key),
                                 std::to_string(key) + "@from" + std::to_string(key) + ".txt", std::to_string(key));
        }
        ASSERT_EQ(sender.Export(kind, {"1", "2", "3"}, Package), ExportDone);
    }
    Installation receiver;
    receiver.SetCounters(kind, 2);
    EXPECT_EQ(receiver.Import(kind, Package), ImportDone);
    receiver.ExpectSettled();
    receiver.ExpectDocuments(kind, {{2, "doc1"}, {3, "doc2"}, {4, "doc3"}});
    for (int key : {1, 2, 3})
        EXPECT_EQ(FolderFiles(receiver.Base(kind) + std::to_string(key + 1)),
                  std::vector<std::string>{std::to_string(key + 1) + "@from" + std::to_string(key) +
                                           ".txt=" + std::to_string(key)});
}

// Folders that outlived their rows lie where the counter's next keys point:
// no imported document takes one over, and they stay as they were.
TEST_F(DocumentTransferTest, AnImportedDocumentNeverInheritsAFolderLeftWithoutItsRow) {
    MakePackage(MidTerm);
    Installation receiver;
    receiver.SetCounters(MidTerm, 100);
    receiver.AddAttachment(MidTerm, "100", "100@旧.txt", "left");
    receiver.AddAttachment(MidTerm, "102", "102@旧.txt", "left too");
    EXPECT_EQ(receiver.Import(MidTerm, Package), ImportDone);
    receiver.ExpectDocuments(MidTerm, {{101, "甲"}, {103, "乙"}});
    EXPECT_EQ(receiver.Counters(), std::vector<std::string>{"KORIM_NWZQJCB|104"});
    EXPECT_EQ(FolderFiles(receiver.Base(MidTerm) + "100"), std::vector<std::string>{"100@旧.txt=left"});
    EXPECT_EQ(FolderFiles(receiver.Base(MidTerm) + "102"), std::vector<std::string>{"102@旧.txt=left too"});
    EXPECT_EQ(FolderFiles(receiver.Base(MidTerm) + "101"),
              (std::vector<std::string>{"101@a\\b.txt=one file", "101@it's.txt=quote", "101@报告.doc=one",
                                        "101@报告~2.doc=one deep"}));
}

// Documents and sub-table rows another program stored lie where the
// counters' next keys point: no imported row takes one's key, each table's
// counter stays past every key drawn, and the stored rows stay as they were.
TEST_F(DocumentTransferTest, AnImportedDocumentNeverTakesTheKeyOfAStoredOne) {
    for (const KindCase& kind : {MidTerm, AcceptanceApplication}) {
        SCOPED_TRACE(kind.Folder);
        MakePackage(kind);
        Installation receiver;
        receiver.SetCounters(kind, 100);
        receiver.AddDocument(kind, 100, "stored");
        receiver.AddDocument(kind, 102, "stored too");
        EXPECT_EQ(receiver.Import(kind, Package), ImportDone);
        receiver.ExpectDocuments(kind, {{100, "stored"}, {101, "甲"}, {102, "stored too"}, {103, "乙"}});
        // Past every key drawn; what a draw passed over stays drawn.
        for (const std::string& counter : receiver.Counters())
            EXPECT_GE(std::stoi(counter.substr(counter.find('|') + 1)), 104) << counter;
        EXPECT_EQ(SubFolders(receiver.Base(kind)), (std::vector<std::string>{"101", "103"}));
        fs::remove(Package);
    }
}

// Each sub-table's rows take their keys in document order, then in the
// order of the file, whatever order the file keeps them in.
TEST_F(DocumentTransferTest, SubTableRowsTakeTheirKeysInDocumentOrder) {
    const KindCase& kind = AcceptanceApplication;
    const TableCase& units = kind.Tables[4];
    {
        Installation sender;
        sender.AddDocument(kind, 1, "甲");
        sender.AddDocument(kind, 11, "乙");
        for (const auto& [key, document, text] : {std::tuple{30, 11, "乙2"}, {40, 1, "甲2"}, {50, 11, "乙3"}})
            sender.Exec(std::string("insert into ") + units.Name + " (DWID, NXMLXID, DWMC) values (?, ?, ?)",
                        {key, document, text});
        ASSERT_EQ(sender.Export(kind, {"1", "11"}, Package), ExportDone);
    }
    Installation receiver;
    receiver.SetCounters(kind, 100);
    EXPECT_EQ(receiver.Import(kind, Package), ImportDone);
    EXPECT_EQ(receiver.TableRows(units),
              (std::vector<std::string>{"100|100|甲/4", "101|100|甲2", "102|101|乙/4", "103|101|乙2", "104|101|乙3"}));
    EXPECT_EQ(receiver.Rows("select CurrentMaxID from SYS_MaxID where TableName = 'KORIM_SQZYCJDWNB'"),
              std::vector<std::string>{"105"});
}

TEST_F(DocumentTransferTest, ImportingTwiceAddsTwoSetsOfDocuments) {
    MakePackage(AcceptanceApplication);
    Installation receiver;
    EXPECT_EQ(receiver.Import(AcceptanceApplication, Package), ImportDone);
    EXPECT_EQ(receiver.Import(AcceptanceApplication, Package), ImportDone);
    receiver.ExpectDocuments(AcceptanceApplication, {{1, "甲"}, {2, "乙"}, {3, "甲"}, {4, "乙"}});
    EXPECT_EQ(FolderFiles(receiver.Base(AcceptanceApplication) + "3"),
              (std::vector<std::string>{"3@a\\b.txt=one file", "3@it's.txt=quote", "3@报告.doc=one",
                                        "3@报告~2.doc=one deep"}));
    EXPECT_EQ(SubFolders(receiver.Base(AcceptanceApplication)), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(DocumentTransferTest, APackageOfAnotherKindAddsNothingAndSaysSo) {
    MakePackage(AcceptanceApplication);
    Installation receiver;
    const TInstallationSnapshot before(receiver.Program.Path());
    EXPECT_EQ(receiver.Import(MidTerm, Package),
              std::vector<std::string>{"项目导入出错：\r\n压缩包中没有中期检查表，未导入任何数据"});
    receiver.ExpectSettled();
    const TInstallationSnapshot after(receiver.Program.Path());
    EXPECT_TRUE(after == before) << after.ChangesSince(before);
}

// What a package holds beside the files its documents name (an earlier
// export packed every file of a folder and its sub-folders): the word
// processor's lock file, files put there by hand, twice under one name, a
// file of a document left out. None refuses the package, and none is placed.
TEST_F(DocumentTransferTest, FilesThatNameNoDocumentOfThePackageAreLeftBehind) {
    const KindCase& kind = AcceptanceApplication;
    WriteFileContents(
        Package,
        HandMadePackage(
            BuiltProgramFolder() + "iovoltrane.mdb", "insert into KORIM_YSSQNB (NXMLXID, XMMC) values (1, '甲')",
            {{"1@报告.doc", "report"}, {".~lock.1@报告.doc#", "lock"}, {"说明.txt"}, {"说明.txt"}, {"7@x.txt"}}));
    Installation receiver;
    receiver.SetCounters(kind, 100);
    EXPECT_EQ(receiver.Import(kind, Package), ImportDone);
    receiver.ExpectSettled();
    EXPECT_EQ(receiver.TableRows(kind.Tables[0]), std::vector<std::string>{"100|100|甲"});
    EXPECT_EQ(SubFolders(receiver.Base(kind)), std::vector<std::string>{"100"});
    EXPECT_EQ(FolderFiles(receiver.Base(kind) + "100"), std::vector<std::string>{"100@报告.doc=report"});
}

// Overwrites the stored CRC-32 of every header of the entry Name.
void CorruptCrc(const std::string& Package, const std::string& Name) {
    std::string bytes = ReadFileContents(Package);
    const struct {
        const char* Signature;
        size_t Crc, NameLength, Name;
    } headers[] = {{"PK\x03\x04", 14, 26, 30}, {"PK\x01\x02", 16, 28, 46}};
    for (const auto& h : headers)
        for (size_t at = bytes.find(h.Signature); at != std::string::npos; at = bytes.find(h.Signature, at + 4)) {
            const size_t length = uint8_t(bytes[at + h.NameLength]) | uint8_t(bytes[at + h.NameLength + 1]) << 8;
            if (bytes.compare(at + h.Name, length, Name) == 0) bytes[at + h.Crc] = char(bytes[at + h.Crc] ^ 0x5A);
        }
    WriteFileContents(Package, bytes);
}

TEST_F(DocumentTransferTest, FailedImportsTellWhyBeforeAnyCounterMoves) {
    MakePackage(AcceptanceApplication);
    const std::string notAZip = Packages / "text.zip";
    WriteFileContents(notAZip, "no archive here");
    const std::string corrupt = Packages / "corrupt.zip";
    fs::copy_file(Package, corrupt);
    CorruptCrc(corrupt, "1@it's.txt");
    const struct {
        std::string File;
        std::vector<std::string> Boxes;
    } cases[] = {
        {"", {}},
        {Packages / "missing.zip", {"项目导入出错：\r\n压缩文件路径不正确，请确保存存在该文件"}},
        {notAZip, {"项目导入出错：\r\n导入压缩包失败，请尝试重新导入"}},
        {corrupt, {"项目导入出错：\r\n导入压缩包失败，请尝试重新导入"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        Installation receiver;
        EXPECT_EQ(receiver.Import(AcceptanceApplication, c.File), c.Boxes);
        receiver.ExpectSettled();
        EXPECT_TRUE(receiver.Counters().empty());
        EXPECT_TRUE(receiver.Rows("select * from KORIM_YSSQNB").empty());
        EXPECT_TRUE(SubFolders(receiver.Base(AcceptanceApplication)).empty());
    }
}

// No room on the disk even for the import's work folder: the import says
// the disk is full, and nothing changes.
TEST_F(DocumentTransferTest, AnImportOntoAFullDiskIsToldAsAFullDisk) {
    MakePackage(AcceptanceApplication);
    Installation receiver;
    const TSmallDisk disk(receiver.Base(AcceptanceApplication), 1 << 20, 64);
    if (!disk.Mounted()) GTEST_SKIP() << "no rights to mount a small file system";
    disk.Fill();
    const TInstallationSnapshot before(receiver.Program.Path());
    EXPECT_EQ(receiver.Import(AcceptanceApplication, Package),
              std::vector<std::string>{"项目导入出错：\r\n磁盘空间不足，无法导入"});
    receiver.ExpectSettled();
    const TInstallationSnapshot after(receiver.Program.Path());
    EXPECT_TRUE(after == before) << after.ChangesSince(before);
}

// The final copy fails at the second document: nothing is added, and the
// counter and the folders are as they were.
TEST_F(DocumentTransferTest, AFailedFinalCopyLeavesTheCounterAndTheFoldersAsTheyWere) {
    MakePackage(AcceptanceApplication);
    Installation receiver;
    receiver.SetCounters(AcceptanceApplication, 100);
    receiver.Exec("create trigger refused before insert on KORIM_YSSQNB when new.XMMC = '乙' "
                  "begin select raise(abort, 'refused'); end");
    const TInstallationSnapshot before(receiver.Program.Path());
    EXPECT_EQ(receiver.Import(AcceptanceApplication, Package),
              std::vector<std::string>{"项目导入出错：\r\n数据导入失败，请尝试再次导入"});
    receiver.ExpectSettled();
    const TInstallationSnapshot after(receiver.Program.Path());
    EXPECT_TRUE(after == before) << after.ChangesSince(before);
}

// A package built byte by byte: the transfer file of the template changed
// by Sql, and the entries.
std::string DocumentPackage(const std::string& Sql, const std::vector<THandMadeEntry>& Entries) {
    return HandMadePackage(BuiltProgramFolder() + "iovoltrane.mdb", Sql, Entries);
}

// Every way a package can be broken or hostile: each is refused with the
// message that names its cause, and nothing of the receiving installation
// changes, its counter included.
TEST_F(DocumentTransferTest, AHostilePackageIsRefusedWithItsCauseAndChangesNothing) {
    const std::string document = "insert into KORIM_YSSQNB (NXMLXID, XMMC) values (1, '甲');";
    const std::string child = "insert into KORIM_SQJJZBNB (JJZBID, NXMLXID, ZBMC) values (1, 1, '甲/1');";
    const THandMadeEntry attachment{"1@报告.doc"};
    const std::string wrongKey = "导入项目的编号不正确，请更换项目文件";
    const std::string wrongStructure = "导入项目的数据库结构不正确,请更换项目文件";
    const std::string damaged = "导入压缩包失败，请尝试重新导入";
    const std::string broken = "压缩文件损坏,无法导入";
    const std::string noDocuments = "压缩包中没有验收申请，未导入任何数据";
    const auto value = [](const char* Column) {
        return "导入项目中 " + Place(AcceptanceApplication, "KORIM_YSSQNB", Column) +
               " 不正确，请发送单位修改后重新导出";
    };
    const auto key = [](const std::string& Key) {
        return "insert into KORIM_YSSQNB (NXMLXID, XMMC) values (" + Key + ", '甲');";
    };
    const std::string valid = DocumentPackage(document + child, {attachment});
    std::string flipped = valid;
    flipped[30 + std::string("iovoltrane.mdb").size() + 100] ^= 0x20;
    std::string directoryBeyond = valid; // the end record's directory offset points past the file
    directoryBeyond.replace(directoryBeyond.size() - 22 + 16, 4, "\xFF\xFF\xFF\x7F");
    const struct {
        const char* What;
        std::string Package;
        std::string Message;
    } cases[] = {
        {"a NULL key", DocumentPackage(key("null"), {}), wrongKey},
        {"the key 0", DocumentPackage(key("0"), {}), wrongKey},
        {"a negative key", DocumentPackage(key("-5"), {}), wrongKey},
        {"the key 1.5", DocumentPackage(key("1.5"), {}), value("NXMLXID")},
        {"an empty key", DocumentPackage(key("''"), {}), value("NXMLXID")},
        {"the key ..", DocumentPackage(key("'..'"), {{"..@x.txt"}}), value("NXMLXID")},
        {"the key temp", DocumentPackage(key("'temp'"), {{"temp@x.txt"}}), value("NXMLXID")},
        {"a very long key", DocumentPackage(key("123456789012345678901234567890"), {}), value("NXMLXID")},
        {"a key as a BLOB", DocumentPackage(key("x'31'"), {}), value("NXMLXID")},
        {"one key twice", DocumentPackage(document + document, {attachment}), wrongKey},
        {"a sub-table row of no document",
         DocumentPackage(document + "insert into KORIM_SQJJZBNB (JJZBID, NXMLXID) values (2, 9);", {}), broken},
        {"a sub-table row without its key",
         DocumentPackage(document + "insert into KORIM_SQJJZBNB (JJZBID, NXMLXID) values (null, 1);", {}), wrongKey},
        {"a name with ../", DocumentPackage(document, {{"../1@x.txt"}}), damaged},
        {"an absolute name", DocumentPackage(document, {{"/tmp/1@x.txt"}}), damaged},
        {"a Windows folder in a name", DocumentPackage(document, {{"sub\\1@x.txt"}}), damaged},
        {"a name of no GBK", DocumentPackage(document, {{"1@\x81\x20.txt"}}), damaged},
        {"a file of the document twice", DocumentPackage(document, {attachment, attachment}), broken},
        {"two transfer files", DocumentPackage(document, {attachment, {"iovoltrane.mdb"}}), broken},
        {"a truncated zip", valid.substr(0, valid.size() - 30), damaged},
        {"a flipped bit", flipped, damaged},
        {"a directory beyond the file", directoryBeyond, damaged},
        {"a zip bomb",
         DocumentPackage(document, {{"1@zero.dat", std::string(1 << 20, '\0'), false, true, uint64_t(1) << 30}}),
         "压缩包解压后过大或文件过多，无法导入"},
        {"a transfer file that is no database", HandMadePackage({}, {}, {{"iovoltrane.mdb", "no database"}}),
         wrongStructure},
        {"a missing table", DocumentPackage(document + "drop table KORIM_SQJSZBNB", {}), wrongStructure},
        {"a missing column", DocumentPackage(document + "alter table KORIM_YSSQNB drop column XMMC", {}),
         wrongStructure},
        {"a table without rowid",
         DocumentPackage(document + WithoutRowidSql(BuiltProgramFolder() + "iovoltrane.mdb", "KORIM_YSSQNB", "NXMLXID"),
                         {attachment}),
         wrongStructure},
        {"a recursive view",
         DocumentPackage("drop table KORIM_SQJJZBNB; create view KORIM_SQJJZBNB as with recursive n(JJZBID, NXMLXID) "
                         "as (select 1, 1 union all select JJZBID + 1, 1 from n) select * from n",
                         {}),
         wrongStructure},
        {"a title past its length",
         DocumentPackage(document + "update KORIM_YSSQNB set XMMC = printf('%.*c', 50000, 'a')", {}), value("XMMC")},
        {"a NUL in the title",
         DocumentPackage(document + "update KORIM_YSSQNB set XMMC = 'a' || char(0) || printf('%.*c', 1 << 20, 'a')",
                         {}),
         value("XMMC")},
        {"a title of one character and a megabyte",
         DocumentPackage(document + "update KORIM_YSSQNB set XMMC = cast(x'c3' as text) || "
                                    "replace(printf('%.*c', 1 << 20, 'a'), 'a', cast(x'80' as text))",
                         {}),
         value("XMMC")},
        {"a date that is none", DocumentPackage(document + "update KORIM_YSSQNB set SQYSRQ = 'soon'", {}),
         value("SQYSRQ")},
        {"a date with a NUL",
         DocumentPackage(document + "update KORIM_YSSQNB set SQYSRQ = '2026-01-01' || char(0) || 'x'", {}),
         value("SQYSRQ")},
        {"more rows than a package holds",
         DocumentPackage(document + "with recursive n(i) as (select 1 union all select i + 1 from n where i <= " +
                             std::to_string(MaxImportedRows) +
                             ") "
                             "insert into KORIM_SQJJZBNB (JJZBID, NXMLXID) select i, 1 from n",
                         {}),
         "导入项目的记录过多，无法导入"},
        {"an empty package", HandMadeZip({}), noDocuments},
        {"a package of project applications", HandMadePackage({}, {}, {{"iodata.mdb"}}), noDocuments},
        {"a package of another kind", DocumentPackage("insert into KORIM_NWZQJCB (ZQJCBID, NXMLXID) values (1, 1)", {}),
         noDocuments},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string package = Packages / "hostile.zip";
        WriteFileContents(package, c.Package);
        Installation receiver;
        receiver.SetCounters(AcceptanceApplication, 100);
        const TInstallationSnapshot before(receiver.Program.Path());
        EXPECT_EQ(receiver.Import(AcceptanceApplication, package),
                  std::vector<std::string>{"项目导入出错：\r\n" + c.Message});
        receiver.ExpectSettled();
        const TInstallationSnapshot after(receiver.Program.Path());
        EXPECT_TRUE(after == before) << after.ChangesSince(before);
    }
}

// Values a package may hold that no window can read or save again: dates
// the data layer does not read, texts of no UTF-8, texts past the GBK bytes
// a window's rule counts. Each is refused naming where it lies, and nothing
// changes; a text at the window's limit comes in.
namespace {

// Values another program may store that no window reads or saves again:
// each SQL runs after the kind's document 1 "甲" is in, and leaves a value
// of Table.Column that the import refuses.
struct TUnimportableValue {
    const KindCase* Kind;
    std::string Sql;
    const char* Table;
    const char* Column;
};

std::string Chinese(int Count) {
    return "replace(printf('%.*c', " + std::to_string(Count) + ", 'a'), 'a', '验')";
}

const TUnimportableValue UnimportableValues[] = {
    {&AcceptanceApplication, "update KORIM_YSSQNB set SQYSRQ = '2024-02-30'", "KORIM_YSSQNB", "SQYSRQ"},
    {&AcceptanceApplication, "update KORIM_YSSQNB set SQYSRQ = '2023-02-29'", "KORIM_YSSQNB", "SQYSRQ"},
    {&AcceptanceApplication, "update KORIM_YSSQNB set SQYSRQ = '0000-01-01'", "KORIM_YSSQNB", "SQYSRQ"},
    {&AcceptanceApplication, "update KORIM_YSSQNB set SQYSRQ = '2024-01-01 24:00:00'", "KORIM_YSSQNB", "SQYSRQ"},
    {&AcceptanceApplication, "update KORIM_YSSQNB set SQYSRQ = '2024-01-01 10:00Z'", "KORIM_YSSQNB", "SQYSRQ"},
    {&Certificate, "update KORIM_YSZSBNB set YSRQ = '2024-04-31'", "KORIM_YSZSBNB", "YSRQ"},
    {&MidTerm, "update KORIM_NWZQJCB set TBRQ = '2023-02-29 00:00:00'", "KORIM_NWZQJCB", "TBRQ"},
    {&AcceptanceApplication, "update KORIM_YSSQNB set XMMC = cast(x'61ffc0' as text)", "KORIM_YSSQNB", "XMMC"},
    {&Certificate, "insert into KORIM_YSXMRYBNB (RYID, NXMLXID, XM, GZDW) values (1, 1, '甲', cast(x'e4b8' as text))",
     "KORIM_YSXMRYBNB", "GZDW"},
    {&Certificate, "update KORIM_YSZSBNB set CJDW = " + Chinese(101), "KORIM_YSZSBNB", "CJDW"},
    {&Certificate, "update KORIM_YSZSBNB set ZZYSBM = " + Chinese(101), "KORIM_YSZSBNB", "ZZYSBM"},
    {&MidTerm, "update KORIM_NWZQJCB set WTJJJFA = " + Chinese(301), "KORIM_NWZQJCB", "WTJJJFA"},
    {&MidTerm, "update KORIM_NWZQJCB set WTJJJFA = " + Chinese(299) + " || char(10) || 'a'", "KORIM_NWZQJCB",
     "WTJJJFA"},
    {&MidTerm, "update KORIM_NWZQJCB set ZGBMYJ = " + Chinese(101), "KORIM_NWZQJCB", "ZGBMYJ"},
    {&MidTerm, "update KORIM_NWZQJCB set XMZJFYS = 1.23456", "KORIM_NWZQJCB", "XMZJFYS"},
};

// The document 1 "甲" of Kind.
std::string FirstDocument(const KindCase& Kind) {
    const TableCase& main = Kind.Tables[0];
    return std::string("insert into ") + main.Name + " (" + main.Key + ", NXMLXID, XMMC) values (1, 1, '甲');";
}

} // namespace

TEST_F(DocumentTransferTest, AValueNoWindowReadsOrSavesAgainIsRefusedByName) {
    for (const auto& c : UnimportableValues) {
        SCOPED_TRACE(c.Sql);
        const std::string package = Packages / "unreadable.zip";
        WriteFileContents(package, DocumentPackage(FirstDocument(*c.Kind) + c.Sql, {}));
        Installation receiver;
        receiver.SetCounters(*c.Kind, 100);
        const TInstallationSnapshot before(receiver.Program.Path());
        EXPECT_EQ(receiver.Import(*c.Kind, package),
                  std::vector<std::string>{"项目导入出错：\r\n导入项目中 " + Place(*c.Kind, c.Table, c.Column) +
                                           " 不正确，请发送单位修改后重新导出"});
        receiver.ExpectSettled();
        const TInstallationSnapshot after(receiver.Program.Path());
        EXPECT_TRUE(after == before) << after.ChangesSince(before);
    }
    // At the windows' limits, the calendar's ends and a line break as the memo writes it.
    const std::string package = Packages / "limits.zip";
    WriteFileContents(package, DocumentPackage(FirstDocument(Certificate) + "update KORIM_YSZSBNB set CJDW = " +
                                                   Chinese(100) + ", ZZYSBM = " + Chinese(100) +
                                                   ", YSRQ = '0001-01-01 00:00:00', TBSJ = '9999-12-31 23:59:59.999'",
                                               {}));
    Installation receiver;
    receiver.SetCounters(Certificate, 100);
    EXPECT_EQ(receiver.Import(Certificate, package), std::vector<std::string>{"项目导入成功"});
    EXPECT_EQ(receiver.Rows("select length(CJDW), length(ZZYSBM), YSRQ || '', TBSJ || '' from KORIM_YSZSBNB"),
              std::vector<std::string>{"100|100|0001-01-01 00:00:00|9999-12-31 23:59:59.999"});
}

// What no import takes never leaves in a package: the export says where it
// lies, and writes nothing.
TEST_F(DocumentTransferTest, AValueNoImportTakesFailsTheExportByName) {
    for (const auto& c : UnimportableValues) {
        SCOPED_TRACE(c.Sql);
        Installation sender;
        sender.Exec(FirstDocument(*c.Kind));
        sender.Exec(c.Sql);
        EXPECT_EQ(sender.Export(*c.Kind, {"1"}, Package),
                  std::vector<std::string>{"项目导出出错：\r\n" + Place(*c.Kind, c.Table, c.Column) +
                                           " 不正确，请修改后再导出"});
        sender.ExpectSettled();
        EXPECT_FALSE(fs::exists(Package));
    }
}

TEST_F(DocumentTransferTest, ExportAsksForTheFileAndKeepsAnExistingOneUnlessTold) {
    const struct {
        const char* Name;
        std::string Chosen; // empty cancels the file dialog
        bool Exists;
        std::deque<int> Answers;
        std::vector<std::string> Boxes;
        std::string Written; // empty: nothing is written
    } cases[] = {
        {"cancelled", "", false, {}, {}, ""},
        {"kept", Packages / "old.zip", true, {IDNO}, {"是否覆盖本地同名文件"}, ""},
        {"replaced", Packages / "old.zip", true, {IDYES}, {"是否覆盖本地同名文件", "项目导出成功"}, "old.zip"},
        {"extension added", Packages / "plain", false, {}, ExportDone, "plain.ZIP"},
        {"extension kept", Packages / "p.dat", false, {}, ExportDone, "p.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Installation sender;
        sender.AddDocument(MidTerm, 7, "七");
        sender.AddAttachment(MidTerm, "7", "7@a.txt", "a");
        if (c.Exists) WriteFileContents(c.Chosen, "old");
        EXPECT_EQ(sender.Export(MidTerm, {"7"}, c.Chosen, c.Answers), c.Boxes);
        sender.ExpectSettled();
        if (c.Written.empty()) {
            if (c.Exists) {
                EXPECT_EQ(ReadFileContents(c.Chosen), "old");
            }
            EXPECT_FALSE(fs::exists(Packages / "plain.ZIP"));
        } else {
            EXPECT_EQ(PackageEntries(Packages / c.Written), Sorted({"7@a.txt", "iovoltrane.mdb"}));
        }
        fs::remove_all(Packages.Path());
        fs::create_directories(Packages.Path());
    }
}

TEST_F(DocumentTransferTest, APackageThatCannotBeReplacedIsToldAndKept) {
    Installation sender;
    sender.AddDocument(MidTerm, 7, "七");
    WriteFileContents(Package, "old");
    const TUndeletableFile held(Package);
    if (!held.Held()) GTEST_SKIP() << "this file system keeps no file from deletion";
    EXPECT_EQ(sender.Export(MidTerm, {"7"}, Package, {IDYES}),
              (std::vector<std::string>{"是否覆盖本地同名文件", "项目导出出错：\r\n" + (UnwrittenFileText + Package)}));
    sender.ExpectSettled();
    EXPECT_EQ(ReadFileContents(Package), "old");
}

// The zip writer passes over a file it cannot read: the export says so
// instead of telling a success, and writes no package.
TEST_F(DocumentTransferTest, AnAttachmentThatCannotBeReadFailsTheExportAndWritesNoPackage) {
    Installation sender;
    sender.AddDocument(MidTerm, 7, "七");
    sender.AddAttachment(MidTerm, "7", "7@a.txt", "a");
    const std::string link = sender.Base(MidTerm) + "7/7@gone.txt";
    fs::create_symlink(sender.Base(MidTerm) + "7/nothing.txt", link);
    EXPECT_EQ(sender.Export(MidTerm, {"7"}, Package),
              std::vector<std::string>{"项目导出出错：\r\n" + std::string(UnpackedFileText) + link});
    sender.ExpectSettled();
    EXPECT_TRUE(fs::is_empty(Packages.Path()));
}

// A work folder that is a link (to a folder on another disk, say) goes as a
// link: the export fills a folder of its own, and what the link led to,
// files named as the export's own among them, stays as it was.
TEST_F(DocumentTransferTest, AWorkFolderThatIsALinkGoesAsALinkAndWhatItLedToStays) {
    Installation sender;
    sender.AddDocument(MidTerm, 1, "doc");
    const TScratchFolder outside;
    for (const char* name : {"iovoltrane.mdb", "iovoltrane.mdb-journal", ".iovoltrane.mdb.copy1-0"})
        WriteFileContents(outside / name, "theirs");
    const std::vector<std::string> theirs = FolderFiles(outside.Path());
    fs::create_directories(sender.Base(MidTerm));
    fs::create_directory_symlink(outside.Path(), sender.Base(MidTerm) + "temp");
    EXPECT_EQ(sender.Export(MidTerm, {"1"}, Package), ExportDone);
    EXPECT_EQ(FolderFiles(outside.Path()), theirs);
    EXPECT_FALSE(fs::is_symlink(sender.Base(MidTerm) + "temp"));
    EXPECT_EQ(PackageEntries(Package), std::vector<std::string>{"iovoltrane.mdb"});
    sender.ExpectSettled();
}

TEST_F(DocumentTransferTest, ExportOfNoKeysShowsNothing) {
    Installation sender;
    uitest::DialogRecorder dialogs;
    SysPublic::ExportProjects(sender.Base(MidTerm), TStringList(), MidTerm.Kind, Names(MidTerm));
    EXPECT_TRUE(dialogs.Requests.empty());
    EXPECT_FALSE(frmProgress->Visible());
}

// Keys are bound, never spliced into the statements: a key holding a quote
// finds no document instead of all of them. A key without its document
// packs nothing, and the box names each such key.
TEST_F(DocumentTransferTest, ExportFindsDocumentsOnlyByTheirExactKeys) {
    Installation sender;
    for (int key : {1, 2, 3})
        sender.AddDocument(AcceptanceApplication, key, "doc" + std::to_string(key));
    const std::vector<std::string> unmatched = {"1' or '1'='1", "1 or 1=1", "1\" or \"1", "1\\", "1\x01"};
    std::vector<std::string> keys = unmatched;
    keys.insert(keys.begin(), "2");
    EXPECT_EQ(sender.Export(AcceptanceApplication, keys, Package),
              std::vector<std::string>{"项目导出出错：\r\n" + SysPublic::NamingQuestion(RowGoneCauseText, unmatched)});
    EXPECT_FALSE(fs::exists(Package));
}

// The transfer file holds the documents in the order of their keys, and a
// document's sub-table rows in their table's order, whatever their keys:
// the import numbers them so.
TEST_F(DocumentTransferTest, TheTransferFileKeepsTheOrderOfTheKeysAndOfEachTable) {
    Installation sender;
    for (int key : {1, 2, 3})
        sender.Exec("insert into KORIM_YSZSBNB (NXMLXID, XMMC) values (?, ?)", {key, "doc" + std::to_string(key)});
    for (const auto& [id, document, name] : std::vector<std::tuple<int, int, std::string>>{
             {20, 1, "1a"}, {7, 2, "2a"}, {5, 1, "1b"}, {30, 3, "3a"}, {6, 2, "2b"}, {1, 1, "1c"}})
        sender.Exec("insert into KORIM_YSXMRYBNB (RYID, NXMLXID, XM) values (?, ?, ?)", {id, document, name});
    ASSERT_EQ(sender.Export(Certificate, {"3", "1", "2"}, Package), ExportDone);
    const std::string transfer = sender.Base(Certificate) + "temp/iovoltrane.mdb";
    EXPECT_EQ(
        QueryText(transfer, "select group_concat(XMMC, ' ') from (select XMMC from KORIM_YSZSBNB order by rowid)"),
        "doc3 doc1 doc2");
    EXPECT_EQ(QueryText(transfer, "select group_concat(XM, ' ') from (select XM from KORIM_YSXMRYBNB order by rowid)"),
              "3a 1a 1b 1c 2a 2b");
}

// The export handles no message while it copies the documents, yet the
// gauge moves as they go: the percentages painted during an export of 200
// documents rise through every one from 0 to 99 and end at 100.
TEST_F(DocumentTransferTest, TheGaugePaintsEachPercentageOfAnExportAsItComes) {
    Installation sender;
    sender.Exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
                "insert into KORIM_NWZQJCB (ZQJCBID, NXMLXID, XMMC) select i, i, 'doc' || i from n");
    std::vector<std::string> keys;
    for (int key = 1; key <= 200; ++key)
        keys.push_back(std::to_string(key));
    // Read off the bar as painted, on a line the percentage text leaves alone.
    const TGauge* gauge = frmProgress->Gauge;
    const HWND panel = frmProgress->Panel1->Handle();
    std::vector<int> painted;
    TWindowProcedureId hook = 0;
    hook = PushWindowProc(panel, [&](HWND Wnd, TMessage& Message) {
        CallNextWindowProc(Wnd, hook, Message);
        if (Message.Msg != WM_PAINT) return;
        const TPoint origin = frmProgress->Panel1->ClientToScreen(Point(gauge->Left(), gauge->Top() + 1));
        TRect window;
        GetWindowRect(panel, window);
        const int x = origin.X - window.Left, y = origin.Y - window.Top;
        int filled = 0;
        while (filled < gauge->Width() && platform_ui::test::BackingPixel(panel, x + filled, y) == 0x000080u)
            ++filled;
        const int percent = static_cast<int>(std::lround(filled * 100.0 / gauge->Width()));
        if (painted.empty() || painted.back() != percent) painted.push_back(percent);
    });
    ASSERT_EQ(sender.Export(MidTerm, keys, Package), ExportDone);
    RemoveWindowProc(panel, hook);
    // The copy's phase starts at 0, after the file listing's 100.
    const auto copying = std::find(painted.rbegin(), painted.rend(), 0).base() - 1;
    std::vector<int> everyPercentage(101);
    std::iota(everyPercentage.begin(), everyPercentage.end(), 0);
    EXPECT_EQ(std::vector<int>(copying, painted.end()), everyPercentage);
}

TEST_F(DocumentTransferTest, AFailedExportWritesNoPackage) {
    Installation sender;
    sender.AddDocument(Certificate, 1, "doc");
    RunSql(sender.Program.Path() + "iovoltrane.mdb", "drop table KORIM_YSXMRYBNB");
    EXPECT_EQ(sender.Export(Certificate, {"1"}, Package),
              std::vector<std::string>{"项目导出出错：\r\n在表插入记录时出错"});
    sender.ExpectSettled();
    EXPECT_FALSE(fs::exists(Package));
}

// A package of more rows in one table than any import takes is refused by
// that table's title before a row is copied, and before the user is asked
// where to write it.
TEST_F(DocumentTransferTest, AnExportOfMoreRowsThanAnImportTakesIsRefusedFirst) {
    Installation sender;
    sender.AddDocument(Certificate, 1, "doc");
    sender.Exec("with recursive n(i) as (select 2 union all select i + 1 from n where i <= " +
                std::to_string(MaxImportedRows) + ") insert into KORIM_YSXMRYBNB (RYID, NXMLXID) select i, 1 from n");
    EXPECT_EQ(
        sender.Export(Certificate, {"1"}, ""),
        std::vector<std::string>{"项目导出出错：\r\n导出的记录过多（KORIM_YSXMRYBNB 超过 2000000 条），请分批导出"});
    sender.ExpectSettled();
    EXPECT_FALSE(fs::exists(sender.Base(Certificate) + "temp"));
}
