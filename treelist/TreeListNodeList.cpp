// The node list as a counted B+ tree: leaves hold the nodes with the rows
// each takes, inner blocks hold blocks with the nodes and rows below each,
// and the leaves are chained in order. A block that grows past its capacity
// splits in two; a block that empties goes, and a top block left with one
// child gives way to it.
#include "treelist/TreeListNodeList.h"

#include "treelist/TreeListNode.h"

#include <algorithm>

namespace {

// Entries a block holds before it splits; a rebuilt list fills its blocks
// to three quarters, so that inserts find room.
constexpr size_t BlockCapacity = 64;
// With a capacity of 64 this is 48, so Reorder packs 48 entries into each leaf and inner block and
// leaves 16 free before an insert splits one.
constexpr size_t BlockFill = BlockCapacity * 3 / 4;

} // namespace

// One block of the tree: a leaf when Leaf is set, using only Nodes, or else an inner block using
// only Blocks. Each block is owned by its entry in the parent, and the top block by the list's
// FTop.
struct TcvNodeListBlock {
    struct TNodeEntry {
        TcvTreeListNode* Node;
        int Rows;
    };
    // Size and Rows hold the sums over everything under Block. AddToCounts, Split and Reorder keep
    // them that way, and LeafAt and CountBefore read them.
    struct TBlockEntry {
        std::unique_ptr<TcvNodeListBlock> Block;
        int Size; // nodes below
        int Rows; // their rows
    };

    explicit TcvNodeListBlock(bool ALeaf) : Leaf(ALeaf) {}

    // Split halves a block by this count, so it reads whichever vector the block uses.
    size_t Entries() const { return Leaf ? Nodes.size() : Blocks.size(); }
    // The entry that holds Child in this (inner) block.
    std::vector<TBlockEntry>::iterator Find(const TcvNodeListBlock* Child) {
        // When the hint still names Child's entry, no search is needed. Inserting into or erasing
        // from Blocks shifts entries and leaves hints stale, and the search below repairs them.
        if (Child->Slot < Blocks.size() && Blocks[Child->Slot].Block.get() == Child)
            return Blocks.begin() + std::ptrdiff_t(Child->Slot);
        const auto entry = std::find_if(Blocks.begin(), Blocks.end(),
                                        [Child](const TBlockEntry& e) { return e.Block.get() == Child; });
        // Child must be among Blocks; its place becomes the new hint.
        Child->Slot = size_t(entry - Blocks.begin());
        return entry;
    }

    const bool Leaf;
    // nullptr only for the top block.
    TcvNodeListBlock* Parent = nullptr;
    // Where the block last stood in its parent, checked before a search.
    mutable size_t Slot = 0;
    // A leaf's neighbours in the list's order.
    TcvNodeListBlock* PrevLeaf = nullptr;
    TcvNodeListBlock* NextLeaf = nullptr;
    // Each entry's Rows is the node's span as last counted. Insert and Reorder set it, and
    // RowsChanged updates it.
    std::vector<TNodeEntry> Nodes;   // a leaf's
    std::vector<TBlockEntry> Blocks; // an inner block's
};

namespace {

using TCount = int TcvNodeListBlock::TBlockEntry::*;

// The leaf whose entries hold Position, counted by Count from Block down;
// Position becomes the place within that leaf.
const TcvNodeListBlock* LeafAt(const TcvNodeListBlock* Block, int& Position, TCount Count) {
    // Each pass descends one level, skipping entries whose counts lie wholly before Position. For
    // example, with entry Sizes 48 and 48 and Position 50, the first is skipped and the walk
    // enters the second with Position 2. Position must be below the block's total.
    while (!Block->Leaf) {
        auto entry = Block->Blocks.begin();
        while (Position >= (*entry).*Count)
            Position -= (*entry++).*Count;
        Block = entry->Block.get();
    }
    return Block;
}

// What the entries before Block's count by Count, on every level above it.
int CountBefore(const TcvNodeListBlock* Block, TCount Count) {
    // Adds up, level by level on the way to the top, the counts of the siblings to the left of the
    // path; each level costs a scan of the parent's entries.
    int sum = 0;
    for (; Block->Parent; Block = Block->Parent)
        for (auto entry = Block->Parent->Blocks.begin(); entry->Block.get() != Block; ++entry)
            sum += (*entry).*Count;
    return sum;
}

} // namespace

