// Page control, status bar, tool bar and progress bar in the classic look.
#include "platform/ui/ComCtrls.h"

#include "platform/rtl/ScopeGuard.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/private/ButtonLook_p.h"
#include "platform/ui/private/Controls_p.h"

#include <algorithm>

using platform_ui::FontHeight;

namespace {

// Measures the pixel width of text in the given font on a screen device context. DT_CALCRECT grows
// the empty starting rectangle to fit the text, and the old object is selected back before the
// context is released.
int TextWidthOf(TFont* font, const std::string& text, UINT flags = DT_SINGLELINE) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font->Handle());
    TRect r{};
    DrawText(dc, text, &r, flags | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return r.Width();
}

// Draws with a transparent background over whatever is already painted. Disabled text always uses
// clGrayText, whatever color is passed. The rectangle is taken by value, so DrawText can adjust it
// without touching the caller's copy.
void DrawTextIn(TCanvas* canvas, const std::string& text, TRect r, UINT flags, bool enabled, TColor color) {
    HDC dc = canvas->Handle();
    canvas->Refresh();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(enabled ? color : clGrayText));
    DrawText(dc, text, &r, flags);
}

// TabHeight also adds this once to the font height, so it sets the tab's vertical room too.
constexpr int TabPadding = 6;  // on each side of a tab's caption
constexpr int SheetMargin = 4; // between the page frame and a sheet
// The width ButtonPlaces gives separator and divider buttons, whatever FButtonWidth is.
constexpr int SeparatorWidth = 8;

} // namespace

// ---- TTabSheet --------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TScrollingWinControl(AOwner) {
    // The sheet fills the client area that TPageControl::AdjustClientRect leaves below the tabs.
    // It stays hidden until ShowPage makes it the active page.
    SetAlign(alClient);
    SetVisible(false);
}

// Detaching here means the control's page list and active page never keep a pointer to a destroyed
// sheet. RemovePage then shows the next page whose tab is visible.
TTabSheet::~TTabSheet() {
    SetPageControl(nullptr);
}

// The old control drops the sheet first, which may show another of its pages. Then the sheet is
// reparented, and the new control appends it, making it active if it had none. Setting the same
// control again returns early, so the sheet keeps its place instead of moving to the end.
void TTabSheet::SetPageControl(TPageControl* Value) {
    if (FPageControl == Value) return;
    if (FPageControl) FPageControl->RemovePage(this);
    SetParent(Value);
    if (Value) Value->InsertPage(this);
}

// The position in the control's page list gives the tab order.
int TTabSheet::PageIndex() const {
    if (!FPageControl) return -1;
    const auto& pages = FPageControl->FPages;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// The sheet is removed before the index is clamped, so the bound is the count of the other pages.
// Example: three pages, this one first, Value 5: two remain, Value clamps to 2, and the sheet
// becomes last. Negative values put it first. The active page does not change.
void TTabSheet::SetPageIndex(int Value) {
    if (!FPageControl) return;
    auto& pages = FPageControl->FPages;
    std::erase(pages, this);
    Value = std::clamp(Value, 0, static_cast<int>(pages.size()));
    pages.insert(pages.begin() + Value, this);
    FPageControl->Invalidate();
}

// Hiding the active page's tab moves on through SelectNextPage. OnChanging can refuse that, and
// the page then stays active with its tab hidden. With no other visible tab it also stays.
void TTabSheet::SetTabVisible(bool Value) {
    FTabVisible = Value;
    if (FPageControl) {
        if (!Value && FPageControl->ActivePage() == this) FPageControl->SelectNextPage(true);
        FPageControl->Invalidate();
    }
}

// Tab widths depend on captions, so the whole control repaints.
void TTabSheet::TextChanged() {
    if (FPageControl) FPageControl->Invalidate();
}

// ---- TPageControl -----------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
    // Default size is 289 by 193. Being a tab stop lets the arrow keys and the focus rectangle on
    // the active tab come into play.
    FControlStyle += csAcceptsControls;
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
}

// Only the sheets' back pointers are cleared, iterating a copy of the list. Sheets destroyed later
// then do not call RemovePage on this control.
TPageControl::~TPageControl() {
    for (TTabSheet* page : std::vector<TTabSheet*>(FPages))
        page->FPageControl = nullptr;
}

