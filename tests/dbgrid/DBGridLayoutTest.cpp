// Stored grid looks: capturing a grid, applying the look to another grid
// (reset to defaults first, its own name kept), copies between layouts, the
// "Data" property, the filter and its criteria travelling with the look, and
// damaged data leaving the grid with its defaults.
#include <gtest/gtest.h>

#include "dbgrid/DBGridFilter.h"
#include "dbgrid/GridColumns.h"
#include "platform/rtl/TaggedValues.h"
#include "tests/dbgrid/LayoutWorld.h"
#include "tests/support/ScratchFolder.h"

#include <cstring>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

using gridtest::Stream;

// The stream of a component under a blank name, to compare two components.
std::string Unnamed(TComponent* Instance) {
    // Blanking the name lets two grids with different names compare byte for byte; the name is put
    // back afterwards so the component can still be found on its form.
    const std::string name = Instance->Name();
    Instance->SetName("");
    const std::string bytes = Stream(Instance);
    Instance->SetName(name);
    return bytes;
}

std::string DataOf(const TcvDBGridLayout& Layout) {
    // Copies the layout's Data memory stream into a string from its start up to Size bytes, so two
    // layouts can be compared with EXPECT_EQ.
    return std::string(static_cast<const char*>(Layout.Data()->Memory()), size_t(Layout.Data()->Size()));
}

std::string ShortString(const std::string& Text) {
    // The length prefix is a single byte, so the text must be shorter than 256 bytes, as every
    // name used here is.
    return char(Text.size()) + Text;
}

// The keys of the record rows a grid shows, in order.
std::vector<std::string> ShownKeys(TcvDBGrid* Grid) {
    std::vector<std::string> keys;
    // An empty grid yields no first node and an empty vector; otherwise GetNext walks every node
    // from the first in display order.
    for (TcvTreeListNode* node = Grid->Count() ? Grid->Items(0) : nullptr; node; node = node->GetNext())
        keys.push_back(static_cast<TcvDBGridNode*>(node)->KeyText);
    return keys;
}

class DBGridLayoutTest : public testing::Test, protected gridtest::TLayoutWorld {
protected:
    // The 5 matches the keys "1" to "5" that the filter tests expect to see when no criteria
    // apply.
    DBGridLayoutTest() : TLayoutWorld(5) {}

    // A grid off its defaults in every kind of property.
    TcvDBGrid* MakeStyledGrid(const std::string& Name) {
        TcvDBGrid* grid = MakeGrid(Name);
        grid->SetDataSource(FSource);
        grid->SetKeyField("ID");
        grid->SetShowGrid(false);
        grid->SetIndentDesc(7);
        grid->SetSummarySeparator("; ");
        grid->HeaderFont()->SetHeight(-15);
        grid->SetOptionsView(grid->OptionsView() + edgoIndicator);
        grid->Bands()->Items(0)->SetCaption("Main");
        TcvDBGridSummaryGroup* group = grid->SummaryGroups()->Add();
        group->SetName("Totals");
        group->SummaryItems()->Add()->SetSummaryType(cstSum);
        for (const char* field : {"ID", "Name", "Qty"}) {
            // Columns are created in field order, so DBColumns(0), (1) and (2) are ID, Name and
            // Qty in every test below.
            grid->CreateColumn(grid->GetDefaultColumnClass())->SetFieldName(field);
        }
        grid->DBColumns(1)->SetCaption("名称");
        grid->DBColumns(1)->SetWidth(140);
        grid->DBColumns(2)->SetVisible(false);
        grid->DBColumns(2)->SetSummaryFooterType(cstSum);
        grid->Filter()->SetFilterStatus(fsAlways);
        grid->Filter()->SetDropDownCount(5);
        // Filters Qty for the value 30; after capture and apply this shows as the criteria text
        // "(Qty = 30)".
        grid->Filter()->SetValueFilter(grid->DBColumns(2), 30, "30");
        return grid;
    }

