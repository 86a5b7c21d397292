// Transfer packages of the shared database's documents: a zip of a filled copy
// of the empty transfer database and the documents' attachment files. The
// transfer file is attached to the shared connection by its absolute path, so
// no statement depends on the current folder, and every value is bound.
#include "app/SysPublic.h"

#include "app/ApplicationFolder.h"
#include "app/DataModule.h"
#include "app/DatabaseCopy.h"
#include "app/ImportStaging.h"
#include "app/ImportedTables.h"
#include "app/PackagedFiles.h"
#include "app/Progress.h"
#include "app/WriteFailure.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MessageQueue.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace SysPublic {

namespace {

const char* const TransferFileName = "iovoltrane.mdb";
const char* const TransferAlias = "iovoltrane";
// Every sub-table row carries its document's key here.
const char* const DocumentKeyColumn = "NXMLXID";

struct TTransferTable {
    const char* Name; // also the name of its counter
    const char* Key;  // the row's own key column
};

// Each kind's tables in copy order: the document table first.
const TTransferTable MidTermTables[] = {{"KORIM_NWZQJCB", "ZQJCBID"}};
const TTransferTable ApplicationTables[] = {{"KORIM_YSSQNB", "NXMLXID"},
                                            {"KORIM_SQJJZBNB", "JJZBID"},
                                            {"KORIM_SQJSHZBNB", "JSHZBID"},
                                            {"KORIM_SQJSZBNB", "JSZBID"},
                                            {"KORIM_SQZYCJDWNB", "DWID"}};
const TTransferTable CertificateTables[] = {{"KORIM_YSZSBNB", "NXMLXID"},   {"KORIM_YSJJZBNB", "JJZBID"},
                                            {"KORIM_YSJSHZBNB", "JSHZBID"}, {"KORIM_YSJSZBNB", "JSZBID"},
                                            {"KORIM_YSWYHRYBNB", "RYID"},   {"KORIM_YSXMRYBNB", "RYID"}};

std::span<const TTransferTable> KindTables(int Kind) {
    switch (Kind) {
    case 1:
        return MidTermTables;
    case 2:
        return ApplicationTables;
    case 3:
        return CertificateTables;
    default:
        return {};
    }
}

// False for the document tables keyed by NXMLXID itself.
bool KeyedApartFromDocument(const TTransferTable& Table) {
    return Table.Key != std::string(DocumentKeyColumn);
}

// The column that ties a row of Tables[Index] to its document.
std::string DocumentColumn(std::span<const TTransferTable> Tables, size_t Index) {
    return Index == 0 ? Tables[0].Key : DocumentKeyColumn;
}

// Ends in "/" and does not depend on the current folder.
std::string AbsoluteFolder(const std::string& Folder) {
    return IncludeTrailingPathDelimiter(ExpandFileName(Folder));
}

void StartPhase(const std::string& Title) {
    frmProgress->lblTitle->SetCaption(Title);
    frmProgress->Gauge->SetProgress(0);
    ProcessMessages();
}

// Shows the progress window while Body runs and, once it is closed, tells
// the result: Body's success text (nothing when it answers none), or a
// failure as Prefix, a line break and the failure's message.
void RunWithProgress(const std::string& FailurePrefix, const std::function<std::string()>& Body) {
    std::string success;
    std::string failure;
    {
        TProgressWindow progress;
        try {
            success = Body();
        } catch (const std::exception& error) {
            failure = FailurePrefix + "\r\n" + error.what();
        }
    }
    if (!failure.empty())
        ShowMsg(nullptr, failure, 3);
    else if (!success.empty())
        ShowMsg(nullptr, success, 1);
}

// ---- export ----

const char* const InsertFailed = "在表插入记录时出错";

// The keys of an export's documents that another program deleted.
class EDocumentsGone : public Exception {
public:
    explicit EDocumentsGone(std::vector<std::string> Keys) : Exception(RowGoneCauseText), Keys(std::move(Keys)) {}
    const std::vector<std::string> Keys;
};

// Refuses, before a row is copied, an export whose package would hold more
// rows in one table than any import takes; told by the table's title.
void RefuseOversizedExport(const TStrings& Keys, int Kind, const TPackageNames& Names) {
    std::vector<Int64> keys;
    for (int i = 0; i < Keys.Count(); ++i)
        if (Int64 key = 0; TryStrToInt64(Keys.Get(i), key)) keys.push_back(key);
    const auto tables = KindTables(Kind);
    for (size_t i = 0; i < tables.size(); ++i) {
        TADOQuery count(nullptr);
        count.SetConnection(DM->ADOConnection1);
        count.SQL()->SetText(std::string("select count(*) from ") + tables[i].Name + " where " +
                             DocumentColumn(tables, i) + InKeyList("Keys"));
        count.Parameters()->ParamByName("Keys")->SetValue(KeyList(keys));
        count.Open();
        if (count.Fields()[0]->AsInteger() > MaxImportedRows)
            throw Exception(TooManyExportedRowsText(i == 0 ? Names.Title : Names.TableTitle(tables[i].Name)));
    }
}

// Copies each document with its sub-table rows into a new transfer file at
// TransferFile, a table at a time, in one transaction: the file is scratch
// until it is packed.
// A failed statement is told as InsertFailed, and why where the disk or
// another program stopped it; a value no import would take (one another
// program stored) by where it lies, in Names' words; a document another
// program deleted as EDocumentsGone.
void FillTransferFile(const std::string& TransferFile, const TStrings& Keys, int Kind, const TPackageNames& Names) {
    TADOConnection* connection = DM->ADOConnection1;
    const auto tables = KindTables(Kind);
    try {
        TTransferFile transfer(connection, ApplicationFolder() + TransferFileName, TransferFile, TransferAlias);
        std::vector<std::string> keys;
        for (int i = 0; i < Keys.Count(); ++i)
            keys.push_back(Keys.Get(i));
        TTransactionGuard transaction(connection);
        {
            TCopiedKeys copied(connection, keys);
            if (std::vector<std::string> gone = copied.Missing(tables[0].Name, tables[0].Key); !gone.empty())
                throw EDocumentsGone(std::move(gone));
            std::vector<int> listings;
            for (size_t i = 0; i < tables.size(); ++i)
                listings.push_back(copied.ListRows(tables[i].Name, TransferAlias, "main", DocumentColumn(tables, i)));
            // After the key at position i the gauge shows i * 100 / the keys:
            // the keys go in runs that show one percentage, so the gauge moves
            // as it would after each key, for a statement a table and a run.
            const auto percent = [&keys](size_t Position) {
                return static_cast<int>(std::lround(Position * 100.0 / keys.size()));
            };
            for (size_t first = 0, last = 0; first < keys.size(); first = ++last) {
                while (last + 1 < keys.size() && percent(last + 1) == percent(first))
                    ++last;
                for (const int listing : listings)
                    copied.CopyRows(listing, first, last);
                frmProgress->Gauge->SetProgress(percent(last));
            }
        }
        transaction.Commit();
        for (const TTransferTable& table : tables)
            CheckImportedTable(connection, TransferAlias, table.Name, Names);
        transfer.Detach();
    } catch (const EInOutError&) {
        throw; // the file that could not be made, named
    } catch (const EImportRefused& refusal) {
        throw Exception(ExportRefusedText(refusal));
    } catch (const EDocumentsGone&) {
        throw;
    } catch (const std::exception& failure) {
        throw Exception(TextWithCause(InsertFailed, failure));
    }
}

// The package file the user names, ".ZIP" added when it has no extension;
// empty when the user cancels or keeps an existing file.
std::string ChooseExportPackage() {
    TSaveDialog dialog(nullptr);
    dialog.SetFileName("项目.zip");
    dialog.SetFilter("压缩文件|*.zip");
    if (!dialog.Execute()) return {};
    std::string package = dialog.FileName();
    if (ExtractFileExt(package).empty()) package += ".ZIP";
    // The package takes the file's place once it is written whole.
    if (FileExists(package) && !Confirm("是否覆盖本地同名文件", false)) return {};
    return package;
}

// ---- import ----

// What the package's documents are called in the messages, by kind.
std::string DocumentsName(int Kind) {
    switch (Kind) {
    case 1:
        return "中期检查表";
    case 2:
        return "验收申请";
    case 3:
        return "验收证书";
    default:
        return "此类项目";
    }
}

// A row of the package and what it becomes in the shared database.
struct TRenumberedRow {
    Variant RowId;       // its place in the transfer file
    Integer NewKey;      // its own key
    Integer DocumentKey; // its document's new key
};

struct TImportedDocument {
    Variant RowId;
    Integer PackageKey;
    Integer NewKey = 0;
};

// The rows of one kind in a package, checked whole: each table as this
// program writes it, the documents under keys of their own, every sub-table
// row under one of them.
struct TPackageRows {
    std::vector<TImportedDocument> Documents;
    // Per sub-table, in copy order: the places of its rows by package document key.
    std::vector<std::map<Integer, std::vector<Variant>>> Children;
};

TPackageRows ReadPackageRows(TADOConnection* Connection, std::span<const TTransferTable> Tables,
                             const TPackageNames& Names) {
    for (const TTransferTable& table : Tables)
        CheckImportedTable(Connection, TransferAlias, table.Name, Names);
    TPackageRows rows;
    std::set<Integer> keys;
    TADOQuery query(nullptr);
    query.SetConnection(Connection);
    query.SQL()->SetText(std::string("select rowid, ") + Tables[0].Key + " from " + TransferAlias + "." +
                         Tables[0].Name + " order by rowid");
    for (query.Open(); !query.Eof(); query.Next()) {
        TField* key = query.Fields()[1];
        if (key->IsNull() || key->AsInteger() <= 0 || !keys.insert(key->AsInteger()).second)
            throw EImportRefused(WrongKeyText);
        rows.Documents.push_back({query.Fields()[0]->Value(), key->AsInteger()});
    }
    for (size_t i = 1; i < Tables.size(); ++i) {
        auto& children = rows.Children.emplace_back();
        query.Close();
        query.SQL()->SetText(std::string("select rowid, ") + DocumentKeyColumn + ", " + Tables[i].Key + " from " +
                             TransferAlias + "." + Tables[i].Name + " order by rowid");
        for (query.Open(); !query.Eof(); query.Next()) {
            TField* document = query.Fields()[1];
            if (document->IsNull() || query.Fields()[2]->IsNull()) throw EImportRefused(WrongKeyText);
            // A row of no document in the package would be lost on the way.
            if (!keys.count(document->AsInteger())) throw EImportRefused(BrokenPackageText);
            children[document->AsInteger()].push_back(query.Fields()[0]->Value());
        }
    }
    return rows;
}

// Gives every row its new key from the receiving counter before anything is
// copied, so a new key that equals a package key still to come can never
// pull a row under the wrong document. Rows are known by their place in the
// file, not by their keys. Runs inside the import's transaction: a failed
// import gives the keys back. No key is one a stored row of its table holds,
// and a document's key has no folder yet. Each table's keys are taken in one
// step and handed out in document order, as one request a row would hand
// them out.
std::vector<std::vector<TRenumberedRow>> PlanRenumbering(TPackageRows& Package, std::span<const TTransferTable> Tables,
                                                         const std::string& BaseFolder) {
    std::vector<std::vector<TRenumberedRow>> plan(Tables.size());
    std::vector<std::vector<Integer>> keys(Tables.size());
    keys[0] = NewDocumentKeys(BaseFolder, Tables[0].Name, Tables[0].Key, Integer(Package.Documents.size()));
    for (size_t i = 1; i < Tables.size(); ++i) {
        Integer rows = 0;
        for (const auto& [document, places] : Package.Children[i - 1])
            rows += Integer(places.size());
        keys[i] = DM->GetFreeIDs(Tables[i].Name, {Tables[i].Key}, rows);
    }
    std::vector<size_t> taken(Tables.size());
    for (size_t d = 0; d < Package.Documents.size(); ++d) {
        TImportedDocument& document = Package.Documents[d];
        document.NewKey = keys[0][d];
        plan[0].push_back({document.RowId, document.NewKey, document.NewKey});
        for (size_t i = 1; i < Tables.size(); ++i)
            for (const Variant& row : Package.Children[i - 1][document.PackageKey])
                plan[i].push_back({row, keys[i][taken[i]++], document.NewKey});
    }
    return plan;
}

// Stages each document's attachment folder: the unpacked files named after
// its package key, renamed to its new key. A file that names no document of
// the package stays behind. The document's row in Table is the witness that
// the folder belongs to committed rows. A document without files gets its
// folder made in place: nothing lies at its new key (NewDocumentKeys).
void StageAttachments(TImportStaging& Staging, const std::string& BaseFolder, const TPackageRows& Package,
                      const TTransferTable& Table) {
    const std::string database = DM->ADOConnection1->DatabaseFileName();
    for (const TImportedDocument& document : Package.Documents) {
        const std::string packageKey = IntToStr(document.PackageKey);
        const std::string newKey = IntToStr(document.NewKey);
        const TImportWitness witness{database, Table.Name, {{Table.Key, newKey}}};
        const std::vector<std::string> entries = Staging.EntriesOf(packageKey);
        if (entries.empty()) {
            Staging.EnsureFolder(BaseFolder + newKey, witness);
            continue;
        }
        const std::string folder = Staging.StageFolder(BaseFolder + newKey, witness);
        // The key ends at the first "@"; the file's own name may hold more.
        for (const std::string& entry : entries)
            Staging.MoveEntry(entry, folder, newKey + entry.substr(packageKey.size()));
    }
}

// Copies the planned rows under their new keys into the shared database;
// every row must arrive.
void CopyIntoSharedDatabase(TADOConnection* Connection, std::span<const TTransferTable> Tables,
                            const std::vector<std::vector<TRenumberedRow>>& Plan) {
    for (size_t i = 0; i < Tables.size(); ++i) {
        std::map<std::string, std::string> values{{DocumentKeyColumn, ":DocumentKey"}};
        if (KeyedApartFromDocument(Tables[i])) values[Tables[i].Key] = ":NewKey";
        TADOCommand copy(nullptr);
        copy.SetConnection(Connection);
        copy.SetPrepared(true); // it runs once a row
        copy.SetCommandText(
            CopyRowsByNameSQL(Connection, Tables[i].Name, "main", TransferAlias, "rowid = :RowId", values));
        TParameters* parameters = copy.Parameters();
        for (const TRenumberedRow& row : Plan[i]) {
            parameters->ParamByName("RowId")->SetValue(row.RowId);
            parameters->ParamByName("DocumentKey")->SetValue(row.DocumentKey);
            if (KeyedApartFromDocument(Tables[i])) parameters->ParamByName("NewKey")->SetValue(row.NewKey);
            if (copy.Execute() != 1) throw EImportRefused(BrokenPackageText);
        }
    }
}

// Checks the package whole, then adds its documents of Kind under new keys
// in one transaction of the shared connection, their folders placed inside
// it; raises EImportRefused, or what failed, having changed nothing.
void ImportPackage(const std::string& BaseFolder, const std::string& Package, int Kind, const TPackageNames& Names) {
    StartPhase("正在解压缩文件.....");
    TImportStaging staging(BaseFolder);
    staging.Unpack(Package);
    frmProgress->Gauge->SetProgress(100);

    const auto tables = KindTables(Kind);
    const std::string transferFile = staging.EntryFile(TransferFileName);
    if (tables.empty() || transferFile.empty()) throw EImportRefused(NoDocumentsText(DocumentsName(Kind)));
    TADOConnection* connection = DM->ADOConnection1;
    const auto attached = AttachImportedFile(connection, transferFile, TransferAlias, WrongStructureText);
    StartPhase("正在重新整理压缩包中的文件.....");
    TPackageRows rows = ReadPackageRows(connection, tables, Names);
    if (rows.Documents.empty()) throw EImportRefused(NoDocumentsText(DocumentsName(Kind)));
    staging.Reserve(connection);
    TTransactionGuard transaction(connection);
    const auto plan = PlanRenumbering(rows, tables, BaseFolder);
    StageAttachments(staging, BaseFolder, rows, tables[0]);
    frmProgress->Gauge->SetProgress(100);
    StartPhase("正在导入数据.....");
    // Every document without files gets a folder: they are made while the
    // rows are copied.
    staging.BeginPlace();
    CopyIntoSharedDatabase(connection, tables, plan);
    staging.Place();
    staging.Commit(connection, transaction);
    frmProgress->Gauge->SetProgress(100);
}

} // namespace

