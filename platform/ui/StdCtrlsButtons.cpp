// The buttons, check boxes, radio buttons and group boxes: self-painted
// controls that draw the classic look and decide their own clicks.
#include "platform/ui/StdCtrls.h"

#include "platform/ui/Focus.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Input.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/private/ButtonLook_p.h"
#include "platform/ui/private/Controls_p.h"

using namespace platform_ui;

TButtonControl::TButtonControl(TComponent* AOwner) : TCustomControl(AOwner) {
    // Clicks are decided here (button up over the control, space, accelerator).
    FControlStyle -= csClickEvents;
    // TButton::WndProc treats WM_LBUTTONDBLCLK as a press like WM_LBUTTONDOWN, so a fast second
    // click still presses and clicks the button.
    FControlStyle -= csDoubleClicks;
    // This is the colour PaintButton and PaintMarkAndCaption fill the whole client area with
    // before drawing.
    FColor = clBtnFace;
    SetTabStop(true);
}

// The caption is drawn only by Paint, so a text change has to repaint.
void TButtonControl::TextChanged() {
    Invalidate();
}

// Walks this control and every parent: a control inside a disabled container is drawn greyed even
// while its own Enabled is true.
bool TButtonControl::LooksEnabled() const {
    for (const TControl* control = this; control; control = control->Parent())
        if (!control->Enabled()) return false;
    return true;
}

void TButtonControl::DrawCaption(TRect R, UINT Flags) {
    HDC dc = Canvas()->Handle();
    Canvas()->Refresh();
    SetBkMode(dc, TRANSPARENT);
    if (LooksEnabled()) {
        SetTextColor(dc, ColorToRGB(Font()->Color()));
        DrawText(dc, Caption(), &R, Flags);
    } else {
        // Disabled text is drawn twice, first in the highlight colour moved one pixel right and
        // down, then in grey at the real place, which gives the sunken look; for R at (10,5) the
        // highlight copy starts at (11,6).
        TRect shifted = R;
        OffsetRect(shifted, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(dc, Caption(), &shifted, Flags);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawText(dc, Caption(), &R, Flags);
    }
}

void TButtonControl::WndProc(TMessage& m) {
    switch (m.Msg) {
    // Each of these changes the look: focus decides the focus rectangle and the default frame, and
    // enabling and font decide how the caption is drawn; the message still goes on to the base
    // below.
    case CM_ENTER:
    case CM_EXIT:
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
        Invalidate();
        break;
    default:
        break;
    }
    TCustomControl::WndProc(m);
}

// ---- TButton ----------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
    SetBounds(0, 0, 75, 25);
}

// The frame depends on IsActiveDefault, so it is repainted even when the value does not change.
void TButton::SetDefault(bool Value) {
    FDefault = Value;
    Invalidate();
}

// A focused button is always the one Enter would press. The default button is active only while
// the focus is not on another TButton: with the focus in an edit it is active, with the focus on a
// Cancel button it is not. The dynamic_cast also gives null when the focus is in no known control,
// which keeps the default active.
bool TButton::IsActiveDefault() const {
    if (Focused()) return true;
    if (!FDefault) return false;
    // Another button with the focus takes Enter itself.
    return !dynamic_cast<TButton*>(FindControl(GetFocus()));
}

void TButton::Click() {
    // The form's modal result is set before the base Click runs; with mrNone or no parent form
    // only the base Click runs.
    if (TCustomForm* form = GetParentForm(this); form && FModalResult != mrNone) form->SetModalResult(FModalResult);
    TButtonControl::Click();
}

// Fills the client area, draws the frame (heavier when active default and enabled) and gets back
// the inner face, lets Content draw into that face, and draws the focus rectangle last so it lies
// over the content.
void TButton::PaintButton(const std::function<void(const TRect& Face)>& Content) {
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    HDC dc = canvas->Handle();
    const TRect face = platform_ui::DrawPushButtonFrame(dc, r, IsActiveDefault() && Enabled(), FPressed);
    Content(face);
    if (Focused()) platform_ui::DrawPushButtonFocus(dc, face);
}

