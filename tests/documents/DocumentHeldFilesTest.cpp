// 删除 and 删除附件 in each document window follow the word processor's
// lock rule over the files they remove: while a word processor here holds
// an attachment of the document, they are refused, naming it, and nothing
// changes; its next save would otherwise bring the file back, and the
// folder with it. 删除附件 takes what its question named.
#include "app/Attachment.h"
#include "app/SysPublic.h"
#include "documents/Yssq.h"
#include "documents/Yszs.h"
#include "documents/Zqjcb.h"
#include "tests/app/WhenModal.h"
#include "tests/documents/ArchiveEntries.h"
#include "tests/documents/DocumentWorld.h"
#include "tests/platform/office/WordTestSupport.h"
#include "tests/support/InstallationSnapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

struct TWindowCase {
    const char* Name;
    std::function<void(DocumentWorld&)> Open;
    const char* StoredRow; // key 100, number OLD, name 旧项目
    const char* Folder;
};

void PrintTo(const TWindowCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class DocumentHeldFilesTest : public DocumentWorld, public ::testing::TestWithParam<TWindowCase> {
public:
    DocumentHeldFilesTest() {
        Data.ADOConnection1->Execute(GetParam().StoredRow);
        GetParam().Open(*this);
    }
};

TEST_P(DocumentHeldFilesTest, DeletesAreRefusedWhileTheWordProcessorHoldsAnAttachment) {
    // 删除附件 refuses before its question: there is no asking about what
    // cannot go.
    struct TCase {
        const char* What;
        std::function<TAction*(TfrmDocument&)> Action;
        bool RowGoes;
        size_t Boxes;
    } const cases[] = {
        {"删除附件", [](TfrmDocument& Window) { return Window.ActionDeleteAttachment; }, false, 1},
        {"删除", [](TfrmDocument& Window) { return Window.DataSetDelete2; }, true, 2},
    };
    const fs::path folder = Program.Folder() / GetParam().Folder / "100";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        WriteFileContents(folder / "100@报告.odt", "report");
        WriteFileContents(folder / ".~lock.100@报告.odt#", LockText(ThisUser(), ThisHost()));
        std::ifstream keptOpen(folder / "100@报告.odt");
        const TInstallationSnapshot before(Program.Folder().string());
        const size_t boxes = Dialogs.Boxes().size();
        Dialogs.Answers = {IDYES};
        Act(c.Action(*Form));
        EXPECT_EQ(Dialogs.Boxes().size(), boxes + c.Boxes);
        EXPECT_EQ(BoxTexts().back(), std::string(SysPublic::HeldFilesText) + "\n\nOLD 旧项目：100@报告.odt");
        EXPECT_EQ(Dialogs.Boxes().back().Flags, UINT(MB_OK | MB_ICONERROR));
        const TInstallationSnapshot after(Program.Folder().string());
        EXPECT_TRUE(after == before) << after.ChangesSince(before);

        keptOpen.close();
        Dialogs.Answers = {IDYES};
        Act(c.Action(*Form));
        EXPECT_FALSE(fs::exists(folder));
        EXPECT_EQ(Form->ADODataSet1->IsEmpty(), c.RowGoes);
    }
}

