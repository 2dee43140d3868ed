#pragma once
// The find window of the grids: a search text with its history, the column to
// look in, case sensitivity, whole field or any part of it, and the direction.
// One instance serves every grid of the process (Shared()), so the history and
// the last choices carry over from one window to the next.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

class TfrmFindInGrid : public QDialog {
public:
    explicit TfrmFindInGrid(QWidget* parent = nullptr);

    // The process-wide instance, made at first use.
    static TfrmFindInGrid& Shared();
    // Frees the shared instance (the plug-in at its end); the next use makes a new one.
    static void ReleaseShared();

    // "<all columns>" followed by these titles; "<all columns>" is chosen.
    void SetColumnTitles(const QStringList& titles);

    // What the last Forward or Backward recorded.
    QString SearchText() const { return m_searchText; }
    bool HasSearchText() const { return !m_searchText.isEmpty(); }
    bool Forward() const { return m_forward; }
    bool AllColumns() const;
    QString ColumnTitle() const;
    bool CaseSensitive() const;
    bool WholeField() const;
    // Most recent first.
    QStringList History() const;

    static QString AllColumnsText() { return QStringLiteral("<all columns>"); }

private:
    void UpdateButtons();
    void Accept(bool forward);

    QComboBox* m_cbxSearch;
    QComboBox* m_cbxLookIn;
    QCheckBox* m_cbCase;
    QRadioButton* m_rbAnyPart;
    QRadioButton* m_rbWhole;
    QPushButton* m_btnForward;
    QPushButton* m_btnBackward;
    QString m_searchText;
    bool m_forward = true;
};
