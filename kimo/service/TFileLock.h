#pragma once
// The single-instance guard of the substances database: a lock file next to the
// database, held with flock() for as long as the plug-in runs. The kernel drops
// the lock when the holder dies, so a file left behind by a crashed process is
// simply taken over; a refused second instance never touches the holder's file.
#include "LockFile.h"
#include "Singleton.h"

#include <QString>

class TFileLock : public TSingleton<TFileLock> {
    friend class TSingleton<TFileLock>;

public:
    static QString ClassName() { return QStringLiteral("TFileLock"); }
    static bool IsCreated() { return SingletonExists(); }
    ~TFileLock() override;

    // The lock-file path of a database: its last suffix replaced by ".lck"
    // (appended when it has none).
    static QString LockPathFor(const QString& databasePath);

    const QString& Path() const { return m_path; }
    bool Locked() const { return m_file.Locked(); }
    // Why the last Lock failed when no other process holds the lock (the file
    // cannot be made or opened); empty when another process holds it.
    const QString& Failure() const { return m_failure; }

    // Takes the lock; false when another process holds it or the file cannot be
    // opened. A non-empty `message` is shown as an error when it fails.
    bool Lock(const QString& message = {});
    // Removes the lock file while still holding the lock, then lets go.
    void Unlock();

private:
    explicit TFileLock(const QString& path);

    QString m_path;
    TLockFile m_file;
    QString m_failure;
};
