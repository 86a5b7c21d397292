// What one installation saves and exports, another imports exactly: every
// document kind and the project application typed through the program's
// own windows, each text editor filled past its column's size, each number
// and date editor at the largest value its column holds after one step
// past it was refused where typed, with the
// files a user's folder holds beside the attachments (the word processor's
// lock file, a file put there by hand, a sub-folder), exported from one
// scratch program folder and imported into another, row for row and file
// for file. And what one copy alone saves, it saves again unrefused.
#include "app/ImportedTables.h"
#include "app/Progress.h"
#include "documents/Request.h"
#include "documents/RequestFields.h"
#include "documents/SubTableBase.h"
#include "documents/Yssq.h"
#include "documents/Yszs.h"
#include "documents/Zqjcb.h"
#include "editors/DBEditors.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/WhenModal.h"
#include "tests/documents/DocumentWorld.h"
#include "tests/documents/RequestWorld.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Chinese characters take two GBK bytes; the ones outside the BMP GBK
// lacks, so a window that counts GBK bytes takes one for each.
const char* const Mixed[] = {"主", "𠮷", "管", "😀"};
const char* const Chinese[] = {"主", "管", "部", "门"};
const char* const OutsideTheBmp[] = {"𠮷", "😀"};

// Count characters from Set in turn; a memo's text breaks its line once.
std::vector<std::string> Characters(size_t Count, std::span<const char* const> Set, bool Memo) {
    std::vector<std::string> characters;
    for (size_t i = 0; i < Count; ++i)
        characters.push_back(Memo && i == 2 ? "\n" : Set[i % Set.size()]);
    return characters;
}

// The text the first Count characters make as a field holds it.
std::string Stored(const std::vector<std::string>& Characters, size_t Count) {
    std::string text;
    for (size_t i = 0; i < Count && i < Characters.size(); ++i)
        text += Characters[i] == "\n" ? "\r\n" : Characters[i];
    return text;
}

// Characters as the editors count them: a line break once.
size_t EditorLength(std::string Text) {
    for (size_t at = Text.find("\r\n"); at != std::string::npos; at = Text.find("\r\n", at))
        Text.erase(at, 1);
    return Utf8Length(Text);
}

// Texts longer than this are pasted, as a user enters a long one.
constexpr size_t LongestTyped = 1000;

// Shows the page of Control, focuses it, selects its text and types the
// characters one key at a time, a line break as Enter; a long text is
// pasted with Ctrl+V but for its last two characters.
void TypeCharacters(TWinControl* Control, const std::vector<std::string>& Characters) {
    for (TWinControl* parent = Control->Parent(); parent; parent = parent->Parent())
        if (auto* page = dynamic_cast<TTabSheet*>(parent)) page->PageControl()->SetActivePageIndex(page->PageIndex());
    Control->SetFocus();
    ProcessMessages();
    if (auto* editor = dynamic_cast<TcvInplaceEdit*>(Control)) editor->SelectAllText();
    if (auto* edit = dynamic_cast<TCustomEdit*>(Control)) edit->SelectAll();
    size_t pasted = 0;
    if (Characters.size() > LongestTyped) {
        pasted = Characters.size() - 2;
        Clipboard()->SetAsText(Stored(Characters, pasted));
        uitest::Type(Control, 'V', "", MK_CONTROL);
    }
    for (size_t i = pasted; i < Characters.size(); ++i)
        uitest::Type(Control, Characters[i] == "\n" ? VK_RETURN : 0, Characters[i] == "\n" ? "" : Characters[i]);
}

// What a text editor is given where plain text would break a window's rule.
struct TTextRules {
    std::map<std::string, std::string> Digits; // control -> the digits it holds
    std::set<std::string> GbkByteLimited;      // controls whose rule counts GBK bytes
};

