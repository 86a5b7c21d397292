// The project application window's controls: what creation puts in them, the
// cascades between the code boxes, the check-box groups and their limits,
// what digit and amount fields accept, input methods, loading a stored row
// and the keys that walk the fields.
#include "documents/RequestFields.h"
#include "tests/documents/RequestWorld.h"
#include "tests/documents/TabWalk.h"
#include "tests/documents/WholeText.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Colors.h"
#include "platform/ui/MessageBoxCodes.h"
#include "platform/ui/Messages.h"

namespace {

class RequestFieldsTest : public ::testing::Test, public RequestWorld {
protected:
    // Turns a code box into "code=text" strings, pairing codes() with Items() index by index. An
    // empty leading entry therefore reads "=", as the creation test expects for ccb_YTLX and
    // ccb_CJDW3XZ.
    std::vector<std::string> Items(const char* Box) const {
        std::vector<std::string> items;
        auto* box = Named<TCodeComboBox>(Box);
        for (int i = 0; i < box->Items()->Count(); ++i)
            items.push_back(box->codes()->Strings(i) + "=" + box->Items()->Strings(i));
        return items;
    }
    // Looks only at the direct children of Parent, not at nested containers, and returns the first
    // label whose caption matches exactly. It returns nullptr when none does, which the creation
    // test asserts against.
    TLabel* LabelCaptioned(TWinControl* Parent, const std::string& Caption) const {
        for (int i = 0; i < Parent->ControlCount(); ++i)
            if (auto* label = dynamic_cast<TLabel*>(Parent->Controls(i)); label && label->Caption() == Caption)
                return label;
        return nullptr;
    }
};

TEST_F(RequestFieldsTest, CreationFillsTheListsAndDefaultsAndShowingBrowses) {
    EXPECT_EQ(Items("ccb_YTLX").front(), "=");
    EXPECT_EQ(Items("ccb_CJDW3XZ").front(), "=");
    EXPECT_EQ(Items("ccb_CJDW3XZ").back(), "32=其他");
    EXPECT_EQ(Items("ccb_DWLB").front(), "1=部属高校");
    EXPECT_EQ(Items("ccb_JHLBDM").front(), "01=重大科技专项");
    // Every technical-field entry has a one-character code: in "C=航空…" index 1 is the separator,
    // while a two-character code would put a letter there.
    for (const std::string& field : Items("ccb_JSLYDM"))
        EXPECT_EQ(field[1], '=') << field;
    EXPECT_EQ(Form->ccb_ZGBMDM->ItemIndex(), 0);
    EXPECT_EQ(Form->ccb_DWSZSDM->Text(), "杭州市");
    EXPECT_EQ(Form->ccb_DWSZXQDM->Items()->Count(), 0);
    // The expected years and month read the clock again here, so they agree with creation unless
    // the test runs across a month or year boundary.
    EXPECT_EQ(Form->met_SBNF->Text(), FormatDateTime("yyyy", Now()));
    EXPECT_EQ(Form->met_XMFZRCSN2->Text(), FormatDateTime("yyyy", Now()));
    EXPECT_EQ(Form->met_prjend->Text(), FormatDateTime("yyyymm", Now()));
    EXPECT_EQ(Form->pgc_main->ActivePageIndex(), 0);
    TLabel* to = LabelCaptioned(Named("GroupBox1"), "至");
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->Left(), 630);
    EXPECT_NE(LabelCaptioned(Named("GroupBox9"), "国家或地区："), nullptr);

    // After creation the form is browsing: nothing is modified, insert is offered, and save and
    // the editable fields are off.
    EXPECT_FALSE(Form->ModifiedFlag);
    EXPECT_TRUE(Form->tbInsert->Enabled());
    EXPECT_FALSE(Form->tbSave->Enabled());
    EXPECT_TRUE(Form->edt_XMMC->ReadOnly());
    EXPECT_FALSE(Form->ccb_DWLB->Enabled());
    EXPECT_FALSE(Named("ChkBox_hzfs_jsyj")->Enabled());
}

