// Menu items, main and popup menus. The main menu's bar is drawn with GDI in
// its form's non-client area; dropped-down and popup menus are Qt menus built
// from the items for the time they show.
#include "platform/ui/Menus.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"
#include "platform/ui/private/ControlHost_p.h"
#include "platform/ui/private/GdiObjects_p.h"
#include "platform/ui/private/MessageQueue_p.h"
#include "platform/ui/private/QtApplication_p.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

#include <algorithm>
#include <map>
#include <optional>

using namespace platform_ui;

// ---- Shortcuts --------------------------------------------------------------

TShortCut ShortCut(Word Key, TShiftState Shift) {
    // The key code keeps only its low byte, and each modifier adds its own flag, so Ctrl+Shift
    // with 'S' gives 'S' | scShift | scCtrl.
    TShortCut result = static_cast<TShortCut>(Key & 0xFF);
    if (Shift.Contains(ssShift)) result |= scShift;
    if (Shift.Contains(ssCtrl)) result |= scCtrl;
    if (Shift.Contains(ssAlt)) result |= scAlt;
    return result;
}

TShortCut ShortCutFromMessage(const TMessage& m) {
    // WParam carries the virtual key; the shift state comes from the key data in LParam.
    return ShortCut(static_cast<Word>(m.WParam), KeyDataToShiftState(m.LParam));
}

std::string ShortCutToText(TShortCut Value) {
    // Only the low byte names the key; the modifier flags are read separately below.
    const Word key = Value & 0xFF;
    std::string name;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        name = std::string(1, static_cast<char>(key));
    else if (key >= VK_F1 && key <= VK_F12)
        name = "F" + std::to_string(key - VK_F1 + 1);
    else {
        // Keys not covered by the letter, digit and F1–F12 ranges are looked up in this table,
        // built once on first use.
        static const std::map<Word, const char*> names = {
            {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
            {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},  {VK_LEFT, "Left"},
            {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"}, {VK_DELETE, "Del"}};
        auto it = names.find(key);
        // An unnamed key yields an empty string even when modifiers are set, so callers show no
        // shortcut text for it.
        if (it == names.end()) return {};
        name = it->second;
    }
    // Modifiers always come out in the order Shift, Ctrl, Alt, so Ctrl+Shift+S reads
    // "Shift+Ctrl+S".
    std::string text;
    if (Value & scShift) text += "Shift+";
    if (Value & scCtrl) text += "Ctrl+";
    if (Value & scAlt) text += "Alt+";
    return text + name;
}

// ---- TMenuItem --------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// The action and the parent drop their links to this item before its sub-items are dealt with.
TMenuItem::~TMenuItem() {
    if (FAction) FAction->UnregisterClient(this);
    // Remove also runs Changed on the parent, so the menu that showed this item redraws.
    if (FParent) FParent->Remove(this);
    // Sub-items owned by someone else stay alive, only unhooked; our own go.
    for (TMenuItem* item : std::vector<TMenuItem*>(FItems)) {
        item->FParent = nullptr;
        if (!item->Owner()) delete item;
    }
}

// Changes bubble up only when the item hangs under a menu's root item; detached items change
// silently.
void TMenuItem::Changed() {
    if (TMenu* menu = GetParentMenu()) menu->MenuChanged();
}

void TMenuItem::SetCaption(const std::string& Value) {
    if (FCaption == Value) return;
    FCaption = Value;
    Changed();
}

void TMenuItem::SetChecked(bool Value) {
    if (FChecked == Value) return;
    // The new state is stored before siblings are unchecked, and Changed runs once for the whole
    // group.
    FChecked = Value;
    // Radio items of one group exclude each other.
    if (Value && FRadioItem && FParent)
        for (TMenuItem* other : FParent->FItems)
            if (other != this && other->FRadioItem && other->FGroupIndex == FGroupIndex) other->FChecked = false;
    Changed();
}

void TMenuItem::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    FEnabled = Value;
    Changed();
}

void TMenuItem::SetVisible(bool Value) {
    if (FVisible == Value) return;
    FVisible = Value;
    Changed();
}

void TMenuItem::SetDefault(bool Value) {
    if (FDefault == Value) return;
    // Turning one item on as default clears the flag on every sibling, itself included, so at most
    // one sibling stays default.
    if (Value && FParent)
        for (TMenuItem* other : FParent->FItems)
            other->FDefault = false;
    FDefault = Value;
    Changed();
}

void TMenuItem::SetGroupIndex(Byte Value) {
    if (FGroupIndex == Value) return;
    FGroupIndex = Value;
    Changed();
}

void TMenuItem::SetImageIndex(int Value) {
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    Changed();
}

void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
    if (FSubMenuImages == Value) return;
    // The free notification is moved to the new list, so Notification can clear the pointer if
    // that list is destroyed.
    if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
    FSubMenuImages = Value;
    if (Value) Value->FreeNotification(this);
    Changed();
}

TBitmap* TMenuItem::Bitmap() {
    // The bitmap is created on first request and lives as long as the item.
    if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
    return FBitmap.get();
}

void TMenuItem::SetAction(TBasicAction* Value) {
    // State is copied from the action only when the link really changed and a new action is set;
    // clearing the action keeps the item's current state.
    if (RelinkAction(FAction, Value, this) && Value) ActionChange(Value);
}

void TMenuItem::ActionChange(TBasicAction* Sender) {
    // Only custom actions carry caption, check and image state; other actions leave the item as it
    // is.
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action) return;
    // The fields are written directly rather than through the setters, so the radio-group and
    // default rules are not applied here, and Changed runs once at the end.
    FCaption = action->Caption();
    FEnabled = action->Enabled();
    FVisible = action->Visible();
    FChecked = action->Checked();
    FHint = action->Hint();
    FShortCut = action->ShortCut();
    FImageIndex = action->ImageIndex();
    Changed();
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // Both links are cleared when the component they point to is being removed, so no stale
    // pointer is used later.
    if (Operation == opRemove && AComponent == FAction) FAction = nullptr;
    if (Operation == opRemove && AComponent == FSubMenuImages) FSubMenuImages = nullptr;
}

