// The amount and count boxes of the shared documents' windows and of their
// sub-table editors: each shows the widest value its column holds whole,
// the largest amount or the smallest whole number, sign and decimals and all.
#include "documents/SubTableBase.h"
#include "documents/Yssq.h"
#include "documents/Yszs.h"
#include "documents/Zqjcb.h"
#include "editors/DBEditors.h"
#include "editors/EditDBDataDefinition.h"
#include "platform/data/ADODB.h"
#include "tests/documents/DocumentWorld.h"
#include "tests/documents/WholeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace {

// The field of a data-aware box, or nullptr.
TField* BoxField(TWinControl* Box) {
    auto* link = dynamic_cast<TcvEditDataLink*>(reinterpret_cast<TDataLink*>(Box->Perform(CM_GETDATALINK, 0, 0)));
    return link ? link->Field() : nullptr;
}

// Puts into Field the widest text it holds: the negative largest amount, or
// the smallest whole number. False for a field of another kind.
bool HoldWidestNumber(TField* Field) {
    if (auto* amount = dynamic_cast<TBCDField*>(Field)) {
        amount->SetValue(Variant::FromCurrency(-amount->LargestAmount()));
        return true;
    }
    if (auto* count = dynamic_cast<TIntegerField*>(Field)) {
        count->SetAsInteger(count->MinValue() != 0 || count->MaxValue() != 0 ? count->MinValue() : INT32_MIN);
        return true;
    }
    return false;
}

// Every amount and count box of Form, its data set being edited, shows its
// widest value whole; Show brings a box into view. Returns how many there were.
int ExpectNumbersWhole(TComponent* Form, const std::function<void(TWinControl*)>& Show) {
    int boxes = 0;
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        // A lookup shows the name of its number, not the number.
        auto* box = dynamic_cast<TWinControl*>(Form->Components(i));
        if (!box || dynamic_cast<TcvDBLookupEdit*>(box) || !HoldWidestNumber(BoxField(box))) continue;
        ++boxes;
        Show(box);
        ProcessMessages();
        EXPECT_TRUE(ShowsWhole(box, box->Text()));
    }
    return boxes;
}

class NumberBoxesTest : public DocumentWorld, public ::testing::Test {};

TEST_F(NumberBoxesTest, EveryAmountAndCountShowsTheWidestValueItsColumnHolds) {
    const auto check = [this](TAction* Action, auto*& Window) {
        Open(Action, Window);
        SCOPED_TRACE(Form->Caption());
        Act(Form->DataSetInsert2);
        const int boxes =
            ExpectNumbersWhole(Form, [this](TWinControl* Box) { Form->PageControl1->SetActivePageIndex(PageOf(Box)); });
        EXPECT_GT(boxes, 0);
        Form->ADODataSet1->Cancel();
        for (const TSubTableButton& button : Form->Layout().SubTables) {
            SCOPED_TRACE(button.Caption);
            std::unique_ptr<TfrmBase> editor(MakeSubTableEditor(button.Table, Form));
            editor->NXMLXID = "1";
            editor->Show();
            editor->ADODataSet1->Append();
            ExpectNumbersWhole(editor.get(), [](TWinControl*) {});
            editor->ADODataSet1->Cancel();
        }
        delete Form;
        Form = nullptr;
        Forget();
    };
    check(frmMain->ActionZqjcb, frmzqjcb);
    check(frmMain->ActionYssq, frmyssq);
    check(frmMain->ActionYszs, frmyszs);
}

} // namespace
