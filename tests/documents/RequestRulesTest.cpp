// The project application's rules as the user meets them: leaving a field or
// group corrects or refuses on the spot; saving stops at the first rule that
// refuses, with its message, icon, page and focus, and writes nothing.
#include "tests/documents/RequestWorld.h"

#include "platform/ui/MessageBoxCodes.h"

#include <functional>

namespace {

// Fixture that joins gtest with RequestWorld, which supplies Form, the Dialogs recorder and the
// Type, Leave, Named, StartNew and FillComplete helpers used below.
class RequestRulesTest : public ::testing::Test, public RequestWorld {
protected:
    // The one box the last action showed.
    TDialogRequest LastBox(size_t Before) const {
        // The EXPECT_EQ fails unless exactly one box was added since Before, but the test carries
        // on: an empty record list yields an empty request instead of calling back() on nothing,
        // so the caller's text check reports the mismatch.
        const auto boxes = Dialogs.Boxes();
        EXPECT_EQ(boxes.size(), Before + 1);
        return boxes.empty() ? TDialogRequest{} : boxes.back();
    }
};

// One edit's exit check: the edit's name, the text typed into it, the text expected once focus
// leaves, and the expected box text.
struct TExitCase {
    const char* Edit;
    const char* Typed;
    const char* Left;    // the text after leaving
    const char* Message; // "" when no box
};

TEST_F(RequestRulesTest, LeavingAYearMonthOrAnAmountCorrectsOrRefusesIt) {
    // Worked cases: "20241" is padded to "202401", "12.345678" is cut to four decimals as
    // "12.3456", and "12." loses its trailing point. A refused case expects "" as its left text,
    // so the refused input is cleared.
    const TExitCase cases[] = {
        {"met_prjstart", "20241", "202401", ""},
        {"met_prjstart", "202412", "202412", ""},
        {"met_prjstart", "202413", "202413", "月份输入不可以大于12"},
        {"met_prjstart", "202400", "202400", "月份输入不可以等于零"},
        {"met_prjend", "000005", "", "日期输入非法"},
        {"met_prjend", "2024", "2024", "起止时间输入非法"},
        {"met_SBNF", "0000", "", "日期输入非法"},
        {"met_SBNF", "202", "", "日期输入非法"},
        {"edt_YQNXZCZ", "12.345678", "12.3456", ""},
        {"edt_YQNXZCZ", "12.", "12", ""},
        {"edt_YQNXZCZ", "-5", "-5", ""},
        {"edt_YQNXZCZ", ".5", "", "您输入的数据非法，数字首位不可以为小数点，请重新输入"},
        {"edt_YQNXZCZ", "5-", "", "您输入的数据非法，数字首位才可以为负号，请重新输入"},
        {"edt_YQNXZCZ", "-.5", "", "您输入的数据非法，请重新输入"},
        {"edt_YQNXZCZ", "1.2.3", "", "您输入的数据非法，请重新输入"},
    };
    // One form serves every case, so each case must leave its edit empty before the next one
    // starts.
    StartNew();
    for (const TExitCase& c : cases) {
        // Failures are labelled with the edit and the typed text, because all cases share one
        // loop.
        SCOPED_TRACE(std::string(c.Edit) + " " + c.Typed);
        // The count taken before the action lets a case with no message prove that no box appeared
        // at all.
        const size_t before = Dialogs.Boxes().size();
        Type(c.Edit, c.Typed);
        Leave();
        EXPECT_EQ(Named(c.Edit)->Text(), c.Left);
        // An empty message means no box is expected; testing the first character is enough to
        // tell.
        if (*c.Message) {
            EXPECT_EQ(LastBox(before).Text, c.Message);
            // A refusal keeps focus on the same edit rather than letting it move on.
            EXPECT_EQ(uitest::FocusedControl(), Named(c.Edit));
        } else {
            EXPECT_EQ(Dialogs.Boxes().size(), before);
        }
        // A refused text holds the focus until it is mended.
        Named(c.Edit)->SetText("");
    }
}

// A group case lists the edits to type, in order, then the box expected on leaving ("" for none)
// and the edit that should hold focus afterwards.
struct TGroupCase {
    std::vector<std::pair<const char*, const char*>> Typed;
    const char* Message;
    const char* Focus;
};

TEST_F(RequestRulesTest, LeavingAGroupChecksItsSumsAndOrder) {
    const char* const staffSum =
        "输入数据有误，违反了\"项目人员总数\" ＝ \"高级\"＋\"中级\"＋\"初级\"＋\"其它\"，请修改";
    // Each case runs on a fresh form, so fields it does not type keep their start values. For
    // example, in the second case 3 + 3 + 3 = 9 does not equal the staff total of 10, so that case
    // is refused.
    const TGroupCase cases[] = {
        // The under-35 count is no part of the sum.
        {{{"edt_XMRYZS", "10"},
          {"edt_YFRYS35SYX", "9"},
          {"edt_GJRS", "3"},
          {"edt_ZJRS", "3"},
          {"edt_CJRS", "3"},
          {"edt_QTRS", "1"}},
         "",
         ""},
        {{{"edt_XMRYZS", "10"}, {"edt_GJRS", "3"}, {"edt_ZJRS", "3"}, {"edt_CJRS", "3"}}, staffSum, "edt_XMRYZS"},
        {{{"edt_XMRYZS", "3"}, {"edt_YFRYS35SYX", "4"}},
         "输入数据有误，违反了\"项目人员总数\" >= \"35岁以下研发人员数\"，请修改",
         "edt_XMRYZS"},
        // Sums compare as texts: 0.1 + 0.2 is 0.3 here.
        {{{"edt_XMZTZ", "0.3"}, {"edt_SQSBK", "0.1"}, {"edt_BMPP", "0.2"}}, "", ""},
        {{{"edt_XMZTZ", "1"}, {"edt_SQSBK", "2"}},
         "输入数据有误，违反了\"项目总投资\"＝\"申请市拨款\"＋\"部门匹配\"＋\"单位自筹\"＋\"银行贷款\"＋\"其它来源\"，"
         "请修改",
         "edt_XMZTZ"},
        {{{"edt_YTRJF", "0.3"}, {"edt_DWZCTR", "0.1"}, {"edt_ZFBKTR", "0.2"}}, "", ""},
        {{{"edt_YTRJF", "1"}},
         "输入数据有误，违反了\"已投入经费\"＝\"单位自筹\"＋\"政府拨款\"＋\"其它\"，请修改",
         "edt_YTRJF"},
        {{{"edt_CDDWZGZRS", "10"}, {"edt_CDDWKJRYS", "20"}},
         "输入数据有误，违反了\"职工总数\">= \"大专以上人员（人）\" >= \"从事研发科技人员\"，请修改",
         "edt_CDDWZGZRS"},
        {{{"edt_YYZLS", "1"}, {"edt_FMZLS", "2"}},
         "输入数据有误，违反了\"拥有专利总数\" >= \"发明专利数\"，请修改",
         "edt_YYZLS"},
        // NXSE and NSJSJ count as 0.
        {{{"edt_NCZ", "5"}}, "", ""},
        {{{"edt_NXSE", "1"}, {"edt_NSJSJ", "2"}},
         "输入数据有误，违反了\"年销售额\">=\"年上缴税金\"，请修改",
         "edt_NXSE"},
    };
    for (const TGroupCase& c : cases) {
        // Every case types at least one edit, so front() always exists; its name labels the case.
        SCOPED_TRACE(c.Typed.front().first);
        // Starting over per case keeps one case's values from breaking the next case's sums.
        StartNew();
        const size_t before = Dialogs.Boxes().size();
        for (const auto& [edit, text] : c.Typed)
            Type(edit, text);
        Leave();
        if (*c.Message) {
            const TDialogRequest box = LastBox(before);
            EXPECT_EQ(box.Text, c.Message);
            // Only the icon bits are compared; every refusing group case expects the error icon.
            EXPECT_EQ(box.Flags & MB_ICONMASK, MB_ICONERROR);
            EXPECT_EQ(uitest::FocusedControl(), Named(c.Focus));
        } else {
            EXPECT_EQ(Dialogs.Boxes().size(), before);
        }
    }
}

TEST_F(RequestRulesTest, AGroupRuleRefusesOnceAClickOutAndNeverTrapsTheUser) {
    const char* const underThirtyFive = "输入数据有误，违反了\"项目人员总数\" >= \"35岁以下研发人员数\"，请修改";
    const char* const staffSum =
        "输入数据有误，违反了\"项目人员总数\" ＝ \"高级\"＋\"中级\"＋\"初级\"＋\"其它\"，请修改";
    // The page is switched and messages are pumped before the click, so the target edit is shown
    // and can take the click.
    auto clickInto = [this](const char* Name) {
        auto* edit = Named(Name);
        Form->pgc_main->SetActivePageIndex(PageOf(edit));
        ProcessMessages();
        uitest::Click(edit);
    };
    // Inserting a new record makes the fields editable, so the group rules apply.
    Form->DatasetInsertExecute(nullptr);
    ProcessMessages();
    // With 12 under 35 against 10 staff, the >= rule is broken when focus leaves the group.
    Type("edt_XMRYZS", "10");
    Type("edt_YFRYS35SYX", "12");
    size_t before = Dialogs.Boxes().size();
    // edt_YTRYJRYS lies outside the staff group, so clicking it is what triggers the group's
    // check.
    clickInto("edt_YTRYJRYS");
    // ASSERT rather than EXPECT here, because the back() checks below rely on the new box being
    // there.
    ASSERT_EQ(Dialogs.Boxes().size(), before + 1) << "one box for one click out of the group";
    EXPECT_EQ(Dialogs.Boxes().back().Text, underThirtyFive);
    EXPECT_EQ(uitest::FocusedControl(), Named("edt_XMRYZS"));

    // Any field of the group may be corrected.
    clickInto("edt_YFRYS35SYX");
    EXPECT_EQ(Dialogs.Boxes().size(), before + 1);
    EXPECT_EQ(uitest::FocusedControl(), Named("edt_YFRYS35SYX"));
    // 5 is within the 10 staff, so the order rule now passes. The title counts are still empty,
    // though, so the next exit is refused by the sum rule instead.
    Type("edt_YFRYS35SYX", "5");
    clickInto("edt_YTRYJRYS");
    ASSERT_EQ(Dialogs.Boxes().size(), before + 2);
    EXPECT_EQ(Dialogs.Boxes().back().Text, staffSum) << "10 staff, none counted by title";

    // Cancel leaves the new application read-only: nothing to correct, so
    // nothing refused any more.
    Form->DatasetCancel->Execute();
    ProcessMessages();
    before = Dialogs.Boxes().size();
    clickInto("edt_YTRYJRYS");
    clickInto("edt_XMRYZS");
    clickInto("edt_DWZCTR");
    EXPECT_EQ(Dialogs.Boxes().size(), before);
    EXPECT_EQ(uitest::FocusedControl(), Named("edt_DWZCTR"));
}

// Leaving 预期知识产权状况 shows its page again, which must not undo the tab
// click that left it; a refusing group keeps its page for the correction.
TEST_F(RequestRulesTest, ATabClickOutOfAGroupTakesEffectUnlessItsRuleRefuses) {
    // Each case gives the field to type, the tab to click, the page expected afterwards and how
    // many boxes the click should add.
    struct Case {
        const char* Field;
        const char* Typed;
        int Tab;
        int Page;
        size_t Boxes;
    } const cases[] = {
        {"edt_ZLSQFM", "1", 2, 2, 0},
        // More under 35 than the 10 staff.
        {"edt_YFRYS35SYX", "12", 0, 2, 1},
    };
    Form->DatasetInsertExecute(nullptr);
    ProcessMessages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        // 10 staff, all senior, satisfies the staff sum, so only the case's own field decides
        // whether the group refuses.
        Type("edt_XMRYZS", "10");
        Type("edt_GJRS", "10");
        Type(c.Field, c.Typed);
        const size_t before = Dialogs.Boxes().size();
        // The click lands 4 pixels inside the tab's top-left corner, as a user's would. The first
        // case moves to page 2. The second clicks tab 0 but stays on page 2, because the group
        // refuses.
        const TRect tab = Form->pgc_main->TabRect(c.Tab);
        uitest::Click(Form->pgc_main, {tab.Left + 4, tab.Top + 4});
        EXPECT_EQ(Form->pgc_main->ActivePageIndex(), c.Page);
        EXPECT_EQ(Dialogs.Boxes().size(), before + c.Boxes);
        // Focus is checked only when a box was shown, since only a refusal pins it to the staff
        // total.
        if (c.Boxes > 0) {
            EXPECT_EQ(uitest::FocusedControl(), Named("edt_XMRYZS"));
        }
    }
}

