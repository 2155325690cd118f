/*
 * Shows the exchange log in a table through a chain: the log feeds the model, the filter narrows
 * the model, and the view displays the filter. The model is filled by polling: a repeating timer,
 * running only between showEvent and hideEvent, calls RefreshNow. Typing in the search field
 * starts a second, single-shot timer that ends in eSearchChange. Clearing and saving act on the
 * log itself, not on the rows shown.
 */
#include "app/exchange_log_unit.h"
#include "ui_exchange_log_unit.h"

#include "app/exchange_log_filter.h"
#include "app/exchange_log_model.h"
#include "devices/common/user_dialogs.h"
#include "devices/common/window_placement.h"
#include "link/exchange_log.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {
// New entries show at most this often: a busy line must not keep the
// window redrawing.
const int kRefreshMs = 100;
// A search goes through the whole log (8 MiB of entries at most): it waits
// until typing pauses rather than running for every key.
const int kSearchDelayMs = 250;

// The arrows of the direction column, larger than a fixed font draws them.
class TDirectionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call comes first because it fills the option's font, which is then scaled: 10
    // points become 13.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font.setBold(true);
        option->font.setPointSizeF(option->font.pointSizeF() * 1.3);
    }
};
} // namespace

// The log and the dialogs are held by reference and must outlive the window; TForm1::FormDestroy
// deletes it before the link for this reason.
TfExchangeLog::TfExchangeLog(TExchangeLog &log, TUserDialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TfExchangeLog>()), FLog(log),
      FDialogs(dialogs)
{
    ui->setupUi(this);
    FModel = new TExchangeLogModel(FLog, this);
    FFilter = new TExchangeLogFilter(*FModel, this);
    // The box's starting state is passed on by hand, since toggled reports only later changes.
    FFilter->SetHideLinkWatch(ui->cbHideLinkWatch->isChecked());
    QTableView *view = ui->gLog;
    view->setModel(FFilter);
    // Bytes line up in a fixed font; fixed row heights keep hours of
    // traffic cheap to lay out.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    view->setFont(fixed);
    const QFontMetrics metrics(fixed);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->setColumnWidth(TExchangeLogModel::ColTime,
                         metrics.horizontalAdvance(QStringLiteral("00:00:00.000")) + 16);
    view->setItemDelegateForColumn(TExchangeLogModel::ColDirection, new TDirectionDelegate(view));
    view->setColumnWidth(TExchangeLogModel::ColDirection,
                         2 * metrics.horizontalAdvance(QStringLiteral("←")) + 16);

    FRefreshTimer = new QTimer(this);
    FRefreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
    FRefreshTimer->setInterval(kRefreshMs);
    connect(FRefreshTimer, &QTimer::timeout, this, &TfExchangeLog::RefreshNow);
    connect(ui->bClearLog, &QPushButton::clicked, this, &TfExchangeLog::bClearLogClick);
    connect(ui->bSaveLog, &QPushButton::clicked, this, &TfExchangeLog::bSaveLogClick);
    connect(ui->cbHideLinkWatch, &QCheckBox::toggled, this, &TfExchangeLog::cbHideLinkWatchChange);
    FSearchTimer = new QTimer(this);
    FSearchTimer->setObjectName(QStringLiteral("SearchTimer"));
    FSearchTimer->setSingleShot(true);
    FSearchTimer->setInterval(kSearchDelayMs);
    connect(FSearchTimer, &QTimer::timeout, this, &TfExchangeLog::eSearchChange);
    // Starting a running timer begins its wait again: keys at 0, 100 and 200 ms give one search,
    // at 450 ms.
    connect(ui->eSearch, &QLineEdit::textChanged, FSearchTimer, qOverload<>(&QTimer::start));
}

// Defined here, where Ui::TfExchangeLog is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
TfExchangeLog::~TfExchangeLog() = default;

void TfExchangeLog::ShowOver(const QWidget &owner)
{
    // Later calls leave the window where the user has moved it.
    if (!FPlaced) {
        FPlaced = true;
        PlaceWindow(this, owner.frameGeometry().center());
    }
    show();
    raise();
    activateWindow();
}

void TfExchangeLog::RefreshNow()
{
    // Read before the refresh, because new rows raise the maximum: a bar at 40 of 40 would stand
    // at 40 of 45 and look scrolled up.
    const QScrollBar *bar = ui->gLog->verticalScrollBar();
    const bool followsTail = bar->value() >= bar->maximum();
    if (FModel->Refresh() && followsTail)
        ui->gLog->scrollToBottom();
}

void TfExchangeLog::bClearLogClick()
{
    FLog.Clear();
    // Empties the table at once instead of at the next tick.
    RefreshNow();
}

void TfExchangeLog::cbHideLinkWatchChange()
{
    FFilter->SetHideLinkWatch(ui->cbHideLinkWatch->isChecked());
    ui->gLog->scrollToBottom();
}

void TfExchangeLog::eSearchChange()
{
    // A direct call may come while the timer is pending; stopping it avoids a second search for
    // the same text.
    FSearchTimer->stop();
    FFilter->SetSearchText(ui->eSearch->text());
    ui->gLog->scrollToBottom();
}

void TfExchangeLog::bSaveLogClick()
{
    const QString path = FDialogs.ChooseSaveFile(QStringLiteral("Сохранение журнала обмена"),
                                                 QStringLiteral("*.txt"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    // The two-argument arg() fills both places in one pass, so a "%2" within the path stays as it
    // is.
    QString error;
    if (FLog.SaveTo(path, error))
        ShowInformationMessage(FDialogs, QStringLiteral("Журнал успешно сохранён!"));
    else
        ShowErrorMessage(FDialogs, QStringLiteral("Не удалось записать файл %1: %2").arg(path, error));
    // The program's message boxes belong to the main window; the log
    // stays in front.
    raise();
    activateWindow();
}

void TfExchangeLog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Catches up on what was logged while the timer stood still, before scrolling to the newest
    // row.
    RefreshNow();
    ui->gLog->scrollToBottom();
    FRefreshTimer->start();
}

void TfExchangeLog::hideEvent(QHideEvent *event)
{
    FRefreshTimer->stop();
    QWidget::hideEvent(event);
}
