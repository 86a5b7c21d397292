// The calculator keypad: the key table, the arithmetic of one key, the
// keyboard and mouse mapped onto keys, the layout derived from the client
// size and the painting of the keys in their three styles.
#include "editors/Calculator.h"

#include "editors/EditorTexts.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// TColor keeps red in its low byte, so 0x000080 is dark red and 0xFF0000 is blue.
constexpr TColor DarkRed = 0x000080;
constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;
constexpr TColor Navy = 0x800000;

// The base key height and the base client size that the constructor lays out.
constexpr int BaseButtonHeight = 22;
constexpr int BaseCalcWidth = 207;
constexpr int BaseCalcHeight = 137;

// MulDiv rounded, as the layout's proportions are.
int Scale(int Value, int Numerator, int Denominator) {
    // The product is taken in double, so Value * Numerator cannot overflow an int; std::lround
    // rounds halves away from zero.
    return static_cast<int>(std::lround(static_cast<double>(Value) * Numerator / Denominator));
}

// Only the four binary operators count; "%" and "=" do not.
bool IsArithmetic(int Key) {
    return Key == cbDivide || Key == cbMultiply || Key == cbSubtract || Key == cbAdd;
}

} // namespace

// The caption table is indexed by key constant, so its order must follow the key numbering, and
// cbNone is both the count of keys and the "no key" value. Each key starts with its caption and
// colour, and its other members are empty or false.
TCustomcvCalculator::TCustomcvCalculator(TComponent* AOwner) : TcvInplacePopupControl(AOwner) {
    const struct {
        const char* Caption;
        TColor Color;
    } table[cbNone] = {
        {"Back", DarkRed}, {"CE", DarkRed}, {"C", DarkRed}, {"MC", Red},  {"MR", Red},    {"MS", Red},
        {"M+", Red},       {"0", Blue},     {"1", Blue},    {"2", Blue},  {"3", Blue},    {"4", Blue},
        {"5", Blue},       {"6", Blue},     {"7", Blue},    {"8", Blue},  {"9", Blue},    {"+/-", Blue},
        {",", Blue},       {"/", Red},      {"*", Red},     {"-", Red},   {"+", Red},     {"sqrt", Navy},
        {"%", Navy},       {"1/x", Navy},   {"=", Red},
    };
    for (int i = 0; i < cbNone; ++i)
        FKeys[static_cast<size_t>(i)] = {table[i].Caption, table[i].Color, {}, false, false};
    SetBounds(Left(), Top(), BaseCalcWidth, BaseCalcHeight);
    SetColor(clBtnFace);
    SetParentColor(false);
    SetTabStop(true);
    SetControlStyle(ControlStyle() + csOpaque);
    // Laid out directly for the base size so every key has a rectangle before any window or
    // WM_SIZE exists.
    Layout(BaseCalcWidth, BaseCalcHeight);
}

// Each setter returns early when nothing changes. Style and frame changes only need a repaint.
void TCustomcvCalculator::SetButtonStyle(TcvButtonStyle Value) {
    if (FButtonStyle == Value) return;
    FButtonStyle = Value;
    Invalidate();
}

void TCustomcvCalculator::SetCalcBorderStyle(int Value) {
    if (FCalcBorderStyle == Value) return;
    FCalcBorderStyle = Value;
    // The border style is read only by CreateParams, so the window has to be recreated for it to
    // take effect.
    RecreateWnd();
}

void TCustomcvCalculator::SetShowButtonFrame(bool Value) {
    if (FShowButtonFrame == Value) return;
    FShowButtonFrame = Value;
    Invalidate();
}

void TCustomcvCalculator::SetShowFocusRect(bool Value) {
    if (FShowFocusRect == Value) return;
    FShowFocusRect = Value;
    Invalidate();
}

// ---- Display and arithmetic ---------------------------------------------------

std::string TCustomcvCalculator::Display() {
    // The text itself is kept by GetDisplayText and SetDisplayText; this class only reads and
    // writes through them.
    std::string text;
    GetDisplayText(text);
    return text;
}

void TCustomcvCalculator::SetDisplay(const std::string& Text) {
    // Unchanged text is not written again, so OnDisplayChange fires only on real changes.
    if (Display() == Text) return;
    SetDisplayText(Text);
    Fire(OnDisplayChange, this);
}

