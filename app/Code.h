// The code-table window: the five code tables of the user's database, one
// tab each, and the import that replaces all five from another database file
// at once.
#pragma once

#include "components/FlatPainter.h"
#include "platform/data/ADODB.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <array>
#include <string>

struct TPackageNames;

// The code tables by their tabs' captions and their columns by their titles,
// as the window shows them: a refused value of a code-table file or of the
// data update's template is named so.
TPackageNames CodeTableNames();

class TfrmCode : public TForm {
public:
    explicit TfrmCode(TComponent* AOwner);

    TPageControl* PageControl1 = nullptr;
    std::array<TTabSheet*, 5> TabSheets{};
    // One query and data source per tab, in tab order: JHLB, ZGBM, XZQHDM, JSLY, XKLY.
    std::array<TADOQuery*, 5> Queries{};
    std::array<TDataSource*, 5> DataSources{};
    // The grids; the first, over the plan categories, is dbgmain.
    std::array<TDBGrid*, 5> Grids{};
    TDBGrid* dbgmain = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* edt_filename = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TButton* BtnReturn = nullptr;
    TFlatPainter* FlatPainter1 = nullptr;

    // Empty when all five tables were replaced by those of FileName;
    // otherwise, with nothing changed, what the user is told: the disk full
    // or failing, or the database held by another program, as such, a
    // value that does not fit by its table's tab and its column's title,
    // and any other failure (a table missing) as one; or, the tables
    // replaced but not known to be on the disk, that the import is
    // undecided.
    std::string ImportCodeTables(const std::string& FileName);

    void FormCreate(TObject* Sender);
    void TabSheetShow(int Index);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void BtnReturnClick(TObject* Sender);
    // Numbers the rows of the plan-category grid in its "序号" column.
    void dbgmainDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State);
};
