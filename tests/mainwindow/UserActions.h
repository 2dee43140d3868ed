#pragma once
// What the window tests do as a user: find a named control and click it.
#include <QApplication>
#include <QObject>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

template <class T>
T* Child(QObject* parent, const char* name)
{
    T* child = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// In the middle of the control (or at `at`), with the events it sets off handled
// before the next step.
inline void Click(QWidget* widget, const QPoint& at = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, modifiers, at.isNull() ? widget->rect().center() : at);
    QApplication::processEvents();
}
