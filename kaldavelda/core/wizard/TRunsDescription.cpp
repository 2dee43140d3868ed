#include "wizard/TRunsDescription.h"

#include "Errors.h"
#include "IniFile.h"

#include <QFileInfo>

namespace {

const char kSection[] = "CreateRuns";

// The keys of the description, in the order they are told about.
const char* const kKeys[] = {"Crops",          "Locations", "Substance", "ApplicationScheme",
                             "RepeatInterval", "Project",   "ProjectID"};

QStringList Codes(const QString& text)
{
    QStringList codes;
    for (const QString& part : text.split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty())
            codes << part.trimmed();
    return codes;
}

} // namespace

TRunsDescription TRunsDescription::Load(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw EKaldaError(QStringLiteral("The runs description \"%1\" does not exist.").arg(path));
    return FromIni(TIniFile::Load(path));
}

TRunsDescription TRunsDescription::Parse(const QString& text) { return FromIni(TIniFile::Parse(text)); }

TRunsDescription TRunsDescription::FromIni(const TIniFile& ini)
{
    const QString section = QLatin1String(kSection);
    if (!ini.JunkLines().isEmpty())
        throw EKaldaError(QStringLiteral("Line not understood in the runs description: ") + ini.JunkLines().first());
    for (const QString& other : ini.Sections())
        if (other.compare(section, Qt::CaseInsensitive) != 0)
            throw EKaldaError(QStringLiteral("Unknown section [%1] in the runs description.").arg(other));
    for (const QString& key : ini.Keys(section)) {
        bool known = false;
        for (const char* k : kKeys)
            known = known || key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
        if (!known)
            throw EKaldaError(QStringLiteral("Unknown key \"%1\" in the runs description.").arg(key));
    }
    auto required = [&](const char* key) {
        const QString value = ini.ReadString(section, QLatin1String(key), QString()).trimmed();
        if (value.isEmpty())
            throw EKaldaError(QStringLiteral("The runs description gives no %1 (section [%2]).")
                                  .arg(QLatin1String(key), section));
        return value;
    };
    TRunsDescription d;
    d.crops = Codes(required("Crops"));
    d.locations = Codes(required("Locations"));
    d.substance = required("Substance");
    d.applicationScheme = required("ApplicationScheme");
    d.repeatInterval = required("RepeatInterval");

    const std::optional<QString> name = ini.Value(section, QStringLiteral("Project"));
    const std::optional<QString> id = ini.Value(section, QStringLiteral("ProjectID"));
    if (name.has_value() == id.has_value())
        throw EKaldaError(QStringLiteral("The runs description must give either Project (the name of a new project) "
                                         "or ProjectID (an existing project), not both or neither."));
    d.project.createNew = name.has_value();
    if (name) {
        d.project.name = name->trimmed();
    } else {
        bool ok = false;
        d.project.existingId = id->trimmed().toInt(&ok);
        if (!ok)
            throw EKaldaError(QStringLiteral("ProjectID \"%1\" is not a project ID.").arg(*id));
    }
    return d;
}

void TRunsDescription::ChooseIn(TCreateRunsWizard& wizard) const
{
    const std::pair<TWizardChoice, QString> choices[] = {
        {TWizardChoice::Substance, substance},
        {TWizardChoice::ApplicationScheme, applicationScheme},
        {TWizardChoice::RepeatInterval, repeatInterval},
    };
    wizard.OpenChoices();
    wizard.CheckCodes(TWizardList::Crops, crops);
    wizard.CheckCodes(TWizardList::Locations, locations);
    for (const auto& [choice, code] : choices)
        wizard.CheckChoice(choice, code);
    wizard.CheckProject(project);

    wizard.ChooseCodes(TWizardList::Crops, crops);
    wizard.ChooseCodes(TWizardList::Locations, locations);
    for (const auto& [choice, code] : choices)
        wizard.SetChoice(choice, code);
}