TMenuItem* TMenuItem::Items(int Index) const {
    // Out-of-range indexes throw instead of reading past the list, for example Items(3) on a
    // three-item menu.
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[static_cast<size_t>(Index)];
}

int TMenuItem::MenuIndex() const {
    // A detached item reports -1.
    return FParent ? FParent->IndexOf(const_cast<TMenuItem*>(this)) : -1;
}

void TMenuItem::Add(TMenuItem* Item) {
    Insert(Count(), Item);
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
    // An item can have only one parent; it must be removed before it is inserted elsewhere.
    if (Item->FParent) throw EInvalidOperation("Menu inserted twice");
    // The index is clamped, so Insert(99, x) on three items appends and Insert(-1, x) prepends.
    Index = std::clamp(Index, 0, Count());
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    Changed();
}

void TMenuItem::Remove(TMenuItem* Item) {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    // Removing an item that is not a child does nothing and fires no change.
    if (it == FItems.end()) return;
    FItems.erase(it);
    Item->FParent = nullptr;
    Changed();
}

void TMenuItem::Delete(int Index) {
    Remove(Items(Index));
}

void TMenuItem::Clear() {
    // Each child is deleted whatever its owner, and it is removed first so its destructor finds no
    // parent to unhook from.
    while (!FItems.empty()) {
        TMenuItem* item = FItems.back();
        Remove(item);
        delete item;
    }
}

int TMenuItem::IndexOf(TMenuItem* Item) const {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* item = this;
    // Climbs to the top item; only a menu's root item has FMenu set, so a detached subtree gives
    // nullptr.
    while (item->FParent)
        item = item->FParent;
    return item->FMenu;
}

void TMenuItem::Click() {
    if (!FEnabled) return;
    // A disabled item ignores clicks. The action runs only when Fire reports that no OnClick
    // handler took the click.
    if (!Fire(OnClick, this) && FAction) FAction->Execute();
}

// ---- TMenu ------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
    // The root item has no owner and no caption; it exists only to hold the top-level items and to
    // point back to its menu.
    FItems->FMenu = this;
}

TMenu::~TMenu() {
    // The back pointer is cleared before the root item itself is destroyed.
    FItems->FMenu = nullptr;
}

