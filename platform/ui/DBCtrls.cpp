// The popup data list reads its rows through its link's record window, as
// the grid does: painting points the link's active record at each row and
// puts it back, so the cursor never moves for drawing. Keys, clicks and drags
// move the cursor and select the record it lands on; the wheel only scrolls.
#include "platform/ui/DBCtrls.h"

#include "platform/data/DB.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/TextWidthBound.h"
#include "platform/ui/private/GdiObjects_p.h"
#include "platform/ui/private/Wheel_p.h"

#include <QFont>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace {

// A row's text as the list draws it.
int TextWidth(const std::string& Text, HDC DC) {
    SIZE size{};
    GetTextExtentPoint32(DC, Text.c_str(), static_cast<int>(Text.size()), &size);
    return size.cx;
}

} // namespace

// The widest text of the list fields over every record of the list. The
// answer stands while the records (ChangeCount tells their change from a
// move), the fields and the font stay, so only the first drop-down after a
// change walks the records; each text's width is kept too, so that walk
// looks only at the texts it has not met before. A walk mostly meets the
// texts of the one before in the same order, so it looks for each first
// where that walk had it next, in memory read in order, and only then in
// the table of all texts. Measuring shapes a text, too dear for every name
// of a long list: a text met for the first time is known by a bound on its
// width, and only the texts whose bound passes the widest measured width
// are measured, the widest bound first, so the answer is what measuring
// every text would give.
class TListTextWidths {
public:
    int Widest(TDataSet* DataSet, const std::vector<TField*>& Fields, TFont* Font);
    // The list's dataset opened or closed, or its fields' look changed.
    void Forget() { FWidest.reset(); }

private:
    struct TWidest {
        TDataSet* DataSet;
        Int64 ChangeCount;
        std::vector<TField*> Fields;
        int Width;
    };
    struct TTextWidth {
        int Width; // measured, or a bound while not Measured
        bool Measured;
        unsigned Walk; // the last walk that met the text
        size_t Place;  // where in that walk's order
    };
    using TTexts = std::unordered_map<std::string, TTextWidth>;

    TTexts::value_type& Find(std::string&& Text, HDC DC, unsigned Walk);
    // The widest of the texts the last walk met, Widest being the widest measured of them.
    int MeasureWidest(int Widest, HDC DC);

    QFont FFont; // the font the widths were taken in, as it measures
    std::unique_ptr<TTextWidthBound> FBound; // for FFont
    TTexts FTexts;
    std::vector<TTexts::value_type*> FOrder; // the texts in the order the last walk met them
    unsigned FWalk = 0;
    size_t FMostMet = 0; // the most texts one walk met
    std::optional<TWidest> FWidest;
};

TListTextWidths::TTexts::value_type& TListTextWidths::Find(std::string&& Text, HDC DC, unsigned Walk) {
    const auto [kept, added] = FTexts.try_emplace(std::move(Text), TTextWidth{0, false, Walk, 0});
    if (added) {
        kept->second.Width = FBound->Bound(kept->first);
        if (kept->second.Width < 0) {
            kept->second.Width = TextWidth(kept->first, DC);
            kept->second.Measured = true;
        }
    }
    return *kept;
}

int TListTextWidths::MeasureWidest(int Widest, HDC DC) {
    std::vector<TTexts::value_type*> open;
    for (TTexts::value_type* kept : FOrder)
        if (!kept->second.Measured && kept->second.Width > Widest) open.push_back(kept);
    const auto narrower = [](const TTexts::value_type* A, const TTexts::value_type* B) {
        return A->second.Width < B->second.Width;
    };
    std::make_heap(open.begin(), open.end(), narrower);
    while (!open.empty() && open.front()->second.Width > Widest) {
        std::pop_heap(open.begin(), open.end(), narrower);
        TTextWidth& width = open.back()->second;
        if (!width.Measured) {
            width.Width = TextWidth(open.back()->first, DC);
            width.Measured = true;
        }
        Widest = std::max(Widest, width.Width);
        open.pop_back();
    }
    return Widest;
}

