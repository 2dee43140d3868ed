#pragma once
#include <QString>

// The file in `folder` whose name equals `name` ignoring letter case; the exact
// name wins when several match. Empty text when there is none.
QString FindFileIgnoringCase(const QString& folder, const QString& name);

// The whole file as text (UTF-8). Raises EInOutError when it cannot be read.
QString ReadTextFileWhole(const QString& path);

// Writes the text (UTF-8) in one go, replacing the file. Raises EInOutError.
void WriteTextFile(const QString& path, const QString& text);

// The suite's private temporary folder for this user: TMPDIR, TMP, TEMP or the
// system default, plus a per-user subfolder created with mode 0700.
QString PrivateTempDir();
