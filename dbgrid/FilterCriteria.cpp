// The criteria tree, its texts and its evaluation, and the grid flavour that
// reads row values through the grid's columns. The stream form lives in
// CriteriaStream.cpp.
#include "dbgrid/FilterCriteria.h"

#include "dbgrid/DBGrid.h"
#include "platform/data/FilterExpression.h"

#include <algorithm>

// Operators ---------------------------------------------------------------------------

namespace {

// A missing value satisfies no comparison, as in the dataset's Filter, so the
// grid's own filtering and the dataset's agree.
bool Comparable(const Variant& A, const Variant& B) {
    // Null and Empty both count as missing.
    return !A.IsNull() && !A.IsEmpty() && !B.IsNull() && !B.IsEmpty();
}

} // namespace

class TcvNullOperator final : public TcvAbstractOperator {
public:
    bool Compare(const Variant& A, const Variant&) const override {
        // The second operand is ignored, and an empty string counts as null: a field holding ""
        // passes Is Null.
        return A.IsNull() || (VarIsStr(A) && A.AsString().empty());
    }
    std::string GetText() const override { return "Is Null"; }
};

class TcvEqualOperator final : public TcvAbstractOperator {
public:
    bool Compare(const Variant& A, const Variant& B) const override {
        // With A Null and B 5 this is false. A negated condition therefore passes a null row,
        // because Passes flips the result.
        return Comparable(A, B) && VarCompare(A, B) == 0;
    }
    std::string GetText() const override { return "="; }
};

class TcvGreaterOperator final : public TcvAbstractOperator {
public:
    bool Compare(const Variant& A, const Variant& B) const override { return Comparable(A, B) && VarCompare(A, B) > 0; }
    std::string GetText() const override { return ">"; }
};

class TcvLessOperator final : public TcvAbstractOperator {
public:
    bool Compare(const Variant& A, const Variant& B) const override { return Comparable(A, B) && VarCompare(A, B) < 0; }
    std::string GetText() const override { return "<"; }
};

class TcvGreaterEqualOperator final : public TcvAbstractOperator {
public:
    bool Compare(const Variant& A, const Variant& B) const override {
        return Comparable(A, B) && VarCompare(A, B) >= 0;
    }
    std::string GetText() const override { return ">="; }
};

class TcvLessEqualOperator final : public TcvAbstractOperator {
public:
    bool Compare(const Variant& A, const Variant& B) const override {
        return Comparable(A, B) && VarCompare(A, B) <= 0;
    }
    std::string GetText() const override { return "<="; }
};

const TcvAbstractOperator* cvFilterOperator(Byte Index) {
    // Made once at start-up, in index order; stateless, so shared by every condition.
    static const TcvNullOperator nullOperator;
    static const TcvEqualOperator equalOperator;
    static const TcvGreaterOperator greaterOperator;
    static const TcvLessOperator lessOperator;
    static const TcvGreaterEqualOperator greaterEqualOperator;
    static const TcvLessEqualOperator lessEqualOperator;
    // An operator's position in this array is the operator index that conditions store.
    static const TcvAbstractOperator* const operators[cvOperatorCount] = {
        &nullOperator, &equalOperator, &greaterOperator, &lessOperator, &greaterEqualOperator, &lessEqualOperator};
    // An index at or past cvOperatorCount gives null.
    return Index < cvOperatorCount ? operators[Index] : nullptr;
}

// Groups --------------------------------------------------------------------------------

TcvCriteriaItemList::TcvCriteriaItemList(TcvCriteriaItemList* AParent, bool AIsOr)
    : TcvCustomCriteriaItem(AParent), FIsOr(AIsOr) {}

// This builds the root list. It alone carries FCriteria, which Criteria() climbs to reach.
TcvCriteriaItemList::TcvCriteriaItemList(TcvCriteria* ACriteria)
    : TcvCustomCriteriaItem(nullptr), FCriteria(ACriteria) {}

TcvCriteriaItemList::~TcvCriteriaItemList() = default;

