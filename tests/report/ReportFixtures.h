#pragma once
// Shared by the report tests: the checked-in fixtures and expected pages, and a
// shell opener that records instead of starting a browser.
#include "ShellOpener.h"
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

class TRecordingShellOpener : public IShellOpener {
public:
    bool OpenFile(const QString& path) override
    {
        files << path;
        return answer;
    }
    bool OpenAddress(const QUrl& address) override
    {
        addresses << address.toString();
        return answer;
    }
    QStringList files;
    QStringList addresses;
    bool answer = true;
};
