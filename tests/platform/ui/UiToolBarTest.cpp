// The tool bar's own size and face: AutoSize fits its height to its rows of
// buttons, Transparent lets what its parent paints show through it. Checked
// by sizes and by pixels of the bar's image.
#include "UiTestSupport.h"

#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>

using namespace uitest;
using platform_ui::test::BackingPixel;

namespace {

constexpr int ButtonWidth = 93, ButtonHeight = 22;

// A form whose client is a coloured panel, with a bar of Buttons plain
// buttons at the panel's top; the panel's room below the bar is Below.
struct BarOnPanel {
    TForm* Form = nullptr;
    TPanel* Panel = nullptr;
    TToolBar* Bar = nullptr;
    TPanel* Below = nullptr;

    explicit BarOnPanel(int Buttons) {
        CreateFormInstance(Form, nullptr);
        Form->SetBounds(40, 40, 320, 240);
        Panel = new TPanel(Form);
        Panel->SetParent(Form);
        Panel->SetAlign(alClient);
        Panel->SetBevelOuter(bvNone);
        Panel->SetCaption("");
        Panel->SetColor(PanelColor);
        Bar = new TToolBar(Form);
        Bar->SetParent(Panel);
        Bar->SetButtonWidth(ButtonWidth);
        for (int i = 0; i < Buttons; ++i)
            AddButton();
        Below = new TPanel(Form);
        Below->SetParent(Panel);
        Below->SetAlign(alClient);
        Form->Show();
        ProcessMessages();
    }
    ~BarOnPanel() { delete Form; }
    void AddButton() { (new TToolButton(Bar))->SetParent(Bar); }

    static constexpr TColor PanelColor = 0x00336699;
};

// 0xRRGGBB, as the backing image holds it, of a colour.
uint32_t Rgb(TColor Color) {
    const COLORREF c = ColorToRGB(Color);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

uint32_t BarPixel(TToolBar* Bar, int X, int Y) {
    UpdateWindow(Bar->Handle());
    return BackingPixel(Bar->Handle(), X, Y);
}

// Buttons of 93 pixels wrap in a panel 304 wide (the form's client): three a row.
TEST(UiToolBar, AutoSizeFitsTheHeightToTheRowsOfButtons) {
    const struct {
        const char* What;
        int Buttons;
        bool AutoSize;
        TAlign Align;
        int Rows; // the bar's height in rows; 0: the default height
    } cases[] = {
        {"without AutoSize a second row is cut", 5, false, alTop, 0},
        {"two rows", 5, true, alTop, 2},
        {"one row", 2, true, alTop, 1},
        {"no button keeps one row", 0, true, alTop, 1},
        {"at the bottom", 7, true, alBottom, 3},
    };
    for (const auto& c : cases) {
        BarOnPanel w(c.Buttons);
        const int defaultHeight = w.Bar->Height();
        w.Bar->SetAlign(c.Align);
        w.Bar->SetAutoSize(c.AutoSize);
        ProcessMessages();
        ASSERT_EQ(w.Panel->ClientWidth() / ButtonWidth, 3) << c.What;
        const int height = c.Rows ? c.Rows * ButtonHeight : defaultHeight;
        EXPECT_EQ(w.Bar->Height(), height) << c.What;
        EXPECT_EQ(w.Below->Height(), w.Panel->ClientHeight() - height) << c.What << ": the room left below";
        if (c.Buttons > 0) {
            // The last button is drawn whole: its raised face's light top-left corner.
            TToolButton* last = w.Bar->Buttons(c.Buttons - 1);
            EXPECT_EQ(last->Top() + last->Height() <= w.Bar->Height(), c.AutoSize) << c.What;
            if (c.AutoSize) {
                EXPECT_EQ(BarPixel(w.Bar, last->Left(), last->Top()), Rgb(clBtnHighlight)) << c.What;
            }
        }
    }
    // The bar follows its buttons as they come and go, and a wider parent.
    BarOnPanel w(3);
    w.Bar->SetAutoSize(true);
    EXPECT_EQ(w.Bar->Height(), ButtonHeight);
    w.AddButton();
    EXPECT_EQ(w.Bar->Height(), 2 * ButtonHeight);
    w.Form->SetWidth(w.Form->Width() + ButtonWidth);
    ProcessMessages();
    EXPECT_EQ(w.Bar->Height(), ButtonHeight);
    // Where the alignment sets the height, it stands.
    w.Bar->SetAlign(alLeft);
    ProcessMessages();
    EXPECT_EQ(w.Bar->Height(), w.Panel->ClientHeight());
}

// The panel's colour shows around the buttons and through a flat button's
// face; a pressed button still draws its sunken edge, and a graphic control
// of the panel lying under the bar shows through too.
TEST(UiToolBar, TransparentShowsWhatTheParentPaintsBehindTheBar) {
    for (const bool transparent : {false, true}) {
        BarOnPanel w(2);
        w.Bar->SetAlign(alNone);
        w.Bar->SetBounds(20, 30, 280, 29); // the parent's painting moves by this
        w.Bar->SetFlat(true);
        w.Bar->SetColor(clBtnFace); // not the parent's
        w.Bar->Buttons(1)->SetStyle(tbsCheck);
        w.Bar->Buttons(1)->SetDown(true);
        auto* picture = new TImage(w.Form);
        picture->SetParent(w.Panel);
        picture->SetBounds(270, 30, 40, 10);
        picture->Picture()->SetGraphic(Filled(40, 10, clLime).get());
        w.Bar->SetTransparent(transparent);
        ProcessMessages();
        ASSERT_EQ(w.Bar->Buttons(1)->Left(), ButtonWidth);
        const uint32_t behind = transparent ? Rgb(BarOnPanel::PanelColor) : Rgb(clBtnFace);
        const struct {
            const char* What;
            int X, Y;
            uint32_t Expected;
        } points[] = {
            {"beside the buttons", 2 * ButtonWidth + 20, 15, behind},
            {"inside a flat button", 5, ButtonHeight / 2, behind},
            {"the pressed button's edge", ButtonWidth, 0, Rgb(clBtnShadow)},
            {"inside the pressed button", ButtonWidth + 5, ButtonHeight - 3, behind},
            {"the panel's picture", 260, 5, transparent ? Rgb(clLime) : Rgb(clBtnFace)},
        };
        for (const auto& p : points)
            EXPECT_EQ(BarPixel(w.Bar, p.X, p.Y), p.Expected) << p.What << (transparent ? ", transparent" : "");
    }
}

} // namespace
