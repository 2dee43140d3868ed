#include "StandInControls.h"

#include "Format.h"

namespace {

struct TControlSource {
    QString envName;
    QString inputKey;
};

QString ControlText(const QString& prefix, const QString& name, const QString& inputKey, const TEngineInput* input)
{
    // An environment variable that is set but empty still wins: it yields an empty string, the
    // input is not consulted, and the control counts as absent.
    const QString envName = prefix + QLatin1Char('_') + name;
    if (qEnvironmentVariableIsSet(envName.toLatin1().constData()))
        return qEnvironmentVariable(envName.toLatin1().constData()).trimmed();
    return input ? input->Value(inputKey) : QString();
}

// "17=error,18=interrupt" picks the entry of the stem; a plain value applies to all.
QString ModeForStem(const QString& text, const QString& stem)
{
    // Text without '=' applies to every stem, empty text included, which then selects Success.
    if (!text.contains(QLatin1Char('=')))
        return text;
    const QStringList entries = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        const int eq = entry.indexOf(QLatin1Char('='));
        // The key is trimmed and compared case-insensitively, and the first matching entry wins;
        // entries starting with '=' never match. With "17=error:5,18=interrupt" stem 18 gets
        // "interrupt", and stem 19 gets an empty mode, so Success.
        if (eq > 0 && entry.left(eq).trimmed().compare(stem, Qt::CaseInsensitive) == 0)
            return entry.mid(eq + 1).trimmed();
    }
    return {};
}

// `value` is written only when the text is an integer, so a failed parse leaves the field's
// default in place.
bool ToInt(const QString& text, int& value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

} // namespace

QStringList StandInControlKeys()
{
    // These are the same input keys that ReadStandInControls passes to ControlText.
    return {QStringLiteral("StandIn_Mode"), QStringLiteral("StandIn_Delay_MS"), QStringLiteral("StandIn_Err_Bytes"),
            QStringLiteral("StandIn_Project_Summary"), QStringLiteral("StandIn_Results")};
}

TStandInControls ReadStandInControls(const QString& prefix, const QString& stem, const TEngineInput* input)
{
    TStandInControls c;
    // Lowercasing comes after the stem is chosen, so mode names and arguments are
    // case-insensitive. "Exit:3" becomes name "exit" and argument "3", the argument being
    // everything after the first ':'.
    const QString mode = ModeForStem(ControlText(prefix, "MODE", "StandIn_Mode", input), stem).toLower();
    const QString name = mode.section(QLatin1Char(':'), 0, 0);
    const QString arg = mode.section(QLatin1Char(':'), 1);
    using M = TStandInControls::TMode;
    // An "exit" mode whose argument is not an integer falls through to the unknown-mode message
    // and keeps Mode Success; a known name with a stray argument, such as "crash:1", ignores the
    // argument.
    if (name.isEmpty() || name == "success")
        c.Mode = M::Success;
    else if (name == "error") {
        c.Mode = M::Error;
        // ToInt may already have stored the bad number, for example 0 from "error:0", so the
        // default of 3 lines is restored explicitly.
        if (!arg.isEmpty() && (!ToInt(arg, c.ErrorLines) || c.ErrorLines < 1)) {
            c.Problems << Format("error line count '%s' is not a positive number", {arg});
            c.ErrorLines = 3;
        }
    } else if (name == "err12")
        c.Mode = M::Err12;
    else if (name == "emptyerr")
        c.Mode = M::EmptyErr;
    else if (name == "crash")
        c.Mode = M::Crash;
    else if (name == "hang")
        c.Mode = M::Hang;
    else if (name == "interrupt")
        c.Mode = M::Interrupt;
    else if (name == "noout")
        c.Mode = M::NoOut;
    else if (name == "nosum")
        c.Mode = M::NoSum;
    else if (name == "nomarker")
        c.Mode = M::NoMarker;
    else if (name == "noe2z")
        c.Mode = M::NoE2z;
    else if (name == "exit" && ToInt(arg, c.ExitCode))
        c.Mode = M::Exit;
    else
        c.Problems << Format("unknown stand-in mode '%s'", {mode});

    const QString delay = ControlText(prefix, "DELAY_MS", "StandIn_Delay_MS", input);
    // A negative delay is reported and reset to 0, like text that is not a number.
    if (!delay.isEmpty() && (!ToInt(delay, c.DelayMs) || c.DelayMs < 0)) {
        c.Problems << Format("delay '%s' is not a number of milliseconds", {delay});
        c.DelayMs = 0;
    }
    const QString bytes = ControlText(prefix, "ERR_BYTES", "StandIn_Err_Bytes", input);
    if (!bytes.isEmpty() && (!ToInt(bytes, c.ErrBytes) || c.ErrBytes < 0)) {
        c.Problems << Format("error size '%s' is not a number of bytes", {bytes});
        c.ErrBytes = 0;
    }
    const QString summary = ControlText(prefix, "PROJECT_SUMMARY", "StandIn_Project_Summary", input).toLower();
    // Any other word leaves ProjectSummary at "auto".
    if (summary == "auto" || summary == "always" || summary == "never")
        c.ProjectSummary = summary;
    else if (!summary.isEmpty())
        c.Problems << Format("project summary control '%s' is not auto, always or never", {summary});
    const QString results = ControlText(prefix, "RESULTS", "StandIn_Results", input);
    // 0 is accepted as a count; a bad value goes back to -1, one result per compound.
    if (!results.isEmpty() && (!ToInt(results, c.Results) || c.Results < 0)) {
        c.Problems << Format("result count '%s' is not a number", {results});
        c.Results = -1;
    }
    return c;
}
