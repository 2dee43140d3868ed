#pragma once
#include <QString>

#include <sys/types.h>

// The file in `folder` whose name equals `name` ignoring letter case; the exact
// name wins when several match. Empty text when there is none.
QString FindFileIgnoringCase(const QString& folder, const QString& name);

// The whole file as text (UTF-8). Raises EInOutError when it cannot be read.
QString ReadTextFileWhole(const QString& path);

// Writes the text (UTF-8) in one go, replacing the file. Raises EInOutError.
void WriteTextFile(const QString& path, const QString& text);

// A file that takes the place of `path` only once it is complete: written beside it
// under a fresh name, then renamed over it. Neither name is ever followed when it is
// a symbolic link (a link planted under the final name is replaced, not written
// through), so a folder others could write into cannot redirect the writing. A
// failure raises EInOutError naming the file and the system's reason (a full disk
// says so) and removes the unfinished file: the old file, or none, stays.
class TReplacingFile {
public:
    explicit TReplacingFile(const QString& path);
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    void Write(const char* data, qsizetype size);
    void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }
    // Puts the file in place. Nothing reaches `path` without this.
    void Commit();

    // For tests of the failure paths: every write then fails with this error number
    // (0: writes work again).
    static void FailWritesWith(int error);

private:
    [[noreturn]] void Fail(const QString& what, int error);

    QString m_path;
    QByteArray m_temporary;
    int m_fd = -1;
};

// Replaces the file's content with `text` (UTF-8) through TReplacingFile.
void ReplaceTextFile(const QString& path, const QString& text);

// Refuses a folder that run files are written into when someone else could plant
// files or links there: one owned by another user, or one that group or others
// may write into without the sticky bit. Raises EInOutError naming the folder.
void CheckFolderNotShared(const QString& path, const QString& what);

// A folder only this user may enter, at a path others can predict (a per-user name
// under a shared folder). Creates it with mode 0700 when missing; an existing one
// must be a real folder (not a symbolic link) owned by this user, and loses any
// access of group and others. Raises EInOutError naming the path otherwise, so a
// folder someone else planted there is never used.
void EnsurePrivateFolder(const QString& path);

// Copies `source` to `target` so that a crash never leaves a half-written target:
// through "<target>.tmp" (replaced, never followed when it is a link), synced,
// given `mode`, renamed, and the folder synced. Returns the system's reason on
// failure (the temporary is removed), an empty text on success.
QString CopyFileDurably(const QString& source, const QString& target, mode_t mode);

// The suite's private temporary folder for this user: TMPDIR, TMP, TEMP or the
// system default, plus a per-user subfolder (see EnsurePrivateFolder).
QString PrivateTempDir();

// Points the embedded database engine at a lock folder of this user's own (below
// the runtime folder) when FIREBIRD_LOCK does not name one: the system default is
// not writable for ordinary users. Leaves the variable alone when the folder cannot
// be made; the engine then names the lock folder it could not use.
void PrepareFirebirdLockFolder();
