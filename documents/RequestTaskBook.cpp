// The task book of a project application (a word-processor file in its
// folder, named in RWSWJM) and the information sheet: the template typed
// from a complete row and shown unsaved in the desktop's word processor.
#include "documents/Request.h"

#include "app/ApplicationFolder.h"
#include "app/DeletedRows.h"
#include "app/ImportStaging.h"
#include "app/Main.h"
#include "app/Message.h"
#include "app/PackagedFiles.h"
#include "app/SysPublic.h"
#include "app/WriteFailure.h"
#include "platform/office/Word.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageQueue.h"

#include <functional>
#include <set>

namespace {

const char* const BoxCaption = "提示";
const char* const SheetTemplateName = "kjprjinfotable.doc";
const char* const NoTaskBook = "该记录没有任务书";
const char* const WordFilter = "WORD文件|*.doc";
// Whether the task book's delete was committed cannot be told now; the
// next start puts the file right by the row.
const TWriteWords TaskBookDeleteWords{"删除失败", "无法确认任务书是否已删除，请重新启动程序后查看"};

// Columns the completeness check never looks at.
const std::set<std::string> ExemptColumns = {
    "DJXH",     "NEEDCHANGE", "CHANGERESULT", "LXRE_MAIL", "RWSWJM",   "ZGBMSFTJ",   "ZGBMTJYJ",   "CDDWJBXXID",
    "QYXZ1",    "QYXZ2",      "QYXZ3",        "ZJJGLB",    "YTLX",     "DWSZQYDM1",  "DWSZQYDM2",  "DWSZQYDM3",
    "YZBM",     "DWDZ",       "HTTP",         "YQCG1",     "YQCG2",    "YQCG3",      "YQCG4",      "XMFZRXM2",
    "XMFZRXB2", "XMFZRCSN2",  "XMFZRXL2",     "XMFZRXW2",  "XMFZRZC2", "XMFZRLXDH2", "XMFZRLXDH1", "YTRYJRYS",
    "YTRJF",    "DWZCTR",     "ZFBKTR",       "QTTR",      "JWHZDWMC", "GJHDQ",      "HZXS1",      "HZXS2",
    "HZXS3",    "CJDW1",      "CJDW2",        "CJDW3",     "CJDW1XZ",  "CJDW2XZ",    "CJDW3XZ"};

// The second leader's details, typed only with a name.
const std::set<std::string> SecondLeaderDetails = {"XMFZRXB2", "XMFZRCSN2", "XMFZRXL2",
                                                   "XMFZRXW2", "XMFZRZC2",  "XMFZRLXDH2"};

// Codes typed as their names, by the text the column name contains.
struct TDecodedColumn {
    const char* Contains;
    std::vector<std::pair<Integer, const char*>> Names;
};
const TDecodedColumn DecodedColumns[] = {
    {"XMFZRXL", {{1, "研究生"}, {2, "本科"}, {3, "大专"}, {9, "其他"}}},
    {"XMFZRXW", {{1, "博士"}, {2, "硕士"}, {3, "学士"}, {9, "其他"}}},
    {"XMFZRZC", {{1, "高级"}, {2, "中级"}, {3, "初级"}, {9, "其他"}}},
};

bool Contains(const std::string& Text, const char* Part) {
    return Text.find(Part) != std::string::npos;
}

std::string FieldText(TDataSet* Data, const char* Column) {
    return Data->FieldByName(Column)->AsString();
}

// Whether the visited field passes; Data stands on the row.
bool FieldComplete(TDataSet* Data, const std::string& Name, const std::string& Value) {
    if (ExemptColumns.count(Name)) return true;
    if (Name == "ZNDM") return Value.empty() || Utf8Length(Value) == 6;
    if (Name == "SBNF") return Utf8Length(Trim(Value)) == 4;
    if (Name == "JHLBDM" || Name == "JSLYDM" || Name == "XKLYDM") {
        const std::string technicalField = FieldText(Data, "JSLYDM");
        if (FieldText(Data, "JHLBDM").empty() || technicalField == "H") return false;
        return !FieldText(Data, "XKLYDM").empty() || !technicalField.empty() || !Value.empty();
    }
    if (Name == "ZTC1" || Name == "ZTC2" || Name == "ZTC3")
        return !FieldText(Data, "ZTC1").empty() || !FieldText(Data, "ZTC2").empty() || !FieldText(Data, "ZTC3").empty();
    return !Value.empty();
}

// Whether every field of Data's row passes, visited in column order: the
// first that fails ends the check.
bool RowComplete(TDataSet* Data) {
    for (TField* field : Data->Fields())
        if (!FieldComplete(Data, field->FieldName(), field->AsString())) return false;
    return true;
}

// Types Text at the bookmark Name of the active document, when it has one.
void TypeAtBookmark(TWordApplication* Word, const std::string& Name, const std::string& Text) {
    TWordDocument* document = Word->ActiveDocument();
    if (!document->BookmarkExists(Name)) return;
    document->SelectBookmark(Name);
    document->TypeText(Text);
}

} // namespace

