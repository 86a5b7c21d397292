// The real dialogs that Qt provides, run headless: each is read while it is
// up and then cancelled. They speak Chinese and carry their captions.
#include "platform/ui/Colors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/testhooks/DesktopTestHooks.h"
#include "platform/ui/testhooks/ModalTestHooks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <utime.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using platform_ui::test::CloseNextDialog;
using platform_ui::test::ReadNextFileDialogDetails;
using platform_ui::test::TAcceptedFileDialog;
using platform_ui::test::TShownDialog;
using platform_ui::test::TShownFileDetails;
using platform_ui::test::TypeAndAcceptNextFileDialog;

namespace {

TShownDialog Shown(const TDialogRequest& request) {
    TShownDialog shown;
    CloseNextDialog(shown);
    RunDialog(request);
    return shown;
}

bool Shows(const TShownDialog& shown, const std::string& button) {
    return std::find(shown.ButtonTexts.begin(), shown.ButtonTexts.end(), button) != shown.ButtonTexts.end();
}

} // namespace

TEST(QtDialogs, FileDialogsSpeakChineseUnderTheirCaption) {
    struct Case {
        TDialogKind Kind;
        const char* Caption;
        const char* Title;
    } cases[] = {
        {TDialogKind::OpenFile, "", "打开"},
        {TDialogKind::OpenFile, "导入附件", "导入附件"},
        {TDialogKind::SaveFile, "", "另存为"},
        {TDialogKind::SavePicture, "", "另存为"},
        {TDialogKind::SelectFolder, "选择文件夹", "选择文件夹"},
    };
    for (const Case& c : cases) {
        TDialogRequest request;
        request.Kind = c.Kind;
        request.Caption = c.Caption;
        request.Filter = "数据库文件|*.mdb";
        const TShownDialog shown = Shown(request);
        ASSERT_TRUE(shown.Seen) << c.Title;
        EXPECT_EQ(shown.Title, c.Title);
        // Qt's own button, in Qt's own translation.
        EXPECT_TRUE(Shows(shown, "取消")) << c.Title;
    }
}

