// What a window tells of a failed write, from each failure the data layer and
// the import staging raise: what failed and its cause, the undecided text of
// the write for one that may have happened, never the database's own words.
#include "app/WriteFailure.h"
#include "app/DeletedRows.h"
#include "app/ImportStaging.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(WriteFailureTest, EachFailureIsToldByItsCauseInTheWordsOfItsWrite) {
    const struct {
        const char* Failure;
        std::function<void()> Raise;
        TWriteWords Write;
        const char* Told;
        UINT Icon;
    } cases[] = {
        {"a full disk", [] { throw EDatabaseFull("database or disk is full"); }, SaveWords, "保存失败：磁盘空间不足",
         MB_ICONERROR},
        {"a disk error", [] { throw EDatabaseIOError("disk I/O error"); }, SaveWords, "保存失败：文件I/O错误",
         MB_ICONERROR},
        {"a database held past the busy time", [] { throw EDatabaseBusy("database is locked"); }, DeleteWords,
         "删除失败：数据库正被另一程序使用，请稍后再试", MB_ICONERROR},
        {"a row another program deleted", [] { throw EDatabaseRowGone("Row cannot be located"); }, SaveWords,
         "保存失败：该记录已被其他程序删除", MB_ICONERROR},
        {"a folder the staging could not move", [] { throw EImportRefused(FileFailureText); }, DeleteWords,
         "删除失败：文件I/O错误", MB_ICONERROR},
        {"a full disk under the staging", [] { throw EImportRefused(DiskFullText); }, DeleteWords,
         "删除失败：磁盘空间不足", MB_ICONERROR},
        {"a refusal of the staging's own", [] { throw EImportRefused(OtherImportText); }, DeleteWords,
         "删除失败：另一项导入正在进行，请等它完成后再导入", MB_ICONERROR},
        {"a cause no user can act on", [] { throw EDatabaseError("no such table: KORIM_SQJSZBNB"); }, SaveWords,
         "保存失败", MB_ICONERROR},
        {"a cause no user can act on, where the write has words for it",
         [] { throw EDatabaseError("no such table: KJJHSB"); },
         TWriteWords{"保存失败", UndecidedSaveText, "数据更新失败"}, "数据更新失败", MB_ICONERROR},
        {"a commit whose folder would not sync", [] { throw EDatabaseUnsynced("The commit is done"); }, SaveWords,
         UndecidedSaveText, MB_ICONWARNING},
        {"a delete whose rows cannot be asked", [] { throw EImportUndecided(UndecidedDeleteText); }, DeleteWords,
         UndecidedDeleteText, MB_ICONWARNING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Failure);
        try {
            c.Raise();
        } catch (const std::exception& failure) {
            EXPECT_EQ(WriteFailureText(c.Write, failure), c.Told);
            EXPECT_EQ(WriteFailureIcon(failure), c.Icon);
            EXPECT_EQ(IsUndecided(failure), c.Icon == MB_ICONWARNING);
        }
    }
}

// The imports name the same causes in their own words; a commit that is
// done but not known to be on the disk is undecided, never failed.
TEST(WriteFailureTest, AnImportNamesTheSameCausesAsItAlwaysDid) {
    EXPECT_EQ(ImportFailureText(EDatabaseFull("database or disk is full")), DiskFullText);
    EXPECT_EQ(ImportFailureText(EDatabaseBusy("database is locked")), DatabaseInUseText);
    EXPECT_EQ(ImportFailureText(EDatabaseIOError("disk I/O error")), FileFailureText);
    EXPECT_EQ(ImportFailureText(EDatabaseError("constraint failed")), ImportFailedText);
    EXPECT_EQ(ImportFailureText(EImportUndecided(UndecidedImportText)), UndecidedImportText);
    EXPECT_EQ(ImportFailureText(EDatabaseUnsynced("The commit is done")), UndecidedImportText);
    EXPECT_EQ(DiskFailureText(EImportRefused(OtherImportText)), "");
}

} // namespace