std::unique_ptr<TADOQuery> CompletenessCheck(const std::string& Id) {
    auto query = StoredApplication(Id);
    if (query->IsEmpty()) return query;
    ProcessMessages();
    if (!RowComplete(query.get())) query->Close();
    return query;
}

TCompletenessCheck::TCompletenessCheck() {
    FQuery.SetConnection(frmMain->adocon);
    FQuery.SQL()->SetText("select * from KJJHSB");
    FQuery.Open();
    TField* id = FQuery.FieldByName("KJJHSBID");
    for (; !FQuery.Eof(); FQuery.Next())
        FRecNos[id->AsString()] = FQuery.RecNo();
}

bool TCompletenessCheck::Complete(const std::string& Id) {
    ProcessMessages();
    const auto row = FRecNos.find(Id);
    if (row == FRecNos.end()) return false;
    FQuery.SetRecNo(row->second);
    return RowComplete(&FQuery);
}

bool TfrmRequest::TaskBooksFree(const std::vector<std::pair<std::string, std::string>>& TaskBooks, bool Deleting) {
    return SysPublic::FilesFree(TaskBooks, Deleting, std::bind_front(&TfrmRequest::Box, this));
}

std::string TfrmRequest::ListText(const char* Column) const {
    return qry_main->Active() && !qry_main->IsEmpty() ? FieldText(qry_main, Column) : std::string();
}

std::string TfrmRequest::ApplicationFolderOf(const std::string& Id) const {
    return ExtractFilePath(UserDbPath) + Id;
}

std::string TfrmRequest::TaskBookFileOf(const std::string& Id, const std::string& Name) const {
    return IsPlainFileName(Name) ? ApplicationFolderOf(Id) + PathDelim + Name : std::string();
}

std::string TfrmRequest::LookupCodeName(const std::string& Table, const std::string& NameField,
                                        const std::string& KeyField, const std::string& Value) {
    TADOQuery query(nullptr);
    query.SetConnection(frmMain->adocon);
    query.SQL()->SetText("select " + SQLQuotedName(NameField) + " from " + SQLQuotedName(Table) + " where " +
                         SQLQuotedName(KeyField) + "=:value");
    // District codes are numbers; every other code table keys by text.
    Integer number = 0;
    if (Table == "XZQHDM" && TryStrToInt(Value, number))
        query.Parameters()->ParamByName("value")->SetValue(number);
    else
        query.Parameters()->ParamByName("value")->SetValue(Value);
    query.Open();
    return query.IsEmpty() ? std::string() : query.Fields()[0]->AsString();
}

void TfrmRequest::OpenWordDocument(const std::string& File, TDataSet* Data, bool Fill, bool ShowOnly) {
    TScopeGuard restoreFlag([this, flag = ModifiedFlag] { ModifiedFlag = flag; });
    TWaitMessage wait("正在开启WORD文档，请稍候");
    ProcessMessages();
    // The boxes tell how the opening ended: the wait window goes first.
    const auto noWordProcessor = [&wait] {
        wait.Close();
        MessageBox(GetActiveWindow(),
                   "您的机器里未安装Microsoft Word.\n请安装可以打开WORD文档的文字处理软件，例如 LibreOffice Writer。",
                   BoxCaption, MB_OK | MB_ICONINFORMATION);
    };
    TWordApplication* word = TWordApplication::GetOrStart();
    if (!word) {
        noWordProcessor();
        return;
    }
    // A document that is saved over its own file is that file opened as it
    // is: the user's task book is never read.
    TWordDocument* document = ShowOnly ? word->Add(File) : word->Open(File);

    if (Fill) {
        const bool secondLeader = !FieldText(Data, "XMFZRXM2").empty();
        for (TField* field : Data->Fields()) {
            const std::string name = field->FieldName();
            std::string value = field->AsString();
            if (Contains(name, "DWSZQYDM1") && value == "0") value = "1";
            if (!secondLeader && (name == "XMFZRXM2" || SecondLeaderDetails.count(name))) continue;
            // The field's or the subdivision's name, looked up: the pages
            // may hold an edit of their own and are never touched.
            if (name == "JSLYDM") value = LookupCodeName("JSLY", "JSLYMC", "JSLYDM", value);
            if (value.empty()) continue;
            Integer code = 0;
            const bool isCode = TryStrToInt(value, code);
            if (Contains(name, "XMFZRXB")) value = value == "1" ? "男" : "女";
            for (const TDecodedColumn& decoded : DecodedColumns)
                if (Contains(name, decoded.Contains) && isCode)
                    for (const auto& [number, text] : decoded.Names)
                        if (number == code) value = text;
            TypeAtBookmark(word, name, value);
        }
        if (ExtractFileName(File) == SheetTemplateName) {
            TypeAtBookmark(word, "STRJHLBDM", LookupCodeName("JHLB", "JHMC", "JHLBDM", FieldText(Data, "JHLBDM")));
            TypeAtBookmark(word, "STRZGBMDM", LookupCodeName("ZGBM", "ZGBMMC", "ZGBMDM", FieldText(Data, "ZGBMDM")));
            TypeAtBookmark(word, "STRDWSZSDM", LookupCodeName("XZQHDM", "DQMC", "DQDM", FieldText(Data, "DWSZSDM")));
            TypeAtBookmark(word, "STRDWSZXQDM", LookupCodeName("XZQHDM", "DQMC", "DQDM", FieldText(Data, "DWSZXQDM")));
        }
    }
    try {
        word->SetVisible(true);
    } catch (const EOfficeError&) {
        // The desktop could start nothing that shows it: as good as none.
        document->Close();
        noWordProcessor();
        return;
    }
    if (ShowOnly) return;
    const std::string id = ListText("KJJHSBID");
    try {
        document->SaveAs(ApplicationFolderOf(id) + PathDelim + SysPublic::TaskBookFileName(id));
    } catch (const EOfficeError&) {
        wait.Close();
        MessageBox(GetActiveWindow(), SysPublic::OpenElsewhereText, BoxCaption, MB_OK | MB_ICONQUESTION);
        document->Close();
    }
}

