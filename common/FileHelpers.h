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
