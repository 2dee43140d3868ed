#pragma once
// What a scenario editor window is made of, written as data. Every editor window
// of the scenario manager is an EditorWindow built from one EditorPlan plus the
// few rules of its own that cannot be said as data.
//
//   EditorPlan tillage{.name = "TfrmTillageSchemes", .title = "Tillage Schemes",
//       .open = {"TillageSchemes", "Tillages"},
//       .tables = {{.table = "TillageSchemes",
//                   .grid = {{"TILLAGESCHEMECODE", "Code"}, {"DESCRIPTION", "Description"}},
//                   .fields = {Code("TILLAGESCHEMECODE", "Code:"), AsciiText("DESCRIPTION", "Description:")},
//                   .comments = true}},
//       .details = {{.table = "Tillages", .grid = {{"MDATE", "Date"}, {"DEPTH", "Depth (m)"}},
//                    .fields = {Date("MDATE", "Date:"), Real("DEPTH", "Depth (m):")}}},
//       .saveFirst = "Tillages will only be shown after you have saved your changes",
//       .placeholderNO = true,
//       .copy = TCopyPlan{.codeColumn = "TILLAGESCHEMECODE", .nameColumn = "DESCRIPTION",
//                         .details = {{"Tillages"}}}};
//
// The first of `tables` is the window's master: "Copy" copies it, the placeholder
// record "NO" hides its edit group, and `details` are hidden (with `saveFirst`
// shown instead) while it is being edited or inserted. `pages` put further tables
// on the pages of a page control, one page per entry.
//
// Control names (objectName), which tests and the rules find them by:
//   grp_<Table>            the group of a table (title: TTablePlan::group)
//   grd_<Table>            its grid            nav_<Table>_<first|prior|next|last|insert|delete|post|cancel>
//   grpEdit_<Table>        its edit fields     edt_<COLUMN> (line edits, combo boxes, check boxes, memos)
//   btnComments_<Table>    "Comments..."       btnCopy, btnHelp, btnClose, lblSaveFirst, pnlDetails, pgcPages
#include "editors/TRecordCopy.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class TFieldKind {
    Code,       // a line edit that drops characters above code 127 as they are typed
    Text,       // a plain line edit
    AsciiText,  // a line edit that drops characters above code 127
    Real,       // numbers with "." and exponents, an empty field stored as NULL
    Int,
    Date,       // dd/mm/yyyy, whatever the desktop's locale
    YesNo,      // a check box writing "Yes" or "No"
    Lookup,     // a combo box of the codes of another table
    DateInYear, // a lookup on DateTimeCounting
    Memo,
    ReadOnly,   // shown, never written
};

struct TFieldPlan {
    QString column;
    QString label;
    TFieldKind kind = TFieldKind::Text;
    QString lookupTable;  // Lookup and DateInYear
    QString lookupColumn; // the code column of the lookup table
    QString displayColumn; // what the lookup shows (its code when empty)
    // Title of a group box inside the edit group; neighbouring fields with the same
    // title share it. None when empty.
    QString group = {};
};

// The same field inside the titled group `group` of the edit group.
inline TFieldPlan InGroup(TFieldPlan field, const char* group)
{
    field.group = group;
    return field;
}

inline TFieldPlan Code(const char* column, const char* label) { return {column, label, TFieldKind::Code, {}, {}, {}}; }
inline TFieldPlan Text(const char* column, const char* label) { return {column, label, TFieldKind::Text, {}, {}, {}}; }
inline TFieldPlan AsciiText(const char* column, const char* label) { return {column, label, TFieldKind::AsciiText, {}, {}, {}}; }
inline TFieldPlan Real(const char* column, const char* label) { return {column, label, TFieldKind::Real, {}, {}, {}}; }
inline TFieldPlan Int(const char* column, const char* label) { return {column, label, TFieldKind::Int, {}, {}, {}}; }
inline TFieldPlan Date(const char* column, const char* label) { return {column, label, TFieldKind::Date, {}, {}, {}}; }
inline TFieldPlan YesNo(const char* column, const char* label) { return {column, label, TFieldKind::YesNo, {}, {}, {}}; }
inline TFieldPlan ReadOnly(const char* column, const char* label) { return {column, label, TFieldKind::ReadOnly, {}, {}, {}}; }
inline TFieldPlan Memo(const char* column, const char* label) { return {column, label, TFieldKind::Memo, {}, {}, {}}; }
inline TFieldPlan Lookup(const char* column, const char* label, const char* table, const char* codeColumn,
                         const char* displayColumn = "")
{
    return {column, label, TFieldKind::Lookup, table, codeColumn, displayColumn};
}
inline TFieldPlan DateInYear(const char* column, const char* label)
{
    return {column, label, TFieldKind::DateInYear, QStringLiteral("DateTimeCounting"), QStringLiteral("DATEINYEAR"), {}};
}

// Buttons of a record navigator.
enum TNavButton : unsigned {
    NavFirst = 1,
    NavPrior = 2,
    NavNext = 4,
    NavLast = 8,
    NavInsert = 16,
    NavDelete = 32,
    NavPost = 64,
    NavCancel = 128,
    NavNone = 0,
    NavStandard = NavFirst | NavLast | NavInsert | NavDelete | NavPost | NavCancel,
    NavAll = 255,
};

struct TGridColumn {
    QString column;
    QString title;
};

struct TTablePlan {
    QString table;
    QString group;            // title of the table's group box (none when empty)
    QList<TGridColumn> grid;  // no grid when empty
    bool gridEditable = false; // values typed straight into the grid
    QString gridHint;         // tool tip of the grid
    QList<TFieldPlan> fields; // the edit group
    QString editGroup;        // title of the edit group
    unsigned navigator = NavStandard;
    unsigned secondNavigator = NavNone; // a second bar on the same table (nav2_<Table>)
    QString insertFocus;      // column focused after insert; the first field when empty
    bool comments = false;    // a "Comments..." button for the COMMENTS column
    QString note;             // a fixed text shown in the group
};

struct TPagePlan {
    QString title;
    QString name; // objectName of the page
    QList<TTablePlan> tables;
    QString note; // a fixed text on the page (lblNote_<name>)
};

struct EditorPlan {
    QString name;   // class name of the window, its objectName
    QString title;  // caption: application title + " - " + title
    // The section of the user guide about the window (see HelpTopics.cpp); F1 and
    // "&Help" open it.
    int helpContext = 0;
    // A line about the window, the "&Help" button's tool tip.
    QString help;
    QStringList open; // opened (or refreshed) on every activation
    QList<TTablePlan> tables;
    QList<TTablePlan> details;
    QString saveFirst;
    QList<TPagePlan> pages;
    bool placeholderNO = false;
    QString codeColumn = {}; // the master's code, for the placeholder rule of a window without "Copy"
    std::optional<TCopyPlan> copy;
    QStringList closePostOrder; // posted on close, in this order; all tables when empty
};
