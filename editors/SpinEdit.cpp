// The spin editor: value and text, the range, key filtering, the buttons laid
// out and painted from view data, and the press-and-hold repeat. Every press
// on a button (re)starts the repeat timer and the end of the press kills it,
// so a second quick press repeats as the first did.
#include "editors/SpinEdit.h"

#include "editors/Container.h"
#include "editors/CurrencyEdit.h" // the range bits of StoredValues
#include "editors/ExEdtr.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timers.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Edits a number as text, either whole or fractional, within an optional range, with two stacked
// spin buttons at the right of the frame. GetValue reads the text back as a number, clamped to the
// range, and SetValue writes it back in canonical form. The class ops take the button column's
// width from the content rectangle and paint both halves from view data. CreateViewData fills the
// hot and pressed button from FHotButton and FPressedButton. The non-client hit test marks a
// button hot, a mouse press or an arrow key sets FPressedButton and steps, and a timer goes on
// stepping until EndPress.
constexpr UINT FirstRepeatDelay = 400;
constexpr UINT RepeatInterval = 100;
constexpr int MinSpinButtonWidth = 13;
// An integer spin's value is a 32-bit Integer: its text reads back only within these ends.
constexpr double FirstInteger = std::numeric_limits<Integer>::min();
constexpr double LastInteger = std::numeric_limits<Integer>::max();

// Flat and simple buttons are drawn one pixel narrower.
bool IsFlatLike(TcvEditButtonViewStyle Style) {
    return Style == btsFlat || Style == btsSimple;
}

// The frame of one button in the style's look; R becomes its face. Answers the arrow's colour.
int DrawSpinButtonFrame(HDC DC, TRect& R, const TcvSpinEditViewData& ViewData, bool Hot, bool Pressed) {
    // A simple button is drawn as a flat one while hot or pressed.
    const TcvEditButtonViewStyle style =
        ViewData.ButtonStyle == btsSimple && (Hot || Pressed) ? btsFlat : ViewData.ButtonStyle;
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    switch (style) {
    case btsFlat:
        DrawEdge(DC, &R, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST | BF_MIDDLE);
        break;
    case btsSimple:
        FrameRect(DC, &R, ViewData.Brush);
        InflateRect(R, -1, -1);
        FillRect(DC, &R, face);
        break;
    case btsHotFlat: {
        FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(R, -1, -1);
        const int faceColor = !ViewData.Enabled ? COLOR_BTNFACE
                              : Pressed         ? COLOR_BTNTEXT
                              : Hot             ? COLOR_BTNSHADOW
                                                : COLOR_BTNFACE;
        FillRect(DC, &R, GetSysColorBrush(faceColor));
        // Hot or pressed, the face is dark, so the arrow is drawn in the window colour for
        // contrast.
        return Hot || Pressed ? COLOR_WINDOW : COLOR_BTNTEXT;
    }
    default:
        if (Pressed)
            DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST | BF_MIDDLE);
        else
            DrawEdge(DC, &R, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
        break;
    }
    return COLOR_BTNTEXT;
}

void DrawArrow(HDC DC, const TRect& R, int ButtonWidth, bool Up, TPoint Offset, int Color) {
    // The arrow's base is odd so its tip sits on a pixel: a button 17 wide gives (17-2)/2 = 7, and
    // the up arrow's points are (x, y+3), (x+3, y) and (x+6, y+3).
    int w = (ButtonWidth - 2) / 2;
    if (w % 2 == 0) ++w;
    const int x = (R.Left + R.Right - w) / 2 + Offset.X;
    const int y = (R.Top + R.Bottom - w / 2) / 2 - 1 + Offset.Y;
    POINT points[3];
    if (Up) {
        points[0] = {x, y + w / 2};
        points[1] = {x + w / 2, y};
        points[2] = {x + w - 1, y + w / 2};
    } else {
        points[0] = {x, y + 1};
        points[1] = {x + w - 1, y + 1};
        points[2] = {x + w / 2, y + 1 + w / 2};
    }
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(Color));
    HGDIOBJ oldPen = SelectObject(DC, pen);
    HGDIOBJ oldBrush = SelectObject(DC, GetSysColorBrush(Color));
    Polygon(DC, points, 3);
    SelectObject(DC, oldBrush);
    SelectObject(DC, oldPen);
    DeleteObject(pen);
}

} // namespace

