// The project application window's actions: the record lifecycle from New to
// Exit (nothing reaches the database before Save), the pre-filling of a new
// application from the user's profile, and the three maintenance actions,
// which are the main window's own.
#include "documents/Request.h"

#include "app/DataModule.h"
#include "app/DeletedRows.h"
#include "app/Main.h"
#include "app/Message.h"
#include "app/SysPublic.h"
#include "app/WriteFailure.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormBuilder.h"

#include <functional>
#include <typeinfo>

namespace {

// Profile columns in the order they are copied; a code selects its item.
enum class TCopy { Text, Code };
struct TProfileColumn {
    const char* Column;
    const char* Control;
    TCopy How;
};
const TProfileColumn ProfileColumns[] = {
    {"XMFZRXM1", "edt_XMFZRXM1", TCopy::Text},
    {"XMFZRXB1", "ccb_XMFZRXB1", TCopy::Code},
    {"XMFZRCSN1", "met_XMFZRCSN1", TCopy::Text},
    {"XMFZRXL1", "ccb_XMFZRXL1", TCopy::Code},
    {"XMFZRXW1", "ccb_XMFZRXW1", TCopy::Code},
    {"XMFZRZC1", "ccb_XMFZRZC1", TCopy::Code},
    {"XMFZRLXDH1", "edt_XMFZRLXDH1", TCopy::Text},
    {"DWMC", "edt_DWMC", TCopy::Text},
    {"DWDZ", "edt_DWDZ", TCopy::Text},
    {"YZBM", "edt_YZBM", TCopy::Text},
    {"DWLB", "ccb_DWLB", TCopy::Code},
    {"ZJJGLB", "ccb_ZJJGLB", TCopy::Code},
    {"YTLX", "ccb_YTLX", TCopy::Code},
    {"DWSZSDM", "ccb_DWSZSDM", TCopy::Code},
    {"DWFZR", "edt_DWFZR", TCopy::Text},
    {"DWFZRZWZC", "edt_DWFZRZWZC", TCopy::Text},
    {"DWFZRLXDH", "edt_DWFZRLXDH", TCopy::Text},
    {"HTTP", "edt_HTTP", TCopy::Text},
};

// The groups whose plain edits start a new application at "0".
const char* const CountGroups[] = {"GroupBox16", "GroupBox7", "gpb_xmreny", "gpb_xmqwork", "gpb_xmjf", "gpb_cddwjcxy"};

} // namespace

