// The shared-database document window: built from its layout tables, it
// loads the hand-copied controls after every row move, checks and writes them
// before every post, asks before losing an edit, and runs the delete road,
// the transfer packages and the sub-table editors of its document.
#include "documents/DocumentWindow.h"

#include "app/ApplicationFolder.h"
#include "app/DataModule.h"
#include "app/DeletedRows.h"
#include "app/ImportedTables.h"
#include "app/Main.h"
#include "app/Message.h"
#include "app/SysPublic.h"
#include "app/WriteFailure.h"
#include "dbgrid/DBGrid.h"
#include "documents/DocumentToolBar.h"
#include "documents/SubTableBase.h"
#include "editors/DBEditors.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

constexpr int ListWidth = 240;
constexpr int FirstYear = 1900;
constexpr int LastYear = 2100;

const char* const ControlPrefixes[] = {"edt_", "cur_", "cur_", "mem_", "dte_", "lkp_"};

// The field types that a new row starts at 0.
bool IsNumeric(TFieldType Type) {
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
        return true;
    default:
        return false;
    }
}

// What a user sees a box by: its label; a box of a line without a label of
// its own, the line's label; a box of a table's line (a labelled box and
// unlabelled ones), the line's label and the heading it stands under; a box
// alone without a label, its group's caption.
std::string FieldLabel(const TDocumentLayout& Layout, const std::string& Column) {
    const std::span<const TFieldRow> fields = Layout.Fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (Column != fields[i].Column) continue;
        const size_t start = LineStart(fields, i);
        if (!*fields[start].Label) return FrameName(Layout.Frames, fields[i].Group);
        size_t end = start + 1;
        while (end < fields.size() && !*fields[end].Label && LineStart(fields, end) == start)
            ++end;
        const std::string line = LabelName(fields[start].Label);
        const size_t place = i - start;
        for (const TDocumentTable& table : Layout.Tables)
            if (end - start > 1 && std::string(table.Group) == fields[i].Group && place < table.Headings.size())
                return line + "的" + table.Headings[place];
        return line;
    }
    return "";
}

// Why Text cannot be stored in Field, in the user's words; empty when it can.
// The column's own rule decides, as the import's does.
std::string NumberRefusal(const TField& Field, const std::string& Text, const std::string& Label) {
    if (Trim(Text).empty()) return "";
    double value = 0.0;
    if (!TcvInplaceCurrencyEdit::TextToValue(Text, value)) return Label + "输入的不是有效的数字";
    if (const auto* amount = dynamic_cast<const TBCDField*>(&Field)) {
        Int64 scaled = 0;
        if (std::fabs(value) < 1e15 && TryStrToCurr(FloatToStrF(value, ffGeneral, 15, 0), scaled) &&
            amount->Holds(scaled))
            return "";
        return Label + "超出范围，只能输入 -" + CurrToStr(amount->LargestAmount()) + " 到 " +
               CurrToStr(amount->LargestAmount()) + " 之间的数";
    }
    if (const auto* count = dynamic_cast<const TIntegerField*>(&Field)) {
        if (value != std::trunc(value)) return Label + "只能输入整数";
        if (std::fabs(value) < 1e15 && count->Holds(Int64(value))) return "";
        return Label + "超出范围，只能输入 " + IntToStr(INT32_MIN) + " 到 " + IntToStr(INT32_MAX) + " 之间的整数";
    }
    return "";
}

std::string TodayPart(int Part) {
    Word year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    return std::to_string(Part == 0 ? year : month);
}

} // namespace

TPackageNames PackageNames(const TDocumentLayout& Layout) {
    TPackageNames names;
    names.Title = Layout.Caption;
    names.DocumentTable = Layout.MainTable;
    names.KeyColumn = Layout.KeyColumn;
    names.NumberColumn = Layout.NumberColumn;
    names.NameColumn = "XMMC";
    // The layouts live as long as the program.
    names.TableTitle = [&Layout](const std::string& Table) {
        for (const TSubTableButton& button : Layout.SubTables)
            if (SameText(Table, button.Table)) return std::string(button.Caption);
        return Table;
    };
    names.FieldLabel = [&Layout](const std::string& Table, const std::string& Column) {
        return SameText(Table, Layout.MainTable) ? FieldLabel(Layout, Column) : SubTableFieldLabel(Table, Column);
    };
    return names;
}

TfrmDocument::TfrmDocument(TComponent* AOwner, const TDocumentLayout& Layout) : TForm(AOwner), FLayout(Layout) {
    BuildForm();
}

TfrmDocument::~TfrmDocument() = default;

std::string TfrmDocument::BaseFolder() const {
    return ApplicationFolder() + FLayout.BaseFolderName;
}

