#include "WindowFixture.h"

#include "connection/TConnectSequence.h"

TEditorContext WindowTest::Context()
{
    return TEditorContext{*dm, ui,
                          [this](const std::exception& error) {
                              const auto* kalda = dynamic_cast<const EKaldaError*>(&error);
                              errors << (kalda ? kalda->Message() : QString::fromLocal8Bit(error.what()));
                          },
                          [this](QDialog& child) {
                              children << child.objectName();
                              child.show();
                              if (onChild)
                                  onChild(child);
                              child.close();
                              return 0;
                          }};
}

void WindowTest::Position(const QString& table, const QString& column, const QString& code)
{
    OpenAt(table, column, code);
}

void WindowTest::Show(QDialog& window)
{
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
}

void WindowTest::Click(QWidget* window, const QString& button)
{
    auto* b = Find<QAbstractButton>(window, button);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << button << " cannot be clicked";
    QTest::mouseClick(b, Qt::LeftButton);
}

void WindowTest::Type(QWidget* window, const QString& edit, const QString& text)
{
    auto* e = Find<QLineEdit>(window, edit);
    ASSERT_NE(e, nullptr);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

void WindowTest::Choose(QWidget* window, const QString& combo, const QString& text)
{
    auto* c = Find<QComboBox>(window, combo);
    ASSERT_NE(c, nullptr);
    // By the code the entry stands for, else by what it shows.
    int index = c->findData(text, Qt::UserRole, Qt::MatchFixedString);
    if (index < 0)
        index = c->findText(text, Qt::MatchFixedString);
    ASSERT_GE(index, 0) << combo << " offers no " << text;
    c->setCurrentIndex(index);
    emit c->activated(index);
}

bool WindowTest::Shown(QWidget* window, const QString& name)
{
    auto* w = Find<QWidget>(window, name);
    return w && w->isVisible();
}

QString WindowTest::Caption(const char* title) const
{
    return ProductVersionText() + QStringLiteral(" - ") + QLatin1String(title);
}