void TMenu::SetImages(TCustomImageList* Value) {
    FImages = Value;
    MenuChanged();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // The image list is compared only by address, as the component now being removed.
    if (AComponent == reinterpret_cast<TComponent*>(FImages)) FImages = nullptr;
    if (AComponent == FMergedMenu) FMergedMenu = nullptr;
}

// Base menus have nothing to redraw; the main menu overrides this to repaint its bar.
void TMenu::MenuChanged() {}

std::vector<TMenuItem*> TMenu::ShownItems() const {
    // Both lists in GroupIndex order; where the merged menu has a group, its
    // items stand in place of ours.
    const std::vector<TMenuItem*>& own = FItems->FItems;
    // An empty list stands in when nothing is merged, so the loop below has one shape.
    const std::vector<TMenuItem*> none;
    const std::vector<TMenuItem*>& merged = FMergedMenu ? FMergedMenu->FItems->FItems : none;
    std::vector<TMenuItem*> result;
    size_t i = 0, j = 0;
    while (i < merged.size() || j < own.size()) {
        // GroupIndex fits in a byte, so 256 marks an exhausted list and never wins the minimum.
        const int mi = i < merged.size() ? merged[i]->GroupIndex() : 256;
        const int oj = j < own.size() ? own[j]->GroupIndex() : 256;
        // Example: own groups 0,1,2 and merged group 1 give own 0, merged 1, own 2, because our
        // group-1 items are skipped once merged ones were taken.
        const int group = std::min(mi, oj);
        if (mi <= oj)
            while (i < merged.size() && merged[i]->GroupIndex() == group)
                result.push_back(merged[i++]);
        else
            while (j < own.size() && own[j]->GroupIndex() == group)
                result.push_back(own[j++]);
        // Both cursors skip everything up to the handled group, which drops the list that lost the
        // group and skips any lower groups out of order.
        while (i < merged.size() && merged[i]->GroupIndex() <= group)
            ++i;
        while (j < own.size() && own[j]->GroupIndex() <= group)
            ++j;
    }
    return result;
}

TMenuItem* TMenu::FindShortCut(TShortCut Value) const {
    // Depth-first over the whole tree, hidden and disabled items included; the first match in
    // shown order wins.
    std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* item) -> TMenuItem* {
        // scNone never matches, so items without a shortcut are never found.
        if (item->ShortCut() == Value && Value != scNone) return item;
        for (TMenuItem* sub : item->FItems)
            if (TMenuItem* found = find(sub)) return found;
        return nullptr;
    };
    for (TMenuItem* item : ShownItems())
        if (TMenuItem* found = find(item)) return found;
    return nullptr;
}

bool TMenu::IsShortCut(TMessage& Message) {
    const TShortCut sc = ShortCutFromMessage(Message);
    TMenuItem* item = FindShortCut(sc);
    if (!item) return false;
    // Parents first, so a handler that fills a sub-menu runs before its item.
    std::vector<TMenuItem*> chain;
    // The chain stops below the root item and holds the path from the top-level item down to the
    // found item.
    for (TMenuItem* p = item; p && p->Parent(); p = p->Parent())
        chain.insert(chain.begin(), p);
    try {
        for (TMenuItem* p : chain) {
            if (auto* action = p->Action()) action->Update();
            // A disabled step still consumes the key; it only stops the handlers below it from
            // running.
            if (!p->Enabled()) return true;
            if (p == item)
                p->Click();
            else
                Fire(p->OnClick, p);
        }
    } catch (const std::exception& e) {
        // A failing handler is reported to the application and the key still counts as handled.
        Application->HandleException(e);
    }
    return true;
}

// ---- Tracking a drop-down ---------------------------------------------------

