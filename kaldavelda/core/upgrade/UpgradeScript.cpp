/*
 * Cuts the marker-delimited text of an upgrade step into statements, and builds such text.
 * TScriptBuilder appends a marker after each statement, and ParseUpgradeScript later cuts at those
 * markers.
 */
#include "upgrade/UpgradeScript.h"

namespace {

const QString kExecuteMarker = QStringLiteral("<EXECUTE>");
const QString kCommitMarker = QStringLiteral("<COMMIT>");

} // namespace

std::vector<TScriptStatement> ParseUpgradeScript(const QStringList& lines)
{
    std::vector<TScriptStatement> statements;
    QStringList collected;
    auto finish = [&](bool reconnect) {
        // An empty collection makes no statement, so two markers in a row, or a marker after only
        // comments, add nothing.
        if (collected.isEmpty())
            return;
        statements.push_back({collected.join(QLatin1Char('\n')), reconnect});
        collected.clear();
    };
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        // Markers match in any case: "<execute>" also ends a statement.
        const QString marker = line.toUpper();
        if (marker == kExecuteMarker)
            finish(true);
        else if (marker == kCommitMarker)
            finish(false);
        else
            collected << line;
    }
    finish(true);
    return statements;
}

TScriptBuilder& TScriptBuilder::Execute(const QString& sql)
{
    // The SQL is split into lines, and the parser later drops any of them that is empty or starts
    // with "//".
    m_lines << sql.split(QLatin1Char('\n')) << kExecuteMarker;
    return *this;
}

TScriptBuilder& TScriptBuilder::Commit(const QString& sql)
{
    m_lines << sql.split(QLatin1Char('\n')) << kCommitMarker;
    return *this;
}

TScriptBuilder& TScriptBuilder::Execute(const QStringList& statements)
{
    for (const QString& sql : statements)
        Execute(sql);
    return *this;
}

TScriptBuilder& TScriptBuilder::Commit(const QStringList& statements)
{
    for (const QString& sql : statements)
        Commit(sql);
    return *this;
}
