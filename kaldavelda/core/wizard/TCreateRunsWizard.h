#pragma once
// The create-runs wizard without its window: one run for every chosen crop and
// chosen location that have a standard scenario, all with the same substance,
// application scheme and repeat interval, in a new or an existing project.
//
// The wizard remembers nothing itself. The crop and location choices live in the
// ORBASELECTED flags (1 offered, 2 chosen, anything else never offered), the other
// three in one-row tables, so every use starts from the previous choices. The
// window and kvbatch both work through this class.
#include "Sleeper.h"
#include "UserInterface.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDataset;
class TdmVelda;

// The two list pages.
enum class TWizardList { Crops, Locations };

// The three choices of the third page, each kept in its one-row table.
enum class TWizardChoice { Substance, ApplicationScheme, RepeatInterval };

struct TWizardLists {
    QStringList available; // offered, not chosen (sorted)
    QStringList selected;  // chosen (in table order)
};

// One entry of a choice list or of the project list: what is stored, what is shown.
struct TWizardOption {
    QString code;
    QString text;
};

// Where the runs go.
struct TWizardProject {
    bool createNew = true;
    QString name;           // the description of a new project
    qint32 existingId = -1; // the project to add to otherwise
};

class TCreateRunsWizard {
public:
    TCreateRunsWizard(TdmVelda& dm, IUserInterface& ui, const IClock& clock);

    // ---- the crop and location pages -------------------------------------------
    // The offered names of the table as the page shows them.
    TWizardLists LoadList(TWizardList list);
    // Stores the page's choice: selected names become chosen, available ones
    // offered again (names as shown; rows never offered are never touched).
    void StoreList(TWizardList list, const TWizardLists& lists);

    // By code, for scripts: raises EKaldaError unless every code names a row the
    // wizard offers. Choosing makes exactly these rows the chosen ones.
    void CheckCodes(TWizardList list, const QStringList& codes) const;
    void ChooseCodes(TWizardList list, const QStringList& codes);

    // ---- the substance, scheme and interval page -------------------------------
    // Opens the one-row tables and the lists to choose from: no dummy "NO" entries
    // and no metabolites.
    void OpenChoices();
    QList<TWizardOption> Options(TWizardChoice choice) const;
    // The stored choice ("" when its table has no row).
    QString Choice(TWizardChoice choice) const;
    // Stores a choice at once.
    void SetChoice(TWizardChoice choice, const QString& code);
    // For scripts (after OpenChoices): raises EKaldaError unless the page offers `code`.
    void CheckChoice(TWizardChoice choice, const QString& code) const;

    // ---- the project page --------------------------------------------------------
    // Every project, shown as "description (ID=n)", with its ID as code.
    QList<TWizardOption> ProjectItems() const;

    // ---- finish --------------------------------------------------------------------
    // Raises EKaldaError when the runs are to go into a project that does not exist.
    void CheckProject(const TWizardProject& project) const;
    // Creates the project when asked, then one read-only run (with its dependent
    // rows) per chosen crop and location with a standard scenario, all in one
    // transaction: a failure leaves neither project nor runs. Tells the user how
    // many runs were made, leaves the projects table on the project and returns
    // the new run IDs in the order they were made.
    QList<qint32> Generate(const TWizardProject& project);

    // The text the user is told after Finish, and the kind of box it comes in.
    static QString ResultMessage(int count);
    static TMsgKind ResultKind(int count);

    // The one query that pairs chosen crops with chosen locations.
    static QString CombinationSql();

private:
    qint32 OpenProject(const TWizardProject& project);
    TDataset& ChoiceTable(TWizardChoice choice) const;

    TdmVelda& m_dm;
    IUserInterface& m_ui;
    const IClock& m_clock;
};