void TfrmDocument::BuildForm() {
    TFormBuilder build(this);
    SetName(FLayout.FormName);
    SetCaption(FLayout.Caption);
    SetFormStyle(fsMDIChild);
    SetClientWidth(1000);
    SetClientHeight(640);
    Font()->SetName("宋体");
    Font()->SetCharset(GB2312_CHARSET);
    Font()->SetHeight(-12);
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };

    ADODataSet1 = build.Component<TADODataSet>("ADODataSet1");
    ADODataSet1->SetConnection(DM->ADOConnection1);
    ADODataSet1->SetCommandText(FLayout.SelectSQL);
    ADODataSet1->AfterScroll = [this](TDataSet* DataSet) { ADODataSet1AfterScroll(DataSet); };
    ADODataSet1->AfterInsert = [this](TDataSet* DataSet) { ADODataSet1AfterInsert(DataSet); };
    ADODataSet1->AfterEdit = [this](TDataSet* DataSet) { ADODataSet1AfterEdit(DataSet); };
    ADODataSet1->BeforePost = [this](TDataSet* DataSet) { ADODataSet1BeforePost(DataSet); };
    ADODataSet1->BeforeClose = [this](TDataSet* DataSet) { ADODataSet1BeforeClose(DataSet); };
    ADODataSet1->BeforeCancel = [this](TDataSet* DataSet) { ADODataSet1BeforeCancel(DataSet); };
    ADODataSet1->AfterCancel = [this](TDataSet* DataSet) { ADODataSet1AfterCancel(DataSet); };
    ADODataSet1->AfterPost = [this](TDataSet* DataSet) { ADODataSet1AfterPost(DataSet); };
    DataSource1 = build.Component<TDataSource>("DataSource1");
    DataSource1->SetAutoEdit(false);
    DataSource1->SetDataSet(ADODataSet1);
    DataSource1->OnStateChange = [this](TObject* Sender) { DataSource1StateChange(Sender); };
    DataSource1->OnDataChange = [this](TObject* Sender, TField* Field) { DataSource1DataChange(Sender, Field); };
    ADOQuery1 = build.Component<TADOQuery>("ADOQuery1");
    ADOQuery1->SetConnection(DM->ADOConnection1);
    if (FLayout.HasPlanCategory) {
        ADODataSet2 = build.Component<TADODataSet>("ADODataSet2");
        ADODataSet2->SetConnection(DM->ADOConnection1);
        // JHLBID holds the code as a number ("01" is 1), so the list offers
        // its codes as numbers too: the key then matches and is written as is.
        ADODataSet2->SetCommandText("select cast(JHLBDM as integer) as JHLBDM, JHMC from JHLB");
        DataSource2 = build.Component<TDataSource>("DataSource2");
        DataSource2->SetDataSet(ADODataSet2);
    }

    BuildToolBar(build);
    BuildMenus(build);

    cvDBGrid1 = build.Control<TcvDBGrid>(this, "cvDBGrid1");
    cvDBGrid1->SetAlign(alLeft);
    cvDBGrid1->SetWidth(ListWidth);
    cvDBGrid1->SetDataSource(DataSource1);
    cvDBGrid1->SetPopupMenu(PopupMenu1);
    cvDBGrid1->SetKeyField(FLayout.KeyColumn);
    cvDBGrid1->SetOptionsView(cvDBGrid1->OptionsView() + edgoRowSelect);
    cvDBGrid1->SetOptionsBehavior(cvDBGrid1->OptionsBehavior() + edgoMultiSelect + edgoAutoSort);
    RouteListKeys(cvDBGrid1, *this);
    int index = 0;
    for (const auto& [field, caption] : FLayout.ListColumns) {
        auto* column = build.Component<TcvDBGridColumn>("cvDBGrid1" + std::string(field));
        column->SetBandIndex(0);
        column->SetCaption(caption);
        column->SetWidth(index++ == 0 ? 90 : ListWidth - 110);
        column->SetTreeList(cvDBGrid1);
        column->SetFieldName(field);
    }
    Splitter1 = build.Control<TSplitter>(this, "Splitter1");
    Splitter1->SetAlign(alLeft);
    Splitter1->SetLeft(ListWidth + 1);

    PageControl1 = build.Control<TPageControl>(this, "PageControl1");
    PageControl1->SetAlign(alClient);
    BuildPages(build);
}

void TfrmDocument::BuildToolBar(TFormBuilder& Build) {
    static_cast<TDataSetToolBar&>(*this) = BuildDataSetToolBar(Build, this, DataSource1);
    DataSetDelete2->OnExecute = [this](TObject* Sender) { DataSetDelete2Execute(Sender); };
    DataSetCancel2->OnExecute = [this](TObject*) { CancelEdit(ADODataSet1); };
    if (FLayout.RefreshReopens)
        DataSetRefresh2->OnExecute = [this](TObject*) {
            ADODataSet1->Close();
            ADODataSet1->Open();
        };
}

