// What the document windows and the sub-table editors share: the tool bar of
// the standard dataset actions with its exit button, and the guard that every
// action of the window passes while a row is being edited.
#pragma once

#include "app/WriteFailure.h"
#include "documents/EditGuard.h"
#include "platform/rtl/Types.h"
#include "platform/ui/FormBuilder.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

class TAction;
class TActionList;
class TCustomADODataSet;
class TCustomForm;
class TDataSet;
class TDataSource;
class TToolBar;
class TToolButton;
class TcvDBGrid;

// The windows inherit these parts, so they carry the names the windows give them.
struct TDataSetToolBar {
    TActionList* ActionList1 = nullptr;
    TAction* DataSetInsert2 = nullptr;
    TAction* DataSetEdit2 = nullptr;
    TAction* DataSetDelete2 = nullptr;
    TAction* DataSetPost2 = nullptr;
    TAction* DataSetCancel2 = nullptr;
    TAction* DataSetRefresh2 = nullptr;
    TAction* Find = nullptr; // invisible, does nothing
    TToolBar* ToolBar2 = nullptr;
    TToolButton* ToolButton9 = nullptr; // 退出(&E)
    // An edit is pending while Source's dataset inserts or edits.
    std::unique_ptr<TEditGuard> EditGuard;
};

// Actions on Source, buttons in the order insert, edit, delete, post, cancel,
// refresh, find, exit; the exit button closes Form. The actions are declared
// to the guard: 保存 stores the edit, 取消 and 删除 end it, find leaves it
// alone, the others wait for it. 保存 runs StoreEdit.
TDataSetToolBar BuildDataSetToolBar(TFormBuilder& Build, TCustomForm* Form, TDataSource* Source);

// 保存 of DataSet's edit: true when the edit has ended, stored. A failure of
// the write is told with its cause and keeps the edit (false); a commit that
// may not last is told as undecided and ends the edit all the same. A
// refusal of a check or of an editor passes on. Where another program
// deleted the row, or what it belongs to, RowGone (when given) runs before
// the box: the window reads again what it shows.
bool StoreEdit(TDataSet* DataSet, const std::function<void()>& RowGone = {});
// 取消 of DataSet's edit. After 修改 the row is read again, so the pages,
// the list's row and the next 修改 start from it as stored now (another
// program may have saved it meanwhile); where another program deleted it,
// the list is read again. A read that fails leaves the row as it was.
void CancelEdit(TCustomADODataSet* DataSet);
// The key of DataSet's new row (新建), drawn by Draw from the id counter. A
// draw that fails ends the insert, the list as before it, is told as
// StoreEdit tells a failure, and aborts.
Integer NewRowKey(TDataSet* DataSet, const std::function<Integer()>& Draw);
// 删除 of DataSet's current row, a failure told as StoreEdit tells it.
void DeleteCurrentRow(TDataSet* DataSet);
// Tells Failure of a window's write in Words (WriteFailureText), as a
// warning where the write may have happened, an error otherwise.
void TellWriteFailure(const TWriteWords& Words, const std::exception& Failure);

// The keys of the window's List that would go past the tool bar and its
// guard: Ctrl+Del runs 删除 (the list's own delete takes the row alone,
// after a question of its own), and Esc leaves a pending edit alone (the
// list's own drops it unasked; 取消 ends it). Takes List's OnKeyDown.
void RouteListKeys(TcvDBGrid* List, const TDataSetToolBar& Bar);

// The component Name of Owner as a T; raises EComponentError when there is none.
template <class T> T* NamedComponent(const TComponent* Owner, const std::string& Name) {
    auto* component = dynamic_cast<T*>(Owner->FindComponent(Name));
    if (!component) throw EComponentError("No control named " + Name);
    return component;
}