    // ID, Name and Qty columns over the data source, every record loaded.
    TcvDBGrid* MakeLoadedGrid(const std::string& Name) {
        TcvDBGrid* grid = MakeGrid(Name);
        grid->SetKeyField("ID");
        grid->SetOptionsDB(grid->OptionsDB() + edgoLoadAllRecords);
        for (const char* field : {"ID", "Name", "Qty"}) {
            grid->CreateColumn(grid->GetDefaultColumnClass())->SetFieldName(field);
        }
        // The data source is attached only after the key field, the options and the three columns
        // are set.
        grid->SetDataSource(FSource);
        return grid;
    }
};

TEST_F(DBGridLayoutTest, AGridAtItsDefaultsStoresOnlyWhatHasNoStoredDefault) {
    TcvDBGrid* grid = MakeStyledGrid("Plain");
    TcvDBGridLayout::ResetGridToDefaults(grid);
    // Expected stream: the "TPF0" signature, class and name as short strings, then only the
    // properties that have no stored default. The criteria block has an int32 size of 4 holding a
    // zero condition count. The last two zero bytes end the property list and the child list.
    EXPECT_EQ(Stream(grid), "TPF0" + ShortString("TcvDBGrid") + ShortString("Plain") +
                                ShortString("DefaultRowHeight") + EncodeTaggedValue(grid->DefaultRowHeight()) +
                                ShortString("PreviewFont.Color") + EncodeTaggedValue(int32_t(clBlue)) +
                                ShortString("Bands") + char(vaCollection) + char(vaList) + std::string(2, '\0') +
                                ShortString("SummarySeparator") + EncodeTaggedValue(", ") +
                                ShortString("Filter.Criteria") + char(vaBinary) + std::string("\4\0\0\0", 4) +
                                std::string(4, '\0') + std::string(2, '\0'));
}

TEST_F(DBGridLayoutTest, AnEmptyLayoutStoresNoDataAndApplyingItLeavesTheDefaults) {
    TcvDBGridLayout layout(&FForm);
    layout.SetName("Empty");
    // An empty layout writes no Data property at all, only the signature, class, name and the two
    // terminators.
    EXPECT_EQ(Stream(&layout), "TPF0" + ShortString("TcvDBGridLayout") + ShortString("Empty") + std::string(2, '\0'));

    TcvDBGrid* grid = MakeStyledGrid("Target");
    // Applying an empty look still resets the styled grid to its defaults, which drops its columns
    // and data source but keeps the name "Target".
    grid->Assign(&layout);
    EXPECT_EQ(grid->Name(), "Target");
    EXPECT_EQ(grid->ColumnCount(), 0);
    EXPECT_EQ(grid->GetDataSource(), nullptr);
    TcvDBGrid* fresh = MakeGrid("Fresh");
    TcvDBGridLayout::ResetGridToDefaults(fresh);
    EXPECT_EQ(Unnamed(grid), Unnamed(fresh));
}

TEST_F(DBGridLayoutTest, CaptureApplyCaptureGivesTheSameBytesAndTheTargetKeepsItsName) {
    TcvDBGridLayout first(&FForm);
    first.Assign(MakeStyledGrid("Source1"));
    ASSERT_GT(first.Data()->Size(), 0);

    TcvDBGrid* target = MakeGrid("Second");
    // MakeStyledGrid never changes ShowHeader, so seeing it true at the check below proves the
    // target was reset before the look was applied.
    target->SetShowHeader(false); // reset before the look is applied
    target->Assign(&first);
    EXPECT_EQ(target->Name(), "Second");
    EXPECT_TRUE(target->ShowHeader());
    EXPECT_FALSE(target->ShowGrid());
    EXPECT_EQ(target->IndentDesc(), 7);
    EXPECT_EQ(target->GetDataSource(), FSource) << "the data source is found by name";
    EXPECT_EQ(target->HeaderFont()->Height(), -15);
    EXPECT_EQ(target->Bands()->Items(0)->Caption(), "Main");
    ASSERT_EQ(target->SummaryGroups()->Count(), 1);
    EXPECT_EQ(target->SummaryGroups()->Items(0)->SummaryItems()->Items(0)->SummaryType(), cstSum);
    ASSERT_EQ(target->ColumnCount(), 3);
    // The column must come back as a TcvDBGridColumn, not only as the base column type.
    EXPECT_NE(dynamic_cast<TcvDBGridColumn*>(target->Columns(0)), nullptr);
    EXPECT_EQ(target->DBColumns(1)->FieldName(), "Name");
    EXPECT_EQ(target->DBColumns(1)->Caption(), "名称");
    EXPECT_EQ(target->DBColumns(1)->Width(), 140);
    EXPECT_FALSE(target->DBColumns(2)->Visible());
    EXPECT_EQ(target->DBColumns(2)->SummaryFooterType(), cstSum);
    EXPECT_EQ(target->Filter()->FilterStatus(), fsAlways);
    EXPECT_EQ(target->Filter()->DropDownCount(), 5);
    EXPECT_EQ(target->Filter()->Criteria()->GetDisplayText(), "(Qty = 30)");

    TcvDBGridLayout second(&FForm);
    second.Assign(target);
    // Capturing the applied grid again must give exactly the first capture's bytes, so nothing is
    // lost or added by the round trip.
    EXPECT_EQ(DataOf(second), DataOf(first));
}

