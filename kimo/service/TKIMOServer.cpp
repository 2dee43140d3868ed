/*
 * Answers the host's substance queries. Each entry point checks its GUID arguments and then
 * forwards to m_info, to the substance and metabolite tables read through the
 * TDACDatabaseConnection singleton, or to the editor and errors-window callbacks registered with
 * the plug-in. The constructor checks the one-character decimal separator before m_info is built
 * from it. It makes a TAttributeInfo singleton only when none exists, and m_ownsAttributeInfo
 * records that the destructor must free it.
 */
#include "TKIMOServer.h"

#include "KimoConstants.h"
#include "KimoPlugin.h"

#include "DACErrors.h"
#include "Format.h"
#include "SubstanceFamilies.h"
#include "TAttributeInfo.h"
#include "TDACDatabaseClassItem.h"
#include "TDACDatabaseConnection.h"

#include <cmath>

namespace {

QString Msg(const char* operation, const QString& text)
{
    return DacObjectMessage(TKIMOServer::ClassName(), QString::fromLatin1(operation), text);
}

// The separator is checked before anything else is built from it.
QChar CheckedSeparator(const QString& separator)
{
    // Runs in the member initialiser, so m_info is never built from an empty or multi-character
    // separator.
    Check(separator.size() == 1, Msg("Create", QStringLiteral("decimal separator must be exactly one charachter")));
    return separator.at(0);
}

// Looks up the connection singleton on every call, so that singleton must exist before any query
// that reads tables directly.
TDACDatabase& Database() { return TDACDatabaseConnection::GetSingleton().GetDatabase(); }

double CheckedKelvin(double celsius)
{
    // A NaN temperature passes this test, because every comparison with NaN is false; the
    // finiteness check after the formula catches it.
    DAC_ASSERT(!(celsius < -273.15),
               Msg("VanTHoffTempConversion",
                   Format(QStringLiteral("temperature %s is below -273.15"), {GeneralFloat(celsius)})));
    return celsius + 273.15;
}

} // namespace

TKIMOServer::TKIMOServer(const QString& decimalSeparator)
    : m_separator(decimalSeparator), m_info(CheckedSeparator(decimalSeparator))
{
    // A TAttributeInfo made elsewhere is used as it is and left alone by the destructor.
    if (!TAttributeInfo::SingletonExists()) {
        TAttributeInfo::CreateSingleton().SetApplicationTitle(KIMO_PRODUCT_TITLE);
        m_ownsAttributeInfo = true;
    }
}

TKIMOServer::~TKIMOServer()
{
    if (m_ownsAttributeInfo)
        TAttributeInfo::DestroySingleton();
}

void TKIMOServer::CheckGUID(const char* operation, const QString& guid)
{
    // Accepts 1 to 38 ASCII letters, digits, braces and hyphens in any arrangement. A braced GUID
    // fits exactly, and so does "abc"; empty text and anything with other characters raise
    // EAssertionFailed.
    bool plain = !guid.isEmpty() && guid.size() <= 38;
    for (const QChar c : guid)
        plain = plain && c.unicode() < 128 &&
                (c.isLetterOrNumber() || c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('-'));
    if (!plain)
        throw EAssertionFailed(Msg(operation, Format(QStringLiteral("\"%s\" is not a substance GUID"), {guid})));
}

void TKIMOServer::OpenUI(const QString& selectGUID, bool askBeforeClosing)
{
    // The opener is fetched on each call, so one set after the server was created is still used.
    const TKimoEditorOpener& opener = KimoEditorOpener();
    if (!opener)
        throw EKaldaError(Msg("OpenUI", QStringLiteral("the substance editor is not available in this build of the "
                                                       "plug-in")));
    opener(selectGUID, askBeforeClosing);
}

bool TKIMOServer::SetModelVersions(const QString& listText)
{
    return TAttributeInfo::GetSingleton().SetModelVersions(listText);
}

QStringList TKIMOServer::SubstancesGUIDList() const { return TdcSubstances::GUIDsByCode(Database()); }

QStringList TKIMOServer::GetSubstanceInfoListByGUID(const QString& guid, bool requiredOnly) const
{
    CheckGUID("GetSubstanceInfoListByGUID", guid);
    return m_info.GetSubstanceInfoListByGUID(guid, requiredOnly);
}

