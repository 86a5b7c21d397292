// The wait window's layout. Callers set PanelMsg's caption, Show, let the
// queue drain so it is painted, work, and Close.
#include "app/Message.h"

#include "platform/ui/FormBuilder.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"

TfrmMessage* frmMessage = nullptr;

namespace {

constexpr TColor WaitBackground = 16112851; // 0xF5DCD3: a pale blue
const char* const WaitFontName = "宋体";
constexpr int WaitFontHeight = -14;

} // namespace

// Builds the wait window hidden, centred and borderless, with PanelMsg filling the whole client
// area, so the panel's caption is all the window shows; the caption set here stays only until a
// TWaitMessage replaces it.
TfrmMessage::TfrmMessage(TComponent* AOwner) : TForm(AOwner) {
    TFormBuilder build(this);
    SetName("frmMessage");
    SetBorderStyle(bsNone);
    SetPosition(poScreenCenter);
    SetClientWidth(436);
    SetClientHeight(43);
    SetVisible(false);
    OnShow = [this](TObject* Sender) { FormShow(Sender); };

    PanelMsg = build.Control<TPanel>(this, "PanelMsg");
    PanelMsg->SetAlign(alClient);
    PanelMsg->SetBevelInner(bvLowered);
    PanelMsg->SetBorderWidth(2);
    PanelMsg->SetParentColor(false);
    PanelMsg->SetColor(WaitBackground);
    PanelMsg->SetParentFont(false);
    PanelMsg->Font()->SetName(WaitFontName);
    PanelMsg->Font()->SetHeight(WaitFontHeight);
    PanelMsg->Font()->SetColor(clMaroon);
    PanelMsg->SetCaption("正在进，请稍候...");
}

void TfrmMessage::FormShow(TObject*) {}

// Show must come first so the window is visible; draining the queue then handles what the show
// posted, and the forced paint of its handle puts the caption on the screen before the caller's
// step starts.
void ShowPaintedNow(TForm* Form) {
    Form->Show();
    ProcessMessages();
    PaintOnScreenNow(Form->Handle());
}

// Without frmMessage nothing is shown, and Handle and Close below then do nothing as well, so the
// guard costs nothing that early.
TWaitMessage::TWaitMessage(const std::string& Text) {
    if (!frmMessage) return;
    frmMessage->PanelMsg->SetCaption(Text);
    ShowPaintedNow(frmMessage);
}

HWND TWaitMessage::Handle() const {
    return frmMessage ? frmMessage->Handle() : nullptr;
}

// Runs again from the destructor after a caller's early Close; as closing only hides, the second
// call finds the window already hidden.
void TWaitMessage::Close() {
    if (frmMessage) frmMessage->Close();
}
