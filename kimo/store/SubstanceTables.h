/*
 * Each table is a column macro listing identifier, database spelling and value type, and that list
 * is handed to DAC_TABLE with the table name, key column and key kind. Code elsewhere reads the
 * result as a type named after the first argument plus "Table", such as SubstancesTable, whose
 * column identifiers serve as integer column indices and whose ColCount gives the number of
 * columns. The item templates read fields as get<Table::Column>(). The position of a column in its
 * list is its index, so moving a line in a list changes the index of every column after it.
 */
#pragma once
// The tables of the substances database, each declared once: column identifier,
// spelling and type, in the order of the database (a test compares them with the
// template). SUBSTANCES keeps the mixed-case spelling of its attribute columns,
// because the info lists name attributes exactly so; every other column is
// spelled as Firebird stores it.
#include "TableDef.h"

// clang-format off
#define SUBSTANCES_COLS(X)                                                                                             \
    X(SubstanceGuid,   "SUBSTANCEGUID",   Text)                                                                        \
    X(SubstanceCode,   "SUBSTANCECODE",   Text)                                                                        \
    X(Name,            "NAME",            Text)                                                                        \
    X(Locked,          "LOCKED",          Boolean)                                                                     \
    X(CreationDate,    "CREATIONDATE",    DateTime)                                                                    \
    X(LastModified,    "LASTMODIFIED",    DateTime)                                                                    \
    X(MolMass,         "MolMass",         Float)                                                                       \
    X(PreVapRef,       "PreVapRef",       Float)                                                                       \
    X(TemRefVap,       "TemRefVap",       Float)                                                                       \
    X(MolEntVap,       "MolEntVap",       Float)                                                                       \
    X(SlbWatRef,       "SlbWatRef",       Float)                                                                       \
    X(TemRefSlb,       "TemRefSlb",       Float)                                                                       \
    X(MolEntSlb,       "MolEntSlb",       Float)                                                                       \
    X(SubSource,       "SubSource",       Float)                                                                       \
    X(KomEql,          "KomEql",          Float)                                                                       \
    X(KomEqlAcid,      "KomEqlAcid",      Float)                                                                       \
    X(KomEqlBase,      "KomEqlBase",      Float)                                                                       \
    X(MolEntSor,       "MolEntSor",       Float)                                                                       \
    X(TemRefSor,       "TemRefSor",       Float)                                                                       \
    X(ConLiqRef,       "ConLiqRef",       Float)                                                                       \
    X(ExpFre,          "ExpFre",          Float)                                                                       \
    X(ExpFreSed,       "ExpFreSed",       Float)                                                                       \
    X(ExpFreSus,       "ExpFreSus",       Float)                                                                       \
    X(FacSorNeqEql,    "FacSorNeqEql",    Float)                                                                       \
    X(CofDesRat,       "CofDesRat",       Float)                                                                       \
    X(OptCofFreCode,   "OptCofFreCode",   Integer)                                                                     \
    X(KsorEql,         "KsorEql",         Float)                                                                       \
    X(KsorMph,         "KsorMph",         Float)                                                                       \
    X(PhCorrection,    "PhCorrection",    Float)                                                                       \
    X(PKA,             "PKA",             Float)                                                                       \
    X(KomSed,          "KomSed",          Float)                                                                       \
    X(KomSus,          "KomSus",          Float)                                                                       \
    X(ConLiqRefSed,    "ConLiqRefSed",    Float)                                                                       \
    X(ConLiqRefSus,    "ConLiqRefSus",    Float)                                                                       \
    X(KclayEql,        "KclayEql",        Float)                                                                       \
    X(KfeQl0,          "KfeQl0",          Float)                                                                       \
    X(KoxEql,          "KoxEql",          Float)                                                                       \
    X(KSandEql,        "KSandEql",        Float)                                                                       \
    X(KSiltEql,        "KSiltEql",        Float)                                                                       \
    X(DT50Ref,         "DT50Ref",         Float)                                                                       \
    X(DT50SedRef,      "DT50SedRef",      Float)                                                                       \
    X(DT50WatRef,      "DT50WatRef",      Float)                                                                       \
    X(TemRefTra,       "TemRefTra",       Float)                                                                       \
    X(TemRefTraSed,    "TemRefTraSed",    Float)                                                                       \
    X(TemRefTraWat,    "TemRefTraWat",    Float)                                                                       \
    X(MolEntTra,       "MolEntTra",       Float)                                                                       \
    X(OptCntLiqTraRef, "OptCntLiqTraRef", Boolean)                                                                     \
    X(ExpLiqTra,       "ExpLiqTra",       Float)                                                                       \
    X(CntLiqTraRef,    "CntLiqTraRef",    Float)                                                                       \
    X(OptDT50,         "OptDT50",         Integer)                                                                     \
    X(PhDT50Ref,       "PhDT50Ref",       Float)                                                                       \
    X(DT50Max,         "DT50Max",         Float)                                                                       \
    X(DT50Min,         "DT50Min",         Float)                                                                       \
    X(FacDT50Clay,     "FacDT50Clay",     Float)                                                                       \
    X(FactDT50Om,      "FactDT50Om",      Float)                                                                       \
    X(FactDT50Ph,      "FactDT50Ph",      Float)                                                                       \
    X(FraClayDT50Ref,  "FraClayDT50Ref",  Float)                                                                       \
    X(CntOmDT50Ref,    "CntOmDT50Ref",    Float)                                                                       \
    X(FacUpt,          "FacUpt",          Float)                                                                       \
    X(FacWasCrp,       "FacWasCrp",       Float)                                                                       \
    X(DT50DspCrp,      "DT50DspCrp",      Float)                                                                       \
    X(DT50PenCrp,      "DT50PenCrp",      Float)                                                                       \
    X(DT50TraCrp,      "DT50TraCrp",      Float)                                                                       \
    X(DT50VolCrp,      "DT50VolCrp",      Float)                                                                       \
    X(OptDspCrp,       "OptDspCrp",       Integer)                                                                     \
    X(CofDifAirRef,    "CofDifAirRef",    Float)                                                                       \
    X(CofDifWatRef,    "CofDifWatRef",    Float)                                                                       \
    X(TemRefDif,       "TemRefDif",       Float)                                                                       \
    X(DT50AnaRef,      "DT50AnaRef",      Float)                                                                       \
    X(TemRefTraAna,    "TemRefTraAna",    Float)                                                                       \
    X(DT50WatLayRef,   "DT50WatLayRef",   Float)                                                                       \
    X(MolEntTraAna,    "MolEntTraAna",    Float)                                                                       \
    X(MolEntTraSed,    "MolEntTraSed",    Float)                                                                       \
    X(MolEntTraWat,    "MolEntTraWat",    Float)                                                                       \
    X(ExpTemTra,       "ExpTemTra",       Float)                                                                       \
    X(PfTra,           "PfTra",           Integer)                                                                     \
    X(OptTraBip,       "OptTraBip",       Boolean)                                                                     \
    X(DT50TraBip,      "DT50TraBip",      Float)                                                                       \
    X(NumDayLagTraBip, "NumDayLagTraBip", Integer)                                                                     \
    X(CntLiqTraMea,    "CntLiqTraMea",    Float)                                                                       \
    X(OptCntLiqTraMea, "OptCntLiqTraMea", Integer)                                                                     \
    X(Q10FacTraSol,    "Q10FacTraSol",    Float)