TEST_F(DBGridLayoutTest, EmptiedBandsStayEmpty) {
    TcvDBGrid* grid = MakeLoadedGrid("Captured");
    grid->Bands()->Clear();
    TcvDBGridLayout layout(&FForm);
    layout.Assign(grid);
    TcvDBGrid* target = MakeLoadedGrid("Target");
    target->Assign(&layout);
    // The target's default bands are not recreated: the empty band collection travels with the
    // look, and the three columns still arrive.
    EXPECT_EQ(target->Bands()->Count(), 0);
    EXPECT_EQ(target->ColumnCount(), 3);
}

TEST_F(DBGridLayoutTest, AnAppliedLayoutFiltersTheRowsByItsOwnCriteriaOnly) {
    const struct {
        const char* What;
        std::function<void(TcvDBGrid*)> FilterSource;
        std::vector<std::string> Keys;
    } cases[] = {
        {"an active filter in the layout",
         [](TcvDBGrid* Grid) {
             // Qty >= 30 leaves the keys 3, 4 and 5, as the case's expected list shows.
             Grid->Filter()->Criteria()->AddCondition(nullptr, Grid->DBColumns(2), false, "30", 30,
                                                      cvGreaterEqualOperatorIndex);
             Grid->Filter()->SetActive(true);
         },
         {"3", "4", "5"}},
        {"an OR group in the layout",
         [](TcvDBGrid* Grid) {
             TcvDBGridCriteria* criteria = Grid->Filter()->Criteria();
             // The group's conditions are joined by OR: Qty <= 20 gives keys 1 and 2, and ID = 4
             // adds key 4.
             TcvCriteriaItemList* either = criteria->Root()->AddGroup(true);
             criteria->AddCondition(either, Grid->DBColumns(2), false, "20", 20, cvLessEqualOperatorIndex);
             criteria->AddCondition(either, Grid->DBColumns(0), false, "4", 4, cvEqualOperatorIndex);
             Grid->Filter()->Changed();
         },
         {"1", "2", "4"}},
        {"a layout without criteria", [](TcvDBGrid*) {}, {"1", "2", "3", "4", "5"}},
    };
    for (const auto& c : cases) {
        TcvDBGrid* source = MakeLoadedGrid("Source1");
        c.FilterSource(source);
        ASSERT_EQ(ShownKeys(source), c.Keys) << c.What;
        TcvDBGridLayout layout(&FForm);
        layout.Assign(source);

        TcvDBGrid* target = MakeLoadedGrid("Target");
        target->Filter()->SetActive(true);
        target->Filter()->SetBlanksFilter(target->DBColumns(1), true);
        target->Filter()->SetValueFilter(target->DBColumns(2), 10, "10");
        // The target's own blanks filter and Qty = 10 filter leave only key 1 before the look is
        // applied; afterwards the test checks that none of it survives.
        ASSERT_EQ(ShownKeys(target), std::vector<std::string>{"1"}) << c.What;
        target->Assign(&layout);
        EXPECT_EQ(ShownKeys(target), c.Keys) << c.What;
        // The filter text must be the source's exactly, so the target's own conditions were
        // replaced, not merged.
        EXPECT_EQ(target->Filter()->Criteria()->GetFilterText(), source->Filter()->Criteria()->GetFilterText())
            << c.What;
        EXPECT_EQ(target->Filter()->Active(), source->Filter()->Active()) << c.What;
        // Both grids are freed each round so the next round can create "Source1" and "Target"
        // again on the same form.
        delete target;
        delete source;
    }
}

