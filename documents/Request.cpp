// The project application window's controls: building the pages from the
// field tables, the code lists, the cascades, the check-box groups, loading
// a stored row and the routines that walk every control of the pages.
#include "documents/Request.h"

#include "app/FixedCodeLists.h"
#include "app/Main.h"
#include "documents/RequestFields.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Dialogs.h"

#include <functional>
#include <utility>

// The one application window the main window opens and its user-database hooks reach; the
// destructor sets it back to null only when the window destroyed is the one held here.
TfrmRequest* frmRequest = nullptr;

namespace {

// The characters FilterCharacters keeps in digit edits when text arrives without a key press; it
// matches what EditKeyPress lets through.
const char* const DigitCharacters = "0123456789";
// The amount edits' set adds the minus sign and the point, the same keys EditfloatKeyPress passes,
// with no rule on how many or where.
const char* const AmountCharacters = "0123456789-.";

// Each pair is an item text and its code; FillCodes adds both at the same index, and FixedLists
// gives this list to the three CJDW boxes.
const TCodeList UnitKindCodes = {{"北京大学", "11"},     {"清华大学", "12"},   {"中国科技大学", "13"},
                                 {"其他高校", "14"},     {"中科院单位", "21"}, {"国防和军口单位", "22"},
                                 {"其他科研单位", "23"}, {"企业", "31"},       {"其他", "32"}};

// Items and codes that are part of the form, by box.
const std::pair<const char*, const TCodeList*> FixedLists[] = {
    {"ccb_DWLB", &UnitTypeCodes},    {"ccb_ZJJGLB", &AgencyCodes},      {"ccb_YTLX", &BaseCodes},
    {"ccb_CJDW1XZ", &UnitKindCodes}, {"ccb_CJDW2XZ", &UnitKindCodes},   {"ccb_CJDW3XZ", &UnitKindCodes},
    {"ccb_XMFZRXB1", &SexCodes},     {"ccb_XMFZRXL1", &EducationCodes}, {"ccb_XMFZRXW1", &DegreeCodes},
    {"ccb_XMFZRZC1", &TitleCodes},   {"ccb_XMFZRXB2", &SexCodes},       {"ccb_XMFZRXL2", &EducationCodes},
    {"ccb_XMFZRXW2", &DegreeCodes},  {"ccb_XMFZRZC2", &TitleCodes},
};

// The boxes of the enterprise sizes, of which at most one is checked.
const char* const SizeBoxes[] = {"ChkBox_qyxz_big", "ChkBox_qyxz_mid", "ChkBox_qyxz_little"};

// Reads the rows of xzqhdm whose parent id pxzqhid equals the xzqhid of the row coded :dqdm, so a
// city code yields its districts, ordered by code.
const char* const DistrictQuery = "select * from xzqhdm a,(select xzqhid,pxzqhid from xzqhdm where dqdm=:dqdm) b "
                                  "where a.pxzqhid=b.xzqhid order by dqdm";

// Items and codes grow together, so the position of a text in Items is the position of its code in
// codes; SelectCode and SelectedCode rely on that alignment.
void FillCodes(TCodeComboBox* Box, TCodeList Codes) {
    for (const auto& [item, code] : Codes) {
        Box->Items()->Add(item);
        Box->codes()->Add(code);
    }
}

// Visits every control below Container that has no children of its own;
// windowed controls that have children are walked into.
void ForEachField(TWinControl* Container, const std::function<void(TControl*)>& Visit) {
    // A windowed control with no children, such as an edit or an empty group box, is visited
    // itself. For a page holding a group box that holds an edit, only the edit is visited.
    for (int i = 0; i < Container->ControlCount(); ++i) {
        TControl* control = Container->Controls(i);
        auto* windowed = dynamic_cast<TWinControl*>(control);
        if (windowed && windowed->ControlCount() > 0)
            ForEachField(windowed, Visit);
        else
            Visit(control);
    }
}

// Check boxes and code boxes are held read-only by being disabled; edits and
// the memo by their read-only flag.
bool IsChoice(const TControl* Control) {
    return dynamic_cast<const TCheckBox*>(Control) || dynamic_cast<const TCodeComboBox*>(Control);
}

} // namespace

// The whole window is made here, before any handler can run.
TfrmRequest::TfrmRequest(TComponent* AOwner) : TfrmRequestBase(AOwner) {
    BuildForm();
}

TfrmRequest::~TfrmRequest() {
    // The main window opens a new one after this one is gone.
    if (frmRequest == this) frmRequest = nullptr;
}

// A missing name, or a control of another class, raises EComponentError, so a misspelt name in the
// field tables fails while the form is built rather than later as a null pointer.
template <class T> T* TfrmRequest::Named(const std::string& Name) const {
    auto* component = dynamic_cast<T*>(FindComponent(Name));
    if (!component) throw EComponentError("No control named " + Name);
    return component;
}

