// The windows are made as after a login (docpackages does the same); the
// fingerprint covers only what an import may touch, so it stays cheap.
#include "tools/fuzz/packagefuzz/FuzzInstallation.h"

#include "app/DataModule.h"
#include "app/ImportedTables.h"
#include "app/Main.h"
#include "app/Startup.h"
#include "documents/DocumentWindow.h"
#include "documents/Request.h"
#include "documents/RequestFields.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageBoxCodes.h"
#include "tests/support/HandMadeZip.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Used both as the user folder's name and as the row inserted into pass at start-up.
const char* const User = "fuzz";
// The folders under the program folder that Fingerprint reads and Clear empties.
const char* const DocumentFolders[] = {"zqjcb", "yssq", "yszs"};
// These tables live on DM's connection; they are checked after an accepted import and emptied by
// Clear. KJJHSB is handled separately, on frmMain->adocon.
const char* const SharedTables[] = {"KORIM_NWZQJCB",   "KORIM_YSSQNB",     "KORIM_SQJJZBNB",   "KORIM_SQJSHZBNB",
                                    "KORIM_SQJSZBNB",  "KORIM_SQZYCJDWNB", "KORIM_YSZSBNB",    "KORIM_YSJJZBNB",
                                    "KORIM_YSJSHZBNB", "KORIM_YSJSZBNB",   "KORIM_YSWYHRYBNB", "KORIM_YSXMRYBNB",
                                    "SYS_MaxID"};

// Returns the whole file as raw bytes, or an empty string when the file cannot be opened.
std::string Contents(const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A missing path adds nothing to the print. A file adds its path and bytes; a folder adds each
// entry below it, with folders marked by a trailing "/". A file or folder appearing or changing
// therefore changes the print.
void Append(std::string& Print, const fs::path& Path) {
    std::error_code error;
    if (!fs::exists(Path, error)) return;
    if (!fs::is_directory(Path, error)) {
        Print += Path.string() + "\n" + Contents(Path) + "\n";
        return;
    }
    for (const auto& entry : fs::recursive_directory_iterator(Path)) {
        Print.append(entry.path().string());
        if (entry.is_directory())
            Print.append("/\n");
        else
            Print.append("\n").append(Contents(entry.path())).append("\n");
    }
}

// A count the database makes of Table's rows.
int CountOf(TADOConnection* Connection, const std::string& Table, const std::string& Condition) {
    // Counts the rows of Table that match Condition, as computed by the database.
    TADOQuery query(nullptr);
    query.SetConnection(Connection);
    query.SQL()->SetText("select count(*) from " + Table + " where " + Condition);
    query.Open();
    return query.Fields()[0]->AsInteger();
}

// The first value of Table that no window could have saved or cannot read,
// as "T.C: why"; empty when there is none. A text holds at most its field's
// MaxTextLength in characters (a line break once, as the memo editors count
// it), neither more than four bytes a character nor a NUL, is valid UTF-8
// and within the GBK bytes of its window's rule; a number's text within the
// characters its edit holds; a date is one the data layer reads.
std::string ValuePastItsWindow(TADOConnection* Connection, const std::string& Table) {
    // KJJHSB is checked against the request window's byte limits; every other table uses
    // DocumentByteLimits.
    const auto limits = Table == "KJJHSB" ? RequestByteLimits() : std::span<const TByteLimit>(DocumentByteLimits);
    TADOQuery query(nullptr);
    query.SetConnection(Connection);
    query.SQL()->SetText("select * from " + Table);
    query.Open();
    for (TField* field : query.Fields()) {
        const std::string column = field->FieldName();
        const std::string where = Table + "." + column + ": ";
        // The date and byte checks are whole-column counts done in SQL. They run before the
        // row-by-row pass and return on the first column that fails.
        if (field->DataType() == ftDateTime &&
            CountOf(Connection, Table, column + " is not null and not readable_date(" + column + ")") > 0)
            return where + "a date the data layer does not read";
        // An amount's edit shows it as the currency field reads it.
        const std::string measured =
            field->DataType() == ftBCD ? "length(currency_text(" + column + "))" : "gbk_length(" + column + ")";
        // A column whose ByteLimit is 0 has no byte rule, and its count query is skipped.
        if (const int bytes = ByteLimit(limits, Table, column);
            bytes > 0 && CountOf(Connection, Table, measured + " > " + std::to_string(bytes)) > 0)
            return where + "past " + std::to_string(bytes) + " GBK bytes";
    }
    // The second pass goes row by row. Fields whose MaxTextLength is 0, and null values, are
    // skipped.
    for (; !query.Eof(); query.Next())
        for (TField* field : query.Fields()) {
            const size_t limit = size_t(MaxTextLength(*field));
            if (limit == 0 || field->IsNull()) continue;
            std::string text = field->AsString();
            const std::string where = Table + "." + field->FieldName() + ": ";
            if (text.find('\0') != std::string::npos) return where + "a NUL";
            // A cheap size bound before any UTF-8 work: with a limit of 50, any text over 200
            // bytes fails here.
            if (text.size() > 4 * limit) return where + std::to_string(text.size()) + " bytes";
            if (!Utf8IsValid(text)) return where + "no UTF-8";
            // Each CR LF becomes a lone LF by erasing the CR, so "a\r\nb" counts as 3 characters.
            // The next search starts at the LF left behind.
            for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
                text.erase(at, 1);
            if (Utf8Length(text) > limit) return where + std::to_string(Utf8Length(text)) + " characters";
        }
    return {};
}

} // namespace