int TListTextWidths::Widest(TDataSet* DataSet, const std::vector<TField*>& Fields, TFont* Font) {
    const QFont font = platform_ui::QFontOf(Font->Handle());
    if (font != FFont) {
        FOrder.clear();
        FTexts.clear();
        FMostMet = 0;
        FWidest.reset();
        FBound.reset();
        FFont = font;
    }
    // An edit or an insert changes texts before ChangeCount tells of it.
    const bool settled = DataSet->State() == dsBrowse;
    if (settled && FWidest && FWidest->DataSet == DataSet && FWidest->ChangeCount == DataSet->ChangeCount() &&
        FWidest->Fields == Fields)
        return FWidest->Width;
    HDC dc = CreateCompatibleDC(nullptr);
    TScopeGuard release([dc] { DeleteDC(dc); });
    SelectObject(dc, Font->Handle());
    if (!FBound) FBound = std::make_unique<TTextWidthBound>(dc);
    const unsigned walk = ++FWalk;
    int widest = 0;
    std::vector<TTexts::value_type*> order;
    order.reserve(FOrder.size());
    size_t next = 0; // where the last walk's order goes on
    DataSet->ForEachRecord([&] {
        for (TField* field : Fields) {
            std::string text = field->DisplayText();
            TTexts::value_type& kept =
                next < FOrder.size() && FOrder[next]->first == text ? *FOrder[next] : Find(std::move(text), dc, walk);
            // A text the last walk met too takes up its order after it: a
            // record added, edited or gone costs one look-up, not one for
            // every record after it.
            if (kept.second.Walk == walk - 1) next = kept.second.Place + 1;
            kept.second.Walk = walk;
            kept.second.Place = order.size();
            order.push_back(&kept);
            if (kept.second.Measured) widest = std::max(widest, kept.second.Width);
        }
    });
    FOrder = std::move(order);
    widest = MeasureWidest(widest, dc);
    // Texts no record holds any more stay, for a list filtered and then
    // shown whole again, but never more than the most the list has held.
    FMostMet = std::max(FMostMet, FOrder.size());
    if (FTexts.size() > 2 * FMostMet)
        std::erase_if(FTexts, [walk](const auto& kept) { return kept.second.Walk != walk; });
    if (settled)
        FWidest = TWidest{DataSet, DataSet->ChangeCount(), Fields, widest};
    else
        FWidest.reset();
    return widest;
}

class TPopupDataListLink : public TDataLink {
public:
    explicit TPopupDataListLink(TPopupDataList* List) : FList(List) { SetVisualControl(true); }

protected:
    void ActiveChanged() override {
        FList->FTextWidths->Forget();
        FList->ListLinkChanged();
    }
    void LayoutChanged() override {
        TDataLink::LayoutChanged();
        FList->FTextWidths->Forget();
        FList->ListLinkChanged();
    }
    void DataSetChanged() override {
        TDataLink::DataSetChanged();
        FList->UpdateScrollBar();
        FList->Invalidate();
    }
    void DataSetScrolled(Integer Distance) override {
        TDataLink::DataSetScrolled(Distance);
        FList->UpdateScrollBar();
        FList->Invalidate();
    }

private:
    TPopupDataList* FList;
};

namespace {

constexpr int MinRowCount = 1;
constexpr int MaxRowCount = 100;
constexpr int TextMargin = 2;

} // namespace

TPopupDataList::TPopupDataList(TComponent* AOwner)
    : TCustomControl(AOwner), FListLink(std::make_unique<TPopupDataListLink>(this)),
      FTextWidths(std::make_unique<TListTextWidths>()) {
    SetVisible(false);
    FColor = clWindow;
    FParentColor = false;
    UpdateHeight();
}

TPopupDataList::~TPopupDataList() {
    FListLink->SetDataSource(nullptr);
}

TDataSource* TPopupDataList::ListSource() const {
    return FListLink->DataSource();
}

void TPopupDataList::SetListSource(TDataSource* Value) {
    // A drop-down sets its list up each time it opens: the same list costs
    // no search for the key.
    if (Value == ListSource()) return;
    if (ListSource()) ListSource()->RemoveFreeNotification(this);
    FListLink->SetDataSource(Value);
    if (Value) Value->FreeNotification(this);
    ListLinkChanged();
}

void TPopupDataList::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == ListSource()) SetListSource(nullptr);
}

void TPopupDataList::SetKeyField(const std::string& Value) {
    if (Value == FKeyField) return;
    FKeyField = Value;
    ListLinkChanged();
}

void TPopupDataList::SetListField(const std::string& Value) {
    FListField = Value;
    Invalidate();
}

TDataSet* TPopupDataList::ListDataSet() const {
    return FListLink->Active() ? FListLink->DataSet() : nullptr;
}

