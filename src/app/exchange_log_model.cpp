/*
 * Presents the exchange log as a table, working from its own list of entries rather than asking
 * the log for each cell. Refresh brings that list up to date: it removes entries the log no longer
 * holds, adjusts the row that tells how many were dropped, then appends the new ones. While that
 * marker row is shown it is row 0 and the entries start one row lower, so data and Entry subtract
 * MarkerRows() before they look into the list.
 */
#include "app/exchange_log_model.h"

#include <QBrush>
#include <QColor>

// Nothing is read here: the table stays empty until the first Refresh.
TExchangeLogModel::TExchangeLogModel(const TExchangeLog &log, QObject *parent)
    : QAbstractTableModel(parent), FLog(log)
{
}

int TExchangeLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : MarkerRows() + static_cast<int>(FEntries.size());
}

int TExchangeLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TExchangeLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    // With the marker shown, row 0 gives -1 and row 1 is entry 0; without it, row 0 is entry 0.
    const int row = index.row() - MarkerRows();
    if (row < 0) {
        if (role == Qt::DisplayRole && index.column() == ColText)
            return DroppedEntriesText(FDropped);
        if (role == Qt::ForegroundRole)
            return QBrush(QColor(128, 128, 128));
        return QVariant();
    }
    const TLogEntry &entry = FEntries.at(static_cast<size_t>(row));
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColTime: return LogEntryTime(entry);
        case ColDirection: return LogEntryDirection(entry);
        case ColText: return LogEntryText(entry);
        default: return QVariant();
        }
    case Qt::ToolTipRole:
        if (index.column() == ColTime)
            return QStringLiteral("%1 мс от запуска программы").arg(entry.Ms);
        return QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == ColDirection)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // What the program said, what the device said, and the story around.
        switch (entry.Kind) {
        case TLogKind::SentText:
        case TLogKind::SentFrame: return QBrush(QColor(0, 0, 160));
        case TLogKind::ReceivedText:
        case TLogKind::ReceivedFrame: return QBrush(QColor(0, 0, 0));
        default: return QBrush(QColor(0, 110, 0));
        }
    default:
        return QVariant();
    }
}

QVariant TExchangeLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case ColTime: return QStringLiteral("Время");
    case ColDirection: return QString();
    case ColText: return QStringLiteral("Обмен");
    default: return QVariant();
    }
}

// Null for the marker row and for rows out of range; the filter keeps a row whose entry is null.
// The pointer leads into FEntries, so use it before the next Refresh, which may move or erase
// entries.
const TLogEntry *TExchangeLogModel::Entry(int row) const
{
    const int entry = row - MarkerRows();
    if (entry < 0 || entry >= static_cast<int>(FEntries.size()))
        return nullptr;
    return &FEntries.at(static_cast<size_t>(entry));
}

// Returns whether anything changed. Each step announces row numbers as the steps before it left
// them, so their order matters to attached views.
bool TExchangeLogModel::Refresh()
{
    TLogBatch batch = FLog.Read(FLastSerial);
    bool changed = false;

    // Serials rise through the list, so the search stops at the first entry still held. With
    // serials 5 to 9 and FirstSerial 7, two go: rows 0 and 1, or 1 and 2 below a marker.
    qsizetype gone = 0;
    while (gone < static_cast<qsizetype>(FEntries.size())
           && FEntries.at(static_cast<size_t>(gone)).Serial < batch.FirstSerial)
        ++gone;
    if (gone > 0) {
        beginRemoveRows(QModelIndex(), MarkerRows(), MarkerRows() + static_cast<int>(gone) - 1);
        FEntries.erase(FEntries.begin(), FEntries.begin() + gone);
        endRemoveRows();
        changed = true;
    }

    // FDropped decides whether the marker row exists, so it changes between the begin and end
    // calls when that row comes or goes.
    if (batch.Dropped != FDropped) {
        if (FDropped == 0) {
            beginInsertRows(QModelIndex(), 0, 0);
            FDropped = batch.Dropped;
            endInsertRows();
        } else if (batch.Dropped == 0) {
            beginRemoveRows(QModelIndex(), 0, 0);
            FDropped = 0;
            endRemoveRows();
        } else {
            // The marker stays and only its number differs, so no row is inserted or removed.
            FDropped = batch.Dropped;
            emit dataChanged(index(0, 0), index(0, ColumnCount - 1));
        }
        changed = true;
    }

    if (!batch.Entries.isEmpty()) {
        // Taken after the removals and the marker's change: a marker and three entries put two new
        // ones at rows 4 and 5.
        const int first = rowCount();
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(batch.Entries.size()) - 1);
        // Read before the entries are moved out of the batch; the next Refresh asks the log to
        // continue from this serial.
        FLastSerial = batch.Entries.constLast().Serial;
        FEntries.insert(FEntries.end(), std::make_move_iterator(batch.Entries.begin()),
                        std::make_move_iterator(batch.Entries.end()));
        endInsertRows();
        changed = true;
    }
    return changed;
}
