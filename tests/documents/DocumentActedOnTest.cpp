// In each shared document window the document the pages show after 保存 of
// a new one is the one highlighted, and so the one 导出项目 packs and 删除
// takes, whatever the user had highlighted before 新建; rows the user picks
// stay picked through an export.
#include "dbgrid/DBGrid.h"
#include "documents/Yssq.h"
#include "documents/Yszs.h"
#include "documents/Zqjcb.h"
#include "tests/dbgrid/GridByHand.h"
#include "tests/documents/DocumentWorld.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/SqliteFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TDocumentKind {
    const char* Name;
    std::function<void(DocumentWorld&)> Open;
    const char* Table;
    const char* NumberColumn;
    // A stored document, "#" standing for its key, and a row of one of its
    // sub-tables (none for the mid-term check table).
    const char* Stored;
    const char* Child;
    const char* ChildTable;
    // The boxes a new document fills to pass the save checks; the number
    // box is given the number.
    const char* NumberBox;
    std::vector<std::pair<const char*, const char*>> Boxes;
    bool HasPlanCategory;
};

void PrintTo(const TDocumentKind& Kind, std::ostream* Out) {
    *Out << Kind.Name;
}

const TDocumentKind Kinds[] = {
    {"中期检查表",
     [](DocumentWorld& World) { World.Open(frmMain->ActionZqjcb, frmzqjcb); },
     "KORIM_NWZQJCB",
     "VXMBH",
     "insert into KORIM_NWZQJCB(ZQJCBID, NXMLXID, VXMBH, XMMC, DWMC, XMKSN, XMJSN, XMJD, XMFZRWXMGZSJ) "
     "values(#, #, 'L#', '项目#', '单位', '2025', '2026', '3', 12)",
     "",
     "",
     "edt_VXMBH",
     {{"edt_XMMC", "新项目"}, {"edt_DWMC", "测试单位"}, {"edt_XMFZRWXMGZSJ", "12"}},
     false},
    {"验收申请",
     [](DocumentWorld& World) { World.Open(frmMain->ActionYssq, frmyssq); },
     "KORIM_YSSQNB",
     "XMBH",
     "insert into KORIM_YSSQNB(NXMLXID, XMBH, XMMC, JHLBID, SQYSDW, TXDZ, LXR, DHHM, SQYSRQ) "
     "values(#, 'L#', '申请#', 1, '单位', '某路1号', '张三', '12345678', '2024-01-31')",
     "insert into KORIM_SQZYCJDWNB(DWID, NXMLXID, DWMC) values(#, #, '参加单位#')",
     "KORIM_SQZYCJDWNB",
     "edt_XMBH",
     {{"edt_XMMC", "新申请"},
      {"edt_SQYSDW", "测试单位"},
      {"edt_TXDZ", "某路1号"},
      {"edt_LXR", "张三"},
      {"edt_DHHM", "12345678"}},
     true},
    {"验收证书",
     [](DocumentWorld& World) { World.Open(frmMain->ActionYszs, frmyszs); },
     "KORIM_YSZSBNB",
     "XMBH",
     "insert into KORIM_YSZSBNB(NXMLXID, XMBH, XMMC, JHLBID, YSWH, CJDW, ZZYSBM, YSRQ, TBSJ) "
     "values(#, 'L#', '证书#', 1, '验字#号', '参加单位', '科技局', '2024-01-31', '2024-01-31')",
     "insert into KORIM_YSJJZBNB(JJZBID, NXMLXID, ZBMC) values(#, #, '指标#')",
     "KORIM_YSJJZBNB",
     "edt_XMBH",
     {{"edt_YSWH", "验字9号"}, {"edt_XMMC", "新证书"}, {"edt_CJDW", "参加单位"}, {"edt_ZZYSBM", "科技局"}},
     true},
};

std::string WithKey(std::string Sql, int Key) {
    for (size_t at = Sql.find('#'); at != std::string::npos; at = Sql.find('#', at))
        Sql.replace(at, 1, std::to_string(Key));
    return Sql;
}

class DocumentActedOnTest : public DocumentWorld, public ::testing::TestWithParam<TDocumentKind> {
public:
    // Two stored documents, each with a sub-table row; the list shows the
    // newest (key 102) first. New documents draw their keys from 1.
    DocumentActedOnTest() {
        for (const int key : {101, 102}) {
            Data.ADOConnection1->Execute(WithKey(GetParam().Stored, key));
            if (*GetParam().Child) Data.ADOConnection1->Execute(WithKey(GetParam().Child, key));
        }
        GetParam().Open(*this);
    }
    void FillNew(const std::string& Number) {
        Act(Form->DataSetInsert2);
        if (GetParam().HasPlanCategory) Form->ADODataSet1->FieldByName("JHLBID")->SetAsInteger(1);
        Type(GetParam().NumberBox, Number);
        for (const auto& [box, text] : GetParam().Boxes)
            Type(box, text);
    }
    std::vector<std::string> Highlighted() const {
        return gridtest::HighlightedTexts(Form->cvDBGrid1, GetParam().NumberColumn);
    }
    std::vector<std::string> StoredKeys(const std::string& Table) const {
        return Shared("select NXMLXID from " + Table + " order by NXMLXID");
    }
};

