// The summary calculation of the in-memory mode: footers, group summaries
// and summary-group items are accumulated record by record while the rows
// load (or over the loaded nodes after a change), then finished into counts
// and averages. Null values add 0, also to minimums and averages.
#include "dbgrid/DBGrid.h"

#include "platform/rtl/SysUtils.h"
#include "treelist/TreeListNode.h"

#include <algorithm>

namespace {

// Stores the first value of a summary, then combines the later ones by kind.
// A count only needs the records counted, which finishing does.
void Combine(TcvSummaryType Kind, long double& Target, bool& Assigned, long double Value) {
    // The first value is stored as it comes, whatever the kind: a count keeps its 0 and an average
    // its first value, and the later ones are summed. Kinds other than sum, average, minimum and
    // maximum (count, none) change nothing after the first value.
    if (!Assigned) {
        Target = Value;
        Assigned = true;
        return;
    }
    switch (Kind) {
    case cstSum:
    case cstAvg:
        Target += Value;
        break;
    case cstMin:
        Target = std::min(Target, Value);
        break;
    case cstMax:
        Target = std::max(Target, Value);
        break;
    default:
        break;
    }
}

// A summary without a field is formatted with ftUnknown as its type.
TFieldType FieldTypeOf(const TField* Field) {
    return Field ? Field->DataType() : ftUnknown;
}

// The separator goes between parts only once the text has begun: {"x", "y"} with ", " gives "x,
// y", while a leading empty part adds no separator.
std::string JoinTexts(const std::vector<std::string>& Texts, const std::string& Separator) {
    std::string text;
    for (const std::string& part : Texts)
        text += (text.empty() ? "" : Separator) + part;
    return text;
}

} // namespace

// Preparing -----------------------------------------------------------------------------

TcvDBGridSummaryGroup* TCustomcvDBGrid::FindSummaryGroup(const TcvDBTreeListColumn* Column) const {
    // A column naming no group takes the default group only when it has no summary of its own. A
    // named group is matched without regard to case, the first match winning, and an unknown name
    // finds none.
    const std::string& name = Column->SummaryGroupName();
    if (name.empty()) return Column->SummaryType() == cstNone ? FSummaryGroups->GetDefaultGroup() : nullptr;
    for (int i = 0; i < FSummaryGroups->Count(); ++i)
        if (AnsiSameText(FSummaryGroups->Items(i)->Name(), name)) return FSummaryGroups->Items(i);
    return nullptr;
}

void TCustomcvDBGrid::PrepareSummaries() {
    // One level entry is built per group column, in FGroupColumns order, so an entry's index is
    // the group level that AccumulateGroups and GetGroupSummaryText look up. Without a dataset the
    // list stays empty and no level summary is gathered.
    FLevelSummaries.clear();
    FSummaryRecordCount = 0;
    TDataSet* dataSet = FDataLink->DataSet();
    if (!dataSet) return;
    // Emptied slots make the next record a group receives its first one, so AccumulateGroups sizes
    // them anew.
    if (FSummaryGroups->Count() > 0)
        cvDBGrid::ForEachNode(*this, [](TcvDBGridNode* Node) { Node->ItemSummaryValues.clear(); });
    for (TcvTreeListColumn* groupColumn : FGroupColumns) {
        TLevelSummary level;
        level.Column = static_cast<TcvDBTreeListColumn*>(groupColumn);
        const std::string& fieldName = level.Column->SummaryField();
        // The column's summary field wins over the field it shows.
        level.Field = dataSet->FindField(fieldName.empty() ? level.Column->FieldName() : fieldName);
        level.Group = FindSummaryGroup(level.Column);
        TcvDBGridSummaryItems* items = level.Group ? level.Group->SummaryItems() : nullptr;
        for (int i = 0; items && i < items->Count(); ++i) {
            std::string itemField = items->Items(i)->SummaryField();
            // An item with no field of its own sums its column's field. One with neither gets a
            // null field, which RecordFieldValue turns into 0, so ItemFields always stays aligned
            // with the group's items by index.
            if (itemField.empty())
                if (TcvDBTreeListColumn* column = DBColumnByName(items->Items(i)->ColumnName()))
                    itemField = column->FieldName();
            level.ItemFields.push_back(itemField.empty() ? nullptr : dataSet->FindField(itemField));
        }
        FLevelSummaries.push_back(std::move(level));
    }
}

