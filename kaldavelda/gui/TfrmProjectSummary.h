#pragma once
// The overview of results of the runs of one project: one row per run with its
// project summary, sortable on any columns, copied to the clipboard or shown as a
// report page in the browser.
#include "report/ProjectSummary.h"

#include <QDialog>
#include <QSqlDatabase>

class IClock;
class IShellOpener;
class IUserInterface;
class QLabel;
class QStatusBar;
class QTableWidget;

class TfrmProjectSummary : public QDialog {
    Q_OBJECT
public:
    TfrmProjectSummary(const QSqlDatabase& db, qint32 projectId, const QString& projectDescription,
                       const QString& runDirectory, IUserInterface& ui, IShellOpener& opener, const IClock& clock,
                       QWidget* parent = nullptr);

    // Fills the grid (done once, when the window is first shown).
    void FillGrid();
    void SortOnColumn(int column, bool shift);
    void CopyToClipboard();
    void ShowInBrowser();

    QTableWidget* Grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Guard(const std::function<void()>& work);
    QStringList Titles() const;
    QList<QStringList> Rows() const;
    void SetRows(const QList<QStringList>& rows);

    QSqlDatabase m_db;
    qint32 m_projectId;
    QString m_description;
    QString m_runDirectory;
    IUserInterface& m_ui;
    IShellOpener& m_opener;
    const IClock& m_clock;
    bool m_filled = false;
    QList<TSortKey> m_sortKeys;
    Qt::KeyboardModifiers m_clickModifiers; // of the last click on a column title

    QLabel* m_wait;
    QTableWidget* m_grid;
    QStatusBar* m_status;
};
