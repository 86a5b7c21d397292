// The rules of the project application window: those that run when the user
// leaves a field or group, correcting or refusing on the spot, and those that
// run in a fixed order when the user saves and stop the save at the first
// refusal with its message, page and focus.
#include "documents/RequestRules.h"

#include "documents/Request.h"
#include "documents/RequestFields.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Dialogs.h"

#include <typeinfo>

// Finds the label by scanning every row of RequestFields and comparing the control name built from
// its class and column with Field's Name; a later matching row overrides an earlier one, and a
// null Field or no match leaves the label empty.
EFieldConvertError::EFieldConvertError(TWinControl* Field) : EConvertError(""), Control(Field) {
    std::string label;
    for (const TRequestField& field : RequestFields())
        if (Field && ControlName(field.Row.ControlClass, field.Row.Column) == Field->Name())
            label = LabelName(field.Row.Label);
    // With no label the message falls back to a generic wording for the entered number; otherwise
    // the label appears in quotes inside the message.
    SetMessage((label.empty() ? std::string("输入的数字") : "\"" + label + "\"") + "不是有效的数字，请修改");
}

namespace {

const char* const BoxCaption = "提示";
// Page indices of pgc_main as given to SetActivePageIndex; rules use -1 instead when the page must
// stay as it is.
const int Page0 = 0;
const int Page1 = 1;
const int Page2 = 2;
const int Page3 = 3;

// Shared by GroupBoxExit and CheckSums, so the refusal on leaving a group and the one at saving
// read the same.
const char* const UnderThirtyFiveMessage = "输入数据有误，违反了\"项目人员总数\" >= \"35岁以下研发人员数\"，请修改";
const char* const StaffSumMessage =
    "输入数据有误，违反了\"项目人员总数\" ＝ \"高级\"＋\"中级\"＋\"初级\"＋\"其它\"，请修改";
const char* const FundsSumMessage = "输入数据有误，违反了\"项目总投资\"＝\"申请市拨款\"＋\"部门匹配\"＋\"单位自筹\"＋\""
                                    "银行贷款\"＋\"其它来源\"，请修改";
const char* const PriorInvestmentMessage =
    "输入数据有误，违反了\"已投入经费\"＝\"单位自筹\"＋\"政府拨款\"＋\"其它\"，请修改";

// Edits of a sum group that are not part of its sum.
const char* const OutsideSums[] = {"edt_YTRYJRYS", "edt_YFRYS35SYX"};

// Fields that must not be empty at saving, with their message, in order.
struct TRequired {
    // Looked up with Named when the rule runs; Message is shown and the focus put on this control
    // when its trimmed text is empty.
    const char* Control;
    const char* Message;
};
// checkdata turns each row into a rule in array order, so the first empty field in this order is
// the one reported.
const TRequired RequiredUnit[] = {
    {"edt_DWMC", "请输入单位名称"},
    {"ccb_DWLB", "请输入单位类型"},
    {"ccb_DWSZSDM", "请输入单位所在市代码"},
    {"ccb_DWSZXQDM", "请输入单位所在区县代码"},
    {"edt_DWFZR", "请输入单位负责人姓名"},
    {"edt_DWFZRZWZC", "请输入单位负责人职务/职称"},
    {"edt_DWFZRLXDH", "请输入单位负责人电话号码"},
    {"edt_XMLXRXM", "请输入项目联系人姓名"},
    {"edt_LXRDH", "请输入项目联系人电话"},
};
const TRequired RequiredResults[] = {
    {"edt_YQNXZCZ", "请输入预期年新增产值"},        {"edt_YQNXZLS", "请输入预期年新增利税"},
    {"edt_YQNCKCH", "请输入预期年出口创汇"},        {"edt_ZLSQFM", "请输入专利申请发明数量"},
    {"edt_ZLSQSYXX", "请输入专利申请实用新型数量"}, {"edt_ZLSQWGSJ", "请输入专利申请外观设计数量"},
    {"edt_ZLSQFMS", "请输入专利授权发明数"},        {"edt_ZLSQSYXXS", "请输入专利授权实用新型数"},
    {"edt_ZLSQWGSJS", "请输入专利授权外观设计数"},  {"edt_RJZZQ", "请输入软件著作权数量"},
};
// checkdata requires every row; checkbasedata requires all but those listed in NotInBaseData.
const TRequired RequiredFirstLeader[] = {
    {"edt_XMFZRXM1", "请输入第一项目负责人姓名"},       {"ccb_XMFZRXB1", "请选择第一项目负责人性别"},
    {"met_XMFZRCSN1", "请选择第一项目负责人出生年"},    {"ccb_XMFZRXL1", "请选择第一项目负责人学历"},
    {"ccb_XMFZRXW1", "请选择第一项目负责人学位"},       {"ccb_XMFZRZC1", "请选择第一项目负责人职称"},
    {"edt_XMFZRLXDH1", "请输入第一项目负责人联系电话"},
};
// Asked for only when the second leader has a name.
const TRequired RequiredSecondLeader[] = {
    {"ccb_XMFZRXB2", "请选择第二项目负责人性别"}, {"met_XMFZRCSN2", "请选择第二项目负责人出生年"},
    {"ccb_XMFZRXL2", "请选择第二项目负责人学历"}, {"ccb_XMFZRXW2", "请选择第二项目负责人学位"},
    {"ccb_XMFZRZC2", "请选择第二项目负责人职称"}, {"edt_XMFZRLXDH2", "请输入第二项目负责人联系电话"},
};
// The first leader's fields that checkbasedata leaves to checkdata.
const char* const NotInBaseData[] = {"met_XMFZRCSN1", "edt_XMFZRLXDH1"};
const TRequired RequiredStaffAndFunds[] = {
    {"edt_XMRYZS", "请输入项目人员总数"},   {"edt_YFRYS35SYX", "请输入项目人员研发人数35岁以下"},
    {"edt_GJRS", "请输入项目人员高级人数"}, {"edt_ZJRS", "请输入项目人员中级人数"},
    {"edt_CJRS", "请输入项目人员初级人数"}, {"edt_QTRS", "请输入项目人员其他人数"},
    {"edt_XMZTZ", "请输入项目总投资"},      {"edt_SQSBK", "请输入项目申请省拨款"},
    {"edt_BMPP", "请输入项目部门匹配"},     {"edt_DWZC", "请输入项目单位自筹"},
    {"edt_YHDK", "请输入项目银行贷款"},     {"edt_QTLY", "请输入项目其它来源"},
};
const TRequired RequiredUndertakingUnit[] = {
    {"edt_CDDWZGZRS", "请输入承担单位职工总人数"},
    {"edt_CDDWKJRYS", "请输入承担单位科技人员数"},
    {"edt_CDDWYFKJRYS", "请输入承担单位从事研发的科技人员数"},
    {"edt_NYFJF", "请输入承担单位年研发经费"},
    {"edt_YYZLS", "请输入承担单位拥有专利总数"},
    {"edt_FMZLS", "请输入承担单位发明专利数"},
    {"edt_RJZZQS", "请输入承担单位软件著作权数"},
    {"edt_NCZ", "请输入承担单位年产值"},
    {"edt_NXSE", "请输入承担单位年销售额"},
    {"edt_NCH", "请输入承担单位年创汇"},
    {"edt_NSJSJ", "请输入承担单位年上缴税金"},
    {"edt_NLR", "请输入承担单位年利润"},
};

// A participating unit named needs its kind.
struct TUnitKind {
    // A non-empty Unit makes Kind required; the refusal focuses Kind, not Unit.
    const char* Unit;
    const char* Kind;
    const char* Message;
};
const TUnitKind UnitKinds[] = {
    {"edt_CJDW1", "ccb_CJDW1XZ", "请输入参加单位1性质"},
    {"edt_CJDW2", "ccb_CJDW2XZ", "请输入参加单位2性质"},
    {"edt_CJDW3", "ccb_CJDW3XZ", "请输入参加单位3性质"},
};

// Exact, case-sensitive comparison against each entry; an empty list gives false.
bool IsOneOf(const std::string& Name, std::span<const char* const> Names) {
    for (const char* candidate : Names)
        if (Name == candidate) return true;
    return false;
}

} // namespace