namespace {

bool IsOwnerDrawn(TMenuItem* item) {
    TMenu* menu = item->GetParentMenu();
    // Owner drawing needs both the menu's flag and a draw hook on the item.
    return menu && menu->OwnerDraw() && item->OnDrawItem;
}

// The picture of an owner-drawn item, drawn by its hook on a bitmap.
QImage DrawnItem(TMenuItem* item, TSize size, bool selected) {
    TBitmap bitmap;
    bitmap.SetSize(size.cx, size.cy);
    TCanvas* canvas = bitmap.Canvas();
    // The background is filled first, so the hook draws over a highlight or menu colour.
    canvas->Brush()->SetColor(selected ? clHighlight : clMenu);
    canvas->FillRect(Rect(0, 0, size.cx, size.cy));
    Fire(item->OnDrawItem, item, canvas, Rect(0, 0, size.cx, size.cy), selected);
    // A bitmap without a handle gives an empty image rather than a failure.
    return bitmap.Handle() ? bitmap.Handle()->image.convertToFormat(QImage::Format_RGB32) : QImage();
}

TSize MeasuredItem(TMenuItem* item) {
    // The default size is what a plain item of that caption would take.
    TBitmap bitmap;
    // The one-pixel bitmap exists only to supply a canvas for measuring text.
    bitmap.SetSize(1, 1);
    // Example: a caption 60 pixels wide starts at 100 by the system menu height; the size left
    // after the hook is what is returned.
    TSize size{bitmap.Canvas()->TextWidth(item->Caption()) + 40, GetSystemMetrics(SM_CYMENU)};
    Fire(item->OnMeasureItem, item, bitmap.Canvas(), size.cx, size.cy);
    return size;
}

// An owner-drawn entry of a dropped-down menu: it shows what the item's
// hook draws, highlighted under the pointer, and chooses the item on release.
class OwnerDrawnEntry : public QWidget {
public:
    OwnerDrawnEntry(TMenuItem* item, QMenu* menu, TMenuItem** chosen)
        : FItem(item), FMenu(menu), FChosen(chosen), FSize(MeasuredItem(item)) {
        // Mouse tracking lets enter and leave repaint the hover highlight.
        setMouseTracking(true);
        setFixedSize(FSize.cx, FSize.cy);
        // A disabled entry paints without the highlight and ignores releases.
        setEnabled(item->Enabled());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // A failing owner-drawn item is reported after Qt's paint, not inside it.
        ReportFailuresLater later;
        // The highlight shows only while the pointer is over an enabled entry.
        RunGuarded([&] { painter.drawImage(0, 0, DrawnItem(FItem, FSize, underMouse() && isEnabled())); });
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (!isEnabled()) return;
        *FChosen = FItem;
        // FMenu is the top-level menu, so closing it ends exec, which returns no mapped action;
        // the caller checks the stored choice first.
        FMenu->close();
    }

private:
    TMenuItem* FItem;
    QMenu* FMenu;
    TMenuItem** FChosen;
    TSize FSize;
};

// The first entry the user can choose, or nullptr.
QAction* FirstChoosable(QMenu& menu) {
    // Sub-menu entries count as choosable; only separators and disabled entries are skipped.
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->isEnabled()) return action;
    return nullptr;
}

// The titles of the bar a drop-down was opened from (screen coordinates),
// which of them is open, and the one the user went on to, if any.
struct BarTitles {
    // Screen and Opens are parallel to the shown items and indexed like them, invisible titles
    // included.
    std::vector<TRect> Screen;
    std::vector<bool> Opens; // the title has a drop-down the user can open
    size_t Open = 0;
    std::optional<size_t> SwitchTo;
};

// While a drop-down of the bar is open, the pointer moved onto another title
// of the bar, or a press on one, opens that title's drop-down instead, as on
// every desktop's menu bar. The open menus hold the pointer, so they see it
// wherever it goes.
class SwitchOnBarTitle : public QObject {
public:
    // The filter sees events for the whole application for exactly as long as this object lives.
    explicit SwitchOnBarTitle(BarTitles& Bar) : FBar(Bar) { QCoreApplication::instance()->installEventFilter(this); }
    ~SwitchOnBarTitle() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress) return false;
        // Only pointer events delivered to a menu are examined.
        if (!qobject_cast<QMenu*>(object)) return false;
        const QPoint p = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        for (size_t i = 0; i < FBar.Screen.size(); ++i) {
            // The open title itself, titles that cannot open, and points outside a title are
            // passed over.
            if (i == FBar.Open || !FBar.Opens[i] || !PtInRect(FBar.Screen[i], Point(p.x(), p.y()))) continue;
            FBar.SwitchTo = i;
            // Every open popup, nested sub-menus included, is closed so the outer exec returns and
            // the caller can open the new title.
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            // The event is swallowed so the closing menu does not act on it.
            return true;
        }
        return false;
    }

