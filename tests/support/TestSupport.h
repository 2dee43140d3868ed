#pragma once
// Small helpers shared by the test binaries.
#include "UserInterface.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Folders the build set up for the tests (see cmake/KvTesting.cmake).
QString BinDir();    // the programs and the stand-in engines
QString DataDir();   // database templates built from data/
QString SourceDir(); // the repository, for fixtures checked in under tests/

// A scripted user interface whose surprises fail the current test.
class TTestUserInterface : public TScriptedUserInterface {
public:
    TTestUserInterface()
    {
        OnFailure = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    }
};

// A temporary folder that also redirects the registry store (XDG variables) into
// itself for the lifetime of the object.
class TScratch {
public:
    TScratch();
    ~TScratch();
    QString Path(const QString& name = {}) const;
    // Copies a template database file into the folder and returns the copy's path.
    QString CopyDatabase(const QString& templatePath, const QString& name = QStringLiteral("test.fdb")) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldDirs;
};

std::ostream& operator<<(std::ostream& os, const QString& s);
