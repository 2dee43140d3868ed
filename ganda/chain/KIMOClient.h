#pragma once
// What the model chain asks of the substances plug-in, as an interface so the
// chain can run against a small in-memory plug-in in tests. TKIMOClient passes
// every call on to the loaded plug-in (TKIMOInterface); its failures arrive as
// EKIMOException.
#include "TKIMOLists.h"

#include <QString>

class TKIMOInterface;

// The plug-in's compartment selectors of metabolite lists.
enum class TKIMOCompartment { Soil = 1, Water = 2, Sediment = 3 };

class IKIMOClient {
public:
    virtual ~IKIMOClient() = default;

    // Empty when the plug-in does not know the substance.
    virtual TKIMOInfoList GetSubstanceInfoListByGUID(const QString& substanceGuid, bool requiredOnly) = 0;
    virtual TKIMOGuidList GetMetaboliteGUIDList(const QString& parentGuid, TKIMOCompartment compartment,
                                                bool withInfo, bool requiredOnly) = 0;
    // Empty when the plug-in no longer knows the substance.
    virtual QString GetSubstanceChecksumByGUID(const QString& substanceGuid) = 0;
    virtual QString IncompleteAttributeName() = 0;
    virtual QString BooleanTrue() = 0;
    virtual QString BooleanFalse() = 0;
    virtual bool ShowSubstanceErrorMessages(const QString& substanceGuid) = 0;
};

// The loaded plug-in behind the interface (not owned; it must outlive this).
class TKIMOClient : public IKIMOClient {
public:
    explicit TKIMOClient(TKIMOInterface& plugin) : m_plugin(plugin) {}

    TKIMOInfoList GetSubstanceInfoListByGUID(const QString& substanceGuid, bool requiredOnly) override;
    TKIMOGuidList GetMetaboliteGUIDList(const QString& parentGuid, TKIMOCompartment compartment, bool withInfo,
                                        bool requiredOnly) override;
    QString GetSubstanceChecksumByGUID(const QString& substanceGuid) override;
    QString IncompleteAttributeName() override;
    QString BooleanTrue() override;
    QString BooleanFalse() override;
    bool ShowSubstanceErrorMessages(const QString& substanceGuid) override;

private:
    TKIMOInterface& m_plugin;
};
