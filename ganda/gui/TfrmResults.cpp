/*
 * Shows one assessment's files in two tabbed text pages, one per engine, each loading that
 * engine's file of the chosen kind. A page whose file cannot be loaded shows a message naming the
 * engine's model folder instead. The mode indexes a table of extensions and messages, and the
 * constructor checks it, so later lookups need no check. The pages are filled when the window is
 * shown, not when it is built, and the loading runs under GandaGuarded with the user interface.
 */
#include "TfrmResults.h"

#include "DialogButtons.h"
#include "Errors.h"
#include "Format.h"
#include "GandaModelFiles.h"
#include "GandaWindowParts.h"
#include "TFileTextView.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One row per mode: the file extension for each engine and the message shown when a file is
// missing, whose %s becomes the engine's model folder.
struct TResultsFiles {
    const QString& veldaExtension;
    const QString& zolvarExtension;
    const char* missing;
};

// Indexed by TResultsMode.
const TResultsFiles kResultsFiles[] = {
    {kVeldaInputExtension, kZolvarInputExtension, "No inputfiles found. (%s)"},
    {kSummaryExtension, kSummaryExtension, "No results found. (%s)"},
    {kErrorExtension, kErrorExtension, "No errorfiles found. (%s)"},
};

// Bounds the mode to the table's rows: with three rows, 0 to 2 pass and -1 or 3 fail.
bool KnownMode(int mode) { return mode >= 0 && mode < int(std::size(kResultsFiles)); }

} // namespace

TfrmResults::TfrmResults(IUserInterface& ui, const QString& assessmentDirectory, qint32 assessmentId, int mode,
                         QWidget* parent)
    : QDialog(parent), m_ui(ui), m_assessmentDirectory(assessmentDirectory), m_assessmentId(assessmentId),
      m_mode(mode)
{
    // Checked before any widget is made, so LoadPages can index kResultsFiles with m_mode
    // unchecked.
    if (!KnownMode(mode))
        throw EKaldaError(QStringLiteral("Unknown filetype."));
    setObjectName(QStringLiteral("frmResults"));
    setWindowTitle(QStringLiteral("Results"));
    pgcResults = new QTabWidget(this);
    pgcResults->setObjectName(QStringLiteral("pgcResults"));
    memVelda = new TFileTextView(ui, pgcResults);
    memVelda->setObjectName(QStringLiteral("memVelda"));
    memZolvar = new TFileTextView(ui, pgcResults);
    memZolvar->setObjectName(QStringLiteral("memZolvar"));
    pgcResults->addTab(memVelda, QStringLiteral("Velda"));
    pgcResults->addTab(memZolvar, QStringLiteral("Zolvar"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcResults, 1);
    btnClose = AddCloseButton(*this, *layout, QStringLiteral("Close"));
    resize(900, 640);
}

void TfrmResults::ShowResults(IUserInterface& ui, const QString& assessmentDirectory, qint32 assessmentId, int mode,
                              QWidget* parent)
{
    if (assessmentDirectory.isEmpty())
        return;
    TfrmResults window(ui, assessmentDirectory, assessmentId, mode, parent);
    window.exec();
}

void TfrmResults::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The base class shows the window first, then LoadPages runs under GandaGuarded with the user
    // interface.
    GandaGuarded(m_ui, [this] { LoadPages(); });
}

void TfrmResults::LoadPages()
{
    if (m_assessmentDirectory.isEmpty())
        return;
    // In input mode the two pages look for different extensions; in summary and error mode both
    // use the same one.
    const TResultsFiles& files = kResultsFiles[m_mode];
    const struct {
        TFileTextView* view;
        const QString& model;
        const QString& extension;
    } pages[] = {{memVelda, kVeldaModelName, files.veldaExtension},
                 {memZolvar, kZolvarModelName, files.zolvarExtension}};
    for (const auto& page : pages) {
        // For example, in summary mode the Velda page builds its file name from the directory, the
        // Velda model name, the ID and the summary extension; when LoadFile returns false, the
        // page shows the mode's message with Velda's model directory.
        if (!page.view->LoadFile(GandaModelFile(m_assessmentDirectory, page.model, m_assessmentId, page.extension)))
            page.view->ShowText(Format(files.missing, {GandaModelDirectory(m_assessmentDirectory, page.model)}));
    }
}
