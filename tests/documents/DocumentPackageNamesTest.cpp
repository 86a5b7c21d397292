// A value no import takes is refused where a clerk finds it, by the export
// that would send it and by the import that receives it alike: the document
// by its window's title, its number and its name, a sub-table by the title
// its document's window gives it, a field by the label its box shows.
#include "documents/Yssq.h"
#include "documents/Yszs.h"
#include "documents/Zqjcb.h"
#include "tests/app/BuiltProgramFolder.h"
#include "tests/documents/DocumentWorld.h"
#include "tests/support/FileContents.h"
#include "tests/support/HandMadeZip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TRefusedValue {
    int Kind;
    std::string Sql; // the document and the value, in the shared database or a transfer file alike
    std::string Place;
};

std::string Chinese(int Count) {
    return "replace(printf('%.*c', " + std::to_string(Count) + ", 'a'), 'a', '验')";
}

const std::string MidTerm =
    "insert into KORIM_NWZQJCB (ZQJCBID, NXMLXID, VXMBH, XMMC) values (1, 1, 'ZQ-1', '中期一');";
const std::string Application = "insert into KORIM_YSSQNB (NXMLXID, XMBH, XMMC) values (1, 'YS-1', '申请一');";
const std::string Certificate = "insert into KORIM_YSZSBNB (NXMLXID, XMBH, XMMC) values (1, 'ZS-1', '证书一');";

const TRefusedValue RefusedValues[] = {
    {1, MidTerm + "update KORIM_NWZQJCB set WTJJJFA = " + Chinese(301),
     "中期检查表 ZQ-1 中期一的 六、项目实施中存在的主要问题及解决方案"},
    {1, MidTerm + "update KORIM_NWZQJCB set ZCYS = 1.23456", "中期检查表 ZQ-1 中期一的 预算总额（按合同）的自筹"},
    {1, MidTerm + "update KORIM_NWZQJCB set XMJSN = '20261'", "中期检查表 ZQ-1 中期一的 起止年限"},
    {2, Application + "update KORIM_YSSQNB set SQYSRQ = '2024-02-30'", "验收申请表 YS-1 申请一的 申请日期"},
    {2, Application + "insert into KORIM_SQJJZBNB (JJZBID, NXMLXID, HTZB) values (1, 1, " + Chinese(101) + ")",
     "验收申请表 YS-1 申请一，申请经济指标完成情况的 合同指标"},
    {3, Certificate + "insert into KORIM_YSXMRYBNB (RYID, NXMLXID, XM, XB) values (1, 1, '甲', '男性别')",
     "验收证书 ZS-1 证书一，项目主要参加人员名单的 性别"},
    {3, Certificate + "insert into KORIM_YSXMRYBNB (RYID, NXMLXID, XM, GZRW) values (1, 1, '甲', " + Chinese(201) + ")",
     "验收证书 ZS-1 证书一，项目主要参加人员名单的 承担主要的研究任务"},
    {3,
     Certificate + "insert into KORIM_YSWYHRYBNB (RYID, NXMLXID, XM, ZWZC) values (1, 1, '乙', " + Chinese(101) + ")",
     "验收证书 ZS-1 证书一，验收委员会名单的 职务职称"},
    {3, Certificate + "update KORIM_YSZSBNB set XMFZRXB1 = '男性别'", "验收证书 ZS-1 证书一的 第一位的性别"},
    {3, Certificate + "update KORIM_YSZSBNB set YSYJ = cast(x'e4b8' as text)", "验收证书 ZS-1 证书一的 三、验收意见"},
    {3, Certificate + "update KORIM_YSZSBNB set ZGBMYJ = " + Chinese(201),
     "验收证书 ZS-1 证书一的 字段 ZGBMYJ（窗口中未显示）"},
};

class DocumentPackageNamesTest : public DocumentWorld, public ::testing::Test {
public:
    void OpenKind(int Kind) {
        switch (Kind) {
        case 1:
            Open(frmMain->ActionZqjcb, frmzqjcb);
            break;
        case 2:
            Open(frmMain->ActionYssq, frmyssq);
            break;
        default:
            Open(frmMain->ActionYszs, frmyszs);
        }
    }
    void CloseKind() {
        delete Form;
        Form = nullptr;
        Forget();
        ProcessMessages();
    }
    // The last box of Action, the file dialog answered with File.
    std::string Told(TAction* Action, const std::string& File) {
        Dialogs.Answers = {IDOK};
        Dialogs.Files = {File};
        Act(Action);
        return BoxTexts().back();
    }
};

} // namespace

TEST_F(DocumentPackageNamesTest, ARefusedValueIsNamedWhereTheWindowsShowIt) {
    const std::string package = (Program.Folder() / "refused.zip").string();
    for (const TRefusedValue& c : RefusedValues) {
        SCOPED_TRACE(c.Sql);
        Data.ADOConnection1->Execute(c.Sql);
        OpenKind(c.Kind);
        EXPECT_EQ(Told(Form->ActionOutAllProject, package), "项目导出出错：\r\n" + c.Place + " 不正确，请修改后再导出");
        EXPECT_FALSE(std::filesystem::exists(package));
        for (const char* table : Form->Layout().ChildTables)
            Data.ADOConnection1->Execute(std::string("delete from ") + table);
        Data.ADOConnection1->Execute(std::string("delete from ") + Form->Layout().MainTable);

        WriteFileContents(package, HandMadePackage(BuiltProgramFolder() + "iovoltrane.mdb", c.Sql, {}));
        EXPECT_EQ(Told(Form->ActionInProject, package),
                  "项目导入出错：\r\n导入项目中 " + c.Place + " 不正确，请发送单位修改后重新导出");
        EXPECT_EQ(Shared(std::string("select count(*) from ") + Form->Layout().MainTable),
                  std::vector<std::string>{"0"});
        std::filesystem::remove(package);
        CloseKind();
    }
}
