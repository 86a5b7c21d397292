// The sub-table editors: the base window with its filter on the parent key,
// and the nine editors as layout tables; the staff editor adds its combo
// boxes and its checks.
#include "documents/SubTableBase.h"

#include "app/DataModule.h"
#include "app/DeletedRows.h"
#include "app/ImportedTables.h"
#include "app/SysPublic.h"
#include "dbgrid/DBGrid.h"
#include "documents/DocumentToolBar.h"
#include "editors/DBEditors.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// The list takes this many pixels on the left; the splitter sits one pixel past it, and the list
// columns share it by integer division, so one column gets 200 and two get 100 each.
constexpr int ListWidth = 200;

// Four indicator columns, the same in six editors.
const TFieldRow IndicatorFields[] = {
    {"ZBMC", scEdit, "指标名称", "Panel1", "", 16, {96, 20, 260, 21}},
    {"ZBDW", scEdit, "指标单位", "Panel1", "", 16, {96, 52, 260, 21}},
    {"HTZB", scEdit, "合同指标", "Panel1", "", 16, {96, 84, 260, 21}},
    {"SJZB", scEdit, "实际指标", "Panel1", "", 16, {96, 116, 260, 21}},
};
// One list column, the indicator name, shared by every layout that uses IndicatorFields.
const std::pair<const char*, const char*> IndicatorList[] = {{"ZBMC", "指标名称"}};

const TFieldRow UnitFields[] = {{"DWMC", scEdit, "单位名称", "Panel1", "", 16, {96, 20, 260, 21}}};
const std::pair<const char*, const char*> UnitList[] = {{"DWMC", "单位名称"}};

// Five edits stepping down 32 pixels each from the top of Panel1, from 20 to 148.
const TFieldRow CommitteeFields[] = {
    {"XM", scEdit, "姓名", "Panel1", "", 16, {96, 20, 260, 21}},
    {"GZDW", scEdit, "工作单位", "Panel1", "", 16, {96, 52, 260, 21}},
    {"SXZY", scEdit, "所学专业", "Panel1", "", 16, {96, 84, 260, 21}},
    {"XCSZY", scEdit, "现从事专业", "Panel1", "", 16, {96, 116, 260, 21}},
    {"ZWZC", scEdit, "职务职称", "Panel1", "", 16, {96, 148, 260, 21}},
};
// Two list columns, so each is 100 pixels wide.
const std::pair<const char*, const char*> CommitteeList[] = {{"XM", "姓名"}, {"GZDW", "工作单位"}};

// The staff editor's combo boxes sit between these rows (see TfrmYSXMRYB).
const TFieldRow StaffFields[] = {
    {"XM", scEdit, "姓名", "GroupBox1", "", 16, {80, 20, 120, 21}},
    {"CSNF", scEdit, "出生年", "GroupBox1", "", 16, {80, 84, 120, 21}},
    {"CSYF", scEdit, "出生月", "GroupBox1", "", 216, {280, 84, 60, 21}},
    {"GZDW", scEdit, "工作单位", "GroupBox1", "", 16, {80, 116, 260, 21}},
    {"GZRW", scMemo, "", "GroupBox2", "", 8, {8, 18, 344, 110}},
};
// XB has no edit among StaffFields; ComboBox1 fills it, so the list shows what that box stored.
const std::pair<const char*, const char*> StaffList[] = {{"XM", "姓名"}, {"XB", "性别"}};

// Items for the three staff combo boxes. A stored value that is none of them still shows as typed
// text, as LoadBoxes does it.
const char* const SexItems[] = {"男", "女"};
const char* const EducationItems[] = {"研究生", "本科生", "大专", "其他 "};
const char* const TitleItems[] = {"高级", "中级", "初级", "其他"};

