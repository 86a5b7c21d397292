// The popup data list over a real query: the key selects and highlights its
// record, keys and drags move the selection, the wheel only scrolls, and the
// list never takes the activation or the focus from the form's edit.
#include "UiTestSupport.h"

#include "platform/data/DB.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"
#include "tests/support/ScratchQuery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace uitest;
using namespace platform_ui::test;

namespace {

// Tests drive a popup data list over a real query and check what it selects, draws and scrolls to.
// ListWorld builds a scratch database of twelve coded rows, a query and data source over it, and a
// form whose focused edit has the list placed just below it on screen. Each test builds its own
// world, acts on the list with Perform or synthesized mouse messages, then reads back the key
// value, the query's current record, the highlighted pixels, the scroll info and the focus. The
// width tests measure texts on a bitmap canvas in the list's font and compare the widest with
// WidthForRows less a frame taken once from the default list. Rows is the visible row count, and
// it is the number of rows that RowPoint and HighlightedRows probe.
constexpr int Rows = 5;

// Codes "01".."12", the list over them under an edit of a form.
struct ListWorld {
    // Folder is declared before File, so the folder exists when File is built from it.
    TScratchFolder Folder;
    std::string File = Folder / "codes.mdb";
    std::unique_ptr<TADOConnection> Connection;
    std::unique_ptr<TADOQuery> Query;
    // Declared after Query, so the source is destroyed before the query it points at.
    TDataSource Source{nullptr};
    TForm* Form = nullptr;
    TEdit* Edit = nullptr;
    TPopupDataList* List = nullptr;

    ListWorld() {
        // Codes are zero-padded so that ordering by CODE as text also orders them numerically, 01
        // through 12.
        RunSql(File, "create table CODES (CODE varchar(4) primary key, NAME varchar(40));"
                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < 12) "
                     "insert into CODES select printf('%02d', i), '名称' || i from n;");
        Connection = Connect(File);
        Query = OpenQuery(Connection.get(), "select * from CODES order by CODE");
        Source.SetDataSet(Query.get());
        CreateFormInstance(Form, nullptr);
        Form->SetBounds(100, 100, 300, 200);
        Edit = new TEdit(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(10, 10, 150, 21);
        // The form owns the list and frees it, even though the list's parent is the edit.
        List = new TPopupDataList(Form);
        List->SetParent(Edit);
        List->SetListSource(&Source);
        List->SetKeyField("code");
        List->SetListField("NAME");
        List->SetRowCount(Rows);
        Form->Show();
        // The edit takes the focus before the list is shown, so ExpectFormKeepsTheKeyboard can
        // tell whether the list took it away.
        Edit->SetFocus();
        // The edit's bottom-left corner is converted to screen coordinates, and the list keeps the
        // height that SetRowCount gave it.
        const TPoint below = Edit->ClientToScreen({0, Edit->Height()});
        List->SetBounds(below.X, below.Y, 150, List->Height());
        List->Show();
        // Lets the show and paint messages run before any test reads pixels or focus.
        ProcessMessages();
    }
    // Deleting the form also frees the edit and the list it owns.
    ~ListWorld() { delete Form; }