// Always MB_OK with the given icon, under the shared caption; callers ignore the returned button.
int TfrmRequest::Box(const std::string& Text, UINT Icon) {
    return MessageBox(Handle(), Text, BoxCaption, MB_OK | Icon);
}

// Every TTabSheet among the ancestors is handed to pgc_main, so the page holding Control is
// brought forward before the focus is tried.
void TfrmRequest::ShowControl(TWinControl* Control) {
    for (TWinControl* parent = Control->Parent(); parent; parent = parent->Parent())
        if (auto* page = dynamic_cast<TTabSheet*>(parent)) pgc_main->SetActivePage(page);
    FocusShown(Control);
}

void TfrmRequest::FocusShown(TWinControl* Control) {
    // The group that held the focus may have refused to let its page go:
    // the focus then stays where that refusal put it.
    if (Control->CanFocus()) Control->SetFocus();
}

// Box, then page, then focus: the page must be active before the control on it can take the focus.
// The false result lets callers end with return Refuse(rule).
bool TfrmRequest::Refuse(const TRequestRule& Rule) {
    Box(Rule.Message, Rule.Icon);
    if (Rule.Page >= 0) pgc_main->SetActivePageIndex(Rule.Page);
    if (Rule.Focus) FocusShown(Named<TWinControl>(Rule.Focus));
    return false;
}

