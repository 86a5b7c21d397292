// The progress window: a borderless box with a step text above a gauge. One
// instance, frmProgress, lives for the whole process; callers drive it.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Gauges.h"

class TfrmProgress : public TForm {
public:
    explicit TfrmProgress(TComponent* AOwner);

    TPanel* Panel1 = nullptr;
    TLabel* lblTitle = nullptr;
    TGauge* Gauge = nullptr;
};

extern TfrmProgress* frmProgress;

// Shows frmProgress, painted, until Close or the end of the guard's scope, so
// the window closes however the work ends; the box that tells the work's
// result comes after Close, never over the window.
class TProgressWindow {
public:
    TProgressWindow();
    ~TProgressWindow() { Close(); }
    TProgressWindow(const TProgressWindow&) = delete;
    TProgressWindow& operator=(const TProgressWindow&) = delete;

    void Close();
};
