// The mid-term check table: its layout tables (frames, fields, hand-copied
// controls, save checks) and its progress controls.
#include "documents/Zqjcb.h"

#include "app/ImportedTables.h"
#include "editors/CheckEdit.h"
#include "platform/data/ADODB.h"
#include "platform/ui/StdCtrls.h"

// Starts null; nothing in this file assigns it.
Tfrmzqjcb* frmzqjcb = nullptr;

namespace {

// Three page captions; the frames, texts and fields below place their controls on TabSheet1,
// TabSheet2 and TabSheet3.
const char* const Pages[] = {"第一页", "第二页", "第三页"};
// YearBoxes and YearColumns pair by index: ComboBox1 holds XMKSN and ComboBox2 holds XMJSN, the
// same pairs HandCopied lists.
const char* const YearBoxes[] = {"ComboBox1", "ComboBox2"};
const char* const YearColumns[] = {"XMKSN", "XMJSN"};
// The six delay-reason ticks, which HandCopied ties to JDZHYY1 to JDZHYY6; RadioButtonClick makes
// every one read-only unless the record is being edited and RadioButton3 is chosen.
const char* const DelayBoxes[] = {"cvCheckEdit1", "cvCheckEdit2", "cvCheckEdit3",
                                  "cvCheckEdit4", "cvCheckEdit5", "cvCheckEdit6"};

// Bounds are left, top, width and height: on TabSheet1, GroupBox1 ends at 112 + 162 = 274, so
// GroupBox2 at 280 and GroupBox3 at 280 + 130 + 6 = 416 do not overlap; TabSheet2 stacks groups 4
// to 6 the same way.
const TFrameRow Frames[] = {
    {"GroupBox1", "一、项目资金落实与使用情况（经费单位：万元）", "TabSheet1", {8, 112, 736, 162}},
    {"GroupBox2", "二、参加项目研究工作人员情况：", "TabSheet1", {8, 280, 736, 130}},
    {"GroupBox3", "三、项目按合同计划进度情况：", "TabSheet1", {8, 416, 736, 124}},
    {"GroupBox4", "四、项目已取得的主要成果情况：", "TabSheet2", {8, 8, 736, 192}},
    {"GroupBox5", "五、项目实施中已取得效益情况：", "TabSheet2", {8, 260, 736, 104}},
    {"GroupBox6", "六、项目实施中存在的主要问题及解决方案：(限300字) ", "TabSheet2", {8, 370, 736, 144}},
    {"GroupBox7",
     "七、主管部门意见：(主要对项目是否按合同执行、填写情况是否属实作出评价，限100字)",
     "TabSheet3",
     {8, 8, 736, 160}},
    {"GroupBox8", "填写说明：", "TabSheet3", {8, 176, 736, 100}},
};

// Static captions, each with the page or group it sits on and its bounds. The "从", "年", "至" and "年
// ＊" pieces fit between the two year boxes at 288 and 390.
const TDocumentText Texts[] = {
    {"加＊号为必输项,金额和数字默认值为零", "TabSheet1", {8, 8, 400, 13}},
    {"从", "TabSheet1", {270, 32, 16, 13}},
    {"年", "TabSheet1", {352, 32, 16, 13}},
    {"至", "TabSheet1", {372, 32, 16, 13}},
    {"年 ＊", "TabSheet1", {454, 32, 40, 13}},
    {"总经费", "GroupBox1", {130, 18, 100, 13}},
    {"其中：", "GroupBox1", {240, 18, 40, 13}},
    {"自筹", "GroupBox1", {290, 18, 100, 13}},
    {"省科技厅拨款", "GroupBox1", {400, 18, 100, 13}},
    {"主管部门配套", "GroupBox1", {510, 18, 100, 13}},
    {"其他", "GroupBox1", {620, 18, 100, 13}},
    {"省科技厅拨款经费使用情况：", "GroupBox1", {8, 88, 200, 13}},
    {"其中", "GroupBox2", {8, 50, 30, 13}},
    {"月 (*)", "GroupBox2", {256, 106, 60, 13}},
    {"项目进度情况：", "GroupBox3", {8, 22, 100, 13}},
    {"项目进度滞后的，请选择以下原因（可多选）：", "GroupBox3", {8, 48, 320, 13}},
    {"项目实施中如列入国家科技计划，请填写：", "TabSheet2", {8, 208, 320, 13}},
    {"万元", "TabSheet2", {650, 232, 30, 13}},
    {"1.金额单位为万元，可填到小数点后四位；人数、项数等填整数。", "GroupBox8", {16, 24, 600, 13}},
    {"2.带＊号的项目必须填写，其余未填的金额和数字按零保存。", "GroupBox8", {16, 48, 600, 13}},
};

// The five fund headings, in the order of the five fund columns that Funds() places.
const char* const FundHeadings[] = {"总经费", "自筹", "省科技厅拨款", "主管部门配套", "其他"};
const TDocumentTable Tables[] = {{"GroupBox1", FundHeadings}};

// Rows of the funds group: five columns of amounts, then the eight uses.
constexpr int Funds(int Column) {
    // Column 0 to 4 gives lefts 130, 240, 350, 460 and 570; each amount is 100 wide, so neighbours
    // keep a 10-pixel gap and column 4 ends at 670, inside the 736-wide group.
    return 130 + Column * 110;
}

// Each row names exactly one parent, a page or a group, never both. The number before the bounds
// lies left of the control where a caption is given. In GroupBox1, the row at top 34 is the
// contract budget and the row at 60 is the secured amount, one per fund column; rows 106 and 132
// hold the eight uses, four per row, 182 apart.
const TFieldRow Fields[] = {
    {"VXMBH", dcEdit, "项目编号＊", "TabSheet1", "", 8, {80, 28, 170, 21}},
    {"XMKSN", dcCombo, "起止年限", "TabSheet1", "", 200, {288, 28, 62, 21}},
    {"XMJSN", dcCombo, "", "TabSheet1", "", 390, {390, 28, 62, 21}},
    {"XMMC", dcEdit, "项目名称＊", "TabSheet1", "", 8, {80, 56, 600, 21}},
    {"DWMC", dcEdit, "承担单位＊", "TabSheet1", "", 8, {80, 84, 600, 21}},

    {"XMZJFYS", dcCurrency, "预算总额（按合同）", "", "GroupBox1", 8, {Funds(0), 34, 100, 21}},
    {"ZCYS", dcCurrency, "", "", "GroupBox1", Funds(1), {Funds(1), 34, 100, 21}},
    {"SBKYS", dcCurrency, "", "", "GroupBox1", Funds(2), {Funds(2), 34, 100, 21}},
    {"BMPPYS", dcCurrency, "", "", "GroupBox1", Funds(3), {Funds(3), 34, 100, 21}},
    {"QTYS", dcCurrency, "", "", "GroupBox1", Funds(4), {Funds(4), 34, 100, 21}},
    {"YLSZJF", dcCurrency, "已落实数 ", "", "GroupBox1", 8, {Funds(0), 60, 100, 21}},
    {"YLSZCJF", dcCurrency, "", "", "GroupBox1", Funds(1), {Funds(1), 60, 100, 21}},
    {"YLSSBKJF", dcCurrency, "", "", "GroupBox1", Funds(2), {Funds(2), 60, 100, 21}},
    {"YLSBMPPJF", dcCurrency, "", "", "GroupBox1", Funds(3), {Funds(3), 60, 100, 21}},
    {"YLSBMQTJF", dcCurrency, "", "", "GroupBox1", Funds(4), {Funds(4), 60, 100, 21}},
    {"RYF", dcCurrency, "人员费", "", "GroupBox1", 8, {70, 106, 100, 21}},
    {"SBGZJF", dcCurrency, "设备费", "", "GroupBox1", 190, {252, 106, 100, 21}},
    {"NYCLJF", dcCurrency, "能源材料", "", "GroupBox1", 372, {434, 106, 100, 21}},
    {"SYWXJF", dcCurrency, "试验外协", "", "GroupBox1", 554, {616, 106, 100, 21}},
    {"ZLHYSJF", dcCurrency, "差旅费", "", "GroupBox1", 8, {70, 132, 100, 21}},
    {"ZLJF", dcCurrency, "会议费", "", "GroupBox1", 190, {252, 132, 100, 21}},
    {"JDJF", dcCurrency, "管理费", "", "GroupBox1", 372, {434, 132, 100, 21}},
    {"QTJF", dcCurrency, "其他", "", "GroupBox1", 554, {616, 132, 100, 21}},

    // A count shows its widest value, "-2147483648", in 90 pixels: three to a row.
    {"XMYJRYZS", dcCount, "项目研究人员总数（人）", "", "GroupBox2", 8, {160, 20, 90, 21}},
    {"GJZCRS", dcCount, "高级职称", "", "GroupBox2", 40, {110, 46, 90, 21}},
    {"ZJZCRS", dcCount, "中级职称", "", "GroupBox2", 240, {310, 46, 90, 21}},
    {"BSRS", dcCount, "博士", "", "GroupBox2", 440, {520, 46, 90, 21}},
    {"SSRS", dcCount, "硕士", "", "GroupBox2", 40, {110, 72, 90, 21}},
    {"ZXYJSRS", dcCount, "在校研究生", "", "GroupBox2", 240, {310, 72, 90, 21}},
    {"LXGGRS", dcCount, "留学归国人员", "", "GroupBox2", 440, {520, 72, 90, 21}},
    {"XMFZRWXMGZSJ", dcEdit, "项目负责人全年为该项目工作时间：", "", "GroupBox2", 8, {210, 102, 40, 21}},

    {"JDZHYY1", dcCheck, "1.技术变化", "", "GroupBox3", 0, {16, 66, 200, 21}},
    {"JDZHYY2", dcCheck, "2.市场变化", "", "GroupBox3", 0, {226, 66, 200, 21}},
    {"JDZHYY3", dcCheck, "3.经费不落实", "", "GroupBox3", 0, {436, 66, 200, 21}},
    {"JDZHYY4", dcCheck, "4.项目负责人或技术骨干变动", "", "GroupBox3", 0, {16, 92, 200, 21}},
    {"JDZHYY5", dcCheck, "5.协作关系影响", "", "GroupBox3", 0, {226, 92, 200, 21}},
    {"JDZHYY6", dcCheck, "6.其他", "", "GroupBox3", 0, {436, 92, 200, 21}},

    // Three to a row; the first column leaves room for the longest label.
    {"HGJJJ", dcCount, "获国家级奖(项)", "", "GroupBox4", 8, {172, 20, 90, 21}},
    {"HSBJJ", dcCount, "获省部级奖(项)", "", "GroupBox4", 286, {402, 20, 90, 21}},
    {"ZLSQS", dcCount, "专利申请数(项)", "", "GroupBox4", 516, {632, 20, 90, 21}},
    {"FMZLSQS", dcCount, "其中：发明专利", "", "GroupBox4", 8, {172, 48, 90, 21}},
    {"ZLSQ", dcCount, "专利授权数(项)", "", "GroupBox4", 286, {402, 48, 90, 21}},
    {"FMZLSQ", dcCount, "其中：发明专利", "", "GroupBox4", 516, {632, 48, 90, 21}},
    {"FBLWS", dcCount, "在核心期刊发表论文数（篇）", "", "GroupBox4", 8, {172, 76, 90, 21}},
    {"SCIS", dcCount, "其中：SCI", "", "GroupBox4", 286, {402, 76, 90, 21}},
    {"EIS", dcCount, "其中：EI", "", "GroupBox4", 516, {632, 76, 90, 21}},
    {"HQJSBZ", dcCount, "获取技术标准（件）", "", "GroupBox4", 8, {172, 104, 90, 21}},
    {"HQGJBZ", dcCount, "其中：国家标准", "", "GroupBox4", 286, {402, 104, 90, 21}},
    {"CBZZ", dcCount, "出版专著（部）", "", "GroupBox4", 516, {632, 104, 90, 21}},
    {"XCP", dcCount, "新产品（个）", "", "GroupBox4", 8, {172, 132, 90, 21}},
    {"NYXPZ", dcCount, "农业新品种（个）", "", "GroupBox4", 286, {402, 132, 90, 21}},
    {"JCXZZ", dcCount, "建成新装置（套）", "", "GroupBox4", 516, {632, 132, 90, 21}},
    {"XGY", dcCount, "新工艺（项）", "", "GroupBox4", 8, {172, 160, 90, 21}},

    {"LRGJKJJHLB", dcEdit, "列入国家科技计划类别：", "TabSheet2", "", 8, {160, 228, 300, 21}},
    {"HGJBK", dcCurrency, "获国家拨款：", "TabSheet2", "", 470, {548, 228, 100, 21}},

    // An amount shows "-9999999.9999" whole in 96 pixels.
    {"XZCZ", dcCurrency, "1.新增产值（万元）", "", "GroupBox5", 8, {144, 20, 96, 21}},
    {"XZLR", dcCurrency, "2.新增利润（万元）", "", "GroupBox5", 250, {386, 20, 96, 21}},
    {"XZSJ", dcCurrency, "3.新增税金（万元）", "", "GroupBox5", 492, {628, 20, 96, 21}},
    {"CKCH", dcCurrency, "4.出口创汇（万美元）", "", "GroupBox5", 8, {144, 46, 96, 21}},
    {"GCHCG", dcCount, "5.工程化成果（项）", "", "GroupBox5", 250, {386, 46, 96, 21}},
    {"FSTGQY", dcCount, "6.辐射推广企业（家）", "", "GroupBox5", 492, {628, 46, 96, 21}},
    {"SFTGMJ", dcCurrency, "7.示范推广面积（万亩）", "", "GroupBox5", 8, {144, 72, 96, 21}},
    {"FWSR", dcCurrency, "8.服务收入（万元）", "", "GroupBox5", 250, {386, 72, 96, 21}},

    {"WTJJJFA", dcMemo, "", "", "GroupBox6", 8, {8, 18, 720, 118}},
    {"ZGBMYJ", dcMemo, "", "", "GroupBox7", 8, {8, 18, 720, 134}},
};

// These controls are moved between their control and column by the common window rather than
// through the field table: the two year boxes and the six delay ticks.
const THandCopied HandCopied[] = {
    {"ComboBox1", "XMKSN", {}},        {"ComboBox2", "XMJSN", {}},        {"cvCheckEdit1", "JDZHYY1", {}},
    {"cvCheckEdit2", "JDZHYY2", {}},   {"cvCheckEdit3", "JDZHYY3", {}},   {"cvCheckEdit4", "JDZHYY4", {}},
    {"cvCheckEdit5", "JDZHYY5", {}},   {"cvCheckEdit6", "JDZHYY6", {}},
};

// The six staff counts whose total the ckSum check compares with cur_XMYJRYZS; for example 3 + 2 +
// 1 + 1 + 0 + 0 must give a total of 7, or the check's message is shown.
const char* const StaffParts[] = {"cur_GJZCRS", "cur_ZJZCRS", "cur_BSRS", "cur_SSRS", "cur_ZXYJSRS", "cur_LXGGRS"};

// The checks name controls as edt_, mem_ or cur_ followed by a Fields column. The third value is
// the zero-based page of the control: the problems memo sits in GroupBox6 on TabSheet2 (1) and the
// opinion memo in GroupBox7 on TabSheet3 (2). The memo byte limits are looked up per table and
// column, and each ckUnique query takes the control's text as its single parameter.
const TDocumentCheck Checks[] = {
    {ckRequired, "edt_VXMBH", 0, "请输入项目编号"},
    {ckRequired, "ComboBox1", 0, "请输入项目开始年"},
    {ckRequired, "ComboBox2", 0, "请输入项目结束年"},
    {ckRequired, "edt_XMMC", 0, "请输入项目名称"},
    {ckRequired, "edt_DWMC", 0, "请输入项目承担单位"},
    {ckRequired, "edt_XMFZRWXMGZSJ", 0, "请输入项目负责人全年为该项目工作时间"},
    {ckWholeNumber, "edt_XMFZRWXMGZSJ", 0, "输入的项目负责人全年为该项目工作时间不符合要求"},
    {ckMaxBytes, "mem_WTJJJFA", 1, "项目实施中存在的主要问题及解决方案超长", nullptr,
     ByteLimit(DocumentByteLimits, "KORIM_NWZQJCB", "WTJJJFA")},
    {ckMaxBytes, "mem_ZGBMYJ", 2, "主管部门意见超长", nullptr,
     ByteLimit(DocumentByteLimits, "KORIM_NWZQJCB", "ZGBMYJ")},
    {ckUnique, "edt_VXMBH", 0, "项目编号已经存在", "select VXMBH from KORIM_NWZQJCB where VXMBH = ?"},
    {ckUnique, "edt_XMMC", 0, "项目名称已经存在", "select XMMC from KORIM_NWZQJCB where XMMC = ?"},
    {ckSum, "cur_XMYJRYZS", 0, "项目研究人员总数不等于各个分项之和", nullptr, 0, StaffParts},
};

// Column and heading pairs for the window's list of records.
const std::pair<const char*, const char*> ListColumns[] = {{"VXMBH", "项目编号"}, {"XMMC", "项目名称"}};

} // namespace

