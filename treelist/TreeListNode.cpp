// The node's tree operations; everything about data, focus and painting is
// the owner's and reached through it.
#include "treelist/TreeListNode.h"

#include "platform/ui/MessageQueue.h"
#include "treelist/TreeList.h"
#include "treelist/cvTL.h"

// Most methods reach the owner through FOwner without checking it, so a null owner is refused here
// by raising the tree list error.
TcvTreeListNode::TcvTreeListNode(TCustomcvTreeList* AOwner) : FOwner(AOwner) {
    if (!AOwner) cvTL::RaiseTreeListError(SInvalidOwnerNode);
}

TcvTreeListNode::~TcvTreeListNode() {
    // The flag is set before anything else, so the children deleted below see their parent as
    // going and skip their own repaint.
    FDestroying = true;
    // While the owner clears all nodes, this destructor frees the subtree without unlinking,
    // repair or notification.
    const bool clearing = FOwner->Clearing();
    // A node under a parent that goes too counts as hidden: only the
    // outermost deleted node repaints the rows below it.
    const bool shown = !clearing && (!FParent || !FParent->FDestroying) && IsVisible();
    if (FChildren) {
        if (clearing) {
            for (TcvTreeListNode* child : FChildren->Nodes()) {
                child->FParent = nullptr; // it must not unlink itself from this list
                delete child;
            }
            // The children were freed directly, so the list is dropped in one step rather than
            // emptied node by node.
            FChildren.reset();
        } else {
            // Each child's destructor unlinks it from this list, so the front item changes on
            // every pass; FChildren is re-read because the last child's unlink calls
            // ChildListEmptied, which frees the list.
            while (FChildren && FChildren->Count() > 0)
                delete FChildren->Items(0);
        }
    }
    if (clearing) return; // ClearNodes empties the root list itself
    // The neighbours are read while the node still has its list and parent; after Unlink it has
    // neither.
    TcvTreeListNode* previous = GetPrevSiblingOrParent();
    TcvTreeListNode* next = GetNextVisible();
    TcvTreeListNode* parent = FParent;
    // Unlink returns false for a root, so parent is only dereferenced when it exists and its list
    // just became empty.
    if (Unlink()) parent->ChildListEmptied();
    // Nothing may leave a destructor: what the owner's repair raises is reported.
    RunGuarded([&] { FOwner->DoNodeDeletion(this, previous, shown, next); });
}

// Link counts the new row up the ancestors; FHasChildren is set before the owner hears of the
// node.
TcvTreeListNode* TcvTreeListNode::InsertChild(TcvTreeListNode* BeforeNode) {
    TcvTreeListNode* node = FOwner->CreateNode();
    node->Link(this, BeforeNode);
    FHasChildren = true;
    FOwner->NodeInserted(node);
    return node;
}

TcvTreeListNode* TcvTreeListNode::Items(int Index) const {
    return FChildren ? FChildren->Items(Index) : nullptr;
}

// -1 for a node in no list, such as one between Unlink and Link.
int TcvTreeListNode::Index() const {
    return FLinks.List ? FLinks.List->IndexOf(this) : -1;
}

// Counts ancestors: a root is level 0 and a root's child is level 1.
int TcvTreeListNode::Level() const {
    int level = 0;
    for (const TcvTreeListNode* node = FParent; node; node = node->FParent)
        ++level;
    return level;
}

// Pre-order: the first child if any, else the next sibling of this node or of its nearest ancestor
// that has one. The last node of the last root subtree yields nullptr.
TcvTreeListNode* TcvTreeListNode::GetNext() const {
    if (Count() > 0) return GetFirstChild();
    for (const TcvTreeListNode* node = this; node; node = node->FParent)
        if (TcvTreeListNode* sibling = node->GetNextSibling()) return sibling;
    return nullptr;
}

// The mirror of GetNext: the deepest last descendant of the previous sibling, else the parent
// (nullptr for the first root).
TcvTreeListNode* TcvTreeListNode::GetPrev() const {
    TcvTreeListNode* node = GetPrevSibling();
    if (!node) return FParent;
    while (node->Count() > 0)
        node = node->GetLastChild();
    return node;
}

TcvTreeListNode* TcvTreeListNode::GetPrevSiblingOrParent() const {
    TcvTreeListNode* sibling = GetPrevSibling();
    return sibling ? sibling : FParent;
}

TcvTreeListNode* TcvTreeListNode::GetNextVisible() const {
    return FOwner->GetNextVisibleNode(this);
}

TcvTreeListNode* TcvTreeListNode::GetPrevVisible() const {
    return FOwner->GetPrevVisibleNode(this);
}

// It descends only through expanded nodes, so a collapsed node ends the walk. When this node is
// shown, the result is the last shown row of its subtree.
TcvTreeListNode* TcvTreeListNode::GetLastExpandedDescendant() const {
    const TcvTreeListNode* node = this;
    while (node->FExpanded && node->Count() > 0)
        node = node->GetLastChild();
    return const_cast<TcvTreeListNode*>(node);
}

