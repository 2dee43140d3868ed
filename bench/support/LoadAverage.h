#pragma once
// The machine may be shared: a wall-clock figure means little without the load
// beside it.
#include <QFile>
#include <QThread>

#include <string>

// The first three fields of /proc/loadavg (1, 5 and 15 minutes).
inline std::string LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> fields = file.readLine().trimmed().split(' ');
    return fields.mid(0, 3).join(' ').toStdString();
}

inline int Cores() { return QThread::idealThreadCount(); }
