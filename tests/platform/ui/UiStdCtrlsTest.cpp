// The text controls under real typing: edits with their limits and case,
// input-method commits seen character by character, combo and list boxes,
// memo lines, and the application's minimise and restore events.
#include "UiTestSupport.h"

#include "platform/rtl/Utf8.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace uitest;

namespace {

// Holds one shown-later form at 10,10 sized 400 by 300, created with no owner and deleted with the
// fixture; Add makes a control with the form passed to its constructor and set as its parent.
struct OneForm {
    TForm* Form = nullptr;
    OneForm() {
        CreateFormInstance(Form, nullptr);
        Form->SetBounds(10, 10, 400, 300);
    }
    ~OneForm() { delete Form; }
    // The rectangle comes as corners while SetBounds takes a width and height, so Rect(8, y, 200,
    // y + 21) becomes a control 192 wide and 21 high.
    template <class T> T* Add(TRect r) {
        auto* c = new T(Form);
        c->SetParent(Form);
        c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        return c;
    }
};

} // namespace

TEST(UiStdCtrls, EditLimitsCaseAndReadOnlyApplyToTyping) {
    struct Case {
        const char* Name;
        int MaxLength;
        TEditCharCase CharCase;
        bool ReadOnly;
        const char* Typed;
        const char* Text;
    };
    // With MaxLength 0 every typed character is kept; with 3, "abcd" loses its fourth character;
    // the case cases convert what was typed, so "ab1" becomes "AB1"; read-only refuses every key
    // and the edit stays empty.
    const Case cases[] = {
        {"plain", 0, ecNormal, false, "abc", "abc"},    {"limited", 3, ecNormal, false, "abcd", "abc"},
        {"upper", 0, ecUpperCase, false, "ab1", "AB1"}, {"lower", 0, ecLowerCase, false, "AB", "ab"},
        {"read-only", 0, ecNormal, true, "ab", ""},
    };
    OneForm f;
    f.Form->Show();
    int y = 0;
    // Each case gets its own edit, stacked 24 pixels apart so the 21-pixel edits never overlap.
    for (const Case& c : cases) {
        auto* edit = f.Add<TEdit>(Rect(8, y, 200, y + 21));
        y += 24;
        edit->SetMaxLength(c.MaxLength);
        edit->SetCharCase(c.CharCase);
        edit->SetReadOnly(c.ReadOnly);
        edit->SetFocus();
        // Each character is sent with key code 0 so its text alone names it; capitals hold Shift,
        // as a user typing them would.
        for (char ch : std::string(c.Typed))
            Type(edit, 0, std::string(1, ch), ch >= 'A' && ch <= 'Z' ? MK_SHIFT : 0);
        EXPECT_EQ(edit->Text(), c.Text) << c.Name;
    }
}

