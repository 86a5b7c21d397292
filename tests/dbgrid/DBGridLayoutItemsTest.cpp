// The grid's own items of a stored layout: a column's GroupIndex and the
// grid's four view flags through an ini file and the registry, and a layout
// that the plain tree-list control wrote.
#include "dbgrid/DBGrid.h"
#include "dbgrid/DBGridFilter.h"

#include "platform/os/ConfigFolder.h"
#include "platform/os/Registry.h"
#include "platform/rtl/IniFiles.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageQueue.h"
#include "tests/dbgrid/GridFixture.h"
#include "tests/platform/os/ScratchHome.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tests how the grid's own layout items (column GroupIndex, four view flags and the filter) travel
// through an ini file and the registry, and how a load reacts to a foreign, damaged or
// out-of-range layout. Each test builds a TGridWorld, changes its items, saves through one store,
// then loads into a fresh world or the same one and compares the one-line Describe output before
// and after. Regroupings counts OnReloadGroupList calls, so a test can check that a load regroups
// exactly once, or not at all when it is refused. The registry tests read the registry back as a
// file under UserConfigFolder().
const char* const ColumnFields[] = {"ID", "Name", "Qty", "Price"};
const char* const RegistryPath = "\\Software\\Corvanta\\Layouts\\Grid";

// A form "frmLayout" holding the grid "Grid" with the columns colID,
// colName, colQty and colPrice over the fixture's rows.
struct TGridWorld {
    // Data is declared before Form, so it is built first and destroyed last; the form, and with it
    // the grid, goes before the data source the grid points to.
    gridtest::TGridData Data{6};
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    // Created with Form as its owner and never deleted here, so the grid's lifetime is left to
    // Form.
    TcvDBGrid* Grid = new TcvDBGrid(Form.get());

    TGridWorld() {
        Form->SetName("frmLayout");
        Grid->SetName("Grid");
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 200);
        for (const char* field : ColumnFields) {
            // Every column sits in band 0 and is named "col" plus its field, e.g. colQty; Column
            // and the stored column sections find it by that name.
            TcvDBTreeListColumn* column = Grid->CreateColumn(Grid->GetDefaultColumnClass());
            column->SetName(std::string("col") + field);
            column->SetBandIndex(0);
            column->SetFieldName(field);
        }
        Grid->SetDataSource(Data.Source.get());
        // Counts each regrouping the grid reports; the tests compare it against 1 or 0.
        Grid->OnReloadGroupList = [this](TObject*) { ++Regroupings; };
    }

    TcvDBTreeListColumn* Column(const char* Field) const {
        return static_cast<TcvDBTreeListColumn*>(Grid->ColumnByName(std::string("col") + Field));
    }

    // Grouped by Price, Qty and Name, in this order: the reverse of the
    // columns' order.
    void Group() const {
        // Three calls but one expected regrouping after a load, so a load must apply all the
        // indexes together.
        Column("Price")->SetGroupIndex(0);
        Column("Qty")->SetGroupIndex(1);
        Column("Name")->SetGroupIndex(2);
    }

    void FilterQtyAbove(int Value) const {
        // Adds the single condition Qty > Value at the root; with Value 20 its display text is
        // "(Qty > 20)".
        Grid->Filter()->Criteria()->AddCondition(nullptr, Column("Qty"), false, std::to_string(Value), Value,
                                                 cvGreaterOperatorIndex);
    }

    void SetFlags(bool Value) const {
        Grid->SetShowGroupPanel(Value);
        Grid->SetShowNewItemRow(Value);
        Grid->SetShowRowFooter(Value);
        Grid->SetShowSummaryFooter(Value);
    }

    // The grid's layout items, as one line.
    std::string Describe() const {
        // std::to_string of a bool gives "1" or "0", so all four flags set read "flags 1111" and
        // all clear read "flags 0000".
        std::string s = "flags " + std::to_string(Grid->ShowGroupPanel()) + std::to_string(Grid->ShowNewItemRow()) +
                        std::to_string(Grid->ShowRowFooter()) + std::to_string(Grid->ShowSummaryFooter()) +
                        " | filter " + Grid->Filter()->Criteria()->GetDisplayText() + " | groups";
        // Groups are listed in the grid's group order as name:index, e.g. "colPrice:0 colQty:1
        // colName:2".
        for (int i = 0; i < Grid->GroupColumnCount(); ++i)
            s += " " + Grid->GroupColumns(i)->Name() + ":" + std::to_string(Grid->GroupColumns(i)->GroupIndex());
        return s;
    }

    int Regroupings = 0;
};