// The word processor's lock beside an open attachment is its own: 打开附件
// does not offer it, 导出附件 does not pack it, 删除附件 does not name it,
// and a folder that holds only a lock left behind has no attachments. A
// file named as a project application's task book is an attachment here.
TEST_P(DocumentHeldFilesTest, TheWordProcessorsLockIsNoAttachment) {
    const fs::path folder = Program.Folder() / GetParam().Folder / "100";
    const std::vector<std::string> attachments{"100@报告.odt", "100@科技项目设计书.doc"};
    for (const std::string& attachment : attachments)
        WriteFileContents(folder / attachment, "report");
    const fs::path lock = folder / ".~lock.100@报告.odt#";
    WriteFileContents(lock, LockText(ThisUser(), ThisHost()));

    std::vector<std::string> offered;
    {
        WhenModal look(ShowsModally(frmAttachment), [&] {
            for (int i = 0; i < frmAttachment->CodeComboBox1->Items()->Count(); ++i)
                offered.push_back(frmAttachment->CodeComboBox1->Items()->Get(i));
            frmAttachment->btnCancel->Click();
        });
        Act(Form->ActionOpenAttachment);
    }
    EXPECT_EQ(offered, attachments);
    const std::string archive = (Program.Folder() / "附件.zip").string();
    Dialogs.Files = {archive};
    Act(Form->ActionOutAttachment);
    EXPECT_EQ(BoxTexts().back(), "导出附件成功");
    EXPECT_EQ(ArchiveEntries(archive), attachments);
    Dialogs.Answers = {IDNO};
    Act(Form->ActionDeleteAttachment);
    EXPECT_EQ(BoxTexts().back(),
              "即将删除“旧项目”的全部附件（共 2 个文件）：\r\n100@报告.odt\r\n100@科技项目设计书.doc\r\n"
              "删除后不能恢复，确认吗？");

    for (const std::string& attachment : attachments)
        fs::remove(folder / attachment);
    Form->EnableMenuItems(Form->DocumentMenu);
    for (const int item : {4, 6, 7})
        EXPECT_FALSE(Form->DocumentMenu->Items(item)->Enabled()) << Form->DocumentMenu->Items(item)->Caption();
    EXPECT_TRUE(fs::exists(lock));
}

// What 删除附件's question named goes, with the locks left behind and the
// folders emptied; a file put there while the question was up stays, with
// its folders.
TEST_P(DocumentHeldFilesTest, DeleteAttachmentTakesWhatItsQuestionNamed) {
    const fs::path folder = Program.Folder() / GetParam().Folder / "100";
    const auto filesLeft = [&folder] {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), folder).string());
        return files;
    };
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "a file put there meanwhile" : "nothing else");
        WriteFileContents(folder / "100@报告.odt", "report");
        WriteFileContents(folder / "资料/100@图纸.bin", "drawing");
        WriteFileContents(folder / ".~lock.100@报告.odt#", LockText(ThisUser(), ThisHost()));
        const auto earlier = Dialogs.OnRequest;
        Dialogs.OnRequest = [&](const TDialogRequest& Request) {
            earlier(Request);
            if (another && Request.Text.starts_with("即将删除")) WriteFileContents(folder / "资料/100@新.txt", "new");
        };
        Dialogs.Answers = {IDYES};
        Act(Form->ActionDeleteAttachment);
        Dialogs.OnRequest = earlier;
        EXPECT_EQ(BoxTexts().back(), "删除附件成功");
        if (another) {
            EXPECT_EQ(filesLeft(), std::vector<std::string>{"资料/100@新.txt"});
        } else {
            EXPECT_FALSE(fs::exists(folder));
        }
        fs::remove_all(folder);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DocumentHeldFilesTest,
    ::testing::Values(
        TWindowCase{"zqjcb", [](DocumentWorld& World) { World.Open(frmMain->ActionZqjcb, frmzqjcb); },
                    "insert into KORIM_NWZQJCB (ZQJCBID, NXMLXID, VXMBH, XMMC) values (100, 100, 'OLD', '旧项目')",
                    "zqjcb"},
        TWindowCase{"yssq", [](DocumentWorld& World) { World.Open(frmMain->ActionYssq, frmyssq); },
                    "insert into KORIM_YSSQNB (NXMLXID, XMBH, XMMC) values (100, 'OLD', '旧项目')", "yssq"},
        TWindowCase{"yszs", [](DocumentWorld& World) { World.Open(frmMain->ActionYszs, frmyszs); },
                    "insert into KORIM_YSZSBNB (NXMLXID, XMBH, XMMC) values (100, 'OLD', '旧项目')", "yszs"}),
    [](const ::testing::TestParamInfo<TWindowCase>& Info) { return std::string(Info.param.Name); });

} // namespace
