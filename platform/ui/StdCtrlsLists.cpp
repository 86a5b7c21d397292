// The combo box and the list box: native Qt widgets that keep their items and
// selection in fields while they have no window; an owner-drawn list box
// lends its canvas to each item's measuring and drawing.
#include "platform/ui/StdCtrls.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ListBoxWindow.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/private/ControlHost_p.h"
#include "platform/ui/private/Controls_p.h"
#include "platform/ui/private/StdCtrls_p.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <utility>

using namespace platform_ui;

namespace {

// Runs Put, which fills the box's widget by code: Filling tells the widget's
// signals that no user changed it, and the typing limit is set aside.
void PutByCode(QComboBox* box, bool& Filling, const std::function<void()>& Put) {
    Filling = true;
    // The guard clears Filling even if Put throws, so later user changes are not ignored.
    const TScopeGuard done([&Filling] { Filling = false; });
    PutPastTypingLimit(box->lineEdit(), Put);
}

// A drop-down list with the focus shows it as the platform's own does: its
// text on the selection colour inside a dotted rectangle. The application's
// style draws no mark unless the focus came by a key Qt saw itself, and the
// focus here is the program's own.
class TDropDownListStyle : public QProxyStyle {
public:
    // The proxy gets its own instance of the application's style, made by name, since QProxyStyle
    // takes ownership of the style it wraps and must not own the application's one.
    TDropDownListStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(Option);
        // Only the label of a drop-down list that is not editable and has the focus is drawn
        // differently; every other element goes to the wrapped style unchanged.
        if (Element != CE_ComboBoxLabel || !box || box->editable || !(box->state & State_HasFocus)) {
            QProxyStyle::drawControl(Element, Option, Painter, Widget);
            return;
        }
        const QRect field = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, Widget);
        Painter->fillRect(field, box->palette.brush(QPalette::Highlight));
        QStyleOptionFocusRect focus;
        // Copies the common option data (state, palette, direction, rect) from the combo option
        // before the rectangle and background are set for the focus frame.
        focus.QStyleOption::operator=(*box);
        focus.rect = field;
        focus.backgroundColor = box->palette.color(QPalette::Highlight);
        proxy()->drawPrimitive(PE_FrameFocusRect, &focus, Painter, Widget);
        QStyleOptionComboBox label = *box;
        // The label is drawn with every text role set to the highlighted text colour, so it stays
        // readable on the selection fill.
        for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
            label.palette.setColor(role, box->palette.color(QPalette::HighlightedText));
        QProxyStyle::drawControl(Element, &label, Painter, Widget);
    }
};

// One style for every drop-down list, owned by the application, which outlives them.
QStyle* DropDownListStyle() {
    // The lambda runs only on the first call; the style is then kept for the program and deleted
    // with qApp, so an application object has to exist at that first call.
    static QStyle* style = [] {
        auto* s = new TDropDownListStyle;
        s->setParent(qApp);
        return s;
    }();
    return style;
}

} // namespace

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    FParentColor = false;
    FColor = clWindow;
    FBrush->SetColor(FColor);
    // Every change to the item list goes through ItemsChanged, which keeps the fields or the
    // widget up to date.
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomComboBox::~TCustomComboBox() {
    // The callback is detached before the member list is destroyed, so it can no longer reach
    // ItemsChanged.
    FItems->OnChange = nullptr;
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
    if (FStyle == Value) return;
    FStyle = Value;
    // Whether the widget is editable and which style it uses are settled at creation, so a new
    // style needs a new window.
    RecreateWnd();
}

void TCustomComboBox::FillWidget() {
    auto* box = WidgetAs<QComboBox>(FHandle);
    if (!box) return;
    // Everything below runs with FFilling set, so the activated and text handlers do not take the
    // rebuild for user input.
    PutByCode(box, FFilling, [&] {
        box->clear();
        for (int i = 0; i < FItems->Count(); ++i)
            box->addItem(ToQString(FItems->Get(i)));
        // A stored index beyond the new item count shows no selection.
        box->setCurrentIndex(FItemIndex < FItems->Count() ? FItemIndex : -1);
        // Only the editable styles have a line edit to take the kept text.
        if (FStyle != csDropDownList && box->lineEdit()) box->lineEdit()->setText(ToQString(FText));
    });
}

