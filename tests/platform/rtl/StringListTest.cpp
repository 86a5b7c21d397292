// TStringList: sorted and case-insensitive lookup, duplicates, Text and
// CommaText, name=value lines and the change notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/StringList.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Copies each line of any TStrings into a vector in index order, so whole lists compare with one
// EXPECT_EQ.
std::vector<std::string> Lines(const TStrings& List) {
    std::vector<std::string> r;
    for (int i = 0; i < List.Count(); ++i)
        r.push_back(List.Get(i));
    return r;
}

TEST(StringListTest, IndexOfIgnoresCaseUnlessCaseSensitive) {
    TStringList list;
    list.Add("Alpha");
    list.Add("beta");
    // By default IndexOf compares without case, so ALPHA finds Alpha at 0; a line not present
    // gives -1.
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    EXPECT_EQ(list.IndexOf("Beta"), 1);
    EXPECT_EQ(list.IndexOf("gamma"), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), -1);
    EXPECT_EQ(list.IndexOf("Alpha"), 0);
}

TEST(StringListTest, SortedListKeepsLocaleOrderAndFindsWithoutCase) {
    TStringList list;
    list.SetSorted(true);
    // 中 zhong, 北 bei, 安 an: Chinese by pronunciation (an, bei, zhong), then Latin.
    for (const char* s : {"\xE4\xB8\xAD", "banana", "Apple", "\xE5\x8C\x97", "cherry", "\xE5\xAE\x89", "apple2"})
        list.Add(s);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"\xE5\xAE\x89", "\xE5\x8C\x97", "\xE4\xB8\xAD", "Apple", "apple2",
                                                     "banana", "cherry"}));
    int index = -1;
    // Find works without case on the sorted list. On a hit index is the line's place (BANANA at
    // 5); on a miss it is the insert place: blueberry sorts after banana and before cherry, so 6.
    EXPECT_TRUE(list.Find("BANANA", index));
    EXPECT_EQ(index, 5);
    EXPECT_FALSE(list.Find("blueberry", index));
    EXPECT_EQ(index, 6) << "where it would go";
    EXPECT_EQ(list.IndexOf("CHERRY"), 6);
    // A sorted list chooses where each line goes, so inserting at an index or overwriting a line
    // by index raises EStringListError.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
    EXPECT_THROW(list.SetStrings(0, "x"), EStringListError);
}

TEST(StringListTest, DuplicatesOnASortedList) {
    TStringList list;
    list.SetSorted(true);
    list.Add("one");
    // The match ignores case, so ONE counts as a duplicate of one: Add returns its index 0 and
    // adds nothing.
    EXPECT_EQ(list.Add("ONE"), 0) << "dupIgnore returns the line already there";
    EXPECT_EQ(list.Count(), 1);
    // With dupAccept the case-different One is stored beside one, making two lines; dupError then
    // refuses a third one with the message below.
    list.SetDuplicates(dupAccept);
    list.Add("One");
    EXPECT_EQ(list.Count(), 2);
    list.SetDuplicates(dupError);
    try {
        list.Add("one");
        FAIL() << "no exception";
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), "String list does not allow duplicates");
    }
}

TEST(StringListTest, BadIndexRaisesListError) {
    TStringList list;
    list.Add("a");
    try {
        // Valid indexes run from 0 to Count() - 1; 1 on a one-line list is outside that, and the
        // message carries the index.
        list.Get(1);
        FAIL() << "no exception";
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (1)");
    }
    EXPECT_THROW(list.Delete(-1), EStringListError);
}

TEST(StringListTest, CapacityHoldsTheLinesAddedAndNeverFallsBelowCount) {
    TStringList list;
    list.SetCapacity(3);
    // SetCapacity may give more than asked, so the actual value is kept and checked to stay the
    // same after three lines are added.
    const int capacity = list.Capacity();
    EXPECT_GE(capacity, 3);
    for (const char* line : {"a", "b", "c"})
        list.Add(line);
    EXPECT_EQ(list.Capacity(), capacity);
    try {
        // A capacity below the Count of 3 raises, and the lines stay as they were, as Text then
        // shows.
        list.SetCapacity(2);
        FAIL() << "no exception";
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), "List capacity out of bounds (2)");
    }
    // Text ends every line with CR LF, the last one included.
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\n");
}

