// Packages of project applications: a flat zip of a filled copy of the
// program's iodata.mdb and the applications' files (TPackagedFiles). The
// transfer file is attached to the user connection by its absolute path, rows
// are copied by column name and every value is bound; the progress window,
// attachments and queries are released by guards on every path.
#include "documents/Request.h"

#include "app/ApplicationFolder.h"
#include "app/DataModule.h"
#include "app/DatabaseCopy.h"
#include "app/ImportStaging.h"
#include "app/ImportedTables.h"
#include "app/Main.h"
#include "app/PackagedFiles.h"
#include "app/Progress.h"
#include "app/SysPublic.h"
#include "app/WriteFailure.h"
#include "documents/RequestFields.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MessageQueue.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace {

const char* const TransferFileName = "iodata.mdb";
const char* const TransferAlias = "iodata";
const char* const PackageFilter = "压缩文件|*.zip";
const char* const ApplicationsName = "项目申报书";
const char* const TransferUnreadable = "连接导入数据库失败，该操作终止，请尝试再次导入";
const char* const BoxCaption = "提示";
const char* const ExportFailedText = "数据导出失败，请重新导出";

void StartPhase(const std::string& Title) {
    frmProgress->lblTitle->SetCaption(Title);
    frmProgress->Gauge->SetProgress(0);
    ProcessMessages();
}

void ShowProgress(size_t Done, size_t Count) {
    frmProgress->Gauge->SetProgress(static_cast<int>(std::lround(Done * 100.0 / Count)));
}

// A box owned by the active window, as the main window's are.
int ActiveWindowBox(const std::string& Text, UINT Flags) {
    return Application->MessageBox(Text, BoxCaption, Flags);
}

int MainWindowBox(const std::string& Text, UINT Flags) {
    return MessageBox(frmMain->Handle(), Text, BoxCaption, Flags);
}

// The export's failure, and why: no package is left behind.
void ExportFailed(TProgressWindow& Progress, const std::exception& Failure) {
    Progress.Close();
    MainWindowBox(ExportFailedText + std::string("\r") + Failure.what(), MB_OK | MB_ICONERROR);
}

