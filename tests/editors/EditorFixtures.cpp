/*
 * Gives editor tests a context whose error handler and child-window runner record into the fixture
 * instead of showing anything to a user, plus helpers that click buttons and type text as the
 * keyboard would.
 */
#include "EditorFixtures.h"

#include "connection/TConnectSequence.h"

#include <QApplication>

TEditorContext EditorTest::Context()
{
    // Each child window is shown so it activates, handed to onChild, closed, and reported as
    // Rejected, so the editor always goes on as if the user had cancelled it.
    return TEditorContext{*dm, ui, [this](const std::exception& e) { errors << QString::fromLocal8Bit(e.what()); },
                          [this](QDialog& child) {
                              children << child.objectName();
                              child.show();
                              if (onChild)
                                  onChild(child);
                              child.close();
                              return int(QDialog::Rejected);
                          }};
}

void EditorTest::Click(QWidget* window, const QString& button)
{
    auto* b = Find<QPushButton>(window, button);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << button << " is disabled";
    QTest::mouseClick(b, Qt::LeftButton);
}

void EditorTest::TypeInto(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // selectAll makes the typed text replace what the edit held; processEvents lets the editor
    // react to the keys before the test checks anything.
    edit->selectAll();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), {});
    QApplication::processEvents();
}

QString EditorTest::Caption(const char* title) const { return ProductVersionText() + " - " + title; }
