#pragma once
// The object families of the substance tables: per table the record-set
// definition `Trsd…`, the record set `Trs…`, the item `Tdci…` and the list `Tdc…`.
// Behaviour comes from the framework templates; what is particular to a table
// lives in its item or list class here.
#include "SubstanceTables.h"

#include "TDACDatabaseClass.h"
#include "TDACDatabaseClassItem.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

// A new substance GUID: 38 characters, upper-case hexadecimal in braces.
QString NewSubstanceGUID();

// The current date and time to the second, as the database stores it, so a
// saved stamp reads back equal.
QDateTime KimoNow();

class TdcMetabolites;

// --- SUBSTANCES: text key, a new GUID for every new substance ----------------------
using TrsdSubstances = TrsdT<SubstancesTable>;
using TrsSubstances = TrsT<SubstancesTable>;

// One substance. The attribute rules (defaults of new substances, range checks on
// save) come from the attribute registry TAttributeInfo; while no registry exists
// a new substance keeps null attributes and only the fixed columns are checked.
class TdciSubstances : public TdciT<SubstancesTable> {
public:
    explicit TdciSubstances(TDACDatabaseClass* owner);
    ~TdciSubstances() override;

    // A locked substance can be neither changed nor deleted.
    bool IsLocked() const override;
    // GUID, dates, code and name, the attribute ranges, then the code's uniqueness.
    void CheckSave() override;

    // The links where this substance is the parent, all compartments; made on the
    // first call and kept. Locked whenever the substance or its list is locked.
    TdcMetabolites& GetMetabolites();
    // A new substance in the same list with this one's attributes, code "COPY", the
    // name with "_copy", unlocked and stamped now. `save` stores it at once;
    // `withMetabolites` (only with `save`) copies every link of this substance to
    // it as well, all in one transaction: a failure leaves neither the copy nor any
    // of its links behind. The copy becomes the list's current item.
    TdciSubstances* Copy(bool save, bool withMetabolites);
    // LASTMODIFIED := now, for an edited or inserted substance only.
    void UpdateLastModified();
    // Whether an attribute (named exactly as its column) matters under the
    // substance's current options.
    bool IsRelevant(const QString& attributeName) const;
    bool IsRelevant(int column) const;
    // The same rule on a row of values in column order.
    static bool IsRelevantIn(const Values& row, int column);
    // The current values in column order.
    const Values& Row() const
    {
        CheckItemStateForRead();
        return CurrentValues();
    }

protected:
    Values NewValues() override;

private:
    void CheckAttributeRanges() const;

    std::unique_ptr<TdcMetabolites> m_metabolites;
};

class TdcSubstances : public TdcT<SubstancesTable, TdciSubstances> {
public:
    // False when saving the link parent -> metabolite would close a loop: the
    // metabolite is the parent itself, or the parent is formed, at any depth and in
    // any compartment, from the metabolite.
    bool NoTransformationCycle(const QString& parentGUID, const QString& metaboliteGUID) const;

    // The GUIDs of all substances, by substance code ignoring case; reads only the
    // two columns it needs.
    static QStringList GUIDsByCode(TDACDatabase& database);
};

// --- METABOLITES: integer key from the ID table --------------------------------------
using TrsdMetabolites = TrsdT<MetabolitesTable>;
using TrsMetabolites = TrsT<MetabolitesTable>;

class TdciMetabolites : public TdciT<MetabolitesTable> {
public:
    using TdciT::TdciT;

    // A metabolite chosen, a fraction above zero, no loop, and not the same
    // parent, metabolite and compartment twice.
    void CheckSave() override;
    // A new link in the same list with this one's parent, metabolite, compartment
    // and fraction; saved at once with `save`. The second flag has no use of its
    // own and requires `save`.
    TdciMetabolites* Copy(bool save, bool saveFlagForDetails);

protected:
    Values NewValues() override;
};

