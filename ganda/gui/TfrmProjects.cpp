/*
 * Project picker and editor. A DacGrid is filled by a TDACGUIConnector over the m_projects list,
 * edit fields sit below it, and the navigator's actions go to the connector. Load opens the list
 * and starts the connector once, on first show or in PositionOn. Reload stops the connector,
 * reopens the list and restarts it on a given project ID. Interchange moves data between the
 * selected project and the fields in both directions. Open, Cancel and a double-click go through
 * accept or reject, which close the dialog only when SavePending returns true.
 */
#include "TfrmProjects.h"

#include "DacGrid.h"
#include "Format.h"
#include "GandaCaptions.h"
#include "GandaWindowParts.h"
#include "TDACGUIConnector.h"
#include "TGandaServices.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using P = ProjectsTable;

namespace {

// The setter loop starts at pcID and PopulateGridRow sets no cell for pcItemID, so that column
// gets neither a title nor a width here.
enum TProjectColumn { pcItemID, pcID, pcCaption, pcDescription, pcCreationDate, pcModificationDate, pcCount };

struct TColumnDef {
    const char* title;
    int width;
};
// Indexed by TProjectColumn; the first entry is never read.
const TColumnDef kProjectColumns[pcCount] = {
    {"", 1}, {"ID", 40}, {"Caption", 120}, {"Description", 150}, {"CreationDate", 105}, {"ModificationDate", 105}};

} // namespace

