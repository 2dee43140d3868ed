#pragma once
// Editor windows on a copy of the demonstration database, driven through their
// controls. Child windows are shown (so they activate) and handed to the test
// instead of running modally.
#include "../datamodule/DataModuleFixtures.h"
#include "editors/EditorWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

class EditorTest : public DataModuleTest {
protected:
    TEditorContext Context();

    // A control of `window` by name; fails the test when it is missing.
    template <class W>
    W* Find(QWidget* window, const QString& name)
    {
        W* w = window->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << "no control " << name;
        return w;
    }
    void Click(QWidget* window, const QString& button);
    // Types into a line edit as the keyboard does (the edit gets the focus first).
    void TypeInto(QLineEdit* edit, const QString& text);
    QString Caption(const char* title) const;

    QStringList errors;   // what reached the program's error handler
    QStringList children; // objectNames of the child windows opened
    // What a test does with a child window while it is open (it is closed afterwards).
    std::function<void(QDialog&)> onChild;
};
