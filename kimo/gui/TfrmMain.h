#pragma once
// The substance editor: every substance in a grid, the selected one's attributes
// on tabbed pages built from the descriptor table, adapted to the model versions
// the host declared (required marks, options the host excludes, controls the host
// does not need disabled), with copy, delete, the metabolites window and the
// status page's exports.
#include "SubstanceFamilies.h"
#include "TfrmMainDescriptors.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class DacGrid;
class IUserInterface;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TDACGUIConnector;
class TKimoNavigator;
class TSingleInstanceWindow;

class TfrmMain : public QDialog {
public:
    // `selectGUID` is selected first (the first row when empty or unknown);
    // `askBeforeClosing` makes closing ask first.
    TfrmMain(const QString& selectGUID, bool askBeforeClosing, IUserInterface& ui, QChar decimalSeparator,
             QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The application title: product name and four-part version.
    static QString ApplicationTitle();

    TDACGUIConnector& Connector() const { return *m_connector; }
    TdcSubstances& Substances() { return m_substances; }
    QTabWidget* Pages() const { return m_pages; }
    // The input control of a column (a line edit, combo box or check box).
    QWidget* Control(const QString& column) const;
    QLabel* Label(const QString& column) const;
    // The group that shows the controls of an option's value, and the text shown
    // instead when the host excludes the value.
    QGroupBox* OptionGroup(const QString& option) const;
    QLabel* InvalidOptionLabel(const QString& option) const;

    // The entries of the menus and the navigator, as the user reaches them.
    void DeleteSubstance();
    void CopySubstance();
    void OpenMetabolites();
    void Refresh();
    void ShowModelNotes(bool all);
    // Stand-alone: the model versions window; after OK the marks follow the choice.
    void ChooseModelVersions();
    void ToggleStatusPage();
    // The status page's four exports; each asks for a file.
    void ExportAttributes();
    void ExportRequiredAttributes();
    void ExportModelVersions();
    void ExportSubstances();

    // Shows one model version's notes; true when the user asked not to see them
    // again. Replaceable for tests; by default a small window with the notes.
    std::function<bool(const QString& caption, const QString& html, bool offerHide)> OnShowNotes;
    // Opens the metabolites window for a substance; replaceable for tests.
    std::function<void(const QString& guid)> OnOpenMetabolites;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TControlRow;

    void BuildWindow();
    void BuildControls();
    QWidget* GroupWidget(const TSubstanceControl& control);
    QWidget* PageWidget(const QString& path);
    void BuildStatusButtons(QWidget* page);
    void SetRequiredTexts();
    void FirstActivation();
    void LoadGrid(const QString& selectGUID);
    void InitGrid();
    void PopulateRow(int row, TDACDatabaseClassItem* item);
    void Interchange(int direction, TDACDatabaseClassItem* item);
    void ObjectToControls(TdciSubstances* item);
    void ControlsToObject(TdciSubstances& item);
    void ShowOptionGroups(const TdciSubstances* item);
    void FillCombo(TControlRow& row, const TdciSubstances* item);
    qint32 OptionValue(const TdciSubstances& item, const char* option) const;
    bool HostExcludes(const QString& column, qint32 value) const;
    void ShowAttributeInfo(const QString& column);
    void Export(const QString& title, const QString& defaultName, const std::function<QString()>& text);
    void Guard(const std::function<void()>& work);

    IUserInterface& m_ui;
    QChar m_separator;
    QString m_selectGUID;
    bool m_askBeforeClosing;
    bool m_activated = false;

    TdcSubstances m_substances;
    std::unique_ptr<TDACGUIConnector> m_connector;

    DacGrid* m_grid = nullptr;
    TKimoNavigator* m_navigator = nullptr;
    QTabWidget* m_pages = nullptr;
    std::vector<std::unique_ptr<TControlRow>> m_rows;
    std::vector<std::pair<QString, QWidget*>> m_pageWidgets;
    std::vector<std::pair<QString, QWidget*>> m_groupWidgets;
    std::vector<QLabel*> m_requiredNotes;
    TSingleInstanceWindow* m_singleInstance = nullptr;
};
