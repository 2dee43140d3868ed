#pragma once
// The text the application-wide error handler shows for an error: database
// constraint violations become the messages kept in the CONSTRAINTS table.
#include <QSqlDatabase>
#include <QString>

#include <exception>

QString ApplicationErrorText(const std::exception& error, const QSqlDatabase& db);

// The constraint a database error names, from its second entry (the driver joins the
// entries with " - "); empty when there is none. `quoted` for the integrity kind,
// whose names the engine puts in double quotes.
QString ConstraintNameOf(const QString& databaseText, bool quoted);