// Types into every data-aware text editor of Form bound to a text column of
// Data two characters more than the column holds, and expects the editor to
// keep the column's size in characters, a memo column's what every import
// takes of a memo.
void FillTextColumns(TForm& Form, TDataSet& Data, const TTextRules& Rules) {
    for (int i = 0; i < Form.ComponentCount(); ++i) {
        auto* editor = dynamic_cast<TcvInplaceEdit*>(Form.Components(i));
        std::string column;
        if (auto* edit = dynamic_cast<TcvDBEdit*>(editor)) column = edit->DataField();
        if (auto* memo = dynamic_cast<TcvDBMemo*>(editor)) column = memo->DataField();
        if (column.empty()) continue;
        TField* field = Data.FieldByName(column);
        if (field->DataType() != ftString && field->DataType() != ftMemo) continue;
        SCOPED_TRACE(editor->Name());
        const size_t size = field->DataType() == ftMemo ? size_t(MaxMemoLength) : size_t(field->Size());
        const size_t typed = size + 2;
        const bool memo = dynamic_cast<TcvDBMemo*>(editor) != nullptr;
        std::vector<std::string> characters;
        if (const auto digits = Rules.Digits.find(editor->Name()); digits != Rules.Digits.end())
            for (char digit : digits->second + "00")
                characters.push_back(std::string(1, digit));
        else if (Rules.GbkByteLimited.count(editor->Name()))
            characters = Characters(std::min<size_t>(typed, 300), OutsideTheBmp, false);
        else
            characters = Characters(typed, Mixed, memo);
        TypeCharacters(editor, characters);
        Data.UpdateRecord();
        const std::string stored = field->AsString();
        EXPECT_EQ(EditorLength(stored), std::min(size, characters.size()));
        // A memo's text is too long to print whole.
        EXPECT_TRUE(stored == Stored(characters, size)) << stored.substr(0, 300);
    }
}

// The largest value a number or date editor lets a user type for Field,
// and the text one step past it, which the editor refuses as it is typed
// with a message holding Refusal. Dates alternate the calendar's two ends.
struct TTypedLimit {
    std::string Largest;
    std::string Past;
    const char* Refusal;
};

TTypedLimit LimitOf(const TField& Field, bool LowerEnd) {
    if (const auto* amount = dynamic_cast<const TBCDField*>(&Field))
        return {CurrToStr(amount->LargestAmount()), CurrToStr(amount->LargestAmount() + 1), "超出范围"};
    if (Field.DataType() == ftDateTime)
        return LowerEnd ? TTypedLimit{"0001-01-01", "0000-12-31", "不是有效的日期"}
                        : TTypedLimit{"9999-12-31", "10000-01-01", "不是有效的日期"};
    return {"2147483647", "2147483648", "超出范围"};
}

std::vector<std::string> Keys(const std::string& Text) {
    std::vector<std::string> keys;
    for (char key : Text)
        keys.push_back(std::string(1, key));
    return keys;
}

// Types into every number and date editor of Window one step past what its
// column holds, expects it refused where typed and the field unchanged, then
// types the largest value the column holds. The parts of a sum after its
// first take 0, so that the sum rules pass.
void FillNumberAndDateColumns(TfrmDocument& Window) {
    TDataSet& data = *Window.ADODataSet1;
    std::set<std::string> zeroParts;
    for (const TDocumentCheck& check : Window.Layout().Checks)
        if (check.Kind == ckSum || check.Kind == ckAmountSum)
            for (size_t i = 1; i < check.Parts.size(); ++i)
                zeroParts.insert(check.Parts[i]);
    bool lowerEnd = false;
    for (int i = 0; i < Window.ComponentCount(); ++i) {
        auto* editor = dynamic_cast<TcvInplaceEdit*>(Window.Components(i));
        std::string column;
        if (auto* number = dynamic_cast<TcvDBCurrencyEdit*>(editor)) column = number->DataField();
        if (auto* date = dynamic_cast<TcvDBDateEdit*>(editor)) column = date->DataField();
        if (column.empty()) continue;
        SCOPED_TRACE(editor->Name());
        TField* field = data.FieldByName(column);
        if (field->DataType() == ftDateTime) lowerEnd = !lowerEnd;
        const TTypedLimit limit = LimitOf(*field, lowerEnd);
        const std::string before = field->AsString();
        TypeCharacters(editor, Keys(limit.Past));
        try {
            data.UpdateRecord();
            ADD_FAILURE() << limit.Past << " was taken as " << field->AsString();
        } catch (const EcvEditInvalidInput& E) {
            EXPECT_NE(E.Message().find(limit.Refusal), std::string::npos) << E.Message();
        }
        EXPECT_EQ(field->AsString(), before);
        const std::string largest = zeroParts.count(editor->Name()) ? "0" : limit.Largest;
        TypeCharacters(editor, Keys(largest));
        data.UpdateRecord();
        if (field->DataType() == ftDateTime)
            EXPECT_EQ(FormatDateTime("yyyy-mm-dd", field->AsDateTime()), largest);
        else
            EXPECT_EQ(field->AsString(), largest);
    }
}

