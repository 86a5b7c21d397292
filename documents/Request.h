// The project application window: four pages of plain controls that carry
// the columns of one KJJHSB row, filled from the code tables and from a
// stored row, checked on leaving a field and on saving, and written back by
// bound statements inside one transaction.
#pragma once

#include "components/CodeComboBox.h"
#include "dbgrid/DBGrid.h"
#include "dbgrid/GridColumns.h"
#include "documents/EditGuard.h"
#include "documents/RequestBase.h"
#include "documents/RequestFields.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/Variants.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <random>
#include <set>

class TFormBuilder;
class TfrmMain;
class TStringList;
struct TRequestField;
struct TRequestRule;

// A check-box group and how many of its boxes are checked.
struct TCheckGroup : TCheckGroupRow {
    int Counter = 0;
};

// How a save ended: refused or failed, the edit kept; stored; or stored as
// far as can be told now, the edit ended all the same. Every outcome but
// Saved has told the user why.
enum class TSaveOutcome { Refused, Saved, Undecided };

class TfrmRequest : public TfrmRequestBase {
public:
    explicit TfrmRequest(TComponent* AOwner);
    ~TfrmRequest() override;

    std::string UserDbPath;
    std::string UserCode;
    bool ModifiedFlag = false;
    // KJJHSBID of the row shown or being created, and XMMC as it was loaded.
    std::string CurrentId;
    std::string LoadedName;
    // True while CurrentId was made for a new application that no save has
    // stored yet: such an id found taken at saving is replaced, never updated.
    bool CurrentIdIsNew = false;

    TToolBar* ToolBar2 = nullptr;
    TToolButton* tbInsert = nullptr;
    TToolButton* tbEdit = nullptr;
    TToolButton* tbDelete = nullptr;
    TToolButton* tbSave = nullptr;
    TToolButton* tbCancel = nullptr;
    TToolButton* tbRefresh = nullptr;
    TToolButton* tbExit = nullptr;
    TPageControl* pgc_main = nullptr;

    TEdit* edt_XMMC = nullptr;
    TMaskEdit* met_SBNF = nullptr;
    TCodeComboBox* ccb_JHLBDM = nullptr;
    TCodeComboBox* ccb_ZGBMDM = nullptr;
    TCodeComboBox* ccb_JSLYDM = nullptr;
    TCodeComboBox* ccb_JSLYDM_other = nullptr;
    TCodeComboBox* ccb_XKLYDM = nullptr;
    TMaskEdit* met_prjstart = nullptr;
    TMaskEdit* met_prjend = nullptr;
    TCodeComboBox* ccb_DWLB = nullptr;
    TCodeComboBox* ccb_ZJJGLB = nullptr;
    TCodeComboBox* ccb_DWSZSDM = nullptr;
    TCodeComboBox* ccb_DWSZXQDM = nullptr;
    TGroupBox* GroupBox_qyxz = nullptr;
    TMemo* mem_ZYYJNR = nullptr;
    TEdit* edt_XMFZRXM2 = nullptr;
    TMaskEdit* met_XMFZRCSN1 = nullptr;
    TMaskEdit* met_XMFZRCSN2 = nullptr;
    TGroupBox* gpb_secondinfo = nullptr;
    // The list of applications.
    TADOQuery* qry_main = nullptr;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    // The Field column of every row of Table's code query (see the .cpp).
    std::unique_ptr<TStringList> LoadCodeList(TADOConnection* Connection, const std::string& Table,
                                              const std::string& Prefix, const std::string& Field,
                                              const std::string& KeyField);
    // Fills the pages from the current row of Row, an application as the
    // list or a query of KJJHSB reads it.
    void showdata(TDataSet* Row);
    void ClearControls(TWinControl* Container);
    // Every code box back at the choice it had when the window was made.
    void RestoreCodeDefaults();
    void SetControlsEditable(TWinControl* Container, bool Editable);
    void SetBrowsing(bool Browsing);
    void ResetImeModes(TWinControl* Container);

