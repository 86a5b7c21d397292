// The vertical scroll bar after an expand or a collapse, by every road the
// user has (the expand button, the +/- keys, a double click) and by code far
// above the shown rows: the range and the page follow the rows at once, and
// rows going at the end bring the view up with them.
#include "tests/treelist/TestTreeListInput.h"

#include "platform/ui/Messages.h"

#include <chrono>
#include <functional>
#include <vector>

using namespace treelisttest;

namespace {

struct TVertBar {
    bool Shown;
    int Max;
    int Page;
};

TVertBar VertBar(TCustomcvTreeList* Tree) {
    TScrollInfo info;
    info.fMask = SIF_ALL;
    Tree->GetScrollInfo(SB_VERT, info);
    return {(GetWindowLong(Tree->Handle(), GWL_STYLE) & WS_VSCROLL) != 0, info.nMax, int(info.nPage)};
}

// What the bar must show for Rows rows of the default height.
void ExpectBar(TCustomcvTreeList* Tree, int Rows, const std::string& Step) {
    const TVertBar bar = VertBar(Tree);
    const int fitting = Tree->CalcRectInfo().Rows.Height() / Tree->DefaultRowHeight();
    EXPECT_EQ(Tree->GetVisibleRowCount(), Rows) << Step;
    EXPECT_EQ(Tree->VisibleRowCount(), std::min(fitting, Rows)) << Step << ": the page";
    EXPECT_EQ(bar.Shown, Rows > fitting) << Step;
    if (Rows <= fitting) return;
    EXPECT_EQ(bar.Max, Rows - 1) << Step;
    EXPECT_EQ(bar.Page, fitting) << Step;
}

// A point on the node's expand button.
TPoint ButtonPoint(TCustomcvTreeList* Tree, TcvTreeListNode* Node) {
    const TRect row = Tree->GetNodeRowRect(Node, false);
    for (int x = row.Left; x < row.Right; ++x) {
        TcvTreeListHitInfo hit;
        Tree->GetHitInfo({x, (row.Top + row.Bottom) / 2}, hit);
        if (hit.Kind == htButton && hit.Node == Node) return {x, (row.Top + row.Bottom) / 2};
    }
    ADD_FAILURE() << "no expand button";
    return {};
}

} // namespace