class TdcMetabolites : public TdcT<MetabolitesTable, TdciMetabolites> {
public:
    // What new links take over: the parent (empty when none) and the compartment
    // (the null integer when none).
    void SetDefaultParentGUID(const QString& guid) { m_defaultParent = guid; }
    const QString& DefaultParentGUID() const { return m_defaultParent; }
    void SetDefaultCompartmentID(qint32 id) { m_defaultCompartment = id; }
    qint32 DefaultCompartmentID() const { return m_defaultCompartment; }

    // Filters kept for every Open, unlike FilterAdd: the links of one parent, and
    // optionally of one compartment. Rows come in the order they were made.
    void SetParentFilter(const QString& guid) { m_parentFilter = guid; }
    void SetCompartmentFilter(qint32 id) { m_compartmentFilter = id; }
    void Open() override;

    // The metabolite GUIDs of a parent's links in the order they were made, of one
    // compartment or (null integer) of all.
    static QStringList MetaboliteGUIDs(TDACDatabase& database, const QString& parentGUID,
                                       qint32 compartmentID = DAC_NULL_INTEGER);

private:
    QString m_defaultParent;
    qint32 m_defaultCompartment = DAC_NULL_INTEGER;
    QString m_parentFilter;
    qint32 m_compartmentFilter = DAC_NULL_INTEGER;
};

// --- ATTRIBUTES: integer key from the ID table ---------------------------------------
using TrsdAttributes = TrsdT<AttributesTable>;
using TrsAttributes = TrsT<AttributesTable>;

class TdciAttributes : public TdciT<AttributesTable> {
public:
    using TdciT::TdciT;
    // The default rounded to the nearest integer (a null default gives 0), and as a
    // Boolean: true exactly when that rounded default is 1.
    qint32 DefaultValueAsInteger() const;
    bool DefaultValueAsBoolean() const { return DefaultValueAsInteger() == 1; }
};

class TdcAttributes : public TdcT<AttributesTable, TdciAttributes> {};

// --- MODELVERSIONS: integer key from the ID table --------------------------------------
using TrsdModelVersions = TrsdT<ModelVersionsTable>;
using TrsModelVersions = TrsT<ModelVersionsTable>;

class TdciModelVersions : public TdciT<ModelVersionsTable> {
public:
    using TdciT::TdciT;
};

class TdcModelVersions : public TdcT<ModelVersionsTable, TdciModelVersions> {};

// The plug-in never writes the next three tables: their lists start locked, so
// they refuse inserts, edits and deletes.

// --- ATTRIBUTESPERMODEL: computed key -------------------------------------------------------
using TrsdAttributesPerModel = TrsdT<AttributesPerModelTable>;
using TrsAttributesPerModel = TrsT<AttributesPerModelTable>;

class TdciAttributesPerModel : public TdciT<AttributesPerModelTable> {
public:
    using TdciT::TdciT;
};

class TdcAttributesPerModel : public TdcT<AttributesPerModelTable, TdciAttributesPerModel> {
public:
    TdcAttributesPerModel() { SetLocked(true); }
};

// --- COMPARTMENTS ----------------------------------------------------------------------------
using TrsdCompartments = TrsdT<CompartmentsTable>;
using TrsCompartments = TrsT<CompartmentsTable>;

class TdciCompartments : public TdciT<CompartmentsTable> {
public:
    using TdciT::TdciT;
};

class TdcCompartments : public TdcT<CompartmentsTable, TdciCompartments> {
public:
    TdcCompartments() { SetLocked(true); }
};

// --- SYSDBINFO: the schema version, written by the database layer ----------------------------
using TrsdSysDBInfo = TrsdT<SysDBInfoTable>;
using TrsSysDBInfo = TrsT<SysDBInfoTable>;

class TdciSysDBInfo : public TdciT<SysDBInfoTable> {
public:
    using TdciT::TdciT;
};

class TdcSysDBInfo : public TdcT<SysDBInfoTable, TdciSysDBInfo> {
public:
    TdcSysDBInfo() { SetLocked(true); }
};
