// The sub-table editors, each shown modally for a parent key: a new row
// takes the parent's key and the next value of the editor's own counter,
// blanks pass the required check, an empty field is refused, closing while
// editing asks first, and the list does not move away from an edit.
#include "dbgrid/DBGrid.h"
#include "platform/ui/Window.h"
#include "tests/app/WhenModal.h"
#include "tests/dbgrid/GridByHand.h"
#include "tests/documents/SubTableWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class SubTableTest : public SubTableWorld, public ::testing::TestWithParam<TEditorCase> {};

TEST_P(SubTableTest, NewRowsTakeTheParentKeyAndTheirOwnCounterAndBlanksPass) {
    const TEditorCase& c = GetParam();
    // The parent's own row shows; a row of another parent never does.
    StoreRows(c, "(50, 100, 'seed'), (60, 7, 'other')");
    const std::unique_ptr<TfrmBase> editor = Editor(c);
    std::string caption;
    int rows = 0;
    bool keptEditing = false;
    bool horizontalBar = true;
    ExpectRecordPictures(*editor);
    WhenModal work([&] { return editor->Modal(); },
                   [&] {
                       caption = editor->Caption();
                       rows = editor->ADODataSet1->RecordCount();
                       horizontalBar = GetWindowLong(editor->cvDBGrid1->Handle(), GWL_STYLE) & WS_HSCROLL;
                       Act(editor->DataSetInsert2);
                       const std::string required = std::string("edt_") + c.Required;
                       Act(editor->DataSetPost2);
                       TypeInto(editor.get(), required, " ");
                       Act(editor->DataSetPost2);
                       Act(editor->DataSetInsert2);
                       // Cancel to the save question keeps the window open and editing.
                       Dialogs.Answers = {IDCANCEL};
                       editor->Close();
                   });
    WhenModal afterQuestion([&] { return editor->Modal() && Dialogs.Boxes().size() == 2; },
                            [&] {
                                keptEditing = editor->ADODataSet1->State() == dsInsert;
                                Act(editor->DataSetCancel2);
                                editor->Close();
                            });
    editor->ShowModal();
    EXPECT_EQ(caption, c.Caption);
    EXPECT_EQ(rows, 1);
    EXPECT_FALSE(horizontalBar) << "the list's columns fit its width";
    EXPECT_TRUE(keptEditing);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{c.Message, "保存修改吗？"}));
    EXPECT_EQ(Shared(std::string("select ") + c.Key + "||':'||" + c.Required + " from " + c.Table +
                     " where NXMLXID=100 order by " + c.Key),
              (std::vector<std::string>{"1: ", "50:seed"}));
}

// Rows another program stored lie where the counter points, under this
// parent or another: a new row passes their keys over, saves beside them,
// and the counter stays past every key drawn.
TEST_P(SubTableTest, ANewRowNeverTakesTheKeyOfAStoredOne) {
    const TEditorCase& c = GetParam();
    StoreRows(c, "(1, 7, 'other'), (2, 100, 'seed')");
    const std::unique_ptr<TfrmBase> editor = Editor(c);
    bool saved = false;
    WhenModal work([&] { return editor->Modal(); },
                   [&] {
                       Act(editor->DataSetInsert2);
                       TypeInto(editor.get(), std::string("edt_") + c.Required, "new");
                       Act(editor->DataSetPost2);
                       saved = editor->ADODataSet1->State() == dsBrowse;
                       if (!saved) Act(editor->DataSetCancel2);
                       editor->Close();
                   });
    editor->ShowModal();
    EXPECT_TRUE(saved) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(Shared(std::string("select ") + c.Key + "||':'||NXMLXID||':'||" + c.Required + " from " + c.Table +
                     " order by " + c.Key),
              (std::vector<std::string>{"1:7:other", "2:100:seed", "3:100:new"}));
    EXPECT_EQ(Shared(std::string("select CurrentMaxID from SYS_MaxID where TableName = '") + c.Table + "'"),
              std::vector<std::string>{"4"});
}

