#pragma once
// The create-runs wizard: four pages (crops, locations, substance with scheme and
// repeat interval, project), then one run per chosen crop and location with a
// standard scenario. The rules live in TCreateRunsWizard; this window only shows
// the pages and hands the user's choices over.
#include "Sleeper.h"
#include "UserInterface.h"
#include "wizard/TCreateRunsWizard.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TdmVelda;

class TfrmCreateRunsWizard : public QDialog {
    Q_OBJECT
public:
    TfrmCreateRunsWizard(TdmVelda& dm, IUserInterface& ui, const IClock& clock, QWidget* parent = nullptr);
    ~TfrmCreateRunsWizard() override;

    enum TPage { pgCrops, pgLocations, pgMiscellaneous, pgProjectSpecs };
    int CurrentPage() const;

    // The buttons, as the user presses them.
    void btnNextClick();
    void btnBackClick();
    void btnFinishClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One of the two list pages.
    struct TListPage {
        TWizardList list;
        QListWidget* available = nullptr;
        QListWidget* selected = nullptr;
        QPushButton* add = nullptr;
        QPushButton* addAll = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* removeAll = nullptr;
    };

    QWidget* BuildListPage(TListPage& page, const char* panel, const char* question, const char* availableCaption,
                           const char* selectedCaption, const char* suffix);
    QWidget* BuildMiscellaneousPage();
    QWidget* BuildProjectPage();
    TListPage* ListPage(int index);
    void ShowPage(int index);
    void EnterPage(int index);
    void StoreListPage(int index);
    void MoveSelected(QListWidget* from, QListWidget* to);
    void MoveAll(QListWidget* from, QListWidget* to);
    void FillChoice(QComboBox* combo, TWizardChoice choice);
    void FillProjects();
    void ProjectKindChanged();
    void UpdateButtons();
    void Guard(const std::function<void()>& work);

    TdmVelda& m_dm;
    IUserInterface& m_ui;
    TCreateRunsWizard m_wizard;
    bool m_activated = false;

    QStackedWidget* m_pages = nullptr;
    TListPage m_lists[2];
    QComboBox* m_substance = nullptr;
    QComboBox* m_scheme = nullptr;
    QComboBox* m_interval = nullptr;
    QRadioButton* m_createNew = nullptr;
    QRadioButton* m_useExisting = nullptr;
    QComboBox* m_projects = nullptr;
    QLineEdit* m_projectName = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
};
