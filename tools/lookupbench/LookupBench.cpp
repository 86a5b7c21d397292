// lookupbench: a document's lookup editor (TcvDBLookupEdit bound to a code,
// its list a code table of N names, default 100,000, as the acceptance forms
// set it up) dropped down and closed again: once on the opened list, then
// after each change of the list (a name made longer and posted, a record
// appended, one deleted, the list filtered, the list reopened, a fresh editor
// on it in place of the first) once and then five times more. The list is as
// wide as its longest name, so each change may change its width; the first
// drop-down of an editor meets every name for the first time. One line per
// change:
//   change=<opened|edited|appended|deleted|filtered|reopened|fresh> rows=<N>
//   first_ms=<t> later_ms=<median> width=<pixels>
// Usage: lookupbench [N]   (QT_QPA_PLATFORM=offscreen without a display)
#include <sqlite3.h>

#include "editors/DBEditors.h"
#include "editors/LookupEdit.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/Forms.h"
#include "tools/benchsupport/BenchRuns.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int LaterDropDowns = 5;

// CODES: Rows distinct names of two to seven two-character words and a
// number; DOC: one document holding the last code but one, which a
// drop-down looks for through the whole list.
void CreateTables(const std::string& FileName, int Rows) {
    const std::string words = "'科技攻关软件研究创新企业农业示范工程'";
    const auto word = [&](int Shift) {
        return "substr(" + words + ", 1 + 2 * ((i + " + std::to_string(Shift) + ") % 9), 2)";
    };
    std::string name = word(0) + " || " + word(5);
    for (int w = 2; w < 7; ++w)
        name += " || case when i * 7 % 6 >= " + std::to_string(w - 1) + " then " + word(w * 5) + " else '' end";
    const std::string sql = "create table CODES (CODE varchar(8) primary key, NAME varchar(60));"
                            "create table DOC (ID integer primary key, CODE varchar(8));"
                            "insert into DOC values (1, printf('%08d', " + std::to_string(Rows - 1) + "));"
                            "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                            std::to_string(Rows) + ") insert into CODES select printf('%08d', i), " + name +
                            " || i from n;";
    sqlite3* db = nullptr;
    char* error = nullptr;
    const int result = sqlite3_open(FileName.c_str(), &db) == SQLITE_OK
                           ? sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error)
                           : SQLITE_CANTOPEN;
    const std::string message = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    sqlite3_close(db);
    if (result != SQLITE_OK) throw std::runtime_error(message);
}

class TBenchForm {
public:
    explicit TBenchForm(const std::string& FileName) {
        TForm* form = nullptr;
        CreateFormInstance(form, nullptr);
        FForm.reset(form);
        FForm->SetBounds(30, 30, 400, 200);
        auto* connection = new TADOConnection(FForm.get());
        connection->SetLoginPrompt(false);
        connection->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + FileName + ";");
        connection->Open();
        Codes = Query(connection, "select * from CODES order by CODE");
        TADOQuery* document = Query(connection, "select * from DOC");
        FCodeSource = new TDataSource(FForm.get());
        FCodeSource->SetDataSet(Codes);
        FDocumentSource = new TDataSource(FForm.get());
        FDocumentSource->SetDataSet(document);
        FForm->Show();
        NewEditor();
    }

    // An editor of its own on the same list, in place of the one before:
    // its list has measured nothing yet.
    void NewEditor() {
        delete Edit;
        Edit = new TcvDBLookupEdit(FForm.get());
        Edit->SetParent(FForm.get());
        Edit->SetBounds(10, 10, 160, 24);
        Edit->SetListSource(FCodeSource);
        Edit->SetKeyFieldName("CODE");
        Edit->SetListFieldName("NAME");
        Edit->SetDataSource(FDocumentSource);
        Edit->SetDataField("CODE");
        Application->ProcessMessages();
        Edit->SetFocus();
    }

    // Milliseconds of one drop-down; the list is closed again after it.
    double DropDown() {
        const double ms = bench::Milliseconds([this] { Edit->DropDown(); });
        if (!Edit->DroppedDown()) throw std::runtime_error("the list did not drop down");
        Edit->CloseUp(false);
        return ms;
    }

    TADOQuery* Codes = nullptr;
    TcvDBLookupEdit* Edit = nullptr;

private:
    TADOQuery* Query(TADOConnection* Connection, const std::string& Sql) {
        auto* query = new TADOQuery(FForm.get());
        query->SetConnection(Connection);
        query->SQL()->SetText(Sql);
        query->Open();
        return query;
    }

    std::unique_ptr<TForm> FForm;
    TDataSource* FCodeSource = nullptr;
    TDataSource* FDocumentSource = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::max(10, std::atoi(argv[1])) : 100000;
    TTempFile file({}, "lookupbench", ".mdb");
    CreateTables(file.FileName(), rows);
    TBenchForm bench(file.FileName());
    TADOQuery* codes = bench.Codes;
    const struct {
        const char* Name;
        std::function<void()> Change;
    } changes[] = {
        {"opened", [] {}},
        {"edited",
         [codes, rows] {
             codes->SetRecNo(rows / 2);
             codes->Edit();
             codes->FieldByName("NAME")->SetAsString("一个比其他名称都长得多的科技计划类别名称");
             codes->Post();
         }},
        {"appended",
         [codes] {
             codes->Append();
             codes->FieldByName("CODE")->SetAsString("99999999");
             codes->FieldByName("NAME")->SetAsString("新增的类别，名称比刚才改过的那一个还要长一些才对");
             codes->Post();
         }},
        {"deleted",
         [codes] {
             codes->Last();
             codes->Delete();
         }},
        {"filtered",
         [codes] {
             codes->SetFilter("CODE < '00050000'");
             codes->SetFiltered(true);
         }},
        {"reopened",
         [codes] {
             codes->Close();
             codes->SetFiltered(false);
             codes->Open();
         }},
        {"fresh", [&bench] { bench.NewEditor(); }},
    };
    for (const auto& change : changes) {
        change.Change();
        const double first = bench.DropDown();
        std::vector<double> later;
        for (int i = 0; i < LaterDropDowns; ++i)
            later.push_back(bench.DropDown());
        std::printf("change=%s rows=%d first_ms=%.1f later_ms=%.1f width=%d\n", change.Name, codes->RecordCount(),
                    first, bench::Median(later), bench.Edit->PopupList()->Width());
    }
    return 0;
}