// Every row of Table in file order, each column but the renumbered keys
// as "name=value", joined by '|'.
std::vector<std::string> RowsOf(TADOConnection* Connection, const std::string& Table,
                                const std::set<std::string>& Keys) {
    TADOQuery query(nullptr);
    query.SetConnection(Connection);
    query.SQL()->SetText("select * from " + Table + " order by rowid");
    query.Open();
    std::vector<std::string> rows;
    for (; !query.Eof(); query.Next()) {
        std::string row;
        for (int i = 0; i < query.FieldCount(); ++i)
            if (!Keys.count(query.Fields()[i]->FieldName()))
                row += query.Fields()[i]->FieldName() + "=" +
                       (query.Fields()[i]->IsNull() ? "<null>" : query.Fields()[i]->AsString()) + "|";
        rows.push_back(row);
    }
    return rows;
}

// Bare name and bytes of every file below Folder, sorted.
std::set<std::string> FilesBelow(const std::string& Folder) {
    std::set<std::string> files;
    if (!fs::is_directory(Folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(Folder))
        if (entry.is_regular_file())
            files.insert(entry.path().filename().string() + "=" + ReadFileContents(entry.path().string()));
    return files;
}

// Beside the attachments of Key in Folder: the word processor's lock file,
// a file put there by hand, and a sub-folder with an attachment and a file
// of a name the folder holds.
void PutFilesByHand(const std::string& Folder, const std::string& Key, const std::string& Attachment) {
    WriteFileContents(Folder + "/.~lock." + Key + "@" + Attachment + "#", "lock");
    WriteFileContents(Folder + "/说明.txt", "by hand");
    WriteFileContents(Folder + "/旧版/" + Key + "@图纸.dwg", "drawing");
    WriteFileContents(Folder + "/旧版/" + Key + "@" + Attachment, "older");
}

// What the import of PutFilesByHand's folder places beside Attachment as Key.
std::set<std::string> FilesTaken(const std::string& Key, const std::string& Attachment, const std::string& Contents) {
    const std::string extension = ExtractFileExt(Attachment);
    const std::string second = Attachment.substr(0, Attachment.size() - extension.size()) + "~2" + extension;
    return {Key + "@" + Attachment + "=" + Contents, Key + "@" + second + "=older", Key + "@图纸.dwg=drawing"};
}

// The progress window the project packages show, as the program makes it
// at its start; the document windows' world has its own.
class TProgressWindow {
public:
    TProgressWindow() { CreateFormInstance(frmProgress, nullptr); }
    ~TProgressWindow() {
        delete frmProgress;
        frmProgress = nullptr;
    }
    TProgressWindow(const TProgressWindow&) = delete;
    TProgressWindow& operator=(const TProgressWindow&) = delete;
};

struct TDocumentKind {
    const char* Name;
    std::function<void(DocumentWorld&)> Open;
    // The main table first, each with its keys.
    std::vector<std::pair<std::string, std::set<std::string>>> Tables;
    TTextRules Rules;
};

const TDocumentKind DocumentKinds[] = {
    {"中期检查表",
     [](DocumentWorld& World) { World.Open(frmMain->ActionZqjcb, frmzqjcb); },
     {{"KORIM_NWZQJCB", {"ZQJCBID", "NXMLXID"}}},
     {{{"edt_XMFZRWXMGZSJ", "12"}}, {"mem_WTJJJFA", "mem_ZGBMYJ"}}},
    {"验收申请",
     [](DocumentWorld& World) { World.Open(frmMain->ActionYssq, frmyssq); },
     {{"KORIM_YSSQNB", {"NXMLXID"}},
      {"KORIM_SQJJZBNB", {"JJZBID", "NXMLXID"}},
      {"KORIM_SQJSHZBNB", {"JSHZBID", "NXMLXID"}},
      {"KORIM_SQJSZBNB", {"JSZBID", "NXMLXID"}},
      {"KORIM_SQZYCJDWNB", {"DWID", "NXMLXID"}}},
     {}},
    {"验收证书",
     [](DocumentWorld& World) { World.Open(frmMain->ActionYszs, frmyszs); },
     {{"KORIM_YSZSBNB", {"NXMLXID"}},
      {"KORIM_YSJJZBNB", {"JJZBID", "NXMLXID"}},
      {"KORIM_YSJSHZBNB", {"JSHZBID", "NXMLXID"}},
      {"KORIM_YSJSZBNB", {"JSZBID", "NXMLXID"}},
      {"KORIM_YSWYHRYBNB", {"RYID", "NXMLXID"}},
      {"KORIM_YSXMRYBNB", {"RYID", "NXMLXID"}}},
     {{{"edt_XMFZRCSN1", "1970"},
       {"edt_XMFZRCSY1", "12"},
       {"edt_XMFZRCSN2", "1971"},
       {"edt_XMFZRCSY2", "11"},
       {"edt_CSNF", "1980"},
       {"edt_CSYF", "10"}},
      {"edt_CJDW", "edt_ZZYSBM"}}},
};

// Types into the staff editor's combo boxes, which take typing, two
// characters more than their columns hold, and expects each to keep its
// column's size.
void FillStaffBoxes(TfrmYSXMRYB& Staff) {
    const std::pair<TComboBox*, const char*> boxes[] = {
        {Staff.ComboBox1, "XB"}, {Staff.ComboBox2, "JSZC"}, {Staff.ComboBox3, "XL"}};
    for (const auto& [box, column] : boxes) {
        SCOPED_TRACE(column);
        const auto characters = Characters(size_t(Staff.ADODataSet1->FieldByName(column)->Size()) + 2, Chinese, false);
        TypeCharacters(box, characters);
        EXPECT_EQ(box->Text(), Stored(characters, characters.size() - 2));
    }
}

// A new document of the window, each text at its full size, saved, with
// one such row in every sub-table.
void EnterDocument(DocumentWorld& World, const TTextRules& Rules) {
    TfrmDocument& window = *World.Form;
    DocumentWorld::Act(window.DataSetInsert2);
    if (window.Layout().HasPlanCategory) window.ADODataSet1->FieldByName("JHLBID")->SetAsInteger(1);
    FillTextColumns(window, *window.ADODataSet1, Rules);
    FillNumberAndDateColumns(window);
    DocumentWorld::Act(window.DataSetPost2);
    ASSERT_EQ(window.ADODataSet1->State(), dsBrowse) << ::testing::PrintToString(World.BoxTexts());
    for (size_t i = 0; i < window.Layout().SubTables.size(); ++i) {
        SCOPED_TRACE(window.Layout().SubTables[i].Caption);
        bool posted = false;
        WhenModal adding([&World] { return World.ModalEditor() != nullptr; },
                         [&] {
                             TfrmBase& editor = *World.ModalEditor();
                             DocumentWorld::Act(editor.DataSetInsert2);
                             if (auto* staff = dynamic_cast<TfrmYSXMRYB*>(&editor)) FillStaffBoxes(*staff);
                             FillTextColumns(editor, *editor.ADODataSet1, Rules);
                             DocumentWorld::Act(editor.DataSetPost2);
                             posted = editor.ADODataSet1->State() == dsBrowse;
                             editor.Close();
                         });
        window.SubTableClick(i);
        ProcessMessages();
        EXPECT_TRUE(posted) << ::testing::PrintToString(World.BoxTexts());
    }
}

// Edits and saves the current document and every row of its sub-tables
// as they are, as a user who changes nothing does.
void SaveAgain(DocumentWorld& World) {
    TfrmDocument& window = *World.Form;
    DocumentWorld::Act(window.DataSetEdit2);
    DocumentWorld::Act(window.DataSetPost2);
    EXPECT_EQ(window.ADODataSet1->State(), dsBrowse) << ::testing::PrintToString(World.BoxTexts());
    for (size_t i = 0; i < window.Layout().SubTables.size(); ++i) {
        SCOPED_TRACE(window.Layout().SubTables[i].Caption);
        bool saved = false;
        WhenModal saving([&World] { return World.ModalEditor() != nullptr; },
                         [&] {
                             TfrmBase& editor = *World.ModalEditor();
                             DocumentWorld::Act(editor.DataSetEdit2);
                             DocumentWorld::Act(editor.DataSetPost2);
                             saved = editor.ADODataSet1->State() == dsBrowse;
                             editor.Close();
                         });
        window.SubTableClick(i);
        ProcessMessages();
        EXPECT_TRUE(saved) << ::testing::PrintToString(World.BoxTexts());
    }
}

// The value of Row's column in the round: every column takes a new value
// in rounds 0 and 1; in round 2 those no check needs are emptied. Digits
// go where the rules want them, sum totals and their first part take the
// same amount and the other parts 0, so that the checks pass.
void SetColumn(TfrmDocument& Window, const TDocumentKind& Kind, const TFieldRow& Row, int Round) {
    TField* field = Window.ADODataSet1->FieldByName(Row.Column);
    std::set<std::string> checked, zeroParts;
    for (const TDocumentCheck& check : Window.Layout().Checks) {
        checked.insert(check.Control);
        for (size_t i = 0; i < check.Parts.size(); ++i)
            (i == 0 ? checked : zeroParts).insert(check.Parts[i]);
    }
    const std::string control = Window.FindComponent("edt_" + std::string(Row.Column))   ? "edt_"
                                : Window.FindComponent("cur_" + std::string(Row.Column)) ? "cur_"
                                : Window.FindComponent("mem_" + std::string(Row.Column)) ? "mem_"
                                : Window.FindComponent("dte_" + std::string(Row.Column)) ? "dte_"
                                                                                         : "lkp_";
    const std::string name = control + Row.Column;
    const bool empty = Round == 2 && !checked.count(name);
    if (zeroParts.count(name)) return field->SetAsString("0");
    if (empty && Row.ControlClass != dcLookup) return field->Clear();
    switch (Row.ControlClass) {
    case dcEdit:
    case dcMemo:
        if (const auto digits = Kind.Rules.Digits.find(name); digits != Kind.Rules.Digits.end())
            return field->SetAsString(std::to_string(std::stoi(digits->second) - Round));
        return field->SetAsString(std::string(Row.Column) + "第" + std::to_string(Round) + "稿");
    case dcCurrency:
        return field->SetAsString(Round ? "0.0001" : "12345.6789");
    case dcCount:
        return field->SetAsString(Round ? "7" : "12");
    case dcDate:
        return field->SetAsDateTime(EncodeDate(2024, 5, 6) + Round);
    case dcLookup:
        return field->SetAsInteger(1);
    }
}

// One copy alone never meets the refusal of a save over another copy's
// change: every column of each window saved twice in a row, then emptied;
// then values stored in forms the program never writes (a date without its
// time, a text no date reads from, an amount of six decimals, a count
// stored as text), each changed and saved twice.
TEST(FullSizeRoundTripTest, OneCopyAloneSavesEveryColumnAgainUnrefused) {
    for (const TDocumentKind& kind : DocumentKinds) {
        SCOPED_TRACE(kind.Name);
        DocumentWorld world;
        kind.Open(world);
        TfrmDocument& window = *world.Form;
        const auto save = [&](int Round, const std::function<bool(const TFieldRow&)>& Changes) {
            SCOPED_TRACE(Round);
            DocumentWorld::Act(window.ADODataSet1->IsEmpty() ? window.DataSetInsert2 : window.DataSetEdit2);
            for (const TFieldRow& row : window.Layout().Fields)
                if (row.ControlClass != dcCombo && row.ControlClass != dcCheck && Changes(row))
                    SetColumn(window, kind, row, Round);
            for (const THandCopied& copied : window.Layout().HandCopied)
                if (auto* box = dynamic_cast<TComboBox*>(window.FindComponent(copied.Name)))
                    box->SetItemIndex((100 + Round) % box->Items()->Count());
                else
                    world.Named<TcvCheckEdit>(copied.Name)->SetChecked(Round % 2 == 0);
            const size_t told = world.Dialogs.Boxes().size();
            DocumentWorld::Act(window.DataSetPost2);
            EXPECT_EQ(window.ADODataSet1->State(), dsBrowse);
            EXPECT_EQ(world.Dialogs.Boxes().size(), told) << world.BoxTexts().back();
            DocumentWorld::Act(window.DataSetCancel2);
        };
        const auto every = [](const TFieldRow&) { return true; };
        for (int round : {0, 1, 2, 0})
            save(round, every);

        // Stored by another program, read by 刷新.
        std::string foreign;
        std::set<std::string> changed;
        for (const TFieldRow& row : window.Layout().Fields) {
            const char* form = row.ControlClass == dcDate       ? (changed.count("date") ? "'soon'" : "'2024-05-01'")
                               : row.ControlClass == dcCurrency ? "1.123456"
                               : row.ControlClass == dcCount    ? "'12'"
                                                                : nullptr;
            if (!form) continue;
            changed.insert(row.ControlClass == dcDate ? "date" : row.Column);
            foreign += std::string(foreign.empty() ? "" : ", ") + row.Column + " = " + form;
        }
        world.Data.ADOConnection1->Execute("update " + std::string(window.Layout().MainTable) + " set " + foreign);
        DocumentWorld::Act(window.DataSetRefresh2);
        const auto stored = [](const TFieldRow& Row) {
            return Row.ControlClass == dcDate || Row.ControlClass == dcCurrency || Row.ControlClass == dcCount;
        };
        for (int round : {1, 0})
            save(round, stored);
        // What was saved last is stored.
        for (const TFieldRow& row : window.Layout().Fields)
            if (row.ControlClass == dcDate) {
                SCOPED_TRACE(row.Column);
                EXPECT_EQ(world.Shared(std::string("select ") + row.Column + " from " + window.Layout().MainTable),
                          std::vector<std::string>{"2024-05-06"});
            }
    }
}

TEST(FullSizeRoundTripTest, EveryDocumentKindArrivesWholeFromAnotherInstallation) {
    TScratchFolder packages;
    for (const TDocumentKind& kind : DocumentKinds) {
        SCOPED_TRACE(kind.Name);
        const std::string package = packages / (std::string(kind.Name) + ".zip");
        std::map<std::string, std::vector<std::string>> sent;
        {
            DocumentWorld sender;
            kind.Open(sender);
            EnterDocument(sender, kind.Rules);
            const std::string key = sender.Form->CurrentKey();
            const std::string folder = sender.Form->BaseFolder() + key;
            WriteFileContents(packages / "报告.doc", "report");
            sender.Dialogs.Files = {packages / "报告.doc"};
            DocumentWorld::Act(sender.Form->ActionInAttachment);
            PutFilesByHand(folder, key, "报告.doc");
            sender.Dialogs.Files = {package};
            DocumentWorld::Act(sender.Form->ActionOutAllProject);
            ASSERT_EQ(sender.BoxTexts().back(), "项目导出成功");
            for (const auto& [table, keys] : kind.Tables)
                sent[table] = RowsOf(sender.Data.ADOConnection1, table, keys);
        }
        DocumentWorld receiver;
        receiver.Data.ADOConnection1->Execute("insert into SYS_MaxID (TableName, CurrentMaxID) values ('" +
                                              kind.Tables[0].first + "', 40)");
        kind.Open(receiver);
        receiver.Dialogs.Files = {package};
        DocumentWorld::Act(receiver.Form->ActionInProject);
        EXPECT_EQ(receiver.BoxTexts().back(), "项目导入成功");
        for (const auto& [table, keys] : kind.Tables) {
            EXPECT_EQ(sent[table].size(), 1u) << table;
            EXPECT_EQ(RowsOf(receiver.Data.ADOConnection1, table, keys), sent[table]) << table;
        }
        EXPECT_EQ(FilesBelow(receiver.Form->BaseFolder() + "40"), FilesTaken("40", "报告.doc", "report"));
        // What came in, its windows save again unchanged.
        SaveAgain(receiver);
        for (const auto& [table, keys] : kind.Tables)
            EXPECT_EQ(RowsOf(receiver.Data.ADOConnection1, table, keys), sent[table]) << table;
    }
}

// A date stored by hand in a form no date reads from keeps no window from
// opening: it reads empty, and where a date editor shows it the user is told
// once which documents hold one.
TEST(FullSizeRoundTripTest, AnUnreadableStoredDateShowsEmptyAndIsToldOnce) {
    const struct {
        const TDocumentKind* Kind;
        const char* Insert;
        const char* Date;
        const char* Editor;
    } cases[] = {
        {&DocumentKinds[0],
         "insert into KORIM_NWZQJCB (ZQJCBID, NXMLXID, XMMC, TBRQ) values (7, 7, '甲', '2024-02-30')", "TBRQ", nullptr},
        {&DocumentKinds[1], "insert into KORIM_YSSQNB (NXMLXID, XMMC, SQYSRQ) values (7, '甲', '2024-01-01 10:00Z')",
         "SQYSRQ", "dte_SQYSRQ"},
        {&DocumentKinds[2], "insert into KORIM_YSZSBNB (NXMLXID, XMMC, YSRQ) values (7, '甲', '0000-01-01')", "YSRQ",
         "dte_YSRQ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind->Name);
        DocumentWorld world;
        world.Data.ADOConnection1->Execute(c.Insert);
        c.Kind->Open(world);
        ASSERT_NE(world.Form, nullptr);
        EXPECT_TRUE(world.Form->Visible());
        std::vector<std::string> told;
        if (c.Editor)
            told.push_back(std::string(world.Form->Layout().Caption) +
                           "“甲”中有无法读取的日期，已显示为空，请重新填写后保存");
        EXPECT_EQ(world.BoxTexts(), told);
        EXPECT_TRUE(world.Form->ADODataSet1->FieldByName(c.Date)->IsNull());
        if (c.Editor) {
            EXPECT_EQ(world.Named(c.Editor)->Text(), "");
        }
        DocumentWorld::Act(world.Form->DataSetRefresh2);
        EXPECT_EQ(world.BoxTexts(), told);
    }
}

// Each free text of the project application at the limit its edit counts in
// GBK bytes, which holds no more characters than the column: in characters
// outside GBK, one byte each to the edit, the column's full size. Amounts
// fill their edits, which hold fewer digits than their columns; the other
// installation shows them whole and saves them again unchanged.
const std::pair<const char*, const char*> FullAmounts[] = {
    {"edt_YQNXZCZ", "1234567.8901"},
    {"edt_YQNXZLS", "123456789012"},
    {"edt_YQNCKCH", "-12345678901"},
};

TEST(FullSizeRoundTripTest, TheProjectApplicationArrivesWholeFromAnotherInstallation) {
    TScratchFolder packages;
    const std::string package = packages / "项目申报.zip";
    const std::string id = "2026120001";
    std::vector<std::string> sent;
    {
        RequestWorld sender;
        const TProgressWindow progress;
        sender.FillComplete();
        size_t text = 0;
        for (const TRequestField& field : RequestFields()) {
            const TFieldRow& row = field.Row;
            if (row.ControlClass != fkText && row.ControlClass != fkDigitsText && row.ControlClass != fkMemo) continue;
            const size_t size = size_t(field.MaxLength);
            std::vector<std::string> characters;
            if (row.ControlClass == fkDigitsText)
                characters = std::vector<std::string>(size + 2, "9");
            else if (row.ControlClass == fkMemo)
                characters = Characters(size / 2 + 2, Chinese, true);
            else
                characters =
                    text++ % 2 ? Characters(size / 2 + 2, Chinese, false) : Characters(size + 2, OutsideTheBmp, false);
            SCOPED_TRACE(row.Column);
            TypeCharacters(sender.Named(ControlName(row.ControlClass, row.Column)), characters);
        }
        for (const auto& [edit, amount] : FullAmounts)
            sender.Type(edit, amount);
        // What the second leader and the partner units named need beside them.
        for (const char* box : {"ccb_XMFZRXB2", "ccb_XMFZRXL2", "ccb_XMFZRXW2", "ccb_XMFZRZC2"})
            sender.Choose(box, "1");
        for (const char* box : {"ccb_CJDW1XZ", "ccb_CJDW2XZ", "ccb_CJDW3XZ"})
            sender.Choose(box, "11");
        sender.Check("ChkBox_hzfs_hzyf");
        sender.Type("met_XMFZRCSN2", "1971");
        sender.Leave();
        ASSERT_EQ(sender.Form->SaveApplication(), TSaveOutcome::Saved)
            << ::testing::PrintToString(sender.BoxesSince(0));
        sender.Form->ModifiedFlag = false;
        sender.Refresh();
        WriteFileContents(packages / "任务书.doc", "task book");
        sender.Dialogs.Files = {packages / "任务书.doc"};
        sender.Form->ActionInTaskExecute(nullptr);
        WriteFileContents(packages / "图表.xls", "table");
        sender.Dialogs.Files = {packages / "图表.xls"};
        sender.Form->ActionInAttachmentExecute(nullptr);
        PutFilesByHand(sender.UserFolder + id, id, "科技项目设计书.doc");
        sender.Dialogs.Answers = {IDYES, IDOK};
        sender.Dialogs.Files = {package};
        sender.Form->ActionOutAllProject->Execute();
        ASSERT_EQ(sender.BoxesSince(0).back(), "数据导出成功");
        sent = RowsOf(sender.Connection(), "KJJHSB", {});
        for (const TRequestField& field : RequestFields())
            if (field.Row.ControlClass == fkText || field.Row.ControlClass == fkDigitsText) {
                const std::string stored = sender.Stored(field.Row.Column, id);
                EXPECT_EQ(GbkByteLength(stored), size_t(field.MaxLength)) << field.Row.Column;
            }
    }
    RequestWorld receiver;
    const TProgressWindow progress;
    receiver.Dialogs.Files = {package};
    receiver.Form->ActionInProject->Execute();
    EXPECT_EQ(receiver.BoxesSince(0).back(), "项目导入成功，共导入 1 个项目");
    EXPECT_EQ(RowsOf(receiver.Connection(), "KJJHSB", {}), sent);
    receiver.Refresh();
    for (const auto& [edit, amount] : FullAmounts)
        EXPECT_EQ(receiver.Named(edit)->Text(), amount) << edit;
    receiver.Form->SetBrowsing(false);
    ASSERT_EQ(receiver.Form->SaveApplication(), TSaveOutcome::Saved)
        << ::testing::PrintToString(receiver.BoxesSince(0));
    EXPECT_EQ(RowsOf(receiver.Connection(), "KJJHSB", {}), sent);
    std::set<std::string> taken = FilesTaken(id, "科技项目设计书.doc", "task book");
    taken.insert(id + "@图表.xls=table");
    EXPECT_EQ(FilesBelow(receiver.UserFolder + id), taken);
}

} // namespace
