// The node's tree operations: neighbours, moves, expansion with its vetoes
// and focus rule, and deletion.
#include "TestTreeList.h"

#include "platform/ui/MessageQueue.h"
#include "treelist/cvTL.h"

using treelisttest::NamedTree;

namespace {

// A node built without an owner throws; FAIL is reached only if the constructor returns.
TEST(TreeListNode, ANodeWithoutOwnerIsRefused) {
    try {
        TcvTreeListNode node(nullptr);
        FAIL() << "no exception";
    } catch (const EInvalidcvTreeListOperation& e) {
        EXPECT_STREQ(e.what(), "Invalid Owner TcvTreeListNode");
    }
}

// The NamedTree shape is A(A1 A2(A21)) B C(C1). Next and Prev follow tree order whether or not a
// node is expanded, so A21 comes before B. PrevSiblingOrParent gives the sibling when there is one
// (B gives A), else the parent (A1 gives A).
TEST_F(NamedTree, NeighboursFollowTreeOrderWhateverTheExpansion) {
    struct Case {
        const char* Node;
        const char* Next;
        const char* Prev;
        const char* PrevSiblingOrParent;
        int Level;
        int Index;
        bool IsLast;
    };
    const Case cases[] = {
        {"A", "A1", "-", "-", 0, 0, false},    {"A1", "A2", "A", "A", 1, 0, false},
        {"A2", "A21", "A1", "A1", 1, 1, true}, {"A21", "B", "A2", "A2", 2, 0, true},
        {"B", "C", "A21", "A", 0, 1, false},   {"C", "C1", "B", "B", 0, 2, true},
        {"C1", "-", "C", "C", 1, 0, true},
    };
    for (const Case& c : cases) {
        TcvTreeListNode* node = N(c.Node);
        EXPECT_EQ(NameOf(node->GetNext()), c.Next) << c.Node;
        EXPECT_EQ(NameOf(node->GetPrev()), c.Prev) << c.Node;
        EXPECT_EQ(NameOf(node->GetPrevSiblingOrParent()), c.PrevSiblingOrParent) << c.Node;
        EXPECT_EQ(node->Level(), c.Level) << c.Node;
        EXPECT_EQ(node->Index(), c.Index) << c.Node;
        EXPECT_EQ(node->IsLast(), c.IsLast) << c.Node;
    }
    // An index past the children and a node that is not a child give nullptr and -1.
    EXPECT_EQ(N("A")->Items(2), nullptr);
    EXPECT_EQ(N("B")->Items(0), nullptr);
    EXPECT_EQ(N("B")->IndexOf(N("A1")), -1);
}

TEST_F(NamedTree, ShownRowsFollowExpansionInsideAndOutsideAnUpdate) {
    // The rows show A2 opened too, so Expand(true) opens the subtree; C stays closed, which gives
    // C1 row -1.
    N("A")->Expand(true);
    EXPECT_EQ(Rows(), "A A1 A2 A21 B C");
    const std::vector<std::pair<const char*, int>> rows = {{"A", 0}, {"A1", 1}, {"A2", 2}, {"A21", 3},
                                                           {"B", 4}, {"C", 5},  {"C1", -1}};
    // The same row answers must hold while an update is open, not just after it ends.
    for (bool updating : {false, true}) {
        if (updating) Tree->BeginUpdate();
        for (const auto& [name, row] : rows) {
            EXPECT_EQ(Tree->GetNodeRowIndex(N(name)), row) << name << (updating ? " updating" : "");
            if (row >= 0) {
                EXPECT_EQ(Tree->GetRowNode(row), N(name)) << name;
            }
        }
        EXPECT_EQ(Tree->GetVisibleRowCount(), 6);
        EXPECT_EQ(NameOf(N("B")->GetPrevVisible()), "A21");
        EXPECT_EQ(NameOf(N("A21")->GetNextVisible()), "B");
        EXPECT_EQ(NameOf(Tree->GetLastVisibleNode()), "C");
    }
    Tree->EndUpdate();
    // Collapsing A2 hides A21, so B moves from row 4 to row 3.
    N("A2")->SetExpanded(false);
    EXPECT_EQ(Rows(), "A A1 A2 B C");
    EXPECT_EQ(Tree->GetNodeRowIndex(N("B")), 3);
}

// Vetoed names the node whose expanding or collapsing handler refuses. A vetoed change logs only
// the "-ing" event, and a node with no children, or one already in the asked state, logs nothing.
TEST_F(NamedTree, ExpandingAndCollapsingFireTheirEventsAndHonourTheVeto) {
    struct Case {
        const char* Name;
        const char* Node;
        bool Expand;
        const char* Vetoed;
        bool ExpandedAfter;
        std::vector<std::string> Log;
    };
    const Case cases[] = {
        {"expand", "A", true, "", true, {"expanding A", "expanded A"}},
        {"expand vetoed", "A", true, "A", false, {"expanding A"}},
        {"collapse", "C", false, "", false, {"collapsing C", "collapsed C"}},
        {"collapse vetoed", "C", false, "C", true, {"collapsing C"}},
        {"no children: nothing", "B", true, "", false, {}},
        {"already expanded: nothing", "C", true, "", true, {}},
    };
    for (const Case& c : cases) {
        // Every case starts from A closed and C open.
        N("A")->SetExpanded(false);
        N("C")->SetExpanded(true);
        Log.clear();
        Vetoed = c.Vetoed;
        N(c.Node)->SetExpanded(c.Expand);
        EXPECT_EQ(N(c.Node)->Expanded(), c.ExpandedAfter) << c.Name;
        EXPECT_EQ(Log, c.Log) << c.Name;
    }
}

// With A21 focused and on top, collapsing A2 hides it. If the tree refuses to move the focus, the
// collapse is cancelled and A21 keeps it; otherwise the focus moves up to A2. In both cases the
// top node becomes A2.
TEST_F(NamedTree, CollapsingOverTheFocusMovesItUpOrKeepsTheNodeOpen) {
    treelisttest::FitRows(*Tree, 2);
    N("A")->Expand(true);
    for (bool refuse : {false, true}) {
        N("A21")->SetFocused(true);
        Tree->SetTopVisibleNode(N("A21"));
        Tree->RefuseFocus = refuse;
        N("A2")->SetExpanded(false);
        EXPECT_EQ(N("A2")->Expanded(), refuse);
        EXPECT_EQ(NameOf(Tree->FocusedNode()), refuse ? "A21" : "A2");
        EXPECT_EQ(NameOf(Tree->TopNode()), "A2") << "the top node moves out of the collapsing subtree";
        Tree->RefuseFocus = false;
        N("A2")->SetExpanded(true);
    }
}

// Deleting the only child always collapses B. HasChildren stays true only while MayHaveChildren
// lists the parent, which the second pass sets.
TEST_F(NamedTree, RemovingTheLastChildCollapsesTheParentUnlessTheOwnerPromisesMore) {
    TcvTreeListNode* parent = N("B");
    for (bool promised : {false, true}) {
        TcvTreeListNode* child = parent->AddChild();
        parent->SetExpanded(true);
        if (promised) Tree->MayHaveChildren = {parent};
        delete child;
        EXPECT_EQ(parent->Count(), 0);
        EXPECT_EQ(parent->GetFirstChild(), nullptr);
        EXPECT_FALSE(parent->Expanded());
        EXPECT_EQ(parent->HasChildren(), promised);
    }
}

// A node may go beside itself, but not under itself, not before itself, and not anywhere inside
// its own subtree. MoveTo with no destination fails for every mode.
TEST_F(NamedTree, CanMoveRefusesTheNodeItselfAsParentAndItsOwnSubtree) {
    struct Case {
        const char* Node;
        const char* Destination;
        TcvNodeAttachMode Mode;
        bool Allowed;
    };
    const Case cases[] = {
        {"A2", "A2", natAddLast, true},        {"A2", "A2", natAddFirst, true}, {"A2", "A2", natAddChild, false},
        {"A2", "A2", natAddChildFirst, false}, {"A2", "A2", natInsert, false},  {"A", "A21", natAddLast, false},
        {"A", "A1", natInsert, false},         {"A21", "A", natAddChild, true}, {"B", "C1", natInsert, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(N(c.Node)->CanMove(N(c.Destination), c.Mode), c.Allowed) << c.Node << " to " << c.Destination;
        EXPECT_FALSE(N(c.Node)->MoveTo(nullptr, c.Mode));
    }
}

// In Shape, children appear in parentheses after their parent. natAddLast and natAddFirst place
// the node at the end or start of Destination's siblings, natAddChild and natAddChildFirst place
// it under Destination, and natInsert places it before Destination; for example, B inserted at A2
// gives A(A1 B A2(A21)).
TEST_F(NamedTree, MoveToRelinksByModeAndFocusesTheNode) {
    struct Case {
        const char* Node;
        const char* Destination;
        TcvNodeAttachMode Mode;
        const char* Shape;
    };
    const Case cases[] = {
        {"B", "A1", natAddLast, "A(A1 A2(A21) B) C(C1)"},
        {"B", "A2", natAddFirst, "A(B A1 A2(A21)) C(C1)"},
        {"B", "A2", natAddChild, "A(A1 A2(A21 B)) C(C1)"},
        {"B", "A2", natAddChildFirst, "A(A1 A2(B A21)) C(C1)"},
        {"B", "A2", natInsert, "A(A1 B A2(A21)) C(C1)"},
        {"A1", "C", natAddLast, "A(A2(A21)) B C(C1) A1"},
        {"C1", "A", natInsert, "C1 A(A1 A2(A21)) B C"},
        {"A21", "B", natAddChild, "A(A1 A2) B(A21) C(C1)"},
        // A node moved beside itself stays among its own siblings.
        {"A1", "A1", natAddLast, "A(A2(A21) A1) B C(C1)"},
        {"A2", "A2", natAddFirst, "A(A2(A21) A1) B C(C1)"},
        {"C1", "C1", natAddLast, "A(A1 A2(A21)) B C(C1)"},
        {"C1", "C1", natAddFirst, "A(A1 A2(A21)) B C(C1)"},
    };
    for (const Case& c : cases) {
        // Each case starts from the untouched tree, with C opened so C1 is a shown row.
        SetUp();
        N("C")->SetExpanded(true);
        EXPECT_TRUE(N(c.Node)->MoveTo(N(c.Destination), c.Mode));
        EXPECT_EQ(Shape(), c.Shape) << c.Node << " to " << c.Destination << " mode " << c.Mode;
        // After the move the node is focused and shown, even under a parent that was closed, such
        // as B for A21.
        EXPECT_EQ(Tree->FocusedNode(), N(c.Node));
        EXPECT_TRUE(N(c.Node)->IsVisible()) << c.Node;
    }
}

// C1 is C's only child, yet moving it beside itself leaves C open and logs neither a collapse nor
// a deletion.
TEST_F(NamedTree, AnOnlyChildMovedBesideItselfKeepsItsParentOpen) {
    N("C")->SetExpanded(true);
    Log.clear();
    ASSERT_TRUE(N("C1")->MoveTo(N("C1"), natAddLast));
    EXPECT_EQ(N("C1")->Parent(), N("C"));
    EXPECT_TRUE(N("C")->Expanded());
    EXPECT_EQ(Rows(), "A B C C1");
    EXPECT_EQ(Log, std::vector<std::string>{}) << "no collapse and no deletion";
}

// Focus goes to the previous sibling, else the parent, else the next sibling. B gives A, not the
// row A21; A1 gives its parent A; the first root A gives B.
TEST_F(NamedTree, DeletingTheFocusedNodeFocusesThePreviousElseTheNext) {
    struct Case {
        const char* Deleted;
        const char* FocusedAfter;
    };
    const Case cases[] = {{"B", "A"}, {"A", "B"}, {"A1", "A"}, {"A2", "A1"}};
    for (const Case& c : cases) {
        SetUp();
        N("A")->Expand(true);
        N(c.Deleted)->SetFocused(true);
        delete N(c.Deleted);
        EXPECT_EQ(NameOf(Tree->FocusedNode()), c.FocusedAfter) << c.Deleted;
    }
}

TEST_F(NamedTree, DeletingANodeDeletesItsSubtreeChildrenFirst) {
    delete N("A");
    // The order is post-order: each child's subtree is deleted before the child itself, and A goes
    // last. B and C remain.
    EXPECT_EQ(Log, (std::vector<std::string>{"deletion A1", "deletion A21", "deletion A2", "deletion A"}));
    EXPECT_EQ(Tree->Count(), 2);
}

// Nothing may leave a node's destructor: a failing OnDeletion is reported,
// and the focus still moves off the node that went.
TEST_F(NamedTree, AFailingDeletionHandlerIsReportedAndTheFocusStillMoves) {
    std::vector<std::string> reported;
    const TExceptionHandler previous =
        SetExceptionHandler([&](const std::exception& E) { reported.push_back(E.what()); });
    Tree->OnDeletion = [](TObject*, TcvTreeListNode*) { throw Exception("handler failed"); };
    N("A")->SetExpanded(true);
    N("A1")->SetFocused(true);
    delete N("A");
    SetExceptionHandler(previous);
    // One report for each of the four nodes in A's subtree; the deletion still completes, and
    // focus passes from A1 to B.
    EXPECT_EQ(reported, (std::vector<std::string>{"handler failed", "handler failed", "handler failed",
                                                  "handler failed"}));
    EXPECT_EQ(Tree->Count(), 2);
    EXPECT_EQ(NameOf(Tree->FocusedNode()), "B");
}

TEST_F(NamedTree, MoveChildrenToRootAppendsThemAndCollapsesTheParent) {
    N("A")->SetExpanded(true);
    N("A")->MoveChildrenToRoot();
    // A's children go after the last root in their order, and A2 keeps A21 under it.
    EXPECT_EQ(Shape(), "A B C(C1) A1 A2(A21)");
    EXPECT_FALSE(N("A")->Expanded());
    EXPECT_FALSE(N("A")->HasChildren());
    EXPECT_EQ(N("A1")->Parent(), nullptr);
}

TEST_F(NamedTree, CompareNodePositionsGivesTreeOrder) {
    struct Case {
        const char* First;
        const char* Second;
        int Sign;
    };
    const Case cases[] = {{"A", "A21", -1}, {"A21", "A", 1}, {"A1", "A21", -1},
                          {"A21", "B", -1}, {"C1", "A2", 1},  {"B", "B", 0}};
    for (const Case& c : cases) {
        const int result = cvTL::CompareNodePositions(N(c.First), N(c.Second));
        // Only the sign is compared: an ancestor comes before its descendants, and a node compared
        // with itself gives 0.
        EXPECT_EQ((result > 0) - (result < 0), c.Sign) << c.First << " vs " << c.Second;
    }
}

} // namespace
