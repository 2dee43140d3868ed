/*
 * Presents a TDataset as a Qt table model and keeps an attached view's current row tied to the
 * dataset's cursor. Signals from the dataset drive the model: rowsAboutToChange and rowsChanged
 * bracket a model reset, rowDataChanged repaints one row, and afterScroll and stateChanged repaint
 * the row header's record indicator. The m_resetting and m_syncing flags keep reset calls paired
 * and stop a selection change and a cursor move from triggering each other. Edits go through
 * setData, which moves the cursor to the row, puts the dataset into Edit and writes the value.
 */
#include "DatasetModel.h"

#include "inputfile/TInputContext.h"

#include "Format.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QMetaProperty>

DatasetModel::DatasetModel(TDataset& dataset, QList<TColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_requested(std::move(columns))
{
    // Upper-casing once here lets FieldColumn compare against an upper-cased argument.
    for (TColumn& column : m_requested)
        column.field = column.field.toUpper();
    // Field indexes depend on the dataset's current field list, so they are built here and rebuilt
    // after every reset.
    ResolveColumns();

    connect(&m_dataset, &TDataset::rowsAboutToChange, this, [this] {
        // A second rowsAboutToChange before rowsChanged is ignored, and so is a rowsChanged with
        // no pending begin, which keeps beginResetModel and endResetModel paired.
        if (m_resetting)
            return;
        m_resetting = true;
        beginResetModel();
    });
    connect(&m_dataset, &TDataset::rowsChanged, this, [this] {
        if (!m_resetting)
            return;
        ResolveColumns();
        endResetModel();
        m_resetting = false;
        // This runs after the flag is cleared because SyncViewToCursor does nothing while a reset
        // is pending.
        SyncViewToCursor();
    });
    connect(&m_dataset, &TDataset::rowDataChanged, this, [this](int row) {
        // A row outside the current count, or a model with no columns, would pass invalid indexes
        // to dataChanged.
        if (m_resetting || row < 0 || row >= rowCount() || m_columns.isEmpty())
            return;
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, row, row);
    });
    connect(&m_dataset, &TDataset::afterScroll, this, [this] {
        // The whole vertical header is refreshed because the indicator leaves an old row that the
        // signal does not name.
        if (rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
        SyncViewToCursor();
    });
    connect(&m_dataset, &TDataset::stateChanged, this, [this] {
        if (rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    });
}

void DatasetModel::ResolveColumns()
{
    m_columns.clear();
    m_fieldIndexes.clear();
    const QStringList fields = m_dataset.FieldNames();
    // With no requested columns, every dataset field becomes a column titled by its own name, in
    // field order.
    if (m_requested.isEmpty()) {
        for (const QString& field : fields) {
            m_columns << TColumn{field, field, false};
            m_fieldIndexes << fields.indexOf(field);
        }
        return;
    }
    for (const TColumn& column : std::as_const(m_requested)) {
        m_columns << column;
        // A requested column the dataset lacks gets index -1: its title is shown, but its cells
        // are empty and never editable.
        m_fieldIndexes << fields.indexOf(column.field);
    }
}

int DatasetModel::FieldColumn(const QString& field) const
{
    const QString upper = field.toUpper();
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field == upper)
            return i;
    return -1;
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    // A closed dataset shows no rows, and a valid parent would be a cell's child, which a table
    // never has.
    return parent.isValid() || !m_dataset.Active() ? 0 : m_dataset.RowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns.size(); }

QString DatasetModel::DisplayText(const QVariant& value) { return ValueAsText(value); }

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    // Asked while painting: a failure is logged, a box here would repaint forever.
    QVariant result;
    GuardedCall([&] { result = CellData(index, role); },
                [](const std::exception& error) { qWarning("%s", error.what()); });
    return result;
}

