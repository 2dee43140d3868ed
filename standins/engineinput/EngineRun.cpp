#include "EngineRun.h"

#include "Errors.h"
#include "Format.h"
#include "InterruptGuard.h"
#include "SideFiles.h"

#include <QDateTime>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

TTextOut::TTextOut(const QString& path) : m_file(path)
{
    // Truncate replaces any existing file of that name.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(Format("cannot create %s: %s", {path, m_file.errorString()}));
}

TTextOut::~TTextOut()
{
    try {
        // Close on an already closed file returns at once, so after an explicit Close this does
        // nothing.
        Close();
    } catch (const EKaldaError&) {
        // the error has been or will be reported by the explicit Close
    }
}

void TTextOut::Line(const QString& text)
{
    m_buffer += text.toUtf8();
    m_buffer += "\r\n";
    // The buffer goes to disk once it passes 1 MiB (1 << 20 bytes), bounding memory; smaller
    // outputs are written only by Close.
    if (m_buffer.size() > (1 << 20))
        Flush();
}

void TTextOut::Flush()
{
    if (m_buffer.isEmpty() || !m_file.isOpen())
        return;
    // Taking the buffer before writing leaves it empty even when the write throws, so a later
    // Flush or Close does not write the failed chunk again.
    const QByteArray data = std::move(m_buffer);
    m_buffer.clear();
    if (m_file.write(data) != data.size())
        throw EInOutError(Format("cannot write %s: %s", {m_file.fileName(), m_file.errorString()}));
}

void TTextOut::Close()
{
    if (!m_file.isOpen())
        return;
    Flush();
    // The flush result is kept because close reports no failure; the file is closed before
    // throwing so it is not left open.
    const bool ok = m_file.flush();
    m_file.close();
    if (!ok)
        throw EInOutError(Format("cannot write %s", {m_file.fileName()}));
}

TEngineLog::TEngineLog(const QString& path) : m_file(path)
{
    // Failure is only remembered in m_ok; Line then writes nothing.
    m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void TEngineLog::Line(const QString& text)
{
    if (!m_ok)
        return;
    m_file.write(text.toUtf8() + "\r\n");
    m_file.flush();
}

void TEngineLog::Lines(const QString& lead, const QStringList& texts)
{
    for (const QString& t : texts)
        Line(lead + t);
}

QByteArray ErrorReport(const QString& engineName, const QStringList& errors, int minimumBytes)
{
    QStringList lines{QStringLiteral("* %1 error report").arg(engineName)};
    // CR and LF become blanks so each error takes one line and the line count below stays true.
    for (const QString& e : errors)
        lines << QStringLiteral("ERROR: ") + QString(e).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    int bytes = 0;
    for (const QString& l : lines)
        bytes += int(l.toUtf8().size()) + 2;
    // Padding lines are numbered from 1 and added until the minimum is met. A minimum of 0, or one
    // already exceeded, adds none; the closing line is not counted.
    for (int k = 1; bytes < minimumBytes; ++k) {
        const QString filler = Format("ERROR: additional error text %d requested by the test controls, "
                                      "to make the error report long enough", {k});
        lines << filler;
        bytes += int(filler.size()) + 2;
    }
    lines << QStringLiteral("* End of %1 error report").arg(engineName);
    // The head, the closing line and ten errors make twelve; a lone "*" before the closing line
    // then makes thirteen.
    if (lines.size() == 12)
        lines.insert(lines.size() - 1, QStringLiteral("*"));
    QByteArray text;
    for (const QString& l : lines)
        text += l.toUtf8() + "\r\n";
    return text;
}

void WriteBytesFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw EInOutError(Format("cannot write %s: %s", {path, file.errorString()}));
}

void RemoveIgnoringCase(const QDir& dir, const QString& name)
{
    // Hidden and system entries are listed too, so a variant is found whatever its attributes;
    // failed removals are ignored.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            QFile::remove(dir.filePath(entry));
}

void SleepMs(int ms)
{
    // Example: 1500 ms gives 1 s and 500000000 ns.
    timespec left{ms / 1000, long(ms % 1000) * 1000000L};
    // When a signal cuts the sleep short, nanosleep stores the remaining time in left, so each
    // retry sleeps only what is left.
    while (::nanosleep(&left, &left) != 0) {
    }
}

int EngineError(const QString& engineName, const QString& errorPath, const QStringList& errors,
                const TStandInControls& controls, TEngineLog& log)
{
    // Errors reach the log before the file, so they are kept even when the file cannot be written;
    // in that case the closing log line is skipped.
    log.Lines(QStringLiteral("ERROR: "), errors);
    try {
        WriteBytesFile(errorPath, ErrorReport(engineName, errors, controls.ErrBytes));
    } catch (const EKaldaError& e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 1;
    }
    log.Line(QStringLiteral("Run ended with errors; see the error file."));
    return 0;
}

