#pragma once
// One section of the engine input file. AddTo writes the framing the engine
// expects before the body; each section class writes its own body.
#include "inputfile/TInputContext.h"

#include <QString>
#include <QStringList>

inline constexpr int KeyColumn = 18;

class TSection {
public:
    TSection(TInputContext& context, const QString& number, const QString& title)
        : m_context(context), m_number(number), m_title(title) {}
    virtual ~TSection() = default;

    const QString& Number() const { return m_number; }
    const QString& Title() const { return m_title; }

    // Appends the section header lines and the body; a missing list writes nothing.
    void AddTo(QStringList* lines, int runId);

    virtual void WriteBody(QStringList& lines, int runId) = 0;

protected:
    TInputContext& Context() const { return m_context; }

private:
    TInputContext& m_context;
    QString m_number;
    QString m_title;
};

// "*" followed by 79 "-".
QString RuleLine();