void TCustomComboBox::ItemsChanged() {
    if (auto* box = WidgetAs<QComboBox>(FHandle)) {
        // Keep the typed text and the selection as far as they still fit.
        FText = GetText();
        FItemIndex = box->currentIndex();
        if (FItemIndex >= FItems->Count()) FItemIndex = -1;
        FillWidget();
    } else if (FItemIndex >= FItems->Count()) {
        FItemIndex = -1;
    }
}

void TCustomComboBox::CreateWindowHandle(const TCreateParams& Params) {
    CreateControlWindow(this, Params, [this](HWND, const TCreateStruct&) -> QWidget* {
        auto* box = new QComboBox;
        // csDropDown and csSimple get a line edit; the list style shows items only and gets the
        // shared focus-drawing style.
        box->setEditable(FStyle == csDropDown || FStyle == csSimple);
        if (!box->isEditable()) box->setStyle(DropDownListStyle());
        // NoInsert keeps Enter from adding typed text to the items.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(FDropDownCount);
        // activated comes only from a user's choice; the index is stored before Click and Select
        // so their handlers read the new value.
        QObject::connect(box, &QComboBox::activated, SignalContext(this), [this](int index) {
            if (FFilling) return;
            RunGuarded([this, index] {
                FItemIndex = index;
                Click();
                Select();
            });
        });
        return box;
    });
    if (auto* box = WidgetAs<QComboBox>(FHandle)) {
        // The new widget takes the items, index and text kept in the fields, possibly saved by
        // SaveWindowState from a window before it.
        FillWidget();
        if (QLineEdit* edit = box->lineEdit()) {
            ShowMaxLength(edit, FMaxLength, luCharacters);
            // textEdited comes only from typing, never from setText, so code changes do not raise
            // Change.
            QObject::connect(edit, &QLineEdit::textEdited, SignalContext(this), [this] {
                if (!FFilling) RunGuarded([this] { Change(); });
            });
            // Qt puts an item the user chose into the line edit through the
            // typing limit, which cuts a long one: it goes in again whole,
            // as an item chosen by code does.
            QObject::connect(box, &QComboBox::currentIndexChanged, SignalContext(this), [this, box, edit](int index) {
                if (!FFilling && index >= 0) PutByCode(box, FFilling, [&] { edit->setText(box->itemText(index)); });
            });
        }
    }
    // Colours are applied after the line edit exists, so it gets them too.
    ShowEditColors(this);
}

void TCustomComboBox::ColorChanged() {
    TWinControl::ColorChanged();
    ShowEditColors(this);
}

void TCustomComboBox::FontChanged() {
    TWinControl::FontChanged();
    ShowEditColors(this);
}

void TCustomComboBox::SaveWindowState() {
    // Keeps the live index and text in the fields so a recreated window gets them back through
    // FillWidget.
    if (auto* box = WidgetAs<QComboBox>(FHandle)) {
        FItemIndex = box->currentIndex();
        FText = GetText();
    }
}

int TCustomComboBox::ItemIndex() const {
    // While the widget exists it, not the field, holds the selection the user made.
    if (auto* box = WidgetAs<QComboBox>(FHandle)) return box->currentIndex();
    return FItemIndex;
}

void TCustomComboBox::SetItemIndex(int Value) {
    // Anything outside the items, including values below -1, means no selection: with three items,
    // 5 becomes -1 and the text becomes empty.
    if (Value < -1 || Value >= FItems->Count()) Value = -1;
    FItemIndex = Value;
    FText = Value >= 0 ? FItems->Get(Value) : std::string();
    if (auto* box = WidgetAs<QComboBox>(FHandle))
        PutByCode(box, FFilling, [&] {
            box->setCurrentIndex(Value);
            // With no selection the line edit is cleared explicitly, so no earlier text stays.
            if (Value < 0 && box->lineEdit()) box->lineEdit()->clear();
        });
}

