// Rows deleted together with the folders their keys name, as one: each
// folder is moved aside into a work folder of the import staging,
// journalled, before the rows' delete is committed, and removed after it. A
// kill, a power cut or a disk error at any moment leaves the rows with their
// folders, or neither: the start finishes a removal that was cut short.
#pragma once

#include "app/WriteFailure.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

#include <functional>
#include <string>
#include <vector>

class TADOConnection;

// The rows of Table whose Column holds one of Keys.
struct TDeletedRows {
    std::string Table;
    std::string Column;
    std::vector<Int64> Keys;
};

// Shown while a delete runs.
inline constexpr const char* DeletingText = "正在删除，请稍候。。。";
// Whether the rows were deleted cannot be told now; the next start puts the
// folders right by the rows.
inline constexpr const char* UndecidedDeleteText = "无法确认数据是否已删除，请重新启动程序后查看";
inline constexpr TWriteWords DeleteWords{"删除失败", UndecidedDeleteText};

// Deletes Rows, table by table in their order, in one transaction of
// Connection, and BaseFolder + key for each key of Named (where such a
// folder is), whose rows are the ones that name those folders. Raises with
// everything as before when the rows or a folder cannot go (a folder's
// failure as EImportRefused: FileFailureText or DiskFullText), told in the
// delete's words by WriteFailureText(DeleteWords, ...), or
// EImportUndecided (UndecidedDeleteText) when the commit failed in a way the
// rows cannot tell yet, or is done but not known to be on the disk. Once it
// returns the delete is committed, though a folder that could not be removed
// at once waits for the next start.
void DeleteRowsAndFolders(TADOConnection* Connection, const std::vector<TDeletedRows>& Rows,
                          const std::string& BaseFolder, const TDeletedRows& Named);

// Whether Table holds a row whose Column is Key.
bool RowStored(TADOConnection* Connection, const std::string& Table, const std::string& Column, const Variant& Key);

// What a new document stored under Key before it was ever saved: the rows of
// ChildTables whose Column holds Key, and the folder BaseFolder + Key,
// deleted as DeleteRowsAndFolders deletes them, raising as it does. Its own
// row never was, so one of those rows witnesses the folder's removal, or,
// with none of them, OwnTable, where no row holds Key. Touches nothing when
// nothing is stored there, or when OwnTable holds a row of Key: then what
// is stored under it is that document's (another program stored it there
// since the key was drawn). Before a folder goes, MayRemove is asked about it;
// false leaves everything as it is and answers false.
bool DeleteUnsavedDocument(TADOConnection* Connection, const std::vector<std::string>& ChildTables,
                           const std::string& OwnTable, const std::string& Column, Int64 Key,
                           const std::string& BaseFolder,
                           const std::function<bool(const std::string& Folder)>& MayRemove = {});