struct TStore {
    const char* Name;
    // What a grid filtered by Qty > 20 loads back.
    const char* LoadedFilter;
    std::function<void(TCustomcvTreeListControl&, const std::string& File)> Save;
    std::function<void(TCustomcvTreeListControl&, const std::string& File)> Load;
};

// The ini store expects an empty filter after loading, while the registry store brings "(Qty >
// 20)" back; the registry store ignores the file argument.
const TStore Stores[] = {
    {"ini file", "", [](auto& C, const std::string& F) { C.SaveToIniFile(F); },
     [](auto& C, const std::string& F) { C.LoadFromIniFile(F); }},
    {"registry", "(Qty > 20)", [](auto& C, const std::string&) { C.SaveToRegistry(RegistryPath); },
     [](auto& C, const std::string&) { C.LoadFromRegistry(RegistryPath); }},
};

TEST(DBGridLayoutItems, GroupsFlagsAndTheRegistrysFilterComeBackWithOneRegrouping) {
    ScratchHome home;
    TScratchFolder folder;
    // One file serves both stores; the checks after the loop read what the ini store wrote to it.
    const std::string file = folder / "layout.ini";
    for (const TStore& store : Stores) {
        SCOPED_TRACE(store.Name);
        TGridWorld saved;
        saved.Group();
        saved.SetFlags(true);
        saved.FilterQtyAbove(20);
        store.Save(*saved.Grid, file);
        TGridWorld loaded;
        // A fresh world must differ from the saved one, otherwise equality after the load would
        // prove nothing.
        ASSERT_NE(loaded.Describe(), saved.Describe());
        store.Load(*loaded.Grid, file);
        EXPECT_EQ(loaded.Describe(),
                  std::string("flags 1111 | filter ") + store.LoadedFilter + " | groups colPrice:0 colQty:1 colName:2");
        EXPECT_EQ(loaded.Regroupings, 1);
    }
    // Sections are named after form and grid, and each column has its own section under Columns.
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString("\\frmLayout_Grid", "ShowSummaryFooter", ""), "1");
    EXPECT_EQ(ini.ReadString("\\frmLayout_Grid\\Columns\\colQty", "GroupIndex", ""), "1");
}

TEST(DBGridLayoutItems, APlainTreeListLayoutLeavesTheGridsItems) {
    TScratchFolder folder;
    const std::string file = folder / "layout.ini";
    {
        TForm form(nullptr);
        form.SetName("frmLayout");
        // A plain tree-list with the same form name, grid name and column names saves its layout
        // and is destroyed before the grid loads that file.
        auto* tree = new TCustomcvTreeListControl(&form);
        tree->SetName("Grid");
        tree->SetParent(&form);
        for (const char* field : ColumnFields) {
            auto* column = new TcvTreeListColumn(&form);
            column->SetName(std::string("col") + field);
            column->SetTreeList(tree);
        }
        tree->SaveToIniFile(file);
    }
    TGridWorld world;
    world.Group();
    world.SetFlags(true);
    world.FilterQtyAbove(20);
    const std::string before = world.Describe();
    world.Grid->LoadFromIniFile(file);
    // Nothing the grid sets, grouping, flags or filter, is overwritten by the plain control's
    // layout.
    EXPECT_EQ(world.Describe(), before);
}