// Built on the first call (LLVMFuzzerInitialize makes that call) and destroyed at process exit,
// which removes the scratch folder.
TFuzzInstallation& TFuzzInstallation::Get() {
    static TFuzzInstallation installation;
    return installation;
}

TFuzzInstallation::TFuzzInstallation() {
    // The last argument is 0, so a platform already set in the environment is kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char pattern[] = "/tmp/packagefuzz.XXXXXX";
    // mkdtemp fills in the XXXXXX. The trailing delimiter lets later code form paths by plain
    // concatenation, such as FFolder + "home".
    FFolder = IncludeTrailingPathDelimiter(mkdtemp(pattern));
    setenv("CORVANTA_HOME", (FFolder + "home").c_str(), 1);
    // The folder's files without the program itself, which no import reads.
    for (const auto& entry : fs::directory_iterator(CORVANTA_BUILT_PROGRAM_DIR))
        if (entry.path().filename() != "corvanta")
            fs::copy(entry.path(), FFolder + entry.path().filename().string(), fs::copy_options::recursive);
    // The program's folder is pointed at the scratch copy, so imports read and write there.
    setenv("CORVANTA_PROGRAM_DIR", FFolder.c_str(), 1);
    FUserFolder = FFolder + "user/" + User + "/";
    fs::create_directories(FUserFolder);
    // The user's database starts as a copy of the program folder's one, and Clear leaves this file
    // in place.
    fs::copy_file(FFolder + "maindata.mdb", FUserFolder + "maindata.mdb");

    // The windows are created first, then the user session is opened on the user's database, then
    // the password row, registrations and request action follow. ProcessMessages runs queued work
    // before the first input arrives.
    CreateProgramWindows();
    frmMain->UserCode = User;
    frmMain->UserDbPath = FUserFolder + "maindata.mdb";
    StartUserSession(DatabaseConnectionString(frmMain->UserDbPath), User);
    frmMain->adocon->Execute(std::string("insert into pass(username, passone) values('") + User + "', 'fuzz')");
    RegisterRequestWindow(frmMain);
    RegisterDocumentWindows(frmMain);
    frmMain->Show();
    frmMain->ActionRequest->Execute();
    Application->ProcessMessages();
}