    void dataChange(TObject* Sender);
    void ccb_JHLBDMChange(TObject* Sender);
    void ccb_JSLYDMChange(TObject* Sender);
    void ccb_DWSZSDMChange(TObject* Sender);
    void CombBoxExit(TObject* Sender);
    void edt_XMFZRXM2Enter(TObject* Sender);
    void edt_XMFZRXM2Exit(TObject* Sender);
    void GroupBox7Exit(TObject* Sender);
    void EditKeyPress(TObject* Sender, char32_t& Key);
    void EditfloatKeyPress(TObject* Sender, char32_t& Key);

    // Check-box groups, in the order of the table: enterprise nature, unit
    // zones, expected results, forms of cooperation.
    void LimitCheckGroup(TObject* Sender, int& Counter, const std::string& Message, int Limit);
    void ClearGroupQYXZ() { ClearGroup(FGroups[0]); }
    void ClearGroupDWSZQYDM() { ClearGroup(FGroups[1]); }
    void ClearGroupYQCG() { ClearGroup(FGroups[2]); }
    void ClearGroupHZXS() { ClearGroup(FGroups[3]); }
    void DecodeQYXZ(const std::string& Code) { DecodeGroup(FGroups[0], Code); }
    void DecodeDWSZQYDM(const std::string& Code) { DecodeGroup(FGroups[1], Code); }
    void DecodeYQCG(const std::string& Code) { DecodeGroup(FGroups[2], Code); }
    void DecodeHZXS(const std::string& Code) { DecodeGroup(FGroups[3], Code); }
    void EncodeQYXZ(std::span<int> Codes) { EncodeGroup(FGroups[0], Codes); }
    void EncodeDWSZQYDM(std::span<int> Codes) { EncodeGroup(FGroups[1], Codes); }
    void EncodeYQCG(std::span<int> Codes) { EncodeGroup(FGroups[2], Codes); }
    void EncodeHZXS(std::span<int> Codes) { EncodeGroup(FGroups[3], Codes); }
    // -1 (an unused slot) is null; any other code is itself.
    static Variant CodeToSql(int Code);
    int CheckedCount(int Group) const { return FGroups[static_cast<size_t>(Group)].Counter; }

    // Exit rules.
    void onlycheckyear(TObject* Sender);
    void onlycheckyearmonth(TObject* Sender);
    void edtfloatExit(TObject* Sender);
    void gpb_cddwjcxyExit(TObject* Sender);
    void GroupBoxExit(TObject* Sender);
    // Save rules: true when the input passes.
    bool checkdata();
    bool checkbasedata();
    bool CheckYearMonth(TMaskEdit* Edit);
    bool CheckUnitRules();
    bool CheckSums();
    bool GroupSumMatches(TGroupBox* Group);

    // Reads every control into the value fields; 0 when done, 1 when a value
    // could not be read (its page and field are shown with the reason).
    int GatherValues();
    // The rules, then the statements in one transaction on the user
    // connection. Every refusal and failure has shown its message and left
    // the input as it was; a stored row another program deleted meanwhile
    // is not stored again.
    TSaveOutcome SaveApplication();
    // A KJJHSBID that no row or folder carries and that is not Reserved:
    // the month ("yyyymm") and four random digits, or after a few taken
    // draws the lowest free ones; empty, with a box, when the month has
    // none left.
    std::string MakeApplicationId(const std::set<std::string>& Reserved = {});
    // Seeded once; tests seed it again to repeat the draws.
    std::minstd_rand Random{std::random_device{}()};

    // ---- The record list, the record actions and the menus ----
    TDataSource* DataSource1 = nullptr;
    TcvDBGrid* cvDBGrid1 = nullptr;
    TcvDBGridColumn* cvDBGrid1Column3 = nullptr; // 序号
    TcvDBGridColumn* cvDBGrid1Column1 = nullptr; // ★
    TcvDBGridColumn* cvDBGrid1Column2 = nullptr; // 项目名称
    TSplitter* Splitter1 = nullptr;

