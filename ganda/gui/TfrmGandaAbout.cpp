/*
 * Builds the About dialog from fixed texts and the compiled-in version text: the application title
 * in a larger bold font, then a form of version rows and an OK button that accepts the dialog.
 * GandaVersionText gives both the short and the full form of the version shown.
 */
#include "TfrmGandaAbout.h"

#include "Format.h"
#include "TGandaServices.h"
#include "VersionInfo.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString GandaVersionText(const QString& version, bool firstNumberOnly)
{
    QStringList numbers = version.split(QLatin1Char('.'));
    if (firstNumberOnly)
        numbers = numbers.mid(0, 1);
    // The loop stops at one number, so "0.0" becomes "0" and never empty.
    while (numbers.size() > 1 && numbers.last() == QLatin1String("0"))
        numbers.removeLast();
    return numbers.join(QLatin1Char('.'));
}

TfrmGandaAbout::TfrmGandaAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(Format(QStringLiteral("%s_%s - About"), {kGandaProductName, kGandaVersionTag}));
    const QString version = QStringLiteral(KV_VERSION_TEXT);
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblTitle = label("lblTitle", GandaApplicationTitle());
    QFont big = lblTitle->font();
    // Six points above the label's own font size.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion = label("lblVersion", GandaVersionText(version, true));
    lblBuild = label("lblBuild", GandaVersionText(version, false));
    // The store and engine versions are fixed texts here, not read from the program or the
    // database.
    lblDatabaseVersion = label("lblDatabaseVersion", QStringLiteral("3"));
    lblVeldaVersion = label("lblVeldaVersion", QStringLiteral("2.2.2"));
    lblZolvarVersion = label("lblZolvarVersion", QStringLiteral("1.2.2"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Version:"), lblVersion);
    form->addRow(QStringLiteral("Build:"), lblBuild);
    form->addRow(QStringLiteral("Database version:"), lblDatabaseVersion);
    form->addRow(QStringLiteral("Velda version:"), lblVeldaVersion);
    form->addRow(QStringLiteral("Zolvar version:"), lblZolvarVersion);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(form);
    layout->addWidget(ok, 0, Qt::AlignRight);
}
