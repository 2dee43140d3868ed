#pragma once
// Tables are declared once, as data: a column list gives each column an
// identifier, its spelling and its type (and, for a computed column, its SQL
// expression). Class templates supply the behaviour for every table:
//
//   #define METABOLITES_COLS(X) X(MetaboliteId, "METABOLITEID", Integer)
//       X(ParentGuid, "PARENTGUID", Text) X(FraPrtDau, "FRAPRTDAU", Float)
//   (one macro; continue its lines with backslashes)
//   DAC_TABLE(Metabolites, "METABOLITES", MetaboliteId, KeyKind::Integer, METABOLITES_COLS)
//
// gives `MetabolitesTable` with the enumeration `MetabolitesTable::MetaboliteId ...
// ColCount`, `MetabolitesTable::fields` and `MetabolitesTable::def`; then
// `TrsdT<MetabolitesTable>` is its record-set definition ("TrsdMetabolites") and
// `TrsT<MetabolitesTable>` its record set ("TrsMetabolites").
#include "DACValues.h"
#include "TDACRecordSet.h"
#include "TDACRecordSetDefs.h"
#include "TDACSaver.h"

#include <array>
#include <cstddef>
#include <span>

// How the key of a table is written into SQL: 1 quoted text, 3 bare integer.
enum class KeyKind : uint8_t { Text = 1, Integer = 3 };

struct FieldDef {
    const char* spelling; // as written in the column list; stored upper case
    DacType type;
    const char* expr = nullptr; // SQL expression of a computed column

    constexpr bool IsExpression() const { return expr != nullptr; }
};

struct TableDef {
    const char* word;  // the table word of the class names: "Trsd" + word, "Trs" + word
    const char* table; // FROM source and write target
    int keyCol;
    KeyKind keyKind;
    bool insertWithKey;
    std::span<const FieldDef> fields;
    const char* where = "";
    const char* groupBy = "";
};

// The C++ type that holds a value of a field type.
template <DacType> struct DacCppType;
template <> struct DacCppType<DacType::Text> { using type = QString; };
template <> struct DacCppType<DacType::Integer> { using type = qint32; };
template <> struct DacCppType<DacType::Float> { using type = double; };
template <> struct DacCppType<DacType::DateTime> { using type = QDateTime; };
template <> struct DacCppType<DacType::Boolean> { using type = bool; };

template <class T, int C>
using DacFieldType = typename DacCppType<T::fields[C].type>::type;

namespace dac_detail {

constexpr char UpperAsciiChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

constexpr std::size_t Length(const char* s)
{
    std::size_t n = 0;
    while (s && s[n])
        ++n;
    return n;
}

constexpr bool SameNameIgnoringCase(const char* a, const char* b)
{
    std::size_t i = 0;
    for (; a[i] && b[i]; ++i)
        if (UpperAsciiChar(a[i]) != UpperAsciiChar(b[i]))
            return false;
    return a[i] == b[i];
}

} // namespace dac_detail

// The checks the record-set definition would make at first use, moved to compile
// time: a key inside the list, named columns, no name twice, expressions present
// where declared, and names Firebird can take as identifiers.
constexpr bool IsValidTableDef(const TableDef& def)
{
    if (dac_detail::Length(def.word) == 0 || dac_detail::Length(def.table) == 0)
        return false;
    if (def.fields.empty() || def.keyCol < 0 || std::size_t(def.keyCol) >= def.fields.size())
        return false;
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        const std::size_t n = dac_detail::Length(f.spelling);
        // Computed columns get long names cut at run time; stored ones must fit.
        if (n == 0 || (!f.expr && n > 31))
            return false;
        if (f.expr && dac_detail::Length(f.expr) == 0)
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (dac_detail::SameNameIgnoringCase(f.spelling, def.fields[j].spelling))
                return false;
    }
    return true;
}

#define DAC_ENUM(id, sp, ty, ...) id,
#define DAC_DEF(id, sp, ty, ...) FieldDef{sp, DacType::ty __VA_OPT__(, ) __VA_ARGS__},

