// The node list as a treap: entries are ordered by position (left subtree
// first), a parent's priority is never below its children's, and every
// entry keeps the size and the rows of its subtree, recounted on the path
// from a change up to the root.
#include "treelist/TreeListNodeList.h"

#include "treelist/TreeListNode.h"

TcvNodeListLinks& TcvTreeListNodeList::Links(const TcvTreeListNode* Node) {
    return const_cast<TcvTreeListNode*>(Node)->FLinks;
}

int TcvTreeListNodeList::SizeOf(const TcvTreeListNode* Node) {
    return Node ? Node->FLinks.Size : 0;
}

int TcvTreeListNodeList::RowsOf(const TcvTreeListNode* Node) {
    return Node ? Node->FLinks.Rows : 0;
}

int TcvTreeListNodeList::RowSpan(const TcvTreeListNode* Node) {
    return 1 + (Node->FExpanded && Node->FChildren ? Node->FChildren->Rows() : 0);
}

void TcvTreeListNodeList::Pull(TcvTreeListNode* Node) {
    TcvNodeListLinks& links = Node->FLinks;
    links.Size = 1 + SizeOf(links.Left) + SizeOf(links.Right);
    links.Rows = links.Span + RowsOf(links.Left) + RowsOf(links.Right);
}

void TcvTreeListNodeList::Rotate(TcvTreeListNode* Node) {
    TcvNodeListLinks& links = Links(Node);
    TcvTreeListNode* parent = links.Up;
    TcvNodeListLinks& parentLinks = Links(parent);
    TcvTreeListNode* grandparent = parentLinks.Up;
    if (parentLinks.Left == Node) {
        parentLinks.Left = links.Right;
        if (links.Right) Links(links.Right).Up = parent;
        links.Right = parent;
    } else {
        parentLinks.Right = links.Left;
        if (links.Left) Links(links.Left).Up = parent;
        links.Left = parent;
    }
    parentLinks.Up = Node;
    links.Up = grandparent;
    if (!grandparent)
        FRoot = Node;
    else if (Links(grandparent).Left == parent)
        Links(grandparent).Left = Node;
    else
        Links(grandparent).Right = Node;
    // The pair's subtree holds the same nodes as before, so the counts above
    // it stand.
    Pull(parent);
    Pull(Node);
}

int TcvTreeListNodeList::Count() const {
    return SizeOf(FRoot);
}

TcvTreeListNode* TcvTreeListNodeList::Items(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    if (Index == 0 || Index == Count() - 1) {
        FFinger = Index == 0 ? FFirst : FLast;
        FFingerIndex = Index;
        return const_cast<TcvTreeListNode*>(FFinger);
    }
    if (FFinger) {
        if (Index == FFingerIndex) return const_cast<TcvTreeListNode*>(FFinger);
        if (Index == FFingerIndex + 1 || Index == FFingerIndex - 1) {
            FFinger = Index > FFingerIndex ? FFinger->FLinks.Next : FFinger->FLinks.Prev;
            FFingerIndex = Index;
            return const_cast<TcvTreeListNode*>(FFinger);
        }
    }
    TcvTreeListNode* node = FRoot;
    int index = Index;
    for (;;) {
        const TcvNodeListLinks& links = node->FLinks;
        const int left = SizeOf(links.Left);
        if (index < left) {
            node = links.Left;
        } else if (index == left) {
            break;
        } else {
            index -= left + 1;
            node = links.Right;
        }
    }
    FFinger = node;
    FFingerIndex = Index;
    return node;
}

int TcvTreeListNodeList::IndexOf(const TcvTreeListNode* Node) const {
    if (!Node || Node->FLinks.List != this) return -1;
    if (FFinger == Node) return FFingerIndex;
    int index = SizeOf(Node->FLinks.Left);
    for (const TcvTreeListNode* node = Node; node->FLinks.Up; node = node->FLinks.Up) {
        const TcvNodeListLinks& up = node->FLinks.Up->FLinks;
        if (up.Right == node) index += SizeOf(up.Left) + 1;
    }
    FFinger = Node;
    FFingerIndex = index;
    return index;
}

std::vector<TcvTreeListNode*> TcvTreeListNodeList::Nodes() const {
    std::vector<TcvTreeListNode*> nodes;
    nodes.reserve(size_t(Count()));
    for (TcvTreeListNode* node = FFirst; node; node = node->FLinks.Next)
        nodes.push_back(node);
    return nodes;
}

