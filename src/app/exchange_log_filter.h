#pragma once

#include <QSortFilterProxyModel>
#include <QString>

class TExchangeLogModel;

// What the log window shows of the log: everything, or without the link
// watch's "AT"/"OK", and only the rows whose text holds a search text. The
// log itself keeps recording everything; this only hides rows. New rows are
// filtered as they come; the whole log is gone through again only when the
// filter changes.
class TExchangeLogFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TExchangeLogFilter(TExchangeLogModel &model, QObject *parent = nullptr);

    void SetHideLinkWatch(bool hide);
    bool HidesLinkWatch() const { return FHideLinkWatch; }
    // Empty shows every row; otherwise the rows whose text holds it, in any
    // letter case.
    void SetSearchText(const QString &text);
    QString SearchText() const { return FSearch; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    const TExchangeLogModel &FModel;
    bool FHideLinkWatch = true;
    QString FSearch;
};
