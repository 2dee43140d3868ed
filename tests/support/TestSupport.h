#pragma once
// Small helpers shared by the test binaries.
#include "UserInterface.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <exception>
#include <typeinfo>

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

// The message of the exception `f` raises, which must be of type E; a description
// of what happened instead otherwise.
template <class E, class F>
QString MessageOf(F&& f)
{
    try {
        f();
    } catch (const E& error) {
        return error.Message();
    } catch (const std::exception& error) {
        return QStringLiteral("<other exception %1: %2>")
            .arg(QString::fromLatin1(typeid(error).name()), QString::fromLocal8Bit(error.what()));
    }
    return QStringLiteral("<no exception>");
}
