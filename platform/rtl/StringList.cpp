// TStrings over its virtual primitives, and TStringList storing lines with
// their objects. A sorted list keeps locale order (CompareStrings), so Find is
// a binary search.
#include "platform/rtl/StringList.h"

#include <numeric>
#include <utility>

#include "platform/rtl/Streams.h"

// ---- TStrings -------------------------------------------------------------------------

void TStrings::Put(int Index, const std::string& S) {
    // Delete drops the object, so it is read first and handed back to InsertObject at the same
    // index.
    TObject* object = GetObject(Index);
    TUpdateGuard<TStrings> guard(this);
    Delete(Index);
    InsertObject(Index, S, object);
}

// The base class stores no objects: reads give nullptr and writes are dropped unless a subclass
// overrides both.
TObject* TStrings::GetObject(int) const {
    return nullptr;
}
void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const std::string& S) {
    // The index is taken before the insert, so it is the new string's place at the end.
    const int index = Count();
    Insert(index, S);
    return index;
}

int TStrings::AddObject(const std::string& S, TObject* AObject) {
    const int index = Add(S);
    PutObject(index, AObject);
    return index;
}

void TStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TStrings::AddStrings(TStrings* Strings) {
    TUpdateGuard<TStrings> guard(this);
    for (int i = 0; i < Strings->Count(); ++i)
        AddObject(Strings->Get(i), Strings->GetObject(i));
}

void TStrings::Exchange(int Index1, int Index2) {
    TUpdateGuard<TStrings> guard(this);
    const std::string s1 = Get(Index1);
    TObject* o1 = GetObject(Index1);
    // Put keeps each slot's old object, so PutObject follows it to carry the objects across.
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s1);
    PutObject(Index2, o1);
}

void TStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    TUpdateGuard<TStrings> guard(this);
    const std::string s = Get(CurIndex);
    TObject* o = GetObject(CurIndex);
    Delete(CurIndex);
    // NewIndex counts positions in the list after the removal.
    InsertObject(NewIndex, s, o);
}

int TStrings::IndexOf(const std::string& S) const {
    // CompareStrings decides equality, so a subclass's case rule applies here, whereas Equals
    // compares bytes.
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), S) == 0) return i;
    return -1;
}

