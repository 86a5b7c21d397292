// A table from outside held to the receiving table's columns: texts bounded
// by the characters the editors let a user type into them, and by bytes, and
// without a NUL, however SQLite's length() counts them; texts of valid UTF-8
// within a window's GBK byte rule; dates as the data layer reads them.
#include "app/ImportedTables.h"

#include "app/DataModule.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SqliteFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const char* const Layout = "create table T (NAME VARCHAR(4), NOTE MEMO, DAY DATETIME)";

// T as a table of no documents, named as a window names it.
TPackageNames TableNames() {
    TPackageNames names;
    names.TableTitle = [](const std::string&) { return std::string("甲表"); };
    names.FieldLabel = [](const std::string&, const std::string& Column) {
        return std::string(Column == "NAME" ? "名称" : Column == "NOTE" ? "备注" : "日期");
    };
    return names;
}

std::string Refused(const std::string& Label) {
    return "导入项目中 甲表的 " + Label + " 不正确，请发送单位修改后重新导出";
}

class ImportedTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunSql(Scratch / "receiving.db", Layout);
        Connection.SetConnectionString(DatabaseConnectionString(Scratch / "receiving.db"));
        Connection.Open();
    }

    // The message CheckImportedTable refuses the file's T with, or "ok".
    std::string Check(const std::string& File, std::span<const TByteLimit> ByteLimits = {}) {
        const auto attached = AttachImportedFile(&Connection, File, "imported", WrongStructureText);
        try {
            CheckImportedTable(&Connection, "imported", "T", TableNames(), "main", ByteLimits);
            return "ok";
        } catch (const EImportRefused& refusal) {
            return refusal.Message();
        }
    }

    TScratchFolder Scratch;
    TADOConnection Connection{nullptr};
};

// A text of 4 characters, the edit's limit for VARCHAR(4), whatever its
// bytes; a memo's line break is one character in its editor.
TEST_F(ImportedTablesTest, TextsAreBoundedByCharactersAsTheEditorsCountThem) {
    const std::string name = Refused("名称");
    const std::string note = Refused("备注");
    const struct {
        const char* What;
        std::string Values; // NAME, NOTE
        std::string Result;
    } cases[] = {
        {"four Chinese characters", "'主管意见', null", "ok"},
        {"five Chinese characters", "'主管部门意见', null", name},
        {"four characters outside the BMP", "'😀😀😀😀', null", "ok"},
        {"a line break counted once", "'ab' || char(13, 10) || 'c', null", "ok"},
        {"a line break and four more", "'abc' || char(13, 10) || 'd', null", name},
        {"a number as its text", "1234, null", "ok"},
        {"a number one digit too long", "12345, null", name},
        {"a memo at its length", "null, replace(printf('%.*c', 65535, 'a'), 'a', '意')", "ok"},
        {"a memo past its length", "null, printf('%.*c', 65536, 'a')", note},
        {"a NUL in a text", "'a' || char(0) || 'b', null", name},
        {"a NUL in a memo", "null, 'a' || char(0)", note},
        // length() counts a lead byte and the continuation bytes after it as one character.
        {"one character of seventeen bytes", "cast(x'c380808080808080808080808080808080' as text), null", name},
        {"a memo's one character of a megabyte",
         "null, cast(x'c3' as text) || replace(printf('%.*c', 1 << 20, 'a'), 'a', cast(x'80' as text))", note},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string file = Scratch / (std::string(c.What) + ".db");
        RunSql(file, std::string(Layout) + "; insert into T (NAME, NOTE) values (" + c.Values + ")");
        EXPECT_EQ(Check(file), c.Result);
    }
}