std::string TCustomComboBox::GetText() const {
    if (auto* box = WidgetAs<QComboBox>(FHandle)) {
        // Editable styles report the typed text; the list style reports the current item's text;
        // without a widget the kept text is used.
        if (box->lineEdit()) return FromQString(box->lineEdit()->text());
        return FromQString(box->currentText());
    }
    return FText;
}

void TCustomComboBox::SetTextBuf(const std::string& Value) {
    // The case rule is applied before matching, so the lookup compares the text as it will be
    // shown.
    const std::string text = ApplyCase(Value, FCharCase);
    const int index = FItems->IndexOf(text);
    if (FStyle == csDropDownList) {
        // The list style shows only items: text that is none selects nothing.
        SetItemIndex(index);
        return;
    }
    FText = text;
    // Editable styles keep text that matches no item, with the index of the matching item if there
    // is one.
    FItemIndex = index;
    if (auto* box = WidgetAs<QComboBox>(FHandle))
        PutByCode(box, FFilling, [&] {
            box->setCurrentIndex(index);
            if (box->lineEdit()) box->lineEdit()->setText(ToQString(text));
        });
}

void TCustomComboBox::SetDropDownCount(int Value) {
    FDropDownCount = Value;
    // The count is kept for later windows and also given to a live one.
    if (auto* box = WidgetAs<QComboBox>(FHandle)) box->setMaxVisibleItems(Value);
}

void TCustomComboBox::SetMaxLength(int Value) {
    FMaxLength = Value;
    // Only editable styles have a line edit to limit; the list style keeps the value for a later
    // window.
    if (auto* box = WidgetAs<QComboBox>(FHandle); box && box->lineEdit())
        ShowMaxLength(box->lineEdit(), Value, luCharacters);
}

bool TCustomComboBox::DroppedDown() const {
    auto* box = WidgetAs<QComboBox>(FHandle);
    // Without a widget or a popup view the list counts as closed.
    return box && box->view() && box->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool Value) {
    auto* box = WidgetAs<QComboBox>(Handle());
    if (!box) return;
    if (Value) {
        // OnDropDown runs before the list shows, so a handler can still change the items;
        // OnCloseUp runs after it hides.
        Fire(OnDropDown, this);
        box->showPopup();
    } else {
        box->hidePopup();
        Fire(OnCloseUp, this);
    }
}

void TCustomComboBox::Clear() {
    FItems->Clear();
    // FItems->Clear already refreshes the widget through ItemsChanged; the index and text are then
    // reset as well.
    SetItemIndex(-1);
    FText.clear();
}

void TCustomComboBox::SelectAll() {
    if (auto* box = WidgetAs<QComboBox>(FHandle); box && box->lineEdit()) box->lineEdit()->selectAll();
}

void TCustomComboBox::Change() {
    Fire(OnChange, this);
}

void TCustomComboBox::Select() {
    // When Fire returns false, OnChange is raised instead.
    if (!Fire(OnSelect, this)) Change();
}

bool TCustomComboBox::PressOpensList(const TMessage& m) const {
    auto* box = WidgetAs<QComboBox>(FHandle);
    if (!box) return false;
    const TPoint p = PointFromLParam(m.LParam);
    const QLineEdit* edit = box->lineEdit();
    // A press off the line edit, on the arrow or anywhere in a list-style box, opens the list; a
    // press on the text goes through at once.
    return !(edit && edit->geometry().contains(p.X, p.Y));
}

