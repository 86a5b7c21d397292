// The vertical scroll bar after an expand or a collapse, by every road the
// user has (the expand button, the +/- keys, a double click) and by code far
// above the shown rows: the range and the page follow the rows at once.
#include "tests/treelist/TestTreeListInput.h"

#include "platform/ui/Messages.h"

#include <chrono>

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
