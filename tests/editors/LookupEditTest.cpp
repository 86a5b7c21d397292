// The lookup editor over a code table: its list, its search by list text,
// its stepping through the keys, and the editor itself in a host and on a form.
#include "editors/LookupEdit.h"
#include "editors/DBEdtr.h"
#include "tests/editors/EditorTestHost.h"

#include "platform/data/DB.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/EditWindow.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/testhooks/DesktopTestHooks.h"
#include "platform/ui/testhooks/WmTestHooks.h"
#include "tests/support/ScratchQuery.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace uitest;
using namespace editortest;
using platform_ui::test::SendQtInputMethodCommit;

namespace {

// The code table the acceptance documents look their categories up in.
struct CodeTable {
    // Declared before File, whose initializer builds the database path from it. Members are
    // initialised in declaration order, so swapping the two would read a folder that is not yet
    // constructed.
    TScratchFolder Folder;
    std::string File = Folder / "codes.mdb";
    // Members are destroyed in reverse order, so Codes goes before Connection and the query never
    // outlives the connection it was opened on.
    std::unique_ptr<TADOConnection> Connection;
    std::unique_ptr<TADOQuery> Codes;

    // Three codes are inserted and the query sorts by CODE, so the record order is 01, 02, 03. The
    // stepping, paging and search cases below rely on that order and on each record's position in
    // it.
    CodeTable() {
        RunSql(File, "create table CODES (CODE varchar(4) primary key, NAME varchar(40));"
                     "insert into CODES values ('01', '重点科技攻关'), ('02', '软科学研究'),"
                     " ('03', '科技型中小企业创新');");
        Connection = Connect(File);
        Codes = OpenQuery(Connection.get(), "select * from CODES order by CODE");
    }
    // Reads the current record, so it reports wherever the last locate or step left the query's
    // cursor.
    std::string CurrentCode() const { return Codes->FieldByName("CODE")->AsString(); }
};

// Only a prefix of NAME matches. The first prefix finds code 02, the two-character prefix begins
// only code 03's name, and a whole name finds its own record. Text that occurs inside code 02's
// name but not at its start finds nothing. Empty text is a prefix of every name, so it lands on
// the first record, 01.
TEST(LookupList, SearchFindsTheFirstNameWithThePrefix) {
    const struct {
        const char* Text;
        bool Found;
        const char* Code;
    } cases[] = {
        {"软", true, "02"},  {"科技", true, "03"}, {"重点科技攻关", true, "01"},
        {"科学", false, ""}, // inside a name, not at its start
        {"", true, "01"},
    };
    CodeTable t;
    // All cases share one query without repositioning it, so a case that finds nothing skips the
    // code check: where the cursor was left is not part of what is expected.
    for (const auto& c : cases) {
        EXPECT_EQ(cvLookupList::LocateByText(t.Codes.get(), "NAME", c.Text), c.Found) << c.Text;
        if (c.Found) {
            EXPECT_EQ(t.CurrentCode(), c.Code) << c.Text;
        }
    }
    // An unknown field is expected to yield false rather than an exception; a thrown error would
    // fail the test.
    EXPECT_FALSE(cvLookupList::LocateByText(t.Codes.get(), "NOSUCHFIELD", "软")) << "a failing search finds nothing";
}

// A known key moves by Delta records and stops at either end, so 03 plus one stays 03 and 01 minus
// one stays 01. A key absent from the table, like 99, or a null key starts on the first record.
TEST(LookupList, StepMovesFromTheKeyOrStartsAtTheFirstRecord) {
    const struct {
        Variant Key;
        int Delta;
        const char* Code;
    } cases[] = {
        {"01", 1, "02"},  {"02", -1, "01"}, {"03", 1, "03"}, // the last record stays
        {"01", -1, "01"}, {"99", 1, "01"},  {Null(), 1, "01"},
    };
    CodeTable t;
    for (const auto& c : cases) {
        // Each case starts on the last record, so landing on 01 for the absent and null keys shows
        // that the step really moved the cursor.
        t.Codes->Last();
        cvLookupList::StepFromKey(t.Codes.get(), "CODE", c.Key, c.Delta);
        EXPECT_EQ(t.CurrentCode(), c.Code) << VarToStr(c.Key) << " " << c.Delta;
    }
    // An unknown key gives an empty text, not an error.
    EXPECT_EQ(cvLookupList::TextForKey(t.Codes.get(), "CODE", "NAME", "02"), "软科学研究");
    EXPECT_EQ(cvLookupList::TextForKey(t.Codes.get(), "CODE", "NAME", "99"), "");
    // The name before the first semicolon, with the surrounding spaces trimmed.
    EXPECT_EQ(cvLookupList::FirstFieldName(" NAME ;CODE"), "NAME");
}

// Frame is what each border adds to the height of the rows: 2 for a single line, 8 for the 3D
// frame and 4 for flat. A shadow adds 2 more to flat.
TEST(LookupList, TheFrameAndShadowAddToTheRows) {
    const struct {
        TcvPopupBorder Border;
        bool Shadow;
        int Frame;
    } cases[] = {
        {pbSingle, false, 2},
        {pbFrame3D, false, 8},
        {pbFlat, false, 4},
        {pbFlat, true, 6},
    };
    for (const auto& c : cases) {
        TPopupDBLookupListBox list(nullptr);
        list.SetRowCount(3);
        list.SetBorderStyle(c.Border);
        list.SetShadow(c.Shadow);
        // Passes the list's own height back, so only the width changes; the height must then still
        // be three rows plus the frame.
        list.SetBounds(10, 10, 100, list.Height());
        EXPECT_EQ(list.Height(), 3 * list.RowHeight() + c.Frame) << c.Border;
        // Creates the window, so the client height and the window styles read below come from a
        // real handle.
        list.HandleNeeded();
        // The frame lies outside the client area, so only the rows remain inside it.
        EXPECT_EQ(list.ClientHeight(), 3 * list.RowHeight()) << c.Border;
        // The list is a tool window and has no WS_BORDER, so the frame counted in Frame is not the
        // system border.
        const DWORD exStyle = static_cast<DWORD>(GetWindowLong(list.Handle(), GWL_EXSTYLE));
        EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
        EXPECT_FALSE(GetWindowLong(list.Handle(), GWL_STYLE) & WS_BORDER);
    }
}

// A document row whose CODE the lookup field CODENAME shows by name.
struct DocumentTable : CodeTable {
    // The struct owns these itself (null owner). They are declared after the CodeTable base, so
    // Codes already exists when the lookup field is pointed at it.
    TADOQuery Doc{nullptr};
    TIntegerField Id{nullptr};
    TStringField Code{nullptr};
    TStringField Name{nullptr};
    DocumentTable() {
        // The one document row starts on code 01.
        RunSql(File, "create table DOC (ID integer primary key, CODE varchar(4)); insert into DOC values (1, '01');");
        Doc.SetConnection(Connection.get());
        Doc.SQL()->SetText("select * from DOC");
        Id.SetFieldName("ID");
        Code.SetFieldName("CODE");
        // CODENAME is a lookup field: it finds the Codes record whose CODE equals DOC's CODE and
        // shows that record's NAME.
        Name.SetFieldName("CODENAME");
        Name.SetFieldKind(fkLookup);
        Name.SetLookupDataSet(Codes.get());
        Name.SetLookupKeyFields("CODE");
        Name.SetLookupResultField("NAME");
        Name.SetKeyFields("CODE");
        // The fields are attached before Open, so the opened DOC carries the three fields declared
        // here, including the lookup one.
        for (TField* f : {static_cast<TField*>(&Id), static_cast<TField*>(&Code), static_cast<TField*>(&Name)})
            f->SetDataSet(&Doc);
        Doc.Open();
    }
    // Closes DOC first; the fields, declared after it, are destroyed before it.
    ~DocumentTable() { Doc.Close(); }
};

// Each step changes one thing and then restores it: first the key field is made read-only, then
// the key field name is one DOC lacks, then the field has no dataset at all. Only the untouched
// setup allows the key to be modified.
TEST(LookupKey, ModifiableOnlyWhenTheKeyFieldIs) {
    DocumentTable t;
    EXPECT_TRUE(cvDBEdtr::CanModifyLookupKey(&t.Name));
    t.Code.SetReadOnly(true);
    EXPECT_FALSE(cvDBEdtr::CanModifyLookupKey(&t.Name));
    t.Code.SetReadOnly(false);
    t.Name.SetKeyFields("NOSUCHFIELD");
    EXPECT_FALSE(cvDBEdtr::CanModifyLookupKey(&t.Name));
    TStringField loose(nullptr);
    EXPECT_FALSE(cvDBEdtr::CanModifyLookupKey(&loose)) << "a field without a dataset";
}

// The text the editor shows for each key. The empty key maps to an empty text, so a cleared editor
// is checked the same way as a set one.
const std::map<std::string, std::string> Names = {
    {"", ""}, {"01", "重点科技攻关"}, {"02", "软科学研究"}, {"03", "科技型中小企业创新"}};

using TStandaloneLookup = TStandaloneClass<TcvInplaceLookupEdit, TcvDropDownEditClassOps>;

// A standalone editor on a form whose list is the code table; it holds its
// key itself (no field is bound) and starts on "01", all text selected.
struct LookupOnForm : CodeTable {
    TDataSource Source{nullptr};
    // Form must be declared before Edit, because Edit's initializer reads the editor out of Form.
    EditorOnForm<TcvInplaceLookupEdit> Form{TStandaloneLookup::Instance()};
    TcvInplaceLookupEdit* Edit = Form.Edit;