// GroupBox1 spans Panel1 from y 4 to 154 and GroupBox2 from 160 to 296, so the staff fields and
// the task memo stack without overlap.
const TFrameRow StaffFrames[] = {
    {"GroupBox1", "", "Panel1", {8, 4, 360, 150}},
    {"GroupBox2", "承担主要的研究任务", "Panel1", {8, 160, 360, 136}},
};
// Education goes to JSZC and title to XL, as the stored rows have it.
const TSubTableBox StaffBoxes[] = {
    {"ComboBox1", "XB", "性别", "GroupBox1", 216, {280, 20, 60, 21}, SexItems},
    {"ComboBox2", "JSZC", "学历", "GroupBox1", 16, {80, 52, 120, 21}, EducationItems},
    {"ComboBox3", "XL", "职称", "GroupBox1", 216, {280, 52, 60, 21}, TitleItems},
};

// Positional layouts: form name, caption, table, key column, fields, list columns, required column
// and its message, then client width and height. Frames and Boxes are not given and take their
// default values.
const TSubTableLayout SQJJZB = {"frmSQJJZB", "申请经济指标完成情况", "KORIM_SQJJZBNB", "JJZBID", IndicatorFields,
                                IndicatorList, "ZBMC", "请输入指标名称", 600, 220};
const TSubTableLayout SQJSZB = {"frmSQJSZB", "申请技术指标完成情况", "KORIM_SQJSZBNB", "JSZBID", IndicatorFields,
                                IndicatorList, "ZBMC", "请输入指标名称", 600, 220};
const TSubTableLayout SQJSHZB = {"frmSQJSHZB", "申请建设指标完成情况", "KORIM_SQJSHZBNB", "JSHZBID", IndicatorFields,
                                 IndicatorList, "ZBMC", "请输入指标名称", 600, 220};
// One field only, so the window is 160 high instead of 220.
const TSubTableLayout SQZYCJDW = {"frmSQZYCJDW", "申请主要参加单位", "KORIM_SQZYCJDWNB", "DWID", UnitFields,
                                  UnitList, "DWMC", "请输入单位名称", 600, 160};
const TSubTableLayout YSJJZB = {"frmYSJJZB", "验收经济指标完成情况", "KORIM_YSJJZBNB", "JJZBID", IndicatorFields,
                                IndicatorList, "ZBMC", "请输入指标名称", 600, 220};
const TSubTableLayout YSJSZB = {"frmYSJSZB", "验收技术指标完成情况", "KORIM_YSJSZBNB", "JSZBID", IndicatorFields,
                                IndicatorList, "ZBMC", "请输入指标名称", 600, 220};
const TSubTableLayout YSJSHZB = {"frmYSJSHZB", "验收建设指标完成情况", "KORIM_YSJSHZBNB", "JSHZBID", IndicatorFields,
                                 IndicatorList, "ZBMC", "请输入指标名称", 600, 220};
// Five fields and two list columns, so the window is wider and taller than the indicator editors.
const TSubTableLayout YSWYHRYB = {"frmYSWYHRYB", "验收委员会人员表", "KORIM_YSWYHRYBNB", "RYID", CommitteeFields,
                                  CommitteeList, "XM", "请输入姓名", 620, 240};
// The only layout with frames and combo boxes. The extra height holds both group boxes.
const TSubTableLayout YSXMRYB = {.FormName = "frmYSXMRYB",
                                 .Caption = "验收项目人员表",
                                 .Table = "KORIM_YSXMRYBNB",
                                 .KeyColumn = "RYID",
                                 .Fields = StaffFields,
                                 .ListColumns = StaffList,
                                 .RequiredColumn = "XM",
                                 .RequiredMessage = "请输入姓名",
                                 .ClientWidth = 620,
                                 .ClientHeight = 380,
                                 .Frames = StaffFrames,
                                 .Boxes = StaffBoxes};

