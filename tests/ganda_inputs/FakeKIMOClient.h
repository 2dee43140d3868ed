/*
 * A fake of IKIMOClient that answers from two in-memory maps. AddSubstance keeps each substance as
 * an info list of upper-cased "NAME=value" items keyed by GUID, and AddSoilMetabolite records
 * which metabolite GUIDs a parent forms in the soil. The lookups answer only from these maps: an
 * unknown GUID gives an empty info list and an empty checksum, and any compartment other than soil
 * has no metabolites. Add every metabolite as a substance before asking for its parent's
 * metabolites with info.
 */
#pragma once
// A plug-in that answers from memory: substances by GUID with their info lists,
// and per substance the soil metabolites it forms.
#include "KIMOClient.h"

#include <map>

class TFakeKIMOClient : public IKIMOClient {
public:
    // Names are stored in upper case, as the plug-in writes them.
    void AddSubstance(const QString& guid, const std::map<QString, QString>& attributes)
    {
        QStringList items;
        // std::map visits the attributes sorted by their given name, so the items come in that
        // order. A second AddSubstance with the same GUID replaces the earlier list.
        for (const auto& [name, value] : attributes)
            items << name.toUpper() + QLatin1Char('=') + value;
        m_info[guid] = TKIMOInfoList(items);
    }
    void AddSoilMetabolite(const QString& parentGuid, const QString& metaboliteGuid)
    {
        m_soil[parentGuid].push_back(metaboliteGuid);
    }

    // The unnamed flag is ignored.
    TKIMOInfoList GetSubstanceInfoListByGUID(const QString& guid, bool) override
    {
        const auto it = m_info.find(guid);
        return it == m_info.end() ? TKIMOInfoList() : it->second;
    }
    TKIMOGuidList GetMetaboliteGUIDList(const QString& parentGuid, TKIMOCompartment compartment, bool withInfo,
                                        bool) override
    {
        TKIMOGuidList list;
        if (compartment != TKIMOCompartment::Soil)
            return list;
        // An unknown parent gives an empty list, and indexing with [] adds an empty entry for it.
        for (const QString& guid : m_soil[parentGuid])
            list.push_back({guid, withInfo ? std::optional(m_info.at(guid)) : std::nullopt});
        return list;
    }
    QString GetSubstanceChecksumByGUID(const QString& guid) override
    {
        // Every known GUID gets the same fixed checksum.
        return m_info.count(guid) ? QStringLiteral("1234") : QString();
    }
    QString IncompleteAttributeName() override { return QStringLiteral("INCOMPLETE"); }
    QString BooleanTrue() override { return QStringLiteral("True"); }
    QString BooleanFalse() override { return QStringLiteral("False"); }
    bool ShowSubstanceErrorMessages(const QString&) override { return true; }

private:
    std::map<QString, TKIMOInfoList> m_info;
    std::map<QString, std::vector<QString>> m_soil;
};
