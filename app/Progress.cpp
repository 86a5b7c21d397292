// The progress window's layout, and the guard its callers show it with.
#include "app/Progress.h"

#include "app/Message.h"
#include "platform/ui/FormBuilder.h"

// Stays null until the application creates the form; both TProgressWindow methods use it
// unchecked, so it must exist before a guard is made.
TfrmProgress* frmProgress = nullptr;

namespace {

constexpr TColor GaugeBackground = 16706763; // 0xFEECCB: a pale blue

} // namespace

TfrmProgress::TfrmProgress(TComponent* AOwner) : TForm(AOwner) {
    TFormBuilder build(this);
    SetName("frmProgress");
    SetBorderStyle(bsNone);
    SetPosition(poScreenCenter);
    SetClientWidth(336);
    SetClientHeight(57);
    // Hidden at construction: it appears only when a TProgressWindow guard shows it.
    SetVisible(false);

    Panel1 = build.Control<TPanel>(this, "Panel1");
    Panel1->SetAlign(alClient);
    Panel1->SetBevelInner(bvLowered);
    Panel1->SetBorderWidth(4);
    Panel1->SetCaption("");

    lblTitle = build.Control<TLabel>(Panel1, "lblTitle", {8, 8, 300, 13}, "...");

    // Docked to the bottom with a fixed height of 24, it takes the lower part of the 57-pixel
    // client area, below the label.
    Gauge = build.Control<TGauge>(Panel1, "Gauge");
    Gauge->SetAlign(alBottom);
    Gauge->SetHeight(24);
    Gauge->SetBorderStyle(bsNone);
    Gauge->SetForeColor(clNavy);
    Gauge->SetBackColor(GaugeBackground);
    // With the range 0 to 100, the progress a caller sets is a percentage.
    Gauge->SetMinValue(0);
    Gauge->SetMaxValue(100);
    Gauge->SetProgress(0);
}

TProgressWindow::TProgressWindow() {
    ShowPaintedNow(frmProgress);
}

void TProgressWindow::Close() {
    frmProgress->Close();
}
