// The guard between a pending edit and the actions of its window. It sits in
// the action list's OnExecute, so no action of the list runs around it, and
// runs an allowed action itself, which tells it what runs while a post may
// come.
#include "documents/EditGuard.h"

#include "app/SysPublic.h"
#include "documents/DocumentToolBar.h"
#include "platform/data/DB.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"

#include <utility>

namespace {
constexpr UINT CloseQuestionFlags = MB_YESNOCANCEL | MB_ICONINFORMATION;
const char* const SaveOrCancelFirst = "请先保存或取消数据";
} // namespace

TEditGuard::TEditGuard(TActionList* List, std::function<bool()> Pending) : FList(List), FPending(std::move(Pending)) {
    FList->OnExecute = [this](TBasicAction* Action, bool& Handled) { Execute(Action, Handled); };
}

TEditGuard::~TEditGuard() {
    FList->OnExecute = nullptr;
}

void TEditGuard::Declare(TBasicAction* Action, TEditRelation Relation) {
    FRelations[Action] = Relation;
}

std::optional<TEditRelation> TEditGuard::RelationOf(const TBasicAction* Action) const {
    const auto found = FRelations.find(Action);
    if (found == FRelations.end()) return std::nullopt;
    return found->second;
}

bool TEditGuard::RefusedWhilePending() const {
    if (!Pending()) return false;
    SysPublic::ShowMsg(nullptr, SaveOrCancelFirst, 1);
    return true;
}

void TEditGuard::Execute(TBasicAction* Action, bool& Handled) {
    // The run below comes through here again: then the action does its work.
    if (Action == FRunning) return;
    Handled = true;
    const std::optional<TEditRelation> relation = RelationOf(Action);
    if ((!relation || *relation == TEditRelation::Waits) && RefusedWhilePending()) return;
    TBasicAction* const outer = FRunning;
    const bool storeAsked = FStoreAsked;
    FRunning = Action;
    FStoreAsked = relation == TEditRelation::Stores;
    const TScopeGuard restore([this, outer, storeAsked] {
        FRunning = outer;
        FStoreAsked = storeAsked;
    });
    Action->Execute();
}

bool TEditGuard::AskToEnd(const std::string& Caption, const std::function<bool()>& Store,
                          const std::function<void()>& Drop) {
    if (!Pending()) return true;
    switch (Application->MessageBox("保存修改吗？", Caption, CloseQuestionFlags)) {
    case IDYES: {
        const bool storeAsked = FStoreAsked;
        FStoreAsked = true;
        const TScopeGuard restore([this, storeAsked] { FStoreAsked = storeAsked; });
        return Store();
    }
    case IDNO:
        Drop();
        return true;
    default:
        return false;
    }
}

void TEditGuard::AskBeforeClose(TCustomForm* Form, TDataSet* DataSet) {
    const auto store = [DataSet] { return StoreEdit(DataSet); };
    // 否 ends the edit as 取消 does, so a window learns of it the one way.
    if (!AskToEnd(Form->Caption(), store, [DataSet] { DataSet->Cancel(); })) Abort();
}

void TEditGuard::RefuseUnaskedStore() const {
    if (FStoreAsked) return;
    SysPublic::ShowMsg(nullptr, SaveOrCancelFirst, 1);
    Abort();
}