    // A null key prints as "<null>", so a failure message tells it apart from an empty string.
    std::string Key() const { return List->KeyValue().IsNull() ? "<null>" : VarToStr(List->KeyValue()); }
    // A point in the middle of a row, in window coordinates (past the border).
    TPoint RowPoint(int Row) const {
        const int border = GetSystemMetrics(SM_CYBORDER);
        // With a border of 1 and a row height of 16, row 2 is probed at y = 1 + 32 + 8 = 41.
        return {20, border + Row * List->RowHeight() + List->RowHeight() / 2};
    }
    // The rows drawn highlighted.
    std::vector<int> HighlightedRows() const {
        // Pending paints are flushed first, so the backing store holds the current selection.
        UpdateWindow(List->Handle());
        const COLORREF highlight = ColorToRGB(clHighlight);
        // COLORREF is packed as 0xRRGGBB to compare with BackingPixel's result.
        const uint32_t rgb = (GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight);
        std::vector<int> rows;
        for (int row = 0; row < Rows; ++row) {
            const TPoint p = RowPoint(row);
            // The sample point is near the right end of the row, past the text, so it reads only
            // the row background.
            const int right = GetSystemMetrics(SM_CXBORDER) + List->ClientWidth() - 4; // short of a scroll bar
            if (BackingPixel(List->Handle(), right, p.Y) == rgb) rows.push_back(row);
        }
        return rows;
    }
    void ExpectFormKeepsTheKeyboard() const {
        EXPECT_EQ(GetActiveWindow(), Form->Handle());
        EXPECT_EQ(GetFocus(), Edit->Handle());
    }
};

TEST(UiPopupDataList, TheKeySelectsAndHighlightsItsRecord) {
    ListWorld w;
    // Setting the key also moves the query's cursor to that record, and zero-based row 2 is drawn
    // highlighted.
    w.List->SetKeyValue("03");
    EXPECT_EQ(w.Query->FieldByName("CODE")->AsString(), "03");
    EXPECT_EQ(w.HighlightedRows(), std::vector<int>{2});
    // An unknown key is still kept as the key value, although no row shows it.
    w.List->SetKeyValue("99");
    EXPECT_EQ(w.HighlightedRows(), std::vector<int>{}) << "a key the list lacks selects nothing";
    EXPECT_EQ(w.Key(), "99");
}

TEST(UiPopupDataList, KeysMoveTheSelection) {
    const struct {
        Word Key;
        const char* Selected;
    } cases[] = {
        {VK_DOWN, "04"},  {VK_UP, "02"},   {VK_NEXT, "07"}, // a page is one row less than shown
        {VK_PRIOR, "01"}, {VK_HOME, "01"}, {VK_END, "12"},
    };
    ListWorld w;
    for (const auto& c : cases) {
        // The key is reset before each key press, so every expectation counts from 03.
        w.List->SetKeyValue("03");
        // A return of 0 means the list handled the key itself.
        EXPECT_EQ(w.List->Perform(WM_KEYDOWN, c.Key), 0);
        EXPECT_EQ(w.Key(), c.Selected) << c.Key;
    }
    // The loop ends after End has selected 12, so this Down press starts from the last record.
    w.List->Perform(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(w.Key(), "12") << "the last record stays selected";
    w.ExpectFormKeepsTheKeyboard();
}

TEST(UiPopupDataList, ThePressedButtonTracksTheRowUnderThePointer) {
    ListWorld w;
    std::vector<std::string> releasedOn;
    w.List->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { releasedOn.push_back(w.Key()); };
    HWND list = w.List->Handle();
    // Pressing on row 1 with the view at 01..05 selects 02.
    SendQtMouse(list, TMouseEventKind::Press, w.RowPoint(1), MK_LBUTTON, MK_LBUTTON);
    ProcessMessages();
    EXPECT_EQ(w.Key(), "02");
    SendQtMouse(list, TMouseEventKind::Move, w.RowPoint(3), 0, MK_LBUTTON);
    ProcessMessages();
    EXPECT_EQ(w.Key(), "04") << "hot tracking while the button is down";
    // Below the list, the view scrolls one row to 02..06 and the selection moves to the last
    // visible row, 06, which is row Rows - 1.
    SendQtMouse(list, TMouseEventKind::Move, {20, w.List->Height() + 10}, 0, MK_LBUTTON);
    ProcessMessages();
    EXPECT_EQ(w.Key(), "06") << "below the list the rows scroll by one";
    EXPECT_EQ(w.HighlightedRows(), std::vector<int>{Rows - 1});
    // The release comes outside the list, yet OnMouseUp still fires exactly once, with 06
    // selected.
    SendQtMouse(list, TMouseEventKind::Release, {20, w.List->Height() + 10}, MK_LBUTTON, 0);
    ProcessMessages();
    EXPECT_EQ(releasedOn, std::vector<std::string>{"06"});
    SendQtMouse(list, TMouseEventKind::Move, w.RowPoint(0), 0, 0);
    ProcessMessages();
    EXPECT_EQ(w.Key(), "06") << "no tracking once the button is up";
    w.ExpectFormKeepsTheKeyboard();
}

// The drop-down that owns the list passes it the wheel, as it does the keys.
TEST(UiPopupDataList, TheWheelScrollsWithoutChangingTheSelection) {
    ListWorld w;
    UINT lines = 0;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // The expected rows assume three lines per wheel notch; any other system setting would make
    // them wrong.
    ASSERT_EQ(lines, 3u);
    // With 05 centred, the view is 03..07.
    w.List->SetKeyValue("05");
    EXPECT_EQ(w.HighlightedRows(), std::vector<int>{2}) << "a located record shows in the middle";
    const struct {
        int Delta;
        std::vector<int> Highlighted;
        const char* What;
    } turns[] = {
        {WHEEL_DELTA, {4}, "up: the rows scroll down to the first record"},
        {-WHEEL_DELTA, {1}, "down: three rows scroll off the top"},
    };
    for (const auto& t : turns) {
        // The wheel delta goes in the high word of WPARAM, and the pointer position is set over
        // row 2.
        w.List->Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(MakeLParam(0, static_cast<Word>(t.Delta))),
                        PointToLParam(w.RowPoint(2)));
        EXPECT_EQ(w.Key(), "05") << t.What;
        EXPECT_EQ(w.HighlightedRows(), t.Highlighted) << t.What;
    }
}

TEST(UiPopupDataList, AScrollBarShowsWhichRowsAreInViewAndScrollsThem) {
    ListWorld w;
    HWND list = w.List->Handle();
    w.List->SetKeyValue("01");
    auto position = [&] {
        TScrollInfo info;
        info.fMask = SIF_ALL;
        EXPECT_TRUE(GetScrollInfo(list, SB_VERT, info));
        EXPECT_EQ(info.nMin, 0);
        // Twelve records give a range of 0..11 with a page of Rows.
        EXPECT_EQ(info.nMax, 11) << "twelve records";
        EXPECT_EQ(info.nPage, UINT(Rows));
        return info.nPos;
    };
    EXPECT_EQ(position(), 0);
    // While the bar is shown, the client area loses the bar's width and a border on each side.
    EXPECT_EQ(w.List->ClientWidth(),
              w.List->Width() - 2 * GetSystemMetrics(SM_CXBORDER) - GetSystemMetrics(SM_CXVSCROLL));
    // A click on the down arrow scrolls a row; the selection stays.
    const int bar = GetSystemMetrics(SM_CXVSCROLL), border = GetSystemMetrics(SM_CXBORDER);
    // The centre of the bar-sized square at the bottom-right corner inside the border is the down
    // arrow.
    const TPoint downArrow{w.List->Width() - border - bar / 2, w.List->Height() - border - bar / 2};
    // The release is posted before the press is sent, so it is already queued while the press is
    // handled.
    PostQtMouse(list, TMouseEventKind::Release, downArrow, MK_LBUTTON, 0);
    SendQtMouse(list, TMouseEventKind::Press, downArrow, MK_LBUTTON, MK_LBUTTON);
    ProcessMessages();
    EXPECT_EQ(position(), 1);
    EXPECT_EQ(w.Key(), "01");
    EXPECT_EQ(w.HighlightedRows(), std::vector<int>{}) << "the selected record scrolled off the top";
    // Pages and the thumb go where the bar says.
    for (const auto& [code, at] :
         {std::pair{SB_PAGEDOWN, 6}, std::pair{SB_BOTTOM, 7}, std::pair{SB_PAGEUP, 2}, std::pair{SB_TOP, 0}}) {
        // Pages are 5 rows: 1 + 5 = 6. The bottom is 11 - 5 + 1 = 7. Page up gives 7 - 5 = 2, and
        // top gives 0.
        w.List->Perform(WM_VSCROLL, static_cast<WPARAM>(code));
        EXPECT_EQ(position(), at) << code;
    }
    // The scroll code goes in the low word and the thumb position in the high word.
    w.List->Perform(WM_VSCROLL, MakeLParam(SB_THUMBTRACK, 4));
    EXPECT_EQ(position(), 4);
    EXPECT_EQ(w.HighlightedRows(), std::vector<int>{}) << "04 is not the selected record";
    EXPECT_EQ(w.Key(), "01");
    w.ExpectFormKeepsTheKeyboard();
    // With every record in view the bar goes.
    w.List->SetRowCount(12);
    ProcessMessages();
    EXPECT_EQ(w.List->ClientWidth(), w.List->Width() - 2 * GetSystemMetrics(SM_CXBORDER));
}

// A list that draws a frame of its own, as the editors' lists do.
class TFramedList : public TPopupDataList {
public:
    using TPopupDataList::TPopupDataList;

protected:
    // Replaces the default border, which ListWorld's case takes as twice SM_CYBORDER, in the
    // height sum.
    int GetBorderSize() override { return 8; }
};

TEST(UiPopupDataList, RowCountStaysWithinItsRangeAndGivesTheHeight) {
    ListWorld w;
    TFramedList framed(nullptr);
    const struct {
        TPopupDataList* List;
        int Border;
    } lists[] = {{w.List, 2 * GetSystemMetrics(SM_CYBORDER)}, {&framed, 8}};
    for (const auto& l : lists)
        for (auto [asked, kept] : {std::pair{0, 1}, std::pair{7, 7}, std::pair{101, 100}}) {
            l.List->SetRowCount(asked);
            EXPECT_EQ(l.List->RowCount(), kept);
            // The height is the rows times RowHeight plus the border, for both the plain and the
            // framed list.
            EXPECT_EQ(l.List->Height(), kept * l.List->RowHeight() + l.Border) << l.Border;
        }
}

// The width is kept from one drop-down to the next; a change of how the
// texts look shows in the next one: the list field's display format, the
// list's font.
TEST(UiPopupDataList, WidthForRowsFollowsTheLookOfTheTexts) {
    ListWorld w;
    // The second table is created in the same file. Its N values run from 1000 to 12000, and the
    // widest plain text is "12000".
    RunSql(w.File, "create table AMOUNTS (CODE varchar(4) primary key, N integer);"
                   "with recursive n(i) as (select 1 union all select i + 1 from n where i < 12) "
                   "insert into AMOUNTS select printf('%02d', i), i * 1000 from n;");
    const auto amounts = OpenQuery(w.Connection.get(), "select * from AMOUNTS order by CODE");
    TDataSource source(nullptr);
    source.SetDataSet(amounts.get());
    w.List->SetListSource(&source);
    w.List->SetListField("N");
    const auto textWidth = [&](const std::string& Text) {
        TBitmap measure;
        measure.Canvas()->Font()->Assign(w.List->Font());
        return measure.Canvas()->TextWidth(Text);
    };
    // The frame is whatever WidthForRows adds beyond the widest text. Later expectations reuse it
    // after the font changes, so the frame is expected not to depend on the font.
    const int frame = w.List->WidthForRows() - textWidth("12000");
    const struct {
        const char* What;
        std::function<void()> Change;
        const char* Widest;
    } changes[] = {
        {"a display format",
         [&] { static_cast<TIntegerField*>(amounts->FieldByName("N"))->SetDisplayFormat("#,##0.00 万元"); },
         "12,000.00 万元"},
        {"a larger font", [&] { w.List->Font()->SetHeight(-24); }, "12,000.00 万元"},
        {"the format taken back", [&] { static_cast<TIntegerField*>(amounts->FieldByName("N"))->SetDisplayFormat(""); },
         "12000"},
        {"a value typed, not posted yet",
         [&] {
             // The record is left in edit with a value that has not been posted, and WidthForRows
             // must still measure that value.
             amounts->Edit();
             amounts->FieldByName("N")->SetAsInteger(1234567);
         },
         "1234567"},
    };
    for (const auto& c : changes) {
        c.Change();
        EXPECT_EQ(w.List->WidthForRows(), frame + textWidth(c.Widest)) << c.What;
    }
    // Cancel drops the unposted value before the query is destroyed.
    amounts->Cancel();
    // The local source is destroyed before w, so the list is detached from it first.
    w.List->SetListSource(nullptr);
}

// The widest text shown, every record's text measured: what the list's width
// must come to however few texts it measures itself.
int WidestShown(TDataSet* DataSet, TField* Field, TFont* Font) {
    // Walks every record, which leaves the dataset's cursor at Eof.
    TBitmap measure;
    measure.Canvas()->Font()->Assign(Font);
    int widest = 0;
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next())
        widest = std::max(widest, measure.Canvas()->TextWidth(Field->DisplayText()));
    return widest;
}

