/*
 * Drives dialogs through named child widgets as a user would: showing waits until the window is
 * exposed, typing ends with Tab, choosing emits activated, and a missing widget or combo entry
 * fails the test.
 */
#include "WindowFixture.h"

void WindowTest::Show(QDialog& window)
{
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
}

void WindowTest::Type(QWidget* window, const QString& edit, const QString& text)
{
    auto* e = Find<QLineEdit>(window, edit);
    ASSERT_NE(e, nullptr);
    TypeInto(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

void WindowTest::Choose(QWidget* window, const QString& combo, const QString& text)
{
    auto* c = Find<QComboBox>(window, combo);
    ASSERT_NE(c, nullptr);
    int index = c->findData(text, Qt::UserRole, Qt::MatchFixedString);
    if (index < 0)
        index = c->findText(text, Qt::MatchFixedString);
    ASSERT_GE(index, 0) << combo << " offers no " << text;
    c->setCurrentIndex(index);
    // setCurrentIndex alone never emits activated, so handlers connected to that signal would not
    // run without this line.
    emit c->activated(index);
}

bool WindowTest::Shown(QWidget* window, const QString& name)
{
    auto* w = Find<QWidget>(window, name);
    return w && w->isVisible();
}