// SUBSTANCES is keyed by its GUID text. Its first six columns, SubstanceGuid through LastModified
// (indices 0 to 5), are fixed; every column from MolMass (index 6) on is treated as an attribute
// column. TAttributeInfo maps each attribute column to the ATTRIBUTES row of the same name, and
// RequiredColumns asserts that such a row exists. So a new attribute column goes after
// LastModified, under its exact attribute name, and a new fixed column must go before MolMass.
DAC_TABLE(Substances, "SUBSTANCES", SubstanceGuid, KeyKind::Text, SUBSTANCES_COLS)

#define METABOLITES_COLS(X)                                                                                            \
    X(MetaboliteId,   "METABOLITEID",   Integer)                                                                       \
    X(ParentGuid,     "PARENTGUID",     Text)                                                                          \
    X(MetaboliteGuid, "METABOLITEGUID", Text)                                                                          \
    X(CompartmentId,  "COMPARTMENTID",  Integer)                                                                       \
    X(FraPrtDau,      "FRAPRTDAU",      Float)
DAC_TABLE(Metabolites, "METABOLITES", MetaboliteId, KeyKind::Integer, METABOLITES_COLS)

#define ATTRIBUTES_COLS(X)                                                                                             \
    X(AttributeId,  "ATTRIBUTEID",  Integer)                                                                           \
    X(Name,         "NAME",         Text)                                                                              \
    X(UnitText,     "UNITTEXT",     Text)                                                                              \
    X(Caption,      "CAPTION",      Text)                                                                              \
    X(Description,  "DESCRIPTION",  Text)                                                                              \
    X(MinValue,     "MINVALUE",     Float)                                                                             \
    X(MaxValue,     "MAXVALUE",     Float)                                                                             \
    X(DefaultValue, "DEFAULTVALUE", Float)                                                                             \
    X(DataType,     "DATATYPE",     Text)
