// The data-aware editors on a form over an SQLite table: what they read from
// their field, what typing writes back and when, Esc, refused and failing
// writes, read-only and missing fields, and the data source going away.
#include "editors/DBEditors.h"

#include "editors/CheckEdit.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/DBActns.h"
#include "platform/ui/StdCtrls.h"
#include "tests/editors/EditorTestHost.h"
#include "tests/support/ScratchQuery.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace uitest;

namespace {

// A form with a data source over table T of a scratch database, a plain edit
// to move the focus to, and the editor under test.
class DBEditorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        File = Folder / "data.mdb";
        // Row 1 fills every column and row 2 leaves most of them null, so a test that calls Next
        // moves from a value to a null; CODES gives the lookup test three keys, and '01' is row
        // 1's CODE.
        RunSql(File,
               "create table T (ID integer primary key, NAME varchar(20), NOTE memo, AMOUNT decimal(18,4),"
               " COUNTED integer, DONE bit, FLAG varchar(1), RATIO real, DAY datetime, CODE varchar(4));"
               "insert into T values (1, 'first', 'a note', 12.5, 7, 1, '1', 0.5, '2024-03-05 00:00:00', '01');"
               "insert into T values (2, 'second', null, null, null, 0, '0', null, null, null);"
               "create table CODES (CODE varchar(4) primary key, NAME varchar(40));"
               "insert into CODES values ('01', '重点科技攻关'), ('02', '软科学研究'), ('03', '科技型中小企业创新');");
        // Every component below is created with Form as its owner, so the single delete in
        // TearDown frees them all.
        CreateFormInstance(Form, nullptr);
        Form->SetBounds(30, 30, 360, 220);
        Connection = new TADOConnection(Form);
        Connection->SetConnectionString(TestConnectionString(File));
        // Without this the open could stop on a login prompt.
        Connection->SetLoginPrompt(false);
        Connection->Open();
        Query = new TADOQuery(Form);
        Query->SetConnection(Connection);
        // Ordering by ID makes the cursor start on row 1 and Next go to row 2, which is what
        // Stored's default Id and the tests' expectations rely on.
        Query->SQL()->SetText("select * from T order by ID");
        Query->Open();
        Source = new TDataSource(Form);
        Source->SetDataSet(Query);
        // Other exists only to take the focus, so that moving to it makes the editor run its exit
        // handling.
        Other = new TEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(10, 150, 100, 24);
    }
    void TearDown() override { delete Form; }

    // An editor of class TEditor bound to Field, on the shown form, focused.
    template <class TEditor> TEditor* Bind(const std::string& Field) {
        auto* editor = new TEditor(Form);
        editor->SetParent(Form);
        editor->SetBounds(10, 10, 200, 60);
        editor->SetDataSource(Source);
        editor->SetDataField(Field);
        // The editor is shown and focused before it is returned, so a test can type into it at
        // once.
        Show(editor);
        return editor;
    }
    void Show(TcvInplaceEdit* Editor) {
        // The form is shown and its activation settled before SetFocus, and the final
        // ProcessMessages lets the focus messages arrive before a test starts typing.
        Form->Show();
        SettleActivation();
        Editor->SetFocus();
        ProcessMessages();
    }
    // Reads through a separate QueryText on the database file rather than through Query, so it
    // sees only what a Post actually wrote.
    std::string Stored(const std::string& Column, int Id = 1) {
        return QueryText(File, "select " + Column + " from T where ID = " + std::to_string(Id));
    }
    static CHARRANGE Selection(TcvInplaceEdit* Editor) {
        CHARRANGE r;
        // EM_EXGETSEL fills the start and end of the selection; tests compare cpMax with the
        // text's length in characters to check that the whole text is selected.
        SendMessage(Editor->Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }

    DialogRecorder Dialogs; // an unexpected error shows here instead of waiting for a click
    TScratchFolder Folder;
    std::string File;
    TForm* Form = nullptr;
    TADOConnection* Connection = nullptr;
    TADOQuery* Query = nullptr;
    TDataSource* Source = nullptr;
    TEdit* Other = nullptr;
};

