/*
 * Opens user-guide pages for the widget that has focus when plain F1 is pressed, or for explicit
 * calls. The guide filters events for the whole application and registers itself as a property of
 * the application object. ShowHelp and ShowHelpContents look it up there and call it by method
 * name, so they work from any code that shares that application object. A topic is chosen by
 * walking from the widget up through its parents. The page must exist under the guide folder
 * before the opener is asked to show it. Failures are reported through the user interface.
 */
#include "HelpGuide.h"

#include "ShellOpener.h"
#include "UserInterface.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace {

// The application object is the one thing the programs and the plug-in share, so the
// guide is announced there rather than in a static of this library.
const char* const kGuideProperty = "kaldaveldaHelpGuide";

// Null when there is no application or no guide has registered.
QObject* InstalledGuide()
{
    return qApp ? qApp->property(kGuideProperty).value<QObject*>() : nullptr;
}

// invokeMethod calls the guide by name, without knowing its type. The result is false when no
// guide is registered, when the call fails, or when the guide reports that it showed nothing.
bool Invoke(const char* method, QWidget* widget)
{
    QObject* guide = InstalledGuide();
    if (!guide)
        return false;
    bool shown = false;
    // A null widget selects the overload without arguments, which ShowContents needs.
    const bool called = widget ? QMetaObject::invokeMethod(guide, method, Qt::DirectConnection,
                                                           Q_RETURN_ARG(bool, shown), Q_ARG(QWidget*, widget))
                               : QMetaObject::invokeMethod(guide, method, Qt::DirectConnection,
                                                           Q_RETURN_ARG(bool, shown));
    return called && shown;
}

} // namespace

THelpGuide::THelpGuide(const QString& book, const QString& guideFolder, IShellOpener& opener, IUserInterface& ui,
                       QObject* parent)
    : QObject(parent), m_book(book), m_folder(guideFolder), m_opener(opener), m_ui(ui)
{
    // An application-wide filter sees key presses for every widget before they reach it.
    qApp->installEventFilter(this);
    qApp->setProperty(kGuideProperty, QVariant::fromValue<QObject*>(this));
}

THelpGuide::~THelpGuide()
{
    if (qApp) {
        qApp->removeEventFilter(this);
        // The property is cleared only while it still names this guide, so a guide created later
        // stays registered.
        if (InstalledGuide() == this)
            qApp->setProperty(kGuideProperty, QVariant());
    }
}

THelpTopic THelpGuide::TopicFor(const QWidget* widget) const
{
    QString book;
    // The nearest ancestor with a helpBook property decides the book; otherwise the guide's own
    // book is used.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant b = w->property("helpBook");
        if (b.isValid()) {
            book = b.toString();
            break;
        }
    }
    if (book.isEmpty())
        book = m_book;
    // Starting from the widget itself, each level tries its helpContext number first, and only
    // windows try their object name. Without any match the book's start page is shown.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const THelpTopic byContext = HelpTopicForContext(w->property("helpContext").toInt());
        if (byContext.IsValid())
            return byContext;
        if (w->isWindow()) {
            const THelpTopic byName = HelpTopicForWindow(book, w->objectName());
            if (byName.IsValid())
                return byName;
        }
    }
    return HelpBookStart(book);
}

bool THelpGuide::ShowFor(QWidget* widget) { return Show(TopicFor(widget)); }

bool THelpGuide::ShowContents() { return Show(HelpContents()); }

bool THelpGuide::Show(const THelpTopic& topic)
{
    // Topic pages are relative to the guide folder; an absolute page path would replace it.
    const QString page = QDir(m_folder).filePath(topic.page);
    if (!QFileInfo(page).isFile()) {
        m_ui.ShowError(QStringLiteral("The user guide is not installed: ") + QDir::toNativeSeparators(page)
                       + QStringLiteral(" is missing."));
        return false;
    }
    if (!m_opener.OpenFileAt(page, topic.anchor)) {
        m_ui.ShowError(QStringLiteral("Could not start ") + UserGuideAddress(m_folder, topic));
        return false;
    }
    return true;
}

bool THelpGuide::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Modified F1 and all other keys pass through untouched.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !watched->isWidgetType())
        return false;
    // Nothing may leave an event filter: Qt's event loop cannot carry an exception.
    try {
        ShowFor(static_cast<QWidget*>(watched));
    } catch (const std::exception& error) {
        m_ui.ShowError(QString::fromUtf8(error.what()));
    }
    // F1 is consumed even when showing failed, because the error has already been shown.
    return true;
}

// A null widget is refused at once instead of falling back to the contents.
bool ShowHelp(QWidget* widget) { return widget && Invoke("ShowFor", widget); }

bool ShowHelpContents() { return Invoke("ShowContents", nullptr); }
