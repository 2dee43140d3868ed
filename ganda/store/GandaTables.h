/*
 * Declares each store table through one X-macro column list, which DAC_TABLE expands together with
 * the table's identifier, its SQL name, its key column and the key kind. Each X entry gives a
 * column's C++ identifier, its spelling in the database and its kind, and the list order must
 * match the database's column order. The item templates pick columns by these identifiers, such as
 * Caption, Locked and ModificationDate, and read the key column from the generated definition.
 * Spellings keep the database's own case, as in "VELDA_data".
 */
#pragma once
// The tables of Ganda's store, each declared once: column identifier, spelling and
// type, in the order of the database (a test compares them with the shipped store).
// Booleans live in text columns holding 'True' or 'False'.
#include "TableDef.h"

// clang-format off
#define PROJECTS_COLS(X)                                                                                               \
    X(ProjectId,        "PROJECTID",        Integer)                                                                   \
    X(Caption,          "CAPTION",          Text)                                                                      \
    X(Description,      "DESCRIPTION",      Text)                                                                      \
    X(CreationDate,     "CREATIONDATE",     DateTime)                                                                  \
    X(ModificationDate, "MODIFICATIONDATE", DateTime)                                                                  \
    X(Busy,             "BUSY",             Boolean)                                                                   \
    X(Comment,          "COMMENT",          Text)                                                                      \
    X(Locked,           "LOCKED",           Boolean)
// Every table is keyed by its first column, an integer ID. Only PROJECTS and APPLICATIONSCHEMES
// have LOCKED, and only PROJECTS and ASSESSMENTS have MODIFICATIONDATE, which decides where
// TGandaItem's lock check and UpdateModificationDate apply.
DAC_TABLE(Projects, "PROJECTS", ProjectId, KeyKind::Integer, PROJECTS_COLS)

#define ASSESSMENTS_COLS(X)                                                                                            \
    X(AssessmentId,         "ASSESSMENTID",         Integer)                                                           \
    X(Caption,              "CAPTION",              Text)                                                              \
    X(Description,          "DESCRIPTION",          Text)                                                              \
    X(ProjectId,            "PROJECTID",            Integer)                                                           \
    X(ScenarioId,           "SCENARIOID",           Integer)                                                           \
    X(SubstanceGuid,        "SUBSTANCEGUID",        Text)                                                              \
    X(ApplicationSchemeId,  "APPLICATIONSCHEMEID",  Integer)                                                           \
    X(SubstanceChecksum,    "SUBSTANCECHECKSUM",    Text)                                                              \
    X(SelectedForExecution, "SELECTEDFOREXECUTION", Boolean)                                                           \
    X(ErrorMessage,         "ERRORMESSAGE",         Text)                                                              \
    X(AssessmentReport,     "ASSESSMENTREPORT",     Text)                                                              \
    X(ValidResults,         "VALIDRESULTS",         Boolean)                                                           \
    X(CreationDate,         "CREATIONDATE",         DateTime)                                                          \
    X(ModificationDate,     "MODIFICATIONDATE",     DateTime)                                                          \
    X(Comment,              "COMMENT",              Text)
DAC_TABLE(Assessments, "ASSESSMENTS", AssessmentId, KeyKind::Integer, ASSESSMENTS_COLS)

#define SCENARIOS_COLS(X)                                                                                              \
    X(ScenarioId,  "SCENARIOID",   Integer)                                                                            \
    X(Caption,     "CAPTION",      Text)                                                                               \
    X(Description, "DESCRIPTION",  Text)                                                                               \
    X(StartYear,   "STARTYEAR",    Integer)                                                                            \
    X(EndYear,     "ENDYEAR",      Integer)                                                                            \
    X(VeldaData,   "VELDA_data",   Text)                                                                               \
    X(ZolvarData,  "ZOLVAR_data",  Text)                                                                               \
    X(VeldaMeteo,  "VELDA_meteo",  Text)                                                                               \
    X(ZolvarMeteo, "ZOLVAR_meteo", Text)                                                                               \
    X(VeldaPond,   "VELDA_pond",   Text)                                                                               \
    X(ZolvarRain,  "ZOLVAR_rain",  Text)
DAC_TABLE(Scenarios, "SCENARIOS", ScenarioId, KeyKind::Integer, SCENARIOS_COLS)

#define APPLICATIONSCHEMES_COLS(X)                                                                                     \
    X(ApplicationSchemeId, "APPLICATIONSCHEMEID", Integer)                                                             \
    X(Caption,             "CAPTION",             Text)                                                                \
    X(Description,         "DESCRIPTION",         Text)                                                                \
    X(Locked,              "LOCKED",              Boolean)
DAC_TABLE(ApplicationSchemes, "APPLICATIONSCHEMES", ApplicationSchemeId, KeyKind::Integer, APPLICATIONSCHEMES_COLS)

#define APPLICATIONS_COLS(X)                                                                                           \
    X(ApplicationId,        "APPLICATIONID",        Integer)                                                           \
    X(ApplicationSchemeId,  "APPLICATIONSCHEMEID",  Integer)                                                           \
    X(ApplicationTypeId,    "APPLICATIONTYPEID",    Integer)                                                           \
    X(ApplicationDate,      "APPLICATIONDATE",      DateTime)                                                          \
    X(Dosage,               "DOSAGE",               Float)                                                             \
    X(ApplicationParameter, "APPLICATIONPARAMETER", Float)                                                             \
    X(SprayDriftPerc,       "SPRAYDRIFTPERC",       Float)
DAC_TABLE(Applications, "APPLICATIONS", ApplicationId, KeyKind::Integer, APPLICATIONS_COLS)

#define APPLICATIONTYPES_COLS(X)                                                                                       \
    X(ApplicationTypeId, "APPLICATIONTYPEID", Integer)                                                                 \
    X(Caption,           "CAPTION",           Text)                                                                    \
    X(VeldaCode,         "VELDACODE",         Text)
DAC_TABLE(ApplicationTypes, "APPLICATIONTYPES", ApplicationTypeId, KeyKind::Integer, APPLICATIONTYPES_COLS)
// clang-format on