TEST_F(DBEditorsTest, TextEditorShowsItsFieldAndPostsWhatWasTyped) {
    auto* edit = Bind<TcvDBEdit>("NAME");
    EXPECT_EQ(edit->Text(), "first");
    // The editor answers CM_GETDATALINK with the same link its field definition holds.
    EXPECT_EQ(reinterpret_cast<TDataLink*>(SendMessage(edit->Handle(), CM_GETDATALINK)),
              static_cast<TDataLink*>(static_cast<TcvEditDBDataDefinition*>(edit->DataDefinition())->DataLink()));
    EXPECT_TRUE(edit->ControlStyle().Contains(csReplicatable));
    EXPECT_FALSE(edit->ControlStyle().Contains(csSetCaption));
    EXPECT_FALSE(edit->IsInplace());
    EXPECT_TRUE(platform_ui::test::QtInputMethodEnabled());

    // End puts the caret after "first", so the typed text and the input-method commit are
    // appended, giving "first row" and then "first row第一".
    Type(edit, VK_END);
    TypeText(edit, " row");
    platform_ui::test::SendQtInputMethodCommit(edit->Handle(), "第一");
    ProcessMessages();
    EXPECT_EQ(Query->State(), dsEdit) << "the first key put the dataset into edit state";
    // Tab moves the focus on, and leaving writes the text into the field; the table itself only
    // changes at the Post below.
    Type(edit, VK_TAB);
    EXPECT_EQ(GetFocus(), Other->Handle());
    EXPECT_EQ(Query->FieldByName("NAME")->AsString(), "first row第一");
    Query->Post();
    EXPECT_EQ(Stored("NAME"), "first row第一");

    Query->Next();
    // The second row's name replaces the text, and the editor is left unmodified.
    EXPECT_EQ(edit->Text(), "second") << "a record move reloads the value";
    EXPECT_FALSE(edit->GetModified());
}

TEST_F(DBEditorsTest, FieldSizeBecomesMaxLengthUnlessItWasSet) {
    struct Case {
        const char* What;
        int Explicit; // 0: not set
        int Expected;
    };
    // With no explicit length the limit comes from NAME's varchar(20); an explicit 10 must survive
    // the close and reopen, which rebuild the fields.
    const Case cases[] = {{"the field's size", 0, 20}, {"an explicit length kept over a reopen", 10, 10}};
    for (const Case& c : cases) {
        auto* edit = Bind<TcvDBEdit>("NAME");
        if (c.Explicit) edit->SetMaxLength(c.Explicit);
        // Reopening makes the editor read its field again, and that is when the field size would
        // replace the length.
        Query->Close();
        Query->Open();
        EXPECT_EQ(edit->MaxLength(), c.Expected) << c.What;
        edit->SetFocus();
        ProcessMessages();
        Type(edit, VK_END);
        // Twenty-six letters are more than either limit: after the 5 letters of "first", 15 fit up
        // to 20, or 5 fit up to 10.
        TypeText(edit, "abcdefghijklmnopqrstuvwxyz");
        EXPECT_EQ(Utf8Length(edit->Text()), c.Expected) << c.What;
        // Cancel throws away the edit state the typing began, so the next case binds to an
        // unchanged row in browse state.
        Query->Cancel();
        delete edit;
    }
}

TEST_F(DBEditorsTest, LeavingAnUntouchedEditorWritesNothing) {
    int writes = 0;
    // Every write through the field's text goes through OnSetText, so the counter catches any of
    // them.
    Query->FieldByName("NAME")->OnSetText = [&](TField*, const std::string&) { ++writes; };
    const std::function<TcvInplaceEdit*()> editors[] = {
        [&] { return Bind<TcvDBEdit>("NAME"); },
        [&] { return Bind<TcvDBMemo>("NAME"); },
        [&] { return Bind<TcvDBCurrencyEdit>("AMOUNT"); },
    };
    for (const auto& make : editors) {
        TcvInplaceEdit* editor = make();
        // End and Home only move the caret, so each editor is left with its text unchanged before
        // the focus moves away.
        Type(editor, VK_END);
        Type(editor, VK_HOME);
        Other->SetFocus();
        ProcessMessages();
        EXPECT_EQ(Query->State(), dsBrowse) << editor->ClassName();
        EXPECT_EQ(writes, 0) << editor->ClassName();
        EXPECT_TRUE(Dialogs.Requests.empty()) << editor->ClassName();
        delete editor;
    }
}