TFuzzInstallation::~TFuzzInstallation() {
    // The windows and their connections stay open to the end; on Linux their
    // files go all the same.
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing inside the destructor.
    fs::remove_all(FFolder, error);
}

std::string TFuzzInstallation::Fingerprint() const {
    std::string print;
    Append(print, FUserFolder);
    for (const char* folder : DocumentFolders)
        Append(print, FFolder + folder);
    Append(print, FFolder + "voltrane.mdb");
    return print;
}

void TFuzzInstallation::Clear() const {
    // Each table is deleted through the same connection that ValuePastItsWindow reads it from.
    frmMain->adocon->Execute("delete from KJJHSB");
    for (const char* table : SharedTables)
        DM->ADOConnection1->Execute(std::string("delete from ") + table);
    for (const auto& entry : fs::directory_iterator(FUserFolder))
        if (entry.path().filename() != "maindata.mdb") fs::remove_all(entry.path());
    for (const char* folder : DocumentFolders)
        if (fs::exists(FFolder + folder))
            for (const auto& entry : fs::directory_iterator(FFolder + folder))
                fs::remove_all(entry.path());
    // The requery makes an open request window's query drop the deleted rows.
    if (frmRequest) frmRequest->qry_main->Requery();
}

void TFuzzInstallation::ImportInput(const uint8_t* Data, size_t Size, const std::string& TransferName,
                                    const std::string& Companion, const std::function<void()>& Import) {
    // Each input is tried twice: first as the package itself, then zipped as TransferName beside a
    // one-byte Companion file.
    const std::string bytes(reinterpret_cast<const char*>(Data), Size);
    TFuzzInstallation::Import(bytes, Import);
    TFuzzInstallation::Import(HandMadeZip({{TransferName, bytes}, {Companion, "x"}}), Import);
}

bool TFuzzInstallation::Import(const std::string& Package, const std::function<void()>& Import) {
    const std::string file = FFolder + "package.zip";
    // The package is rewritten to one fixed path each time, and every non-message dialog is
    // answered with that path.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << Package;
    // This print is compared only when the import is refused.
    const std::string before = Fingerprint();
    bool succeeded = false;
    {
        // The hook is active only inside this block. Message boxes get Yes for yes/no and OK
        // otherwise, and a text starting with the success prefix marks success. Other dialogs,
        // beeps aside, get OK and the package file.
        TDialogHookScope answers([&](const TDialogRequest& Request) {
            TDialogAnswer answer;
            if (Request.Kind == TDialogKind::MessageBox) {
                if (Request.Text.rfind("项目导入成功", 0) == 0) succeeded = true;
                answer.Result = (Request.Flags & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
            } else if (Request.Kind != TDialogKind::Beep) {
                answer.Result = IDOK;
                answer.Files = {file};
            }
            return answer;
        });
        Import();
        // Messages are processed inside the block, so dialogs raised by queued work are still
        // answered.
        Application->ProcessMessages();
    }
    if (succeeded) {
        // KJJHSB is checked first, then the shared tables in order, stopping at the first value
        // found.
        std::string misfit = ValuePastItsWindow(frmMain->adocon, "KJJHSB");
        for (const char* table : SharedTables)
            if (misfit.empty()) misfit = ValuePastItsWindow(DM->ADOConnection1, table);
        if (!misfit.empty()) {
            std::fprintf(stderr, "an accepted import stored %s\n", misfit.c_str());
            // abort makes the fuzzer record the current input as a crash.
            std::abort();
        }
        // Clearing is done only after an accepted import; a refused one must already have left the
        // fingerprint unchanged.
        Clear();
    } else if (Fingerprint() != before) {
        std::fprintf(stderr, "a refused import changed the installation\n");
        std::abort();
    }
    return succeeded;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Building the installation here keeps its setup out of the first input's run.
    TFuzzInstallation::Get();
    return 0;
}
