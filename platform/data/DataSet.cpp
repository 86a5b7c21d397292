// The dataset: states, cursor, record-buffer windows of the data links, the
// edit cycle with its events in the framework's order, bookmarks, Locate and
// the filter. Records are in memory; descendants fill them and write back.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>

#include "platform/data/DB.h"
#include "platform/data/FilterExpression.h"

namespace {

// Packs the id into eight bytes, most significant first, so a record with Id 258 gets the bytes
// 0,0,0,0,0,0,1,2 and decodes back to 258.
TBookmarkStr EncodeBookmark(Int64 Id) {
    TBookmarkStr result(8, '\0');
    for (int i = 7; i >= 0; --i) {
        result[i] = char(Id & 0xFF);
        Id >>= 8;
    }
    return result;
}

// Any length other than eight yields 0, which every caller treats as a bookmark that names no
// record.
Int64 DecodeBookmark(const TBookmarkStr& Bookmark) {
    if (Bookmark.size() != 8) return 0;
    Int64 id = 0;
    for (unsigned char c : Bookmark)
        id = (id << 8) | c;
    return id;
}

// Splits a semicolon list such as "Last ; First;" into trimmed names, here "Last" and "First";
// empty pieces are dropped, so an empty or all-blank list yields no names.
std::vector<std::string> SplitFieldNames(const std::string& Names) {
    std::vector<std::string> result;
    size_t start = 0;
    for (;;) {
        size_t end = Names.find(';', start);
        std::string name = Trim(Names.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!name.empty()) result.push_back(name);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return result;
}

bool IsTextType(TFieldType T) {
    return T == ftString || T == ftFixedChar || T == ftWideString || T == ftMemo || T == ftFmtMemo;
}

bool IsNumberType(TFieldType T) {
    return T == ftSmallint || T == ftInteger || T == ftWord || T == ftFloat || T == ftCurrency || T == ftBCD ||
           T == ftAutoInc || T == ftLargeint;
}

bool IsDateType(TFieldType T) {
    return T == ftDate || T == ftTime || T == ftDateTime;
}

// Null and Empty both count as blank, both for a search key and for a stored value.
bool IsBlank(const Variant& V) {
    return V.IsNull() || V.IsEmpty();
}

// A search key turned once into the form its field compares in.
struct TSearchKey {
    const TField* Field;
    // skBlank matches only blank values, skText compares strings, skValue compares the converted
    // Value, and skNever rejects every record.
    enum { skBlank, skText, skValue, skNever } Kind;
    std::string Text;
    Variant Value;
};

// Converts the key once, before the scan, so each record costs only a compare; a conversion that
// throws EConvertError turns the key into skNever instead of failing the search.
TSearchKey PrepareKey(const TField* Field, const Variant& Key, TLocateOptions Options) {
    TSearchKey result{Field, TSearchKey::skValue, {}, {}};
    if (IsBlank(Key)) {
        result.Kind = TSearchKey::skBlank;
        return result;
    }
    TFieldType t = Field->DataType();
    try {
        // A string key on a field that is neither number, date nor boolean is compared as text
        // too; with loCaseInsensitive the key is uppercased here and each value in KeyMatches.
        if (IsTextType(t) || (Key.VarType() == varString && !IsNumberType(t) && !IsDateType(t) && t != ftBoolean)) {
            result.Kind = TSearchKey::skText;
            result.Text = Options.Contains(loCaseInsensitive) ? AnsiUpperCase(Key.AsString()) : Key.AsString();
        } else if (t == ftBCD) {
            // Money compares exactly, as Currency.
            result.Value =
                Variant::FromCurrency(Key.VarType() == varString ? StrToCurr(Key.AsString()) : Key.AsCurrency());
        } else if (IsNumberType(t)) {
            // Every numeric type except BCD compares as a float, and a string key is parsed with
            // StrToFloat first.
            result.Value = Variant(Key.VarType() == varString ? StrToFloat(Key.AsString()) : Key.AsFloat());
        } else if (IsDateType(t)) {
            TDateTime d = 0;
            if (Key.VarType() == varString) {
                std::string s = Trim(Key.AsString());
                // The text is tried as a date-time and then as a plain date; when both fail, the
                // key can never match, but no error is raised.
                if (!TryStrToDateTime(s, d) && !TryStrToDate(s, d)) result.Kind = TSearchKey::skNever;
            } else {
                d = Key.AsDateTime();
            }
            result.Value = Variant::FromDateTime(d);
        } else if (t == ftBoolean) {
            result.Value = Variant(Key.AsBoolean());
        } else {
            result.Value = Key;
        }
    } catch (const EConvertError&) {
        // A key that cannot take the field's type matches no record.
        result.Kind = TSearchKey::skNever;
    }
    return result;
}

// A blank key matches only blank values, and a non-blank key never matches a blank value, whatever
// the options.
bool KeyMatches(const TSearchKey& Key, const Variant& V, TLocateOptions Options) {
    switch (Key.Kind) {
    case TSearchKey::skBlank:
        return IsBlank(V);
    case TSearchKey::skNever:
        return false;
    case TSearchKey::skText: {
        if (IsBlank(V)) return false;
        std::string s = Options.Contains(loCaseInsensitive) ? AnsiUpperCase(V.AsString()) : V.AsString();
        // With loPartialKey the key need only be a prefix: a key of "SM" matches "SMITH" and "SM",
        // but not "S".
        if (Options.Contains(loPartialKey)) return s.compare(0, Key.Text.size(), Key.Text) == 0;
        return s == Key.Text;
    }
    case TSearchKey::skValue:
        return !IsBlank(V) && VarCompare(V, Key.Value) == 0;
    }
    return false;
}

// Hands out memory from blocks that are never freed before the whole pool
// goes. Touching fresh memory costs a page fault per page, which for a large
// result outweighs reading the rows, so blocks double from small up to one
// huge page and then stay there; once the pool holds a few of them, blocks
// are aligned and advised so that each faults in at once. A huge page is
// resident whole, so a pool takes them only where its tail is a small part
// of what it holds.
class TRecordPool : public std::pmr::memory_resource {
public:
    TRecordPool() = default;
    TRecordPool(const TRecordPool&) = delete;
    TRecordPool& operator=(const TRecordPool&) = delete;
    ~TRecordPool() override {
        for (const TBlock& block : FBlocks)
            munmap(block.Start, block.Size);
    }

private:
    // Block sizes grow 64 KiB, 128 KiB, 256 KiB, 512 KiB, 1 MiB and then stay at 2 MiB. After
    // those first six blocks the pool holds 4032 KiB, still under HugePagesFrom, so the seventh
    // block is mapped plainly and the eighth is the first huge one.
    static constexpr size_t FirstBlock = size_t(1) << 16;
    static constexpr size_t HugePage = size_t(1) << 21;
    static constexpr size_t HugePagesFrom = 2 * HugePage; // bytes the pool holds first

    struct TBlock {
        char* Start;
        size_t Size;
    };

    // Size bytes; with Huge, a whole number of huge pages on a huge page's
    // boundary, so the kernel can back them with huge pages.
    static char* MapBlock(size_t Size, bool Huge) {
        // Mapping one extra huge page guarantees that an aligned range of Size bytes lies inside
        // the mapping, wherever the kernel places it.
        size_t mapped = Huge ? Size + HugePage : Size;
        void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        char* start = static_cast<char*>(p);
        if (!Huge) return start;
        // Rounds up to the next multiple of 2 MiB. The head below that boundary and the tail past
        // Size are unmapped, leaving exactly Size bytes mapped.
        char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + HugePage - 1) & ~(HugePage - 1));
        if (aligned != start) munmap(start, size_t(aligned - start));
        // aligned lies less than one huge page above start, so this tail always holds at least one
        // byte.
        munmap(aligned + Size, size_t(start + mapped - (aligned + Size)));
        madvise(aligned, Size, MADV_HUGEPAGE);
        return aligned;
    }

