// The staging refuses with the texts its imports show; a write of a window
// names the same causes in its own words.
#include "app/WriteFailure.h"

#include "app/ImportStaging.h"
#include "platform/rtl/SysUtils.h"

#include <string_view>

TFailureCause FailureCause(const std::exception& Failure) {
    if (dynamic_cast<const EDatabaseFull*>(&Failure)) return TFailureCause::DiskFull;
    if (dynamic_cast<const EDatabaseBusy*>(&Failure)) return TFailureCause::DatabaseBusy;
    if (dynamic_cast<const EDatabaseIOError*>(&Failure)) return TFailureCause::DiskError;
    if (dynamic_cast<const EDatabaseRowGone*>(&Failure)) return TFailureCause::RowGone;
    if (dynamic_cast<const EImportRefused*>(&Failure)) {
        const std::string_view told = Failure.what();
        if (told == DiskFullText) return TFailureCause::DiskFull;
        if (told == FileFailureText) return TFailureCause::DiskError;
        if (told == DatabaseInUseText) return TFailureCause::DatabaseBusy;
    }
    return TFailureCause::Unnamed;
}

bool IsUndecided(const std::exception& Failure) {
    return dynamic_cast<const EDatabaseUnsynced*>(&Failure) || dynamic_cast<const EImportUndecided*>(&Failure);
}

std::string WriteFailureText(const TWriteWords& Write, const std::exception& Failure) {
    if (IsUndecided(Failure)) return Write.Undecided;
    const std::string failed = std::string(Write.Failed) + "：";
    switch (FailureCause(Failure)) {
    case TFailureCause::DiskFull:
        return failed + "磁盘空间不足";
    case TFailureCause::DiskError:
        return failed + FileFailureText;
    case TFailureCause::DatabaseBusy:
        return failed + DatabaseInUseText;
    case TFailureCause::RowGone:
        return failed + "该记录已被其他程序删除";
    case TFailureCause::Unnamed:
        break;
    }
    // A refusal's text is the program's own, in Chinese.
    if (dynamic_cast<const EImportRefused*>(&Failure)) return failed + Failure.what();
    return Write.Failed;
}

UINT WriteFailureIcon(const std::exception& Failure) {
    return IsUndecided(Failure) ? MB_ICONWARNING : MB_ICONERROR;
}
