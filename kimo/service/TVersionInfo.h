#pragma once
// The library's own version and release date, and the schema version of the
// connected substances database. The version is compiled in, so it cannot be
// missing.
#include "KimoConstants.h"

#include "Singleton.h"

#include <QDate>
#include <QString>

class TVersionInfo : public TSingleton<TVersionInfo> {
    friend class TSingleton<TVersionInfo>;

public:
    static QString ClassName() { return QStringLiteral("TVersionInfo"); }

    // Major, minor, release and build as decimal texts.
    QString Major() const { return QString::number(KIMO_VERSION_MAJOR); }
    QString Minor() const { return QString::number(KIMO_VERSION_MINOR); }
    QString Release() const { return QString::number(KIMO_VERSION_RELEASE); }
    QString Build() const { return QString::number(KIMO_VERSION_BUILD); }
    static QDate ReleaseDate() { return QDate(2012, 1, 9); }

    // "KIMO 1.0.3.2": what the export Version answers; needs no singleton.
    static QString VersionText();

private:
    TVersionInfo() = default;
};

class TDBVersion : public TSingleton<TDBVersion> {
    friend class TSingleton<TDBVersion>;

public:
    static QString ClassName() { return QStringLiteral("TDBVersion"); }

    // DBVERSION of SYSDBINFO (the null integer when it is null).
    qint32 Version() const;

private:
    TDBVersion() = default;
};