    void* do_allocate(size_t Bytes, size_t Alignment) override {
        // Rounds the offset within the last block up to Alignment; the bit mask relies on the
        // power-of-two alignments that memory_resource is given.
        size_t start = (FUsed + Alignment - 1) & ~(Alignment - 1);
        if (FBlocks.empty() || start + Bytes > FBlocks.back().Size) {
            // When a request does not fit, the rest of the last block is abandoned, and the new
            // block becomes the only one that further requests are carved from.
            size_t size = FBlocks.empty() ? FirstBlock : std::min(FBlocks.back().Size * 2, HugePage);
            // A request larger than the growth step gets a block of its own size, rounded up to 64
            // KiB: a request of 300000 bytes maps 327680.
            size = std::max(size, (Bytes + FirstBlock - 1) / FirstBlock * FirstBlock);
            // Only a block that is a whole number of huge pages, in a pool that already holds
            // HugePagesFrom bytes, is mapped huge.
            FBlocks.push_back({MapBlock(size, FMapped >= HugePagesFrom && size % HugePage == 0), size});
            FMapped += size;
            start = 0;
        }
        FUsed = start + Bytes;
        return FBlocks.back().Start + start;
    }
    // Single frees are ignored; memory returns to the system only when the destructor unmaps every
    // block.
    void do_deallocate(void*, size_t, size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& Other) const noexcept override { return this == &Other; }

    std::vector<TBlock> FBlocks;
    size_t FUsed = 0;   // of the last block
    size_t FMapped = 0; // of all blocks
};

} // namespace

// Each call makes an independent pool, and destroying the returned pointer unmaps all of its
// blocks at once.
std::unique_ptr<std::pmr::memory_resource> NewRecordMemoryPool() {
    return std::make_unique<TRecordPool>();
}

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() {
    // Descendants have closed already (CloseForDestroy); let go of the rest
    // here, while this object is still whole.
    Destroying();
    // Iterates over a copy, so a source that leaves FDataSources during UpdateState does not
    // disturb the loop; each source is cut off before it is told, so it sees no dataset.
    for (TDataSource* source : std::vector<TDataSource*>(FDataSources)) {
        source->FDataSet = nullptr;
        source->UpdateState();
    }
    FDataSources.clear();
    // Default fields are deleted here; persistent fields outlive the dataset and are only detached
    // from it.
    DestroyDefaultFields();
    for (TField* field : FFields)
        field->FDataSet = nullptr;
    FFields.clear();
}

// Closes without the open and close events, so no handler runs on a half-destroyed object.
void TDataSet::CloseForDestroy() {
    if (!Active()) return;
    SetState(dsInactive);
    CloseCursor();
}

// SetActive only recorded the streamed value while loading, and the open happens here, once all
// properties are in place.
void TDataSet::Loaded() {
    TComponent::Loaded();
    if (FStreamedActive) SetActive(true);
}

// The component's name, when set, prefixes the message, as in "Orders: Record not found".
void TDataSet::DatabaseError(const std::string& Message) const {
    throw EDatabaseError(Name().empty() ? Message : Name() + ": " + Message);
}

void TDataSet::CheckActive() const {
    if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
    if (Active()) DatabaseError("Cannot perform this operation on an open dataset");
}

void TDataSet::CheckCanModify() const {
    if (!CanModify()) DatabaseError("Cannot modify a read-only dataset");
}

// ---- Opening and closing ----------------------------------------------------

void TDataSet::SetActive(bool Value) {
    // While the component streams in, Active is only remembered, because fields and links may not
    // exist yet.
    if (ComponentState().Contains(csLoading)) {
        FStreamedActive = Value;
        return;
    }
    if (Value == Active()) return;
    if (Value) {
        DoBeforeOpen();
        OpenCursor();
        SetState(dsBrowse);
        DoAfterOpen();
        // AfterOpen always fires on open, but AfterScroll fires only when a first record exists to
        // scroll to.
        if (!IsEmpty()) DoAfterScroll();
    } else {
        DoBeforeClose();
        SetState(dsInactive);
        CloseCursor();
        DoAfterClose();
    }
}

