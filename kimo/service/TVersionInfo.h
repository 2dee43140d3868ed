#pragma once
// The library's own version and release date, and the schema version of the
// connected substances database. The version is compiled in, so it cannot be
// missing.
#include "Singleton.h"

#include <QDate>
#include <QString>

class TVersionInfo : public TSingleton<TVersionInfo> {
    friend class TSingleton<TVersionInfo>;

public:
    static QString ClassName() { return QStringLiteral("TVersionInfo"); }
    static bool IsCreated() { return SingletonExists(); }

    // Major, minor, release and build as decimal texts.
    const QString& Major() const { return m_major; }
    const QString& Minor() const { return m_minor; }
    const QString& Release() const { return m_release; }
    const QString& Build() const { return m_build; }
    static QDate ReleaseDate() { return QDate(2012, 1, 9); }

    // "KIMO 1.0.3.2": what the export Version answers; needs no singleton.
    static QString VersionText();

private:
    TVersionInfo();

    QString m_major, m_minor, m_release, m_build;
};

class TDBVersion : public TSingleton<TDBVersion> {
    friend class TSingleton<TDBVersion>;

public:
    static QString ClassName() { return QStringLiteral("TDBVersion"); }
    static bool IsCreated() { return SingletonExists(); }

    // DBVERSION of SYSDBINFO (the null integer when it is null).
    qint32 Version() const;

private:
    TDBVersion() = default;
};
