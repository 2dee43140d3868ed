#pragma once
// Data-aware editing controls: line edits, lookup combo boxes, yes/no check boxes
// and memos that show a column of a table object's current record and write the
// user's changes into its edit buffer (putting the table into Edit first, so the
// data module's rules apply). A line edit puts the table into Edit at the first key
// and writes its text when the user leaves it or the record is saved or left; until
// then what he typed stays on screen. Posting is left to the window or the navigator.
#include "SlotGuard.h"
#include "database/TDataset.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class TFieldBinder : public QObject {
    Q_OBJECT
public:
    TFieldBinder(TDataset& dataset, TErrorHandler errorHandler, QObject* parent = nullptr);

    void BindEdit(QLineEdit* edit, const QString& field);
    // Choices are the rows of `lookup` (read when the lookup opens or changes),
    // shown by their `displayField` (the code itself when empty); the code of the
    // chosen row is written.
    void BindLookup(QComboBox* combo, const QString& field, TDataset& lookup, const QString& codeField,
                    const QString& displayField = {});
    void BindYesNo(QCheckBox* box, const QString& field);
    void BindMemo(QPlainTextEdit* memo, const QString& field);
    // Shown, never written.
    void BindReadOnly(QLineEdit* edit, const QString& field);

    // Called after the binder wrote a value the user chose (field, new value).
    std::function<void(const QString&, const QVariant&)> AfterUserChange;

    // Re-reads every control from the current record.
    void Reload();
    void SetEditable(bool editable);
    TDataset& Dataset() const { return m_dataset; }

private:
    struct TBinding {
        QPointer<QWidget> widget;
        QString field;
        std::function<void()> load;
        bool editable = true;
    };
    void Write(const QString& field, const QVariant& value);
    // A reload that leaves a line edit holding text the user typed but has not
    // finished alone (unless `changedField` is its own column).
    void ReloadKeepingTyped(const QString& changedField);
    void Add(QWidget* widget, const QString& field, std::function<void()> load, bool editable = true);

    TDataset& m_dataset;
    TErrorHandler m_errorHandler;
    std::vector<TBinding> m_bindings;
    bool m_loading = false;
    bool m_enteringEdit = false; // a line edit's first key is putting the record into edit
    std::optional<QString> m_keepTypedExcept;
};
