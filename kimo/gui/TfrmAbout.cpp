/*
 * Collects what the running plug-in reports about itself into TKimoAboutInfo and shows it in a
 * dialog of named, selectable plain-text labels. ValueText reads a label back by its object name.
 */
#include "TfrmAbout.h"

#include "TVersionInfo.h"

#include "DialogButtons.h"
#include "Format.h"
#include "TDACDatabaseConnection.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <dlfcn.h>

QString KimoLibraryPath()
{
    // dladdr on the address of this function finds the shared object containing the plug-in's
    // code. A failure or a missing file name gives an empty path.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&KimoLibraryPath), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

TKimoAboutInfo TKimoAboutInfo::Current()
{
    TKimoAboutInfo about;
    about.productTitle = KIMO_PRODUCT_TITLE;
    about.applicationTitle = TVersionInfo::VersionText();
    const TVersionInfo& version = TVersionInfo::GetSingleton();
    about.guiVersion = version.Major() + QLatin1Char('.') + version.Minor() + QLatin1Char('.') + version.Release() +
                       QLatin1Char('.') + version.Build();
    about.databaseVersion = TDBVersion::GetSingleton().Version();
    about.releaseDate = TVersionInfo::ReleaseDate();
    about.libraryPath = KimoLibraryPath();
    // Needs the connection singleton and its database to exist when this runs.
    about.databasePath = TDACDatabaseConnection::GetSingleton().GetDatabase().Path();
    return about;
}

TfrmAbout::TfrmAbout(const TKimoAboutInfo& info, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(Format(QStringLiteral("%s - About"), {info.applicationTitle}));
    auto* product = new QLabel(info.productTitle, this);
    product->setObjectName(QStringLiteral("lblProductTitle"));
    QFont big = product->font();
    // Half as large again, in whole points: 10 becomes 15, and 9 becomes 13.
    big.setPointSize(big.pointSize() * 3 / 2);
    big.setBold(true);
    product->setFont(big);
    auto* form = new QFormLayout;
    const auto row = [&](const char* name, const char* caption, const QString& text) {
        auto* value = new QLabel(text, this);
        value->setObjectName(QString::fromLatin1(name));
        // Plain text, so a path or title containing markup characters is shown exactly as given.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromLatin1(caption), value);
    };
    row("lblGUIVersion", "GUI Version:", info.guiVersion);
    row("lblDatabaseVersion", "Database Version:", QString::number(info.databaseVersion));
    // The release date is written in the user's locale, short format.
    row("lblDate", "Date:", QLocale().toString(info.releaseDate, QLocale::ShortFormat));
    row("lblPathToDll", "Path to dll:", info.libraryPath);
    row("lblPathToDatabase", "Path to database:", info.databasePath);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addLayout(form);
    AddCloseButton(*this, *layout, QStringLiteral("&Close"));
}

// Looks up a value label by the object name given in the constructor, such as "lblGUIVersion"; an
// unknown name gives an empty string.
QString TfrmAbout::ValueText(const char* label) const
{
    const auto* value = findChild<QLabel*>(QString::fromLatin1(label));
    return value ? value->text() : QString();
}
