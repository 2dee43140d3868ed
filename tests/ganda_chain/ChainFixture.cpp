/*
 * Implements the chain fixture. SetUp gives the in-memory plug-in one clean substance, creates the
 * model manager on the models folder, and swaps in Velda and Zolvar models that write one-line
 * inputs. Tests then write engine scripts with WriteEngine, build projects with MakeProject, run
 * them with RunProject and read results back through Column and Tree. TearDown destroys the
 * manager before the base fixture ends.
 */
#include "ChainFixture.h"

#include "FileHelpers.h"
#include "Format.h"
#include "TModelManager.h"
#include "TVarnakModelVelda.h"
#include "TVarnakModelZolvar.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

template <class Base>
class TOneLineInput : public Base {
public:
    using Base::Base;
    // Writes "<model name> input" with CRLF into the model's input file and always reports
    // success. For Velda it first sets the upstream name to "Scen", the stem the test engines use
    // for the scenario's .bfo and .swe files.
    bool WriteInput() override
    {
        if constexpr (std::is_same_v<Base, TVarnakModelVelda>)
            this->SetUpstreamName(QStringLiteral("Scen"));
        WriteTextFile(this->InputFile(), this->ModelName() + QStringLiteral(" input\r\n"));
        return true;
    }
};

} // namespace

void GandaChainTest::SetUp()
{
    GandaStoreTest::SetUp();
    if (IsSkipped())
        return;
    QDir().mkpath(ModelsDir());
    kimo.info[kCleanGuid] = {QStringLiteral("SUBSTANCECODE=Clean"), QStringLiteral("OPTCOFFRECODE=3"),
                             QStringLiteral("OPTDSPCRP=1"), QStringLiteral("OPTCNTLIQTRAREF=Yes"),
                             QStringLiteral("INCOMPLETE=No")};
    // A checksum is needed because the memory client answers an unknown GUID with an empty one.
    kimo.checksums[kCleanGuid] = QStringLiteral("C1");
    TModelManager::CreateSingleton(ui, kimo, ModelsDir());
    // UseTestModels reaches the manager through the singleton, so it must follow CreateSingleton.
    UseTestModels();
}

void GandaChainTest::TearDown()
{
    // Some tests destroy the manager themselves or fail to create it, hence the check.
    if (TModelManager::SingletonExists())
        TModelManager::DestroySingleton();
    GandaStoreTest::TearDown();
}

TModelManager& GandaChainTest::Manager() const { return TModelManager::GetSingleton(); }

void GandaChainTest::UseTestModels()
{
    const TVarnakModelSetting setting{Manager().ModelsDirectory(), Manager().ProjectsDirectory()};
    std::vector<std::unique_ptr<TVarnakModel>> models;
    models.push_back(std::make_unique<TOneLineInput<TVarnakModelVelda>>(setting, kimo, ui));
    models.push_back(std::make_unique<TOneLineInput<TVarnakModelZolvar>>(setting, kimo, ui));
    // Velda is pushed first and Zolvar names it as upstream; one test takes Models()[0] as Velda.
    models.back()->SetUpstreamName(QStringLiteral("VELDA"));
    Manager().SetModels(std::move(models));
}

void GandaChainTest::WriteEngine(const QString& name, const QString& body) const
{
    const QString path = QDir(ModelsDir()).filePath(name);
    WriteTextFile(path, QStringLiteral("#!/bin/sh\n") + body + QLatin1Char('\n'));
    // Owner read, write and execute only, because the manager starts the script as a program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString GandaChainTest::VeldaSuccess()
{
    // $1 is the input path, d is its folder and s is its stem. The report block sits between
    // "before" and "after" lines, which SuccessReport leaves out. velda.ok is written last.
    return QStringLiteral(
        "d=$(dirname \"$1\"); s=$(basename \"$1\" .vld)\n"
        "pwd > \"$d/cwd.txt\"\n"
        "printf 'before\\r\\n* VELDA REPORT: Paddy_Summary\\r\\nPEC 1.50\\r\\n\\r\\n"
        "* End of VELDA REPORT: Paddy_Summary\\r\\nafter\\r\\n' > \"$d/$s.sum\"\n"
        "printf 'hand over %s\\r\\n' \"$s\" > \"$d/$s.e2z\"\n"
        "printf 'bfo\\r\\n' > \"$d/Scen.bfo\"; printf 'swe\\r\\n' > \"$d/Scen.swe\"\n"
        ": > \"$d/velda.ok\"");
}

QString GandaChainTest::ZolvarSuccess()
{
    return QStringLiteral(
        "d=$(dirname \"$1\"); s=$(basename \"$1\" .zvr)\n"
        "[ -f \"$d/$s.e2z\" ] || exit 9\n"
        "printf '* ZOLVAR REPORT: Summary\\r\\nPEC_water 0.25\\r\\n* End of ZOLVAR REPORT: Summary\\r\\n' "
        "> \"$d/$s.sum\"\n"
        ": > \"$d/zolvar.ok\"");
}

QString SuccessReport()
{
    // Each heading is followed by a dash line of the heading's length. "Summary output of model: "
    // has 25 characters, so VELDA gives 30 and ZOLVAR gives 31. Each kept block line ends in
    // "@\r\n".
    return QStringLiteral("@Summary output of model: VELDA@") + QString(30, QLatin1Char('-'))
           + QStringLiteral("@* VELDA REPORT: Paddy_Summary@\r\nPEC 1.50@\r\n@\r\n"
                            "* End of VELDA REPORT: Paddy_Summary@\r\n@\r\n"
                            "@Summary output of model: ZOLVAR@")
           + QString(31, QLatin1Char('-'))
           + QStringLiteral("@* ZOLVAR REPORT: Summary@\r\nPEC_water 0.25@\r\n"
                            "* End of ZOLVAR REPORT: Summary@\r\n@\r\n");
}

TStoredProject GandaChainTest::MakeProject(int count, const QString& caption)
{
    const TStoredProject project = StoreProject(caption, count);
    for (qint32 id : project.assessmentIds) {
        SetColumn(id, QStringLiteral("SUBSTANCEGUID"), QuotedSQL(kCleanGuid));
        SetColumn(id, QStringLiteral("SELECTEDFOREXECUTION"), QStringLiteral("'True'"));
    }
    return project;
}

bool GandaChainTest::RunProject(qint32 projectId)
{
    TdcProjects projects;
    projects.Open();
    projects.LocateByItemID(QString::number(projectId), true);
    return Manager().RunProject(projects.Item());
}

QString GandaChainTest::Column(qint32 assessmentId, const QString& column) const
{
    // The column name goes into the SQL text as is, so it must be a plain column name.
    return Scalar(Format(QStringLiteral("SELECT %s FROM ASSESSMENTS WHERE ASSESSMENTID=%d"), {column, assessmentId}));
}

void GandaChainTest::SetColumn(qint32 assessmentId, const QString& column, const QString& sqlValue) const
{
    Db().ExecSQL(Format(QStringLiteral("UPDATE ASSESSMENTS SET %s=%s WHERE ASSESSMENTID=%d"),
                        {column, sqlValue, assessmentId}));
}

QStringList GandaChainTest::Tree(const QString& folder)
{
    QStringList files;
    // Hidden files count, but directories are not listed, so an empty folder leaves no entry.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QString GandaChainTest::ProjectsDir() const { return Manager().ProjectsDirectory(); }
