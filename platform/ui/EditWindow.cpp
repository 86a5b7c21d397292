// The edit window: a self-painting window (frame, scroll bars and any painting
// of its owner) whose client area shows a Qt text widget, a QLineEdit for one
// line or a QPlainTextEdit for ES_MULTILINE, both behind TTextWidget.
// Qt counts UTF-16 units, the messages count characters: positions are turned
// at the boundary. Notifications wait until the message that caused them is
// done with Qt, so an owner that answers EN_CHANGE by setting the text never
// reaches into a widget that is still emitting its signal.
#include "platform/ui/EditWindow.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/private/EditWidgets_p.h"
#include "platform/ui/private/GdiObjects_p.h"
#include "platform/ui/private/GdiPrivate_p.h"
#include "platform/ui/private/WindowManager_p.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>

#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace platform_ui;

namespace {

// Width of the strip at the left of a window with ES_SELECTIONBAR. ShowFormatRect keeps it free of
// text, and SelectLineAt takes clicks whose X is below it.
constexpr int SelectionBarWidth = 8;
// Shown for each character of a window created with ES_PASSWORD. EM_SETPASSWORDCHAR can replace it
// later.
constexpr char32_t DefaultPasswordChar = U'*';

// ---- positions ---------------------------------------------------------------

bool IsPairAt(const QString& text, qsizetype i) {
    // True when a UTF-16 surrogate pair starts at i, so the two units count as one character. The
    // i + 1 check keeps a high surrogate at the very end from reading past the text.
    return i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
}

// Counts the characters in the first qtPos UTF-16 units, with qtPos first clamped to the text.
// Example: "a😀b" is four units (a, high, low, b), so qtPos 3 gives 2. A position between the
// halves of a pair (qtPos 2) also gives 2, because the walk steps over the whole pair.
int CharsFromQt(const QString& text, int qtPos) {
    qtPos = std::clamp(qtPos, 0, static_cast<int>(text.size()));
    int chars = 0;
    for (qsizetype i = 0; i < qtPos; i += IsPairAt(text, i) ? 2 : 1)
        ++chars;
    return chars;
}

// The inverse of CharsFromQt: walks Chars characters, stepping two units over a pair. It stops at
// the end of the text, so a count past the end gives text.size(), and zero or a negative count
// gives 0. On "a😀b", chars 2 gives 3.
int QtFromChars(const QString& text, int chars) {
    qsizetype i = 0;
    for (int n = 0; n < chars && i < text.size(); ++n)
        i += IsPairAt(text, i) ? 2 : 1;
    return static_cast<int>(i);
}

// Line breaks of any kind become Qt's "\n".
QString WithQtBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// ---- the text widgets ----------------------------------------------------------

// What the window asks of its Qt widget; positions are Qt's, text uses "\n".
class TTextWidget {
public:
    virtual ~TTextWidget() = default;
    virtual QWidget* Widget() const = 0;
    virtual QString Text() const = 0;
    // A new text: nothing to undo afterwards.
    virtual void SetText(const QString& Text) = 0;
    virtual int Anchor() const = 0;
    virtual int Caret() const = 0;
    virtual void Select(int Anchor, int Caret) = 0;
    // Replaces the selection, as an edit that can be undone.
    virtual void Insert(const QString& Text) = 0;
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void ClearUndo() = 0;
    virtual void SetReadOnly(bool Value) = 0;
    virtual void SetAlignment(Qt::Alignment Value) = 0;
    virtual void SetMargins(const QMargins& Value) = 0;
    // The lines as shown, as (start, length) without their break.
    virtual std::vector<std::pair<int, int>> Lines() const = 0;
    virtual QScrollBar* ScrollBar(Qt::Orientation Orientation) const = 0;
    virtual void ScrollCaretIntoView() = 0;
};

// A read-only edit with the focus keeps its caret, as the platform's edit
// does: Qt hides it, and a list-only field such as a lookup showed no focus.
class TCaretLineEdit : public QLineEdit {
protected:
    // Draws a one-pixel line in the text colour at the centre of Qt's cursor rectangle, after the
    // normal painting, and only while the edit is read-only and has the focus.
    void paintEvent(QPaintEvent* Event) override {
        QLineEdit::paintEvent(Event);
        if (!isReadOnly() || !hasFocus()) return;
        QPainter painter(this);
        const QRect caret = cursorRect();
        painter.fillRect(QRect(caret.center().x(), caret.top(), 1, caret.height()), palette().color(QPalette::Text));
    }
};

class TLineWidget : public TTextWidget {
public:
    // The frame is left off because the window paints its own. The maximum length is raised so
    // Qt's own limit never cuts the text; Insertable enforces the window's limit instead.
    TLineWidget() : FEdit(new TCaretLineEdit) {
        FEdit->setFrame(false);
        FEdit->setMaxLength(std::numeric_limits<int>::max()); // the window keeps its own limit
    }
    QLineEdit* Edit() const { return FEdit; }
    QWidget* Widget() const override { return FEdit; }
    QString Text() const override { return FEdit->text(); }
    void SetText(const QString& Text) override { FEdit->setText(Text); }
    // QLineEdit reports only the selection start and the cursor, so the anchor is whichever end
    // the cursor is not at. Example: a selection dragged from 5 back to 2 has cursor 2 and start
    // 2, so the anchor is the end, 5.
    int Anchor() const override {
        if (!FEdit->hasSelectedText()) return FEdit->cursorPosition();
        return FEdit->cursorPosition() == FEdit->selectionStart() ? FEdit->selectionEnd() : FEdit->selectionStart();
    }
    int Caret() const override { return FEdit->cursorPosition(); }
    // QLineEdit takes a start and a length. When the caret is before the anchor, Caret - Anchor is
    // negative (Anchor 5, Caret 2 gives setSelection(5, -3)), and the caret ends at Caret.
    void Select(int Anchor, int Caret) override {
        if (Anchor == Caret)
            FEdit->setCursorPosition(Caret);
        else
            FEdit->setSelection(Anchor, Caret - Anchor);
    }
    void Insert(const QString& Text) override { FEdit->insert(Text); }
    bool CanUndo() const override { return FEdit->isUndoAvailable(); }
    bool CanRedo() const override { return FEdit->isRedoAvailable(); }
    void Undo() override { FEdit->undo(); }
    void Redo() override { FEdit->redo(); }
    // Setting the text is a line edit's only way to forget its history.
    void ClearUndo() override {
        // Signals are blocked so the reset text produces no EN_CHANGE and does not set Modified.
        // Anchor and caret are saved first because setText moves the cursor to the end.
        const QSignalBlocker quiet(FEdit);
        const int anchor = Anchor(), caret = Caret();
        FEdit->setText(FEdit->text());
        Select(anchor, caret);
    }
    void SetReadOnly(bool Value) override { FEdit->setReadOnly(Value); }
    // AlignVCenter is always added so the single line stays centred in the height of the client
    // area, whatever horizontal alignment the style asks for.
    void SetAlignment(Qt::Alignment Value) override { FEdit->setAlignment(Value | Qt::AlignVCenter); }
    void SetMargins(const QMargins& Value) override { FEdit->setTextMargins(Value); }
    std::vector<std::pair<int, int>> Lines() const override { return {{0, static_cast<int>(FEdit->text().size())}}; }
    // A line edit has no scroll bars. SyncScrollBars, Scroll and EM_LINESCROLL do nothing for it.
    QScrollBar* ScrollBar(Qt::Orientation) const override { return nullptr; }
    void ScrollCaretIntoView() override {}

private:
    QLineEdit* FEdit;
};

// Viewport margins are how a plain text edit keeps a strip free of text.
class TPlainTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::setViewportMargins;
};

