// Grids on shown forms: TGridOnForm puts a TcvDBGrid with columns bound to
// the fields named on a shown form and gives it its data source;
// TShownGrid does so over the fixture's records, TManyRecordsGrid over as
// many plain records as a test asks for; DragThumb drags the real thumb.
#pragma once

#include "dbgrid/DBGrid.h"
#include "tests/dbgrid/GridFixture.h"
#include "tests/platform/ui/WmRecorder.h"

#include "platform/ui/Forms.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"
#include "platform/ui/testhooks/WmTestHooks.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace gridtest {

class TGridOnForm {
public:
    // A grid of Width x Height; Prepare sets it up (inside the form's loading
    // bracket when FromForm) before the form shows and the grid gets Source.
    TGridOnForm(TDataSource* Source, int Width, int Height, std::initializer_list<const char*> Fields,
                const std::function<void(TcvDBGrid&)>& Prepare, bool FromForm = false) {
        TForm* form = nullptr;
        CreateFormInstance(form, nullptr);
        Form.reset(form);
        Form->SetBounds(20, 20, Width + 100, Height + 100);
        std::unique_ptr<TComponentLoading> loading;
        if (FromForm) loading = std::make_unique<TComponentLoading>(Form.get());
        Grid = new TcvDBGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, Width, Height);
        for (const char* name : Fields) {
            TcvDBTreeListColumn* column = Grid->CreateColumn(Grid->GetDefaultColumnClass());
            column->SetBandIndex(0);
            column->SetFieldName(name);
        }
        if (Prepare) Prepare(*Grid);
        loading.reset();
        Form->Show();
        SettleActivation();
        Grid->SetDataSource(Source);
        UpdateWindow(Grid->Handle());
    }

    std::unique_ptr<TForm> Form;
    TcvDBGrid* Grid = nullptr;
};

// The data comes first so that it outlives the grid.
struct TShownGridData {
    explicit TShownGridData(int RowCount) : Data(RowCount) {}
    TGridData Data;
};

class TShownGrid : public TShownGridData, public TGridOnForm {
public:
    TShownGrid(int RowCount, int Height, std::initializer_list<const char*> Fields,
               const std::function<void(TcvDBGrid&)>& Prepare = {})
        : TShownGridData(RowCount), TGridOnForm(Data.Source.get(), 400, Height, Fields, Prepare) {}

    void VScroll(int Code, int Position = 0) {
        SendMessage(Grid->Handle(), WM_VSCROLL, WPARAM(Code) | WPARAM(Position) << 16, 0);
    }
};

// RowCount records of T (ID, Name "name<ID>", Qty = ID mod 10) that SQLite
// makes itself, so a hundred thousand take a moment; first, to outlive the grid.
struct TManyRecordsData {
    explicit TManyRecordsData(int RowCount)
        : Data("many.mdb",
               "create table T (ID integer primary key, Name varchar(20), Qty integer);"
               "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                   std::to_string(RowCount) + ") insert into T select i, 'name' || i, i % 10 from n;",
               "select * from T order by ID") {}
    TScratchQuery Data;
};

// A shown grid with columns ID, Name and Qty over those records.
class TManyRecordsGrid : public TManyRecordsData, public TGridOnForm {
public:
    explicit TManyRecordsGrid(int RowCount, const std::function<void(TcvDBGrid&)>& Prepare = {})
        : TManyRecordsData(RowCount), TGridOnForm(Data.Source.get(), 400, 200, {"ID", "Name", "Qty"}, Prepare) {}
};

// On the thumb of a list at its first record (just below the up arrow; a
// thumb is at least 8 pixels long), in window coordinates.
inline int ThumbAtTopY() {
    return GetSystemMetrics(SM_CXVSCROLL) + 6;
}

// A drag of the vertical scroll bar's thumb as the desktop delivers it: the
// press at FromY runs the bar's loop, which reads the moves by Step pixels
// down to ToY and the release there, all queued before it.
inline void DragThumb(TcvDBGrid* Grid, int FromY, int ToY, int Step) {
    using platform_ui::test::PostQtMouse;
    using platform_ui::test::TMouseEventKind;
    TRect window;
    GetWindowRect(Grid->Handle(), window);
    const int x = window.Width() - GetSystemMetrics(SM_CXVSCROLL) / 2 - 2;
    for (int y = FromY + Step; y < ToY; y += Step)
        PostQtMouse(Grid->Handle(), TMouseEventKind::Move, {x, y}, 0, MK_LBUTTON);
    PostQtMouse(Grid->Handle(), TMouseEventKind::Move, {x, ToY}, 0, MK_LBUTTON);
    PostQtMouse(Grid->Handle(), TMouseEventKind::Release, {x, ToY}, MK_LBUTTON, 0);
    platform_ui::test::SendQtMouse(Grid->Handle(), TMouseEventKind::Press, {x, FromY}, MK_LBUTTON, MK_LBUTTON);
    ProcessMessages();
}

} // namespace gridtest