TcvCriteriaItem* TcvCriteriaItemList::AddCondition(const std::string& FieldName, Byte OperatorIndex,
                                                   const std::string& DisplayText, const Variant& Value) {
    // The item comes from the criteria's factory, so the grid criteria get their own item type.
    // Criteria() must reach a root whose FCriteria is set.
    std::unique_ptr<TcvCriteriaItem> item = Criteria()->GetItemClass()(this);
    item->SetFieldName(FieldName);
    item->SetOperatorIndex(OperatorIndex);
    item->SetDisplayText(DisplayText);
    item->SetValue(Value);
    TcvCriteriaItem* result = item.get();
    // Append takes ownership and sets the parent, so the returned raw pointer lives as long as the
    // list holds the item.
    Append(std::move(item));
    return result;
}

TcvCriteriaItemList* TcvCriteriaItemList::AddGroup(bool AIsOr) {
    std::unique_ptr<TcvCriteriaItemList> group(new TcvCriteriaItemList(this, AIsOr));
    TcvCriteriaItemList* result = group.get();
    Append(std::move(group));
    return result;
}

void TcvCriteriaItemList::Clear() {
    // Children are destroyed. The list's own negation and OR flags are kept; TcvCriteria::Clear
    // resets them for the root.
    FItems.clear();
}

void TcvCriteriaItemList::Remove(TcvCustomCriteriaItem* Item) {
    // Dropping Extract's result destroys the item. An item that is not a direct child is left
    // untouched.
    Extract(Item);
}

