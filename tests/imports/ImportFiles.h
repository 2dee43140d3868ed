#pragma once
// Import files written by the tests.
#include "TestSupport.h"

#include <QFile>

// Writes `content` to `name` in the scratch folder and returns the file's path.
inline QString WriteImportFile(const TScratch& scratch, const QString& name, const QByteArray& content)
{
    QFile file(scratch.Path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return file.fileName();
}