void TButton::Paint() {
    PaintButton([this](const TRect& face) {
        TRect text = face;
        // Pressed text moves one pixel right and down, so it looks pushed in.
        if (FPressed) OffsetRect(text, 1, 1);
        DrawCaption(text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    });
}

void TButton::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_GETDLGCODE:
        // The flags tell dialog navigation whether this button is now the one that takes Enter;
        // the message ends here without the base.
        m.Result = DLGC_BUTTON | (IsActiveDefault() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        return;
    case CM_DIALOGKEY:
        // Enter counts only for the active default and Escape only for a cancel button, and
        // neither counts with Shift, Ctrl or Alt held or when the button cannot take the focus.
        // m.Result of 1 marks the key as used; otherwise it is left as it came.
        if (((m.WParam == VK_RETURN && IsActiveDefault()) || (m.WParam == VK_ESCAPE && FCancel)) &&
            KeyDataToShiftState(m.LParam).Empty() && CanFocus()) {
            Click();
            m.Result = 1;
        }
        return;
    case CM_DIALOGCHAR:
        // The caption's accelerator clicks at once, without a press state.
        if (IsAccel(static_cast<char32_t>(m.WParam), Caption()) && CanFocus()) {
            Click();
            m.Result = 1;
        }
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Only the pressed look is shown here; the click is decided on the release.
        FPressed = true;
        Invalidate();
        break;
    case WM_LBUTTONUP: {
        // The flag is read before it is cleared, so only a release that follows a press on this
        // button can click.
        const bool wasPressed = FPressed;
        FPressed = false;
        Invalidate();
        TButtonControl::WndProc(m);
        TPoint p = PointFromLParam(m.LParam);
        // A press dragged off the button and released outside the client area does not click.
        if (wasPressed && PtInRect(ClientRect(), p)) Click();
        return;
    }
    case WM_KEYDOWN:
        // Space only shows the pressed look; the click comes on key up.
        if (m.WParam == VK_SPACE) {
            FPressed = true;
            Invalidate();
        }
        break;
    case WM_KEYUP:
        // Requiring FPressed means a space released here after its press went elsewhere does not
        // click.
        if (m.WParam == VK_SPACE && FPressed) {
            FPressed = false;
            Invalidate();
            Click();
        }
        break;
    case CM_EXIT:
        // Leaving the control drops a pending press, so a later key up or button up does not
        // click.
        FPressed = false;
        break;
    default:
        break;
    }
    TButtonControl::WndProc(m);
}

// ---- TCustomCheckBox --------------------------------------------------------

namespace {
constexpr int CheckSize = 13; // the classic check box and radio circle
}

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
    SetBounds(0, 0, 97, 17);
    // Taking the parent's colour makes the filled background blend into the container.
    FParentColor = true;
}

void TCustomCheckBox::SetState(TCheckBoxState Value) {
    // Returning on an equal state means Click fires only on a real change, for changes by code as
    // well as by the user.
    if (FState == Value) return;
    FState = Value;
    Invalidate();
    Click();
}

void TCustomCheckBox::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Invalidate();
}

void TCustomCheckBox::Toggle() {
    // Cycle: unchecked, then grayed if FAllowGrayed, then checked, then unchecked again; without
    // FAllowGrayed it is unchecked and checked only.
    switch (FState) {
    case cbUnchecked:
        SetState(FAllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

// Shared by check boxes and radio buttons. taRightJustify puts the mark at the left with the
// caption after it; any other alignment puts the mark at the right edge. For a client height of 17
// the 13-pixel mark starts at top (17 - 13) / 2 = 2.
void TButtonControl::PaintMarkAndCaption(TAlignment Alignment, UINT MarkState) {
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    HDC dc = canvas->Handle();
    const int top = (r.Height() - CheckSize) / 2;
    const bool left = Alignment == taRightJustify;
    TRect box = left ? Bounds(0, top, CheckSize, CheckSize) : Bounds(r.Right - CheckSize, top, CheckSize, CheckSize);
    DrawFrameControl(dc, &box, DFC_BUTTON, MarkState);
    // A 4-pixel gap lies between mark and caption, so with the mark at the left the text starts at
    // x = 17.
    TRect text = left ? Rect(CheckSize + 4, 0, r.Right, r.Bottom) : Rect(0, 0, r.Right - CheckSize - 4, r.Bottom);
    DrawCaption(text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (Focused()) {
        TRect measure = text;
        // DT_CALCRECT only measures the caption, so the focus rectangle hugs the text with one
        // pixel to spare; for height 17 and text height 13 it runs from y = 1 to y = 16.
        DrawText(dc, Caption(), &measure, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        TRect focus = Rect(text.Left - 1, (r.Height() - measure.Height()) / 2 - 1, text.Left + measure.Width() + 1,
                           (r.Height() + measure.Height()) / 2 + 1);
        DrawFocusRect(dc, &focus);
    }
}

void TCustomCheckBox::Paint() {
    UINT state = DFCS_BUTTONCHECK;
    if (FState != cbUnchecked) state |= DFCS_CHECKED;
    // A grayed box is drawn checked and inactive, the same mark as a disabled checked box.
    if (FState == cbGrayed || !LooksEnabled()) state |= DFCS_INACTIVE;
    PaintMarkAndCaption(FAlignment, state);
}

void TCustomCheckBox::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_GETDLGCODE:
        m.Result = DLGC_BUTTON;
        return;
    case CM_DIALOGCHAR:
        if (IsAccel(static_cast<char32_t>(m.WParam), Caption()) && CanFocus()) {
            // The box is toggled only if the focus really arrived, so a refused focus change
            // leaves the state alone.
            SetFocus();
            if (Focused()) Toggle();
            m.Result = 1;
        }
        return;
    case WM_LBUTTONUP: {
        // The base handles the release first; a release anywhere inside the client area toggles.
        TButtonControl::WndProc(m);
        TPoint p = PointFromLParam(m.LParam);
        if (PtInRect(ClientRect(), p)) Toggle();
        return;
    }
    case WM_KEYUP:
        // Space toggles on key up, so a held key toggles once.
        if (m.WParam == VK_SPACE) Toggle();
        break;
    default:
        break;
    }
    TButtonControl::WndProc(m);
}

// ---- TRadioButton -----------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
    SetBounds(0, 0, 113, 17);
    FParentColor = true;
}

void TRadioButton::SetChecked(bool Value) {
    if (FChecked == Value) return;
    FChecked = Value;
    // Only the checked button of a group is a tab stop, so Tab lands on the choice and the arrows
    // move within the group.
    SetTabStop(Value);
    Invalidate();
    if (!Value) return;
    // Every other TRadioButton with the same parent is unchecked; their recursive calls return
    // early or stop before this loop, because they pass false.
    if (Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* sibling = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); sibling && sibling != this)
                sibling->SetChecked(false);
    // Click fires only when a button becomes checked, never when it is unchecked by a sibling.
    Click();
}

void TRadioButton::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Invalidate();
}