// What no window can read or save again: a date the data layer does not
// read, a text of no UTF-8, a memo past the GBK bytes its window's rule
// allows (a line break two, however it is stored).
TEST_F(ImportedTablesTest, ValuesAreHeldToWhatTheWindowsReadAndSave) {
    const std::string name = Refused("名称");
    const std::string note = Refused("备注");
    const std::string day = Refused("日期");
    const TByteLimit limits[] = {{"T", "NOTE", 6}, {"OTHER", "NAME", 1}};
    const struct {
        const char* Column;
        std::string Value;
        std::string Result;
    } cases[] = {
        {"DAY", "'2024-02-29 00:00:00'", "ok"},
        {"DAY", "'0001-01-01 00:00:00'", "ok"},
        {"DAY", "'9999-12-31 23:59:59.999'", "ok"},
        {"DAY", "'2024-01-01 10:00'", "ok"},
        {"DAY", "'2024-02-30'", day},
        {"DAY", "'2023-02-29'", day},
        {"DAY", "'2024-04-31'", day},
        {"DAY", "'0000-01-01'", day},
        {"DAY", "'2024-01-01 24:00:00'", day},
        {"DAY", "'2024-01-01 10:00Z'", day},
        {"NAME", "'主管部门'", "ok"},
        {"NAME", "cast(x'61ffc0' as text)", name},
        {"NAME", "cast(x'c0af' as text)", name},   // an overlong "/"
        {"NAME", "cast(x'eda080' as text)", name}, // a surrogate
        {"NOTE", "cast(x'e4b8' as text)", note},   // a character cut short
        {"NOTE", "'主管部'", "ok"},
        {"NOTE", "'主管部门'", note},
        {"NOTE", "'😀😀😀😀😀😀'", "ok"}, // one byte each to the editor
        {"NOTE", "'ab' || char(13, 10) || 'cd'", "ok"},
        {"NOTE", "'ab' || char(10) || 'cde'", note},
        {"NOTE", "'ab' || char(13) || 'cde'", note},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Column) + " = " + c.Value);
        const std::string file = Scratch / "values.db";
        std::filesystem::remove(file);
        RunSql(file, std::string(Layout) + "; insert into T (" + c.Column + ") values (" + c.Value + ")");
        EXPECT_EQ(Check(file, limits), c.Result);
    }
}

// A refused value is named where a clerk finds it: its document by number
// and name (what of them a message can show), a sub-table row's by the key
// it names, the sub-table by its title, the column by its label or, shown by
// no window, by its name.
TEST_F(ImportedTablesTest, ARefusedValueNamesItsDocumentSubTableAndLabel) {
    const std::string layout = "create table D (DKEY INTEGER, NO VARCHAR(8), NAME VARCHAR(60), NOTE VARCHAR(4));"
                               "create table S (SKEY INTEGER, NXMLXID INTEGER, TEXT VARCHAR(4))";
    RunSql(Scratch / "receiving.db", layout);
    TPackageNames names;
    names.Title = "证书";
    names.DocumentTable = "D";
    names.KeyColumn = "DKEY";
    names.NumberColumn = "NO";
    names.NameColumn = "NAME";
    names.TableTitle = [](const std::string& Table) { return Table == "S" ? std::string("人员名单") : Table; };
    names.FieldLabel = [](const std::string&, const std::string& Column) {
        return Column == "TEXT" ? std::string("性别") : std::string();
    };
    const std::string fit = "insert into D values (1, 'ZS-1', '证书一', 'ok'), (2, 'ZS-2', '证书二', 'ok');";
    const struct {
        const char* What;
        std::string Sql;
        const char* Table;
        std::string Place;
    } cases[] = {
        {"a sub-table row of the second document", fit + "insert into S values (1, 1, 'a'), (2, 2, 'abcde')", "S",
         "证书 ZS-2 证书二，人员名单的 性别"},
        {"a sub-table row of no document", fit + "insert into S values (1, 9, 'abcde')", "S", "证书，人员名单的 性别"},
        {"a column no window shows", fit + "update D set NOTE = 'abcde' where DKEY = 2", "D",
         "证书 ZS-2 证书二的 字段 NOTE（窗口中未显示）"},
        {"a name of control characters and a number as a number",
         "insert into D values (1, 7, '证书' || char(10) || '一', 'abcde')", "D",
         "证书 7 证书?一的 字段 NOTE（窗口中未显示）"},
        {"a name too long for a message, and no number",
         "insert into D values (1, null, printf('%.*c', 60, 'a'), 'abcde')", "D",
         "证书 " + std::string(40, 'a') + "…的 字段 NOTE（窗口中未显示）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string file = Scratch / "documents.db";
        std::filesystem::remove(file);
        RunSql(file, layout + ";" + c.Sql);
        const auto attached = AttachImportedFile(&Connection, file, "imported", WrongStructureText);
        try {
            CheckImportedTable(&Connection, "imported", "D", names);
            CheckImportedTable(&Connection, "imported", "S", names);
            ADD_FAILURE() << "taken";
        } catch (const EWrongValue& refusal) {
            EXPECT_EQ(refusal.Place, c.Place);
            EXPECT_EQ(refusal.Message(), "导入项目中 " + c.Place + " 不正确，请发送单位修改后重新导出");
            EXPECT_EQ(ExportRefusedText(refusal), c.Place + " 不正确，请修改后再导出");
        }
    }
}

} // namespace