// Rules run in array order and the first one refused wins; an empty list passes. An exception
// thrown inside Refused, such as EFieldConvertError from NumberIn or IntegerIn, leaves the loop
// and reaches the caller.
bool TfrmRequest::RunRules(std::span<const TRequestRule> Rules) {
    for (const TRequestRule& rule : Rules)
        if (rule.Refused()) return Refuse(rule);
    return true;
}

namespace {

// Edit's trimmed text through Convert, empty being 0; a text that is no
// number raises the error that names Edit.
template <class TConvert> auto ConvertedText(TCustomEdit* Edit, TConvert Convert) -> decltype(Convert("")) {
    // The text is trimmed before it is tested, so text of spaces only also counts as empty.
    const std::string text = Trim(Edit->Text());
    // Empty counts as 0, so a blank field still takes part in comparisons: edt_YYZLS blank and
    // edt_FMZLS 3 gives 0 < 3, a refusal.
    if (text.empty()) return 0;
    try {
        return Convert(text);
    } catch (const EConvertError&) {
        // Rethrown with the edit attached so the message names the field's label and the save can
        // show its page and focus it.
        throw EFieldConvertError(Edit);
    }
}

} // namespace

double TfrmRequest::NumberIn(const char* Control) {
    return ConvertedText(Named<TCustomEdit>(Control), [](const std::string& Text) { return StrToFloat(Text); });
}

// Kept as Int64 so CheckSums adds and compares amounts as exact integers instead of doubles.
Int64 TfrmRequest::AmountIn(const char* Control) {
    return ConvertedText(Named<TCustomEdit>(Control), [](const std::string& Text) { return StrToCurr(Text); });
}

// Unlike NumberIn, empty text is not turned into 0. Every caller reaches it only after the text
// was found non-empty: GroupBoxExit and CheckSums test it first, and checkdata's empty-time rules
// come before its start and end comparison.
Integer TfrmRequest::IntegerIn(const char* Control) {
    auto* edit = Named<TCustomEdit>(Control);
    try {
        return StrToInt(Trim(edit->Text()));
    } catch (const EConvertError&) {
        throw EFieldConvertError(edit);
    }
}

// Empty text is accepted. Any other text must be exactly four characters that parse as a positive
// year TryEncodeDate accepts as January 1; otherwise the text is cleared, a box is shown and the
// focus returns.
void TfrmRequest::onlycheckyear(TObject* Sender) {
    auto* edit = dynamic_cast<TCustomMaskEdit*>(Sender);
    const std::string text = Trim(edit->Text());
    if (text.empty()) return;
    Integer year = 0;
    TDateTime date;
    // "2024" passes; "024" fails on length and "0000" on year > 0.
    if (text.size() == 4 && TryStrToInt(text, year) && year > 0 && TryEncodeDate(Word(year), 1, 1, date)) return;
    edit->SetText("");
    Box("日期输入非法", MB_ICONINFORMATION);
    edit->SetFocus();
}