TEST_F(RequestFieldsTest, CodeBoxesCascade) {
    StartNew();
    // Plan category 10 turns the technical-field pair off and grey and the discipline box on.
    // Going back to 01 reverses this and empties the discipline that was chosen meanwhile.
    Choose("ccb_JHLBDM", "10");
    EXPECT_FALSE(Form->ccb_JSLYDM->Enabled());
    EXPECT_EQ(Form->ccb_JSLYDM->Color(), cl3DLight);
    EXPECT_FALSE(Form->ccb_JSLYDM_other->Enabled());
    EXPECT_TRUE(Form->ccb_XKLYDM->Enabled());
    EXPECT_EQ(Form->ccb_XKLYDM->Color(), clWindow);
    Choose("ccb_XKLYDM", Form->ccb_XKLYDM->codes()->Strings(0));
    Choose("ccb_JHLBDM", "01");
    EXPECT_TRUE(Form->ccb_JSLYDM->Enabled());
    EXPECT_FALSE(Form->ccb_XKLYDM->Enabled());
    EXPECT_EQ(Form->ccb_XKLYDM->Text(), "");

    // Choosing field C fills the subdivision box with only C's entries, whose codes start with the
    // field's code, and leaves none selected.
    Choose("ccb_JSLYDM", "C");
    EXPECT_EQ(Items("ccb_JSLYDM_other"), (std::vector<std::string>{"C01=航空技术", "C02=航天技术"}));
    EXPECT_TRUE(Form->ccb_JSLYDM_other->Enabled());
    EXPECT_EQ(Form->ccb_JSLYDM_other->ItemIndex(), -1);
    // A field without subdivisions leaves the subdivision box off.
    Form->ccb_JSLYDM->Items()->Add("无细分");
    // Both lists get the new entry, so Items and codes keep the same length and stay paired by
    // index.
    Form->ccb_JSLYDM->codes()->Add("Z");
    Choose("ccb_JSLYDM", "Z");
    EXPECT_EQ(Form->ccb_JSLYDM_other->Items()->Count(), 0);
    EXPECT_FALSE(Form->ccb_JSLYDM_other->Enabled());
    EXPECT_EQ(Form->ccb_JSLYDM_other->Color(), cl3DLight);

    // Choosing the city code fills the district box, first entry 330102, with 13 entries in all.
    Choose("ccb_DWSZSDM", "330100");
    EXPECT_EQ(Items("ccb_DWSZXQDM").front(), "330102=上城区");
    EXPECT_EQ(Form->ccb_DWSZXQDM->Items()->Count(), 13);
}

TEST_F(RequestFieldsTest, UnitTypeDecidesBetweenEnterpriseNatureAndIntermediaryType) {
    struct TCase {
        const char* Type;
        bool Nature;
        bool Intermediary;
    };
    StartNew();
    // Each case first checks an enterprise nature and picks intermediary type 41, then switches to
    // the case's type. The switch must clear both groups, whichever one it then enables.
    for (const TCase& c : {TCase{"6", true, false}, TCase{"7", false, true}, TCase{"1", false, false}}) {
        SCOPED_TRACE(c.Type);
        Choose("ccb_DWLB", "6");
        Check("ChkBox_qyxz_my");
        Choose("ccb_DWLB", "7");
        Choose("ccb_ZJJGLB", "41");
        Choose("ccb_DWLB", c.Type);
        EXPECT_EQ(Form->GroupBox_qyxz->Enabled(), c.Nature);
        EXPECT_EQ(Named<TCheckBox>("ChkBox_qyxz_my")->Checked(), false);
        EXPECT_EQ(Form->CheckedCount(0), 0);
        EXPECT_EQ(Form->ccb_ZJJGLB->Enabled(), c.Intermediary);
        EXPECT_EQ(Form->ccb_ZJJGLB->Text(), c.Intermediary ? "生产力促进中心" : "");
    }
}