class TLinesWidget : public TTextWidget {
public:
    // Tab is not allowed to move the focus, because a multiline window types tabs as characters
    // (see WM_CHAR in Handle).
    TLinesWidget() : FEdit(new TPlainTextEdit) {
        FEdit->setFrameShape(QFrame::NoFrame);
        // The window's own scroll bars show the widget's.
        FEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FEdit->setTabChangesFocus(false);
        FEdit->viewport()->setMouseTracking(true);
    }
    QPlainTextEdit* Edit() const { return FEdit; }
    QWidget* Widget() const override { return FEdit; }
    QString Text() const override { return FEdit->toPlainText(); }
    void SetText(const QString& Text) override { FEdit->setPlainText(Text); }
    int Anchor() const override { return FEdit->textCursor().anchor(); }
    int Caret() const override { return FEdit->textCursor().position(); }
    // The anchor is placed first and the caret moved with KeepAnchor, so the selection keeps its
    // direction: Anchor 9 and Caret 3 leaves the caret at 3.
    void Select(int Anchor, int Caret) override {
        QTextCursor cursor = FEdit->textCursor();
        cursor.setPosition(Anchor);
        cursor.setPosition(Caret, QTextCursor::KeepAnchor);
        FEdit->setTextCursor(cursor);
    }
    void Insert(const QString& Text) override { FEdit->insertPlainText(Text); }
    bool CanUndo() const override { return FEdit->document()->isUndoAvailable(); }
    bool CanRedo() const override { return FEdit->document()->isRedoAvailable(); }
    void Undo() override { FEdit->undo(); }
    void Redo() override { FEdit->redo(); }
    void ClearUndo() override { FEdit->document()->clearUndoRedoStacks(); }
    void SetReadOnly(bool Value) override { FEdit->setReadOnly(Value); }
    void SetAlignment(Qt::Alignment Value) override {
        QTextOption option = FEdit->document()->defaultTextOption();
        option.setAlignment(Value);
        FEdit->document()->setDefaultTextOption(option);
    }
    void SetMargins(const QMargins& Value) override { FEdit->setViewportMargins(Value); }
    // Each block is a paragraph. A block's length counts its trailing separator, so 1 is taken
    // off. With wrapping, the block's visual lines are listed instead. Example: a block at 10 laid
    // out as lines of 18 and 12 units gives (10, 18) and (28, 12).
    std::vector<std::pair<int, int>> Lines() const override {
        std::vector<std::pair<int, int>> lines;
        QTextDocument* document = FEdit->document();
        const bool wraps = FEdit->lineWrapMode() != QPlainTextEdit::NoWrap;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // A block is laid out when first asked for its place.
            if (wraps) document->documentLayout()->blockBoundingRect(block);
            const QTextLayout* layout = block.layout();
            if (!wraps || !layout || layout->lineCount() < 2) {
                lines.emplace_back(block.position(), block.length() - 1);
                continue;
            }
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                lines.emplace_back(block.position() + line.textStart(), line.textLength());
            }
        }
        return lines;
    }
    // Returns the widget's own scroll bars. They are hidden by the constructor, but their range
    // and value still follow the text, and SyncScrollBars mirrors them.
    QScrollBar* ScrollBar(Qt::Orientation Orientation) const override {
        return Orientation == Qt::Vertical ? FEdit->verticalScrollBar() : FEdit->horizontalScrollBar();
    }
    void ScrollCaretIntoView() override { FEdit->ensureCursorVisible(); }

private:
    TPlainTextEdit* FEdit;
};

// ---- the window's state --------------------------------------------------------

struct TEditState {
    HWND Wnd = nullptr;
    std::unique_ptr<TTextWidget> Text;
    // ENM_* bits from EM_SETEVENTMASK; Notify sends EN_CHANGE and EN_SELCHANGE only when their bit
    // is set.
    DWORD EventMask = 0;
    int Limit = 0; // characters; 0: none
    bool Modified = false;
    bool SettingText = false; // WM_SETTEXT: not the user's change
    // How many calls of EditWindowProcedure for this window are under way. Notifications wait
    // until it falls back to 0.
    int Depth = 0;            // messages of the window under way
    // Both flags are set by the widget's signals and consumed, then cleared, by Notify.
    bool TextChanged = false;
    bool SelectionMayHaveMoved = false;
    // The selection and caret last reported, so EN_SELCHANGE goes out only when one of them really
    // differs.
    CHARRANGE ReportedSelection{};
    int ReportedCaret = 0;
    HFONT Font = nullptr;
    bool SystemBackground = true;
    COLORREF Background = 0;
    bool AutoColor = true;
    COLORREF TextColor = 0;
    bool Underline = false;
    // 0 means no password character; Hidden is then false.
    char32_t PasswordChar = 0;
    TRect FormatRect{};
    bool HasFormatRect = false;
    // Cleared by the paint watcher before each WM_PAINT and set by Handle when the message gets
    // there. ShowText reads it afterwards.
    bool PaintReachedClass = false;
    // Guards SyncScrollBars against being entered again while SetScrollInfo is changing the
    // window's bars.
    bool SyncingScrollBars = false;
};

