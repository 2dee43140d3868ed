#pragma once
// A table object as a Qt item model, so that a QTableView shows and edits it: one
// row per record (the record being inserted included), one column per chosen table
// column. Editing a cell puts the table object into Edit (running its rules, e.g.
// the refusal of predefined records) and writes the edit buffer; posting is left to
// the navigator, the window, or moving to another row.
#include "SlotGuard.h"
#include "database/TDataset.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>

class QAbstractItemView;

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct TColumn {
        QString field; // upper-case column name
        QString title;
        bool readOnly = false;
    };

    // Every column of the table, titled by its name, when `columns` is empty.
    explicit DatasetModel(TDataset& dataset, QList<TColumn> columns = {}, QObject* parent = nullptr);

    TDataset& Dataset() const { return m_dataset; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool ReadOnly() const { return m_readOnly; }
    int FieldColumn(const QString& field) const; // model column of a table column, -1 when not shown

    // Failures inside model calls cannot travel through Qt: they go to this handler
    // (the program's error handler). A refusal the user has already been told about
    // (EAbort) is not passed on.
    void SetErrorHandler(TErrorHandler handler) { m_errorHandler = std::move(handler); }

    // Keeps the view's current row and the table object's cursor together: choosing
    // a row moves the cursor (posting a pending change first, with its question; a
    // refusal puts the view back), and a cursor moved by code selects the row.
    void AttachView(QAbstractItemView* view);

    // Writes what the user is still typing in a cell of the attached view into the
    // record, as leaving the cell would: a window that saves or closes would lose it
    // otherwise. False when the value was refused (the error has been reported).
    bool CommitOpenEditor();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The text a cell shows: reals in the general format, dates as dd/mm/yyyy, null
    // as an empty text.
    static QString DisplayText(const QVariant& value);

private:
    void Guard(const std::function<void()>& action) const;
    QVariant CellData(const QModelIndex& index, int role) const;
    void SyncViewToCursor();
    void ViewRowChosen(int row);
    void ResolveColumns();

    TDataset& m_dataset;
    QList<TColumn> m_requested;
    QList<TColumn> m_columns;
    QList<int> m_fieldIndexes;
    bool m_readOnly = false;
    bool m_resetting = false;
    bool m_syncing = false;
    QPointer<QAbstractItemView> m_view;
    TErrorHandler m_errorHandler;
};