TEST_F(DBEditorsTest, EscapeReloadsTheFieldWithAllTextSelected) {
    auto* edit = Bind<TcvDBEdit>("NAME");
    Type(edit, VK_END);
    TypeText(edit, "xyz");
    // Escape must bring back the field's value, not just undo the last key.
    Type(edit, VK_ESCAPE);
    EXPECT_EQ(edit->Text(), "first");
    EXPECT_EQ(Selection(edit).cpMin, 0);
    // 5 is the length of "first", so the whole reloaded text is selected.
    EXPECT_EQ(Selection(edit).cpMax, 5);
    EXPECT_FALSE(edit->GetModified());
    Other->SetFocus();
    ProcessMessages();
    Query->Post();
    // The stored name is still "first", so nothing typed before Escape reached the table.
    EXPECT_EQ(Stored("NAME"), "first");
}

TEST_F(DBEditorsTest, RefusedOrFailingWriteKeepsTheFocusWithAllTextSelected) {
    struct Case {
        const char* What;
        const char* Field;
        const char* Typed;
        bool Refuse;
        const char* Message;
    };
    const Case cases[] = {
        {"refused by OnValidate", "NAME", "x", true, "Invalid input value. Use escape key to abandon changes."},
        {"the field cannot read the text", "COUNTED", "-", false, "'7-' is not a valid integer value."},
    };
    for (const Case& c : cases) {
        Dialogs.Requests.clear();
        auto* edit = Bind<TcvDBEdit>(c.Field);
        // The handler refuses only in the first case; in the second it accepts, so any error has
        // to come from the field.
        edit->OnValidate = [&](TObject*, std::string&, bool& Accept) { Accept = !c.Refuse; };
        const std::string before = Query->FieldByName(c.Field)->AsString();
        Type(edit, VK_END);
        TypeText(edit, c.Typed);
        // Tab tries to leave, and both a refusal and a failing write must keep the focus and show
        // exactly one message.
        Type(edit, VK_TAB);
        EXPECT_EQ(GetFocus(), edit->Handle()) << c.What;
        ASSERT_EQ(Dialogs.Boxes().size(), 1u) << c.What;
        EXPECT_EQ(Dialogs.Boxes()[0].Text, c.Message) << c.What;
        EXPECT_EQ(Selection(edit).cpMin, 0) << c.What;
        // The selection end is compared with the text's length in characters, so the whole text
        // must be selected.
        EXPECT_EQ(Selection(edit).cpMax, int(Utf8Length(edit->Text()))) << c.What;
        // The field keeps its earlier value: the refused or unreadable text is never stored.
        EXPECT_EQ(Query->FieldByName(c.Field)->AsString(), before) << c.What;
        EXPECT_THROW(Query->Post(), Exception) << c.What << ": the post tries the write again";
        // Cancel ends the edit state the typing began, so the next case starts clean.
        Query->Cancel();
        delete edit;
    }
}

