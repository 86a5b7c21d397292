// Tab through the pages of a document window as a user does: every control a
// user can use is visited once, in reading order, and shows its focus.
#pragma once

#include "platform/ui/ComCtrls.h"
#include "platform/ui/testhooks/WmTestHooks.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

// Whether A comes before B as a reader meets them: where their branches stand
// in the nearest container holding both, rows from the top, left to right.
// So two groups side by side read one after the other, each whole.
inline bool ReadsBefore(const TControl* A, const TControl* B) {
    std::vector<const TControl*> above;
    for (const TControl* c = A; c; c = c->Parent())
        above.push_back(c);
    for (const TControl* b = B; b->Parent(); b = b->Parent()) {
        const auto shared = std::find(above.begin(), above.end(), b->Parent());
        if (shared == above.begin()) return false;
        if (shared != above.end()) {
            const TControl* a = *(shared - 1);
            return std::pair(a->Top(), a->Left()) < std::pair(b->Top(), b->Left());
        }
    }
    return false;
}

// Tab from each page's first control walks every control of the page a user
// can use, once each and in reading order, and each one shows inside the page
// (however far it is scrolled) and paints a mark while it has the focus. Run
// while editing, when the controls a browsing window holds read-only are
// enabled.
inline void ExpectTabWalksEachPageInReadingOrderShowingFocus(TPageControl* Pages) {
    for (int page = 0; page < Pages->PageCount(); ++page) {
        TTabSheet* sheet = Pages->Pages(page);
        Pages->SetActivePageIndex(page);
        std::vector<TWinControl*> stops;
        sheet->GetTabOrderList(stops);
        std::erase_if(stops, [](TWinControl* c) { return !c->TabStop() || !c->CanFocus(); });
        ASSERT_FALSE(stops.empty()) << page;
        stops.front()->SetFocus();
        ProcessMessages();
        std::vector<TWinControl*> walked;
        for (TWinControl* at = uitest::FocusedControl(); at && sheet->ContainsControl(at);
             at = uitest::FocusedControl()) {
            ASSERT_LE(walked.size(), stops.size()) << "Tab goes round page " << page;
            walked.push_back(at);
            EXPECT_TRUE(at->Visible() && at->Enabled()) << at->Name();
            const TPoint shown = sheet->ScreenToClient(at->Parent()->ClientToScreen({at->Left(), at->Top()}));
            // As much of it as the page has room for, from its top-left corner.
            EXPECT_TRUE(shown.X >= 0 && shown.Y >= 0 &&
                        shown.X + std::min(at->Width(), sheet->ClientWidth()) <= sheet->ClientWidth() &&
                        shown.Y + std::min(at->Height(), sheet->ClientHeight()) <= sheet->ClientHeight())
                << at->Name() << " has the focus out of sight";
            if (walked.size() > 1) {
                EXPECT_TRUE(ReadsBefore(walked.end()[-2], at)) << at->Name() << " out of reading order";
            }
            const auto focused = platform_ui::test::RenderedPixels(at->Handle());
            uitest::Type(at, VK_TAB);
            EXPECT_NE(focused, platform_ui::test::RenderedPixels(at->Handle())) << at->Name() << " shows no focus";
        }
        EXPECT_EQ(walked, stops) << "page " << page;
    }
}
