// The tree-list object: defaults, option coupling, the update lock, clearing,
// navigation, and the shown rows through single changes and at 100,000 nodes.
#include "TestTreeList.h"

#include "platform/ui/Messages.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <random>

using treelisttest::NamedTree;
using treelisttest::TTestTreeList;

namespace {

TEST(TreeList, StartsWithItsDefaults) {
    TTestTreeList tree(nullptr);
    EXPECT_EQ(tree.Options(), 0x37u);
    EXPECT_EQ(tree.OptionsEx(), 0x303Eu);
    EXPECT_EQ(tree.Width(), 250);
    EXPECT_EQ(tree.Height(), 150);
    EXPECT_EQ(tree.Color(), clWindow);
    EXPECT_FALSE(tree.ParentColor());
    EXPECT_TRUE(tree.TabStop());
    EXPECT_EQ(tree.State(), 0);
    EXPECT_EQ(tree.FocusedNode(), nullptr);
    EXPECT_EQ(tree.GetTopRowIndex(), -1);
    EXPECT_EQ(tree.VisibleRowCount(), 1);
    EXPECT_EQ(tree.EditorColumn(), -1);
    EXPECT_TRUE(tree.ControlStyle().Contains(csOpaque));
    EXPECT_TRUE(tree.ControlStyle().Contains(csDisplayDragImage));
    const std::pair<TColor, TColor> colours[] = {
        {tree.ArrowsColor(), clLime},
        {tree.BandColor(), clBtnFace},
        {tree.HeaderColor(), clBtnFace},
        {tree.GridLineColor(), clNone},
        {tree.HideSelectionTextColor(), clBtnText},
        {tree.HighlightColor(), clHighlight},
        {tree.FixedBandLineColor(), clWindowFrame},
        {tree.RowFooterColor(), cl3DLight},
        {tree.PreviewFont()->Color(), clBlue},
    };
    for (const auto& [actual, expected] : colours)
        EXPECT_EQ(actual, expected);
    EXPECT_TRUE(tree.ShowHeader());
    EXPECT_FALSE(tree.ShowBands());
    EXPECT_EQ(tree.MaxRowLineCount(), -1);
    EXPECT_EQ(tree.CustomizingRowCount(), 11);
}

TEST(TreeList, RowSelectAndInvertedSelectionExcludeEachOther) {
    struct Case {
        const char* Name;
        unsigned OptionsBefore, OptionsExBefore;
        bool SetEx; // else Options is set
        unsigned Value;
        unsigned Options, OptionsEx;
    };
    const Case cases[] = {
        {"row select clears inverted selection", 0x00, 0x01, false, 0x20, 0x20, 0x00},
        {"inverted selection clears row select", 0x20, 0x00, true, 0x01, 0x00, 0x01},
        {"other bits leave the partner alone", 0x20, 0x00, true, 0x10, 0x20, 0x10},
    };
    for (const Case& c : cases) {
        TTestTreeList tree(nullptr);
        tree.SetOptionsEx(c.OptionsExBefore);
        tree.SetOptions(c.OptionsBefore);
        if (c.SetEx)
            tree.SetOptionsEx(c.Value);
        else
            tree.SetOptions(c.Value);
        EXPECT_EQ(tree.Options(), c.Options) << c.Name;
        EXPECT_EQ(tree.OptionsEx(), c.OptionsEx) << c.Name;
    }
}

TEST_F(NamedTree, OnlyTheOutermostEndUpdateLaysOut) {
    // The update drops the cached row heights; a layout measures the top row again.
    const auto laidOut = [this] { return N("A")->CachedRowHeight != 0; };
    ASSERT_TRUE(laidOut());
    Tree->BeginUpdate();
    Tree->BeginUpdate();
    EXPECT_FALSE(laidOut());
    Tree->EndUpdate();
    EXPECT_FALSE(laidOut());
    Tree->EndUpdate();
    EXPECT_TRUE(laidOut());
    EXPECT_EQ(Tree->LockCount(), 0);

    Tree->BeginUpdate();
    Tree->EndUpdateNoLayout();
    EXPECT_FALSE(laidOut()) << "the layout stays stale";
    Tree->LayoutChanged();
    EXPECT_TRUE(laidOut());
}

TEST_F(NamedTree, AnUpdateDropsTheCachedHeightOfEveryNodeShownOrNot) {
    for (const auto& [name, node] : Nodes)
        node->CachedRowHeight = 7;
    Tree->BeginUpdate();
    for (const auto& [name, node] : Nodes)
        EXPECT_EQ(node->CachedRowHeight, 0) << name;
    Tree->EndUpdate();
}

TEST_F(NamedTree, ClearNodesFreesEverythingWithoutDeletionEvents) {
    N("A")->Expand(true);
    N("A21")->SetFocused(true);
    Log.clear();
    Tree->ClearNodes();
    EXPECT_EQ(Tree->Count(), 0);
    EXPECT_EQ(Tree->FocusedNode(), nullptr);
    EXPECT_EQ(Tree->TopNode(), nullptr);
    EXPECT_EQ(Tree->GetTopRowIndex(), -1);
    EXPECT_EQ(Log, std::vector<std::string>{});
    EXPECT_TRUE(Tree->IsBOF());
    EXPECT_TRUE(Tree->IsEOF());
}

TEST_F(NamedTree, NavigationFindsTheNeighboursOfTheShownRows) {
    N("A")->SetExpanded(true); // rows: A A1 A2 B C; A2 and C closed
    struct Case {
        const char* From;
        TcvNavigation Direction;
        bool InTreeOrder;
        const char* To;
    };
    const Case cases[] = {
        {"B", navFirst, false, "A"},  {"B", navPrev, false, "A2"}, {"A2", navNext, false, "B"},
        {"A2", navNext, true, "A21"}, {"A1", navLast, false, "C"}, {"A1", navLast, true, "C1"},
        {"A", navPrev, false, "-"},   {"C", navNext, false, "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameOf(Tree->GetNavigationNode(N(c.From), c.Direction, c.InTreeOrder)), c.To)
            << c.From << " " << c.Direction << (c.InTreeOrder ? " tree order" : "");
    EXPECT_EQ(Tree->GetNavigationNode(nullptr, navFirst, false), nullptr);

    EXPECT_EQ(Tree->FocusNextNode(), nullptr) << "nothing focused";
    N("A")->SetFocused(true);
    EXPECT_TRUE(Tree->IsBOF());
    EXPECT_EQ(NameOf(Tree->FocusNextNode()), "A1");
    EXPECT_EQ(NameOf(Tree->FocusedNode()), "A1");
    EXPECT_EQ(NameOf(Tree->MoveFocus(navLast, false)), "C");
    EXPECT_TRUE(Tree->IsEOF());
    EXPECT_EQ(Tree->GetFocusedRowIndex(), 4);
    EXPECT_EQ(NameOf(Tree->FocusPrevNode()), "B");
}

TEST_F(NamedTree, MakeNodeVisibleOpensTheAncestorsAndScrollsTheRowIn) {
    Tree->SetBounds(0, 0, 250, Tree->HeaderHeight() + Tree->DefaultRowHeight() * 2);
    N("A21")->MakeVisible();
    EXPECT_TRUE(N("A")->Expanded());
    EXPECT_TRUE(N("A2")->Expanded());
    EXPECT_EQ(Rows(), "A A1 A2 A21 B C");
    EXPECT_EQ(NameOf(Tree->TopNode()), "A2") << "two rows fit: A21 shows last";
    N("A")->MakeVisible();
    EXPECT_EQ(NameOf(Tree->TopNode()), "A");
}

TEST(TreeList, TheFocusedColumnIsZeroInRowSelectModeOrOutOfRange) {
    TTestTreeList tree(nullptr);
    EXPECT_EQ(tree.GetFocusedColumn(), 0) << "stored -1";
    tree.SetOptions(tree.Options() | tlo_RowSelect);
    EXPECT_EQ(tree.GetFocusedColumn(), 0);
}

// Rows of 100,000 shown nodes: every node's row queried once. A walk per
// query would take billions of steps; the node lists answer from their
// counts. A recount of the rows per deleted child would take a hundred
// million.
TEST(TreeList, RowQueriesStayCheapAtOneHundredThousandNodes) {
    TTestTreeList tree(nullptr);
    std::vector<TcvTreeListNode*> nodes;
    {
        TUpdateGuard<TCustomcvTreeList> update(tree);
        for (int root = 0; root < 100; ++root) {
            TcvTreeListNode* parent = tree.Add();
            nodes.push_back(parent);
            for (int child = 0; child < 999; ++child)
                nodes.push_back(parent->AddChild());
            parent->SetExpanded(true);
        }
    }
    ASSERT_EQ(tree.GetVisibleRowCount(), 100000);
    const auto start = std::chrono::steady_clock::now();
    for (int row = 0; row < int(nodes.size()); ++row) {
        ASSERT_EQ(tree.GetNodeRowIndex(nodes[row]), row);
        ASSERT_EQ(tree.GetRowNode(row), nodes[row]);
        ASSERT_EQ(nodes[row]->GetNextVisible(), row + 1 < int(nodes.size()) ? nodes[row + 1] : nullptr);
    }
    // A shown root with 999 children goes: no recount of the rows per child.
    delete nodes[50000];
    nodes.erase(nodes.begin() + 50000, nodes.begin() + 51000);
    for (int row = 0; row < int(nodes.size()); row += 997)
        ASSERT_EQ(tree.GetNodeRowIndex(nodes[row]), row);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(2));
}

// The tree as the test believes it: every parent's children in order
// (nullptr: the roots). The expansion is read from the nodes.
class TTreeModel {
public:
    std::vector<TcvTreeListNode*>& Of(const TcvTreeListNode* Parent) { return FChildren[Parent]; }
    // The list holding Node and its place there.
    std::pair<std::vector<TcvTreeListNode*>*, size_t> Find(const TcvTreeListNode* Node) {
        for (auto& [parent, children] : FChildren)
            for (size_t i = 0; i < children.size(); ++i)
                if (children[i] == Node) return {&children, i};
        return {nullptr, 0};
    }
    void Remove(const TcvTreeListNode* Node) {
        const auto [list, index] = Find(Node);
        list->erase(list->begin() + std::ptrdiff_t(index));
    }
    // Node and its descendants.
    void Subtree(TcvTreeListNode* Node, std::vector<TcvTreeListNode*>& Nodes) {
        Nodes.push_back(Node);
        for (TcvTreeListNode* child : Of(Node))
            Subtree(child, Nodes);
    }
    void Forget(const TcvTreeListNode* Node) {
        for (TcvTreeListNode* child : std::vector<TcvTreeListNode*>(Of(Node)))
            Forget(child);
        FChildren.erase(Node);
    }
    void ShownRows(const TcvTreeListNode* Parent, std::vector<TcvTreeListNode*>& Rows) {
        for (TcvTreeListNode* node : Of(Parent)) {
            Rows.push_back(node);
            if (node->Expanded()) ShownRows(node, Rows);
        }
    }
    template <class TVisit> void ForEachList(TVisit&& Visit) {
        for (auto& [parent, children] : FChildren)
            Visit(children);
    }

private:
    std::map<const TcvTreeListNode*, std::vector<TcvTreeListNode*>> FChildren;
};

using ShownTree = treelisttest::ShownTreeList<TTestTreeList>;

// Single adds, inserts, deletes, moves, sorts, expands and collapses at
// random places on a shown tree list, and collapses and deletes with the
// view at the end: every list keeps the nodes where the model has them, the
// rows, the count and the neighbours stay what a walk over the model finds,
// the page and the vertical bar follow the rows, and the view keeps its last
// page full, so that a line down never moves it up.
TEST_F(ShownTree, ShownRowsStayTrueThroughSingleChanges) {
    Show(300, 300, 0);
    TTestTreeList& tree = *Tree;
    TTreeModel model;
    std::mt19937 random(2029);
    std::vector<TcvTreeListNode*> nodes;
    std::map<const TcvTreeListNode*, unsigned> keys;
    tree.OnCompare = [&keys](TObject*, TcvTreeListNode* A, TcvTreeListNode* B, int& Compare) {
        Compare = keys[A] < keys[B] ? -1 : keys[A] > keys[B] ? 1 : 0;
    };
    const auto anyNode = [&] { return nodes[random() % nodes.size()]; };
    const auto added = [&](TcvTreeListNode* Node, TcvTreeListNode* Parent, size_t Index) {
        std::vector<TcvTreeListNode*>& list = model.Of(Parent);
        if (Index < list.size())
            list.insert(list.begin() + std::ptrdiff_t(Index), Node);
        else
            list.push_back(Node);
        nodes.push_back(Node);
    };
    const auto deleting = [&](TcvTreeListNode* Gone) {
        std::vector<TcvTreeListNode*> subtree;
        model.Subtree(Gone, subtree);
        std::erase_if(
            nodes, [&](TcvTreeListNode* n) { return std::find(subtree.begin(), subtree.end(), n) != subtree.end(); });
        model.Remove(Gone);
        model.Forget(Gone);
    };
    const auto move = [&](TcvTreeListNode* Node, TcvTreeListNode* Destination, TcvNodeAttachMode Mode) {
        if (!Node->CanMove(Destination, Mode)) return;
        TcvTreeListNode* newParent =
            Mode == natAddChild || Mode == natAddChildFirst ? Destination : Destination->Parent();
        model.Remove(Node);
        std::vector<TcvTreeListNode*>& list = model.Of(newParent);
        size_t index = list.size();
        if (Mode == natAddFirst || Mode == natAddChildFirst) index = 0;
        if (Mode == natInsert) index = model.Find(Destination).second;
        list.insert(list.begin() + std::ptrdiff_t(index), Node);
        ASSERT_TRUE(Node->MoveTo(Destination, Mode));
    };
    for (int step = 0; step < 3000; ++step) {
        const unsigned action = nodes.empty() ? 0 : random() % 15;
        if (action == 0) {
            added(tree.Add(), nullptr, SIZE_MAX);
        } else if (action == 1) {
            const size_t index = random() % unsigned(tree.Count());
            added(tree.Insert(tree.Items(int(index))), nullptr, index);
        } else if (action <= 3) {
            TcvTreeListNode* parent = anyNode();
            added(parent->AddChild(), parent, SIZE_MAX);
        } else if (action == 4) {
            TcvTreeListNode* parent = anyNode();
            added(parent->InsertChild(parent->GetFirstChild()), parent, 0);
        } else if (action <= 6) {
            TcvTreeListNode* node = anyNode();
            node->SetExpanded(!node->Expanded());
        } else if (action == 7 && nodes.size() > 50) {
            TcvTreeListNode* gone = anyNode();
            deleting(gone);
            delete gone;
        } else if (action == 8 && nodes.size() > 50) {
            TcvTreeListNode* parent = anyNode();
            for (TcvTreeListNode* child : std::vector<TcvTreeListNode*>(model.Of(parent)))
                deleting(child);
            parent->DeleteChildren();
        } else if (action <= 10) {
            const auto mode = TcvNodeAttachMode(random() % 5);
            move(anyNode(), anyNode(), mode);
        } else if (action == 11 && step % 5 == 0) {
            for (TcvTreeListNode* node : nodes)
                keys[node] = unsigned(random());
            tree.SortChildren(-1, 0, false);
            model.ForEachList([&keys](std::vector<TcvTreeListNode*>& List) {
                std::stable_sort(List.begin(), List.end(), [&keys](auto* A, auto* B) { return keys[A] < keys[B]; });
            });
        } else if (action == 12 && step % 3 == 0) {
            TcvTreeListNode* parent = anyNode();
            for (TcvTreeListNode* child : model.Of(parent))
                model.Of(nullptr).push_back(child);
            model.Of(parent).clear();
            // The raw relinks tell nobody: their callers hold an update open.
            TUpdateGuard<TCustomcvTreeList> update(tree);
            parent->MoveChildrenToRoot();
        } else if (action == 13) {
            TcvTreeListNode* node = anyNode();
            model.Remove(node);
            model.Of(nullptr).push_back(node);
            TUpdateGuard<TCustomcvTreeList> update(tree);
            node->Detach();
            node->AppendTo(nullptr);
        } else if (action == 14) {
            // The rows at the end go while the view shows them.
            tree.SetTopRowIndex(tree.GetVisibleRowCount());
            TcvTreeListNode* last = tree.GetRowNode(tree.GetVisibleRowCount() - 1);
            if (last->Parent()) {
                last->Parent()->SetExpanded(false);
            } else if (nodes.size() > 50) {
                deleting(last);
                delete last;
            }
        }
        if (HasFatalFailure()) return;
        // The lists: a node's parent, place and neighbours.
        if (!nodes.empty()) {
            TcvTreeListNode* node = anyNode();
            const auto [list, index] = model.Find(node);
            ASSERT_TRUE(list) << "step " << step;
            const TcvTreeListNode* parent = node->Parent();
            ASSERT_EQ(&model.Of(parent), list) << "step " << step;
            ASSERT_EQ(node->Index(), int(index)) << "step " << step;
            ASSERT_EQ(parent ? parent->Count() : tree.Count(), int(list->size())) << "step " << step;
            ASSERT_EQ(parent ? parent->Items(int(index)) : tree.Items(int(index)), node) << "step " << step;
            ASSERT_EQ(node->GetNextSibling(), index + 1 < list->size() ? (*list)[index + 1] : nullptr)
                << "step " << step;
            ASSERT_EQ(node->GetPrevSibling(), index > 0 ? (*list)[index - 1] : nullptr) << "step " << step;
        }
        // The rows, the page and the bar.
        std::vector<TcvTreeListNode*> rows;
        model.ShownRows(nullptr, rows);
        ASSERT_EQ(tree.GetVisibleRowCount(), int(rows.size())) << "step " << step;
        const int fitting = tree.CalcRectInfo().Rows.Height() / tree.DefaultRowHeight();
        ASSERT_EQ(tree.VisibleRowCount(), std::clamp(int(rows.size()), 1, fitting)) << "step " << step;
        TScrollInfo bar;
        bar.fMask = SIF_ALL;
        tree.GetScrollInfo(SB_VERT, bar);
        const bool scrolls = int(rows.size()) > fitting;
        ASSERT_EQ((GetWindowLong(tree.Handle(), GWL_STYLE) & WS_VSCROLL) != 0, scrolls) << "step " << step;
        ASSERT_EQ(bar.nMax, scrolls ? int(rows.size()) - 1 : 0) << "step " << step;
        if (scrolls) {
            ASSERT_EQ(int(bar.nPage), fitting) << "step " << step;
        }
        // The view: the top row shown, the last page full, the bar on the top
        // row; a line down moves down or not at all.
        const int top = tree.GetTopRowIndex();
        ASSERT_GE(top, rows.empty() ? -1 : 0) << "step " << step;
        ASSERT_LE(top, std::max(int(rows.size()) - fitting, 0)) << "step " << step;
        if (scrolls) {
            ASSERT_EQ(bar.nPos, top) << "step " << step;
        }
        SendMessage(tree.Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
        ASSERT_GE(tree.GetTopRowIndex(), top) << "step " << step;
        if (rows.empty()) continue;
        const size_t probe = random() % rows.size();
        ASSERT_EQ(tree.GetNodeRowIndex(rows[probe]), int(probe)) << "step " << step;
        ASSERT_EQ(tree.GetRowNode(int(probe)), rows[probe]) << "step " << step;
        ASSERT_EQ(tree.GetNextVisibleNode(rows[probe]), probe + 1 < rows.size() ? rows[probe + 1] : nullptr)
            << "step " << step;
        ASSERT_EQ(tree.GetPrevVisibleNode(rows[probe]), probe > 0 ? rows[probe - 1] : nullptr) << "step " << step;
    }
    std::vector<TcvTreeListNode*> rows;
    model.ShownRows(nullptr, rows);
    for (int row = 0; row < int(rows.size()); ++row) {
        ASSERT_EQ(tree.GetNodeRowIndex(rows[size_t(row)]), row);
        ASSERT_EQ(tree.GetRowNode(row), rows[size_t(row)]);
    }
    EXPECT_EQ(tree.GetRowNode(int(rows.size())), nullptr);
}

// One long list of roots, a few of them with children, changed anywhere:
// inserts, deletes, moves, expansions and sorts. The list keeps the model's
// order, and indexes, neighbours and rows stay what the model says, however
// the list is split into blocks underneath.
TEST(TreeList, ALongListKeepsItsOrderThroughChangesAnywhere) {
    TTestTreeList tree(nullptr);
    std::mt19937 random(4099);
    std::vector<TcvTreeListNode*> roots;
    {
        TUpdateGuard<TCustomcvTreeList> update(tree);
        for (int i = 0; i < 3000; ++i)
            roots.push_back(tree.Add());
    }
    std::map<const TcvTreeListNode*, unsigned> keys;
    tree.OnCompare = [&keys](TObject*, TcvTreeListNode* A, TcvTreeListNode* B, int& Compare) {
        Compare = keys[A] < keys[B] ? -1 : keys[A] > keys[B] ? 1 : 0;
    };
    const auto check = [&](int Step) {
        ASSERT_EQ(tree.Count(), int(roots.size())) << "step " << Step;
        int row = 0;
        for (size_t i = 0; i < roots.size(); ++i) {
            TcvTreeListNode* node = roots[i];
            ASSERT_EQ(tree.Items(int(i)), node) << "step " << Step << " index " << i;
            ASSERT_EQ(node->Index(), int(i)) << "step " << Step;
            ASSERT_EQ(node->GetNextSibling(), i + 1 < roots.size() ? roots[i + 1] : nullptr) << "step " << Step;
            ASSERT_EQ(node->GetPrevSibling(), i > 0 ? roots[i - 1] : nullptr) << "step " << Step;
            ASSERT_EQ(tree.GetNodeRowIndex(node), row) << "step " << Step;
            ASSERT_EQ(tree.GetRowNode(row), node) << "step " << Step;
            row += 1 + (node->Expanded() ? node->Count() : 0);
        }
        ASSERT_EQ(tree.GetVisibleRowCount(), row) << "step " << Step;
    };
    for (int step = 0; step < 20000; ++step) {
        const unsigned action = random() % 8;
        const size_t at = random() % roots.size();
        // Runs of inserts and deletes at one place fill and empty whole blocks.
        const int run = step % 50 == 0 ? 100 : 1;
        if (action <= 1) {
            for (int i = 0; i < run; ++i)
                roots.insert(roots.begin() + std::ptrdiff_t(at), tree.Insert(roots[at]));
        } else if (action == 2 && roots.size() > 1000) {
            for (int i = 0; i < run && at < roots.size(); ++i) {
                delete roots[at];
                roots.erase(roots.begin() + std::ptrdiff_t(at));
            }
        } else if (action == 3) {
            TcvTreeListNode* node = roots[at];
            const size_t to = random() % roots.size();
            if (node == roots[to]) continue;
            TcvTreeListNode* destination = roots[to];
            roots.erase(roots.begin() + std::ptrdiff_t(at));
            roots.insert(std::find(roots.begin(), roots.end(), destination), node);
            node->InternalMoveTo(destination, natInsert);
        } else if (action == 4) {
            for (int i = int(random() % 3); i >= 0; --i)
                roots[at]->AddChild();
        } else if (action == 5) {
            roots[at]->SetExpanded(!roots[at]->Expanded());
        } else if (action == 6 && step % 500 == 0) {
            for (TcvTreeListNode* node : roots)
                keys[node] = unsigned(random());
            tree.SortChildren(0, 0, false);
            std::stable_sort(roots.begin(), roots.end(), [&keys](auto* A, auto* B) { return keys[A] < keys[B]; });
        }
        if (step % 499 == 0) check(step);
        if (HasFatalFailure()) return;
    }
    check(20000);
}

// Nodes added and deleted one at a time on a shown tree list, outside any
// update: each change touches only its own rows, where a walk over the other
// nodes per change would take minutes at this size.
TEST_F(ShownTree, SingleAddsAndDeletesStayCheapAtOneHundredThousandNodes) {
    Show(300, 200, 0);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100000; ++i)
        Tree->Add();
    ASSERT_EQ(Tree->GetVisibleRowCount(), 100000);
    while (Tree->Count() > 50000)
        delete Tree->Items(Tree->Count() - 1);
    TcvTreeListNode* parent = Tree->Items(0);
    for (int i = 0; i < 20000; ++i)
        parent->AddChild();
    parent->SetExpanded(true);
    ASSERT_EQ(Tree->GetVisibleRowCount(), 70000);
    parent->DeleteChildren();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(Tree->GetVisibleRowCount(), 50000);
    EXPECT_EQ(Tree->GetNodeRowIndex(Tree->Items(49999)), 49999);
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

// Changes above the shown rows of 100,000 roots scrolled to the bottom: a
// thousand roots added and deleted at the front and 8,000 expanded children
// of the first root deleted. Each costs what it touches, where a walk over
// the rows above the view per change takes seconds; the view keeps its
// rows.
TEST_F(ShownTree, ChangesAboveTheViewStayCheapAtOneHundredThousandRoots) {
    Show(300, 200, 100000);
    Tree->SetTopRowIndex(Tree->GetVisibleRowCount() - 1);
    TcvTreeListNode* const top = Tree->TopNode();
    const int topRow = Tree->GetTopRowIndex();
    ASSERT_GT(topRow, 99900);
    TcvTreeListNode* const first = Tree->Items(0);
    {
        TUpdateGuard<TCustomcvTreeList> update(*Tree);
        for (int i = 0; i < 8000; ++i)
            first->AddChild();
    }
    first->SetExpanded(true);
    ASSERT_EQ(Tree->TopNode(), top);
    ASSERT_EQ(Tree->GetTopRowIndex(), topRow + 8000);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i)
        Tree->Insert(Tree->Items(0));
    EXPECT_EQ(Tree->GetTopRowIndex(), topRow + 9000);
    for (int i = 0; i < 1000; ++i)
        delete Tree->Items(0);
    ASSERT_EQ(Tree->Items(0), first);
    first->DeleteChildren();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(Tree->TopNode(), top);
    EXPECT_EQ(Tree->GetTopRowIndex(), topRow);
    EXPECT_EQ(Tree->GetRowNode(topRow), top);
    EXPECT_EQ(Tree->GetVisibleRowCount(), 100000);
    EXPECT_LT(elapsed, std::chrono::seconds(3));
}

} // namespace
