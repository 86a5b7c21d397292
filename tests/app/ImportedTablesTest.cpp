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
            CheckImportedTable(&Connection, "imported", "T", "main", ByteLimits);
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
    const std::string name = WrongValueText("T", "NAME");
    const std::string note = WrongValueText("T", "NOTE");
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
    const std::string name = WrongValueText("T", "NAME");
    const std::string note = WrongValueText("T", "NOTE");
    const std::string day = WrongValueText("T", "DAY");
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

} // namespace