std::unordered_map<HWND, std::unique_ptr<TEditState>>& States() {
    static std::unordered_map<HWND, std::unique_ptr<TEditState>> states;
    return states;
}

// Returns null for a window without state, including one already erased. Callers compare the
// result with a state they held earlier to notice that a sent message destroyed or replaced the
// window.
TEditState* StateOf(HWND w) {
    auto it = States().find(w);
    return it == States().end() ? nullptr : it->second.get();
}

bool Multiline(const TEditState& s) {
    return (s.Wnd->Style & ES_MULTILINE) != 0;
}

QLineEdit* LineEditOf(const TEditState& s) {
    // The static_cast is correct only while ES_MULTILINE is what Create saw, since Create chose
    // the widget type by that bit.
    return Multiline(s) ? nullptr : static_cast<TLineWidget*>(s.Text.get())->Edit();
}

QPlainTextEdit* PlainEditOf(const TEditState& s) {
    return Multiline(s) ? static_cast<TLinesWidget*>(s.Text.get())->Edit() : nullptr;
}

// Ordered in characters whatever the selection's direction: a caret at 2 with the anchor at 7
// gives {2, 7}.
CHARRANGE Selection(const TEditState& s) {
    const QString text = s.Text->Text();
    const int anchor = CharsFromQt(text, s.Text->Anchor());
    const int caret = CharsFromQt(text, s.Text->Caret());
    return {std::min(anchor, caret), std::max(anchor, caret)};
}

int Length(const TEditState& s) {
    const QString text = s.Text->Text();
    return CharsFromQt(text, static_cast<int>(text.size()));
}

// Sets the selection from character positions: Anchor and Caret are clipped to
// the text, a negative Caret is its end, (0, -1) is all of it.
void SelectChars(TEditState& s, int Anchor, int Caret) {
    const QString text = s.Text->Text();
    const int length = CharsFromQt(text, static_cast<int>(text.size()));
    if (Caret < 0 || Caret > length) Caret = length;
    if (Anchor < 0) Anchor = Caret;
    Anchor = std::min(Anchor, length);
    s.Text->Select(QtFromChars(text, Anchor), QtFromChars(text, Caret));
}

std::string Utf8WithCrLf(const TEditState& s, const QString& text) {
    QString crlf = text;
    // Only multiline text gets "\r\n". A one-line window has no breaks to convert.
    if (Multiline(s)) crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return crlf.toUtf8().toStdString();
}

QString SelectedText(const TEditState& s) {
    // Qt units, not characters: the callers convert when they need a count.
    const int a = s.Text->Anchor(), c = s.Text->Caret();
    return s.Text->Text().mid(std::min(a, c), std::abs(a - c));
}

// ---- notifications -------------------------------------------------------------

void Notify(TEditState& s) {
    // Runs only when no message of the window is under way. The owner's answer to EN_CHANGE may
    // destroy the window, so the state is checked again before EN_SELCHANGE is considered.
    HWND w = s.Wnd;
    HWND parent = GetParent(w);
    const auto id = static_cast<UINT_PTR>(GetWindowLong(w, GWL_ID));
    if (std::exchange(s.TextChanged, false) && parent && (s.EventMask & ENM_CHANGE)) {
        // WM_COMMAND carries the control id in the low word and EN_CHANGE in the high word of
        // wParam, with the window in lParam.
        SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(MakeLParam(static_cast<Word>(id), EN_CHANGE)),
                    reinterpret_cast<LPARAM>(w));
        if (!IsLiveWindow(w) || StateOf(w) != &s) return;
    }
    if (!std::exchange(s.SelectionMayHaveMoved, false)) return;
    const CHARRANGE selection = Selection(s);
    const int caret = EditWindowCaretIndex(w);
    if (selection.cpMin == s.ReportedSelection.cpMin && selection.cpMax == s.ReportedSelection.cpMax &&
        caret == s.ReportedCaret)
        return;
    // The report is updated even when nobody receives it, so enabling ENM_SELCHANGE later does not
    // report moves that happened before.
    s.ReportedSelection = selection;
    s.ReportedCaret = caret;
    if (!parent || !(s.EventMask & ENM_SELCHANGE)) return;
    SELCHANGE change;
    change.nmhdr = {w, id, static_cast<UINT>(EN_SELCHANGE)};
    change.chrg = selection;
    const int length = selection.cpMax - selection.cpMin;
    // Example: a length of 0 gives SEL_EMPTY, 1 gives SEL_TEXT, and 3 gives SEL_TEXT |
    // SEL_MULTICHAR.
    change.seltyp = length == 0 ? SEL_EMPTY : length > 1 ? (SEL_TEXT | SEL_MULTICHAR) : SEL_TEXT;
    SendMessage(parent, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&change));
}

// ---- look ---------------------------------------------------------------------

void ShowColors(TEditState& s) {
    QWidget* widget = s.Text->Widget();
    const TColor background = s.SystemBackground ? clWindow : static_cast<TColor>(s.Background);
    // The selection is drawn only while the window has the focus, unless ES_NOHIDESEL keeps it
    // drawn.
    const bool showSelection = GetFocus() == s.Wnd || (s.Wnd->Style & ES_NOHIDESEL);
    ShowEditColors(widget, background, showSelection);
    QPalette palette = widget->palette();
    const COLORREF text = s.AutoColor ? GetSysColor(COLOR_WINDOWTEXT) : s.TextColor;
    // Only the Active and Inactive groups get the colour, so a disabled widget keeps the palette's
    // disabled text colour.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text, QColor::fromRgb(QRgbOf(text)));
    widget->setPalette(palette);
}

