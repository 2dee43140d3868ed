#pragma once
// Shared by the report tests: the checked-in fixtures and expected pages, and the
// shell opener that records instead of starting a browser.
#include "RecordingOpener.h"
#include "TestSupport.h"

#include <QFile>
#include <QStringList>

inline QString ReportFixture(const QString& name) { return SourceDir() + "/tests/report/fixture/" + name; }
inline QString ReportExpected(const QString& name) { return SourceDir() + "/tests/report/expected/" + name; }

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
}
