#pragma once
// The user guide behind F1 and the Help buttons. A program makes one THelpGuide
// for its lifetime; it watches every key press of the application, and F1 in any
// window opens the guide's section about that window in the desktop's browser.
// Help buttons and menu items call ShowHelp(), which reaches the same guide: also
// from the substances plug-in, which has its own copy of this code and finds the
// program's guide through the application object.
//
// A window's section: the help context of the nearest widget that carries one (the
// dynamic property "helpContext"), otherwise the window's object name in the book of
// the program that made it (the property "helpBook" of the window or one of its
// parents, else the book the guide was made for), otherwise the book's start.
#include "HelpTopics.h"

#include <QObject>
#include <QPointer>

class IShellOpener;
class IUserInterface;
class QWidget;

class THelpGuide : public QObject {
    Q_OBJECT
public:
    THelpGuide(const QString& book, const QString& guideFolder, IShellOpener& opener, IUserInterface& ui,
               QObject* parent = nullptr);
    ~THelpGuide() override;

    // Opens the section about the window holding `widget`; false when the page is
    // missing or the desktop refused (the user is told).
    Q_INVOKABLE bool ShowFor(QWidget* widget);
    Q_INVOKABLE bool ShowContents();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    THelpTopic TopicFor(const QWidget* widget) const;
    bool Show(const THelpTopic& topic);

    QString m_book;
    QString m_folder;
    IShellOpener& m_opener;
    IUserInterface& m_ui;
};

// The help of the window holding `widget`, through the program's guide. False when
// the program made no guide.
bool ShowHelp(QWidget* widget);
// The guide's contents page.
bool ShowHelpContents();