// The order matters: pages before frames, frames before fields and check boxes, and all of them
// before the member pointers are looked up by name.
void TfrmRequest::BuildForm() {
    TFormBuilder build(this);
    SetName("frmRequest");
    SetCaption("项目申报");
    SetClientWidth(920);
    SetClientHeight(620);
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };

    // The bar is two pixels taller than its 36-pixel buttons.
    ToolBar2 = build.Control<TToolBar>(this, "ToolBar2");
    ToolBar2->SetAlign(alTop);
    ToolBar2->SetFlat(true);
    ToolBar2->SetShowCaptions(true);
    ToolBar2->SetButtonWidth(60);
    ToolBar2->SetButtonHeight(36);
    ToolBar2->SetHeight(38);
    // The record actions bind these buttons to themselves.
    const std::pair<TToolButton**, const char*> buttons[] = {
        {&tbInsert, "tbInsert"}, {&tbEdit, "tbEdit"},       {&tbDelete, "tbDelete"}, {&tbSave, "tbSave"},
        {&tbCancel, "tbCancel"}, {&tbRefresh, "tbRefresh"}, {&tbExit, "tbExit"}};
    // Each button is placed 60 pixels to the right of the previous one: tbInsert at 0, tbEdit at
    // 60, up to tbExit at 360.
    int left = 0;
    for (const auto& [button, name] : buttons) {
        *button = build.Control<TToolButton>(ToolBar2, name, {left, 0, 60, 36});
        left += 60;
    }
    // The "&" in each caption marks the letter used with Alt as the button's accelerator.
    const std::pair<TToolButton*, const char*> captions[] = {
        {tbInsert, "新建(&N)"}, {tbEdit, "修改(&M)"},    {tbDelete, "删除(&D)"}, {tbSave, "保存(&S)"},
        {tbCancel, "取消(&C)"}, {tbRefresh, "刷新(&R)"}, {tbExit, "退出(&E)"}};
    for (const auto& [button, caption] : captions)
        button->SetCaption(caption);

    pgc_main = build.Control<TPageControl>(this, "pgc_main");
    pgc_main->SetAlign(alClient);
    const char* const pages[] = {"概况", "研究内容及预期成果", "项目投入", "项目参加单位状况"};
    // The pages are named TabSheet1 to TabSheet4, the parent names the frame rows use. A frame
    // whose parent is another frame must come after that frame in RequestFrames, because Named
    // looks the parent up when the frame is built.
    for (int i = 0; i < 4; ++i)
        build.Page(pgc_main, "TabSheet" + std::to_string(i + 1), pages[i]);
    for (const TFrameRow& frame : RequestFrames())
        build.Control<TGroupBox>(Named<TWinControl>(frame.Parent), frame.Name, frame.Bounds, frame.Caption);
    // Known by the columns of its group, as the fields' labels by theirs.
    FLabels["HZXS"] =
        build.Control<TLabel>(Named<TWinControl>("GroupBox9"), "Label_hzxs", {10, 56, 150, 13}, "合作形式：");

    // Fields first: LayOutCheckGroups puts its boxes into groups made by the frames, and FLabels
    // must already hold every column before FormCreate relabels them.
    LayOutFields(build);
    LayOutCheckGroups(build);
    // The tables make each group before the fields beside it.
    TFormBuilder::TabInReadingOrder(pgc_main);

    // These controls come from the field tables, not from this function, so each pointer is found
    // by name; a name missing from the tables raises here.
    edt_XMMC = Named<TEdit>("edt_XMMC");
    met_SBNF = Named<TMaskEdit>("met_SBNF");
    ccb_JHLBDM = Named<TCodeComboBox>("ccb_JHLBDM");
    ccb_ZGBMDM = Named<TCodeComboBox>("ccb_ZGBMDM");
    ccb_JSLYDM = Named<TCodeComboBox>("ccb_JSLYDM");
    ccb_JSLYDM_other = Named<TCodeComboBox>("ccb_JSLYDM_other");
    ccb_XKLYDM = Named<TCodeComboBox>("ccb_XKLYDM");
    met_prjstart = Named<TMaskEdit>("met_prjstart");
    met_prjend = Named<TMaskEdit>("met_prjend");
    ccb_DWLB = Named<TCodeComboBox>("ccb_DWLB");
    ccb_ZJJGLB = Named<TCodeComboBox>("ccb_ZJJGLB");
    ccb_DWSZSDM = Named<TCodeComboBox>("ccb_DWSZSDM");
    ccb_DWSZXQDM = Named<TCodeComboBox>("ccb_DWSZXQDM");
    GroupBox_qyxz = Named<TGroupBox>("GroupBox_qyxz");
    mem_ZYYJNR = Named<TMemo>("mem_ZYYJNR");
    edt_XMFZRXM2 = Named<TEdit>("edt_XMFZRXM2");
    met_XMFZRCSN1 = Named<TMaskEdit>("met_XMFZRCSN1");
    met_XMFZRCSN2 = Named<TMaskEdit>("met_XMFZRCSN2");
    gpb_secondinfo = Named<TGroupBox>("gpb_secondinfo");

    // The fixed lists are filled once here. FormCreate later puts an empty first entry into four
    // of these boxes.
    for (const auto& [name, codes] : FixedLists)
        FillCodes(Named<TCodeComboBox>(name), *codes);

    ccb_JHLBDM->OnChange = [this](TObject* Sender) { ccb_JHLBDMChange(Sender); };
    ccb_JSLYDM->OnChange = [this](TObject* Sender) { ccb_JSLYDMChange(Sender); };
    ccb_DWSZSDM->OnChange = [this](TObject* Sender) { ccb_DWSZSDMChange(Sender); };
    edt_XMFZRXM2->OnEnter = [this](TObject* Sender) { edt_XMFZRXM2Enter(Sender); };
    edt_XMFZRXM2->OnExit = [this](TObject* Sender) { edt_XMFZRXM2Exit(Sender); };
    // This handler is not wrapped in ExitRule, so leaving GroupBox7 turns to the second page even
    // while browsing.
    Named<TGroupBox>("GroupBox7")->OnExit = [this](TObject* Sender) { GroupBox7Exit(Sender); };
    Named<TGroupBox>("gpb_cddwjcxy")->OnExit = ExitRule(&TfrmRequest::gpb_cddwjcxyExit);
    for (const char* group : {"gpb_xmreny", "gpb_xmqwork", "gpb_xmjf"})
        Named<TGroupBox>(group)->OnExit = ExitRule(&TfrmRequest::GroupBoxExit);
    mem_ZYYJNR->SetHint("限600字符或300个汉字");
    mem_ZYYJNR->SetShowHint(true);
    // FLabels.at throws std::out_of_range if the field tables have no ZYYJNR row.
    TLabel* memoLabel = FLabels.at("ZYYJNR");
    memoLabel->SetAutoSize(false);
    memoLabel->SetWordWrap(true);
    memoLabel->SetHeight(150);
    // The second leader's details wait for a name.
    for (const char* name : {"ccb_XMFZRXB2", "ccb_XMFZRXL2", "ccb_XMFZRXW2", "ccb_XMFZRZC2", "edt_XMFZRLXDH2"})
        Named<TWinControl>(name)->SetEnabled(false);

    // The query joins each KJJHSB row to its plan name from jhlb and builds the period texts:
    // kssjn 2020 with kssjy 3 gives the text 2020年3月 in kssj.
    qry_main = build.Component<TADOQuery>("qry_main");
    qry_main->SetConnection(frmMain->adocon);
    qry_main->SQL()->SetText("select a.*,a.kssjn||'年'||a.kssjy||'月' as kssj,a.jssjn||'年'||a.jssjy||'月' as jssj, "
                             "b.JHMC as Jhlbmc from KJJHSB a left join jhlb b on a.JHLBDM=b.JHLBDM");
    BuildList(build);
    BuildActions(build);
    BuildMenus(build);
}