TEST_F(RequestFieldsTest, CheckBoxGroupsKeepTheirLimitsAndOneEnterpriseSize) {
    StartNew();
    Choose("ccb_DWLB", "6");
    // Big and mid are one enterprise size: checking mid unchecks big, so group 0 holds a single
    // box.
    Check("ChkBox_qyxz_big");
    Check("ChkBox_qyxz_mid");
    EXPECT_FALSE(Named<TCheckBox>("ChkBox_qyxz_big")->Checked());
    EXPECT_EQ(Form->CheckedCount(0), 1);
    Check("ChkBox_qyxz_xh");
    Check("ChkBox_qyxz_my");
    EXPECT_TRUE(Dialogs.Boxes().empty());
    // The fourth nature box is refused with a warning captioned 操作提示 and left unchecked, so the
    // count stays at three.
    Check("ChkBox_qyxz_gj");
    ASSERT_EQ(Dialogs.Boxes().size(), 1u);
    EXPECT_EQ(Dialogs.Boxes()[0].Text, "企业性质最多只能选择三项！");
    EXPECT_EQ(Dialogs.Boxes()[0].Caption, "操作提示");
    EXPECT_EQ(Dialogs.Boxes()[0].Flags & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_FALSE(Named<TCheckBox>("ChkBox_qyxz_gj")->Checked());
    EXPECT_EQ(Form->CheckedCount(0), 3);

    // Five outcome boxes against a limit of four: the fifth click, on xcl, is refused.
    for (const char* box :
         {"ChkBox_yqcg_other", "ChkBox_yqcg_lw", "ChkBox_yqcg_xcp", "ChkBox_yqcg_zz", "ChkBox_yqcg_xcl"})
        Check(box);
    EXPECT_EQ(Dialogs.Boxes().back().Text, "预期成果最多只能选择四项");
    EXPECT_FALSE(Named<TCheckBox>("ChkBox_yqcg_xcl")->Checked());
    // Codes are stored in box order, not in the order of the clicks.
    int codes[4];
    // The buffer holds four ints, the group's limit, one per box the group can have checked.
    Form->EncodeYQCG(codes);
    EXPECT_EQ(std::vector<int>(codes, codes + 4), (std::vector<int>{1, 6, 7, 11}));
    Form->ClearGroupYQCG();
    EXPECT_EQ(Form->CheckedCount(2), 0);
}

TEST_F(RequestFieldsTest, DigitAndAmountFieldsHoldOnlyTheirCharactersTypedOrPasted) {
    struct TCase {
        const char* Edit;
        const char* Typed;
        const char* Pasted;
        const char* Held;
    };
    // As traced for the amount case: "-1a" typed keeps "-1" and "2.5万" pasted keeps "2.5", giving
    // "-12.5". The patent-number box drops "-" and "." as well, so "1a-" then "2.b" leaves "12".
    const TCase cases[] = {
        // Six bytes at most: the paste is cut there, then its wide digit dropped.
        {"edt_YZBM", "0x1", "00１10", "0100"}, {"met_SBNF", "20a2", "", "202"},
        {"edt_XMMC", "a-", "名.", "a-名."},    {"edt_YQNXZCZ", "-1a", "2.5万", "-12.5"},
        {"edt_ZLSQFM", "1a-", "2.b", "12"},
    };
    StartNew();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Edit);
        Type(c.Edit, c.Typed);
        // An empty paste string means the case checks typing alone.
        if (*c.Pasted) {
            Clipboard()->SetAsText(c.Pasted);
            Named<TCustomEdit>(c.Edit)->PasteFromClipboard();
            // Lets the messages that the paste queued run before the text is read.
            ProcessMessages();
        }
        EXPECT_EQ(Named(c.Edit)->Text(), c.Held);
        Named(c.Edit)->SetText("");
    }
}

