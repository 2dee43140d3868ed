#pragma once
// Chooses the current project and edits projects. Made at program start and kept:
// the assessments window asks it for the current project.
#include "GandaFamilies.h"

#include <QDialog>

#include <memory>

class DacGrid;
class IUserInterface;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDACGUIConnector;
class TNavigator;

class TfrmProjects : public QDialog {
public:
    // `projectsDirectory`: where deleted projects' folders are removed from.
    TfrmProjects(IUserInterface& ui, const QString& projectsDirectory, QWidget* parent = nullptr);
    ~TfrmProjects() override;

    // Loads the projects (once) and selects the project with this ID, the first
    // when it is no longer stored; nothing is shown.
    void PositionOn(QString projectID);
    // The selected project; none when there is no project.
    TdciProjects* CurrentProject() const;

    void accept() override;
    void reject() override;

    DacGrid* grdProjects;
    QLineEdit* edtCaption;
    QLineEdit* edtDescription;
    QDateTimeEdit* dtpCreationDate;
    QDateTimeEdit* dtpModificationDate;
    QPlainTextEdit* memComment;
    QPushButton* btnOpen;
    QPushButton* btnCancel;
    TNavigator* navigator;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Load();
    void Reload(QString projectID);
    void Interchange(int direction, TDACDatabaseClassItem* item);
    void CopyProject();
    void DeleteProject();
    bool SavePending();

    IUserInterface& m_ui;
    QString m_projectsDirectory;
    TdcProjects m_projects;
    TDACGUIConnector* m_connector;
    bool m_activated = false;
};
