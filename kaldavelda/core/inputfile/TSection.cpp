/*
 * Frames each section as a rule, a numbered title line, another rule and a blank line before the
 * body.
 */
#include "inputfile/TSection.h"

QString RuleLine() { return QStringLiteral("*") + QString(79, QLatin1Char('-')); }

void TSection::AddTo(QStringList* lines, int runId)
{
    if (!lines)
        return;
    *lines << RuleLine() << QStringLiteral("* Section ") + m_number + QStringLiteral(": ") + m_title << RuleLine()
           << QString();
    WriteBody(*lines, runId);
}
