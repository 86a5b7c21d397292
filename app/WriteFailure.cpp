// The staging refuses with the texts its imports show; a write of a window
// names the same causes in its own words.
#include "app/WriteFailure.h"

#include "app/ImportStaging.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/SysUtils.h"

#include <string_view>

namespace {

// The cause as a window's write names it after what failed; empty for none.
std::string CauseText(TFailureCause Cause) {
    // Unnamed yields an empty text, so callers fall back to their own words.
    switch (Cause) {
    case TFailureCause::DiskFull:
        return "磁盘空间不足";
    case TFailureCause::DiskError:
        return FileFailureText;
    case TFailureCause::DatabaseBusy:
        return DatabaseInUseText;
    case TFailureCause::RowGone:
        return RowGoneCauseText;
    case TFailureCause::RowChanged:
        return "该记录已被其他程序修改，请取消后重新修改";
    case TFailureCause::Replaced:
        return DatabaseReplacedText;
    case TFailureCause::Unnamed:
        break;
    }
    return {};
}

} // namespace

// Typed data-layer exceptions are checked first. A staging refusal maps to a cause only when its
// what() text equals one of the staging's texts exactly; for example, a refusal carrying
// DatabaseInUseText gives DatabaseBusy. Any other refusal stays Unnamed.
TFailureCause FailureCause(const std::exception& Failure) {
    if (dynamic_cast<const EDatabaseFull*>(&Failure)) return TFailureCause::DiskFull;
    if (dynamic_cast<const EDatabaseBusy*>(&Failure)) return TFailureCause::DatabaseBusy;
    if (dynamic_cast<const EDatabaseIOError*>(&Failure)) return TFailureCause::DiskError;
    if (dynamic_cast<const EDatabaseRowGone*>(&Failure)) return TFailureCause::RowGone;
    if (dynamic_cast<const EDatabaseRowChanged*>(&Failure)) return TFailureCause::RowChanged;
    if (dynamic_cast<const EDatabaseReplaced*>(&Failure)) return TFailureCause::Replaced;
    if (dynamic_cast<const EImportRefused*>(&Failure)) {
        const std::string_view told = Failure.what();
        if (told == DiskFullText) return TFailureCause::DiskFull;
        if (told == FileFailureText) return TFailureCause::DiskError;
        if (told == DatabaseInUseText) return TFailureCause::DatabaseBusy;
    }
    return TFailureCause::Unnamed;
}

bool IsUndecided(const std::exception& Failure) {
    // Both an unsynced commit from the data layer and an undecided import from the staging count.
    return dynamic_cast<const EDatabaseUnsynced*>(&Failure) || dynamic_cast<const EImportUndecided*>(&Failure);
}

std::string ImportFailureText(const std::exception& Failure) {
    // A refusal's own text is returned before any cause lookup, so it never falls through to
    // ImportFailedText.
    if (dynamic_cast<const EImportRefused*>(&Failure)) return Failure.what();
    if (IsUndecided(Failure)) return UndecidedImportText;
    const std::string told = DiskFailureText(Failure);
    return told.empty() ? ImportFailedText : told;
}

std::string DiskFailureText(const std::exception& Failure) {
    const TFailureCause cause = FailureCause(Failure);
    if (cause == TFailureCause::DiskFull) return DiskFullText;
    // RowGone and RowChanged give an empty text here, so in ImportFailureText such a failure
    // becomes ImportFailedText.
    return cause == TFailureCause::RowGone || cause == TFailureCause::RowChanged ? std::string() : CauseText(cause);
}

std::string WriteFailureText(const TWriteWords& Write, const std::exception& Failure) {
    // This is checked before any cause, so a write that may have happened is never reported as
    // failed.
    if (IsUndecided(Failure)) return Write.Undecided;
    const TFailureCause cause = FailureCause(Failure);
    // The replacement text stands alone, without the Failed prefix.
    if (cause == TFailureCause::Replaced) return DatabaseReplacedText;
    const std::string failed = std::string(Write.Failed) + "：";
    // For example, SaveWords with EDatabaseFull gives "保存失败：磁盘空间不足".
    if (const std::string told = CauseText(cause); !told.empty()) return failed + told;
    // A refusal's text is the program's own, in Chinese.
    if (dynamic_cast<const EImportRefused*>(&Failure)) return failed + Failure.what();
    // With no cause and no refusal, Unnamed is used when it is set; SaveWords leaves it unset, so
    // the result is "保存失败" alone.
    return Write.Unnamed ? Write.Unnamed : Write.Failed;
}

std::string TextWithCause(const std::string& Text, const std::exception& Failure) {
    const TFailureCause cause = FailureCause(Failure);
    if (cause == TFailureCause::Replaced) return DatabaseReplacedText;
    const std::string told = CauseText(cause);
    // A named cause goes on its own line after Text; with none, Text is returned unchanged.
    return told.empty() ? Text : Text + "\n" + told;
}

UINT WriteFailureIcon(const std::exception& Failure) {
    return IsUndecided(Failure) ? MB_ICONWARNING : MB_ICONERROR;
}

std::string RowGoneText(const std::string& Failed) {
    return Failed + "：" + RowGoneCauseText;
}

void RereadAfterWrite(const std::function<void()>& Reread) {
    try {
        // Only EDatabaseError is swallowed; any other exception from Reread still reaches the
        // caller.
        Reread();
    } catch (const EDatabaseError&) {
        // The write's own words have told, or tell, what became of it.
    }
}
