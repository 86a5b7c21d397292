// The editor unit's routines: keyword dates on a fixed clock, the date edit
// mask and text of a date under several format settings (and their way
// through the mask engine), the currency display format, the window point
// conversion, the size grip's corners, and the unit's counted start-up.
#include "editors/ExEdtr.h"

#include "platform/ui/Cursors.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Format settings changed for one test and restored after it.
struct FormatScope {
    // The copy is taken before the constructor body runs, so it holds the settings as they were
    // when the scope began, and the destructor puts back every field, not only the two changed
    // here.
    TFormatSettings Saved = FormatSettings;
    // Only the short date format and the separator change; every other setting keeps its value for
    // the scope's lifetime.
    FormatScope(const char* ShortDateFormat, char DateSeparator) {
        FormatSettings.ShortDateFormat = ShortDateFormat;
        FormatSettings.DateSeparator = DateSeparator;
    }
    ~FormatScope() { FormatSettings = Saved; }
};

// A fixed clock value of Tuesday 13 February 2024 at 10:30. Its time part shows which keywords
// drop the time (today, weekdays) and which keep it (NOW).
const TDateTime Tuesday = EncodeDate(2024, 2, 13) + EncodeTime(10, 30, 0, 0);

} // namespace

TEST(ExEdtr, KeywordDatesByPrefixFromToday) {
    struct Case {
        TDateTime Now;
        const char* Text;
        TDateTime Expected; // NullDate: no date
    };
    // A Monday clock shows that a weekday name equal to today's weekday gives today itself, not
    // the same weekday a week later.
    const TDateTime monday = EncodeDate(2024, 2, 12) + EncodeTime(8, 0, 0, 0);
    // Traced from Tuesday 13 Feb. "TODAY - 2" gives 11, "today+3" gives 16 and "tomorrow -1" gives
    // 14 - 1 = 13. An offset that does not parse ("+x", "+") is ignored. Weekday names go forward,
    // so Sunday is 18. Ordinals count the week from Sunday 11, so third is Tuesday 13 and seventh
    // is Saturday 17. EOM gives 29 in leap 2024 and 28 in 2023. Longer texts starting with a
    // keyword match. "tod" and a plain date are refused.
    const Case cases[] = {
        {Tuesday, "today", EncodeDate(2024, 2, 13)},
        {Tuesday, "Today", EncodeDate(2024, 2, 13)},
        {Tuesday, "TODAY - 2", EncodeDate(2024, 2, 11)},
        {Tuesday, "today+3", EncodeDate(2024, 2, 16)},
        {Tuesday, "TODAYS", EncodeDate(2024, 2, 13)},
        {Tuesday, "today +x", EncodeDate(2024, 2, 13)},
        {Tuesday, "today +", EncodeDate(2024, 2, 13)},
        {Tuesday, "yesterday", EncodeDate(2024, 2, 12)},
        {Tuesday, "tomorrow -1", EncodeDate(2024, 2, 13)},
        {Tuesday, "MONDAY", EncodeDate(2024, 2, 19)},
        {monday, "MONDAY", EncodeDate(2024, 2, 12)},
        {Tuesday, "tuesday", EncodeDate(2024, 2, 13)},
        {Tuesday, "sunday", EncodeDate(2024, 2, 18)},
        {Tuesday, "Saturday", EncodeDate(2024, 2, 17)},
        {Tuesday, "FIRST", EncodeDate(2024, 2, 11)},
        {Tuesday, "third", EncodeDate(2024, 2, 13)},
        {Tuesday, "SEVENTH", EncodeDate(2024, 2, 17)},
        {Tuesday, "bom", EncodeDate(2024, 2, 1)},
        {Tuesday, "EOM", EncodeDate(2024, 2, 29)},
        {EncodeDate(2023, 2, 10), "EOM", EncodeDate(2023, 2, 28)},
        {Tuesday, "NOW", Tuesday},
        {Tuesday, "NOWHERE", Tuesday},
        {Tuesday, "", NullDate},
        {Tuesday, "tod", NullDate},
        {Tuesday, "2024-02-13", NullDate},
    };
    for (const Case& c : cases) {
        // The clock is set per case, so every relative keyword is computed from that case's
        // moment.
        TClockScope clock(c.Now);
        TDateTime date = NullDate;
        // The return value must say whether a date came out. A refused text must leave the
        // NullDate start value in place, which the next check covers.
        EXPECT_EQ(cvExEdtr::SmartTextToDate(c.Text, date), c.Expected != NullDate) << c.Text;
        EXPECT_EQ(date, c.Expected) << c.Text;
    }
}