TField* TPopupDataList::FindKeyField() const {
    TDataSet* dataSet = ListDataSet();
    return dataSet ? dataSet->FindField(FKeyField) : nullptr;
}

std::vector<TField*> TPopupDataList::ListFields() const {
    std::vector<TField*> fields;
    TDataSet* dataSet = ListDataSet();
    if (!dataSet) return fields;
    size_t start = 0;
    while (start <= FListField.size()) {
        const size_t end = std::min(FListField.find(';', start), FListField.size());
        if (TField* field = dataSet->FindField(Trim(FListField.substr(start, end - start)))) fields.push_back(field);
        start = end + 1;
    }
    return fields;
}

void TPopupDataList::SetKeyValue(const Variant& Value) {
    FKeyValue = Value;
    if (TDataSet* dataSet = ListDataSet(); dataSet && FindKeyField() && !Value.IsNull())
        dataSet->Locate(FKeyField, Value, {});
    Invalidate();
}

void TPopupDataList::SelectCurrent() {
    TField* key = FindKeyField();
    if (!key || ListDataSet()->IsEmpty()) return;
    FKeyValue = key->Value();
    Invalidate();
}

void TPopupDataList::SelectRow(int Row) {
    TDataSet* dataSet = ListDataSet();
    if (!dataSet || FListLink->RecordCount() == 0) return;
    Row = std::clamp(Row, 0, FListLink->RecordCount() - 1);
    dataSet->MoveBy(Row - FListLink->ActiveRecord());
    SelectCurrent();
}

void TPopupDataList::ScrollBy(int Distance) {
    TDataSet* dataSet = ListDataSet();
    if (!dataSet || Distance == 0) return;
    // Moving the cursor just past the first or last row shown scrolls the rows.
    if (Distance < 0)
        dataSet->MoveBy(Distance - FListLink->ActiveRecord());
    else
        dataSet->MoveBy(FListLink->RecordCount() - 1 - FListLink->ActiveRecord() + Distance);
}

int TPopupDataList::TopRow() const {
    TDataSet* dataSet = ListDataSet();
    return dataSet ? std::max(0, dataSet->RecNo() - 1 - FListLink->ActiveRecord()) : 0;
}

// The page is the rows shown; with every record in view it covers the range
// and the bar goes.
void TPopupDataList::UpdateScrollBar() {
    if (!HandleAllocated()) return;
    TDataSet* dataSet = ListDataSet();
    TScrollInfo info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = dataSet ? std::max(0, dataSet->RecordCount() - 1) : 0;
    info.nPage = static_cast<UINT>(FRowCount);
    info.nPos = TopRow();
    SetScrollInfo(FHandle, SB_VERT, info, true);
}

void TPopupDataList::SetRowCount(int Value) {
    FRowCount = std::clamp(Value, MinRowCount, MaxRowCount);
    UpdateHeight();
}

int TPopupDataList::RowHeight() {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, Font()->Handle());
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    DeleteDC(dc);
    return metrics.tmHeight + 2;
}

int TPopupDataList::WidthForRows() {
    TDataSet* dataSet = ListDataSet();
    const std::vector<TField*> fields = ListFields();
    if (!dataSet || fields.empty()) return 0;
    // Each column takes an equal share of the row: the widest text sets it.
    const int widest = FTextWidths->Widest(dataSet, fields, Font());
    const int bar = dataSet->RecordCount() > FRowCount ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    return static_cast<int>(fields.size()) * (widest + 2 * TextMargin) + bar + GetBorderSize();
}

int TPopupDataList::GetBorderSize() {
    TCreateParams params;
    CreateParams(params);
    TRect frame{0, 0, 0, 0};
    AdjustWindowRectEx(frame, params.Style, false, params.ExStyle);
    return frame.Height();
}

void TPopupDataList::UpdateHeight() {
    FListLink->SetBufferCount(FRowCount);
    SetHeight(FRowCount * RowHeight() + GetBorderSize());
    UpdateScrollBar();
}

void TPopupDataList::FontChanged() {
    TCustomControl::FontChanged();
    UpdateHeight();
}

void TPopupDataList::ListLinkChanged() {
    FListLink->SetBufferCount(FRowCount);
    if (ListDataSet() && FindKeyField()) SetKeyValue(FKeyValue);
    UpdateScrollBar();
    Invalidate();
}