// The rows of an editor: each write first runs BeforeWrite inside its own
// transaction.
class TChildRows : public TADODataSet {
public:
    using TADODataSet::TADODataSet;
    // Must be set before the first post: an empty std::function throws when called. BuildForm sets
    // it to CheckParentStored.
    std::function<void()> BeforeWrite;

protected:
    // BeforeWrite runs in the same transaction as the write itself, so a parent check that throws
    // stops the write before Commit is reached.
    void InternalPost(const TRecordBuffer* Old, TRecordBuffer& New) override {
        TTransactionGuard transaction(Connection());
        BeforeWrite();
        TADODataSet::InternalPost(Old, New);
        transaction.Commit();
    }
};

// Gives each editor class a plain function pointer, so the Editors table can create any of them by
// its layout.
template <class T> TfrmBase* Make(TComponent* Owner) {
    return new T(Owner);
}

// The nine editors, by the layout each shows.
const struct {
    // The layouts are namespace-scope constants, so this reference stays valid for the whole run.
    const TSubTableLayout& Layout;
    TfrmBase* (*Create)(TComponent* Owner);
} Editors[] = {
    {SQJJZB, Make<TfrmSQJJZB>},     {SQJSZB, Make<TfrmSQJSZB>},     {SQJSHZB, Make<TfrmSQJSHZB>},
    {SQZYCJDW, Make<TfrmSQZYCJDW>}, {YSJJZB, Make<TfrmYSJJZB>},     {YSJSZB, Make<TfrmYSJSZB>},
    {YSJSHZB, Make<TfrmYSJSHZB>},   {YSWYHRYB, Make<TfrmYSWYHRYB>}, {YSXMRYB, Make<TfrmYSXMRYB>},
};

// Finds an editor by its table name, ignoring case. A name with no editor throws Exception, both
// here and in its two callers.
const auto& EditorOf(const std::string& Table) {
    for (const auto& editor : Editors)
        if (SameText(Table, editor.Layout.Table)) return editor;
    throw Exception("no editor shows " + Table);
}

} // namespace

// Creates the editor for a table, owned by Owner. The caller gets the base pointer.
TfrmBase* MakeSubTableEditor(const std::string& Table, TComponent* Owner) {
    return EditorOf(Table).Create(Owner);
}

// Combo boxes are checked first, because their columns have no field row. A field's label comes
// from the row that LineStart gives for its index. When that label is empty, the name of that
// row's frame is used. A column found in neither gives an empty string.
std::string SubTableFieldLabel(const std::string& Table, const std::string& Column) {
    const TSubTableLayout& layout = EditorOf(Table).Layout;
    for (const TSubTableBox& box : layout.Boxes)
        if (SameText(Column, box.Column)) return LabelName(box.Label);
    for (size_t i = 0; i < layout.Fields.size(); ++i) {
        if (!SameText(Column, layout.Fields[i].Column)) continue;
        const TFieldRow& row = layout.Fields[LineStart(layout.Fields, i)];
        return *row.Label ? LabelName(row.Label) : FrameName(layout.Frames, row.Page);
    }
    return "";
}

// The form is built in full here, so every control and data set exists before any caller sets
// NXMLXID or shows it.
TfrmBase::TfrmBase(TComponent* AOwner, const TSubTableLayout& Layout) : TForm(AOwner), FLayout(Layout) {
    BuildForm();
}

TfrmBase::~TfrmBase() = default;