TEST(ExEdtr, HookTakesTextsNoKeywordMatches) {
    // The hook assigns a date even when it returns false. "today" still giving 13 Feb shows that
    // the keyword result stands, whatever the hook wrote.
    cvExEdtr::SmartDateHook = [](const std::string& Text, TDateTime& Date) {
        Date = EncodeDate(2000, 1, 1);
        return Text == "millennium";
    };
    TClockScope clock(Tuesday);
    TDateTime date = NullDate;
    EXPECT_TRUE(cvExEdtr::SmartTextToDate("millennium", date));
    EXPECT_EQ(date, EncodeDate(2000, 1, 1));
    EXPECT_TRUE(cvExEdtr::SmartTextToDate("today", date));
    EXPECT_EQ(date, EncodeDate(2024, 2, 13));
    // Neither a keyword nor the hook accepts this text, so the call must report failure.
    EXPECT_FALSE(cvExEdtr::SmartTextToDate("someday", date));
    // The hook is a shared global, so it is cleared here to keep it from changing the results of
    // later tests.
    cvExEdtr::SmartDateHook = nullptr;
}

TEST(ExEdtr, DateEditMaskFollowsTheShortDateFormat) {
    struct Case {
        const char* ShortDateFormat;
        char DateSeparator;
        const char* Mask;
        const char* MaskFormat;
        const char* EditText; // of 5 March 2024
    };
    // Every numeric field is padded to fixed width: "yyyy-M-d" yields the mask format "yyyy-MM-dd"
    // and ten digit-or-separator slots. A month name (MMM) becomes letter slots, and that case has
    // no edit-text round trip.
    const Case cases[] = {
        {"yyyy-M-d", '-', "!9999-99-99;1; ", "yyyy-MM-dd", "2024-03-05"},
        {"yyyy-MM-dd", '-', "!9999-99-99;1; ", "yyyy-MM-dd", "2024-03-05"},
        {"M/d/yyyy", '/', "!99/99/9999;1; ", "MM/dd/yyyy", "03/05/2024"},
        {"d.M.yy", '.', "!99.99.99;1; ", "dd.MM.yy", "05.03.24"},
        {"dd/MMM/yy", '/', "!99/lll/99;1; ", "dd/MMM/yy", nullptr},
    };
    const TDateTime date = EncodeDate(2024, 3, 5);
    for (const Case& c : cases) {
        FormatScope format(c.ShortDateFormat, c.DateSeparator);
        EXPECT_EQ(cvExEdtr::DateEditMask(), c.Mask) << c.ShortDateFormat;
        EXPECT_EQ(cvExEdtr::MaskDateFormat(), c.MaskFormat) << c.ShortDateFormat;
        // Formats with month names give no expected edit text, so the round trip below is skipped
        // for them.
        if (!c.EditText) continue;
        // The date editor's way: the edit text fills the mask, the value read back is the date again.
        const std::string editText = cvExEdtr::DateToEditText(true, date);
        EXPECT_EQ(editText, c.EditText) << c.ShortDateFormat;
        const TEditMaskInfo mask = ParseEditMask(cvExEdtr::DateEditMask());
        // Filling the parsed mask with the edit text must give back the text unchanged, so the
        // text already fits every slot. MaskTextValue then yields what the editor would read, and
        // TextToDate must turn it back into 5 March.
        EXPECT_EQ(FormatMaskText(mask, editText), editText) << c.ShortDateFormat;
        TDateTime back = NullDate;
        EXPECT_TRUE(cvExEdtr::TextToDate(MaskTextValue(mask, editText), back)) << c.ShortDateFormat;
        EXPECT_EQ(back, date) << c.ShortDateFormat;
    }
}