// An edit and a memo hold a limit alike.
template <class TTextControl> void CheckByteLimitHoldsTypingAndPasteToWholeCharacters() {
    // How a case's text arrives: key by key (ASCII only), as one input-method commit, or through
    // the clipboard with Ctrl+V.
    enum Input { Typed, Committed, Pasted };
    struct Case {
        const char* Name;
        TLengthUnit Unit;
        int MaxLength;
        const char* Before; // set by code, the cursor at its end
        Input How;
        const char* Text;
        const char* After;
    };
    // In GBK bytes an ASCII character counts one and a Chinese character two. "mixed" at 5: a(1) +
    // 中(2) + b(1) is 4, and 文 would make 6, so it is dropped; "into the last byte": abcd is 4, 中
    // needs 2 of the 1 left, so nothing goes in; the emoji counts one, so ab plus it is 3 and c is
    // refused.
    const Case cases[] = {
        {"ASCII", luGbkBytes, 6, "", Typed, "abcdefgh", "abcdef"},
        {"Chinese", luGbkBytes, 6, "", Committed, "中文字典", "中文字"},
        {"mixed", luGbkBytes, 5, "", Committed, "a中b文", "a中b"},
        {"Chinese into the last byte", luGbkBytes, 5, "abcd", Committed, "中", "abcd"},
        {"paste over the limit", luGbkBytes, 6, "ab", Pasted, "中文字典", "ab中文"},
        {"paste cut before a split character", luGbkBytes, 6, "a", Pasted, "中文字", "a中文"},
        {"outside GBK counts as one byte", luGbkBytes, 3, "ab", Pasted, "😀c", "ab😀"},
        {"full: nothing more", luGbkBytes, 4, "中文", Typed, "a", "中文"},
        {"set over the limit by code, then typed", luGbkBytes, 4, "abcdef", Typed, "x", "abcdef"},
        {"characters stay characters", luCharacters, 3, "", Committed, "中文字典", "中文字"},
        {"set over a limit in characters by code, then typed", luCharacters, 2, "未说明", Typed, "x", "未说明"},
        {"characters pasted to the limit", luCharacters, 4, "ab", Pasted, "中文字", "ab中文"},
    };
    OneForm f;
    f.Form->Show();
    // One control serves every case; each case resets unit, limit and text first, so nothing
    // carries over from the case before.
    auto* edit = f.Add<TTextControl>(Rect(8, 8, 200, 60));
    for (const Case& c : cases) {
        edit->SetMaxLengthUnit(c.Unit);
        edit->SetMaxLength(c.MaxLength);
        edit->SetText(c.Before);
        edit->SetFocus();
        // SelStart counts characters, not bytes: "中文" puts the cursor at 2, though its UTF-8 is 6
        // bytes long.
        edit->SetSelStart(static_cast<int>(Utf8Length(c.Before)));
        if (c.How == Typed) TypeText(edit, c.Text); // ASCII
        if (c.How == Committed) platform_ui::test::SendQtInputMethodCommit(edit->Handle(), c.Text);
        if (c.How == Pasted) {
            Clipboard()->SetAsText(c.Text);
            Type(edit, 'V', "", MK_CONTROL);
        }
        // Drains the queue so a commit or paste is handled before the text is checked.
        ProcessMessages();
        EXPECT_EQ(edit->Text(), c.After) << c.Name;
    }
    // A paste over a selection counts the bytes the selection frees; a
    // deletion from a text over the limit goes through.
    edit->SetMaxLengthUnit(luGbkBytes);
    edit->SetMaxLength(6);
    // "abcdef" fills the 6 bytes; selecting "cd" frees 2, so of the 4-byte "中文" only 中 fits,
    // giving "ab中ef" at 6 bytes again.
    edit->SetText("abcdef");
    edit->SetSelStart(2);
    edit->SetSelLength(2);
    Clipboard()->SetAsText("中文");
    Type(edit, 'V', "", MK_CONTROL);
    EXPECT_EQ(edit->Text(), "ab中ef");
    // The limit drops to 2, far below the 6 bytes held, yet the backspace still removes the last
    // character.
    edit->SetMaxLength(2);
    edit->SetSelStart(static_cast<int>(Utf8Length(edit->Text())));
    Type(edit, VK_BACK, "\b");
    EXPECT_EQ(edit->Text(), "ab中e");
}

TEST(UiStdCtrls, EditLimitInGbkBytesHoldsTypingAndPasteToWholeCharacters) {
    CheckByteLimitHoldsTypingAndPasteToWholeCharacters<TEdit>();
}

TEST(UiStdCtrls, MemoLimitInGbkBytesHoldsTypingAndPasteToWholeCharacters) {
    CheckByteLimitHoldsTypingAndPasteToWholeCharacters<TMemo>();
    // A line break is two bytes, and goes in whole or not at all.
    OneForm f;
    f.Form->Show();
    auto* memo = f.Add<TMemo>(Rect(8, 8, 200, 60));
    memo->SetMaxLengthUnit(luGbkBytes);
    // "ab" is 2 bytes and the line break 2 more: a limit of 3 refuses it whole, 4 takes it
    // exactly.
    for (const auto& [limit, after] : {std::pair{3, "ab"}, std::pair{4, "ab\r\n"}}) {
        memo->SetMaxLength(limit);
        memo->SetText("ab");
        memo->SetFocus();
        memo->SetSelStart(2);
        Type(memo, VK_RETURN, "\r");
        EXPECT_EQ(memo->Text(), after) << limit;
    }
}