// 保存 is a tool button: the focus is still in the group when the save's
// first rule asks for another page, and the group refuses to let go.
TEST_F(RequestRulesTest, ASaveRuleMeetingARefusingGroupLeavesTheFocusWithTheGroup) {
    Form->DatasetInsertExecute(nullptr);
    ProcessMessages();
    // The 10 staff have no title counts, which breaks the group sum; the emptied name then breaks
    // the first rule the save meets.
    Type("edt_XMRYZS", "10");
    Empty("edt_XMMC");
    const size_t before = Dialogs.Boxes().size();
    Form->DatasetPost->Execute();
    // Both boxes show up, in order: the save's name rule first, then the group's sum refusal when
    // focus is asked to move to page 0.
    EXPECT_EQ(BoxesSince(before),
              (std::vector<std::string>{"请输入项目名称", "输入数据有误，违反了\"项目人员总数\" ＝ "
                                                          "\"高级\"＋\"中级\"＋\"初级\"＋\"其它\"，请修改"}));
    EXPECT_EQ(uitest::FocusedControl(), Named("edt_XMRYZS"));
    // The active page stays at 2, the group's page, not page 0 where the name rule points.
    EXPECT_EQ(Form->pgc_main->ActivePageIndex(), 2);
}

// One rule of the save: what breaks it, then what the user sees.
struct TSaveRule {
    // Number is the rule's place in the save order; the last rule must be 75.
    int Number;
    // Break changes the world so that this rule fails, on top of the breaks already made for later
    // rules.
    std::function<void(RequestWorld&)> Break;
    const char* Message;
    UINT Icon;
    int Page;          // -1: left as it was
    const char* Focus; // nullptr: left as it was
};

