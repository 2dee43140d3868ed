#pragma once
// Edits the application schemes and their applications, opened from one
// assessment. Changing the applications of a scheme that assessments use puts
// their results at stake: the first change of a scheme in this window asks, and
// takes the results away where the answer says so.
#include "GandaFamilies.h"

#include <QDialog>

#include <memory>
#include <set>

class DacGrid;
class IUserInterface;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDACGUIConnector;
class TDayMonthSelector;
class TNavigator;

class TfrmApplicationSchemes : public QDialog {
public:
    // Positioned on `schemeID` when the window is first shown.
    TfrmApplicationSchemes(IUserInterface& ui, qint32 assessmentID, const QString& schemeID,
                           QWidget* parent = nullptr);
    ~TfrmApplicationSchemes() override;

    // What the guard of application changes decided.
    enum class TAllow { Refused, Plain, Confirmed };
    TAllow doAllowChanges();

    // The selected scheme's ID; empty when none.
    QString SelectedSchemeID() const;

    void accept() override;
    void reject() override;

    DacGrid* grdApplicationSchemes;
    QLineEdit* edtCaption;
    QLineEdit* edtDescription;
    TNavigator* navSchemes;
    DacGrid* grdApplications;
    QComboBox* cbxApplicationType;
    TDayMonthSelector* dmsApplicationDate;
    QLineEdit* edtDosage;
    QLineEdit* edtSprayDrift;
    QLabel* lblApplicationParameter;
    QLabel* lblApplicationParameterValue;
    TNavigator* navApplications;
    QPushButton* btnViewInterceptionTable;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildSchemeConnector();
    void BuildApplicationConnector();
    void SchemeInterchange(int direction, TDACDatabaseClassItem* item);
    void ApplicationInterchange(int direction, TDACDatabaseClassItem* item);
    void UpdateApplicationParameterControls(qint32 typeID);

    // IDs are taken by value: reading a list again frees the items they may come from.
    void ReloadSchemes(QString schemeID);
    // The applications of the scheme; none (and no inserts) for a new one.
    void LoadApplications(TdciApplicationSchemes* scheme, QString applicationID = {});
    bool SchemeStored() const;
    void CopyScheme();
    void DeleteScheme();

    void InsertApplication();
    // Saves pending application changes; `ask` puts the save question when the
    // guard did not ask already. False when refused or cancelled.
    bool SaveApplication(bool ask);
    void CopyApplication();
    void DeleteApplication();
    bool SavePending();

    IUserInterface& m_ui;
    qint32 m_assessmentID;
    QString m_initialSchemeID;
    TdcApplicationSchemes m_schemes;
    TdcApplicationTypes m_types;
    std::unique_ptr<TdcApplications> m_applications;
    qint32 m_loadedScheme;
    TDACGUIConnector* m_schemeConnector;
    TDACGUIConnector* m_applicationConnector;
    // The applications shown must be read again (the schemes were).
    bool m_applicationsStale = true;
    std::set<qint32> m_clearedSchemes;
    bool m_activated = false;
};

inline const QString kSchemeParameterError =
    QStringLiteral("internal error in TfrmApplicationSchemes.UpdateApplicationParameterControls");