TEST_F(DBGridLayoutTest, TheDatasetFilterFollowsTheAppliedLayoutAndNotTheCapture) {
    TcvDBGrid* source = MakeLoadedGrid("Source1");
    // With records no longer all loaded, the auto dataset filter narrows the query itself, to the
    // single record whose Qty is 30.
    source->SetOptionsDB(source->OptionsDB() - edgoLoadAllRecords);
    source->Filter()->SetAutoDataSetFilter(true);
    source->Filter()->SetValueFilter(source->DBColumns(2), 30, "30");
    ASSERT_EQ(FData.Query->RecordCount(), 1);
    TcvDBGridLayout filtered(&FForm);
    filtered.Assign(source);
    EXPECT_TRUE(FData.Query->Filtered()) << "capturing left the dataset as the grid filtered it";
    EXPECT_EQ(FData.Query->RecordCount(), 1);
    // The source is freed before the second capture, so the dataset's filter state is no longer
    // tied to it.
    delete source;
    TcvDBGridLayout unfiltered(&FForm);
    unfiltered.Assign(MakeLoadedGrid("Plain"));

    TcvDBGrid* target = MakeLoadedGrid("Target");
    // The dataset filter is cleared by hand first, so the filter checked below can only have come
    // from applying the layout.
    FData.Query->SetFilter("");
    FData.Query->SetFiltered(false);
    target->Assign(&filtered);
    EXPECT_EQ(FData.Query->Filter(), "(Qty = 30)");
    EXPECT_EQ(FData.Query->RecordCount(), 1);
    target->Assign(&unfiltered);
    // Applying the unfiltered look must also clear the filter that the previous look set on the
    // dataset.
    EXPECT_FALSE(FData.Query->Filtered()) << "the grid's old filter left the dataset";
    EXPECT_EQ(FData.Query->RecordCount(), 5);
}

TEST_F(DBGridLayoutTest, ALayoutBeingEditedTakesANewLookWhole) {
    TcvDBGrid* plain = MakeGrid("Plain");
    TcvDBGridLayout plainLook(&FForm);
    plainLook.Assign(plain);

    TcvDBGridLayout layout(&FForm);
    layout.Assign(MakeStyledGrid("Styled1"));
    // The second capture must replace the styled look entirely, giving the same bytes as capturing
    // the plain grid alone.
    layout.Assign(plain);
    EXPECT_EQ(DataOf(layout), DataOf(plainLook)) << "a second capture keeps nothing of the first";
    EXPECT_EQ(layout.Wrapper()->ColumnCount(), 0);

    layout.Assign(MakeStyledGrid("Styled2"));
    layout.Assign(&plainLook);
    TStringStream stored;
    layout.WriteData(&stored);
    // WriteData writes an int32 size ahead of the stream; substr(4) drops it to compare with the
    // bare Data bytes.
    EXPECT_EQ(stored.DataString().substr(4), DataOf(plainLook)) << "a copied look is what the layout stores";
}