void TCustomcvDBGrid::ResetSummaries() {
    // The record count goes with the base's reset, as counts and footer averages are finished from
    // it.
    TCustomcvDBTreeListControl::ResetSummaries();
    FSummaryRecordCount = 0;
}

void TCustomcvDBGrid::BeginSummaries() {
    // The level entries must exist before the reset and before the event handlers run.
    PrepareSummaries();
    ResetSummaries();
    DoBeforeCalcSummary();
}

void TCustomcvDBGrid::ClearGroupSummaries() {
    cvDBGrid::ForEachNode(*this, [](TcvDBGridNode* Node) {
        // With the flag cleared, Combine stores the group's next value instead of combining it
        // with the old total.
        Node->GroupSummaryValue = 0;
        Node->GroupSummaryAssigned = false;
        Node->ItemSummaryValues.clear();
    });
}

// Accumulating ----------------------------------------------------------------------

long double TCustomcvDBGrid::RecordFieldValue(TcvTreeListNode* Node, TField* Field) const {
    // A missing field counts as 0.
    if (!Field) return 0;
    // Outside buffer mode the value comes from the node's stored copy, found through the first
    // column bound to the field. Otherwise, or when no column shows the field, the dataset's
    // current record is read, so that record must be the node's.
    if (Node && !IsBufferMode())
        for (int i = 0; i < ColumnCount(); ++i)
            if (TcvDBTreeListColumn* column = DBColumns(i); column && column->Field() == Field) {
                const Variant value = static_cast<TcvDBTreeListControlNode*>(Node)->StoredValue(i);
                return value.IsNull() || value.IsEmpty() ? 0 : value.AsFloat();
            }
    return Field->AsFloat();
}

void TCustomcvDBGrid::AccumulateFooters(TcvTreeListNode* Node) {
    TDataSet* dataSet = FDataLink->DataSet();
    for (int i = 0; i < ColumnCount(); ++i) {
        TcvDBTreeListColumn* column = DBColumns(i);
        if (!column || column->SummaryFooterType() == cstNone) continue;
        // A count reads no field: each record adds 0 and the total comes from the record count at
        // finishing. The event handler may still replace the value.
        long double value = column->SummaryFooterType() == cstCount ? 0 : RecordFieldValue(Node, column->FooterField());
        Fire(column->OnSummaryFooter, column, dataSet, value);
        long double footer = column->FooterValue();
        bool assigned = column->FooterAssigned();
        Combine(column->SummaryFooterType(), footer, assigned, value);
        column->SetFooterValue(footer);
    }
}