    // Width 160 leaves room for the text and the button. LocateKey, the list source and the two
    // field names make the editor take its list from Codes by CODE and show NAME.
    LookupOnForm() {
        Source.SetDataSet(Codes.get());
        Edit->SetWidth(160);
        Edit->SetLocateKey(true);
        Edit->SetListSource(&Source);
        Edit->SetKeyFieldName("CODE");
        Edit->SetListFieldName("NAME");
        SetKey("01");
    }
    // Selecting all the text after setting the key means the next typed character or Backspace
    // acts on the whole value, which the clearing and searching cases require.
    void SetKey(const Variant& Key) {
        Edit->SetLookupKeyValue(Key);
        Edit->SelectAllText();
    }
    // A null key reads as an empty string, which matches the empty entry in Names.
    std::string Key() const { return Edit->LookupKeyValue().IsNull() ? "" : VarToStr(Edit->LookupKeyValue()); }
    bool ListShown() const {
        // HandleAllocated is tested first, so a list whose window was never created counts as
        // closed.
        return Edit->PopupList()->HandleAllocated() && IsWindowVisible(Edit->PopupList()->Handle());
    }
    // A click on the drop-down button, which sits at the right inside the frame.
    void ClickButton() {
        using platform_ui::test::TMouseEventKind;
        // 8 pixels in from the right edge at half the height, which falls on the drop-down button.
        const TPoint at{Edit->Width() - 8, Edit->Height() / 2};
        // The pointer moves onto the button before the click, as a real mouse would, so the editor
        // has already seen it there when the press arrives.
        platform_ui::test::SendQtMouse(Edit->Handle(), TMouseEventKind::Move, at, 0, 0);
        Click(Edit, at);
    }
};

// Every way of opening must leave the list on the current key, sized to the three records and
// placed below the field. The form must stay active with the focus still in the editor, and a
// second F4 then closes the list.
TEST(LookupEdit, TheListOpensOnTheButtonAndOnTheKeysWhileTheFormStaysActive) {
    const struct {
        const char* How;
        void (*Open)(LookupOnForm&);
    } cases[] = {
        {"the button", [](LookupOnForm& w) { w.ClickButton(); }},
        {"Alt+Down", [](LookupOnForm& w) { Type(w.Edit, VK_DOWN, "", MK_ALT); }},
        {"F4", [](LookupOnForm& w) { Type(w.Edit, VK_F4); }},
    };
    for (const auto& c : cases) {
        // A fresh editor per case, so each one opens from the closed state on key 01.
        LookupOnForm w;
        c.Open(w);
        ASSERT_TRUE(w.ListShown()) << c.How;
        EXPECT_EQ(VarToStr(w.Edit->PopupList()->KeyValue()), "01") << c.How << ": the list stands on the key";
        EXPECT_EQ(w.Edit->PopupList()->RowCount(), 3) << c.How << ": no more rows than records";
        // The screen position of the field's bottom-left client corner; the list's top must not
        // reach above it.
        const TPoint below = w.Edit->ClientToScreen({0, w.Edit->ClientHeight()});
        EXPECT_GE(w.Edit->PopupList()->Top(), below.Y) << c.How;
        EXPECT_EQ(GetActiveWindow(), w.Form.Form->Handle()) << c.How;
        EXPECT_EQ(GetFocus(), w.Edit->Handle()) << c.How;
        Type(w.Edit, VK_F4);
        EXPECT_FALSE(w.ListShown()) << c.How << ": F4 closes";
    }
}

// A window of another program taking the activation closes the open list
// without a choice, as a click elsewhere in the form would; when the form is
// activated again the field has the focus back, its list closed.
TEST(LookupEdit, AnotherProgramTakingTheActivationClosesTheListWithoutAChoice) {
    // Down moves only the list's selection, to 02. Losing the activation must drop that without a
    // choice, so the key stays 01.
    LookupOnForm w;
    w.ClickButton();
    ASSERT_TRUE(w.ListShown());
    Type(w.Edit, VK_DOWN);
    platform_ui::test::ActivateOtherProgram();
    ProcessMessages();
    EXPECT_FALSE(w.ListShown());
    EXPECT_EQ(w.Key(), "01");
    // While another program is active, GetFocus returns no window for this thread.
    EXPECT_EQ(GetFocus(), nullptr);

    // Reactivating the form must give the focus back to the editor but must not reopen the list.
    platform_ui::test::ActivateFromDesktop(w.Form.Form->Handle());
    SettleActivation();
    EXPECT_EQ(GetFocus(), w.Edit->Handle());
    EXPECT_FALSE(w.ListShown());
    EXPECT_EQ(w.Key(), "01");
}

// The list shows its longest name whole however narrow the field, keeps a
// wider field's width, and never passes the work area's width.
TEST(LookupEdit, TheListIsAsWideAsItsLongestNameWithinTheScreen) {
    // A font height of -300 makes code 03's name wider than the work area, which takes the branch
    // where the list is capped at the screen's width.
    const struct {
        const char* What;
        int FieldWidth;
        int FontHeight;
    } cases[] = {{"a narrow field", 60, -12}, {"a wide field", 400, -12}, {"names past the screen", 60, -300}};
    for (const auto& c : cases) {
        LookupOnForm w;
        w.Edit->SetWidth(c.FieldWidth);
        w.Edit->Font()->SetHeight(c.FontHeight);
        Type(w.Edit, VK_F4);
        ASSERT_TRUE(w.ListShown()) << c.What;
        TPopupDBLookupListBox* list = w.Edit->PopupList();
        // Measures the longest name, code 03's, with the list's own font, as the list draws it.
        TBitmap measure;
        measure.Canvas()->Font()->Assign(list->Font());
        const int longest = measure.Canvas()->TextWidth(Names.at("03"));
        const int work = Screen->WorkAreaWidth();
        EXPECT_GE(list->Width(), c.FieldWidth) << c.What;
        // The cap is the larger of the field and the work area, so a field wider than the screen
        // still keeps its own width.
        EXPECT_LE(list->Width(), std::max(c.FieldWidth, work)) << c.What;
        // When the name fits on the screen, the list's client area holds it plus 4 pixels. When it
        // does not, the list is exactly as wide as the work area.
        if (longest < work) {
            EXPECT_GE(list->ClientWidth(), longest + 4) << c.What << ": the name is cut";
        } else {
            EXPECT_EQ(list->Width(), work) << c.What;
        }
        // For the 400-pixel field the name plus 4 fits inside, so the list takes the field's width
        // exactly rather than shrinking to the name.
        if (longest + 4 < c.FieldWidth) {
            EXPECT_EQ(list->Width(), c.FieldWidth) << c.What;
        }
        Type(w.Edit, VK_F4);
    }
}

// The list is measured once per change of it, not at every drop-down; the
// first drop-down after any change has the width of the names it now shows.
TEST(LookupEdit, TheListWidthFollowsEveryChangeOfTheList) {
    LookupOnForm w;
    w.Edit->SetWidth(60);
    TADOQuery* codes = w.Codes.get();
    TBitmap measure;
    // Measures with the editor's font; the widths below assume the list draws with that same font.
    measure.Canvas()->Font()->Assign(w.Edit->Font());
    const auto widest = [&](const std::vector<std::string>& Texts) {
        int width = 0;
        for (const std::string& text : Texts)
            width = std::max(width, measure.Canvas()->TextWidth(text));
        return width;
    };
    // Each call opens and closes the list, so every reading comes from a separate drop-down.
    const auto droppedWidth = [&] {
        Type(w.Edit, VK_F4);
        EXPECT_TRUE(w.ListShown());
        const int width = w.Edit->PopupList()->Width();
        Type(w.Edit, VK_F4);
        return width;
    };
    const std::string longer = "软科学研究与发展战略规划课题", longest = "新增类别：科技成果转化与产业化示范工程";
    // The list's overhead beyond its widest text, taken from the first drop-down at width 60. If
    // that list were 150 wide and code 03's name measured 130, frame would be 20. Every later
    // expectation is then the widest text plus 20, unless the field is wider.
    const int frame = droppedWidth() - widest({Names.at("03")});
    const struct {
        const char* What;
        std::function<void()> Change;
        std::vector<std::string> Shown;
    } changes[] = {
        {"a name edited",
         [&] {
             // Code 02's name becomes the longer text, which is then the widest in the list.
             codes->Locate("CODE", Variant("02"), {});
             codes->Edit();
             codes->FieldByName("NAME")->SetAsString(longer);
             codes->Post();
         },
         {longer}},
        {"a record appended",
         [&] {
             // Appending 04 with the longest text makes it the widest name shown.
             codes->Append();
             codes->FieldByName("CODE")->SetAsString("04");
             codes->FieldByName("NAME")->SetAsString(longest);
             codes->Post();
         },
         {longest}},
        {"that record deleted",
         [&] {
             // Deleting 04 leaves the edited name of 02 as the widest again.
             codes->Locate("CODE", Variant("04"), {});
             codes->Delete();
         },
         {longer}},
        {"the list filtered",
         [&] {
             // The filter hides 02, so the widest text shown is the wider of the original names of
             // 01 and 03.
             codes->SetFilter("CODE <> '02'");
             codes->SetFiltered(true);
         },
         {Names.at("01"), Names.at("03")}},
        {"the list reopened on its changed table",
         [&] {
             // The query is closed before the table is changed through SQL and then reopened, so
             // the list sees a new result set. The filter is switched off so that all codes
             // return.
             codes->Close();
             codes->SetFiltered(false);
             RunSql(w.File, "update CODES set NAME = '" + longest + "' where CODE = '01'");
             codes->Open();
         },
         {longest}},
        {"another field shown", [&] { w.Edit->SetListFieldName("CODE"); }, {"01", "02", "03"}},
    };
    for (const auto& c : changes) {
        c.Change();
        // With CODE shown the texts are narrow, so the field's 60 pixels can win the max.
        const int expected = std::max(w.Edit->Width(), frame + widest(c.Shown));
        EXPECT_EQ(droppedWidth(), expected) << c.What;
        // The second drop-down must give the same width, because the list is measured once per
        // change and not again at each drop-down.
        EXPECT_EQ(droppedWidth(), expected) << c.What << ", dropped down again";
    }
}

// Each case types into a fresh editor set to 01.
TEST(LookupEdit, TypingSearchesTheNamesByPrefixAndShowsTheMatch) {
    const struct {
        const char* What;
        std::vector<std::string> Commits;
        const char* Key;
        int SearchLength; // the selection runs from here to the end
    } cases[] = {
        {"an input-method commit", {"软"}, "02", 1},
        {"a longer prefix", {"科技"}, "03", 2},
        {"a character that finds nothing is dropped", {"科", "x"}, "03", 1},
        {"nothing found keeps the value", {"x"}, "01", 0},
    };
    // A search that finds nothing drops the character. After the one-character prefix of code 03's
    // name and then x, the key stays 03 and the search stays one character long. An x alone leaves
    // 01 in place, and the selection still starts at 0 from SetKey.
    for (const auto& c : cases) {
        LookupOnForm w;
        // The commits below reach the editor only through the input method, so it must be on for
        // this editor.
        EXPECT_TRUE(platform_ui::test::QtInputMethodEnabled()) << "names are typed in Chinese";
        for (const std::string& commit : c.Commits)
            SendQtInputMethodCommit(w.Edit->Handle(), commit);
        ProcessMessages();
        EXPECT_EQ(w.Key(), c.Key) << c.What;
        EXPECT_EQ(w.Edit->Text(), Names.at(c.Key)) << c.What;
        // The typed prefix stays unselected and the rest of the name is selected, so the next
        // character extends the search.
        const CHARRANGE selection = w.Form.Selection();
        EXPECT_EQ(selection.cpMin, c.SearchLength) << c.What;
        // The end of the selection is the text's length as counted by Utf8Length.
        EXPECT_EQ(selection.cpMax, static_cast<int>(Utf8Length(w.Edit->Text()))) << c.What;
        EXPECT_TRUE(w.ListShown()) << c.What << ": typing drops the list down";
        EXPECT_EQ(VarToStr(w.Edit->PopupList()->KeyValue()), c.Key) << c.What;
    }
}

// PageDown from 01 reaches the last record, 03, and PageUp from 03 reaches the first. A null key
// steps onto 01. None of these opens the list.
TEST(LookupEdit, UpDownAndADoubleClickStepTheKeyWithoutTheList) {
    const struct {
        const char* From;
        Word Key;
        const char* To;
    } cases[] = {
        {"01", VK_DOWN, "02"}, {"02", VK_UP, "01"},    {"03", VK_DOWN, "03"}, // the last record stays
        {"01", VK_NEXT, "03"}, {"03", VK_PRIOR, "01"}, {"", VK_DOWN, "01"},
    };
    // One editor serves all cases; SetKey resets the starting key each time, so the cases do not
    // depend on each other.
    LookupOnForm w;
    for (const auto& c : cases) {
        w.SetKey(*c.From ? Variant(c.From) : Null());
        Type(w.Edit, c.Key);
        EXPECT_EQ(w.Key(), c.To) << c.From << " " << c.Key;
        EXPECT_EQ(w.Edit->Text(), Names.at(c.To));
        EXPECT_FALSE(w.ListShown());
    }
    w.SetKey("01");
    // With SetRevertable(true) set first, the double click is expected to step the key.
    w.Edit->SetRevertable(true);
    // A double-click event followed by its release, the way the platform delivers a second click.
    platform_ui::test::SendQtMouse(w.Edit->Handle(), platform_ui::test::TMouseEventKind::DoubleClick, {10, 5},
                                   MK_LBUTTON, MK_LBUTTON);
    platform_ui::test::SendQtMouse(w.Edit->Handle(), platform_ui::test::TMouseEventKind::Release, {10, 5},
                                   MK_LBUTTON, 0);
    ProcessMessages();
    EXPECT_EQ(w.Key(), "02") << "a revertable editor steps on a double click";
}

// Closed, the wheel steps the value; open, it scrolls the list by one row
// and the list's selection stays.
TEST(LookupEdit, TheWheelStepsTheValueOrScrollsTheOpenList) {
    // A negative delta, the wheel turned toward the user, steps to the next key, 02; a positive
    // one steps back to 01.
    LookupOnForm w;
    const auto turn = [&](int Delta) {
        platform_ui::test::SendQtWheel(w.Edit->Handle(), {5, 5}, Delta);
        ProcessMessages();
    };
    turn(-WHEEL_DELTA);
    EXPECT_EQ(w.Key(), "02");
    turn(WHEEL_DELTA);
    EXPECT_EQ(w.Key(), "01");

    // Two rows for three records, so the open list has something to scroll.
    w.Edit->SetDropDownRows(2);
    Type(w.Edit, VK_F4);
    ASSERT_TRUE(w.ListShown());
    const HWND list = w.Edit->PopupList()->Handle();
    const int firstRow = w.Edit->PopupList()->RowHeight() / 2 + 4; // inside the frame
    // Near the right of the rows, short of the scroll bar.
    TRect frame;
    GetWindowRect(list, frame);
    // The x of a point 4 pixels in from the client's right edge, turned into the list window's own
    // coordinates by subtracting the window's screen left.
    const int rowsRight =
        w.Edit->PopupList()->ClientToScreen({w.Edit->PopupList()->ClientWidth() - 4, 0}).X - frame.Left;
    // UpdateWindow paints first so the backing store is current. COLORREF keeps red in its low
    // byte, so the highlight colour is repacked as 0xRRGGBB before it is compared with the backing
    // pixel.
    const auto firstRowHighlighted = [&] {
        UpdateWindow(list);
        const COLORREF highlight = ColorToRGB(clHighlight);
        return platform_ui::test::BackingPixel(list, rowsRight, firstRow) ==
               static_cast<uint32_t>((GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight));
    };
    EXPECT_TRUE(firstRowHighlighted());
    // One notch scrolls by one row. Record 02 now fills the first row, so that row is no longer
    // highlighted, while the list's selection and the key both stay 01.
    turn(-WHEEL_DELTA);
    EXPECT_FALSE(firstRowHighlighted()) << "the selected first record scrolled off";
    EXPECT_EQ(VarToStr(w.Edit->PopupList()->KeyValue()), "01");
    EXPECT_EQ(w.Key(), "01");
    EXPECT_TRUE(w.ListShown());
}

// After F4 and Down the list stands on 02. Enter reports 02 to OnCloseUp as taken and makes it the
// key; Escape reports 02 as dropped and keeps 01.
TEST(LookupEdit, EnterTakesTheListSelectionAndEscapeKeepsTheValue) {
    const struct {
        Word Key;
        const char* Text;
        bool Accept;
        const char* Kept;
    } cases[] = {{VK_RETURN, "\r", true, "02"}, {VK_ESCAPE, "\x1b", false, "01"}};
    for (const auto& c : cases) {
        LookupOnForm w;
        std::vector<std::string> closes;
        w.Edit->OnCloseUp = [&](TObject*, Variant& Value, bool& Accept) {
            closes.push_back(VarToStr(Value) + (Accept ? " taken" : " dropped"));
        };
        Type(w.Edit, VK_F4);
        Type(w.Edit, VK_DOWN);
        EXPECT_EQ(w.Key(), "01") << "moving in the list changes no value";
        // The key arrives with its character, so the text check below shows that the character is
        // swallowed rather than typed into the name.
        Type(w.Edit, c.Key, c.Text);
        EXPECT_FALSE(w.ListShown());
        EXPECT_EQ(closes, std::vector<std::string>{std::string("02") + (c.Accept ? " taken" : " dropped")});
        EXPECT_EQ(w.Key(), c.Kept);
        EXPECT_EQ(w.Edit->Text(), Names.at(c.Kept)) << "no character follows the choice";
        // After the choice, the whole name is selected again from its start.
        EXPECT_EQ(w.Form.Selection().cpMin, 0);
    }
}

// With the whole text selected, Backspace or Delete clears the key only when CanDeleteText allows
// it. Backspace inside a running search shortens it: the two-character prefix for 03 becomes one
// character, which still finds 03. Emptying a one-character search clears the key. The clear key
// clears the value whatever CanDeleteText says.
TEST(LookupEdit, ClearingTheValue) {
    const struct {
        const char* What;
        bool CanDeleteText;
        const char* Commit; // a search run first
        Word Press;
        const char* Text;
        WPARAM Keys;
        const char* Key;
    } cases[] = {
        {"Backspace over all with CanDeleteText", true, "", VK_BACK, "\b", 0, ""},
        {"Delete over all with CanDeleteText", true, "", VK_DELETE, "", 0, ""},
        {"Backspace over all without it", false, "", VK_BACK, "\b", 0, "01"},
        {"Backspace shortens a running search", false, "科技", VK_BACK, "\b", 0, "03"},
        {"Backspace empties a one-character search", true, "软", VK_BACK, "\b", 0, ""},
        {"the clear key", false, "", VK_DELETE, "", MK_CONTROL, ""},
    };
    for (const auto& c : cases) {
        LookupOnForm w;
        w.Edit->SetCanDeleteText(c.CanDeleteText);
        // Ctrl+Delete is the clear key in every case. Only the last case holds Ctrl, so plain
        // Delete in the other cases is not taken as the clear key.
        w.Edit->SetClearKey(ShortCut(VK_DELETE, {ssCtrl}));
        // Messages are processed even without a commit, so every case reaches its key press in the
        // same settled state.
        if (*c.Commit) SendQtInputMethodCommit(w.Edit->Handle(), c.Commit);
        ProcessMessages();
        Type(w.Edit, c.Press, c.Text, c.Keys);
        EXPECT_EQ(w.Key(), c.Key) << c.What;
        EXPECT_EQ(w.Edit->Text(), Names.at(c.Key)) << c.What;
    }
}

// In a host the editor stands for a lookup field: a choice writes the key
// field of the host's record, and the post stores it.
TEST(LookupEdit, AChoiceInAHostWritesTheKeyFieldThatThePostStores) {
    // Bound to a lookup field, the editor takes its list from that field, so setting its own key
    // field or list source is refused with EDatabaseError.
    DocumentTable t;
    HostedEditor h(TcvInplaceLookupEdit::StaticClass());
    auto* edit = static_cast<TcvInplaceLookupEdit*>(h.Editor);
    edit->SetLookupField(&t.Name);
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_THROW(edit->SetKeyFieldName("CODE"), EDatabaseError) << "the lookup field defines the list";
    EXPECT_THROW(edit->SetListSource(nullptr), EDatabaseError);
    // DOC is put into edit mode before the editor opens, so the choice can write into the record.
    t.Doc.Edit();
    h.Open(t.Name.DisplayText());
    // The search finds 02 and writes it into DOC's CODE, not into CODENAME. The editor then shows
    // the matching name and counts as modified.
    SendQtInputMethodCommit(edit->Handle(), "软");
    ProcessMessages();
    EXPECT_EQ(t.Code.AsString(), "02");
    EXPECT_EQ(edit->Text(), "软科学研究");
    EXPECT_TRUE(edit->GetModified());
    // Post stores the written key in the table.
    t.Doc.Post();
    EXPECT_EQ(QueryText(t.File, "select CODE from DOC"), "02");

    // Making the key field read-only turns the editor read-only, and a later search changes
    // nothing, so CODE stays 02.
    t.Code.SetReadOnly(true);
    EXPECT_TRUE(edit->ReadOnly()) << "a key that cannot be written makes the editor read-only";
    SendQtInputMethodCommit(edit->Handle(), "重");
    ProcessMessages();
    EXPECT_EQ(t.Code.AsString(), "02");
}

} // namespace
