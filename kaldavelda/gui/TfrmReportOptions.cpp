/*
 * Offers two radio buttons whose indexes in m_options match TOption: the current run's report or
 * the project summary. The run report is checked at start. OK accepts and Cancel rejects the
 * dialog. Option() returns the index of the checked button, which callers can compare with
 * RunReport and ProjectSummary.
 */
#include "TfrmReportOptions.h"

#include "Format.h"
#include "connection/TConnectSequence.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmReportOptions::TfrmReportOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportOptions"));
    setWindowTitle(Format("%s - Report Options", {ProductVersionText()}));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Choose a report option "), this);
    group->setObjectName(QStringLiteral("rgReportOptions"));
    auto* groupLayout = new QVBoxLayout(group);
    m_options[RunReport] = new QRadioButton(QStringLiteral("Report of this run only"), group);
    m_options[RunReport]->setObjectName(QStringLiteral("rbRunReport"));
    m_options[ProjectSummary] = new QRadioButton(QStringLiteral("Report of all runs in project (=Project summary)"), group);
    m_options[ProjectSummary]->setObjectName(QStringLiteral("rbProjectSummary"));
    // The buttons are laid out in array order, so RunReport appears above ProjectSummary.
    for (QRadioButton* option : m_options)
        groupLayout->addWidget(option);
    m_options[RunReport]->setChecked(true);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(this);
    // AcceptRole makes this button emit the box's accepted signal, which is connected to accept()
    // below.
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int TfrmReportOptions::Option() const
{
    // The loop index is the TOption value of the button that is found checked.
    for (int i = 0; i < 2; ++i)
        if (m_options[i]->isChecked())
            return i;
    return -1;
}
