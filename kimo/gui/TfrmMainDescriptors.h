#pragma once
// The edit controls of the substance editor's main window as data: one row per
// control, in display order, naming the column it edits (also the control's
// object name and the attribute it shows), the page and group it sits in, its
// kind, and the option whose value decides whether it is shown. The window builds
// its pages, labels, information buttons, the exchange between item and controls
// and the required/disabled rules from these rows alone.
#include <QString>

#include <cstdint>
#include <span>

class TCodeList;

enum class TSubstanceControlKind : uint8_t {
    Edit,    // a number or text in a line edit
    Combo,   // an option code from its code list
    Check,   // a Yes/No attribute
    Status,  // a fixed column shown read-only on the status page
};

struct TSubstanceControl {
    const char* column; // SUBSTANCES column spelling
    const char* page;   // tab texts, "Sorption/Soil" for a page inside a page
    const char* group;  // group caption, "" for none
    TSubstanceControlKind kind;
    const char* option = nullptr; // the option column deciding visibility
    unsigned codes = 0;           // bit 1 << value for every option value that shows it
};

// The rows in display order.
std::span<const TSubstanceControl> SubstanceControls();

// An option's value shows the control (always true without an option). Booleans
// count as 0 and 1; a null option value shows no dependent control.
bool SubstanceControlShown(const TSubstanceControl& control, qint32 optionValue);

// The caption of the group holding the controls of an option value: the option
// text between blanks (" Kom, pH-dependent "); " Specified " for both specified
// canopy options. Empty for a value without a group.
QString OptionGroupCaption(const QString& option, qint32 value);

// The two options that choose a group of their own (drop-down lists), and whether
// a column is one of them.
bool IsGroupOption(const QString& column);

// The codes and captions of an option chosen from a drop-down list; none for
// any other column.
const TCodeList* OptionCodeList(const QString& column);

// Texts of the window that more than one place uses.
inline const QString KIMO_INVALID_OPTION_TEXT = QStringLiteral(
    "Attributes will not be shown because the selected option is not valid for the current host application");