// Reads the text as four year digits and then the month. On exit it refuses without a page change;
// at saving it also shows Page0, except for the unparseable-month case. Every refusal leaves the
// focus on Edit and returns false.
bool TfrmRequest::YearMonthPasses(TMaskEdit* Edit, bool Saving) {
    const std::string text = Edit->Text();
    if (text.empty()) return true;
    auto refuse = [&](const char* message, UINT icon, bool showPage) {
        Box(message, icon);
        if (Saving && showPage) pgc_main->SetActivePageIndex(Page0);
        Edit->SetFocus();
        return false;
    };
    std::string padded = text;
    Integer month = 0;
    try {
        // The month is taken from the characters after the first four; shorter text gives an empty
        // month text, which StrToInt rejects, so it lands in the catch.
        const std::string monthText = text.size() > 4 ? text.substr(4, 2) : "";
        month = StrToInt(monthText);
        if (month > 12) return refuse("月份输入不可以大于12", MB_ICONERROR, true);
        if (month <= 0) return refuse("月份输入不可以等于零", MB_ICONERROR, true);
        // A one-digit month is padded: "20243" gives month text "3", so padded becomes "2024" +
        // "0" + "3" = "202403".
        if (month < 10 && Trim(monthText).size() != 2) padded = Trim(text).substr(0, 4) + "0" + Trim(monthText);
        // After padding, year and month must fill exactly six characters.
        if (Trim(padded).size() != 6) return refuse("请将日期输入完全", MB_ICONINFORMATION, true);
    } catch (const EConvertError&) {
        return refuse("起止时间输入非法", MB_ICONINFORMATION, false);
    }
    Integer year = 0;
    TDateTime date;
    // The year must parse as a positive number and, together with the month, make a valid first
    // day of the month.
    if (!TryStrToInt(padded.substr(0, 4), year) || year <= 0 || !TryEncodeDate(Word(year), Word(month), 1, date)) {
        // This is the only refusal that clears the text; the others leave it for the user to
        // correct.
        Edit->SetText("");
        return refuse("日期输入非法", MB_ICONINFORMATION, true);
    }
    // Written back padded so the text always holds six characters yyyymm, which GatherField splits
    // after the fourth character.
    Edit->SetText(padded);
    return true;
}

void TfrmRequest::onlycheckyearmonth(TObject* Sender) {
    // The result is ignored on exit; the refusal has already shown its box and moved the focus.
    YearMonthPasses(dynamic_cast<TMaskEdit*>(Sender), false);
}

bool TfrmRequest::CheckYearMonth(TMaskEdit* Edit) {
    return YearMonthPasses(Edit, true);
}

// Checks signs and points only, not digits. A leading '.', a '-' anywhere but first, "-." or a
// second '-' or '.' clears the field. Otherwise a trailing point is dropped ("12." becomes "12")
// and decimals are cut to four ("12.345678" becomes "12.3456").
void TfrmRequest::edtfloatExit(TObject* Sender) {
    auto* edit = dynamic_cast<TCustomEdit*>(Sender);
    const std::string text = edit->Text();
    auto refuse = [&](const char* message) {
        Box(message, MB_ICONERROR);
        edit->SetText("");
        edit->SetFocus();
    };
    const char* const Illegal = "您输入的数据非法，请重新输入";
    if (!text.empty() && text[0] == '.') return refuse("您输入的数据非法，数字首位不可以为小数点，请重新输入");
    if (const size_t minus = text.find('-'); minus != std::string::npos) {
        if (minus != 0) return refuse("您输入的数据非法，数字首位才可以为负号，请重新输入");
        const std::string rest = text.substr(minus + 1);
        if ((!rest.empty() && rest[0] == '.') || rest.find('-') != std::string::npos) return refuse(Illegal);
    }
    const size_t point = text.find('.');
    if (point == std::string::npos) return;
    const std::string decimals = text.substr(point + 1);
    if (decimals.find('.') != std::string::npos) return refuse(Illegal);
    if (Trim(decimals).empty())
        edit->SetText(text.substr(0, point));
    else if (decimals.size() > 4)
        edit->SetText(text.substr(0, point + 5));
}

