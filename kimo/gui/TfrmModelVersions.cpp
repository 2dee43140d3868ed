/*
 * Lists the model versions from TAttributeInfo as checkable entries. Each entry holds its version
 * ID under Qt::UserRole and starts checked when that version is selected. The list can be edited
 * only when the editor runs stand-alone, and in that case OK replaces the selection with the
 * checked IDs; inside a host the dialog only shows the selection and reports why once.
 */
#include "TfrmModelVersions.h"

#include "ScreenFit.h"
#include "TAttributeInfo.h"

#include "Format.h"
#include "UserInterface.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmModelVersions::TfrmModelVersions(TAttributeInfo& info, bool standAlone, const QString& applicationTitle,
                                     IUserInterface& ui, QWidget* parent)
    : QDialog(parent), m_info(info), m_standAlone(standAlone), m_applicationTitle(applicationTitle), m_ui(ui)
{
    setObjectName(QStringLiteral("frmModelVersions"));
    setWindowTitle(QStringLiteral("Model Versions"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("clbModelVersions"));
    const TdcModelVersions& versions = m_info.ModelVersions();
    using V = ModelVersionsTable;
    for (int i = 0; i < versions.Count(); ++i) {
        const TdciModelVersions* version = versions.ItemAt(i);
        const qint32 id = version->get<V::ModelVersionId>();
        // IDs below 1 get no entry.
        if (id < 1)
            continue;
        auto* entry = new QListWidgetItem(version->get<V::ModelCaption>(), m_list);
        entry->setData(Qt::UserRole, id);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        entry->setCheckState(m_info.IsModelVersionSelected(id) ? Qt::Checked : Qt::Unchecked);
    }
    // Disabled inside a host, so check states cannot change; accept ignores them there too.
    m_list->setEnabled(m_standAlone);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);

    // An empty list uses the font height as the row height.
    const int itemHeight = m_list->count() > 0 ? m_list->sizeHintForRow(0) : m_list->fontMetrics().height();
    // Asks for 420 px width and a height of rows × row height + 150, for example 5 × 20 + 150 =
    // 250, and passes that to FittingWindowSize.
    resize(FittingWindowSize(*this, {420, m_list->count() * itemHeight + 150}));
}

QList<qint32> TfrmModelVersions::CheckedIDs() const
{
    QList<qint32> ids;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            ids << m_list->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

void TfrmModelVersions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_told makes the notice appear on the first show only, not on every show.
    if (!m_standAlone && !m_told) {
        m_told = true;
        m_ui.ShowInformation(
            Format(QStringLiteral("Changes in the model context are allowed only when %s is run stand-alone."),
                   {m_applicationTitle}));
    }
}

void TfrmModelVersions::accept()
{
    if (m_standAlone) {
        // Clears the selection first, so versions left unchecked drop out; Cancel leaves the
        // selection as it was.
        m_info.ClearSelection();
        for (qint32 id : CheckedIDs())
            m_info.SelectModelVersionByID(id, true);
    }
    QDialog::accept();
}
