/*
 * Builds the window that archives one run. It holds a folder-only tree of the file system, an edit
 * box with the chosen directory, a read-only log and the buttons. Choosing a folder in the tree
 * copies its path into the edit box. The Archive button passes the edited text, not the tree's
 * selection, to TRunArchive::Archive and appends each line it reports to the log. In the archive's
 * second callback, the Cancel button becomes Close and the tree and edit box move to the run's
 * archive directory. The window starts at the user's home directory.
 */
#include "TfrmArchiveRun.h"

#include "Format.h"
#include "HelpGuide.h"
#include "UserInterface.h"
#include "connection/TConnectSequence.h"
#include "operations/TRunArchive.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TfrmArchiveRun::TfrmArchiveRun(TRunArchive& archive, qint32 runId, IUserInterface& ui, TErrorHandler errorHandler,
                               QWidget* parent)
    : QDialog(parent), m_archive(archive), m_runId(runId), m_ui(ui), m_errorHandler(std::move(errorHandler))
{
    setObjectName(QStringLiteral("frmArchiveRun"));
    setWindowTitle(Format("%s - Archive Run: %d", {ProductNameText(), runId}));
    resize(640, 520);
    auto* layout = new QVBoxLayout(this);

    m_folders = new QFileSystemModel(this);
    // Only directories are listed, without the "." and ".." entries.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QDir::rootPath());
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("tvDirectories"));
    m_tree->setModel(m_folders);
    // Only the name column stays visible.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();
    // Every change of the current folder, whether made by the user or by SetDirectory, writes its
    // path with native separators; an invalid index leaves the text as it is.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (index.isValid())
            m_directory->setText(QDir::toNativeSeparators(m_folders->filePath(index)));
    });
    layout->addWidget(m_tree, 2);

    m_directory = new QLineEdit(this);
    m_directory->setObjectName(QStringLiteral("edtDirectory"));
    auto* directoryLabel = new QLabel(QStringLiteral("Archive directory:"), this);
    directoryLabel->setBuddy(m_directory);
    layout->addWidget(directoryLabel);
    layout->addWidget(m_directory);

    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("memLog"));
    m_log->setReadOnly(true);
    layout->addWidget(m_log, 1);

    auto* buttons = new QHBoxLayout;
    auto* archiveButton = new QPushButton(QStringLiteral("&Archive"), this);
    archiveButton->setObjectName(QStringLiteral("btnArchive"));
    archiveButton->setDefault(true);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    m_close = new QPushButton(QStringLiteral("Cancel"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    connect(archiveButton, &QPushButton::clicked, this, [this] { Guard([this] { btnArchiveClick(); }); });
    connect(help, &QPushButton::clicked, this, [this] { Guard([this] { btnHelpClick(); }); });
    // Cancel and Close both just accept the dialog.
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addStretch();
    buttons->addWidget(archiveButton);
    buttons->addWidget(help);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    SetDirectory(QDir::homePath());
}

void TfrmArchiveRun::Guard(const std::function<void()>& work) { GuardedCall(work, m_errorHandler); }

void TfrmArchiveRun::SetDirectory(const QString& directory)
{
    // A path the model cannot find gives an invalid index; then only the edit box is changed.
    const QModelIndex index = m_folders->index(directory);
    if (index.isValid()) {
        m_tree->setCurrentIndex(index);
        m_tree->expand(index);
        m_tree->scrollTo(index);
    }
    m_directory->setText(QDir::toNativeSeparators(directory));
}

void TfrmArchiveRun::btnArchiveClick()
{
    m_log->clear();
    // The text is trimmed and converted to '/' separators before use; whatever is in the box, even
    // nothing, is passed on as it stands.
    const QString chosen = QDir::fromNativeSeparators(m_directory->text().trimmed());
    m_archive.Archive(
        m_runId, chosen, [this](const QString& line) { m_log->appendPlainText(line); },
        [this, chosen] {
            m_close->setText(QStringLiteral("Close"));
            // The cleaned archive directory for this run and chosen folder becomes the new current
            // directory, so the user sees where the copy went.
            SetDirectory(QDir::cleanPath(m_archive.ArchiveDirectory(m_runId, chosen)));
        });
}

void TfrmArchiveRun::btnHelpClick()
{
    ShowHelp(this);
}
