// The substance check before a run, the revalidation of stored results against
// the plug-in's checksums, and what a scheme change puts at stake.
#include "ChainFixture.h"

#include "TModelManager.h"
#include "TSubstanceCheck.h"

namespace {

const QString kGuid = QStringLiteral("{S}");

// Fills the %1 of each message pattern with the code "Sub", the same code the test puts in front
// of every info list as SUBSTANCECODE=Sub, so expected texts end in "(substance: Sub)".
QString Text(const QString& pattern) { return pattern.arg(QStringLiteral("Sub")); }

const QString kShort = Text(QStringLiteral(
    "Only the sorption on soil option \"Kom, pH-independent\" is available for Ganda. (substance: %1)"));
const QString kLong = Text(QStringLiteral(
    "Only the sorption on soil option \"Kom, pH-independent\" is available for Ganda. If the substance shows pH "
    "dependent adsorption then perform sorption studies with three paddy soils with pH-CaCl2 of 4-5 and with three "
    "paddy soils with pH-CaCl2 of 7-8 and take the most unfavourable end point as result for the Kom using the "
    "option: \"Kom, pH-independent\". (substance: %1)"));
const QString kCanopy = Text(QStringLiteral(
    "Only the canopy process option \"Lumped\" using 10 d for the half life is valid for the Kaldan paddy rice "
    "scenarios. (substance: %1)"));
const QString kMoisture = Text(QStringLiteral(
    "According the SOP for transformation in soil, the experiment should be performed under optimum moisture "
    "conditions. Select \"Option moisture conditions (pF = 2 or wetter)\". (substance: %1)"));
const QString kMetabolite = Text(QStringLiteral(
    "Calculations will not be performed for metabolites formed in the water and sediment of the pond and in the "
    "paddy water. This a Kaldan policy decision. (substance: %1)"));
// Already carries the code "Sub", so it is not passed through Text.
const QString kIncomplete = QStringLiteral("Substance is not complete or has invalid option(s): Sub");

// One row of the table below. The table ties result to the texts: 0 when there is no remark, 1
// when there are only warnings, and 2 as soon as there is an error or the substance is unknown.
struct TCheckCase {
    const char* name;
    QStringList info; // besides SUBSTANCECODE=Sub; empty: unknown substance
    QStringList water;
    QStringList sediment;
    int result;
    QString errorText;
    QString warningText;
    QStringList boxes; // "Kind: text", shown when not continuing on errors
    // The kimo calls expected after the opening "info {S} 0" and any "show errors {S}" that come
    // before them.
    QStringList metaboliteCalls;
};

// The three info entries that raise no remark. In the table, OPTCOFFRECODE 1 gives the short
// sorption error and 2 the long one. OPTDSPCRP 0 or 2 gives the canopy warning. OPTCNTLIQTRAREF
// with anything but "Yes" gives the moisture warning.
const QString kClean = QStringLiteral("OPTCOFFRECODE=3");
const QString kCanopyOk = QStringLiteral("OPTDSPCRP=1");
const QString kMoistureOk = QStringLiteral("OPTCNTLIQTRAREF=Yes");
// Metabolite queries for compartments 2 and 3. In the "water metabolites" case only the first is
// expected, so once water metabolites are found no sediment query follows.
const QString kWaterCall = QStringLiteral("metabolites {S} 2");
const QString kSedimentCall = QStringLiteral("metabolites {S} 3");

} // namespace