long double TCustomcvCalculator::GetValue() {
    // In the error state the display holds SCalculatorError, so the value is taken as 0 instead of
    // being parsed.
    if (FState == csError) return 0;
    // An empty display, or one that is no number (a host's own text), reads as 0.
    double value = 0;
    // The display is parsed into a double, so results carry double precision even though long
    // double is returned.
    return TryStrToFloat(Trim(Display()), value) ? value : 0;
}

void TCustomcvCalculator::SetValue(long double Value) {
    // Past the range of a double there is no number to show, and one shown
    // as text would read back as 0 and be computed on.
    const double value = static_cast<double>(Value);
    if (!std::isfinite(value)) return Error();
    // At least two significant digits are shown, even when FPrecision is 0 or 1.
    SetDisplay(FloatToStrF(value, ffGeneral, std::max(2, FPrecision), 0));
}

// FState is set to csResult so the next digit starts a new number, and FLastOperator is set to "="
// so any pending operation is dropped. The memory is kept.
void TCustomcvCalculator::Clear() {
    FState = csResult;
    SetValue(0);
    FLastOperator = cbEqual;
}

// The error state is left only through CE or C; any other key calls this again, so the beep and
// OnError repeat.
void TCustomcvCalculator::Error() {
    FState = csError;
    SetDisplay(SCalculatorError);
    if (FBeepOnError) MessageBeep(0);
    Fire(OnError, this);
}

// The display is copied exactly as shown, including the error text.
void TCustomcvCalculator::Copy() {
    Clipboard()->SetAsText(Display());
}

void TCustomcvCalculator::Paste() {
    const std::string text =
        Trim(StringReplace(Clipboard()->AsText(), FormatSettings.CurrencyString, "", {rfReplaceAll}));
    double value = 0;
    // Empty or non-numeric clipboard text leaves the calculator untouched.
    if (text.empty() || !TryStrToFloat(text, value)) return;
    // Treated as typed input, so a following operator uses it as its operand and further digits
    // append to it.
    FState = csTyping;
    SetValue(value);
}

// Clears the pending operation and the memory but not the display. Layout calls this, so every
// relayout, including each WM_SIZE, forgets both.
void TCustomcvCalculator::Reset() {
    FState = csResult;
    FLastOperator = cbEqual;
    FMemory = 0;
}

// While typing this does nothing; after a result the display becomes "0", so the next digit
// replaces the result instead of appending to it.
void TCustomcvCalculator::StartNumber() {
    if (FState != csResult) return;
    FState = csTyping;
    SetDisplay("0");
}

// MC and MR are disabled exactly while the memory holds 0; only a key whose state flips is
// repainted.
void TCustomcvCalculator::UpdateMemoryKeys() {
    for (int key : {cbMC, cbMR}) {
        const bool disabled = FMemory == 0;
        if (FKeys[static_cast<size_t>(key)].Disabled == disabled) continue;
        FKeys[static_cast<size_t>(key)].Disabled = disabled;
        RepaintKey(key);
    }
}

// Example: after C, "8 +" finds no pending operator, so the display stays 8, and "+" is stored
// with FAccumulator 8. Then "5 =" adds 5 to give 13, stores "=", and fires OnResult. Pressing a
// second operator without typing skips the computation and only replaces the pending one, so "8 +
// -" subtracts.
void TCustomcvCalculator::ApplyOperator(int Key) {
    if (FState == csTyping) {
        FState = csResult;
        long double operand = GetValue();
        // Percent scales the operand by the pending operator: "200 + 10 %" uses 200 * 10 / 100 =
        // 20 and gives 220, while "50 * 10 %" uses 0.1 and gives 5.
        if (Key == cbPercent) {
            if (FLastOperator == cbDivide || FLastOperator == cbMultiply)
                operand /= 100;
            else if (FLastOperator == cbSubtract || FLastOperator == cbAdd)
                operand = FAccumulator * operand / 100;
        }
        switch (FLastOperator) {
        case cbDivide:
            // Division by zero stops before FLastOperator and FAccumulator are updated.
            if (operand == 0) {
                Error();
                return;
            }
            SetValue(FAccumulator / operand);
            break;
        case cbMultiply:
            SetValue(FAccumulator * operand);
            break;
        case cbSubtract:
            SetValue(FAccumulator - operand);
            break;
        case cbAdd:
            SetValue(FAccumulator + operand);
            break;
        default:
            break;
        }
        // SetValue sets the error state when a result is not finite, for example after an
        // overflow; the operator must then not be stored.
        if (FState == csError) return;
    }
    FLastOperator = Key;
    FAccumulator = GetValue();
    if (Key == cbPercent || Key == cbEqual) Fire(OnResult, this);
}