void TCustomComboBox::DefaultHandler(TMessage& m) {
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!PressOpensList(m)) break;
        // Qt opens the list on the press and takes the pointer for it: a
        // release Qt has not read yet then goes to the list, and Qt keeps the
        // box as the receiver of the next press anywhere in the window (the
        // click on a tool button after a pick went to the box). The press
        // waits for its release, so Qt has seen the whole click first.
        FHeldPress = m;
        return;
    case WM_LBUTTONUP: {
        // A release with no held press, as after a press on the text, goes on unchanged.
        if (!FHeldPress) break;
        // The held press is cleared before it is replayed, so a release arriving during its
        // handling does not replay it again.
        TMessage press = *std::exchange(FHeldPress, std::nullopt);
        TWinControl::DefaultHandler(press);
        // Handling the press can cost the window its handle, so the release is passed on only
        // while one is still allocated.
        if (HandleAllocated()) TWinControl::DefaultHandler(m);
        return;
    }
    default:
        break;
    }
    TWinControl::DefaultHandler(m);
}

void TCustomComboBox::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_CANCELMODE:
        // A modal loop took the mouse: the press ends without opening the list.
        FHeldPress.reset();
        break;
    case WM_GETDLGCODE:
        // DLGC_HASSETSEL is claimed only where a line edit can select text.
        m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FStyle == csDropDownList ? 0 : DLGC_HASSETSEL);
        // While the list is open every key, Enter and Escape included, goes to it rather than to
        // the dialog's default or cancel button.
        if (DroppedDown()) m.Result |= DLGC_WANTALLKEYS;
        return;
    case WM_CHAR:
        // The character is changed to the set case before the widget sees it, so typed text
        // follows FCharCase.
        m.WParam = ApplyCase(static_cast<char32_t>(m.WParam), FCharCase);
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TWinControl::WndProc(m);
        // Runs after the base has handled the focus change, so the colours match the new focus.
        ShowEditColors(this);
        return;
    default:
        break;
    }
    TWinControl::WndProc(m);
}

// ---- TCustomListBox ---------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TStringList>()), FCanvas(std::make_unique<TCanvas>()) {
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    FParentColor = false;
    FColor = clWindow;
    FBrush->SetColor(FColor);
    FItems->OnChange = [this](TObject*) {
        // A selection beyond the new count is dropped, and the flags follow the count: new items
        // start unselected and removed ones lose their flags.
        if (FItemIndex >= FItems->Count()) FItemIndex = -1;
        FSelection.resize(static_cast<size_t>(FItems->Count()));
        // Owner-drawn styles fill the list box window, the standard style the Qt widget; each fill
        // does nothing when its kind of window is absent.
        if (OwnerDrawn())
            FillWindow();
        else
            FillWidget();
    };
}

TCustomListBox::~TCustomListBox() {
    FItems->OnChange = nullptr;
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
    if (FStyle == Value) return;
    FStyle = Value;
    // The owner-drawn styles use a list box window and the standard one a Qt widget, so a change
    // needs a new window.
    RecreateWnd();
}

void TCustomListBox::SetItemHeight(int Value) {
    // Zero, negative and unchanged heights are ignored.
    if (Value <= 0 || FItemHeight == Value) return;
    FItemHeight = Value;
    if (FStyle == lbOwnerDrawFixed && HandleAllocated())
        SendMessage(FHandle, LB_SETITEMHEIGHT, 0, Value);
    else if (FStyle == lbOwnerDrawVariable)
        FillWindow();
}

void TCustomListBox::SetIntegralHeight(bool Value) {
    if (FIntegralHeight == Value) return;
    FIntegralHeight = Value;
    // Integral height is a creation style of the owner-drawn window, so only that window is
    // rebuilt.
    if (OwnerDrawn()) RecreateWnd();
}

void TCustomListBox::FillWidget() {
    auto* list = WidgetAs<QListWidget>(FHandle);
    if (!list) return;
    // FFilling stops itemSelectionChanged from raising Click while the rows are cleared and added.
    FFilling = true;
    // A widget with no rows has just been created, so the kept FItemIndex is used in place of its
    // empty current row.
    const int current = list->count() ? list->currentRow() : FItemIndex;
    list->clear();
    for (int i = 0; i < FItems->Count(); ++i)
        list->addItem(ToQString(FItems->Get(i)));
    list->setCurrentRow(current < FItems->Count() ? current : -1);
    FFilling = false;
}

