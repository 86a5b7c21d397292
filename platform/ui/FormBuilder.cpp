// The builder's pages, menu items, actions and table fields.
#include "platform/ui/FormBuilder.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// Trims, then tests each suffix once in the order full-width colon, colon, full-width star, star,
// so a star placed before the colon also goes: "Name *:" loses ":" to give "Name *", then loses
// "*" and is trimmed to "Name".
std::string LabelName(std::string Label) {
    Label = Trim(Label);
    for (const char* end : {"：", ":", "＊", "*"})
        if (Label.ends_with(end)) Label = Trim(Label.substr(0, Label.size() - std::strlen(end)));
    return Label;
}

// Each marker in turn cuts the caption at its first occurrence, so whatever follows the earliest
// marker goes: "Hobbies (pick three):" is cut at "(" and trimmed to "Hobbies".
std::string FrameName(std::string Caption) {
    for (const char* end : {"（", "(", "：", ":"})
        if (const size_t at = Caption.find(end); at != std::string::npos) Caption.resize(at);
    return Trim(Caption);
}

std::string FrameName(std::span<const TFrameRow> Frames, const std::string& Name) {
    // A linear scan in which the first frame with that name wins.
    for (const TFrameRow& frame : Frames)
        if (Name == frame.Name) return FrameName(frame.Caption);
    return "";
}

// Walks back from Index itself and stops at the first row whose page, group or Top differs, so it
// relies on a line's rows standing next to each other in Rows. For example, if row 3 is labelled
// "Phone" and row 4, unlabelled, shares its page, group and Top, then LineStart(4) is 3.
size_t LineStart(std::span<const TFieldRow> Rows, size_t Index) {
    const TFieldRow& row = Rows[Index];
    // Counting i from Index+1 with a post-decrement in the test visits Index down to 0 without an
    // unsigned wrap below zero.
    for (size_t i = Index + 1; i-- > 0;) {
        const TFieldRow& before = Rows[i];
        if (std::strcmp(before.Page, row.Page) != 0 || std::strcmp(before.Group, row.Group) != 0 ||
            before.Position.Top != row.Position.Top)
            break;
        if (*before.Label) return i;
    }
    return Index;
}

namespace {

// A label beside a single-line control starts this far below the control's
// top, so that their texts stand on one line.
constexpr int LabelDrop = 4;
// The label's fixed height; only its top and width follow the row.
constexpr int LabelHeight = 13;

} // namespace

TTabSheet* TFormBuilder::Page(TPageControl* Pages, const std::string& Name, const std::string& Caption) {
    auto* page = Component<TTabSheet>(Name);
    // A page is joined through SetPageControl rather than by setting a parent, so the page control
    // also lists it as a tab.
    page->SetPageControl(Pages);
    page->SetCaption(Caption);
    return page;
}

TMenuItem* TFormBuilder::MenuItem(TMenuItem* Parent, const std::string& Name, const std::string& Caption) {
    auto* item = Component<TMenuItem>(Name);
    item->SetCaption(Caption);
    Parent->Add(item);
    return item;
}

TMenuItem* TFormBuilder::MenuItem(TMenuItem* Parent, const std::string& Name, TAction* Action) {
    auto* item = Component<TMenuItem>(Name);
    item->SetAction(Action);
    Parent->Add(item);
    return item;
}

TAction* TFormBuilder::Action(TActionList* List, const std::string& Name, const std::string& Caption,
                              TShortCut ShortCut) {
    auto* action = Component<TAction>(Name);
    action->SetActionList(List);
    action->SetCaption(Caption);
    action->SetShortCut(ShortCut);
    return action;
}

void TFormBuilder::TabInReadingOrder(TWinControl* Container) {
    std::vector<TWinControl*> children;
    // Only windowed children get tab orders, and each container numbers its own children from 0.
    for (int i = 0; i < Container->ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(Container->Controls(i))) children.push_back(child);
    // A stable sort keeps creation order for controls at the same Top and Left.
    std::stable_sort(children.begin(), children.end(), [](const TWinControl* a, const TWinControl* b) {
        return std::pair(a->Top(), a->Left()) < std::pair(b->Top(), b->Left());
    });
    int order = 0;
    for (TWinControl* child : children) {
        child->SetTabOrder(order++);
        TabInReadingOrder(child);
    }
}

TControl* TFormBuilder::Field(const TFieldRow& Row, std::span<const TFieldFactory> Factories) {
    const std::string parentName = *Row.Group ? Row.Group : Row.Page;
    auto* parent = dynamic_cast<TWinControl*>(FForm->FindComponent(parentName));
    if (!parent) throw EComponentError("No page or group named " + parentName);
    const TBounds& position = Row.Position;
    // The unnamed label runs from LabelLeft to the control's left edge. A row at Left 120 with
    // LabelLeft 20 gets a label 100 wide, placed LabelDrop below the row's Top.
    Control<TLabel>(parent, "", {Row.LabelLeft, position.Top + LabelDrop, position.Left - Row.LabelLeft, LabelHeight},
                    Row.Label);
    return Factories[static_cast<size_t>(Row.ControlClass)](*this, parent, Row);
}