    TActionList* ActionList1 = nullptr;
    TAction* DatasetInsert = nullptr;
    TAction* DatasetDelete = nullptr;
    TAction* DatasetEdit = nullptr;
    TAction* DatasetPost = nullptr;
    TAction* DatasetCancel = nullptr;
    TAction* DatasetRefresh = nullptr;
    TAction* ActionOutProject = nullptr;
    TAction* ActionOutAllProject = nullptr;
    TAction* ActionInProject = nullptr;
    TAction* ActionOutTask = nullptr;
    TAction* ActionInTask = nullptr;
    TAction* ActionOpenTask = nullptr;
    TAction* ActionDeleteTask = nullptr;
    TAction* ActionOutAttachment = nullptr;
    TAction* ActionInAttachment = nullptr;
    TAction* ActionOpenAttachment = nullptr;
    TAction* ActionDeleteAttachment = nullptr;
    TAction* ActionOpenInfo = nullptr;
    TAction* ActionInfo = nullptr;
    TAction* ActionCode = nullptr;
    TAction* ActionUpdate = nullptr;
    // Unsaved input (ModifiedFlag) is the edit every action declares itself to.
    std::unique_ptr<TEditGuard> EditGuard;

    // 项目申报 and 维护 stand in the main window's menu bar (group 3) while
    // the window is active; the popup menu repeats 项目申报.
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* N9 = nullptr;
    TMenuItem* N18 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;

    // Enables the items of 项目申报 for the current row of the list.
    void RefreshMainMenu();
    void PopupMenu1Popup(TObject* Sender);
    void cvDBGrid1CustomDrawCell(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TcvTreeListNode* ANode,
                                 TcvTreeListColumn* AColumn, bool ASelected, bool AFocused, bool ANewItemRow,
                                 std::string& AText, TColor& AColor, TFont* AFont, TAlignment& AAlignment, bool& ADone);
    void qry_mainBeforeScroll(TDataSet* DataSet);
    void qry_mainAfterScroll(TDataSet* DataSet);
    void DataSource1DataChange(TObject* Sender, TField* Field);
    void qry_mainBeforeClose(TDataSet* DataSet);
    // With unsaved input, asks "保存修改吗？": true when the input is stored
    // (是) or dropped (否), false when it stays (取消, or a refused save, after
    // which RefusedText is said when there is one).
    bool AskToEndEdit(const std::string& RefusedText = {});
    // The list closed and opened again, after its database file was replaced.
    void ReopenList();
    // The pages show the current row of the list as stored, read-only (blank
    // when the list is empty), as a scroll to it would.
    void ShowListedRow();
    // The same for the current row of Row.
    void ShowRow(TDataSet* Row);
    // The list read again, back on the application Id when it is still
    // listed, that row highlighted.
    void RequeryOn(const std::string& Id);
    // A write refused because another program deleted its application: the
    // list read again, and Failed told with why ("导入任务书失败：该记录已被其他程序删除").
    void TellRowGone(const std::string& Failed);
    // True when the listed application is no longer stored, told as
    // TellRowGone tells Failed: what reads its files or fields first finds
    // its row, as the writes do.
    bool ListedRowGone(const std::string& Failed);
    // The applications that 删除 takes, id and name: the grid's choice.
    std::vector<std::pair<std::string, std::string>> PickedApplications();

