// editorbench: paints N cells into a memory DC as a grid does, through each
// editor class's DrawCell from one view data per class in turn (made once by
// an editor of the class, then only moved from cell to cell), and then the
// same texts with bare ExtTextOut, so the cost of the editor layer shows.
// Five runs of each, taken in turns (the editors first in the first run);
// each figure is its side's median.
// Usage: editorbench [N]   (default 20000; QT_QPA_PLATFORM=offscreen without a display)
// The first line is the editors' figure; the second the bare one.
#include "editors/BlobEdit.h"
#include "editors/ButtonEdit.h"
#include "editors/CalcEdit.h"
#include "editors/CheckEdit.h"
#include "editors/CurrencyEdit.h"
#include "editors/DateEdit.h"
#include "editors/ExEdtr.h"
#include "editors/GraphicEdit.h"
#include "editors/HyperLinkEdit.h"
#include "editors/ImageEdit.h"
#include "editors/MemoEdit.h"
#include "editors/PickEdit.h"
#include "editors/PictureValue.h"
#include "editors/SpinEdit.h"
#include "editors/TextEdit.h"
#include "editors/TimeEdit.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Gdi.h"
#include "tools/benchsupport/BenchRuns.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// A cell is 140 x 36 pixels on a grid of 10 columns by 30 rows. The memory bitmap made in main is
// Columns*CellWidth by Rows*CellHeight (1400 x 1080), so every cell position CellRect gives falls
// inside it.
constexpr int CellWidth = 140;
constexpr int CellHeight = 36;
constexpr int Columns = 10;
constexpr int Rows = 30;

// One column of the grid: the view data its editor made, and the text the cell shows.
struct TBenchColumn {
    // The editor class whose DrawCell paints this column; the editor object itself stays owned by
    // the TComponent passed to MakeColumns.
    const TcvInplaceEditClass* Class;
    // Made once by the editor and then reused for every cell of this column; the timed loop
    // changes only its Bounds.
    std::unique_ptr<TcvEditViewData> ViewData;
    // The text the bare ExtTextOut pass writes for this column. For the graphic and blob columns
    // it is the label given in MakeColumns, not the editor's value.
    std::string Shown;
};

// The bounds are set to one cell before CreateViewData, so the view data starts at the bench's
// cell size; the draw loop later only moves it.
TBenchColumn ColumnOf(TcvInplaceEdit* Editor, std::string Shown) {
    Editor->SetBounds(0, 0, CellWidth, CellHeight);
    return {&Editor->EditorClass(), Editor->CreateViewData(false), std::move(Shown)};
}

// Sixteen editors, one column each. Each is created with Owner as its owner, so the vector keeps
// only class pointers, view data and shown texts, never the editors themselves.
std::vector<TBenchColumn> MakeColumns(TComponent* Owner) {
    std::vector<TBenchColumn> columns;

    auto* text = new TcvInplaceTextEdit(Owner);
    text->SetEditValue(std::string("城市科技计划 P000123"));
    columns.push_back(ColumnOf(text, "城市科技计划 P000123"));

    auto* memo = new TcvInplaceMemoEdit(Owner);
    memo->SetWordWrap(true);
    const std::string note = "项目备注：一行写不下的说明文字在单元格里折行显示";
    memo->SetEditValue(note);
    columns.push_back(ColumnOf(memo, note));

    auto* date = new TcvInplaceDateEdit(Owner);
    date->SetDate(EncodeDate(2026, 12, 9));
    // Taken from the editor's own Text, so the bare pass writes whatever form the date editor
    // shows.
    columns.push_back(ColumnOf(date, date->Text()));

    auto* currency = new TcvInplaceCurrencyEdit(Owner);
    currency->SetDisplayFormat(",0.00");
    currency->SetEditValue(1234567.5);
    columns.push_back(ColumnOf(currency, "1,234,567.50"));

    auto* check = new TcvInplaceCheckEdit(Owner);
    check->SetCaption("已审核");
    check->SetEditValue(1);
    columns.push_back(ColumnOf(check, "已审核"));

    auto* button = new TcvInplaceButtonEdit(Owner);
    button->Buttons()->Add()->SetKind(bkDown);
    button->SetEditValue(std::string("附件.doc"));
    columns.push_back(ColumnOf(button, "附件.doc"));

    auto* calc = new TcvInplaceCalcEdit(Owner);
    calc->SetEditValue(std::string("12.5"));
    columns.push_back(ColumnOf(calc, "12.5"));

    auto* link = new TcvInplaceHyperLinkEdit(Owner);
    link->SetEditValue(std::string("www.example.cn"));
    columns.push_back(ColumnOf(link, "www.example.cn"));

    auto* spin = new TcvInplaceSpinEdit(Owner);
    spin->SetValue(12);
    columns.push_back(ColumnOf(spin, "12"));

    auto* time = new TcvInplaceTimeEdit(Owner);
    time->SetEditValue(EncodeTime(8, 30, 0, 0));
    columns.push_back(ColumnOf(time, "08:30:00"));

    auto* image = new TcvInplaceImageEdit(Owner);
    image->Values()->Add("1");
    image->Values()->Add("2");
    image->Descriptions()->Add("通过");
    image->Descriptions()->Add("不通过");
    image->SetEditValue(std::string("2"));
    // Value "2" is the second of Values, so its shown text is the second of Descriptions.
    columns.push_back(ColumnOf(image, "不通过"));
    auto* pick = new TcvInplacePickEdit(Owner);
    pick->SetEditValue(std::string("重点科技攻关"));
    columns.push_back(ColumnOf(pick, "重点科技攻关"));
    auto* mru = new TcvInplaceMRUEdit(Owner);
    mru->SetEditValue(std::string("软科学研究"));
    columns.push_back(ColumnOf(mru, "软科学研究"));

    // One 48 x 32 bitmap is serialised once into pictureValue, and both the graphic editor and the
    // picture blob editor are given that same string.
    TPicture picture;
    picture.Bitmap()->SetSize(48, 32);
    std::string pictureValue;
    cvExEdtr::SavePictureToString(&picture, pictureValue);
    auto* graphic = new TcvInplaceGraphicEdit(Owner);
    graphic->SetStretch(true);
    graphic->SetEditValue(pictureValue);
    columns.push_back(ColumnOf(graphic, "(GRAPHIC)"));
    auto* memoBlob = new TcvInplaceBlobEdit(Owner);
    memoBlob->SetEditValue(note);
    columns.push_back(ColumnOf(memoBlob, "(MEMO)"));
    auto* pictureBlob = new TcvInplaceBlobEdit(Owner);
    pictureBlob->SetBlobKind(bkvPicture);
    pictureBlob->SetEditValue(pictureValue);
    columns.push_back(ColumnOf(pictureBlob, "(GRAPHIC)"));
    return columns;
}

