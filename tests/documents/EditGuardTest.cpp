// One edit at a time, over every action each document window and each
// sub-table editor has, read from its own action list, with the edit of a
// stored row (修改) pending and with a new one's (新建): an action that waits
// is refused with the one message before it shows or changes anything, one
// that runs beside the edit leaves it as it was, and writes nothing, or
// (where it runs beside) only under the row's key; only 保存, 取消 and 删除
// (after its question) may end it. An action added without saying which it
// is fails here, and waits.
#include "documents/Yssq.h"
#include "documents/Zqjcb.h"
#include "platform/ui/ActnList.h"
#include "tests/app/WhenModal.h"
#include "tests/documents/DocumentWorld.h"
#include "tests/documents/RequestWorld.h"
#include "tests/documents/SubTableWorld.h"
#include "tests/support/InstallationSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <tuple>

namespace {

const char* const SaveOrCancelFirst = "请先保存或取消数据";

// Cancels every modal window but Kept as soon as it shows: a dialog an
// action opens beside the edit is left without a choice.
class CancelModals {
public:
    explicit CancelModals(const TCustomForm* Kept) : FTimer(nullptr) {
        FTimer.SetInterval(1);
        FTimer.OnTimer = [Kept](TObject*) {
            TCustomForm* form = Screen->ActiveForm();
            if (form && form != Kept && form->Modal()) form->SetModalResult(mrCancel);
        };
    }

private:
    TTimer FTimer;
};

// A window or editor with an edit pending, as the table sees it.
struct TEditedWindow {
    const TCustomForm* Form;
    TActionList* Actions;
    const TEditGuard* Guard;
    // The edit is still pending, its typed text still on the page.
    std::function<bool()> EditIntact;
    // Below the program folder, what is stored under the edited row's key
    // (its attachment folder); none where no action writes there.
    std::string KeyFolder = "";
};

// The edit of a stored row, or of a new one.
enum class TEditKind { Edit, Insert };

std::string KindName(TEditKind Kind) {
    return Kind == TEditKind::Edit ? "Edit" : "Insert";
}

void PrintTo(TEditKind Kind, std::ostream* Out) {
    *Out << KindName(Kind);
}

// Every line of Changes names KeyFolder or a path below it.
bool AllUnder(const std::string& Changes, const std::string& KeyFolder) {
    std::istringstream lines(Changes);
    for (std::string line; std::getline(lines, line);)
        if (KeyFolder.empty() || (line.rfind(KeyFolder + ":", 0) != 0 && line.rfind(KeyFolder + "/", 0) != 0))
            return false;
    return true;
}

std::string ActionName(const TBasicAction* Action) {
    const auto* action = dynamic_cast<const TCustomAction*>(Action);
    return action && !action->Caption().empty() ? action->Caption() : Action->Name();
}

// Every action of the window is declared, and the ones that may end an edit
// are 保存 (storing it), 取消 and 删除.
void ExpectEveryActionDeclared(const TEditedWindow& Window) {
    std::map<std::string, TEditRelation> enders;
    for (int i = 0; i < Window.Actions->ActionCount(); ++i) {
        const TContainedAction* action = Window.Actions->Actions(i);
        const auto relation = Window.Guard->RelationOf(action);
        EXPECT_TRUE(relation.has_value()) << ActionName(action) << " says nothing about an edit";
        if (relation == TEditRelation::Stores || relation == TEditRelation::Ends)
            enders[ActionName(action)] = *relation;
    }
    EXPECT_EQ(enders, (std::map<std::string, TEditRelation>{{"保存(&S)", TEditRelation::Stores},
                                                            {"取消(&C)", TEditRelation::Ends},
                                                            {"删除(&D)", TEditRelation::Ends}}));
}

// Runs every action but 保存 and 取消 with the edit pending, every question
// and dialog answered No or Cancel, but those of an action that runs beside
// the edit writing under its key, answered so that it writes (the file
// dialog given a file); and checks the rule after each.
void ExpectEveryActionKeepsTheEdit(const TEditedWindow& Window, uitest::DialogRecorder& Dialogs,
                                   const std::string& ProgramFolder) {
    const CancelModals cancel(Window.Form);
    const std::string file = ProgramFolder + "附件.txt";
    std::ofstream(file) << "attached";
    for (int i = 0; i < Window.Actions->ActionCount(); ++i) {
        auto* action = dynamic_cast<TCustomAction*>(Window.Actions->Actions(i));
        const auto relation = Window.Guard->RelationOf(action);
        if (relation == TEditRelation::Stores || ActionName(action) == "取消(&C)") continue;
        SCOPED_TRACE(ActionName(action));
        ASSERT_TRUE(Window.EditIntact());
        const TInstallationSnapshot before(ProgramFolder);
        const size_t asked = Dialogs.Requests.size();
        Dialogs.Answers.assign(8, IDCANCEL);
        Dialogs.Answers.front() = IDNO; // 删除's question
        Dialogs.Files.clear();
        Dialogs.OnRequest = nullptr;
        if (relation == TEditRelation::Beside) {
            // A question answered 是, a file dialog given the file.
            Dialogs.Files = {file};
            Dialogs.OnRequest = [&Dialogs](const TDialogRequest& Request) {
                if (Request.Kind != TDialogKind::Beep)
                    Dialogs.Answers.push_front(Request.Kind == TDialogKind::MessageBox ? IDYES : IDOK);
            };
        }
        action->Update();
        const bool enabled = action->Enabled();
        try {
            action->Execute();
        } catch (const EAbort&) {
        }
        ProcessMessages();
        std::vector<std::string> shown;
        for (size_t r = asked; r < Dialogs.Requests.size(); ++r)
            shown.push_back(Dialogs.Requests[r].Text);
        if (!enabled)
            EXPECT_EQ(shown, std::vector<std::string>{}) << "disabled, it never starts";
        else if (relation == TEditRelation::Waits)
            EXPECT_EQ(shown, std::vector<std::string>{SaveOrCancelFirst}) << "refused before it starts";
        else
            EXPECT_EQ(std::count(shown.begin(), shown.end(), SaveOrCancelFirst), 0);
        EXPECT_TRUE(Window.EditIntact());
        const std::string changes = TInstallationSnapshot(ProgramFolder).ChangesSince(before);
        if (relation == TEditRelation::Beside) {
            EXPECT_NE(changes, "") << "given what it asks for, it writes";
            EXPECT_TRUE(AllUnder(changes, Window.KeyFolder)) << changes;
        } else {
            EXPECT_EQ(changes, "");
        }
    }
    Dialogs.Answers.clear();
    Dialogs.Files.clear();
    Dialogs.OnRequest = nullptr;
    std::remove(file.c_str());
}

struct TDocumentCase {
    const char* Name;
    std::function<void(DocumentWorld&)> Open;
    const char* StoredRow;
};

void PrintTo(const TDocumentCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class DocumentEditGuardTest : public DocumentWorld,
                              public ::testing::TestWithParam<std::tuple<TDocumentCase, TEditKind>> {
public:
    DocumentEditGuardTest() {
        Data.ADOConnection1->Execute(std::get<0>(GetParam()).StoredRow);
        std::get<0>(GetParam()).Open(*this);
        // As the build lays out the program folder.
        std::filesystem::create_directories(Form->BaseFolder());
    }
    TEditedWindow Edited() {
        const bool insert = std::get<1>(GetParam()) == TEditKind::Insert;
        Act(insert ? Form->DataSetInsert2 : Form->DataSetEdit2);
        Type("edt_XMMC", "未保存的名称");
        return {Form, Form->ActionList1, Form->EditGuard.get(),
                [this, insert] {
                    return State() == (insert ? dsInsert : dsEdit) && Named("edt_XMMC")->Text() == "未保存的名称";
                },
                Form->Layout().BaseFolderName + Field("NXMLXID")};
    }
};

TEST_P(DocumentEditGuardTest, EveryActionWaitsForTheEditOrLeavesIt) {
    const TEditedWindow window = Edited();
    ExpectEveryActionDeclared(window);
    ExpectEveryActionKeepsTheEdit(window, Dialogs, Program.Path());
}

// An action nobody declared is refused like one that waits.
TEST_P(DocumentEditGuardTest, AnActionNeverDeclaredWaits) {
    int runs = 0;
    TAction added(nullptr);
    added.SetActionList(Form->ActionList1);
    added.OnExecute = [&runs](TObject*) { ++runs; };
    const TEditedWindow window = Edited();
    added.Execute();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(BoxTexts().back(), SaveOrCancelFirst);
    EXPECT_TRUE(window.EditIntact());
    Act(Form->DataSetCancel2);
    added.Execute();
    EXPECT_EQ(runs, 1);
    added.SetActionList(nullptr);
}

const TEditKind EditKinds[] = {TEditKind::Edit, TEditKind::Insert};

INSTANTIATE_TEST_SUITE_P(
    Windows, DocumentEditGuardTest,
    ::testing::Combine(
        ::testing::Values(
            TDocumentCase{
                "zqjcb", [](DocumentWorld& World) { World.Open(frmMain->ActionZqjcb, frmzqjcb); },
                "insert into KORIM_NWZQJCB (ZQJCBID, NXMLXID, VXMBH, XMMC) values (100, 100, 'OLD', '旧项目')"},
            TDocumentCase{"yssq", [](DocumentWorld& World) { World.Open(frmMain->ActionYssq, frmyssq); },
                          "insert into KORIM_YSSQNB (NXMLXID, XMBH, XMMC) values (100, 'OLD', '旧项目')"},
            TDocumentCase{"yszs", [](DocumentWorld& World) { World.Open(frmMain->ActionYszs, frmyszs); },
                          "insert into KORIM_YSZSBNB (NXMLXID, XMBH, XMMC) values (100, 'OLD', '旧项目')"}),
        ::testing::ValuesIn(EditKinds)),
    [](const auto& Info) { return std::get<0>(Info.param).Name + KindName(std::get<1>(Info.param)); });

class SubTableEditGuardTest : public SubTableWorld,
                              public ::testing::TestWithParam<std::tuple<TEditorCase, TEditKind>> {};

TEST_P(SubTableEditGuardTest, EveryActionWaitsForTheEditOrLeavesIt) {
    const auto& [c, kind] = GetParam();
    const TDataSetState editing = kind == TEditKind::Insert ? dsInsert : dsEdit;
    StoreRows(c, "(50, 100, '已存')");
    const std::unique_ptr<TfrmBase> editor = Editor(c);
    const std::string required = std::string("edt_") + c.Required;
    WhenModal work([&] { return editor->Modal(); },
                   [&] {
                       Act(kind == TEditKind::Insert ? editor->DataSetInsert2 : editor->DataSetEdit2);
                       TypeInto(editor.get(), required, "X");
                       const TEditedWindow window{editor.get(), editor->ActionList1, editor->EditGuard.get(), [&] {
                                                      return editor->ADODataSet1->State() == editing &&
                                                             editor->Named(required)->Text() == "X";
                                                  }};
                       ExpectEveryActionDeclared(window);
                       ExpectEveryActionKeepsTheEdit(window, Dialogs, Program.Path());
                       Act(editor->DataSetCancel2);
                       editor->Close();
                   });
    editor->ShowModal();
}

INSTANTIATE_TEST_SUITE_P(Editors, SubTableEditGuardTest,
                         ::testing::Combine(::testing::ValuesIn(AllSubTableEditors()), ::testing::ValuesIn(EditKinds)),
                         [](const auto& Info) {
                             return std::get<0>(Info.param).Table + KindName(std::get<1>(Info.param));
                         });

class RequestEditGuardTest : public ::testing::TestWithParam<TEditKind>, public RequestWorld {};

TEST_P(RequestEditGuardTest, EveryActionWaitsForTheEditOrLeavesIt) {
    Insert("2026120001", "甲");
    Refresh();
    (GetParam() == TEditKind::Insert ? Form->DatasetInsert : Form->DatasetEdit)->Execute();
    Type("edt_ZTC2", "未保存的主题词");
    const TEditedWindow window{Form, Form->ActionList1, Form->EditGuard.get(),
                               [this] { return Form->ModifiedFlag && Named("edt_ZTC2")->Text() == "未保存的主题词"; }};
    ExpectEveryActionDeclared(window);
    ExpectEveryActionKeepsTheEdit(window, Dialogs, Program.Path());
}

INSTANTIATE_TEST_SUITE_P(Kinds, RequestEditGuardTest, ::testing::ValuesIn(EditKinds),
                         [](const auto& Info) { return KindName(Info.param); });

} // namespace
