#pragma once
// Fake engines for the process and outcome rules: tiny sh scripts named like the
// engine, written into a folder of the test's own.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline void WriteExecutable(const QString& path, const QByteArray& script)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// n lines of text ending in CR LF.
inline QByteArray Lines(int n, bool terminateLast = true)
{
    QByteArray text;
    for (int i = 1; i <= n; ++i) {
        text += "line " + QByteArray::number(i);
        if (i < n || terminateLast)
            text += "\r\n";
    }
    return text;
}
