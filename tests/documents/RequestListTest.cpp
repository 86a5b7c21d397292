// The project application list: what the grid paints in its number and star
// columns, the menu items that follow the current row, the menus that stand
// in the main window's bar, and the forced update that reopens the list.
#include "tests/app/WhenModal.h"
#include "tests/documents/RequestWorld.h"

#include "app/Flush.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Painting.h"
#include "tests/dbgrid/GridByHand.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/InstallationSnapshot.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Each test reaches the window through Form and arranges its rows with Insert, Exec and Refresh
// from RequestWorld, so the list starts from whatever those calls leave.
class RequestListTest : public ::testing::Test, public RequestWorld {
protected:
    // What one cell looked like once the window's handler had run: its text, the canvas font
    // colour (the text's colour, not AColor), and whether the grid painted it as selected.
    struct TPaintedCell {
        std::string Text;
        TColor Colour;
        bool Selected;
    };
    // Paints the grid and returns its cells by (row, column), as the
    // window's handler left them.
    std::map<std::pair<int, int>, TPaintedCell> PaintedCells() {
        // Keyed by node index and column index, so a cell painted twice keeps only its last paint.
        std::map<std::pair<int, int>, TPaintedCell> cells;
        auto handler = Form->cvDBGrid1->OnCustomDrawCell;
        // Wraps the window's own handler: it runs first, and only then is the cell recorded, so
        // the map shows exactly what the handler decided.
        Form->cvDBGrid1->OnCustomDrawCell = [&](TObject* Sender, TCanvas* ACanvas, const TRect& ARect,
                                                TcvTreeListNode* ANode, TcvTreeListColumn* AColumn, bool ASelected,
                                                bool AFocused, bool ANewItemRow, std::string& AText, TColor& AColor,
                                                TFont* AFont, TAlignment& AAlignment, bool& ADone) {
            handler(Sender, ACanvas, ARect, ANode, AColumn, ASelected, AFocused, ANewItemRow, AText, AColor, AFont,
                    AAlignment, ADone);
            cells[{ANode->Index(), AColumn->GetIndex()}] = {AText, ACanvas->Font()->Color(), ASelected};
        };
        // Invalidating the whole client area and calling UpdateWindow paints every visible cell
        // synchronously, before the handler is put back.
        InvalidateRect(Form->cvDBGrid1->Handle(), nullptr, true);
        UpdateWindow(Form->cvDBGrid1->Handle());
        // The wrapper captures the local map by reference, so the original handler must be
        // restored before returning, or a later paint would write into a dead map.
        Form->cvDBGrid1->OnCustomDrawCell = handler;
        return cells;
    }
    // Reads the items in the order given, so the result lines up index by index with a case's
    // expected vector.
    std::vector<bool> Enabled(const std::vector<const char*>& Items) const {
        std::vector<bool> enabled;
        for (const char* item : Items)
            enabled.push_back(Named<TMenuItem>(item)->Enabled());
        return enabled;
    }
};