void TRadioButton::Paint() {
    UINT state = DFCS_BUTTONRADIO;
    if (FChecked) state |= DFCS_CHECKED;
    // The check-box grayed state has no counterpart here: only LooksEnabled makes the mark
    // inactive.
    if (!LooksEnabled()) state |= DFCS_INACTIVE;
    PaintMarkAndCaption(FAlignment, state);
}

void TRadioButton::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_GETDLGCODE:
        m.Result = DLGC_BUTTON | DLGC_RADIOBUTTON;
        return;
    case CM_DIALOGCHAR:
        if (IsAccel(static_cast<char32_t>(m.WParam), Caption()) && CanFocus()) {
            SetFocus();
            // SetChecked is called only if the focus really arrived.
            if (Focused()) SetChecked(true);
            m.Result = 1;
        }
        return;
    case WM_LBUTTONUP: {
        TButtonControl::WndProc(m);
        TPoint p = PointFromLParam(m.LParam);
        // A release inside the client area checks the button; releasing on a checked button
        // changes nothing, because SetChecked returns early.
        if (PtInRect(ClientRect(), p)) SetChecked(true);
        return;
    }
    case WM_KEYUP:
        if (m.WParam == VK_SPACE) SetChecked(true);
        break;
    case CM_ENTER:
        // Arrow keys that bring the focus here choose this button, as a dialog does.
        if (GetKeyState(VK_UP) < 0 || GetKeyState(VK_DOWN) < 0 || GetKeyState(VK_LEFT) < 0 || GetKeyState(VK_RIGHT) < 0)
            SetChecked(true);
        break;
    default:
        break;
    }
    TButtonControl::WndProc(m);
}

// ---- TCustomGroupBox --------------------------------------------------------

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
    // csAcceptsControls lets other controls be placed inside the group box.
    FControlStyle += csAcceptsControls;
    SetBounds(0, 0, 185, 105);
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
    // Children start below the caption and 2 pixels in from every side: with a font height of 13 a
    // 185 by 105 box gives a client area from (2,15) to (183,103).
    Rect.Top += FontHeight(Font());
    InflateRect(Rect, -2, -2);
}

void TCustomGroupBox::TextChanged() {
    Invalidate();
}

void TCustomGroupBox::Paint() {
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    HDC dc = canvas->Handle();
    const int h = FontHeight(Font());
    // The frame's top edge lies half a font height down, so the etched line runs through the
    // middle of the caption.
    TRect frame = Rect(0, h / 2, r.Right, r.Bottom);
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (Caption().empty()) return;
    canvas->Refresh();
    // The caption is measured from the origin, moved 8 pixels right and widened by 2; the
    // background rectangle reaches one pixel further left, and filling it in the control's colour
    // hides the etched line behind the text.
    TRect text = Rect(0, 0, 0, 0);
    DrawText(dc, Caption(), &text, DT_SINGLELINE | DT_CALCRECT);
    OffsetRect(text, 8, 0);
    text.Right += 2;
    TRect back = text;
    back.Left -= 1;
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
    FillRect(dc, &back, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    // Only the group box's own Enabled counts here, not its parents' as in LooksEnabled.
    SetTextColor(dc, ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
    DrawText(dc, Caption(), &text, DT_SINGLELINE | DT_LEFT);
}

void TCustomGroupBox::WndProc(TMessage& m) {
    if (m.Msg == CM_DIALOGCHAR) {
        // An accelerator in the caption moves into the group.
        if (IsAccel(static_cast<char32_t>(m.WParam), Caption()) && CanFocus()) {
            // Any other character, or an accelerator that cannot move the focus, goes on to the
            // base.
            SelectNext(nullptr, true, true);
            m.Result = 1;
            return;
        }
    }
    TCustomControl::WndProc(m);
}
