// What the user is told of a write that failed, or that may have happened:
// the one place where the data layer's and the import staging's failures
// become the causes a user can act on, in Chinese, in an import's words or
// in those of a window's write. No database's or system's own text reaches
// a box.
#pragma once

#include "platform/ui/MessageBoxCodes.h"

#include <exception>
#include <functional>
#include <string>

// What a failure is told by.
enum class TFailureCause {
    Unnamed,      // nothing a user could act on
    DiskFull,     // 磁盘空间不足
    DiskError,    // 文件I/O错误
    DatabaseBusy, // another program held the database past the busy time
    RowGone,      // another program deleted the row meanwhile
    RowChanged,   // another program changed the row since it was read
    Replaced,     // another copy's data update put a new database in place
};
TFailureCause FailureCause(const std::exception& Failure);

// Whether Failure ended a write that may have happened: its commit is done
// but not known to be on the disk, or whether its rows were committed
// cannot be told now. The window shows what is stored, as after the write.
bool IsUndecided(const std::exception& Failure);

// What an import tells of Failure: a refusal's own text, a full disk, a
// database in use or a disk error as such, an undecided commit as
// UndecidedImportText, anything else as ImportFailedText.
std::string ImportFailureText(const std::exception& Failure);
// What the disk or another program did (DiskFullText, FileFailureText,
// DatabaseInUseText, DatabaseReplacedText), as ImportFailureText tells it;
// empty for any other failure, which a window tells in its own words.
std::string DiskFailureText(const std::exception& Failure);

// A window's write, as the user is told of its failure.
struct TWriteWords {
    const char* Failed;    // what failed: "保存失败"
    const char* Undecided; // the undecided text
    // What is told where no cause is named, if not Failed alone.
    const char* Unnamed = nullptr;
};
inline constexpr const char* UndecidedSaveText = "无法确认数据是否已保存，请重新启动程序后查看";
inline constexpr TWriteWords SaveWords{"保存失败", UndecidedSaveText};
// 新建's write: its key drawn from the id counter.
inline constexpr TWriteWords NewWords{"新建失败", UndecidedSaveText};

// What failed and its cause ("保存失败：磁盘空间不足", "删除失败：文件I/O错误";
// a refusal of the staging with its own text), or Unnamed (else what
// failed alone) where no cause is named; the undecided text for an
// undecided write; for a database another copy replaced, its own text
// (DatabaseReplacedText), which says what to do whatever was refused.
std::string WriteFailureText(const TWriteWords& Write, const std::exception& Failure);
// Text, what the window says failed, and on a line of its own the cause of
// Failure where one is named: "注册失败，请再次注册：用户数据库无法建立\n磁盘空间不足";
// for a database another copy replaced, DatabaseReplacedText alone.
std::string TextWithCause(const std::string& Text, const std::exception& Failure);
// The icon of its box: a warning for an undecided write, an error otherwise.
UINT WriteFailureIcon(const std::exception& Failure);
// Why a write on a document or an application that another program
// deleted failed, and what it tells: what failed, then why
// ("导入附件失败：该记录已被其他程序删除").
inline constexpr const char* RowGoneCauseText = "该记录已被其他程序删除";
std::string RowGoneText(const std::string& Failed);

// Runs Reread, a window's reading again of what a write left (a list's
// requery), after the write, which tells how it ended in its own words:
// a read that fails then, the disk failing on, adds no words of the
// database's, and the window keeps what it showed.
void RereadAfterWrite(const std::function<void()>& Reread);