// Only strict ancestors count: a node is not its own parent, and a null Node gives false.
bool TcvTreeListNode::HasAsParent(const TcvTreeListNode* Node) const {
    if (!Node) return false;
    for (const TcvTreeListNode* node = FParent; node; node = node->FParent)
        if (node == Node) return true;
    return false;
}

// False for a node that is in no list.
bool TcvTreeListNode::IsLast() const {
    return FLinks.List && !TcvTreeListNodeList::Next(this);
}

bool TcvTreeListNode::IsVisible() const {
    return TCustomcvTreeList::IsNodeVisible(this);
}

// Moving a node into its own subtree would make a cycle. Onto itself, only the two sibling modes
// work, because their new parent is the node's current parent.
bool TcvTreeListNode::CanMove(TcvTreeListNode* Destination, TcvNodeAttachMode Mode) const {
    if (!Destination) return false;
    if (Destination == this) return Mode == natAddLast || Mode == natAddFirst;
    return !Destination->HasAsParent(this);
}

// A refused move returns false before touching the editor or the owner.
bool TcvTreeListNode::MoveTo(TcvTreeListNode* Destination, TcvNodeAttachMode Mode) {
    if (!CanMove(Destination, Mode)) return false;
    // The update below drops an open editor's cell: its edit goes in first.
    FOwner->HideEditor();
    {
        // The relink and the focus change happen inside one update bracket; MakeVisible runs after
        // the bracket has closed.
        TUpdateGuard<TCustomcvTreeList> update(FOwner);
        InternalMoveTo(Destination, Mode);
        FOwner->SetFocusedNodeField(this);
        FOwner->FocusedNodeChanged();
    }
    MakeVisible();
    return true;
}

void TcvTreeListNode::InternalMoveTo(TcvTreeListNode* Destination, TcvNodeAttachMode Mode) {
    // The new parent is read before the node leaves its list (a node moved
    // beside itself keeps its parent), the place after it (the destination's
    // neighbours may change). A parent that gets the node back keeps its
    // list and its expansion.
    const bool siblingMode = Mode == natAddLast || Mode == natAddFirst || Mode == natInsert;
    TcvTreeListNode* newParent = siblingMode ? Destination->FParent : Destination;
    TcvTreeListNode* oldParent = FParent;
    // Example: moving P's only child with natAddChild onto P empties P's list. P is not told, so
    // the same list object takes the node back.
    if (Unlink() && oldParent != newParent) oldParent->ChildListEmptied();
    TcvTreeListNode* before = nullptr;
    switch (Mode) {
    case natAddLast:
    case natAddChild:
        break;
    case natAddFirst:
    case natAddChildFirst:
        // The node is already out of its list here, so the first child or first root can never be
        // the node itself.
        before = newParent ? newParent->GetFirstChild() : FOwner->Items(0);
        break;
    case natInsert:
        before = Destination;
        break;
    }
    Link(newParent, before);
    // Roots have no parent whose flag needs setting.
    if (newParent) newParent->FHasChildren = true;
}

void TcvTreeListNode::AppendTo(TcvTreeListNode* AParent) {
    Link(AParent, nullptr);
    if (AParent) AParent->FHasChildren = true;
}

// Detach may empty and collapse the old parent before the node joins its new list. The parent's
// child list is created on demand.
void TcvTreeListNode::Link(TcvTreeListNode* NewParent, TcvTreeListNode* Before) {
    Detach(); // a node sits in one list only
    FParent = NewParent;
    (NewParent ? NewParent->EnsureChildren() : *FOwner->FRoots).Insert(this, Before);
    if (NewParent) NewParent->RowsChanged();
}

// FParent is cleared even when the node was in no list. The result is false for roots and for a
// parent without a child list.
bool TcvTreeListNode::Unlink() {
    TcvTreeListNode* parent = FParent;
    if (FLinks.List) FLinks.List->Remove(this);
    FParent = nullptr;
    if (!parent || !parent->FChildren) return false;
    parent->RowsChanged();
    return parent->FChildren->Count() == 0;
}

// Example: a node under a collapsed parent P has only its own list recount it, then the walk stops
// at P. The walk also stops where a node has no list or its list's RowsChanged reports false.
void TcvTreeListNode::RowsChanged() {
    // Up to the first ancestor whose rows stay: a collapsed parent takes one
    // row whatever its children do.
    for (TcvTreeListNode* node = this; node->FLinks.List && node->FLinks.List->RowsChanged(node); node = node->FParent)
        if (!node->FParent || !node->FParent->FExpanded) return;
}

void TcvTreeListNode::Detach() {
    TcvTreeListNode* parent = FParent;
    if (Unlink()) parent->ChildListEmptied();
}

// The owner decides whether the node still shows as having children. The node collapses, and its
// single row is recounted.
void TcvTreeListNode::ChildListEmptied() {
    FChildren.reset();
    FHasChildren = FOwner->HasChildNodes(this);
    FExpanded = false;
    RowsChanged();
}

TcvTreeListNodeList& TcvTreeListNode::EnsureChildren() {
    if (!FChildren) FChildren = std::make_unique<TcvTreeListNodeList>();
    return *FChildren;
}