TEST_F(DBEditorsTest, DefinitionAnswersFromItsField) {
    struct Case {
        const char* Field;
        int MaxLength;
        bool Float;
        TAlignment Alignment;
        double Min, Max; // limits set on the field, then read back
        double MinRead, MaxRead;
    };
    const Case cases[] = {
        {"NAME", 20, false, taLeftJustify, 0, 0, 0, 0},
        {"NOTE", 0, false, taLeftJustify, 0, 0, 0, 0},
        {"COUNTED", 0, false, taRightJustify, -5, 100, -5, 100},
        {"AMOUNT", 0, true, taRightJustify, -1.5, 999.25, -1.5, 999.25},
        {"RATIO", 0, true, taRightJustify, -0.12345, 1234.5678, -0.123, 1230}, // at a precision of 3
    };
    // A definition used on its own, without an editor; SetDataField moves it to the next case's
    // field each time round.
    TcvEditDBDataDefinition definition;
    definition.SetDataSource(Source);
    for (const Case& c : cases) {
        definition.SetDataField(c.Field);
        TField* field = definition.GetField();
        // Limits are set through the concrete field class; NAME and NOTE match none of the
        // branches, so their limits stay unset and read back as 0.
        if (auto* integer = dynamic_cast<TIntegerField*>(field)) {
            integer->SetMinValue(Integer(c.Min));
            integer->SetMaxValue(Integer(c.Max));
        } else if (auto* bcd = dynamic_cast<TBCDField*>(field)) {
            bcd->SetMinValue(c.Min);
            bcd->SetMaxValue(c.Max);
        } else if (auto* floating = dynamic_cast<TFloatField*>(field)) {
            // At a precision of 3 the float limits read back rounded to three significant digits,
            // -0.12345 as -0.123 and 1234.5678 as 1230.
            floating->SetPrecision(3);
            floating->SetMinValue(c.Min);
            floating->SetMaxValue(c.Max);
        }
        EXPECT_EQ(definition.GetMaxLength(), c.MaxLength) << c.Field;
        EXPECT_EQ(definition.IsFloat(), c.Float) << c.Field;
        EXPECT_EQ(definition.GetAlignment(), c.Alignment) << c.Field;
        EXPECT_DOUBLE_EQ(definition.GetMinValue(), c.MinRead) << c.Field;
        EXPECT_DOUBLE_EQ(definition.GetMaxValue(), c.MaxRead) << c.Field;
    }
}

TEST_F(DBEditorsTest, BooleanFieldShowsTheFieldsText) {
    auto* edit = Bind<TcvDBEdit>("DONE");
    // A bit column shows the field's own text: row 1's 1 as "True", row 2's 0 as "False".
    EXPECT_EQ(edit->Text(), "True");
    Query->Next();
    EXPECT_EQ(edit->Text(), "False");
}

// A check editor bound to data through a field-backed definition.
class TDataCheckEdit : public TCustomcvCheckEdit {
public:
    // The class object from StaticClass goes to the base constructor, so the editor is built with
    // a field-backed definition.
    explicit TDataCheckEdit(TComponent* AOwner) : TCustomcvCheckEdit(AOwner, StaticClass()) {}
    static const TcvInplaceEditClass& StaticClass() {
        // A single shared class object that joins the check editor's operations to the data-aware
        // edit class with a TcvEditDBDataDefinition.
        return TcvEditorClass<TDataCheckEdit,
                              TcvDBEditClass<TcvCheckEditClassOps, TcvEditDBDataDefinition>>::Instance();
    }
    // The static_cast relies on the definition being the TcvEditDBDataDefinition named in
    // StaticClass.
    TcvEditDBDataDefinition* Definition() { return static_cast<TcvEditDBDataDefinition*>(DataDefinition()); }
};

TEST_F(DBEditorsTest, CheckEditorStoresOneAndZeroInATextColumn) {
    auto* check = new TDataCheckEdit(Form);
    check->SetParent(Form);
    check->Definition()->SetDataSource(Source);
    check->Definition()->SetDataField("FLAG");
    Show(check);
    // FLAG is '1' in row 1, so the editor starts checked.
    EXPECT_EQ(check->State(), cbsChecked);
    Type(check, VK_SPACE, " ");
    EXPECT_EQ(check->State(), cbsUnchecked);
    Other->SetFocus();
    ProcessMessages();
    Query->Post();
    // Unchecking writes "0" into the text column once the focus leaves and the row is posted.
    EXPECT_EQ(Stored("FLAG"), "0");
    Query->Next();
    // Row 2's FLAG is '0', so it shows unchecked.
    EXPECT_EQ(check->State(), cbsUnchecked);
}

