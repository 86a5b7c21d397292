// The sub-table editors as the tests meet them, each with its table, key
// and required field, opened over a stored acceptance certificate.
#pragma once

#include "documents/SubTableBase.h"
#include "documents/Yszs.h"
#include "tests/documents/DocumentWorld.h"

#include <memory>
#include <ostream>
#include <vector>

struct TEditorCase {
    const char* Caption;
    const char* Table;
    const char* Key;
    const char* Required;
    const char* Message;
};

inline void PrintTo(const TEditorCase& Case, std::ostream* Out) {
    *Out << Case.Table;
}

// The editors whose rows save with their required field alone: all but the
// staff editor, which asks for a sex too.
inline std::vector<TEditorCase> PlainSubTableEditors() {
    return {
        {"申请经济指标完成情况", "KORIM_SQJJZBNB", "JJZBID", "ZBMC", "请输入指标名称"},
        {"申请技术指标完成情况", "KORIM_SQJSZBNB", "JSZBID", "ZBMC", "请输入指标名称"},
        {"申请建设指标完成情况", "KORIM_SQJSHZBNB", "JSHZBID", "ZBMC", "请输入指标名称"},
        {"申请主要参加单位", "KORIM_SQZYCJDWNB", "DWID", "DWMC", "请输入单位名称"},
        {"验收经济指标完成情况", "KORIM_YSJJZBNB", "JJZBID", "ZBMC", "请输入指标名称"},
        {"验收技术指标完成情况", "KORIM_YSJSZBNB", "JSZBID", "ZBMC", "请输入指标名称"},
        {"验收建设指标完成情况", "KORIM_YSJSHZBNB", "JSHZBID", "ZBMC", "请输入指标名称"},
        {"验收委员会人员表", "KORIM_YSWYHRYBNB", "RYID", "XM", "请输入姓名"},
    };
}

// All nine editors.
inline std::vector<TEditorCase> AllSubTableEditors() {
    std::vector<TEditorCase> editors = PlainSubTableEditors();
    editors.push_back({"验收项目人员表", "KORIM_YSXMRYBNB", "RYID", "XM", "请输入姓名"});
    return editors;
}

class SubTableWorld : public DocumentWorld {
public:
    // The certificate 100 is the parent of every row the tests store.
    SubTableWorld() {
        Data.ADOConnection1->Execute("insert into KORIM_YSZSBNB (NXMLXID, XMBH, XMMC) values (100, 'OLD', '旧项目')");
        Open(frmMain->ActionYszs, frmyszs);
    }
    // Stores rows of Case's table: Values are "(key, parent, required)" tuples.
    void StoreRows(const TEditorCase& Case, const std::string& Values) {
        Data.ADOConnection1->Execute(std::string("insert into ") + Case.Table + " (" + Case.Key + ", NXMLXID, " +
                                     Case.Required + ") values " + Values);
    }
    // Case's editor over the certificate 100, not shown yet.
    std::unique_ptr<TfrmBase> Editor(const TEditorCase& Case) {
        std::unique_ptr<TfrmBase> editor(MakeSubTableEditor(Case.Table, Form));
        editor->NXMLXID = "100";
        return editor;
    }
    // Types Text over the editor's whole text.
    static void TypeInto(TfrmBase* Editor, const std::string& Name, const std::string& Text) {
        auto* edit = Editor->Named(Name);
        edit->SetFocus();
        Editor->Named<TcvInplaceEdit>(Name)->SelectAllText();
        uitest::Type(edit, VK_DELETE);
        for (char c : Text)
            uitest::Type(edit, 0, std::string(1, c));
    }
};
