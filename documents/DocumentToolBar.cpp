// The dataset tool bar of the document windows and the sub-table editors,
// with the guard of their edits.
#include "documents/DocumentToolBar.h"

#include "app/DataModule.h"
#include "app/DeletedRows.h"
#include "app/SysPublic.h"
#include "app/WriteFailure.h"
#include "dbgrid/DBGrid.h"
#include "platform/data/ADODB.h"
#include "platform/data/DB.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBActns.h"
#include "platform/ui/Forms.h"

#include <string>

namespace {
constexpr int ButtonWidth = 60;
constexpr int ButtonHeight = 36;
} // namespace

TDataSetToolBar BuildDataSetToolBar(TFormBuilder& Build, TCustomForm* Form, TDataSource* Source) {
    TDataSetToolBar bar{};
    bar.ActionList1 = Build.Component<TActionList>("ActionList1");
    struct TActionRow {
        TAction** Action;
        TDataSetAction* Made;
        const char* Name;
        const char* Caption;
        TEditRelation Relation;
    };
    const TActionRow rows[] = {
        {&bar.DataSetInsert2, new TDataSetInsert(Form), "DataSetInsert2", "新建(&N)", TEditRelation::Waits},
        {&bar.DataSetEdit2, new TDataSetEdit(Form), "DataSetEdit2", "修改(&M)", TEditRelation::Waits},
        {&bar.DataSetDelete2, new TDataSetDelete(Form), "DataSetDelete2", "删除(&D)", TEditRelation::Ends},
        {&bar.DataSetPost2, new TDataSetPost(Form), "DataSetPost2", "保存(&S)", TEditRelation::Stores},
        {&bar.DataSetCancel2, new TDataSetCancel(Form), "DataSetCancel2", "取消(&C)", TEditRelation::Ends},
        {&bar.DataSetRefresh2, new TDataSetRefresh(Form), "DataSetRefresh2", "刷新(&R)", TEditRelation::Waits},
    };
    bar.EditGuard = std::make_unique<TEditGuard>(bar.ActionList1, [Source] {
        const TDataSetState state = Source->DataSet()->State();
        return state == dsInsert || state == dsEdit;
    });
    for (const TActionRow& row : rows) {
        row.Made->SetName(row.Name);
        row.Made->SetCaption(row.Caption);
        row.Made->SetCategory("Dataset");
        row.Made->SetActionList(bar.ActionList1);
        row.Made->SetDataSource(Source);
        bar.EditGuard->Declare(row.Made, row.Relation);
        *row.Action = row.Made;
    }
    bar.DataSetPost2->OnExecute = [Source](TObject*) { StoreEdit(Source->DataSet()); };
    bar.Find = Build.Action(bar.ActionList1, "Find", "查找", scNone);
    bar.Find->SetVisible(false);
    bar.EditGuard->Declare(bar.Find, TEditRelation::Untouched);

    bar.ToolBar2 = Build.Control<TToolBar>(Form, "ToolBar2");
    bar.ToolBar2->SetAlign(alTop);
    bar.ToolBar2->SetFlat(true);
    bar.ToolBar2->SetShowCaptions(true);
    bar.ToolBar2->SetButtonWidth(ButtonWidth);
    bar.ToolBar2->SetButtonHeight(ButtonHeight);
    bar.ToolBar2->SetHeight(ButtonHeight + 2);
    // The record pictures go in the order of the buttons shown.
    bar.ToolBar2->SetImages(DM->ImageList1);
    int left = 0;
    int number = 1;
    int image = 0;
    for (TAction* action : {bar.DataSetInsert2, bar.DataSetEdit2, bar.DataSetDelete2, bar.DataSetPost2,
                            bar.DataSetCancel2, bar.DataSetRefresh2, bar.Find}) {
        if (action->Visible()) action->SetImageIndex(image++);
        auto* button = Build.Control<TToolButton>(bar.ToolBar2, "ToolButton" + std::to_string(number++),
                                                  {left, 0, ButtonWidth, ButtonHeight});
        button->SetAction(action);
        if (action->Visible()) left += ButtonWidth;
    }
    bar.ToolButton9 =
        Build.Control<TToolButton>(bar.ToolBar2, "ToolButton9", {left, 0, ButtonWidth, ButtonHeight}, "退出(&E)");
    bar.ToolButton9->SetImageIndex(image);
    bar.ToolButton9->OnClick = [Form](TObject*) { Form->Close(); };
    return bar;
}

namespace {

// Runs Write, a write of the window's dataset: true when it happened, or may
// have. What the data layer raised is told in a box of the window's kind, in
// Words, after RowGone (when given) for a row another program deleted; a
// refusal of a check or of an editor, in words of its own, passes on.
template <class TWrite> bool Told(const TWriteWords& Words, TWrite Write, const std::function<void()>& RowGone = {}) {
    try {
        Write();
        return true;
    } catch (const EDatabaseError& failure) {
        if (RowGone && dynamic_cast<const EDatabaseRowGone*>(&failure)) RowGone();
        TellWriteFailure(Words, failure);
        return IsUndecided(failure);
    }
}

} // namespace

void TellWriteFailure(const TWriteWords& Words, const std::exception& Failure) {
    // A warning for a write that may have happened, an error otherwise.
    SysPublic::ShowMsg(nullptr, WriteFailureText(Words, Failure), IsUndecided(Failure) ? 2 : 3);
}

bool StoreEdit(TDataSet* DataSet, const std::function<void()>& RowGone) {
    const auto post = [DataSet] { DataSet->Post(); };
    return Told(SaveWords, post, RowGone);
}

void CancelEdit(TCustomADODataSet* DataSet) {
    bool stored = true;
    // Read under the edit: the cancel itself then shows it, once.
    if (DataSet->State() == dsEdit) RereadAfterWrite([DataSet, &stored] { stored = DataSet->RefreshRecord(); });
    DataSet->Cancel();
    if (!stored) RereadAfterWrite([DataSet] { DataSet->Requery(); });
}

Integer NewRowKey(TDataSet* DataSet, const std::function<Integer()>& Draw) {
    try {
        return Draw();
    } catch (const EDatabaseError& failure) {
        DataSet->Cancel();
        TellWriteFailure(NewWords, failure);
        Abort();
    }
}

void DeleteCurrentRow(TDataSet* DataSet) {
    Told(DeleteWords, [DataSet] { DataSet->Delete(); });
}

void RouteListKeys(TcvDBGrid* List, const TDataSetToolBar& Bar) {
    List->OnKeyDown = [Delete = Bar.DataSetDelete2, Guard = Bar.EditGuard.get()](TObject*, Word& Key,
                                                                               TShiftState Shift) {
        if (Key == VK_ESCAPE && Guard->Pending()) {
            Key = 0;
        } else if (Key == VK_DELETE && Shift.Contains(ssCtrl)) {
            Key = 0;
            Delete->Execute();
        }
    };
}