void TCustomcvDBGrid::AccumulateGroups(TcvTreeListNode* Node) {
    TDataSet* dataSet = FDataLink->DataSet();
    // Every ancestor is visited. A level with no entry is skipped with continue, so lower levels
    // above it still accumulate.
    for (TcvTreeListNode* parent = Node->Parent(); parent; parent = parent->Parent()) {
        const int level = parent->Level();
        if (level >= int(FLevelSummaries.size())) continue;
        const TLevelSummary& summary = FLevelSummaries[size_t(level)];
        auto* group = static_cast<TcvDBGridNode*>(parent);
        TcvDBTreeListColumn* column = summary.Column;
        const TcvSummaryType kind = column->SummaryType();
        // With no summary kind but a grid OnSummary handler, the events still fire and Combine
        // stores only the first value.
        if (kind != cstNone || OnSummary) {
            long double value = kind == cstCount ? 0 : RecordFieldValue(Node, summary.Field);
            Fire(column->OnSummary, column, dataSet, value);
            Fire(OnSummary, this, parent, value, dataSet);
            Combine(kind, group->GroupSummaryValue, group->GroupSummaryAssigned, value);
        }
        const int itemCount = int(summary.ItemFields.size());
        if (itemCount == 0) continue;
        // The slots come with the group's first record.
        const bool first = group->ItemSummaryValues.empty();
        // Zeroed slots are marked unassigned below, so Combine stores the first record's values in
        // them.
        if (first) group->ItemSummaryValues.assign(size_t(itemCount), 0);
        for (int i = 0; i < itemCount; ++i) {
            // ItemFields is only filled from a group's items, so a nonzero count implies the level
            // has a group.
            TcvDBGridSummaryItem* item = summary.Group->SummaryItems()->Items(i);
            long double value =
                item->SummaryType() == cstCount ? 0 : RecordFieldValue(Node, summary.ItemFields[size_t(i)]);
            Fire(item->OnSummary, item, dataSet, value);
            long double slot = group->ItemSummaryValues[size_t(i)];
            bool assigned = !first;
            Combine(item->SummaryType(), slot, assigned, value);
            // Slots are held as double, so the long double total is narrowed on each step.
            group->ItemSummaryValues[size_t(i)] = double(slot);
        }
    }
}

void TCustomcvDBGrid::DoCalcSummary(TcvTreeListNode* Node) {
    // Summaries cover the rows shown: a record the node filter drops adds nothing.
    if (Node && IsNodeFilterActive() && !NodePassesFilter(Node)) return;
    // A null node updates only the footers, from the dataset's current record, yet is still
    // counted.
    AccumulateFooters(Node);
    if (Node) AccumulateGroups(Node);
    // This count is what footer counts and footer averages are finished from.
    ++FSummaryRecordCount;
}

// Calculating and finishing ------------------------------------------------------------

void TCustomcvDBGrid::CalculateSummaries() {
    // A summed field no column shows is in no node: only the records hold it.
    if (!SummariesReadStoredValues()) {
        FullReload();
        return;
    }
    // The guard brackets the whole recalculation as one tree-list update.
    TUpdateGuard<TCustomcvTreeList> update(this);
    BeginSummaries();
    ClearGroupSummaries();
    cvDBGrid::ForEachNode(*this, [this](TcvDBGridNode* Node) {
        // Only nodes without children are records; group rows receive their values through
        // AccumulateGroups.
        if (Node->Count() == 0 && IsNodeVisibleByFilter(Node)) DoCalcSummary(Node);
    });
    FinishSummaries();
    // Group order may depend on the values just computed, so resorting comes last.
    ResortGroupsBySummary();
}

void TCustomcvDBGrid::FinishSummaries(bool SkipFooterAverages) {
    // Counts and averages for group values and item slots are finished per level, starting from
    // each root, by the cvDBGrid helpers, and only for the kinds that need it.
    for (int level = 0; level < int(FLevelSummaries.size()); ++level) {
        const TLevelSummary& summary = FLevelSummaries[size_t(level)];
        for (int root = 0; root < Count(); ++root) {
            auto* node = static_cast<TcvDBGridNode*>(Items(root));
            if (summary.Column->SummaryType() == cstCount) cvDBGrid::SetGroupCounts(node, level);
            if (summary.Column->SummaryType() == cstAvg) cvDBGrid::AverageGroupValues(node, level);
            for (int i = 0; i < int(summary.ItemFields.size()); ++i) {
                const TcvSummaryType kind = summary.Group->SummaryItems()->Items(i)->SummaryType();
                if (kind == cstCount) cvDBGrid::SetSlotCounts(node, level, i);
                if (kind == cstAvg) cvDBGrid::AverageSlotValues(node, level, i);
            }
        }
    }
    for (int i = 0; i < ColumnCount(); ++i) {
        TcvDBTreeListColumn* column = DBColumns(i);
        if (!column) continue;
        // A count footer is the number of records accumulated, not a sum.
        if (column->SummaryFooterType() == cstCount) column->SetFooterValue(FSummaryRecordCount);
        // An average footer holds a sum until here: a sum of 30 over 4 records becomes 7.5. With
        // no records, or when the caller skips averages, the sum is left as it is.
        if (column->SummaryFooterType() == cstAvg && FSummaryRecordCount >= 1 && !SkipFooterAverages)
            column->SetFooterValue(column->FooterValue() / FSummaryRecordCount);
    }
    // The base hook is called with a null node after all values are final.
    TCustomcvDBTreeListControl::DoCalcSummary(nullptr);
}

