/*
 * Builds inputs for paddy tests and reads their output back for comparison. A complete attribute
 * map with per-substance overrides feeds the fake plug-in with a parent and two chained soil
 * metabolites. Small builders fill the assessment and application records. The file helpers report
 * format problems as non-fatal gtest failures and return what they could read, so one test can
 * report several differences.
 */
#include "PaddyFixture.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

// Starts from the full base map and then applies the overrides. An override may also add a name
// that the base lacks, as FraPrtDau does for M1 and M2.
std::map<QString, QString> SubstanceAttributes(const QString& code, const std::map<QString, QString>& changes)
{
    std::map<QString, QString> a = {
        {"SubstanceCode", code}, {"MolMass", "300"}, {"OptCntLiqTraRef", "tRUE"}, {"DT50Ref", "20"},
        {"TemRefTra", "20"}, {"ExpLiqTra", "0.7"}, {"CntLiqTraRef", "1"}, {"MolEntTra", "65.4"},
        {"MolEntSor", "0"}, {"TemRefSor", "20"}, {"OptCofFreCode", "3"}, {"KomEql", "100"},
        {"ConLiqRef", "1"}, {"ExpFre", "0.9"}, {"PreVapRef", "1E-5"}, {"TemRefVap", "20"},
        {"SlbWatRef", "90"}, {"TemRefSlb", "20"}, {"MolEntSlb", "27"}, {"MolEntVap", "95"},
        {"CofDesRat", "0"}, {"FacSorNeqEql", "0"}, {"FacUpt", "0.5"}, {"OptDspCrp", "1"},
        {"DT50DspCrp", "10"}, {"DT50PenCrp", "1000000"}, {"DT50VolCrp", "1000000"}, {"DT50TraCrp", "1000000"},
        {"FacWasCrp", "1E-4"}, {"TemRefDif", "20"}, {"CofDifWatRef", "4.3E-5"}, {"CofDifAirRef", "0.43"},
        {"DT50AnaRef", "1000"}, {"DT50WatLayRef", "1000"}, {"TemRefTraAna", "20"}, {"MolEntTraAna", "65.4"},
        // the surface water's attributes; the plug-in has no "TemRefSed"
        {"DT50WatRef", "10"}, {"TemRefTraWat", "20"}, {"MolEntTraWat", "54"}, {"DT50SedRef", "30"},
        {"TemRefTraSed", "18"}, {"MolEntTraSed", "55"}, {"KomSed", "200"}, {"ConLiqRefSed", "1"},
        {"ExpFreSed", "0.9"}, {"KomSus", "150"}, {"ConLiqRefSus", "1"}, {"ExpFreSus", "0.85"}, {"KsorMph", "0"}};
    // Overrides replace base values whatever their order, because each assignment goes by key.
    for (const auto& [name, value] : changes)
        a[name] = value;
    return a;
}

void AddParentWithMetabolites(TFakeKIMOClient& plugin)
{
    // The substances are added before the soil links below, so that a metabolite lookup with info
    // finds each of them in the fake's map.
    plugin.AddSubstance(kParentGuid, SubstanceAttributes("PAR"));
    plugin.AddSubstance(kM1Guid, SubstanceAttributes("M1", {{"MolMass", "200"}, {"OptCntLiqTraRef", "False"},
                                                           {"DT50Ref", "35.5"}, {"KomEql", "50"},
                                                           {"OptDspCrp", "3"}, {"FraPrtDau", "0.5"}}));
    plugin.AddSubstance(kM2Guid, SubstanceAttributes("M2", {{"MolMass", "150"}, {"OptCntLiqTraRef", "True"},
                                                           {"DT50Ref", "100"}, {"KomEql", "10"},
                                                           {"OptDspCrp", "7"}, {"FraPrtDau", "0.25"}}));
    // This gives a chain of two steps: PAR forms M1, and M1 in turn forms M2. PAR does not form M2
    // directly.
    plugin.AddSoilMetabolite(kParentGuid, kM1Guid);
    plugin.AddSoilMetabolite(kM1Guid, kM2Guid);
}

TPaddyAssessmentData PaddyAssessment()
{
    TPaddyAssessmentData d;
    d.AssessmentID = 42;
    d.SubstanceGuid = kParentGuid;
    d.Scenario.ScenarioID = 7;
    d.Scenario.Caption = QStringLiteral("Paddy_Test");
    d.Scenario.StartYear = 2001;
    d.Scenario.EndYear = 2003;
    d.SchemeCaption = QStringLiteral("Scheme_A");
    return d;
}

TPaddyApplication Application(const QString& isoDateTime, const QString& code, double dosage, double parameter,
                              double drift)
{
    TPaddyApplication a;
    // Qt::ISODate expects text such as "2001-05-15T00:00:00". Text it cannot parse gives an
    // invalid QDateTime and raises no error here.
    a.Date = QDateTime::fromString(isoDateTime, Qt::ISODate);
    a.VeldaCode = code;
    a.Dosage = dosage;
    a.Parameter = parameter;
    a.SprayDriftPerc = drift;
    return a;
}

QStringList CrLfLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    // A file that ends with CR LF splits into a last item that is empty, and that item is dropped.
    // An empty file gives an empty list and no failure.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    else
        ADD_FAILURE() << path << " does not end with CR LF";
    // A CR or LF left inside a line means that some line ended with a bare CR or LF instead of CR
    // LF.
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))) << path << ": " << line;
    return lines;
}

QStringList GoldenLines(const QString& name)
{
    QFile file(SourceDir() + QStringLiteral("/tests/ganda_inputs/golden/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read golden file " << name;
        return {};
    }
    // Golden files are split on LF only, so a CR in one would stay at the end of its lines and
    // make them differ.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList FilesIn(const QString& folder)
{
    // Hidden files are included. Sorting makes the list independent of the order the file system
    // returns.
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    return files;
}

void ExpectSameLines(const QStringList& actual, const QStringList& expected)
{
    // Only the common length is compared. The first differing line is reported with its 1-based
    // number, and the check stops there.
    for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
        if (actual[i] != expected[i]) {
            ADD_FAILURE() << "line " << (i + 1) << "\n  actual:   [" << actual[i] << "]\n  expected: [" << expected[i]
                          << "]";
            return;
        }
    // On an empty actual list, value(-1) gives an empty string instead of reading out of range.
    EXPECT_EQ(actual.size(), expected.size()) << "last actual line: " << actual.value(actual.size() - 1);
}
