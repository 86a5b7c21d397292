// TcvTreeListNodeList: the children of a node, or the root nodes of a tree
// list, in their order. The nodes are themselves the entries of a balanced
// binary tree (a treap ordered by position), and each entry counts the nodes
// and the shown rows of its subtree; so a node's position, the node at a
// position, the rows before a node and the node at a row each cost a walk
// of the tree's height, and an insert or a delete anywhere costs no more.
// The nodes are linked to their neighbours too, so a walk along the list
// costs one step per node.
#pragma once

#include <cstdint>
#include <vector>

class TcvTreeListNode;
class TcvTreeListNodeList;

// A node's entry in the list that holds it.
struct TcvNodeListLinks {
    TcvTreeListNodeList* List = nullptr; // nullptr: the node is in no list
    // The neighbours in the list's order, so that stepping costs one link.
    TcvTreeListNode* Prev = nullptr;
    TcvTreeListNode* Next = nullptr;
    // The entry in the treap.
    TcvTreeListNode* Left = nullptr;
    TcvTreeListNode* Right = nullptr;
    TcvTreeListNode* Up = nullptr;
    uint32_t Priority = 0;
    int Span = 0; // the node's own rows: its row and, while expanded, its children's
    int Size = 0; // nodes in the subtree
    int Rows = 0; // their rows
};

class TcvTreeListNodeList {
public:
    TcvTreeListNodeList() = default;
    // Touches no node: the nodes are freed or held by another list first.
    ~TcvTreeListNodeList() = default;
    TcvTreeListNodeList(const TcvTreeListNodeList&) = delete;
    TcvTreeListNodeList& operator=(const TcvTreeListNodeList&) = delete;

    int Count() const;
    // nullptr out of range. Stepping to a neighbouring index costs no search.
    TcvTreeListNode* Items(int Index) const;
    // -1 when the node is not in this list.
    int IndexOf(const TcvTreeListNode* Node) const;
    // The nodes in order.
    std::vector<TcvTreeListNode*> Nodes() const;

    // Before Before, or last when it is nullptr or not in this list. The
    // node must be in no list.
    void Insert(TcvTreeListNode* Node, TcvTreeListNode* Before);
    void Remove(TcvTreeListNode* Node);
    // The same nodes in the order given.
    void Reorder(const std::vector<TcvTreeListNode*>& Order);
    // Lets go of every node without touching one (they are being freed).
    void Forget();

    // The shown rows of the nodes, each with its expanded descendants'.
    int Rows() const;
    // The rows of the nodes before Node in this list.
    int RowsBefore(const TcvTreeListNode* Node) const;
    // The node whose rows hold Row (0-based within this list), and Row's
    // place among them (0: the node's own row); nullptr past the rows.
    TcvTreeListNode* NodeAtRow(int Row, int& RowInNode) const;
    // Node's own rows may have changed (it was expanded or collapsed, or its
    // children changed): they are counted again, and so are the counts
    // above it in this list. True when they did change.
    bool RowsChanged(TcvTreeListNode* Node);

private:
    // The rows a node takes: its own and, while expanded, its children's.
    static int RowSpan(const TcvTreeListNode* Node);
    static TcvNodeListLinks& Links(const TcvTreeListNode* Node);
    static int SizeOf(const TcvTreeListNode* Node);
    static int RowsOf(const TcvTreeListNode* Node);
    // Recounts a node's subtree from its two children.
    static void Pull(TcvTreeListNode* Node);
    // Lifts Node above its parent, keeping the order.
    void Rotate(TcvTreeListNode* Node);
    void ForgetFinger() const { FFinger = nullptr; }

    TcvTreeListNode* FRoot = nullptr;
    TcvTreeListNode* FFirst = nullptr;
    TcvTreeListNode* FLast = nullptr;
    // The priorities come from a private sequence, so the shape does not
    // depend on the order nodes come in.
    uint32_t FSeed = 0x9E3779B9u;
    // The last node Items or IndexOf found, so that a loop over the indexes
    // steps to the neighbour instead of searching.
    mutable const TcvTreeListNode* FFinger = nullptr;
    mutable int FFingerIndex = 0;
};
