#pragma once
// The list text of the plug-in boundary: items joined by one separator character
// (";" for GUID and info lists, "," inside checksums). An item holding a blank,
// any character below the blank, a double quote or the separator is written
// between double quotes with its inner quotes doubled; every other item is
// written as it is. An empty list is the empty text, a list of one empty item is
// two double quotes. Characters above 127 (UTF-8 letters) are never special.
#include <QChar>
#include <QString>
#include <QStringList>

QString ListTextJoin(const QStringList& items, QChar separator = QLatin1Char(';'));

// The reader matching the writer: leading blanks and control characters are
// skipped; a quoted item runs to its closing quote (doubled quotes inside); an
// unquoted item ends at the separator or at any character up to the blank; a
// separator at the very end adds one empty item.
QStringList ListTextSplit(const QString& text, QChar separator = QLatin1Char(';'));
