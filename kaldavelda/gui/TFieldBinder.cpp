#include "TFieldBinder.h"

#include "DatasetModel.h"
#include "Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

TFieldBinder::TFieldBinder(TDataset& dataset, TErrorHandler errorHandler, QObject* parent)
    : QObject(parent), m_dataset(dataset), m_errorHandler(std::move(errorHandler))
{
    for (auto signal : {&TDataset::afterScroll, &TDataset::afterPost, &TDataset::afterCancel, &TDataset::afterOpen,
                        &TDataset::afterDelete})
        connect(&m_dataset, signal, this, &TFieldBinder::Reload);
    // Going into edit, or a rule writing another column, happens while the user types
    // (the first key puts the record into edit): what he typed stays in its control.
    connect(&m_dataset, &TDataset::stateChanged, this, [this] { ReloadKeepingTyped({}); });
    connect(&m_dataset, &TDataset::fieldChanged, this, [this](const QString& field) { ReloadKeepingTyped(field); });
}

void TFieldBinder::ReloadKeepingTyped(const QString& changedField)
{
    const QScopedValueRollback<std::optional<QString>> keep(m_keepTypedExcept, changedField.toUpper());
    Reload();
}

void TFieldBinder::Add(QWidget* widget, const QString& field, std::function<void()> load, bool editable)
{
    m_bindings.push_back({widget, field.toUpper(), std::move(load), editable});
    Reload();
}

void TFieldBinder::Reload()
{
    if (m_loading)
        return;
    // Back to false however a load ends, or the controls would never write again.
    const QScopedValueRollback<bool> loading(m_loading, true);
    GuardedCall(
        [this] {
            for (const TBinding& b : m_bindings)
                if (b.widget)
                    b.load();
        },
        m_errorHandler);
}

void TFieldBinder::SetEditable(bool editable)
{
    for (const TBinding& b : m_bindings)
        if (b.widget && b.editable)
            b.widget->setEnabled(editable);
}

void TFieldBinder::Write(const QString& field, const QVariant& value)
{
    if (m_loading)
        return;
    GuardedCall(
        [&] {
            if (!m_dataset.Active() || m_dataset.IsEmpty())
                return;
            if (DatasetModel::DisplayText(m_dataset.Value(field)) == DatasetModel::DisplayText(value))
                return;
            if (!m_dataset.IsEditing())
                m_dataset.Edit();
            m_dataset.SetValue(field, value);
            if (AfterUserChange)
                AfterUserChange(field, value);
        },
        m_errorHandler);
    // A refused or failed change shows the stored value again; what the user is
    // still typing elsewhere stays.
    ReloadKeepingTyped(field);
}

void TFieldBinder::BindEdit(QLineEdit* edit, const QString& field)
{
    const QString f = field.toUpper();
    auto finish = [this, edit, f] {
        if (!edit->isModified() || m_enteringEdit)
            return;
        Write(f, edit->text());
        edit->setModified(false);
    };
    connect(edit, &QLineEdit::editingFinished, this, finish);
    connect(&m_dataset, &TDataset::updateRecord, edit, finish);
    // The first key puts the record into edit, as any change does; the text itself
    // is written when the user leaves the control or the record is saved or left.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, f] {
        if (m_loading)
            return;
        GuardedCall(
            [this, edit, &f] {
                if (!m_dataset.Active() || m_dataset.IsEmpty() || m_dataset.IsEditing())
                    return;
                // A refusal's message box takes the focus: leaving the field then must
                // not hand the text in again, to be refused (and told) a second time.
                const QScopedValueRollback<bool> entering(m_enteringEdit, true);
                try {
                    m_dataset.Edit();
                } catch (...) {
                    // A refused edit (a predefined record) takes back what was typed.
                    edit->setModified(false);
                    ReloadKeepingTyped(f);
                    throw;
                }
            },
            m_errorHandler);
    });
    Add(edit, f, [this, edit, f] {
        if (edit->isModified() && m_keepTypedExcept && *m_keepTypedExcept != f)
            return;
        const QString text = m_dataset.Active() ? DatasetModel::DisplayText(m_dataset.Value(f)) : QString();
        if (edit->text() != text)
            edit->setText(text);
        edit->setModified(false);
    });
}

void TFieldBinder::BindReadOnly(QLineEdit* edit, const QString& field)
{
    const QString f = field.toUpper();
    edit->setReadOnly(true);
    Add(edit, f, [this, edit, f] {
        edit->setText(m_dataset.Active() ? DatasetModel::DisplayText(m_dataset.Value(f)) : QString());
    }, false);
}

void TFieldBinder::BindLookup(QComboBox* combo, const QString& field, TDataset& lookup, const QString& codeField,
                              const QString& displayField)
{
    const QString f = field.toUpper();
    const QString code = codeField.toUpper();
    const QString display = displayField.isEmpty() ? code : displayField.toUpper();
    // Each item shows the display column and carries its code.
    auto fill = [combo, &lookup, code, display] {
        const QVariant current = combo->currentData();
        QSignalBlocker block(combo);
        combo->clear();
        if (lookup.Active()) {
            const int codeColumn = lookup.FieldIndex(code);
            const int displayColumn = lookup.FieldIndex(display);
            for (int row = 0; row < lookup.RowCount(); ++row)
                combo->addItem(lookup.RowValue(row, displayColumn).toString(), lookup.RowValue(row, codeColumn));
        }
        combo->setCurrentIndex(combo->findData(current));
    };
    for (auto signal : {&TDataset::afterOpen, &TDataset::rowsChanged})
        connect(&lookup, signal, this, [this, fill] {
            fill();
            Reload();
        });
    fill();
    connect(combo, &QComboBox::activated, this, [this, combo, f](int) { Write(f, combo->currentData().toString()); });
    Add(combo, f, [this, combo, f] {
        const QString value = m_dataset.Active() ? m_dataset.Text(f) : QString();
        int index = -1;
        for (int i = 0; i < combo->count() && index < 0; ++i)
            if (combo->itemData(i).toString().compare(value, Qt::CaseInsensitive) == 0)
                index = i;
        if (index < 0 && !value.isEmpty()) {
            combo->addItem(value, value); // a code the lookup does not offer (filtered out) is still shown
            index = combo->count() - 1;
        }
        QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
    });
}

void TFieldBinder::BindYesNo(QCheckBox* box, const QString& field)
{
    const QString f = field.toUpper();
    connect(box, &QCheckBox::clicked, this, [this, f](bool checked) { Write(f, YesNoText(checked)); });
    Add(box, f, [this, box, f] {
        QSignalBlocker block(box);
        box->setChecked(m_dataset.Active() && IsYes(m_dataset.Text(f)));
    });
}

void TFieldBinder::BindMemo(QPlainTextEdit* memo, const QString& field)
{
    const QString f = field.toUpper();
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, f] {
        if (!memo->isReadOnly())
            Write(f, memo->toPlainText());
    });
    Add(memo, f, [this, memo, f] {
        const QString text = m_dataset.Active() ? m_dataset.Text(f) : QString();
        if (memo->toPlainText() != text) {
            QSignalBlocker block(memo);
            memo->setPlainText(text);
        }
    });
}