void ShowFont(TEditState& s) {
    // A window given no WM_SETFONT, or given a null font, shows the stock DEFAULT_GUI_FONT. The
    // underline from EM_SETCHARFORMAT is applied on top.
    QFont font = s.Font ? QFontOf(s.Font) : QFontOf(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    font.setUnderline(s.Underline);
    s.Text->Widget()->setFont(font);
}

// The text widget's place in the client area: the formatting rectangle (or
// the whole area) with the selection bar's strip kept free.
void ShowFormatRect(TEditState& s) {
    const TRect client{0, 0, s.Wnd->ClientRect.Width(), s.Wnd->ClientRect.Height()};
    const TRect r = s.HasFormatRect ? s.FormatRect : client;
    // Example: a 200x100 client with format rectangle (4, 2, 196, 98) gives margins 4, 2, 4, 2. A
    // rectangle that reaches past the client is clamped to zero margins.
    QMargins margins(std::max(r.Left, 0), std::max(r.Top, 0), std::max(client.Right - r.Right, 0),
                     std::max(client.Bottom - r.Bottom, 0));
    // The selection bar is added only when no EM_SETRECT rectangle is set; a caller's rectangle is
    // taken as given.
    if ((s.Wnd->Style & ES_SELECTIONBAR) && !s.HasFormatRect) margins.setLeft(margins.left() + SelectionBarWidth);
    s.Text->SetMargins(margins);
}

void ShowAlignment(TEditState& s) {
    const DWORD style = s.Wnd->Style;
    // ES_CENTER is tested before ES_RIGHT, so a style with both is centred.
    s.Text->SetAlignment((style & ES_CENTER) ? Qt::AlignHCenter : (style & ES_RIGHT) ? Qt::AlignRight : Qt::AlignLeft);
}

// The window's scroll bars show the widget's.
void SyncScrollBars(TEditState& s) {
    if (s.SyncingScrollBars) return;
    // SetScrollInfo may move the Qt bar and emit valueChanged, which calls back here; the flag
    // stops that loop.
    s.SyncingScrollBars = true;
    for (int bar : {SB_VERT, SB_HORZ}) {
        QScrollBar* qt = s.Text->ScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal);
        if (!qt || !(s.Wnd->Style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
        TScrollInfo info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        if (s.Wnd->Style & ES_DISABLENOSCROLL) info.fMask |= SIF_DISABLENOSCROLL;
        info.nMin = qt->minimum();
        // Win32 counts the page inside the range. Example: Qt maximum 300 and page 100 give nMax
        // 399 and nPage 100, and positions still run 0..300.
        info.nMax = qt->maximum() + qt->pageStep() - 1;
        info.nPage = static_cast<UINT>(qt->pageStep());
        info.nPos = qt->value();
        SetScrollInfo(s.Wnd, bar, info, true);
        // SetScrollInfo may run other code that destroys the window; the rest is skipped then.
        if (!IsLiveWindow(s.Wnd)) return;
    }
    s.SyncingScrollBars = false;
}

// Scroll bar messages are turned into actions on the widget's Qt bar. Its valueChanged signal then
// brings the window's bars back in step through SyncScrollBars.
void Scroll(TEditState& s, int bar, int code) {
    QScrollBar* qt = s.Text->ScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal);
    if (!qt) return;
    switch (code) {
    case SB_LINEUP:
        qt->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case SB_LINEDOWN:
        qt->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case SB_PAGEUP:
        qt->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case SB_PAGEDOWN:
        qt->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case SB_TOP:
        qt->setValue(qt->minimum());
        break;
    case SB_BOTTOM:
        qt->setValue(qt->maximum());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        TScrollInfo info;
        info.fMask = SIF_TRACKPOS;
        // The track position comes from the window's scroll bar and not from the message. It uses
        // the same range SyncScrollBars set, so it is a Qt value as it stands.
        GetScrollInfo(s.Wnd, bar, info);
        qt->setValue(info.nTrackPos);
        break;
    }
    default:
        break;
    }
}

// A WM_PAINT that reaches the class shows the widget; one the owner keeps
// hides it, so the owner's painting shows.
void ShowText(TEditState& s, bool Show) {
    QWidget* widget = s.Text->Widget();
    // Changes nothing when the widget already has the wanted visibility, so repeated paints cost
    // nothing.
    if (widget->isVisibleTo(widget->parentWidget()) == Show) return;
    widget->setVisible(Show);
    // Gives Qt's focus back to the widget when the window has the focus, because the hidden widget
    // could not hold it.
    if (Show && GetFocus() == s.Wnd) MoveQtFocus(s.Wnd);
}

// ---- editing -------------------------------------------------------------------

QString ConvertCase(const TEditState& s, const QString& text) {
    // ES_UPPERCASE is tested first, so a style with both flags gives upper case.
    if (s.Wnd->Style & ES_UPPERCASE) return text.toUpper();
    if (s.Wnd->Style & ES_LOWERCASE) return text.toLower();
    return text;
}

// Text as the window holds it: Qt's breaks, and only the first line in a
// one-line window.
QString Normalized(const TEditState& s, const QString& text) {
    const QString withBreaks = WithQtBreaks(text);
    // If there is no break, indexOf gives -1 and left(-1) keeps the whole text. Example:
    // "ab\r\ncd" in a one-line window becomes "ab".
    return Multiline(s) ? withBreaks : withBreaks.left(withBreaks.indexOf(QLatin1Char('\n')));
}