void TfrmDocument::BuildMenus(TFormBuilder& Build) {
    // The packages wait for an edit: they read and replace stored rows. The
    // attachments are files of the document the pages show, new or not:
    // opening and exporting read them, importing and deleting write them.
    struct TInOutRow {
        TAction** Action;
        const char* Name;
        const char* Caption;
        TEditRelation Relation;
    };
    const TInOutRow rows[] = {
        {&ActionOutProject, "ActionOutProject", "导出项目", TEditRelation::Waits},
        {&ActionOutAllProject, "ActionOutAllProject", "导出所有项目", TEditRelation::Waits},
        {&ActionInProject, "ActionInProject", "导入项目", TEditRelation::Waits},
        {&ActionOpenAttachment, "ActionOpenAttachment", "打开附件", TEditRelation::Untouched},
        {&ActionInAttachment, "ActionInAttachment", "导入附件", TEditRelation::Beside},
        {&ActionOutAttachment, "ActionOutAttachment", "导出附件", TEditRelation::Untouched},
        {&ActionDeleteAttachment, "ActionDeleteAttachment", "删除附件", TEditRelation::Beside},
    };
    for (const TInOutRow& row : rows) {
        *row.Action = Build.Action(ActionList1, row.Name, row.Caption, scNone);
        (*row.Action)->SetCategory("InOutData");
        EditGuard->Declare(*row.Action, row.Relation);
    }
    ActionOutProject->OnExecute = [this](TObject* Sender) { ActionOutProjectExecute(Sender); };
    ActionOutAllProject->OnExecute = [this](TObject* Sender) { ActionOutAllProjectExecute(Sender); };
    ActionInProject->OnExecute = [this](TObject* Sender) { ActionInProjectExecute(Sender); };
    ActionOpenAttachment->OnExecute = [this](TObject* Sender) { ActionOpenAttachmentExecute(Sender); };
    ActionInAttachment->OnExecute = [this](TObject* Sender) { ActionInAttachmentExecute(Sender); };
    ActionOutAttachment->OnExecute = [this](TObject* Sender) { ActionOutAttachmentExecute(Sender); };
    ActionDeleteAttachment->OnExecute = [this](TObject* Sender) { ActionDeleteAttachmentExecute(Sender); };

    // The menus enable their items themselves (the same rule for both), so
    // the items run the actions instead of following them.
    TAction* const items[] = {ActionOutProject,    ActionOutAllProject, ActionInProject,      nullptr,
                              ActionOutAttachment, ActionInAttachment,  ActionOpenAttachment, ActionDeleteAttachment};
    MainMenu1 = Build.Component<TMainMenu>("MainMenu1");
    DocumentMenu = Build.MenuItem(MainMenu1->Items(), "DocumentMenu", FLayout.MenuCaption);
    DocumentMenu->SetGroupIndex(static_cast<Byte>(FLayout.MenuGroupIndex));
    PopupMenu1 = Build.Component<TPopupMenu>("PopupMenu1");
    PopupMenu1->OnPopup = [this](TObject* Sender) { PopupMenu1Popup(Sender); };
    const bool midTerm = FLayout.Kind == 1;
    int number = 0;
    for (TAction* action : items) {
        ++number;
        for (TMenuItem* menu : {DocumentMenu, PopupMenu1->Items()}) {
            const bool document = menu == DocumentMenu;
            // Appended, not "N" + ...: GCC 12 warns falsely (-Wrestrict) on that in a release build.
            const std::string name = document ? (midTerm ? std::string("N").append(std::to_string(9 + number)) : "")
                                              : std::string("N").append(std::to_string(number));
            TMenuItem* item = Build.MenuItem(menu, name, action ? action->Caption() : "-");
            if (action) item->OnClick = [action](TObject*) { action->Execute(); };
        }
    }
    SetMenu(MainMenu1);
}

