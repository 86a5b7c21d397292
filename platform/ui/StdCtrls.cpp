// The standard controls: the label and the edit fields here, the buttons in
// StdCtrlsButtons.cpp, the combo and list boxes in StdCtrlsLists.cpp. Native
// ones keep their state in the Qt widget while they have a window and in
// fields otherwise; SaveWindowState copies it back before a window goes, so
// RecreateWnd loses nothing.
#include "platform/ui/StdCtrls.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/private/ControlHost_p.h"
#include "platform/ui/private/EditWidgets_p.h"
#include "platform/ui/private/GdiPrivate_p.h"
#include "platform/ui/private/StdCtrls_p.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QValidator>

#include <algorithm>

using namespace platform_ui;

namespace platform_ui {

// Case is changed through QString, so letters outside ASCII change too; the per-character overload
// below only maps ASCII letters. With ecNormal the text comes back unchanged.
std::string ApplyCase(const std::string& text, TEditCharCase charCase) {
    if (charCase == ecNormal) return text;
    const QString q = ToQString(text);
    return FromQString(charCase == ecUpperCase ? q.toUpper() : q.toLower());
}

// Only ASCII letters change, by 32 code points: 'a' (97) becomes 'A' (65) with ecUpperCase. Every
// other code point passes through as it is.
char32_t ApplyCase(char32_t c, TEditCharCase charCase) {
    if (charCase == ecUpperCase && c >= 'a' && c <= 'z') return c - 32;
    if (charCase == ecLowerCase && c >= 'A' && c <= 'Z') return c + 32;
    return c;
}

// This does nothing until the control has a window with a widget, so CreateWindowHandle calls it
// again once the widget exists. A read-only control shows clBtnFace instead of its own Color.
// Focus is judged by whether GetFocus returns this window, so callers run it after a focus change
// has been handled.
void ShowEditColors(TWinControl* control, bool ReadOnly) {
    HWND wnd = control->HandleAllocated() ? control->Handle() : nullptr;
    if (QWidget* widget = wnd ? WidgetOfWindow(wnd) : nullptr)
        platform_ui::ShowEditColors(widget, ReadOnly ? clBtnFace : control->Color(), GetFocus() == wnd,
                                    control->Font()->Color());
}

} // namespace platform_ui

namespace {

// Holds what is typed into a line edit to a number of characters or GBK
// bytes; a text put in by code stays whole, as Qt's own limit would not keep
// it. Qt shows a validator the text as a change would leave it, the cursor
// after what was inserted; the inserted part is what lies between the part
// kept in front (as the text was before the change) and the cursor, and only
// that is cut, at a whole character. A change that inserts nothing, or
// nothing that fits, is left to stand or refused whole, so deleting from a
// text over the limit still works.
class TTypingLimit : public QValidator {
public:
    // The edit is the validator's QObject parent, so the validator is deleted with the edit.
    // FBefore starts as the current text and follows every textChanged, so validate always
    // compares against the last text the edit took.
    TTypingLimit(QLineEdit* Edit, int Limit, TLengthUnit Unit)
        : QValidator(Edit), FLimit(Limit), FUnit(Unit), FBefore(Edit->text()) {
        connect(Edit, &QLineEdit::textChanged, this, [this](const QString& Text) { FBefore = Text; });
    }
    // The new limit applies from the next validate on; text already in the edit is not checked
    // again.
    void SetLimit(int Value, TLengthUnit Unit) {
        FLimit = Value;
        FUnit = Unit;
    }
    // While paused, every text passes: text put in by code as a new value.
    void SetPaused(bool Value) { FPaused = Value; }

