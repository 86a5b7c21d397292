// The project application's attachments: files named by the id and "@" in
// the application folder and its sub-folders, the task book and the transfer
// files left out. Unlike the shared routines these catch nothing but the
// failures of the files they copy, pack and delete, which they tell; the
// archive is the shared routine's, written whole or not at all.
#include "documents/Request.h"

#include "app/Attachment.h"
#include "app/ImportStaging.h"
#include "app/Main.h"
#include "app/SysPublic.h"
#include "app/WriteFailure.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/Dialogs.h"

#include <functional>

namespace {

const char* const BoxCaption = "提示";

} // namespace

std::optional<std::vector<std::string>> TfrmRequest::ReadAttachments(const std::string& Id) {
    try {
        return SysPublic::AttachmentFiles(ApplicationFolderOf(Id), Id, SysPublic::TAttachmentFolder::Application);
    } catch (const EInOutError& failure) {
        Box(failure.Message(), MB_ICONERROR);
        return std::nullopt;
    }
}

std::vector<std::string> TfrmRequest::TakenAttachments(const std::string& Id) {
    const auto files = ReadAttachments(Id);
    if (files && files->empty()) Box(SysPublic::NoAttachmentsText, MB_ICONERROR);
    return files.value_or(std::vector<std::string>{});
}

void TfrmRequest::ActionOpenAttachmentExecute(TObject*) {
    const std::string id = ListText("KJJHSBID");
    // Without a row there is nothing to work on: an empty id would name the
    // user's own folder, with the user's database in it.
    if (id.empty()) return;
    const std::vector<std::string> files = TakenAttachments(id);
    if (files.empty()) return;
    std::string chosen;
    if (ChooseAttachment(files, chosen)) SysPublic::OpenDocument(chosen);
}

void TfrmRequest::ActionInAttachmentExecute(TObject*) {
    const std::string id = ListText("KJJHSBID");
    if (id.empty()) return;
    TOpenDialog dialog(nullptr);
    dialog.SetFilter("所有文件|*.*");
    dialog.SetOptions(dialog.Options() + ofAllowMultiSelect);
    if (!dialog.Execute()) return;
    // Copied in under the id, such a file would be the task book.
    for (int i = 0; i < dialog.Files()->Count(); ++i)
        if (ExtractFileName(dialog.Files()->Get(i)) == SysPublic::TaskBookName) {
            MessageBox(Handle(),
                       std::string("附件不能与任务书同名：") + SysPublic::TaskBookName + "。任务书请用“导入任务书”导入",
                       BoxCaption, MB_OK | MB_ICONERROR);
            return;
        }
    try {
        const SysPublic::TFolderOwner owner{frmMain->adocon, "KJJHSB", "KJJHSBID"};
        SysPublic::CopyInAttachments(ApplicationFolderOf(id), id, *dialog.Files(), &owner);
    } catch (const EDatabaseRowGone&) {
        TellRowGone("导入附件失败");
        return;
    } catch (const std::exception& failure) {
        // A refusal of the copy in its own words; the database's failures
        // (the check of the row) by their cause in the same words.
        MessageBox(Handle(), ImportFailureText(failure), BoxCaption, MB_OK | WriteFailureIcon(failure));
        return;
    }
    MessageBox(Handle(), "导入附件成功", BoxCaption, MB_OK | MB_ICONINFORMATION);
    RefreshMainMenu();
}

void TfrmRequest::ActionOutAttachmentExecute(TObject*) {
    const std::string id = ListText("KJJHSBID");
    if (id.empty()) return;
    const std::vector<std::string> files = TakenAttachments(id);
    if (files.empty()) return;
    try {
        if (!SysPublic::ExportAttachmentArchive(files, "科技项目附件.zip", [this] {
                return MessageBox(Handle(), "是否覆盖本地同名文件", BoxCaption, MB_YESNO | MB_ICONINFORMATION) == IDYES;
            }))
            return;
    } catch (const std::exception& failure) {
        MessageBox(Handle(), failure.what(), BoxCaption, MB_OK | MB_ICONERROR);
        return;
    }
    MessageBox(Handle(), "导出附件成功", BoxCaption, MB_OK | MB_ICONINFORMATION);
}

void TfrmRequest::ActionDeleteAttachmentExecute(TObject*) {
    const std::string id = ListText("KJJHSBID");
    if (id.empty()) return;
    // What goes is what the question named.
    const auto listed = ReadAttachments(id);
    if (!listed) return;
    const std::vector<std::string>& files = *listed;
    SysPublic::TDocumentFiles named;
    for (const std::string& file : files)
        named.emplace_back(file, ListText("XMMC"));
    const auto box = std::bind_front(&TfrmRequest::Box, this);
    if (!SysPublic::NoneHeldHere(named, box)) return;
    if (!files.empty() && MessageBox(Handle(), SysPublic::DeleteAttachmentsQuestion(ListText("XMMC"), files),
                                     BoxCaption, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    // One the word processor opened meanwhile would come back with its next save.
    if (!SysPublic::FilesFree(named, true, box)) return;
    // One that cannot be deleted does not keep the others; the user is told.
    try {
        if (SysPublic::DeleteFilesDurably(files))
            MessageBox(Handle(), "删除附件成功", BoxCaption, MB_OK | MB_ICONINFORMATION);
        else
            MessageBox(Handle(), SysPublic::UndecidedAttachmentDeleteText, BoxCaption, MB_OK | MB_ICONWARNING);
    } catch (const EInOutError& failure) {
        MessageBox(Handle(), failure.Message(), BoxCaption, MB_OK | MB_ICONERROR);
    }
    RefreshMainMenu();
}