void TfrmRequest::LayOutFields(TFormBuilder& Build) {
    // Digit and amount edits get a key filter, and an entry in FAllowedCharacters for pasted text
    // and for ResetImeModes. Amount edits also get an exit check; any other edit class gets only
    // the change handler.
    auto edit = [this](TFormBuilder& build, TWinControl* parent, const TFieldRow& row) {
        auto* e = build.Control<TEdit>(parent, ControlName(row.ControlClass, row.Column), row.Position);
        // Length is counted in GBK bytes, so a Chinese character takes two of MaxLength; the
        // memo's hint "限600字符或300个汉字" states the same ratio.
        e->SetMaxLengthUnit(luGbkBytes);
        e->OnChange = [this](TObject* Sender) { dataChange(Sender); };
        if (row.ControlClass == fkDigits || row.ControlClass == fkDigitsText) {
            e->OnKeyPress = [this](TObject* Sender, char32_t& Key) { EditKeyPress(Sender, Key); };
            FAllowedCharacters[e] = DigitCharacters;
        } else if (row.ControlClass == fkAmount) {
            e->OnKeyPress = [this](TObject* Sender, char32_t& Key) { EditfloatKeyPress(Sender, Key); };
            e->OnExit = ExitRule(&TfrmRequest::edtfloatExit);
            FAllowedCharacters[e] = AmountCharacters;
        }
        return static_cast<TControl*>(e);
    };
    auto masked = [this](TFormBuilder& build, TWinControl* parent, const TFieldRow& row) {
        const bool yearMonth = row.ControlClass == fkYearMonth;
        auto* e = build.Control<TMaskEdit>(parent, ControlName(row.ControlClass, row.Column), row.Position);
        // With ";0" the mask's literal characters are not kept in Text. The year-month edit
        // therefore holds six digits: 2024 and 03 read as "202403", the form FormCreate and
        // showdata write.
        e->SetEditMask(yearMonth ? "9999年99月;0;_" : "9999年;0;_");
        e->OnKeyPress = [this](TObject* Sender, char32_t& Key) { EditKeyPress(Sender, Key); };
        if (yearMonth) {
            e->OnExit = ExitRule(&TfrmRequest::onlycheckyearmonth);
        } else {
            e->OnExit = ExitRule(&TfrmRequest::onlycheckyear);
            // The declaration year changes nothing else.
            if (std::string(row.Column) != "SBNF") e->OnChange = [this](TObject* Sender) { dataChange(Sender); };
        }
        return static_cast<TControl*>(e);
    };
    auto code = [this](TFormBuilder& build, TWinControl* parent, const TFieldRow& row) {
        auto* box = build.Control<TCodeComboBox>(parent, ControlName(row.ControlClass, row.Column), row.Position);
        box->OnChange = [this](TObject* Sender) { dataChange(Sender); };
        box->OnExit = ExitRule(&TfrmRequest::CombBoxExit);
        return static_cast<TControl*>(box);
    };
    auto memo = [this](TFormBuilder& build, TWinControl* parent, const TFieldRow& row) {
        auto* m = build.Control<TMemo>(parent, ControlName(row.ControlClass, row.Column), row.Position);
        m->OnChange = [this](TObject* Sender) { dataChange(Sender); };
        return static_cast<TControl*>(m);
    };
    // The nine factories go to Build.Field in this order: four edit kinds, two masked kinds, two
    // code kinds and the memo.
    const TFieldFactory factories[] = {edit, edit, edit, edit, masked, masked, code, code, memo};
    for (const TRequestField& field : RequestFields()) {
        TControl* control = Build.Field(field.Row, factories);
        // Edits take the row's MaxLength only when it is above zero. The memo takes it as it
        // stands, and for a memo a MaxLength of 0 means no limit.
        if (auto* edit = dynamic_cast<TCustomEdit*>(control); edit && field.MaxLength > 0)
            edit->SetMaxLength(field.MaxLength);
        if (auto* memo = dynamic_cast<TCustomMemo*>(control)) {
            memo->SetMaxLengthUnit(luGbkBytes);
            memo->SetMaxLength(field.MaxLength);
        }
        // The builder makes the label just before the control.
        FLabels[field.Row.Column] = dynamic_cast<TLabel*>(Components(ComponentCount() - 2));
    }
}