    // Example with a limit of 5 characters: FBefore "abcd", cursor at its end, "xyz" pasted gives
    // Input "abcdxyz", Pos 7. Then keptAfter 0, frontLimit 4, start 4, kept 4, and one character
    // of room leaves "abcdx" with Pos 5. Deleting "g" from an over-limit "abcdefg" gives start ==
    // Pos, so the change is accepted.
    State validate(QString& Input, int& Pos) const override {
        if (FPaused || Length(FromQString(Input)) <= static_cast<size_t>(FLimit)) return Acceptable;
        // Everything after the cursor counts as the old text's unchanged tail.
        const qsizetype keptAfter = Input.size() - Pos;
        // The shared front can reach neither past the cursor nor into the part of the old text
        // that became that tail. It is clamped at 0 when the tail is longer than the old text.
        const qsizetype frontLimit = std::min<qsizetype>(Pos, std::max<qsizetype>(FBefore.size() - keptAfter, 0));
        qsizetype start = 0;
        // This finds the first position where the new text and the old one differ.
        while (start < frontLimit && Input[start] == FBefore[start])
            ++start;
        // If the shared front ends on a high surrogate, its low half may differ. Stepping back
        // keeps the whole character inside the inserted part, so it is never split.
        if (start > 0 && Input[start - 1].isHighSurrogate()) --start;
        // Nothing was inserted, for example a deletion or an overwrite of the same character. This
        // passes even when the text is over the limit.
        if (start == Pos) return Acceptable;
        const size_t kept = Length(FromQString(Input.left(start) + Input.mid(Pos)));
        // Returning Invalid makes Qt refuse the whole change, so the edit keeps its previous text.
        if (kept >= static_cast<size_t>(FLimit)) return Invalid;
        // The insertion is measured in UTF-8 bytes because FittingPrefix returns a byte count. It
        // is converted back to a QString afterwards.
        const std::string inserted = FromQString(Input.mid(start, Pos - start));
        const QString fits = ToQString(inserted.substr(0, FittingPrefix(inserted, FLimit - kept)));
        // Even the first inserted character does not fit, for example a two-byte GBK character
        // with one byte of room.
        if (fits.isEmpty()) return Invalid;
        // The inserted part is replaced by the part that fits, and the cursor goes right after it.
        Input = Input.left(start) + fits + Input.mid(Pos);
        Pos = static_cast<int>(start + fits.size());
        return Acceptable;
    }

private:
    // The count is GBK bytes for luGbkBytes and UTF-8 characters otherwise, the same units as
    // FLimit.
    size_t Length(const std::string& Text) const {
        return FUnit == luGbkBytes ? GbkByteLength(Text) : Utf8Length(Text);
    }
    // The bytes of the longest whole-character start of Text that Room holds.
    size_t FittingPrefix(const std::string& Text, size_t Room) const {
        return FUnit == luGbkBytes ? GbkFittingPrefix(Text, Room) : Utf8ByteOffset(Text, Room);
    }

    int FLimit;
    TLengthUnit FUnit;
    QString FBefore;
    // PutPastTypingLimit sets this flag only for the length of one code-driven put.
    bool FPaused = false;
};

// The memo's text field: what a paste or a drop would insert is first cut to
// what the memo's limit leaves room for.
class TLimitedPlainTextEdit : public QPlainTextEdit {
public:
    // Fit receives the text a paste or drop would insert and returns what of it may go in.
    explicit TLimitedPlainTextEdit(std::function<QString(const QString&)> Fit) : FFit(std::move(Fit)) {}

protected:
    // Data without text inserts nothing. Otherwise only the fitted plain text is passed on, so any
    // other formats in Source are dropped.
    void insertFromMimeData(const QMimeData* Source) override {
        if (!Source->hasText()) return;
        QMimeData fitted;
        fitted.setText(FFit(Source->text()));
        QPlainTextEdit::insertFromMimeData(&fitted);
    }

private:
    std::function<QString(const QString&)> FFit;
};

// Line breaks as a memo's Text gives them, and as its widget holds them.
std::string WithCrLf(const QString& Text) {
    // The text is copied first, because QString::replace changes the string in place. CRLF is
    // folded to LF before LF is widened, so existing pairs are not doubled: "a\r\nb\nc" becomes
    // "a\r\nb\r\nc".
    return FromQString(QString(Text).replace("\r\n", "\n").replace("\n", "\r\n"));
}
QString WithLf(const std::string& Text) {
    // Only CRLF pairs are folded; a lone '\r' stays as it is.
    return ToQString(Text).replace("\r\n", "\n");
}

// validator() gives a const pointer. The dynamic_cast returns null when the edit has no validator
// or has a validator of another kind.
TTypingLimit* TypingLimitOf(QLineEdit* edit) {
    return edit ? dynamic_cast<TTypingLimit*>(const_cast<QValidator*>(edit->validator())) : nullptr;
}

} // namespace