// The window measures each item as it is added; selection and top item stay
// as far as they still fit.
void TCustomListBox::FillWindow() {
    if (!HasOwnerDrawnWindow()) return;
    // LB_GETCURSEL gives -1 when nothing is selected.
    const int current = static_cast<int>(SendMessage(FHandle, LB_GETCURSEL, 0, 0));
    const int top = TopIndex();
    SendMessage(FHandle, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < FItems->Count(); ++i)
        SendMessage(FHandle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FItems->Get(i).c_str()));
    // The top item is restored before the selection, and a selection beyond the new count becomes
    // -1.
    SendMessage(FHandle, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    SendMessage(FHandle, LB_SETCURSEL, static_cast<WPARAM>(current < FItems->Count() ? current : -1), 0);
}

void TCustomListBox::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    // The standard style keeps the base parameters, which lead to a Qt widget.
    if (!OwnerDrawn()) return;
    Params.WinClassName = ListBoxWindowClassName;
    // LBS_NOTIFY makes the window report selection changes that arrive here as CN_COMMAND;
    // LBS_HASSTRINGS keeps the item texts in the window.
    Params.Style |= WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS |
                    (FStyle == lbOwnerDrawVariable ? LBS_OWNERDRAWVARIABLE : LBS_OWNERDRAWFIXED) |
                    (FIntegralHeight ? 0 : LBS_NOINTEGRALHEIGHT);
    Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::CreateWindowHandle(const TCreateParams& Params) {
    if (OwnerDrawn()) {
        CreateControlWindow(this, Params);
        // The fixed height is set before the items are added; variable items are measured one by
        // one while FillWindow adds them.
        if (FStyle == lbOwnerDrawFixed) SendMessage(FHandle, LB_SETITEMHEIGHT, 0, FItemHeight);
        FillWindow();
        // FillWindow read the selection from the empty new window, so the kept FItemIndex is set
        // afterwards.
        SendMessage(FHandle, LB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
        return;
    }
    CreateControlWindow(this, Params, [this](HWND, const TCreateStruct&) -> QWidget* {
        auto* list = new QListWidget;
        list->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::SingleSelection);
        // Selection changes raise Click only when they do not come from filling or from code.
        QObject::connect(list, &QListWidget::itemSelectionChanged, SignalContext(this), [this] {
            if (!FFilling) RunGuarded([this] { Click(); });
        });
        return list;
    });
    FillWidget();
    if (auto* list = WidgetAs<QListWidget>(FHandle)) {
        FFilling = true;
        list->setCurrentRow(FItemIndex);
        // The loop stops at the shorter of the widget rows and the kept flags, and FFilling keeps
        // the restored selection from raising Click.
        for (int i = 0; i < list->count() && i < static_cast<int>(FSelection.size()); ++i)
            if (FSelection[static_cast<size_t>(i)]) list->item(i)->setSelected(true);
        FFilling = false;
    }
}

void TCustomListBox::SaveWindowState() {
    // An owner-drawn window keeps just one selection, so only its index is saved.
    if (HasOwnerDrawnWindow()) FItemIndex = static_cast<int>(SendMessage(FHandle, LB_GETCURSEL, 0, 0));
    if (auto* list = WidgetAs<QListWidget>(FHandle)) {
        FItemIndex = list->currentRow();
        FSelection.assign(static_cast<size_t>(list->count()), false);
        for (int i = 0; i < list->count(); ++i)
            FSelection[static_cast<size_t>(i)] = list->item(i)->isSelected();
    }
}

void TCustomListBox::FontChanged() {
    TWinControl::FontChanged();
    // A new font can change item heights, so variable items are measured again.
    if (FStyle == lbOwnerDrawVariable) FillWindow();
}