TcvCustomCriteriaItem* TcvCriteriaItemList::Items(int Index) const {
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

TcvCriteria* TcvCriteriaItemList::Criteria() const {
    const TcvCriteriaItemList* list = this;
    while (list->Parent())
        list = list->Parent();
    // Only the list made by the TcvCriteria constructor sets FCriteria.
    return list->FCriteria;
}

std::unique_ptr<TcvCustomCriteriaItem> TcvCriteriaItemList::Extract(TcvCustomCriteriaItem* Item) {
    auto it = std::find_if(FItems.begin(), FItems.end(), [Item](const auto& child) { return child.get() == Item; });
    // Only direct children are searched; ownership passes to the caller.
    if (it == FItems.end()) return nullptr;
    std::unique_ptr<TcvCustomCriteriaItem> result = std::move(*it);
    FItems.erase(it);
    return result;
}

void TcvCriteriaItemList::Append(std::unique_ptr<TcvCustomCriteriaItem> Item) {
    Item->FParent = this;
    FItems.push_back(std::move(Item));
}

// Conditions ------------------------------------------------------------------------

void TcvCriteriaItem::SetOperatorIndex(Byte Value) {
    // Any index past the last valid one is clamped to the last, so a stored index always stays
    // inside the operator table.
    FOperatorIndex = std::min<Byte>(Value, cvOperatorCount - 1);
}

// Criteria --------------------------------------------------------------------------

TcvCriteria::TcvCriteria() : FRoot(new TcvCriteriaItemList(this)) {}

TcvCriteria::~TcvCriteria() = default;

// The root object survives, so pointers to Root() stay valid; only its children and flags are
// reset.
void TcvCriteria::Clear() {
    FRoot->Clear();
    FRoot->SetNegated(false);
    FRoot->SetIsOr(false);
}

namespace {

// Every condition below List, depth first in list order.
template <class Visit> void ForEachCondition(const TcvCriteriaItemList& List, const Visit& Visitor) {
    for (int i = 0; i < List.Count(); ++i) {
        TcvCustomCriteriaItem* item = List.Items(i);
        if (item->IsList())
            ForEachCondition(static_cast<const TcvCriteriaItemList&>(*item), Visitor);
        else
            Visitor(static_cast<TcvCriteriaItem&>(*item));
    }
}

// The filter form of a value: strings and dates quoted, a quote inside doubled
// so that the dataset reads the value back as it was typed. A missing value
// is Null, which meets no row, as in memory; bare nothing would be refused.
std::string FilterValueText(const Variant& Value) {
    // A value of 5 gives 5, while the string O'Brien gives 'O''Brien'.
    if (Value.IsNull() || Value.IsEmpty()) return "Null";
    const std::string text = VarToStr(Value);
    return VarIsStr(Value) || Value.VarType() == varDate ? QuotedStr(text) : text;
}

// A root AND list holding Name = x and a group (Age > 3 OR Age < 1) gives "(Name = 'x') AND ((Age
// > 3) OR (Age < 1))" in filter form. Display form uses captions and display texts instead.
std::string GroupText(const TcvCriteriaItemList& List, bool DisplayForm) {
    std::string s;
    for (int i = 0; i < List.Count(); ++i) {
        const TcvCustomCriteriaItem* item = List.Items(i);
        if (item->IsList()) {
            // Piece by piece: "(" + a temporary string makes GCC 12 warn of
            // a false overlap (-Wrestrict) in the optimised build.
            s += '(';
            s += GroupText(static_cast<const TcvCriteriaItemList&>(*item), DisplayForm);
            s += ')';
        } else {
            const auto& condition = static_cast<const TcvCriteriaItem&>(*item);
            std::string t = (DisplayForm ? condition.GetFieldCaption() : condition.GetFilterFieldName()) + " " +
                            condition.Operator().GetText();
            // Is Null has no value part.
            if (condition.OperatorIndex() != cvNullOperatorIndex)
                t += " " + (DisplayForm ? condition.DisplayText() : FilterValueText(condition.Value()));
            if (condition.Negated()) t = "NOT (" + t + ")";
            s += "(" + t + ")";
        }
        if (i != List.Count() - 1) s += List.IsOr() ? " OR " : " AND ";
    }
    // An empty list gives an empty string, or "NOT ()" when negated.
    return List.Negated() ? "NOT (" + s + ")" : s;
}

bool Passes(const TcvCriteria& Criteria, const TcvCustomCriteriaItem& Item, TObject* Row) {
    bool result = true;
    if (Item.IsList()) {
        const auto& list = static_cast<const TcvCriteriaItemList&>(Item);
        for (int i = 0; i < list.Count(); ++i) {
            const bool child = Passes(Criteria, *list.Items(i), Row);
            // The first child seeds the result, and an empty list stays true. Every child is
            // evaluated; there is no short-circuit.
            result = i == 0 ? child : list.IsOr() ? result || child : result && child;
        }
    } else {
        const auto& condition = static_cast<const TcvCriteriaItem&>(Item);
        // Both sides go through PrepareValue, so currency and case handling apply to the row value
        // and the compared value alike.
        result = condition.Operator().Compare(Criteria.PrepareValue(condition.GetFieldValue(Row)),
                                              Criteria.PrepareValue(condition.GetCompareValue()));
    }
    // Unequal-to-Negated flips the result only for negated items.
    return result != Item.Negated();
}

} // namespace

// This finds the first condition, depth first, with that field name, or null.
TcvCriteriaItem* TcvCriteria::FindItem(const std::string& FieldName) const {
    TcvCriteriaItem* found = nullptr;
    ForEachCondition(*FRoot, [&](TcvCriteriaItem& item) {
        if (!found && item.FieldName() == FieldName) found = &item;
    });
    return found;
}

void TcvCriteria::RemoveItems(const std::string& FieldName) {
    // Each pass searches again from the root, because the removal below reshapes the tree. The
    // loop ends once no condition with the name remains.
    while (TcvCriteriaItem* item = FindItem(FieldName)) {
        TcvCriteriaItemList* list = item->Parent();
        list->Remove(item);
        // Tidy upwards: an emptied group goes, which may leave its own parent
        // empty or with one child in turn.
        while (list != FRoot.get() && list->Count() == 0) {
            TcvCriteriaItemList* parent = list->Parent();
            parent->Remove(list);
            list = parent;
        }
        // A group left with one child is replaced by that child, which moves to the end of the
        // grandparent. NOT (A OR B) without B becomes NOT A, and if A was already negated it
        // becomes plain A.
        if (list != FRoot.get() && list->Count() == 1) {
            std::unique_ptr<TcvCustomCriteriaItem> child = list->Extract(list->Items(0));
            // NOT (A OR B) without B is NOT (A).
            child->SetNegated(child->Negated() != list->Negated());
            TcvCriteriaItemList* parent = list->Parent();
            // The child was extracted first, so destroying the group here does not destroy it.
            parent->Remove(list);
            parent->Append(std::move(child));
        }
    }
}

std::string TcvCriteria::GetDisplayText() const {
    return GroupText(*FRoot, true);
}

std::string TcvCriteria::GetFilterText() const {
    return GroupText(*FRoot, false);
}

bool TcvCriteria::Evaluate(TObject* Row) const {
    return Passes(*this, *FRoot, Row);
}

// The grid flavour ------------------------------------------------------------------

std::string TcvDBGridCriteriaItem::GetFieldCaption() const {
    return FColumn ? FColumn->Caption() : std::string();
}

Variant TcvDBGridCriteriaItem::GetFieldValue(TObject* Row) const {
    Variant value = Null();
    // Without a column, or when GetNodeValue leaves the value alone, the result stays Null.
    if (FColumn) FColumn->GetNodeValue(dynamic_cast<TcvTreeListNode*>(Row), value);
    return value;
}

TField* TcvDBGridCriteriaItem::ComparedField() const {
    TField* field = FColumn ? FColumn->Field() : nullptr;
    // For a lookup field the comparison uses the field its dataset finds under KeyFields. The
    // result is null when the field has no dataset or no such field.
    if (field && field->Lookup()) return field->DataSet() ? field->DataSet()->FindField(field->KeyFields()) : nullptr;
    return field;
}

std::string TcvDBGridCriteriaItem::GetFilterFieldName() const {
    TField* field = FColumn ? FColumn->Field() : nullptr;
    if (!field) return {};
    if (!field->Origin().empty()) return field->Origin();
    TField* compared = ComparedField();
    const std::string name = compared ? compared->FieldName() : std::string();
    // Origin wins over the field name. A name that is not an identifier is bracketed, so Order
    // Date becomes [Order Date].
    return name.empty() || IsValidIdent(name) ? name : "[" + name + "]";
}

Variant TcvDBGridCriteriaItem::GetCompareValue() const {
    TField* field = ComparedField();
    // With no compared field the raw value is used.
    return field ? FilterLiteralFor(*field, Value()) : Value();
}

TcvDBGridCriteriaItem* TcvDBGridCriteria::AddCondition(TcvCriteriaItemList* List, TcvDBTreeListColumn* Column,
                                                       bool Negated, const std::string& DisplayText,
                                                       const Variant& Value, Byte OperatorIndex) {
    // A null List means the root. The cast relies on GetItemClass making grid items, and Column
    // must be non-null.
    auto* item = static_cast<TcvDBGridCriteriaItem*>(
        (List ? List : Root())->AddCondition(Column->FieldName(), OperatorIndex, DisplayText, Value));
    item->SetNegated(Negated);
    item->SetColumn(Column);
    return item;
}

TcvDBGridCriteriaItem* TcvDBGridCriteria::FindColumnItem(const TcvDBTreeListColumn* Column) const {
    // Columns are matched by field name, so the first condition for that field is returned.
    return static_cast<TcvDBGridCriteriaItem*>(FindItem(Column->FieldName()));
}

void TcvDBGridCriteria::RemoveColumnItems(const TcvDBTreeListColumn* Column) {
    RemoveItems(Column->FieldName());
}

bool TcvDBGridCriteria::IsCustomFilter(const TcvDBTreeListColumn* Column) const {
    bool custom = false;
    ForEachCondition(*Root(), [&](const TcvCriteriaItem& item) {
        if (item.FieldName() == Column->FieldName())
            custom = custom || item.Parent() != Root() || item.OperatorIndex() != cvEqualOperatorIndex;
    });
    return custom;
}

TcvCriteriaItemClass TcvDBGridCriteria::GetItemClass() const {
    return [](TcvCriteriaItemList* Parent) -> std::unique_ptr<TcvCriteriaItem> {
        return std::make_unique<TcvDBGridCriteriaItem>(Parent);
    };
}

Variant TcvDBGridCriteria::PrepareValue(const Variant& Value) const {
    // Currency becomes a float, and case folding applies only to strings. Since both sides are
    // prepared, the comparison is case-blind whenever FCaseInsensitive is set.
    if (Value.VarType() == varCurrency) return Variant(Value.AsFloat());
    if (FCaseInsensitive && VarIsStr(Value)) return Variant(AnsiUpperCase(Value.AsString()));
    return Value;
}

void TcvDBGridCriteria::RefreshItems() {
    // Each condition is rebound to the first grid column with the same field name, or to null when
    // there is none or no grid.
    ForEachCondition(*Root(), [this](TcvCriteriaItem& item) {
        TcvDBTreeListColumn* column = nullptr;
        for (int i = 0; FGrid && i < FGrid->ColumnCount() && !column; ++i) {
            TcvDBTreeListColumn* candidate = FGrid->DBColumns(i);
            if (candidate && candidate->FieldName() == item.FieldName()) column = candidate;
        }
        static_cast<TcvDBGridCriteriaItem&>(item).SetColumn(column);
    });
}