// Example: in "9 + 16 sqrt =", sqrt shows 4 and leaves the state at csTyping, so "=" computes 9 +
// 4 = 13. With no pending operator the state becomes csResult, and the next digit starts a new
// number.
void TCustomcvCalculator::ApplyFunction(int Key) {
    // Typing again after a pending operation lets a following "=" apply it to the result.
    FState = IsArithmetic(FLastOperator) ? csTyping : csResult;
    const long double value = GetValue();
    // A negative square root and 1/0 are errors, not NaN or infinity.
    if ((Key == cbSqrt && value < 0) || (Key == cbReciprocal && value == 0)) {
        Error();
        return;
    }
    SetValue(Key == cbSqrt ? std::sqrt(value) : 1 / value);
}

// OnButtonClick fires for every key before any check, including keys pressed in the error state.
void TCustomcvCalculator::ButtonClick(int Key) {
    Fire(OnButtonClick, this, Key);
    if (FState == csError && Key != cbCancelEntry && Key != cbClear) {
        Error();
        return;
    }
    // The digit limit counts every character of the display, the decimal separator included.
    const int maxDigits = std::max(2, FPrecision);
    switch (Key) {
    case cbDecimal: {
        StartNumber();
        const std::string text = Display();
        // The separator is added at most once; after a result, StartNumber first resets the
        // display, so the key gives "0" followed by the separator.
        if (text.find(FormatSettings.DecimalSeparator) == std::string::npos)
            SetDisplay(text + FormatSettings.DecimalSeparator);
        break;
    }
    // Examples: "12" becomes "1", "-5" becomes "0" instead of "-", and "0.5" becomes "0.". After a
    // result, StartNumber has already set "0", so the key leaves 0.
    case cbBack: {
        StartNumber();
        const std::string text = Display();
        // The display holds digits, a sign and a separator only: one byte each.
        if (text.size() <= 1 || (text.size() == 2 && text[0] == '-'))
            SetDisplay("0");
        else
            SetDisplay(text.substr(0, text.size() - 1));
        break;
    }
    // CE and C behave the same: both call Clear.
    case cbCancelEntry:
    case cbClear:
        Clear();
        break;
    case cbMC:
        FMemory = 0;
        break;
    case cbMR:
        // Forcing csResult makes StartNumber switch to typing, so the recalled value acts as a
        // typed operand.
        FState = csResult;
        StartNumber();
        SetValue(FMemory);
        break;
    case cbMS:
        FMemory = GetValue();
        break;
    case cbMPlus:
        FMemory += GetValue();
        break;
    // The state is left as it is, so a negated result is still replaced by the next digit.
    case cbSign:
        SetValue(-GetValue());
        break;
    case cbDivide:
    case cbMultiply:
    case cbSubtract:
    case cbAdd:
    case cbPercent:
    case cbEqual:
        ApplyOperator(Key);
        break;
    case cbSqrt:
    case cbReciprocal:
        ApplyFunction(Key);
        break;
    default:
        if (Key >= cbNum0 && Key <= cbNum9) {
            StartNumber();
            std::string text = Display();
            // A lone "0" is treated as empty, so the first digit replaces it instead of giving
            // "05".
            if (text == "0") text.clear();
            // A leading minus does not count toward the limit: with a limit of 2, "-1" followed by
            // "2" is 2 characters against a limit of 3, so it gives "-12".
            const int limit = maxDigits + (!text.empty() && text[0] == '-' ? 1 : 0);
            if (static_cast<int>(text.size()) < limit)
                SetDisplay(text + static_cast<char>('0' + Key - cbNum0));
            else if (FBeepOnError)
                MessageBeep(0);
        }
        break;
    }
    // MC, MR, MS and M+ are consecutive in the key numbering, so this range covers exactly the
    // memory keys.
    if (Key >= cbMC && Key <= cbMPlus) UpdateMemoryKeys();
}