TEST(StringListTest, TextBreaksAtCrLfCrOrLf) {
    TStringList list;
    // CR LF, a lone CR and a lone LF each end a line; two LFs in a row give the empty line between
    // d and e.
    list.SetText("a\r\nb\rc\nd\n\ne");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
    list.SetText("x\r\n");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"x"})) << "a final break adds no line";
    list.Add("y");
    EXPECT_EQ(list.Text(), "x\r\ny\r\n");
    // Empty text leaves zero lines.
    list.SetText("");
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringListTest, CommaTextQuotesWhatNeedsIt) {
    // An item is quoted when it holds a blank, the delimiter or a quote, and quotes inside are
    // doubled. An empty item is quoted when it is the only one, but not between two others. Bytes
    // above 0x7F need no quotes.
    const struct {
        std::vector<std::string> Items;
        const char* Text;
    } cases[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"x,y", "say \"hi\""}, "\"x,y\",\"say \"\"hi\"\"\""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{"\xE4\xB8\xAD\xE6\x96\x87", "z"}, "\xE4\xB8\xAD\xE6\x96\x87,z"},
    };
    // Each case runs both ways: the items give the text, and that text read back gives the items
    // again.
    for (const auto& c : cases) {
        TStringList list;
        for (const auto& item : c.Items)
            list.Add(item);
        EXPECT_EQ(list.CommaText(), c.Text);
        TStringList back;
        back.SetCommaText(c.Text);
        EXPECT_EQ(Lines(back), c.Items) << c.Text;
    }
    TStringList list;
    // Unquoted blanks split like commas, yet a run of blanks, a blank beside a comma and blanks at
    // either end add no empty items. Only the trailing comma adds the final "".
    list.SetCommaText(" a  b ,c,");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c", ""}))
        << "blanks split too; a trailing comma adds one";
    // SetDelimiter changes the split character for SetDelimitedText; the quotes keep q;r together
    // as one item.
    list.SetDelimiter(';');
    list.SetDelimitedText("p;\"q;r\"");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"p", "q;r"}));
}

TEST(StringListTest, NamesAndValues) {
    TStringList list;
    list.Add("Host=example");
    list.Add("Port=80");
    list.Add("flag");
    // Values finds the name without case and returns the text after the =.
    EXPECT_EQ(list.Values("host"), "example");
    EXPECT_EQ(list.Names(1), "Port");
    EXPECT_EQ(list.ValueFromIndex(1), "80");
    // A line with no = has an empty name.
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.IndexOfName("PORT"), 1);
    // SetValues on an existing name rewrites the whole line with the name as given ("port"), not
    // as it was stored.
    list.SetValues("port", "8080");
    EXPECT_EQ(list.Get(1), "port=8080");
    // An unknown name appends a new line, here at index 3.
    list.SetValues("User", "me");
    EXPECT_EQ(list.Get(3), "User=me");
    list.SetValues("Host", "");
    EXPECT_EQ(list.IndexOfName("Host"), -1) << "an empty value deletes the line";
}

TEST(StringListTest, UpdateGuardSendsOneChangePair) {
    TStringList list;
    std::vector<std::string> events;
    list.OnChanging = [&](TObject*) { events.push_back("changing"); };
    list.OnChange = [&](TObject*) { events.push_back("change"); };
    // Outside an update each change sends OnChanging before it and OnChange after it.
    list.Add("a");
    EXPECT_EQ(events, (std::vector<std::string>{"changing", "change"}));
    events.clear();
    {
        // The guards nest. The three edits inside send nothing until the outer guard ends, and
        // then a single pair goes out.
        TUpdateGuard<TStrings> outer(list);
        TUpdateGuard<TStrings> inner(list);
        list.Add("b");
        list.Add("c");
        list.Delete(0);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"changing", "change"}));
    EXPECT_EQ(list.UpdateCount(), 0);
    // An exception leaves no list frozen.
    try {
        // Get(99) throws while the guard is alive; unwinding runs the guard's destructor, which
        // ends the update.
        TUpdateGuard<TStrings> guard(list);
        list.Get(99);
    } catch (const EStringListError&) {
    }
    EXPECT_EQ(list.UpdateCount(), 0);
}

