#pragma once
// What the parallel and cluster tests compare: the stored runs and the files in
// a run directory, and kvbatch run as a program.
#include "TestSupport.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Every column of every run but the random number each written input file draws
// for change detection, one line per run in run order, from a database no
// program holds open any more.
QStringList RunRows(const QString& databasePath);

// How the files of two run directories differ, one line per difference (empty:
// the same). The stamps an input writer puts into its files (time of writing,
// change detection number) and the engine logs (run times) are left out, and so
// are the command files, which name one run each or the last one.
QStringList RunFileDifferences(const QString& first, const QString& second);

struct TProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};
// kvbatch with `arguments` and the given additions to our environment, run to its end.
TProgramRun Kvbatch(const QStringList& arguments, const QProcessEnvironment& extra = {});
