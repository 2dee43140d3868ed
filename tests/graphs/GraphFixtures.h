#pragma once
// A demonstration database with run 1 (twenty years) calculated by the stand-in
// engine, made through kvbatch as a script would; and running the programs of the
// build as child processes.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

struct TProgramResult {
    int exitCode = -1;
    QString out;
    QString err;
};

inline TProgramResult RunProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory = {})
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(BinDir() + QLatin1Char('/') + program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << program;
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Creates demo.fdb in the scratch folder and calculates run 1; the run directory is
// the folder "demo" next to it.
inline QString CalculatedDemonstration(const TScratch& scratch)
{
    const QString db = scratch.Path(QStringLiteral("demo.fdb"));
    TProgramResult created = RunProgram(QStringLiteral("kvbatch"), {QStringLiteral("create-db"), db});
    EXPECT_EQ(created.exitCode, 0) << created.err;
    TProgramResult calculated =
        RunProgram(QStringLiteral("kvbatch"), {QStringLiteral("--yes"), QStringLiteral("calculate"), db, QStringLiteral("1")});
    EXPECT_EQ(calculated.exitCode, 0) << calculated.err;
    EXPECT_EQ(calculated.out.trimmed(), QStringLiteral("1\tOK"));
    return db;
}

inline QByteArray Bytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
}

inline QString GraphExpected(const QString& name) { return SourceDir() + "/tests/graphs/expected/" + name; }