// ---- TcvSpinEditClassOps -------------------------------------------------------

std::unique_ptr<TcvEditViewData> TcvSpinEditClassOps::CreateViewData() const {
    return std::make_unique<TcvSpinEditViewData>();
}

int TcvSpinEditClassOps::GetSpinButtonWidth(const TcvEditViewData& ViewData) const {
    const auto* v = dynamic_cast<const TcvSpinEditViewData*>(&ViewData);
    if (!v || !v->ButtonsShown) return 0;
    int width = GetSystemMetrics(SM_CXVSCROLL);
    // An odd width gives the arrows a middle column. For example 18 becomes 17, at least 13, and
    // 16 for flat styles.
    if (width % 2 == 0) --width;
    width = std::max(width, MinSpinButtonWidth);
    return IsFlatLike(ViewData.ButtonStyle) ? width - 1 : width;
}

void TcvSpinEditClassOps::CalcViewInfo(TcvEditViewData& ViewData, bool CalcSize, TcvEditViewInfo& ViewInfo) const {
    TcvTextEditClassOps::CalcViewInfo(ViewData, CalcSize, ViewInfo);
    // The buttons take their column from the right of the text area.
    ViewInfo.Content.Right -= GetSpinButtonWidth(ViewData);
}

// The column starts where CalcViewInfo cut the content short, so it is only valid after
// CalcViewInfo.
TRect TcvSpinEditClassOps::ButtonColumn(const TcvEditViewInfo& ViewInfo, const TcvEditViewData& ViewData) const {
    const TRect& content = ViewInfo.Content;
    return {content.Right, content.Top, content.Right + GetSpinButtonWidth(ViewData), content.Bottom};
}

void TcvSpinEditClassOps::DrawButtons(HDC DC, const TcvEditViewInfo& ViewInfo, const TcvEditViewData& ViewData) const {
    TcvTextEditClassOps::DrawButtons(DC, ViewInfo, ViewData);
    const auto* v = dynamic_cast<const TcvSpinEditViewData*>(&ViewData);
    const TRect column = ButtonColumn(ViewInfo, ViewData);
    if (!v || column.Width() <= 0) return;
    const int middle = (column.Top + column.Bottom) / 2;
    for (int button : {sbUp, sbDown}) {
        TRect r = column;
        (button == sbUp ? r.Bottom : r.Top) = middle;
        const bool hot = v->HotButton == button;
        // A button shows as pressed only while it is also hot, so dragging off a pressed button
        // shows it raised.
        const int arrowColor = DrawSpinButtonFrame(DC, r, *v, hot, hot && v->PressedButton == button);
        if (v->Enabled) {
            DrawArrow(DC, r, column.Width(), button == sbUp, {0, 0}, arrowColor);
        } else {
            // A disabled arrow is embossed: a highlight offset by one pixel, then the shadow on
            // top.
            DrawArrow(DC, r, column.Width(), button == sbUp, {1, 1}, COLOR_BTNHIGHLIGHT);
            DrawArrow(DC, r, column.Width(), button == sbUp, {0, 0}, COLOR_BTNSHADOW);
        }
    }
}

// ---- TcvInplaceSpinEdit --------------------------------------------------------

const TcvInplaceEditClass& TcvInplaceSpinEdit::StaticClass() {
    return TcvEditorClass<TcvInplaceSpinEdit, TcvSpinEditClassOps>::Instance();
}

TcvInplaceSpinEdit::TcvInplaceSpinEdit(TComponent* AOwner, const TcvInplaceEditClass& Class)
    : TcvInplaceMaskEdit(AOwner, Class) {
    // Without csSetCaption the text is not taken from the component's name, and it starts at zero.
    SetControlStyle(ControlStyle() - csSetCaption);
    SetText("0");
}

TcvInplaceSpinEdit::~TcvInplaceSpinEdit() {
    // A timer still running could fire into a destroyed editor.
    StopRepeat();
}

const TcvSpinEditClassOps& TcvInplaceSpinEdit::ClassOps() const {
    // The cast throws std::bad_cast if the editor class's ops are not spin ops.
    return dynamic_cast<const TcvSpinEditClassOps&>(EditorClass());
}

void TcvInplaceSpinEdit::SetMaxValue(double Value) {
    // The stored bit keeps ApplyDefinitionProperties from overriding a value set here.
    SetStoredValues(StoredValues() | cvsvMaxValue);
    InternalSetMaxValue(Value);
}