namespace platform_ui {

// Qt's own limit is lifted because it would also cut text set by code. TTypingLimit holds typing
// instead: an existing one is updated, a new one is made for a positive limit, and one is removed
// when the limit is 0 or below.
void ShowMaxLength(QLineEdit* edit, int maxLength, TLengthUnit unit) {
    constexpr int NoLimit = 32767; // Qt's default
    edit->setMaxLength(NoLimit);
    TTypingLimit* limit = TypingLimitOf(edit);
    if (maxLength > 0 && limit) {
        limit->SetLimit(maxLength, unit);
    } else if (maxLength > 0) {
        edit->setValidator(new TTypingLimit(edit, maxLength, unit));
    } else if (limit) {
        // The edit drops its pointer before the validator is deleted, so the edit never holds a
        // deleted validator.
        edit->setValidator(nullptr);
        delete limit;
    }
}

// The limit is paused only while Put runs. The scope guard resumes it even when Put throws. With
// no limit, or no edit, Put simply runs.
void PutPastTypingLimit(QLineEdit* edit, const std::function<void()>& Put) {
    TTypingLimit* limit = TypingLimitOf(edit);
    if (limit) limit->SetPaused(true);
    const TScopeGuard resume([limit] {
        if (limit) limit->SetPaused(false);
    });
    Put();
}

} // namespace platform_ui

// ---- TWidgetTextChanges -----------------------------------------------------

bool TWidgetTextChanges::PutByCode(const std::function<void()>& Put) {
    // While FPutting is set, textChanged signals only record FChanged and do not run the user
    // handler. The local Done clears FPutting even when Put throws. The return value tells whether
    // the widget signalled any change.
    FPutting = true;
    FChanged = false;
    struct Done {
        bool& Putting;
        ~Done() { Putting = false; }
    } done{FPutting};
    Put();
    return FChanged;
}

// Outside a code-driven put, the signal is a user edit, and its handler runs through RunGuarded.
void TWidgetTextChanges::Signalled(const std::function<void()>& UserChange) {
    if (FPutting)
        FChanged = true;
    else
        RunGuarded(UserChange);
}

// ---- TLabel -----------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    // A label starts opaque at 65 by 17. SetTransparent drops csOpaque because Paint then leaves
    // the background unfilled.
    FControlStyle += csOpaque;
    SetBounds(0, 0, 65, 17);
}

void TLabel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout Value) {
    FLayout = Value;
    Invalidate();
}

void TLabel::SetAutoSize(bool Value) {
    FAutoSize = Value;
    AdjustBounds();
}

