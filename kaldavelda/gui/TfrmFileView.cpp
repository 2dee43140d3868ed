#include "TfrmFileView.h"

#include "FileHelpers.h"
#include "Format.h"
#include "UserInterface.h"
#include "connection/TConnectSequence.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFileView::TfrmFileView(IUserInterface& ui, QWidget* parent) : QDialog(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("frmFileView"));
    setWindowTitle(Format("%s - File Viewer", {ProductVersionText()}));
    auto* layout = new QVBoxLayout(this);
    m_text = new TFileTextView(ui, this);
    m_text->setObjectName(QStringLiteral("memFile"));
    layout->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    resize(900, 640);
}

void TfrmFileView::ShowFile(const QString& fullName, IUserInterface& ui, QWidget* parent)
{
    TfrmFileView viewer(ui, parent);
    viewer.LoadFile(fullName);
    viewer.exec();
}

bool TfrmFileView::LoadFile(const QString& fullName)
{
    const QFileInfo requested(fullName);
    const QString found = FindFileIgnoringCase(requested.absolutePath(), requested.fileName());
    if (found.isEmpty() || !m_text->LoadFile(found)) {
        m_ui.ShowWarning(QStringLiteral("File: \"") + fullName + QStringLiteral("\" not found"));
        return false;
    }
    setWindowTitle(QStringLiteral("File view of: ") + found);
    return true;
}
