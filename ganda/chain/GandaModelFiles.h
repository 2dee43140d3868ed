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