void TfrmDocument::BuildPages(TFormBuilder& Build) {
    int number = 1;
    for (const char* caption : FLayout.Pages)
        Build.Page(PageControl1, "TabSheet" + std::to_string(number++), caption);
    for (const TFrameRow& frame : FLayout.Frames)
        Build.Control<TGroupBox>(Named<TWinControl>(frame.Parent), frame.Name, frame.Bounds, frame.Caption);
    for (const TDocumentText& text : FLayout.Texts)
        Build.Control<TLabel>(Named<TWinControl>(text.Parent), "", text.Bounds, text.Caption);

    auto handCopied = [this](const TFieldRow& Row) -> const THandCopied& {
        for (const THandCopied& control : FLayout.HandCopied)
            if (std::string(control.Column) == Row.Column) return control;
        throw EComponentError(std::string("No hand-copied control for ") + Row.Column);
    };
    auto bound = [this](auto* Editor, const TFieldRow& Row) {
        Editor->SetDataSource(DataSource1);
        Editor->SetDataField(Row.Column);
        Editor->SetStyleController(DM->cvEditStyleController1);
        return static_cast<TControl*>(Editor);
    };
    const TFieldFactory factories[] = {
        [bound](TFormBuilder& build, TWinControl* parent, const TFieldRow& row) {
            return bound(
                build.Control<TcvDBEdit>(parent, ControlPrefixes[dcEdit] + std::string(row.Column), row.Position), row);
        },
        [bound](TFormBuilder& build, TWinControl* parent, const TFieldRow& row) {
            // Money columns hold four decimals (万元 to the yuan), and take as many typed.
            auto* edit = build.Control<TcvDBCurrencyEdit>(parent, "cur_" + std::string(row.Column), row.Position);
            edit->SetDisplayFormat("0.0000");
            edit->SetDecimalPlaces(4);
            edit->SetUseThousandSeparator(false);
            return bound(edit, row);
        },
        [bound](TFormBuilder& build, TWinControl* parent, const TFieldRow& row) {
            auto* edit = build.Control<TcvDBCurrencyEdit>(parent, "cur_" + std::string(row.Column), row.Position);
            edit->SetDisplayFormat("0");
            edit->SetDecimalPlaces(0);
            edit->SetUseThousandSeparator(false);
            return bound(edit, row);
        },
        [bound](TFormBuilder& build, TWinControl* parent, const TFieldRow& row) {
            return bound(build.Control<TcvDBMemo>(parent, "mem_" + std::string(row.Column), row.Position), row);
        },
        [bound](TFormBuilder& build, TWinControl* parent, const TFieldRow& row) {
            return bound(build.Control<TcvDBDateEdit>(parent, "dte_" + std::string(row.Column), row.Position), row);
        },
        [this, bound](TFormBuilder& build, TWinControl* parent, const TFieldRow& row) {
            auto* lookup = build.Control<TcvDBLookupEdit>(parent, "lkp_" + std::string(row.Column), row.Position);
            lookup->SetListSource(DataSource2);
            lookup->SetKeyFieldName("JHLBDM");
            lookup->SetListFieldName("JHMC");
            return bound(lookup, row);
        },
        [this, handCopied](TFormBuilder& build, TWinControl* parent, const TFieldRow& row) {
            const THandCopied& copied = handCopied(row);
            auto* box = build.Control<TComboBox>(parent, copied.Name, row.Position);
            box->SetStyle(csDropDownList);
            for (const char* item : copied.Items)
                box->Items()->Add(item);
            box->OnChange = [this, &copied](TObject*) { HandCopiedChanged(copied); };
            return static_cast<TControl*>(box);
        },
        [this, handCopied](TFormBuilder& build, TWinControl* parent, const TFieldRow& row) {
            const THandCopied& copied = handCopied(row);
            auto* box = build.Control<TcvCheckEdit>(parent, copied.Name, row.Position, row.Label);
            box->SetStyleController(DM->cvCheckEditStyleController1);
            box->OnChange = [this, &copied](TObject*) { HandCopiedChanged(copied); };
            return static_cast<TControl*>(box);
        },
    };
    for (const TFieldRow& row : FLayout.Fields) {
        if (row.ControlClass == dcCheck) {
            // A check box carries its own caption.
            auto* parent = Named<TWinControl>(*row.Group ? row.Group : row.Page);
            factories[dcCheck](Build, parent, row);
            continue;
        }
        Build.Field(row, factories);
    }
    size_t index = 0;
    for (const TSubTableButton& button : FLayout.SubTables) {
        auto* made =
            Build.Control<TBitBtn>(Named<TWinControl>(button.Parent), button.Name, button.Bounds, button.Caption);
        made->OnClick = [this, index](TObject*) { SubTableClick(index); };
        ++index;
    }
    TFormBuilder::TabInReadingOrder(PageControl1);
}

bool TfrmDocument::Editing() const {
    return ADODataSet1->State() == dsInsert || ADODataSet1->State() == dsEdit;
}

std::string TfrmDocument::CurrentKey() const {
    // A new document holds its key from the insert on.
    if (!ADODataSet1->Active() || (ADODataSet1->IsEmpty() && !Editing())) return "";
    return ADODataSet1->FieldByName("NXMLXID")->AsString();
}

void TfrmDocument::FormCreate(TObject*) {
    for (const char* name : FLayout.YearBoxes)
        for (int year = FirstYear; year <= LastYear; ++year)
            Named<TComboBox>(name)->Items()->Add(std::to_string(year));
    for (const char* name : FLayout.MonthBoxes)
        for (int month = 1; month <= 12; ++month)
            Named<TComboBox>(name)->Items()->Add(std::to_string(month));
}

void TfrmDocument::FormShow(TObject*) {
    if (ADODataSet2) ADODataSet2->Open();
    ADODataSet1->Open();
    // A memo column declares no size, so its editor would take any length:
    // each memo editor holds what every import takes of its column.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* memo = dynamic_cast<TcvDBMemo*>(Components(i)))
            if (const TField* field = ADODataSet1->FindField(memo->DataField()))
                memo->SetMaxLength(MaxTextLength(*field));
    HoldTypedValues();
    ADODataSet1->First();
    ResetImeModes(PageControl1);
    TellUnreadableDates();
}

void TfrmDocument::TellUnreadableDates() {
    // Another program may have stored a date in a form the data layer does
    // not read; the window opens all the same and says once where.
    std::string unreadable;
    for (const TFieldRow& row : FLayout.Fields)
        if (row.ControlClass == dcDate) {
            const std::string column = SQLQuotedName(row.Column);
            unreadable += std::string(unreadable.empty() ? "" : " or ") + "(typeof(" + column +
                          ") = 'text' and not readable_date(" + column + "))";
        }
    if (unreadable.empty()) return;
    ADOQuery1->Close();
    ADOQuery1->SQL()->SetText(std::string("select XMMC from ") + FLayout.MainTable + " where " + unreadable +
                              " order by " + FLayout.KeyColumn + " desc");
    ADOQuery1->Open();
    constexpr int Shown = 5;
    std::string names;
    int count = 0;
    for (; !ADOQuery1->Eof(); ADOQuery1->Next(), ++count)
        if (count < Shown) names += std::string(count ? "、" : "") + "“" + ADOQuery1->Fields()[0]->AsString() + "”";
    ADOQuery1->Close();
    if (count == 0) return;
    if (count > Shown) names += " 等 " + std::to_string(count) + " 份";
    SysPublic::ShowMsg(nullptr,
                       std::string(FLayout.Caption) + names + "中有无法读取的日期，已显示为空，请重新填写后保存", 3);
}

