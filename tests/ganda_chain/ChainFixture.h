#pragma once
// Ganda's chain on a scratch installation: the model manager with engines that
// the test writes as sh scripts into a models folder whose path needs quoting,
// models whose inputs are one-line files (Velda names its scenario "Scen"), and a
// plug-in answering from memory that knows one clean substance.
#include "GandaStoreFixture.h"
#include "MemoryKIMOClient.h"

#include <QStringList>

class TModelManager;

inline const QString kCleanGuid = QStringLiteral("{11111111-2222-3333-4444-555555555555}");

class GandaChainTest : public GandaStoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TModelManager& Manager() const;
    // Replaces the manager's models by ones that write one-line inputs.
    void UseTestModels();

    QString ModelsDir() const { return scratch.Path(QStringLiteral("engines 'n' $HOME")); }
    // An executable sh script `name` in the models folder.
    void WriteEngine(const QString& name, const QString& body) const;
    // Engines that succeed: Velda leaves a summary block, the hand-over file, the
    // scenario's hydrology files and its marker; Zolvar needs the hand-over file
    // next to its input and leaves a summary block and its marker.
    static QString VeldaSuccess();
    static QString ZolvarSuccess();

    // A project with `count` assessments of the clean substance, all selected.
    TStoredProject MakeProject(int count, const QString& caption = QStringLiteral("P"));
    bool RunProject(qint32 projectId);
    // A column of a stored assessment, as text.
    QString Column(qint32 assessmentId, const QString& column) const;
    void SetColumn(qint32 assessmentId, const QString& column, const QString& sqlValue) const;
    // Every file below `folder`, relative to it, sorted.
    static QStringList Tree(const QString& folder);
    QString ProjectsDir() const;

    TTestUserInterface ui;
    TMemoryKIMOClient kimo;
};

// The report a successful run of both test engines leaves.
QString SuccessReport();