void TfrmRequest::LayOutCheckGroups(TFormBuilder& Build) {
    // Four boxes to a row, spread over the group's width.
    constexpr int BoxesPerRow = 4;
    constexpr int Margin = 10;
    constexpr int Top = 18;
    constexpr int RowStep = 22;
    constexpr int BoxHeight = 17;
    // One TCheckGroup per group row; its Counter starts from whatever TCheckGroup's initialiser
    // gives it.
    for (const TCheckGroupRow& group : RequestCheckGroups())
        FGroups.push_back({group});
    std::map<std::string, int> placed;
    for (const TCheckBoxRow& row : RequestCheckBoxes()) {
        // The map starts each group at 0, so boxes are numbered in the order RequestCheckBoxes
        // lists them within their group.
        const int index = placed[row.Group]++;
        auto* group = Named<TWinControl>(row.Group);
        // For a group 420 wide the step is (420 − 20) / 4 = 100. Box 5 then goes to left 10 +
        // 1·100 = 110 and top 18 + 1·22 = 40, with width 96 and height 17.
        const int columnStep = (group->Width() - 2 * Margin) / BoxesPerRow;
        const TBounds bounds = {Margin + index % BoxesPerRow * columnStep, Top + index / BoxesPerRow * RowStep,
                                columnStep - 4, BoxHeight};
        auto* box = Build.Control<TCheckBox>(group, row.Name, bounds, row.Caption);
        bool sizeBox = false;
        // Names are compared as text, so a box becomes a size box only by matching one of
        // SizeBoxes exactly.
        for (const char* name : SizeBoxes)
            sizeBox = sizeBox || std::string(name) == row.Name;
        if (sizeBox)
            box->OnClick = [this](TObject* Sender) { SizeBoxClick(Sender); };
        else
            box->OnClick = [this](TObject* Sender) { GroupBoxClick(Sender); };
    }
}

// Each relabel and move names a column; FLabels.at throws if the field tables made no label for
// it.
void TfrmRequest::FormCreate(TObject*) {
    for (const auto& [column, text] : RequestRelabels())
        FLabels.at(column)->SetCaption(text);
    const std::pair<const char*, int> moves[] = {{"prjend", 630},  {"CJDW1XZ", 543},   {"CJDW2XZ", 543},
                                                 {"CJDW3XZ", 543}, {"CDDWKJRYS", 250}, {"YYZLS", 241},
                                                 {"RJZZQS", 564}};
    for (const auto& [column, left] : moves)
        FLabels.at(column)->SetLeft(left);

    for (const char* name : {"ccb_YTLX", "ccb_CJDW1XZ", "ccb_CJDW2XZ", "ccb_CJDW3XZ"}) {
        auto* box = Named<TCodeComboBox>(name);
        // The empty entry is added to Items and codes at once, which keeps them aligned and lets
        // these boxes show and store an empty code.
        box->Items()->Insert(0, "");
        box->codes()->Insert(0, "");
    }

    // The masked year edits get the current year as text, for example "2024".
    const std::string year = FormatDateTime("yyyy", Now());
    for (TMaskEdit* edit : {met_SBNF, met_XMFZRCSN1, met_XMFZRCSN2})
        edit->SetText(year);
    // "yyyymm" gives six digits, for example "202403", which matches the year-month mask whose
    // literals are not kept in Text.
    const std::string month = FormatDateTime("yyyymm", Now());
    met_prjstart->SetText(month);
    met_prjend->SetText(month);

    pgc_main->SetActivePageIndex(0);

    // An empty prefix leaves the choice of query to the table name: XZQHDM yields only the rows
    // with no parent, and the other tables yield all their rows by key.
    FillBox(ccb_JHLBDM, "JHLB", "", "JHLBDM", "JHMC", "JHLBDM");
    FillBox(ccb_ZGBMDM, "ZGBM", "", "ZGBMDM", "ZGBMMC", "ZGBMDM");
    // Only these two boxes get the first entry as their default; the others stay at index -1
    // unless something else selects.
    ccb_ZGBMDM->SetItemIndex(0);
    FillBox(ccb_JSLYDM, "JSLY", "", "JSLYDM", "JSLYMC", "JSLYDM");
    FillBox(ccb_XKLYDM, "XKLY", "", "XKLYDM", "XKLYMC", "XKLYDM");
    FillBox(ccb_DWSZSDM, "XZQHDM", "", "DQDM", "DQMC", "DQDM");
    ccb_DWSZSDM->SetItemIndex(0);

    // Taken after every list is filled and every default set, so RestoreCodeDefaults returns each
    // code box to exactly this state.
    ForEachField(pgc_main, [this](TControl* control) {
        if (auto* box = dynamic_cast<TCodeComboBox*>(control)) FCodeDefaults[box] = box->ItemIndex();
    });
}

// A recorded index below zero empties the box, which clears its text as well as its index.
void TfrmRequest::RestoreCodeDefaults() {
    for (const auto& [box, index] : FCodeDefaults)
        if (index < 0)
            EmptyBox(box);
        else
            box->SetItemIndex(index);
    // The lists that follow another choice start as empty as they were made.
    for (TCodeComboBox* box : {ccb_JSLYDM_other, ccb_DWSZXQDM}) {
        box->Items()->Clear();
        box->codes()->Clear();
        EmptyBox(box);
    }
}

void TfrmRequest::FormShow(TObject*) {
    // The user's database path and code are copied from the main window on each show, not once at
    // creation.
    UserDbPath = frmMain->UserDbPath;
    UserCode = frmMain->UserCode;
    // The texts FormCreate set are no input: the list may scroll.
    ModifiedFlag = false;
    qry_main->Close();
    qry_main->Open();
    // Opening the query may run handlers that set the flag again; it is cleared a second time so
    // the fresh list starts unmodified.
    ModifiedFlag = false;
    SetBrowsing(true);
    ResetImeModes(pgc_main);
}

