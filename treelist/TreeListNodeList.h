// TcvTreeListNodeList: the children of a node, or the root nodes of a tree
// list, in their order. The nodes sit in short arrays (leaves) under a
// balanced tree of blocks, and every block entry counts the nodes and the
// shown rows below it; so a node's position, the node at a position, the
// rows before a node and the node at a row each cost a walk of the tree's
// few levels, and an insert or a delete anywhere costs no more. Stepping to
// a neighbour reads the leaf's array, so a walk along a list runs as fast as
// along a plain array.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class TcvTreeListNode;
class TcvTreeListNodeList;
struct TcvNodeListBlock;

// A node's place in the list that holds it.
struct TcvNodeListLinks {
    TcvTreeListNodeList* List = nullptr; // nullptr: the node is in no list
    TcvNodeListBlock* Leaf = nullptr;
    // Where the node last stood in its leaf, checked before the leaf is searched.
    int Slot = 0;
};

class TcvTreeListNodeList {
public:
    TcvTreeListNodeList();
    // Frees the blocks and touches no node: the nodes are freed or held by
    // another list first.
    ~TcvTreeListNodeList();
    TcvTreeListNodeList(const TcvTreeListNodeList&) = delete;
    TcvTreeListNodeList& operator=(const TcvTreeListNodeList&) = delete;

    int Count() const { return FCount; }
    // nullptr out of range. Stepping to a neighbouring index costs no search.
    TcvTreeListNode* Items(int Index) const;
    // -1 when the node is not in this list.
    int IndexOf(const TcvTreeListNode* Node) const;
    // The neighbours in the node's own list; nullptr at its ends or without one.
    static TcvTreeListNode* Next(const TcvTreeListNode* Node);
    static TcvTreeListNode* Prev(const TcvTreeListNode* Node);
    // The nodes in order.
    std::vector<TcvTreeListNode*> Nodes() const;
    // Calls Visit for every node in order, reading the leaves' arrays: no
    // search and no count per node. Visit must not change this list.
    void ForEach(const std::function<void(TcvTreeListNode*)>& Visit) const;

    // Before Before, or last when it is nullptr or not in this list. The
    // node must be in no list.
    void Insert(TcvTreeListNode* Node, TcvTreeListNode* Before);
    void Remove(TcvTreeListNode* Node);
    // The same nodes in the order given.
    void Reorder(const std::vector<TcvTreeListNode*>& Order);
    // Lets go of every node without touching one (they are being freed).
    void Forget();

    // The shown rows of the nodes, each with its expanded descendants'.
    int Rows() const { return FRows; }
    // The rows of the nodes before Node in this list.
    int RowsBefore(const TcvTreeListNode* Node) const;
    // The node whose rows hold Row (0-based within this list), and Row's
    // place among them (0: the node's own row); nullptr past the rows.
    TcvTreeListNode* NodeAtRow(int Row, int& RowInNode) const;
    // Node's own rows may have changed (it was expanded or collapsed, or its
    // children changed): they are counted again, and so are the counts
    // above it. True when they did change.
    bool RowsChanged(TcvTreeListNode* Node);

private:
    // The rows a node takes: its own and, while expanded, its children's.
    static int RowSpan(const TcvTreeListNode* Node);
    // The node's place in its leaf (its hint repaired on the way).
    static int SlotOf(const TcvTreeListNode* Node);
    TcvNodeListBlock* LastLeaf() const;
    // Adds to the counts of every block entry above Block, and to the list's.
    void AddToCounts(TcvNodeListBlock* Block, int Size, int Rows);
    // Moves the upper half of an overfull block into a new block beside it.
    void Split(TcvNodeListBlock* Block);
    // Takes an empty block out of the tree (never the top block).
    void RemoveEmpty(TcvNodeListBlock* Block);
    void ForgetFinger() const { FFingerLeaf = nullptr; }

    std::unique_ptr<TcvNodeListBlock> FTop;
    int FCount = 0;
    int FRows = 0;
    // The place Items found last, so that a loop over the indexes steps to
    // the neighbour instead of searching.
    mutable const TcvNodeListBlock* FFingerLeaf = nullptr;
    mutable int FFingerSlot = 0;
    mutable int FFingerIndex = 0;
};
