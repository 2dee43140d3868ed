#pragma once
// The crop, substance and scheme editors on a copy of the demonstration database,
// driven through their controls. Child windows are shown (so that they activate),
// handed to the test while open, and closed as the user would.
#include "DataModuleFixtures.h"

#include "editors/EditorWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

class WindowTest : public DataModuleTest {
protected:
    TEditorContext Context();
    // Puts the shared table on a record, as the main window does before opening an editor.
    void Position(const QString& table, const QString& column, const QString& code);
    // Shows a window and lets it activate.
    void Show(QDialog& window);

    template <class W>
    W* Find(QWidget* window, const QString& name)
    {
        W* w = window->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << "no control " << name;
        return w;
    }
    void Click(QWidget* window, const QString& button);
    // Types into a line edit as the keyboard does and leaves it with Tab.
    void Type(QWidget* window, const QString& edit, const QString& text);
    // Chooses an entry of a combo box (by its code or its text) as a mouse does.
    void Choose(QWidget* window, const QString& combo, const QString& text);
    bool Shown(QWidget* window, const QString& name);
    QString Caption(const char* title) const;

    QStringList errors;   // what reached the program's error handler
    QStringList children; // objectNames of the child windows opened
    std::function<void(QDialog&)> onChild;
};