// The order of steps matters. The data set and its source come before the toolbar and the grid
// that use them. Panel1 comes before the frames, which find their parent by name. The frames come
// before the fields that sit in them.
void TfrmBase::BuildForm() {
    TFormBuilder build(this);
    SetName(FLayout.FormName);
    SetCaption(FLayout.Caption);
    SetBorderStyle(bsDialog);
    SetClientWidth(FLayout.ClientWidth);
    SetClientHeight(FLayout.ClientHeight);
    Font()->SetName("宋体");
    Font()->SetCharset(GB2312_CHARSET);
    // A negative height sets the character height in pixels, here 12.
    Font()->SetHeight(-12);
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };

    auto* rows = build.Component<TChildRows>("ADODataSet1");
    // Every post of this editor checks, inside its own transaction, that the parent document still
    // exists.
    rows->BeforeWrite = [this] { CheckParentStored(); };
    ADODataSet1 = rows;
    ADODataSet1->SetConnection(DM->ADOConnection1);
    // An unfiltered select at this point; FormShow adds the parent filter before the first open.
    ADODataSet1->SetCommandText("select * from " + std::string(FLayout.Table));
    ADODataSet1->BeforeClose = [this](TDataSet* DataSet) { ADODataSet1BeforeClose(DataSet); };
    ADODataSet1->AfterInsert = [this](TDataSet* DataSet) { ADODataSet1AfterInsert(DataSet); };
    ADODataSet1->BeforePost = [this](TDataSet* DataSet) { ADODataSet1BeforePost(DataSet); };
    ADODataSet1->AfterScroll = [this](TDataSet* DataSet) { ADODataSet1AfterScroll(DataSet); };
    ADODataSet1->AfterCancel = [this](TDataSet* DataSet) { ADODataSet1AfterCancel(DataSet); };
    ADODataSet1->AfterPost = [this](TDataSet* DataSet) { ADODataSet1AfterPost(DataSet); };
    DataSource1 = build.Component<TDataSource>("DataSource1");
    // Typing into a bound editor does not start an edit by itself; an edit has to be started from
    // the toolbar.
    DataSource1->SetAutoEdit(false);
    DataSource1->SetDataSet(ADODataSet1);
    DataSource1->OnStateChange = [this](TObject* Sender) { DataSource1StateChange(Sender); };
    ADOQuery1 = build.Component<TADOQuery>("ADOQuery1");
    ADOQuery1->SetConnection(DM->ADOConnection1);

    // Fills the form's toolbar base from the built toolbar; the next three lines then replace its
    // delete, post and cancel handlers with this form's own.
    static_cast<TDataSetToolBar&>(*this) = BuildDataSetToolBar(build, this, DataSource1);
    DataSetDelete2->OnExecute = [this](TObject* Sender) { DataSetDelete2Execute(Sender); };
    DataSetPost2->OnExecute = [this](TObject* Sender) { DataSetPost2Execute(Sender); };
    DataSetCancel2->OnExecute = [this](TObject*) { CancelEdit(ADODataSet1); };

    cvDBGrid1 = build.Control<TcvDBGrid>(this, "cvDBGrid1");
    cvDBGrid1->SetAlign(alLeft);
    cvDBGrid1->SetWidth(ListWidth);
    cvDBGrid1->SetDataSource(DataSource1);
    cvDBGrid1->SetKeyField(FLayout.KeyColumn);
    RouteListKeys(cvDBGrid1, *this);
    // The columns share the list's width: a list this narrow needs no
    // horizontal scroll bar.
    cvDBGrid1->SetOptionsView(cvDBGrid1->OptionsView() + edgoRowSelect + edgoAutoWidth);
    for (const auto& [field, caption] : FLayout.ListColumns) {
        auto* column = build.Component<TcvDBGridColumn>("cvDBGrid1" + std::string(field));
        column->SetBandIndex(0);
        column->SetCaption(caption);
        // For example, CommitteeList has two entries: 200 / 2 gives 100 pixels per column.
        column->SetWidth(ListWidth / int(FLayout.ListColumns.size()));
        column->SetTreeList(cvDBGrid1);
        column->SetFieldName(field);
    }
    Splitter1 = build.Control<TSplitter>(this, "Splitter1");
    Splitter1->SetAlign(alLeft);
    Splitter1->SetLeft(ListWidth + 1);
    Panel1 = build.Control<TPanel>(this, "Panel1");
    Panel1->SetAlign(alClient);
    Panel1->SetCaption("");
    for (const TFrameRow& frame : FLayout.Frames)
        build.Control<TGroupBox>(Named(frame.Parent), frame.Name, frame.Bounds, frame.Caption);

    // Binds an editor to the current row's column and to the shared style, and returns it as a
    // plain control for the builder.
    auto bound = [this](auto* Editor, const TFieldRow& Row) {
        Editor->SetDataSource(DataSource1);
        Editor->SetDataField(Row.Column);
        Editor->SetStyleController(DM->cvEditStyleController1);
        return static_cast<TControl*>(Editor);
    };
    // One factory makes edits named edt_ plus the column, the other makes memos named mem_ plus
    // the column. BeforePost finds the required edit and the staff year and month edits by those
    // names.
    const TFieldFactory factories[] = {
        [bound](TFormBuilder& build, TWinControl* parent, const TFieldRow& row) {
            return bound(build.Control<TcvDBEdit>(parent, "edt_" + std::string(row.Column), row.Position), row);
        },
        [bound](TFormBuilder& build, TWinControl* parent, const TFieldRow& row) {
            return bound(build.Control<TcvDBMemo>(parent, "mem_" + std::string(row.Column), row.Position), row);
        },
    };
    for (const TFieldRow& row : FLayout.Fields)
        build.Field(row, factories);
}