// ---- Keyboard and mouse -------------------------------------------------------

void TCustomcvCalculator::PressByKeyboard(int Key) {
    // A different key first releases the one held before it. Auto-repeat of the same key keeps it
    // pressed and clicks it again on each repeat.
    if (FKeyboardKey != Key) {
        if (FKeyboardKey != cbNone) SetPressed(FKeyboardKey, false);
        FKeyboardKey = Key;
        SetPressed(Key, true);
    }
    ButtonClick(Key);
}

// Keys that have a character are left to KeyPress; only keys with no useful character, or the Ctrl
// combinations, are mapped here.
void TCustomcvCalculator::KeyDown(Word& Key, TShiftState Shift) {
    TcvInplacePopupControl::KeyDown(Key, Shift);
    const bool ctrl = Shift.Contains(ssCtrl);
    int key = cbNone;
    switch (Key) {
    case VK_RETURN:
        key = cbEqual;
        break;
    case VK_ESCAPE:
        key = cbClear;
        break;
    case VK_DELETE:
        key = cbCancelEntry;
        break;
    case 'C':
        // Ctrl+C is left to KeyPress, where it arrives as 0x03 and copies.
        if (!ctrl) key = cbClear;
        break;
    case 'L':
        if (ctrl) key = cbMC;
        break;
    case 'R':
        key = ctrl ? cbMR : cbReciprocal;
        break;
    case 'M':
        if (ctrl) key = cbMS;
        break;
    case 'P':
        if (ctrl) key = cbMPlus;
        break;
    case VK_F9:
        key = cbSign;
        break;
    // With both Shift and Ctrl held, both the paste and the copy run, paste first.
    case VK_INSERT:
        if (Shift.Contains(ssShift)) Paste();
        if (ctrl) Copy();
        return;
    default:
        return;
    }
    // L, M and P without Ctrl, and C with it, leave key at cbNone and press nothing.
    if (key != cbNone) PressByKeyboard(key);
}

void TCustomcvCalculator::KeyPress(char32_t& Key) {
    TcvInplacePopupControl::KeyPress(Key);
    int key = cbNone;
    // Characters, not virtual keys, are mapped here, so the main row and the numeric pad give the
    // same keys. The decimal separator is tested before the operator switch.
    if (Key >= U'0' && Key <= U'9')
        key = cbNum0 + static_cast<int>(Key - U'0');
    else if (Key == static_cast<char32_t>(FormatSettings.DecimalSeparator))
        key = cbDecimal;
    else
        switch (Key) {
        case U'/':
            key = cbDivide;
            break;
        case U'*':
            key = cbMultiply;
            break;
        case U'-':
            key = cbSubtract;
            break;
        case U'+':
            key = cbAdd;
            break;
        case U'@':
            key = cbSqrt;
            break;
        case U'%':
            key = cbPercent;
            break;
        case U'=':
            key = cbEqual;
            break;
        // Enter is not matched here because KeyDown already maps VK_RETURN to "=", so it does not
        // click twice.
        case U'\b':
            key = cbBack;
            break;
        case 0x16: // Ctrl+V
            Paste();
            return;
        case 0x03: // Ctrl+C
            Copy();
            return;
        default:
            return;
        }
    PressByKeyboard(key);
}

// Any key release lets go of the key pressed from the keyboard, whichever physical key was
// released.
void TCustomcvCalculator::KeyUp(Word& Key, TShiftState Shift) {
    TcvInplacePopupControl::KeyUp(Key, Shift);
    if (FKeyboardKey == cbNone) return;
    SetPressed(FKeyboardKey, false);
    FKeyboardKey = cbNone;
}

// The first key whose rectangle holds the point wins; the gaps between keys give cbNone.
int TCustomcvCalculator::KeyAt(TPoint P) const {
    for (int i = 0; i < cbNone; ++i)
        if (PtInRect(FKeys[static_cast<size_t>(i)].Rect, P)) return i;
    return cbNone;
}

