#pragma once
// Shared pieces of the framework tests: a fixture with its own copy of the test
// database, connected, with a scripted user interface, a sleeper that does not
// sleep and a log of every statement sent.
#include "TestSupport.h"

#include "DACErrors.h"
#include "Sleeper.h"
#include "TDACDatabase.h"

#include <QStringList>

#include <exception>
#include <typeinfo>

// Records waits into the same log as the statements, so their order can be checked.
class TLoggingSleeper : public ISleeper {
public:
    explicit TLoggingSleeper(QStringList& log) : m_log(log) {}
    void Sleep(int milliseconds) override { m_log << QStringLiteral("<sleep %1>").arg(milliseconds); }

private:
    QStringList& m_log;
};

class FrameworkDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A value read through a statement that is not logged.
    QVariant Peek(const QString& sql);
    // The bytes of a file.
    static QByteArray FileBytes(const QString& path);

    TScratch scratch;
    TTestUserInterface ui;
    QStringList sqlLog;
    TLoggingSleeper sleeper{sqlLog};
    QString path;
    TDACDatabase db;
};
