// KaldaVeldaGUI: the scenario manager.
#include "Errors.h"
#include "QtUserInterface.h"
#include "RegistryStore.h"
#include "ScenarioDatabase.h"
#include "TfrmOverview.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalda-VELDA"));
    std::setlocale(LC_NUMERIC, "C");
    TQtUserInterface ui;
    try {
        const QString path = TRegistryStore(TRegistryScope::User)
                                 .ReadString(QStringLiteral("SOFTWARE/VEZUVEVURU111"), QStringLiteral("theDatabase"))
                                 .value_or(QString());
        if (path.isEmpty())
            throw EKaldaError(QStringLiteral("No database chosen yet; run \"kvbatch install DB\" first."));
        QSqlDatabase db = OpenScenarioDatabase(path);
        TfrmOverview window(db, path);
        window.show();
        return app.exec();
    } catch (const EKaldaError& e) {
        ui.ShowError(e.Message());
        return 1;
    }
}