void TCustomcvDBGrid::ResortGroupsBySummary() {
    for (int level = 0; level < int(FLevelSummaries.size()); ++level) {
        TcvDBTreeListColumn* column = FLevelSummaries[size_t(level)].Column;
        // Only levels whose column sorts by summary and has a sort direction are resorted; csDown
        // passes true to SortChildren.
        if (column->SortBySummary() && column->Sorted() != csNone)
            SortChildren(level, column->GetIndex(), column->Sorted() == csDown);
    }
}

// Texts ---------------------------------------------------------------------------------

std::string TCustomcvDBGrid::GetGroupSummaryText(const TcvTreeListNode* Node) const {
    const int level = Node->Level();
    // Levels beyond the group columns carry no summary.
    if (level >= int(FLevelSummaries.size())) return {};
    const TLevelSummary& summary = FLevelSummaries[size_t(level)];
    const auto* group = static_cast<const TcvDBGridNode*>(Node);
    std::vector<std::string> parts;
    const TcvDBTreeListColumn* column = summary.Column;
    // A group that received no record has no assigned value and shows no group part.
    if (column->SummaryType() != cstNone && group->GroupSummaryAssigned)
        parts.push_back(cvDBCtrl::FormatSummaryValue(column->SummaryType(), column->SummaryFormat(),
                                                     FieldTypeOf(summary.Field), false, group->GroupSummaryValue));
    std::vector<std::string> items;
    // A group with no records has no slots, so it shows no item texts either.
    const int slots = std::min(int(summary.ItemFields.size()), int(group->ItemSummaryValues.size()));
    for (int i = 0; i < slots; ++i) {
        const TcvDBGridSummaryItem* item = summary.Group->SummaryItems()->Items(i);
        if (item->SummaryType() == cstNone) continue;
        items.push_back(cvDBCtrl::FormatSummaryValue(item->SummaryType(), item->SummaryFormat(),
                                                     FieldTypeOf(summary.ItemFields[size_t(i)]), false,
                                                     group->ItemSummaryValues[size_t(i)]));
    }
    // The item texts are wrapped in the group's begin and end texts, then joined to the group part
    // with the same separator.
    if (!items.empty())
        parts.push_back(summary.Group->BeginSummaryText() + JoinTexts(items, FSummarySeparator) +
                        summary.Group->EndSummaryText());
    return JoinTexts(parts, FSummarySeparator);
}

std::string TCustomcvDBGrid::GetLevelText(const TcvTreeListNode* Node, int Column, int FooterIndex) const {
    // A null node asks for the grand footer. A column index that is not a DB column yields an
    // empty text.
    if (!Node) {
        const TcvDBTreeListColumn* column = DBColumns(Column);
        return column ? column->GetSummaryFooterText() : std::string();
    }
    const int level = GetAncestorLevel(Node, FooterIndex);
    if (level < 0 || level >= int(FLevelSummaries.size())) return {};
    const std::vector<int>& columns = LevelSummaryMap()[size_t(level)];
    // The map turns the column into the index of its summary item at this level, -1 meaning none.
    const int item = Column >= 0 && Column < int(columns.size()) ? columns[size_t(Column)] : -1;
    const TLevelSummary& summary = FLevelSummaries[size_t(level)];
    if (item < 0 || !summary.Group || item >= int(summary.ItemFields.size())) return {};
    const TcvTreeListNode* ancestor = Node;
    // The text comes from the ancestor at the footer's level, whose slots hold that group's
    // totals.
    while (ancestor && ancestor->Level() > level)
        ancestor = ancestor->Parent();
    const std::vector<double>& slots = static_cast<const TcvDBGridNode*>(ancestor)->ItemSummaryValues;
    if (item >= int(slots.size())) return {};
    const TcvDBGridSummaryItem* summaryItem = summary.Group->SummaryItems()->Items(item);
    return cvDBCtrl::FormatSummaryValue(summaryItem->SummaryType(), summaryItem->SummaryFormat(),
                                        FieldTypeOf(summary.ItemFields[size_t(item)]), true, slots[size_t(item)]);
}