TEST_F(DBEditorsTest, EditorWithoutAFieldIsNotEditableAndShowsNothing) {
    // An empty field name leaves the editor bound to no field.
    auto* edit = Bind<TcvDBEdit>("");
    EXPECT_FALSE(edit->IsEditable());
    TypeText(edit, "abc");
    EXPECT_EQ(edit->Text(), "");
    // Typing into it never puts the dataset into edit state.
    EXPECT_EQ(Query->State(), dsBrowse);
    Variant shown;
    edit->GetViewValue(shown, true);
    EXPECT_EQ(VarToStr(shown), "");
}

TEST_F(DBEditorsTest, ReadOnlyFieldMakesEveryEditingKeyANoOp) {
    Query->FieldByName("NAME")->SetReadOnly(true);
    auto* edit = Bind<TcvDBEdit>("NAME");
    // A read-only field makes the editor read-only by itself, with nothing set on the editor.
    EXPECT_TRUE(edit->ReadOnly());
    Type(edit, VK_END);
    TypeText(edit, "x");
    // Typing and Backspace both leave "first" as it was and the dataset in browse state.
    Type(edit, VK_BACK);
    EXPECT_EQ(edit->Text(), "first");
    EXPECT_EQ(Query->State(), dsBrowse);
}

TEST_F(DBEditorsTest, UnknownFieldRaisesTheDatasetsError) {
    auto* edit = new TcvDBEdit(Form);
    edit->SetDataSource(Source);
    try {
        // The unknown name must raise at once, with the dataset's own message; reaching FAIL means
        // nothing was thrown.
        edit->SetDataField("MISSING");
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Field 'MISSING' not found");
    }
}

TEST_F(DBEditorsTest, FreeingTheDataSourceLeavesTheEditorWithoutOne) {
    auto* edit = Bind<TcvDBEdit>("NAME");
    // Freeing the source on its own, before the form, must clear every reference the editor holds
    // to it.
    delete Source;
    EXPECT_EQ(edit->DataSource(), nullptr);
    EXPECT_EQ(edit->DataDefinition()->GetField(), nullptr);
    EXPECT_FALSE(edit->IsEditable());
    EXPECT_EQ(edit->Text(), "");
}

TEST_F(DBEditorsTest, MemoWritesPastOnSetTextWhileTheTextEditorGoesThroughIt) {
    struct Case {
        std::function<TcvInplaceEdit*()> Make;
        const char* Stored;
        int Handled;
    };
    int handled = 0;
    // The handler wraps the text in angle brackets, so the stored value shows whether the write
    // went through OnSetText.
    Query->FieldByName("NAME")->OnSetText = [&](TField* Sender, const std::string& Text) {
        ++handled;
        Sender->SetAsString("<" + Text + ">");
    };
    const Case cases[] = {
        {[&] { return Bind<TcvDBEdit>("NAME"); }, "<firstx>", 1},
        {[&] { return Bind<TcvDBMemo>("NAME"); }, "firstx", 0},
    };
    for (const Case& c : cases) {
        handled = 0;
        TcvInplaceEdit* editor = c.Make();
        Type(editor, VK_END);
        // End and then Ctrl+End leave the caret after the last character in either editor, so "x"
        // is appended.
        Type(editor, VK_END, "", MK_CONTROL);
        TypeText(editor, "x");
        // Post is called with the focus still in the editor, so the post itself takes the editor's
        // text: "<firstx>" with one handler call for the text editor, plain "firstx" with none for
        // the memo.
        Query->Post();
        EXPECT_EQ(Stored("NAME"), c.Stored) << editor->ClassName();
        EXPECT_EQ(handled, c.Handled) << editor->ClassName();
        // The name is reset in the table and the query refreshed, so the next case starts again
        // from "first".
        RunSql(File, "update T set NAME = 'first' where ID = 1");
        Query->Refresh();
        delete editor;
    }
}