// The children are copied and removed directly, and the list is freed before relinking. Each
// child's Detach then finds no child list and returns false instead of emptying this node again.
// The children become the last roots in their old order.
void TcvTreeListNode::MoveChildrenToRoot() {
    if (!FChildren) return;
    const std::vector<TcvTreeListNode*> children = FChildren->Nodes();
    for (TcvTreeListNode* child : children)
        FChildren->Remove(child);
    ChildListEmptied();
    for (TcvTreeListNode* child : children)
        child->Link(nullptr, nullptr);
    FOwner->SetFocusedNodeField(this);
}

// Only direct children are added, in sibling order.
void TcvTreeListNode::AppendChildrenTo(TList& List) const {
    for (TcvTreeListNode* node = GetFirstChild(); node; node = node->GetNextSibling())
        List.Add(node);
}

// The last deletion empties the list, which collapses this node through ChildListEmptied.
void TcvTreeListNode::DeleteChildren() {
    // Front first, so each child's full deletion runs with its neighbours
    // still in place.
    while (Count() > 0)
        delete GetFirstChild();
}

void TcvTreeListNode::SetExpanded(bool Value) {
    // Nothing happens, and the owner is not asked, when there is nothing to expand or the state
    // would not change.
    if (!FHasChildren || Value == FExpanded) return;
    bool allow = true;
    if (Value)
        FOwner->DoExpanding(this, allow);
    else
        FOwner->DoCollapsing(this, allow);
    if (!allow) return;
    if (!Value) {
        // When the top shown row lies inside the subtree being hidden, this node becomes the top
        // row.
        if (FOwner->TopNode() && FOwner->TopNode()->HasAsParent(this)) FOwner->SetTopVisibleNode(this);
        TcvTreeListNode* focused = FOwner->FocusedNode();
        // When the focus cannot leave the hidden subtree, the collapse is dropped and the node
        // stays open.
        if (focused && focused->HasAsParent(this) && !FOwner->FocusNode(this)) return;
    }
    // The flag changes before the recount, so the row counts follow the new state.
    FExpanded = Value;
    RowsChanged();
    FOwner->ShownRowsChanged(this);
    if (Value)
        FOwner->DoExpanded(this);
    else
        FOwner->DoCollapsed(this);
}

void TcvTreeListNode::Expand(bool Recurse) {
    if (!FHasChildren) return;
    // A single expansion, or one inside an open update, needs no bracket of its own.
    if (!Recurse || FOwner->IsUpdating()) {
        ExpandTree(Recurse);
        return;
    }
    // The update drops an open editor's cell: its edit goes in first.
    FOwner->HideEditor();
    TUpdateGuard<TCustomcvTreeList> update(FOwner);
    ExpandTree(Recurse);
}

// The walk is depth first. A child whose expansion the owner vetoes still has its own children
// visited.
void TcvTreeListNode::ExpandTree(bool Recurse) {
    SetExpanded(true);
    if (!Recurse) return;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FHasChildren) Items(i)->ExpandTree(true);
}

void TcvTreeListNode::SetHasChildren(bool Value) {
    // Example: Value false with two children still gives true. The node is repainted only when the
    // result differs from the current flag.
    const bool hasChildren = Value || Count() > 0;
    if (hasChildren == FHasChildren) return;
    FHasChildren = hasChildren;
    FOwner->InvalidateNode(this, false);
}

void TcvTreeListNode::MakeVisible() {
    FOwner->MakeNodeVisible(this);
}

int TcvTreeListNode::RowIndex() const {
    return FOwner->GetNodeRowIndex(this);
}

bool TcvTreeListNode::Focused() const {
    return FOwner->FocusedNode() == this;
}

void TcvTreeListNode::SetFocused(bool Value) {
    if (Value == Focused()) return;
    // Unfocusing moves the focus to no node but keeps the focused column.
    FOwner->SetFocusedCell(Value ? this : nullptr, FOwner->GetFocusedColumn(), true);
}

bool TcvTreeListNode::Selected() const {
    // Without multi-select, a node counts as selected exactly when it is focused.
    return (FOwner->Options() & tlo_MultiSelect) ? FOwner->IsNodeSelected(this) : Focused();
}

void TcvTreeListNode::SetSelected(bool Value) {
    FOwner->SetNodeSelected(this, Value);
}

int TcvTreeListNode::ImageIndex() const {
    return FOwner->GetNodeImageIndex(this);
}
int TcvTreeListNode::SelectedIndex() const {
    return FOwner->GetNodeSelectedIndex(this);
}
int TcvTreeListNode::StateIndex() const {
    return FOwner->GetNodeStateIndex(this);
}
std::string TcvTreeListNode::Strings(int Index) const {
    return FOwner->GetNodeString(this, Index);
}
void TcvTreeListNode::GetValue(int Index, Variant& Value) const {
    FOwner->GetNodeValue(this, Index, Value);
}
void TcvTreeListNode::StoreString(int Index, const std::string& Text) {
    FOwner->StoreNodeString(this, Index, Text);
}