TTabSheet* TPageControl::Pages(int Index) const {
    // Example: Pages(-1) and Pages(PageCount()) both throw.
    if (Index < 0 || Index >= PageCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FPages[static_cast<size_t>(Index)];
}

// Pages are appended in insertion order. A control with no active page shows the new one at once,
// even if its tab is hidden. This fires OnShow but neither OnChanging nor OnChange.
void TPageControl::InsertPage(TTabSheet* Page) {
    FPages.push_back(Page);
    Page->FPageControl = this;
    if (!FActivePage) ShowPage(Page);
    Invalidate();
}

// The active page is hidden without OnHide. Then the first remaining page in list order with a
// visible tab becomes active. If none has one, no page stays active.
void TPageControl::RemovePage(TTabSheet* Page) {
    if (FActivePage == Page) {
        FActivePage = nullptr;
        Page->SetVisible(false);
    }
    std::erase(FPages, Page);
    Page->FPageControl = nullptr;
    if (!FActivePage)
        for (TTabSheet* p : FPages)
            if (p->TabVisible()) {
                ShowPage(p);
                break;
            }
    Invalidate();
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    // This pairs with FreeNotification in SetImages: a freed image list is forgotten instead of
    // being drawn from.
    if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// The old list is unregistered first, so only the current list notifies this control. The control
// repaints because tab widths include the image width.
void TPageControl::SetImages(TCustomImageList* Value) {
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (Value) Value->FreeNotification(this);
    Invalidate();
}

// This returns false only when the focus sat on the old page and leaving it was refused. It never
// asks OnChanging and never fires OnChange; SelectNextPage and clicks do that around it. Passing
// nullptr hides the current page and leaves none active.
bool TPageControl::ShowPage(TTabSheet* Page) {
    if (Page == FActivePage) return true;
    TCustomForm* form = GetParentForm(this);
    if (form && FActivePage && FActivePage->ContainsControl(form->ActiveControl()) && CanFocus()) {
        // The focus leaves while the page still shows, so the exit handlers
        // run on the page they belong to; one that takes the focus back (a
        // refused input) keeps the page.
        SetFocus();
        if (form->ActiveControl() != this) return false;
    }
    // The new page is brought to front, shown and realigned before the old one is hidden. The old
    // page's OnHide fires before the new page's OnShow.
    TTabSheet* old = FActivePage;
    FActivePage = Page;
    if (Page) {
        Page->BringToFront();
        Page->SetVisible(true);
        Realign();
    }
    if (old) {
        old->SetVisible(false);
        Fire(old->OnHide, old);
    }
    Invalidate();
    if (Page) Fire(Page->OnShow, Page);
    return true;
}

// A page belonging to another control is ignored. nullptr is accepted and hides the active page.
// No change events fire.
void TPageControl::SetActivePage(TTabSheet* Page) {
    if (Page && Page->PageControl() != this) return;
    ShowPage(Page);
}

int TPageControl::ActivePageIndex() const {
    return FActivePage ? FActivePage->PageIndex() : -1;
}

// Any index out of range, including -1, leaves no page active. Example:
// SetActivePageIndex(PageCount()) hides the current page.
void TPageControl::SetActivePageIndex(int Value) {
    SetActivePage(Value >= 0 && Value < PageCount() ? Pages(Value) : nullptr);
}

// The flag starts true and goes to the handler by reference; setting it false vetoes the switch.
bool TPageControl::CanChange() {
    bool allow = true;
    Fire(OnChanging, this, allow);
    return allow;
}

void TPageControl::Change() {
    Fire(OnChange, this);
}

// The walk wraps around in either direction and skips hidden tabs and the active page, for at most
// count steps. Example with four pages: active 3 going forward tries 0; active 0 going back tries
// 3. With no active page (-1), forward starts at 0 and backward at the last page. The first
// candidate ends the walk even if CanChange refuses it. Change fires only when ShowPage succeeds.
void TPageControl::SelectNextPage(bool GoForward) {
    const int count = PageCount();
    if (count == 0) return;
    int i = ActivePageIndex();
    for (int n = 0; n < count; ++n) {
        i = GoForward ? (i + 1) % count : (i <= 0 ? count - 1 : i - 1);
        if (Pages(i)->TabVisible() && Pages(i) != FActivePage) {
            if (CanChange() && ShowPage(Pages(i))) Change();
            return;
        }
    }
}

// Example: a 13-pixel font gives 19-pixel tabs.
int TPageControl::TabHeight() {
    return FontHeight(Font()) + TabPadding;
}

// Returns one rectangle per page, in list order, so indexes match FPages; hidden tabs get an empty
// one. Tabs run left to right from (2, 2) in one row without wrapping or clipping. Each is caption
// width plus 12, plus image width and 3 when the control has images and the page an image index.
// Example: a 40-pixel caption without image gives a 52-wide tab, and the next tab starts at x 54.
std::vector<TRect> TPageControl::TabRects() {
    std::vector<TRect> rects;
    int x = 2;
    const int h = TabHeight();
    const int imageWidth = FImages ? FImages->Width() + 3 : 0;
    for (TTabSheet* page : FPages) {
        if (!page->TabVisible()) {
            rects.push_back({});
            continue;
        }
        const int w =
            TextWidthOf(Font(), page->Caption()) + 2 * TabPadding + (page->ImageIndex() >= 0 ? imageWidth : 0);
        rects.push_back(Rect(x, 2, x + w, 2 + h));
        x += w;
    }
    return rects;
}

// All tabs are measured again on each call. A bad index or a hidden tab yields an empty rectangle.
TRect TPageControl::TabRect(int Index) {
    auto rects = TabRects();
    return Index >= 0 && Index < static_cast<int>(rects.size()) ? rects[static_cast<size_t>(Index)] : TRect{};
}

// Sheets start below the tab row at the frame top that Paint uses, inset 4 on every side. Example:
// a 289 by 193 client with 19-pixel tabs leaves (4, 25)-(285, 189).
void TPageControl::AdjustClientRect(TRect& Rect) {
    Rect.Top += TabHeight() + 2;
    InflateRect(Rect, -SheetMargin, -SheetMargin);
}

namespace {

// The right and bottom edges are exclusive, so a one-pixel line has width or height 1.
void DrawLine(HDC dc, int left, int top, int right, int bottom, int sysColor) {
    const TRect line = Rect(left, top, right, bottom);
    FillRect(dc, &line, GetSysColorBrush(sysColor));
}

// A classic tab: light left and top edges, dark right edges, the top corners
// cut by one pixel; open at the bottom.
void DrawTabEdges(HDC dc, const TRect& tab) {
    DrawLine(dc, tab.Left, tab.Top + 2, tab.Left + 1, tab.Bottom, COLOR_BTNHIGHLIGHT);
    DrawLine(dc, tab.Left + 1, tab.Top + 1, tab.Left + 2, tab.Top + 2, COLOR_BTNHIGHLIGHT);
    DrawLine(dc, tab.Left + 2, tab.Top, tab.Right - 2, tab.Top + 1, COLOR_BTNHIGHLIGHT);
    DrawLine(dc, tab.Right - 2, tab.Top + 1, tab.Right - 1, tab.Bottom, COLOR_BTNSHADOW);
    DrawLine(dc, tab.Right - 1, tab.Top + 2, tab.Right, tab.Bottom, COLOR_3DDKSHADOW);
}

} // namespace

// The background and the raised page frame below the tab row are painted first, then the tabs in
// the order built below.
void TPageControl::Paint() {
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    HDC dc = canvas->Handle();
    TRect frame = Rect(0, TabHeight() + 2, r.Right, r.Bottom);
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    const auto rects = TabRects();
    // The selected tab comes last: it stands taller and wider than its
    // neighbours, over the page's top edge, so tab and page are one piece.
    std::vector<size_t> order;
    // If the active page's tab is hidden, no tab is raised.
    for (size_t i = 0; i < FPages.size(); ++i)
        if (!IsRectEmpty(rects[i]) && FPages[i] != FActivePage) order.push_back(i);
    for (size_t i = 0; i < FPages.size(); ++i)
        if (!IsRectEmpty(rects[i]) && FPages[i] == FActivePage) order.push_back(i);
    for (size_t i : order) {
        TRect tab = rects[i];
        const bool active = FPages[i] == FActivePage;
        if (active) {
            // Example: a tab at (54, 2)-(106, 21) with the frame top at 21 becomes (52, 0)-(108,
            // 23). Its body covers the frame's top edge, and it is filled with the background
            // brush set above.
            InflateRect(tab, 2, 0);
            tab.Top -= 2;
            tab.Bottom = frame.Top + 2;
        }
        canvas->FillRect(tab);
        DrawTabEdges(dc, tab);
        TRect text = rects[i];
        // The caption of the raised tab moves up one pixel, with it.
        if (active) OffsetRect(text, 0, -1);
        // The image sits at the left padding, centred vertically. The caption is then centred in
        // what remains after the image width plus 3.
        if (FImages && FPages[i]->ImageIndex() >= 0) {
            FImages->Draw(canvas, text.Left + TabPadding, text.Top + (text.Height() - FImages->Height()) / 2,
                          FPages[i]->ImageIndex(), Enabled());
            text.Left += FImages->Width() + 3;
        }
        DrawTextIn(canvas, FPages[i]->Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled(),
                   Font()->Color());
        // The focus rectangle uses the unraised tab inset by 2, and only on the active tab.
        if (active && Focused()) {
            TRect focus = rects[i];
            InflateRect(focus, -2, -2);
            DrawFocusRect(dc, &focus);
        }
    }
}

void TPageControl::WndProc(TMessage& m) {
    switch (m.Msg) {
    // Asks dialog navigation to pass the arrow keys on as WM_KEYDOWN. The message is answered
    // here, without default handling.
    case WM_GETDLGCODE:
        m.Result = DLGC_WANTARROWS;
        return;
    // Hidden tabs have empty rectangles, which contain no point. A click on the active tab, or a
    // change vetoed by OnChanging, still gives the control the focus. The message then goes on to
    // the default handling.
    case WM_LBUTTONDOWN: {
        TPoint p = PointFromLParam(m.LParam);
        const auto rects = TabRects();
        for (size_t i = 0; i < rects.size(); ++i) {
            if (!PtInRect(rects[i], p)) continue;
            if (FPages[i] != FActivePage && CanChange()) {
                // Refused: the press ends here, the focus where the refusal put it.
                if (!ShowPage(FPages[i])) return;
                Change();
            }
            if (CanFocus()) SetFocus();
            break;
        }
        break;
    }
    case WM_KEYDOWN:
        // Left and right move to the previous or next visible tab, and the key is consumed.
        if (m.WParam == VK_LEFT || m.WParam == VK_RIGHT) {
            SelectNextPage(m.WParam == VK_RIGHT);
            return;
        }
        break;
    case CM_DIALOGKEY: {
        TCustomForm* form = GetParentForm(this);
        const TShiftState shift = KeyboardShiftState();
        // Ctrl+Tab moves forward and Ctrl+Shift+Tab backward, while the control or any control
        // inside it has the focus. A result of 1 marks the key as handled.
        if (m.WParam == VK_TAB && shift.Contains(ssCtrl) &&
            (Focused() || (form && ContainsControl(form->ActiveControl())))) {
            SelectNextPage(!shift.Contains(ssShift));
            m.Result = 1;
            return;
        }
        break;
    }
    // Entering and leaving change the focus rectangle, and a font change changes tab sizes. All
    // three still reach the default handling.
    case CM_ENTER:
    case CM_EXIT:
    case CM_FONTCHANGED:
        Invalidate();
        break;
    default:
        break;
    }
    TCustomControl::WndProc(m);
}

// ---- TStatusBar -------------------------------------------------------------

TStatusPanel::TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

// Equal text returns early, so there is no repaint. SetWidth passes true and the other setters
// false, but TStatusPanels::Update repaints the whole bar whichever item changed.
void TStatusPanel::SetText(const std::string& Value) {
    if (FText == Value) return;
    FText = Value;
    Changed(false);
}

// PanelRect uses this width for every panel except the last.
void TStatusPanel::SetWidth(int Value) {
    FWidth = Value;
    Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
    FBevel = Value;
    Changed(false);
}

// The collection creates TStatusPanel items and keeps the bar, so that any item change can repaint
// it.
TStatusPanels::TStatusPanels(TStatusBar* StatusBar)
    : TCollection(CollectionItemClass<TStatusPanel>()), FStatusBar(StatusBar) {}

TPersistent* TStatusPanels::Owner() const {
    return FStatusBar;
}

void TStatusPanels::Update(TCollectionItem*) {
    FStatusBar->Invalidate();
}

// The panel collection lives as long as the bar and is freed by the defaulted destructor. The bar
// is bottom-aligned and 19 pixels high by default.
TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)) {
    FColor = clBtnFace;
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

// In simple mode the bar draws the simple text across its width instead of the panels, and the
// panels are kept.
void TStatusBar::SetSimplePanel(bool Value) {
    FSimplePanel = Value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const std::string& Value) {
    FSimpleText = Value;
    Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value) {
    FSizeGrip = Value;
    Invalidate();
}

// Panels are laid out from x 0, each with its own width. The last panel takes whatever is left, or
// 0 if the others already overflow. Each leaves a 2-pixel gap on its right and starts at y 2.
// Example: client width 200, panels of 50 and 80: panel 0 gets x 0 to 48, and the last gets width
// 150, x 50 to 198. An index past the end yields an empty rectangle.
TRect TStatusBar::PanelRect(int Index) {
    const TRect client = ClientRect();
    int x = 0;
    for (int i = 0; i < FPanels->Count(); ++i) {
        const bool last = i == FPanels->Count() - 1;
        const int w = last ? std::max(0, client.Right - x) : FPanels->Items(i)->Width();
        if (i == Index) return Rect(x, 2, x + w - 2, client.Bottom);
        x += w;
    }
    return {};
}

void TStatusBar::Paint() {
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    HDC dc = canvas->Handle();
    // DT_NOPREFIX shows an ampersand literally instead of underlining the next letter.
    if (FSimplePanel) {
        TRect text = Rect(2, 2, r.Right, r.Bottom);
        DrawTextIn(canvas, FSimpleText, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, true,
                   Font()->Color());
    } else {
        for (int i = 0; i < FPanels->Count(); ++i) {
            TStatusPanel* panel = FPanels->Items(i);
            TRect pr = PanelRect(i);
            // pbNone draws no edge; pbLowered is sunken, and any other bevel is raised.
            if (panel->Bevel() != pbNone)
                DrawEdge(dc, &pr, panel->Bevel() == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
            TRect text = pr;
            InflateRect(text, -2, -1);
            const UINT align = panel->Alignment() == taCenter         ? DT_CENTER
                               : panel->Alignment() == taRightJustify ? DT_RIGHT
                                                                      : DT_LEFT;
            DrawTextIn(canvas, panel->Text(), text, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, true,
                       Font()->Color());
        }
    }
    // The 14-pixel grip is drawn last, over the bottom-right corner of the last panel.
    if (FSizeGrip) {
        TRect grip = Rect(r.Right - 14, r.Bottom - 14, r.Right, r.Bottom);
        DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
}

// ---- TToolButton ------------------------------------------------------------

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    // Default size is 23 by 22.
    FControlStyle -= csDoubleClicks;
    SetBounds(0, 0, 23, 22);
}

// Only a TToolBar parent counts. On any other parent the button paints without the bar's images,
// captions or flat look.
TToolBar* TToolButton::ToolBar() const {
    return dynamic_cast<TToolBar*>(Parent());
}

// Counts only tool buttons among the bar's controls, in the same order as TToolBar::Buttons.
int TToolButton::Index() const {
    TToolBar* bar = ToolBar();
    if (!bar) return -1;
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (bar->Buttons(i) == this) return i;
    return -1;
}

// Style decides width (separators and dividers are 8 pixels), so the bar lays its buttons out
// again.
void TToolButton::SetStyle(TToolButtonStyle Value) {
    FStyle = Value;
    if (TToolBar* bar = ToolBar()) bar->Realign();
    Invalidate();
}

void TToolButton::SetImageIndex(int Value) {
    FImageIndex = Value;
    Invalidate();
}

// AutoSize only matters for list captions, where ButtonPlaces then uses the exact content width.
void TToolButton::SetAutoSize(bool Value) {
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    if (TToolBar* bar = ToolBar()) bar->Realign();
}

void TToolButton::SetDown(bool Value) {
    if (FDown == Value) return;
    // The last button of a group that may not be all up stays down.
    if (!Value && FGrouped && !FAllowAllUp) return;
    FDown = Value;
    // Neighbours are released through their fields, not through SetDown, so the group rule does
    // not block them and nothing recurses. Each walk stops at the first button that is not a
    // grouped check button. Example: buttons 0 to 4 with 1 to 3 grouped checks: pressing 2
    // releases 1 and 3 and leaves 0 and 4 alone.
    if (Value && FGrouped)
        if (TToolBar* bar = ToolBar()) {
            // A group is the run of grouped check buttons around this one.
            const int me = Index();
            auto release = [&](int i) {
                TToolButton* b = bar->Buttons(i);
                if (!b->FGrouped || b->FStyle != tbsCheck) return false;
                b->FDown = false;
                b->Invalidate();
                return true;
            };
            for (int i = me - 1; i >= 0 && release(i); --i) {
            }
            for (int i = me + 1; i < bar->ButtonCount() && release(i); ++i) {
            }
        }
    Invalidate();
}

// A caption can change a list button's width, so the bar lays out again.
void TToolButton::TextChanged() {
    if (TToolBar* bar = ToolBar()) bar->Realign();
    Invalidate();
}

// A check button is toggled before the base Click runs, so handlers see the new state. A down
// button goes up only if it is ungrouped or its group allows all up. Otherwise SetDown(true) runs,
// which changes nothing for a button already down.
void TToolButton::Click() {
    if (FStyle == tbsCheck) {
        if (FDown && (!FGrouped || FAllowAllUp)) {
            FDown = false;
            Invalidate();
        } else {
            SetDown(true);
        }
    }
    TGraphicControl::Click();
}

// With CheckDefaults set, values already given are kept. The image is taken only when none is set
// (index below 0), and the checked state only when the button is not down.
void TToolButton::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
    TGraphicControl::ActionChange(Sender, CheckDefaults);
    if (auto* action = dynamic_cast<TCustomAction*>(Sender)) {
        if (!CheckDefaults || FImageIndex < 0) SetImageIndex(action->ImageIndex());
        if (FStyle == tbsCheck && (!CheckDefaults || !FDown)) SetDown(action->Checked());
    }
}

// Returns true, meaning draw normally, when there is no bar or no handler. The state flags come
// from the button's tracked look. Shifting the viewport by the button's position maps bar
// coordinates onto the button's context. The guard detaches the context from the bar's canvas and
// restores it even if the handler throws. The handler can clear defaultDraw to skip the default
// painting.
bool TToolButton::CustomDraw(HDC DC) {
    TToolBar* bar = ToolBar();
    if (!bar || !bar->OnCustomDrawButton) return true;
    TCustomDrawState state;
    if (FPressed) state += cdsSelected;
    if (FDown) state += cdsChecked;
    if (FHot) state += cdsHot;
    if (FMarked) state += cdsMarked;
    if (!Enabled()) state += cdsDisabled;
    bool defaultDraw = true;
    // The handler draws in the bar's coordinates, on the bar's canvas.
    const int saved = SaveDC(DC);
    OffsetViewportOrgEx(DC, -Left(), -Top(), nullptr);
    TCanvas* canvas = bar->Canvas();
    canvas->SetHandle(DC);
    canvas->Font()->Assign(bar->Font());
    canvas->Brush()->SetColor(bar->Color());
    TScopeGuard release([&] {
        canvas->SetHandle(nullptr);
        RestoreDC(DC, saved);
    });
    bar->OnCustomDrawButton(bar, this, state, defaultDraw);
    return defaultDraw;
}

void TToolButton::Paint() {
    TToolBar* bar = ToolBar();
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    HDC dc = canvas->Handle();
    if (!CustomDraw(dc)) return;
    canvas->Refresh();
    // Separators paint nothing. A divider is an etched 2-pixel line in the middle.
    if (FStyle == tbsSeparator || FStyle == tbsDivider) {
        if (FStyle == tbsDivider) {
            TRect line = Rect(r.Width() / 2 - 1, 0, r.Width() / 2 + 1, r.Bottom);
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        }
        return;
    }
    const bool flat = bar && bar->Flat();
    // A pressed or checked button is drawn sunk, and its content moves one pixel right and down.
    const bool sunk = FPressed || FDown;
    platform_ui::DrawButtonFace(dc, r, flat, sunk, FHot, Enabled());
    TRect content = r;
    InflateRect(content, -2, -2);
    if (sunk) OffsetRect(content, 1, 1);
    TCustomImageList* images = bar ? bar->Images() : nullptr;
    const bool captions = bar && bar->ShowCaptions();
    if (images && FImageIndex >= 0) {
        int x, y;
        // List layout: the image sits at the left and the caption starts 3 pixels after it.
        if (captions && bar->List()) {
            x = content.Left + 2;
            y = content.Top + (content.Height() - images->Height()) / 2;
            content.Left = x + images->Width() + 3;
        } else if (captions) {
            x = content.Left + (content.Width() - images->Width()) / 2;
            y = content.Top + 1;
            content.Top = y + images->Height() + 1;
        } else {
            x = content.Left + (content.Width() - images->Width()) / 2;
            y = content.Top + (content.Height() - images->Height()) / 2;
        }
        images->Draw(canvas, x, y, FImageIndex, Enabled());
    }
    // DT_END_ELLIPSIS shortens captions too long for the button.
    if (captions)
        DrawTextIn(canvas, Caption(), content,
                   (bar->List() ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, Enabled(),
                   Font()->Color());
}

void TToolButton::WndProc(TMessage& m) {
    const bool spacer = FStyle == tbsSeparator || FStyle == tbsDivider;
    // A change of pressed or hot state repaints the button. Mouse messages to separators and
    // dividers then stop here and never reach the base handling.
    if (platform_ui::TrackButtonLook(m, FPressed, FHot, !spacer)) Invalidate();
    if (spacer && m.Msg >= WM_MOUSEFIRST && m.Msg <= WM_MOUSELAST) return;
    TGraphicControl::WndProc(m);
}

// ---- TToolBar ---------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
    // The bar accepts child controls, is top-aligned and 29 pixels high by default.
    FControlStyle += csAcceptsControls;
    FColor = clBtnFace;
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
}

TToolBar::~TToolBar() = default;

// Other kinds of child control are skipped, so button indexes can differ from control indexes.
int TToolBar::ButtonCount() const {
    int n = 0;
    for (int i = 0; i < ControlCount(); ++i)
        if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
    return n;
}

// Negative indexes never match the counter, so they throw just like indexes past the end.
TToolButton* TToolBar::Buttons(int Index) const {
    int n = 0;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* b = dynamic_cast<TToolButton*>(Controls(i)))
            if (n++ == Index) return b;
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

void TToolBar::SetButtonWidth(int Value) {
    FButtonWidth = Value;
    Realign();
}

void TToolBar::SetButtonHeight(int Value) {
    FButtonHeight = Value;
    Realign();
}

void TToolBar::SetFlat(bool Value) {
    FFlat = Value;
    Invalidate();
}

void TToolBar::SetShowCaptions(bool Value) {
    FShowCaptions = Value;
    Realign();
    Invalidate();
}

void TToolBar::SetList(bool Value) {
    FList = Value;
    Realign();
    Invalidate();
}

void TToolBar::SetWrapable(bool Value) {
    FWrapable = Value;
    Realign();
}

void TToolBar::SetAutoSize(bool Value) {
    FAutoSize = Value;
    Realign();
}

void TToolBar::SetTransparent(bool Value) {
    FTransparent = Value;
    Invalidate();
}

void TToolBar::SetImages(TCustomImageList* Value) {
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (Value) Value->FreeNotification(this);
    Realign();
    Invalidate();
}

// When captions show, a dialog character clicks the first visible, enabled button in order whose
// caption accelerator matches. A result of 1 marks the character as handled.
void TToolBar::WndProc(TMessage& m) {
    if (m.Msg == CM_DIALOGCHAR && FShowCaptions && Enabled() && Showing()) {
        for (int i = 0; i < ButtonCount(); ++i) {
            TToolButton* button = Buttons(i);
            if (button->Visible() && button->Enabled() && IsAccel(static_cast<char32_t>(m.WParam), button->Caption())) {
                button->Click();
                m.Result = 1;
                return;
            }
        }
    }
    TCustomControl::WndProc(m);
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    // This pairs with FreeNotification in SetImages, so a freed image list is dropped.
    if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// Buttons stand left to right in the order they were put on the bar; every
// button of the bar has one height, a caption widens list buttons.
std::vector<std::pair<TToolButton*, TRect>> TToolBar::ButtonPlaces(const TRect& Area, int& Bottom) const {
    // All rows share one height: FButtonHeight, or, with captions under images, enough for image,
    // font and 8. Example: a 16-pixel image and a 13-pixel font give at least 37. Hidden buttons
    // get no place and keep their bounds. Bottom is the last row's top plus that height, so a bar
    // without buttons still reports one row.
    std::vector<std::pair<TToolButton*, TRect>> places;
    int x = Area.Left, y = Area.Top;
    int height = FButtonHeight;
    if (FShowCaptions && !FList) height = std::max(height, (FImages ? FImages->Height() : 0) + FontHeight(Font()) + 8);
    for (int i = 0; i < ControlCount(); ++i) {
        auto* b = dynamic_cast<TToolButton*>(Controls(i));
        if (!b) continue;
        if (!b->Visible()) continue;
        int width = FButtonWidth;
        if (b->Style() == tbsSeparator || b->Style() == tbsDivider) {
            width = SeparatorWidth;
        } else if (FShowCaptions && FList) {
            // Measured in the font the button paints its caption with.
            const int content = (FImages ? FImages->Width() + 3 : 0) + TextWidthOf(b->Font(), b->Caption()) + 10;
            // Example: a 16-pixel image and a 40-pixel caption give 69. AutoSize uses that
            // exactly; otherwise it is at least FButtonWidth.
            width = b->AutoSize() ? content : std::max(FButtonWidth, content);
        }
        // A button only wraps when it is not first in its row, so one wider than the area stands
        // alone. Example: width 100 with 23-pixel buttons: x 0, 23, 46 and 69, then 92 plus 23
        // passes 100, so the fifth starts a new row at y 22.
        if (FWrapable && x > Area.Left && x + width > Area.Right) {
            x = Area.Left;
            y += height;
        }
        places.emplace_back(b, Rect(x, y, x + width, y + height));
        x += width;
    }
    Bottom = y + height;
    return places;
}

bool TToolBar::SizesItsHeight() const {
    // Left, right or client alignment leaves the height to the parent, so AutoSize has effect only
    // with these three.
    return FAutoSize && (Align() == alNone || Align() == alTop || Align() == alBottom);
}

void TToolBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Placed by its parent or by itself, the bar takes the rows' height at the width it gets.
    if (SizesItsHeight()) {
        // Rows are laid out at the client width implied by AWidth; only their bottom is used, so
        // the area has zero height. The height the caller passed is replaced. Example: no frame,
        // width 100, five 23-by-22 buttons: two rows, height 44.
        const int frameWidth = Width() - ClientWidth(), frameHeight = Height() - ClientHeight();
        int bottom = 0;
        ButtonPlaces(Rect(0, 0, AWidth - frameWidth, 0), bottom);
        AHeight = bottom + frameHeight;
    }
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TToolBar::AlignControls(TControl* AControl, TRect& Rect) {
    int bottom = 0;
    for (const auto& [button, place] : ButtonPlaces(Rect, bottom))
        button->SetBoundsRect(place);
    TCustomControl::AlignControls(AControl, Rect);
    // Buttons that came, went or changed may take other rows; their places
    // were just laid out at this width.
    if (SizesItsHeight()) TCustomControl::SetBounds(Left(), Top(), Width(), bottom + Height() - ClientHeight());
}

void TToolBar::Paint() {
    TCanvas* canvas = Canvas();
    // An opaque bar, or one without a parent, is just filled with its color.
    if (!FTransparent || !Parent()) {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(ClientRect());
        return;
    }
    // The parent paints its background and its graphic controls into the
    // bar's image, moved to where the bar lies on it.
    HDC dc = canvas->Handle();
    const int saved = SaveDC(dc);
    TScopeGuard restore([dc, saved] { RestoreDC(dc, saved); });
    OffsetViewportOrgEx(dc, -Left(), -Top(), nullptr);
    Parent()->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    Parent()->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
}

// ---- TProgressBar -----------------------------------------------------------

TProgressBar::TProgressBar(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 150, 16);
}

// Setting either bound re-clamps the position. Example: min 0, max 100, position 80; SetMax(50)
// moves it to 50.
void TProgressBar::SetMin(int Value) {
    FMin = Value;
    SetPosition(FPosition);
    Invalidate();
}

void TProgressBar::SetMax(int Value) {
    FMax = Value;
    SetPosition(FPosition);
    Invalidate();
}

void TProgressBar::SetPosition(int Value) {
    // The upper bound never drops below FMin, which std::clamp requires. With min 10 and max 5,
    // any position becomes 10.
    Value = std::clamp(Value, FMin, std::max(FMin, FMax));
    if (FPosition == Value) return;
    FPosition = Value;
    Invalidate();
}

void TProgressBar::SetSmooth(bool Value) {
    FSmooth = Value;
    Invalidate();
}

void TProgressBar::Paint() {
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(r);
    HDC dc = canvas->Handle();
    // BF_ADJUST shrinks the rectangle inside the edge, and the next line takes one more pixel off.
    // An empty range or no room leaves the bar unfilled.
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    InflateRect(r, -1, -1);
    if (FMax <= FMin || r.Width() <= 0) return;
    // MulDiv scales through a 64-bit intermediate and rounds. Example: width 100, range 0 to 200,
    // position 50 fills 25 pixels.
    const int filled = MulDiv(r.Width(), FPosition - FMin, FMax - FMin);
    HBRUSH brush = GetSysColorBrush(COLOR_HIGHLIGHT);
    if (FSmooth) {
        TRect bar = Rect(r.Left, r.Top, r.Left + filled, r.Bottom);
        FillRect(dc, &bar, brush);
        return;
    }
    // Blocks of about two thirds of the height with a gap of two pixels.
    const int block = std::max(2, r.Height() * 2 / 3);
    for (int x = r.Left; x < r.Left + filled; x += block + 2) {
        TRect b = Rect(x, r.Top, std::min(x + block, r.Left + filled), r.Bottom);
        FillRect(dc, &b, brush);
    }
}