TEST_F(DBGridLayoutTest, ALayoutAppliedToAGridLoadedBeforeRegroupsAndReloadsIt) {
    TcvDBGrid* source = MakeLoadedGrid("Source1");
    // Groups by Qty, so applying this look must regroup the target.
    source->DBColumns(2)->SetGroupIndex(0);
    TcvDBGridLayout layout(&FForm);
    layout.Assign(source);
    const struct {
        const char* What;
        std::function<TcvDBGrid*()> MakeTarget;
    } cases[] = {
        {"a grid given the layout before",
         [&] {
             TcvDBGrid* grid = MakeLoadedGrid("Target");
             grid->Assign(&layout);
             return grid;
         }},
        {"a grid loaded with its form",
         [&] {
             // The grid is created while this scope marks the form as loading, and it is returned
             // as the scope ends.
             TComponentLoading loading(&FForm);
             return MakeLoadedGrid("Target");
         }},
    };
    for (const auto& c : cases) {
        TcvDBGrid* target = c.MakeTarget();
        target->Assign(&layout);
        EXPECT_FALSE(target->ComponentState().Contains(csLoading)) << c.What;
        EXPECT_EQ(target->GroupColumnCount(), 1) << c.What;
        // Five top-level rows, the first of them a group row, show that the records were loaded
        // again under the grouping.
        ASSERT_EQ(target->Count(), 5) << c.What;
        EXPECT_TRUE(target->IsGroupNode(target->Items(0))) << c.What;
        delete target;
    }
}

// The grid's after-loading step runs once the grid has its own name back:
// the look it stored of its own comes from its own section, also when the
// layout's stream names another grid.
TEST_F(DBGridLayoutTest, AnAppliedLayoutRestoresTheTargetsOwnStoredLook) {
    TScratchFolder folder;
    const std::string file = folder / "grids.ini";
    TcvDBGrid* saved = MakeGrid("Target");
    saved->SetShowGroupPanel(true);
    // The ini file stores ShowGroupPanel = true under the grid named "Target".
    saved->SaveToIniFile(file);
    delete saved;
    TcvDBGrid* source = MakeGrid("Source1");
    source->SetIniFileName(file);
    source->SetOptionsBehavior(source->OptionsBehavior() + edgoStoreToIniFile);
    TcvDBGridLayout layout(&FForm);
    const std::string named = Stream(source);
    // The raw stream goes straight into Data with no size prefix. It names "Source1" and carries
    // the ini file and the store option.
    layout.Data()->WriteBuffer(named.data(), Integer(named.size()));
    // It stores its look as it goes: while the folder is there.
    delete source;
    TcvDBGrid* target = MakeGrid("Target");
    // The look comes in under the name "Source1", but the after-loading step runs as "Target" and
    // so reads the group panel setting from Target's section.
    target->Assign(&layout);
    EXPECT_EQ(target->Name(), "Target");
    EXPECT_TRUE(target->ShowGroupPanel());
    delete target;
}

TEST_F(DBGridLayoutTest, LayoutsCopyBytesAndStoreThemAsData) {
    TcvDBGridLayout first(&FForm);
    first.SetName("First");
    first.Assign(MakeStyledGrid("Styled"));
    TcvDBGridLayout copy(&FForm);
    // A layout-to-layout copy takes the bytes as they are.
    copy.Assign(&first);
    EXPECT_EQ(DataOf(copy), DataOf(first));

    TStringStream stored;
    WriteComponent(&stored, &first);
    TcvDBGridLayout read(nullptr);
    // The position is rewound so ReadComponent starts at the stream's signature rather than at its
    // end.
    stored.SetPosition(0);
    ReadComponent(&stored, &read);
    // The Data property travels through component streaming into a layout that has no owner.
    EXPECT_EQ(DataOf(read), DataOf(first));

    // Only a grid can be captured; assigning the data source throws EConvertError.
    EXPECT_THROW(first.Assign(FSource), EConvertError);
}