private:
    BarTitles& FBar;
};

TMenuItem* TrackWithQt(TMenuItem* parent, TPoint screenPoint, bool selectFirst, BarTitles* bar) {
    EnsureQtApplication();
    // The switching filter exists only for drop-downs opened from a bar.
    std::optional<SwitchOnBarTitle> switching;
    if (bar) switching.emplace(*bar);
    QMenu menu;
    TMenuItem* ownerDrawnChoice = nullptr;
    std::map<QAction*, TMenuItem*> items;
    std::function<void(QMenu*, TMenuItem*)> fill = [&](QMenu* target, TMenuItem* from) {
        for (int i = 0; i < from->Count(); ++i) {
            TMenuItem* item = from->Items(i);
            // Invisible items are left out entirely, separators included.
            if (!item->Visible()) continue;
            if (item->IsLine()) {
                target->addSeparator();
                continue;
            }
            QString text = ToQString(item->Caption());
            // Text after the tab shows as the shortcut column.
            if (item->ShortCut() != scNone) text += "\t" + ToQString(ShortCutToText(item->ShortCut()));
            // Items with children become sub-menus and are never returned as a choice themselves.
            if (item->Count() > 0) {
                QMenu* sub = target->addMenu(text);
                sub->setEnabled(item->Enabled());
                fill(sub, item);
                continue;
            }
            if (IsOwnerDrawn(item)) {
                auto* entry = new QWidgetAction(target);
                // Owner-drawn entries report a choice through ownerDrawnChoice, and they close the
                // top menu even when nested.
                entry->setDefaultWidget(new OwnerDrawnEntry(item, &menu, &ownerDrawnChoice));
                target->addAction(entry);
                continue;
            }
            QAction* action = target->addAction(text);
            action->setEnabled(item->Enabled());
            // Only checked items are made checkable, so unchecked ones show no check box.
            action->setCheckable(item->Checked());
            action->setChecked(item->Checked());
            if (item->Default()) {
                QFont f = action->font();
                f.setBold(true);
                action->setFont(f);
            }
            // Only plain entries are mapped; anything else that exec returns yields nullptr.
            items[action] = item;
        }
    };
    fill(&menu, parent);
    // A menu opened from the keyboard starts on its first item, so Enter
    // chooses it and the arrows move on from there.
    if (selectFirst)
        QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] { menu.setActiveAction(FirstChoosable(menu)); });
    // exec blocks until the menu closes; a dismissal returns nullptr.
    QAction* chosen = menu.exec(QPoint(screenPoint.X, screenPoint.Y));
    if (ownerDrawnChoice) return ownerDrawnChoice;
    auto it = items.find(chosen);
    return it == items.end() ? nullptr : it->second;
}

TMenuTracker& Tracker() {
    // A function-local static, so the tracker exists on first use.
    static TMenuTracker tracker;
    return tracker;
}

TMenuItem* Track(TMenuItem* parent, TPoint screenPoint, bool selectFirst = false, BarTitles* bar = nullptr) {
    CancelCaptureOutside(nullptr);
    // A custom tracker replaces Qt entirely; selectFirst and bar switching are not passed to it.
    if (Tracker()) return Tracker()(parent, screenPoint);
    return TrackWithQt(parent, screenPoint, selectFirst, bar);
}

} // namespace

TMenuTracker SetMenuTracker(TMenuTracker tracker) {
    // The previous tracker is returned so the caller can put it back later.
    TMenuTracker previous = std::move(Tracker());
    Tracker() = std::move(tracker);
    return previous;
}

// ---- TMainMenu --------------------------------------------------------------

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

TMainMenu::~TMainMenu() {
    // The window is detached only if it still shows this menu.
    if (FWindow && FWindow->Menu() == this) FWindow->SetMenu(nullptr);
}

