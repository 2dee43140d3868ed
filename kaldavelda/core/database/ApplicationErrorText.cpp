/*
 * Turns an exception into the text the user sees. An EDatabaseError met on an open connection is
 * looked at further: its native code picks a category, ConstraintNameOf takes the constraint's
 * name from the driver's text, and the CONSTRAINTS table supplies the message. Wherever a step
 * finds nothing, the exception's own message is returned unchanged.
 */
#include "database/ApplicationErrorText.h"

#include "Errors.h"
#include "Format.h"

#include <QSqlQuery>

namespace {

// Firebird's SQLCODEs: a CHECK constraint is the "other" kind of error; primary,
// unique and foreign keys are the integrity kind.
enum class TErrorCategory { Other, Integrity, Unknown };

// A code that is not a number, an empty one for instance, counts as Unknown, and so does every
// number not listed here.
TErrorCategory CategoryOf(const QString& nativeCode)
{
    bool ok = false;
    const int code = nativeCode.toInt(&ok);
    if (!ok)
        return TErrorCategory::Unknown;
    if (code == -297)
        return TErrorCategory::Other;
    if (code == -803 || code == -530)
        return TErrorCategory::Integrity;
    return TErrorCategory::Unknown;
}

QString Between(const QString& text, const QString& from, const QString& to)
{
    // Returns the text strictly between the first `from` and the next `to` after it, or empty when
    // either is missing. For example " CONSTRAINT X ON T" with " CONSTRAINT " and " ON " gives
    // "X".
    const int start = text.indexOf(from);
    if (start < 0)
        return {};
    const int begin = start + from.size();
    const int end = text.indexOf(to, begin);
    return end < 0 ? QString() : text.mid(begin, end - begin);
}

} // namespace

QString ConstraintNameOf(const QString& databaseText, bool quoted)
{
    // Upper-cased so the markers match whatever case the engine wrote, and so the name found is
    // upper case, matching the UPPER(CODE) comparison of the query below.
    const QString upper = UpperAscii(databaseText);
    return quoted ? Between(upper, QStringLiteral(" CONSTRAINT \""), QStringLiteral("\" ON "))
                  : Between(upper, QStringLiteral(" CONSTRAINT "), QStringLiteral(" ON "));
}

QString ApplicationErrorText(const std::exception& error, const QSqlDatabase& db)
{
    // Message() for the program's own exceptions, what() for the rest; this is the answer whenever
    // no constraint text is found.
    const auto* kalda = dynamic_cast<const EKaldaError*>(&error);
    const QString own = kalda ? kalda->Message() : QString::fromUtf8(error.what());
    const auto* dbError = dynamic_cast<const EDatabaseError*>(&error);
    // Only database errors raised while connected are translated; the lookup needs the same
    // connection.
    if (!dbError || !db.isOpen())
        return own;
    const TErrorCategory category = CategoryOf(dbError->NativeCode());
    if (category == TErrorCategory::Unknown)
        return own;
    const QString name = ConstraintNameOf(dbError->DatabaseText(), category == TErrorCategory::Integrity);
    if (name.isEmpty())
        return own;
    QSqlQuery query(db);
    // The CHECK kind also reads the constraint's name, which fills the generic message when no
    // text is stored.
    const QString columns = category == TErrorCategory::Other ? QStringLiteral("XCONSTRAINT,XTEXT") : QStringLiteral("XTEXT");
    // The name goes into the SQL quoted by QuotedSQL. A failed query, or no matching row, falls
    // back to the exception's own message.
    if (!query.exec(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM CONSTRAINTS WHERE UPPER(CODE)=") +
                    QuotedSQL(name)) ||
        !query.next())
        return own;
    if (category == TErrorCategory::Other) {
        const QString text = query.value(1).toString();
        if (!text.isEmpty())
            return text;
        return QStringLiteral("One or more values are prohibited by the validation rule \"") + query.value(0).toString() +
               QStringLiteral("\".");
    }
    // An integrity constraint without a stored text gives "Internal error" rather than the
    // engine's message.
    const QString text = query.value(0).toString();
    return text.isEmpty() ? QStringLiteral("Internal error") : text;
}