TEST_F(GandaChainTest, SubstanceCheckAsATableOfInfoLists)
{
    const QString error = QStringLiteral("Error: ");
    const QString warning = QStringLiteral("Warning: ");
    // Joined texts keep the order of the checks, separated by "; ". In the incomplete case, for
    // example, kIncomplete comes before kShort, yet only the sorption error gets a box.
    const std::vector<TCheckCase> cases = {
        {"no remarks", {kClean, kCanopyOk, kMoistureOk}, {}, {}, 0, {}, {}, {}, {kWaterCall, kSedimentCall}},
        {"canopy and moisture", {kClean, QStringLiteral("OPTDSPCRP=2"), QStringLiteral("OPTCNTLIQTRAREF=No")}, {}, {},
         1, {}, kCanopy + QStringLiteral("; ") + kMoisture, {warning + kCanopy, warning + kMoisture},
         {kWaterCall, kSedimentCall}},
        {"true word compared exactly", {kClean, kCanopyOk, QStringLiteral("OPTCNTLIQTRAREF=yes"),
                                        QStringLiteral("INCOMPLETE=yes")}, {}, {},
         1, {}, kMoisture, {warning + kMoisture}, {kWaterCall, kSedimentCall}},
        {"incomplete with short sorption", {QStringLiteral("INCOMPLETE=Yes"), QStringLiteral("OPTCOFFRECODE=1"),
                                            kCanopyOk, kMoistureOk}, {}, {},
         2, kIncomplete + QStringLiteral("; ") + kShort, {}, {error + kShort}, {kWaterCall, kSedimentCall}},
        {"long sorption with a warning", {QStringLiteral("OPTCOFFRECODE=2"), QStringLiteral("OPTDSPCRP=0"),
                                          kMoistureOk}, {}, {},
         2, kLong, kCanopy, {error + kLong, warning + kCanopy}, {kWaterCall, kSedimentCall}},
        {"water metabolites", {kClean, kCanopyOk, kMoistureOk}, {QStringLiteral("{M}")}, {QStringLiteral("{N}")},
         1, {}, kMetabolite, {warning + kMetabolite}, {kWaterCall}},
        {"sediment metabolites", {kClean, kCanopyOk, kMoistureOk}, {}, {QStringLiteral("{N}")},
         1, {}, kMetabolite, {warning + kMetabolite}, {kWaterCall, kSedimentCall}},
        {"unknown substance", {}, {}, {}, 2, QStringLiteral("Substance not found: {S}"), {},
         {error + QStringLiteral("Substance not found: {S}")}, {}},
    };
    for (const TCheckCase& c : cases) {
        // Each case runs twice. Result, error text and warning text must be the same both ways,
        // and only the message boxes and the "show errors" call depend on the flag.
        for (const bool continueOnError : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, continue on error %2").arg(QLatin1String(c.name)).arg(continueOnError).toStdString());
            // Erased first so that the "unknown substance" case, whose info list is empty, does
            // not find the previous case's entry.
            kimo.info.erase(kGuid);
            if (!c.info.isEmpty())
                kimo.info[kGuid] = QStringList{QStringLiteral("SUBSTANCECODE=Sub")} + c.info;
            kimo.metabolites[kGuid] = {{2, c.water}, {3, c.sediment}};
            // Both logs are cleared so that each run is compared on its own.
            kimo.calls.clear();
            ui.ClearTranscript();
            Manager().SetContinueOnError(continueOnError);

            EXPECT_EQ(Manager().CheckSubstance(kGuid), c.result);

            EXPECT_EQ(Manager().ErrorText(), c.errorText);
            EXPECT_EQ(Manager().WarningText(), c.warningText);
            // With continue on error set, no box is shown, although the texts are still collected.
            EXPECT_EQ(ui.Transcript(), continueOnError ? QStringList{} : c.boxes);
            // Every run begins with the info query. "show errors" follows only for the exact text
            // "INCOMPLETE=Yes" and only without continue on error. The "INCOMPLETE=yes" case
            // therefore gets neither that call nor kIncomplete.
            QStringList expectedCalls{QStringLiteral("info {S} 0")};
            if (!continueOnError && c.info.contains(QStringLiteral("INCOMPLETE=Yes")))
                expectedCalls << QStringLiteral("show errors {S}");
            EXPECT_EQ(kimo.calls, expectedCalls + c.metaboliteCalls);
        }
    }
}