// Runs one query chosen by Table and returns the single column Field of its rows, in order.
// "XZQHDM" gives the rows with no parent, "JSLY" the codes one character long, and "temp" the JSLY
// codes that start with Prefix, without Prefix itself, ordered by xh. Prefix "3" gives pattern
// "3%". Any other Table name is quoted with SQLQuotedName.
std::unique_ptr<TStringList> TfrmRequest::LoadCodeList(TADOConnection* Connection, const std::string& Table,
                                                       const std::string& Prefix, const std::string& Field,
                                                       const std::string& KeyField) {
    TADOQuery query(nullptr);
    query.SetConnection(Connection);
    const std::string key = SQLQuotedName(KeyField);
    if (Table == "XZQHDM") {
        query.SQL()->SetText("select * from XZQHDM  where pxzqhid is null order by " + key);
    } else if (Table == "JSLY") {
        query.SQL()->SetText("select * from JSLY where length(" + key + ")=1 order by " + key);
    } else if (Table == "temp") {
        // The subdivisions of the technical field Prefix.
        query.SQL()->SetText("select * from JSLY where " + key + " like :pattern and " + key +
                             "<>:prefix order by xh ");
        query.Parameters()->ParamByName("pattern")->SetValue(Prefix + "%");
        query.Parameters()->ParamByName("prefix")->SetValue(Prefix);
    } else {
        query.SQL()->SetText("select * from " + SQLQuotedName(Table) + " order by " + key);
    }
    query.Open();
    auto list = std::make_unique<TStringList>();
    for (; !query.Eof(); query.Next())
        list->Add(query.FieldByName(Field)->AsString());
    return list;
}

// The same query is run twice, once for codes and once for names; both come back in the same
// order, so entry i of each belongs to the same row.
void TfrmRequest::FillBox(TCodeComboBox* Box, const std::string& Table, const std::string& Prefix,
                          const std::string& CodeField, const std::string& NameField, const std::string& KeyField) {
    auto codes = LoadCodeList(frmMain->adocon, Table, Prefix, CodeField, KeyField);
    Box->SetCodes(codes.get());
    auto names = LoadCodeList(frmMain->adocon, Table, Prefix, NameField, KeyField);
    Box->Items()->Assign(names.get());
}

// Both the index and the text are cleared, because typed text can stand in the box while no entry
// is selected.
void TfrmRequest::EmptyBox(TCodeComboBox* Box) {
    Box->SetItemIndex(-1);
    Box->SetText("");
}

// A code not in the list empties the box. An empty code selects the empty entry in the four boxes
// FormCreate gave one, and empties any other box.
void TfrmRequest::SelectCode(TCodeComboBox* Box, const std::string& Code) {
    const int index = Box->codes()->IndexOf(Code);
    if (index < 0)
        EmptyBox(Box);
    else
        Box->SetItemIndex(index);
}

// With plan code "10" the XKLYDM box is offered and both JSLYDM boxes are emptied and closed; any
// other code offers JSLYDM and empties XKLYDM.
void TfrmRequest::ccb_JHLBDMChange(TObject*) {
    const bool subjectField = ccb_JHLBDM->SelectedCode() == "10";
    SetAvailable(ccb_JSLYDM, !subjectField);
    SetAvailable(ccb_XKLYDM, subjectField);
    if (subjectField) {
        EmptyBox(ccb_JSLYDM);
        EmptyBox(ccb_JSLYDM_other);
        SetAvailable(ccb_JSLYDM_other, false);
    } else {
        EmptyBox(ccb_XKLYDM);
    }
    ModifiedFlag = true;
}

void TfrmRequest::ccb_JSLYDMChange(TObject*) {
    ccb_JSLYDM_other->Items()->Clear();
    ccb_JSLYDM_other->codes()->Clear();
    // The subdivision list is filled with the codes that start with the first character of the
    // chosen code, and it is offered only when there are any.
    const std::string prefix = ccb_JSLYDM->SelectedCode().substr(0, 1);
    FillBox(ccb_JSLYDM_other, "temp", prefix, "JSLYDM", "JSLYMC", "JSLYDM");
    EmptyBox(ccb_JSLYDM_other);
    SetAvailable(ccb_JSLYDM_other, ccb_JSLYDM_other->Items()->Count() > 0);
    ModifiedFlag = true;
}

// Both lists are cleared first, then filled together from one query, so codes and names stay
// aligned.
void TfrmRequest::FillDistrictBox(const std::string& CityCode) {
    ccb_DWSZXQDM->Items()->Clear();
    ccb_DWSZXQDM->codes()->Clear();
    TADOQuery query(nullptr);
    query.SetConnection(frmMain->adocon);
    query.SQL()->SetText(DistrictQuery);
    query.Parameters()->ParamByName("dqdm")->SetValue(CityCode);
    query.Open();
    for (; !query.Eof(); query.Next()) {
        ccb_DWSZXQDM->codes()->Add(query.FieldByName("DQDM")->AsString());
        ccb_DWSZXQDM->Items()->Add(query.FieldByName("DQMC")->AsString());
    }
}

void TfrmRequest::ccb_DWSZSDMChange(TObject*) {
    const std::string city = ccb_DWSZSDM->SelectedCode();
    // An empty choice leaves the district list and ModifiedFlag as they were.
    if (city.empty()) return;
    FillDistrictBox(city);
    ModifiedFlag = true;
}

// Answers true only when it changed the text; an edit not registered in FAllowedCharacters is
// never touched. In an amount edit, "12a.5" becomes "12.5".
bool TfrmRequest::FilterCharacters(TCustomEdit* Edit) {
    const auto allowed = FAllowedCharacters.find(Edit);
    if (allowed == FAllowedCharacters.end()) return false;
    const std::string text = Edit->Text();
    std::string kept;
    for (char c : text)
        if (allowed->second.find(c) != std::string::npos) kept += c;
    if (kept == text) return false;
    Edit->SetText(kept);
    return true;
}

// Every change of a field reapplies the unit-type rule, so that rule runs during loading as well
// as during input.
void TfrmRequest::dataChange(TObject* Sender) {
    // Pasted or dropped text passes no key filter; what it brought in that
    // no key could type is taken out again (which comes back here).
    if (auto* edit = dynamic_cast<TCustomEdit*>(Sender); edit && FilterCharacters(edit)) return;
    ModifiedFlag = true;
    ApplyUnitType();
}

