#pragma once
// A private copy of the empty scenario database with the input-file fixture
// rows, and the folder the input files of its runs are written to.
#include "TestSupport.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TInputFixture {
public:
    // `loadRows` false gives the database with its lookup rows only.
    explicit TInputFixture(bool loadRows = true, const QString& templateName = QStringLiteral("scenario_empty.fdb"));
    ~TInputFixture();
    TInputFixture(const TInputFixture&) = delete;
    TInputFixture& operator=(const TInputFixture&) = delete;

    QSqlDatabase Db() const;
    // Runs one statement; a failure ends the test with the database's text.
    void Exec(const QString& sql) const;
    // The run directory: where input files and their auxiliary files go.
    QString RunDirectory() const { return m_scratch.Path(QStringLiteral("runs")); }
    QString RunFile(const QString& name) const;
    QStringList RunDirectoryFiles() const;

    // Writes the run's input file with the fixed stamp 24/12/2010 13:45:30;
    // errors propagate.
    QString WriteInput(int runId, TTestUserInterface& ui) const;

    static QDateTime Stamp();

private:
    TScratch m_scratch;
    QString m_connection;
};

// The whole file, or an empty array when it is missing.
QByteArray FileBytes(const QString& path);
// The file's lines without their CR LF ends.
QStringList FileLines(const QString& path);
// Empty when equal, else where the two first differ, line by line.
QString FirstDifference(const QByteArray& expected, const QByteArray& actual);