int TStrings::IndexOfName(const std::string& Name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string line = Get(i);
        // Only the first separator splits a line, and a line without one never matches.
        const size_t p = line.find(FNameValueSeparator);
        if (p != std::string::npos && CompareStrings(line.substr(0, p), Name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == AObject) return i;
    return -1;
}

// Strings must match exactly, byte for byte and in order; objects are not compared.
bool TStrings::Equals(TStrings* Strings) const {
    if (Count() != Strings->Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != Strings->Get(i)) return false;
    return true;
}

std::string TStrings::Names(int Index) const {
    const std::string line = Get(Index);
    // With '=' as separator, "a=b=c" gives the name "a", and ValueFromIndex gives "b=c". A line
    // without a separator gives "" for both.
    const size_t p = line.find(FNameValueSeparator);
    return p == std::string::npos ? std::string() : line.substr(0, p);
}

std::string TStrings::ValueFromIndex(int Index) const {
    const std::string line = Get(Index);
    const size_t p = line.find(FNameValueSeparator);
    return p == std::string::npos ? std::string() : line.substr(p + 1);
}

std::string TStrings::Values(const std::string& Name) const {
    const int i = IndexOfName(Name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValues(const std::string& Name, const std::string& Value) {
    int i = IndexOfName(Name);
    // An empty Value removes the name. Otherwise the existing line is replaced, or a new line is
    // appended when the name is absent.
    if (!Value.empty()) {
        if (i < 0) i = Add("");
        Put(i, Name + FNameValueSeparator + Value);
    } else if (i >= 0) {
        Delete(i);
    }
}

std::string TStrings::Text() const {
    std::string r;
    // Each line, the last included, is followed by FLineBreak, and an empty list gives "".
    for (int i = 0; i < Count(); ++i) {
        r += Get(i);
        r += FLineBreak;
    }
    return r;
}

void TStrings::SetText(const std::string& Value) {
    TUpdateGuard<TStrings> guard(this);
    Clear();
    size_t start = 0;
    while (start < Value.size()) {
        size_t end = start;
        // Lines end at CR, LF or CR LF, and each break is consumed once: "a\r\nb\n" gives "a" and
        // "b", while "a\n\nb" gives "a", "", "b". A break at the very end adds no empty line, so
        // SetText(Text()) gives back the same lines.
        while (end < Value.size() && Value[end] != '\r' && Value[end] != '\n')
            ++end;
        Add(Value.substr(start, end - start));
        if (end < Value.size() && Value[end] == '\r') ++end;
        if (end < Value.size() && Value[end] == '\n') ++end;
        start = end;
    }
}

std::string TStrings::GetDelimitedText(char Delim) const {
    // A lone empty string is written as two quote characters, so reading it back gives one empty
    // item rather than an empty list.
    if (Count() == 1 && Get(0).empty()) return std::string(2, FQuoteChar);
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        const std::string s = Get(i);
        bool quote = false;
        for (char c : s)
            if (static_cast<unsigned char>(c) <= ' ' || c == FQuoteChar || c == Delim) quote = true;
        if (i > 0) r += Delim;
        r += quote ? AnsiQuotedStr(s, FQuoteChar) : s;
    }
    return r;
}

void TStrings::SetDelimitedText(const std::string& Value, char Delim) {
    TUpdateGuard<TStrings> guard(this);
    Clear();
    // Blanks between items are skipped, and an unquoted item stops at a blank or at the delimiter,
    // so "a b,c," reads as "a", "b", "c", "".
    auto blank = [](char c) { return c != 0 && static_cast<unsigned char>(c) <= ' '; };
    size_t p = 0;
    while (p < Value.size() && blank(Value[p]))
        ++p;
    while (p < Value.size()) {
        std::string s;
        if (Value[p] == FQuoteChar) {
            s = AnsiExtractQuotedStr(Value, p, FQuoteChar);
        } else {
            const size_t start = p;
            while (p < Value.size() && static_cast<unsigned char>(Value[p]) > ' ' && Value[p] != Delim)
                ++p;
            s = Value.substr(start, p - start);
        }
        Add(s);
        while (p < Value.size() && blank(Value[p]))
            ++p;
        if (p < Value.size() && Value[p] == Delim) {
            if (p + 1 == Value.size()) Add(""); // a trailing delimiter ends with an empty item
            do {
                ++p;
            } while (p < Value.size() && blank(Value[p]));
        }
    }
}

std::string TStrings::CommaText() const {
    return GetDelimitedText(',');
}
void TStrings::SetCommaText(const std::string& Value) {
    SetDelimitedText(Value, ',');
}
std::string TStrings::DelimitedText() const {
    return GetDelimitedText(FDelimiter);
}
void TStrings::SetDelimitedText(const std::string& Value) {
    SetDelimitedText(Value, FDelimiter);
}

void TStrings::BeginUpdate() {
    // The notification goes out before the count rises, so it still reaches OnChanging.
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, and only the outermost one calls
    // SetUpdateState(false).
    if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::Assign(TPersistent* Source) {
    if (auto* strings = dynamic_cast<TStrings*>(Source)) {
        // Assigning a list to itself returns at once; otherwise Clear would empty the source
        // before the copy.
        if (strings == this) return;
        TUpdateGuard<TStrings> guard(this);
        Clear();
        AddStrings(strings);
        return;
    }
    // Any source other than a TStrings goes to TPersistent::Assign.
    TPersistent::Assign(Source);
}

void TStrings::LoadFromFile(const std::string& FileName) {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TStrings::SaveToFile(const std::string& FileName) {
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

void TStrings::LoadFromStream(TStream* Stream) {
    // Reads from the current position to the end, and a UTF-8 byte order mark at the front is
    // dropped.
    const Int64 size = Stream->Size() - Stream->Position();
    std::string text(size_t(std::max<Int64>(size, 0)), '\0');
    if (!text.empty()) Stream->ReadBuffer(text.data(), Integer(text.size()));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    SetText(text);
}

void TStrings::SaveToStream(TStream* Stream) {
    const std::string text = Text();
    // The text is written without a byte order mark.
    Stream->WriteBuffer(text.data(), Integer(text.size()));
}

int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const {
    // Case is ignored unless a subclass overrides this.
    return AnsiCompareText(S1, S2);
}

void TStrings::Error(const std::string& Message, int Data) const {
    // The first "%d" in Message becomes Data, and the call always throws EStringListError.
    std::string text = Message;
    const size_t p = text.find("%d");
    if (p != std::string::npos) text.replace(p, 2, IntToStr(Data));
    throw EStringListError(text);
}

// ---- TStringList ----------------------------------------------------------------------

static const char* const ListIndexError = "List index out of bounds (%d)";
static const char* const ListCapacityError = "List capacity out of bounds (%d)";
static const char* const SortedListError = "Operation not allowed on sorted list";
static const char* const DuplicateString = "String list does not allow duplicates";

TStringList::~TStringList() {
    // Both handlers are cleared, so no handler is called from here on.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TStringList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) Error(ListIndexError, Index);
}

std::string TStringList::Get(int Index) const {
    CheckIndex(Index);
    return FList[size_t(Index)].FString;
}

void TStringList::Put(int Index, const std::string& S) {
    // Replacing a string could break the sorted order, so a sorted list refuses it; objects may
    // still change.
    if (FSorted) Error(SortedListError, 0);
    CheckIndex(Index);
    Changing();
    FList[size_t(Index)].FString = S;
    Changed();
}

TObject* TStringList::GetObject(int Index) const {
    CheckIndex(Index);
    return FList[size_t(Index)].FObject;
}

void TStringList::PutObject(int Index, TObject* AObject) {
    CheckIndex(Index);
    Changing();
    FList[size_t(Index)].FObject = AObject;
    Changed();
}

int TStringList::Add(const std::string& S) {
    return AddObject(S, nullptr);
}

int TStringList::AddObject(const std::string& S, TObject* AObject) {
    int index = Count();
    // In a sorted list Find gives the insertion point, before the first equal string. dupIgnore
    // returns the existing index, dupError raises, and any other setting inserts the duplicate
    // there; an unsorted list appends.
    if (FSorted && Find(S, index)) {
        if (FDuplicates == dupIgnore) return index;
        if (FDuplicates == dupError) Error(DuplicateString, 0);
    }
    InsertItem(index, S, AObject);
    return index;
}

void TStringList::Insert(int Index, const std::string& S) {
    if (FSorted) Error(SortedListError, 0);
    // Index may equal Count, which appends.
    if (Index < 0 || Index > Count()) Error(ListIndexError, Index);
    InsertItem(Index, S, nullptr);
}

// Makes no index or sorting checks; its callers make them.
void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject) {
    Changing();
    FList.insert(FList.begin() + Index, TStringItem{S, AObject});
    Changed();
}

void TStringList::AddStrings(std::vector<std::string> Lines) {
    if (Lines.empty()) return;
    // A sorted list places each line through Add. An unsorted one appends all lines between a
    // single Changing and Changed, moving the strings out of Lines.
    if (FSorted) {
        TUpdateGuard<TStrings> guard(this);
        for (const std::string& line : Lines)
            Add(line);
        return;
    }
    Changing();
    FList.reserve(FList.size() + Lines.size());
    for (std::string& line : Lines)
        FList.push_back(TStringItem{std::move(line), nullptr});
    Changed();
}

void TStringList::SetCapacity(int Value) {
    // Only reserves room, and a value below the current count raises.
    if (Value < Count()) Error(ListCapacityError, Value);
    FList.reserve(size_t(Value));
}

void TStringList::Delete(int Index) {
    CheckIndex(Index);
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

void TStringList::Clear() {
    // An empty list changes nothing and sends no notification.
    if (FList.empty()) return;
    Changing();
    FList.clear();
    Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
    if (FSorted) Error(SortedListError, 0);
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
    Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    if (FSorted) Error(SortedListError, 0);
    CheckIndex(CurIndex);
    // Both indexes must be valid in the current list, so moving to the end uses Count-1. Move(0,
    // 2) on "a","b","c" gives "b","c","a".
    CheckIndex(NewIndex);
    Changing();
    TStringItem item = std::move(FList[size_t(CurIndex)]);
    FList.erase(FList.begin() + CurIndex);
    FList.insert(FList.begin() + NewIndex, std::move(item));
    Changed();
}

int TStringList::IndexOf(const std::string& S) const {
    if (!FSorted) return TStrings::IndexOf(S);
    int index = -1;
    return Find(S, index) ? index : -1;
}

// Runs a lower-bound binary search on a list sorted by CompareStrings. Index is set even when
// nothing matches, to the place S would go. With "a","b","b","c" and S "b", it returns true with
// Index 1.
bool TStringList::Find(const std::string& S, int& Index) const {
    // The first of equal lines, as Duplicates = dupAccept needs.
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = CompareStrings(FList[size_t(mid)].FString, S);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) found = true;
        }
    }
    Index = lo;
    return found;
}

void TStringList::Sort() {
    CustomSort([](TStringList* List, int Index1, int Index2) {
        return List->CompareStrings(List->FList[size_t(Index1)].FString, List->FList[size_t(Index2)].FString);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
    if (Count() < 2) return;
    Changing();
    // Merge sort of indexes (see TList::Sort): safe with any comparator.
    std::vector<int> a(FList.size());
    std::iota(a.begin(), a.end(), 0);
    std::vector<int> b(a.size());
    const size_t n = a.size();
    // Bottom-up merge: runs of width 1, 2, 4 and so on are merged from a into b, then the two
    // vectors swap, so a holds the order after the last pass.
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                b[k++] = Compare(this, a[j], a[i]) < 0 ? a[j++] : a[i++];
            while (i < mid)
                b[k++] = a[i++];
            while (j < hi)
                b[k++] = a[j++];
        }
        a.swap(b);
    }
    std::vector<TStringItem> sorted;
    sorted.reserve(n);
    // Each item is moved once, into a new vector in sorted order.
    for (int i : a)
        sorted.push_back(std::move(FList[size_t(i)]));
    FList.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool Value) {
    if (FSorted == Value) return;
    // Sorts before the flag is set, and turning sorting off keeps the current order.
    if (Value) Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
    if (FCaseSensitive == Value) return;
    // The flag changes before the resort, so the new order follows the new rule.
    FCaseSensitive = Value;
    if (FSorted) Sort();
}

void TStringList::Changed() {
    // While an update is open, both notifications are held back.
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
    // On begin the update count is still 0, and on end it is already back at 0, so OnChanging and
    // OnChange fire once around each outermost update.
    if (Updating)
        Changing();
    else
        Changed();
}

int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const {
    return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}