// An id as this program stores it: ten decimal digits, the month and four more.
bool IsApplicationId(const std::string& Id) {
    return Id.size() == 10 && Id[0] != '0' &&
           std::all_of(Id.begin(), Id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An application of a package: its row in the transfer file, its id there
// and here, and the entry of its task book.
struct TPackagedApplication {
    Variant RowId;
    std::string OldId;
    std::string NewId;
    std::string TaskBookEntry;
};

} // namespace

void TfrmRequest::ActionOutProjectExecute(TObject*) {
    std::vector<std::string> rows = cvDBGrid1->ActedOnRows();
    // With no row highlighted the grid names the current one, which is not
    // what the pages show while they hold an application not stored yet.
    if (!FBrowsing && cvDBGrid1->SelectedCount() == 0) rows.clear();
    std::vector<std::string> ids;
    try {
        // The last of them stays current; the pages load it alone.
        const TDisableControlsScope unseen(qry_main);
        for (const std::string& row : rows) {
            qry_main->SetBookmark(row);
            ids.push_back(ListText("KJJHSBID"));
        }
    } catch (const EAbort&) {
        // The list refused to move off unsaved input: nothing is exported.
        return;
    }
    if (ids.empty()) {
        SysPublic::ShowMsg(nullptr, SysPublic::NothingToExportText, 1);
        return;
    }
    ExportApplications(ids);
}

void TfrmRequest::ActionOutAllProjectExecute(TObject*) {
    if (Box("确定全部导出所有数据吗？", MB_YESNO | MB_ICONINFORMATION) != IDYES) return;
    TADOQuery all(nullptr);
    all.SetConnection(frmMain->adocon);
    all.SQL()->SetText("select KJJHSBID from KJJHSB");
    std::vector<std::string> ids;
    for (all.Open(); !all.Eof(); all.Next())
        ids.push_back(all.Fields()[0]->AsString());
    ExportApplications(ids);
}

void TfrmRequest::ExportApplications(const std::vector<std::string>& Ids) {
    if (Ids.empty()) return;
    // No import takes a package of more: refused before a row is checked.
    if (Ids.size() > size_t(MaxImportedRows)) {
        MainWindowBox(ExportFailedText + std::string("\r") + TooManyExportedRowsText(RequestPackageNames().Title),
                      MB_OK | MB_ICONERROR);
        return;
    }
    const std::string userFolder = IncludeTrailingPathDelimiter(ExpandFileName(ExtractFilePath(UserDbPath)));
    TProgressWindow progress;
    // Applications another program deleted: nothing is packed, the list is
    // read again, and the box names them as the list did.
    std::vector<std::string> gone;
    const auto refuseGone = [this, &progress, &gone] {
        std::vector<std::string> names;
        {
            const TDisableControlsScope unseen(qry_main);
            for (const std::string& id : gone)
                names.push_back(qry_main->Locate("KJJHSBID", Variant(id), {loCaseInsensitive}) ? ListText("XMMC") : id);
        }
        RequeryOn({});
        ExportFailed(progress, Exception(SysPublic::NamingQuestion(RowGoneCauseText, names)));
    };
    StartPhase("正在进行数据完整性检测，请稍候。。。");
    TCompletenessCheck check;
    std::string singleName;
    TPackagedFiles applicationFiles;
    for (size_t i = 0; i < Ids.size(); ++i) {
        const std::string& id = Ids[i];
        if (!check.Stored(id)) {
            gone.push_back(id);
            continue;
        }
        if (!check.Complete(id)) {
            qry_main->Locate("KJJHSBID", Variant(id), {loCaseInsensitive});
            progress.Close();
            // The number the list shows in its 序号 column for this row.
            ActiveWindowBox("项目\"" + ListText("XMMC") + "\"\r位于项目序号第 " + IntToStr(qry_main->RecNo()) +
                                " 号导出数据检测不完整，请保证信息全部填写并保存",
                            MB_OK | MB_ICONINFORMATION);
            return;
        }
        const std::string name = check.Row()->FieldByName("XMMC")->AsString();
        const std::string taskBook = check.Row()->FieldByName("RWSWJM")->AsString();
        if (!FileExists(TaskBookFileOf(id, taskBook))) {
            progress.Close();
            ActiveWindowBox("项目”" + name + "“没有任务书，无法导出", MB_OK | MB_ICONERROR);
            // A stale file name goes, so the list and menus tell the truth;
            // read again, the list stays on the application named, as the
            // other task-book actions leave it.
            Execute("update KJJHSB set RWSWJM='' where KJJHSBID=:id", {{"id", IdValue(id)}});
            RequeryOn(id);
            return;
        }
        if (Ids.size() == 1) singleName = name;
        try {
            applicationFiles.Add(userFolder + id, id);
        } catch (const std::exception& failure) {
            ExportFailed(progress, failure);
            return;
        }
        ShowProgress(i, Ids.size());
    }
    if (!gone.empty()) {
        refuseGone();
        return;
    }
    frmProgress->Gauge->SetProgress(100);

    TSaveDialog dialog(nullptr);
    const bool everyRow = static_cast<Integer>(Ids.size()) == qry_main->RecordCount();
    dialog.SetFileName(Ids.size() == 1 && !everyRow ? singleName + ".ZIP" : "项目申报.ZIP");
    dialog.SetFilter(PackageFilter);
    if (!dialog.Execute()) return;
    std::string package = dialog.FileName();
    if (ExtractFileExt(package).empty()) package += ".ZIP";
    StartPhase("正在进行数据导出，请稍候。。。");
    // The package takes the file's place once it is written whole.
    if (FileExists(package) && ActiveWindowBox("有文件存在，是否覆盖？", MB_YESNO | MB_ICONWARNING) != IDYES) return;

    const std::string transferFile = userFolder + ExportWorkFolder + PathDelim + TransferFileName;
    try {
        TTransferFile transfer(frmMain->adocon, ApplicationFolder() + TransferFileName, transferFile, TransferAlias);
        TADOCommand copy(nullptr);
        copy.SetConnection(frmMain->adocon);
        copy.SetPrepared(true); // it runs once an application
        copy.SetCommandText(CopyRowsByNameSQL(frmMain->adocon, "KJJHSB", TransferAlias, "main", "KJJHSBID=:id"));
        for (size_t i = 0; i < Ids.size(); ++i) {
            TTransactionGuard transaction(frmMain->adocon);
            copy.Parameters()->ParamByName("id")->SetValue(IdValue(Ids[i]));
            // Deleted since it was checked, while the package was named.
            if (copy.Execute() == 0) gone.push_back(Ids[i]);
            transaction.Commit();
            ShowProgress(i, Ids.size());
        }
        // A value another program stored that no import takes: no package.
        CheckImportedTable(frmMain->adocon, TransferAlias, "KJJHSB", RequestPackageNames(), "main",
                           RequestByteLimits());
        transfer.Detach();
    } catch (const EImportRefused& refusal) {
        ExportFailed(progress, Exception(ExportRefusedText(refusal)));
        return;
    } catch (const EInOutError& failure) {
        ExportFailed(progress, failure); // the file that could not be made, named
        return;
    } catch (const EDatabaseReplaced& failure) {
        ExportFailed(progress, failure); // the other copy's update, while the package was named
        return;
    } catch (const std::exception& failure) {
        progress.Close();
        MainWindowBox(TextWithCause(ExportFailedText, failure), MB_OK | MB_ICONERROR);
        return;
    }
    if (!gone.empty()) {
        refuseGone();
        return;
    }

    try {
        applicationFiles.Write(package, transferFile);
    } catch (const std::exception& failure) {
        ExportFailed(progress, failure);
        return;
    }
    frmProgress->Gauge->SetProgress(100);
    progress.Close();
    MainWindowBox("数据导出成功", MB_OK | MB_ICONINFORMATION);
}

void TfrmRequest::ActionInProjectExecute(TObject*) {
    TOpenDialog dialog(nullptr);
    dialog.SetFilter(PackageFilter);
    if (!dialog.Execute()) return;
    const std::string package = dialog.FileName();
    if (!FileExists(package)) {
        ActiveWindowBox("压缩文件路径不正确，请确保存在该文件", MB_OK | MB_ICONERROR);
        return;
    }
    const std::string userFolder = IncludeTrailingPathDelimiter(ExpandFileName(ExtractFilePath(UserDbPath)));
    std::string result;
    {
        TProgressWindow progress;
        try {
            result = ImportApplications(package, userFolder);
        } catch (const EImportRefused& refusal) {
            progress.Close();
            Box(refusal.Message(), MB_ICONERROR);
            return;
        } catch (const EAbort&) {
            return; // told already
        } catch (const std::exception& failure) {
            progress.Close();
            Box(ImportFailureText(failure), MB_ICONERROR);
            return;
        }
    }
    RereadAfterWrite([this] { qry_main->Requery(); });
    RefreshMainMenu();
    Box(result, MB_ICONINFORMATION);
}

std::string TfrmRequest::ImportApplications(const std::string& Package, const std::string& UserFolder) {
    StartPhase("正在解开压缩文件，请梢侯。。。");
    TImportStaging staging(UserFolder);
    staging.OnUnpacked = [](int Done, int Entries) { ShowProgress(size_t(Done), size_t(Entries)); };
    staging.Unpack(Package);
    frmProgress->Gauge->SetProgress(100);
    StartPhase("正在处理压缩文件，请梢侯。。。");

    const std::string transferFile = staging.EntryFile(TransferFileName);
    if (transferFile.empty()) throw EImportRefused(NoDocumentsText(ApplicationsName));
    TADOConnection* connection = frmMain->adocon;
    const auto attached = AttachImportedFile(connection, transferFile, TransferAlias, TransferUnreadable);
    const int rowCount =
        CheckImportedTable(connection, TransferAlias, "KJJHSB", RequestPackageNames(), "main", RequestByteLimits());
    if (rowCount == 0) throw EImportRefused(NoDocumentsText(ApplicationsName));

    // The package's applications in file order, each with its task book.
    std::vector<TPackagedApplication> applications;
    std::set<std::string> packageIds;
    TADOQuery rows(nullptr);
    rows.SetConnection(connection);
    rows.SQL()->SetText(std::string("select rowid, KJJHSBID from ") + TransferAlias + ".KJJHSB order by rowid");
    for (rows.Open(); !rows.Eof(); rows.Next()) {
        const std::string id = rows.Fields()[1]->IsNull() ? std::string() : rows.Fields()[1]->AsString();
        if (!IsApplicationId(id)) throw EImportRefused(WrongKeyText);
        if (!packageIds.insert(id).second) throw EImportRefused(BrokenPackageText);
        TPackagedApplication application{rows.Fields()[0]->Value(), id, id, {}};
        // The task book by its own name; a package of another system may
        // spell it in other letter case, but then once only. Beside the
        // real one, another spelling is an attachment put there by hand.
        const std::string taskBook = SysPublic::TaskBookFileName(id);
        std::vector<std::string> spellings;
        for (const std::string& entry : staging.EntriesOf(id))
            if (LowerCase(entry) == LowerCase(taskBook)) spellings.push_back(entry);
        if (std::find(spellings.begin(), spellings.end(), taskBook) != spellings.end())
            application.TaskBookEntry = taskBook;
        else if (spellings.size() == 1)
            application.TaskBookEntry = spellings[0];
        else
            throw EImportRefused(BrokenPackageText);
        applications.push_back(application);
    }
    rows.Close();

    // Every new id is known before anything is written: unique against the
    // stored rows, every package id and every id drawn before it. Chosen in
    // the transaction that stores the rows, once another import into this
    // user (another process) has ended, so no two choose the same ids.
    staging.Reserve(connection);
    TTransactionGuard transaction(connection);
    int renumbered = 0;
    std::set<std::string> reserved = packageIds;
    for (TPackagedApplication& application : applications) {
        if (Count("select count(*) from KJJHSB where KJJHSBID=:id", "id", IdValue(application.OldId)) == 0) continue;
        application.NewId = MakeApplicationId(reserved);
        if (application.NewId.empty()) throw EAbort(); // the month's ids are used up: told, nothing stored
        reserved.insert(application.NewId);
        ++renumbered;
    }

    // Each application's files in a folder of its own that replaces the one
    // of its id (an earlier folder without a row) when the rows are in; a
    // file that names no application of the package stays behind.
    for (size_t i = 0; i < applications.size(); ++i) {
        const TPackagedApplication& application = applications[i];
        const std::string folder =
            staging.StageFolder(UserFolder + application.NewId,
                                {connection->DatabaseFileName(), "KJJHSB", {{"KJJHSBID", application.NewId}}});
        for (const std::string& entry : staging.EntriesOf(application.OldId))
            staging.MoveEntry(entry, folder,
                              entry == application.TaskBookEntry
                                  ? SysPublic::TaskBookFileName(application.NewId)
                                  : application.NewId + entry.substr(application.OldId.size()));
        ShowProgress(i, applications.size());
    }

    TADOCommand copy(nullptr);
    copy.SetConnection(connection);
    copy.SetPrepared(true); // it runs once an application
    copy.SetCommandText(CopyRowsByNameSQL(connection, "KJJHSB", "main", TransferAlias, "rowid=:row",
                                          {{"KJJHSBID", ":new"}, {"RWSWJM", ":taskbook"}}));
    for (const TPackagedApplication& application : applications) {
        copy.Parameters()->ParamByName("row")->SetValue(application.RowId);
        copy.Parameters()->ParamByName("new")->SetValue(IdValue(application.NewId));
        copy.Parameters()->ParamByName("taskbook")->SetValue(SysPublic::TaskBookFileName(application.NewId));
        if (copy.Execute() != 1) throw EImportRefused(BrokenPackageText);
    }
    staging.Place();
    staging.Commit(connection, transaction);
    frmProgress->Gauge->SetProgress(100);
    std::string result = "项目导入成功，共导入 " + IntToStr(Integer(applications.size())) + " 个项目";
    if (renumbered > 0) result += "\r其中 " + IntToStr(renumbered) + " 个项目的编号已被使用，已改用新编号导入";
    return result;
}
