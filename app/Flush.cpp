// The data update. A copy of the template is staged as the import of a
// file, checked, filled from the user's file (attached read-only, so the
// transaction is the copy's alone) with every row counted in, and then put
// over the user's file by the staging's renames, on the disk: at every
// moment one complete database is there, and an interrupted update leaves
// the old one. It waits for imports into the user's database, and they for
// it, as imports wait for each other.
#include "app/Flush.h"

#include "app/ApplicationFolder.h"
#include "app/Code.h"
#include "app/DataModule.h"
#include "app/DatabaseCopy.h"
#include "app/ImportedTables.h"
#include "app/Main.h"
#include "app/UserAccount.h"
#include "app/WriteFailure.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageQueue.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char* const TemplateFile = "maindata.mdb";
// Where earlier versions filled the template.
const char* const TemporaryFile = "tempmaindata.mdb";
const char* const UserAlias = "userdata";

Integer RowCount(TADOConnection* Connection, const std::string& Schema, const std::string& Table) {
    TADOQuery count(nullptr);
    count.SetConnection(Connection);
    count.SQL()->SetText("select count(*) from " + SQLQuotedName(Schema) + "." + SQLQuotedName(Table));
    count.Open();
    return count.Fields()[0]->AsInteger();
}

// The template brings its own layout, so it is checked against itself: tables
// and indexes only (no view that never ends, no trigger that changes the rows
// copied in), each table within bounds, and no user's rows of its own.
void CheckTemplate(TADOConnection* Connection) {
    TADOQuery objects(nullptr);
    objects.SetConnection(Connection);
    objects.SQL()->SetText("select type, name from main.sqlite_master");
    std::vector<std::string> tables;
    for (objects.Open(); !objects.Eof(); objects.Next()) {
        const std::string type = objects.Fields()[0]->AsString();
        if (type == "table")
            tables.push_back(objects.Fields()[1]->AsString());
        else if (type != "index")
            throw EImportRefused(WrongStructureText);
    }
    const TPackageNames names = CodeTableNames();
    for (const std::string& table : tables) {
        const int rows = CheckImportedTable(Connection, "main", table, names, "main");
        if (rows != 0 && (table == "pass" || table == "KJJHSB")) throw EImportRefused(WrongStructureText);
    }
}

} // namespace

Tfrmflush::Tfrmflush(TComponent* AOwner) : TfrmPop(AOwner) {
    TFormBuilder build(this);
    SetName("frmflush");
    SetBorderStyle(bsDialog);
    SetCaption("强制更新");
    SetClientWidth(320);
    SetClientHeight(136);

    Label1 = build.Control<TLabel>(this, "Label1", {16, 20, 130, 13}, "请输入您登陆的口令：");

    EdtPass = build.Control<TEdit>(this, "EdtPass", {150, 16, 150, 21});
    EdtPass->SetMaxLength(12);
    EdtPass->SetPasswordChar(U'*');
    EdtPass->SetTabOrder(0);

    btn_ok = build.Control<TButton>(this, "btn_ok", {144, 48, 75, 25}, "确定");
    btn_ok->SetTabOrder(1);
    btn_ok->OnClick = [this](TObject* Sender) { btn_okClick(Sender); };

    btn_cancel = build.Control<TButton>(this, "btn_cancel", {226, 48, 75, 25}, "取消");
    btn_cancel->SetTabOrder(2);
    btn_cancel->OnClick = [this](TObject* Sender) { btn_cancelClick(Sender); };

    lab_showflush = build.Control<TLabel>(this, "lab_showflush", {16, 84, 290, 13}, "");

    Gauge = build.Control<TGauge>(this, "Gauge", {16, 102, 288, 20});
    Gauge->SetMinValue(0);
    Gauge->SetMaxValue(100);
    Gauge->SetForeColor(clNavy);
    Gauge->SetBackColor(clInfoBk);

    FlatPainter1->SetActive(true);
    SetActiveControl(EdtPass);
}