DAC_TABLE(Attributes, "ATTRIBUTES", AttributeId, KeyKind::Integer, ATTRIBUTES_COLS)

#define MODELVERSIONS_COLS(X)                                                                                          \
    X(ModelVersionId,  "MODELVERSIONID",  Integer)                                                                     \
    X(ModelCode,       "MODELCODE",       Text)                                                                        \
    X(ModelVersion,    "MODELVERSION",    Integer)                                                                     \
    X(ModelCaption,    "MODELCAPTION",    Text)                                                                        \
    X(ModelNotes,      "MODELNOTES",      Text)                                                                        \
    X(ModelNotesShown, "MODELNOTESSHOWN", Boolean)
DAC_TABLE(ModelVersions, "MODELVERSIONS", ModelVersionId, KeyKind::Integer, MODELVERSIONS_COLS)

// The object key is computed when read; it can repeat (1||26 and 12||6 are both
// "126"), so look rows up by the two identifiers, never by it.
#define ATTRIBUTESPERMODEL_COLS(X)                                                                                     \
    X(AttributePerModelCode, "ATTRIBUTEPERMODELCODE", Text, "MODELVERSIONID||ATTRIBUTEID")                             \
    X(ModelVersionId,        "MODELVERSIONID",        Integer)                                                         \
    X(AttributeId,           "ATTRIBUTEID",           Integer)                                                         \
    X(ExcludeValues,         "EXCLUDEVALUES",         Text)
DAC_TABLE(AttributesPerModel, "ATTRIBUTESPERMODEL", AttributePerModelCode, KeyKind::Text, ATTRIBUTESPERMODEL_COLS)

#define COMPARTMENTS_COLS(X)                                                                                           \
    X(CompartmentId, "COMPARTMENTID", Integer)                                                                         \
    X(Caption,       "CAPTION",       Text)
DAC_TABLE(Compartments, "COMPARTMENTS", CompartmentId, KeyKind::Integer, COMPARTMENTS_COLS)

#define SYSDBINFO_COLS(X) X(DbVersion, "DBVERSION", Integer)
DAC_TABLE(SysDBInfo, "SYSDBINFO", DbVersion, KeyKind::Integer, SYSDBINFO_COLS)
// clang-format on

// Compartment identifiers used as filter values.
inline constexpr qint32 KIMO_COMPARTMENT_SOIL_ID = 1;
// These are the values that SetCompartmentFilter and MetaboliteGUIDs take to select one
// compartment; DAC_NULL_INTEGER there means all compartments.
inline constexpr qint32 KIMO_COMPARTMENT_WATER_ID = 2;
inline constexpr qint32 KIMO_COMPARTMENT_SEDIMENT_ID = 3;

// The number of fixed SUBSTANCES columns before the attribute columns.
inline constexpr int KIMO_FIXED_SUBSTANCE_COLUMNS = SubstancesTable::MolMass;
