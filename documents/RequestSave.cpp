// Storing the project application: the controls read into bound values, the
// name that must be unique, and the statements that write a new or stored
// KJJHSB row inside one transaction on the user connection. Column groups
// and their order are those the packages and the data update expect.
#include "documents/Request.h"

#include "app/Main.h"
#include "app/SysPublic.h"
#include "app/WriteFailure.h"
#include "documents/RequestFields.h"
#include "documents/RequestRules.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <initializer_list>
#include <set>

namespace {

using TColumns = std::initializer_list<const char*>;

// A stored row: fourteen updates, the first also setting projectLevelID.
const TColumns ListA[] = {
    {"XMMC", "JHLBDM", "ZNDM", "SBNF"},
    {"KSSJN", "KSSJY", "ZYYJNR"},
    {"JSSJN", "JSSJY", "ZGBMDM", "JSLYDM"},
    {"XKLYDM", "DWMC", "DWLB", "QYXZ1", "QYXZ2", "QYXZ3", "ZJJGLB", "YTLX"},
    {"DWSZQYDM1", "DWSZQYDM2", "DWSZQYDM3", "DWSZSDM", "DWSZXQDM", "DWDZ", "YZBM"},
    {"DWFZR", "DWFZRZWZC", "DWFZRLXDH", "XMLXRXM"},
    {"LXRE_MAIL", "LXRDH", "HTTP"},
    {"CDDWZGZRS", "CDDWKJRYS", "CDDWYFKJRYS", "NYFJF", "YYZLS", "FMZLS", "RJZZQS", "NCZ", "NXSE", "NCH"},
    {"NSJSJ", "NLR", "CJDW1", "CJDW1XZ", "CJDW2", "CJDW2XZ", "CJDW3", "CJDW3XZ", "JWHZDWMC", "GJHDQ", "HZXS1", "HZXS2",
     "HZXS3", "XMFZRXM1", "XMFZRXB1"},
    {"XMFZRCSN1", "XMFZRXL1", "XMFZRXW1", "XMFZRZC1", "XMFZRLXDH1", "XMFZRXM2"},
    {"XMFZRXB2", "XMFZRCSN2", "XMFZRXL2", "XMFZRXW2", "XMFZRZC2", "XMFZRLXDH2", "XMRYZS", "YFRYS35SYX", "GJRS", "ZJRS",
     "CJRS", "QTRS"},
    {"YQCG1", "YQCG2", "YQCG3", "YQCG4", "ZTC1", "ZTC2", "ZTC3", "ZLSQFM", "ZLSQSYXX", "ZLSQWGSJ", "ZLSQFMS",
     "ZLSQSYXXS", "ZLSQWGSJS"},
    {"RJZZQ", "YQNXZCZ", "YQNXZLS", "YQNCKCH", "XMZTZ", "SQSBK", "BMPP", "DWZC", "YHDK"},
    {"QTLY", "YTRYJRYS", "YTRJF", "DWZCTR", "ZFBKTR", "QTTR"},
};

// A new row: the insert, then thirteen updates (KSSJY is written twice).
const TColumns Inserted = {"XMMC",     "KSSJN",     "KSSJY",    "JSSJN",    "JSSJY",    "XMFZRXM1",
                           "XMFZRXB1", "XMFZRCSN1", "XMFZRXL1", "XMFZRXW1", "XMFZRZC1", "SBNF"};
// Together with the insert, these updates name each column of ListA once, apart from KSSJY. Rows
// 3–7 and 10–13 are shared with ListA, while the other rows leave out what the insert already
// wrote.
const TColumns ListB[] = {
    {"JHLBDM", "ZNDM", "KSSJY", "ZYYJNR"},
    {"ZGBMDM", "JSLYDM"},
    ListA[3],
    ListA[4],
    ListA[5],
    ListA[6],
    ListA[7],
    {"NSJSJ", "NLR", "CJDW1", "CJDW1XZ", "CJDW2", "CJDW2XZ", "CJDW3", "CJDW3XZ", "JWHZDWMC", "GJHDQ", "HZXS1", "HZXS2",
     "HZXS3"},
    {"XMFZRLXDH1", "XMFZRXM2"},
    ListA[10],
    ListA[11],
    ListA[12],
    ListA[13],
};

// Random draws of a new id before the lowest free one of the month is taken.
constexpr int RandomDraws = 20;
// Suffixes 0 to 9999, written with "%.4d", so an id is yyyymm plus four digits, e.g. "2024030042".
constexpr int IdsPerMonth = 10000;

// {"A","B"} gives "A=:A,B=:B", binding each column to the parameter of the same name.
std::string Assignments(TColumns Columns) {
    std::string text;
    for (const char* column : Columns)
        text += std::string(text.empty() ? "" : ",") + column + "=:" + column;
    return text;
}

} // namespace

