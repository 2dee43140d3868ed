/*
 * Builds the windows that show one prepared HTML page. The constructor lays out a titled group
 * with a "Please wait..." cover above the page viewer, and below it the "do not show" box and a
 * default Close button. The page itself is made on the first show: showEvent calls PreparePage,
 * which hides the cover, wraps the content with KimoHtmlPage, writes it to a new temporary .htm
 * file and points the viewer at that file. The two subclasses only set a caption and object name,
 * and choose whether the check box is offered.
 */
#include "TfrmHtmlPage.h"

#include "KimoHtmlPage.h"
#include "KimoPlugin.h"

#include "DACErrors.h"
#include "SlotGuard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TfrmHtmlPage::TfrmHtmlPage(const QString& caption, const QString& groupTitle, const QString& content,
                           QWidget* parent)
    : QDialog(parent), m_content(content)
{
    setWindowTitle(caption);
    resize(620, 440);
    auto* group = new QGroupBox(groupTitle, this);
    group->setObjectName(QStringLiteral("grpPage"));
    m_pnlCover = new QLabel(QStringLiteral("Please wait..."), group);
    m_pnlCover->setObjectName(QStringLiteral("pnlCover"));
    m_browser = new TKimoHtmlBrowser(group);
    m_browser->setObjectName(QStringLiteral("wbPage"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_pnlCover);
    // Stretch 1 gives the viewer all spare height; the cover keeps only the height of its text.
    groupLayout->addWidget(m_browser, 1);

    m_cbDoNotShow = new QCheckBox(QStringLiteral("Do not show this info next time"), this);
    m_cbDoNotShow->setObjectName(QStringLiteral("cbDoNotShow"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    // Default button, so Enter closes the window.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_cbDoNotShow);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(bottom);
}

void TfrmHtmlPage::PreparePage()
{
    // Set before the file is written, so a failed write is not tried again on the next show; the
    // error is reported once and PageFile stays empty.
    m_prepared = true;
    m_pnlCover->clear();
    m_pnlCover->hide();
    m_pageFile = KimoWriteTemporaryFile(KimoHtmlPage(m_content), QStringLiteral("htm"));
    m_browser->setSource(QUrl::fromLocalFile(m_pageFile), QTextDocument::HtmlResource);
}

void TfrmHtmlPage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_prepared) {
        // An exception from building the page becomes an error message instead of leaving the show
        // event.
        GuardedCall([this] { PreparePage(); },
                    [](const std::exception& error) { KimoUserInterface().ShowError(ErrorText(error)); });
    }
}

TfrmModelNotes::TfrmModelNotes(const QString& notes, QWidget* parent)
    : TfrmHtmlPage(QStringLiteral("Notes on a host model..."), QString(), notes, parent)
{
    setObjectName(QStringLiteral("frmModelNotes"));
}

void TfrmModelNotes::SetCheckBoxVisible(bool visible) { m_cbDoNotShow->setVisible(visible); }

bool TfrmModelNotes::DoNotShowNextTime() const { return m_cbDoNotShow->isChecked(); }

TfrmSubstanceErrors::TfrmSubstanceErrors(const QString& errorsHtml, QWidget* parent)
    : TfrmHtmlPage(QStringLiteral("Substance errors..."), QStringLiteral(" Substance errors "), errorsHtml, parent)
{
    setObjectName(QStringLiteral("frmSubstanceErrors"));
    // Substance errors never offer "do not show this info next time".
    m_cbDoNotShow->hide();
}