bool Tfrmflush::DoFlush(TADOConnection* Connection) {
    lab_showflush->SetCaption("正在进行数据导出，请稍候。。。");
    Gauge->SetProgress(0);
    ProcessMessages();

    const std::string userFile = ExpandFileName(Connection->DatabaseFileName());
    FailureReason.clear();
    try {
        const std::string left = ExtractFilePath(userFile) + TemporaryFile;
        if (FileExists(left) && !DeleteFile(left)) throw EInOutError("cannot delete " + left);
        TImportStaging staging(ExtractFilePath(userFile));
        staging.Reserve(userFile);
        const std::string temporary = staging.StageCopy(ApplicationFolder() + TemplateFile, userFile);
        {
            TADOConnection filled(nullptr);
            filled.SetConnectionString(DatabaseConnectionString(temporary));
            filled.SetLoginPrompt(false);
            filled.Open();
            CheckTemplate(&filled);
            const auto attached = AttachImportedFile(&filled, userFile, UserAlias, WrongStructureText);
            auto query = std::make_unique<TADOQuery>(nullptr);
            query->SetConnection(&filled);
            query->SQL()->SetText(std::string("select KJJHSBID from ") + UserAlias + ".KJJHSB");
            query->Open();
            TADOCommand copy(nullptr);
            copy.SetConnection(&filled);
            copy.SetCommandText(CopyRowsByNameSQL(&filled, "KJJHSB", "main", UserAlias, "KJJHSBID = :KJJHSBID"));
            const std::string copyPass = CopyRowsByNameSQL(&filled, "pass", "main", UserAlias);
            const int count = query->RecordCount();

            TTransactionGuard transaction(&filled);
            for (int i = 0; !query->Eof(); ++i) {
                copy.Parameters()->ParamByName("KJJHSBID")->SetValue(query->Fields()[0]->Value());
                copy.Execute();
                query->Next();
                Gauge->SetProgress(static_cast<int>(std::lround(i * 100.0 / count)));
            }
            filled.Execute(copyPass);
            for (const char* table : {"KJJHSB", "pass"})
                if (RowCount(&filled, UserAlias, table) != RowCount(&filled, "main", table))
                    throw EImportRefused(ImportFailedText);
            transaction.Commit();
            query.reset();
            attached->Detach();
        }
        Connection->Close();
        // The new file takes the old one's place by a rename, on the disk
        // before the update says it is done; the old one goes with the
        // staging folder.
        staging.Place();
        staging.Keep();
        Connection->Open();
        Gauge->SetProgress(100);
        return true;
    } catch (const std::exception& failure) {
        const auto* value = dynamic_cast<const EWrongValue*>(&failure);
        FailureReason = value ? "更新模板中 " + value->Place + " 不正确" : DiskFailureText(failure);
        try {
            if (!Connection->Connected()) Connection->Open();
        } catch (const std::exception&) {
            // The old file is still there; the caller's next statement reports it.
        }
        return false;
    }
}

void Tfrmflush::btn_okClick(TObject*) {
    const std::string password = Trim(EdtPass->Text());
    if (password.empty()) return;
    bool matches = false;
    {
        TScreenCursorScope hourGlass(crHourGlass);
        matches = UserPasswordMatches(frmMain->adocon, frmMain->UserCode, password);
    }
    if (!matches) {
        MessageBox(Handle(), "您输入的密码不正确", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // An edit on the old file is stored there, or dropped, before the update
    // starts; one the user keeps ends the update, nothing changed.
    bool canClose = true;
    Fire(OnUserDatabaseCloseQuery, this, canClose);
    if (!canClose) {
        Close();
        return;
    }
    bool updated = false;
    {
        TScreenCursorScope hourGlass(crHourGlass);
        updated = DoFlush(frmMain->adocon);
    }
    if (updated)
        MessageBox(Handle(), "数据强制更新成功！", "提示", MB_OK | MB_ICONINFORMATION);
    else
        MessageBox(Handle(), "数据强制更新失败！" + (FailureReason.empty() ? "" : "\r" + FailureReason), "提示",
                   MB_OK | MB_ICONERROR);
    Fire(OnUserDatabaseReopened, this);
    Close();
}

void Tfrmflush::btn_cancelClick(TObject*) {
    Close();
}