// Plain edits may still be enabled while browsing, since SetControlsEditable holds them through
// their read-only flag instead.
void TfrmRequest::EnableField(TControl* Control, bool Enabled) {
    // A cascade run while browsing (the information sheet runs one) never
    // opens a choice on the read-only pages: nothing could take it back.
    Control->SetEnabled(Enabled && !(FBrowsing && IsChoice(Control)));
}

// The colour follows Available even when EnableField keeps a choice disabled while browsing.
void TfrmRequest::SetAvailable(TWinControl* Control, bool Available) {
    EnableField(Control, Available);
    Control->SetColor(Available ? clWindow : cl3DLight);
}

// Unit type code "6" enables the enterprise-size group; any other code clears its boxes. Code "7"
// alone enables the agency box; any other code empties it. The group box is enabled directly, not
// through EnableField.
void TfrmRequest::ApplyUnitType() {
    const std::string unitType = ccb_DWLB->SelectedCode();
    GroupBox_qyxz->SetEnabled(unitType == "6");
    if (unitType != "6") ClearGroupQYXZ();
    if (unitType != "7") EmptyBox(ccb_ZJJGLB);
    EnableField(ccb_ZJJGLB, unitType == "7");
}

// Closing the second leader's details also empties them, so a document with no second leader keeps
// no stale values.
void TfrmRequest::SetSecondLeaderEnabled(bool Enabled) {
    for (const char* name : {"ccb_XMFZRXB2", "ccb_XMFZRXL2", "ccb_XMFZRXW2", "ccb_XMFZRZC2"}) {
        auto* box = Named<TCodeComboBox>(name);
        if (!Enabled) EmptyBox(box);
        SetAvailable(box, Enabled);
    }
    for (auto* edit : {static_cast<TCustomEdit*>(met_XMFZRCSN2), Named<TCustomEdit>("edt_XMFZRLXDH2")}) {
        if (!Enabled) edit->SetText("");
        SetAvailable(edit, Enabled);
    }
}

void TfrmRequest::edt_XMFZRXM2Enter(TObject*) {
    SetSecondLeaderEnabled(true);
}

// Only a name that is blank after trimming closes the details; leaving any other name keeps them
// open.
void TfrmRequest::edt_XMFZRXM2Exit(TObject*) {
    if (Trim(edt_XMFZRXM2->Text()).empty()) SetSecondLeaderEnabled(false);
}

// Empty text passes. Text that matches no entry is refused with a message and cleared, and the
// focus returns to the box.
void TfrmRequest::CombBoxExit(TObject* Sender) {
    auto* box = dynamic_cast<TCodeComboBox*>(Sender);
    const std::string text = box->Text();
    if (text.empty() || box->Items()->IndexOf(text) >= 0) return;
    MessageBox(Handle(), "选择项不可被改动或手工录入!!", "提示", MB_OK | MB_ICONERROR);
    box->SetText("");
    box->SetFocus();
}

// Index 1 is the second page, 研究内容及预期成果.
void TfrmRequest::GroupBox7Exit(TObject*) {
    pgc_main->SetActivePageIndex(1);
}

// Setting Key to 0 drops the key press; backspace and the digits pass.
void TfrmRequest::EditKeyPress(TObject*, char32_t& Key) {
    if (Key == U'\b') return;
    if (Key < U'0' || Key > U'9') Key = 0;
}

// The minus sign and the point pass any number of times and anywhere; this handler does not check
// the shape of the number.
void TfrmRequest::EditfloatKeyPress(TObject*, char32_t& Key) {
    if (Key == U'\b' || Key == U'-' || Key == U'.') return;
    if (Key < U'0' || Key > U'9') Key = 0;
}

// A box belongs to the group whose Box name equals its parent's name; a box with no such group
// raises EComponentError.
TCheckGroup& TfrmRequest::GroupOf(TObject* Box) {
    const std::string group = dynamic_cast<TControl*>(Box)->Parent()->Name();
    for (TCheckGroup& candidate : FGroups)
        if (group == candidate.Box) return candidate;
    throw EComponentError("No check-box group named " + group);
}

// Counter tracks how many boxes of the group are checked. With Limit 3, a fourth check raises
// Counter to 4, shows Message and unchecks the box, and the rerun of the handler brings Counter
// back to 3. ModifiedFlag is set on every click, including clicks caused by code.
void TfrmRequest::LimitCheckGroup(TObject* Sender, int& Counter, const std::string& Message, int Limit) {
    ModifiedFlag = true;
    auto* box = dynamic_cast<TCheckBox*>(Sender);
    if (!box->Checked()) {
        --Counter;
        return;
    }
    ++Counter;
    if (Counter <= Limit) return;
    MessageBox(Handle(), Message, "操作提示", MB_OK | MB_ICONWARNING);
    // Unchecking runs this handler again, which counts the box out.
    box->SetChecked(false);
}

void TfrmRequest::GroupBoxClick(TObject* Sender) {
    TCheckGroup& group = GroupOf(Sender);
    LimitCheckGroup(Sender, group.Counter, group.LimitMessage, group.Slots);
}

// Unchecking the other size boxes runs their own click handlers, which count them out, before this
// box is counted in its group.
void TfrmRequest::SizeBoxClick(TObject* Sender) {
    if (dynamic_cast<TCheckBox*>(Sender)->Checked())
        for (const char* name : SizeBoxes)
            if (auto* other = Named<TCheckBox>(name); other != Sender) other->SetChecked(false);
    GroupBoxClick(Sender);
}

void TfrmRequest::ClearGroup(TCheckGroup& Group) {
    for (const TCheckBoxRow& row : RequestCheckBoxes())
        if (std::string(row.Group) == Group.Box) Named<TCheckBox>(row.Name)->SetChecked(false);
}