void TcvInplaceSpinEdit::SetMinValue(double Value) {
    SetStoredValues(StoredValues() | cvsvMinValue);
    InternalSetMinValue(Value);
}

void TcvInplaceSpinEdit::SetMinMaxValues(double AMin, double AMax) {
    SetStoredValues(StoredValues() | cvsvMinValue | cvsvMaxValue);
    InternalSetMinMaxValues(AMin, AMax);
}

void TcvInplaceSpinEdit::SetValueType(int Value) {
    SetStoredValues(StoredValues() | cvsvValueType);
    InternalSetValueType(Value);
}

double TcvInplaceSpinEdit::EmptyValue() const {
    // An integer editor's empty value drops the fraction of the minimum: 2.7 gives 2.
    return FValueType == svtFloat ? FMinValue : std::trunc(FMinValue);
}

double TcvInplaceSpinEdit::GetValue() {
    const std::string text = GetText();
    // Empty or unreadable text reads as EmptyValue.
    if (text.empty()) return EmptyValue();
    if (FValueType == svtFloat) {
        double value = 0;
        return TryStrToFloat(text, value) ? value : EmptyValue();
    }
    // A whole number typed beyond the type's ends reads as the nearer end, where a step stops too.
    Int64 value = 0;
    // For example "5000000000" parses as 64 bits and reads as 2147483647.
    if (TryStrToInt64(text, value)) return std::clamp(double(value), FirstInteger, LastInteger);
    // A sign and digits that no 64 bits hold lie past one end all the same.
    const std::string number = Trim(text);
    const size_t digitsFrom = number.starts_with('+') || number.starts_with('-') ? 1 : 0;
    // A lone sign, or any character other than a digit after the sign, is unreadable. Only a sign
    // followed by digits, such as "-99999999999999999999", reaches the end of the integer range.
    if (number.size() == digitsFrom || number.find_first_not_of("0123456789", digitsFrom) != std::string::npos)
        return EmptyValue();
    return number.starts_with('-') ? FirstInteger : LastInteger;
}

void TcvInplaceSpinEdit::SetValue(double Value) {
    // Equal ends, for example both 0 when there is no definition, mean no range, and the value is
    // not clamped.
    if (FMaxValue != FMinValue) {
        if (Value < FMinValue)
            Value = FMinValue;
        else if (Value > FMaxValue)
            Value = FMaxValue;
    }
    std::string text;
    if (FValueType == svtFloat) {
        text = FloatToStrF(Value, ffGeneral, 15, 0);
    } else {
        // Halves go to the even neighbour, as the processor rounds. The value stops at the
        // type's ends, where GetValue reads it back (past them a step showed a wrapped value).
        const double rounded = std::clamp(std::nearbyint(Value), FirstInteger, LastInteger);
        // std::nearbyint rounds 2.5 to 2 and 3.5 to 4. A NaN passes std::clamp unchanged and is
        // written as a float, because it cannot be cast to Int64.
        text = std::isnan(rounded) ? FloatToStrF(rounded, ffGeneral, 15, 0) : IntToStr(static_cast<Int64>(rounded));
    }
    if (text != GetText()) SetText(text);
}

bool TcvInplaceSpinEdit::IsValidSpinChar(char32_t Key) {
    // A disabled editor refuses Backspace and every printable character; control characters still
    // pass.
    if (!FEditorEnabled && (Key == U'\b' || Key >= 0x20)) return false;
    // Under an integer type the decimal separator is refused, so KeyPress beeps for it.
    return Key == U'+' || Key == U'-' || (Key >= U'0' && Key <= U'9') ||
           (FValueType == svtFloat && Key == static_cast<unsigned char>(FormatSettings.DecimalSeparator)) || Key < 0x20;
}

void TcvInplaceSpinEdit::InternalSetMaxValue(double Value) {
    if (Value < FMinValue) Value = FMinValue;
    // The new max is raised to the min at least, and the current text is then clamped to the new
    // range.
    if (Value == FMaxValue) return;
    FMaxValue = Value;
    SetValue(GetValue());
}

void TcvInplaceSpinEdit::InternalSetMinValue(double Value) {
    if (Value > FMaxValue) Value = FMaxValue;
    if (Value == FMinValue) return;
    FMinValue = Value;
    SetValue(GetValue());
}