void TMainMenu::Merge(TMainMenu* Menu) {
    // Merging a menu into itself is ignored.
    if (Menu == this) return;
    // The free notification follows the merged menu, so TMenu::Notification clears the pointer if
    // it is destroyed.
    if (FMergedMenu) FMergedMenu->RemoveFreeNotification(this);
    FMergedMenu = Menu;
    if (Menu) Menu->FreeNotification(this);
    MenuChanged();
}

void TMainMenu::Unmerge(TMainMenu* Menu) {
    // Unmerging a menu that is not the merged one does nothing.
    if (!Menu || FMergedMenu != Menu) return;
    Menu->RemoveFreeNotification(this);
    FMergedMenu = nullptr;
    MenuChanged();
}

TMainMenu* TMainMenu::Merged() const {
    // The static cast relies on Merge being the only setter, and it accepts only main menus.
    return static_cast<TMainMenu*>(FMergedMenu);
}

void TMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TMenu::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FWindow) FWindow = nullptr;
}

void TMainMenu::MenuChanged() {
    // Without a window handle there is nothing to redraw yet.
    if (FWindow && FWindow->HandleAllocated()) DrawMenuBar(FWindow->Handle());
}

namespace {
constexpr int MenuItemPadding = 8; // on each side of a caption in the bar
}

std::vector<TRect> TMainMenu::BarItemRects(HDC DC, const TRect& Bar, const std::vector<TMenuItem*>& Items) const {
    std::vector<TRect> rects;
    int x = Bar.Left;
    for (TMenuItem* item : Items) {
        if (!item->Visible()) {
            // Hidden items get an empty rectangle so the result stays indexed like Items.
            rects.push_back({});
            continue;
        }
        TRect r = Rect(0, 0, 0, 0);
        DrawText(DC, item->Caption(), &r, DT_SINGLELINE | DT_CALCRECT);
        // Example: a caption 30 pixels wide takes 46, with 8 on each side.
        int width = r.Width() + 2 * MenuItemPadding;
        if (IsOwnerDrawn(item)) width = MeasuredItem(item).cx;
        // Titles sit side by side from the bar's left edge and stop one pixel above its bottom.
        rects.push_back(Rect(x, Bar.Top, x + width, Bar.Bottom - 1));
        x += width;
    }
    return rects;
}