// The three ordering checks of the undertaking unit. Each applies only once one of its fields is
// filled, with blanks read as 0 by NumberIn. Page -1 (on exit) keeps the current page; Page3 is
// used at saving.
bool TfrmRequest::UnitRulesPass(int Page) {
    auto anyFilled = [this](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (!Trim(Named<TCustomEdit>(name)->Text()).empty()) return true;
        return false;
    };
    const TRequestRule rules[] = {
        {[&] {
             // Refused when the first figure is below the second or the second below the third:
             // 50, 60, 10 fails on 50 < 60; blank, 10, blank fails on 0 < 10.
             return anyFilled({"edt_CDDWZGZRS", "edt_CDDWKJRYS", "edt_CDDWYFKJRYS"}) &&
                    (NumberIn("edt_CDDWZGZRS") < NumberIn("edt_CDDWKJRYS") ||
                     NumberIn("edt_CDDWKJRYS") < NumberIn("edt_CDDWYFKJRYS"));
         },
         "输入数据有误，违反了\"职工总数\">= \"大专以上人员（人）\" >= \"从事研发科技人员\"，请修改", MB_ICONERROR,
         Page, "edt_CDDWZGZRS"},
        {[&] {
             return anyFilled({"edt_YYZLS", "edt_FMZLS"}) && NumberIn("edt_YYZLS") < NumberIn("edt_FMZLS");
         },
         "输入数据有误，违反了\"拥有专利总数\" >= \"发明专利数\"，请修改", MB_ICONERROR, Page, "edt_YYZLS"},
        {[&] {
             // edt_NCZ only opens the check: with just it filled, 0 < 0 is false and the rule
             // passes.
             return anyFilled({"edt_NCZ", "edt_NXSE", "edt_NSJSJ"}) && NumberIn("edt_NXSE") < NumberIn("edt_NSJSJ");
         },
         "输入数据有误，违反了\"年销售额\">=\"年上缴税金\"，请修改", MB_ICONERROR, Page, "edt_NXSE"},
    };
    return RunRules(rules);
}

void TfrmRequest::gpb_cddwjcxyExit(TObject*) {
    // The result is ignored; a refusal has already shown its box and set the focus.
    UnitRulesPass(-1);
}

bool TfrmRequest::CheckUnitRules() {
    return UnitRulesPass(Page3);
}

// Collects, in the group's Controls order, the edits that are exactly TEdit and not listed in
// OutsideSums. The first collected is taken as the total and the rest are added, so the total's
// edit must come first. A group with no such edit passes.
bool TfrmRequest::GroupSumMatches(TGroupBox* Group) {
    std::vector<double> values;
    for (int i = 0; i < Group->ControlCount(); ++i) {
        TControl* control = Group->Controls(i);
        // typeid makes an exact match: labels and any class derived from TEdit are skipped.
        if (typeid(*control) == typeid(TEdit) && !IsOneOf(control->Name(), OutsideSums))
            values.push_back(NumberIn(control->Name().c_str()));
    }
    if (values.empty()) return true;
    double sum = 0;
    // Starts at 1 because values[0] is the total: 10, 3, 4, 2, 1 adds to 10 and matches.
    for (size_t i = 1; i < values.size(); ++i)
        sum += values[i];
    // Compared as their shortest texts, so 0.1 + 0.2 matches 0.3.
    return FloatToStr(values[0]) == FloatToStr(sum);
}

// On leaving gpb_xmreny the under-35 rule runs first and keeps the current page. Then any group's
// sum is checked. Only the three named groups have a refusal, so a mismatch in another group
// passes silently.
void TfrmRequest::GroupBoxExit(TObject* Sender) {
    auto* group = dynamic_cast<TGroupBox*>(Sender);
    const std::string name = group->Name();
    if (name == "gpb_xmreny" && !Trim(Named<TCustomEdit>("edt_XMRYZS")->Text()).empty() &&
        !Trim(Named<TCustomEdit>("edt_YFRYS35SYX")->Text()).empty() &&
        IntegerIn("edt_XMRYZS") < IntegerIn("edt_YFRYS35SYX")) {
        Refuse({nullptr, UnderThirtyFiveMessage, MB_ICONERROR, -1, "edt_XMRYZS"});
        return;
    }
    if (GroupSumMatches(group)) return;
    if (name == "gpb_xmreny") Refuse({nullptr, StaffSumMessage, MB_ICONERROR, Page2, "edt_XMRYZS"});
    if (name == "gpb_xmjf") Refuse({nullptr, FundsSumMessage, MB_ICONERROR, Page2, "edt_XMZTZ"});
    if (name == "gpb_xmqwork") Refuse({nullptr, PriorInvestmentMessage, MB_ICONERROR, Page2, "edt_YTRJF"});
}