void TcvInplaceSpinEdit::InternalSetMinMaxValues(double AMin, double AMax) {
    // When AMin > AMax both ends become AMax: (10, 5) gives 5..5, which SetValue treats as no
    // range.
    FMinValue = std::min(AMin, AMax);
    FMaxValue = AMax;
    SetValue(GetValue());
}

void TcvInplaceSpinEdit::InternalSetValueType(int Value) {
    if (FValueType == Value) return;
    FValueType = Value;
    // Empty text stays empty; otherwise the text is rewritten in the new type, for example 2.5
    // becomes 2 under svtInteger.
    if (!GetText().empty()) SetValue(GetValue());
}

double TcvInplaceSpinEdit::GetDefaultMaxValue() {
    return DataDefinition() ? DataDefinition()->GetMaxValue() : 0;
}

double TcvInplaceSpinEdit::GetDefaultMinValue() {
    return DataDefinition() ? DataDefinition()->GetMinValue() : 0;
}

int TcvInplaceSpinEdit::GetDefaultValueType() {
    return DataDefinition() && DataDefinition()->IsFloat() ? svtFloat : svtInteger;
}

void TcvInplaceSpinEdit::ApplyDefinitionProperties() {
    TcvInplaceMaskEdit::ApplyDefinitionProperties();
    if (!(StoredValues() & cvsvValueType)) InternalSetValueType(GetDefaultValueType());
    const bool maxStored = StoredValues() & cvsvMaxValue, minStored = StoredValues() & cvsvMinValue;
    // Setting both ends together avoids clamping against the old ends: moving 50..100 to 10..20
    // one end at a time would clamp the max 20 up to the old min 50.
    if (!maxStored && !minStored) {
        InternalSetMinMaxValues(GetDefaultMinValue(), GetDefaultMaxValue());
        return;
    }
    // Only an end that was not set by hand comes from the definition.
    if (!maxStored) InternalSetMaxValue(GetDefaultMaxValue());
    if (!minStored) InternalSetMinValue(GetDefaultMinValue());
}

void TcvInplaceSpinEdit::RestoreDefaults() {
    TcvInplaceMaskEdit::RestoreDefaults();
    // The range is reset before the type, and the type change reformats non-empty text.
    InternalSetMinMaxValues(GetDefaultMinValue(), GetDefaultMaxValue());
    InternalSetValueType(GetDefaultValueType());
}

void TcvInplaceSpinEdit::ValidateEdit() {
    TcvInplaceMaskEdit::ValidateEdit();
    // Typed text is rewritten in canonical form and clamped into the range.
    if (GetModified()) SetValue(GetValue());
}

std::unique_ptr<TcvEditViewData> TcvInplaceSpinEdit::CreateViewData(bool FromDefinition) {
    std::unique_ptr<TcvEditViewData> viewData = TcvInplaceMaskEdit::CreateViewData(FromDefinition);
    if (auto* v = dynamic_cast<TcvSpinEditViewData*>(viewData.get())) {
        // With ebtHideInactive, the buttons of an inactive editor are neither drawn nor given a
        // width.
        v->ButtonsShown = IsActive() || Style()->ButtonTransparence() != ebtHideInactive;
        const bool captured = HandleAllocated() && GetCapture() == FHandle;
        // A press without the capture, that is one from an arrow key, keeps its button drawn hot,
        // so the view shows it pressed.
        v->HotButton = FPressedButton != sbNone && !captured ? FPressedButton : FHotButton;
        v->PressedButton = FPressedButton;
    }
    return viewData;
}

void TcvInplaceSpinEdit::RepaintFrame() {
    // The buttons lie in the non-client area, so a WM_NCPAINT redraws them.
    if (HandleAllocated()) SendMessage(FHandle, WM_NCPAINT, 1, 0);
}

void TcvInplaceSpinEdit::SetHotButton(int Button) {
    if (FHotButton == Button) return;
    FHotButton = Button;
    RepaintFrame();
}

void TcvInplaceSpinEdit::SetMouseInside(bool Value) {
    if (!Value) SetHotButton(sbNone);
    TcvInplaceMaskEdit::SetMouseInside(Value);
}

