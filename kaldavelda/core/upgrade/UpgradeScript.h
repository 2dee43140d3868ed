#pragma once
// The text form of an upgrade step: SQL lines, with marker lines that end a
// statement. "<EXECUTE>" runs the statement on a freshly reopened connection (for
// schema changes), "<COMMIT>" runs it at once (for data). Lines starting with "//"
// and empty lines are skipped, also inside a statement. A statement left without a
// marker at the end runs as if "<EXECUTE>" followed it.
#include <QString>
#include <QStringList>

#include <vector>

struct TScriptStatement {
    QString sql;    // its lines joined by line breaks
    bool reconnect; // "<EXECUTE>": close, wait, reopen before it runs
};

std::vector<TScriptStatement> ParseUpgradeScript(const QStringList& lines);

// Builds a script in that form, one statement at a time.
class TScriptBuilder {
public:
    TScriptBuilder& Execute(const QString& sql);
    TScriptBuilder& Commit(const QString& sql);
    TScriptBuilder& Execute(const QStringList& statements);
    TScriptBuilder& Commit(const QStringList& statements);
    const QStringList& Lines() const { return m_lines; }

private:
    QStringList m_lines;
};