void TCustomcvCalculator::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Clicking takes the focus, except at design time or when shown as a popup.
    if (!ComponentState().Contains(csDesigning) && !IsPopup() && CanFocus()) SetFocus();
    TcvInplacePopupControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    FTracking = true;
    FTrackedKey = KeyAt({X, Y});
    if (FTrackedKey != cbNone) SetPressed(FTrackedKey, true);
}

void TCustomcvCalculator::MouseMove(TShiftState Shift, int X, int Y) {
    TcvInplacePopupControl::MouseMove(Shift, X, Y);
    const int under = KeyAt({X, Y});
    if (FButtonStyle == bsExtraFlat) SetHotKey(under);
    // While the left button is held, the tracked key looks pressed only while the pointer is over
    // it.
    if (FTracking && FTrackedKey != cbNone) SetPressed(FTrackedKey, under == FTrackedKey);
}

void TCustomcvCalculator::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TcvInplacePopupControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || !FTracking) return;
    FTracking = false;
    const int key = FTrackedKey;
    FTrackedKey = cbNone;
    // A key is clicked only if the button is released while the key still shows pressed, that is,
    // over the key it started on.
    if (key == cbNone || !FKeys[static_cast<size_t>(key)].Pressed) return;
    SetPressed(key, false);
    ButtonClick(key);
}

void TCustomcvCalculator::SetPressed(int Key, bool Pressed) {
    TCalcButton& button = FKeys[static_cast<size_t>(Key)];
    // Repainting only on a real change keeps mouse moves from repainting the key over and over.
    if (button.Pressed == Pressed) return;
    button.Pressed = Pressed;
    RepaintKey(Key);
}

void TCustomcvCalculator::SetHotKey(int Key) {
    if (FHotKey == Key) return;
    const int old = FHotKey;
    FHotKey = Key;
    if (old != cbNone) RepaintKey(old);
    if (Key != cbNone) RepaintKey(Key);
}

void TCustomcvCalculator::RepaintKey(int Key) {
    // Before the window exists there is nothing to invalidate. The key is invalidated without
    // erasing, because Paint draws every pixel.
    if (!HandleAllocated()) return;
    const TRect r = KeyRect(Key);
    InvalidateRect(FHandle, &r, false);
}

// ---- Layout and painting -------------------------------------------------------

void TCustomcvCalculator::Layout(int ClientW, int ClientH) {
    // Keys never get shorter than BaseButtonHeight, since the loop only grows it. For a 207 by 137
    // client the height is 137; a key height of 22 gives a total of 134, 3 off, while 23 gives
    // 139, 2 off, and 24 gives 144, 7 off, so the loop stops at 23. That yields a width of 29,
    // gaps of 4, wide keys of 49 and a font size of 8.
    const int height = std::min(ClientH, Scale(ClientW, BaseCalcHeight, BaseCalcWidth));
    const auto totalHeight = [](int ButtonHeight) {
        return 5 * (ButtonHeight + Scale(ButtonHeight, 4, BaseButtonHeight)) +
               Scale(ButtonHeight, 4, BaseButtonHeight);
    };
    int buttonHeight = BaseButtonHeight;
    while (std::abs(totalHeight(buttonHeight + 1) - height) < std::abs(totalHeight(buttonHeight) - height))
        ++buttonHeight;
    FButtonHeight = buttonHeight;
    FButtonWidth = Scale(buttonHeight, 28, BaseButtonHeight);
    FHorzGap = FVertGap = Scale(buttonHeight, 4, BaseButtonHeight);
    FWideButtonWidth = Scale(FButtonWidth, 17, 10);
    FFontSize = Scale(buttonHeight, 8, BaseButtonHeight);
    const int gap = FHorzGap;
    // The memory column, a separation of 2 * gap + 4, and five keypad columns add up to 8 * gap +
    // 6 * width + 4, which is exactly the right edge of "=": 210 at the base size.
    FCalcWidth = 6 * (gap + FButtonWidth) + 2 * gap + 4;
    // Five rows of a key plus a gap, plus one more gap: 5 * 23 + 6 * 4 = 139 at the base size,
    // leaving one gap below the bottom row.
    FCalcHeight = 5 * (FButtonHeight + gap) + gap;

    const auto place = [&](int Key, int X, int Y, int W) {
        FKeys[static_cast<size_t>(Key)].Rect = {X, Y, X + W, Y + FButtonHeight};
    };
    const auto rowTop = [&](int Row) { return gap + Row * (gap + FButtonHeight); };
    const int memoryKeys[] = {cbMC, cbMR, cbMS, cbMPlus};
    for (int row = 1; row <= 4; ++row)
        place(memoryKeys[row - 1], gap, rowTop(row), FButtonWidth);
    // The keypad starts after the memory column plus 2 * gap + 4 of separation.
    const int x0 = gap + FButtonWidth + 2 * gap + 4;
    const int keypad[4][5] = {
        {cbNum0 + 7, cbNum0 + 8, cbNum0 + 9, cbDivide, cbSqrt},
        {cbNum0 + 4, cbNum0 + 5, cbNum0 + 6, cbMultiply, cbPercent},
        {cbNum0 + 1, cbNum0 + 2, cbNum0 + 3, cbSubtract, cbReciprocal},
        {cbNum0, cbSign, cbDecimal, cbAdd, cbEqual},
    };
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 5; ++column)
            place(keypad[row][column], x0 + gap + column * (gap + FButtonWidth), rowTop(row + 1), FButtonWidth);
    // C, CE and Back, right-aligned to "=" from right to left.
    int right = KeyRect(cbEqual).Right;
    // At the base size "=" ends at 210, so C spans 161 to 210, CE 108 to 157 and Back 55 to 104.
    for (int key : {cbClear, cbCancelEntry, cbBack}) {
        place(key, right - FWideButtonWidth, gap, FWideButtonWidth);
        right -= FWideButtonWidth + gap;
    }
    // Reset zeroes the memory, so UpdateMemoryKeys then disables MC and MR.
    Reset();
    UpdateMemoryKeys();
}