// Real names hold characters code page 936 lacks; the filter's display text
// keeps them lossily, its value whole.
TEST(DBGridLayoutItems, AGridFilteredOnTextBeyondCodePage936ClosesAndStoresItsLayout) {
    ScratchHome home;
    TScratchFolder folder;
    const std::string file = folder / "layout.ini";
    uitest::DialogRecorder dialogs;
    {
        TGridWorld world;
        world.Grid->SetOptions(world.Grid->Options() + egoStoreToIniFile + egoStoreToRegistry);
        world.Grid->SetIniFileName(file);
        world.Grid->SetRegistryPath(RegistryPath);
        world.Grid->SetShowSummaryFooter(true);
        // Leaving the block destroys the grid with both store options on; the checks below show
        // that this wrote the layout to the file and to the registry.
        world.Grid->Filter()->SetValueFilter(world.Column("Name"), Variant("𠮷野"), "𠮷野");
    }
    EXPECT_EQ(dialogs.Boxes().size(), 0u) << "nothing reported";
    EXPECT_EQ(TMemIniFile(file).ReadString("\\frmLayout_Grid", "ShowSummaryFooter", ""), "1");
    TGridWorld loaded;
    loaded.Grid->LoadFromRegistry(RegistryPath);
    ASSERT_EQ(loaded.Grid->Filter()->Criteria()->Root()->Count(), 1);
    // The single loaded condition is read from the criteria's root to compare its value and
    // display text.
    const auto* condition = static_cast<const TcvCriteriaItem*>(loaded.Grid->Filter()->Criteria()->Root()->Items(0));
    EXPECT_EQ(condition->Value(), Variant("𠮷野"));
    EXPECT_EQ(condition->DisplayText(), "?野");
}