void TfrmDocument::HoldTypedValues() {
    // A number or date the column cannot hold is refused as it is typed,
    // in words that name the field; leaving the editor or saving stops there.
    for (int i = 0; i < ComponentCount(); ++i) {
        if (auto* number = dynamic_cast<TcvDBCurrencyEdit*>(Components(i))) {
            const std::string label = FieldLabel(FLayout, number->DataField());
            number->OnValidate = [this, number, label](TObject*, std::string& ErrorText, bool& Accept) {
                const TField* field = ADODataSet1->FindField(number->DataField());
                if (!field) return;
                ErrorText = NumberRefusal(*field, number->Text(), label);
                Accept = ErrorText.empty();
            };
        } else if (auto* date = dynamic_cast<TcvDBDateEdit*>(Components(i))) {
            const std::string label = FieldLabel(FLayout, date->DataField());
            date->SetDateValidation(true);
            date->OnDateValidateInput = [label](TObject*, const std::string&, TDateTime&, std::string& ErrorText,
                                                bool&) {
                ErrorText = label + "不是有效的日期，请按 2024-01-31 的格式输入";
            };
        }
    }
}

void TfrmDocument::ResetImeModes(TWinControl* Container) {
    for (int i = 0; i < Container->ControlCount(); ++i) {
        TControl* control = Container->Controls(i);
        auto* windowed = dynamic_cast<TWinControl*>(control);
        if (windowed && windowed->ControlCount() > 0) {
            ResetImeModes(windowed);
            continue;
        }
        // Names, units, addresses, opinions and indicators are typed in
        // Chinese; amounts, dates, codes and fixed lists never are.
        const bool noChinese = dynamic_cast<TcvDBCurrencyEdit*>(control) || dynamic_cast<TcvDBDateEdit*>(control) ||
                               dynamic_cast<TcvDBLookupEdit*>(control) || dynamic_cast<TComboBox*>(control) ||
                               dynamic_cast<TcvCheckEdit*>(control);
        if (noChinese) windowed->SetImeMode(imDisable);
    }
}

void TfrmDocument::FormClose(TObject*, TCloseAction& Action) {
    // A Cancel to the save question aborts here, and the window stays.
    ADODataSet1->Close();
    Action = caFree;
    frmMain->ChildClosed(this);
}

void TfrmDocument::ADODataSet1AfterScroll(TDataSet* DataSet) {
    // A walk over the list with its controls disabled (a range highlighted,
    // the picked rows read) loads none of the rows it passes: the pages
    // follow once the controls listen again.
    FPagesBehind = DataSet->ControlsDisabled();
    if (FPagesBehind) return;
    LoadHandCopied(DataSet);
    EnableMenuItems(DocumentMenu);
}

void TfrmDocument::DataSource1DataChange(TObject*, TField* Field) {
    if (!Field && FPagesBehind) ADODataSet1AfterScroll(ADODataSet1);
}

void TfrmDocument::ADODataSet1BeforeCancel(TDataSet* DataSet) {
    // A new document ended without 保存 (取消, 否 to the close question,
    // 删除) takes along what it stored under its key: no window, export or
    // delete would reach those sub-table rows and attachments again.
    if (DataSet->State() != dsInsert) return;
    const TField* key = DataSet->FieldByName("NXMLXID");
    if (key->IsNull()) return;
    // A file the word processor holds would come back with its next save:
    // the document stays in 新建, but at the program's end, which nothing
    // refuses; then the folder stays with its rows.
    const auto mayRemove = [this](const std::string& Folder) {
        return SysPublic::FoldersFree({{Folder, ShownName()}}, SysPublic::Ask);
    };
    bool removed = true;
    try {
        const std::vector<std::string> children(FLayout.ChildTables.begin(), FLayout.ChildTables.end());
        removed = DeleteUnsavedDocument(DM->ADOConnection1, children, FLayout.MainTable, "NXMLXID",
                                        key->Value().AsInt64(), BaseFolder(), mayRemove);
    } catch (const std::exception& failure) {
        // The insert ends all the same; what stays is told as 删除 tells it.
        TellWriteFailure(DeleteWords, failure);
    }
    if (!removed && !frmMain->Exiting()) Abort();
}

void TfrmDocument::ADODataSet1AfterCancel(TDataSet* DataSet) {
    // The bound editors show the stored row again; the controls copied by
    // hand are loaded from it too, so nothing cancelled stays on the pages.
    LoadHandCopied(DataSet);
}

void TfrmDocument::ADODataSet1AfterPost(TDataSet* DataSet) {
    // The row as stored holds what another copy saved in other columns
    // meanwhile: the controls copied by hand show it too, so the next 保存
    // does not write back what they showed before.
    LoadHandCopied(DataSet);
}

void TfrmDocument::LoadHandCopied(TDataSet* DataSet) {
    FLoadingControls = true;
    const TScopeGuard loaded([this] { FLoadingControls = false; });
    for (const THandCopied& control : FLayout.HandCopied) {
        const std::string value = DataSet->FieldByName(control.Column)->AsString();
        if (auto* box = dynamic_cast<TComboBox*>(FindComponent(control.Name)))
            box->SetItemIndex(box->Items()->IndexOf(value));
        else
            Named<TcvCheckEdit>(control.Name)->SetChecked(value == "1");
    }
    LoadOwnControls();
}