// What may replace the selection: normalised and cut to the limit.
QString Insertable(const TEditState& s, const QString& raw) {
    const QString text = Normalized(s, raw);
    if (s.Limit <= 0) return text;
    const CHARRANGE selection = Selection(s);
    // Room is the limit minus what stays after the selection is replaced. Example: limit 10, 8
    // characters, 3 selected gives room 5, so a 7-character paste keeps its first 5. QtFromChars
    // keeps a surrogate pair whole.
    const int room = s.Limit - (Length(s) - (selection.cpMax - selection.cpMin));
    if (room <= 0) return {};
    return text.left(QtFromChars(text, room));
}

bool ReadOnly(const TEditState& s) {
    return (s.Wnd->Style & ES_READONLY) != 0;
}

void Paste(TEditState& s) {
    if (ReadOnly(s)) return;
    // Applies the same case conversion, one-line cut and limit as typing.
    const QString text = Insertable(s, ConvertCase(s, QGuiApplication::clipboard()->text()));
    if (!text.isEmpty()) s.Text->Insert(text);
}

bool Hidden(const TEditState& s) {
    // A multiline window never hides its text, even with a password character set.
    return s.PasswordChar != 0 && !Multiline(s);
}

void Copy(const TEditState& s) {
    const QString text = SelectedText(s);
    // Nothing is copied from a hidden (password) field. Multiline text goes to the clipboard with
    // "\r\n" breaks.
    if (!text.isEmpty() && !Hidden(s))
        QGuiApplication::clipboard()->setText(
            Multiline(s) ? QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")) : text);
}

void ClearSelection(TEditState& s) {
    // Inserting an empty string replaces the selection as an edit that can be undone.
    if (!ReadOnly(s) && s.Text->Anchor() != s.Text->Caret()) s.Text->Insert(QString());
}

// A typed character, as the widget should get it; 0 when it is dropped.
char32_t Typed(TEditState& s, char32_t c) {
    // Control characters and DEL pass unchanged, for Qt to handle as keys.
    if (c < 0x20 || c == 0x7F) return c;
    const QString converted = ConvertCase(s, QString::fromUcs4(&c, 1));
    if (s.Limit > 0 && Insertable(s, converted).isEmpty()) return 0;
    const auto ucs4 = converted.toUcs4();
    // When case conversion gives more than one code point, the unconverted character is typed.
    return ucs4.size() == 1 ? ucs4[0] : c;
}

void SetPasswordChar(TEditState& s, char32_t c) {
    s.PasswordChar = c;
    // Only a line edit shows a password character; a multiline window only stores it.
    if (QLineEdit* edit = LineEditOf(s)) ShowPasswordChar(edit, c);
}

// A click in the selection bar selects the line under it.
bool SelectLineAt(TEditState& s, TPoint client) {
    QPlainTextEdit* edit = PlainEditOf(s);
    if (!edit || !(s.Wnd->Style & ES_SELECTIONBAR) || client.X >= SelectionBarWidth) return false;
    // The click's Y is moved into viewport coordinates. The line from its start to its end is then
    // selected, together with the break or wrap after it unless the line is the last.
    QTextCursor cursor = edit->cursorForPosition(QPoint(0, client.Y - edit->viewport()->y()));
    cursor.movePosition(QTextCursor::StartOfLine);
    cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    if (!cursor.atEnd()) cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    // Answering true keeps the press away from Qt, which would otherwise move the caret.
    return true;
}

// ---- creation ------------------------------------------------------------------

void Connect(TEditState& s) {
    HWND w = s.Wnd;
    // The handlers capture the handle and not the state, so a signal after WM_NCDESTROY finds no
    // state and does nothing. A change made by Qt outside any message, such as typing, is notified
    // at once.
    auto changed = [w] {
        TEditState* state = StateOf(w);
        if (!state) return;
        state->TextChanged = true;
        state->SelectionMayHaveMoved = true;
        // A change made by SetText does not count as the user's edit.
        if (!state->SettingText) state->Modified = true;
        if (state->Depth == 0) RunGuarded([state] { Notify(*state); });
    };
    auto moved = [w] {
        TEditState* state = StateOf(w);
        if (!state) return;
        state->SelectionMayHaveMoved = true;
        if (state->Depth == 0) RunGuarded([state] { Notify(*state); });
    };
    if (QLineEdit* edit = LineEditOf(s)) {
        QObject::connect(edit, &QLineEdit::textChanged, edit, changed);
        QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, moved);
        QObject::connect(edit, &QLineEdit::selectionChanged, edit, moved);
        return;
    }
    QPlainTextEdit* edit = PlainEditOf(s);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, changed);
    QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, edit, moved);
    QObject::connect(edit, &QPlainTextEdit::selectionChanged, edit, moved);
    // Changes in the Qt bars' range or value, from typing, wrapping or scrolling, are copied to
    // the window's scroll bars.
    auto sync = [w] {
        if (TEditState* state = StateOf(w)) SyncScrollBars(*state);
    };
    for (QScrollBar* bar : {edit->verticalScrollBar(), edit->horizontalScrollBar()}) {
        QObject::connect(bar, &QScrollBar::rangeChanged, edit, sync);
        QObject::connect(bar, &QScrollBar::valueChanged, edit, sync);
    }
}

