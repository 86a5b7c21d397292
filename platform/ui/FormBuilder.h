// Builds a form in code as its form resource would: every component is owned
// by the form and named, every control gets its parent and bounds, and the
// whole build runs inside the form's loading bracket, so each component gets
// Loaded once, when the builder goes out of scope.
#pragma once

#include "platform/rtl/Classes.h"

#include <functional>
#include <span>
#include <string>

class TAction;
class TActionList;
class TControl;
class TMenuItem;
class TPageControl;
class TTabSheet;
class TWinControl;
using TShortCut = Word;

// A control's place on its parent, as SetBounds takes it.
struct TBounds {
    int Left;
    int Top;
    int Width;
    int Height;
};

// One field of a form laid out from a table: the control that carries Column,
// made by the factory of ControlClass, with its label to the left at
// LabelLeft. It sits in Group, or on Page when Group is empty; both are names
// of controls the form already has.
struct TFieldRow {
    const char* Column;
    int ControlClass;
    const char* Label;
    const char* Page;
    const char* Group;
    int LabelLeft;
    TBounds Position;
};
// A group box or a panel of a form laid out from tables, on Parent (a page,
// a panel or another group).
struct TFrameRow {
    const char* Name;
    const char* Caption;
    const char* Parent;
    TBounds Bounds;
};

// A row's Label as a message names its field: without the colon and the
// mark of a required field.
std::string LabelName(std::string Label);
// A group box's Caption as a message names a field it holds without a label
// of its own: without what follows its title ("（最多选三项）", "：(限300字)").
std::string FrameName(std::string Caption);
// FrameName of the caption of the frame Name among Frames; empty for none.
std::string FrameName(std::span<const TFrameRow> Frames, const std::string& Name);
// The row whose label the box of Rows[Index] is known by: its own when it
// has one, else the labelled row that begins its line (the nearest labelled
// row before it in its group or on its page, at its height); Index where
// there is none.
size_t LineStart(std::span<const TFieldRow> Rows, size_t Index);

class TFormBuilder;
// Makes the control of one class for a row, on Parent at the row's position.
using TFieldFactory = std::function<TControl*(TFormBuilder& Build, TWinControl* Parent, const TFieldRow& Row)>;

class TFormBuilder {
public:
    // Opens the loading bracket of Form; Form owns everything made here.
    explicit TFormBuilder(TComponent* Form) : FForm(Form), FLoading(Form) {}

    // A component without a window: an action list, a menu, a connection.
    template <class T> T* Component(const std::string& Name) {
        auto* component = new T(FForm);
        component->SetName(Name);
        return component;
    }

    // A control that its alignment places; the caller sets Align and size.
    template <class T> T* Control(TWinControl* Parent, const std::string& Name) {
        T* control = Component<T>(Name);
        control->SetParent(Parent);
        return control;
    }

    template <class T> T* Control(TWinControl* Parent, const std::string& Name, const TBounds& Bounds) {
        T* control = Control<T>(Parent, Name);
        control->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height);
        return control;
    }

    // Caption and text are one property of a control.
    template <class T>
    T* Control(TWinControl* Parent, const std::string& Name, const TBounds& Bounds, const std::string& Text) {
        T* control = Control<T>(Parent, Name, Bounds);
        control->SetText(Text);
        return control;
    }

    // The next page of Pages; a page joins its page control, not just a parent.
    TTabSheet* Page(TPageControl* Pages, const std::string& Name, const std::string& Caption);

    TMenuItem* MenuItem(TMenuItem* Parent, const std::string& Name, const std::string& Caption);
    // An item that shows and runs Action.
    TMenuItem* MenuItem(TMenuItem* Parent, const std::string& Name, TAction* Action);

    TAction* Action(TActionList* List, const std::string& Name, const std::string& Caption, TShortCut ShortCut);

    // Lays out Row: its label, then the control that Factories[Row.ControlClass]
    // makes. Raises EComponentError when the form has no such page or group.
    TControl* Field(const TFieldRow& Row, std::span<const TFieldFactory> Factories);

    // Orders the tab stops below Container as a reader meets them: rows from
    // the top, left to right within a row, a group's own controls where the
    // group stands. Tables list frames before their fields, which would
    // otherwise lead Tab out of a page before its first group.
    static void TabInReadingOrder(TWinControl* Container);

private:
    TComponent* FForm;
    TComponentLoading FLoading;
};