// The save-time counterpart of GroupBoxExit. The rules run in order: under-35, staff sum, funds
// sum, then prior investment, which is checked as amounts rather than through GroupSumMatches.
bool TfrmRequest::CheckSums() {
    auto filled = [this](const char* name) { return !Trim(Named<TCustomEdit>(name)->Text()).empty(); };
    const TRequestRule rules[] = {
        {[&] {
             return filled("edt_XMRYZS") && filled("edt_YFRYS35SYX") &&
                    IntegerIn("edt_XMRYZS") < IntegerIn("edt_YFRYS35SYX");
         },
         UnderThirtyFiveMessage, MB_ICONERROR, Page2, "edt_XMRYZS"},
        {[&] { return !GroupSumMatches(Named<TGroupBox>("gpb_xmreny")); }, StaffSumMessage, MB_ICONERROR, Page2,
         "edt_XMRYZS"},
        {[&] { return !GroupSumMatches(Named<TGroupBox>("gpb_xmjf")); }, FundsSumMessage, MB_ICONERROR, Page2,
         "edt_XMZTZ"},
        // Compared as amounts, in fixed point at four decimals as they are
        // stored: in floating point 0.1 + 1.1 is no 1.2.
        {[&] {
             // Blanks count as 0, so all four blank passes, while edt_YTRJF at 5 with the other
             // three blank is refused.
             return AmountIn("edt_YTRJF") != AmountIn("edt_DWZCTR") + AmountIn("edt_ZFBKTR") + AmountIn("edt_QTTR");
         },
         PriorInvestmentMessage, MB_ICONERROR, Page2, "edt_YTRJF"},
    };
    return RunRules(rules);
}

// CurrentId, then the project name on Page0, then the first leader's fields on Page2 in
// RequiredFirstLeader order.
bool TfrmRequest::checkbasedata() {
    std::vector<TRequestRule> rules = {
        {[this] { return CurrentId.empty(); }, "出现异常，建议重新启动软件", MB_ICONERROR, -1, nullptr}};
    auto empty = [this](const char* name) {
        // Returns a closure that holds the name pointer; the names are string literals or table
        // entries, which live as long as the rules.
        return [this, name] { return Trim(Named<TWinControl>(name)->Text()).empty(); };
    };
    rules.push_back({empty("edt_XMMC"), "请输入项目名称", MB_ICONINFORMATION, Page0, "edt_XMMC"});
    for (const TRequired& field : RequiredFirstLeader)
        if (!IsOneOf(field.Control, NotInBaseData))
            rules.push_back({empty(field.Control), field.Message, MB_ICONINFORMATION, Page2, field.Control});
    return RunRules(rules);
}