TEST(UiStdCtrls, EditSeesEveryCharacterOfAnInputMethodCommit) {
    OneForm f;
    auto* edit = f.Add<TEdit>(Rect(8, 8, 200, 29));
    std::u32string pressed;
    int changes = 0;
    // Every character of the commit must reach OnKeyPress one by one, so "项目" arrives as two
    // presses.
    edit->OnKeyPress = [&](TObject*, char32_t& key) { pressed += key; };
    edit->OnChange = [&](TObject*) { ++changes; };
    f.Form->Show();
    edit->SetFocus();
    platform_ui::test::SendQtInputMethodCommit(edit->Handle(), "项目");
    ProcessMessages();
    EXPECT_EQ(pressed, U"项目");
    EXPECT_EQ(edit->Text(), "项目");
    // At least once, since a commit may change the text once or once per character.
    EXPECT_GE(changes, 1);
    // A handler may refuse characters: digits only.
    edit->SetText("");
    // Setting key to 0 refuses the character; backspace is let through so deletion still works.
    edit->OnKeyPress = [&](TObject*, char32_t& key) {
        if ((key < U'0' || key > U'9') && key != VK_BACK) key = 0;
    };
    // "1a2" keeps "12" and the committed 三 is refused, leaving the cursor at the end, 2.
    TypeText(edit, "1a2");
    platform_ui::test::SendQtInputMethodCommit(edit->Handle(), "三");
    ProcessMessages();
    EXPECT_EQ(edit->Text(), "12");
    EXPECT_EQ(edit->SelStart(), 2);
}

TEST(UiStdCtrls, ComboBoxTypingAndChoosingFireOnChange) {
    OneForm f;
    auto* combo = f.Add<TComboBox>(Rect(8, 8, 200, 29));
    for (const char* item : {"男", "女"})
        combo->Items()->Add(item);
    std::vector<std::string> changes;
    combo->OnChange = [&](TObject*) { changes.push_back(combo->Text()); };
    f.Form->Show();
    combo->SetFocus();
    TypeText(combo, "x");
    EXPECT_EQ(combo->Text(), "x");
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(1); // by code: no OnChange
    EXPECT_EQ(combo->Text(), "女");
    // From index 1, Up moves to 0 and fires OnChange with "男"; the list holds the typed "x" and
    // this, but not the 女 set by code.
    Type(combo, VK_UP);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(changes, (std::vector<std::string>{"x", "男"}));
    // Changing the items keeps the selection where it still fits.
    combo->Items()->Add("未知");
    EXPECT_EQ(combo->ItemIndex(), 0);
    combo->Items()->Clear();
    EXPECT_EQ(combo->ItemIndex(), -1);
}

// A combo box's limit holds what is typed: a longer text set by code, before
// or after the limit, shows whole, and only shrinks as the user deletes.
TEST(UiStdCtrls, ComboBoxLimitHoldsTypingOnly) {
    OneForm f;
    auto* limitedFirst = f.Add<TComboBox>(Rect(8, 8, 200, 29));
    auto* limitedAfter = f.Add<TComboBox>(Rect(8, 40, 200, 61));
    // limitedFirst has its limit before the text is set, limitedAfter only after; the loop sets
    // both the same way from then on.
    limitedFirst->SetMaxLength(2);
    f.Form->Show();
    for (TComboBox* combo : {limitedFirst, limitedAfter}) {
        SCOPED_TRACE(combo == limitedFirst ? "limited first" : "limited after");
        combo->SetText("未说明");
        combo->SetMaxLength(2);
        EXPECT_EQ(combo->Text(), "未说明");
        combo->SetFocus();
        TypeText(combo, "x");
        EXPECT_EQ(combo->Text(), "未说明");
        // Deleting still goes through on text over the limit, leaving two characters.
        Type(combo, VK_BACK, "\b");
        EXPECT_EQ(combo->Text(), "未说");
        combo->SelectAll();
        TypeText(combo, "abc");
        EXPECT_EQ(combo->Text(), "ab");
    }
}

