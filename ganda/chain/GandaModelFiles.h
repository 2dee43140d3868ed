/*
 * Builds the engines' folder and file paths by plain string joining with '/', with no check that
 * the parts exist or are valid names.
 */
#pragma once
// The names of the engines' folders and files inside an assessment's folder:
// <assessment folder>/<model folder>/<assessment ID><extension>.
#include <QString>

inline const QString kVeldaModelName = QStringLiteral("VELDA");
inline const QString kZolvarModelName = QStringLiteral("ZOLVAR");
inline const QString kVeldaInputExtension = QStringLiteral(".vld");
inline const QString kZolvarInputExtension = QStringLiteral(".zvr");
inline const QString kSummaryExtension = QStringLiteral(".sum");
inline const QString kErrorExtension = QStringLiteral(".err");

inline QString GandaModelDirectory(const QString& assessmentDirectory, const QString& model)
{
    return assessmentDirectory + QLatin1Char('/') + model;
}

inline QString GandaModelFile(const QString& assessmentDirectory, const QString& model, qint32 assessmentId,
                              const QString& extension)
{
    // The assessment ID is written in decimal and the extension keeps its dot: ("/a",
    // kVeldaModelName, 12, kSummaryExtension) gives "/a/VELDA/12.sum".
    return GandaModelDirectory(assessmentDirectory, model) + QLatin1Char('/') + QString::number(assessmentId)
           + extension;
}
