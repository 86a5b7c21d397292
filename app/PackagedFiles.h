// The files a transfer package carries for its documents: what an import
// takes from it and nothing else, each under a name of its own, so that
// every package this program writes imports whole. A package, like every
// archive this program writes, is written whole or not at all: one that
// would lack a file is never left behind.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// The folder, below a document kind's folder or a user's, where an export
// fills its transfer file before packing it.
inline constexpr const char* ExportWorkFolder = "temp";

// A file a package should carry that does not go in: this text, then the file.
inline constexpr const char* UnpackedFileText = "无法读取文件，未能导出：";
// One named so that no import would take it (IsPlainFileName), put there by
// hand: this text, then the file.
inline constexpr const char* UnplainExportText = "文件名含有控制字符或无法识别的字符，未能导出：";

// A file an export could not write, or whose place it could not make
// durable: this text, then the file.
inline constexpr const char* UnwrittenFileText = "写入文件出错，未能导出：";
inline constexpr const char* DiskFullExportText = "磁盘空间不足，未能导出：";
// Raises EInOutError: DiskFullExportText when Error (an errno value) says
// the disk is full, else UnwrittenFileText; each followed by File.
[[noreturn]] void ExportWriteFailed(const std::string& File, int Error);

// Raises EInOutError (UnpackedFileText) unless File is a plain file that
// can be read.
void CheckPackable(const std::string& File);

// Zips Files flat, each under its own name or the one EntryNames gives it,
// into a new archive that takes Archive's place (a file there is replaced
// only then) and is on the disk, file and folder, when this returns. What an
// earlier run that was killed left beside it under the writers' temporary
// names goes first, unless another run writes into that folder. Raises
// EInOutError: UnpackedFileText when one of the files does not go in whole
// (it vanished or became unreadable meanwhile, or the disk would not read
// it), ExportWriteFailed's texts when the archive cannot be written;
// Archive is then as it was (or, when only the folder's sync failed,
// already the new archive).
void WriteWholeArchive(const std::string& Archive, const std::vector<std::string>& Files,
                       const std::map<std::string, std::string>& EntryNames = {});
// Copies Source over Target as WriteWholeArchive writes an archive: whole
// and on the disk when this returns true, its folder synced through the
// handle opened before the copy, with what a killed copy to Target left
// there gone first. False when it failed, errno telling why: Target is then
// as it was (or, when only the folder's sync failed, already the copy).
bool CopyWholeFile(const std::string& Source, const std::string& Target);

class TPackagedFiles {
public:
    // Adds the files of Folder and its sub-folders that are named Key + "@"
    // and a name of their own. Others (the word processor's lock file, a
    // file put there by hand, a transfer database) no import would place;
    // a link to a folder is passed over, as what lies behind it is not the
    // document's. A package is flat: a file whose name an earlier one has
    // (from a sub-folder; the folder's own files come first) goes in with
    // "~2", "~3", ... before its extension. Raises EInOutError
    // (UnpackedFileText) for one that is no file that can be read (a
    // dangling link, a pipe, a file the user may not read),
    // UnplainExportText for one whose name no import takes.
    void Add(const std::string& Folder, const std::string& Key);
    // Writes the files added and then TransferFile into Package, whole
    // (WriteWholeArchive).
    void Write(const std::string& Package, const std::string& TransferFile) const;

private:
    std::vector<std::string> FFiles;
    std::set<std::string> FNames;
    std::map<std::string, std::string> FRenamed; // file -> entry name
};