// An empty list is one empty leaf at the top, so LastLeaf always finds a leaf to append to.
TcvTreeListNodeList::TcvTreeListNodeList() : FTop(std::make_unique<TcvNodeListBlock>(true)) {}

TcvTreeListNodeList::~TcvTreeListNodeList() = default;

int TcvTreeListNodeList::RowSpan(const TcvTreeListNode* Node) {
    // A collapsed node, or one without a children list, takes one row. An expanded node whose
    // children show 5 rows takes 6.
    return 1 + (Node->FExpanded && Node->FChildren ? Node->FChildren->Rows() : 0);
}

int TcvTreeListNodeList::SlotOf(const TcvTreeListNode* Node) {
    // The hint is repaired even through a const node, hence the cast. Node must be in a list,
    // because its Leaf is read.
    TcvNodeListLinks& links = const_cast<TcvTreeListNode*>(Node)->FLinks;
    const std::vector<TcvNodeListBlock::TNodeEntry>& nodes = links.Leaf->Nodes;
    // Insert and Remove shift the later nodes of a leaf without touching their hints, so a stale
    // hint falls back to a linear search of the leaf.
    if (size_t(links.Slot) >= nodes.size() || nodes[size_t(links.Slot)].Node != Node)
        links.Slot = int(std::find_if(nodes.begin(), nodes.end(), [Node](const auto& e) { return e.Node == Node; }) -
                         nodes.begin());
    return links.Slot;
}

TcvNodeListBlock* TcvTreeListNodeList::LastLeaf() const {
    TcvNodeListBlock* block = FTop.get();
    while (!block->Leaf)
        block = block->Blocks.back().Block.get();
    return block;
}

TcvTreeListNode* TcvTreeListNodeList::Items(int Index) const {
    // Because of this range check, a slot past either end of the finger leaf always has a
    // neighbouring leaf to step to.
    if (Index < 0 || Index >= FCount) return nullptr;
    const TcvNodeListBlock* leaf = nullptr;
    int slot = 0;
    // Only the index found last, or one next to it, reuses the finger. For example, with the
    // finger at index 10 in slot 63 of a 64-node leaf, Index 11 gives slot 64, which moves to slot
    // 0 of the next leaf.
    if (FFingerLeaf && (Index == FFingerIndex || Index == FFingerIndex + 1 || Index == FFingerIndex - 1)) {
        leaf = FFingerLeaf;
        slot = FFingerSlot + (Index - FFingerIndex);
        if (slot == int(leaf->Nodes.size())) {
            leaf = leaf->NextLeaf;
            slot = 0;
        } else if (slot < 0) {
            leaf = leaf->PrevLeaf;
            slot = int(leaf->Nodes.size()) - 1;
        }
    } else {
        slot = Index;
        // Otherwise the walk goes from the top by node counts, and slot ends as the place within
        // the leaf.
        leaf = LeafAt(FTop.get(), slot, &TcvNodeListBlock::TBlockEntry::Size);
    }
    // Kept for the next call. Insert, Remove, Reorder and Forget clear it, because they shift
    // slots or free leaves.
    FFingerLeaf = leaf;
    FFingerSlot = slot;
    FFingerIndex = Index;
    TcvTreeListNode* node = leaf->Nodes[size_t(slot)].Node;
    // Refreshing the hint lets a later SlotOf on this node skip its search.
    node->FLinks.Slot = slot;
    return node;
}

int TcvTreeListNodeList::IndexOf(const TcvTreeListNode* Node) const {
    if (!Node || Node->FLinks.List != this) return -1;
    // The node's place in its leaf, plus the nodes counted in entries before the leaf on every
    // level up.
    return SlotOf(Node) + CountBefore(Node->FLinks.Leaf, &TcvNodeListBlock::TBlockEntry::Size);
}