// Binds one parameter and returns the first column of the first row; the query is destroyed when
// the function returns.
Integer Count(const std::string& SQL, const std::string& Parameter, const Variant& Value) {
    TADOQuery query(nullptr);
    query.SetConnection(frmMain->adocon);
    query.SQL()->SetText(SQL);
    query.Parameters()->ParamByName(Parameter)->SetValue(Value);
    query.Open();
    return query.Fields()[0]->AsInteger();
}

// The caller owns the open query; a missing row leaves it empty, which RowValues turns into an
// empty map.
std::unique_ptr<TADOQuery> StoredApplication(const std::string& Id) {
    auto query = std::make_unique<TADOQuery>(nullptr);
    query->SetConnection(frmMain->adocon);
    query->SQL()->SetText("select * from KJJHSB where KJJHSBID=:id");
    query->Parameters()->ParamByName("id")->SetValue(IdValue(Id));
    query->Open();
    return query;
}

// A numeric id is bound as Int64 and any other text as a string, so "2024030042" is compared as a
// number.
Variant IdValue(const std::string& Id) {
    Int64 id = 0;
    if (TryStrToInt64(Id, id)) return Variant(id);
    return Variant(Id);
}

// Only parameters that the SQL declares receive values, and other map entries are ignored. This
// lets one full value map feed every statement.
Integer Execute(const std::string& SQL, const std::map<std::string, Variant>& Values) {
    TADOCommand command(nullptr);
    command.SetConnection(frmMain->adocon);
    command.SetCommandText(SQL);
    for (const auto& [name, value] : Values)
        if (TParameter* parameter = command.Parameters()->FindParam(name)) parameter->SetValue(value);
    return command.Execute();
}

void TfrmRequest::GatherField(const TRequestField& Field) {
    const std::string column = Field.Row.Column;
    auto* control = Named<TWinControl>(ControlName(Field.Row.ControlClass, column));
    const std::string text = Trim(control->Text());
    // Unlike NumberIn, empty text becomes Null rather than 0. Text that is not a number throws
    // EFieldConvertError, which GatherValues reports.
    auto number = [&](bool integral) {
        if (text.empty()) return Variant(Variant::TNullTag{});
        try {
            return integral ? Variant(StrToInt64(text)) : Variant(StrToFloat(text));
        } catch (const EConvertError&) {
            throw EFieldConvertError(control);
        }
    };
    auto* box = dynamic_cast<TCodeComboBox*>(control);
    switch (Field.Row.ControlClass) {
    case fkDigits:
        FValues[column] = number(true);
        break;
    case fkAmount:
        FValues[column] = number(false);
        break;
    // The untrimmed text "202403" gives prefix+"N" = "2024" and prefix+"Y" = "03".
    case fkYearMonth: {
        const std::string prefix = YearMonthPrefix(column);
        const std::string yearMonth = control->Text();
        FValues[prefix + "N"] = yearMonth.substr(0, 4);
        FValues[prefix + "Y"] = yearMonth.size() > 4 ? yearMonth.substr(4, 2) : "";
        break;
    }
    case fkTextCode:
        // No value of its own; its code is stored in JSLYDM when both boxes are filled.
        if (column == "JSLYDM_other") break;
        if (column == "JSLYDM" && !text.empty() && !Trim(ccb_JSLYDM_other->Text()).empty())
            FValues[column] = ccb_JSLYDM_other->SelectedCode();
        else
            FValues[column] = text.empty() ? std::string() : box->SelectedCode();
        break;
    // A numeric code is stored as Int64, any other code as text, and no code as Null.
    case fkNumberCode: {
        const std::string code = text.empty() ? std::string() : box->SelectedCode();
        Int64 value = 0;
        if (code.empty())
            FValues[column] = Variant(Variant::TNullTag{});
        else if (TryStrToInt64(code, value))
            FValues[column] = value;
        else
            FValues[column] = code;
        break;
    }
    default:
        FValues[column] = text;
    }
}

