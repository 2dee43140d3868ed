#pragma once
// The transformation scheme of one substance: per compartment (soil, water,
// sediment) the metabolites it forms there and the fraction of each. Every
// compartment has its own page, list, grid and connector.
#include "SubstanceFamilies.h"
#include "TfrmMetabolitesRules.h"

#include <QDialog>

#include <array>
#include <memory>

class DacGrid;
class QComboBox;
class QLineEdit;
class QTabWidget;
class TDACGUIConnector;
class TKimoNavigator;
class IUserInterface;

class TfrmMetabolites : public QDialog {
public:
    // `parentGUID` must not be empty; numbers are shown with `decimalSeparator`.
    TfrmMetabolites(const QString& parentGUID, IUserInterface& ui, QChar decimalSeparator, QWidget* parent = nullptr);
    ~TfrmMetabolites() override;

    static constexpr int kPageCount = 3;
    TDACGUIConnector& Connector(int page) const;
    TdcMetabolites& Links(int page) const;
    QTabWidget* Pages() const { return m_pages; }

    // Any compartment holds a changed or new link.
    bool AnyUnsaved() const;

    // Closing (Esc too) saves the three pages in turn, asking; any refusal keeps
    // the window open.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct TPage;

    void BuildPage(int index);
    void FirstActivation();
    void LoadPage(TPage& page);
    void PopulateRow(TPage& page, int row, TDACDatabaseClassItem* item);
    void Interchange(TPage& page, int direction, TDACDatabaseClassItem* item);
    // Saves a compartment's current row when it has changes, asking first when
    // `ask`, and warns about fractions above 1 afterwards; false when the save
    // failed or was refused.
    bool SavePage(TPage& page, bool ask);
    void CopyLink(TPage& page);
    void Refresh(TPage& page);
    void PageChanged(int index);
    bool PageUnsaved(const TPage& page) const;
    QString SubstanceText(const QString& guid) const;

    QString m_parentGUID;
    IUserInterface& m_ui;
    QChar m_separator;
    TdcSubstances m_substances;
    bool m_parentLocked = false;
    QTabWidget* m_pages = nullptr;
    QWidget* m_panel = nullptr;
    std::array<std::unique_ptr<TPage>, kPageCount> m_pageData;
    int m_shownPage = 0;
    bool m_activated = false;
    bool m_changingPage = false;
    bool m_pullingFocus = false;
};
