// The code-table window. Queries run on the main window's user connection;
// the import attaches the chosen file, checks its five tables against the
// user's and copies by column names inside one transaction.
#include "app/Code.h"

#include "app/DatabaseCopy.h"
#include "app/ImportStaging.h"
#include "app/ImportedTables.h"
#include "app/Main.h"
#include "app/Message.h"
#include "app/WriteFailure.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Graphics.h"

namespace {

// Shows the five code tables of the user's database, one tab each, and replaces all five at once
// from a chosen database file. The constructor builds a tab, query, data source and grid for each
// CodeTables entry, so an index into CodeTables also picks that table's entry in TabSheets,
// Queries, DataSources and Grids. A tab reopens its query each time it is shown. The browse button
// fills the read-only file box, and the import button hands that file to ImportCodeTables. After
// the import, the open queries are reread and the user gets one message box. CodeTableNames gives
// each table its tab caption and each column its grid title, so a refused value is named the way
// the user sees it.
struct TCodeTable {
    const char* Table;
    const char* Caption;
    const char* NameField;
    const char* NameTitle;
    int NameWidth;
    const char* CodeField;
    const char* CodeTitle;
    int CodeWidth;
};

// The import order too.
constexpr std::array<TCodeTable, 5> CodeTables{{
    {"JHLB", "计划类别代码", "JHMC", "计划类别名称", 400, "JHLBDM", "计划类别代码", 135},
    {"ZGBM", "主管部门代码", "ZGBMMC", "主管部门名称", 450, "ZGBMDM", "主管部门代码", 100},
    {"XZQHDM", "地域代码", "DQMC", "地区名称", 450, "DQDM", "地区代码", 100},
    {"JSLY", "技术领域代码", "JSLYMC", "技术领域名称", 450, "JSLYDM", "技术领域代码", 100},
    {"XKLY", "学科领域代码", "XKLYMC", "学科领域名称", 400, "XKLYDM", "学科领域代码", 80},
}};

// The number column is bound to no field, so dbgmainDrawColumnCell finds it by this title:
// renaming it here renames it in both places.
const char* const NumberTitle = "序号";
constexpr int NumberWidth = 40;

// ImportAlias is the name the chosen file is attached under. The checks and the copy statements
// read from it and write into "main".
const char* const ImportAlias = "codefile";
const char* const CodesFailedText = "导入失败\r请尝试再次导入";
// The new code tables are in force, but a power cut may yet bring back the old ones.
const char* const UndecidedCodesText = "无法确认代码是否已导入，请重新启动程序后查看";

// Matches the name without regard to case, so "xkly" finds the XKLY entry. It returns nullptr for
// any table that is not one of the five.
const TCodeTable* CodeTable(const std::string& Table) {
    for (const TCodeTable& table : CodeTables)
        if (SameText(Table, table.Table)) return &table;
    return nullptr;
}

} // namespace

// FieldLabel gives a title only for a code table's name or code column; any other column, or any
// other table, gets an empty string.
TPackageNames CodeTableNames() {
    TPackageNames names;
    // A table of the template that is no code table goes by its own name.
    names.TableTitle = [](const std::string& Table) {
        const TCodeTable* table = CodeTable(Table);
        return std::string(table ? table->Caption : Table);
    };
    names.FieldLabel = [](const std::string& Table, const std::string& Column) {
        const TCodeTable* table = CodeTable(Table);
        if (table && SameText(Column, table->NameField)) return std::string(table->NameTitle);
        if (table && SameText(Column, table->CodeField)) return std::string(table->CodeTitle);
        return std::string();
    };
    return names;
}