void TfrmDocument::EnableMenuItems(TMenuItem* Menu) {
    const bool rows = ADODataSet1->Active() && !ADODataSet1->IsEmpty();
    const bool files = rows && SysPublic::FolderHasFiles(BaseFolder(), CurrentKey());
    // Export, export all, import, separator, then the attachment items:
    // export, import, open, delete.
    const bool enabled[] = {rows, rows, true, true, files, rows, files, files};
    for (int i = 0; i < Menu->Count() && i < int(std::size(enabled)); ++i)
        Menu->Items(i)->SetEnabled(enabled[i]);
}

void TfrmDocument::PopupMenu1Popup(TObject*) {
    EnableMenuItems(PopupMenu1->Items());
}

void TfrmDocument::ADODataSet1AfterInsert(TDataSet* DataSet) {
    // Drawn before anything is filled in: a failed draw cancels a row that
    // holds no key, so nothing is taken along as a cancelled document's.
    const Integer key = NewRowKey(
        DataSet, [this] { return SysPublic::NewDocumentKey(BaseFolder(), FLayout.MainTable, FLayout.KeyColumn); });
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        TField* field = DataSet->Fields()[i];
        if (IsNumeric(field->DataType())) field->SetAsInteger(0);
    }
    DataSet->FieldByName(FLayout.KeyColumn)->SetAsInteger(key);
    DataSet->FieldByName("NXMLXID")->SetAsInteger(key);
    for (const char* column : FLayout.DateColumns)
        DataSet->FieldByName(column)->SetAsDateTime(Date());
    for (const char* column : FLayout.YearColumns)
        DataSet->FieldByName(column)->SetAsString(TodayPart(0));
    for (const char* column : FLayout.MonthColumns)
        DataSet->FieldByName(column)->SetAsString(TodayPart(1));
}

void TfrmDocument::ADODataSet1AfterEdit(TDataSet* DataSet) {
    OldXMBH = DataSet->FieldByName(FLayout.NumberColumn)->AsString();
    OldXMMC = DataSet->FieldByName("XMMC")->AsString();
}

void TfrmDocument::Refuse(const TDocumentCheck& Check, bool SelectText) {
    SysPublic::ShowMsg(nullptr, Check.Message, 3);
    auto* control = Named<TWinControl>(Check.Control);
    PageControl1->SetActivePageIndex(Check.Page);
    if (control->CanFocus()) control->SetFocus();
    if (SelectText)
        if (auto* editor = dynamic_cast<TcvInplaceEdit*>(control)) editor->SelectAllText();
    Abort();
}

void TfrmDocument::RunCheck(const TDocumentCheck& Check) {
    auto* control = Named<TWinControl>(Check.Control);
    const std::string text = control->Text();
    const std::string trimmed = Trim(text);
    Integer whole = 0;
    switch (Check.Kind) {
    case ckRequired:
        if (trimmed.empty()) Refuse(Check, false);
        return;
    case ckWholeNumber:
        if (!TryStrToInt(text, whole)) Refuse(Check, false);
        return;
    case ckMaxBytes:
        if (GbkByteLength(text) > size_t(Check.Limit)) Refuse(Check, false);
        return;
    case ckOptionalWhole:
        if (!trimmed.empty() && !TryStrToInt(trimmed, whole)) Refuse(Check, false);
        return;
    case ckOptionalMonth:
        if (!trimmed.empty() && (!TryStrToInt(trimmed, whole) || whole < 1 || whole > 12)) Refuse(Check, false);
        return;
    case ckUnique: {
        const bool number = std::string(Check.Control) == "edt_" + std::string(FLayout.NumberColumn);
        if (ADODataSet1->State() != dsInsert && text == (number ? OldXMBH : OldXMMC)) return;
        ADOQuery1->Close();
        ADOQuery1->SQL()->SetText(Check.Query);
        ADOQuery1->Parameters()->Items(0)->SetValue(text);
        ADOQuery1->Open();
        const bool taken = !ADOQuery1->IsEmpty();
        ADOQuery1->Close();
        if (taken) Refuse(Check, true);
        return;
    }
    case ckSum: {
        Int64 parts = 0;
        for (const char* part : Check.Parts)
            parts += StrToInt(Named<TWinControl>(part)->Text());
        if (StrToInt(text) != parts) Refuse(Check, false);
        return;
    }
    case ckAmountSum: {
        // Fixed point at four decimals, as the columns hold money.
        Int64 parts = 0;
        for (const char* part : Check.Parts)
            parts += StrToCurr(Named<TWinControl>(part)->Text());
        if (StrToCurr(text) != parts) Refuse(Check, false);
        return;
    }
    }
}

void TfrmDocument::ADODataSet1BeforePost(TDataSet*) {
    EditGuard->RefuseUnaskedStore();
    for (const TDocumentCheck& check : FLayout.Checks)
        RunCheck(check);
    for (const THandCopied& control : FLayout.HandCopied)
        StoreHandCopied(control);
    SaveOwnControls();
}

