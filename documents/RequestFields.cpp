// The tables of the project application window's pages. Positions are in
// the client area of the page or group a row names; rows 26 pixels apart.
#include "documents/RequestFields.h"

#include <string>
#include <vector>

namespace {

// Each frame row names a group box, its caption, the page or group it sits in and its box; a group
// can sit in another group, as GroupBox11 does in GroupBox9 and the four inner boxes of GroupBox2
// do. GroupBox11 has an empty caption, so GroupLabel must name its check boxes through Relabels
// instead.
const TFrameRow Frames[] = {
    {"GroupBox1", "项目概况", "TabSheet1", {8, 4, 880, 128}},
    {"GroupBox2", "项目申报单位概况", "TabSheet1", {8, 136, 880, 364}},
    {"GroupBox_qyxz", "企业性质（最多选三项）", "GroupBox2", {8, 44, 864, 62}},
    {"GroupBox10", "单位所在区域（最多选三项）", "GroupBox2", {8, 138, 864, 84}},
    {"GroupBox3", "单位负责人信息", "GroupBox2", {8, 280, 428, 76}},
    {"GroupBox4", "项目联系人信息", "GroupBox2", {444, 280, 428, 76}},
    {"GroupBox6", "预期成果（最多选四项）", "TabSheet2", {8, 194, 880, 84}},
    {"GroupBox7", "预期知识产权状况", "TabSheet2", {8, 284, 880, 100}},
    {"GroupBox16", "预期经济效益：", "TabSheet2", {8, 390, 880, 50}},
    {"gpb_firstinfo", "第一项目负责人信息", "TabSheet3", {8, 4, 880, 76}},
    {"gpb_secondinfo", "第二项目负责人信息", "TabSheet3", {8, 84, 880, 76}},
    {"gpb_xmreny", "项目人员状况", "TabSheet3", {8, 164, 880, 76}},
    {"gpb_xmqwork", "项目前期工作基础", "TabSheet3", {8, 244, 880, 76}},
    {"gpb_xmjf", "项目经费", "TabSheet3", {8, 324, 880, 76}},
    {"GroupBox8", "国内参加单位情况", "TabSheet4", {8, 4, 880, 102}},
    {"GroupBox9", "境外合作单位情况", "TabSheet4", {8, 110, 880, 102}},
    {"GroupBox11", "", "GroupBox9", {170, 40, 702, 40}},
    {"gpb_cddwjcxy", "承担单位技术基础与效益情况", "TabSheet4", {8, 216, 880, 130}},
};

// Labels are those of the form before FormCreate relabels some of them.
const TRequestField Fields[] = {
    // page 0: the project
    {{"XMMC", fkText, "项目名称：", "", "GroupBox1", 10, {80, 18, 500, 21}}, 120},
    {{"SBNF", fkYear, "申报年度：", "", "GroupBox1", 600, {670, 18, 80, 21}}, 0},
    {{"JHLBDM", fkTextCode, "计划类别：", "", "GroupBox1", 10, {80, 44, 200, 21}}, 0},
    {{"ZNDM", fkDigitsText, "指南代码：", "", "GroupBox1", 300, {370, 44, 100, 21}}, 6},
    {{"ZGBMDM", fkTextCode, "主管部门：", "", "GroupBox1", 490, {560, 44, 200, 21}}, 0},
    {{"JSLYDM", fkTextCode, "技术领域：", "", "GroupBox1", 10, {80, 70, 200, 21}}, 0},
    {{"JSLYDM_other", fkTextCode, "细分", "", "GroupBox1", 295, {330, 70, 250, 21}}, 0},
    {{"XKLYDM", fkTextCode, "学科领域：", "", "GroupBox1", 600, {670, 70, 200, 21}}, 0},
    {{"prjstart", fkYearMonth, "项目时间：", "", "GroupBox1", 450, {520, 96, 100, 21}}, 0},
    {{"prjend", fkYearMonth, "到", "", "GroupBox1", 625, {650, 96, 100, 21}}, 0},
    // page 0: the applicant unit
    {{"DWMC", fkText, "单位名称：", "", "GroupBox2", 10, {80, 18, 420, 21}}, 120},
    {{"DWLB", fkNumberCode, "单位类型：", "", "GroupBox2", 520, {590, 18, 180, 21}}, 0},
    {{"ZJJGLB", fkNumberCode, "中介机构类型：", "", "GroupBox2", 10, {100, 112, 180, 21}}, 0},
    {{"YTLX", fkNumberCode, "依托单位类型：", "", "GroupBox2", 300, {390, 112, 220, 21}}, 0},
    {{"HTTP", fkText, "网址：", "", "GroupBox2", 10, {80, 228, 250, 21}}, 60},
    {{"DWSZSDM", fkNumberCode, "单位地址", "", "GroupBox2", 360, {420, 228, 120, 21}}, 0},
    {{"DWSZXQDM", fkNumberCode, "", "", "GroupBox2", 545, {545, 228, 140, 21}}, 0},
    {{"DWDZ", fkText, "通讯地址：", "", "GroupBox2", 10, {80, 254, 420, 21}}, 160},
    {{"YZBM", fkDigitsText, "邮政编码：", "", "GroupBox2", 520, {590, 254, 100, 21}}, 6},
    {{"DWFZR", fkText, "姓名：", "", "GroupBox3", 10, {50, 18, 120, 21}}, 20},
    {{"DWFZRZWZC", fkText, "职务：", "", "GroupBox3", 180, {250, 18, 170, 21}}, 20},
    {{"DWFZRLXDH", fkDigitsText, "联系电话：", "", "GroupBox3", 10, {80, 44, 200, 21}}, 36},
    {{"XMLXRXM", fkText, "姓名：", "", "GroupBox4", 10, {50, 18, 120, 21}}, 20},
    {{"LXRE_MAIL", fkText, "邮件：", "", "GroupBox4", 180, {250, 18, 170, 21}}, 60},
    {{"LXRDH", fkDigitsText, "联系电话：", "", "GroupBox4", 10, {80, 44, 200, 21}}, 36},
    // page 1
    {{"ZYYJNR", fkMemo, "主要研究内容：", "TabSheet2", "", 8, {130, 8, 750, 150}}, 600},
    {{"ZTC1", fkText, "主题词：", "TabSheet2", "", 8, {130, 166, 150, 21}}, 20},
    {{"ZTC2", fkText, "", "TabSheet2", "", 290, {290, 166, 150, 21}}, 20},
    {{"ZTC3", fkText, "", "TabSheet2", "", 450, {450, 166, 150, 21}}, 20},
    {{"ZLSQFM", fkDigits, "申请发明专利数：", "", "GroupBox7", 10, {130, 18, 80, 21}}, 3},
    {{"ZLSQSYXX", fkDigits, "申请实用新型数：", "", "GroupBox7", 300, {420, 18, 80, 21}}, 3},
    {{"ZLSQWGSJ", fkDigits, "申请外观设计数：", "", "GroupBox7", 590, {710, 18, 80, 21}}, 3},
    {{"ZLSQFMS", fkDigits, "授权发明专利数：", "", "GroupBox7", 10, {130, 44, 80, 21}}, 3},
    {{"ZLSQSYXXS", fkDigits, "授权实用新型数：", "", "GroupBox7", 300, {420, 44, 80, 21}}, 3},
    {{"ZLSQWGSJS", fkDigits, "授权外观设计数：", "", "GroupBox7", 590, {710, 44, 80, 21}}, 3},
    {{"RJZZQ", fkDigits, "软件著作权数：", "", "GroupBox7", 10, {130, 70, 80, 21}}, 3},
    {{"YQNXZCZ", fkAmount, "年新增产值（万元）：", "", "GroupBox16", 10, {150, 18, 100, 21}}, 12},
    {{"YQNXZLS", fkAmount, "年新增利税（万元）：", "", "GroupBox16", 300, {440, 18, 100, 21}}, 12},
    {{"YQNCKCH", fkAmount, "年出口创汇（万美元）：", "", "GroupBox16", 590, {740, 18, 100, 21}}, 12},
    // page 2
    {{"XMFZRXM1", fkText, "姓名：", "", "gpb_firstinfo", 10, {60, 18, 120, 21}}, 20},
    {{"XMFZRXB1", fkNumberCode, "性别：", "", "gpb_firstinfo", 200, {240, 18, 70, 21}}, 0},
    {{"XMFZRCSN1", fkYear, "出生年：", "", "gpb_firstinfo", 330, {390, 18, 80, 21}}, 0},
    {{"XMFZRXL1", fkNumberCode, "学历：", "", "gpb_firstinfo", 490, {530, 18, 90, 21}}, 0},
    {{"XMFZRXW1", fkNumberCode, "学位：", "", "gpb_firstinfo", 640, {680, 18, 90, 21}}, 0},
    {{"XMFZRZC1", fkNumberCode, "职称：", "", "gpb_firstinfo", 10, {60, 44, 120, 21}}, 0},
    {{"XMFZRLXDH1", fkDigitsText, "联系电话：", "", "gpb_firstinfo", 200, {270, 44, 200, 21}}, 30},
    {{"XMFZRXM2", fkText, "姓名：", "", "gpb_secondinfo", 10, {60, 18, 120, 21}}, 20},
    {{"XMFZRXB2", fkNumberCode, "性别：", "", "gpb_secondinfo", 200, {240, 18, 70, 21}}, 0},
    {{"XMFZRCSN2", fkYear, "出生年：", "", "gpb_secondinfo", 330, {390, 18, 80, 21}}, 0},
    {{"XMFZRXL2", fkNumberCode, "学历：", "", "gpb_secondinfo", 490, {530, 18, 90, 21}}, 0},
    {{"XMFZRXW2", fkNumberCode, "学位：", "", "gpb_secondinfo", 640, {680, 18, 90, 21}}, 0},
    {{"XMFZRZC2", fkNumberCode, "职称：", "", "gpb_secondinfo", 10, {60, 44, 120, 21}}, 0},
    {{"XMFZRLXDH2", fkDigitsText, "联系电话：", "", "gpb_secondinfo", 200, {270, 44, 200, 21}}, 30},
    {{"XMRYZS", fkDigits, "项目人员总数：", "", "gpb_xmreny", 10, {140, 18, 100, 21}}, 5},
    {{"YFRYS35SYX", fkDigits, "35岁以下研发人员数：", "", "gpb_xmreny", 290, {430, 18, 100, 21}}, 5},
    {{"GJRS", fkDigits, "高级：", "", "gpb_xmreny", 590, {720, 18, 100, 21}}, 5},
    {{"ZJRS", fkDigits, "中级：", "", "gpb_xmreny", 10, {140, 44, 100, 21}}, 5},
    {{"CJRS", fkDigits, "初级：", "", "gpb_xmreny", 290, {430, 44, 100, 21}}, 5},
    {{"QTRS", fkDigits, "其它：", "", "gpb_xmreny", 590, {720, 44, 100, 21}}, 5},
    {{"YTRYJRYS", fkDigits, "已投入研究人员数：", "", "gpb_xmqwork", 10, {140, 18, 100, 21}}, 4},
    {{"YTRJF", fkAmount, "已投入经费（万元）：", "", "gpb_xmqwork", 290, {430, 18, 100, 21}}, 12},
    {{"DWZCTR", fkAmount, "单位自筹：", "", "gpb_xmqwork", 10, {140, 44, 100, 21}}, 12},
    {{"ZFBKTR", fkAmount, "政府拨款：", "", "gpb_xmqwork", 290, {430, 44, 100, 21}}, 12},
    {{"QTTR", fkAmount, "其它：", "", "gpb_xmqwork", 590, {720, 44, 100, 21}}, 12},
    {{"XMZTZ", fkAmount, "项目总投资（万元）：", "", "gpb_xmjf", 10, {140, 18, 100, 21}}, 12},
    {{"SQSBK", fkAmount, "申请市拨款：", "", "gpb_xmjf", 290, {430, 18, 100, 21}}, 12},
    {{"BMPP", fkAmount, "部门匹配：", "", "gpb_xmjf", 590, {720, 18, 100, 21}}, 12},
    {{"DWZC", fkAmount, "单位自筹：", "", "gpb_xmjf", 10, {140, 44, 100, 21}}, 12},
    {{"YHDK", fkAmount, "银行贷款：", "", "gpb_xmjf", 290, {430, 44, 100, 21}}, 12},
    {{"QTLY", fkAmount, "其它来源：", "", "gpb_xmjf", 590, {720, 44, 100, 21}}, 12},
    // page 3
    {{"CJDW1", fkText, "参加单位1：", "", "GroupBox8", 10, {90, 18, 440, 21}}, 100},
    {{"CJDW1XZ", fkNumberCode, "性质：", "", "GroupBox8", 540, {610, 18, 200, 21}}, 0},
    {{"CJDW2", fkText, "参加单位2：", "", "GroupBox8", 10, {90, 44, 440, 21}}, 100},
    {{"CJDW2XZ", fkNumberCode, "性质：", "", "GroupBox8", 540, {610, 44, 200, 21}}, 0},
    {{"CJDW3", fkText, "参加单位3：", "", "GroupBox8", 10, {90, 70, 440, 21}}, 100},
    {{"CJDW3XZ", fkNumberCode, "性质：", "", "GroupBox8", 540, {610, 70, 200, 21}}, 0},
    {{"JWHZDWMC", fkText, "单位名称：", "", "GroupBox9", 10, {90, 18, 440, 21}}, 120},
    {{"GJHDQ", fkText, "国家：", "", "GroupBox9", 543, {620, 18, 200, 21}}, 40},
    {{"CDDWZGZRS", fkDigits, "职工总人数：", "", "gpb_cddwjcxy", 10, {140, 18, 90, 21}}, 5},
    {{"CDDWKJRYS", fkDigits, "大专以上人数：", "", "gpb_cddwjcxy", 250, {390, 18, 100, 21}}, 5},
    {{"CDDWYFKJRYS", fkDigits, "从事研发科技人员数：", "", "gpb_cddwjcxy", 564, {710, 18, 100, 21}}, 4},
    {{"NYFJF", fkAmount, "年研发经费（万元）：", "", "gpb_cddwjcxy", 10, {140, 44, 90, 21}}, 12},
    {{"YYZLS", fkDigits, "专利总数：", "", "gpb_cddwjcxy", 250, {390, 44, 100, 21}}, 4},
    {{"RJZZQS", fkDigits, "软件著作权数：", "", "gpb_cddwjcxy", 564, {710, 44, 100, 21}}, 4},
    {{"FMZLS", fkDigits, "发明专利数：", "", "gpb_cddwjcxy", 10, {140, 70, 90, 21}}, 4},
    {{"NCZ", fkAmount, "年产值（万元）：", "", "gpb_cddwjcxy", 250, {390, 70, 100, 21}}, 12},
    {{"NXSE", fkAmount, "年销售额（万元）：", "", "gpb_cddwjcxy", 564, {710, 70, 100, 21}}, 12},
    {{"NCH", fkAmount, "年创汇（万美元）：", "", "gpb_cddwjcxy", 10, {140, 96, 90, 21}}, 12},
    {{"NSJSJ", fkAmount, "年上缴税金（万元）：", "", "gpb_cddwjcxy", 250, {390, 96, 100, 21}}, 12},
    {{"NLR", fkAmount, "年利润（万元）：", "", "gpb_cddwjcxy", 564, {710, 96, 100, 21}}, 12},
};

// A check box belongs to the CheckGroups row whose box equals its own group box. Its number is
// taken from the table as written; for example, GroupBox10 starts at 0 while GroupBox6 starts at
// 1.
const TCheckBoxRow CheckBoxes[] = {
    {"GroupBox_qyxz", "ChkBox_qyxz_big", 31, "大型企业"},
    {"GroupBox_qyxz", "ChkBox_qyxz_mid", 32, "中型企业"},
    {"GroupBox_qyxz", "ChkBox_qyxz_little", 33, "小型企业"},
    {"GroupBox_qyxz", "ChkBox_qyxz_xh", 34, "星火龙头企业"},
    {"GroupBox_qyxz", "ChkBox_qyxz_my", 35, "民营科技企业"},
    {"GroupBox_qyxz", "ChkBox_qyxz_gj", 36, "国家级重点高新技术企业"},
    {"GroupBox_qyxz", "ChkBox_qyxz_sg", 37, "省高新技术企业"},
    {"GroupBox_qyxz", "ChkBox_qyxz_other", 38, "其他"},
    {"GroupBox10", "ChkBox_dwqy_gjgx", 0, "国家级高新区"},
    {"GroupBox10", "ChkBox_dwqy_sjgx", 1, "省级高新区"},
    {"GroupBox10", "ChkBox_dwqy_gjts", 2, "国家高新技术特色产业基地"},
    {"GroupBox10", "ChkBox_dwqy_dxxy", 3, "大学科技园"},
    {"GroupBox10", "ChkBox_dwqy_xh", 4, "星火密集区"},
    {"GroupBox10", "ChkBox_dwqy_nyzs", 5, "农业综试基地"},
    {"GroupBox10", "ChkBox_dwqy_nykj", 6, "农业科技示范园区"},
    {"GroupBox10", "ChkBox_dwqy_kcx", 7, "可持续发展试验区"},
    {"GroupBox10", "ChkBox_dwqy_other", 8, "其他"},
    {"GroupBox6", "ChkBox_yqcg_xcp", 1, "新产品（含农业新产品）"},
    {"GroupBox6", "ChkBox_yqcg_xzz", 2, "新装置（装备）"},
    {"GroupBox6", "ChkBox_yqcg_xgy", 3, "新工艺（或新方法、新模式）"},
    {"GroupBox6", "ChkBox_yqcg_xcl", 4, "新材料"},
    {"GroupBox6", "ChkBox_yqcg_jsjrj", 5, "计算机软件"},
    {"GroupBox6", "ChkBox_yqcg_lw", 6, "论文"},
    {"GroupBox6", "ChkBox_yqcg_zz", 7, "著作"},
    {"GroupBox6", "ChkBox_yqcg_yjbg", 8, "研究（咨询）报告"},
    {"GroupBox6", "ChkBox_yqcg_jsbz", 9, "技术标准"},
    {"GroupBox6", "ChkBox_yqcg_jdjs", 10, "基地建设"},
    {"GroupBox6", "ChkBox_yqcg_other", 11, "其他"},
    {"GroupBox11", "ChkBox_hzfs_jsyj", 1, "技术引进"},
    {"GroupBox11", "ChkBox_hzfs_hzyf", 2, "合作研发"},
    {"GroupBox11", "ChkBox_hzfs_jsjl", 3, "技术交流"},
    {"GroupBox11", "ChkBox_hzfs_jssc", 4, "技术输出"},
};

// A group's column and slot count give the KJJHSB columns that hold its picks. For example, YQCG
// with 4 slots covers YQCG1 to YQCG4, and QYXZ with 3 covers QYXZ1 to QYXZ3. The two texts are the
// group's messages for too many picks and for invalid content.
const TCheckGroupRow CheckGroups[] = {
    {"GroupBox_qyxz", "QYXZ", 3, "企业性质最多只能选择三项！", "企业性质的数据内容不合法！"},
    {"GroupBox10", "DWSZQYDM", 3, "单位所在区域最多只能选择三项！", "单位所在区域的数据内容不合法！"},
    {"GroupBox6", "YQCG", 4, "预期成果最多只能选择四项", "预期成果的数据内容不合法！"},
    {"GroupBox11", "HZXS", 3, "合作方式最多只能选择三项：", "合作方式的数据内容不合法！"},
};

// These pairs map a column to the label the window shows in place of the Fields label. HZXS is not
// a Fields column but a CheckGroups one. ShownLabel and GroupLabel search here first, and the
// first matching pair wins.
const std::pair<const char*, const char*> Relabels[] = {
    {"ZYYJNR", "主要研究内容及考核指标（关键技术、特色与创新之处、考核指标，300字以内）"},
    {"prjstart", "起止时间："},
    {"prjend", "至"},
    {"DWFZRZWZC", "职务职称："},
    {"LXRE_MAIL", " E-mail ："},
    {"HTTP", "HTTP:// "},
    {"CJDW1", " 单 位 一："},
    {"CJDW2", " 单 位 二："},
    {"CJDW3", " 单 位 三："},
    {"CJDW1XZ", "单位类型："},
    {"CJDW2XZ", "单位类型："},
    {"CJDW3XZ", "单位类型："},
    {"GJHDQ", "国家或地区："},
    {"CDDWKJRYS", "大专以上人员（人）："},
    {"YYZLS", "拥有专利总数："},
    {"RJZZQS", "拥有软件著作权数："},
    // The forms of cooperation: their group box has no caption.
    {"HZXS", "合作形式（最多选三项）："},
};

// Fields[Index]'s label as the window shows it.
std::string ShownLabel(size_t Index) {
    // Index must be below Fields' size; nothing here checks it.
    const TFieldRow& row = Fields[Index].Row;
    // For example, "prjstart" shows "起止时间：" rather than its table label "项目时间：".
    for (const auto& [column, label] : Relabels)
        if (std::string(column) == row.Column) return LabelName(label);
    // With no relabel, the table's own label is used, passed through LabelName like a relabel.
    return LabelName(row.Label);
}

// The field row that carries Column of KJJHSB; Fields' size for none.
size_t FieldOf(const std::string& Column) {
    // This is a linear scan that returns the first matching row.
    for (size_t i = 0; i < std::size(Fields); ++i) {
        const TFieldRow& row = Fields[i].Row;
        // A year-month row's Column is a control name, but it carries two database columns: its
        // prefix plus N or Y. "KSSJN" and "KSSJY" match prjstart, and "JSSJN" matches prjend. The
        // size of 5 is the 4-letter prefix plus that one letter. Every other kind of row must
        // match its column exactly.
        if (row.ControlClass != fkYearMonth ? Column == row.Column
                                            : Column.size() == 5 && Column.starts_with(YearMonthPrefix(row.Column)) &&
                                                  (Column.back() == 'N' || Column.back() == 'Y'))
            return i;
    }
    // Fields' size is the "not found" value, and callers compare against it.
    return std::size(Fields);
}

// A check-box group by its label, else by its group box's caption.
std::string GroupLabel(const TCheckGroupRow& Group) {
    // For HZXS this gives the relabel, because GroupBox11's caption is empty.
    for (const auto& [column, label] : Relabels)
        if (std::string(column) == Group.Column) return FrameName(label);
    // Otherwise the box's caption from Frames is used; for example, GroupBox6 gives "预期成果（最多选四项）"
    // through FrameName.
    return FrameName(Frames, Group.Box);
}

// This maps a KJJHSB column to the name the window gives it, and returns an empty string for a
// column it does not know. It is the FieldLabel of RequestPackageNames.
std::string RequestFieldLabel(const std::string& Column) {
    // Check-box columns are tried first. YQCG3 matches because 3 ≤ 4 slots, and is named by its
    // group. QYXZ4 matches no group because QYXZ has 3 slots; FieldOf then finds no row either, so
    // it yields "".
    for (const TCheckGroupRow& group : CheckGroups)
        for (int slot = 1; slot <= group.Slots; ++slot)
            if (Column == group.Column + std::to_string(slot)) return GroupLabel(group);
    size_t index = FieldOf(Column);
    if (index == std::size(Fields)) return "";
    // LineStart takes TFieldRow rows, so the Row part of each Fields entry is copied out in
    // Fields' order. Index therefore stays valid in both rows and Fields.
    std::vector<TFieldRow> rows;
    for (const TRequestField& field : Fields)
        rows.push_back(field.Row);
    // A year-month range is one line, named by its start.
    while (rows[index].ControlClass == fkYearMonth && index > 0 && rows[index - 1].ControlClass == fkYearMonth)
        --index;
    // From here on, index is the row LineStart returns, and the label and group used below are
    // that row's.
    index = LineStart(rows, index);
    const std::string label = ShownLabel(index);
    // When that row shows no label, the field is named by its group box's caption.
    if (label.empty()) return FrameName(Frames, rows[index].Group);
    // A label that other boxes share: the first label of its line tells it
    // from those of its group, its group's caption from those elsewhere.
    bool sameGroup = false, elsewhere = false;
    // Every other row showing the same label sets sameGroup if it is in this row's group, else
    // elsewhere. For example, GroupBox8's three "单位类型：" rows are in one group, while DWLB's
    // "单位类型：" is in GroupBox2.
    for (size_t i = 0; i < rows.size(); ++i)
        if (i != index && ShownLabel(i) == label)
            (std::string(rows[i].Group) == rows[index].Group ? sameGroup : elsewhere) = true;
    // A line is the set of rows with the same page, group and Top. Rows are 26 pixels apart, so
    // Top 44 in GroupBox8 is CJDW2's line.
    const auto onItsLine = [&rows, index](size_t Other) {
        return std::string(rows[Other].Page) == rows[index].Page &&
               std::string(rows[Other].Group) == rows[index].Group &&
               rows[Other].Position.Top == rows[index].Position.Top;
    };
    // The loop walks back from index while the rows stay on its line; Fields lists a line's rows
    // together. The earliest row with a non-empty table label becomes first. Testing i-- > 0 stops
    // at row 0 without the unsigned index wrapping.
    size_t first = index;
    for (size_t i = index; i-- > 0 && onItsLine(i);)
        if (*rows[i].Label) first = i;
    // A label repeated in its own group is told apart by the first label of its line, joined with
    // "的".
    if (sameGroup && first != index) return ShownLabel(first) + "的" + label;
    const std::string group = FrameName(Frames, rows[index].Group);
    // A label repeated anywhere gets its group's caption in front when that caption is non-empty.
    // A label used only once is returned alone.
    return (sameGroup || elsewhere) && !group.empty() ? group + "的" + label : label;
}

} // namespace