    void PrefillFromProfile();
    void DatasetInsertExecute(TObject* Sender);
    void DatasetEditExecute(TObject* Sender);
    void DatasetDeleteExecute(TObject* Sender);
    void DatasetPostExecute(TObject* Sender);
    void DatasetCancelExecute(TObject* Sender);
    void DatasetRefreshExecute(TObject* Sender);
    void tbExitClick(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void ActionInfoExecute(TObject* Sender);
    void ActionCodeExecute(TObject* Sender);
    void ActionUpdateExecute(TObject* Sender);

    // Packages of applications: the rows selected in the list, every row,
    // and a package read in (ids already taken get new ones).
    void ActionOutProjectExecute(TObject* Sender);
    void ActionOutAllProjectExecute(TObject* Sender);
    void ExportApplications(const std::vector<std::string>& Ids);
    void ActionInProjectExecute(TObject* Sender);

    // ---- task book, information sheet and attachments ----
    // Each works on the current row of qry_main.
    void ActionOpenTaskExecute(TObject* Sender);
    void ActionInTaskExecute(TObject* Sender);
    void ActionOutTaskExecute(TObject* Sender);
    void ActionDeleteTaskExecute(TObject* Sender);
    void ActionOpenInfoExecute(TObject* Sender);
    // A file that does not copy or delete is told as "文件I/O错误"; any other
    // failure ends the action with the framework's error box, and the menus
    // are not refreshed.
    void ActionOpenAttachmentExecute(TObject* Sender);
    void ActionInAttachmentExecute(TObject* Sender);
    void ActionOutAttachmentExecute(TObject* Sender);
    void ActionDeleteAttachmentExecute(TObject* Sender);
    // Shows File in the word processor: the template as a new sheet typed
    // from Data's row (Fill) and left unsaved (ShowOnly), or a task book
    // opened as it is. ModifiedFlag is restored and the wait window closed
    // however it ends.
    void OpenWordDocument(const std::string& File, TDataSet* Data, bool Fill, bool ShowOnly);
    // NameField of the code table's row whose KeyField is Value; empty when none.
    std::string LookupCodeName(const std::string& Table, const std::string& NameField, const std::string& KeyField,
                               const std::string& Value);
    // The word processor's lock rule (SysPublic::FilesFree) in this
    // window's boxes, before task books, each given as its file and its
    // application's name, are opened or deleted. True to go on.
    bool TaskBooksFree(const std::vector<std::pair<std::string, std::string>>& TaskBooks, bool Deleting);
    // A column of qry_main's current row; empty when the list has none.
    std::string ListText(const char* Column) const;
    // The folder of the application Id: beside the user's database, no trailing "/".
    std::string ApplicationFolderOf(const std::string& Id) const;
    // The file of Id's task book named Name (RWSWJM as stored); empty for a
    // name that is no plain file name (a row edited outside the program),
    // which names no file of the folder.
    std::string TaskBookFileOf(const std::string& Id, const std::string& Name) const;

private:
    void BuildList(TFormBuilder& Build);
    void BuildActions(TFormBuilder& Build);
    void BuildMenus(TFormBuilder& Build);
    // Adds the applications of Package to the user's database and folders,
    // or raises EImportRefused having changed nothing; answers the result's
    // text. Taken ids get new ones.
    std::string ImportApplications(const std::string& Package, const std::string& UserFolder);
    // The attachments of Id (SysPublic::AttachmentFiles); none where its
    // folder cannot be read, which the user is told.
    std::optional<std::vector<std::string>> ReadAttachments(const std::string& Id);
    // The same; with none, the user is told so too.
    std::vector<std::string> TakenAttachments(const std::string& Id);
    // The save, then the folder.
    TSaveOutcome StoreApplication();
    // The enabling rule of 项目申报 for the current row, applied to Items
    // (the main menu's or the popup's, in the same order).
    void EnableItems(const std::vector<TMenuItem*>& Items);
    std::vector<TMenuItem*> FMainItems;
    std::vector<TMenuItem*> FPopupItems;
    // A row passed with the list's controls disabled is not on the pages yet.
    bool FPagesBehind = false;
    void BuildForm();
    void LayOutFields(TFormBuilder& Build);
    void LayOutCheckGroups(TFormBuilder& Build);

    template <class T> T* Named(const std::string& Name) const;
    // Shows Control's page, then focuses it.
    void ShowControl(TWinControl* Control);
    // Focuses Control when it shows.
    void FocusShown(TWinControl* Control);
    int Box(const std::string& Text, UINT Icon);
    bool Refuse(const TRequestRule& Rule);
    bool RunRules(std::span<const TRequestRule> Rules);
    double NumberIn(const char* Control);
    // The trimmed text as an amount in fixed point at four decimals
    // (CurrencyScale units); empty is 0.
    Int64 AmountIn(const char* Control);
    Integer IntegerIn(const char* Control);

    static void EmptyBox(TCodeComboBox* Box);
    static void SelectCode(TCodeComboBox* Box, const std::string& Code);
    void FillBox(TCodeComboBox* Box, const std::string& Table, const std::string& Prefix, const std::string& CodeField,
                 const std::string& NameField, const std::string& KeyField);
    void FillDistrictBox(const std::string& CityCode);
    void EnableField(TControl* Control, bool Enabled);
    // Enabled and white, or disabled and grey.
    void SetAvailable(TWinControl* Control, bool Available);
    void SetSecondLeaderEnabled(bool Enabled);
    void ApplyUnitType();
    bool FilterCharacters(TCustomEdit* Edit);

    void ClearGroup(TCheckGroup& Group);
    void DecodeGroup(TCheckGroup& Group, const std::string& Code);
    void EncodeGroup(const TCheckGroup& Group, std::span<int> Codes) const;
    TCheckGroup& GroupOf(TObject* Box);
    void GroupBoxClick(TObject* Sender);
    void SizeBoxClick(TObject* Sender);

    // The handler that runs an exit rule while an application is edited.
    TNotifyEvent ExitRule(void (TfrmRequest::*Rule)(TObject*));
    bool FBrowsing = true;
    // Applies the rules of a year-month edit; Saving shows page 0 before
    // focusing (except after a text that is no date at all).
    bool YearMonthPasses(TMaskEdit* Edit, bool Saving);
    bool UnitRulesPass(int Page);
    std::vector<std::string> Statements(bool NewRow) const;
    // Stores the row in one transaction; a stored row first must hold what
    // the pages were loaded from (EDatabaseRowGone, EDatabaseRowChanged).
    void RunStatements(bool NewRow);
    // Row's current row, column by column.
    static std::map<std::string, Variant> RowValues(TDataSet* Row);
    // The first column of Stored whose value Row does not hold; empty where
    // Row holds them all.
    static std::string ChangedColumn(const std::map<std::string, Variant>& Row,
                                     const std::map<std::string, Variant>& Stored);
    bool NameTaken();
    void GatherField(const TRequestField& Field);

    std::vector<TCheckGroup> FGroups;
    // The character filters of the digits and amount edits, by edit.
    std::map<TCustomEdit*, std::string> FAllowedCharacters;
    std::map<std::string, TLabel*> FLabels;
    std::map<TCodeComboBox*, int> FCodeDefaults;
    std::map<std::string, Variant> FValues;
    // The row the pages were loaded from or last stored: what a save of it
    // finds stored, unless another program changed it since.
    std::map<std::string, Variant> FLoadedRow;
};

extern TfrmRequest* frmRequest;

// The KJJHSB row of Id as stored now, read on the user connection (an
// empty query when no row has Id).
std::unique_ptr<TADOQuery> StoredApplication(const std::string& Id);
// Opens the KJJHSB row of Id on the user connection and answers the query,
// open when every column that must be filled is, closed otherwise (an empty
// query, when no row has Id, counts as incomplete too).
std::unique_ptr<TADOQuery> CompletenessCheck(const std::string& Id);

// The same rule for many applications, as an export checks them: every
// KJJHSB row is read by one query, once.
class TCompletenessCheck {
public:
    TCompletenessCheck();
    // Whether Id's row is there and complete; Row() then stands on it.
    // Lets pending window messages through once.
    bool Complete(const std::string& Id);
    // Whether Id's row is there.
    bool Stored(const std::string& Id) const { return FRecNos.count(Id) > 0; }
    TDataSet* Row() { return &FQuery; }

private:
    TADOQuery FQuery{nullptr};
    std::map<std::string, Integer> FRecNos; // by id as the list shows it
};

// An application id bound as the number it is stored as (text that is no
// number stays text).
Variant IdValue(const std::string& Id);
// The count that SQL, run on the user connection with Parameter bound to
// Value, answers in its first column.
Integer Count(const std::string& SQL, const std::string& Parameter, const Variant& Value);
// Runs SQL on the user connection with the named values bound; names the
// statement lacks are skipped. Answers the rows changed.
Integer Execute(const std::string& SQL, const std::map<std::string, Variant>& Values);

// Lets the main window's 项目申报 open this window.
void RegisterRequestWindow(TfrmMain* Main);
