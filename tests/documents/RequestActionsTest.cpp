// The record lifecycle of the project application window driven through its
// actions: New, Save, Cancel, Delete, and the guards that keep unsaved input
// from being scrolled, refreshed or closed away.
#include "tests/dbgrid/GridByHand.h"
#include "tests/documents/RequestWorld.h"

#include "platform/rtl/DateTime.h"
#include "platform/ui/Colors.h"
#include "platform/ui/MessageBoxCodes.h"
#include "tests/support/FileContents.h"
#include "tests/support/InstallationSnapshot.h"
#include "tests/support/UndeletableFile.h"

#include <filesystem>
#include <memory>

namespace {

class RequestActionsTest : public ::testing::Test, public RequestWorld {
protected:
    bool Editing() const { return Form->DatasetPost->Enabled() && !Form->DatasetInsert->Enabled(); }
    bool Browsing() const { return !Form->DatasetPost->Enabled() && Form->DatasetInsert->Enabled(); }
    // End in the list: the arrows belong to the window, which walks its
    // controls with them.
    void ListEnd() const {
        Form->cvDBGrid1->SetFocus();
        ProcessMessages();
        uitest::Type(Form->cvDBGrid1, VK_END);
    }
    void Wheel() const { gridtest::WheelDown(Form->cvDBGrid1); }
    std::vector<std::string> Highlighted() const { return gridtest::HighlightedTexts(Form->cvDBGrid1, "XMMC"); }
};

TEST_F(RequestActionsTest, NewMakesAnIdPrefillsTheProfileAndStartsEditing) {
    Exec("update pass set XMFZRXM1='王五', XMFZRXB1='2', DWLB='6', DWSZSDM=(select min(DQDM) from xzqhdm where "
         "pxzqhid is null)");
    Type("edt_XMMC", "旧的名称");
    Form->ModifiedFlag = false;
    Form->DatasetInsert->Execute();
    EXPECT_EQ(Form->CurrentId.size(), 10u);
    EXPECT_EQ(Form->CurrentId.substr(0, 6), FormatDateTime("yyyymm", Now()));
    EXPECT_TRUE(Form->CurrentIdIsNew);
    const std::vector<std::pair<const char*, const char*>> shown = {
        {"edt_XMMC", ""},       {"edt_DWMC", "测试单位"}, {"edt_YZBM", "012345"}, {"edt_XMFZRXM1", "王五"},
        {"ccb_XMFZRXB1", "女"}, {"edt_XMZTZ", "0"},       {"edt_CDDWZGZRS", "0"}, {"edt_XMRYZS", "0"},
        {"edt_ZLSQFM", "0"},    {"edt_YTRJF", "0"},       {"edt_XMFZRLXDH2", ""},
    };
    for (const auto& [control, text] : shown)
        EXPECT_EQ(Named(control)->Text(), text) << control;
    EXPECT_GT(Form->ccb_DWSZXQDM->Items()->Count(), 0);
    EXPECT_EQ(Form->ccb_JSLYDM->Color(), cl3DLight);
    EXPECT_TRUE(Form->ModifiedFlag);
    EXPECT_TRUE(Editing());
    EXPECT_EQ(Column("select count(*) from KJJHSB"), std::vector<std::string>{"0"});
}

// The pictures stay on the buttons as the actions follow the dataset's state.
TEST_F(RequestActionsTest, TheToolButtonsKeepTheirRecordPicturesThroughEditing) {
    const auto pictures = [this] {
        std::vector<int> shown;
        for (int i = 0; i < Form->ToolBar2->ButtonCount(); ++i)
            if (Form->ToolBar2->Buttons(i)->Visible()) shown.push_back(Form->ToolBar2->Buttons(i)->ImageIndex());
        return shown;
    };
    const std::vector<int> expected{0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(pictures(), expected) << "browsing";
    Form->DatasetInsert->Execute();
    EXPECT_EQ(pictures(), expected) << "editing";
}

TEST_F(RequestActionsTest, SaveStoresTheRowMakesItsFolderAndShowsItInTheList) {
    Insert("2026110001", "早先的项目");
    Refresh();
    FillComplete();
    Form->DatasetPost->Execute();
    EXPECT_EQ(Dialogs.Boxes().back().Text, "数据保存成功");
    EXPECT_EQ(Stored("XMMC"), "节水灌溉技术");
    EXPECT_TRUE(std::filesystem::is_directory(UserFolder + "2026120001"));
    EXPECT_EQ(Form->qry_main->FieldByName("KJJHSBID")->AsString(), "2026120001");
    EXPECT_EQ(Form->LoadedName, "节水灌溉技术");
    EXPECT_TRUE(Browsing());
    EXPECT_FALSE(Form->ModifiedFlag);

    // The stored row is edited, renamed and saved once more.
    Form->DatasetEdit->Execute();
    Type("edt_XMMC", "改名后的项目");
    Form->DatasetPost->Execute();
    EXPECT_EQ(Dialogs.Boxes().back().Text, "数据保存成功");
    EXPECT_EQ(Stored("XMMC"), "改名后的项目");
    EXPECT_EQ(Column("select count(*) from KJJHSB"), std::vector<std::string>{"2"});
}

// 退出 while the unsaved input lies behind another window: the program stays,
// and the window that holds the input comes forward with its box focused.
TEST_F(RequestActionsTest, ExitBringsTheUnsavedInputForwardWithItsBoxFocused) {
    Insert("2026120001", "甲");
    Refresh();
    Form->DatasetEdit->Execute();
    Type("edt_DWMC", "改过的单位");
    std::unique_ptr<TForm> inFront(new TForm(frmMain));
    inFront->SetFormStyle(fsMDIChild);
    inFront->Show();
    ProcessMessages();
    ASSERT_EQ(frmMain->ActiveMDIChild(), inFront.get());
    const size_t before = Dialogs.Boxes().size();
    Dialogs.Answers = {IDOK};
    EXPECT_FALSE(frmMain->CloseQuery());
    ProcessMessages();
    EXPECT_EQ(BoxesSince(before), (std::vector<std::string>{"您真的要退出系统吗？", "请先保存或取消数据"}));
    EXPECT_EQ(frmMain->ActiveMDIChild(), Form);
    EXPECT_EQ(uitest::FocusedControl(), Named("edt_DWMC"));
    EXPECT_EQ(Named("edt_DWMC")->Text(), "改过的单位");
}

TEST_F(RequestActionsTest, ARefusedSaveKeepsEditingWithTheInput) {
    FillComplete();
    Empty("edt_XMMC");
    Form->DatasetPost->Execute();
    EXPECT_NE(Dialogs.Boxes().back().Text, "数据保存成功");
    EXPECT_TRUE(Editing());
    EXPECT_TRUE(Form->ModifiedFlag);
    EXPECT_EQ(Named("edt_DWMC")->Text(), "测试单位");
    EXPECT_EQ(Column("select count(*) from KJJHSB"), std::vector<std::string>{"0"});
}

TEST_F(RequestActionsTest, ScrollRefreshAndCloseWaitForSaveOrCancel) {
    Insert("2026120001", "甲");
    Insert("2026120002", "乙");
    Refresh();
    Form->DatasetEdit->Execute();
    Type("edt_DWMC", "改过的单位");
    const std::pair<const char*, std::function<void()>> attempts[] = {
        {"scroll", [this] { ListEnd(); }},
        {"a wheel notch, told once", [this] { Wheel(); }},
        {"refresh", [this] { Form->DatasetRefresh->Execute(); }},
        {"close",
         [this] {
             Form->tbExit->Click();
             ProcessMessages();
         }},
    };
    for (const auto& [what, attempt] : attempts) {
        SCOPED_TRACE(what);
        const size_t before = Dialogs.Boxes().size();
        attempt();
        EXPECT_EQ(BoxesSince(before), std::vector<std::string>{"请先保存或取消数据"});
        ASSERT_EQ(frmRequest, Form);
        EXPECT_EQ(Form->qry_main->RecNo(), 1);
        EXPECT_EQ(Named("edt_DWMC")->Text(), "改过的单位");
    }
    // Cancelled, the pages show the stored row, the list moves again and
    // loads the next; then the window closes.
    Form->DatasetCancel->Execute();
    EXPECT_TRUE(Browsing());
    EXPECT_EQ(Named("edt_DWMC")->Text(), "");
    ListEnd();
    EXPECT_EQ(Form->qry_main->RecNo(), 2);
    EXPECT_EQ(Named("edt_XMMC")->Text(), "乙");
    Form->tbExit->Click();
    ProcessMessages();
    EXPECT_EQ(frmRequest, nullptr);
    Form = nullptr;
}

TEST_F(RequestActionsTest, ClosingTheListWithUnsavedInputAsksWhatToDo) {
    struct TCase {
        const char* What;
        int Answer;
        bool NameGiven;
        bool ListOpen;
        const char* Stored;
    };
    const TCase cases[] = {
        {"cancel keeps the list and the input", IDCANCEL, true, true, "<no row>"},
        {"no closes without saving", IDNO, true, false, "<no row>"},
        {"yes saves", IDYES, true, false, "节水灌溉技术"},
        {"a refused save keeps the list", IDYES, false, true, "<no row>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Exec("delete from KJJHSB");
        Form->ModifiedFlag = false;
        Refresh();
        FillComplete();
        if (!c.NameGiven) Empty("edt_XMMC");
        Dialogs.Answers = {c.Answer};
        const size_t before = Dialogs.Boxes().size();
        try {
            Form->qry_main->Close();
        } catch (const EAbort&) {
        }
        ASSERT_GT(Dialogs.Boxes().size(), before);
        EXPECT_EQ(Dialogs.Boxes()[before].Text, "保存修改吗？");
        EXPECT_EQ(Dialogs.Boxes()[before].Caption, "项目申报");
        EXPECT_EQ(Form->qry_main->Active(), c.ListOpen);
        EXPECT_EQ(Stored("XMMC"), c.Stored);
        if (c.ListOpen) {
            EXPECT_EQ(Named("edt_DWMC")->Text(), "测试单位");
        }
        Dialogs.Answers.clear();
    }
}

TEST_F(RequestActionsTest, DeleteRemovesTheRowThenItsFolderOnlyWhenConfirmed) {
    Insert("2026120001", "甲");
    Insert("2026120002", "乙");
    std::filesystem::create_directories(UserFolder + "2026120001/sub");
    Refresh();
    Dialogs.Answers = {IDNO};
    Form->DatasetDelete->Execute();
    EXPECT_EQ(Column("select count(*) from KJJHSB"), std::vector<std::string>{"2"});

    Dialogs.Answers = {IDYES};
    const size_t before = Dialogs.Boxes().size();
    Form->DatasetDelete->Execute();
    EXPECT_EQ(BoxesSince(before), (std::vector<std::string>{"确定删除所选择内容吗？\n\n甲", "数据删除成功"}));
    EXPECT_EQ(Column("select KJJHSBID from KJJHSB"), std::vector<std::string>{"2026120002"});
    EXPECT_FALSE(std::filesystem::exists(UserFolder + "2026120001"));
    EXPECT_EQ(Named("edt_XMMC")->Text(), "乙");
    EXPECT_TRUE(Browsing());
}

// The folder goes aside before the row's delete is committed: one that
// cannot (the file system holds it) fails the delete with the row, the
// folder and its files as they were, and the failure told.
TEST_F(RequestActionsTest, AnApplicationWhoseFolderCannotGoIsNotDeleted) {
    Insert("2026120001", "甲");
    WriteFileContents(UserFolder + "2026120001/2026120001@a.txt", "attachment");
    Refresh();
    const TUndeletableFile held(UserFolder + "2026120001");
    if (!held.Held()) GTEST_SKIP() << "this file system keeps no folder from being moved";
    const TInstallationSnapshot before(Program.Path());
    Dialogs.Answers = {IDYES};
    const size_t boxes = Dialogs.Boxes().size();
    Form->DatasetDelete->Execute();
    EXPECT_EQ(BoxesSince(boxes), (std::vector<std::string>{"确定删除所选择内容吗？\n\n甲", "删除失败：文件I/O错误"}));
    const TInstallationSnapshot after(Program.Path());
    EXPECT_TRUE(after == before) << after.ChangesSince(before);
    EXPECT_EQ(Named("edt_XMMC")->Text(), "甲");
}

// 取消 puts the stored application back on the pages: a cancelled text is
// neither shown nor stored by the next 修改 and 保存.
TEST_F(RequestActionsTest, CancelShowsTheStoredApplicationAndStoresNothingOfIt) {
    FillComplete();
    Form->DatasetPost->Execute();
    ASSERT_EQ(Stored("XMMC"), "节水灌溉技术");
    Form->DatasetEdit->Execute();
    Type("edt_XMMC", "取消的名称");
    Choose("ccb_JHLBDM", "10");
    Form->DatasetCancel->Execute();
    EXPECT_EQ(Named("edt_XMMC")->Text(), "节水灌溉技术");
    EXPECT_EQ(Form->ccb_JHLBDM->SelectedCode(), "01");
    Form->DatasetEdit->Execute();
    Form->DatasetPost->Execute();
    EXPECT_EQ(Dialogs.Boxes().back().Text, "数据保存成功");
    EXPECT_EQ(Stored("XMMC") + "," + Stored("JHLBDM"), "节水灌溉技术,01");
}

// A new application cancelled leaves the row the list shows and highlights,
// and 删除 takes that one, named.
TEST_F(RequestActionsTest, DeleteAfterACancelledNewTakesTheRowShown) {
    Insert("2026120001", "甲");
    Insert("2026120002", "乙");
    Refresh();
    gridtest::ClickRow(Form->cvDBGrid1, 1);
    Form->DatasetInsert->Execute();
    Form->DatasetCancel->Execute();
    EXPECT_EQ(Named("edt_XMMC")->Text(), "乙");
    EXPECT_EQ(Form->CurrentId, "2026120002");
    EXPECT_EQ(Highlighted(), std::vector<std::string>{"乙"});
    Dialogs.Answers = {IDYES};
    const size_t before = Dialogs.Boxes().size();
    Form->DatasetDelete->Execute();
    EXPECT_EQ(BoxesSince(before), (std::vector<std::string>{"确定删除所选择内容吗？\n\n乙", "数据删除成功"}));
    EXPECT_EQ(Column("select XMMC from KJJHSB"), std::vector<std::string>{"甲"});
}

// After 刷新 and after 保存 of a new application the application the pages
// show is the one highlighted, whatever was picked before: 删除 takes it.
TEST_F(RequestActionsTest, RefreshAndSaveHighlightTheApplicationShown) {
    Insert("2026110001", "甲");
    Insert("2026110002", "乙");
    Refresh();
    const auto pickBoth = [this] {
        gridtest::ClickRow(Form->cvDBGrid1, 0);
        gridtest::ClickRow(Form->cvDBGrid1, 1, MK_CONTROL);
    };
    pickBoth();
    Refresh();
    EXPECT_EQ(Highlighted(), std::vector<std::string>{Named("edt_XMMC")->Text()});

    pickBoth();
    FillComplete();
    Form->DatasetPost->Execute();
    ASSERT_EQ(Dialogs.Boxes().back().Text, "数据保存成功");
    EXPECT_EQ(Highlighted(), std::vector<std::string>{"节水灌溉技术"});
    Dialogs.Answers = {IDYES};
    Form->DatasetDelete->Execute();
    EXPECT_EQ(Column("select XMMC from KJJHSB order by XMMC"), (std::vector<std::string>{"乙", "甲"}));
}

// With several rows highlighted every one goes, after a question naming each.
TEST_F(RequestActionsTest, DeleteTakesEveryHighlightedRowNamedInTheQuestion) {
    for (const auto& [id, name] : {std::pair{"2026120001", "甲"}, {"2026120002", "乙"}, {"2026120003", "丙"}}) {
        Insert(id, name);
        std::filesystem::create_directories(UserFolder + id);
    }
    Refresh();
    gridtest::ClickRow(Form->cvDBGrid1, 0);
    gridtest::ClickRow(Form->cvDBGrid1, 2, MK_CONTROL);
    Dialogs.Answers = {IDNO};
    Form->DatasetDelete->Execute();
    EXPECT_EQ(Dialogs.Boxes().back().Text, "确定删除所选择内容吗？\n\n甲\n丙");
    EXPECT_EQ(Column("select count(*) from KJJHSB"), std::vector<std::string>{"3"});
    Dialogs.Answers = {IDYES};
    Form->DatasetDelete->Execute();
    EXPECT_EQ(Column("select XMMC from KJJHSB"), std::vector<std::string>{"乙"});
    EXPECT_TRUE(std::filesystem::exists(UserFolder + "2026120002"));
    EXPECT_FALSE(std::filesystem::exists(UserFolder + "2026120001"));
    EXPECT_FALSE(std::filesystem::exists(UserFolder + "2026120003"));
    EXPECT_EQ(Highlighted(), std::vector<std::string>{"乙"});
}

// With no application listed there is nothing to modify: 修改 is disabled
// until one is, and again once the last one is deleted.
TEST_F(RequestActionsTest, ModifyIsDisabledWhileTheListIsEmpty) {
    EXPECT_FALSE(Form->DatasetEdit->Execute());
    EXPECT_TRUE(Browsing());
    EXPECT_TRUE(Dialogs.Boxes().empty());
    Insert("2026120001", "甲");
    Refresh();
    EXPECT_TRUE(Form->DatasetEdit->Enabled());
    Dialogs.Answers = {IDYES};
    Form->DatasetDelete->Execute();
    ASSERT_EQ(Dialogs.Boxes().back().Text, "数据删除成功");
    EXPECT_FALSE(Form->DatasetEdit->Enabled());
    EXPECT_TRUE(Form->DatasetInsert->Enabled());
}

// 新建 keeps the code choices the pages show, and a kind chosen for a
// participating unit is stored whether or not the unit has a name.
TEST_F(RequestActionsTest, NewKeepsTheCodeChoicesShownAndStoresAKindWithoutAUnit) {
    const auto chosen = [this] {
        std::vector<int> indexes;
        for (const char* box :
             {"ccb_JHLBDM", "ccb_ZGBMDM", "ccb_JSLYDM", "ccb_JSLYDM_other", "ccb_XKLYDM", "ccb_CJDW1XZ", "ccb_CJDW2XZ"})
            indexes.push_back(Named<TCodeComboBox>(box)->ItemIndex());
        return indexes;
    };
    FillComplete();
    Type("edt_CJDW1", "参加单位甲");
    Choose("ccb_CJDW1XZ", "11");
    Choose("ccb_CJDW2XZ", "12");
    Form->DatasetPost->Execute();
    ASSERT_EQ(Dialogs.Boxes().back().Text, "数据保存成功");
    EXPECT_EQ(Stored("CJDW1XZ") + "," + Stored("CJDW2XZ"), "11,12");

    const std::vector<int> shown = chosen();
    Form->DatasetInsert->Execute();
    EXPECT_EQ(chosen(), shown);
    EXPECT_GT(Form->ccb_JSLYDM_other->Items()->Count(), 0);
}

} // namespace