// Each side gets this many turns from RunInTurns, and main prints each side's median.
constexpr int Runs = 5;

// Example: Index 1234 gives column 1234 % 10 = 4 and row 123 % 30 = 3, so the rect is {560, 108,
// 700, 144}. Past 300 cells the same positions are painted again.
TRect CellRect(int Index) {
    const int column = Index % Columns, row = Index / Columns % Rows;
    return {column * CellWidth, row * CellHeight, (column + 1) * CellWidth, (row + 1) * CellHeight};
}

// cells_per_s is Cells * 1000 / Ms; for example, 20000 cells in 250 ms gives 80000.
void PrintFigure(const char* Prefix, int Cells, double Ms) {
    std::printf("%scells=%d ms=%.1f cells_per_s=%.0f\n", Prefix, Cells, Ms, Cells * 1000.0 / Ms);
}

} // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for non-numeric text, and negatives are possible, so the count is clamped to at
    // least 1.
    const int cells = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;

    HDC dc = CreateCompatibleDC(nullptr); // first: it brings up the application the fonts need
    // A 32-bit bitmap covering the whole grid is selected into the DC, so all drawing lands in
    // memory. The old bitmap is put back before the bitmap is deleted, as GDI requires.
    HBITMAP bitmap = CreateBitmap(Columns * CellWidth, Rows * CellHeight, 1, 32, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    cvExEdtr::TUnitScope editorsUnit;
    TComponent owner(nullptr);
    std::vector<TBenchColumn> columns = MakeColumns(&owner);

    const auto turns = bench::RunInTurns(
        Runs,
        [&](int) {
            return bench::Milliseconds([&] {
                for (int i = 0; i < cells; ++i) {
                    // Cell i uses column i % 16 but position CellRect(i) on a 10-wide grid. Each
                    // editor's view data therefore keeps moving between different positions,
                    // rather than repainting one fixed spot.
                    TBenchColumn& column = columns[static_cast<size_t>(i) % columns.size()];
                    column.ViewData->Bounds = CellRect(i);
                    column.Class->DrawCell(dc, *column.ViewData, nullptr);
                }
            });
        },
        [&](int) {
            // The DC state is saved and restored around the bare pass, so its font and colours do
            // not carry into the editors' next turn.
            const int saved = SaveDC(dc);
            // The bare texts are drawn in the font carried by the first column's view data (the
            // text editor's).
            SelectObject(dc, columns.front().ViewData->Font);
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            const double ms = bench::Milliseconds([&] {
                for (int i = 0; i < cells; ++i) {
                    const std::string& text = columns[static_cast<size_t>(i) % columns.size()].Shown;
                    const TRect cell = CellRect(i);
                    // ETO_OPAQUE fills the cell with the background colour and ETO_CLIPPED keeps
                    // the text inside the cell. The text starts 2 pixels in from the cell's
                    // top-left corner.
                    ExtTextOut(dc, cell.Left + 2, cell.Top + 2, ETO_CLIPPED | ETO_OPAQUE, &cell, text.c_str(),
                               static_cast<int>(text.size()), nullptr);
                }
            });
            RestoreDC(dc, saved);
            return ms;
        });
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);

    // The editors' side is turns.Ours and is printed first; the bare ExtTextOut side is turns.Peer
    // and is printed second.
    PrintFigure("", cells, bench::Median(turns.Ours));
    PrintFigure("ExtTextOut ", cells, bench::Median(turns.Peer));
    return 0;
}