// Rows are listed highest ZQJCBID first. This table has no child tables, date or month columns, or
// sub-tables, so those members are left empty.
const TDocumentLayout ZqjcbLayout = {
    .FormName = "frmzqjcb",
    .Caption = "中期检查表",
    .MenuCaption = "中期检查表",
    .MenuGroupIndex = 1,
    .MainTable = "KORIM_NWZQJCB",
    .KeyColumn = "ZQJCBID",
    .NumberColumn = "VXMBH",
    .BaseFolderName = "zqjcb/",
    .Kind = 1,
    .Pages = Pages,
    .SelectSQL = "select * from KORIM_NWZQJCB order by ZQJCBID desc",
    .KeyListSQL = "select NXMLXID from KORIM_NWZQJCB",
    .RefreshReopens = true,
    .HasPlanCategory = false,
    .ChildTables = {},
    .DateColumns = {},
    .YearColumns = YearColumns,
    .MonthColumns = {},
    .YearBoxes = YearBoxes,
    .MonthBoxes = {},
    .Frames = Frames,
    .Texts = Texts,
    .Tables = Tables,
    .Fields = Fields,
    .HandCopied = HandCopied,
    .Checks = Checks,
    .SubTables = {},
    .ListColumns = ListColumns,
};

Tfrmzqjcb::Tfrmzqjcb(TComponent* AOwner) : TfrmDocument(AOwner, ZqjcbLayout) {
    // Made after the form has loaded, so no second loading bracket runs
    // Loaded again on the list and the editors.
    auto* group = Named("GroupBox3");
    // Each entry pairs the address of a header member with its caption, so the loop fills
    // RadioButton1 to RadioButton3 in place.
    const std::pair<TRadioButton**, const char*> radios[] = {
        {&RadioButton1, "1.进度超前"}, {&RadioButton2, "2.按计划进行"}, {&RadioButton3, "3.进度滞后"}};
    // With a step of 120 the buttons start at 110, 230 and 350, each 110 wide, so they keep a
    // 10-pixel gap and clear the "项目进度情况：" caption, which ends at 108.
    int left = 110;
    int number = 1;
    for (const auto& [radio, caption] : radios) {
        *radio = new TRadioButton(this);
        (*radio)->SetName("RadioButton" + std::to_string(number++));
        (*radio)->SetParent(group);
        (*radio)->SetBounds(left, 18, 110, 21);
        (*radio)->SetCaption(caption);
        (*radio)->SetEnabled(false);
        (*radio)->OnClick = [this](TObject* Sender) { RadioButtonClick(Sender); };
        left += 120;
    }
    // Above the delay reasons, so Tab meets them first.
    TFormBuilder::TabInReadingOrder(group);
}

