#pragma once
// The files of a run in the run directory, all named after the run's decimal ID:
// N.vld (input), N.bot (lower boundary), N.out (detailed output), N.sum (summary),
// N.log and N.err (engine log and error file). Names are matched ignoring letter
// case; the engine and older copies of a run directory are not consistent about it.
#include <QByteArray>
#include <QString>

// "17.vld" for run 17 and extension "vld".
QString RunFileName(int runId, const QString& extension);

// The path of the run's file with this extension, matched ignoring case; empty
// text when there is none.
QString FindRunFile(const QString& runDirectory, int runId, const QString& extension);

// Deletes the output, summary and log files (every case variant) before a calculation.
// The error file stays: it decides the next outcome unless the engine replaces it.
// Raises EInOutError when the run directory is unusable or a file cannot be removed.
void DeleteRunOutput(const QString& runDirectory, int runId);

// Deletes every file named N.<anything> (ignoring case; "17.out" is not a file of
// run 1) and returns how many there were. Refuses a run directory that is not an
// existing absolute path.
int DeleteRunFiles(const QString& runDirectory, int runId);

bool HasSummary(const QString& runDirectory, int runId);
bool HasDetailed(const QString& runDirectory, int runId);
bool HasLog(const QString& runDirectory, int runId);
bool HasError(const QString& runDirectory, int runId);
// True when N.sum holds the project-summary marker line.
bool HasReport(const QString& runDirectory, int runId);
// The same test on a summary file given by path.
bool SummaryHasReport(const QString& summaryPath);

// Lines as the error-file rule counts them: every CR, LF or CR LF ends a line, and
// an unterminated last line counts as well.
int CountLines(const QByteArray& content);

// The error file as one text for the run's error column: line breaks as CR LF and
// every character above code 127 removed. Raises EInOutError when unreadable.
QString ReadErrorText(const QString& path);

// Raises EInOutError unless `runDirectory` is an absolute path of an existing folder.
void CheckRunDirectory(const QString& runDirectory);
// CheckRunDirectory, and before files are written there: refuses a folder where
// another user could plant files or links (see CheckFolderNotShared).
void CheckRunDirectoryForWriting(const QString& runDirectory);

// A run submitted to the cluster keeps N.slurm, holding its task ("12_3"), until it
// is collected.
QString ClusterTicketFileName(int runId);
// The run's task on the cluster, or empty text when it is not there.
QString ClusterTicketOf(const QString& runDirectory, int runId);
// Refuses a run still on the cluster: its task may yet write the run's files, and
// collecting it would overwrite whatever was recorded here meanwhile.
void CheckNotOnCluster(const QString& runDirectory, int runId);