// A condition on a field code page 936 cannot hold cannot be stored. A look
// is taken whole or not at all: the layout keeps its Data and its wrapper.
TEST_F(DBGridLayoutTest, ALookThatCannotBeWrittenLeavesTheLayoutAsItWas) {
    const auto unwritable = [](TcvDBGrid* Grid) {
        Grid->Filter()->Criteria()->Root()->AddCondition("𠮷", cvEqualOperatorIndex, "x", "x");
        return Grid;
    };
    const struct {
        const char* What;
        std::function<void(TcvDBGridLayout&)> Write;
    } cases[] = {
        {"a grid assigned", [&](TcvDBGridLayout& L) { L.Assign(unwritable(MakeGrid("Unwritable"))); }},
        {"editing ended",
         [&](TcvDBGridLayout& L) {
             // The wrapper is given the unwritable condition, and ending editing then tries to
             // write it into Data.
             unwritable(L.Wrapper());
             L.SetEditing(false);
         }},
        {"the layout streamed while editing",
         [&](TcvDBGridLayout& L) {
             unwritable(L.Wrapper());
             Stream(&L);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TcvDBGridLayout layout(&FForm);
        layout.Assign(MakeStyledGrid("Styled"));
        const std::string data = DataOf(layout);
        // The wrapper's address is kept so the checks below can prove the same object survived the
        // failed write.
        TcvDBGridWrapper* wrapper = layout.Wrapper();
        EXPECT_THROW(c.Write(layout), EWriteError);
        EXPECT_EQ(DataOf(layout), data);
        EXPECT_EQ(layout.Wrapper(), wrapper);
        EXPECT_EQ(wrapper->IndentDesc(), 7);
        // Each case frees its grids by name so the next case can create them again; deleting a
        // null pointer is harmless when "Unwritable" was never made.
        delete FForm.FindComponent("Styled");
        delete FForm.FindComponent("Unwritable");
    }
}

TEST_F(DBGridLayoutTest, DamagedDataFailsAsAReadErrorAndTheGridKeepsItsDefaults) {
    TcvDBGridLayout good(&FForm);
    good.Assign(MakeStyledGrid("Styled"));
    const std::string bytes = DataOf(good);
    // The stream with the bytes at Offset replaced.
    const auto patched = [&bytes](size_t Offset, std::string Replacement) {
        std::string damaged = bytes;
        damaged.replace(Offset, Replacement.size(), Replacement);
        return damaged;
    };
    // The "Data" property's bytes: int32 size + stream.
    const auto sized = [](const std::string& Stream) {
        // Four bytes of int32 size in native byte order, followed by the stream, the same form as
        // WriteData's output.
        std::string data(4, '\0');
        const auto size = int32_t(Stream.size());
        std::memcpy(data.data(), &size, 4);
        return data + Stream;
    };
    // ShortString("IndentDesc") is 1 + 10 = 11 bytes, so this offset lands on the tag byte of
    // IndentDesc's value.
    const size_t indentValueAt = bytes.find(ShortString("IndentDesc")) + 11;
    // The criteria block: after the name, vaBinary and the block's int32 size.
    const size_t criteriaAt = bytes.find(ShortString("Filter.Criteria")) + 16 + 1 + 4;
    // Its one condition's value tag: after the field name and the operator.
    const size_t criteriaValueTagAt = bytes.find("Qty", criteriaAt) + 3 + 1;
    const struct {
        const char* What;
        std::string Data;
    } cases[] = {
        {"a size past the end", std::string("\xff\xff\xff\x7f", 4) + bytes},
        {"a negative size", std::string("\xfe\xff\xff\xff", 4) + bytes},
        {"a stream cut short", sized(bytes.substr(0, bytes.size() / 2))},
        {"an unknown tag", sized(patched(indentValueAt, "\x0b"))},
        {"a criteria count past its block", sized(patched(criteriaAt, std::string("\xff\xff\xff\x7f", 4)))},
        {"an unknown tag in the criteria", sized(patched(criteriaValueTagAt, "\x0b"))},
    };
    TcvDBGrid* fresh = MakeGrid("Fresh");
    TcvDBGridLayout::ResetGridToDefaults(fresh);
    const std::string defaults = Unnamed(fresh);
    for (const auto& c : cases) {
        // The layout has no owner, so it is destroyed at the end of each round and no names clash.
        TcvDBGridLayout layout(nullptr);
        try {
            TStringStream property(c.Data);
            layout.ReadData(&property);
            // Victim exists only when ReadData accepted the bytes; the failure may come from
            // ReadData itself or from the apply.
            MakeStyledGrid("Victim")->Assign(&layout);
            ADD_FAILURE() << c.What << " was applied";
        } catch (const EReadError& e) {
            EXPECT_STREQ(e.what(), "Stream read error") << c.What;
        }
        // When the apply failed after Victim was made, the grid must be left exactly at its
        // defaults.
        if (TComponent* target = FForm.FindComponent("Victim")) {
            EXPECT_EQ(Unnamed(target), defaults) << c.What;
            delete target;
        }
    }
}

TEST_F(DBGridLayoutTest, EditingKeepsTheLookInTheWrapper) {
    TcvDBGridLayout layout(&FForm);
    layout.SetName("Look");
    layout.Assign(MakeStyledGrid("Styled"));
    // Editing creates a wrapper that holds the look as a live grid; its name path is the layout's
    // name followed by "(DBGrid)".
    layout.SetEditing(true);
    ASSERT_NE(layout.Wrapper(), nullptr);
    EXPECT_EQ(layout.Wrapper()->NamePath(), "Look.(DBGrid)");
    layout.Wrapper()->SetName("Other");
    // The wrapper refuses a name, so it stays blank whatever is set.
    EXPECT_EQ(layout.Wrapper()->Name(), "");
    layout.Wrapper()->SetIndentDesc(3);
    layout.SetEditing(false);
    // Ending editing writes the wrapper's look into Data and frees the wrapper; the IndentDesc of
    // 3 set on it is then seen in the applied grid.
    EXPECT_EQ(layout.Wrapper(), nullptr);

    TcvDBGrid* grid = MakeGrid("Shown");
    grid->Assign(&layout);
    EXPECT_EQ(grid->IndentDesc(), 3);
}

TEST_F(DBGridLayoutTest, AListHoldsItsLayoutsAndFreesThem) {
    auto* list = new TcvDBGridLayoutList(&FForm);
    auto* other = new TcvDBGridLayoutList(&FForm);
    auto* layout = new TcvDBGridLayout(&FForm);
    int changes = 0;
    list->OnChange = [&](TObject*) { ++changes; };
    layout->SetLayoutList(list);
    layout->SetName("Renamed");
    // A layout in a list reports its rename through the list's OnChange, once.
    EXPECT_EQ(changes, 1);
    layout->SetLayoutList(other);
    // Joining another list removes the layout from the first.
    EXPECT_EQ(list->Count(), 0);
    ASSERT_EQ(other->Count(), 1);
    delete other;
    // Freeing a list frees the layouts it holds, so the name "Renamed" is gone from the form.
    EXPECT_EQ(FForm.FindComponent("Renamed"), nullptr);
    delete list;
}

// Nothing registers the layout unit's classes by hand: the first layout of a
// process starts the unit, so a grid is captured and its look applied. In a
// process of its own, where nothing was registered before.
TEST(DBGridLayoutUnitTest, TheFirstLayoutOfAProcessStartsTheUnit) {
    // The threadsafe style runs the child from a fresh start of the test binary, so no grid or
    // layout class is registered yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto firstLayout = [] {
        // Registration is checked before any grid or layout exists; this is what the test relies
        // on for "first of a process".
        const bool fresh = !GetClass("TcvDBGrid") && !GetClass("TcvDBGridWrapper") && !GetClass("TcvDBGridLayout");
        TComponent form(nullptr);
        auto* grid = new TcvDBGrid(&form);
        grid->SetName("Captured");
        grid->SetIndentDesc(7);
        grid->CreateColumn(grid->GetDefaultColumnClass())->SetFieldName("Name");
        auto* layout = new TcvDBGridLayout(&form);
        layout->Assign(grid);
        auto* target = new TcvDBGrid(&form);
        target->SetName("Target");
        target->Assign(layout);
        // _exit ends the child at once with the verdict, without running destructors or the test
        // framework's teardown. Exit code 0 requires a fresh start and a look that arrived with
        // its IndentDesc and its one column.
        _exit(fresh && target->IndentDesc() == 7 && target->ColumnCount() == 1 ? 0 : 1);
    };
    // The empty pattern accepts any output on stderr; only the exit code decides.
    EXPECT_EXIT(firstLayout(), testing::ExitedWithCode(0), "");
}

} // namespace
