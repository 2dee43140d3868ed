/*
 * A base fixture for tests of the editor's windows. SetUp installs the demonstration substances on
 * top of SubstancesTest, and TearDown fails the test if any answer queued on ui was left unused,
 * printing the dialog transcript. The helpers drive widgets through QTest mouse and key events
 * rather than setters, so the windows' own handlers, validators and focus changes run as they do
 * for a user. Child finds widgets by object name, and Click refuses a button that is disabled.
 */
#pragma once
// The editor's windows on a private substances database holding the
// demonstration substances (DEMO forms MET1 in soil, MET1 forms MET2), driven
// with mouse and keys.
#include "SubstancesFixture.h"

#include "DacGrid.h"
#include "KimoDemoSubstances.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

class EditorWindowTest : public SubstancesTest {
protected:
    void SetUp() override
    {
        SubstancesTest::SetUp();
        // Exactly three new substances must be added, or the test stops before it starts.
        ASSERT_EQ(InstallDemoSubstances(), 3);
    }
    void TearDown() override
    {
        // The transcript shows which dialogs came and which queued answers never matched one.
        EXPECT_TRUE(ui.AllConsumed()) << ui.Transcript().join(QLatin1Char('\n'));
        SubstancesTest::TearDown();
    }

    QString Guid(const QString& code)
    {
        return Value(QStringLiteral("SELECT SUBSTANCEGUID FROM SUBSTANCES WHERE SUBSTANCECODE = '%1'").arg(code))
            .toString();
    }

    // Clicks the first cell, scanning row by row, whose text equals the given text.
    static void ClickRowWith(DacGrid& grid, const QString& text)
    {
        // Grid row r is model row r - 1, while columns map one to one. Row 0 and column 0 are
        // skipped.
        for (int row = 1; row < grid.RowCount(); ++row)
            for (int column = 1; column < grid.ColCount(); ++column)
                if (grid.Cells(column, row) == text) {
                    const QRect cell = grid.visualRect(grid.model()->index(row - 1, column));
                    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
                    return;
                }
        // A missing row is a non-fatal failure, and no click happens.
        ADD_FAILURE() << "no row with " << text;
    }
    static void TypeInto(QLineEdit* edit, const QString& text)
    {
        // An ASSERT in a void helper ends only the helper, not the calling test.
        ASSERT_TRUE(edit);
        edit->setFocus();
        // Ctrl+A then Backspace clears the old text by keystrokes, so the typed text replaces it
        // instead of being appended.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    static void Choose(QComboBox* combo, const QString& text)
    {
        ASSERT_TRUE(combo);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text;
        combo->setFocus();
        // Home moves to the first item, then Down steps until the wanted index is current, firing
        // the change handling as the keyboard would.
        QTest::keyClick(combo, Qt::Key_Home);
        while (combo->currentIndex() < index)
            QTest::keyClick(combo, Qt::Key_Down);
    }
    template <class W>
    static W* Child(QWidget* window, const QString& name)
    {
        // findChild searches all descendants by object name. A miss is recorded as a failure and
        // nullptr is returned, so callers must still check it.
        W* widget = window->findChild<W*>(name);
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    static void Click(QWidget* window, const QString& name)
    {
        auto* button = Child<QAbstractButton>(window, name);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled()) << name;
        // Clicks the centre of the button.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
    }

    TTestUserInterface ui;
};