void Tfrmzqjcb::RadioButtonClick(TObject* Sender) {
    // The progress is written as it is chosen, so choosing it alone counts
    // as a change of the document.
    if (Sender && UserChanging()) SaveOwnControls();
    // Only dsInsert and dsEdit count as editing; in browse state every delay tick is read-only,
    // whichever button is chosen.
    const bool editing = ADODataSet1->State() == dsInsert || ADODataSet1->State() == dsEdit;
    // The ticks stay when another button is chosen; they are saved as they are.
    for (const char* name : DelayBoxes)
        Named<TcvCheckEdit>(name)->SetReadOnly(!(editing && RadioButton3->Checked()));
}

// XMJD "1" chooses RadioButton1 and "3" chooses RadioButton3; any other value, "2", empty or
// unknown, falls back to RadioButton2.
void Tfrmzqjcb::LoadOwnControls() {
    const std::string progress = ADODataSet1->FieldByName("XMJD")->AsString();
    TRadioButton* checked = progress == "1" ? RadioButton1 : progress == "3" ? RadioButton3 : RadioButton2;
    checked->SetChecked(true);
}

void Tfrmzqjcb::SaveOwnControls() {
    const std::pair<TRadioButton*, const char*> values[] = {{RadioButton1, "1"}, {RadioButton2, "2"}, {RadioButton3, "3"}};
    TField* progress = ADODataSet1->FieldByName("XMJD");
    // A column is written only when it differs from the checked button's value, so saving an
    // unchanged choice does not alter the field. If no button is checked, XMJD is left as it is.
    for (const auto& [radio, value] : values)
        if (radio->Checked() && progress->AsString() != value) progress->SetAsString(value);
}

// Called with the new editing state: it enables the three buttons only while editing and then runs
// RadioButtonClick with a null Sender, which skips the save and only resets the ticks' read-only
// state.
void Tfrmzqjcb::OwnStateChanged(bool Editing) {
    for (TRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3})
        radio->SetEnabled(Editing);
    RadioButtonClick(nullptr);
}