// Every amount and count box shows whole the widest text it holds: as many
// of its widest character as its length allows.
TEST_F(RequestFieldsTest, EveryAmountAndCountShowsTheWidestTextItHolds) {
    StartNew();
    TBitmap measure;
    int boxes = 0;
    for (const TRequestField& field : RequestFields()) {
        const int kind = field.Row.ControlClass;
        // Only amount and digit fields are measured; other field kinds are skipped.
        if (kind != fkAmount && kind != fkDigits) continue;
        auto* box = Named<TCustomEdit>(ControlName(kind, field.Row.Column));
        measure.Canvas()->Font()->Assign(box->Font());
        // Measured with the box's own font. Starting from "0", a character replaces the widest
        // only when it is strictly wider, so ties keep the earlier one.
        std::string widest = "0";
        for (const char c : std::string(kind == fkAmount ? "0123456789-." : "0123456789"))
            if (measure.Canvas()->TextWidth(std::string(1, c)) > measure.Canvas()->TextWidth(widest))
                widest = std::string(1, c);
        std::string text;
        // Fills the box up to its MaxLength with that one character, the widest text it can hold.
        for (int i = 0; i < box->MaxLength(); ++i)
            text += widest;
        // Makes the box's page active so the box is on screen when ShowsWhole checks it.
        Form->pgc_main->SetActivePageIndex(PageOf(box));
        box->SetText(text);
        ProcessMessages();
        EXPECT_TRUE(ShowsWhole(box, text));
        ++boxes;
    }
    // Fails if no field qualified, so an empty field list cannot pass unnoticed.
    EXPECT_GT(boxes, 0);
}

TEST_F(RequestFieldsTest, TheResearchContentHoldsSixHundredGbkBytes) {
    StartNew();
    auto* memo = Named<TMemo>("mem_ZYYJNR");
    Focus(memo);
    std::string content;
    // 340 two-byte characters overshoot the 600-byte limit by 40, so the commit must be cut to fit
    // rather than refused whole.
    for (int i = 0; i < 340; ++i)
        content += "研";
    // Sent as one input-method commit, the way Chinese arrives, rather than as single typed keys.
    platform_ui::test::SendQtInputMethodCommit(memo->Handle(), content);
    ProcessMessages();
    EXPECT_EQ(Utf8Length(memo->Text()), 300u) << "300 Chinese characters, the column's 600 bytes";
}

