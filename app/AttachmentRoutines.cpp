// The attachment routines of the shared-database documents: files copied into
// the document's own folder, picked in the chooser, packed into a zip and
// deleted; and the rule that tells a project application's attachments from
// its task book and transfer files.
#include "app/SysPublic.h"

#include "app/Attachment.h"
#include "app/DataModule.h"
#include "app/DeletedRows.h"
#include "app/ImportStaging.h"
#include "app/PackagedFiles.h"
#include "app/WriteFailure.h"
#include "platform/data/ADODB.h"
#include "platform/office/Word.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/Dialogs.h"

#include <functional>
#include <optional>
#include <set>

namespace SysPublic {

namespace {

std::string AttachmentFolder(const std::string& BaseFolder, const std::string& Key) {
    return IncludeTrailingPathDelimiter(BaseFolder) + Key;
}

// Runs one operation for a non-empty key; any failure is told with Prefix.
void RunForKey(const std::string& Key, const std::string& Prefix, const std::function<void()>& Operation) {
    if (Key.empty()) return;
    try {
        Operation();
    } catch (const std::exception& failure) {
        ShowMsg(nullptr, Prefix + "\r\n" + failure.what(), 3);
    }
}

// The files opening and packing take of the attachment folder; with none,
// the user is told so.
std::vector<std::string> TakenAttachments(const std::string& BaseFolder, const std::string& Key) {
    std::vector<std::string> files = WithoutLinkedFolders(DocumentAttachmentFiles(BaseFolder, Key));
    if (files.empty()) ShowMsg(nullptr, NoAttachmentsText, 3);
    return files;
}

} // namespace

std::vector<std::string> DocumentAttachmentFiles(const std::string& BaseFolder, const std::string& Key) {
    return FilesBelow(AttachmentFolder(BaseFolder, Key));
}

void CopyInAttachments(const std::string& Folder, const std::string& Key, const TStrings& Files,
                       const TFolderOwner* Owner) {
    // A package would carry such a name, and every import refuse the package.
    for (int i = 0; i < Files.Count(); ++i)
        if (const std::string name = ExtractFileName(Files.Get(i)); !IsPlainFileName(name))
            throw EImportRefused(UnplainNameText + VisibleFileName(name));
    const std::string folder = ExcludeTrailingPathDelimiter(Folder);
    TImportStaging staging(ExtractFilePath(folder));
    staging.EnsureFolder(folder);
    std::set<std::string> names;
    for (int i = 0; i < Files.Count(); ++i) {
        const std::string name = FittingFileName(folder, Key + "@" + ExtractFileName(Files.Get(i)), names);
        names.insert(name);
        staging.StageCopy(Files.Get(i), folder + PathDelim + name);
    }
    std::optional<TTransactionGuard> transaction;
    if (Owner) {
        transaction.emplace(Owner->Connection);
        if (!RowStored(Owner->Connection, Owner->Table, Owner->KeyColumn, Key))
            throw EDatabaseRowGone("The row " + Key + " of " + Owner->Table + " is gone");
    }
    staging.Place();
    if (transaction) transaction->Commit();
    staging.Keep();
}

Integer NewDocumentKey(const std::string& BaseFolder, const std::string& TableName, const std::string& KeyColumn) {
    return NewDocumentKeys(BaseFolder, TableName, KeyColumn, 1).front();
}

std::vector<Integer> NewDocumentKeys(const std::string& BaseFolder, const std::string& TableName,
                                     const std::string& KeyColumn, Integer Count) {
    // The keys the rows of TableName hold in [first, last], as their own key
    // or their folder's: one query for a whole import's draw.
    const auto inRange = [&TableName](const std::string& Column) {
        return "select " + SQLQuotedName(Column) + " from " + SQLQuotedName(TableName) + " where " +
               SQLQuotedName(Column) + " between :first and :last";
    };
    TADOQuery held(nullptr);
    held.SetConnection(DM->ADOConnection1);
    held.SQL()->SetText(inRange(KeyColumn) + " union " + inRange("NXMLXID"));
    std::vector<Integer> keys;
    while (Integer(keys.size()) < Count) {
        const Integer wanted = Count - Integer(keys.size());
        const Integer first = DM->GetMaxIDs(TableName, wanted);
        held.Close();
        held.Parameters()->ParamByName("first")->SetValue(first);
        held.Parameters()->ParamByName("last")->SetValue(first + (wanted - 1));
        std::set<Int64> stored;
        for (held.Open(); !held.Eof(); held.Next())
            stored.insert(held.Fields()[0]->Value().AsInt64());
        for (Integer i = 0; i < wanted; ++i)
            if (!stored.count(first + i) && !PathExists(AttachmentFolder(BaseFolder, IntToStr(first + i))))
                keys.push_back(first + i);
    }
    return keys;
}

bool ImportAttachment(const std::string& BaseFolder, const std::string& Key, const TFolderOwner* Owner) {
    bool stored = true;
    RunForKey(Key, "导入附件出错：", [&] {
        TOpenDialog dialog(nullptr);
        dialog.SetFilter("所有文件|*.*");
        dialog.SetOptions(dialog.Options() + ofAllowMultiSelect);
        if (!dialog.Execute()) return;
        try {
            CopyInAttachments(AttachmentFolder(BaseFolder, Key), Key, *dialog.Files(), Owner);
        } catch (const EDatabaseRowGone&) {
            stored = false;
            ShowMsg(nullptr, RowGoneText("导入附件失败"), 3);
            return;
        }
        ShowMsg(nullptr, "导入附件成功", 1);
    });
    return stored;
}

void OpenAttachment(const std::string& BaseFolder, const std::string& Key) {
    RunForKey(Key, "打开附件出错：", [&] {
        const std::vector<std::string> files = TakenAttachments(BaseFolder, Key);
        if (files.empty()) return;
        std::string chosen;
        if (ChooseAttachment(files, chosen)) OpenDocument(chosen);
    });
}

bool ExportAttachmentArchive(const std::vector<std::string>& Files, const std::string& ProposedName,
                             const std::function<bool()>& ReplaceWanted) {
    for (const std::string& file : Files)
        CheckPackable(file);
    TSaveDialog dialog(nullptr);
    dialog.SetFileName(ProposedName);
    dialog.SetFilter("压缩文件|*.zip");
    if (!dialog.Execute()) return false;
    const std::string archive = dialog.FileName();
    if (FileExists(archive) && !ReplaceWanted()) return false;
    WriteWholeArchive(archive, Files);
    return true;
}

void ExportAttachments(const std::string& BaseFolder, const std::string& Key) {
    RunForKey(Key, "导出附件出错：", [&] {
        const std::vector<std::string> files = TakenAttachments(BaseFolder, Key);
        if (!files.empty() &&
            ExportAttachmentArchive(files, "项目附件.zip", [] { return Confirm("是否覆盖本地同名文件", false); }))
            ShowMsg(nullptr, "导出附件成功", 1);
    });
}

void DeleteAttachments(const std::string& BaseFolder, const std::string& Key) {
    RunForKey(Key, "删除附件出错：", [&] {
        const std::string folder = AttachmentFolder(BaseFolder, Key);
        if (!DeleteFilesDurably(FilesBelow(folder))) throw EInOutError(FileFailureText);
        if (DirectoryExists(folder) && (!DeleteFolder(folder) || !SyncFolder(BaseFolder)))
            throw EInOutError(FileFailureText);
        ShowMsg(nullptr, "删除附件成功", 1);
    });
}

bool DeleteFilesDurably(const std::vector<std::string>& Files) {
    bool deleted = true;
    std::set<std::string> folders;
    for (const std::string& file : Files) {
        deleted = DeleteFile(file) && deleted;
        folders.insert(ExtractFileDir(file));
    }
    for (const std::string& folder : folders)
        deleted = SyncFolder(folder) && deleted;
    return deleted;
}

std::string TaskBookFileName(const std::string& Key) {
    return Key + "@" + TaskBookName;
}

std::vector<std::string> AttachmentFiles(const std::string& Folder, const std::string& Key) {
    const std::string taskBook = TaskBookFileName(Key);
    std::vector<std::string> attachments;
    for (const std::string& file : FilesBelow(Folder)) {
        const std::string name = ExtractFileName(file);
        // The word processor's lock beside an open task book or attachment
        // is its own, and goes with the document.
        if (name != taskBook && name != "iodata.ldb" && name != "iodata.mdb" && !IsWordProcessorLock(name))
            attachments.push_back(file);
    }
    return attachments;
}

std::string DeleteAttachmentsQuestion(const std::string& Name, const std::vector<std::string>& Files) {
    constexpr size_t NamedFiles = 10;
    std::string text = "即将删除" + (Name.empty() ? std::string("该记录") : "“" + Name + "”") + "的全部附件（共 " +
                       std::to_string(Files.size()) + " 个文件）：";
    for (size_t i = 0; i < Files.size() && i < NamedFiles; ++i)
        text += "\r\n" + VisibleFileName(ExtractFileName(Files[i]));
    if (Files.size() > NamedFiles) text += "\r\n……另有 " + std::to_string(Files.size() - NamedFiles) + " 个文件";
    return text + "\r\n删除后不能恢复，确认吗？";
}

bool HasAttachmentFiles(const std::string& Folder, const std::string& Key) {
    return !WithoutLinkedFolders(AttachmentFiles(Folder, Key)).empty();
}

} // namespace SysPublic