int TCustomListBox::ItemIndex() const {
    // The owner-drawn window comes first, then the Qt widget, then the kept field.
    if (HasOwnerDrawnWindow()) return static_cast<int>(SendMessage(FHandle, LB_GETCURSEL, 0, 0));
    if (auto* list = WidgetAs<QListWidget>(FHandle)) return list->currentRow();
    return FItemIndex;
}

void TCustomListBox::SetItemIndex(int Value) {
    // Out-of-range values, including those below -1, clear the selection.
    if (Value < -1 || Value >= FItems->Count()) Value = -1;
    FItemIndex = Value;
    if (HasOwnerDrawnWindow()) SendMessage(FHandle, LB_SETCURSEL, static_cast<WPARAM>(Value), 0);
    if (auto* list = WidgetAs<QListWidget>(FHandle)) {
        // FFilling keeps a selection made by code from raising Click.
        FFilling = true;
        list->setCurrentRow(Value);
        FFilling = false;
    }
}

int TCustomListBox::TopIndex() const {
    if (HasOwnerDrawnWindow()) return static_cast<int>(SendMessage(FHandle, LB_GETTOPINDEX, 0, 0));
    // indexAt gives -1 on an empty list, which max turns into 0; without a window the top is 0.
    if (auto* list = WidgetAs<QListWidget>(FHandle)) return std::max(0, list->indexAt(QPoint(0, 0)).row());
    return 0;
}

void TCustomListBox::SetTopIndex(int Value) {
    // The owner-drawn window takes negative values as 0; the Qt widget ignores any index outside
    // its rows.
    if (HasOwnerDrawnWindow()) SendMessage(FHandle, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, Value)), 0);
    if (auto* list = WidgetAs<QListWidget>(FHandle); list && Value >= 0 && Value < list->count())
        list->scrollToItem(list->item(Value), QAbstractItemView::PositionAtTop);
}

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const {
    // Points outside the client area are never on an item.
    if (!PtInRect(ClientRect(), Pos)) return -1;
    int index = -1;
    if (HasOwnerDrawnWindow()) {
        const auto found = static_cast<uintptr_t>(SendMessage(FHandle, LB_ITEMFROMPOINT, 0, PointToLParam(Pos)));
        // A nonzero high word marks a point not on an item, which leaves the index at -1.
        if (HiWord(found) == 0) index = LoWord(found);
    } else if (auto* list = WidgetAs<QListWidget>(FHandle)) {
        // Pos is in list coordinates, and indexAt wants viewport coordinates.
        index = list->indexAt(list->viewport()->mapFrom(list, QPoint(Pos.X, Pos.Y))).row();
    }
    if (index >= 0) return index;
    // With Existing false, a point past the items gives Count(), the place after the last one:
    // with four items, a click below them gives 4.
    return Existing ? -1 : Count();
}

TRect TCustomListBox::ItemRect(int Index) const {
    // An index the widget does not have, or no window at all, gives an empty rectangle.
    TRect r{};
    if (HasOwnerDrawnWindow()) {
        SendMessage(FHandle, LB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r));
    } else if (auto* list = WidgetAs<QListWidget>(FHandle); list && Index >= 0 && Index < list->count()) {
        const QRect item = list->visualItemRect(list->item(Index));
        // The item rectangle is mapped from the viewport to list coordinates, the same ones
        // ItemAtPos takes.
        const QPoint at = list->viewport()->mapTo(list, item.topLeft());
        r = Bounds(at.x(), at.y(), item.width(), item.height());
    }
    return r;
}