TEST_P(DocumentActedOnTest, TheSavedNewDocumentIsWhatExportAndDeleteTake) {
    const std::pair<const char*, std::function<void()>> picks[] = {
        {"the older one clicked", [this] { gridtest::ClickRow(Form->cvDBGrid1, 1); }},
        {"both picked by Ctrl",
         [this] {
             gridtest::ClickRow(Form->cvDBGrid1, 0);
             gridtest::ClickRow(Form->cvDBGrid1, 1, MK_CONTROL);
         }},
    };
    int round = 0;
    for (const auto& [what, pick] : picks) {
        SCOPED_TRACE(what);
        pick();
        const std::string number = "NEW-" + std::to_string(++round);
        FillNew(number);
        Act(Form->DataSetPost2);
        ASSERT_EQ(State(), dsBrowse) << ::testing::PrintToString(BoxTexts());
        const std::string key = Form->CurrentKey();
        EXPECT_EQ(Field(GetParam().NumberColumn), number);
        EXPECT_EQ(Highlighted(), std::vector<std::string>{number});

        Dialogs.Answers = {IDOK};
        Dialogs.Files = {(Program.Folder() / (number + ".zip")).string()};
        Act(Form->ActionOutProject);
        ASSERT_EQ(BoxTexts().back(), "项目导出成功");
        EXPECT_EQ(QueryText(Form->BaseFolder() + "temp/iovoltrane.mdb",
                            std::string("select group_concat(NXMLXID) from ") + GetParam().Table),
                  key);

        Dialogs.Answers = {IDYES};
        Act(Form->DataSetDelete2);
        EXPECT_NE(BoxTexts().back().find(number), std::string::npos) << BoxTexts().back();
        EXPECT_EQ(StoredKeys(GetParam().Table), (std::vector<std::string>{"101", "102"}));
        if (*GetParam().ChildTable) {
            EXPECT_EQ(StoredKeys(GetParam().ChildTable), (std::vector<std::string>{"101", "102"}));
        }
    }

    // The export's walk over the picked rows keeps them picked and leaves
    // the last of them current.
    gridtest::ClickRow(Form->cvDBGrid1, 0);
    gridtest::ClickRow(Form->cvDBGrid1, 1, MK_CONTROL);
    const std::vector<std::string> picked = Highlighted();
    ASSERT_EQ(picked.size(), 2u);
    Dialogs.Answers = {IDOK};
    Dialogs.Files = {(Program.Folder() / "picked.zip").string()};
    Act(Form->ActionOutProject);
    ASSERT_EQ(BoxTexts().back(), "项目导出成功");
    EXPECT_EQ(QueryText(Form->BaseFolder() + "temp/iovoltrane.mdb",
                        std::string("select group_concat(NXMLXID) from (select NXMLXID from ") + GetParam().Table +
                            " order by NXMLXID)"),
              "101,102");
    EXPECT_EQ(Highlighted(), picked);
    EXPECT_EQ(Field(GetParam().NumberColumn), picked.back());
}

// The list opens highlighting the document its pages show; a Ctrl move of
// the list takes that highlight along, so 导出项目 packs and 删除 names the
// document the pages show then. After a click a Ctrl move leaves the
// clicked document highlighted, and it is the one taken.
TEST_P(DocumentActedOnTest, ACtrlMoveTakesTheListsOwnHighlightAlongButNoClickedOne) {
    const std::pair<const char*, Word> moves[] = {{"Ctrl+End", VK_END}, {"Ctrl+Down", VK_DOWN}, {"Ctrl+PgDn", VK_NEXT}};
    int round = 0;
    for (const auto& [move, key] : moves)
        for (const bool click : {false, true}) {
            SCOPED_TRACE(std::string(click ? "a click, then " : "") + move);
            Form->ADODataSet1->Close();
            Form->ADODataSet1->Open();
            ProcessMessages();
            if (click) gridtest::ClickRow(Form->cvDBGrid1, 0);
            const std::string first = Field(GetParam().NumberColumn);
            uitest::Type(Form->cvDBGrid1, key, "", MK_CONTROL);
            const std::string shown = Field(GetParam().NumberColumn);
            ASSERT_NE(shown, first) << "the pages show another document";
            const std::string taken = click ? first : shown;
            EXPECT_EQ(Highlighted(), std::vector<std::string>{taken});

            Dialogs.Files = {(Program.Folder() / ("moved" + std::to_string(++round) + ".zip")).string()};
            Act(Form->ActionOutProject);
            ASSERT_EQ(BoxTexts().back(), "项目导出成功");
            EXPECT_EQ(
                QueryText(Form->BaseFolder() + "temp/iovoltrane.mdb",
                          std::string("select group_concat(") + GetParam().NumberColumn + ") from " + GetParam().Table),
                taken);
            Dialogs.Answers = {IDNO};
            Act(Form->DataSetDelete2);
            const std::string question = BoxTexts().back();
            EXPECT_NE(question.find(taken), std::string::npos) << question;
            EXPECT_EQ(question.find(taken == first ? shown : first), std::string::npos) << question;
        }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DocumentActedOnTest, ::testing::ValuesIn(Kinds));

} // namespace