// True while a row is being inserted or edited. StoreBox and the box enabling depend on it.
bool TfrmBase::Editing() const {
    return ADODataSet1->State() == dsInsert || ADODataSet1->State() == dsEdit;
}

// Asks the data module for one free key in the column and returns it.
Integer TfrmBase::GetMaxID(const std::string& TableName, const std::string& KeyColumn) {
    return DM->GetFreeIDs(TableName, {KeyColumn}, 1).front();
}

// The filter is added on the first show only; the where check keeps a second show from adding it
// again. ParseSQL creates the NXMLXID parameter before it is looked up. The window is then
// centred: on a 1920 pixel wide screen, a window 626 wide gets a left edge of 647.
void TfrmBase::FormShow(TObject*) {
    std::string command = ADODataSet1->CommandText();
    if (command.find("where") == std::string::npos) {
        // The parent key is bound, never pasted into the statement.
        ADODataSet1->SetCommandText(command + " where NXMLXID=:NXMLXID");
        ADODataSet1->Parameters()->ParseSQL(ADODataSet1->CommandText());
    }
    // The value NXMLXID holds when the form is shown decides which rows are listed.
    ADODataSet1->Parameters()->ParamByName("NXMLXID")->SetValue(NXMLXID);
    ADODataSet1->Open();
    ADODataSet1->First();
    SetLeft(int(Round((Screen->Width() - Width()) / 2.0)));
    SetTop(int(Round((Screen->Height() - Height()) / 2.0)));
}

void TfrmBase::FormClose(TObject*, TCloseAction&) {
    // Closing fires BeforeClose, so an unsaved edit is handled by EditGuard before the rows go.
    ADODataSet1->Close();
}

void TfrmBase::DataSetDelete2Execute(TObject*) {
    // The current row is deleted only after the user confirms.
    if (SysPublic::Confirm("你真的要删除所选记录吗?", false)) DeleteCurrentRow(ADODataSet1);
}

void TfrmBase::ADODataSet1BeforeClose(TDataSet* DataSet) {
    EditGuard->AskBeforeClose(this, DataSet);
}

void TfrmBase::ADODataSet1AfterInsert(TDataSet* DataSet) {
    // NewRowKey receives GetMaxID as the way to get a fresh key. The parent key is set as well, so
    // the new row belongs to the document being shown.
    const Integer key = NewRowKey(DataSet, [this] { return GetMaxID(FLayout.Table, FLayout.KeyColumn); });
    DataSet->FieldByName("NXMLXID")->SetAsString(NXMLXID);
    DataSet->FieldByName(FLayout.KeyColumn)->SetAsInteger(key);
}

void TfrmBase::CheckParentStored() {
    // Skipped when ParentTable is empty. Otherwise, a parent row that is gone throws
    // EDatabaseRowGone, and the row is not written.
    if (!ParentTable.empty() && !RowStored(DM->ADOConnection1, ParentTable, "NXMLXID", NXMLXID))
        throw EDatabaseRowGone("The document " + NXMLXID + " is gone");
}