// Full form: whether new rows are inserted with their key, a fixed WHERE condition
// and a fixed GROUP BY item ("" for none).
#define DAC_TABLE_EX(Word, TABLE, KeyId, KK, WITHKEY, WHERE, GROUPBY, COLS)                                           \
    struct Word##Table {                                                                                               \
        enum Col : int { COLS(DAC_ENUM) ColCount };                                                                    \
        static constexpr FieldDef fields[] = {COLS(DAC_DEF)};                                                          \
        static constexpr TableDef def{#Word, TABLE, KeyId, KK, WITHKEY, fields, WHERE, GROUPBY};                       \
        static_assert(IsValidTableDef(def), "invalid table description " #Word);                                      \
    };

#define DAC_TABLE(Word, TABLE, KeyId, KK, COLS) DAC_TABLE_EX(Word, TABLE, KeyId, KK, true, "", "", COLS)

// The record-set definition of a declared table; one instance, made at first use.
template <class T>
class TrsdT : public TDACRecordSetDefs {
public:
    static const TrsdT& Instance()
    {
        static const TrsdT instance;
        return instance;
    }

    QString FromClause() const override { return QString::fromLatin1(T::def.table); }
    QString TableName() const override { return QString::fromLatin1(T::def.table); }
    QString WhereClause() const override { return QString::fromLatin1(T::def.where); }
    QString GroupByClause() const override { return QString::fromLatin1(T::def.groupBy); }
    QString ItemIDFieldName() const override { return FieldName(T::def.keyCol); }

    // The stored (upper-case) name of a column, so callers never spell it.
    static QString Name(int col) { return Instance().FieldName(col); }

private:
    TrsdT() : TDACRecordSetDefs(QStringLiteral("Trsd") + QLatin1String(T::def.word))
    {
        for (const FieldDef& f : T::fields) {
            const QString name = QString::fromLatin1(f.spelling);
            if (f.IsExpression())
                AddExpressionField(name, f.type, QString::fromLatin1(f.expr));
            else
                AddNormalField(name, f.type, foPersistent);
        }
    }
};

// The record set of a declared table, with readers per column.
template <class T>
class TrsT : public TDACRecordSet {
public:
    using Table = T;

    explicit TrsT(TDACDatabase* database, const QStringList& fields = {QStringLiteral("*")},
                  bool biDirectional = false)
        : TDACRecordSet(database, biDirectional, fields, TrsdT<T>::Instance(),
                        QStringLiteral("Trs") + QLatin1String(T::def.word))
    {
    }

    // The value of a column of the current row, converted by its declared type.
    DacValue read(int col) const { return AsValueAt(col); }

    template <int C>
    DacFieldType<T, C> get() const
    {
        return std::get<DacFieldType<T, C>>(read(C));
    }

    // Every column of the current row, in declaration order.
    std::array<DacValue, T::ColCount> readAll() const
    {
        std::array<DacValue, T::ColCount> values;
        for (int c = 0; c < T::ColCount; ++c)
            values[std::size_t(c)] = read(c);
        return values;
    }
};

// The literal of a key value as it goes into SQL: quoted for text keys, bare for
// integer keys.
template <class T>
QString DacKeyLiteral(const DacValue& key)
{
    if constexpr (T::def.keyKind == KeyKind::Text)
        return QuotedSQL(std::get<QString>(key));
    else
        return QString::number(std::get<qint32>(key));
}

// Puts every stored column except the key and the computed ones into the saver,
// with the value last read (`stored`) and the value now (`current`).
template <class T>
void DacPutValuesInSaver(TDACSaver& saver, const std::array<DacValue, T::ColCount>& stored,
                         const std::array<DacValue, T::ColCount>& current)
{
    for (int c = 0; c < T::ColCount; ++c) {
        if (c == T::def.keyCol || T::fields[c].IsExpression())
            continue;
        saver.AddDacValue(TrsdT<T>::Name(c), stored[std::size_t(c)], current[std::size_t(c)]);
    }
}