TEST(ExEdtr, TextToDateUnderFormatSettings) {
    struct Case {
        const char* ShortDateFormat;
        char DateSeparator;
        const char* Text;
        TDateTime Expected; // NullDate: refused
    };
    // Spaces, unpadded fields and a '/' under a '-' setting are accepted. A time part is kept.
    // Keywords work here too. Month 13 and offsets that carry the date out of range are refused.
    // Under "d.M.yyyy", "1.2.2003" is read day first, as 1 February.
    const Case cases[] = {
        {"yyyy-MM-dd", '-', "2024-03-05", EncodeDate(2024, 3, 5)},
        {"yyyy-MM-dd", '-', "  2024-3-5 ", EncodeDate(2024, 3, 5)},
        {"yyyy-MM-dd", '-', "2024/3/5", EncodeDate(2024, 3, 5)},
        {"yyyy-MM-dd", '-', "2024-03-05 10:30", EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0, 0)},
        {"yyyy-MM-dd", '-', "Today", EncodeDate(2024, 2, 13)},
        {"yyyy-MM-dd", '-', "", NullDate},
        {"yyyy-MM-dd", '-', "   ", NullDate},
        {"yyyy-MM-dd", '-', "2024-13-05", NullDate},
        {"yyyy-MM-dd", '-', "abc", NullDate},
        {"yyyy-MM-dd", '-', "today +3000000", NullDate},
        {"yyyy-MM-dd", '-', "today -800000", NullDate},
        {"d.M.yyyy", '.', "1.2.2003", EncodeDate(2003, 2, 1)},
        {"d.M.yyyy", '.', "tomorrow", EncodeDate(2024, 2, 14)},
        {"M/d/yyyy", '/', "3/5/2024", EncodeDate(2024, 3, 5)},
    };
    // One clock for all cases, so "Today" is 13 Feb and "tomorrow" is 14 Feb under every format.
    TClockScope clock(Tuesday);
    for (const Case& c : cases) {
        FormatScope format(c.ShortDateFormat, c.DateSeparator);
        TDateTime date = NullDate;
        EXPECT_EQ(cvExEdtr::TextToDate(c.Text, date), c.Expected != NullDate) << c.ShortDateFormat << " " << c.Text;
        // Only accepted texts have their date compared. For refused ones only the false return is
        // checked.
        if (c.Expected != NullDate) {
            EXPECT_EQ(date, c.Expected) << c.ShortDateFormat << " " << c.Text;
        }
    }
}

TEST(ExEdtr, DateToTextReadsBackAsTheSameDate) {
    struct Case {
        const char* ShortDateFormat;
        char DateSeparator;
        TDateTime Date;
        const char* Text;
    };
    // A time is written only when the value has one, and it includes seconds. "M/d/yyyy" gives
    // unpadded "3/5/2024", and each text must read back to the same value.
    const Case cases[] = {
        {"yyyy-MM-dd", '-', EncodeDate(2024, 3, 5), "2024-03-05"},
        {"yyyy-MM-dd", '-', EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0, 0), "2024-03-05 10:30:00"},
        {"yyyy-M-d", '-', EncodeDate(1999, 12, 31), "1999-12-31"},
        {"M/d/yyyy", '/', EncodeDate(2024, 3, 5), "3/5/2024"},
        {"d.M.yyyy", '.', EncodeDate(2003, 2, 1), "1.2.2003"},
    };
    for (const Case& c : cases) {
        FormatScope format(c.ShortDateFormat, c.DateSeparator);
        EXPECT_EQ(cvExEdtr::DateToText(c.Date), c.Text) << c.ShortDateFormat;
        EXPECT_EQ(cvExEdtr::DateToEditText(false, c.Date), c.Text) << c.ShortDateFormat;
        TDateTime back = NullDate;
        EXPECT_TRUE(cvExEdtr::TextToDate(c.Text, back)) << c.Text;
        EXPECT_EQ(back, c.Date) << c.Text;
    }
    // NullDate renders as an empty text in both routines.
    EXPECT_EQ(cvExEdtr::DateToText(NullDate), "");
    EXPECT_EQ(cvExEdtr::DateToEditText(true, NullDate), "");
}

TEST(ExEdtr, CurrencyDisplayFormatPlacesTheCurrencyString) {
    struct Case {
        const char* CurrencyString;
        Byte CurrencyFormat;
        Byte CurrencyDecimals;
        const char* Expected;
    };
    // The symbol goes before the number with no space (0), after it with no space (1), before it
    // with a space (2) or after it with a space (3). A period in the currency string comes out
    // quoted so it is not taken as the decimal point. An empty string leaves the bare number with
    // three decimals.
    const Case cases[] = {
        {"¥", 0, 2, "¥,0.00;-¥,0.00"},       {"€", 3, 2, ",0.00 €;-,0.00 €"}, {"$", 2, 2, "$ ,0.00;-$ ,0.00"},
        {"kr.", 1, 0, ",0.kr'.';-,0.kr'.'"}, {"", 2, 3, ",0.000;-,0.000"},
    };
    // The currency fields are changed directly here, so the whole settings struct is saved and
    // restored by hand around the loop.
    const TFormatSettings saved = FormatSettings;
    for (const Case& c : cases) {
        FormatSettings.CurrencyString = c.CurrencyString;
        FormatSettings.CurrencyFormat = c.CurrencyFormat;
        FormatSettings.CurrencyDecimals = c.CurrencyDecimals;
        EXPECT_EQ(cvExEdtr::DefaultCurrencyDisplayFormat(), c.Expected) << c.CurrencyString;
    }
    FormatSettings = saved;
}