// Rebuilds FValues from nothing: fields first, then each check group as Slots columns named
// Column+1 onward. Errors are shown here, so a result of 1 only tells the caller to stop.
int TfrmRequest::GatherValues() {
    FValues.clear();
    try {
        for (const TRequestField& field : RequestFields())
            GatherField(field);
        for (TCheckGroup& group : FGroups) {
            std::vector<int> codes(static_cast<size_t>(group.Slots));
            EncodeGroup(group, codes);
            for (size_t i = 0; i < codes.size(); ++i)
                FValues[group.Column + std::to_string(i + 1)] = CodeToSql(codes[i]);
        }
        return 0;
    } catch (const EFieldConvertError& E) {
        Box(E.Message(), MB_ICONERROR);
        ShowControl(E.Control);
    } catch (const Exception& E) {
        Box(E.Message(), MB_ICONERROR);
    }
    return 1;
}

// Called only for a new or renamed application, so the row's own stored name never counts against
// it.
bool TfrmRequest::NameTaken() {
    if (Count("select count(*) from KJJHSB where XMMC = :XMMC", "XMMC", FValues.at("XMMC")) == 0) return false;
    SysPublic::ShowMsg(nullptr, "项目名称已经存在", 3);
    ShowControl(edt_XMMC);
    edt_XMMC->SetSelStart(0);
    // Selection length is counted in characters, so a multi-byte name is selected whole.
    edt_XMMC->SetSelLength(static_cast<int>(Utf8Length(edt_XMMC->Text())));
    return true;
}

void TfrmRequest::RunStatements(bool NewRow) {
    // Copied so KJJHSBID can be added without changing FValues.
    std::map<std::string, Variant> values = FValues;
    values["KJJHSBID"] = IdValue(CurrentId);
    const std::string where = " where KJJHSBID=:KJJHSBID";
    TTransactionGuard transaction(frmMain->adocon);
    if (NewRow) {
        // projectLevelID is written as the literal 1, not as a bound value.
        std::string names = "projectLevelID,KJJHSBID";
        std::string parameters = "1,:KJJHSBID";
        for (const char* column : Inserted) {
            names += std::string(",") + column;
            parameters += std::string(",:") + column;
        }
        Execute("insert into KJJHSB(" + names + ") values(" + parameters + ")", values);
        for (TColumns columns : ListB)
            Execute("update KJJHSB set " + Assignments(columns) + where, values);
    } else {
        // Every column is written: one another program stored since the
        // pages were loaded would be overwritten unseen.
        const std::map<std::string, Variant> stored = RowValues(StoredApplication(CurrentId).get());
        // The stored row is compared with the row as loaded; the first column that differs stops
        // the save by name.
        if (stored.empty()) throw EDatabaseRowGone("The application " + CurrentId + " is gone");
        if (const std::string column = ChangedColumn(FLoadedRow, stored); !column.empty())
            throw EDatabaseRowChanged("The application " + CurrentId + " was changed in " + column);
        // projectLevelID is set to 1 here as the insert does.
        Execute("update KJJHSB set " + Assignments(ListA[0]) + ",projectLevelID=1" + where, values);
        for (size_t i = 1; i < std::size(ListA); ++i)
            Execute("update KJJHSB set " + Assignments(ListA[i]) + where, values);
    }
    // The next save of this row finds it as this one leaves it.
    std::map<std::string, Variant> saved = RowValues(StoredApplication(CurrentId).get());
    transaction.Commit();
    FLoadedRow = std::move(saved);
}

// An inactive or empty dataset gives an empty map, which RunStatements treats as a missing row.
std::map<std::string, Variant> TfrmRequest::RowValues(TDataSet* Row) {
    std::map<std::string, Variant> values;
    if (Row->Active() && !Row->IsEmpty())
        for (TField* field : Row->Fields())
            values[field->FieldName()] = field->Value();
    return values;
}

// Walks Stored in the std::map's key order. The first column that is missing from Row or unequal
// is returned, while columns found only in Row are ignored.
std::string TfrmRequest::ChangedColumn(const std::map<std::string, Variant>& Row,
                                       const std::map<std::string, Variant>& Stored) {
    for (const auto& [column, value] : Stored)
        if (const auto held = Row.find(column); held == Row.end() || !(held->second == value)) return column;
    return {};
}

