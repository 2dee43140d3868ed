#pragma once
// The rules of the management-scheme windows that are not about widgets: what the
// application-parameter field means for an application type, what the irrigation
// window shows for a scheme, and the "Copy" of one application row.
#include "database/TDataset.h"

#include <QString>
#include <QStringList>

#include <optional>

class TdmVelda;

// The application-parameter field of an application row.
struct TParameterField {
    bool visible = true;
    QString label; // empty: the label stays as it was
};

// For the type codes that give the parameter a meaning (any letter case); none for
// other types, whose field keeps its last state.
std::optional<TParameterField> ApplicationParameterField(const QString& applicationTypeCode);

// Irrigation types that take no irrigation dates (any letter case).
bool IrrigationTypeHasNoDates(const QString& irrigationTypeCode);

// What the irrigation-schemes window shows for its scheme.
struct TIrrigationPanel {
    bool irrigationsShown = false; // the irrigations group
    bool copyEnabled = false;
    QStringList note; // the two lines of the note; empty when none is shown
};

// The panel for a scheme in `state` with `irrigationTypeCode`. Any state other than
// Browse, Edit or Insert raises "Internal error".
TIrrigationPanel IrrigationPanel(TDatasetState state, const QString& irrigationTypeCode);

// "Copy" on one application row of `table` ("ApplicationsAbsolute": the date one
// day later; "ApplicationsRelative": DATERELATIVE one day later): pending edits are
// posted (with the usual question), the copy is inserted and posted without the
// question, and the table is refreshed. A copy whose key is taken is refused by
// the database and stays pending for the user to change or cancel.
void CopyApplicationRow(TdmVelda& dm, const QString& table);
