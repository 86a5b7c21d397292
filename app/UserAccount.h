// A registered user: the folder below the program folder named by the user's
// code, its database, and the password check every window shares. Codes and
// passwords are compared trimmed.
#pragma once

#include <string>

class TADOConnection;

// The folder that holds one folder per registered user, ending in '/'.
std::string UsersFolder();
// The user's own database file.
std::string UserDatabaseFile(const std::string& UserCode);
// True when Code can name a folder below UsersFolder(): nothing that leads
// elsewhere or hides in a listing.
bool IsFolderName(const std::string& Code);
// True when Database, the file of a user's folder, is still the template as
// a registration copied it: no row in pass or KJJHSB and no application's
// folder beside it, or a copy that never got its bytes (empty). A kill or a
// power cut of an earlier version's registration left such a file; only it
// may a new registration of the code replace. Whatever cannot be read so
// is the database of someone.
bool IsUntouchedTemplateCopy(const std::string& Database);
// True when the pass row of UserCode holds Password, both sides trimmed.
bool UserPasswordMatches(TADOConnection* Connection, const std::string& UserCode, const std::string& Password);