TfrmCode::TfrmCode(TComponent* AOwner) : TForm(AOwner) {
    TFormBuilder build(this);
    SetName("frmCode");
    SetBorderStyle(bsDialog);
    SetCaption("代码维护");
    SetPosition(poScreenCenter);
    SetClientWidth(640);
    SetClientHeight(440);
    SetVisible(false);
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };

    PageControl1 = build.Control<TPageControl>(this, "PageControl1", {0, 0, 640, 390});
    // Component names are numbered from 1, so the third entry, XZQHDM, gets TabSheet3, ADOQuery3,
    // DataSource3 and DBGrid3. Each tab's OnShow captures its own i.
    for (size_t i = 0; i < CodeTables.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        TTabSheet* sheet = build.Page(PageControl1, "TabSheet" + number, CodeTables[i].Caption);
        sheet->OnShow = [this, i](TObject*) { TabSheetShow(static_cast<int>(i)); };
        TabSheets[i] = sheet;

        TADOQuery* query = build.Component<TADOQuery>("ADOQuery" + number);
        // With no main window yet, the query is left without a connection.
        query->SetConnection(frmMain ? frmMain->adocon : nullptr);
        query->SQL()->SetText(std::string("select * from ") + CodeTables[i].Table);
        Queries[i] = query;

        TDataSource* source = build.Component<TDataSource>("DataSource" + number);
        source->SetDataSet(query);
        DataSources[i] = source;

        // Only the first grid is named dbgmain; dbgmain is also the only grid given the
        // row-numbering draw handler.
        TDBGrid* grid = build.Control<TDBGrid>(sheet, i == 0 ? std::string("dbgmain") : "DBGrid" + number);
        grid->SetAlign(alClient);
        grid->SetDataSource(source);
        grid->SetOptions(TDBGridOptions{dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                                        dgRowSelect, dgConfirmDelete, dgCancelOnExit});
        const auto column = [grid](const char* field, const char* title, int width) {
            TColumn* c = grid->Columns()->Add();
            c->SetFieldName(field);
            c->Title()->SetCaption(title);
            c->Title()->SetAlignment(taCenter);
            c->SetWidth(width);
        };
        // Each grid's column order is number, name, code. Only dbgmain's number column gets
        // numbers drawn in it.
        column("", NumberTitle, NumberWidth);
        column(CodeTables[i].NameField, CodeTables[i].NameTitle, CodeTables[i].NameWidth);
        column(CodeTables[i].CodeField, CodeTables[i].CodeTitle, CodeTables[i].CodeWidth);
        Grids[i] = grid;
    }
    dbgmain = Grids[0];
    dbgmain->OnDrawColumnCell = [this](TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column,
                                       TGridDrawState State) {
        dbgmainDrawColumnCell(Sender, Rect, DataCol, Column, State);
    };

    Label1 = build.Control<TLabel>(this, "Label1", {8, 406, 90, 13}, "导入代码文件：");

    edt_filename = build.Control<TEdit>(this, "edt_filename", {100, 402, 300, 21});
    edt_filename->SetEnabled(false);

    SpeedButton1 = build.Control<TSpeedButton>(this, "SpeedButton1", {406, 400, 70, 25}, "浏览");
    SpeedButton1->OnClick = [this](TObject* Sender) { SpeedButton1Click(Sender); };

    SpeedButton2 = build.Control<TSpeedButton>(this, "SpeedButton2", {482, 400, 70, 25}, "导入");
    SpeedButton2->OnClick = [this](TObject* Sender) { SpeedButton2Click(Sender); };

    BtnReturn = build.Control<TButton>(this, "BtnReturn", {560, 400, 70, 25}, "返回");
    BtnReturn->OnClick = [this](TObject* Sender) { BtnReturnClick(Sender); };

    FlatPainter1 = build.Component<TFlatPainter>("FlatPainter1");
    FlatPainter1->SetFlatControls({xcEdit, xcButton, xcSpeedButton});
    FlatPainter1->SetActive(true);
}

// Opens the first table's query directly. The other queries open only when their tab is shown.
void TfrmCode::FormCreate(TObject*) {
    PageControl1->SetActivePageIndex(0);
    TabSheetShow(0);
}

// Closing and reopening rereads the whole table, so rows stored since the last look appear. The
// scope keeps the grid from redrawing while the query is closed.
void TfrmCode::TabSheetShow(int Index) {
    TADOQuery* query = Queries[static_cast<size_t>(Index)];
    TDisableControlsScope disabled(query);
    query->Close();
    query->Open();
}

