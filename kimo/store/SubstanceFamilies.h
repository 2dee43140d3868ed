#pragma once
// The object families of the substance tables: per table the record-set
// definition `Trsd…`, the record set `Trs…`, the item `Tdci…` and the list `Tdc…`.
// Behaviour comes from the framework templates; what is particular to a table
// lives in its item or list class here.
#include "SubstanceTables.h"

#include "TDACDatabaseClass.h"
#include "TDACDatabaseClassItem.h"

// A new substance GUID: 38 characters, upper-case hexadecimal in braces.
QString NewSubstanceGUID();

// --- SUBSTANCES: text key, a new GUID for every new substance ----------------------
using TrsdSubstances = TrsdT<SubstancesTable>;
using TrsSubstances = TrsT<SubstancesTable>;

class TdciSubstances : public TdciT<SubstancesTable> {
public:
    using TdciT::TdciT;
    // A locked substance can be neither changed nor deleted.
    bool IsLocked() const override;

protected:
    Values NewValues() override;
};

class TdcSubstances : public TdcT<SubstancesTable, TdciSubstances> {};

// --- METABOLITES: integer key from the ID table --------------------------------------
using TrsdMetabolites = TrsdT<MetabolitesTable>;
using TrsMetabolites = TrsT<MetabolitesTable>;

class TdciMetabolites : public TdciT<MetabolitesTable> {
public:
    using TdciT::TdciT;
};

class TdcMetabolites : public TdcT<MetabolitesTable, TdciMetabolites> {};

// --- ATTRIBUTES: integer key from the ID table ---------------------------------------
using TrsdAttributes = TrsdT<AttributesTable>;
using TrsAttributes = TrsT<AttributesTable>;

class TdciAttributes : public TdciT<AttributesTable> {
public:
    using TdciT::TdciT;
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