void TfrmRequest::ActionOpenTaskExecute(TObject*) {
    if (ListedRowGone("打开任务书失败")) return;
    const std::string taskBook = ListText("RWSWJM");
    if (taskBook.empty()) {
        Box(NoTaskBook, MB_ICONERROR);
        return;
    }
    const std::string id = ListText("KJJHSBID");
    const std::string file = TaskBookFileOf(id, taskBook);
    if (!FileExists(file)) {
        Box("文件不存在：" + ApplicationFolderOf(id) + PathDelim + VisibleFileName(taskBook), MB_ICONERROR);
        return;
    }
    if (!TaskBooksFree({{file, ListText("XMMC")}}, false)) return;
    OpenWordDocument(file, qry_main, false, false);
}

void TfrmRequest::ActionInTaskExecute(TObject*) {
    const std::string id = ListText("KJJHSBID");
    // Without a row the file would land in the user's own folder.
    if (id.empty()) return;
    TADOQuery stored(nullptr);
    stored.SetConnection(frmMain->adocon);
    stored.SQL()->SetText("select KJJHSBID,RWSWJM from KJJHSB where KJJHSBID=:id");
    stored.Parameters()->ParamByName("id")->SetValue(id);
    stored.Open();

    TOpenDialog dialog(nullptr);
    dialog.SetFilter(WordFilter);
    if (!dialog.Execute()) return;
    const std::string folder = ApplicationFolderOf(id);
    const bool replacing = !stored.IsEmpty() && !FieldText(&stored, "RWSWJM").empty();
    if (replacing && MessageBox(Handle(), "即将使用新文件替换原有文件，确定吗？", BoxCaption,
                                MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    // The new file takes the old one's place only with its name recorded:
    // a copy or an update that fails leaves the task book as it was.
    try {
        TImportStaging staging(ExtractFilePath(folder));
        staging.EnsureFolder(folder);
        // The row names the task book once the update is committed: the
        // witness that the new file stays.
        staging.StageCopy(dialog.FileName(), folder + PathDelim + SysPublic::TaskBookFileName(id),
                          {frmMain->adocon->DatabaseFileName(),
                           "KJJHSB",
                           {{"KJJHSBID", id}, {"RWSWJM", SysPublic::TaskBookFileName(id)}}});
        staging.Reserve(frmMain->adocon);
        TTransactionGuard transaction(frmMain->adocon);
        TADOCommand update(nullptr);
        update.SetConnection(frmMain->adocon);
        update.SetCommandText("update KJJHSB set RWSWJM=:name where KJJHSBID=:id");
        update.Parameters()->ParamByName("name")->SetValue(SysPublic::TaskBookFileName(id));
        update.Parameters()->ParamByName("id")->SetValue(id);
        // Another copy deleted the application: its file would lie in a
        // folder no row names.
        if (update.Execute() == 0) throw EDatabaseRowGone("The application " + id + " is gone");
        staging.Place();
        staging.Commit(frmMain->adocon, transaction);
    } catch (const EDatabaseRowGone&) {
        TellRowGone("导入任务书失败");
        return;
    } catch (const std::exception& failure) {
        // An undecided commit is told as such; a full disk, a disk error or
        // a database in use after the failure.
        Box(IsUndecided(failure) ? UndecidedImportText : TextWithCause("导入任务书失败，请尝试再次导入！", failure),
            MB_ICONERROR);
        return;
    }
    Box("导入任务书成功", MB_ICONINFORMATION);
    stored.Close();
    RereadAfterWrite([this, &id] { RequeryOn(id); });
    RefreshMainMenu();
}

void TfrmRequest::ActionOutTaskExecute(TObject*) {
    if (ListedRowGone("导出任务书失败")) return;
    const std::string taskBook = ListText("RWSWJM");
    if (taskBook.empty()) {
        Box(NoTaskBook, MB_ICONERROR);
        return;
    }
    const std::string source = TaskBookFileOf(ListText("KJJHSBID"), taskBook);
    if (!FileExists(source)) {
        Box(FileFailureText, MB_ICONERROR);
        return;
    }
    TSaveDialog dialog(nullptr);
    dialog.SetFileName(ListText("XMMC") + "任务书.DOC");
    dialog.SetFilter(WordFilter);
    if (!dialog.Execute()) return;
    std::string target = dialog.FileName();
    if (ExtractFileExt(target).empty()) target += ".doc";
    if (FileExists(target) &&
        MessageBox(Handle(), "是否覆盖本地同名文件", BoxCaption, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    if (!CopyWholeFile(source, target)) {
        // A full disk is told as every export tells it, by the file.
        Box(IsDiskFull(errno) ? DiskFullExportText + VisibleFileName(target) : std::string(FileFailureText),
            MB_ICONERROR);
        return;
    }
    Box("WORD导出成功", MB_ICONINFORMATION);
}

void TfrmRequest::ActionDeleteTaskExecute(TObject*) {
    const std::string id = ListText("KJJHSBID");
    if (id.empty()) return;
    if (MessageBox(Handle(), "即将删除所选项目任务书，确认吗？", BoxCaption, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    // The file goes aside before the row stops naming it and for good only
    // after: a kill, a power cut or a disk error at any moment leaves the
    // row with its task book, or neither. One that may have happened shows
    // the row as stored, and then says so.
    std::string undecided;
    try {
        TADOQuery stored(nullptr);
        stored.SetConnection(frmMain->adocon);
        stored.SQL()->SetText("select RWSWJM from KJJHSB where KJJHSBID=:id");
        stored.Parameters()->ParamByName("id")->SetValue(id);
        stored.Open();
        const std::string name = stored.IsEmpty() ? "" : FieldText(&stored, "RWSWJM");
        const std::string file = TaskBookFileOf(id, name);
        if (FileExists(file) && !TaskBooksFree({{file, ListText("XMMC")}}, true)) return;
        TImportStaging staging(ExtractFilePath(UserDbPath));
        if (!file.empty())
            staging.StageRemovalByUpdate(
                file, {frmMain->adocon->DatabaseFileName(), "KJJHSB", {{"KJJHSBID", id}, {"RWSWJM", ""}}});
        staging.Reserve(frmMain->adocon);
        TTransactionGuard transaction(frmMain->adocon);
        TADOCommand update(nullptr);
        update.SetConnection(frmMain->adocon);
        update.SetCommandText("update KJJHSB set RWSWJM='' where KJJHSBID=:id");
        update.Parameters()->ParamByName("id")->SetValue(id);
        if (update.Execute() == 0) throw EDatabaseRowGone("The application " + id + " is gone");
        staging.Place();
        staging.Commit(frmMain->adocon, transaction, TaskBookDeleteWords.Undecided);
    } catch (const EDatabaseRowGone&) {
        TellRowGone("删除任务书失败");
        return;
    } catch (const std::exception& failure) {
        if (!IsUndecided(failure)) {
            Box(WriteFailureText(TaskBookDeleteWords, failure), MB_ICONERROR);
            return;
        }
        undecided = WriteFailureText(TaskBookDeleteWords, failure);
    }
    RereadAfterWrite([this, &id] { RequeryOn(id); });
    RefreshMainMenu();
    if (undecided.empty())
        Box("任务书删除成功", MB_ICONINFORMATION);
    else
        Box(undecided, MB_ICONWARNING);
}

void TfrmRequest::ActionOpenInfoExecute(TObject*) {
    if (ListedRowGone("打开信息表失败")) return;
    const std::string sheetTemplate = ApplicationFolder() + "worddot" + PathDelim + SheetTemplateName;
    if (!FileExists(sheetTemplate)) {
        Box("系统未提供相应任务书模版", MB_ICONQUESTION);
        return;
    }
    const auto check = CompletenessCheck(ListText("KJJHSBID"));
    if (!check->Active() || check->IsEmpty()) {
        Box("项目信息不完整，请保证信息全部填写并保存", MB_ICONINFORMATION);
        return;
    }
    OpenWordDocument(sheetTemplate, check.get(), true, true);
}
