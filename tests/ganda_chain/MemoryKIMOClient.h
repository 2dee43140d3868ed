#pragma once
// A plug-in answering from memory, per substance: its info list, its checksum
// (none: the plug-in does not know it) and its metabolites per compartment. Every
// call is noted, so tests see which lists the chain asked for.
#include "KIMOClient.h"

#include <QStringList>

#include <map>

class TMemoryKIMOClient : public IKIMOClient {
public:
    // NAME=VALUE items of the substance's info list.
    std::map<QString, QStringList> info;
    std::map<QString, QString> checksums;
    std::map<QString, std::map<int, QStringList>> metabolites;
    QStringList calls;

    TKIMOInfoList GetSubstanceInfoListByGUID(const QString& guid, bool requiredOnly) override
    {
        calls << QStringLiteral("info %1 %2").arg(guid).arg(requiredOnly);
        const auto it = info.find(guid);
        return it == info.end() ? TKIMOInfoList() : TKIMOInfoList(it->second);
    }
    TKIMOGuidList GetMetaboliteGUIDList(const QString& parentGuid, TKIMOCompartment compartment, bool withInfo,
                                        bool) override
    {
        calls << QStringLiteral("metabolites %1 %2").arg(parentGuid).arg(int(compartment));
        TKIMOGuidList list;
        for (const QString& guid : metabolites[parentGuid][int(compartment)])
            list.push_back({guid, withInfo ? std::optional(TKIMOInfoList()) : std::nullopt});
        return list;
    }
    QString GetSubstanceChecksumByGUID(const QString& guid) override
    {
        const auto it = checksums.find(guid);
        return it == checksums.end() ? QString() : it->second;
    }
    QString IncompleteAttributeName() override { return QStringLiteral("INCOMPLETE"); }
    QString BooleanTrue() override { return QStringLiteral("Yes"); }
    QString BooleanFalse() override { return QStringLiteral("No"); }
    bool ShowSubstanceErrorMessages(const QString& guid) override
    {
        calls << QStringLiteral("show errors %1").arg(guid);
        return true;
    }
};
