#pragma once
// Product, versions, release date and where the library and its database are.
#include <QDate>
#include <QDialog>

struct TKimoAboutInfo {
    QString applicationTitle;
    QString productTitle;
    QString guiVersion;
    qint32 databaseVersion = 0;
    QDate releaseDate;
    QString libraryPath;
    QString databasePath;

    // What the running plug-in says about itself (its singletons must exist).
    static TKimoAboutInfo Current();
};

// The file the plug-in's code was loaded from.
QString KimoLibraryPath();

class TfrmAbout : public QDialog {
public:
    explicit TfrmAbout(const TKimoAboutInfo& info, QWidget* parent = nullptr);
    QString ValueText(const char* label) const;
};
