/*
 * Builds the version text from compiled-in constants, and reads the schema version from the first
 * row of the system info table through the shared database connection.
 */
#include "TVersionInfo.h"

#include "KimoConstants.h"

#include "Format.h"
#include "SubstanceFamilies.h"
#include "TDACDatabaseConnection.h"

QString TVersionInfo::VersionText()
{
    return Format(QStringLiteral("%s %d.%d.%d.%d"), {KIMO_PRODUCT_TITLE, KIMO_VERSION_MAJOR, KIMO_VERSION_MINOR,
                                                     KIMO_VERSION_RELEASE, KIMO_VERSION_BUILD});
}

qint32 TDBVersion::Version() const
{
    TrsSysDBInfo recordSet(&TDACDatabaseConnection::GetSingleton().GetDatabase());
    recordSet.Open();
    const QString field = TrsdSysDBInfo::Name(SysDBInfoTable::DbVersion);
    // An empty table yields the null integer instead of raising.
    const qint32 version = recordSet.Eof() ? DAC_NULL_INTEGER : recordSet.AsInteger(field);
    recordSet.Close();
    return version;
}