void TDataSet::OpenCursor() {
    // The definitions, records and memory pool are emptied first, so that InternalOpen fills a
    // fresh dataset.
    try {
        FFieldDefs.clear();
        FRecords.clear();
        FRecordMemory.reset();
        InternalOpen();
        CreateFields();
        BindFields();
        RebuildView();
    } catch (...) {
        // Any failure while opening undoes whatever was already built before the exception is
        // passed on, so the dataset is never left half open.
        CloseCursor();
        throw;
    }
    // A fresh cursor stands on the first record, with BOF set; EOF is set as well only when there
    // are no records.
    FCurrent = FView.empty() ? -1 : 0;
    FActivePosition = FCurrent;
    FBOF = true;
    FEOF = FView.empty();
    ++FChangeCount;
    ++FPlaceCount;
}

// The pool is created on first use and lives until the next open or close, which drop it along
// with the records.
std::pmr::memory_resource* TDataSet::RecordMemory() {
    if (!FRecordMemory) FRecordMemory = NewRecordMemoryPool();
    return FRecordMemory.get();
}

void TDataSet::CloseCursor() {
    FEditBuffer.reset();
    InternalClose();
    // The records are released before the pool, the order that keeps any record memory drawn from
    // RecordMemory valid until its record is gone.
    FRecords.clear();
    FRecordMemory.reset();
    FView.clear();
    FPositions.clear();
    FPositionsValid = false;
    FFilterExpression.reset();
    DestroyDefaultFields();
    for (TField* field : FFields)
        field->FFieldNo = -1;
    FCurrent = FActivePosition = -1;
    FBOF = FEOF = true;
    ++FChangeCount;
}

// Fields already present are persistent, and they are left alone and bound by name in BindFields;
// only a dataset with no fields gets one default field per definition.
void TDataSet::CreateFields() {
    if (!FFields.empty()) return;
    FDefaultFields = true;
    for (size_t i = 0; i < FFieldDefs.size(); ++i) {
        const TFieldDef& def = FFieldDefs[i];
        TField* field = CreateFieldOfType(this, def.DataType);
        // A join may repeat a column name; the copies get a suffix.
        std::string name = def.Name;
        // SameText makes the check case-blind: a second "ID" becomes "ID_1" and a third "ID_2",
        // and "id" after "ID" also becomes "id_1".
        for (int n = 1; FindField(name); ++n)
            name = def.Name + "_" + IntToStr(n);
        field->FFieldName = name;
        field->FDefaultField = true;
        AddField(field);
        field->FFieldNo = Integer(i);
    }
}

void TDataSet::BindFields() {
    for (TField* field : FFields) {
        if (field->FFieldKind != fkData) continue;
        Integer column = field->FFieldNo;
        // Default fields already carry their definition's index; persistent fields are matched by
        // name, ignoring case, and a name with no definition aborts the open.
        if (!field->FDefaultField) {
            auto def = std::find_if(FFieldDefs.begin(), FFieldDefs.end(),
                                    [field](const TFieldDef& D) { return SameText(D.Name, field->FFieldName); });
            if (def == FFieldDefs.end()) DatabaseError("Field '" + field->FFieldName + "' not found");
            column = Integer(def - FFieldDefs.begin());
        }
        const TFieldDef& def = FFieldDefs[column];
        field->FFieldNo = column;
        if (IsTextType(field->FDataType) && def.Size > 0) field->FSize = def.Size;
        // Flags are combined with OR, so a definition can make a field required or read-only but
        // never clears a flag the field already has.
        field->FRequired = field->FRequired || def.Required;
        field->FReadOnly = field->FReadOnly || def.ReadOnly;
        // Size, precision and currency come from the definition only for default fields, so a
        // persistent BCD field keeps its own settings.
        if (auto* bcd = dynamic_cast<TBCDField*>(field); bcd && field->FDefaultField) {
            bcd->FSize = def.Size;
            if (def.Precision > 0) bcd->SetPrecision(def.Precision);
            bcd->SetCurrency(def.Currency);
        }
    }
}

void TDataSet::DestroyDefaultFields() {
    // Iterates a copy, so deleting a field that changes FFields does not disturb the loop.
    if (!FDefaultFields) return;
    FDefaultFields = false;
    for (TField* field : std::vector<TField*>(FFields))
        if (field->FDefaultField) delete field;
}

void TDataSet::AddField(TField* Field) {
    FFields.push_back(Field);
    Field->FDataSet = this;
}

void TDataSet::RemoveField(TField* Field) {
    FFields.erase(std::remove(FFields.begin(), FFields.end(), Field), FFields.end());
    Field->FDataSet = nullptr;
    Field->FFieldNo = -1;
}

void TDataSet::MoveField(TField* Field, Integer NewIndex) {
    auto it = std::find(FFields.begin(), FFields.end(), Field);
    if (it == FFields.end()) return;
    FFields.erase(it);
    // The index is clamped against the list without the field, so -5 moves the field to the front
    // and any index past the end moves it last.
    NewIndex = std::clamp<Integer>(NewIndex, 0, Integer(FFields.size()));
    FFields.insert(FFields.begin() + NewIndex, Field);
    if (Active()) DataEvent(deLayoutChange);
}

TField* TDataSet::FindField(const std::string& FieldName) const {
    for (TField* field : FFields)
        if (SameText(field->FFieldName, FieldName)) return field;
    return nullptr;
}

TField* TDataSet::FieldByName(const std::string& FieldName) const {
    TField* field = FindField(FieldName);
    if (!field) DatabaseError("Field '" + FieldName + "' not found");
    return field;
}

// ---- States and notifications -----------------------------------------------

void TDataSet::SetState(TDataSetState Value) {
    // Unlike ChangeState, this moves no link windows; any change of state clears FModified.
    if (FState == Value) return;
    FState = Value;
    FModified = false;
    DataEvent(deUpdateState);
}

// Windows are placed before deUpdateState goes out, so links see the new state together with
// windows that already fit the new record count.
void TDataSet::ChangeState(TDataSetState Value, TWindowRule Rule) {
    bool changed = FState != Value;
    FState = Value;
    if (changed) FModified = false;
    PlaceLinkWindows(Rule);
    if (changed) DataEvent(deUpdateState);
}