void TfrmDocument::StoreHandCopied(const THandCopied& Control) {
    TField* field = ADODataSet1->FieldByName(Control.Column);
    const auto* box = dynamic_cast<TComboBox*>(FindComponent(Control.Name));
    const std::string value = box ? box->Text() : Named<TcvCheckEdit>(Control.Name)->Checked() ? "1" : "0";
    // The same item chosen again changes nothing.
    if (field->IsNull() || field->AsString() != value) field->SetAsString(value);
}

bool TfrmDocument::UserChanging() const {
    return Editing() && !FLoadingControls;
}

void TfrmDocument::HandCopiedChanged(const THandCopied& Control) {
    // Written at once, so the edit counts as changed as a bound field's
    // does: a move of the list is refused and closing asks.
    if (UserChanging()) StoreHandCopied(Control);
}

void TfrmDocument::DataSource1StateChange(TObject*) {
    const bool editing = Editing();
    for (const THandCopied& control : FLayout.HandCopied) {
        if (auto* box = dynamic_cast<TComboBox*>(FindComponent(control.Name)))
            box->SetEnabled(editing);
        else
            Named<TcvCheckEdit>(control.Name)->SetReadOnly(!editing);
    }
    OwnStateChanged(editing);
}

void TfrmDocument::ADODataSet1BeforeClose(TDataSet* DataSet) {
    EditGuard->AskBeforeClose(this, DataSet);
}

std::vector<std::string> TfrmDocument::PickedRows() {
    // An empty bookmark stands for the document being edited.
    if (Editing()) return {std::string()};
    return cvDBGrid1->ActedOnRows();
}

std::string TfrmDocument::ShownName() const {
    // A new one's key would mean nothing to the user; its number is where
    // it is typed until 保存.
    if (ADODataSet1->State() == dsInsert)
        return Trim("新建的" + std::string(FLayout.Caption) + " " +
                    Trim(Named("edt_" + std::string(FLayout.NumberColumn))->Text()));
    const std::string number = Trim(ADODataSet1->FieldByName(FLayout.NumberColumn)->AsString());
    const std::string name = Trim(ADODataSet1->FieldByName("XMMC")->AsString());
    const std::string shown = Trim(number + " " + name);
    return shown.empty() ? CurrentKey() : shown;
}

void TfrmDocument::DataSetDelete2Execute(TObject*) {
    // What goes is what the user sees: the document being edited, else the
    // highlighted rows, else the current one; the question names them.
    if (CurrentKey().empty()) return;
    std::vector<std::string> rows = PickedRows();
    // Another control may have deleted a picked record meanwhile.
    std::erase_if(rows, [this](const std::string& Row) { return !Row.empty() && !ADODataSet1->BookmarkValid(Row); });
    if (rows.empty()) return;
    std::vector<std::string> names;
    TDeletedRows documents{FLayout.MainTable, FLayout.KeyColumn, {}};
    TDeletedRows named{FLayout.MainTable, "NXMLXID", {}};
    SysPublic::TDocumentFiles folders;
    const auto take = [&] {
        names.push_back(ShownName());
        // A row without its keys (put there by hand) cannot be told apart.
        const TField* key = ADODataSet1->FieldByName(FLayout.KeyColumn);
        const TField* folderKey = ADODataSet1->FieldByName("NXMLXID");
        if (!key->IsNull()) documents.Keys.push_back(key->Value().AsInt64());
        if (!folderKey->IsNull()) named.Keys.push_back(folderKey->Value().AsInt64());
        if (!folderKey->IsNull()) folders.emplace_back(BaseFolder() + folderKey->AsString(), names.back());
    };
    if (rows.front().empty()) {
        take();
    } else {
        // Read unseen, and the list left where it was.
        const TDisableControlsScope unseen(ADODataSet1);
        const std::string shown = ADODataSet1->Bookmark();
        for (const std::string& row : rows) {
            ADODataSet1->GotoBookmark(row);
            take();
        }
        ADODataSet1->GotoBookmark(shown);
    }
    if (!SysPublic::Confirm(SysPublic::NamingQuestion("你真的要删除所选记录吗?", names), false)) return;
    // A new document was never stored: its insert ends, and takes along
    // what it stored under its key, as 取消 does, the lock rule included.
    if (ADODataSet1->State() == dsInsert) {
        ADODataSet1->Cancel();
        cvDBGrid1->SelectCurrentRecord();
        return;
    }
    if (!SysPublic::FoldersFree(folders, SysPublic::Ask)) return;
    TWaitMessage wait(DeletingText);
    std::vector<TDeletedRows> deleted;
    for (const char* table : FLayout.ChildTables)
        deleted.push_back({table, "NXMLXID", named.Keys});
    deleted.push_back(documents);
    // A delete that may have happened shows the list as stored, and then says so.
    std::string undecided;
    try {
        DeleteRowsAndFolders(DM->ADOConnection1, deleted, BaseFolder(), named);
    } catch (const std::exception& failure) {
        // A delete that failed keeps what was typed.
        if (!IsUndecided(failure)) {
            wait.Close();
            TellWriteFailure(DeleteWords, failure);
            return;
        }
        undecided = WriteFailureText(DeleteWords, failure);
    }
    // The document being edited went, and its edit goes with it now.
    ADODataSet1->Cancel();

    // The list without them, on the document after the last of them (or
    // before the first), as a delete of one row leaves it.
    const std::vector<std::string> gone = rows.front().empty() ? std::vector{ADODataSet1->Bookmark()} : rows;
    {
        const TDisableControlsScope unseen(ADODataSet1);
        ADODataSet1->GotoBookmark(gone.back());
        ADODataSet1->Next();
        if (ADODataSet1->Eof()) {
            ADODataSet1->GotoBookmark(gone.front());
            ADODataSet1->Prior();
        }
        RereadAfterWrite([this] { ADODataSet1->Refresh(); });
        // Where the list lands loads once, as the controls listen again.
        FPagesBehind = true;
    }
    cvDBGrid1->SelectCurrentRecord();
    wait.Close();
    if (!undecided.empty()) SysPublic::ShowMsg(nullptr, undecided, 2);
}

