#pragma once
// The object families of Ganda's store: per table the record-set definition
// `Trsd…`, the record set `Trs…`, the item `Tdci…` and the list `Tdc…`. Storage
// comes from the framework templates; the rules of each table (defaults of new
// items, save checks, read-only items, copies and refused deletions) live here.
#include "GandaTables.h"

#include "DACErrors.h"
#include "TDACDatabaseClass.h"
#include "TDACDatabaseClassItem.h"

#include <QDateTime>

#include <map>
#include <memory>

class IClock;

// The current date and time to the second, as the store keeps it, so a saved
// stamp reads back equal.
QDateTime GandaNow();
// The clock GandaNow reads (not owned; it must outlive its use); null returns to
// the system clock.
void SetGandaClock(const IClock* clock);

// A list of one of the store's tables. Unlike FilterAdd, which serves one read,
// its column filters hold for every Open; rows come in key order.
template <class T, class I>
class TGandaList : public TdcT<T, I> {
public:
    // Only rows whose integer column equals `value`.
    void SetColumnFilter(int column, qint32 value) { m_filters[column] = value; }

    void Open() override
    {
        for (const auto& [column, value] : m_filters)
            this->FilterAdd(TrsdT<T>::Name(column) + QStringLiteral("=%d"), {value});
        this->OrderBy(TrsdT<T>::Name(T::def.keyCol));
        TdcT<T, I>::Open();
    }

private:
    std::map<int, qint32> m_filters;
};

// The rules the store's editable items share, each following a column of their
// table: the CAPTION must not be blank, a set LOCKED flag (where the table has
// one) makes the row read-only, and MODIFICATIONDATE (where there is one) is
// stamped by UpdateModificationDate.
template <class T>
class TGandaItem : public TdciT<T> {
public:
    using TdciT<T>::TdciT;

    bool IsLocked() const override
    {
        const bool locked = TdciT<T>::IsLocked();
        if constexpr (requires { T::Locked; })
            return this->template get<T::Locked>();
        return locked;
    }

    // "Caption should not be empty".
    void CheckSave() override
    {
        TdciT<T>::CheckSave();
        if (this->template get<T::Caption>().trimmed().isEmpty())
            throw EDACStateValueError(QStringLiteral("Caption should not be empty"));
    }

    // MODIFICATIONDATE := now, for a new or changed item only.
    void UpdateModificationDate()
        requires requires { T::ModificationDate; }
    {
        if (this->ItemState() == isEdited || this->ItemState() == isInserted)
            this->template set<T::ModificationDate>(GandaNow());
    }
};

class TdcAssessments;
class TdcApplications;

// --- PROJECTS ------------------------------------------------------------------------------
using TrsdProjects = TrsdT<ProjectsTable>;
using TrsProjects = TrsT<ProjectsTable>;

// A locked project and its assessments are read-only.
class TdciProjects : public TGandaItem<ProjectsTable> {
public:
    explicit TdciProjects(TDACDatabaseClass* owner);
    ~TdciProjects() override;

    // The project's assessments, made on first use and kept; read-only whenever
    // the project or its list is.
    TdcAssessments& GetAssessments();
    // Stored assessments of the project (what deleting it also deletes).
    qint32 AssessmentCount() const;

    // A new project in the same list with this one's description, comment and the
    // given caption (the projects window passes the caption + "_copy"), unlocked,
    // not busy and stamped now, holding a copy of every assessment of this project
    // in list order. The project and its assessments are stored in one
    // transaction: on any failure neither the database nor the list keeps any of
    // them. The copy becomes the list's current item.
    TdciProjects* Copy(const QString& caption);

protected:
    Values NewValues() override;

private:
    std::unique_ptr<TdcAssessments> m_assessments;
};

class TdcProjects : public TGandaList<ProjectsTable, TdciProjects> {
public:
    // Deletes the current project (its assessments go with it), then removes its
    // directory below `projectsDirectory` with all its content. The directory is
    // checked before anything is deleted (GandaDirectories.h).
    void DeleteWithDirectory(const QString& projectsDirectory);
};

// --- ASSESSMENTS ---------------------------------------------------------------------------
using TrsdAssessments = TrsdT<AssessmentsTable>;
using TrsAssessments = TrsT<AssessmentsTable>;

// The substance GUID of a new assessment before a substance is chosen.
inline const QString GANDA_NO_SUBSTANCE_GUID = QStringLiteral("99");

class TdciAssessments : public TGandaItem<AssessmentsTable> {
public:
    using TGandaItem::TGandaItem;

    // "Caption should not be empty", "Select a Scenario", "Select a Substance".
    void CheckSave() override;
    // Whether what a calculation depends on changed since the last read or save:
    // scenario, substance, application scheme or the substance's checksum.
    bool InputsChanged() const;

    // A new assessment in `target` with every value of this one, stamped now, with
    // no error message, no report and no valid results. Not saved: the caller
    // sets the caption and saves. The copy becomes `target`'s current item.
    TdciAssessments* Copy(TdcAssessments& target) const;

protected:
    Values NewValues() override;
};

