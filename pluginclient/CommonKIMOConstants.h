#pragma once
// Names the plug-in and its hosts agree on.
#include <QString>

// The plug-in's registry key below "SOFTWARE\", as every user of the plug-in names it.
inline const QString KIMO_REGISTRY_KEY_NAME = QStringLiteral("Orvalis\\KIMO");

// Values of that key.
// Path of the plug-in library; both scopes, written by the hosts.
inline const QString KIMO_REGVALUE_DLL = QStringLiteral("kimo_dll");
// Path of the user's substances database; user scope, written by the plug-in.
inline const QString KIMO_REGVALUE_DB = QStringLiteral("kimo_db");

// The embedded engine checks no password, but it takes an empty user name for the
// operating-system login, which has no rights on the tables the installation made
// (an ordinary user could not even read them). Whoever opens the substances file
// (the plug-in, an installation adding substances) attaches as the database
// administrator.
inline const QString KIMO_EMBEDDED_USER = QStringLiteral("SYSDBA");
// Path of the database template; machine scope, written by the installation.
inline const QString KIMO_REGVALUE_DB_TEMPLATE = QStringLiteral("kimo_db_template");
