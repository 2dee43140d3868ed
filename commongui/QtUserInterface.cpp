#include "QtUserInterface.h"

#include "TerminationSignals.h"

#include <cstdio>

#include <QApplication>
#include <QGuiApplication>
#include <QFileDialog>
#include <QMessageBox>

bool HasInteractiveDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

TAnswer TQtUserInterface::Message(TMsgKind kind, const QString& text, TButtons buttons)
{
    // Stored texts separate lines with a bare carriage return; show them as lines.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (TTerminationSignals::Requested()) {
        // The desktop is ending us (logout, kill): nobody is there to answer, and a
        // box would keep the process alive. Each question takes its default button.
        const TAnswer answer = DefaultAnswer(buttons);
        std::fprintf(stderr, "%s\n", ConsoleLine(kind, text, buttons, answer).toUtf8().constData());
        return answer;
    }
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title = QApplication::applicationName();
    switch (kind) {
    case TMsgKind::Error: icon = QMessageBox::Critical; title = QStringLiteral("Error"); break;
    case TMsgKind::Warning: icon = QMessageBox::Warning; title = QStringLiteral("Warning"); break;
    case TMsgKind::Information: icon = QMessageBox::Information; title = QStringLiteral("Information"); break;
    case TMsgKind::Confirmation: icon = QMessageBox::Question; title = QStringLiteral("Confirm"); break;
    }
    QMessageBox::StandardButtons std;
    switch (buttons) {
    case TButtons::OK: std = QMessageBox::Ok; break;
    case TButtons::OKCancel: std = QMessageBox::Ok | QMessageBox::Cancel; break;
    case TButtons::YesNo: std = QMessageBox::Yes | QMessageBox::No; break;
    case TButtons::YesNoCancel: std = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox box(icon, title, shown, std, m_parent);
    switch (box.exec()) {
    case QMessageBox::Yes: return TAnswer::Yes;
    case QMessageBox::No: return TAnswer::No;
    case QMessageBox::Cancel: return TAnswer::Cancel;
    default: return buttons == TButtons::YesNo ? TAnswer::No : TAnswer::OK;
    }
}

QString TQtUserInterface::OpenFileName(const QString& title, const QString& directory, const QString& filter)
{
    return QFileDialog::getOpenFileName(m_parent, title, directory, filter);
}

QString TQtUserInterface::SaveFileName(const QString& title, const QString& directory, const QString& filter)
{
    return QFileDialog::getSaveFileName(m_parent, title, directory, filter);
}

QString TQtUserInterface::DirectoryName(const QString& title, const QString& directory)
{
    return QFileDialog::getExistingDirectory(m_parent, title, directory);
}

void TQtUserInterface::BeginBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void TQtUserInterface::EndBusy() { QApplication::restoreOverrideCursor(); }

void TQtUserInterface::ProcessEvents() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
