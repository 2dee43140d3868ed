// The scenario manager's core keeps one folder per concern, and the folders depend
// on each other in one direction only: a cycle would mean two concerns that can no
// longer be understood, built or tested apart.
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <set>

namespace {

using TGraph = std::map<QString, std::set<QString>>;

QString CoreDir() { return SourceDir() + QStringLiteral("/kaldavelda/core"); }

// Every quoted include of every source file below `root`: (file, included text).
QList<QPair<QString, QString>> Includes(const QString& root)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QList<QPair<QString, QString>> found;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = include.globalMatch(text); m.hasNext();)
            found << qMakePair(path, m.next().captured(1));
    }
    return found;
}

// A cycle through `node`, as "a -> b -> a"; empty when there is none.
QString FindCycle(const TGraph& graph, const QString& node, QStringList& path, std::set<QString>& done)
{
    if (path.contains(node))
        return (path.mid(path.indexOf(node)) << node).join(QStringLiteral(" -> "));
    if (done.count(node))
        return {};
    path << node;
    if (auto it = graph.find(node); it != graph.end())
        for (const QString& next : it->second)
            if (QString cycle = FindCycle(graph, next, path, done); !cycle.isEmpty())
                return cycle;
    path.removeLast();
    done.insert(node);
    return {};
}

TEST(CoreLayoutTest, FoldersByConcernWithoutIncludeCycles)
{
    const QDir core(CoreDir());
    ASSERT_TRUE(core.exists()) << CoreDir();
    EXPECT_TRUE(core.entryList(QDir::Files).isEmpty()) << "sources belong in a folder: " << core.entryList(QDir::Files).join(' ');
    const QStringList folders = core.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const char* expected : {"database", "connection", "datamodule", "inputfile", "engine", "operations", "batch"})
        EXPECT_TRUE(folders.contains(QLatin1String(expected))) << expected;

    // Headers of the core by bare name, to catch includes that do not name their folder.
    std::set<QString> coreHeaders;
    QDirIterator it(CoreDir(), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        coreHeaders.insert(QFileInfo(it.next()).fileName());

    TGraph graph;
    QStringList unqualified;
    for (const QString& top : {QStringLiteral("/kaldavelda"), QStringLiteral("/tests"), QStringLiteral("/bench")}) {
        for (const auto& [file, included] : Includes(SourceDir() + top)) {
            if (!included.contains(QLatin1Char('/')) && coreHeaders.count(included))
                unqualified << QDir(SourceDir()).relativeFilePath(file) + QStringLiteral(": ") + included;
            if (!file.startsWith(CoreDir() + QLatin1Char('/')) || !included.contains(QLatin1Char('/')))
                continue;
            const QString from = QDir(CoreDir()).relativeFilePath(file).section(QLatin1Char('/'), 0, 0);
            const QString to = included.section(QLatin1Char('/'), 0, 0);
            if (from != to && folders.contains(to))
                graph[from].insert(to);
        }
    }
    EXPECT_TRUE(unqualified.isEmpty()) << "includes of core headers must name their folder:\n"
                                       << unqualified.join(QLatin1Char('\n'));
    std::set<QString> done;
    for (const QString& folder : folders) {
        QStringList path;
        const QString cycle = FindCycle(graph, folder, path, done);
        EXPECT_TRUE(cycle.isEmpty()) << "include cycle between folders: " << cycle;
    }
}

} // namespace
