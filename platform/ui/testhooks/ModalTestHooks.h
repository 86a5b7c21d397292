// Test hooks for what Qt runs in a loop of its own (message boxes, file
// dialogs, drop-down menus), without Qt types: what the next one showed,
// read while it is up, after which it is closed without a choice.
#pragma once

#include "platform/ui/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform_ui::test {

// What a modal dialog showed: its title, a message box's text, its push
// buttons from left to right (texts and rectangles in dialog coordinates, the
// default one's index) and its picture as 0x00RRGGBB pixels, row by row.
struct TShownDialog {
    std::string Title;
    std::string Text;
    std::vector<std::string> ButtonTexts;
    std::vector<TRect> ButtonRects;
    int DefaultButton = -1;
    TSize Size{};
    std::vector<uint32_t> Pixels;
    bool Seen = false;
    // A window of ours held the mouse (its capture or Qt's grab) while it was up.
    bool MouseHeld = false;

    uint32_t Pixel(int X, int Y) const { return Pixels[static_cast<size_t>(Y * Size.cx + X)]; }
};

// The next modal dialog that runs is recorded into Shown once it is up, then
// closed as if cancelled. Shown must outlive that dialog.
void CloseNextDialog(TShownDialog& Shown);

// What a user met who typed a name into a file dialog and clicked its
// accept button.
struct TAcceptedFileDialog {
    bool Seen = false;
    // The name completer's list was open under the name field at the click.
    bool CompleterOpen = false;
    // A box the dialog raised itself on the click (answered No), else empty.
    std::string Question;
};

// The next file dialog that runs gets Name typed into its name field key by
// key; once the name completer's list has popped up (or a few seconds
// passed), its accept button is clicked at its place on the screen: the
// press goes to the list's window, as the window system sends it while the
// list is open, the release to the dialog's. A dialog still up afterwards is
// cancelled. Accepted must outlive the dialog.
void TypeAndAcceptNextFileDialog(const std::string& Name, TAcceptedFileDialog& Accepted);

// What the next file dialog's detail view showed for one file of its
// folder: the text of each column, and whether every column was as wide as
// its widest text. The dialog is then cancelled. Shown must outlive it.
struct TShownFileDetails {
    bool Seen = false;
    std::vector<std::string> Texts;
    bool ColumnsFit = false;
};
void ReadNextFileDialogDetails(const std::string& Name, TShownFileDetails& Shown);

struct TShownMenu {
    bool Seen = false;
    std::string ActiveItem; // the highlighted entry's text, empty when none
    bool MouseHeld = false; // as for a dialog
};

// The next drop-down menu that opens is recorded into Shown once it is up,
// then closed without a choice. Shown must outlive that menu.
void CloseNextMenu(TShownMenu& Shown);

} // namespace platform_ui::test