TEST_F(DBEditorsTest, CurrencyEditorTakesTheSeparatorAndItsOwnLimit) {
    auto* amount = Bind<TcvDBCurrencyEdit>("COUNTED");
    // A numeric editor takes no input method.
    EXPECT_FALSE(platform_ui::test::QtInputMethodEnabled());
    // The editor's own maximum applies even though the integer field sets none.
    amount->SetMaxValue(999);
    amount->SelectAllText();
    TypeText(amount, "15.");
    EXPECT_EQ(amount->Text(), "15.") << "the separator passes an integer field's filter";
    amount->SelectAllText();
    TypeText(amount, "1500");
    Type(amount, VK_TAB);
    Query->Post();
    // 1500 is over the editor's limit of 999, so 999 is what reaches the table.
    EXPECT_EQ(Stored("COUNTED"), "999");
}

// A null amount shows as 0 in its display format; with the focus it shows
// the same number, not an empty field, and leaving it unchanged writes
// nothing. A Nullable editor keeps the empty text for its null.
TEST_F(DBEditorsTest, AFocusedAmountShowsTheNumberItsDisplayShowsForANullField) {
    auto* amount = Bind<TcvDBCurrencyEdit>("AMOUNT");
    amount->SetDisplayFormat("0.0000");
    // Row 2's AMOUNT is null.
    Query->Next();
    Variant shown;
    amount->GetViewValue(shown, true);
    // The view value is formatted with the display format, while the focused text is the bare
    // number, "0".
    EXPECT_EQ(VarToStr(shown), "0.0000");
    EXPECT_EQ(amount->Text(), "0");
    Other->SetFocus();
    ProcessMessages();
    EXPECT_EQ(Query->State(), dsBrowse);
    // Leaving without a change writes nothing, so row 2 still holds Stored's text for a null.
    EXPECT_EQ(Stored("AMOUNT", 2), "<null>");

    amount->SetNullable(true);
    // Moving away and back reloads row 2, now with Nullable set.
    Query->Prior();
    Query->Next();
    EXPECT_EQ(amount->Text(), "");
}

// With no record to show (none there, or the dataset closed) an amount
// shows nothing, focused or not, as the text editors do; a new record
// shows its number again.
TEST_F(DBEditorsTest, AnAmountShowsNothingWithoutARecord) {
    auto* amount = Bind<TcvDBCurrencyEdit>("AMOUNT");
    amount->SetDisplayFormat("0.0000");
    // The first case leaves the query with an SQL that matches no row, so the query opened at the
    // end is empty as well.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"no row",
         [this] {
             Query->SQL()->SetText("select * from T where ID < 0");
             Query->Open();
         }},
        {"closed", [this] { Query->Close(); }},
    };
    for (const auto& [what, empty] : cases) {
        // Each case starts from a closed query: the first reopens it over no row, the second
        // leaves it closed.
        Query->Close();
        empty();
        ProcessMessages();
        Variant shown;
        amount->GetViewValue(shown, true);
        EXPECT_EQ(VarToStr(shown), "") << what;
        EXPECT_EQ(amount->Text(), "") << what;
    }
    Query->Open();
    // Insert on the empty query gives a new record, which shows the formatted zero again.
    Query->Insert();
    ProcessMessages();
    Variant shown;
    amount->GetViewValue(shown, true);
    EXPECT_EQ(VarToStr(shown), "0.0000") << "a new record";
}

TEST_F(DBEditorsTest, DateEditorReadsAndWritesItsDateField) {
    auto* day = Bind<TcvDBDateEdit>("DAY");
    EXPECT_FALSE(platform_ui::test::QtInputMethodEnabled());
    // Row 1's DAY is 2024-03-05.
    EXPECT_EQ(day->GetDate(), EncodeDate(2024, 3, 5));
    day->SelectAllText();
    TypeText(day, "2024-04-01");
    Type(day, VK_TAB);
    Query->Post();
    // The typed date reaches the table with a midnight time.
    EXPECT_EQ(Stored("DAY"), "2024-04-01 00:00:00");
    Query->Next();
    EXPECT_EQ(day->GetDate(), NullDate) << "a null field is no date";
}