void TfrmBase::DataSetPost2Execute(TObject*) {
    // The callback cancels the edit, rereads the list, and calls ReadOpenerAgain, when set, so the
    // opener rereads too.
    StoreEdit(ADODataSet1, [this] {
        // What was typed has nowhere to go: the list shows what is stored now.
        ADODataSet1->Cancel();
        RereadAfterWrite([this] { ADODataSet1->Requery(); });
        if (ReadOpenerAgain) ReadOpenerAgain();
    });
}

// Shows the message, puts focus on the control when it can take it, and then calls Abort. Abort
// stops the post, so the row stays in edit.
void TfrmBase::Refuse(TWinControl* Control, const std::string& Message) {
    SysPublic::ShowMsg(nullptr, Message, 3);
    if (Control->CanFocus()) Control->SetFocus();
    Abort();
}

void TfrmBase::ADODataSet1BeforePost(TDataSet*) {
    // EditGuard's check runs first, before the required field is checked.
    EditGuard->RefuseUnaskedStore();
    // Blanks count as text here.
    auto* required = Named("edt_" + std::string(FLayout.RequiredColumn));
    // Only an empty text is refused; a text of spaces passes.
    if (required->Text().empty()) Refuse(required, FLayout.RequiredMessage);
}

TfrmSQJJZB::TfrmSQJJZB(TComponent* AOwner) : TfrmBase(AOwner, SQJJZB) {}
TfrmSQJSZB::TfrmSQJSZB(TComponent* AOwner) : TfrmBase(AOwner, SQJSZB) {}
TfrmSQJSHZB::TfrmSQJSHZB(TComponent* AOwner) : TfrmBase(AOwner, SQJSHZB) {}
TfrmSQZYCJDW::TfrmSQZYCJDW(TComponent* AOwner) : TfrmBase(AOwner, SQZYCJDW) {}
TfrmYSJJZB::TfrmYSJJZB(TComponent* AOwner) : TfrmBase(AOwner, YSJJZB) {}
TfrmYSJSZB::TfrmYSJSZB(TComponent* AOwner) : TfrmBase(AOwner, YSJSZB) {}
TfrmYSJSHZB::TfrmYSJSHZB(TComponent* AOwner) : TfrmBase(AOwner, YSJSHZB) {}
TfrmYSWYHRYB::TfrmYSWYHRYB(TComponent* AOwner) : TfrmBase(AOwner, YSWYHRYB) {}

// The three boxes are assigned with at(), so a layout with fewer than three boxes throws here.
// Each label sits 4 pixels below its box's top edge, at the label position the layout gives.
TfrmYSXMRYB::TfrmYSXMRYB(TComponent* AOwner) : TfrmBase(AOwner, YSXMRYB) {
    // Made after the form has loaded, so no second loading bracket runs
    // Loaded again on the list and the editors.
    std::vector<TComboBox*> made;
    for (const TSubTableBox& row : Layout().Boxes) {
        auto* group = Named(row.Group);
        auto* label = new TLabel(this);
        label->SetParent(group);
        label->SetBounds(row.LabelLeft, row.Bounds.Top + 4, 60, 13);
        label->SetCaption(row.Label);
        auto* box = new TComboBox(this);
        box->SetName(row.Name);
        box->SetParent(group);
        box->SetBounds(row.Bounds.Left, row.Bounds.Top, row.Bounds.Width, row.Bounds.Height);
        for (const char* item : row.Items)
            box->Items()->Add(item);
        // Typed in, Chinese among it; usable while editing only.
        box->SetEnabled(false);
        made.push_back(box);
    }
    ComboBox1 = made.at(0);
    ComboBox2 = made.at(1);
    ComboBox3 = made.at(2);
    // Written at once, as a bound editor's text is: the edit counts as
    // changed, so a move of the list is refused instead of dropping it.
    for (const auto& carried : Boxes())
        carried.first->OnChange = [this, carried](TObject*) { StoreBox(carried.first, carried.second); };
    TFormBuilder::TabInReadingOrder(Panel1);
}

