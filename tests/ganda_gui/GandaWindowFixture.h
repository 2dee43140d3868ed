#pragma once
// A Ganda installation in a scratch folder with the demonstration: the plug-in's
// database holds the paddy substance, the store the project "Demonstration" (ID 0)
// with its two selected assessments (IDs 0 and 1), and that project is the
// remembered one. The window makes its own connection, as the program does.
#include "GandaStoreFixture.h"

#include <QProcessEnvironment>

#include <memory>

class IShellOpener;
class QAction;
class TfrmAssessments;

class GandaWindowTest : public GandaStoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The assessments window, made and shown (its first activation done).
    TfrmAssessments& OpenWindow();
    void CloseWindow();

    // The environment a Ganda process needs to find this installation.
    QProcessEnvironment ProcessEnvironment() const;
    QString ModelsDir() const;
    QString Column(qint32 assessmentId, const char* column) const;
    // The window's menu item with this text (a failure when there is none).
    QAction* MenuItem(const QString& text) const;

    TTestUserInterface ui;
    // Where the window opens its reports (not owned); null: the desktop.
    IShellOpener* shellOpener = nullptr;
    std::unique_ptr<TfrmAssessments> window;
};