TfrmProjects::TfrmProjects(IUserInterface& ui, const QString& projectsDirectory, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_projectsDirectory(projectsDirectory)
{
    setObjectName(QStringLiteral("frmProjects"));
    m_connector = new TDACGUIConnector(QStringLiteral("item of Projects"), ui, this);
    grdProjects = new DacGrid(this);
    grdProjects->setObjectName(QStringLiteral("grdProjects"));
    edtCaption = new QLineEdit(this);
    edtCaption->setObjectName(QStringLiteral("edtCaption"));
    new TCaptionKeyFilter(edtCaption, ui);
    edtDescription = new QLineEdit(this);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    dtpCreationDate = GandaDateField(this, "dtpCreationDate");
    dtpModificationDate = GandaDateField(this, "dtpModificationDate");
    memComment = new QPlainTextEdit(this);
    memComment->setObjectName(QStringLiteral("memComment"));
    memComment->setMaximumHeight(70);
    btnOpen = new QPushButton(QStringLiteral("Open"), this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancelProjects"));
    navigator = new TNavigator(*m_connector, ui, this);

    auto* edits = new QGroupBox(QStringLiteral("Project"), this);
    auto* form = new QFormLayout(edits);
    form->addRow(QStringLiteral("Caption:"), edtCaption);
    form->addRow(QStringLiteral("Description:"), edtDescription);
    form->addRow(QStringLiteral("Creation date:"), dtpCreationDate);
    form->addRow(QStringLiteral("Modification date:"), dtpModificationDate);
    form->addRow(QStringLiteral("Comment:"), memComment);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdProjects, 1);
    layout->addWidget(navigator);
    layout->addWidget(edits);
    layout->addLayout(buttons);
    resize(640, 520);

    m_connector->SetGrid(grdProjects);
    m_connector->SetObjectList(&m_projects);
    m_connector->SetInitGridSetter([this] {
        grdProjects->SetColCount(pcCount);
        for (int c = pcID; c < pcCount; ++c) {
            // Row 0 carries the column titles, so the data rows start at 1.
            grdProjects->SetCells(c, 0, QString::fromLatin1(kProjectColumns[c].title));
            grdProjects->SetColWidth(c, kProjectColumns[c].width);
        }
    });
    m_connector->SetPopulateGridRow([this](int row, TDACDatabaseClassItem* item) {
        auto* project = static_cast<TdciProjects*>(item);
        grdProjects->SetCells(pcID, row, project->ItemID());
        grdProjects->SetCells(pcCaption, row, project->get<P::Caption>());
        grdProjects->SetCells(pcDescription, row, project->get<P::Description>());
        grdProjects->SetCells(pcCreationDate, row, GandaDateText(project->get<P::CreationDate>()));
        grdProjects->SetCells(pcModificationDate, row, GandaDateTimeText(project->get<P::ModificationDate>()));
        // Locked projects show the lock icon beside their caption; others get an empty icon.
        grdProjects->SetCellIcon(pcCaption, row, project->IsLocked() ? DacGrid::LockIcon() : QIcon());
    });
    m_connector->SetObjectControlsInterchange(
        [this](int direction, TDACDatabaseClassItem* item) { Interchange(direction, item); });
    for (QWidget* control : {static_cast<QWidget*>(edtCaption), static_cast<QWidget*>(edtDescription),
                             static_cast<QWidget*>(memComment)})
        m_connector->AttachControl(control);

    navigator->SetAction(TNavigator::naInsert, [this] {
        m_connector->InsertRow();
        // The new row is edited starting from its caption.
        edtCaption->setFocus();
    });
    navigator->SetAction(TNavigator::naSave, [this] { m_connector->SaveSelectedRow(false); });
    navigator->SetAction(TNavigator::naCancel, [this] { m_connector->CancelChangesSelectedRow(false); });
    navigator->SetAction(TNavigator::naFirst, [this] { m_connector->GotoFirstRow(); });
    navigator->SetAction(TNavigator::naLast, [this] { m_connector->GotoLastRow(); });
    navigator->SetAction(TNavigator::naCopy, [this] { CopyProject(); });
    navigator->SetAction(TNavigator::naDelete, [this] { DeleteProject(); });
    connect(btnOpen, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdProjects, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
}

TfrmProjects::~TfrmProjects()
{
    // The connector is stopped while m_projects still exists, because members are destroyed only
    // after this body runs.
    m_connector->Stop();
    // Unsaved changes of a window being destroyed are dropped with its list.
}

void TfrmProjects::Load()
{
    // The guard makes Load run once, whichever of showEvent or PositionOn calls it first.
    if (m_activated)
        return;
    m_activated = true;
    setWindowTitle(Format(QStringLiteral("%s - Projects"), {GandaApplicationTitle()}));
    m_projects.Open();
    m_connector->Start();
}

void TfrmProjects::Reload(QString projectID)
{
    // Stop comes before Open, so the connector is not running while the list is refilled. It then
    // starts again with projectID, the project to be shown.
    m_connector->Stop();
    m_projects.Open();
    m_connector->Start(projectID);
}

void TfrmProjects::PositionOn(QString projectID)
{
    Load();
    // The remembered project may be gone: then simply the first, without a word.
    if (!projectID.isEmpty() && !m_projects.LocateByItemID(projectID, false)) {
        m_connector->GotoFirstRow();
        return;
    }
    m_connector->SelectRowFromItemID(projectID);
}

TdciProjects* TfrmProjects::CurrentProject() const
{
    if (!m_activated)
        return nullptr;
    auto* project = static_cast<TdciProjects*>(m_connector->SelectedObject());
    // A project that was inserted and never saved is not returned, and nothing is returned before
    // Load.
    return project && project->ItemState() != isInserted ? project : nullptr;
}

void TfrmProjects::showEvent(QShowEvent* event)
{
    GandaGuarded(m_ui, [this] { Load(); });
    QDialog::showEvent(event);
}

void TfrmProjects::Interchange(int direction, TDACDatabaseClassItem* item)
{
    auto* project = static_cast<TdciProjects*>(item);
    // With no project, the fields are emptied and made read-only, and both dates show the current
    // time. The other direction writes the fields into project.
    if (direction == icObjectToControls) {
        const bool editable = project && project->CanEdit();
        m_connector->SetTEdit(edtCaption, project ? project->get<P::Caption>() : QString(), editable);
        MarkStoredCaption(edtCaption, edtCaption->text());
        m_connector->SetTEdit(edtDescription, project ? project->get<P::Description>() : QString(), editable);
        m_connector->SetTEdit(memComment, project ? project->get<P::Comment>() : QString(), editable);
        const QDateTime now = QDateTime::currentDateTime();
        dtpCreationDate->setDateTime(project ? project->get<P::CreationDate>() : now);
        dtpModificationDate->setDateTime(project ? project->get<P::ModificationDate>() : now);
        return;
    }
    // The caption names files: the whole of it is checked at every change.
    TakeCaption(*project, edtCaption->text());
    project->set<P::Description>(edtDescription->text());
    project->set<P::Comment>(memComment->toPlainText());
    // The modification date is refreshed at every write-back, even when nothing in the fields
    // changed.
    project->UpdateModificationDate();
}

bool TfrmProjects::SavePending() { return m_connector->SaveSelectedRow(true); }

void TfrmProjects::CopyProject()
{
    // Pending changes are saved first, and a refusal stops the copy, so the copy is made from the
    // stored state.
    if (!SavePending())
        return;
    auto* project = static_cast<TdciProjects*>(m_connector->SelectedObject());
    if (!project)
        return;
    // A project captioned "Field" is copied as "Field_copy", and the reload selects the copy.
    TdciProjects* copy = project->Copy(project->get<P::Caption>() + QStringLiteral("_copy"));
    Reload(copy->ItemID());
}

void TfrmProjects::DeleteProject()
{
    auto* project = static_cast<TdciProjects*>(m_connector->SelectedObject());
    if (!project)
        return;
    // A new row that was never saved is simply cancelled, with no question.
    if (project->ItemState() == isInserted) {
        m_connector->CancelChangesSelectedRow(false);
        return;
    }
    project->CheckDelete();
    // The question counts the assessments that go with the project.
    const QString question = DeleteDependentsQuestion(project->AssessmentCount(), QStringLiteral("Assessments"));
    if (m_ui.Message(TMsgKind::Confirmation, question, TButtons::OKCancel) != TAnswer::OK)
        return;
    // The next selection is the row below, or else the row above. With data in rows 1 to 3
    // (RowCount 4), deleting row 3 picks row 2. Deleting the only row (row 1) leaves next empty,
    // because row 0 holds the titles.
    const int row = grdProjects->Row();
    QString next;
    if (row + 1 < grdProjects->RowCount())
        next = m_connector->ItemIDOfRowIndex(row + 1);
    else if (row > 1)
        next = m_connector->ItemIDOfRowIndex(row - 1);
    // The list is placed on this project before it is deleted together with its directory under
    // m_projectsDirectory.
    m_projects.LocateByItemID(project->ItemID(), true);
    m_projects.DeleteWithDirectory(m_projectsDirectory);
    Reload(next);
}

void TfrmProjects::accept()
{
    // The dialog closes only when SavePending returns true; otherwise it stays open with the
    // editor as it is.
    if (GandaGuardedAnswer(m_ui, [this] { return SavePending(); }))
        QDialog::accept();
}

void TfrmProjects::reject()
{
    if (GandaGuardedAnswer(m_ui, [this] { return SavePending(); }))
        QDialog::reject();
}