TEST_F(DBEditorsTest, AKeywordDatePastTheCalendarIsNeverStored) {
    // The clock is fixed at noon of 2024-03-13, so "today" has a known value.
    TClockScope clock(EncodeDate(2024, 3, 13) + 0.5);
    auto* day = Bind<TcvDBDateEdit>("DAY");
    for (const char* typed : {"today +3000000", "today -800000"}) {
        SCOPED_TRACE(typed);
        // Each pass resets row 1 to a readable date and reopens, so every pass starts from the
        // same value.
        RunSql(File, "update T set DAY = '2024-03-05 00:00:00' where ID = 1");
        Query->Close();
        Query->Open();
        day->SetFocus();
        day->SelectAllText();
        TypeText(day, typed);
        Type(day, VK_TAB);
        Query->Post();
        // Both offsets land outside the calendar's range, so a null is written rather than an
        // out-of-range date.
        EXPECT_EQ(Stored("DAY"), "<null>") << "unreadable: no date";
        // The table still opens.
        Query->Close();
        // Reopening shows that what was written can be read back.
        Query->Open();
        EXPECT_EQ(day->GetDate(), NullDate);
    }
    EXPECT_EQ(Dialogs.Count(TDialogKind::MessageBox), 0);
}

TEST_F(DBEditorsTest, LookupEditorShowsTheNameAndStoresTheChosenCodeOnPost) {
    auto* codes = new TADOQuery(Form);
    codes->SetConnection(Connection);
    codes->SQL()->SetText("select * from CODES order by CODE");
    codes->Open();
    auto* list = new TDataSource(Form);
    list->SetDataSet(codes);
    auto* lookup = new TcvDBLookupEdit(Form);
    lookup->SetParent(Form);
    lookup->SetBounds(10, 10, 200, 24);
    // The names come from CODES through the list source, keyed by CODE, while the editor's own
    // field is CODE in T.
    lookup->SetListSource(list);
    lookup->SetKeyFieldName("CODE");
    lookup->SetListFieldName("NAME");
    lookup->SetDataSource(Source);
    lookup->SetDataField("CODE");
    Show(lookup);
    // Row 1's CODE is '01', so the name listed for '01' is shown.
    EXPECT_EQ(lookup->Text(), "重点科技攻关");
    EXPECT_EQ(lookup->GetDataLink(), reinterpret_cast<TDataLink*>(SendMessage(lookup->Handle(), CM_GETDATALINK)));
    EXPECT_TRUE(platform_ui::test::QtInputMethodEnabled()) << "names are typed in Chinese";

    // One committed character fills in the first listed name that starts with it, the one whose
    // code is '02'.
    platform_ui::test::SendQtInputMethodCommit(lookup->Handle(), "软");
    ProcessMessages();
    EXPECT_EQ(lookup->Text(), "软科学研究");
    Type(lookup, VK_TAB);
    EXPECT_EQ(GetFocus(), Other->Handle());
    Query->Post();
    // The table stores the chosen code, not the name that is shown.
    EXPECT_EQ(Stored("CODE"), "02");
    Query->Next();
    // Row 2's CODE is null, so no name is shown.
    EXPECT_EQ(lookup->Text(), "") << "no code, no name";
}

TEST_F(DBEditorsTest, DataSetActionsRunThroughTheLinkOfTheirSource) {
    auto* edit = Bind<TcvDBEdit>("NAME");
    TDataSetEdit action(Form);
    action.SetDataSource(Source);
    // The definition runs an action whose source is its own, here putting the dataset into edit
    // state.
    EXPECT_TRUE(edit->DataDefinition()->ExecuteAction(&action));
    EXPECT_EQ(Query->State(), dsEdit);
    Query->Cancel();
    // The dataset is back in browse, so the edit state below can only come from the editor handing
    // the action on.
    EXPECT_TRUE(edit->ExecuteAction(&action)) << "the editor hands it to its definition";
    EXPECT_EQ(Query->State(), dsEdit);
    TDataSource elsewhere(nullptr);
    action.SetDataSource(&elsewhere);
    // With a different source neither the definition nor the editor takes the action.
    EXPECT_FALSE(edit->DataDefinition()->ExecuteAction(&action));
    EXPECT_FALSE(edit->ExecuteAction(&action));
}

} // namespace
