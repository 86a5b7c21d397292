// A left click on a grid row's first cell as the desktop delivers it, with
// Keys (MK_SHIFT, MK_CONTROL) held.
#pragma once

#include "dbgrid/DBGrid.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/testhooks/WmTestHooks.h"

namespace gridtest {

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

} // namespace gridtest