TEST_F(TreeListInput, TheBarFollowsAnExpandAndACollapseByEveryRoad) {
    using TRoad = std::function<void(TLoggingTreeList*, TcvTreeListNode*, bool)>;
    const struct {
        const char* Name;
        TRoad Toggle;
    } roads[] = {
        {"the button", [](TLoggingTreeList* Tree, TcvTreeListNode* Node,
                          bool) { Click(Tree, ButtonPoint(Tree, Node)); }},
        {"the keys",
         [](TLoggingTreeList* Tree, TcvTreeListNode* Node, bool Expand) {
             Tree->SetFocusedCell(Node, 0, false);
             if (Expand)
                 Key(Tree, VK_ADD, 0, "+");
             else
                 Key(Tree, VK_SUBTRACT, 0, "-");
         }},
        {"a double click",
         [](TLoggingTreeList* Tree, TcvTreeListNode* Node, bool) {
             const TRect cell = Tree->GetCellRect(Node, 0);
             const TPoint at{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
             Click(Tree, at);
             Mouse(Tree, platform_ui::test::TMouseEventKind::DoubleClick, at, MK_LBUTTON, MK_LBUTTON);
             Release(Tree, at);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Name);
        Form.reset();
        // Three roots of 40 children in a 300-pixel control.
        TLoggingTreeList* tree = AddTree(1, 3);
        for (int root = 0; root < 3; ++root)
            for (int child = 0; child < 40; ++child)
                tree->Items(root)->AddChild()->StoreString(0, "child");
        Show(tree);
        ExpectBar(tree, 3, "collapsed");
        // The user scrolls the node in first.
        const auto toggle = [&](int Root, bool Expand) {
            tree->Items(Root)->MakeVisible();
            UpdateWindow(tree->Handle());
            road.Toggle(tree, tree->Items(Root), Expand);
            ASSERT_EQ(tree->Items(Root)->Expanded(), Expand);
        };
        toggle(1, true);
        ExpectBar(tree, 43, "one root expanded");
        toggle(2, true);
        ExpectBar(tree, 83, "two roots expanded");
        toggle(1, false);
        ExpectBar(tree, 43, "one collapsed again");
        toggle(2, false);
        ExpectBar(tree, 3, "both collapsed again");
    }
}

// 100,000 roots scrolled to the end; 8,000 children of the first root shown
// and hidden again, far above the view: the range moves by them and the
// thumb stays on the same top node.
TEST_F(TreeListInput, TheBarFollowsAnExpandFarAboveTheView) {
    TLoggingTreeList* tree = AddTree(1, 0);
    {
        TUpdateGuard<TCustomcvTreeList> update(tree);
        for (int i = 0; i < 100000; ++i)
            tree->Add();
        for (int i = 0; i < 8000; ++i)
            tree->Items(0)->AddChild();
    }
    Show(tree);
    tree->SetTopRowIndex(tree->GetVisibleRowCount() - 1);
    const int topRow = tree->GetTopRowIndex();
    ExpectBar(tree, 100000, "collapsed");
    const auto start = std::chrono::steady_clock::now();
    tree->Items(0)->SetExpanded(true);
    ExpectBar(tree, 108000, "expanded");
    TScrollInfo info;
    info.fMask = SIF_ALL;
    tree->GetScrollInfo(SB_VERT, info);
    EXPECT_EQ(info.nPos, topRow + 8000);
    tree->Items(0)->SetExpanded(false);
    ExpectBar(tree, 100000, "collapsed again");
    tree->GetScrollInfo(SB_VERT, info);
    EXPECT_EQ(info.nPos, topRow);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "no walk over the rows";
}

// Rows going at the end while the view shows the end: the view comes up so
// that its last page stays full (no blank rows while rows hide above), the
// bar shows the top row, and a line down leaves it where it is.
TEST_F(TreeListInput, TheLastPageStaysFullWhenRowsGoAtTheEnd) {
    using TChange = std::function<void(TLoggingTreeList*)>;
    const TChange minusOnTheLastRoot = [](TLoggingTreeList* Tree) {
        Tree->SetFocusedCell(Tree->Items(Tree->Count() - 1), 0, false);
        Key(Tree, VK_SUBTRACT, 0, "-");
    };
    const TChange lastRootCollapsed = [](TLoggingTreeList* Tree) {
        Tree->Items(Tree->Count() - 1)->SetExpanded(false);
    };
    const TChange lastTenRootsDeleted = [](TLoggingTreeList* Tree) {
        for (int i = 0; i < 10; ++i)
            delete Tree->Items(Tree->Count() - 1);
    };
    const struct {
        const char* Name;
        int Roots, Children; // children of each root named in Expanded
        std::vector<int> Expanded;
        TChange Change;
        int Rows; // after the change
    } cases[] = {
        {"'-' on the last of three roots of 40", 3, 40, {1, 2}, minusOnTheLastRoot, 43},
        {"the last of 100,000 roots collapsed", 100000, 40, {99999}, lastRootCollapsed, 100000},
        {"the last 10 of 100 roots deleted", 100, 0, {}, lastTenRootsDeleted, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Form.reset();
        TLoggingTreeList* tree = AddTree(1, 0);
        {
            TUpdateGuard<TCustomcvTreeList> update(tree);
            for (int i = 0; i < c.Roots; ++i)
                tree->Add();
            for (const int root : c.Expanded) {
                for (int child = 0; child < c.Children; ++child)
                    tree->Items(root)->AddChild();
                tree->Items(root)->SetExpanded(true);
            }
        }
        Show(tree);
        tree->SetTopRowIndex(tree->GetVisibleRowCount());
        c.Change(tree);
        ASSERT_EQ(tree->GetVisibleRowCount(), c.Rows);
        const int page = tree->CalcRectInfo().Rows.Height() / tree->DefaultRowHeight();
        ASSERT_LT(page, c.Rows);
        EXPECT_EQ(tree->VisibleRowCount(), page);
        EXPECT_EQ(tree->GetTopRowIndex(), c.Rows - page) << "the last page full";
        TScrollInfo info;
        info.fMask = SIF_ALL;
        tree->GetScrollInfo(SB_VERT, info);
        EXPECT_EQ(info.nPos, c.Rows - page) << "the bar on the top row";
        SendMessage(tree->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
        EXPECT_EQ(tree->GetTopRowIndex(), c.Rows - page) << "a line down";
    }
}
