// The shared routines: boxes by kind, the yes/no question, folder listing in
// its order, folder deletion and opening documents with the shell's answers.
#include "app/SysPublic.h"

#include "platform/os/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UnopenableFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct BoxRecorder {
    std::vector<TDialogRequest> Boxes;
    std::vector<int> Answers;
    TDialogHookScope Scope{[this](const TDialogRequest& r) {
        Boxes.push_back(r);
        TDialogAnswer a;
        a.Result = Answers.empty() ? IDOK : Answers.front();
        if (!Answers.empty()) Answers.erase(Answers.begin());
        return a;
    }};
};

class SysPublicTest : public testing::Test {
protected:
    void Touch(const fs::path& p) { WriteFileContents(p.string(), "x"); }
    TScratchFolder Scratch;
    // Without the trailing '/', as the callers name folders.
    const fs::path Root = fs::path(Scratch.Path()).parent_path();
};

} // namespace

TEST(SysPublicBoxes, ShowMsgPicksTheIconByKindWithTheFixedCaption) {
    const struct {
        int Kind;
        UINT Flags;
    } cases[] = {{1, MB_OK | 0x40}, {2, MB_OK | 0x30}, {3, MB_OK | 0x10}, {0, MB_OK | 0x40}, {7, MB_OK | 0x40}};
    for (const auto& c : cases) {
        BoxRecorder rec;
        SysPublic::ShowMsg(nullptr, "保存成功", c.Kind);
        ASSERT_EQ(rec.Boxes.size(), 1u);
        EXPECT_EQ(rec.Boxes[0].Caption, "提示信息");
        EXPECT_EQ(rec.Boxes[0].Text, "保存成功");
        EXPECT_EQ(rec.Boxes[0].Flags, c.Flags) << "kind " << c.Kind;
    }
}

TEST(SysPublicBoxes, ConfirmIsTrueOnlyForYes) {
    BoxRecorder rec;
    rec.Answers = {IDYES, IDNO};
    EXPECT_TRUE(SysPublic::Confirm("删除吗？", true));
    EXPECT_FALSE(SysPublic::Confirm("删除吗？", false));
    ASSERT_EQ(rec.Boxes.size(), 2u);
    EXPECT_EQ(rec.Boxes[0].Flags, MB_YESNO | 0x10u);
    EXPECT_EQ(rec.Boxes[1].Flags, MB_YESNO | 0x40u);
    EXPECT_EQ(rec.Boxes[1].Caption, "提示信息");
}

TEST_F(SysPublicTest, ListFilesPutsSubFolderFilesBeforeTheFoldersOwn) {
    Touch(Root / "a.txt");
    Touch(Root / "s" / "b.txt");
    Touch(Root / "s" / "t" / "c.txt");
    Touch(Root / "u" / "d.txt");
    TStringList list;
    list.Add("kept");
    EXPECT_TRUE(SysPublic::ListFiles(Root.string(), &list));
    const std::string base = Root.string() + "/";
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Get(0), "kept"); // appended to, never cleared
    EXPECT_EQ(list.Get(1), base + "s/b.txt");
    EXPECT_EQ(list.Get(2), base + "s/t/c.txt");
    EXPECT_EQ(list.Get(3), base + "u/d.txt");
    EXPECT_EQ(list.Get(4), base + "a.txt");
}

TEST_F(SysPublicTest, HiddenFoldersAreDescendedIntoNotListedAsFiles) {
    // A hidden folder carries more than the directory bit; it is a folder all the same.
    Touch(Root / ".hidden" / "in-hidden.txt");
    Touch(Root / "plain.txt");
    TStringList list;
    SysPublic::ListFiles(Root.string(), &list);
    const std::string base = Root.string() + "/";
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), base + ".hidden/in-hidden.txt");
    EXPECT_EQ(list.Get(1), base + "plain.txt");
}