TEST(ExEdtr, ScreenToWindowCountsFromTheWindowRectangle) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(40, 30, 200, 150);
    form->Show();
    TRect window;
    // Without a window rectangle the point below would be meaningless, so the test stops here.
    ASSERT_TRUE(GetWindowRect(form->Handle(), window));
    TPoint p{window.Left + 5, window.Top + 7};
    // ScreenToWindow counts from the window rectangle's top-left, frame included: screen (Left+5,
    // Top+7) becomes (5, 7).
    EXPECT_TRUE(cvExEdtr::ScreenToWindow(form->Handle(), p));
    EXPECT_EQ(p, (TPoint{5, 7}));
    // Where the client area starts away from the window's corner, the two conversions differ.
    TPoint client{window.Left + 5, window.Top + 7};
    ScreenToClient(form->Handle(), client);
    TPoint origin{0, 0};
    ClientToScreen(form->Handle(), origin);
    // ScreenToClient counts from the client origin instead. For example, with the client origin 8
    // px right of the window's left edge, client.X is 5 - 8 = -3 and p.X is 5. The difference, -8,
    // equals window.Left - origin.X.
    EXPECT_EQ(client.X - p.X, window.Left - origin.X);
    EXPECT_EQ(client.Y - p.Y, window.Top - origin.Y);
}

TEST(ExEdtr, SizeGripMirrorsIntoEachCorner) {
    // Side is the square test bitmap's edge. Strip is the width of the face-coloured strips the
    // grip leaves along its outer edges.
    constexpr int Side = 40, Strip = 2;
    // The grip is expected to be as wide as a vertical scroll bar and as high as a horizontal one.
    const int width = GetSystemMetrics(SM_CXVSCROLL), height = GetSystemMetrics(SM_CYHSCROLL);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    struct Painted {
        // The members initialize in declaration order: the DC, then a 32-bit bitmap, then that
        // bitmap is selected into the DC. The destructor undoes these steps in reverse order.
        HDC DC = CreateCompatibleDC(nullptr);
        HBITMAP Bitmap = CreateBitmap(Side, Side, 1, 32, nullptr);
        HGDIOBJ Old = SelectObject(DC, Bitmap);
        TRect R{0, 0, Side, Side};
        explicit Painted(int Corner) {
            // A white fill first, so pixels the grip leaves untouched stay distinguishable from
            // painted ones.
            PatBlt(DC, 0, 0, Side, Side, WHITENESS);
            // R is checked afterwards as the grip's own rectangle, so the call is expected to
            // narrow it to the corner it painted.
            cvExEdtr::DrawSizeGrip(DC, R, Corner);
        }
        ~Painted() {
            SelectObject(DC, Old);
            DeleteObject(Bitmap);
            DeleteDC(DC);
        }
        // The grip picture's pixel (X, Y) as the bottom-right grip would show it.
        COLORREF Grip(int Corner, int X, int Y, int GripWidth, int GripHeight) const {
            // The corners are numbered 0 top-left, 1 top-right, 2 bottom-left and 3 bottom-right,
            // as these two flags derive them.
            const bool right = Corner == 1 || Corner == 3, bottom = Corner >= 2;
            // For right corners the strip lies on the right, so the picture is read as it stands
            // from R.Left. For left corners it is mirrored after the strip. With GripWidth 15, X =
            // 0 maps to R.Left + 2 + 14.
            const int x = right ? R.Left + X : R.Left + Strip + GripWidth - 1 - X;
            const int y = bottom ? R.Top + Y : R.Top + Strip + GripHeight - 1 - Y;
            return GetPixel(DC, x, y);
        }
    };
    const Painted bottomRight(3);
    // The bottom-right grip must fill the last width × height pixels of the bitmap.
    EXPECT_EQ(bottomRight.R, (TRect{Side - width, Side - height, Side, Side}));
    // The grip has ridges, so a picture put in unmirrored shows.
    std::set<COLORREF> colours;
    for (int x = 0; x < width - Strip; ++x)
        colours.insert(bottomRight.Grip(3, x, x, width - Strip, height - Strip));
    // The diagonal must show at least two colours. A uniform picture would pass the mirror
    // comparison below even if it were drawn unmirrored.
    ASSERT_GT(colours.size(), 1u);
    for (int corner = 0; corner < 4; ++corner) {
        const Painted painted(corner);
        const bool right = corner == 1 || corner == 3, bottom = corner >= 2;
        // Each corner's rectangle keeps the grip's width and sits at the matching corner of the
        // bitmap.
        EXPECT_EQ(painted.R.Right - painted.R.Left, width) << corner;
        EXPECT_EQ(painted.R.Left, right ? Side - width : 0) << corner;
        EXPECT_EQ(painted.R.Top, bottom ? Side - height : 0) << corner;
        // The face-coloured strips along the corner's outer edges.
        const int outerX = right ? painted.R.Right - 1 : painted.R.Left;
        const int outerY = bottom ? painted.R.Bottom - 1 : painted.R.Top;
        // The outermost column and row, halfway along, must be button face: the strips lie on the
        // corner's outer edges.
        EXPECT_EQ(GetPixel(painted.DC, outerX, painted.R.Top + height / 2), face) << corner;
        EXPECT_EQ(GetPixel(painted.DC, painted.R.Left + width / 2, outerY), face) << corner;
        int differing = 0;
        for (int y = 0; y < height - Strip; ++y)
            for (int x = 0; x < width - Strip; ++x)
                differing += painted.Grip(corner, x, y, width - Strip, height - Strip) !=
                             bottomRight.Grip(3, x, y, width - Strip, height - Strip);
        // Every grip pixel, mirrored back, must equal the bottom-right picture.
        EXPECT_EQ(differing, 0) << corner;
    }
}