// While a row is edited the list does not move: a wheel notch or a click
// on another row is refused with one message, and nothing is stored until
// 保存.
TEST_P(SubTableTest, MovingTheListWhileEditingIsRefusedOnceAndStoresNothing) {
    const TEditorCase& c = GetParam();
    for (int key = 1; key <= 30; ++key)
        StoreRows(c, "(" + std::to_string(key) + ", 100, '行" + std::to_string(key) + "')");
    const std::unique_ptr<TfrmBase> editor = Editor(c);
    const std::string required = std::string("edt_") + c.Required;
    const auto stored = [&] {
        return Shared(std::string("select ") + c.Required + " from " + c.Table + " where " + c.Key + "=1");
    };
    WhenModal work([&] { return editor->Modal(); },
                   [&] {
                       Act(editor->DataSetEdit2);
                       TypeInto(editor.get(), required, "XYZ");
                       const std::pair<const char*, std::function<void()>> moves[] = {
                           {"a wheel notch", [&] { gridtest::WheelDown(editor->cvDBGrid1); }},
                           {"a click on another row", [&] { gridtest::ClickRow(editor->cvDBGrid1, 3); }},
                       };
                       for (const auto& [what, move] : moves) {
                           SCOPED_TRACE(what);
                           const size_t before = Dialogs.Boxes().size();
                           move();
                           EXPECT_EQ(Dialogs.Boxes().size(), before + 1);
                           EXPECT_EQ(BoxTexts().back(), "请先保存或取消数据");
                           EXPECT_EQ(editor->ADODataSet1->State(), dsEdit);
                           EXPECT_EQ(editor->ADODataSet1->FieldByName(c.Key)->AsString(), "1");
                           EXPECT_EQ(stored(), std::vector<std::string>{"行1"});
                       }
                       Act(editor->DataSetPost2);
                       editor->Close();
                   });
    editor->ShowModal();
    EXPECT_EQ(stored(), std::vector<std::string>{"XYZ"});
}

// The list's keys go through the tool bar: Ctrl+Del asks 删除's question
// (the list's own asked in English), and Esc leaves an edit alone (the
// list's own dropped it unasked).
TEST_P(SubTableTest, TheListsKeysGoThroughTheToolBar) {
    const TEditorCase& c = GetParam();
    StoreRows(c, "(1, 100, '行1'), (2, 100, '行2')");
    const std::unique_ptr<TfrmBase> editor = Editor(c);
    const std::string required = std::string("edt_") + c.Required;
    const auto stored = [&] {
        return Shared(std::string("select ") + c.Key + "||':'||" + c.Required + " from " + c.Table + " order by 1");
    };
    const auto press = [&](Word Key, WPARAM Keys) {
        editor->cvDBGrid1->SetFocus();
        ProcessMessages();
        uitest::Type(editor->cvDBGrid1, Key, "", Keys);
        ProcessMessages();
    };
    WhenModal work([&] { return editor->Modal(); },
                   [&] {
                       gridtest::ClickRow(editor->cvDBGrid1, 0);
                       Act(editor->DataSetEdit2);
                       TypeInto(editor.get(), required, "XYZ");
                       const size_t before = Dialogs.Boxes().size();
                       press(VK_ESCAPE, 0);
                       EXPECT_EQ(Dialogs.Boxes().size(), before);
                       EXPECT_EQ(editor->ADODataSet1->State(), dsEdit);
                       Act(editor->DataSetPost2);
                       EXPECT_EQ(stored(), (std::vector<std::string>{"1:XYZ", "2:行2"}));
                       Dialogs.Answers = {IDYES};
                       press(VK_DELETE, MK_CONTROL);
                       editor->Close();
                   });
    editor->ShowModal();
    EXPECT_EQ(BoxTexts().back(), "你真的要删除所选记录吗?");
    EXPECT_EQ(stored(), std::vector<std::string>{"2:行2"});
}

INSTANTIATE_TEST_SUITE_P(Editors, SubTableTest, ::testing::ValuesIn(PlainSubTableEditors()));

} // namespace