// Names whose widths summed from their characters do not order them as
// measuring does: kerned Latin pairs, Chinese, mixed names with characters
// shaped in context, surrogate pairs; numbers and dates in display formats;
// each list in several fonts, met cold and after the others.
TEST(UiPopupDataList, WidthForRowsIsThatOfTheWidestTextMeasured) {
    ListWorld w;
    // The frame comes from the default font over the CODES names.
    const int frame = w.List->WidthForRows() - WidestShown(w.Query.get(), w.Query->FieldByName("NAME"), w.List->Font());
    // A fixed seed makes every generated name the same on each run.
    std::mt19937 random(49);
    const auto pick = [&random](const std::vector<std::string>& From) { return From[random() % From.size()]; };
    std::vector<std::string> kerned, chinese, mixed, surrogates;
    // Orders of one set of letters: one sum, but kerning pairs that take
    // from the width (AV, To, P.) and pairs that add to it (W$, f), 'Y).
    std::string letters = "AVAVToTyLTP.W$W$f)f)(L'Y\"Y";
    for (int n = 0; n < 500; ++n) {
        // The string is shuffled in place, so each order starts from the one before it.
        std::shuffle(letters.begin(), letters.end(), random);
        kerned.push_back(letters);
    }
    const std::vector<std::string> words = {"科技", "攻关", "软件", "研究", "创新", "企业", "农业", "示范", "工程"};
    const std::vector<std::string> plain = {"科", "技", "（", "）", "，", "A", "V", "W", "T", "o", "y",
                                            "1",  ".",  " ",  "　", "α",  "Ж", "é", "©", "€", "½"};
    const std::vector<std::string> inContext = {"\t", "\u0301", "عربي", "😀", "𠀀", "\u200d", "\u00a0", "ไทย"};
    for (int n = 0; n < 1000; ++n) {
        std::string name, other;
        // Each Chinese name joins 2..7 words and ends with a number below 100000.
        for (int i = 0, count = 2 + static_cast<int>(random() % 6); i < count; ++i)
            name += pick(words);
        chinese.push_back(name + std::to_string(random() % 100000));
        for (int i = 0, count = 1 + static_cast<int>(random() % 20); i < count; ++i)
            other += random() % 20 == 0 ? pick(inContext) : pick(plain);
        mixed.push_back(other);
        // Every fiftieth entry appends two characters outside the Basic Multilingual Plane to the
        // Chinese name.
        surrogates.push_back(n % 50 == 0 ? chinese.back() + "😀𠀀" : chinese.back());
    }
    const struct {
        const char* What;
        std::vector<std::string> Names;
        const char* Field;
        const char* Format;
    } lists[] = {
        {"kerned Latin", kerned, "NAME", ""},
        {"Chinese names", chinese, "NAME", ""},
        {"mixed names", mixed, "NAME", ""},
        {"surrogate pairs", surrogates, "NAME", ""},
        {"amounts", chinese, "AMOUNT", ""},
        {"amounts in a display format", chinese, "AMOUNT", "#,##0.00 万元"},
        {"dates in a display format", chinese, "DAY", "yyyy年m月d日"},
    };
    const struct {
        const char* Face;
        int Height;
        TFontStyles Style;
    } fonts[] = {
        {"宋体", -12, {}}, {"Tahoma", -9, {fsBold}}, {"Courier New", -16, {fsItalic}}, {"黑体", -21, {fsBold}}};
    std::vector<std::unique_ptr<TADOQuery>> queries;
    std::vector<std::unique_ptr<TDataSource>> sources;
    for (size_t l = 0; l < std::size(lists); ++l) {
        const std::string table = "LIST" + std::to_string(l);
        std::string sql = "create table " + table + " (ID integer primary key, NAME varchar(200), AMOUNT double, " +
                          "DAY datetime); insert into " + table + " values ";
        for (size_t i = 0; i < lists[l].Names.size(); ++i) {
            std::string name = lists[l].Names[i];
            // Each quote is doubled for SQL, and the search resumes two characters on, past the
            // inserted pair. For example, L'Y becomes L''Y.
            for (size_t quote = name.find('\''); quote != std::string::npos; quote = name.find('\'', quote + 2))
                name.insert(quote, "'");
            // The amount is the SQL expression i*i.25 * (1 + i % 7), so for i = 3 it is 9.25 * 4 =
            // 37.
            sql += (i ? ", (" : "(") + std::to_string(i) + ", '" + name + "', " + std::to_string(i * i) + ".25 * " +
                   std::to_string(1 + i % 7) + ", date('2000-01-01', '+" + std::to_string(i * 37) + " days'))";
        }
        RunSql(w.File, sql);
        // The queries and sources are kept in vectors so they outlive this loop and serve every
        // font.
        queries.push_back(OpenQuery(w.Connection.get(), "select * from " + table + " order by ID"));
        sources.push_back(std::make_unique<TDataSource>(nullptr));
        sources.back()->SetDataSet(queries.back().get());
        TField* field = queries.back()->FieldByName(lists[l].Field);
        // Only numeric or date fields get the list's format; the NAME lists pass an empty one
        // anyway.
        if (auto* number = dynamic_cast<TNumericField*>(field)) number->SetDisplayFormat(lists[l].Format);
        if (auto* date = dynamic_cast<TDateTimeField*>(field)) date->SetDisplayFormat(lists[l].Format);
    }
    // The first list in each font meets the new font cold, and the rest follow the lists already
    // measured.
    for (const auto& f : fonts) {
        w.List->Font()->SetName(f.Face);
        w.List->Font()->SetHeight(f.Height);
        w.List->Font()->SetStyle(f.Style);
        for (size_t l = 0; l < std::size(lists); ++l) {
            w.List->SetListSource(sources[l].get());
            w.List->SetListField(lists[l].Field);
            TADOQuery* query = queries[l].get();
            EXPECT_EQ(w.List->WidthForRows(),
                      frame + WidestShown(query, query->FieldByName(lists[l].Field), w.List->Font()))
                << lists[l].What << " in " << f.Face << " " << f.Height;
        }
    }
    // The vectors are destroyed before w, so the list is pointed back at the world's own source.
    w.List->SetListSource(&w.Source);
}

} // namespace