// A run of lines in one step: appended in order without objects, one change
// pair; a sorted list still places each line and drops the duplicates.
TEST(StringListTest, AddStringsAppendsARunOfLinesInOneChange) {
    TObject kept;
    TStringList list;
    // The first line keeps its object, while lines appended by AddStrings get none, so Objects(3)
    // is nullptr.
    list.AddObject("first", &kept);
    std::vector<std::string> events;
    list.OnChanging = [&](TObject*) { events.push_back("changing"); };
    list.OnChange = [&](TObject*) { events.push_back("change"); };
    list.AddStrings(std::vector<std::string>{"b", "a", "b"});
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"first", "b", "a", "b"}));
    EXPECT_EQ(list.Objects(0), &kept);
    EXPECT_EQ(list.Objects(3), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"changing", "change"}));
    events.clear();
    // An empty run changes nothing and sends no notification.
    list.AddStrings(std::vector<std::string>{});
    EXPECT_TRUE(events.empty());

    TStringList sorted;
    sorted.SetSorted(true);
    sorted.OnChange = [&](TObject*) { events.push_back("change"); };
    // Each line is placed in sort order, and Zeta matches zeta without case and is dropped. Only
    // OnChange is connected here, so a single event is recorded.
    sorted.AddStrings(std::vector<std::string>{"zeta", "alpha", "Zeta"});
    EXPECT_EQ(Lines(sorted), (std::vector<std::string>{"alpha", "zeta"}));
    EXPECT_EQ(events, (std::vector<std::string>{"change"}));
}

TEST(StringListTest, ObjectsTravelWithTheirLines) {
    TObject a, b;
    TStringList list;
    list.SetSorted(true);
    // The object moves with its line: alpha sorts first, so Objects(0) is b and a ends up at 1.
    list.AddObject("zeta", &a);
    list.AddObject("alpha", &b);
    EXPECT_EQ(list.Objects(0), &b);
    EXPECT_EQ(list.IndexOfObject(&a), 1);
    TStringList copy;
    // Assign takes both the lines and their objects; the copy points at the same a and b.
    copy.Assign(&list);
    EXPECT_EQ(Lines(copy), Lines(list));
    EXPECT_EQ(copy.Objects(1), &a);
    // Assigning from nullptr raises EConvertError.
    EXPECT_THROW(copy.Assign(nullptr), EConvertError);
}

TEST(StringListTest, SavesAndLoadsUtf8Files) {
    TScratchFolder folder;
    TStringList list;
    list.Add("\xE4\xB8\xAD\xE6\x96\x87");
    list.Add("line two");
    // The multibyte first line must come back unchanged after the save and load.
    list.SaveToFile(folder / "list.txt");
    TStringList back;
    back.LoadFromFile(folder / "list.txt");
    EXPECT_EQ(Lines(back), Lines(list));
    try {
        // A missing file raises EFOpenError, and its message names the file.
        back.LoadFromFile(folder / "missing.txt");
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_NE(e.Message().find("missing.txt"), std::string::npos);
    }
}

TEST(StringListTest, CustomSortSurvivesAnInconsistentComparator) {
    TStringList list;
    for (int i = 0; i < 200; ++i)
        list.Add(std::to_string(i));
    // The comparator ignores both indexes and answers -1, 0 or 1 from a linear congruential
    // sequence, so its answers contradict each other. The sort must still end with every line
    // present exactly once.
    unsigned seed = 7;
    list.CustomSort([&](TStringList*, int, int) {
        seed = seed * 1103515245 + 12345;
        // seed >> 16 is at most 65535 and fits an int, so % 3 gives 0 to 2 and subtracting 1 gives
        // -1 to 1.
        return int(seed >> 16) % 3 - 1;
    });
    ASSERT_EQ(list.Count(), 200);
    std::vector<std::string> sorted = Lines(list);
    // Sorting both vectors by text compares the two sets of lines, whatever order CustomSort left
    // them in.
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i)
        expected.push_back(std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected) << "the same lines, each once";
}

} // namespace