// The border, the difference between outer and client size, is added to the layout size. Bounds
// are set only when they differ, which ends the SetBounds and ApplyLayoutSize loop.
void TCustomcvCalculator::ApplyLayoutSize() {
    const int width = FCalcWidth + Width() - ClientWidth(), height = FCalcHeight + Height() - ClientHeight();
    if (width != Width() || height != Height()) SetBounds(Left(), Top(), width, height);
}

void TCustomcvCalculator::LayoutKeys() {
    Layout(ClientWidth(), ClientHeight());
    ApplyLayoutSize();
    Invalidate();
}

void TCustomcvCalculator::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // The counter tells WM_SIZE, which arrives inside the base SetBounds, not to resize while the
    // bounds are still being stored.
    ++FSettingBounds;
    TcvInplacePopupControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    --FSettingBounds;
    // The keypad keeps its proportions: the size follows the layout.
    ApplyLayoutSize();
}

void TCustomcvCalculator::CreateParams(TCreateParams& Params) {
    TcvInplacePopupControl::CreateParams(Params);
    Params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
    // Without double-click messages, a quick second click arrives as another mouse-down and
    // presses the key again.
    Params.WindowClassStyle &= ~CS_DBLCLKS;
    // The sunken client edge is used only by a window that is not a popup and has border style 1.
    if (IsPopup() || FCalcBorderStyle != 1) return;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// The decimal key shows the current locale's separator, not its table caption.
std::string TCustomcvCalculator::Caption(int Key) const {
    if (Key == cbDecimal) return std::string(1, FormatSettings.DecimalSeparator);
    return FKeys[static_cast<size_t>(Key)].Caption;
}

void TCustomcvCalculator::PaintKey(HDC DC, int Key) {
    const TCalcButton& button = FKeys[static_cast<size_t>(Key)];
    TRect r = button.Rect;
    // A disabled key is never drawn pressed.
    const bool pressed = button.Pressed && !button.Disabled;
    // The frame takes the outer pixel, so the button face is drawn one pixel inside it.
    if (FShowButtonFrame) {
        FrameRect(DC, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(r, -1, -1);
    }
    if (FButtonStyle == bsStandard) {
        DrawFrameControl(DC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    } else {
        FillRect(DC, &r, GetSysColorBrush(COLOR_BTNFACE));
        // The flat style always draws a raised edge; the extra-flat style draws one only on the
        // hot key or a pressed key.
        if (FButtonStyle == bsFlat || pressed || Key == FHotKey)
            DrawEdge(DC, &r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    TRect text = r;
    if (pressed) OffsetRect(text, 1, 1);
    SetBkMode(DC, TRANSPARENT);
    const std::string caption = Caption(Key);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    // When the whole control is disabled, the caption is drawn first in the highlight colour one
    // pixel lower right, then in the shadow colour, which gives an embossed look.
    if (!Enabled()) {
        TRect embossed = text;
        OffsetRect(embossed, 1, 1);
        SetTextColor(DC, ColorToRGB(clBtnHighlight));
        DrawText(DC, caption, &embossed, format);
        SetTextColor(DC, ColorToRGB(clBtnShadow));
    } else {
        SetTextColor(DC, ColorToRGB(button.Disabled ? clBtnShadow : button.Color));
    }
    DrawText(DC, caption, &text, format);
    // Only "=" carries the focus rectangle, 3 pixels inside the key's full rectangle; WndProc
    // repaints it on focus changes.
    if (Key == cbEqual && FShowFocusRect && Focused()) {
        TRect focus = button.Rect;
        InflateRect(focus, -3, -3);
        DrawFocusRect(DC, &focus);
    }
}

void TCustomcvCalculator::Paint() {
    if (FAutoFontSize) {
        TFont* font = Font();
        if (font->Size() != FFontSize) font->SetSize(FFontSize);
        TFontStyles style = font->Style();
        // Bold is used from size 10 up, so large auto-sized captions stay readable.
        if (FFontSize >= 10)
            style += fsBold;
        else
            style -= fsBold;
        if (style != font->Style()) font->SetStyle(style);
    }
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    HDC dc = canvas->Handle();
    SelectObject(dc, Font()->Handle());
    // The DC is saved and restored around the keys so their text colour and background mode do not
    // reach the background fill.
    const int saved = SaveDC(dc);
    for (int key = 0; key < cbNone; ++key)
        PaintKey(dc, key);
    RestoreDC(dc, saved);
    // The key rectangles are excluded from the clip, so the background fill paints only the gaps
    // and the margins and never draws over the keys.
    for (const TCalcButton& button : FKeys)
        ExcludeClipRect(dc, button.Rect.Left, button.Rect.Top, button.Rect.Right, button.Rect.Bottom);
    HBRUSH background = CreateSolidBrush(ColorToRGB(Color()));
    const TRect all = ClientRect();
    FillRect(dc, &all, background);
    DeleteObject(background);
}

void TCustomcvCalculator::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    // The background is never erased, because Paint fills it itself, which avoids flicker.
    case WM_ERASEBKGND:
        Message.Result = 1;
        return;
    case WM_GETDLGCODE:
        // Asks the dialog to pass the arrow keys on to this control.
        Message.Result = DLGC_WANTARROWS;
        return;
    case WM_SETFOCUS:
    // Repaints "=" so its focus rectangle follows the focus.
    case WM_KILLFOCUS:
        TcvInplacePopupControl::WndProc(Message);
        RepaintKey(cbEqual);
        return;
    case WM_SIZE:
        TcvInplacePopupControl::WndProc(Message);
        Layout(ClientWidth(), ClientHeight());
        // Inside SetBounds the size is applied once the bounds are stored.
        if (FSettingBounds == 0) ApplyLayoutSize();
        Invalidate();
        return;
    // A change of 3D setting forces border style 1 and recreates the window, so CreateParams adds
    // the client edge.
    case CM_CTL3DCHANGED:
        FCalcBorderStyle = 1;
        RecreateWnd();
        return;
    case CM_FONTCHANGED:
    case CM_ENABLEDCHANGED:
        TcvInplacePopupControl::WndProc(Message);
        Invalidate();
        return;
    case CM_MOUSELEAVE:
        TcvInplacePopupControl::WndProc(Message);
        // Leaving the control clears the hot key, so no key stays highlighted in the extra-flat
        // style.
        if (FButtonStyle == bsExtraFlat) SetHotKey(cbNone);
        return;
    default:
        TcvInplacePopupControl::WndProc(Message);
        return;
    }
}
