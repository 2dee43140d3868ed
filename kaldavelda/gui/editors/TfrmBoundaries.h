#pragma once
// The lower boundary of the current location: one page per kind of boundary, and
// only the page of the location's own kind is shown.
#include "editors/EditorWindow.h"

class TfrmBoundaries : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmBoundaries(const TEditorContext& context, QWidget* parent = nullptr);
    static EditorPlan Description();

    // The page of a lower-boundary kind (any letter case); -1 for an unknown kind.
    static int PageOfKind(const QString& lboNameCode);

    void btnImportGroundwaterClick();
    void btnImportPressureHeadClick();

protected:
    void AfterActivate() override;
};