// The walk goes into folders only: a link, whatever it leads to, is listed
// as a file of its own and never gone through, so no file outside the
// folder walked is ever listed (nor a loop walked round).
TEST_F(SysPublicTest, ListFilesListsALinkAsAFileAndNeverGoesThroughIt) {
    const TScratchFolder outside;
    Touch(outside / "drawings/图1.dwg");
    const auto link = [](const std::string& Target) {
        return [Target](const fs::path& Entry) { fs::create_symlink(Target, Entry); };
    };
    const struct {
        const char* Name;
        std::function<void(const fs::path& Entry)> Make;
        std::vector<std::string> Listed; // below the folder walked
    } cases[] = {
        {"a file", [this](const fs::path& Entry) { Touch(Entry); }, {"entry"}},
        {"a folder", [this](const fs::path& Entry) { Touch(Entry / "in.txt"); }, {"entry/in.txt"}},
        {"a link to a folder", link(outside / "drawings"), {"entry"}},
        {"a link up to the folder that holds it", link(".."), {"entry"}},
        {"a link to a file", link(outside / "drawings/图1.dwg"), {"entry"}},
        {"a link to nothing", link("/nonexistent/file"), {"entry"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::create_directories(Root / "walked");
        c.Make(Root / "walked/entry");
        TStringList list;
        SysPublic::ListFiles((Root / "walked").string(), &list);
        std::vector<std::string> listed;
        for (int i = 0; i < list.Count(); ++i)
            listed.push_back(fs::path(list.Get(i)).lexically_relative(Root / "walked").string());
        EXPECT_EQ(listed, c.Listed);
        fs::remove_all(Root / "walked");
    }
    EXPECT_TRUE(fs::exists(outside / "drawings/图1.dwg"));
}

TEST_F(SysPublicTest, FolderHasFilesLooksBelowFolderAndKey) {
    Touch(Root / "42" / "deep" / "42@x.doc");
    fs::create_directories(Root / "43" / "empty");
    // A link to a folder is walked through by nothing that takes files.
    fs::create_directory_symlink("../42", Root / "43" / "43@linked");
    EXPECT_TRUE(SysPublic::FolderHasFiles(Root.string(), "42"));
    EXPECT_TRUE(SysPublic::FolderHasFiles(Root.string() + "/", "42"));
    EXPECT_FALSE(SysPublic::FolderHasFiles(Root.string(), "43"));
    EXPECT_FALSE(SysPublic::FolderHasFiles(Root.string(), ""));
    EXPECT_FALSE(SysPublic::FolderHasFiles((Root / "missing").string(), "42"));
}

// A folder the disk will not open is no empty one: the attachments' lister
// raises, told by its cause, where ListFiles keeps its contract (true,
// nothing added) and the menus' rules answer no. One that is not there
// has no attachments.
TEST_F(SysPublicTest, AnAttachmentFolderThatCannotBeOpenedIsAFailureNotAnEmptyOne) {
    Touch(Root / "7" / "7@a.doc");
    const std::string folder = (Root / "7").string();
    const std::string told = RunWhereNoFolderOpens([&] {
        std::string listed;
        for (const auto kind : {SysPublic::TAttachmentFolder::Document, SysPublic::TAttachmentFolder::Application})
            try {
                listed += std::to_string(SysPublic::AttachmentFiles(folder, "7", kind).size()) + " listed; ";
            } catch (const EInOutError& failure) {
                listed += failure.Message() + "; ";
            }
        TStringList list;
        const bool listFiles = SysPublic::ListFiles(folder, &list);
        return listed + "ListFiles " + (listFiles ? "true " : "false ") + std::to_string(list.Count()) +
               (SysPublic::FolderHasFiles(Root.string(), "7") ||
                        SysPublic::HasAttachmentFiles(folder, "7", SysPublic::TAttachmentFolder::Application)
                    ? ", has attachments"
                    : ", has none");
    });
    if (told == "unsupported" || told == ThreadedText) GTEST_SKIP() << told;
    EXPECT_EQ(told, "文件I/O错误; 文件I/O错误; ListFiles true 0, has none");
    EXPECT_TRUE(
        SysPublic::AttachmentFiles((Root / "missing").string(), "7", SysPublic::TAttachmentFolder::Document).empty());
}

TEST_F(SysPublicTest, DeleteFolderDropsOneTrailingDelimiter) {
    Touch(Root / "doc" / "sub" / "f.txt");
    EXPECT_TRUE(SysPublic::DeleteFolder((Root / "doc").string() + "/"));
    EXPECT_FALSE(fs::exists(Root / "doc"));
    EXPECT_FALSE(SysPublic::DeleteFolder((Root / "doc").string()));
}

// The busy cursor shows while the desktop starts the program (which may
// take seconds, or fail after them) and is gone before a box tells the
// failure.
TEST_F(SysPublicTest, OpenDocumentShowsTheBusyCursorAndTellsTheShellsFailureInABox) {
    std::vector<TDialogRequest> boxes;
    std::vector<TCursor> cursorsAtBoxes;
    TDialogHookScope recorder([&](const TDialogRequest& r) {
        boxes.push_back(r);
        cursorsAtBoxes.push_back(Screen->Cursor());
        TDialogAnswer answer;
        answer.Result = IDOK;
        return answer;
    });
    std::vector<std::string> opened;
    struct LauncherScope {
        TShellLauncher Previous;
        ~LauncherScope() { SetShellLauncher(Previous); }
    } scope{SetShellLauncher([&](const std::string& target) {
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
        opened.push_back(target);
        return SE_SUCCESS;
    })};
    Touch(Root / "thelp.chm");
    EXPECT_TRUE(SysPublic::OpenDocument((Root / "thelp.chm").string()));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(boxes.empty());

    EXPECT_FALSE(SysPublic::OpenDocument((Root / "missing.doc").string()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "没有找到文件");
    EXPECT_EQ(boxes[0].Caption, "提示信息");
    EXPECT_EQ(boxes[0].Flags, 0x40u);

    // Any other failure names the path.
    SetShellLauncher([](const std::string&) { return SE_ERR_NOASSOC; });
    EXPECT_FALSE(SysPublic::OpenDocument((Root / "thelp.chm").string()));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].Text, "执行" + (Root / "thelp.chm").string() + "出错");
    EXPECT_EQ(cursorsAtBoxes, (std::vector<TCursor>{crDefault, crDefault}));
    EXPECT_EQ(Screen->Cursor(), crDefault);
}