TEST_F(GandaChainTest, RevalidationTakesAwayResultsOfChangedAndDeletedSubstances)
{
    const QString changedGuid = QStringLiteral("{CHG}");
    const QString goneGuid = QStringLiteral("{GONE}");
    // The plug-in reports "C2" for the changed substance. The expected rows show it reports "C1"
    // for kCleanGuid and nothing for goneGuid.
    kimo.checksums[changedGuid] = QStringLiteral("C2");
    const TStoredProject open = MakeProject(4, QStringLiteral("P1"));
    const TStoredProject locked = MakeProject(1, QStringLiteral("P2"));
    // Assessments of the locked project P2 are still revalidated and reported (see P2_a1 below).
    Db().ExecSQL(QStringLiteral("UPDATE PROJECTS SET LOCKED='True' WHERE PROJECTID=%1").arg(locked.projectId));
    const qint32 same = open.assessmentIds[0], changed = open.assessmentIds[1], silent = open.assessmentIds[2],
                 gone = open.assessmentIds[3], inLocked = locked.assessmentIds[0];
    struct TRow {
        qint32 id;
        QString guid, checksum, valid;
    };
    // Five rows: one already current, one changed, one changed but already invalid ("silent"), one
    // whose substance is gone, and one in the locked project.
    for (const TRow& row : {TRow{same, kCleanGuid, QStringLiteral("C1"), QStringLiteral("True")},
                            TRow{changed, changedGuid, QStringLiteral("old"), QStringLiteral("True")},
                            TRow{silent, kCleanGuid, QStringLiteral("old"), QStringLiteral("False")},
                            TRow{gone, goneGuid, QStringLiteral("G"), QStringLiteral("True")},
                            TRow{inLocked, kCleanGuid, QStringLiteral("old"), QStringLiteral("True")}}) {
        SetColumn(row.id, QStringLiteral("SUBSTANCEGUID"), QuotedSQL(row.guid));
        SetColumn(row.id, QStringLiteral("SUBSTANCECHECKSUM"), QuotedSQL(row.checksum));
        SetColumn(row.id, QStringLiteral("VALIDRESULTS"), QuotedSQL(row.valid));
    }
    // A caption with a space is quoted in the report ("\"P1 a2\""), while plain captions such as
    // P2_a1 are not.
    SetColumn(changed, QStringLiteral("CAPTION"), QStringLiteral("'P1 a2'"));

    // Returns true here because stored rows were changed.
    EXPECT_TRUE(RevalidateSubstances(kimo, ui));

    EXPECT_EQ(ui.Transcript(),
              (QStringList{QStringLiteral("Information: Results of next assessments are invalid because used "
                                          "substance has changed: \"P1 a2\",P2_a1"),
                           QStringLiteral("Information: Results of next assessments are invalid because used "
                                          "substance is deleted: P1_a4")}));
    const QString columns = QStringLiteral("SUBSTANCEGUID || '|' || SUBSTANCECHECKSUM || '|' || VALIDRESULTS");
    EXPECT_EQ(Column(same, columns), QStringLiteral("%1|C1|True").arg(kCleanGuid));
    EXPECT_EQ(Column(changed, columns), QStringLiteral("{CHG}|C2|False"));
    // The silent row gets the new checksum and stays invalid, yet the report does not name it.
    EXPECT_EQ(Column(silent, columns), QStringLiteral("%1|C1|False").arg(kCleanGuid));
    // A deleted substance leaves "<empty>" as GUID, an empty checksum and invalid results.
    EXPECT_EQ(Column(gone, columns), QStringLiteral("<empty>||False"));
    EXPECT_EQ(Column(inLocked, columns), QStringLiteral("%1|C1|False").arg(kCleanGuid));

    ui.ClearTranscript();
    // The first run brought every checksum up to date, so a second run changes nothing, returns
    // false and says nothing.
    EXPECT_FALSE(RevalidateSubstances(kimo, ui));
    EXPECT_EQ(ui.Transcript(), QStringList{});
}

TEST_F(GandaChainTest, WhatASchemeChangePutsAtStake)
{
    // Scheme 5 starts out used by no assessment.
    Db().ExecSQL(QStringLiteral("INSERT INTO APPLICATIONSCHEMES VALUES (5, 'S5', 'Test scheme', 'False')"));
    const TStoredProject project = MakeProject(3);
    const qint32 a = project.assessmentIds[0], b = project.assessmentIds[1], c = project.assessmentIds[2];
    SetColumn(c, QStringLiteral("VALIDRESULTS"), QStringLiteral("'True'"));
    EXPECT_FALSE(SchemeIsUsed(5));
    EXPECT_TRUE(SchemeIsUsed(1));
    // Traced SchemeUsage(scheme, assessment) values in this test: 0 while no assessment uses the
    // scheme. 1 when the asked assessment is the only one on it with valid results. 3 when the
    // asked assessment is off the scheme and another on it has valid results. 2 when assessments
    // use it but none has valid results.
    EXPECT_EQ(SchemeUsage(5, a), 0);

    // a with valid results alone on the scheme.
    SetColumn(a, QStringLiteral("APPLICATIONSCHEMEID"), QStringLiteral("5"));
    SetColumn(a, QStringLiteral("VALIDRESULTS"), QStringLiteral("'True'"));
    EXPECT_EQ(SchemeUsage(5, a), 1);
    EXPECT_EQ(SchemeUsage(5, b), 3);
    // b joins without valid results.
    SetColumn(b, QStringLiteral("APPLICATIONSCHEMEID"), QStringLiteral("5"));
    EXPECT_EQ(SchemeUsage(5, a), 1);
    EXPECT_EQ(SchemeUsage(5, b), 3);
    EXPECT_EQ(SchemeUsage(5, c), 3);
    // Neither has valid results.
    SetColumn(a, QStringLiteral("VALIDRESULTS"), QStringLiteral("'False'"));
    EXPECT_EQ(SchemeUsage(5, a), 2);
    EXPECT_EQ(SchemeUsage(5, c), 2);

    SetColumn(a, QStringLiteral("VALIDRESULTS"), QStringLiteral("'True'"));
    // Only assessments on scheme 5 lose their results. c, which is not on it, keeps "True".
    InvalidateSchemeResults(5);
    EXPECT_EQ(Column(a, QStringLiteral("VALIDRESULTS")), QStringLiteral("False"));
    EXPECT_EQ(Column(c, QStringLiteral("VALIDRESULTS")), QStringLiteral("True"));
}