void TDataSet::DataEvent(TDataEvent Event, void* Info) {
    bool notify = FDisableCount == 0;
    // A change to a data field marks the record modified even while controls are disabled; changes
    // to lookup and other fields do not count.
    if (Event == deFieldChange && static_cast<TField*>(Info)->FFieldKind == fkData) FModified = true;
    // A layout change made while controls are disabled is remembered, so that EnableControls sends
    // it in place of a plain deDataSetChange.
    if (Event == deLayoutChange && !notify) FEnableEvent = deLayoutChange;
    if (!notify) return;
    // Iterates a copy and checks that each source is still registered, so a source removed by an
    // earlier source's handler is not called.
    for (TDataSource* source : std::vector<TDataSource*>(FDataSources))
        if (std::find(FDataSources.begin(), FDataSources.end(), source) != FDataSources.end())
            source->DataEvent(Event, Info);
}

// Only the outermost call records the state and resets the pending event, so nested calls share
// one snapshot.
void TDataSet::DisableControls() {
    if (FDisableCount == 0) {
        FDisableState = FState;
        FEnableEvent = deDataSetChange;
    }
    ++FDisableCount;
}

void TDataSet::EnableControls() {
    // Calls without a matching disable are ignored. After Disable, Disable, Enable the count is 1
    // and nothing is sent; the second Enable sends the events.
    if (FDisableCount == 0 || --FDisableCount != 0) return;
    // A state that changed while disabled is announced first, then the refresh, unless the dataset
    // was closed at either end.
    if (FDisableState != FState) DataEvent(deUpdateState);
    if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent);
}

void TDataSet::PlaceLinkWindows(TWindowRule Rule) {
    // Placing a window runs no code of the links' owners, so the lists stay
    // as they are and need no copy: every move of the cursor comes here.
    for (TDataSource* source : FDataSources)
        for (TDataLink* link : source->FDataLinks)
            if (link->FActive) PlaceLinkWindow(link, Rule);
}

// The window always holds the current record and, where the records allow,
// is full: a window that would run past the last record slides back.
void TDataSet::PlaceLinkWindow(TDataLink* Link, TWindowRule Rule) const {
    // Count includes the insert row, so a pending insert can shift the window.
    Integer count = ViewCount();
    // A link with no buffers is treated as a one-row window.
    Integer size = std::max<Integer>(1, Link->FBufferCount);
    Integer top = Link->FFirstRecord;
    if (count == 0 || FCurrent < 0) {
        top = 0;
    } else {
        switch (Rule) {
        case TWindowRule::First:
            top = FCurrent;
            break;
        case TWindowRule::Last:
            top = FCurrent - size + 1;
            break;
        case TWindowRule::Center:
            // With 10 records, 4 rows and record 9 current, Center gives a top of 8; 8+4 runs past
            // 10, so the window slides back to 6 and shows rows 6 to 9.
            top = FCurrent - (size - 1) / 2;
            break;
        case TWindowRule::Keep:
            break;
        }
        // Keep leaves the top alone unless the current row has left the window: top 0, four rows
        // and current 5 give a new top of 2.
        if (FCurrent < top) top = FCurrent;
        if (FCurrent > top + size - 1) top = FCurrent - size + 1;
        // With fewer records than rows, this drives top below zero, and the next line pins the
        // window to 0.
        if (top + size > count) top = count - size;
        if (top < 0) top = 0;
    }
    // The signed distance the window moved lets a link shift its rows instead of reloading them
    // all.
    Link->FScrollDistance = top - Link->FFirstRecord;
    Link->FFirstRecord = top;
}

// ---- The view ---------------------------------------------------------------

Integer TDataSet::ViewCount() const {
    // During an insert, the unposted record counts as one extra row at FInsertPosition.
    return Integer(FView.size()) + (FState == dsInsert ? 1 : 0);
}

TRecordBuffer* TDataSet::ViewRecord(Integer Position) const {
    if (Position < 0 || Position >= ViewCount()) return nullptr;
    // With FInsertPosition 2, position 2 is the edit buffer and position 3 is FView[2]: rows after
    // the insert shift down by one.
    if (FState == dsInsert) {
        if (Position == FInsertPosition) return FEditBuffer.get();
        if (Position > FInsertPosition) --Position;
    }
    return FView[Position];
}

const TRecordBuffer* TDataSet::ActiveBuffer() const {
    if (FState == dsInactive) return nullptr;
    // While editing or inserting, the current row shows the edit buffer, so links see changes
    // before Post, while the stored record stays untouched.
    if ((FState == dsEdit || FState == dsInsert) && FActivePosition == FCurrent) return FEditBuffer.get();
    return ViewRecord(FActivePosition);
}

Integer TDataSet::PositionOf(Int64 Id) const {
    // Records take their ids in result order, which the view mostly keeps:
    // the place that order gives is tried before the table of all places.
    if (!FView.empty()) {
        // With the first record's Id at 100, Id 105 is tried at position 5, and this holds only
        // while no record before it is filtered out or has moved.
        const Int64 guess = Id - FView.front()->Id;
        if (guess >= 0 && guess < Int64(FView.size()) && FView[size_t(guess)]->Id == Id) return Integer(guess);
    }
    // The id-to-position table is rebuilt lazily, and only after something that reorders the view
    // has cleared FPositionsValid.
    if (!FPositionsValid) {
        FPositions.clear();
        FPositions.reserve(FView.size());
        for (size_t i = 0; i < FView.size(); ++i)
            FPositions.emplace(FView[i]->Id, Integer(i));
        FPositionsValid = true;
    }
    auto it = FPositions.find(Id);
    return it == FPositions.end() ? -1 : it->second;
}

// An empty text means no filter; otherwise the text is parsed into an expression, with field names
// resolved through this dataset's fields.
void TDataSet::ParseFilter(const std::string& Text) {
    if (Text.empty()) {
        FFilterExpression.reset();
        return;
    }
    FFilterExpression =
        std::make_unique<TFilterExpression>(Text, [this](const std::string& Name) { return FindField(Name); });
}

