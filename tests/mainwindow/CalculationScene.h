#pragma once
// What the calculation tests calculate in: a copy of the scenario template opened
// as the program's connection, a run directory of its own, and the data module on
// it with the projects and runs open.
#include "Sleeper.h"
#include "TestSupport.h"
#include "database/ScenarioDatabase.h"
#include "datamodule/TdmVelda.h"

#include <QDir>
#include <QSqlDatabase>

#include <memory>

class TCalculationScene {
protected:
    // `name` names the database copy ("<name>.fdb") and the run directory.
    void OpenScene(const QString& name)
    {
        m_path = m_scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", name + ".fdb");
        m_db = OpenScenarioDatabase(m_path);
        m_runDir = m_scratch.Path(name);
        QDir().mkpath(m_runDir);
        m_dm = std::make_unique<TdmVelda>(m_ui, m_clock);
        m_dm->SetRunDirectory(m_runDir);
        m_dm->Table("Projects").Open();
        m_dm->Table("Runs").Open();
    }
    void CloseScene()
    {
        m_dm.reset();
        m_db = QSqlDatabase();
        CloseScenarioDatabase();
    }

    TScratch m_scratch;
    QString m_path;
    QString m_runDir;
    QSqlDatabase m_db;
    TTestUserInterface m_ui;
    TFixedClock m_clock{QDateTime(QDate(2012, 5, 1), QTime(9, 0))};
    std::unique_ptr<TdmVelda> m_dm;
};