// A filter on a field code page 936 cannot hold cannot be stored: the save
// stops before it writes anything, and the stored layout stays the old one.
TEST(DBGridLayoutItems, ALayoutThatCannotBeWrittenWholeLeavesTheRegistryAsItWas) {
    ScratchHome home;
    // Reads the whole backing file in binary, so the comparison below is byte for byte.
    const auto registry = [] {
        std::ifstream file(UserConfigFolder() + "HKEY_CURRENT_USER.reg", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    TGridWorld world;
    // A baseline save; the ASSERT makes sure it actually wrote something to compare against.
    world.Grid->SaveToRegistry(RegistryPath);
    const std::string stored = registry();
    ASSERT_NE(stored.find("ShowGroupPanel"), std::string::npos);
    world.Group();
    world.SetFlags(true);
    world.Column("Qty")->SetWidth(120);
    // A condition whose field name cannot be stored; the grouping, flags and width changed just
    // before would otherwise also be written.
    world.Grid->Filter()->Criteria()->Root()->AddCondition("𠮷", cvEqualOperatorIndex, "x", "x");
    EXPECT_THROW(world.Grid->SaveToRegistry(RegistryPath), EWriteError);
    EXPECT_EQ(registry(), stored);
}

TEST(DBGridLayoutItems, ADamagedFilterFailsAsAStreamReadErrorAndLeavesTheGridWorking) {
    ScratchHome home;
    struct TDamage {
        const char* Name;
        std::string Bytes;
    };
    // Each entry replaces the stored Filter value with damaged bytes.
    const TDamage damages[] = {
        {"cut inside the signature", "TP"},
        {"only the signature", "TPF0"},
        {"a class name longer than the value", std::string("TPF0\xC8TFilterWrapper", 18)},
        {"no signature", std::string(64, '\xFF')},
    };
    for (const TDamage& damage : damages) {
        SCOPED_TRACE(damage.Name);
        TGridWorld world;
        // Saving first makes the key exist, since OpenKey is called without creating it.
        world.Grid->SaveToRegistry(RegistryPath);
        {
            TRegistry registry;
            ASSERT_TRUE(registry.OpenKey(RegistryPath, false));
            registry.WriteBinaryData("Filter", damage.Bytes.data(), int(damage.Bytes.size()));
        }
        // The filter is set after the damage is written, so the check below shows that the failed
        // load left it in place.
        world.FilterQtyAbove(20);
        try {
            world.Grid->LoadFromRegistry(RegistryPath);
            // A load that returns normally is itself a failure.
            ADD_FAILURE() << "loaded";
        } catch (const EReadError& e) {
            EXPECT_STREQ(e.what(), "Stream read error");
        }
        EXPECT_EQ(world.Grid->Filter()->Criteria()->GetDisplayText(), "(Qty > 20)");
        // Neither the update nor the grouping bracket stays open.
        world.Column("Qty")->SetGroupIndex(0);
        EXPECT_EQ(world.Regroupings, 1);
        EXPECT_FALSE(world.Grid->IsUpdating());
    }
}

TEST(DBGridLayoutItems, AStoreFailingAsTheGridGoesIsReportedAndGoesNoFurther) {
    TScratchFolder folder;
    std::vector<std::string> reported;
    {
        TGridWorld world;
        // Collects exceptions raised while the form is destroyed instead of letting them
        // propagate; the previous handler is restored afterwards.
        const TExceptionHandler previous =
            SetExceptionHandler([&](const std::exception& E) { reported.push_back(E.what()); });
        world.Grid->SetOptionsBehavior(world.Grid->OptionsBehavior() + edgoStoreToIniFile);
        // The folder does not exist, so the store that runs as the grid goes fails.
        world.Grid->SetIniFileName(folder / "no such folder/layout.ini");
        // Destroying the form destroys the grid; the failure is expected to reach the handler
        // exactly once and not to throw.
        EXPECT_NO_THROW(world.Form.reset());
        SetExceptionHandler(previous);
    }
    EXPECT_EQ(reported.size(), 1u);
}

// A value no layout of this program holds refuses the whole layout before
// any of it is applied: the grid stays exactly as it was.
TEST(DBGridLayoutItems, AValueOutOfShapeRefusesTheWholeLayout) {
    TScratchFolder folder;
    const std::string file = folder / "layout.ini";
    const char* const grid = "\\frmLayout_Grid";
    const char* const qty = "\\frmLayout_Grid\\Columns\\colQty";
    const struct {
        const char* Section;
        const char* Name;
        const char* Value;
    } damages[] = {
        {qty, "Width", "2000000000"},   {qty, "Width", "-3"},         {qty, "Sorted", "7"},
        {qty, "GroupIndex", "99999999"}, {qty, "BandIndex", "-2"},    {qty, "StoredRowIndex", "70000"},
        {grid, "DefaultRowHeight", "-1"}, {grid, "BandRowCount", "1000000"},
        {"\\frmLayout_Grid\\Band\\Band0", "Width", "40000"},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(std::string(damage.Name) + "=" + damage.Value);
        {
            // Each round saves a fresh layout, so only one damaged value is present at a time.
            TGridWorld saved;
            saved.Group();
            saved.SetFlags(true);
            saved.Grid->SaveToIniFile(file);
        }
        {
            TMemIniFile ini(file);
            ini.WriteString(damage.Section, damage.Name, damage.Value);
            ini.UpdateFile();
        }
        TGridWorld world;
        // Extends Describe with the row height and every column's width, the items the damaged
        // values touch.
        const auto look = [&] {
            std::string s = world.Describe() + " | row height " + std::to_string(world.Grid->DefaultRowHeight());
            for (int i = 0; i < world.Grid->ColumnCount(); ++i)
                s += " " + std::to_string(world.Grid->Columns(i)->Width());
            return s;
        };
        const std::string before = look();
        EXPECT_THROW(world.Grid->LoadFromIniFile(file), EReadError);
        EXPECT_EQ(look(), before);
        // No regrouping and no open update show that the refusal came before any item was applied.
        EXPECT_EQ(world.Regroupings, 0);
        EXPECT_FALSE(world.Grid->IsUpdating());
    }
}

} // namespace
