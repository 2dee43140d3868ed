#pragma once
// Names and numbers every part of the substances plug-in agrees on.
#include <QString>

// The plug-in's display name: start-up messages, the upgrade log, Version.
inline const QString KIMO_PRODUCT_TITLE = QStringLiteral("KIMO");

// The library's own file version (compiled in from the build).
inline constexpr int KIMO_VERSION_MAJOR = KIMO_DLL_VERSION_MAJOR;
inline constexpr int KIMO_VERSION_MINOR = KIMO_DLL_VERSION_MINOR;
inline constexpr int KIMO_VERSION_RELEASE = KIMO_DLL_VERSION_PATCH;
inline constexpr int KIMO_VERSION_BUILD = KIMO_DLL_VERSION_TWEAK;

// The only schema version of the substances database the plug-in works on.
inline constexpr int KIMO_REQUIRED_DB_VERSION = 32;

inline const QString KIMO_DEFAULT_DB_FILE_NAME = QStringLiteral("kimo_db.fdb");
inline const QString KIMO_LOCK_FILE_EXTENSION = QStringLiteral(".lck");

// The Qt SQL connection of the plug-in: never the host's default connection.
inline const QString KIMO_CONNECTION_NAME = QStringLiteral("KIMO_DLL");

inline const QString KIMO_TRUE_TEXT = QStringLiteral("Yes");
inline const QString KIMO_FALSE_TEXT = QStringLiteral("No");

