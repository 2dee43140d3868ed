#pragma once
// The window that moves one run to another project: the run, read-only, and the
// projects to choose from. Only "Move" moves; every other way out leaves the run
// where it is, after asking when another project was chosen.
#include "SlotGuard.h"

#include <QDialog>
#include <QList>

class QComboBox;
class IUserInterface;
class TRunOperations;

class TfrmMoveRun : public QDialog {
public:
    TfrmMoveRun(TRunOperations& operations, IUserInterface& ui, qint32 runId, const QString& runName,
                qint32 currentProject, TErrorHandler errorHandler, QWidget* parent = nullptr);

    // Lists the projects and selects the run's own.
    void FormActivate();
    void btnMoveClick();
    void btnCancelClick();

    // The project chosen in the list; 0 when there is none.
    qint32 ChosenProject() const;

    void reject() override; // Escape: as Cancel

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool MayCloseWithoutMoving();

    TRunOperations& m_operations;
    IUserInterface& m_ui;
    qint32 m_runId;
    qint32 m_currentProject;
    TErrorHandler m_errorHandler;
    QComboBox* m_projects;
    QList<qint32> m_projectIds; // parallel to the list's items
    bool m_closing = false;
};