TEST_F(RequestListTest, EveryRowPaintsItsOwnRedNumberAndABlueStarForATaskBook) {
    // Three rows: one with a task book, one whose category 99 has no entry in the code tables, and
    // one whose task book name is set to NULL below rather than left empty.
    Insert("2026120001", "有任务书", "2026120001@科技项目设计书.doc");
    // A category that the code tables no longer hold is still listed.
    Insert("2026120002", "无任务书", "", "99");
    Insert("2026120003", "空任务书名");
    Exec("update KJJHSB set RWSWJM=null where KJJHSBID=2026120003");
    Refresh();
    ASSERT_EQ(Form->qry_main->RecordCount(), 3);
    // Makes the last row current, so the check below can show that painting every row did not move
    // the record pointer.
    Form->qry_main->Last();
    const auto cells = PaintedCells();
    const std::map<std::pair<int, int>, std::string> expected = {
        {{0, 0}, "1"}, {{1, 0}, "2"}, {{2, 0}, "3"}, {{0, 1}, "★"}, {{1, 1}, ""}, {{2, 1}, ""}, {{0, 2}, "有任务书"},
    };
    for (const auto& [cell, text] : expected) {
        SCOPED_TRACE(testing::Message() << "row " << cell.first << " column " << cell.second);
        ASSERT_TRUE(cells.count(cell));
        EXPECT_EQ(cells.at(cell).Text, text);
    }
    // Red and blue are checked on an unselected row, where the selection colour plays no part.
    ASSERT_FALSE(cells.at({1, 0}).Selected);
    EXPECT_EQ(cells.at({1, 0}).Colour, clRed);
    EXPECT_EQ(cells.at({1, 1}).Colour, clBlue);

    // Painting left the list where it was.
    EXPECT_EQ(Form->qry_main->RecNo(), 3);
    EXPECT_EQ(Form->CurrentId, "2026120003");

    // A selected row's number and star read on the selection colour: a
    // brightness apart of at least half the scale.
    gridtest::ClickRow(Form->cvDBGrid1, 0);
    const auto selected = PaintedCells();
    // Weighted brightness on a 0–255 scale: red, green and blue weigh 299, 587 and 114 per
    // thousand. ColorToRGB first turns a system colour such as clHighlight into RGB. White gives
    // (255·299+255·587+255·114)/1000 = 255, so 125 is about half the scale.
    const auto brightness = [](TColor c) {
        c = static_cast<TColor>(ColorToRGB(c));
        return ((c & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + ((c >> 16) & 0xFF) * 114) / 1000;
    };
    for (int column : {0, 1}) {
        const TPaintedCell& cell = selected.at({0, column});
        ASSERT_TRUE(cell.Selected);
        EXPECT_GE(std::abs(brightness(cell.Colour) - brightness(clHighlight)), 125) << "column " << column;
    }
}

TEST_F(RequestListTest, MenuItemsFollowTheListTheTaskBookAndTheAttachments) {
    // The main menu items and the popup items are listed in matching order, so one expected vector
    // checks both menus.
    const std::vector<const char*> main = {"N10", "N11", "N12", "N14", "N15", "N16",
                                           "N17", "N26", "N27", "N28", "N29", "N34"};
    const std::vector<const char*> popup = {"N1", "N2",  "N3",  "N5",  "N6",  "N7",
                                            "N8", "N21", "N22", "N23", "N24", "N32"};
    struct TCase {
        const char* What;
        std::function<void()> Arrange;
        std::vector<bool> Expected;
    };
    const std::string folder = UserFolder + "2026120001/";
    // The cases build on one another, since nothing is undone between them: each row of flags is
    // the state after every Arrange so far.
    const TCase cases[] = {
        {"an empty list", [] {}, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"a row without task book or files", [&] { Insert("2026120001", "甲"); }, {1, 1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 1}},
        {"the task book and the transfer files are no attachments",
         [&] {
             Exec("update KJJHSB set RWSWJM='2026120001@科技项目设计书.doc'");
             std::filesystem::create_directories(folder);
             // Adding the task book turns on the items at positions 7, 9 and 10 and turns off
             // position 8, while positions 3, 5 and 6 stay off: neither the task book nor the
             // transfer files count as attachments.
             for (const char* name : {"2026120001@科技项目设计书.doc", "iodata.mdb", "iodata.ldb"})
                 std::ofstream(folder + name) << "x";
         },
         {1, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1}},
        {"a link to a folder is no attachment",
         [&] {
             std::filesystem::create_directories(folder + "../drawings");
             // A directory link whose name carries the id prefix still leaves positions 3, 5 and 6
             // off.
             std::filesystem::create_directory_symlink("../drawings", folder + "2026120001@图纸");
         },
         {1, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1}},
        {"an attachment in a sub-folder",
         [&] {
             std::filesystem::create_directories(folder + "sub");
             // Only a real file, even one in a sub-folder, turns positions 3, 5 and 6 on.
             std::ofstream(folder + "sub/2026120001@plan.xls") << "x";
         },
         {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        c.Arrange();
        Refresh();
        // Both menu handlers are called by hand, so each menu works out its state for the current
        // row before it is read.
        Form->RefreshMainMenu();
        EXPECT_EQ(Enabled(main), c.Expected);
        Form->PopupMenu1Popup(Form->PopupMenu1);
        EXPECT_EQ(Enabled(popup), c.Expected);
    }
}

TEST_F(RequestListTest, TheWindowsMenusStandInTheMainBarWithTheForcedUpdate) {
    EXPECT_EQ(Form->N9->GroupIndex(), 3);
    EXPECT_EQ(Form->N18->GroupIndex(), 3);
    ASSERT_EQ(Form->N18->Count(), 3);
    EXPECT_EQ(Form->N18->Items(2)->Action(), Form->ActionUpdate);
    EXPECT_EQ(Form->N18->Items(2)->Caption(), "强制更新");
    // The popup holds as many items as N9.
    EXPECT_EQ(Form->PopupMenu1->Items()->Count(), Form->N9->Count());
    EXPECT_EQ(frmMain->MainMenu1->Merged(), Form->MainMenu1);
}

TEST_F(RequestListTest, AForcedUpdateFromEitherMenuReopensTheList) {
    Insert("2026120001", "甲");
    Refresh();
    int opened = 0;
    // Counts each reopening of the list, so the test can require exactly one per forced update.
    Form->qry_main->AfterOpen = [&opened](TDataSet*) { ++opened; };
    // The same update is reached through the window's own menu and through the main window's
    // maintenance menu.
    for (TMenuItem* item : {Form->N18->Items(2), frmMain->MaintainMenu->Items(2)}) {
        SCOPED_TRACE(item->Caption());
        opened = 0;
        // The click blocks in Tfrmflush's modal loop, so WhenModal waits until that form is active
        // and modal, then types the password and confirms it.
        WhenModal update(
            [] {
                auto* flush = dynamic_cast<Tfrmflush*>(Screen->ActiveForm());
                return flush && flush->Modal();
            },
            [] {
                auto* flush = dynamic_cast<Tfrmflush*>(Screen->ActiveForm());
                flush->EdtPass->SetText("secret");
                flush->btn_okClick(flush->btn_ok);
            });
        item->Click();
        ProcessMessages();
        EXPECT_EQ(Dialogs.Boxes().back().Text, "数据强制更新成功！");
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(Form->qry_main->Active());
        EXPECT_EQ(Form->qry_main->RecordCount(), 1);
        EXPECT_EQ(Form->CurrentId, "2026120001");
    }
}

// The forced update asks about unsaved input before it starts, and each
// answer does what it says: 是 stores the input into the database that
// stays, 否 drops it, and 取消 or a refused save end the update with nothing
// changed and no failure told, the input still on the pages; after the
// refused save the user reads that nothing was updated, the refused box
// focused.
TEST_F(RequestListTest, TheForcedUpdateAsksFirstAndEachAnswerDoesWhatItSays) {
    // A complete, saved row gives each case a stored baseline. Case 1 stores 滴灌, and every later
    // case expects 滴灌 to be unchanged.
    FillComplete();
    Form->DatasetPost->Execute();
    ASSERT_EQ(Dialogs.Boxes().back().Text, "数据保存成功");
    struct TCase {
        const char* Answer;
        int Button;
        const char* Typed;  // into 主题词 2
        bool EmptyName;     // a save rule refuses
        const char* Stored; // ZTC2 afterwards
        bool Updated;
        const char* Last; // the last box
    } const cases[] = {
        {"是", IDYES, "滴灌", false, "滴灌", true, "数据强制更新成功！"},
        {"否", IDNO, "喷灌", false, "滴灌", true, "数据强制更新成功！"},
        {"取消", IDCANCEL, "微灌", false, "滴灌", false, "保存修改吗？"},
        {"是, refused", IDYES, "渗灌", true, "滴灌", false, "数据未更新：请先完成并保存当前项目"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Answer);
        Form->DatasetEdit->Execute();
        Type("edt_ZTC2", c.Typed);
        if (c.EmptyName) Empty("edt_XMMC");
        // The folder snapshot lets the cases that stop the update prove that no file changed.
        const TInstallationSnapshot before(UserFolder);
        const size_t shown = Dialogs.Boxes().size();
        // Supplies the answer to 保存修改吗？, the first box each case must show.
        Dialogs.Answers = {c.Button};
        WhenModal update(
            [] {
                auto* flush = dynamic_cast<Tfrmflush*>(Screen->ActiveForm());
                return flush && flush->Modal();
            },
            [] {
                auto* flush = dynamic_cast<Tfrmflush*>(Screen->ActiveForm());
                flush->EdtPass->SetText("secret");
                flush->btn_ok->Click();
            });
        Form->ActionUpdate->Execute();
        ProcessMessages();
        const std::vector<std::string> boxes = BoxesSince(shown);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.front(), "保存修改吗？");
        EXPECT_EQ(boxes.back(), c.Last);
        // Cancelling, or a refused save, ends the update quietly, without any failure box.
        EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "数据强制更新失败！"), 0);
        EXPECT_EQ(Stored("ZTC2"), c.Stored);
        if (c.Updated) {
            EXPECT_FALSE(Form->ModifiedFlag);
            EXPECT_EQ(Named("edt_ZTC2")->Text(), c.Stored);
        } else {
            EXPECT_EQ(TInstallationSnapshot(UserFolder).ChangesSince(before), "");
            EXPECT_TRUE(Form->ModifiedFlag);
            EXPECT_EQ(Named("edt_ZTC2")->Text(), c.Typed);
            if (c.EmptyName) {
                EXPECT_EQ(uitest::FocusedControl(), Named("edt_XMMC"));
            }
            // Leaves edit mode so the next case starts from a browsed, unmodified row.
            Form->DatasetCancel->Execute();
        }
    }
}

} // namespace