// An empty code changes nothing. A code that is not a whole number shows the group's
// InvalidMessage. A number checks every box of the group that carries that code, and none when no
// box does.
void TfrmRequest::DecodeGroup(TCheckGroup& Group, const std::string& Code) {
    if (Code.empty()) return;
    Integer value = 0;
    if (!TryStrToInt(Code, value)) {
        MessageBox(Handle(), Group.InvalidMessage, "数据错误", MB_OK | MB_ICONERROR);
        return;
    }
    for (const TCheckBoxRow& row : RequestCheckBoxes())
        if (std::string(row.Group) == Group.Box && row.Code == value) Named<TCheckBox>(row.Name)->SetChecked(true);
}

// Slots start at -1, and the codes of checked boxes fill them in table order until the span is
// full. With three slots and boxes 2 and 5 checked the result is {2, 5, -1}.
void TfrmRequest::EncodeGroup(const TCheckGroup& Group, std::span<int> Codes) const {
    std::fill(Codes.begin(), Codes.end(), -1);
    size_t next = 0;
    for (const TCheckBoxRow& row : RequestCheckBoxes())
        if (next < Codes.size() && std::string(row.Group) == Group.Box && Named<TCheckBox>(row.Name)->Checked())
            Codes[next++] = row.Code;
}

// -1, the unfilled slot of EncodeGroup, becomes SQL null; any other code is stored as the number.
Variant TfrmRequest::CodeToSql(int Code) {
    if (Code == -1) return Variant(Variant::TNullTag{});
    return Variant(Code);
}

void TfrmRequest::showdata(TDataSet* Row) {
    // Read as the value stored, so a code column that holds text (from an
    // older package, say) reaches its decoder instead of failing the load.
    auto value = [Row](const char* column) { return Row->FieldByName(column)->Value().AsString(); };
    auto text = [&](const char* control, const char* column) { Named<TCustomEdit>(control)->SetText(value(column)); };
    auto code = [&](const char* control, const char* column) {
        SelectCode(Named<TCodeComboBox>(control), value(column));
    };

    // The row's values, its name and its key are kept as loaded, and the key is marked as
    // belonging to a stored row.
    FLoadedRow = RowValues(Row);
    LoadedName = value("XMMC");
    CurrentId = value("KJJHSBID");
    CurrentIdIsNew = false;

    text("edt_XMMC", "XMMC");
    text("met_SBNF", "SBNF");
    code("ccb_JHLBDM", "JHLBDM");
    // The plan cascade runs right after its code is selected, so the JSLYDM and XKLYDM boxes are
    // opened or closed before their own values are set.
    ccb_JHLBDMChange(ccb_JHLBDM);
    text("edt_ZNDM", "ZNDM");
    met_prjstart->SetText(value("KSSJN") + value("KSSJY"));
    met_prjend->SetText(value("JSSJN") + value("JSSJY"));
    code("ccb_ZGBMDM", "ZGBMDM");

    // For a stored code such as "305", the top box selects "3", the cascade fills the codes that
    // start with "3", and the subdivision box then selects "305".
    const std::string technicalField = value("JSLYDM");
    SelectCode(ccb_JSLYDM, technicalField.substr(0, 1));
    ccb_JSLYDMChange(ccb_JSLYDM);
    SelectCode(ccb_JSLYDM_other, technicalField);
    code("ccb_XKLYDM", "XKLYDM");

    text("edt_DWMC", "DWMC");
    code("ccb_DWLB", "DWLB");
    // The three stored codes are decoded into one group after it is cleared, so boxes from the
    // previous row do not stay checked.
    ClearGroupQYXZ();
    for (const char* column : {"QYXZ1", "QYXZ2", "QYXZ3"})
        DecodeQYXZ(value(column));
    code("ccb_ZJJGLB", "ZJJGLB");
    code("ccb_YTLX", "YTLX");
    ClearGroupDWSZQYDM();
    for (const char* column : {"DWSZQYDM1", "DWSZQYDM2", "DWSZQYDM3"})
        DecodeDWSZQYDM(value(column));

    code("ccb_DWSZSDM", "DWSZSDM");
    ccb_DWSZXQDM->Items()->Clear();
    ccb_DWSZXQDM->codes()->Clear();
    // The districts of the stored city are listed before the district code is selected. With no
    // city the list stays empty, and SelectCode then empties the district box.
    if (!value("DWSZSDM").empty()) FillDistrictBox(value("DWSZSDM"));
    code("ccb_DWSZXQDM", "DWSZXQDM");

    for (const char* column : {"DWDZ",  "YZBM",   "DWFZR",     "DWFZRZWZC", "DWFZRLXDH",   "XMLXRXM", "LXRE_MAIL",
                               "LXRDH", "HTTP",   "CDDWZGZRS", "CDDWKJRYS", "CDDWYFKJRYS", "NYFJF",   "YYZLS",
                               "FMZLS", "RJZZQS", "NCZ",       "NXSE",      "NCH",         "NSJSJ",   "NLR"})
        text(("edt_" + std::string(column)).c_str(), column);
    for (const char* unit : {"1", "2", "3"}) {
        const std::string column = std::string("CJDW") + unit;
        text(("edt_" + column).c_str(), column.c_str());
        code(("ccb_" + column + "XZ").c_str(), (column + "XZ").c_str());
    }
    text("edt_JWHZDWMC", "JWHZDWMC");
    text("edt_GJHDQ", "GJHDQ");
    ClearGroupHZXS();
    for (const char* column : {"HZXS1", "HZXS2", "HZXS3"})
        DecodeHZXS(value(column));

    text("edt_XMFZRXM1", "XMFZRXM1");
    code("ccb_XMFZRXB1", "XMFZRXB1");
    text("met_XMFZRCSN1", "XMFZRCSN1");
    code("ccb_XMFZRXL1", "XMFZRXL1");
    code("ccb_XMFZRXW1", "XMFZRXW1");
    code("ccb_XMFZRZC1", "XMFZRZC1");
    text("edt_XMFZRLXDH1", "XMFZRLXDH1");
    // The details are opened before the name is set so they can be written. The last exit check
    // empties and closes them again when the stored name is blank.
    edt_XMFZRXM2Enter(edt_XMFZRXM2);
    text("edt_XMFZRXM2", "XMFZRXM2");
    edt_XMFZRXM2Exit(edt_XMFZRXM2);
    code("ccb_XMFZRXB2", "XMFZRXB2");
    text("met_XMFZRCSN2", "XMFZRCSN2");
    code("ccb_XMFZRXL2", "XMFZRXL2");
    code("ccb_XMFZRXW2", "XMFZRXW2");
    code("ccb_XMFZRZC2", "XMFZRZC2");
    text("edt_XMFZRLXDH2", "XMFZRLXDH2");
    edt_XMFZRXM2Exit(edt_XMFZRXM2);

    for (const char* column : {"XMRYZS", "YFRYS35SYX", "GJRS", "ZJRS", "CJRS", "QTRS"})
        text(("edt_" + std::string(column)).c_str(), column);
    ClearGroupYQCG();
    for (const char* column : {"YQCG1", "YQCG2", "YQCG3", "YQCG4"})
        DecodeYQCG(value(column));
    mem_ZYYJNR->SetText(value("ZYYJNR"));
    for (const char* column :
         {"ZTC1",      "ZTC2",  "ZTC3",    "ZLSQFM",   "ZLSQSYXX", "ZLSQWGSJ", "ZLSQFMS", "ZLSQSYXXS",
          "ZLSQWGSJS", "RJZZQ", "YQNXZCZ", "YQNXZLS",  "YQNCKCH",  "XMZTZ",    "SQSBK",   "BMPP",
          "DWZC",      "YHDK",  "QTLY",    "YTRYJRYS", "YTRJF",    "DWZCTR",   "ZFBKTR",  "QTTR"})
        text(("edt_" + std::string(column)).c_str(), column);
}

