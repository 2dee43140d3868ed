#pragma once
// Tests of the plug-in client run against the stand-in plug-in built next to them
// (StubKimoPlugin.cpp), steered through environment variables and reporting every
// call it receives in a log file.
#include "TestSupport.h"

#include <QStringList>

class PluginClientTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Set for the duration of the test.
    void SetEnv(const QString& name, const QString& value);
    // The registry values the client reads the library path from.
    void SetUserLibrary(const QString& path);
    void SetMachineLibrary(const QString& path);
    std::optional<QString> UserLibraryValue() const;
    std::optional<QString> MachineLibraryValue() const;
    // An empty file at `relativePath` in the scratch folder; its absolute path.
    QString MakeFile(const QString& relativePath) const;

    // The logged calls of one export (all calls when empty), without their names.
    QStringList Calls(const QString& exportName = {}) const;
    // The buffer sizes the export was called with, in order.
    QList<int> Sizes(const QString& exportName) const;

    static QString StubPath();
    static QString StubWithoutBoolFalsePath();

    TScratch scratch;
    TTestUserInterface ui;
    QString log;

private:
    QStringList m_variables;
};
