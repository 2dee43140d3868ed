#pragma once
// Where the user guide tells about a window. The guide is a folder of HTML pages
// (built from docs/ of the source tree); a topic is one of its pages with the
// anchor of the window's section. Windows are found by the help context they
// carry or by their object name; the object name is looked up in the book of the
// program that made the window, since two programs share a few names (frmMain,
// frmProjects, frmAbout) for different windows.
#include <QList>
#include <QString>

namespace HelpBook {
inline const QString ScenarioManager = QStringLiteral("kaldavelda");
inline const QString Ganda = QStringLiteral("ganda");
inline const QString Substances = QStringLiteral("kimo");
} // namespace HelpBook

struct THelpTopic {
    QString page;   // file name in the guide's folder, e.g. "editors-soil.html"
    QString anchor; // id of the section on that page; empty for the top of the page

    bool IsValid() const { return !page.isEmpty(); }
    bool operator==(const THelpTopic&) const = default;
};

// One row of the table behind the lookups: a window by context or by name.
struct THelpTopicEntry {
    QString book;   // empty for a help context (contexts are unique in the suite)
    int context;    // 0 for an entry by window name
    QString window; // objectName of the window; empty for an entry by context
    THelpTopic topic;
};

// The guide's section for a help context; invalid when the context is unknown.
THelpTopic HelpTopicForContext(int context);
// The guide's section for a window of a book; invalid when the window is unknown.
THelpTopic HelpTopicForWindow(const QString& book, const QString& windowName);
// Where a book's help starts, for windows the guide has no section of their own.
THelpTopic HelpBookStart(const QString& book);
// The contents page of the whole guide.
THelpTopic HelpContents();
// Every entry, for checking the guide against it.
const QList<THelpTopicEntry>& AllHelpTopics();

// The guide's folder for programs in `programDir`: <prefix>/share/doc/kaldavelda/guide
// of an installation (programs in <prefix>/lib/kaldavelda), or share/doc/kaldavelda/guide
// of a build tree (programs in bin/).
QString UserGuideFolder(const QString& programDir);
// The local URL of a topic in the guide folder, for telling the user where to look.
QString UserGuideAddress(const QString& guideFolder, const THelpTopic& topic);
