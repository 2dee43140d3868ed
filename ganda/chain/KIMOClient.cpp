/*
 * Each TKIMOClient method forwards its arguments to the referenced plug-in and returns its result
 * unchanged, with no caching, checks or translation of errors, so whatever the plug-in throws
 * reaches the caller.
 */
#include "KIMOClient.h"

#include "TKIMOInterface.h"

TKIMOInfoList TKIMOClient::GetSubstanceInfoListByGUID(const QString& substanceGuid, bool requiredOnly)
{
    return m_plugin.GetSubstanceInfoListByGUID(substanceGuid, requiredOnly);
}

TKIMOGuidList TKIMOClient::GetMetaboliteGUIDList(const QString& parentGuid, TKIMOCompartment compartment,
                                                 bool withInfo, bool requiredOnly)
{
    // The plug-in's call takes the compartment as an integer, so the enum's value (Soil 1, Water
    // 2, Sediment 3) is passed as it stands.
    return m_plugin.GetMetaboliteGUIDList(parentGuid, int(compartment), withInfo, requiredOnly);
}

QString TKIMOClient::GetSubstanceChecksumByGUID(const QString& substanceGuid)
{
    return m_plugin.GetSubstanceChecksumByGUID(substanceGuid);
}

QString TKIMOClient::IncompleteAttributeName()
{
    return m_plugin.IncompleteAttributeName();
}

QString TKIMOClient::BooleanTrue()
{
    return m_plugin.BooleanTrue();
}

QString TKIMOClient::BooleanFalse()
{
    return m_plugin.BooleanFalse();
}

bool TKIMOClient::ShowSubstanceErrorMessages(const QString& substanceGuid)
{
    return m_plugin.ShowSubstanceErrorMessages(substanceGuid);
}