// An id is taken only if it is free of Reserved, the table and a leftover folder. Twenty random
// suffixes are tried first, then the lowest free one. When the month is full, a box is shown and
// an empty id returned.
std::string TfrmRequest::MakeApplicationId(const std::set<std::string>& Reserved) {
    const std::string month = FormatDateTime("yyyymm", Now());
    auto idOf = [&month](int suffix) { return month + Format("%.4d", suffix); };
    // A folder that outlived its row (a delete cut short, a file the word
    // processor saved back) never passes to a new application.
    auto folderLeft = [&](int suffix) { return PathExists(ApplicationFolderOf(idOf(suffix))); };
    auto taken = [&](int suffix) {
        return Reserved.count(idOf(suffix)) > 0 ||
               Count("select count(*) from KJJHSB where KJJHSBID=:id", "id", IdValue(idOf(suffix))) > 0 ||
               folderLeft(suffix);
    };
    std::uniform_int_distribution<int> suffixes(0, IdsPerMonth - 1);
    for (int draw = 0; draw < RandomDraws; ++draw)
        if (const int suffix = suffixes(Random); !taken(suffix)) return idOf(suffix);
    // A crowded month: the lowest suffix no row carries.
    TADOQuery query(nullptr);
    query.SetConnection(frmMain->adocon);
    query.SQL()->SetText("select KJJHSBID from KJJHSB where KJJHSBID between :first and :last");
    query.Parameters()->ParamByName("first")->SetValue(IdValue(idOf(0)));
    query.Parameters()->ParamByName("last")->SetValue(IdValue(idOf(IdsPerMonth - 1)));
    query.Open();
    std::set<std::string> used = Reserved;
    for (; !query.Eof(); query.Next())
        used.insert(query.Fields()[0]->AsString());
    // Rows come from one query, but folders are still checked one suffix at a time.
    for (int suffix = 0; suffix < IdsPerMonth; ++suffix)
        if (!used.count(idOf(suffix)) && !folderLeft(suffix)) return idOf(suffix);
    Box("本月可用的项目编号已用完", MB_ICONINFORMATION);
    return "";
}

TSaveOutcome TfrmRequest::SaveApplication() {
    try {
        // Any refusal stops the save, and a number that cannot be read thrown by any check is
        // reported here with its field shown.
        if (!checkdata() || !checkbasedata() || !CheckYearMonth(met_prjstart) || !CheckYearMonth(met_prjend) ||
            !CheckUnitRules() || !CheckSums())
            return TSaveOutcome::Refused;
    } catch (const EFieldConvertError& E) {
        Box(E.Message(), MB_ICONERROR);
        ShowControl(E.Control);
        return TSaveOutcome::Refused;
    }
    // Checked only for a new id; a stored application keeps its id.
    if (CurrentIdIsNew && Count("select count(*) from KJJHSB where KJJHSBID=:id", "id", IdValue(CurrentId)) > 0) {
        // Another row took this new application's id meanwhile: it is never
        // overwritten; the new application gets an id of its own.
        const std::string id = MakeApplicationId();
        if (id.empty()) return TSaveOutcome::Refused;
        CurrentId = id;
    }
    // A stored application is updated, never inserted again: one another
    // program deleted meanwhile stays deleted, and the save is told failed.
    const bool stored = !CurrentIdIsNew;
    // Runs after the id is settled; an error in gathering has already been shown.
    if (GatherValues() != 0) return TSaveOutcome::Refused;
    const bool renamed = FValues.at("XMMC").AsString() != LoadedName;
    // The check runs only on the gathered name, so it happens after GatherValues.
    if ((!stored || renamed) && NameTaken()) return TSaveOutcome::Refused;
    try {
        RunStatements(!stored);
    } catch (const std::exception& failure) {
        // A cause is told as every window's 保存 tells it.
        const TWriteWords words{"保存失败", UndecidedSaveText, stored ? "数据更新失败" : "数据插入失败"};
        Box(WriteFailureText(words, failure), WriteFailureIcon(failure));
        // An undecided outcome may have written the row, so CurrentIdIsNew is cleared and the next
        // save updates it rather than inserting it again.
        if (!IsUndecided(failure)) return TSaveOutcome::Refused;
        CurrentIdIsNew = false;
        return TSaveOutcome::Undecided;
    }
    CurrentIdIsNew = false;
    return TSaveOutcome::Saved;
}
