#include "app/exchange_log_filter.h"

#include "app/exchange_log_model.h"

TExchangeLogFilter::TExchangeLogFilter(TExchangeLogModel &model, QObject *parent)
    : QSortFilterProxyModel(parent), FModel(model)
{
    setSourceModel(&model);
}

void TExchangeLogFilter::SetHideLinkWatch(bool hide)
{
    if (hide == FHideLinkWatch)
        return;
    FHideLinkWatch = hide;
    invalidateRowsFilter();
}

void TExchangeLogFilter::SetSearchText(const QString &text)
{
    if (text == FSearch)
        return;
    FSearch = text;
    invalidateRowsFilter();
}

bool TExchangeLogFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (sourceParent.isValid())
        return false;
    const TLogEntry *entry = FModel.Entry(sourceRow);
    // The count of dropped entries says what no filter can bring back.
    if (!entry)
        return true;
    if (FHideLinkWatch && entry->Source == TLogSource::LinkWatch)
        return false;
    // The text as the row shows it: what the user sees is what is searched.
    return FSearch.isEmpty() || LogEntryText(*entry).contains(FSearch, Qt::CaseInsensitive);
}