void TDataSet::RebuildView() {
    FView.clear();
    FPositionsValid = false;
    // Text set while the dataset was closed, or not yet filtered, has no parsed expression, and it
    // is parsed here on first use.
    if (FFiltered && !FFilterText.empty() && !FFilterExpression) ParseFilter(FFilterText);
    if (!FFiltered || !FFilterExpression) {
        FView.reserve(FRecords.size());
        for (auto& record : FRecords)
            FView.push_back(record.get());
        return;
    }
    const TRecordBuffer* current = nullptr;
    // The evaluator keeps one value function; it reads whichever record current points at, so it
    // follows the loop.
    TFilterExpression::TFieldValue valueOf = [this, &current](const TField* Field) {
        return FieldValueOf(Field, current);
    };
    bool caseInsensitive = FFilterOptions.Contains(foCaseInsensitive);
    for (auto& record : FRecords) {
        current = record.get();
        if (FFilterExpression->Evaluate(valueOf, caseInsensitive)) FView.push_back(record.get());
    }
}

// A missing record reads Null; any field other than a lookup field reads its stored column by
// FFieldNo.
Variant TDataSet::FieldValueOf(const TField* Field, const TRecordBuffer* Record) const {
    if (!Record) return Null();
    if (Field->FFieldKind == fkLookup) {
        TDataSet* source = Field->FLookupDataSet;
        if (!source || !source->Active()) return Null();
        std::vector<Variant> keys;
        // Key values are gathered from this record, field by field, through FieldValueOf, so a key
        // can be a lookup field itself.
        for (const std::string& name : SplitFieldNames(Field->FKeyFields))
            keys.push_back(FieldValueOf(FieldByName(name), Record));
        return source->Lookup(Field->FLookupKeyFields, keys, Field->FLookupResultField);
    }
    return Record->Value(Field->FFieldNo);
}

void TDataSet::AppendPackedFieldValue(const TField* Field, const TRecordBuffer* Record, std::string& Packed) const {
    // A lookup's value lies in another dataset; a record short of the
    // field reads Null.
    const std::string_view bytes =
        Record && Field->FFieldKind != fkLookup ? Record->PackedValue(Field->FFieldNo) : std::string_view();
    // When no stored bytes are available, the value is computed and packed instead.
    if (bytes.empty())
        TRecordBuffer::PackValue(Packed, FieldValueOf(Field, Record));
    else
        Packed += bytes;
}

// Only data fields bound to a column and not read-only can take a value, and only in edit or
// insert state.
void TDataSet::SetFieldValue(TField* Field, const Variant& Value) {
    if (FState != dsEdit && FState != dsInsert) DatabaseError("Dataset not in edit or insert mode");
    if (Field->FFieldKind != fkData || Field->FFieldNo < 0 || Field->FReadOnly)
        DatabaseError("Field '" + Field->DisplayName() + "' cannot be modified");
    // The old value is kept so that a validation failure can put it back; the rejected value never
    // stays and no change event is sent for it.
    Variant old = FEditBuffer->Value(Field->FFieldNo);
    FEditBuffer->SetValue(Field->FFieldNo, Value);
    try {
        Field->DoValidate();
    } catch (...) {
        FEditBuffer->SetValue(Field->FFieldNo, old);
        throw;
    }
    DataEvent(deFieldChange, Field);
    Field->DoChange();
}

// ---- Cursor -----------------------------------------------------------------