void TcvTreeListNodeList::Insert(TcvTreeListNode* Node, TcvTreeListNode* Before) {
    ForgetFinger();
    TcvNodeListLinks& links = Links(Node);
    links = TcvNodeListLinks{};
    links.List = this;
    FSeed ^= FSeed << 13;
    FSeed ^= FSeed >> 17;
    FSeed ^= FSeed << 5;
    links.Priority = FSeed;
    links.Span = RowSpan(Node);
    Pull(Node);
    if (Before && Before->FLinks.List != this) Before = nullptr;
    links.Next = Before;
    links.Prev = Before ? Before->FLinks.Prev : FLast;
    (links.Prev ? Links(links.Prev).Next : FFirst) = Node;
    (Before ? Links(Before).Prev : FLast) = Node;
    // The new entry becomes a leaf: the left child of Before when it has
    // none, else the right child of the entry before it, which has none.
    TcvTreeListNode* parent = nullptr;
    bool left = false;
    if (!FRoot) {
        FRoot = Node;
    } else if (Before && !Before->FLinks.Left) {
        parent = Before;
        left = true;
    } else {
        parent = links.Prev;
    }
    if (parent) {
        (left ? Links(parent).Left : Links(parent).Right) = Node;
        links.Up = parent;
        for (TcvTreeListNode* node = parent; node; node = node->FLinks.Up)
            Pull(node);
    }
    while (links.Up && links.Up->FLinks.Priority < links.Priority)
        Rotate(Node);
}

void TcvTreeListNodeList::Remove(TcvTreeListNode* Node) {
    if (!Node || Node->FLinks.List != this) return;
    ForgetFinger();
    TcvNodeListLinks& links = Links(Node);
    // Down to an entry with one child at most, which then takes its place.
    while (links.Left && links.Right)
        Rotate(links.Left->FLinks.Priority > links.Right->FLinks.Priority ? links.Left : links.Right);
    TcvTreeListNode* child = links.Left ? links.Left : links.Right;
    TcvTreeListNode* parent = links.Up;
    if (child) Links(child).Up = parent;
    if (!parent)
        FRoot = child;
    else if (parent->FLinks.Left == Node)
        Links(parent).Left = child;
    else
        Links(parent).Right = child;
    for (TcvTreeListNode* node = parent; node; node = node->FLinks.Up)
        Pull(node);
    (links.Prev ? Links(links.Prev).Next : FFirst) = links.Next;
    (links.Next ? Links(links.Next).Prev : FLast) = links.Prev;
    links = TcvNodeListLinks{};
}

void TcvTreeListNodeList::Reorder(const std::vector<TcvTreeListNode*>& Order) {
    ForgetFinger();
    // Each entry keeps its priority: built from the left with a stack of the
    // rightmost path, the tree is the one treap these priorities allow.
    std::vector<TcvTreeListNode*> path;
    FFirst = FLast = nullptr;
    for (TcvTreeListNode* node : Order) {
        TcvNodeListLinks& links = Links(node);
        links.Left = links.Right = links.Up = nullptr;
        links.Prev = FLast;
        links.Next = nullptr;
        (FLast ? Links(FLast).Next : FFirst) = node;
        FLast = node;
        TcvTreeListNode* below = nullptr;
        while (!path.empty() && path.back()->FLinks.Priority < links.Priority) {
            below = path.back();
            path.pop_back();
            Pull(below);
        }
        links.Left = below;
        if (below) Links(below).Up = node;
        if (!path.empty()) {
            Links(path.back()).Right = node;
            links.Up = path.back();
        }
        path.push_back(node);
    }
    // What stays on the path is counted from the bottom up.
    for (auto node = path.rbegin(); node != path.rend(); ++node)
        Pull(*node);
    FRoot = path.empty() ? nullptr : path.front();
}

void TcvTreeListNodeList::Forget() {
    ForgetFinger();
    FRoot = FFirst = FLast = nullptr;
}

int TcvTreeListNodeList::Rows() const {
    return RowsOf(FRoot);
}

int TcvTreeListNodeList::RowsBefore(const TcvTreeListNode* Node) const {
    if (!Node || Node->FLinks.List != this) return 0;
    int rows = RowsOf(Node->FLinks.Left);
    for (const TcvTreeListNode* node = Node; node->FLinks.Up; node = node->FLinks.Up) {
        const TcvTreeListNode* up = node->FLinks.Up;
        if (up->FLinks.Right == node) rows += RowsOf(up->FLinks.Left) + up->FLinks.Span;
    }
    return rows;
}

TcvTreeListNode* TcvTreeListNodeList::NodeAtRow(int Row, int& RowInNode) const {
    RowInNode = 0;
    if (Row < 0 || Row >= Rows()) return nullptr;
    TcvTreeListNode* node = FRoot;
    for (;;) {
        const TcvNodeListLinks& links = node->FLinks;
        const int left = RowsOf(links.Left);
        if (Row < left) {
            node = links.Left;
            continue;
        }
        Row -= left;
        if (Row < links.Span) break;
        Row -= links.Span;
        node = links.Right;
    }
    RowInNode = Row;
    return node;
}

bool TcvTreeListNodeList::RowsChanged(TcvTreeListNode* Node) {
    if (!Node || Node->FLinks.List != this) return false;
    TcvNodeListLinks& links = Links(Node);
    const int span = RowSpan(Node);
    if (span == links.Span) return false;
    links.Span = span;
    for (TcvTreeListNode* node = Node; node; node = node->FLinks.Up)
        Pull(node);
    return true;
}