std::string TfrmCode::ImportCodeTables(const std::string& FileName) {
    TADOConnection* connection = frmMain->adocon;
    try {
        const auto attached = AttachImportedFile(connection, ExpandFileName(FileName), ImportAlias, WrongStructureText);
        // Every table is checked and every statement made before anything
        // changes: a table missing, a view in its place or a row that does
        // not fit fails here, with all five tables untouched.
        std::array<std::string, 5> inserts;
        // The names are passed to CheckImportedTable, so a refused value is reported by the tab
        // caption and column title.
        const TPackageNames names = CodeTableNames();
        for (size_t i = 0; i < CodeTables.size(); ++i) {
            CheckImportedTable(connection, ImportAlias, CodeTables[i].Table, names);
            inserts[i] = CopyRowsByNameSQL(connection, CodeTables[i].Table, "main", ImportAlias);
        }
        // It waits for another import into the user's database, or the data
        // update, to end, and they for it, as imports wait for each other.
        TImportStaging staging(ExtractFilePath(ExpandFileName(connection->DatabaseFileName())));
        staging.Reserve(connection);
        // Within the transaction, each table is emptied before its insert runs, so it ends up
        // holding only the file's rows, copied by the statement built before anything changed.
        TTransactionGuard transaction(connection);
        for (size_t i = 0; i < CodeTables.size(); ++i) {
            connection->Execute(std::string("delete from ") + CodeTables[i].Table);
            connection->Execute(inserts[i]);
        }
        transaction.Commit();
        return {};
    } catch (const EWrongValue& value) {
        // Place says where the unfitting value lies, in the window's own names.
        return "代码文件中 " + value.Place + " 不正确，请更换代码文件";
    } catch (const std::exception& failure) {
        // The exact UndecidedCodesText is returned, because SpeedButton2Click compares against it
        // to choose both the requery and the warning icon.
        if (IsUndecided(failure)) return UndecidedCodesText;
        // What the disk or another program did is no fault of the file.
        const std::string told = DiskFailureText(failure);
        return told.empty() ? CodesFailedText : told;
    }
}

void TfrmCode::SpeedButton1Click(TObject*) {
    // The file box is disabled in the constructor, so this dialog is the only way to fill it. The
    // box is set only on OK with at least one file chosen.
    TWaitMessage wait("正在打开目标文件，请梢侯。。。");
    TDialogRequest request;
    request.Kind = TDialogKind::OpenFile;
    request.Owner = Handle();
    request.Filter = "数据库文件|*.mdb";
    const TDialogAnswer answer = RunDialog(request);
    if (answer.Result == IDOK && !answer.Files.empty()) edt_filename->SetText(answer.Files.front());
}

void TfrmCode::SpeedButton2Click(TObject*) {
    // A blank box does nothing, silently. A missing file is reported before any attach is tried.
    const std::string fileName = Trim(edt_filename->Text());
    if (fileName.empty()) return;
    if (!FileExists(fileName)) {
        MessageBox(Handle(), "文件I/O错误，请确认存在该文件！", "提示", MB_OK | MB_ICONERROR);
        return;
    }
    const std::string failure = ImportCodeTables(fileName);
    // An undecided import shows the tables as stored, as a done one does.
    if (failure.empty() || failure == UndecidedCodesText)
        for (TADOQuery* query : Queries)
            if (query->Active()) RereadAfterWrite([query] { query->Requery(); });
    // There are three outcomes: a warning for an undecided import, an error with the returned
    // text, or success.
    if (failure == UndecidedCodesText)
        MessageBox(Handle(), failure, "提示", MB_OK | MB_ICONWARNING);
    else if (!failure.empty())
        MessageBox(Handle(), failure, "提示", MB_OK | MB_ICONERROR);
    else
        MessageBox(Handle(), "数据导入成功!", "提示", MB_OK | MB_ICONINFORMATION);
}

void TfrmCode::BtnReturnClick(TObject*) {
    Close();
}

// Draws only the number cells of an open, non-empty plan-category query. Every other cell, and
// every cell of an empty grid, is drawn the default way.
void TfrmCode::dbgmainDrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State) {
    TADOQuery* query = Queries[0];
    if (!query->Active() || query->IsEmpty() || Column->Title()->Caption() != NumberTitle) {
        dbgmain->DefaultDrawColumnCell(Rect, DataCol, Column, State);
        return;
    }
    TCanvas* canvas = dbgmain->Canvas();
    // Filling the cell white first clears what the default drawing would leave behind. The red
    // number, for example "3" on the third row, is then written 17 pixels in from the cell's left
    // edge.
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(Rect);
    canvas->Font()->SetColor(clRed);
    canvas->TextOut(Rect.Left + 17, Rect.Top + 2, IntToStr(query->RecNo()));
}