TcvTreeListNode* TcvTreeListNodeList::Next(const TcvTreeListNode* Node) {
    // Works from the node's own links, whichever list holds it.
    if (!Node->FLinks.List) return nullptr;
    const TcvNodeListBlock* leaf = Node->FLinks.Leaf;
    size_t slot = size_t(SlotOf(Node)) + 1;
    // Past a leaf's last node the walk follows the leaf chain; the last leaf's NextLeaf is
    // nullptr.
    if (slot == leaf->Nodes.size()) {
        leaf = leaf->NextLeaf;
        slot = 0;
    }
    if (!leaf) return nullptr;
    TcvTreeListNode* next = leaf->Nodes[slot].Node;
    next->FLinks.Slot = int(slot);
    return next;
}

TcvTreeListNode* TcvTreeListNodeList::Prev(const TcvTreeListNode* Node) {
    if (!Node->FLinks.List) return nullptr;
    const TcvNodeListBlock* leaf = Node->FLinks.Leaf;
    int slot = SlotOf(Node) - 1;
    if (slot < 0) {
        leaf = leaf->PrevLeaf;
        if (!leaf) return nullptr;
        slot = int(leaf->Nodes.size()) - 1;
    }
    TcvTreeListNode* prev = leaf->Nodes[size_t(slot)].Node;
    prev->FLinks.Slot = slot;
    return prev;
}

std::vector<TcvTreeListNode*> TcvTreeListNodeList::Nodes() const {
    std::vector<TcvTreeListNode*> nodes;
    nodes.reserve(size_t(FCount));
    ForEach([&nodes](TcvTreeListNode* Node) { nodes.push_back(Node); });
    return nodes;
}

void TcvTreeListNodeList::ForEach(const std::function<void(TcvTreeListNode*)>& Visit) const {
    const TcvNodeListBlock* leaf = FTop.get();
    // Descends the front entries to the leftmost leaf, then follows the chain.
    while (!leaf->Leaf)
        leaf = leaf->Blocks.front().Block.get();
    for (; leaf; leaf = leaf->NextLeaf)
        for (const auto& entry : leaf->Nodes)
            Visit(entry.Node);
}

void TcvTreeListNodeList::AddToCounts(TcvNodeListBlock* Block, int Size, int Rows) {
    // Climbs to the top, adding to the entry that holds each block. Size is 0 when only rows
    // change and negative on a removal.
    for (TcvNodeListBlock* block = Block; block->Parent; block = block->Parent) {
        TcvNodeListBlock::TBlockEntry& entry = *block->Parent->Find(block);
        entry.Size += Size;
        entry.Rows += Rows;
    }
    FCount += Size;
    FRows += Rows;
}

void TcvTreeListNodeList::Insert(TcvTreeListNode* Node, TcvTreeListNode* Before) {
    // The insert shifts slots in the leaf, which the finger's cached slot would no longer match.
    ForgetFinger();
    if (Before && Before->FLinks.List != this) Before = nullptr;
    // An append goes to the end of the rightmost leaf.
    TcvNodeListBlock* leaf = Before ? Before->FLinks.Leaf : LastLeaf();
    const int slot = Before ? SlotOf(Before) : int(leaf->Nodes.size());
    const int rows = RowSpan(Node);
    leaf->Nodes.insert(leaf->Nodes.begin() + slot, {Node, rows});
    // These links overwrite any earlier ones, so the node must be in no list.
    Node->FLinks = {this, leaf, slot};
    AddToCounts(leaf, 1, rows);
    // A leaf at 65 entries splits with half at 32: 32 entries stay and 33 move to the new right
    // sibling.
    if (leaf->Nodes.size() > BlockCapacity) Split(leaf);
}

