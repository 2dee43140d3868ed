/*
 * Shows one text file in a modal window. ShowFile builds the dialog on the stack, LoadFile looks
 * up the file's letter case and hands it to the text view, and exec blocks until the user closes
 * the window. A file that cannot be found or loaded is reported through the user interface, and
 * the viewer still opens.
 */
#include "TfrmFileView.h"

#include "DialogButtons.h"
#include "FileHelpers.h"
#include "Format.h"
#include "UserInterface.h"
#include "connection/TConnectSequence.h"

#include <QFileInfo>
#include <QVBoxLayout>

TfrmFileView::TfrmFileView(IUserInterface& ui, QWidget* parent) : QDialog(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("frmFileView"));
    setWindowTitle(Format("%s - File Viewer", {ProductVersionText()}));
    auto* layout = new QVBoxLayout(this);
    m_text = new TFileTextView(ui, this);
    m_text->setObjectName(QStringLiteral("memFile"));
    layout->addWidget(m_text, 1);
    m_close = AddCloseButton(*this, *layout, QStringLiteral("&Close"));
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
    // A name with no case-insensitive match and a file the view refuses to load both lead to the
    // same warning, which quotes the path as it was asked for.
    if (found.isEmpty() || !m_text->LoadFile(found)) {
        m_ui.ShowWarning(QStringLiteral("File: \"") + fullName + QStringLiteral("\" not found"));
        return false;
    }
    setWindowTitle(QStringLiteral("File view of: ") + found);
    return true;
}
