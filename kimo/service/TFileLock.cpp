/*
 * Implements the database lock file: the constructor refuses a blank path, Lock records why taking
 * the lock failed, and the destructor releases the lock without letting errors escape. LockPathFor
 * derives the lock-file path from the database path.
 */
#include "TFileLock.h"

#include "KimoConstants.h"
#include "KimoPlugin.h"

#include "Errors.h"
#include "Format.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

TFileLock::TFileLock(const QString& path) : m_path(path), m_file(path)
{
    Check(!m_path.trimmed().isEmpty(),
          Format(QStringLiteral("%s.%s : lock file name cannot be empty"), {ClassName(), "CreateSingleton"}));
}

TFileLock::~TFileLock()
{
    try {
        Unlock();
    } catch (...) {
        // Shutting down goes on whatever the file system says.
    }
}

// Only the file-name part is searched for a dot, so dots in directories do not count. Example:
// /data/kimo.fdb becomes /data/kimo followed by the lock extension. A name whose only dot is its
// first character, such as .kimo, gets the extension appended.
QString TFileLock::LockPathFor(const QString& databasePath)
{
    const QString name = QFileInfo(databasePath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return databasePath + KIMO_LOCK_FILE_EXTENSION;
    return databasePath.left(databasePath.size() - (name.size() - dot)) + KIMO_LOCK_FILE_EXTENSION;
}

bool TFileLock::Lock(const QString& message)
{
    if (Locked())
        return true;
    m_failure.clear();
    // TryLock leaves error at 0 when another process holds the lock, so m_failure stays empty in
    // exactly that case.
    int error = 0;
    // Only "somebody else holds it" is left without a reason of its own.
    if (!m_file.TryLock(&error) && error != 0)
        m_failure = Format(QStringLiteral("%s cannot be started: the lock file %s cannot be used (%s)."),
                           {KIMO_PRODUCT_TITLE, m_path, QString::fromLocal8Bit(std::strerror(error))});
    // The message is shown for either kind of failure; Failure() tells them apart.
    if (!Locked() && !message.isEmpty())
        KimoUserInterface().Message(TMsgKind::Error, message, TButtons::OK);
    return Locked();
}

void TFileLock::Unlock()
{
    if (!Locked())
        return;
    if (!m_file.Unlock())
        throw EInOutError(Format(QStringLiteral("%s.%s : cannot close %s"), {ClassName(), "Unlock", m_path}));
}