// These accessors return spans over the file's static tables, so the views stay valid for the
// whole run.
std::span<const TFrameRow> RequestFrames() {
    return Frames;
}

std::span<const TRequestField> RequestFields() {
    return Fields;
}

// The limits are built once, on the first call, into a function-local static. The returned span
// views that vector, so it outlives the call.
std::span<const TByteLimit> RequestByteLimits() {
    static const std::vector<TByteLimit> limits = [] {
        std::vector<TByteLimit> made;
        for (const TRequestField& field : Fields) {
            const int kind = field.Row.ControlClass;
            // Rows whose MaxLength is 0 are skipped, as are the code combos, which carry 0 in any
            // case. For example, XMMC gives {KJJHSB, XMMC, 120}, while SBNF and prjstart give
            // nothing.
            if (field.MaxLength > 0 && kind != fkTextCode && kind != fkNumberCode)
                made.push_back({"KJJHSB", field.Row.Column, field.MaxLength});
        }
        return made;
    }();
    return limits;
}

std::span<const TCheckBoxRow> RequestCheckBoxes() {
    return CheckBoxes;
}

std::span<const TCheckGroupRow> RequestCheckGroups() {
    return CheckGroups;
}

// Each pair here is a column and its shown label, in the order Relabels lists them.
std::span<const std::pair<const char*, const char*>> RequestRelabels() {
    return Relabels;
}