void TcvTreeListNodeList::Split(TcvNodeListBlock* Block) {
    auto sibling = std::make_unique<TcvNodeListBlock>(Block->Leaf);
    TcvNodeListBlock* const right = sibling.get();
    const size_t half = Block->Entries() / 2;
    int size = 0;
    int rows = 0;
    if (Block->Leaf) {
        right->Nodes.assign(Block->Nodes.begin() + std::ptrdiff_t(half), Block->Nodes.end());
        Block->Nodes.resize(half);
        // Moved nodes get the new leaf and their new slots, so their hints are right again.
        for (size_t i = 0; i < right->Nodes.size(); ++i) {
            right->Nodes[i].Node->FLinks.Leaf = right;
            right->Nodes[i].Node->FLinks.Slot = int(i);
            rows += right->Nodes[i].Rows;
        }
        size = int(right->Nodes.size());
        // The new leaf joins the chain directly after Block.
        right->NextLeaf = Block->NextLeaf;
        if (right->NextLeaf) right->NextLeaf->PrevLeaf = right;
        Block->NextLeaf = right;
        right->PrevLeaf = Block;
    } else {
        // The moved children are given the new block as parent, and their counts add up to the new
        // entry's.
        std::move(Block->Blocks.begin() + std::ptrdiff_t(half), Block->Blocks.end(), std::back_inserter(right->Blocks));
        Block->Blocks.resize(half);
        for (const auto& entry : right->Blocks) {
            entry.Block->Parent = right;
            size += entry.Size;
            rows += entry.Rows;
        }
    }
    if (!Block->Parent) {
        // The top block splits: a new top holds the two halves.
        auto top = std::make_unique<TcvNodeListBlock>(false);
        // FCount and FRows already include the insert that caused the split, so the left half
        // counts the totals minus the right half.
        top->Blocks.push_back({std::move(FTop), FCount - size, FRows - rows});
        top->Blocks.push_back({std::move(sibling), size, rows});
        Block->Parent = right->Parent = top.get();
        FTop = std::move(top);
        return;
    }
    TcvNodeListBlock* parent = Block->Parent;
    // Block's entry loses what moved, and the new entry goes directly after it, which keeps the
    // order.
    const auto entry = parent->Find(Block);
    entry->Size -= size;
    entry->Rows -= rows;
    right->Parent = parent;
    parent->Blocks.insert(entry + 1, {std::move(sibling), size, rows});
    // The parent may overflow in turn, so splits can climb to the top.
    if (parent->Blocks.size() > BlockCapacity) Split(parent);
}

void TcvTreeListNodeList::Remove(TcvTreeListNode* Node) {
    // A node in another list, or in none, is left untouched.
    if (!Node || Node->FLinks.List != this) return;
    ForgetFinger();
    TcvNodeListBlock* leaf = Node->FLinks.Leaf;
    const auto entry = leaf->Nodes.begin() + SlotOf(Node);
    const int rows = entry->Rows;
    leaf->Nodes.erase(entry);
    // Cleared links mark the node as in no list, so Next and Prev return nullptr for it and
    // IndexOf returns -1.
    Node->FLinks = TcvNodeListLinks{};
    AddToCounts(leaf, -1, -rows);
    // The top leaf may stay empty; any other emptied leaf leaves the tree.
    if (leaf->Nodes.empty() && leaf->Parent) RemoveEmpty(leaf);
}

void TcvTreeListNodeList::RemoveEmpty(TcvNodeListBlock* Block) {
    if (Block->Leaf) {
        // Unlinks the leaf from the chain before erasing its entry frees it.
        if (Block->PrevLeaf) Block->PrevLeaf->NextLeaf = Block->NextLeaf;
        if (Block->NextLeaf) Block->NextLeaf->PrevLeaf = Block->PrevLeaf;
    }
    TcvNodeListBlock* parent = Block->Parent;
    parent->Blocks.erase(parent->Find(Block));
    // An inner block left empty goes as well, up to but not including the top.
    if (parent->Blocks.empty() && parent->Parent) return RemoveEmpty(parent);
    // A top block with one child gives way to it.
    while (!FTop->Leaf && FTop->Blocks.size() == 1) {
        std::unique_ptr<TcvNodeListBlock> child = std::move(FTop->Blocks.front().Block);
        child->Parent = nullptr;
        FTop = std::move(child);
    }
}

