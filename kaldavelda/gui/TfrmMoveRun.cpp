/*
 * Shows a run's id and name read-only beside a list of target projects, and moves the run with
 * TRunOperations::MoveRun when "Move" is pressed. The list is filled on the first show.
 * m_projectIds holds the project id of each list item at the same index. Cancel, Escape (reject)
 * and the title-bar close all pass through MayCloseWithoutMoving, which asks only when a project
 * other than the run's own is selected. m_closing marks a close that has already been decided, so
 * the overrides let it through without asking a second time.
 */
#include "TfrmMoveRun.h"

#include "Format.h"
#include "UserInterface.h"
#include "connection/TConnectSequence.h"
#include "operations/TRunOperations.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TfrmMoveRun::TfrmMoveRun(TRunOperations& operations, IUserInterface& ui, qint32 runId, const QString& runName,
                         qint32 currentProject, TErrorHandler errorHandler, QWidget* parent)
    : QDialog(parent), m_operations(operations), m_ui(ui), m_runId(runId), m_currentProject(currentProject),
      m_errorHandler(std::move(errorHandler))
{
    setObjectName(QStringLiteral("frmMoveRun"));
    setWindowTitle(Format("%s - Move Run to Other Project", {ProductNameText()}));
    auto* form = new QFormLayout(this);
    // Adds one labelled, read-only line edit row to the form.
    auto shown = [&](const char* name, const char* caption, const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        form->addRow(QLatin1String(caption), edit);
    };
    shown("edtRunID", "RunID:", Format("%d", {runId}));
    shown("edtName", "Name:", runName);
    m_projects = new QComboBox(this);
    m_projects->setObjectName(QStringLiteral("cbProjects"));
    form->addRow(QStringLiteral("Move to project:"), m_projects);

    auto* buttons = new QHBoxLayout;
    auto* move = new QPushButton(QStringLiteral("&Move"), this);
    move->setObjectName(QStringLiteral("btnMove"));
    move->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // The click is not wrapped here because btnMoveClick guards the move itself. It must then
    // close even when the move fails.
    connect(move, &QPushButton::clicked, this, [this] { btnMoveClick(); });
    // Wrapped because the confirmation question in btnCancelClick can throw, and the error then
    // goes to m_errorHandler.
    connect(cancel, &QPushButton::clicked, this, [this] { GuardedCall([this] { btnCancelClick(); }, m_errorHandler); });
    buttons->addStretch();
    buttons->addWidget(move);
    buttons->addWidget(cancel);
    form->addRow(buttons);
}

void TfrmMoveRun::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The list is filled only while it is empty, so showing the window again keeps the user's
    // choice. When MoveTargets returns nothing, the list stays empty, and each later show tries
    // again and repeats the error.
    if (m_projects->count() == 0)
        GuardedCall([this] { FormActivate(); }, m_errorHandler);
}

void TfrmMoveRun::FormActivate()
{
    // Both are cleared together so that item i of the combo keeps matching m_projectIds[i].
    m_projects->clear();
    m_projectIds.clear();
    const QList<TProjectChoice> choices = m_operations.MoveTargets();
    if (choices.isEmpty()) {
        m_ui.ShowError(QStringLiteral("No items found for combo box"));
        return;
    }
    for (const TProjectChoice& choice : choices) {
        m_projects->addItem(choice.text);
        m_projectIds << choice.projectId;
    }
    m_projects->setMaxVisibleItems(int(choices.size()));
    // indexOf gives -1 when the run's project is not among the targets. That leaves nothing
    // selected, and ChosenProject then returns 0.
    m_projects->setCurrentIndex(int(m_projectIds.indexOf(m_currentProject)));
}

qint32 TfrmMoveRun::ChosenProject() const
{
    const int index = m_projects->currentIndex();
    // Example: with nothing selected the index is -1, so the result is 0 rather than an
    // out-of-range read.
    return index >= 0 && index < m_projectIds.size() ? m_projectIds[index] : 0;
}

void TfrmMoveRun::btnMoveClick()
{
    // The window closes whatever the move meets; a failure is reported on the way.
    GuardedCall([this] { m_operations.MoveRun(m_runId, ChosenProject()); }, m_errorHandler);
    // The close is marked as decided, so a reject or closeEvent reached while the window closes
    // passes straight through without the question.
    m_closing = true;
    accept();
}

bool TfrmMoveRun::MayCloseWithoutMoving()
{
    // The check short-circuits. Example: the run is in project 3 and 3 is still selected, so the
    // window closes with no question. If 5 is selected, it closes only on "Yes".
    return ChosenProject() == m_currentProject ||
           m_ui.Message(TMsgKind::Confirmation,
                        QStringLiteral("Do you want to cancel moving the run to another project ?"),
                        TButtons::YesNo) == TAnswer::Yes;
}

void TfrmMoveRun::btnCancelClick()
{
    if (!MayCloseWithoutMoving())
        return;
    // Set before the base rejection, so a close event that follows does not ask again.
    m_closing = true;
    QDialog::reject();
}

void TfrmMoveRun::reject()
{
    // A decided close uses the base rejection. Otherwise Escape takes the same path as Cancel,
    // with its question.
    if (m_closing) {
        QDialog::reject();
        return;
    }
    GuardedCall([this] { btnCancelClick(); }, m_errorHandler);
}

void TfrmMoveRun::closeEvent(QCloseEvent* event)
{
    // Closed by the title bar: the same as Cancel, and never a move.
    if (m_closing || result() == QDialog::Accepted) {
        QDialog::closeEvent(event);
        return;
    }
    // This starts as false, so a question that throws keeps the window open instead of closing it
    // unasked.
    bool mayClose = false;
    GuardedCall([&] { mayClose = MayCloseWithoutMoving(); }, m_errorHandler);
    if (!mayClose) {
        event->ignore();
        return;
    }
    // Marked before the base handler runs, so a reject reached from that handler passes without
    // asking again.
    m_closing = true;
    QDialog::closeEvent(event);
}