void TLabel::SetWordWrap(bool Value) {
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetTransparent(bool Value) {
    FTransparent = Value;
    if (Value)
        FControlStyle -= csOpaque;
    else
        FControlStyle += csOpaque;
    Invalidate();
}

void TLabel::SetShowAccelChar(bool Value) {
    FShowAccelChar = Value;
    AdjustBounds();
    Invalidate();
}

// The free notification lets Notification clear FFocusControl when that control is destroyed. The
// old control's notification is removed first.
void TLabel::SetFocusControl(TWinControl* Value) {
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value) Value->FreeNotification(this);
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// AdjustBounds and Paint share these flags, so the measured size matches the drawn text. For
// example, a centered label without word wrap that shows its accelerator gets DT_CENTER |
// DT_SINGLELINE | DT_EXPANDTABS.
UINT TLabel::TextFlags() const {
    UINT flags = FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    flags |= FWordWrap ? DT_WORDBREAK : DT_SINGLELINE;
    if (!FShowAccelChar) flags |= DT_NOPREFIX;
    return flags | DT_EXPANDTABS;
}

// This is skipped while loading, because properties may still change. GetDC(nullptr) gives a DC
// that only measures. With word wrap the current width is kept and the height is found; otherwise
// the width starts at 0 and DT_CALCRECT widens it.
void TLabel::AdjustBounds() {
    if (!FAutoSize || ComponentState().Contains(csLoading)) return;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    TRect r = Rect(0, 0, FWordWrap ? Width() : 0, 0);
    std::string text = Caption();
    // An empty caption is measured as a space, so the label keeps the height of one line.
    if (text.empty()) text = " ";
    DrawText(dc, text, &r, TextFlags() | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    int left = Left();
    // A right-justified label keeps its right edge: Left 10, Width 100 and a measured width of 60
    // give a new Left of 50.
    if (FAlignment == taRightJustify) left += Width() - r.Width();
    SetBounds(left, Top(), r.Width(), r.Height());
}

void TLabel::TextChanged() {
    TGraphicControl::TextChanged();
    AdjustBounds();
}

void TLabel::FontChanged() {
    TGraphicControl::FontChanged();
    AdjustBounds();
}

void TLabel::Paint() {
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    if (!FTransparent) {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(r);
    }
    HDC dc = canvas->Handle();
    canvas->Refresh();
    SetBkMode(dc, TRANSPARENT);
    UINT flags = TextFlags();
    // For tlCenter, a 40-pixel client and 16 pixels of text give an offset of 12; for the bottom
    // layout the offset is 24. Text taller than the client gives a negative offset and moves up.
    if (FLayout != tlTop) {
        // Measure first, then place the block vertically.
        TRect measure = r;
        DrawText(dc, Caption(), &measure, flags | DT_CALCRECT);
        const int offset = FLayout == tlCenter ? (r.Height() - measure.Height()) / 2 : r.Height() - measure.Height();
        r.Top += offset;
    }
    if (Enabled()) {
        SetTextColor(dc, ColorToRGB(Font()->Color()));
        DrawText(dc, Caption(), &r, flags);
    } else {
        // Disabled text is drawn twice: in the highlight colour shifted by (1,1), then in the
        // shadow colour at its place.
        TRect shifted = r;
        OffsetRect(shifted, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(dc, Caption(), &shifted, flags);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        DrawText(dc, Caption(), &r, flags);
    }
}

void TLabel::WndProc(TMessage& m) {
    // Whether or not the accelerator matched, CM_DIALOGCHAR stops here and never reaches
    // TGraphicControl. Result 1 tells the sender it was taken.
    if (m.Msg == CM_DIALOGCHAR) {
        if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(static_cast<char32_t>(m.WParam), Caption()) &&
            FFocusControl->CanFocus()) {
            FFocusControl->SetFocus();
            m.Result = 1;
        }
        return;
    }
    TGraphicControl::WndProc(m);
}

// ---- TCustomEdit ------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
    // The edit has its own colour, clWindow, rather than its parent's, and the brush is set to
    // match it.
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    FParentColor = false;
    FColor = clWindow;
    FBrush->SetColor(FColor);
}

void TCustomEdit::CreateWindowHandle(const TCreateParams& Params) {
    // The widget is built from the fields, so a window recreated after SaveWindowState shows the
    // same text, limit, password character, frame and selection. The text is set before
    // textChanged is connected, so creating the window fires no Change.
    CreateControlWindow(this, Params, [this](HWND, const TCreateStruct&) -> QWidget* {
        auto* edit = new QLineEdit;
        edit->setText(ToQString(FText));
        ShowMaxLength(edit, FMaxLength, FMaxLengthUnit);
        ShowPasswordChar(edit, FPasswordChar);
        edit->setReadOnly(FReadOnly);
        ShowEditFrame(edit, FBorderStyle == bsSingle, Ctl3D());
        edit->setSelection(FSelStart, FSelLength);
        QObject::connect(edit, &QLineEdit::textChanged, SignalContext(this), [this] {
            FWidgetChanges.Signalled([this] {
                FModified = true;
                Change();
            });
        });
        return edit;
    });
    // This runs after creation because the colours are applied to the widget.
    ShowEditColors(this, FReadOnly);
}

void TCustomEdit::ColorChanged() {
    TWinControl::ColorChanged();
    ShowEditColors(this, FReadOnly);
}

void TCustomEdit::FontChanged() {
    TWinControl::FontChanged();
    ShowEditColors(this, FReadOnly);
}

// Selection and text are read while the widget still exists, so the fields hold them once the
// window is gone.
void TCustomEdit::SaveWindowState() {
    if (auto* edit = WidgetAs<QLineEdit>(FHandle)) {
        FSelStart = SelStart();
        FSelLength = SelLength();
        FText = FromQString(edit->text());
    }
}

std::string TCustomEdit::GetText() const {
    if (auto* edit = WidgetAs<QLineEdit>(FHandle)) return FromQString(edit->text());
    return FText;
}

void TCustomEdit::SetTextBuf(const std::string& Value) {
    // The case rule is applied before the text is stored. As a NewValue put, the text bypasses the
    // typing limit and clears Modified.
    const std::string text = ApplyCase(Value, FCharCase);
    PutText(TTextPut::NewValue, [&] {
        FText = text;
        if (auto* edit = WidgetAs<QLineEdit>(FHandle)) edit->setText(ToQString(text));
    });
}

// TTextPut::Edit is held to the typing limit and sets Modified when the text changed. NewValue and
// Restore go past the limit. NewValue clears Modified; Restore fires nothing and leaves Modified
// as it was. Change fires only when the text changed, which is always assumed when there is no
// window.
void TCustomEdit::PutText(TTextPut Kind, const std::function<void()>& Put) {
    // A window reports whether the text changed; without one we assume it did.
    auto* edit = WidgetAs<QLineEdit>(FHandle);
    const bool windowed = edit != nullptr;
    // Only edits of the text are held to the limit.
    bool changed = false;
    const auto put = [&] { changed = FWidgetChanges.PutByCode(Put); };
    if (Kind == TTextPut::Edit)
        put();
    else
        PutPastTypingLimit(edit, put);
    changed = changed || !windowed;
    if (Kind == TTextPut::Restore) return;
    if (Kind == TTextPut::NewValue)
        FModified = false;
    else if (changed)
        FModified = true;
    if (changed) Change();
}

void TCustomEdit::Change() {
    Fire(OnChange, this);
}

void TCustomEdit::SetMaxLength(int Value) {
    FMaxLength = Value;
    if (auto* edit = WidgetAs<QLineEdit>(FHandle)) ShowMaxLength(edit, FMaxLength, FMaxLengthUnit);
}

void TCustomEdit::SetMaxLengthUnit(TLengthUnit Value) {
    FMaxLengthUnit = Value;
    if (auto* edit = WidgetAs<QLineEdit>(FHandle)) ShowMaxLength(edit, FMaxLength, FMaxLengthUnit);
}

void TCustomEdit::SetPasswordChar(char32_t Value) {
    FPasswordChar = Value;
    if (auto* edit = WidgetAs<QLineEdit>(FHandle)) ShowPasswordChar(edit, Value);
}

void TCustomEdit::SetReadOnly(bool Value) {
    FReadOnly = Value;
    if (auto* edit = WidgetAs<QLineEdit>(FHandle)) edit->setReadOnly(Value);
    ShowEditColors(this, FReadOnly);
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
    FCharCase = Value;
    // Switching back to ecNormal leaves the current text as it is.
    if (Value != ecNormal) SetText(ApplyCase(Text(), Value));
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
    FBorderStyle = Value;
    if (auto* edit = WidgetAs<QLineEdit>(FHandle)) ShowEditFrame(edit, Value == bsSingle, Ctl3D());
}

int TCustomEdit::SelStart() const {
    auto* edit = WidgetAs<QLineEdit>(FHandle);
    if (!edit) return FSelStart;
    // With no selection, the selection starts at the cursor.
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void TCustomEdit::SetSelStart(int Value) {
    FSelStart = Value;
    // Setting the start drops any selection, both in the fields and in the widget.
    FSelLength = 0;
    if (auto* edit = WidgetAs<QLineEdit>(FHandle)) {
        edit->deselect();
        edit->setCursorPosition(Value);
    }
}

int TCustomEdit::SelLength() const {
    auto* edit = WidgetAs<QLineEdit>(FHandle);
    if (!edit) return FSelLength;
    return static_cast<int>(edit->selectedText().size());
}

void TCustomEdit::SetSelLength(int Value) {
    FSelLength = Value;
    // The selection runs from the current SelStart, so set SelStart first.
    if (auto* edit = WidgetAs<QLineEdit>(FHandle)) edit->setSelection(SelStart(), Value);
}

std::string TCustomEdit::SelText() const {
    auto* edit = WidgetAs<QLineEdit>(FHandle);
    // Without a window, the selected text is cut from FText by character positions.
    if (!edit) return Utf8Copy(FText, static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength));
    return FromQString(edit->selectedText());
}

void TCustomEdit::SetSelText(const std::string& Value) {
    // As an Edit put, the insertion is held to the typing limit and marks the edit modified.
    // Without a window, the selection is spliced into FText and the case rule is applied to the
    // whole result.
    PutText(TTextPut::Edit, [&] {
        if (auto* edit = WidgetAs<QLineEdit>(FHandle)) {
            edit->insert(ToQString(Value));
            return;
        }
        const size_t start = Utf8ByteOffset(FText, static_cast<size_t>(FSelStart));
        const size_t end = Utf8ByteOffset(FText, static_cast<size_t>(FSelStart + FSelLength));
        FText = ApplyCase(FText.substr(0, start) + Value + FText.substr(end), FCharCase);
    });
}

void TCustomEdit::SelectAll() {
    if (auto* edit = WidgetAs<QLineEdit>(FHandle)) edit->selectAll();
    // The fields are updated as well, so the selection is known without a window.
    FSelStart = 0;
    FSelLength = static_cast<int>(Utf8Length(Text()));
}

void TCustomEdit::CopyToClipboard() {
    if (auto* edit = WidgetAs<QLineEdit>(Handle())) edit->copy();
}

void TCustomEdit::CutToClipboard() {
    // Cut and paste count as edits, so a paste is cut to the limit and either one sets Modified.
    if (auto* edit = WidgetAs<QLineEdit>(Handle())) PutText(TTextPut::Edit, [edit] { edit->cut(); });
}

void TCustomEdit::PasteFromClipboard() {
    if (auto* edit = WidgetAs<QLineEdit>(Handle())) PutText(TTextPut::Edit, [edit] { edit->paste(); });
}

void TCustomEdit::DoEnter() {
    // A negative GetKeyState means the button is down. Focus gained by a click therefore does not
    // select everything, and the click can place the caret.
    if (FAutoSelect && !FControlState.Contains(csLButtonDown) && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_GETDLGCODE:
        m.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
        return;
    case WM_CHAR:
        // The case rule is applied to the character before any handler sees it.
        m.WParam = ApplyCase(static_cast<char32_t>(m.WParam), FCharCase);
        // Control characters below 0x20, such as Ctrl+C, still reach the widget of a read-only
        // edit.
        if (FReadOnly && m.WParam >= 0x20) {
            // A read-only edit takes no characters; the key handlers still see them.
            if (!DoKeyPress(m)) MessageBeep(0);
            return;
        }
        break;
    case WM_LBUTTONDOWN:
        FControlState += csLButtonDown;
        break;
    case WM_LBUTTONUP:
        FControlState -= csLButtonDown;
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Colours are set after the base has handled the focus change, because ShowEditColors
        // reads GetFocus.
        TWinControl::WndProc(m);
        ShowEditColors(this, FReadOnly);
        return;
    case CM_CTL3DCHANGED:
        // The frame is the window's: a new look needs a new window.
        if (FBorderStyle == bsSingle) RecreateWnd();
        break;
    default:
        break;
    }
    TWinControl::WndProc(m);
}

// ---- TCustomMemo ------------------------------------------------------------

// The memo's text line by line; the memo holds the text.
class TMemoStrings : public TStrings {
public:
    // Each call splits the memo's current text again. Put, Insert and Delete store the whole text
    // back through the memo's SetText, one call per change.
    explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}
    int Count() const override { return static_cast<int>(Lines().size()); }
    std::string Get(int Index) const override {
        auto lines = Lines();
        if (Index < 0 || Index >= static_cast<int>(lines.size())) Error("List index out of bounds (%d)", Index);
        return lines[static_cast<size_t>(Index)];
    }
    void Put(int Index, const std::string& S) override {
        auto lines = Lines();
        if (Index < 0 || Index >= static_cast<int>(lines.size())) Error("List index out of bounds (%d)", Index);
        lines[static_cast<size_t>(Index)] = S;
        Store(lines);
    }
    void Insert(int Index, const std::string& S) override {
        auto lines = Lines();
        if (Index < 0 || Index > static_cast<int>(lines.size())) Error("List index out of bounds (%d)", Index);
        lines.insert(lines.begin() + Index, S);
        Store(lines);
    }
    void Delete(int Index) override {
        auto lines = Lines();
        if (Index < 0 || Index >= static_cast<int>(lines.size())) Error("List index out of bounds (%d)", Index);
        lines.erase(lines.begin() + Index);
        Store(lines);
    }
    void Clear() override { FMemo->SetText(""); }
    std::string Text() const override { return FMemo->Text(); }
    void SetText(const std::string& Value) override { FMemo->SetText(Value); }

private:
    // Lines split at LF and drop a trailing CR, and a final break adds no empty line. "a\r\nb\r\n"
    // gives ["a","b"], "a\r\n\r\nb" gives ["a","","b"], and "" gives no lines.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        const std::string text = FMemo->Text();
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }
    // Lines are joined with CRLF, with no break after the last line.
    void Store(const std::vector<std::string>& lines) {
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i) text += "\r\n";
            text += lines[i];
        }
        FMemo->SetText(text);
    }
    TCustomMemo* FMemo;
};