void TDataSet::First() {
    // Any pending edit is posted or cancelled before the cursor moves.
    CheckBrowseMode();
    DoBeforeScroll();
    FCurrent = FActivePosition = FView.empty() ? -1 : 0;
    FBOF = true;
    FEOF = FView.empty();
    PlaceLinkWindows(TWindowRule::First);
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

void TDataSet::Last() {
    CheckBrowseMode();
    DoBeforeScroll();
    // An empty view leaves the cursor at -1 with both BOF and EOF set.
    FCurrent = FActivePosition = Integer(FView.size()) - 1;
    FBOF = FView.empty();
    FEOF = true;
    PlaceLinkWindows(TWindowRule::Last);
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

// Returns how far the cursor actually moved, which is smaller than Distance when it stops at
// either end.
Integer TDataSet::MoveBy(Integer Distance) {
    CheckBrowseMode();
    Integer result = 0;
    DoBeforeScroll();
    // A move toward an end the cursor already sits at does nothing and returns 0.
    if ((Distance > 0 && !FEOF) || (Distance < 0 && !FBOF)) {
        FBOF = FEOF = false;
        Int64 target = Int64(FCurrent) + Distance;
        // With 10 records, current 8 and Distance 5, the target 13 stops at 9 and sets EOF, and
        // the call returns 1.
        if (target >= Int64(FView.size())) {
            target = Int64(FView.size()) - 1;
            FEOF = true;
        }
        if (target < 0) {
            target = 0;
            FBOF = true;
        }
        result = Integer(target) - FCurrent;
        FCurrent = FActivePosition = Integer(target);
        PlaceLinkWindows(TWindowRule::Keep);
        DataEvent(deDataSetScroll);
        DoAfterScroll();
    }
    return result;
}

// Callers fire BeforeScroll themselves, before this call; the window is centred on the new record.
void TDataSet::JumpTo(Integer Position) {
    FCurrent = FActivePosition = Position;
    FBOF = FEOF = false;
    PlaceLinkWindows(TWindowRule::Center);
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

// Numbering starts at 1, and the unposted insert row has no number (-1).
Integer TDataSet::RecNo() const {
    if (FState == dsInactive) return -1;
    const TRecordBuffer* buffer = ActiveBuffer();
    if (!buffer || (FState == dsInsert && buffer == FEditBuffer.get())) return -1;
    Integer position = FActivePosition;
    // With FInsertPosition 2, the row at view position 4 is stored record 3, so RecNo is 4.
    if (FState == dsInsert && position > FInsertPosition) --position;
    return position + 1;
}

void TDataSet::SetRecNo(Integer Value) {
    CheckBrowseMode();
    if (FView.empty()) return;
    // Out-of-range numbers clamp: 0 goes to the first record and 50 of 10 to the last; a jump to
    // the current record fires no events.
    Value = std::clamp<Integer>(Value, 1, Integer(FView.size()));
    if (Value - 1 == FCurrent) return;
    DoBeforeScroll();
    JumpTo(Value - 1);
}

Integer TDataSet::RecordCount() const {
    CheckActive();
    return Integer(FView.size());
}

// Moves only FActivePosition, so no scroll event fires and no window moves; every row of the view
// is visited, the insert row included.
void TDataSet::ForEachRecord(const std::function<void()>& Visit) {
    const Integer saved = FActivePosition;
    // The guard restores the active row even when Visit throws.
    TScopeGuard restore([this, saved] { FActivePosition = saved; });
    for (Integer position = 0; position < ViewCount(); ++position) {
        FActivePosition = position;
        Visit();
    }
}

// ---- Bookmarks --------------------------------------------------------------

TBookmarkStr TDataSet::Bookmark() const {
    // Only a stored record has a bookmark; with no record, or on the unposted insert row, the
    // bookmark is empty.
    const TRecordBuffer* buffer = ActiveBuffer();
    if (!buffer || (FState == dsInsert && buffer == FEditBuffer.get())) return TBookmarkStr();
    return EncodeBookmark(buffer->Id);
}

// An id of 0, or an id the current view no longer holds, for example one filtered out, is invalid.
bool TDataSet::BookmarkValid(const TBookmarkStr& Value) const {
    Int64 id = DecodeBookmark(Value);
    return Active() && id != 0 && PositionOf(id) >= 0;
}

void TDataSet::GotoBookmark(const TBookmarkStr& Value) {
    if (Value.empty()) return;
    CheckBrowseMode();
    Int64 id = DecodeBookmark(Value);
    Integer position = id != 0 ? PositionOf(id) : -1;
    if (position < 0) DatabaseError("Record not found");
    DoBeforeScroll();
    JumpTo(position);
}

// Orders empty bookmarks first, then those in the view by position, then those outside it by id,
// so that the comparison is total.
int TDataSet::CompareBookmarks(const TBookmarkStr& Bookmark1, const TBookmarkStr& Bookmark2) const {
    auto key = [this](const TBookmarkStr& B) -> std::pair<int, Int64> {
        if (B.empty()) return {0, 0};
        Int64 id = DecodeBookmark(B);
        Integer position = id != 0 && Active() ? PositionOf(id) : -1;
        if (position >= 0) return {1, position};
        return {2, id};
    };
    auto a = key(Bookmark1), b = key(Bookmark2);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// ---- Searching --------------------------------------------------------------

Integer TDataSet::FindRecord(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                             TLocateOptions Options) const {
    // Every named field must exist, and the number of names must match the number of values: "A;B"
    // needs two values.
    std::vector<std::string> names = SplitFieldNames(KeyFields);
    if (names.empty() || names.size() != KeyValues.size()) DatabaseError("Key fields and key values do not correspond");
    std::vector<TSearchKey> keys;
    for (size_t i = 0; i < names.size(); ++i)
        keys.push_back(PrepareKey(FieldByName(names[i]), KeyValues[i], Options));
    // A linear scan in view order that returns the first record on which every key matches, or -1.
    for (size_t position = 0; position < FView.size(); ++position) {
        const TRecordBuffer* record = FView[position];
        bool match = true;
        for (const TSearchKey& key : keys)
            if (!KeyMatches(key, FieldValueOf(key.Field, record), Options)) {
                match = false;
                break;
            }
        if (match) return Integer(position);
    }
    return -1;
}

bool TDataSet::Locate(const std::string& KeyFields, const Variant& KeyValue, TLocateOptions Options) {
    return Locate(KeyFields, std::vector<Variant>{KeyValue}, Options);
}

bool TDataSet::Locate(const std::string& KeyFields, const std::vector<Variant>& KeyValues, TLocateOptions Options) {
    // BeforeScroll fires before the search.
    CheckBrowseMode();
    DoBeforeScroll();
    Integer position = FindRecord(KeyFields, KeyValues, Options);
    if (position < 0) return false;
    JumpTo(position);
    return true;
}

Variant TDataSet::Lookup(const std::string& KeyFields, const Variant& KeyValue, const std::string& ResultFields) const {
    return Lookup(KeyFields, std::vector<Variant>{KeyValue}, ResultFields);
}

Variant TDataSet::Lookup(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                         const std::string& ResultFields) const {
    // On a closed dataset, or when no record matches, Lookup returns Null and raises no error; it
    // matches whole keys, case-sensitively.
    if (!Active()) return Null();
    Integer position = FindRecord(KeyFields, KeyValues, TLocateOptions());
    if (position < 0) return Null();
    return FieldValueOf(FieldByName(ResultFields), FView[position]);
}

// ---- Editing ----------------------------------------------------------------

void TDataSet::CheckBrowseMode() {
    // deCheckBrowseMode lets the links hand in pending input; UpdateRecord then collects it into
    // the edit buffer.
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (FState == dsEdit || FState == dsInsert) {
        // A record nobody changed is cancelled rather than posted, so an untouched Insert leaves
        // no record behind.
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::UpdateRecord() {
    if (FState != dsEdit && FState != dsInsert) DatabaseError("Dataset not in edit or insert mode");
    DataEvent(deUpdateRecord);
}

// Runs the shared start of Insert and Append: leaves any pending edit and fires the before events
// while the old record is still current.
void TDataSet::BeginInsertAppend() {
    CheckBrowseMode();
    CheckCanModify();
    DoBeforeInsert();
    DoBeforeScroll();
    FEditBuffer = TRecordBuffer::Create();
    FEditBuffer->Id = NewRecordId();
    // The new buffer holds one Null per field definition, so every column reads blank until it is
    // set.
    std::string blank;
    for (size_t c = 0; c < FFieldDefs.size(); ++c)
        TRecordBuffer::PackValue(blank, Null());
    FEditBuffer->SetPackedValues(blank);
}

// OnNewRecord runs after the dataset is already in insert state, so it can set field values.
void TDataSet::EndInsertAppend() {
    ++FChangeCount;
    try {
        DoOnNewRecord();
    } catch (...) {
        // A failing OnNewRecord drops the new record and returns to browse, on the record at the
        // insert position or, past the end, on the last one.
        FEditBuffer.reset();
        FCurrent = FActivePosition = std::min(FInsertPosition, Integer(FView.size()) - 1);
        ChangeState(dsBrowse, TWindowRule::Keep);
        DataEvent(deDataSetChange);
        throw;
    }
    // Values set by OnNewRecord alone do not mark the record modified.
    FModified = false;
    DataEvent(deDataSetChange);
    DoAfterInsert();
    DoAfterScroll();
}

void TDataSet::Insert() {
    BeginInsertAppend();
    // On an empty dataset FCurrent is -1, so the record is inserted at position 0.
    FInsertPosition = std::max<Integer>(FCurrent, 0);
    FCurrent = FActivePosition = FInsertPosition;
    ChangeState(dsInsert, TWindowRule::Keep);
    EndInsertAppend();
}

void TDataSet::Append() {
    BeginInsertAppend();
    // The new record goes past the last one, and the Last rule keeps it at the bottom of each
    // window.
    FInsertPosition = Integer(FView.size());
    FCurrent = FActivePosition = FInsertPosition;
    FBOF = false;
    FEOF = true;
    ChangeState(dsInsert, TWindowRule::Last);
    EndInsertAppend();
}

void TDataSet::Edit() {
    // Calling Edit while already editing or inserting does nothing.
    if (FState == dsEdit || FState == dsInsert) return;
    CheckActive();
    // Editing an empty dataset starts an insert instead.
    if (FView.empty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    DoBeforeEdit();
    // Edits go to a copy of the current record; the stored record changes only when Post copies
    // the values back.
    FEditBuffer = TRecordBuffer::Create(*FView[FCurrent]);
    FActivePosition = FCurrent;
    ChangeState(dsEdit, TWindowRule::Keep);
    DataEvent(deRecordChange);
    DoAfterEdit();
}

// Checks only bound, writable data fields that are required; focus moves to the first blank one
// before the error.
void TDataSet::CheckRequiredFields() const {
    for (TField* field : FFields) {
        if (!field->FRequired || field->FReadOnly || field->FFieldKind != fkData || field->FFieldNo < 0) continue;
        if (IsBlank(FEditBuffer->Value(field->FFieldNo))) {
            field->FocusControl();
            DatabaseError("Field '" + field->DisplayName() + "' must have a value");
        }
    }
}

namespace {

// Runs Write, a write of records; a commit that ended though its folder
// could not be synced wrote them all the same: its exception is answered,
// to be raised once the dataset holds the write.
template <class TWrite> std::exception_ptr CommittedWrite(TWrite Write) {
    // Any other exception passes through, so the dataset stays in edit or insert state with its
    // buffer intact.
    try {
        Write();
    } catch (const EDatabaseUnsynced&) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

// UpdateRecord, then BeforePost, then the required-field check, then the write: a failure at any
// step leaves the record unposted and the dataset still in edit or insert state.
void TDataSet::Post() {
    UpdateRecord();
    DataEvent(deCheckBrowseMode);
    DoBeforePost();
    CheckRequiredFields();
    std::exception_ptr unsynced;
    if (FState == dsEdit) {
        // The stored record object stays in place, so its Id and its slot in FView do not change;
        // only its values are replaced.
        TRecordBuffer* old = FView[FCurrent];
        unsynced = CommittedWrite([&] { InternalPost(old, *FEditBuffer); });
        old->AssignValues(*FEditBuffer);
    } else {
        unsynced = CommittedWrite([&] { InternalPost(nullptr, *FEditBuffer); });
        TRecordBuffer* record = FEditBuffer.get();
        // The new record is stored just before the record that follows it in the view, or at the
        // end, so the unfiltered order agrees with the view.
        auto before = FRecords.end();
        if (size_t(FInsertPosition) < FView.size()) {
            const TRecordBuffer* next = FView[FInsertPosition];
            before = std::find_if(FRecords.begin(), FRecords.end(), [next](auto& R) { return R.get() == next; });
        }
        // FEditBuffer is moved into FRecords, so the reset below has nothing left to free on this
        // path.
        FRecords.insert(before, std::move(FEditBuffer));
        FView.insert(FView.begin() + FInsertPosition, record);
        FPositionsValid = false;
        ++FPlaceCount;
    }
    FEditBuffer.reset();
    FActivePosition = FCurrent;
    FBOF = FEOF = false;
    ++FChangeCount;
    ChangeState(dsBrowse, TWindowRule::Keep);
    DataEvent(deDataSetChange);
    DoAfterPost();
    // The dataset already holds the write, and AfterPost has run, before the sync error is raised.
    if (unsynced) std::rethrow_exception(unsynced);
}

void TDataSet::Cancel() {
    // Outside edit and insert, Cancel does nothing.
    if (FState != dsEdit && FState != dsInsert) return;
    DataEvent(deCheckBrowseMode);
    DoBeforeCancel();
    bool wasInsert = FState == dsInsert;
    if (wasInsert) DoBeforeScroll();
    FEditBuffer.reset();
    // Appending to 5 records puts the insert at position 5; cancelling it lands on position 4, the
    // last record.
    if (wasInsert) FCurrent = std::min(FInsertPosition, Integer(FView.size()) - 1);
    FActivePosition = FCurrent;
    FBOF = FEOF = FView.empty();
    ++FChangeCount;
    ChangeState(dsBrowse, TWindowRule::Keep);
    DataEvent(deDataSetChange);
    DoAfterCancel();
    if (wasInsert) DoAfterScroll();
}

void TDataSet::Delete() {
    CheckActive();
    // A pending insert is simply cancelled; nothing stored is deleted.
    if (FState == dsInsert || FState == dsSetKey) {
        Cancel();
        return;
    }
    if (FView.empty()) DatabaseError("Cannot perform this operation on an empty dataset");
    DataEvent(deCheckBrowseMode);
    DoBeforeDelete();
    DoBeforeScroll();
    TRecordBuffer* record = FView[FCurrent];
    // A failing write other than EDatabaseUnsynced leaves the record in the view and the dataset
    // in browse.
    const std::exception_ptr unsynced = CommittedWrite([&] { InternalDelete(*record); });
    FView.erase(FView.begin() + FCurrent);
    FRecords.erase(std::find_if(FRecords.begin(), FRecords.end(), [record](auto& R) { return R.get() == record; }));
    FPositionsValid = false;
    FEditBuffer.reset();
    // The cursor stays at the same position, which now holds the next record; after the last
    // record is deleted it moves back one.
    FCurrent = FActivePosition = std::min(FCurrent, Integer(FView.size()) - 1);
    FBOF = FEOF = FView.empty();
    ++FChangeCount;
    ChangeState(dsBrowse, TWindowRule::Keep);
    DataEvent(deDataSetChange);
    DoAfterDelete();
    DoAfterScroll();
    if (unsynced) std::rethrow_exception(unsynced);
}

// The current record is found again by Id after the reload; if it is gone, the same position,
// clamped, is used.
void TDataSet::Refresh() {
    CheckBrowseMode();
    // Id 0 stands for no current record, the same marker the bookmark code uses.
    Int64 currentId = FCurrent >= 0 ? FView[FCurrent]->Id : 0;
    InternalRefresh();
    RebuildView();
    Integer position = currentId != 0 ? PositionOf(currentId) : -1;
    if (position < 0) position = std::min(FCurrent, Integer(FView.size()) - 1);
    if (position < 0 && !FView.empty()) position = 0;
    FCurrent = FActivePosition = position;
    FBOF = FEOF = FView.empty();
    ++FChangeCount;
    PlaceLinkWindows(TWindowRule::Keep);
    DataEvent(deDataSetChange);
}

bool TDataSet::RefreshRecord() {
    if (FState != dsEdit) DatabaseError("Dataset not in edit mode");
    // Only the stored record is reloaded; the edit buffer keeps the user's changes.
    return InternalRefreshRecord(*FView[FCurrent]);
}

// ---- Filter -----------------------------------------------------------------

void TDataSet::SetFilter(const std::string& Value) {
    // While the dataset is open and filtered, the new text is parsed before it is stored, so a
    // text that fails to parse leaves the old filter in force.
    if (Value == FFilterText) return;
    if (Active() && FFiltered) {
        CheckBrowseMode();
        ParseFilter(Value);
        FFilterText = Value;
        FilterChanged();
    } else {
        FFilterText = Value;
        FFilterExpression.reset();
    }
}

void TDataSet::SetFiltered(bool Value) {
    if (Value == FFiltered) return;
    if (Active()) {
        CheckBrowseMode();
        // The stored text is parsed only when filtering is switched on; switching it off keeps the
        // parsed expression but stops applying it.
        if (Value) ParseFilter(FFilterText);
        FFiltered = Value;
        FilterChanged();
    } else {
        FFiltered = Value;
    }
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
    if (Value == FFilterOptions) return;
    FFilterOptions = Value;
    // New options take effect at once only while filtering is active; otherwise they are used at
    // the next rebuild.
    if (Active() && FFiltered) {
        CheckBrowseMode();
        FilterChanged();
    }
}

// The current record stays current when the filter still shows it; else
// the first record becomes current.
void TDataSet::FilterChanged() {
    DoBeforeScroll();
    // The current record is remembered by Id, because its position changes when the view is
    // rebuilt.
    Int64 currentId = FCurrent >= 0 ? FView[FCurrent]->Id : 0;
    RebuildView();
    Integer position = currentId != 0 ? PositionOf(currentId) : -1;
    bool kept = position >= 0;
    if (!kept) position = FView.empty() ? -1 : 0;
    FCurrent = FActivePosition = position;
    // BOF is set only when the cursor fell back to the first record.
    FBOF = !kept;
    FEOF = FView.empty();
    ++FChangeCount;
    PlaceLinkWindows(kept ? TWindowRule::Keep : TWindowRule::First);
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

// ---- Events -----------------------------------------------------------------

#define CORVANTA_DATASET_EVENT(Name)                                                                                   \
    void TDataSet::Do##Name() {                                                                                        \
        if (Name) Name(this);                                                                                          \
    }
// Each Do method calls its handler, when one is assigned, with the dataset as its argument.
CORVANTA_DATASET_EVENT(BeforeOpen)
CORVANTA_DATASET_EVENT(AfterOpen)
CORVANTA_DATASET_EVENT(BeforeClose)
CORVANTA_DATASET_EVENT(AfterClose)
CORVANTA_DATASET_EVENT(BeforeInsert)
CORVANTA_DATASET_EVENT(AfterInsert)
CORVANTA_DATASET_EVENT(BeforeEdit)
CORVANTA_DATASET_EVENT(AfterEdit)
CORVANTA_DATASET_EVENT(BeforePost)
CORVANTA_DATASET_EVENT(AfterPost)
CORVANTA_DATASET_EVENT(BeforeCancel)
CORVANTA_DATASET_EVENT(AfterCancel)
CORVANTA_DATASET_EVENT(BeforeDelete)
CORVANTA_DATASET_EVENT(AfterDelete)
CORVANTA_DATASET_EVENT(BeforeScroll)
CORVANTA_DATASET_EVENT(AfterScroll)
CORVANTA_DATASET_EVENT(OnNewRecord)
#undef CORVANTA_DATASET_EVENT

// ---- Guards -----------------------------------------------------------------

TDisableControlsScope::TDisableControlsScope(TDataSet* DataSet) : FEnableControls(DisableControls(DataSet)) {}

// Disables in the constructor's initializer; the returned functor re-enables when the scope ends,
// so each scope balances one disable with one enable.
TDisableControlsScope::TEnableControls TDisableControlsScope::DisableControls(TDataSet* DataSet) {
    DataSet->DisableControls();
    return {DataSet};
}

void TDisableControlsScope::TEnableControls::operator()() const {
    DataSet->EnableControls();
}

// The link's active row is saved before it is changed, so the destructor can restore it.
TActiveRecordScope::TActiveRecordScope(TDataLink* Link, Integer Row) : FLink(Link), FSaved(Link->ActiveRecord()) {
    FLink->SetActiveRecord(Row);
}

// Restores the active row even when the scope is left by an exception.
TActiveRecordScope::~TActiveRecordScope() {
    FLink->SetActiveRecord(FSaved);
}