void TfrmDocument::ActionOutProjectExecute(TObject*) {
    TStringList keys;
    {
        // The last of them stays current; the pages load it alone.
        const TDisableControlsScope unseen(ADODataSet1);
        for (const std::string& row : cvDBGrid1->ActedOnRows()) {
            ADODataSet1->SetBookmark(row);
            // A row without its key (put there by hand) cannot travel.
            if (!CurrentKey().empty()) keys.Add(CurrentKey());
        }
    }
    if (keys.Count() == 0) {
        SysPublic::ShowMsg(nullptr, SysPublic::NothingToExportText, 1);
        return;
    }
    ExportKeys(keys);
}

void TfrmDocument::ActionOutAllProjectExecute(TObject*) {
    TStringList keys;
    ADOQuery1->Close();
    ADOQuery1->SQL()->SetText(FLayout.KeyListSQL);
    ADOQuery1->Open();
    for (; !ADOQuery1->Eof(); ADOQuery1->Next())
        keys.Add(ADOQuery1->FieldByName("NXMLXID")->AsString());
    ADOQuery1->Close();
    ExportKeys(keys);
}

void TfrmDocument::ExportKeys(const TStrings& Keys) {
    if (!SysPublic::ExportProjects(BaseFolder(), Keys, FLayout.Kind, PackageNames(FLayout),
                                   [this](const std::string& Key) { return ListedName(Key); }))
        ADODataSet1->Requery();
}

std::string TfrmDocument::ListedName(const std::string& Key) {
    const TDisableControlsScope unseen(ADODataSet1);
    Int64 key = 0;
    if (!TryStrToInt64(Key, key) || !ADODataSet1->Locate("NXMLXID", Variant(key), {})) return Key;
    return ShownName();
}

void TfrmDocument::ActionInProjectExecute(TObject*) {
    SysPublic::ImportProject(BaseFolder(), FLayout.Kind, PackageNames(FLayout));
    RereadAfterWrite([this] {
        ADODataSet1->Close();
        ADODataSet1->Open();
    });
    EnableMenuItems(DocumentMenu);
}

void TfrmDocument::ActionOpenAttachmentExecute(TObject*) {
    SysPublic::OpenAttachment(BaseFolder(), CurrentKey());
}

void TfrmDocument::ActionInAttachmentExecute(TObject*) {
    // A stored document's files come only while its row is there; a new
    // one's row comes with its 保存.
    const SysPublic::TFolderOwner owner{DM->ADOConnection1, FLayout.MainTable, "NXMLXID"};
    const bool stored = ADODataSet1->State() != dsInsert;
    if (!SysPublic::ImportAttachment(BaseFolder(), CurrentKey(), stored ? &owner : nullptr) && !Editing())
        ADODataSet1->Requery();
    EnableMenuItems(DocumentMenu);
}

void TfrmDocument::ActionOutAttachmentExecute(TObject*) {
    SysPublic::ExportAttachments(BaseFolder(), CurrentKey());
}

void TfrmDocument::ActionDeleteAttachmentExecute(TObject*) {
    const std::string key = CurrentKey();
    if (key.empty()) return;
    const std::string name = ADODataSet1->FieldByName("XMMC")->AsString();
    SysPublic::DeleteAttachments(BaseFolder(), key, ShownName(), [&name](const std::vector<std::string>& Files) {
        return Files.empty() || SysPublic::Confirm(SysPublic::DeleteAttachmentsQuestion(name, Files), false);
    });
    EnableMenuItems(DocumentMenu);
}

void TfrmDocument::SubTableClick(size_t Index) {
    const std::string key = CurrentKey();
    if (key.empty()) {
        SysPublic::ShowMsg(nullptr, "请先新增或保存主表记录", 3);
        return;
    }
    // A new document's rows are stored under its key at once, and go with
    // its insert unless it is saved.
    std::unique_ptr<TfrmBase> editor(MakeSubTableEditor(FLayout.SubTables[Index].Table, this));
    editor->NXMLXID = key;
    if (ADODataSet1->State() != dsInsert) editor->ParentTable = FLayout.MainTable;
    // An edit of this window's own stays: its 保存 tells what became of it.
    editor->ReadOpenerAgain = [this] {
        if (!Editing()) RereadAfterWrite([this] { ADODataSet1->Requery(); });
    };
    editor->ShowModal();
}