class TdcAssessments : public TGandaList<AssessmentsTable, TdciAssessments> {
public:
    // What new assessments take: the project (the no-ID value when none), the
    // scenario (0 when none) and the application scheme (1 when none).
    void SetDefaultProjectID(qint32 id) { m_defaultProject = id; }
    qint32 DefaultProjectID() const { return m_defaultProject; }
    void SetDefaultScenarioID(qint32 id) { m_defaultScenario = id; }
    qint32 DefaultScenarioID() const { return m_defaultScenario; }
    void SetDefaultApplicationSchemeID(qint32 id) { m_defaultScheme = id; }
    qint32 DefaultApplicationSchemeID() const { return m_defaultScheme; }

private:
    qint32 m_defaultProject = DAC_NULL_INTEGER;
    qint32 m_defaultScenario = 0;
    qint32 m_defaultScheme = 1;
};

// --- SCENARIOS: read by Ganda, never edited by its windows ---------------------------------
using TrsdScenarios = TrsdT<ScenariosTable>;
using TrsScenarios = TrsT<ScenariosTable>;

class TdciScenarios : public TdciT<ScenariosTable> {
public:
    explicit TdciScenarios(TDACDatabaseClass* owner);
    ~TdciScenarios() override;

    // The assessments that use the scenario (what deleting it also deletes).
    TdcAssessments& GetAssessments();

private:
    std::unique_ptr<TdcAssessments> m_assessments;
};

class TdcScenarios : public TGandaList<ScenariosTable, TdciScenarios> {};

// --- APPLICATIONSCHEMES ----------------------------------------------------------------------
using TrsdApplicationSchemes = TrsdT<ApplicationSchemesTable>;
using TrsApplicationSchemes = TrsT<ApplicationSchemesTable>;

// A locked (predefined) scheme and its applications are read-only.
class TdciApplicationSchemes : public TGandaItem<ApplicationSchemesTable> {
public:
    explicit TdciApplicationSchemes(TDACDatabaseClass* owner);
    ~TdciApplicationSchemes() override;

    // The general refusals, then: a scheme that an assessment uses is kept.
    void CheckDelete() const override;
    // Only the caption and the description are ever written; the lock is not.
    void PutValuesInSaver() override;

    // The scheme's applications (new ones take this scheme), and the assessments
    // that use it; made on first use, read-only whenever the scheme or its list is.
    TdcApplications& GetApplications();
    TdcAssessments& GetAssessments();
    // Stored rows that refer to the scheme.
    qint32 ApplicationCount() const;
    qint32 AssessmentCount() const;

    // A new scheme in the same list named with "_copy" after caption and
    // description, unlocked, holding a copy of every application of this scheme in
    // list order. Stored in one transaction: on any failure neither the database
    // nor the lists keep any of it. The copy becomes the list's current item.
    TdciApplicationSchemes* Copy();

protected:
    Values NewValues() override;

private:
    std::unique_ptr<TdcApplications> m_applications;
    std::unique_ptr<TdcAssessments> m_assessments;
};

class TdcApplicationSchemes : public TGandaList<ApplicationSchemesTable, TdciApplicationSchemes> {};

// --- APPLICATIONS ----------------------------------------------------------------------------
using TrsdApplications = TrsdT<ApplicationsTable>;
using TrsApplications = TrsT<ApplicationsTable>;

class TdciApplications : public TdciT<ApplicationsTable> {
public:
    using TdciT::TdciT;

    // "Dosage cannot be less than 0.", then "SprayDriftPerc cannot be less than 0.".
    void CheckSave() override;
    // A new application in `target` with this one's scheme, type, date, dosage,
    // parameter and spray drift. Not saved; it becomes `target`'s current item.
    TdciApplications* Copy(TdcApplications& target) const;

protected:
    Values NewValues() override;
};

class TdcApplications : public TGandaList<ApplicationsTable, TdciApplications> {
public:
    // What new applications take: the scheme (the no-ID value when none) and the
    // application type (1 when none).
    void SetDefaultApplicationSchemeID(qint32 id) { m_defaultScheme = id; }
    qint32 DefaultApplicationSchemeID() const { return m_defaultScheme; }
    void SetDefaultApplicationTypeID(qint32 id) { m_defaultType = id; }
    qint32 DefaultApplicationTypeID() const { return m_defaultType; }

private:
    qint32 m_defaultScheme = DAC_NULL_INTEGER;
    qint32 m_defaultType = 1;
};

// --- APPLICATIONTYPES: reference data --------------------------------------------------------
using TrsdApplicationTypes = TrsdT<ApplicationTypesTable>;
using TrsApplicationTypes = TrsT<ApplicationTypesTable>;

class TdciApplicationTypes : public TdciT<ApplicationTypesTable> {
public:
    using TdciT::TdciT;
};

class TdcApplicationTypes : public TGandaList<ApplicationTypesTable, TdciApplicationTypes> {};
