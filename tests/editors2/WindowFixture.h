#pragma once
// The crop, substance and scheme editors on a copy of the demonstration database,
// driven through their controls, on the editor tests' fixture.
#include "../editors/EditorFixtures.h"

#include <QComboBox>

class WindowTest : public EditorTest {
protected:
    // Shows a window and lets it activate.
    void Show(QDialog& window);
    // Types into a line edit of `window`, replacing its text, and leaves it with Tab.
    void Type(QWidget* window, const QString& edit, const QString& text);
    // Chooses an entry of a combo box (by its code or its text) as a mouse does.
    void Choose(QWidget* window, const QString& combo, const QString& text);
    bool Shown(QWidget* window, const QString& name);
};
