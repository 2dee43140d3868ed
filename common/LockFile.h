#pragma once
// An exclusive lock held on a file with flock() for as long as it is wanted. The
// kernel drops the lock when the holder dies, so a file left behind by a crashed
// process is simply taken over; a refused caller never touches the holder's file.
//
// flock, not fcntl: fcntl locks belong to the process (a second open in the same
// process would succeed) and closing any descriptor of the file drops them.
#include <QString>

class TLockFile {
public:
    explicit TLockFile(QString path) : m_path(std::move(path)) {}
    // Lets go quietly.
    ~TLockFile();
    TLockFile(const TLockFile&) = delete;
    TLockFile& operator=(const TLockFile&) = delete;

    const QString& Path() const { return m_path; }
    bool Locked() const { return m_fd >= 0; }

    // Takes the lock. False when another holder has it (`error` 0) or the file
    // cannot be used (`error` the errno value).
    bool TryLock(int* error = nullptr);
    // Removes the file while still holding the lock, then lets go; false when
    // closing the file failed.
    bool Unlock();

private:
    QString m_path;
    int m_fd = -1;
};
