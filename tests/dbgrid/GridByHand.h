// A grid used by hand as the desktop delivers it: a click on a row, a wheel
// turn over it, and what its highlight shows.
#pragma once

#include "dbgrid/DBGrid.h"
#include "platform/data/DB.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/testhooks/WmTestHooks.h"

#include <string>
#include <vector>

namespace gridtest {

// A left click on a row's first cell, with Keys (MK_SHIFT, MK_CONTROL) held.
inline void ClickRow(TcvDBGrid* Grid, int Row, WPARAM Keys = 0) {
    const TRect cell = Grid->GetCellRect(Grid->GetRowNode(Row), 0);
    const TPoint origin = Grid->ClientToScreen({0, 0});
    TRect window;
    GetWindowRect(Grid->Handle(), window);
    const TPoint point = {(cell.Left + cell.Right) / 2 + origin.X - window.Left,
                          (cell.Top + cell.Bottom) / 2 + origin.Y - window.Top};
    using platform_ui::test::TMouseEventKind;
    platform_ui::test::SendQtMouse(Grid->Handle(), TMouseEventKind::Press, point, MK_LBUTTON, Keys | MK_LBUTTON);
    platform_ui::test::SendQtMouse(Grid->Handle(), TMouseEventKind::Release, point, MK_LBUTTON, Keys);
    ProcessMessages();
}

// Notches of the wheel towards the user, over the rows.
inline void WheelDown(TcvDBGrid* Grid, int Notches = 1) {
    platform_ui::test::SendQtWheel(Grid->Handle(), {50, 50}, -120 * Notches);
    ProcessMessages();
}

// Column's text of every highlighted record, read on it; the dataset goes back.
inline std::vector<std::string> HighlightedTexts(TcvDBGrid* Grid, const char* Column) {
    TDataSet* data = Grid->GetDataSource()->DataSet();
    const std::string current = data->Bookmark();
    std::vector<std::string> texts;
    for (int i = 0; i < Grid->SelectedCount(); ++i) {
        data->GotoBookmark(Grid->GetSelectedRow(i));
        texts.push_back(data->FieldByName(Column)->AsString());
    }
    data->GotoBookmark(current);
    return texts;
}

} // namespace gridtest
