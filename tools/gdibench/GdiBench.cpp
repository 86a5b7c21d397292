// gdibench: short single-line DrawText and ExtTextOut calls, a grid page of them
// (30 rows of 10 cells) into a 32-bit memory bitmap, beside Qt's QPainter::drawText
// of the same texts on an image of the same size, page by page with the two sides
// taken in turns; each figure is the median of the pages. Then one long line
// (a memo's 65,535 characters by default) shortened into a cell by DrawText's
// path and end ellipsis, beside QFontMetrics::elidedText, seven runs in turns.
// Usage: gdibench [pages [characters]]    (QT_QPA_PLATFORM=offscreen without a display)
#include "QtPeer.h"

#include "platform/rtl/Utf8.h"
#include "platform/ui/Gdi.h"
#include "tools/benchsupport/BenchRuns.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A 32-bit memory DC over the whole grid with the program's default font.
class TGridDC {
public:
    explicit TGridDC(const TTextGrid& grid) : FGrid(grid) {
        FDC = CreateCompatibleDC(nullptr);
        FBitmap = CreateBitmap(grid.columns * grid.cellWidth, grid.rows * grid.cellHeight, 1, 32, nullptr);
        FOldBitmap = SelectObject(FDC, FBitmap);
        FOldFont = SelectObject(FDC, GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(FDC, RGB(0, 0, 0));
        SetBkMode(FDC, TRANSPARENT);
    }
    ~TGridDC() {
        SelectObject(FDC, FOldFont);
        SelectObject(FDC, FOldBitmap);
        DeleteObject(FBitmap);
        DeleteDC(FDC);
    }
    TGridDC(const TGridDC&) = delete;
    HDC Handle() const { return FDC; }
    TGridDC& operator=(const TGridDC&) = delete;

    // One pass over every cell: DrawText vertically centred, or ExtTextOut clipped to the cell.
    double Pass(bool extTextOut) {
        RECT all{0, 0, FGrid.columns * FGrid.cellWidth, FGrid.rows * FGrid.cellHeight};
        FillRect(FDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        TEXTMETRIC tm;
        GetTextMetrics(FDC, &tm);
        const double ms = bench::Milliseconds([&] {
            size_t next = 0;
            for (int row = 0; row < FGrid.rows; ++row)
                for (int column = 0; column < FGrid.columns; ++column) {
                    const std::string& text = FGrid.texts[next++ % FGrid.texts.size()];
                    RECT cell{column * FGrid.cellWidth, row * FGrid.cellHeight, (column + 1) * FGrid.cellWidth,
                              (row + 1) * FGrid.cellHeight};
                    if (extTextOut)
                        ExtTextOut(FDC, cell.Left, cell.Top + (FGrid.cellHeight - tm.tmHeight) / 2, ETO_CLIPPED, &cell,
                                   text.c_str(), static_cast<int>(text.size()), nullptr);
                    else
                        DrawText(FDC, text, &cell, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
                }
        });
        return ms / 1000;
    }

private:
    const TTextGrid& FGrid;
    HDC FDC = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOldBitmap = nullptr, FOldFont = nullptr;
};

// A path of `characters` characters: Chinese and Latin folder names, ending
// in a file name.
std::string LongPath(int characters) {
    const char* const folders[] = {"项目资料", "2026", "科技计划", "funding plan", "验收证书", "附件"};
    const std::string file = "/report.txt";
    std::string path;
    int count = 0;
    for (int i = 0;; ++i) {
        const std::string folder = std::string("/") + folders[i % 6];
        const int length = static_cast<int>(Utf8Length(folder));
        if (count + length + static_cast<int>(file.size()) > characters) break;
        path += folder;
        count += length;
    }
    return path + file;
}

// A memo's text of `characters` characters without a path separator.
std::string LongText(int characters) {
    const char* const words[] = {"科技", "项目", "申请书", "funding ", "研究", "，", "plan ", "实施"};
    std::string text;
    int count = 0;
    for (int i = 0;; ++i) {
        const std::string word = words[(i * 7 + i / 3) % 8];
        const int length = static_cast<int>(Utf8Length(word));
        if (count + length > characters) break;
        text += word;
        count += length;
    }
    return text;
}

// Milliseconds of one DrawText of `text` into a single-line cell `width`
// pixels wide.
double ShortenedLine(HDC dc, const std::string& text, UINT ellipsis, int width) {
    RECT cell{0, 0, width, 20};
    return bench::Milliseconds([&] { DrawText(dc, text, &cell, DT_SINGLELINE | DT_NOPREFIX | ellipsis); });
}

void LongLines(HDC dc, int characters) {
    constexpr int Runs = 7;
    constexpr int Cell = 280;
    const std::string path = LongPath(characters), text = LongText(characters);
    const struct {
        const char* Name;
        const std::string& Text;
        UINT Ellipsis;
        TElide Peer;
    } lines[] = {{"path, DT_PATH_ELLIPSIS", path, DT_PATH_ELLIPSIS, TElide::Middle},
                 {"no separator, DT_PATH_ELLIPSIS", text, DT_PATH_ELLIPSIS, TElide::Middle},
                 {"no separator, DT_END_ELLIPSIS", text, DT_END_ELLIPSIS, TElide::End}};
    std::printf("one line of about %d characters into %d pixels, median of %d runs (ms)\n", characters, Cell, Runs);
    for (const auto& line : lines) {
        // A width of its own in each run: DrawText keeps the lines it laid out.
        const auto turns = bench::RunInTurns(
            Runs, [&](int run) { return ShortenedLine(dc, line.Text, line.Ellipsis, Cell + run); },
            [&](int run) { return QtElidedLine(line.Text, line.Peer, Cell + run) * 1000; });
        const double ours = bench::Median(turns.Ours), peer = bench::Median(turns.Peer);
        std::printf("  %-34s %8.1f  Qt elidedText %8.1f  %.2fx\n", line.Name, ours, peer, ours / peer);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    const int characters = argc > 2 ? std::max(1, std::atoi(argv[2])) : 65535;
    TTextGrid grid;
    grid.texts = {"项目名称", "P000123", "1,234.50", "2024-10-15", "张三", "已审核", "Organisation 17", "备注：无"};
    TGridDC dc(grid); // first: it brings up the Qt application the peer's fonts need
    const int calls = grid.rows * grid.columns;

    // Seconds of one page: DrawText and ExtTextOut on our side, the point and
    // the rectangle form on Qt's.
    struct TPage {
        double First = 0, Second = 0;
    };
    const auto turns = bench::RunInTurns(
        pages,
        [&](int) {
            return TPage{dc.Pass(false), dc.Pass(true)};
        },
        [&](int) {
            return TPage{QtTextPass(grid, false), QtTextPass(grid, true)};
        });
    const double drawText = bench::Median(turns.Ours, &TPage::First);
    const double extTextOut = bench::Median(turns.Ours, &TPage::Second);
    const double qtPoint = bench::Median(turns.Peer, &TPage::First);
    const double qtRect = bench::Median(turns.Peer, &TPage::Second);
    auto perCall = [calls](double seconds) { return seconds * 1e6 / calls; };
    std::printf("short single-line text, %d calls a page, median of %d pages (us per call)\n", calls, pages);
    std::printf("  %-34s %8.2f\n", "Qt drawText(point, text)", perCall(qtPoint));
    std::printf("  %-34s %8.2f\n", "Qt drawText(rect, flags, text)", perCall(qtRect));
    std::printf("  %-34s %8.2f  %.2fx Qt point\n", "DrawText DT_SINGLELINE|DT_VCENTER", perCall(drawText),
                drawText / qtPoint);
    std::printf("  %-34s %8.2f  %.2fx Qt point\n", "ExtTextOut ETO_CLIPPED", perCall(extTextOut), extTextOut / qtPoint);
    LongLines(dc.Handle(), characters);
    return 0;
}