bool ExportProjects(const std::string& BaseFolder, const TStrings& Keys, int Kind, const TPackageNames& Names,
                    const std::function<std::string(const std::string& Key)>& DocumentName) {
    if (Keys.Count() == 0) return true;
    bool stored = true;
    RunWithProgress("项目导出出错：", [&] {
        const std::string base = AbsoluteFolder(BaseFolder);
        RefuseOversizedExport(Keys, Kind, Names);
        StartPhase("正在获取项目的附件列表.....");
        TPackagedFiles attachments;
        for (int i = 0; i < Keys.Count(); ++i)
            attachments.Add(base + Keys.Get(i), Keys.Get(i));
        frmProgress->Gauge->SetProgress(100);
        const std::string package = ChooseExportPackage();
        if (package.empty()) return std::string();

        const std::string transferFile = base + ExportWorkFolder + PathDelim + TransferFileName;
        StartPhase("正在进行数据导出.....");
        try {
            FillTransferFile(transferFile, Keys, Kind, Names);
        } catch (const EDocumentsGone& gone) {
            stored = false;
            std::vector<std::string> names;
            for (const std::string& key : gone.Keys)
                names.push_back(DocumentName ? DocumentName(key) : key);
            throw Exception(NamingQuestion(RowGoneCauseText, names));
        }
        frmProgress->Gauge->SetProgress(100);

        attachments.Write(package, transferFile);
        return std::string("项目导出成功");
    });
    return stored;
}

void ImportProject(const std::string& BaseFolder, int Kind, const TPackageNames& Names) {
    RunWithProgress("项目导入出错：", [&] {
        const std::string base = AbsoluteFolder(BaseFolder);
        TOpenDialog dialog(nullptr);
        dialog.SetFilter("压缩文件|*.zip");
        if (!dialog.Execute()) return std::string();
        const std::string package = dialog.FileName();
        if (!FileExists(package)) throw Exception("压缩文件路径不正确，请确保存存在该文件");
        try {
            ImportPackage(base, package, Kind, Names);
        } catch (const std::exception& failure) {
            // A database's or the file system's own message is for no user.
            throw EImportRefused(ImportFailureText(failure));
        }
        return std::string("项目导入成功");
    });
}

} // namespace SysPublic