// The base check runs first, so the name is checked before the sex. Year and month may be blank.
// For example, " 7 " is trimmed and accepted as a month, while "13" or "7a" is refused. The boxes
// are written once more, so the post carries what they show.
void TfrmYSXMRYB::ADODataSet1BeforePost(TDataSet* DataSet) {
    TfrmBase::ADODataSet1BeforePost(DataSet);
    if (ComboBox1->Text().empty()) Refuse(ComboBox1, "请选择性别");
    Integer whole = 0;
    auto* year = Named("edt_CSNF");
    const std::string yearText = Trim(year->Text());
    if (!yearText.empty() && !TryStrToInt(yearText, whole)) Refuse(year, "输入的出生年不符合要求");
    auto* month = Named("edt_CSYF");
    const std::string monthText = Trim(month->Text());
    if (!monthText.empty() && (!TryStrToInt(monthText, whole) || whole < 1 || whole > 12))
        Refuse(month, "输入的出生月不符合要求");
    for (const auto& [box, column] : Boxes())
        StoreBox(box, column);
}

void TfrmYSXMRYB::StoreBox(TComboBox* Box, const char* Column) {
    // Outside insert or edit nothing is written, so a box's text never changes a row that is only
    // being viewed.
    if (Editing()) ADODataSet1->FieldByName(Column)->SetAsString(Box->Text());
}

// Pairs each box with its layout column in order: ComboBox1 with XB, ComboBox2 with JSZC and
// ComboBox3 with XL.
std::array<std::pair<TComboBox*, const char*>, 3> TfrmYSXMRYB::Boxes() const {
    const std::span<const TSubTableBox> columns = Layout().Boxes;
    return {{{ComboBox1, columns[0].Column}, {ComboBox2, columns[1].Column}, {ComboBox3, columns[2].Column}}};
}

// Each move through the list shows the new row's values in the boxes.
void TfrmYSXMRYB::ADODataSet1AfterScroll(TDataSet* DataSet) {
    LoadBoxes(DataSet);
}

void TfrmYSXMRYB::ADODataSet1AfterCancel(TDataSet* DataSet) {
    // The bound editors show the stored row again, the boxes too: nothing
    // cancelled stays to be saved by the next 保存.
    LoadBoxes(DataSet);
}

// Reloads the boxes from the row after it has been saved.
void TfrmYSXMRYB::ADODataSet1AfterPost(TDataSet* DataSet) {
    // The row as stored, with what another copy saved meanwhile.
    LoadBoxes(DataSet);
}

void TfrmYSXMRYB::LoadBoxes(TDataSet* DataSet) {
    // A value typed in, or imported, that is none of the items still shows:
    // what is stored is what the row saves again.
    for (const auto& [box, column] : Boxes()) {
        const std::string value = DataSet->FieldByName(column)->AsString();
        // IndexOf gives -1 for a value that is not among the items. The index is then cleared and
        // the raw text set, so a stored "博士" in XL still shows.
        const int index = box->Items()->IndexOf(value);
        box->SetItemIndex(index);
        if (index < 0) box->SetText(value);
    }
}

void TfrmYSXMRYB::DataSource1StateChange(TObject*) {
    const bool editing = Editing();
    // Typed text goes to its column as it is: a box takes no more typing
    // than the column holds, as every import holds it. A longer text that
    // another program stored still shows whole and saves unchanged.
    for (const auto& [box, column] : Boxes()) {
        // A column that FindField does not find leaves the box's length limit as it was. Each box
        // is enabled only while a row is being inserted or edited.
        if (const TField* field = ADODataSet1->FindField(column)) box->SetMaxLength(MaxTextLength(*field));
        box->SetEnabled(editing);
    }
}