// FLines points back at this memo and lives exactly as long as it.
TCustomMemo::TCustomMemo(TComponent* AOwner) : TWinControl(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
    FParentColor = false;
    FColor = clWindow;
    FBrush->SetColor(FColor);
}

TCustomMemo::~TCustomMemo() = default;

TStrings* TCustomMemo::Lines() const {
    return FLines.get();
}

void TCustomMemo::SetLines(TStrings* Value) {
    // Only Value's text is copied; the memo keeps no reference to Value.
    SetText(Value->Text());
}

void TCustomMemo::CreateWindowHandle(const TCreateParams& Params) {
    CreateControlWindow(this, Params, [this](HWND, const TCreateStruct&) -> QWidget* {
        auto* edit = new TLimitedPlainTextEdit(
            [this](const QString& Inserted) { return WithLf(FittingInsertion(WithCrLf(Inserted))); });
        edit->setPlainText(WithLf(FText));
        edit->setReadOnly(FReadOnly);
        edit->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        ShowEditFrame(edit, true, Ctl3D());
        // Scroll bars are either always shown or never shown. They are only set here, so
        // SetScrollBars has to recreate the window.
        auto policy = [](bool on) { return on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
        edit->setVerticalScrollBarPolicy(policy(FScrollBars == ssVertical || FScrollBars == ssBoth));
        edit->setHorizontalScrollBarPolicy(policy(FScrollBars == ssHorizontal || FScrollBars == ssBoth));
        // User edits fire Change. Unlike TCustomEdit, the memo keeps no Modified flag here.
        QObject::connect(edit, &QPlainTextEdit::textChanged, SignalContext(this),
                         [this] { FWidgetChanges.Signalled([this] { Change(); }); });
        return edit;
    });
    ShowEditColors(this, FReadOnly);
}

void TCustomMemo::ColorChanged() {
    TWinControl::ColorChanged();
    ShowEditColors(this, FReadOnly);
}

void TCustomMemo::FontChanged() {
    TWinControl::FontChanged();
    ShowEditColors(this, FReadOnly);
}

void TCustomMemo::SaveWindowState() {
    // Only the text is kept; without a window, SelStart and SelLength return 0.
    if (WidgetAs<QPlainTextEdit>(FHandle)) FText = GetText();
}

std::string TCustomMemo::GetText() const {
    if (auto* edit = WidgetAs<QPlainTextEdit>(FHandle)) return WithCrLf(edit->toPlainText());
    return FText;
}

void TCustomMemo::SetTextBuf(const std::string& Value) {
    FText = Value;
    auto* edit = WidgetAs<QPlainTextEdit>(FHandle);
    // A window reports whether the text changed; without one we assume it did.
    if (!edit || FWidgetChanges.PutByCode([&] { edit->setPlainText(WithLf(Value)); })) Change();
}

void TCustomMemo::Change() {
    Fire(OnChange, this);
}

void TCustomMemo::SetWordWrap(bool Value) {
    FWordWrap = Value;
    if (auto* edit = WidgetAs<QPlainTextEdit>(FHandle))
        edit->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
    FScrollBars = Value;
    RecreateWnd();
}

void TCustomMemo::SetReadOnly(bool Value) {
    FReadOnly = Value;
    if (auto* edit = WidgetAs<QPlainTextEdit>(FHandle)) edit->setReadOnly(Value);
    ShowEditColors(this, FReadOnly);
}

int TCustomMemo::SelStart() const {
    auto* edit = WidgetAs<QPlainTextEdit>(FHandle);
    // Without a window there is no selection, so 0 comes back.
    return edit ? edit->textCursor().selectionStart() : 0;
}

void TCustomMemo::SetSelStart(int Value) {
    if (auto* edit = WidgetAs<QPlainTextEdit>(Handle())) {
        QTextCursor c = edit->textCursor();
        c.setPosition(Value);
        edit->setTextCursor(c);
    }
}

int TCustomMemo::SelLength() const {
    auto* edit = WidgetAs<QPlainTextEdit>(FHandle);
    if (!edit) return 0;
    const QTextCursor c = edit->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TCustomMemo::SetSelLength(int Value) {
    if (auto* edit = WidgetAs<QPlainTextEdit>(Handle())) {
        QTextCursor c = edit->textCursor();
        // The anchor goes to the current selection start and the cursor moves Value further: start
        // 3 and Value 4 select 3 to 7.
        const int start = c.selectionStart();
        c.setPosition(start);
        c.setPosition(start + Value, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
    }
}

void TCustomMemo::SelectAll() {
    if (auto* edit = WidgetAs<QPlainTextEdit>(Handle())) edit->selectAll();
}

// The text counted is what would remain after the selection is replaced. With a limit of 10
// characters, "abc\r\ndef" (8) and nothing selected, inserting "xyz" leaves "xy". Without a limit
// or without a window, everything goes in.
std::string TCustomMemo::FittingInsertion(const std::string& Inserted) const {
    auto* edit = WidgetAs<QPlainTextEdit>(FHandle);
    if (FMaxLength <= 0 || !edit) return Inserted;
    const QTextCursor cursor = edit->textCursor();
    const std::string kept =
        WithCrLf(edit->toPlainText().remove(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()));
    const size_t limit = static_cast<size_t>(FMaxLength);
    const size_t used = FMaxLengthUnit == luGbkBytes ? GbkByteLength(kept) : Utf8Length(kept);
    if (used >= limit) return {};
    std::string fits = FMaxLengthUnit == luGbkBytes ? Inserted.substr(0, GbkFittingPrefix(Inserted, limit - used))
                                                    : Inserted.substr(0, Utf8ByteOffset(Inserted, limit - used));
    // A line break goes in whole or not at all.
    if (!fits.empty() && fits.back() == '\r') fits.pop_back();
    return fits;
}

void TCustomMemo::DefaultHandler(TMessage& m) {
    // Typed characters and input-method commits arrive one by one, a line
    // break at its key; the key handlers have seen them all the same.
    const bool breaksLine = m.Msg == WM_KEYDOWN && m.WParam == VK_RETURN && FWantReturns;
    // Printable characters count here, apart from DEL; control characters are never refused.
    const bool types = m.Msg == WM_CHAR && m.WParam >= 0x20 && m.WParam != 0x7F;
    // A key whose insertion would be empty is swallowed here, before default handling, so the
    // widget never inserts it.
    if (FMaxLength > 0 && (breaksLine || types) &&
        FittingInsertion(breaksLine ? std::string("\r\n")
                                    : Utf8FromCodePoints(std::u32string(1, static_cast<char32_t>(m.WParam))))
            .empty())
        return;
    TWinControl::DefaultHandler(m);
}

void TCustomMemo::WndProc(TMessage& m) {
    if (m.Msg == WM_GETDLGCODE) {
        m.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
        // Enter and Tab are asked for only when the memo wants them; otherwise the dialog keeps
        // them for its own use.
        if (FWantReturns) m.Result |= DLGC_WANTALLKEYS;
        if (FWantTabs) m.Result |= DLGC_WANTTAB;
        return;
    }
    // A memo always has a frame, so any change of the 3D look recreates its window.
    if (m.Msg == CM_CTL3DCHANGED) RecreateWnd();
    TWinControl::WndProc(m);
    if (m.Msg == WM_SETFOCUS || m.Msg == WM_KILLFOCUS) ShowEditColors(this, FReadOnly);
}