TEST(ExEdtr, StartUpBuildsTheSharedObjectsOnceAndTheLastCloseFreesThem) {
    // Outside any unit scope no shared glyph list exists.
    EXPECT_EQ(cvExEdtr::ToolGlyphs(), nullptr);
    HCURSOR hand = nullptr;
    {
        cvExEdtr::TUnitScope outer;
        {
            // The nested scope closes first. Since the outer scope is still open, the objects must
            // survive, as the checks after it show.
            cvExEdtr::TUnitScope inner;
            hand = Screen->Cursors(cvExEdtr::crcvHandPoint);
        }
        EXPECT_NE(hand, nullptr);
        EXPECT_EQ(Screen->Cursors(cvExEdtr::crcvHandPoint), hand);
        // The custom cursor slot holds the cursor loaded from the program's own "CV_HANDPOINT"
        // resource.
        EXPECT_EQ(hand, LoadCursor(HInstance, "CV_HANDPOINT"));
        ASSERT_NE(cvExEdtr::ToolGlyphs(), nullptr);
        EXPECT_EQ(cvExEdtr::ToolGlyphs()->Count(), 6);
        EXPECT_EQ(cvExEdtr::BlobGlyphs()->Count(), 8);
        TBitmap boxes;
        boxes.SetHandle(LoadBitmap(nullptr, OBM_CHECKBOXES));
        // The system check-box bitmap holds a grid of four boxes across and three down, so one box
        // is a quarter of its width and a third of its height.
        EXPECT_EQ(cvExEdtr::DefaultCheckWidth(), boxes.Width() / 4);
        EXPECT_EQ(cvExEdtr::DefaultCheckHeight(), boxes.Height() / 3);
        EXPECT_GT(cvExEdtr::SharedCanvas()->TextWidth("0"), 0);
        // Olive is transparent: the copy glyph's corner keeps the white below, its outline is black.
        TBitmap target;
        target.SetSize(16, 16);
        target.Canvas()->Brush()->SetColor(clWhite);
        target.Canvas()->FillRect(TRect{0, 0, 16, 16});
        // Glyph 1 is drawn onto a white 16 × 16 target at the origin.
        cvExEdtr::ToolGlyphs()->Draw(target.Canvas(), 0, 0, 1);
        // The top-right pixel stays white because the glyph's olive there is drawn transparent.
        EXPECT_EQ(target.Canvas()->Pixels(15, 0), clWhite);
        EXPECT_EQ(target.Canvas()->Pixels(0, 1), clBlack);
    }
    // After the outer scope closes, the glyphs and the canvas are freed, and the cursor slot no
    // longer returns the loaded handle.
    EXPECT_EQ(cvExEdtr::ToolGlyphs(), nullptr);
    EXPECT_EQ(cvExEdtr::SharedCanvas(), nullptr);
    EXPECT_NE(Screen->Cursors(cvExEdtr::crcvHandPoint), hand);
}
