#pragma once
// The server object behind the plug-in's exports: every question a host asks
// about substances, answered from the connected substances database with the
// host's decimal separator.
#include "Singleton.h"
#include "TSubstanceInfo.h"

#include <QString>
#include <QStringList>

class TKIMOServer : public TSingleton<TKIMOServer> {
    friend class TSingleton<TKIMOServer>;

public:
    static QString ClassName() { return QStringLiteral("TKIMOServer"); }
    static bool IsCreated() { return SingletonExists(); }
    ~TKIMOServer() override;

    const QString& DecimalSeparator() const { return m_separator; }

    void OpenUI(const QString& selectGUID, bool askBeforeClosing);
    bool SetModelVersions(const QString& listText);
    QStringList SubstancesGUIDList() const;
    QStringList GetSubstanceInfoListByGUID(const QString& guid, bool requiredOnly) const;
    bool SubstanceComplete(const QString& guid) const;
    bool MetabolitesComplete(const QString& guid) const;
    QStringList GetMetabolitesGUIDList(const QString& parentGUID, qint32 compartment) const;
    QStringList GetMetaboliteInfoListByGUID(const QString& parentGUID, const QString& metaboliteGUID,
                                            qint32 compartment, bool requiredOnly) const;
    QString GetSubstanceChecksumByGUID(const QString& guid) const;
    bool ShowSubstanceErrorMessages(const QString& guid) const;

    // --- pure helpers, usable without the server ------------------------------------------
    static double VanTHoffTempConversion(double valueAtTref, double trefCelsius, double tCelsius,
                                         double molarEnthalpy);
    static QString BooleanToStr(bool value);
    // "Yes" or "No" in any letter case; anything else raises.
    static bool StrToBoolean(const QString& text);
    // A GUID from a host: 1 to 38 letters, digits, braces and hyphens. Anything
    // else (quotes, blanks, an empty text) raises, naming the operation.
    static void CheckGUID(const char* operation, const QString& guid);

private:
    explicit TKIMOServer(const QString& decimalSeparator);

    QString m_separator;
    bool m_ownsAttributeInfo = false;
    TSubstanceInfo m_info;
};