QVariant DatasetModel::CellData(const QModelIndex& index, int role) const
{
    // Rows at or past the current count are rejected, since the view may ask about rows that have
    // since gone.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    const int field = m_fieldIndexes.value(index.column(), -1);
    if (field < 0)
        return {};
    const QVariant value = m_dataset.RowValue(index.row(), field);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return DisplayText(value);
    case Qt::TextAlignmentRole: {
        const int type = m_dataset.FieldType(field).id();
        // Numeric types are right-aligned; every other type, dates and text included, is
        // left-aligned.
        const bool numeric = type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
                             type == QMetaType::LongLong || type == QMetaType::Short;
        return QVariant::fromValue(Qt::Alignment((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section].title) : QVariant();
    // The record indicator of a grid: the current record, and whether it is being
    // edited or inserted.
    if (section != m_dataset.RecNo())
        return QString();
    switch (m_dataset.State()) {
    case TDatasetState::Edit: return QStringLiteral("I");
    case TDatasetState::Insert: return QStringLiteral("*");
    default: return QStringLiteral(">");
    }
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // A cell is editable only when neither the model nor its column is read-only and the column
    // resolves to a dataset field.
    if (!m_readOnly && index.column() < m_columns.size() && !m_columns[index.column()].readOnly &&
        m_fieldIndexes.value(index.column(), -1) >= 0)
        result |= Qt::ItemIsEditable;
    return result;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Reusing flags means code cannot write a cell that the view could not edit.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString field = m_columns[index.column()].field;
    bool done = false;
    Guard([&] {
        if (m_dataset.RecNo() != index.row())
            m_dataset.MoveTo(index.row());
        // When the cursor did not reach the row, nothing is written and setData returns false.
        if (m_dataset.RecNo() != index.row())
            return;
        m_dataset.Edit();
        m_dataset.SetValue(field, value);
        done = true;
    });
    // Runs whether or not the write succeeded, putting the view's current row back on the cursor.
    SyncViewToCursor();
    return done;
}

void DatasetModel::Guard(const std::function<void()>& action) const
{
    GuardedCall(action, [this](const std::exception& error) {
        if (m_errorHandler)
            m_errorHandler(error);
        else
            qWarning("%s", error.what());
    });
}

void DatasetModel::AttachView(QAbstractItemView* view)
{
    m_view = view;
    if (view->model() != this)
        view->setModel(this);
    // Connected after setModel, because setting a model gives the view a new selection model.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // Ignores changes the model causes itself, changes during a reset and a cleared
                // current index.
                if (m_syncing || m_resetting || !current.isValid())
                    return;
                ViewRowChosen(current.row());
            });
    SyncViewToCursor();
}

bool DatasetModel::CommitOpenEditor()
{
    if (!m_view)
        return true;
    const QModelIndex cell = m_view->currentIndex();
    QWidget* editor = cell.isValid() ? m_view->indexWidget(cell) : nullptr;
    if (!editor)
        return true;
    // The editor's user property is the value a delegate writes back; when it equals the cell's
    // text, nothing is written, so an untouched editor never puts the record into Edit.
    const QVariant typed = editor->property(editor->metaObject()->userProperty().name());
    if (!typed.isValid() || typed.toString() == data(cell, Qt::EditRole).toString())
        return true;
    return setData(cell, typed, Qt::EditRole);
}

void DatasetModel::ViewRowChosen(int row)
{
    // Choosing the row the cursor is already on does nothing, so no move and no question follow.
    if (row == m_dataset.RecNo())
        return;
    Guard([&] { m_dataset.MoveTo(row); });
    // After a refused move, this puts the selection back on the cursor's row.
    SyncViewToCursor();
}

void DatasetModel::SyncViewToCursor()
{
    if (!m_view || !m_view->selectionModel() || m_resetting || m_syncing)
        return;
    m_syncing = true;
    // A closed dataset gives -1, which clears the selection.
    const int row = m_dataset.Active() ? m_dataset.RecNo() : -1;
    QItemSelectionModel* selection = m_view->selectionModel();
    if (row < 0 || row >= rowCount()) {
        selection->clear();
    } else if (selection->currentIndex().row() != row) {
        // The current column is kept but clamped: column 5 on a 3-column model becomes 2, and no
        // current column (-1) becomes 0.
        const int column = std::max(0, selection->currentIndex().column());
        selection->setCurrentIndex(index(row, std::min(column, std::max(0, columnCount() - 1))),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_syncing = false;
}