void Create(HWND w, const TCreateStruct& create) {
    auto state = std::make_unique<TEditState>();
    TEditState& s = *state;
    s.Wnd = w;
    if (w->Style & ES_MULTILINE) {
        auto lines = std::make_unique<TLinesWidget>();
        // ES_AUTOHSCROLL means lines scroll sideways and are not wrapped; without it, lines wrap
        // at the widget's width.
        lines->Edit()->setLineWrapMode((w->Style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                                   : QPlainTextEdit::WidgetWidth);
        s.Text = std::move(lines);
    } else {
        s.Text = std::make_unique<TLineWidget>();
    }
    QWidget* widget = s.Text->Widget();
    widget->setContextMenuPolicy(Qt::NoContextMenu);
    widget->setAcceptDrops(false);
    if (QLineEdit* edit = LineEditOf(s)) edit->setDragEnabled(false);
    // The state is registered before any call that can emit a signal or send a message that looks
    // it up.
    States()[w] = std::move(state);
    SetClientWidget(w, widget);
    s.Text->SetReadOnly(ReadOnly(s));
    if (w->Style & ES_PASSWORD) SetPasswordChar(s, DefaultPasswordChar);
    ShowAlignment(s);
    ShowFormatRect(s);
    ShowFont(s);
    ShowColors(s);
    {
        // The initial text is set with signals blocked, and Connect runs only afterwards, so
        // creation sends no EN_CHANGE and leaves Modified false.
        const QSignalBlocker quiet(widget);
        s.Text->SetText(Normalized(s, QString::fromUtf8(create.Name.c_str())));
        s.Text->Select(0, 0);
    }
    Connect(s);
    // Watches the paints from above the owner's procedure: see ShowText.
    auto watcher = std::make_shared<TWindowProcedureId>(0);
    *watcher = PushWindowProc(w, [watcher](HWND wnd, TMessage& m) {
        // Only WM_PAINT is watched. The flag is cleared, the message is passed on, and afterwards
        // the widget is shown if Handle saw the paint and hidden if the owner kept it. This is
        // skipped when the window died or changed state meanwhile.
        TEditState* before = m.Msg == WM_PAINT ? StateOf(wnd) : nullptr;
        if (before) before->PaintReachedClass = false;
        CallNextWindowProc(wnd, *watcher, m);
        if (TEditState* after = before ? StateOf(wnd) : nullptr; after == before && after)
            ShowText(*after, after->PaintReachedClass);
    });
}

// ---- the procedure -------------------------------------------------------------

void SetText(TEditState& s, const char* utf8) {
    // A null pointer counts as empty text.
    const QString text = Normalized(s, QString::fromUtf8(utf8 ? utf8 : ""));
    s.SettingText = true;
    // Setting the same text again is skipped, so it emits no textChanged and no EN_CHANGE.
    if (text != s.Text->Text()) s.Text->SetText(text);
    // Undo history is cleared, the caret goes to the start, and Modified is reset, whether or not
    // the text changed.
    s.Text->ClearUndo();
    s.Text->Select(0, 0);
    s.SettingText = false;
    s.Modified = false;
}

LRESULT LineMessage(TEditState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    const QString text = s.Text->Text();
    const auto lines = s.Text->Lines();
    const int count = static_cast<int>(lines.size());
    const auto lineOf = [&](int qtPos) {
        int line = 0;
        while (line + 1 < count && lines[static_cast<size_t>(line + 1)].first <= qtPos)
            ++line;
        return line;
    };
    const auto charsOf = [&](int qtPos) { return CharsFromQt(text, qtPos); };
    const auto lineLength = [&](int line) {
        const auto [start, length] = lines[static_cast<size_t>(line)];
        return charsOf(start + length) - charsOf(start);
    };
    const int caretLine = lineOf(s.Text->Caret());
    // Taken through intptr_t so a wParam of -1 stays negative and selects the caret's line.
    const auto position = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (msg) {
    case EM_GETLINECOUNT:
        return count;
    case EM_LINEINDEX: {
        const int line = position < 0 ? caretLine : position;
        // A line number past the last one answers -1; any other line answers the character index
        // of its start.
        return line < count ? charsOf(lines[static_cast<size_t>(line)].first) : -1;
    }
    case EM_LINELENGTH:
        return lineLength(position < 0 ? caretLine : lineOf(QtFromChars(text, position)));
    case EM_LINEFROMCHAR:
        return position < 0 ? caretLine : lineOf(QtFromChars(text, position));
    case EM_EXLINEFROMCHAR:
        return lineOf(QtFromChars(text, static_cast<int>(lParam)));
    case EM_GETLINE: {
        if (position < 0 || position >= count || !lParam) return 0;
        const auto [start, length] = lines[static_cast<size_t>(position)];
        *reinterpret_cast<std::string*>(lParam) = text.mid(start, length).toUtf8().toStdString();
        return lineLength(position);
    }
    default:
        return 0;
    }
}

void Handle(TEditState& s, TMessage& m) {
    HWND w = s.Wnd;
    switch (m.Msg) {
    case WM_SETTEXT:
        SetText(s, reinterpret_cast<const char*>(m.LParam));
        m.Result = 1;
        return;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        // The text is stored in the window's own Text field in the "\r\n" form, and DefWindowProc
        // answers both messages from it.
        w->Text = Utf8WithCrLf(s, s.Text->Text());
        DefWindowProc(w, m);
        return;
    case WM_SETFONT:
        s.Font = reinterpret_cast<HFONT>(m.WParam);
        ShowFont(s);
        return;
    case WM_GETFONT:
        m.Result = reinterpret_cast<LRESULT>(s.Font);
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        ShowColors(s);
        DefWindowProc(w, m);
        return;
    case WM_ENABLE:
        s.Text->Widget()->setEnabled(m.WParam != 0);
        DefWindowProc(w, m);
        return;
    case WM_SETREDRAW:
        s.Text->Widget()->setUpdatesEnabled(m.WParam != 0);
        DefWindowProc(w, m);
        return;
    case WM_SIZE:
        ShowFormatRect(s);
        DefWindowProc(w, m);
        return;
    case WM_PAINT:
        // Marks the paint for the watcher installed in Create, which shows the text widget only
        // after a paint got here.
        s.PaintReachedClass = true;
        if (!m.WParam) DefWindowProc(w, m);
        return;
    case WM_ERASEBKGND: {
        TRect client{0, 0, w->ClientRect.Width(), w->ClientRect.Height()};
        // The background is filled over the whole client area with the system window colour, or
        // with the colour set by EM_SETBKGNDCOLOR.
        const COLORREF color = s.SystemBackground ? GetSysColor(COLOR_WINDOW) : s.Background;
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(reinterpret_cast<HDC>(m.WParam), &client, brush);
        DeleteObject(brush);
        m.Result = 1;
        return;
    }
    case WM_GETDLGCODE:
        // A multiline window also asks for every key, so dialog navigation does not take Enter and
        // Tab from it.
        m.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | (Multiline(s) ? DLGC_WANTALLKEYS : 0);
        return;
    case WM_KEYDOWN: {
        const auto vk = static_cast<Word>(m.WParam);
        const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
        // Line breaks and tabs are typed by their characters.
        if (vk == VK_RETURN || vk == VK_TAB) return;
        // Pasting goes through Paste so the clipboard text gets the same case, line and limit
        // treatment as typed text.
        if ((ctrl && vk == 'V') || (shift && !ctrl && vk == VK_INSERT)) {
            Paste(s);
            return;
        }
        // A password field swallows the copy and cut shortcuts instead of passing them to Qt.
        if (Hidden(s) && ctrl && (vk == 'C' || vk == 'X' || vk == VK_INSERT)) return;
        NativeWindowProc(w, m);
        return;
    }
    case WM_CHAR: {
        const auto c = static_cast<char32_t>(m.WParam);
        // Enter and Tab are inserted here, under the limit, only in a writable multiline window. A
        // one-line window drops them.
        if (c == U'\r' || c == U'\t') {
            if (Multiline(s) && !ReadOnly(s)) {
                const QString insert = Insertable(s, c == U'\r' ? QStringLiteral("\n") : QStringLiteral("\t"));
                if (!insert.isEmpty()) s.Text->Insert(insert);
            }
            return;
        }
        m.WParam = Typed(s, c);
        if (m.WParam) NativeWindowProc(w, m);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // SetFocus may run the owner's code and destroy the window, so the state is checked before
        // the press is passed on.
        if (GetFocus() != w) SetFocus(w);
        if (IsLiveWindow(w) && StateOf(w) == &s && !SelectLineAt(s, PointFromLParam(m.LParam))) NativeWindowProc(w, m);
        return;
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
    case WM_KEYUP:
        NativeWindowProc(w, m);
        return;
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scroll(s, m.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LoWord(m.WParam));
        return;
    case WM_CUT:
        // A password field keeps its selection: nothing is copied or removed.
        if (!Hidden(s)) {
            Copy(s);
            ClearSelection(s);
        }
        return;
    case WM_COPY:
        Copy(s);
        return;
    case WM_PASTE:
        Paste(s);
        return;
    case WM_CLEAR:
        ClearSelection(s);
        return;
    case WM_UNDO:
    case EM_UNDO:
        // The answer tells whether undo was possible, even in a read-only window, where nothing is
        // undone.
        m.Result = s.Text->CanUndo();
        if (!ReadOnly(s)) s.Text->Undo();
        return;
    case EM_REDO:
        m.Result = s.Text->CanRedo();
        if (!ReadOnly(s)) s.Text->Redo();
        return;
    case EM_CANUNDO:
        m.Result = s.Text->CanUndo();
        return;
    case EM_CANREDO:
        m.Result = s.Text->CanRedo();
        return;
    case EM_EMPTYUNDOBUFFER:
        s.Text->ClearUndo();
        return;
    case EM_CANPASTE:
        m.Result = !QGuiApplication::clipboard()->text().isEmpty();
        return;
    case EM_GETSEL: {
        const CHARRANGE r = Selection(s);
        if (m.WParam) *reinterpret_cast<DWORD*>(m.WParam) = static_cast<DWORD>(r.cpMin);
        if (m.LParam) *reinterpret_cast<DWORD*>(m.LParam) = static_cast<DWORD>(r.cpMax);
        // The result packs both positions into 16-bit halves; the two pointers receive the full
        // values.
        m.Result = MakeLParam(static_cast<Word>(r.cpMin), static_cast<Word>(r.cpMax));
        return;
    }
    case EM_SETSEL:
        // wParam goes through intptr_t so a -1 reaches SelectChars as negative; lParam is cut to
        // int.
        SelectChars(s, static_cast<int>(static_cast<intptr_t>(m.WParam)), static_cast<int>(m.LParam));
        return;
    case EM_EXGETSEL:
        if (m.LParam) *reinterpret_cast<CHARRANGE*>(m.LParam) = Selection(s);
        return;
    case EM_EXSETSEL:
        if (m.LParam) {
            const CHARRANGE r = *reinterpret_cast<const CHARRANGE*>(m.LParam);
            SelectChars(s, r.cpMin, r.cpMax);
            m.Result = Selection(s).cpMax;
        }
        return;
    case EM_GETSELTEXT: {
        const QString text = SelectedText(s);
        if (m.LParam) *reinterpret_cast<std::string*>(m.LParam) = Utf8WithCrLf(s, text);
        m.Result = CharsFromQt(text, static_cast<int>(text.size()));
        return;
    }
    case EM_REPLACESEL: {
        const QString text = Insertable(s, QString::fromUtf8(m.LParam ? reinterpret_cast<const char*>(m.LParam) : ""));
        s.Text->Insert(text);
        // A zero wParam asks for a replacement that cannot be undone, so the history is cleared
        // after the insert.
        if (!m.WParam) s.Text->ClearUndo();
        return;
    }
    case EM_GETMODIFY:
        m.Result = s.Modified;
        return;
    case EM_SETMODIFY:
        s.Modified = m.WParam != 0;
        return;
    case EM_SETREADONLY:
        // The style bit is kept in step because ReadOnly reads the style and not the widget.
        w->Style = m.WParam ? (w->Style | ES_READONLY) : (w->Style & ~ES_READONLY);
        s.Text->SetReadOnly(m.WParam != 0);
        m.Result = 1;
        return;
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT:
        // A negative limit becomes 0, meaning none. The limit applies only to text inserted later;
        // existing text is kept.
        s.Limit = std::max(0, static_cast<int>(m.Msg == EM_LIMITTEXT ? static_cast<intptr_t>(m.WParam) : m.LParam));
        return;
    case EM_SETPASSWORDCHAR:
        SetPasswordChar(s, static_cast<char32_t>(m.WParam));
        // A zero character removes ES_PASSWORD as well, so the style tells whether the field is
        // hidden.
        w->Style = m.WParam ? (w->Style | ES_PASSWORD) : (w->Style & ~ES_PASSWORD);
        return;
    case EM_GETTEXTLENGTHEX: {
        const auto* how = reinterpret_cast<const GETTEXTLENGTHEX*>(m.WParam);
        m.Result = Length(s);
        // GTL_USECRLF counts the "\r" of each "\r\n" that WM_GETTEXT would give, one per "\n".
        if (how && (how->flags & GTL_USECRLF)) m.Result += s.Text->Text().count(QLatin1Char('\n'));
        return;
    }
    case EM_SETEVENTMASK:
        // Answers the mask it replaces.
        m.Result = static_cast<LRESULT>(std::exchange(s.EventMask, static_cast<DWORD>(m.LParam)));
        return;
    case EM_GETEVENTMASK:
        m.Result = static_cast<LRESULT>(s.EventMask);
        return;
    case EM_SETBKGNDCOLOR: {
        // Answers the colour shown before the change. A nonzero wParam returns to the system
        // colour.
        m.Result = static_cast<LRESULT>(s.SystemBackground ? GetSysColor(COLOR_WINDOW) : s.Background);
        s.SystemBackground = m.WParam != 0;
        s.Background = static_cast<COLORREF>(m.LParam);
        ShowColors(s);
        InvalidateRect(w, nullptr, true);
        return;
    }
    case EM_SETCHARFORMAT: {
        // Only colour and underline are honoured, and they apply to the whole text; the answer is
        // 1 whenever a format is given.
        const auto* format = reinterpret_cast<const CHARFORMAT*>(m.LParam);
        if (!format) return;
        if (format->dwMask & CFM_COLOR) {
            s.AutoColor = (format->dwEffects & CFE_AUTOCOLOR) != 0;
            s.TextColor = format->crTextColor;
            ShowColors(s);
        }
        if (format->dwMask & CFM_UNDERLINE) {
            s.Underline = (format->dwEffects & CFE_UNDERLINE) != 0;
            ShowFont(s);
        }
        m.Result = 1;
        return;
    }
    case EM_SETTEXTMODE:
        return;
    case EM_SETRECT:
        // A null rectangle goes back to the whole client area.
        s.HasFormatRect = m.LParam != 0;
        if (m.LParam) s.FormatRect = *reinterpret_cast<const TRect*>(m.LParam);
        ShowFormatRect(s);
        return;
    case EM_GETRECT:
        if (m.LParam)
            *reinterpret_cast<TRect*>(m.LParam) =
                s.HasFormatRect ? s.FormatRect : TRect{0, 0, w->ClientRect.Width(), w->ClientRect.Height()};
        return;
    case EM_LINESCROLL:
        // Adds lParam lines to the vertical position. The Qt bar clamps the value to its range,
        // and a one-line window does not scroll.
        if (QScrollBar* bar = s.Text->ScrollBar(Qt::Vertical)) bar->setValue(bar->value() + static_cast<int>(m.LParam));
        m.Result = 1;
        return;
    case EM_SCROLLCARET:
        s.Text->ScrollCaretIntoView();
        return;
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR:
    case EM_GETLINE:
        m.Result = LineMessage(s, m.Msg, m.WParam, m.LParam);
        return;
    case WM_CONTEXTMENU:
    default:
        DefWindowProc(w, m);
        return;
    }
}

void EditWindowProcedure(HWND w, TMessage& m) {
    // The state is made before DefWindowProc handles creation, so everything after WM_NCCREATE
    // finds it.
    if (m.Msg == WM_NCCREATE) {
        Create(w, *reinterpret_cast<const TCreateStruct*>(m.LParam));
        DefWindowProc(w, m);
        return;
    }
    TEditState* s = StateOf(w);
    if (!s) {
        DefWindowProc(w, m);
        return;
    }
    // Erasing the state here ends every later lookup, including those from the Qt signal handlers.
    if (m.Msg == WM_NCDESTROY) {
        States().erase(w);
        DefWindowProc(w, m);
        return;
    }
    // Notifications gathered while the message is handled, or while it sends others, are sent once
    // the outermost message is done. Nothing is sent if the window died meanwhile.
    ++s->Depth;
    Handle(*s, m);
    if (!IsLiveWindow(w) || StateOf(w) != s) return;
    if (--s->Depth == 0) Notify(*s);
}

} // namespace

namespace platform_ui {

void RegisterEditWindowClass() {
    WindowClassEntry entry;
    entry.Class.ClassName = EditWindowClassName;
    // CS_DBLCLKS makes double clicks arrive as WM_LBUTTONDBLCLK, which Handle passes to Qt like a
    // press.
    entry.Class.Style = CS_DBLCLKS;
    entry.Class.WindowProcedure = EditWindowProcedure;
    RegisterClassEntry(std::move(entry));
}

} // namespace platform_ui

bool GetCaretPos(TPoint& Point) {
    // Works only for a live edit window that has the focus; in any other case it answers false and
    // (0, 0).
    HWND focus = GetFocus();
    TEditState* s = IsLiveWindow(focus) ? StateOf(focus) : nullptr;
    if (!s) {
        Point = {};
        return false;
    }
    QWidget* widget = s->Text->Widget();
    const QRect caret = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The caret rectangle is in widget coordinates. It is moved by the widget's place in its
    // parent, less the origin of the window's client rectangle.
    Point = {widget->x() - focus->ClientRect.Left + caret.x(), widget->y() - focus->ClientRect.Top + caret.y()};
    return true;
}

int EditWindowCaretIndex(HWND Wnd) {
    TEditState* s = IsLiveWindow(Wnd) ? StateOf(Wnd) : nullptr;
    // The caret's index in characters, so a surrogate pair counts once; 0 for a window that is not
    // an edit window.
    return s ? CharsFromQt(s->Text->Text(), s->Text->Caret()) : 0;
}

bool EditWindowTextShown(HWND Wnd) {
    TEditState* s = IsLiveWindow(Wnd) ? StateOf(Wnd) : nullptr;
    // True while the text widget is shown, that is, while the last WM_PAINT reached the class and
    // was not kept by the owner.
    return s && s->Text->Widget()->isVisibleTo(s->Text->Widget()->parentWidget());
}
