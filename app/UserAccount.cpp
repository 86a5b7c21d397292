/*
 * Finds each user's folder and database below the program folder, screens a user code before it
 * names a folder, tells an abandoned template copy from a database in use, and checks a password
 * against the pass table. IsUntouchedTemplateCopy checks the file, then the folder listing, then
 * the file size, and only then opens the database read-only; any failure along the way counts as a
 * database in use.
 */
#include "app/UserAccount.h"

#include "app/ApplicationFolder.h"
#include "app/DataModule.h"
#include "app/ImportStaging.h"
#include "app/PackagedFiles.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

#include <filesystem>

std::string UsersFolder() {
    return ApplicationFolder() + "user/";
}

std::string UserDatabaseFile(const std::string& UserCode) {
    // For code "abc" this gives ApplicationFolder() + "user/abc/maindata.mdb".
    return UsersFolder() + UserCode + "/maindata.mdb";
}

bool IsFolderName(const std::string& Code) {
    if (Code.find('/') != std::string::npos || Code.find('\\') != std::string::npos) return false;
    // Any code containing "..", such as "a..b", is refused, not only the parent-folder name
    // itself.
    if (Code == "." || Code.find("..") != std::string::npos) return false;
    for (unsigned char c : Code)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

bool IsUntouchedTemplateCopy(const std::string& Database) {
    namespace fs = std::filesystem;
    std::error_code error;
    // A missing file is never reported as a replaceable copy.
    if (!FileExists(Database)) return false;
    // The imports' and the exports' work folders are no application's.
    for (fs::directory_iterator entry(ExtractFilePath(Database), error), end; !error && entry != end;
         entry.increment(error))
        if (const std::string name = entry->path().filename().string();
            entry->is_directory(error) && name != ImportWorkRoot && name != ExportWorkFolder)
            return false;
    // A listing that failed partway could not be checked, so the file is treated as someone's.
    if (error) return false;
    // An empty file counts as untouched only when its size was read without error.
    if (fs::file_size(Database, error) == 0) return !error;
    try {
        TADOConnection connection(nullptr);
        connection.SetConnectionString(DatabaseConnectionString(Database));
        connection.SetMode(cmRead);
        TADOQuery rows(nullptr);
        rows.SetConnection(&connection);
        // One row holding the sum of both counts, so it is zero only when both tables are empty.
        rows.SQL()->SetText("select (select count(*) from pass) + (select count(*) from KJJHSB)");
        rows.Open();
        return rows.Fields()[0]->AsInteger() == 0;
    } catch (const std::exception&) {
        // A file that cannot be opened or queried as a database is not treated as a template.
        return false;
    }
}

bool UserPasswordMatches(TADOConnection* Connection, const std::string& UserCode, const std::string& Password) {
    TADOQuery query(nullptr);
    query.SetConnection(Connection);
    // The stored password is trimmed in SQL and the given one in code, so stored "abc  " matches "
    // abc".
    query.SQL()->SetText("select username from pass where username=:username and trim(passone)=:passone");
    query.Parameters()->ParamByName("username")->SetValue(UserCode);
    query.Parameters()->ParamByName("passone")->SetValue(Trim(Password));
    query.Open();
    return !query.IsEmpty();
}
