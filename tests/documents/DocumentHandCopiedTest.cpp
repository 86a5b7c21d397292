// The drop-down lists, check boxes and buttons that no column is bound to,
// in each shared document window: a change of one of them alone is a change
// of the document, refused by a move of the list, discarded by 取消, stored by
// 保存 and asked about when the window closes.
#include "dbgrid/DBGrid.h"
#include "documents/Yssq.h"
#include "documents/Yszs.h"
#include "documents/Zqjcb.h"
#include "editors/CheckEdit.h"
#include "tests/dbgrid/GridByHand.h"
#include "tests/documents/DocumentWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

enum TChange { chDown, chClick };

struct THandCopiedCase {
    const char* Name;
    std::function<void(DocumentWorld&)> Open;
    // One valid stored document, "#" standing for its key.
    const char* Insert;
    const char* Table;
    const char* KeyColumn;
    const char* Control;
    const char* Column;
    TChange Change;
};

void PrintTo(const THandCopiedCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const THandCopiedCase Cases[] = {
    {"中期检查表, a year list",
     [](DocumentWorld& World) { World.Open(frmMain->ActionZqjcb, frmzqjcb); },
     "insert into KORIM_NWZQJCB(ZQJCBID, NXMLXID, VXMBH, XMMC, DWMC, XMKSN, XMJSN, XMJD, XMFZRWXMGZSJ) "
     "values(#, #, 'L#', '项目#', '单位', '2025', '2026', '3', 12)",
     "KORIM_NWZQJCB", "ZQJCBID", "ComboBox1", "XMKSN", chDown},
    {"中期检查表, a delay reason",
     [](DocumentWorld& World) { World.Open(frmMain->ActionZqjcb, frmzqjcb); },
     "insert into KORIM_NWZQJCB(ZQJCBID, NXMLXID, VXMBH, XMMC, DWMC, XMKSN, XMJSN, XMJD, XMFZRWXMGZSJ) "
     "values(#, #, 'L#', '项目#', '单位', '2025', '2026', '3', 12)",
     "KORIM_NWZQJCB", "ZQJCBID", "cvCheckEdit1", "JDZHYY1", chClick},
    {"中期检查表, the progress",
     [](DocumentWorld& World) { World.Open(frmMain->ActionZqjcb, frmzqjcb); },
     "insert into KORIM_NWZQJCB(ZQJCBID, NXMLXID, VXMBH, XMMC, DWMC, XMKSN, XMJSN, XMJD, XMFZRWXMGZSJ) "
     "values(#, #, 'L#', '项目#', '单位', '2025', '2026', '2', 12)",
     "KORIM_NWZQJCB", "ZQJCBID", "RadioButton1", "XMJD", chClick},
    {"验收申请, an approval box",
     [](DocumentWorld& World) { World.Open(frmMain->ActionYssq, frmyssq); },
     "insert into KORIM_YSSQNB(NXMLXID, XMBH, XMMC, JHLBID, SQYSDW, TXDZ, LXR, DHHM, SQYSRQ, ZGBMSFTY) "
     "values(#, 'S#', '申请#', 1, '单位', '某路1号', '张三', '12345678', '2024-01-31', '0')",
     "KORIM_YSSQNB", "NXMLXID", "cvCheckEdit1", "ZGBMSFTY", chClick},
    {"验收证书, a unit kind",
     [](DocumentWorld& World) { World.Open(frmMain->ActionYszs, frmyszs); },
     "insert into KORIM_YSZSBNB(NXMLXID, XMBH, XMMC, JHLBID, YSWH, CJDW, ZZYSBM, YSRQ, TBSJ) "
     "values(#, 'Z#', '证书#', 1, '验字#号', '参加单位', '科技局', '2024-01-31', '2024-01-31')",
     "KORIM_YSZSBNB", "NXMLXID", "ComboBox1", "DWXZ", chDown},
};

class HandCopiedTest : public DocumentWorld, public ::testing::TestWithParam<THandCopiedCase> {
public:
    HandCopiedTest() {
        for (int key = 1; key <= Stored; ++key) {
            std::string insert = GetParam().Insert;
            for (size_t at = insert.find('#'); at != std::string::npos; at = insert.find('#', at))
                insert.replace(at, 1, std::to_string(key));
            Data.ADOConnection1->Execute(insert);
        }
        GetParam().Open(*this);
    }
    static constexpr int Stored = 30;

    TWinControl* Control() const { return Named(GetParam().Control); }
    // What the control shows, as it is written into its column.
    std::string Shown() const {
        if (auto* box = dynamic_cast<TComboBox*>(Control())) return box->Text();
        if (auto* radio = dynamic_cast<TRadioButton*>(Control())) return radio->Checked() ? "checked" : "";
        return static_cast<TcvCheckEdit*>(Control())->Checked() ? "1" : "0";
    }
    // The user changes the control, by key or by mouse.
    void ChangeIt() const {
        Form->PageControl1->SetActivePageIndex(PageOf(Control()));
        ProcessMessages();
        if (GetParam().Change == chDown) {
            Control()->SetFocus();
            ProcessMessages();
            uitest::Type(Control(), VK_DOWN);
        } else {
            uitest::Click(Control());
        }
    }
    std::string StoredValue(const std::string& Key) const {
        const std::vector<std::string> values = Shared(std::string("select ") + GetParam().Column + " from " +
                                                       GetParam().Table + " where " + GetParam().KeyColumn + "=" + Key);
        return values.empty() ? "<none>" : values.front();
    }
    std::vector<std::string> BoxesSince(size_t Before) const {
        std::vector<std::string> shown;
        for (size_t i = Before; i < Dialogs.Boxes().size(); ++i)
            shown.push_back(Dialogs.Boxes()[i].Text);
        return shown;
    }
};

TEST_P(HandCopiedTest, AChangeOfItAloneIsKeptUntilSavedOrCancelled) {
    const std::string key = Form->CurrentKey();
    const std::string stored = StoredValue(key);
    const std::string storedShown = Shown();

    Act(Form->DataSetEdit2);
    ChangeIt();
    const std::string changed = Shown();
    ASSERT_NE(changed, storedShown);

    // A wheel notch over the list is refused once; the change stays.
    size_t before = Dialogs.Boxes().size();
    gridtest::WheelDown(Form->cvDBGrid1, 1);
    EXPECT_EQ(BoxesSince(before), std::vector<std::string>{"请先保存或取消数据"});
    EXPECT_EQ(State(), dsEdit);
    EXPECT_EQ(Form->CurrentKey(), key);
    EXPECT_EQ(Shown(), changed);
    EXPECT_EQ(StoredValue(key), stored);

    // 取消 shows the stored document again and stores nothing.
    Act(Form->DataSetCancel2);
    EXPECT_EQ(State(), dsBrowse);
    EXPECT_EQ(Shown(), storedShown);
    EXPECT_EQ(StoredValue(key), stored);

    // The close question asks; Cancel keeps the window and the change.
    Act(Form->DataSetEdit2);
    ChangeIt();
    before = Dialogs.Boxes().size();
    Dialogs.Answers = {IDCANCEL};
    try {
        Form->Close();
    } catch (const EAbort&) {
    }
    ProcessMessages();
    EXPECT_EQ(BoxesSince(before), std::vector<std::string>{"保存修改吗？"});
    EXPECT_EQ(State(), dsEdit);
    EXPECT_EQ(Shown(), changed);
    EXPECT_EQ(StoredValue(key), stored);

    // 保存 stores it.
    Act(Form->DataSetPost2);
    EXPECT_EQ(State(), dsBrowse) << ::testing::PrintToString(BoxTexts());
    const bool radio = dynamic_cast<TRadioButton*>(Control()) != nullptr;
    EXPECT_EQ(StoredValue(key), radio ? "1" : changed);
    EXPECT_EQ(Shown(), changed);
}

INSTANTIATE_TEST_SUITE_P(Windows, HandCopiedTest, ::testing::ValuesIn(Cases));

} // namespace
