// One edit at a time. While a document or a sub-table row is being edited,
// every action of its window's action list passes this guard first: it runs
// beside the edit, waits for 保存 or 取消 (refused before it starts with the
// one message "请先保存或取消数据"), or ends the edit, as the window declared
// when it made the action. An action that was never declared waits.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

class TActionList;
class TBasicAction;
class TCustomForm;
class TDataSet;

// How an action stands to an edit in progress: of a stored row (修改) or of a
// new one (新建), which holds its key from the insert on.
enum class TEditRelation {
    Stores,    // 保存: the one action that may store the edit, or the new row
    Ends,      // 取消, or 删除 after its question: the edit goes (删除's once
               // its stored row has gone); a new row takes along what is
               // stored under its key
    Waits,     // refused while an edit of either kind is pending
    Untouched, // runs beside the edit, neither reads nor changes it, and
               // writes nothing under the row's key
    Beside,    // runs beside the edit and writes under the row's key (its
               // attachment folder): a stored row's for good at once, a new
               // row's until its insert ends without 保存
    Asks,      // its own road asks the close question before it changes anything
};

class TEditGuard {
public:
    // Pending answers whether an edit is pending. The guard takes List's
    // OnExecute, and gives it back when it goes.
    TEditGuard(TActionList* List, std::function<bool()> Pending);
    ~TEditGuard();
    TEditGuard(const TEditGuard&) = delete;
    TEditGuard& operator=(const TEditGuard&) = delete;

    void Declare(TBasicAction* Action, TEditRelation Relation);
    // What was declared for Action; nothing for an action never declared.
    std::optional<TEditRelation> RelationOf(const TBasicAction* Action) const;

    bool Pending() const { return FPending(); }
    // While an edit is pending, tells the user to save or cancel first and
    // answers true. The moves of a list and a window's close wait by it too.
    bool RefusedWhilePending() const;

    // Asks "保存修改吗？" under Caption while an edit is pending. True when the
    // caller may go on: 是 stored the edit (Store answers whether it could),
    // 否 dropped it (Drop). 取消, or a store that was refused, keep the edit.
    bool AskToEnd(const std::string& Caption, const std::function<bool()>& Store, const std::function<void()>& Drop);
    // The close question of a window over DataSet: 取消 aborts silently, 是
    // stores as 保存 does (a refused or failed store aborts), 否 cancels the
    // edit and lets the close go on.
    void AskBeforeClose(TCustomForm* Form, TDataSet* DataSet);

    // Aborts a post that neither 保存 nor the close question runs (a move of
    // the list by wheel, bar, click or keys), telling the user once.
    void RefuseUnaskedStore() const;

private:
    void Execute(TBasicAction* Action, bool& Handled);

    TActionList* FList;
    std::function<bool()> FPending;
    std::map<const TBasicAction*, TEditRelation> FRelations;
    // The action this guard runs now, and whether a store was asked for.
    TBasicAction* FRunning = nullptr;
    bool FStoreAsked = false;
};
