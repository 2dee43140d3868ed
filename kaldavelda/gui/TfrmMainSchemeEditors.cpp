// The main window's doors to the crop, substance and management-scheme editors:
// the Edit menu and the "..." after the run's choices open them on the run's code.
#include "TfrmMain.h"

#include "database/TDataset.h"
#include "datamodule/TdmVelda.h"
#include "editors/TfrmCropCalendar.h"
#include "editors/TfrmSchemes.h"
#include "editors/TfrmSubstances.h"

#include <QAction>

#include <memory>

namespace {

using TEditorFactory = std::unique_ptr<EditorWindow> (*)(const TEditorContext&, QWidget*);

// One factory per editor class lets a table of plain function pointers build windows of different
// types.
template <class W>
std::unique_ptr<EditorWindow> Make(const TEditorContext& context, QWidget* parent)
{
    return std::make_unique<W>(context, parent);
}

// Each door names the menu item, the run's choice and its "..." button, the table the editor works
// on, and the code column, which is read from the run and searched in the table.
struct TSchemeDoor {
    const char* action;
    const char* combo;
    const char* button;
    const char* table;
    const char* codeColumn;
    TEditorFactory make;
};

// OpenSchemeEditor finds a door by its position in this array.
const TSchemeDoor kSchemeDoors[] = {
    {"CropCalendars1", "cbCropCalendar", "btnCropCalendar", "CultivationSequences", "CULTIVATIONSEQUENCECODE",
     &Make<TfrmCropCalendar>},
    {"IrrigationSchemes1", "cbIrrigationScheme", "btnIrrigationScheme", "IrrigationSchemes", "IRRIGATIONSCHEMECODE",
     &Make<TfrmIrrigationSchemes>},
    {"TillageSchemes1", "cbTillageScheme", "btnTillageScheme", "TillageSchemes", "TILLAGESCHEMECODE",
     &Make<TfrmTillageSchemes>},
    {"Substances1", "cbSubstance", "btnSubstance", "Substances", "SUBSTANCECODE", &Make<TfrmSubstances>},
    {"ApplicationSchemes1", "cbApplicationScheme", "btnApplicationScheme", "ApplicationSchemes",
     "APPLICATIONSCHEMECODE", &Make<TfrmApplicationSchemes>},
    {"DepositionSchemes1", "cbDepositionScheme", "btnDepositionScheme", "DepositionSchemes", "DEPOSITIONSCHEMECODE",
     &Make<TfrmDepositions>},
};

} // namespace

void TfrmMain::ConnectSchemeEditors()
{
    for (int index = 0; index < int(std::size(kSchemeDoors)); ++index) {
        const TSchemeDoor& door = kSchemeDoors[index];
        // The menu item and the "..." button of a door both open the same editor through its
        // index.
        ConnectMenuItem(QLatin1String(door.action), [this, index] { OpenSchemeEditor(index); });
        AddButtonBesideChoice(QLatin1String(door.combo), QLatin1String(door.button),
                              [this, index] { OpenSchemeEditor(index); });
    }
}

void TfrmMain::OpenSchemeEditor(int index)
{
    const TSchemeDoor& door = kSchemeDoors[index];
    m_dm.PostPendingRun();
    TDataset& table = m_dm.Table(QLatin1String(door.table));
    // The editors show every record; the run's choice may filter the shared table.
    if (!table.Filter().isEmpty())
        table.ClearFilter();
    // The table is opened or refreshed only after its filter is cleared, so every record is shown.
    table.OpenOrRefresh();
    const QString column = QLatin1String(door.codeColumn);
    // With a current run the table is positioned on its code; for the substances door the run's
    // SUBSTANCECODE is located in the SUBSTANCECODE column of Substances.
    if (Runs().Active() && !Runs().IsEmpty())
        table.Locate(column, Runs().Value(column), true);
    {
        // Built through the door's factory and destroyed at the end of the scope, before
        // FormActivate runs.
        std::unique_ptr<EditorWindow> window = door.make(EditorContext(), this);
        ExecDialog(*window);
    }
    FormActivate();
}