// One ordered list in which the first refusal decides the message, page and focus, broadly going
// from Page0 to Page3. Several rules depend on earlier ones having passed.
bool TfrmRequest::checkdata() {
    auto text = [this](const char* name) { return Named<TWinControl>(name)->Text(); };
    auto empty = [this](const char* name) {
        return [this, name] { return Trim(Named<TWinControl>(name)->Text()).empty(); };
    };
    // By the time category is used, the earlier rule has refused an empty ccb_JHLBDM. Code "10"
    // then requires ccb_XKLYDM, and any other code requires ccb_JSLYDM.
    auto category = [this] { return ccb_JHLBDM->SelectedCode(); };
    // The start and end comparison comes after both empty-time rules, so IntegerIn never meets
    // empty text here. Text that is not a number still throws out of RunRules to SaveApplication.
    std::vector<TRequestRule> rules = {
        {[this] { return CurrentId.empty(); }, "出现异常，建议重新启动软件", MB_ICONERROR, -1, nullptr},
        {empty("edt_XMMC"), "请输入项目名称", MB_ICONINFORMATION, Page0, "edt_XMMC"},
        {[&] { return Trim(text("met_SBNF")).empty() && text("met_SBNF").size() != 4; }, "请输入申报年度",
         MB_ICONINFORMATION, Page0, "met_SBNF"},
        {empty("ccb_JHLBDM"), "请输入计划类别名称", MB_ICONINFORMATION, Page0, "ccb_JHLBDM"},
        {[&] { return !Trim(text("edt_ZNDM")).empty() && Trim(text("edt_ZNDM")).size() != 6; },
         "指南代码输入必须为六位", MB_ICONERROR, Page0, "edt_ZNDM"},
        {[&] { return text("met_prjstart").empty(); }, "开始时间不能为空", MB_ICONERROR, Page0, "met_prjstart"},
        {[&] { return text("met_prjend").empty(); }, "结束时间不能为空", MB_ICONERROR, Page0, "met_prjend"},
        {empty("ccb_ZGBMDM"), "请输入主管部门名称", MB_ICONINFORMATION, Page0, "ccb_ZGBMDM"},
        {[&] { return category() == "10" && empty("ccb_XKLYDM")(); }, "请输入学科领域名称", MB_ICONINFORMATION, Page0,
         "ccb_XKLYDM"},
        {[&] { return category() != "10" && empty("ccb_JSLYDM")(); }, "请输入技术领域名称", MB_ICONINFORMATION, Page0,
         "ccb_JSLYDM"},
        {[&] { return ccb_JSLYDM->SelectedCode() == "H" && empty("ccb_JSLYDM_other")(); },
         "当选择农业时必须选择细分名称，请选择", MB_ICONINFORMATION, Page0, "ccb_JSLYDM_other"},
        {[&] { return IntegerIn("met_prjstart") > IntegerIn("met_prjend"); }, "项目完成时间要大于等于开始时间",
         MB_ICONINFORMATION, Page0, "met_prjstart"},
    };
    // Adds one emptiness rule per table row, in table order, with the given page.
    auto required = [&](std::span<const TRequired> fields, int page) {
        for (const TRequired& field : fields)
            rules.push_back({empty(field.Control), field.Message, MB_ICONINFORMATION, page, field.Control});
    };
    required(RequiredUnit, Page0);
    rules.push_back({empty("mem_ZYYJNR"), "请输入主要研究内容", MB_ICONINFORMATION, Page1, "mem_ZYYJNR"});
    // Refused only when all three are empty; the focus goes to the first.
    rules.push_back({[&] { return empty("edt_ZTC1")() && empty("edt_ZTC2")() && empty("edt_ZTC3")(); },
                     "请输入三个主题词中至少一个", MB_ICONINFORMATION, Page1, "edt_ZTC1"});
    required(RequiredResults, Page1);
    required(RequiredFirstLeader, Page2);
    // Each field is captured by value for its own closure and is required only once edt_XMFZRXM2
    // has a name.
    for (const TRequired& field : RequiredSecondLeader)
        rules.push_back({[&, field] { return !empty("edt_XMFZRXM2")() && empty(field.Control)(); }, field.Message,
                         MB_ICONINFORMATION, Page2, field.Control});
    required(RequiredStaffAndFunds, Page2);
    required(RequiredUndertakingUnit, Page3);
    for (const TUnitKind& unit : UnitKinds)
        rules.push_back({[&, unit] { return !empty(unit.Unit)() && empty(unit.Kind)(); }, unit.Message,
                         MB_ICONINFORMATION, Page3, unit.Kind});
    rules.push_back({[&] { return !empty("edt_JWHZDWMC")() && empty("edt_GJHDQ")(); }, "请输入境外合作单位国家或地区",
                     MB_ICONINFORMATION, Page3, "edt_GJHDQ"});
    // Refused while edt_JWHZDWMC is filled and FGroups[3] has a Counter of zero; the focus goes to
    // ChkBox_hzfs_jsyj.
    rules.push_back({[&] { return !empty("edt_JWHZDWMC")() && FGroups[3].Counter == 0; },
                     "请至少选择一个合作形式（最多三个）", MB_ICONINFORMATION, Page3, "ChkBox_hzfs_jsyj"});
    return RunRules(rules);
}