TEST(QtDialogs, MessageBoxHasTheFormsClassicLook) {
    TDialogRequest request;
    request.Kind = TDialogKind::MessageBox;
    request.Caption = "提示";
    request.Text = "数据导入成功!";
    request.Flags = MB_YESNO | MB_ICONQUESTION;
    const TShownDialog shown = Shown(request);
    ASSERT_TRUE(shown.Seen);
    EXPECT_EQ(shown.Title, "提示");
    ASSERT_EQ(shown.ButtonTexts, (std::vector<std::string>{"是(&Y)", "否(&N)"}));
    ASSERT_EQ(shown.DefaultButton, 0);
    const auto rgb = [](int index) {
        const COLORREF c = GetSysColor(index);
        return static_cast<uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
    };
    EXPECT_EQ(shown.Pixel(2, 2), rgb(COLOR_BTNFACE));
    // The plain button: the raised push-button edges of the forms.
    const TRect no = shown.ButtonRects[1];
    const int middle = (no.Top + no.Bottom) / 2;
    EXPECT_EQ(shown.Pixel(no.Left, middle), rgb(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(shown.Pixel(no.Left + 1, middle), rgb(COLOR_3DLIGHT));
    EXPECT_EQ(shown.Pixel(no.Right - 1, middle), rgb(COLOR_3DDKSHADOW));
    EXPECT_EQ(shown.Pixel(no.Right - 2, middle), rgb(COLOR_BTNSHADOW));
    // The default button: framed, its edges one pixel in.
    const TRect yes = shown.ButtonRects[0];
    EXPECT_EQ(shown.Pixel(yes.Left, middle), rgb(COLOR_WINDOWFRAME));
    EXPECT_EQ(shown.Pixel(yes.Left + 1, middle), rgb(COLOR_BTNHIGHLIGHT));
}

TEST(QtDialogs, MessageBoxBreaksLinesWhereWindowsWould) {
    const struct {
        const char* Text;
        const char* Shown;
    } cases[] = {
        {"导入失败\r\n请尝试再次导入", "导入失败\n请尝试再次导入"},
        {"导入失败\r请尝试再次导入", "导入失败\n请尝试再次导入"},
        {"一行\n两行", "一行\n两行"},
    };
    for (const auto& c : cases) {
        TDialogRequest request;
        request.Kind = TDialogKind::MessageBox;
        request.Text = c.Text;
        EXPECT_EQ(Shown(request).Text, c.Shown) << c.Text;
    }
}

// The window manager writes the caption in a font of its own and may centre
// it: on a desktop whose title bars are taller, the box grows so that the
// caption in a bold font seven tenths of the bar's height still fits between
// three buttons as wide as the bar is tall on either side.
TEST(QtDialogs, MessageBoxIsAtLeastAsWideAsItsCaptionAndTitleButtons) {
    HDC dc = CreateCompatibleDC(nullptr);
    for (const int bar : {0, 30}) {
        platform_ui::test::SetTestTitleBarHeight(bar);
        const int height = std::max(bar, GetSystemMetrics(SM_CYCAPTION));
        LOGFONT titleFont{};
        titleFont.lfHeight = -(height * 7 / 10);
        titleFont.lfWeight = FW_BOLD;
        titleFont.lfFaceName = "宋体";
        HFONT title = CreateFontIndirect(titleFont);
        for (const std::string caption : {"提示信息", "提示信息：数据已经全部导入完毕"}) {
            SCOPED_TRACE(caption + " under a title bar of " + std::to_string(height));
            SIZE extent{};
            SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            GetTextExtentPoint32(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
            SIZE titleExtent{};
            SelectObject(dc, title);
            GetTextExtentPoint32(dc, caption.c_str(), static_cast<int>(caption.size()), &titleExtent);
            TDialogRequest request;
            request.Kind = TDialogKind::MessageBox;
            request.Text = "好";
            request.Caption = caption;
            const int width = Shown(request).Size.cx;
            EXPECT_GE(width, extent.cx + 4 * GetSystemMetrics(SM_CXSIZE));
            EXPECT_GE(width, titleExtent.cx + 6 * height);
        }
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        DeleteObject(title);
    }
    platform_ui::test::SetTestTitleBarHeight(0);
    DeleteDC(dc);
}

// A name typed into a file dialog pops up the completer's list under the
// field; a click on the accept button then still accepts (the list does not
// swallow it), and only a caller's ofOverwritePrompt makes a save dialog ask
// about an existing file: the callers ask their own question.
TEST(QtDialogs, AFileDialogTakesTheClickThatClosesItsCompleterAndAsksOnlyWhenTold) {
    TScratchFolder folder;
    WriteFileContents(folder / "节水灌溉.zip", "old");
    const struct {
        TDialogKind Kind;
        bool OverwritePrompt;
        int Result;
        bool Asked;
    } cases[] = {
        {TDialogKind::OpenFile, false, IDOK, false},
        {TDialogKind::SaveFile, false, IDOK, false},
        {TDialogKind::SaveFile, true, IDCANCEL, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Kind == TDialogKind::OpenFile ? "open" : "save") +
                     (c.OverwritePrompt ? " with the overwrite prompt" : ""));
        TDialogRequest request;
        request.Kind = c.Kind;
        request.InitialDir = folder.Path();
        request.Filter = "压缩文件|*.zip";
        request.OverwritePrompt = c.OverwritePrompt;
        TAcceptedFileDialog accepted;
        TypeAndAcceptNextFileDialog("节水灌溉.zip", accepted);
        const TDialogAnswer answer = RunDialog(request);
        ASSERT_TRUE(accepted.Seen);
        EXPECT_TRUE(accepted.CompleterOpen);
        EXPECT_EQ(answer.Result, c.Result);
        EXPECT_EQ(!accepted.Question.empty(), c.Asked) << accepted.Question;
        if (c.Result == IDOK) {
            EXPECT_EQ(answer.Files, std::vector<std::string>{folder / "节水灌溉.zip"});
        }
        // A box after the dialog has gone is none of the typing user's.
        TDialogRequest box;
        box.Kind = TDialogKind::MessageBox;
        box.Text = "好";
        EXPECT_TRUE(Shown(box).Seen);
    }
    EXPECT_EQ(ReadFileContents(folder / "节水灌溉.zip"), "old");
}

// What an open dialog on Folder shows in its detail view for the file Name.
TShownFileDetails DetailsShown(const TScratchFolder& Folder, const std::string& Name) {
    TDialogRequest request;
    request.Kind = TDialogKind::OpenFile;
    request.InitialDir = Folder.Path();
    TShownFileDetails shown;
    ReadNextFileDialogDetails(Name, shown);
    RunDialog(request);
    return shown;
}

// The detail view shows a file's size and date in Chinese, whatever the
// environment's locale, each in a column wide enough for it.
TEST(QtDialogs, AFileDialogShowsSizesAndDatesInChineseInColumnsThatFit) {
    TScratchFolder folder;
    const std::string file = folder / "节水灌溉.zip";
    WriteFileContents(file, std::string(1500, 'x'));
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 12;
    when.tm_hour = 10;
    when.tm_min = 8;
    when.tm_isdst = -1;
    const utimbuf times{std::mktime(&when), std::mktime(&when)};
    ASSERT_EQ(utime(file.c_str(), &times), 0);
    const TShownFileDetails shown = DetailsShown(folder, "节水灌溉.zip");
    ASSERT_TRUE(shown.Seen);
    ASSERT_EQ(shown.Texts.size(), 4u);
    EXPECT_EQ(shown.Texts[3], "2024/12/12 10:08");
    EXPECT_EQ(shown.Texts[1].find("bytes"), std::string::npos) << shown.Texts[1];
    EXPECT_TRUE(shown.ColumnsFit);
}

// The type column names folders and files in Chinese too: a file by its
// extension, whatever the environment's locale.
TEST(QtDialogs, AFileDialogNamesTypesInChinese) {
    TScratchFolder folder;
    std::filesystem::create_directory(folder / "附件");
    WriteFileContents(folder / "节水灌溉.zip", "zip");
    WriteFileContents(folder / "task.doc", "doc");
    WriteFileContents(folder / "说明", "none");
    const struct {
        const char* Name;
        const char* Type;
    } rows[] = {
        {"附件", "文件夹"},
        {"节水灌溉.zip", "ZIP 文件"},
        {"task.doc", "DOC 文件"},
        {"说明", "文件"},
    };
    for (const auto& row : rows) {
        const TShownFileDetails shown = DetailsShown(folder, row.Name);
        ASSERT_EQ(shown.Texts.size(), 4u) << row.Name;
        EXPECT_EQ(shown.Texts[2], row.Type) << row.Name;
        EXPECT_TRUE(shown.ColumnsFit) << row.Name;
    }
}