void TcvInplaceSpinEdit::Step() {
    if (!IsEditable()) {
        MessageBeep(0);
        return;
    }
    if (!CanModify()) return;
    // FPressedButton decides the direction, and with no button pressed nothing steps but the
    // editor is still marked modified.
    if (FPressedButton == sbUp) SetValue(GetValue() + GetIncrement());
    if (FPressedButton == sbDown) SetValue(GetValue() - GetIncrement());
    SetModified(true);
}

void TcvInplaceSpinEdit::StartRepeat(UINT Elapse) {
    // The timer fires once per start: WM_TIMER kills it and starts it again.
    FRepeatTimer = SetTimer(Handle(), RepeatTimerId, Elapse);
}

void TcvInplaceSpinEdit::StopRepeat() {
    // FRepeatTimer is 0 when no repeat is running.
    if (FRepeatTimer == 0) return;
    if (HandleAllocated()) KillTimer(FHandle, RepeatTimerId);
    FRepeatTimer = 0;
}

void TcvInplaceSpinEdit::EndPress() {
    if (FPressedButton == sbNone) return;
    FPressedButton = sbNone;
    FHotButton = sbNone;
    StopRepeat();
    // The capture is released only if this window holds it; a keyboard press holds none.
    if (HandleAllocated() && GetCapture() == FHandle) ReleaseCapture();
    RepaintFrame();
}

int TcvInplaceSpinEdit::ButtonAt(TPoint Screen) {
    std::unique_ptr<TcvEditViewData> viewData = CreateViewData(false);
    TcvEditViewInfo viewInfo;
    EditorClass().CalcViewInfo(*viewData, false, viewInfo);
    const TRect column = ClassOps().ButtonColumn(viewInfo, *viewData);
    // The layout is computed afresh from view data, so the hit test matches what is painted.
    if (!cvExEdtr::ScreenToWindow(FHandle, Screen) || !PtInRect(column, Screen)) return sbNone;
    // The upper half is up: a column from 0 to 20 splits at 10, so y 9 is up and y 10 is down.
    return Screen.Y < (column.Top + column.Bottom) / 2 ? sbUp : sbDown;
}

void TcvInplaceSpinEdit::HitTest(TMessage& Message) {
    if (ComponentState().Contains(csDesigning)) return;
    const int button = ButtonAt(PointFromLParam(Message.LParam));
    // While another window holds the capture and nothing is pressed, no button lights up.
    if (button == sbNone || (GetCapture() != nullptr && FPressedButton == sbNone)) {
        SetHotButton(sbNone);
        return;
    }
    // During a press, only the pressed button can be hot.
    SetHotButton(FPressedButton != sbNone && FPressedButton != button ? sbNone : button);
    // HTBORDER makes a click on a button arrive as WM_NCLBUTTONDOWN rather than as a click in the
    // text.
    Message.Result = HTBORDER;
}

void TcvInplaceSpinEdit::PressButton() {
    // The press takes the hot button from the last hit test.
    FPressedButton = FHotButton;
    SetCapture(FHandle);
    RepaintFrame();
    // The first step comes at once; repeats follow after 400 ms, then every 100 ms.
    Step();
    // Every press starts the repeat afresh; the end of the press stops it.
    StartRepeat(FirstRepeatDelay);
    // Inside a container the window focus is set directly.
    if (GetContainer())
        ::SetFocus(FHandle);
    else
        SetFocus();
}

void TcvInplaceSpinEdit::ForwardMouseDown(int X, int Y) {
    TcvInplaceMaskEdit::ForwardMouseDown(X, Y);
    PressAtHostPoint(X, Y);
}

void TcvInplaceSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
    if (!FEditorEnabled && IsModifyingKey(Key, Shift)) {
        Key = 0;
        return;
    }
    // With FUseCtrlIncrement, only Ctrl with the arrow steps, and a plain arrow goes to the base.
    if ((Key == VK_UP || Key == VK_DOWN) && !(FUseCtrlIncrement && !Shift.Contains(ssCtrl))) {
        // Hot and pressed are set together, so the button draws as pressed until KeyUp.
        FPressedButton = FHotButton = Key == VK_UP ? sbUp : sbDown;
        // The capture is released so that CreateViewData treats this as a keyboard press.
        if (HandleAllocated() && GetCapture() == FHandle) ReleaseCapture();
        RepaintFrame();
        Step();
        Key = 0;
        return;
    }
    TcvInplaceMaskEdit::KeyDown(Key, Shift);
}

