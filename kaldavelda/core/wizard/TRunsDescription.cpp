/*
 * Reads a runs description from a file or a text and refuses anything it does not fully
 * understand: lines the settings parser could not read, repeated keys, sections other than
 * CreateRuns, unknown keys, control characters, missing values, and both or neither project key.
 * Load checks that the file exists and passes its text to Parse, which hands the parsed settings
 * to FromIni to build the struct. ChooseIn then passes the choices to the wizard and runs every
 * check before it stores anything.
 */
#include "wizard/TRunsDescription.h"

#include "Errors.h"
#include "FileHelpers.h"
#include "Format.h"
#include "IniFile.h"

#include <QFileInfo>

namespace {

// The only section a description may have; FromIni compares section names without regard to case.
const char kSection[] = "CreateRuns";

// The keys of the description, in the order they are told about.
const char* const kKeys[] = {"Crops",          "Locations", "Substance", "ApplicationScheme",
                             "RepeatInterval", "Project",   "ProjectID"};

// Splits on commas, trims each item and drops empty ones: " MAIZE, ,WWHEAT " gives MAIZE and
// WWHEAT, and an empty text gives an empty list.
QStringList Codes(const QString& text)
{
    QStringList codes;
    for (const QString& part : text.split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty())
            codes << part.trimmed();
    return codes;
}

QString NoValue(const QString& key)
{
    return QStringLiteral("The runs description gives no %1 (section [%2]).").arg(key, QLatin1String(kSection));
}

} // namespace

// The existence check comes first so that a missing file is reported with its path rather than as
// a failure to read it.
TRunsDescription TRunsDescription::Load(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw EKaldaError(QStringLiteral("The runs description \"%1\" does not exist.").arg(path));
    return Parse(ReadTextFileWhole(path));
}

TRunsDescription TRunsDescription::Parse(const QString& text)
{
    const TIniFile ini = TIniFile::Parse(text);
    // A description that gives a choice twice is more likely a mistake than a
    // correction, so it is refused rather than the last value taken.
    if (!ini.RepeatedKeys().isEmpty())
        throw EKaldaError(QStringLiteral("The runs description gives \"%1\" more than once.")
                              .arg(InputForMessage(ini.RepeatedKeys().first())));
    return FromIni(ini);
}

TRunsDescription TRunsDescription::FromIni(const TIniFile& ini)
{
    const QString section = QLatin1String(kSection);
    // Unreadable lines are reported before sections and keys, so the first message names the
    // earliest kind of fault found.
    if (!ini.JunkLines().isEmpty())
        throw EKaldaError(QStringLiteral("Line not understood in the runs description: ") +
                          InputForMessage(ini.JunkLines().first()));
    // A second section is refused rather than ignored, so keys written under a misspelt header are
    // never silently dropped.
    for (const QString& other : ini.Sections())
        if (other.compare(section, Qt::CaseInsensitive) != 0)
            throw EKaldaError(QStringLiteral("Unknown section [%1] in the runs description.").arg(InputForMessage(other)));
    // Keys are matched case-insensitively, so "crops=" counts as Crops; the control-character test
    // covers every key, the project keys included.
    for (const QString& key : ini.Keys(section)) {
        bool known = false;
        for (const char* k : kKeys)
            known = known || key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
        if (!known)
            throw EKaldaError(QStringLiteral("Unknown key \"%1\" in the runs description.").arg(InputForMessage(key)));
        // A NUL would cut the value short somewhere between here and the database.
        const QString value = ini.ReadString(section, key, QString());
        if (HasControlCharacter(value))
            throw EKaldaError(QStringLiteral("The value of %1 in the runs description holds a control character: \"%2\".")
                                  .arg(key, InputForMessage(value)));
    }
    // A key that is missing or holds only blanks counts as not given, and the message names the
    // key.
    auto required = [&](const char* key) {
        const QString value = ini.ReadString(section, QLatin1String(key), QString()).trimmed();
        if (value.isEmpty())
            throw EKaldaError(NoValue(QLatin1String(key)));
        return value;
    };
    // A list of empty items ("Crops=,,") gives nothing to choose, like an empty one.
    auto requiredList = [&](const char* key) {
        const QStringList codes = Codes(required(key));
        if (codes.isEmpty())
            throw EKaldaError(NoValue(QLatin1String(key)));
        return codes;
    };
    TRunsDescription d;
    d.crops = requiredList("Crops");
    d.locations = requiredList("Locations");
    d.substance = required("Substance");
    d.applicationScheme = required("ApplicationScheme");
    d.repeatInterval = required("RepeatInterval");

    // Only the presence of the two keys is compared here: exactly one of them must appear.
    const std::optional<QString> name = ini.Value(section, QStringLiteral("Project"));
    const std::optional<QString> id = ini.Value(section, QStringLiteral("ProjectID"));
    if (name.has_value() == id.has_value())
        throw EKaldaError(QStringLiteral("The runs description must give either Project (the name of a new project) "
                                         "or ProjectID (an existing project), not both or neither."));
    d.project.createNew = name.has_value();
    if (name) {
        // The name is trimmed before the character test, so surrounding blanks never reach the
        // project.
        d.project.name = name->trimmed();
        // The window drops what is typed above code 127 as it is typed; a file
        // cannot be corrected as it is read, so such a name is refused.
        for (QChar c : std::as_const(d.project.name))
            if (c.unicode() > 127)
                throw EKaldaError(QStringLiteral("The project name \"%1\" holds characters above code 127; a project "
                                                 "name holds only ASCII characters.")
                                      .arg(InputForMessage(d.project.name)));
    } else {
        // The trimmed text is converted, so " 12 " gives 12, while "12a" or an empty value fails
        // and is refused. Whether project 12 exists is checked later by CheckProject.
        bool ok = false;
        d.project.existingId = id->trimmed().toInt(&ok);
        if (!ok)
            throw EKaldaError(QStringLiteral("ProjectID \"%1\" is not a project ID.").arg(InputForMessage(*id)));
    }
    return d;
}

void TRunsDescription::ChooseIn(TCreateRunsWizard& wizard) const
{
    // Checking and storing loop over the same three pairs, so each value goes to the choice it was
    // checked against.
    const std::pair<TWizardChoice, QString> choices[] = {
        {TWizardChoice::Substance, substance},
        {TWizardChoice::ApplicationScheme, applicationScheme},
        {TWizardChoice::RepeatInterval, repeatInterval},
    };
    // This comes first because CheckChoice is to be called only after OpenChoices.
    wizard.OpenChoices();
    wizard.CheckCodes(TWizardList::Crops, crops);
    wizard.CheckCodes(TWizardList::Locations, locations);
    for (const auto& [choice, code] : choices)
        wizard.CheckChoice(choice, code);
    wizard.CheckProject(project);

    // Every check above runs before the first store, so a bad code or project raises before any
    // choice has been stored.
    wizard.ChooseCodes(TWizardList::Crops, crops);
    wizard.ChooseCodes(TWizardList::Locations, locations);
    for (const auto& [choice, code] : choices)
        wizard.SetChoice(choice, code);
}
