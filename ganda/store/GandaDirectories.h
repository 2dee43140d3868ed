#pragma once
// The working folders of projects and assessments below the projects directory,
// and their removal. A removal never leaves the projects directory: every folder
// removed with its content is built from integer IDs and checked to lie strictly
// inside it, so an empty or stray path can never take the current directory or a
// user's files with it.
#include <QString>

// `projectsDirectory` + project ID, and + "/" + assessment ID.
QString ProjectDirectory(const QString& projectsDirectory, qint32 projectId);
QString AssessmentDirectory(const QString& projectsDirectory, qint32 projectId, qint32 assessmentId);

// Raises EInOutError unless `directory` lies strictly inside `projectsDirectory`
// (both made absolute and clean; an empty one of either is refused).
void CheckInsideProjectsDirectory(const QString& projectsDirectory, const QString& directory);

// Removes `directory` with all its content after that check; a symbolic link is
// removed itself, never what it points to. A missing directory is nothing to do.
// Raises EInOutError when the check or the removal fails.
void RemoveDirectoryInside(const QString& projectsDirectory, const QString& directory);
