/*
 * Builds a compound's transformation tree by recursion, one SubstanceTransformations query per
 * node, and flattens it into a list of codes. Both constructors share LoadChildren: the public one
 * starts an empty ancestor path, and the private one passes that same path down, so every node of
 * one build sees the same list. Collect walks the finished tree without touching the database.
 */
#include "inputfile/TMetaboliet.h"

#include "Format.h"
#include "database/ScenarioDatabase.h"

#include <QSqlQuery>

TMetaboliet::TMetaboliet(const QSqlDatabase& db, const QString& code, double fraction)
    : m_code(code), m_fraction(fraction)
{
    QStringList path;
    LoadChildren(db, path);
}

TMetaboliet::TMetaboliet(const QSqlDatabase& db, const QString& code, double fraction, QStringList& path)
    : m_code(code), m_fraction(fraction)
{
    LoadChildren(db, path);
}

TMetaboliet::~TMetaboliet() = default;

void TMetaboliet::LoadChildren(const QSqlDatabase& db, QStringList& path)
{
    // The path from the root down to this node: meeting one of its codes again
    // would make the tree endless.
    if (path.contains(m_code)) {
        // With root A and path A, B, C, meeting B reports the scheme of A with the cycle A -> B ->
        // C -> B.
        QStringList cycle = path;
        cycle << m_code;
        throw ETransformationCycle(QStringLiteral("Transformation scheme of %1 contains a cycle: %2")
                                       .arg(path.first(), cycle.join(QStringLiteral(" -> "))));
    }
    // Read all rows before descending: the children run queries of their own.
    std::vector<std::pair<QString, double>> rows;
    {
        QSqlQuery query = ExecSQL(db, QStringList{QStringLiteral("SELECT SubstanceCodeOut, FraPrtDau"),
                                                  QStringLiteral("FROM SubstanceTransformations"),
                                                  QStringLiteral("WHERE SubstanceCodeIn=") + QuotedSQL(m_code)}
                                          .join(QLatin1Char('\n')));
        while (query.next())
            rows.emplace_back(query.value(0).toString(), query.value(1).toDouble());
    }
    if (rows.empty())
        return;
    // The path holds ancestors only. It is pushed before the children are built and popped after,
    // so a compound reached through two branches is built twice and is not taken for a cycle.
    path << m_code;
    m_children = std::make_unique<std::vector<std::unique_ptr<TMetaboliet>>>();
    for (const auto& [code, fraction] : rows)
        m_children->push_back(std::unique_ptr<TMetaboliet>(new TMetaboliet(db, code, fraction, path)));
    path.removeLast();
}

QStringList TMetaboliet::CompoundList() const
{
    QStringList list;
    Collect(list);
    return list;
}

void TMetaboliet::Collect(QStringList& list) const
{
    // A code met in two branches keeps the position of its first visit.
    if (!list.contains(m_code))
        list << m_code;
    if (!m_children || m_code == QLatin1String("end"))
        return;
    for (const auto& child : *m_children)
        child->Collect(list);
}