void TcvTreeListNodeList::Reorder(const std::vector<TcvTreeListNode*>& Order) {
    // Built again from the leaves up, each block filled to three quarters.
    std::vector<TcvNodeListBlock::TBlockEntry> level;
    TcvNodeListBlock* previous = nullptr;
    for (size_t first = 0; first < Order.size(); first += BlockFill) {
        auto leaf = std::make_unique<TcvNodeListBlock>(true);
        int rows = 0;
        // Each leaf takes up to 48 nodes: 100 nodes give leaves of 48, 48 and 4, and each node's
        // slot is its place in its leaf. Row spans are counted afresh.
        for (size_t i = first; i < std::min(first + BlockFill, Order.size()); ++i) {
            TcvTreeListNode* node = Order[i];
            const int span = RowSpan(node);
            leaf->Nodes.push_back({node, span});
            node->FLinks = {this, leaf.get(), int(i - first)};
            rows += span;
        }
        leaf->PrevLeaf = previous;
        if (previous) previous->NextLeaf = leaf.get();
        previous = leaf.get();
        level.push_back({std::move(leaf), int(previous->Nodes.size()), rows});
    }
    // Each level is grouped 48 entries to a block until one entry remains. The three leaves above
    // fit in one inner block, which becomes the top. A lone leaf becomes the top itself, with
    // Parent still nullptr.
    while (level.size() > 1) {
        std::vector<TcvNodeListBlock::TBlockEntry> upper;
        for (size_t first = 0; first < level.size(); first += BlockFill) {
            auto block = std::make_unique<TcvNodeListBlock>(false);
            int size = 0;
            int rows = 0;
            for (size_t i = first; i < std::min(first + BlockFill, level.size()); ++i) {
                level[i].Block->Parent = block.get();
                size += level[i].Size;
                rows += level[i].Rows;
                block->Blocks.push_back(std::move(level[i]));
            }
            upper.push_back({std::move(block), size, rows});
        }
        level = std::move(upper);
    }
    // Replacing FTop frees the old blocks. An empty Order leaves an empty leaf at the top and zero
    // counts.
    FTop = level.empty() ? std::make_unique<TcvNodeListBlock>(true) : std::move(level.front().Block);
    FCount = level.empty() ? 0 : level.front().Size;
    FRows = level.empty() ? 0 : level.front().Rows;
    ForgetFinger();
}

void TcvTreeListNodeList::Forget() {
    // The nodes' links are left as they are; only the blocks are freed.
    FTop = std::make_unique<TcvNodeListBlock>(true);
    FCount = 0;
    FRows = 0;
    ForgetFinger();
}

int TcvTreeListNodeList::RowsBefore(const TcvTreeListNode* Node) const {
    if (!Node || Node->FLinks.List != this) return 0;
    const TcvNodeListBlock* leaf = Node->FLinks.Leaf;
    const int slot = SlotOf(Node);
    int rows = 0;
    // Sums the rows of the earlier nodes in the same leaf, then adds the rows counted above the
    // leaf.
    for (int i = 0; i < slot; ++i)
        rows += leaf->Nodes[size_t(i)].Rows;
    return rows + CountBefore(leaf, &TcvNodeListBlock::TBlockEntry::Rows);
}

TcvTreeListNode* TcvTreeListNodeList::NodeAtRow(int Row, int& RowInNode) const {
    RowInNode = 0;
    // RowInNode stays 0 on every nullptr return.
    if (Row < 0 || Row >= FRows) return nullptr;
    // LeafAt reduces Row to a row within the leaf. For example, with node Rows 1, 5 and 1 and Row
    // 3, the first node is skipped (Row becomes 2) and the second holds it, so RowInNode is 2.
    const TcvNodeListBlock* block = LeafAt(FTop.get(), Row, &TcvNodeListBlock::TBlockEntry::Rows);
    auto entry = block->Nodes.begin();
    while (Row >= entry->Rows)
        Row -= (entry++)->Rows;
    RowInNode = Row;
    return entry->Node;
}

bool TcvTreeListNodeList::RowsChanged(TcvTreeListNode* Node) {
    if (!Node || Node->FLinks.List != this) return false;
    TcvNodeListBlock::TNodeEntry& entry = Node->FLinks.Leaf->Nodes[size_t(SlotOf(Node))];
    // The difference between the fresh span and the stored one goes to the leaf entry and, with a
    // Size change of 0, to every count above.
    const int change = RowSpan(Node) - entry.Rows;
    if (change == 0) return false;
    entry.Rows += change;
    AddToCounts(Node->FLinks.Leaf, 0, change);
    return true;
}