bool TKIMOServer::SubstanceComplete(const QString& guid) const
{
    CheckGUID("SubstanceComplete", guid);
    return m_info.SubstanceComplete(guid);
}

bool TKIMOServer::MetabolitesComplete(const QString& guid) const
{
    CheckGUID("MetabolitesComplete", guid);
    return m_info.MetabolitesComplete(guid);
}

QStringList TKIMOServer::GetMetabolitesGUIDList(const QString& parentGUID, qint32 compartment) const
{
    CheckGUID("GetMetabolitesGUIDList", parentGUID);
    // Checked against the soil and sediment compartment constants before the query runs.
    DAC_ASSERT(compartment >= KIMO_COMPARTMENT_SOIL_ID && compartment <= KIMO_COMPARTMENT_SEDIMENT_ID,
               Msg("GetMetabolitesGUIDList",
                   Format(QStringLiteral("Compartment %d must lie in 1..3"), {compartment})));
    return TdcMetabolites::MetaboliteGUIDs(Database(), parentGUID, compartment);
}

QStringList TKIMOServer::GetMetaboliteInfoListByGUID(const QString& parentGUID, const QString& metaboliteGUID,
                                                     qint32 compartment, bool requiredOnly) const
{
    CheckGUID("GetMetaboliteInfoListByGUID", parentGUID);
    CheckGUID("GetMetaboliteInfoListByGUID", metaboliteGUID);
    return m_info.GetMetaboliteInfoListByGUID(parentGUID, metaboliteGUID, compartment, requiredOnly);
}

QString TKIMOServer::GetSubstanceChecksumByGUID(const QString& guid) const
{
    CheckGUID("GetSubstanceChecksumByGUID", guid);
    return m_info.GetSubstanceChecksumByGUID(guid);
}

bool TKIMOServer::ShowSubstanceErrorMessages(const QString& guid) const
{
    CheckGUID("ShowSubstanceErrorMessages", guid);
    // The viewer is looked up only when m_info calls this callback, so a missing viewer raises
    // only at that point.
    return m_info.ShowSubstanceErrorMessages(guid, [](const QString& html) {
        const TKimoErrorsViewer& viewer = KimoErrorsViewer();
        if (!viewer)
            throw EKaldaError(Msg("ShowSubstanceErrorMessages",
                                  QStringLiteral("the substance errors window is not available in this build of the "
                                                 "plug-in")));
        viewer(html);
    });
}

double TKIMOServer::VanTHoffTempConversion(double valueAtTref, double trefCelsius, double tCelsius,
                                           double molarEnthalpy)
{
    const double tref = CheckedKelvin(trefCelsius);
    const double t = CheckedKelvin(tCelsius);
    // Van 't Hoff form: value × exp(−(1000·H/R)·(1/T − 1/Tref)), with H in kJ/mol turned into
    // J/mol and R = 8.3144621 J/(mol·K). Example: 10 at 20 °C to 30 °C with 65.4 kJ/mol gives 1/T
    // − 1/Tref ≈ −1.1253e-4 and an exponent of about 0.885, so the result is about 24.2.
    const double result = valueAtTref * std::exp(-1000.0 * molarEnthalpy / 8.3144621 * (1.0 / t - 1.0 / tref));
    if (!std::isfinite(result))
        throw EAssertionFailed(Msg("VanTHoffTempConversion",
                                   Format(QStringLiteral("no finite result for the value %s at %s degrees Celsius "
                                                         "converted to %s degrees Celsius with %s kJ/mol"),
                                          {GeneralFloat(valueAtTref), GeneralFloat(trefCelsius),
                                           GeneralFloat(tCelsius), GeneralFloat(molarEnthalpy)})));
    return result;
}

QString TKIMOServer::BooleanToStr(bool value) { return value ? KIMO_TRUE_TEXT : KIMO_FALSE_TEXT; }

// Case-insensitive, so it reads back what BooleanToStr writes; empty or any other text raises.
bool TKIMOServer::StrToBoolean(const QString& text)
{
    if (text.compare(KIMO_TRUE_TEXT, Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(KIMO_FALSE_TEXT, Qt::CaseInsensitive) == 0)
        return false;
    throw EKaldaError(Format(QStringLiteral("%s : Cannot decode \"%s\" to boolean"), {ClassName(), text}));
}