// Text controls are emptied and check boxes unchecked; other kinds of control are left as they
// are.
void TfrmRequest::ClearControls(TWinControl* Container) {
    ForEachField(Container, [](TControl* control) {
        if (auto* edit = dynamic_cast<TCustomEdit*>(control))
            edit->SetText("");
        else if (auto* memo = dynamic_cast<TCustomMemo*>(control))
            memo->SetText("");
        else if (auto* box = dynamic_cast<TCheckBox*>(control))
            box->SetChecked(false);
    });
}

void TfrmRequest::SetControlsEditable(TWinControl* Container, bool Editable) {
    ForEachField(Container, [Editable](TControl* control) {
        if (auto* edit = dynamic_cast<TCustomEdit*>(control))
            edit->SetReadOnly(!Editable);
        else if (auto* memo = dynamic_cast<TCustomMemo*>(control))
            memo->SetReadOnly(!Editable);
        else if (IsChoice(control))
            control->SetEnabled(Editable);
    });
}

// The returned handler runs Rule only while not browsing.
TNotifyEvent TfrmRequest::ExitRule(void (TfrmRequest::*Rule)(TObject*)) {
    // While browsing the fields are read-only: a refusal could not be mended
    // there and would hold the focus in the field for good.
    return [this, Rule](TObject* Sender) {
        if (!FBrowsing) (this->*Rule)(Sender);
    };
}

// Insert and delete are offered only while browsing, save and cancel only while editing, and the
// pages follow as read-only or editable.
void TfrmRequest::SetBrowsing(bool Browsing) {
    FBrowsing = Browsing;
    for (TAction* action : {DatasetInsert, DatasetDelete})
        action->SetEnabled(Browsing);
    // Without an application listed there is nothing to modify.
    DatasetEdit->SetEnabled(Browsing && qry_main->Active() && !qry_main->IsEmpty());
    for (TAction* action : {DatasetPost, DatasetCancel})
        action->SetEnabled(!Browsing);
    SetControlsEditable(pgc_main, !Browsing);
}

void TfrmRequest::ResetImeModes(TWinControl* Container) {
    // Combo boxes, masked edits and the registered digit and amount edits get their IME disabled;
    // the other controls keep their mode. A control that is not an edit casts to null, which is
    // never registered.
    ForEachField(Container, [this](TControl* control) {
        // Names, units, addresses, subject words and the memo take Chinese.
        const bool noChinese = dynamic_cast<TCustomComboBox*>(control) || dynamic_cast<TCustomMaskEdit*>(control) ||
                               FAllowedCharacters.count(dynamic_cast<TCustomEdit*>(control)) > 0;
        if (noChinese) dynamic_cast<TWinControl*>(control)->SetImeMode(imDisable);
    });
}

// Enables the main window's 项目申报 action and routes it through OpenChild with the frmRequest
// pointer.
void RegisterRequestWindow(TfrmMain* Main) {
    Main->ActionRequest->SetEnabled(true);
    Main->ActionRequest->OnExecute = [Main](TObject*) { Main->OpenChild(frmRequest, Main); };
    // 取消 keeps the input without a word; a save refused after 是 says why
    // nothing was updated, the refusal's box still focused.
    Main->OnUserDatabaseCloseQuery = [](TObject*, bool& CanClose) {
        // With no window open, CanClose is left as the main window set it; otherwise the window's
        // end-edit question decides.
        if (frmRequest) CanClose = frmRequest->AskToEndEdit("数据未更新：请先完成并保存当前项目");
    };
    Main->OnUserDatabaseReopened = [](TObject*) {
        // After the user database is opened again, an open window reads its list afresh.
        if (frmRequest) frmRequest->ReopenList();
    };
}