void TPopupDataList::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    // A top-level window owned by its parent's window: it may reach beyond
    // the parent, and never takes the activation.
    Params.Style = (Params.Style & ~(WS_CHILD | WS_TABSTOP)) | WS_POPUP | WS_BORDER;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    Params.WindowClassStyle |= CS_SAVEBITS;
}

void TPopupDataList::CreateWnd() {
    TCustomControl::CreateWnd();
    UpdateScrollBar();
}

void TPopupDataList::Paint() {
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(client);
    if (!ListDataSet()) return;
    const int rowHeight = RowHeight();
    const std::vector<TField*> fields = ListFields();
    TField* key = FindKeyField();
    const int saved = FListLink->ActiveRecord();
    TScopeGuard restore([&] { FListLink->SetActiveRecord(saved); });
    for (int row = 0; row < FListLink->RecordCount(); ++row) {
        FListLink->SetActiveRecord(row);
        const TRect line{client.Left, row * rowHeight, client.Right, (row + 1) * rowHeight};
        const bool selected = key && !FKeyValue.IsNull() && key->Value() == FKeyValue;
        canvas->Brush()->SetColor(selected ? clHighlight : Color());
        canvas->Font()->SetColor(selected ? clHighlightText : Font()->Color());
        canvas->FillRect(line);
        const int columnWidth = fields.empty() ? 0 : line.Width() / static_cast<int>(fields.size());
        for (size_t column = 0; column < fields.size(); ++column) {
            TRect cell{line.Left + static_cast<int>(column) * columnWidth + TextMargin, line.Top,
                       line.Left + static_cast<int>(column + 1) * columnWidth - TextMargin, line.Bottom};
            DrawText(canvas->Handle(), fields[column]->DisplayText(), &cell,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
}

void TPopupDataList::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    TDataSet* dataSet = ListDataSet();
    if (!dataSet || Shift.Contains(ssAlt)) return;
    const int page = FRowCount - 1;
    switch (Key) {
    case VK_UP:
        dataSet->MoveBy(-1);
        break;
    case VK_DOWN:
        dataSet->MoveBy(1);
        break;
    case VK_PRIOR:
        dataSet->MoveBy(-std::max(1, page));
        break;
    case VK_NEXT:
        dataSet->MoveBy(std::max(1, page));
        break;
    case VK_HOME:
        dataSet->First();
        break;
    case VK_END:
        dataSet->Last();
        break;
    default:
        return;
    }
    SelectCurrent();
    Key = 0;
}

void TPopupDataList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        FTracking = true;
        SelectRow(Y / RowHeight());
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

// While the button is held the row under the pointer is selected; above or
// below the list, the rows scroll one at a time.
void TPopupDataList::MouseMove(TShiftState Shift, int X, int Y) {
    if (FTracking && ListDataSet()) {
        if (Y < 0) {
            ScrollBy(-1);
            SelectRow(0);
        } else if (Y >= ClientHeight()) {
            ScrollBy(1);
            SelectRow(FListLink->RecordCount() - 1);
        } else {
            SelectRow(Y / RowHeight());
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TPopupDataList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) FTracking = false;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TPopupDataList::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_MOUSEACTIVATE:
        m.Result = MA_NOACTIVATE;
        return;
    case WM_MOUSEWHEEL:
        if (!ListDataSet()) break;
        ScrollBy(-platform_ui::WheelRows(FWheelDelta, SmallHi(static_cast<uintptr_t>(m.WParam)), FRowCount));
        m.Result = 1;
        return;
    case WM_VSCROLL: {
        // The scroll bar, and a drop-down passing its wheel on as line scrolls.
        TDataSet* dataSet = ListDataSet();
        if (!dataSet) break;
        switch (LoWord(static_cast<uintptr_t>(m.WParam))) {
        case SB_LINEUP:
            ScrollBy(-1);
            break;
        case SB_LINEDOWN:
            ScrollBy(1);
            break;
        case SB_PAGEUP:
            ScrollBy(-FRowCount);
            break;
        case SB_PAGEDOWN:
            ScrollBy(FRowCount);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            ScrollBy(HiWord(static_cast<uintptr_t>(m.WParam)) - TopRow());
            break;
        case SB_TOP:
            ScrollBy(-TopRow());
            break;
        case SB_BOTTOM:
            ScrollBy(dataSet->RecordCount());
            break;
        default:
            break;
        }
        m.Result = 0;
        return;
    }
    case CM_CANCELMODE:
    case WM_CANCELMODE:
        FTracking = false;
        break;
    default:
        break;
    }
    TCustomControl::WndProc(m);
}