void TCustomListBox::SetMultiSelect(bool Value) {
    // The value is kept for the next Qt widget; owner-drawn windows are made without multiple
    // selection.
    FMultiSelect = Value;
    if (auto* list = WidgetAs<QListWidget>(FHandle))
        list->setSelectionMode(Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TCustomListBox::Selected(int Index) const {
    if (Index < 0 || Index >= FItems->Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    // An owner-drawn list box has one selection, so an item is selected only when it is the
    // current one.
    if (OwnerDrawn()) return ItemIndex() == Index;
    if (auto* list = WidgetAs<QListWidget>(FHandle)) return list->item(Index)->isSelected();
    return Index < static_cast<int>(FSelection.size()) && FSelection[static_cast<size_t>(Index)];
}

void TCustomListBox::SetSelected(int Index, bool Value) {
    if (Index < 0 || Index >= FItems->Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    if (OwnerDrawn()) {
        // Selecting makes the item current; deselecting clears the selection only if this item is
        // the current one.
        if (Value)
            SetItemIndex(Index);
        else if (ItemIndex() == Index)
            SetItemIndex(-1);
        return;
    }
    // Keeps the flag so a widget made later shows it, then updates a live widget without raising
    // Click.
    FSelection.resize(static_cast<size_t>(FItems->Count()));
    FSelection[static_cast<size_t>(Index)] = Value;
    if (auto* list = WidgetAs<QListWidget>(FHandle)) {
        FFilling = true;
        list->item(Index)->setSelected(Value);
        FFilling = false;
    }
}

int TCustomListBox::SelCount() const {
    int count = 0;
    // Each call goes through Selected, so every kind of window is counted the same way.
    for (int i = 0; i < FItems->Count(); ++i)
        if (Selected(i)) ++count;
    return count;
}

void TCustomListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
    // When Fire returns true the handler has drawn the item and the default drawing is skipped.
    if (Fire(OnDrawItem, this, Index, Rect, State)) return;
    // The canvas brush and font come from DrawItemMessage, already in highlight colours for a
    // selected item.
    FCanvas->FillRect(Rect);
    if (Index < Count()) FCanvas->TextOut(Rect.Left + 2, Rect.Top, FItems->Get(Index));
}

void TCustomListBox::MeasureItem(int Index, int& Height) {
    // Height arrives as FItemHeight; a handler may change it for this item.
    Fire(OnMeasureItem, this, Index, Height);
}

void TCustomListBox::DrawItemMessage(const DRAWITEMSTRUCT& Draw) {
    const auto state = TOwnerDrawState::FromBits(LoWord(Draw.itemState));
    // The canvas is tied to the item's DC only for this call, with the control's font and colour.
    TCanvasOnDC bound(*FCanvas, Draw.hDC, Font(), Color());
    if (state.Contains(odSelected)) {
        // The highlight colours are set before DrawItem, so both the default drawing and an
        // OnDrawItem handler find them.
        FCanvas->Brush()->SetColor(clHighlight);
        FCanvas->Font()->SetColor(clHighlightText);
    }
    if (static_cast<int>(Draw.itemID) < Count())
        DrawItem(static_cast<int>(Draw.itemID), Draw.rcItem, state);
    else
        FCanvas->FillRect(Draw.rcItem);
    // The focus rectangle is drawn last so no item drawing covers it.
    if (state.Contains(odFocused)) DrawFocusRect(Draw.hDC, &Draw.rcItem);
}

void TCustomListBox::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_GETDLGCODE:
        m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    case CN_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
        int height = FItemHeight;
        // Measuring uses a memory DC compatible with the screen; the canvas is bound in an inner
        // scope so it lets go of the DC before DeleteDC.
        HDC dc = CreateCompatibleDC(nullptr);
        {
            TCanvasOnDC bound(*FCanvas, dc, Font(), Color());
            MeasureItem(static_cast<int>(measure->itemID), height);
        }
        DeleteDC(dc);
        // Zero or negative heights from a handler become 1.
        measure->itemHeight = static_cast<UINT>(std::max(height, 1));
        return;
    }
    case CN_DRAWITEM:
        DrawItemMessage(*reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam));
        return;
    case CN_CTLCOLORLISTBOX:
        // The window paints its background with the control's own brush, so Color is what shows.
        m.Result = reinterpret_cast<LRESULT>(Brush()->Handle());
        return;
    case CN_COMMAND:
        // Only selection changes raise Click; every other command ends here.
        if (HiWord(m.WParam) == LBN_SELCHANGE) Click();
        return;
    default:
        break;
    }
    TWinControl::WndProc(m);
}
