#pragma once
// The transformation tree of a substance: the substance itself at the root and
// below every compound the metabolites it forms, as recorded in
// SUBSTANCETRANSFORMATIONS. The input file and the graphs window both walk it.
#include "Errors.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The transformation data loops back on itself, so there is no tree to build.
class ETransformationCycle : public EKaldaError {
public:
    using EKaldaError::EKaldaError;
};

class TMetaboliet {
public:
    // Builds the whole tree below `code` at once, depth-first, children in the
    // order the database returns them. Raises EDatabaseError when a query fails
    // and ETransformationCycle when a compound forms itself again further down
    // ("Transformation scheme of PAR contains a cycle: PAR -> MA -> PAR").
    TMetaboliet(const QSqlDatabase& db, const QString& code, double fraction = 0);
    ~TMetaboliet();
    TMetaboliet(const TMetaboliet&) = delete;
    TMetaboliet& operator=(const TMetaboliet&) = delete;

    const QString& Code() const { return m_code; }
    // The fraction with which this compound forms from its parent; 0 at the root.
    double Fraction() const { return m_fraction; }
    // Null when the compound forms nothing.
    const std::vector<std::unique_ptr<TMetaboliet>>* Children() const { return m_children.get(); }

    // Pre-order walk: every code once, at its first visit, the root first. The
    // walk does not go below a node coded "end".
    QStringList CompoundList() const;

private:
    TMetaboliet(const QSqlDatabase& db, const QString& code, double fraction, QStringList& path);
    void LoadChildren(const QSqlDatabase& db, QStringList& path);
    void Collect(QStringList& list) const;

    QString m_code;
    double m_fraction;
    std::unique_ptr<std::vector<std::unique_ptr<TMetaboliet>>> m_children;
};