bool TCustomcvDBGrid::IsExistFooterCell(int Column) {
    // By default only DB columns have a footer cell; the handler may change that answer.
    bool exist = DBColumns(Column) != nullptr;
    Fire(OnIsExistFooterCell, this, Column, exist);
    return exist;
}

// The level summary map -----------------------------------------------------------------

void TCustomcvDBGrid::BuildLevelSummaryMap() const {
    FLevelSummaryMap.clear();
    FLevelSummaryMap.reserve(FGroupColumns.size());
    for (TcvTreeListColumn* groupColumn : FGroupColumns) {
        // Each group column gets a row, even without a summary group. An empty row maps every
        // column to none in GetLevelText.
        std::vector<int>& columns = FLevelSummaryMap.emplace_back();
        TcvDBGridSummaryGroup* group = FindSummaryGroup(static_cast<TcvDBTreeListColumn*>(groupColumn));
        if (!group) continue;
        // Columns with no item keep -1.
        columns.assign(size_t(ColumnCount()), -1);
        TcvDBGridSummaryItems* items = group->SummaryItems();
        // The first item naming a column decides, even when it sums nothing.
        std::vector<bool> decided(columns.size(), false);
        for (int i = 0; i < items->Count(); ++i) {
            const TcvDBTreeListColumn* column = DBColumnByName(items->Items(i)->ColumnName());
            const int index = column ? column->GetIndex() : -1;
            if (index < 0 || index >= int(columns.size()) || decided[size_t(index)]) continue;
            decided[size_t(index)] = true;
            // Example: item 0 names Price with no summary and item 1 names Price with a sum; Price
            // stays -1, because item 0 decided it.
            if (items->Items(i)->SummaryType() != cstNone) columns[size_t(index)] = i;
        }
    }
}

const std::vector<std::vector<int>>& TCustomcvDBGrid::LevelSummaryMap() const {
    // Clearing the map is enough to have it rebuilt on its next use, since its size then differs
    // from the number of group columns. Because a const method rebuilds it, the map has to be
    // mutable.
    if (FLevelSummaryMap.size() != FGroupColumns.size()) BuildLevelSummaryMap();
    return FLevelSummaryMap;
}

void TCustomcvDBGrid::FocusedNodeChanged() {
    TCustomcvDBTreeListControl::FocusedNodeChanged();
    // The map is rebuilt on every focus change, after the base handler has run.
    BuildLevelSummaryMap();
}

// Changes of the summary settings -----------------------------------------------------------

void TCustomcvDBGrid::RenameSummaryColumn(const std::string& OldName, const std::string& NewName) {
    // Names are matched without regard to case, in every group's items.
    for (int g = 0; g < FSummaryGroups->Count(); ++g) {
        TcvDBGridSummaryItems* items = FSummaryGroups->Items(g)->SummaryItems();
        for (int i = 0; i < items->Count(); ++i)
            if (AnsiSameText(items->Items(i)->ColumnName(), OldName)) items->Items(i)->SetColumnName(NewName);
    }
    // The map stores column indexes resolved from item names, so it is dropped and rebuilt later.
    FLevelSummaryMap.clear();
}

void TCustomcvDBGrid::SummaryGroupsChanged() {
    FLevelSummaryMap.clear();
    // While loading, only the map is dropped; no summaries are computed.
    if (FLoading) return;
    // In load-all mode everything is recalculated over the nodes. Other modes only rebuild the
    // level entries, for the next accumulation to use.
    if (IsLoadAllMode())
        CalculateSummaries();
    else
        PrepareSummaries();
    Invalidate();
}