// The closure captures only the pointer; every name passed in points to a string literal, so it
// stays valid.
std::function<void(RequestWorld&)> Emptied(const char* Name) {
    return [Name](RequestWorld& w) { w.Empty(Name); };
}

std::vector<TSaveRule> SaveRules() {
    const UINT info = MB_ICONINFORMATION;
    const UINT error = MB_ICONERROR;
    std::vector<TSaveRule> rules = {
        {1, [](RequestWorld& w) { w.Form->CurrentId = ""; }, "出现异常，建议重新启动软件", error, -1, nullptr},
        {2, Emptied("edt_XMMC"), "请输入项目名称", info, 0, "edt_XMMC"},
        {3, Emptied("met_SBNF"), "请输入申报年度", info, 0, "met_SBNF"},
        {4, Emptied("ccb_JHLBDM"), "请输入计划类别名称", info, 0, "ccb_JHLBDM"},
        {5, [](RequestWorld& w) { w.Type("edt_ZNDM", "123"); }, "指南代码输入必须为六位", error, 0, "edt_ZNDM"},
        {6, Emptied("met_prjstart"), "开始时间不能为空", error, 0, "met_prjstart"},
        {7, Emptied("met_prjend"), "结束时间不能为空", error, 0, "met_prjend"},
        {8, Emptied("ccb_ZGBMDM"), "请输入主管部门名称", info, 0, "ccb_ZGBMDM"},
        {9, [](RequestWorld& w) { w.Choose("ccb_JHLBDM", "10"); }, "请输入学科领域名称", info, 0, "ccb_XKLYDM"},
        {10, Emptied("ccb_JSLYDM"), "请输入技术领域名称", info, 0, "ccb_JSLYDM"},
        {11, Emptied("ccb_JSLYDM_other"), "当选择农业时必须选择细分名称，请选择", info, 0, "ccb_JSLYDM_other"},
        {12,
         [](RequestWorld& w) {
             // A start of 202612 falls after an end of 202601, which breaks rule 12; focus goes to
             // the start field.
             w.Type("met_prjstart", "202612");
             w.Type("met_prjend", "202601");
         },
         "项目完成时间要大于等于开始时间", info, 0, "met_prjstart"},
    };
    const std::pair<const char*, const char*> unit[] = {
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
    // Numbering continues from 12, so the unit rules become 13 to 21, followed by 22 and 23 on
    // page 1.
    int number = 13;
    for (const auto& [name, message] : unit)
        rules.push_back({number++, Emptied(name), message, info, 0, name});
    rules.push_back({number++, Emptied("mem_ZYYJNR"), "请输入主要研究内容", info, 1, "mem_ZYYJNR"});
    rules.push_back({number++, Emptied("edt_ZTC1"), "请输入三个主题词中至少一个", info, 1, "edt_ZTC1"});
    const std::pair<const char*, const char*> later[] = {
        {"edt_YQNXZCZ", "请输入预期年新增产值"},
        {"edt_YQNXZLS", "请输入预期年新增利税"},
        {"edt_YQNCKCH", "请输入预期年出口创汇"},
        {"edt_ZLSQFM", "请输入专利申请发明数量"},
        {"edt_ZLSQSYXX", "请输入专利申请实用新型数量"},
        {"edt_ZLSQWGSJ", "请输入专利申请外观设计数量"},
        {"edt_ZLSQFMS", "请输入专利授权发明数"},
        {"edt_ZLSQSYXXS", "请输入专利授权实用新型数"},
        {"edt_ZLSQWGSJS", "请输入专利授权外观设计数"},
        {"edt_RJZZQ", "请输入软件著作权数量"},
        {"edt_XMFZRXM1", "请输入第一项目负责人姓名"},
        {"ccb_XMFZRXB1", "请选择第一项目负责人性别"},
        {"met_XMFZRCSN1", "请选择第一项目负责人出生年"},
        {"ccb_XMFZRXL1", "请选择第一项目负责人学历"},
        {"ccb_XMFZRXW1", "请选择第一项目负责人学位"},
        {"ccb_XMFZRZC1", "请选择第一项目负责人职称"},
        {"edt_XMFZRLXDH1", "请输入第一项目负责人联系电话"},
    };
    // The later rules run from 24 to 40. The number < 34 test puts the first ten on page 1 and the
    // other seven on page 2. number is raised only after the push, so Number and the page test
    // read the same value.
    for (const auto& [name, message] : later)
        rules.push_back({number, Emptied(name), message, info, number < 34 ? 1 : 2, name}), ++number;
    // Rules 41-46 ask for the second leader's details once the leader is named.
    const std::pair<const char*, const char*> second[] = {
        {"ccb_XMFZRXB2", "请选择第二项目负责人性别"}, {"met_XMFZRCSN2", "请选择第二项目负责人出生年"},
        {"ccb_XMFZRXL2", "请选择第二项目负责人学历"}, {"ccb_XMFZRXW2", "请选择第二项目负责人学位"},
        {"ccb_XMFZRZC2", "请选择第二项目负责人职称"},
    };
    for (const auto& [name, message] : second)
        rules.push_back({number++, Emptied(name), message, info, 2, name});
    // Rule 46 names the second leader and fills every other detail but the phone, so only the
    // phone is missing.
    rules.push_back({number++,
                     [](RequestWorld& w) {
                         w.Type("edt_XMFZRXM2", "赵六");
                         for (const char* box : {"ccb_XMFZRXB2", "ccb_XMFZRXL2", "ccb_XMFZRXW2", "ccb_XMFZRZC2"})
                             w.Choose(box, "1");
                         w.Type("met_XMFZRCSN2", "1980");
                     },
                     "请输入第二项目负责人联系电话", info, 2, "edt_XMFZRLXDH2"});
    // The staff and investment rules are 47 to 58, all on page 2; the undertaking unit's rules
    // that follow are 59 to 70, on page 3.
    const std::pair<const char*, const char*> staff[] = {
        {"edt_XMRYZS", "请输入项目人员总数"},   {"edt_YFRYS35SYX", "请输入项目人员研发人数35岁以下"},
        {"edt_GJRS", "请输入项目人员高级人数"}, {"edt_ZJRS", "请输入项目人员中级人数"},
        {"edt_CJRS", "请输入项目人员初级人数"}, {"edt_QTRS", "请输入项目人员其他人数"},
        {"edt_XMZTZ", "请输入项目总投资"},      {"edt_SQSBK", "请输入项目申请省拨款"},
        {"edt_BMPP", "请输入项目部门匹配"},     {"edt_DWZC", "请输入项目单位自筹"},
        {"edt_YHDK", "请输入项目银行贷款"},     {"edt_QTLY", "请输入项目其它来源"},
    };
    for (const auto& [name, message] : staff)
        rules.push_back({number++, Emptied(name), message, info, 2, name});
    const std::pair<const char*, const char*> undertaking[] = {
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
    for (const auto& [name, message] : undertaking)
        rules.push_back({number++, Emptied(name), message, info, 3, name});
    // Rules 71 to 73: naming a participating unit makes its nature required. The ternaries pick
    // the matching message and combo box from the unit's digit.
    for (const char* unitNumber : {"1", "2", "3"}) {
        const std::string edit = std::string("edt_CJDW") + unitNumber;
        rules.push_back({number++, [edit](RequestWorld& w) { w.Type(edit, "参加单位"); },
                         unitNumber[0] == '1'   ? "请输入参加单位1性质"
                         : unitNumber[0] == '2' ? "请输入参加单位2性质"
                                                : "请输入参加单位3性质",
                         info, 3,
                         unitNumber[0] == '1'   ? "ccb_CJDW1XZ"
                         : unitNumber[0] == '2' ? "ccb_CJDW2XZ"
                                                : "ccb_CJDW3XZ"});
    }
    rules.push_back({number++, Emptied("edt_GJHDQ"), "请输入境外合作单位国家或地区", info, 3, "edt_GJHDQ"});
    // Rule 75 fills in both the partner's name and its country, so only the cooperation form is
    // missing; focus goes to the first checkbox.
    rules.push_back({number++,
                     [](RequestWorld& w) {
                         w.Type("edt_JWHZDWMC", "外方");
                         w.Type("edt_GJHDQ", "德国");
                     },
                     "请至少选择一个合作形式（最多三个）", info, 3, "ChkBox_hzfs_jsyj"});
    return rules;
}

// Each rule is broken on top of the breaks of the rules after it, so every
// save meets its own rule first: a table run from the last rule to the first.
TEST_F(RequestRulesTest, SavingStopsAtEachRuleWithItsMessageIconPageAndFocus) {
    const std::vector<TSaveRule> rules = SaveRules();
    ASSERT_EQ(rules.back().Number, 75);
    // The application is filled once. Breaks then pile up over the loop and are never undone, so
    // the last save sees all 75 rules broken.
    FillComplete();
    for (auto rule = rules.rbegin(); rule != rules.rend(); ++rule) {
        SCOPED_TRACE("rule " + std::to_string(rule->Number));
        rule->Break(*this);
        // Each save starts one page past the expected one, so a passing page check proves the save
        // moved it. For example, page 3 starts from page 0. Rule 1 has no expected page and starts
        // from page 3.
        Form->pgc_main->SetActivePageIndex(rule->Page < 0 ? 3 : (rule->Page + 1) % 4);
        const size_t before = Dialogs.Boxes().size();
        // The save is driven through SaveApplication, and its outcome must be Refused for every
        // rule.
        EXPECT_EQ(Form->SaveApplication(), TSaveOutcome::Refused);
        const TDialogRequest box = LastBox(before);
        EXPECT_EQ(box.Text, rule->Message);
        EXPECT_EQ(box.Caption, "提示");
        EXPECT_EQ(box.Flags & MB_ICONMASK, rule->Icon);
        if (rule->Page >= 0) {
            EXPECT_EQ(Form->pgc_main->ActivePageIndex(), rule->Page);
        }
        if (rule->Focus) {
            EXPECT_EQ(uitest::FocusedControl(), Named(rule->Focus));
        }
    }
    // After 75 refused saves, the KJJHSB table must still be empty.
    EXPECT_EQ(Column("select count(*) from KJJHSB"), std::vector<std::string>{"0"});
}

TEST_F(RequestRulesTest, PriorInvestmentComparesAmountsToFourDecimals) {
    const char* const refused = "输入数据有误，违反了\"已投入经费\"＝\"单位自筹\"＋\"政府拨款\"＋\"其它\"，请修改";
    // Worked cases: 0.0001 + 999999.9999 + 0.0003 equals 1000000.0003 exactly at four decimals,
    // and an empty Other counts as zero, as in -0.5 = 0.25 + -0.75. Being 0.0001 off is refused,
    // as is 1.1 against 1.2.
    struct TCase {
        const char* Total;
        const char* Own;
        const char* Grants;
        const char* Other;
        bool Saved;
    } const cases[] = {
        {"1.2", "0.1", "1.1", "0", true},
        {"0.3", "0.1", "0.2", "0", true},
        {"1000000.0003", "0.0001", "999999.9999", "0.0003", true},
        {"-0.5", "0.25", "-0.75", "", true},
        {"0.3", "0.1", "0.2", "0.0001", false},
        {"1.2", "0.1", "1", "", false},
    };
    for (const TCase& c : cases) {
        const std::string sum = std::string(c.Total) + " = " + c.Own + " + " + c.Grants + " + " + c.Other;
        SCOPED_TRACE(sum);
        // Each case starts from a freshly filled application, so only the four amounts differ from
        // one case to the next.
        FillComplete(sum);
        // The amounts are set directly and no field is left, so any refusal checked below comes
        // from the save.
        for (const auto& [edit, text] :
             {std::pair{"edt_YTRJF", c.Total}, {"edt_DWZCTR", c.Own}, {"edt_ZFBKTR", c.Grants}, {"edt_QTTR", c.Other}})
            Named(edit)->SetText(text);
        const size_t before = Dialogs.Boxes().size();
        EXPECT_EQ(Form->SaveApplication(), c.Saved ? TSaveOutcome::Saved : TSaveOutcome::Refused);
        if (!c.Saved) {
            EXPECT_EQ(LastBox(before).Text, refused);
            // A refused sum puts focus on the total field, edt_YTRJF.
            EXPECT_EQ(uitest::FocusedControl(), Named("edt_YTRJF"));
        }
    }
}

} // namespace