TEST_F(RequestFieldsTest, ACodeBoxRefusesTypedTextThatIsNoItem) {
    StartNew();
    // A typed text the box accepts raises no message on leaving.
    Type("ccb_DWLB", "企业");
    Leave();
    EXPECT_TRUE(Dialogs.Boxes().empty());
    // Text that is no item is refused on leaving: an error box appears, the text is emptied, and
    // focus stays on the box.
    Type("ccb_DWLB", "公司");
    Leave();
    ASSERT_EQ(Dialogs.Boxes().size(), 1u);
    EXPECT_EQ(Dialogs.Boxes()[0].Text, "选择项不可被改动或手工录入!!");
    EXPECT_EQ(Dialogs.Boxes()[0].Flags & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(Form->ccb_DWLB->Text(), "");
    EXPECT_EQ(uitest::FocusedControl(), Form->ccb_DWLB);
}

TEST_F(RequestFieldsTest, InputMethodsStayOnlyWhereChineseIsTyped) {
    // These fields hold codes, digits, amounts, dates or list choices, so the input method is off.
    for (const char* name : {"edt_ZLSQFM", "edt_YZBM", "edt_YQNXZCZ", "met_SBNF", "met_prjstart", "ccb_DWLB"})
        EXPECT_EQ(Named(name)->ImeMode(), imDisable) << name;
    for (const char* name : {"edt_XMMC", "edt_DWMC", "edt_DWDZ", "edt_ZTC1", "mem_ZYYJNR"})
        EXPECT_NE(Named(name)->ImeMode(), imDisable) << name;
}

TEST_F(RequestFieldsTest, AStoredRowLoadsBackIntoTheControls) {
    // Saves a full application whose second leader's name was typed and then emptied, with two
    // nature boxes checked. The update then puts an invalid region code into the stored row.
    FillComplete();
    Type("edt_XMFZRXM2", "赵六");
    Choose("ccb_XMFZRXB2", "2");
    Empty("edt_XMFZRXM2");
    Check("ChkBox_qyxz_my");
    Check("ChkBox_qyxz_mid");
    ASSERT_EQ(Form->SaveApplication(), TSaveOutcome::Saved);
    Exec("update KJJHSB set DWSZQYDM1='x' where KJJHSBID=2026120001");

    StartNew("");
    // Cancelled, so the refresh may load the stored row.
    Form->DatasetCancel->Execute();
    Form->DatasetRefresh->Execute();
    EXPECT_EQ(Form->CurrentId, "2026120001");
    EXPECT_EQ(Form->LoadedName, "节水灌溉技术");
    // Code boxes show the item text for the stored code, for example ccb_JSLYDM shows 农业. The
    // emptied second leader leaves the sex box blank.
    const std::vector<std::pair<const char*, const char*>> shown = {
        {"edt_XMMC", "节水灌溉技术"}, {"edt_YZBM", "010010"}, {"edt_ZNDM", ""},
        {"met_prjstart", "202601"},   {"ccb_JSLYDM", "农业"}, {"ccb_JSLYDM_other", "节水灌溉技术"},
        {"ccb_DWSZXQDM", "上城区"},   {"ccb_XMFZRXB2", ""},   {"edt_YQNXZLS", "10.5"},
        {"mem_ZYYJNR", "研究内容"}};
    for (const auto& [control, text] : shown)
        EXPECT_EQ(Named(control)->Text(), text) << control;
    EXPECT_TRUE(Named<TCheckBox>("ChkBox_qyxz_mid")->Checked());
    EXPECT_TRUE(Named<TCheckBox>("ChkBox_qyxz_my")->Checked());
    EXPECT_EQ(Form->CheckedCount(0), 2);
    EXPECT_FALSE(Named("ccb_XMFZRXB2")->Enabled());
    // The invalid region code 'x' is reported while loading, in a box captioned 数据错误.
    EXPECT_EQ(Dialogs.Boxes().back().Text, "单位所在区域的数据内容不合法！");
    EXPECT_EQ(Dialogs.Boxes().back().Caption, "数据错误");

    // Saved again unchanged: the empty guide code passes and nothing moves.
    Form->SetBrowsing(false);
    ASSERT_EQ(Form->SaveApplication(), TSaveOutcome::Saved);
    EXPECT_EQ(Stored("ZNDM"), "");
    EXPECT_EQ(Stored("QYXZ1"), "32");
}

TEST_F(RequestFieldsTest, ArrowsAndEnterWalkTheFieldsExceptInACodeBox) {
    StartNew();
    Focus(Form->edt_XMMC);
    // Enter in an edit moves focus on to the next field and Up moves it back.
    uitest::Type(Form->edt_XMMC, VK_RETURN, "\r");
    EXPECT_EQ(uitest::FocusedControl(), Form->met_SBNF);
    uitest::Type(Form->met_SBNF, VK_UP);
    EXPECT_EQ(uitest::FocusedControl(), Form->edt_XMMC);
    Focus(Form->mem_ZYYJNR);
    // In the memo Enter also moves on, without adding a line.
    uitest::Type(Form->mem_ZYYJNR, VK_RETURN, "\r");
    EXPECT_EQ(Form->mem_ZYYJNR->Text(), "");
    EXPECT_NE(uitest::FocusedControl(), Form->mem_ZYYJNR);
    Focus(Form->ccb_DWLB);
    // Down in a code box keeps focus there, leaving the key to the list.
    uitest::Type(Form->ccb_DWLB, VK_DOWN);
    EXPECT_EQ(uitest::FocusedControl(), Form->ccb_DWLB);
}

// A new application as the user starts it, of an enterprise with a second
// leader so that the nature boxes and the leader's details take part; the
// exit rules of the groups left on the way pass on the zeros it starts with.
TEST_F(RequestFieldsTest, TabWalksEachPageInReadingOrderShowingFocus) {
    Form->DatasetInsertExecute(nullptr);
    Choose("ccb_DWLB", "6");
    Type("edt_XMFZRXM2", "赵六");
    Leave();
    // Counts the boxes first, so that only messages raised by the tab walk itself are compared,
    // and there must be none.
    const size_t before = Dialogs.Boxes().size();
    ExpectTabWalksEachPageInReadingOrderShowingFocus(Form->pgc_main);
    EXPECT_EQ(BoxesSince(before), std::vector<std::string>{});
}

} // namespace