std::optional<int> TestControlOutcome(const QString& engineName, const QString& errorPath,
                                      const TStandInControls& controls, TEngineLog& log)
{
    // The delay comes before every mode, including the default one that lets the run go on.
    if (controls.DelayMs > 0)
        SleepMs(controls.DelayMs);
    using M = TStandInControls::TMode;
    switch (controls.Mode) {
    case M::Error: {
        QStringList errors;
        // An ErrorLines of 0 or less gives an empty list, so the report holds only its head and
        // closing lines.
        for (int k = 1; k <= controls.ErrorLines; ++k)
            errors << Format("stand-in error %d of %d, as the test controls ask", {k, controls.ErrorLines});
        return EngineError(engineName, errorPath, errors, controls, log);
    }
    case M::Err12:
        // InterruptNow removes the partial outputs, writes the twelve-line interruption report and
        // exits with 130, so the empty-file steps below never run from here.
        TInterruptGuard::InterruptNow();
    case M::EmptyErr:
        log.Line(QStringLiteral("Empty error file, as the test controls ask."));
        try {
            // Zero bytes. A write failure gives exit 1 without a log line.
            WriteBytesFile(errorPath, {});
        } catch (const EKaldaError&) {
            return 1;
        }
        return 0;
    case M::Crash:
        log.Line(QStringLiteral("Crashing, as the test controls ask."));
        std::abort();
    case M::Hang:
        log.Line(QStringLiteral("Waiting for a signal, as the test controls ask."));
        // pause returns after each caught signal that does not end the process; the guarded
        // signals end it through the handler.
        for (;;)
            ::pause();
    case M::Interrupt:
        ::raise(SIGINT);
        for (;;)
            ::pause();
    default:
        return std::nullopt;
    }
}

TEngineRun::TEngineRun(const char* engineName, const char* controlPrefix, const char* marker,
                       const QStringList& outputExtensions)
    : m_engine(QString::fromLatin1(engineName)), m_prefix(QString::fromLatin1(controlPrefix)),
      m_marker(QString::fromLatin1(marker)), m_outputs(outputExtensions)
{
}

QString TEngineRun::Path(const char* extension) const
{
    // The extension must carry its dot; m_dir and m_stem are set only by Start.
    return m_dir.filePath(m_stem + QLatin1String(extension));
}

QString TEngineRun::MarkerPath() const
{
    return m_dir.filePath(m_marker);
}

std::optional<int> TEngineRun::Start(int argc, char** argv, const TInputKeys& keys, const QString& programLine)
{
    // Installed first, so a signal during setup already exits with 130; until Arm it touches no
    // files.
    TInterruptGuard::Install();
    if (argc < 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: %s INPUTFILE\n", argv[0]);
        return 2;
    }
    // A relative argument is resolved against the working directory. completeBaseName drops only
    // the last suffix: "run.v1.in" gives stem "run.v1".
    const QFileInfo inputInfo(QDir::current(), QFile::decodeName(argv[1]));
    m_dir = QDir(inputInfo.absolutePath());
    m_stem = inputInfo.completeBaseName();

    // Outputs of an earlier run must not pass for results of this one.
    QStringList partial{MarkerPath()};
    RemoveIgnoringCase(m_dir, m_marker);
    for (const QString& extension : QStringList{".err", ".log"} + m_outputs) {
        RemoveIgnoringCase(m_dir, m_stem + extension);
        if (extension != QLatin1String(".err") && extension != QLatin1String(".log"))
            partial << m_dir.filePath(m_stem + extension);
    }
    // Armed only after the old files are gone, with the paths the handler is to unlink.
    TInterruptGuard::Arm(ErrorPath(), TInterruptGuard::InterruptMessage(m_engine), partial);

    m_log = std::make_unique<TEngineLog>(Path(".log"));
    m_log->Line(programLine);
    m_log->Line(QStringLiteral("Started: ") + QDateTime::currentDateTime().toString(Qt::ISODate));
    m_log->Line(QStringLiteral("Input file: ") + inputInfo.absoluteFilePath());

    const std::optional<QByteArray> content = ReadFileBytes(inputInfo.absoluteFilePath());
    if (!content) {
        const QString text = Format("input file %s cannot be read", {inputInfo.fileName()});
        m_log->Line(QStringLiteral("ERROR: ") + text);
        try {
            // Minimum 0, because the controls are not read yet; a write failure is ignored and the
            // exit code stays 2.
            WriteBytesFile(ErrorPath(), ErrorReport(m_engine, {text}, 0));
        } catch (const EKaldaError&) {
        }
        return 2;
    }
    m_input.Parse(*content, keys);
    m_log->Line(Format("Read %d lines: %d parameter lines and %d tables",
                       {m_input.LineCount(), int(m_input.Parameters().size()), int(m_input.Tables().size())}));
    // The controls are read only after parsing, with the parsed input passed along.
    m_controls = ReadStandInControls(m_prefix, m_stem, &m_input);
    return std::nullopt;
}
