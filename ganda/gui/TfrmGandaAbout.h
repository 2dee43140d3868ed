#pragma once
// About Ganda: its title, its version, and the versions of the store and the
// engines it was made for.
#include <QDialog>

class QLabel;

// The program's version as dotted numbers with trailing "0" numbers dropped,
// whole or cut to its first number ("2.1.0" gives "2.1" and "2").
QString GandaVersionText(const QString& version, bool firstNumberOnly);

class TfrmGandaAbout : public QDialog {
public:
    explicit TfrmGandaAbout(QWidget* parent = nullptr);

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblBuild;
    QLabel* lblDatabaseVersion;
    QLabel* lblVeldaVersion;
    QLabel* lblZolvarVersion;
};