// An item longer than the limit shows whole when the user chooses it, as
// when the code does; typing on is still held.
TEST(UiStdCtrls, ComboBoxItemChosenByKeyShowsWholePastTheLimit) {
    OneForm f;
    auto* combo = f.Add<TComboBox>(Rect(8, 8, 200, 29));
    // Sixty characters alternating "a" and 长, so the item is longer than the limit of 40.
    std::string longItem;
    for (int i = 0; i < 60; ++i)
        longItem += i % 2 ? "长" : "a";
    combo->Items()->Add("短");
    combo->Items()->Add(longItem);
    combo->SetMaxLength(40);
    f.Form->Show();
    combo->SetFocus();
    // The selection starts at 0 by code, so Down moves it to the long item at 1.
    combo->SetItemIndex(0);
    Type(combo, VK_DOWN);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), longItem);
    // The text is already over the limit, so the typed character is refused.
    TypeText(combo, "x");
    EXPECT_EQ(combo->Text(), longItem);
}

TEST(UiStdCtrls, ListBoxClickSelectsAndReports) {
    OneForm f;
    auto* list = f.Add<TListBox>(Rect(8, 8, 200, 120));
    for (const char* item : {"甲", "乙", "丙"})
        list->Items()->Add(item);
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    f.Form->Show();
    list->SetItemIndex(0); // by code: no OnClick
    EXPECT_EQ(clicks, 0);
    list->SetFocus();
    // A key that moves the selection counts as a click, unlike SetItemIndex above.
    Type(list, VK_DOWN);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(list->Selected(1));
}

TEST(UiStdCtrls, MemoLinesAndTextAgreeWithCrLf) {
    OneForm f;
    auto* memo = f.Add<TMemo>(Rect(8, 8, 300, 200));
    memo->Lines()->Add("第一行");
    memo->Lines()->Add("second");
    // Lines are joined by CR LF with no break after the last line.
    EXPECT_EQ(memo->Text(), "第一行\r\nsecond");
    f.Form->Show(); // the window takes the text over
    EXPECT_EQ(memo->Lines()->Count(), 2);
    memo->Lines()->Insert(1, "middle");
    EXPECT_EQ(memo->Lines()->Get(1), "middle");
    memo->Lines()->Delete(0);
    EXPECT_EQ(memo->Text(), "middle\r\nsecond");
    // Enter stays in the memo (it wants returns) and opens a new line.
    memo->SetFocus();
    // "middle" is ASCII, so its byte size equals its character count, 6, the end of the first
    // line.
    memo->SetSelStart(static_cast<int>(std::string("middle").size()));
    Type(memo, VK_RETURN, "\r");
    // Return splits after "middle", adding an empty line between it and "second": three lines.
    EXPECT_EQ(memo->Lines()->Count(), 3);
}

TEST(UiStdCtrls, MinimisingTheMainFormTellsTheApplication) {
    // No main form may exist yet, so the form CreateForm makes becomes the main form, whose state
    // changes the application reports.
    ASSERT_EQ(Application->MainForm(), nullptr);
    TForm* main = nullptr;
    Application->CreateForm(main);
    std::vector<std::string> events;
    Application->OnMinimize = [&](TObject*) { events.push_back("minimize"); };
    Application->OnRestore = [&](TObject*) { events.push_back("restore"); };
    main->Show();
    main->SetWindowState(wsMinimized);
    main->SetWindowState(wsNormal);
    EXPECT_EQ(events, (std::vector<std::string>{"minimize", "restore"}));
    // The handlers are cleared before the vector they capture goes out of scope, since Application
    // outlives the test.
    Application->OnMinimize = nullptr;
    Application->OnRestore = nullptr;
    delete main;
    // Deleting the main form leaves the application with no main form again for later tests.
    EXPECT_EQ(Application->MainForm(), nullptr);
}