void TMainMenu::PaintBar(HDC DC, const TRect& Bar, TFont* Font) {
    // Saving the DC state lets RestoreDC undo the font and background-mode changes.
    const int saved = SaveDC(DC);
    TRect fill = Bar;
    FillRect(DC, &fill, GetSysColorBrush(COLOR_MENU));
    SelectObject(DC, Font->Handle());
    SetBkMode(DC, TRANSPARENT);
    const auto items = ShownItems();
    const auto rects = BarItemRects(DC, Bar, items);
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]->Visible()) continue;
        TRect r = rects[i];
        // The title whose drop-down is open is drawn pressed.
        const bool open = items[i] == FOpenItem;
        if (IsOwnerDrawn(items[i])) {
            TCanvas canvas;
            // The window DC is wrapped in a temporary canvas for the hook, then detached before
            // the canvas goes out of scope.
            canvas.SetHandle(DC);
            canvas.Font()->Assign(Font);
            canvas.Brush()->SetColor(clMenu);
            Fire(items[i]->OnDrawItem, items[i], &canvas, r, open);
            canvas.SetHandle(nullptr);
            continue;
        }
        if (open) {
            TRect edge = r;
            DrawEdge(DC, &edge, BDR_SUNKENOUTER, BF_RECT);
            // The pressed look is a sunken edge with the caption moved one pixel down and right.
            OffsetRect(r, 1, 1);
        }
        SetTextColor(DC, GetSysColor(items[i]->Enabled() ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
        DrawText(DC, items[i]->Caption(), &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    RestoreDC(DC, saved);
}

void TMainMenu::ClickBar(HWND Wnd, const TRect& Bar, TPoint WindowPoint, TFont* Font) {
    // A click opens the title under the point, without preselecting a drop-down entry.
    OpenBarItem(Wnd, Bar, Font, false, [&](TMenuItem*, const TRect& r) { return PtInRect(r, WindowPoint); });
}

bool TMainMenu::OpenBarAccelerator(HWND Wnd, const TRect& Bar, char32_t Key, TFont* Font) {
    // False means no title has that accelerator, so the caller may treat the key another way.
    return OpenBarItem(Wnd, Bar, Font, true,
                       [&](TMenuItem* item, const TRect&) { return IsAccel(Key, item->Caption()); });
}

void TMainMenu::SetOpenItem(HWND Wnd, TMenuItem* Item) {
    // SetOpenItem marks which title PaintBar draws as pressed.
    FOpenItem = Item;
    // At once: the drop-down's own loop runs before the next paint would.
    RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

bool TMainMenu::OpenBarItem(HWND Wnd, const TRect& Bar, TFont* Font, bool FromKeyboard,
                            const std::function<bool(TMenuItem*, const TRect&)>& Match) {
    // Title rectangles are measured once with the bar font, in window coordinates, and reused for
    // every title the user switches to.
    HDC dc = GetWindowDC(Wnd);
    SelectObject(dc, Font->Handle());
    const auto items = ShownItems();
    const auto rects = BarItemRects(dc, Bar, items);
    ReleaseDC(Wnd, dc);
    size_t i = 0;
    while (i < items.size() && !(items[i]->Visible() && Match(items[i], rects[i])))
        ++i;
    if (i == items.size()) return false;
    TMenuItem* chosen = nullptr;
    // Only the first drop-down takes the keyboard start; ones reached by switching titles open
    // without a preselected entry.
    for (bool keyboard = FromKeyboard;; keyboard = false) {
        TMenuItem* item = items[i];
        // A disabled title consumes the click or key without opening anything.
        if (!item->Enabled()) return true;
        const bool clicked = Fire(item->OnClick, item); // lets the handler fill the drop-down
        // A title without children acts like a button: the handler or else its action runs, and no
        // drop-down opens.
        if (item->Count() == 0) {
            if (!clicked && item->Action()) item->Action()->Execute();
            return true;
        }
        // Read again for each title: a handler may have moved the window.
        TRect window;
        GetWindowRect(Wnd, window);
        BarTitles bar;
        bar.Open = i;
        for (size_t j = 0; j < items.size(); ++j) {
            TRect title = rects[j];
            OffsetRect(title, window.Left, window.Top);
            bar.Screen.push_back(title);
            bar.Opens.push_back(items[j]->Visible() && items[j]->Enabled() && items[j]->Count() > 0);
        }
        {
            SetOpenItem(Wnd, item);
            struct TClosedAgain {
                TMainMenu* Menu;
                HWND Wnd;
                // The destructor clears the pressed title even if tracking throws.
                ~TClosedAgain() { Menu->SetOpenItem(Wnd, nullptr); }
            } closedAgain{this, Wnd};
            // The drop-down opens at the title's bottom-left corner in screen coordinates.
            chosen = Track(item, Point(window.Left + rects[i].Left, window.Top + rects[i].Bottom), keyboard, &bar);
        }
        // The loop ends on a choice, on a plain dismissal, or when the window is gone.
        if (chosen || !bar.SwitchTo || !IsWindow(Wnd)) break;
        i = *bar.SwitchTo;
    }
    // The chosen item is clicked only after the bar has been drawn unpressed again.
    if (chosen) chosen->Click();
    return true;
}

// Unlike SetOpenItem, this only invalidates, so the repaint waits for the next paint.
bool DrawMenuBar(HWND Wnd) {
    // The bar is in the non-client area.
    return RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// ---- TPopupMenu -------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int X, int Y) {
    // OnPopup runs first so a handler can fill or change the items before they are updated and
    // shown.
    Fire(OnPopup, this);
    // Linked actions bring their items up to date first.
    std::function<void(TMenuItem*)> update = [&](TMenuItem* item) {
        for (int i = 0; i < item->Count(); ++i) {
            if (TBasicAction* action = item->Items(i)->Action()) action->Update();
            update(item->Items(i));
        }
    };
    update(Items());
    // Popups track without a bar, so title switching does not apply; a dismissal clicks nothing.
    if (TMenuItem* chosen = Track(Items(), Point(X, Y))) chosen->Click();
}
