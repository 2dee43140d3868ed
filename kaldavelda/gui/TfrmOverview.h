#pragma once
// A plain window over the scenario database: its projects and the runs of the
// chosen project, read straight from the database.
#include <QMainWindow>
#include <QSqlDatabase>

class QTableWidget;

class TfrmOverview : public QMainWindow {
    Q_OBJECT
public:
    TfrmOverview(const QSqlDatabase& db, const QString& databasePath, QWidget* parent = nullptr);

private:
    void LoadProjects();
    void LoadRuns(int projectId);

    QSqlDatabase m_db;
    QTableWidget* m_projects;
    QTableWidget* m_runs;
};