void TcvInplaceSpinEdit::KeyPress(char32_t& Key) {
    // Both ',' and '.' type the locale's decimal separator.
    if (Key == U',' || Key == U'.') Key = static_cast<unsigned char>(FormatSettings.DecimalSeparator);
    // A rejected key is swallowed with a beep; control keys that pass go to the mask edit.
    if ((Key == U'\b' || Key >= 0x20) && !IsValidSpinChar(Key)) {
        Key = 0;
        MessageBeep(0);
        return;
    }
    TcvInplaceMaskEdit::KeyPress(Key);
}

void TcvInplaceSpinEdit::KeyUp(Word& Key, TShiftState Shift) {
    // Releasing the arrow key ends the press that KeyDown began.
    if (Key == VK_UP || Key == VK_DOWN) EndPress();
    TcvInplaceMaskEdit::KeyUp(Key, Shift);
}

void TcvInplaceSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // EndPress runs before the base, so handlers of the mouse-up see no press.
    EndPress();
    TcvInplaceMaskEdit::MouseUp(Button, Shift, X, Y);
}

void TcvInplaceSpinEdit::DefaultHandler(TMessage& Message) {
    // The edit window never moves its caret for them.
    if (Message.Msg == WM_KEYDOWN && (Message.WParam == VK_UP || Message.WParam == VK_DOWN)) return;
    TcvInplaceMaskEdit::DefaultHandler(Message);
}

void TcvInplaceSpinEdit::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CUT:
    case WM_CLEAR:
    case WM_PASTE:
        // A disabled editor refuses clipboard edits as well as typing.
        if (!FEditorEnabled) return;
        break;
    case WM_NCHITTEST:
        TcvInplaceMaskEdit::WndProc(Message);
        HitTest(Message);
        return;
    case WM_NCLBUTTONDOWN:
        TcvInplaceMaskEdit::WndProc(Message);
        if (FHotButton != sbNone) PressButton();
        return;
    case WM_NCLBUTTONDBLCLK:
        TcvInplaceMaskEdit::WndProc(Message);
        // The second click of a double click comes as a double-click message rather than a press,
        // so the first press ends and a new one is sent, with its own step and repeat timer.
        EndPress();
        // A double click steps twice.
        SendMessage(FHandle, WM_NCLBUTTONDOWN, Message.WParam, Message.LParam);
        SendMessage(FHandle, WM_NCLBUTTONUP, Message.WParam, Message.LParam);
        return;
    case WM_MOUSEMOVE:
        // Under the capture the buttons' hit test follows the pointer.
        if (FPressedButton != sbNone && GetCapture() == FHandle) {
            const int button = ButtonAt(ClientToScreen(PointFromLParam(Message.LParam)));
            SetHotButton(button == FPressedButton ? button : sbNone);
        }
        break;
    case WM_TIMER:
        if (Message.WParam != RepeatTimerId) break;
        // The repeat timer is killed each time it fires and restarted below while the press lasts.
        KillTimer(FHandle, RepeatTimerId);
        FRepeatTimer = 0;
        if (FPressedButton != sbNone && GetCapture() == FHandle) {
            // Off the pressed button the timer keeps running without stepping, so moving back onto
            // it resumes the repeat.
            if (FPressedButton == FHotButton) Step();
            StartRepeat(RepeatInterval);
        }
        return;
    case WM_MOUSEWHEEL: {
        const int pressed = FPressedButton;
        // The wheel's delta is the signed high word of WParam: forward steps up, back steps down.
        // The press is borrowed only so that Step knows the direction.
        FPressedButton = static_cast<int16_t>(HiWord(Message.WParam)) > 0 ? sbUp : sbDown;
        Step();
        // The previous press is restored so that a mouse press in progress goes on.
        FPressedButton = pressed;
        return;
    }
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
        // The press ends, but the message still goes to the base.
        EndPress();
        break;
    case WM_CAPTURECHANGED:
        TcvInplaceMaskEdit::WndProc(Message);
        // Losing the capture to another window ends the press, and the timer with it.
        EndPress();
        return;
    case WM_KILLFOCUS:
        // A held arrow key would send its KeyUp to another window, so losing focus ends that press
        // here.
        if (GetKeyState(VK_UP) < 0 || GetKeyState(VK_DOWN) < 0) EndPress();
        break;
    default:
        break;
    }
    TcvInplaceMaskEdit::WndProc(Message);
}
