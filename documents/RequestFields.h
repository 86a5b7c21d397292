// The fields of the project application window as tables: which control
// carries which column, of what kind, where it sits, and the check-box
// groups. The layout, the loading and the gathering of values all read them.
#pragma once

#include "app/ImportedTables.h"
#include "platform/ui/FormBuilder.h"

#include <span>
#include <string>
#include <utility>

// How a control is edited and how its value is stored.
enum TRequestFieldKind {
    fkText,       // free text, stored trimmed
    fkDigitsText, // only 0-9 typed, stored as text
    fkDigits,     // only 0-9 typed, stored as an integer, empty as null
    fkAmount,     // 0-9, "-" and "." typed, stored as a number, empty as null
    fkYear,       // masked year, stored as text
    fkYearMonth,  // masked year and month, stored as two texts
    fkTextCode,   // code combo whose code is stored as text
    fkNumberCode, // code combo whose code is stored as a number, empty as null
    fkMemo,
};

// A field row; Column is the control's name without its prefix. MaxLength
// counts bytes of code page 936 (0: none).
struct TRequestField {
    TFieldRow Row;
    int MaxLength;
};

// One box of a check-box group, with the code it stands for.
struct TCheckBoxRow {
    const char* Group;
    const char* Name;
    int Code;
    const char* Caption;
};

// A check-box group stored as a fixed number of code columns.
struct TCheckGroupRow {
    const char* Box;    // the group box
    const char* Column; // the columns are Column + "1", Column + "2", ...
    int Slots;
    const char* LimitMessage;
    const char* InvalidMessage; // a stored code that is no number
};

std::span<const TFrameRow> RequestFrames();
// In the order of the controls on the pages.
std::span<const TRequestField> RequestFields();
std::span<const TCheckBoxRow> RequestCheckBoxes();
std::span<const TCheckGroupRow> RequestCheckGroups();
// The labels FormCreate gives some fields in place of the form's, by the
// column their box carries (a check-box group's by its columns' stem): the
// window shows these.
std::span<const std::pair<const char*, const char*>> RequestRelabels();
// The columns a year-month edit carries are this and "N" (the year) and "Y"
// (the month): "KSSJ" for the start, "JSSJ" for the end.
std::string YearMonthPrefix(const std::string& Control);
// What the window calls KJJHSB and its columns: an application by its name,
// a column by its label as the window shows it (with its group's caption, or
// its line's label, where that label alone would name another box too).
TPackageNames RequestPackageNames();
// The GBK bytes the edits and memos hold each text of KJJHSB to, and the
// characters the edits hold each number to: an imported row is held to the
// same, so that the window shows it whole and saves it again unchanged.
std::span<const TByteLimit> RequestByteLimits();

// The control name of a field: its kind's prefix and its column.
std::string ControlName(int Kind, const std::string& Column);