std::string YearMonthPrefix(const std::string& Control) {
    // Only "prjstart" maps to KSSJ; any other name, prjend included, yields "JSSJ". Callers must
    // therefore pass one of the two year-month controls.
    return Control == "prjstart" ? "KSSJ" : "JSSJ";
}

TPackageNames RequestPackageNames() {
    TPackageNames names;
    names.Title = "项目申报";
    names.DocumentTable = "KJJHSB";
    names.KeyColumn = "KJJHSBID";
    names.NameColumn = "XMMC";
    // The first argument is ignored; only the column decides the label.
    names.FieldLabel = [](const std::string&, const std::string& Column) { return RequestFieldLabel(Column); };
    return names;
}

// The control name is the column with a prefix chosen by kind. For example, XMFZRXB1 as a number
// code gives "ccb_XMFZRXB1", XMFZRCSN1 as a year gives "met_XMFZRCSN1", and YZBM as digits text
// gives "edt_YZBM". These agree with the control names ProfileColumns lists.
std::string ControlName(int Kind, const std::string& Column) {
    switch (Kind) {
    case fkYear:
    case fkYearMonth:
        return "met_" + Column;
    case fkTextCode:
    case fkNumberCode:
        return "ccb_" + Column;
    case fkMemo:
        return "mem_" + Column;
    // The default covers the plain edits: fkText, fkDigits, fkDigitsText and fkAmount.
    default:
        return "edt_" + Column;
    }
}
