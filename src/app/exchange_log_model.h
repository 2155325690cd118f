#pragma once

#include "link/exchange_log.h"

#include <QAbstractTableModel>

#include <deque>

// The exchange log as table rows: time, direction, text. It follows the log
// in batches (Refresh), copying only what is new, so the window never holds
// the log's lock for long nor redraws per entry; it drops what the log has
// dropped, and a first row then says how many entries are gone.
class TExchangeLogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn { ColTime, ColDirection, ColText, ColumnCount };

    explicit TExchangeLogModel(const TExchangeLog &log, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Takes in what the log has added, dropped or cleared since the last
    // call; true when the rows changed.
    bool Refresh();

    // The entry a row shows; null for the row of dropped entries.
    const TLogEntry *Entry(int row) const;

private:
    int MarkerRows() const { return FDropped > 0 ? 1 : 0; }

    const TExchangeLog &FLog;
    std::deque<TLogEntry> FEntries;
    quint64 FLastSerial = 0;
    quint64 FDropped = 0;
};