void TfrmRequest::BuildActions(TFormBuilder& Build) {
    ActionList1 = Build.Component<TActionList>("ActionList1");
    // The list's actions work on the list's current row, which during 新建
    // is not the application on the pages: what writes to a row or its
    // folder, moves the list or reads the stored row for the pages waits for
    // 保存 or 取消; what only reads a file leaves the edit alone.
    constexpr TEditRelation Waits = TEditRelation::Waits;
    constexpr TEditRelation Untouched = TEditRelation::Untouched;
    struct TActionRow {
        TAction** Action;
        const char* Name;
        const char* Category;
        const char* Caption;
        void (TfrmRequest::*Execute)(TObject*);
        TEditRelation Relation;
    };
    const TActionRow actions[] = {
        {&DatasetInsert, "DatasetInsert", "Dataset", "新建(&N)", &TfrmRequest::DatasetInsertExecute, Waits},
        {&DatasetDelete, "DatasetDelete", "Dataset", "删除(&D)", &TfrmRequest::DatasetDeleteExecute,
         TEditRelation::Ends},
        {&DatasetEdit, "DatasetEdit", "Dataset", "修改(&M)", &TfrmRequest::DatasetEditExecute, Waits},
        {&DatasetPost, "DatasetPost", "Dataset", "保存(&S)", &TfrmRequest::DatasetPostExecute, TEditRelation::Stores},
        {&DatasetCancel, "DatasetCancel", "Dataset", "取消(&C)", &TfrmRequest::DatasetCancelExecute,
         TEditRelation::Ends},
        {&DatasetRefresh, "DatasetRefresh", "Dataset", "刷新(&R)", &TfrmRequest::DatasetRefreshExecute, Waits},
        {&ActionOutProject, "ActionOutProject", "InOutData", "导出项目", &TfrmRequest::ActionOutProjectExecute, Waits},
        {&ActionOutAllProject, "ActionOutAllProject", "InOutData", "导出所有项目",
         &TfrmRequest::ActionOutAllProjectExecute, Waits},
        {&ActionInProject, "ActionInProject", "InOutData", "导入项目", &TfrmRequest::ActionInProjectExecute, Waits},
        {&ActionOutTask, "ActionOutTask", "InOutData", "导出任务书", &TfrmRequest::ActionOutTaskExecute, Untouched},
        {&ActionInTask, "ActionInTask", "InOutData", "导入任务书", &TfrmRequest::ActionInTaskExecute, Waits},
        {&ActionOpenTask, "ActionOpenTask", "InOutData", "打开任务书", &TfrmRequest::ActionOpenTaskExecute, Untouched},
        {&ActionDeleteTask, "ActionDeleteTask", "InOutData", "删除任务书", &TfrmRequest::ActionDeleteTaskExecute,
         Waits},
        {&ActionOutAttachment, "ActionOutAttachment", "InOutData", "导出附件", &TfrmRequest::ActionOutAttachmentExecute,
         Untouched},
        {&ActionInAttachment, "ActionInAttachment", "InOutData", "导入附件", &TfrmRequest::ActionInAttachmentExecute,
         Waits},
        {&ActionOpenAttachment, "ActionOpenAttachment", "InOutData", "打开附件",
         &TfrmRequest::ActionOpenAttachmentExecute, Untouched},
        {&ActionDeleteAttachment, "ActionDeleteAttachment", "InOutData", "删除附件",
         &TfrmRequest::ActionDeleteAttachmentExecute, Waits},
        {&ActionOpenInfo, "ActionOpenInfo", "InOutData", "打开信息表", &TfrmRequest::ActionOpenInfoExecute, Waits},
        {&ActionInfo, "ActionInfo", "Maintain", "信息维护", &TfrmRequest::ActionInfoExecute, Untouched},
        {&ActionCode, "ActionCode", "Maintain", "代码维护", &TfrmRequest::ActionCodeExecute, Untouched},
        // The update asks the close question once the password is right.
        {&ActionUpdate, "ActionUpdate", "Maintain", "强制更新", &TfrmRequest::ActionUpdateExecute, TEditRelation::Asks},
    };
    EditGuard = std::make_unique<TEditGuard>(ActionList1, [this] { return ModifiedFlag; });
    for (const TActionRow& row : actions) {
        *row.Action = Build.Action(ActionList1, row.Name, row.Caption, scNone);
        (*row.Action)->SetCategory(row.Category);
        (*row.Action)->OnExecute = [this, execute = row.Execute](TObject* Sender) { (this->*execute)(Sender); };
        EditGuard->Declare(*row.Action, row.Relation);
    }

    ToolBar2->SetImages(DM->ImageList1);
    const std::pair<TToolButton*, TAction*> buttons[] = {{tbInsert, DatasetInsert}, {tbEdit, DatasetEdit},
                                                         {tbDelete, DatasetDelete}, {tbSave, DatasetPost},
                                                         {tbCancel, DatasetCancel}, {tbRefresh, DatasetRefresh}};
    // The picture goes on the action: its link gives the button the action's.
    int image = 0;
    for (const auto& [button, action] : buttons) {
        action->SetImageIndex(image++);
        button->SetAction(action);
    }
    tbExit->SetImageIndex(image);
    tbExit->OnClick = [this](TObject* Sender) { tbExitClick(Sender); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
}

void TfrmRequest::PrefillFromProfile() {
    TADOQuery profile(nullptr);
    profile.SetConnection(frmMain->adocon);
    profile.SQL()->SetText("select * from pass");
    profile.Open();
    auto value = [&profile](const char* column) {
        return profile.IsEmpty() ? std::string() : profile.FieldByName(column)->Value().AsString();
    };
    for (const TProfileColumn& column : ProfileColumns)
        if (column.How == TCopy::Text)
            Named<TCustomEdit>(column.Control)->SetText(value(column.Column));
        else
            SelectCode(Named<TCodeComboBox>(column.Control), value(column.Column));
    if (!value("DWSZSDM").empty()) FillDistrictBox(value("DWSZSDM"));
    SelectCode(ccb_DWSZXQDM, value("DWSZXQDM"));
    edt_XMFZRXM2Exit(edt_XMFZRXM2);
    for (const char* group : CountGroups) {
        auto* box = Named<TWinControl>(group);
        for (int i = 0; i < box->ControlCount(); ++i)
            if (auto* edit = box->Controls(i); typeid(*edit) == typeid(TEdit)) static_cast<TEdit*>(edit)->SetText("0");
    }
}

void TfrmRequest::DatasetInsertExecute(TObject*) {
    // The id comes first: a month without free ids creates nothing and
    // leaves the shown row as it was.
    const std::string id = MakeApplicationId();
    if (id.empty()) return;
    ClearControls(pgc_main);
    CurrentId = id;
    CurrentIdIsNew = true;
    PrefillFromProfile();
    ccb_JSLYDM->SetColor(cl3DLight);
    ccb_XKLYDM->SetColor(cl3DLight);
    SetBrowsing(false);
}

void TfrmRequest::DatasetEditExecute(TObject*) {
    // The edit starts from the application as stored now, whatever the
    // pages held and whatever the list read before another copy saved it.
    const auto stored = StoredApplication(ListText("KJJHSBID"));
    if (stored->IsEmpty()) {
        TellRowGone("修改失败");
        return;
    }
    ShowRow(stored.get());
    SetControlsEditable(pgc_main, true);
    SetBrowsing(false);
}

std::vector<std::pair<std::string, std::string>> TfrmRequest::PickedApplications() {
    std::vector<std::pair<std::string, std::string>> picked;
    const auto take = [this, &picked] {
        if (const std::string id = ListText("KJJHSBID"); !id.empty()) picked.emplace_back(id, ListText("XMMC"));
    };
    const std::vector<std::string> rows = cvDBGrid1->ActedOnRows();
    if (rows.empty()) return picked;
    // Read unseen, and the list left where the user left it.
    const TDisableControlsScope unseen(qry_main);
    const std::string shown = qry_main->Bookmark();
    for (const std::string& row : rows) {
        qry_main->SetBookmark(row);
        take();
    }
    qry_main->SetBookmark(shown);
    return picked;
}

void TfrmRequest::DatasetDeleteExecute(TObject*) {
    const auto picked = PickedApplications();
    if (picked.empty()) {
        SysPublic::ShowMsg(nullptr, "请选择记录", 1);
        return;
    }
    std::vector<std::string> names;
    SysPublic::TDocumentFiles folders;
    for (const auto& [id, name] : picked) {
        names.push_back(name.empty() ? id : name);
        folders.emplace_back(ApplicationFolderOf(id), names.back());
    }
    if (Box(SysPublic::NamingQuestion("确定删除所选择内容吗？", names), MB_YESNO | MB_ICONINFORMATION) != IDYES) return;
    // Before anything goes: the folder of a task book or an attachment the
    // word processor holds would come back with its next save.
    if (!SysPublic::FoldersFree(folders, std::bind_front(&TfrmRequest::Box, this))) return;
    // A delete that may have happened shows the list as stored, and then says so.
    std::string undecided;
    try {
        TWaitMessage wait(DeletingText);
        // Every picked row goes with its folder, or none does.
        TDeletedRows rows{"KJJHSB", "KJJHSBID", {}};
        for (const auto& [id, name] : picked)
            rows.Keys.push_back(StrToInt64(id));
        DeleteRowsAndFolders(frmMain->adocon, {rows}, ExtractFilePath(UserDbPath), rows);
    } catch (const std::exception& failure) {
        if (!IsUndecided(failure)) {
            Box(WriteFailureText(DeleteWords, failure), MB_ICONERROR);
            return;
        }
        undecided = WriteFailureText(DeleteWords, failure);
    }
    RereadAfterWrite([this] { RequeryOn({}); });
    if (undecided.empty())
        Box("数据删除成功", MB_ICONINFORMATION);
    else
        Box(undecided, MB_ICONWARNING);
    SetBrowsing(true);
}

TSaveOutcome TfrmRequest::StoreApplication() {
    const TSaveOutcome outcome = SaveApplication();
    if (outcome == TSaveOutcome::Refused) return outcome;
    const std::string folder = ApplicationFolderOf(CurrentId);
    if (!DirectoryExists(folder)) CreateDir(folder);
    ModifiedFlag = false;
    return outcome;
}

void TfrmRequest::DatasetPostExecute(TObject*) {
    const TSaveOutcome outcome = StoreApplication();
    if (outcome == TSaveOutcome::Refused) return;
    // Reopening the list loads its first row, which replaces CurrentId.
    RereadAfterWrite([this, id = std::string(CurrentId)] { RequeryOn(id); });
    if (outcome == TSaveOutcome::Saved) Box("数据保存成功", MB_ICONINFORMATION);
    SetBrowsing(true);
    ModifiedFlag = false;
}

void TfrmRequest::DatasetCancelExecute(TObject*) {
    // What was typed goes: the pages show the application as stored now.
    // Where another copy saved or deleted it since the list read it, the
    // list is read again, on it.
    const std::string id = ListText("KJJHSBID");
    ShowListedRow();
    if (id.empty()) return;
    RereadAfterWrite([this, &id] {
        const auto stored = RowValues(StoredApplication(id).get());
        if (stored.empty() || !ChangedColumn(RowValues(qry_main), stored).empty()) RequeryOn(id);
    });
}

void TfrmRequest::DatasetRefreshExecute(TObject*) {
    // Read whole before the list lets go of what it shows: a read refused
    // (the database replaced under this copy) leaves the list as it was.
    if (qry_main->Active())
        RequeryOn({});
    else
        qry_main->Open();
}

void TfrmRequest::tbExitClick(TObject*) {
    Close();
}

void TfrmRequest::FormClose(TObject* Sender, TCloseAction& Action) {
    if (EditGuard->RefusedWhilePending()) {
        Action = caNone;
        return;
    }
    qry_main->Close();
    TfrmRequestBase::FormClose(Sender, Action);
}

void TfrmRequest::ActionInfoExecute(TObject* Sender) {
    frmMain->ActionInfoExecute(Sender);
}

void TfrmRequest::ActionCodeExecute(TObject* Sender) {
    frmMain->ActionCodeExecute(Sender);
}

void TfrmRequest::ActionUpdateExecute(TObject* Sender) {
    frmMain->ActionUpdateExecute(Sender);
}
