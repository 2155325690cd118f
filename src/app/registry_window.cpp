/*
 * Shows a registry of devices in a window while the queries run on a second thread, so that a slow
 * registry does not freeze the window. Requests leave as signals with a ticket number; the
 * reader's answers come back as signals too, and an answer whose ticket is no longer the latest is
 * dropped. A device answer empties the history and the differences, and choosing a device asks for
 * its history. The records kept in FHistory stand in the same order as the rows of the history
 * table, and comparing and loading find a record by its row number.
 */
#include "app/registry_window.h"

#include "app/registry_captions.h"
#include "app/registry_reader.h"
#include "devices/common/user_dialogs.h"
#include "devices/common/window_placement.h"
#include "platform/system_error_text.h"
#include "registry/registry_csv.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// An invalid time gives an empty string, so a record without a time shows an empty cell.
QString LocalTime(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// The header fixes the number of columns. A table made with a splitter as its parent becomes the
// splitter's next pane, so the order of the calls is the order of the panes from top to bottom.
QTableWidget *Table(QWidget *parent, const char *name, const QStringList &header)
{
    auto *table = new QTableWidget(0, int(header.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels(header);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Replaces all rows. The table owns the new items and deletes the old ones, so a pointer to an
// item must not be kept across a call. A row may have fewer cells than the table has columns, but
// not more.
void Fill(QTableWidget *table, const QList<QStringList> &rows)
{
    table->clearContents();
    table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows.at(row).size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(rows.at(row).at(column)));
    table->resizeColumnsToContents();
}

// Relies on Table() having labelled each column: a column without a header item would be a null
// pointer here.
QStringList Header(const QTableWidget *table)
{
    QStringList header;
    for (int column = 0; column < table->columnCount(); ++column)
        header << table->horizontalHeaderItem(column)->text();
    return header;
}

// A cell without an item counts as empty text, so each row comes out with as many cells as the
// header has.
QList<QStringList> Rows(const QTableWidget *table)
{
    QList<QStringList> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
        rows << cells;
    }
    return rows;
}
} // namespace

TfRegistry::TfRegistry(TUserDialogs &dialogs, QWidget *parent) : QWidget(parent, Qt::Window), FDialogs(dialogs)
{
    setObjectName(QStringLiteral("fRegistry"));
    setWindowTitle(QStringLiteral("Реестр устройств"));
    // The controls come first because the outcome of reading the location is written into FState.
    BuildControls();

    TRegistryLocation location;
    QString error;
    if (!TRegistryLocation::FromEnvironment(location, error)) {
        // A location that cannot be understood leaves the window usable with the registry off, and
        // the label says why.
        location.Kind = TRegistryLocation::TKind::Off;
        FState->setText(error);
    } else {
        FState->setText(location.Kind == TRegistryLocation::TKind::Off ? QStringLiteral("Реестр отключен")
                                                                       : QStringLiteral("Реестр: ") + location.Display());
    }
    TRegistryStore::SetUpForThreads();
    // The reader gets no parent, since Qt refuses to move an object with a parent to another
    // thread. The connection to finished deletes it instead.
    FReader = new TRegistryReader(location);
    FReader->moveToThread(&FThread);
    connect(&FThread, &QThread::finished, FReader, &QObject::deleteLater);
    // The reader lives in FThread, so these connections are queued: its slots run on that thread,
    // and its answers are delivered on the window's thread, where widgets may be touched.
    connect(this, &TfRegistry::RequestDevices, FReader, &TRegistryReader::ReadDevices);
    connect(this, &TfRegistry::RequestHistory, FReader, &TRegistryReader::ReadHistory);
    connect(FReader, &TRegistryReader::DevicesRead, this, &TfRegistry::ShowDevices);
    connect(FReader, &TRegistryReader::HistoryRead, this, &TfRegistry::ShowHistory);
    FThread.start();
}

TfRegistry::~TfRegistry()
{
    // A query under way ends first; the reader goes with its thread.
    FThread.quit();
    // Destroying a QThread that still runs aborts the program, so closing blocks here until the
    // current query has returned.
    FThread.wait();
}

// Signals are connected at the end, when every control their slots touch exists.
void TfRegistry::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    FState = new QLabel(this);
    FState->setObjectName(QStringLiteral("lRegistryState"));
    layout->addWidget(FState);

    auto *search = new QHBoxLayout;
    FSerial = new QLineEdit(this);
    FSerial->setObjectName(QStringLiteral("eSearchSerial"));
    FSerial->setPlaceholderText(QStringLiteral("Серийный номер"));
    FModel = new QLineEdit(this);
    FModel->setObjectName(QStringLiteral("eSearchModel"));
    FModel->setPlaceholderText(QStringLiteral("Модель"));
    FExport = new QPushButton(QStringLiteral("Экспорт в CSV..."), this);
    FExport->setObjectName(QStringLiteral("bExportCsv"));
    search->addWidget(new QLabel(QStringLiteral("Поиск:"), this));
    search->addWidget(FSerial, 2);
    search->addWidget(FModel, 1);
    search->addWidget(FExport);
    FLoad = new QPushButton(QStringLiteral("Загрузить в окно"), this);
    FLoad->setObjectName(QStringLiteral("bLoadToWindow"));
    FLoad->setEnabled(false);
    search->addWidget(FLoad);
    FCompare = new QPushButton(QStringLiteral("Сравнить"), this);
    FCompare->setObjectName(QStringLiteral("bCompareRecords"));
    // Rich text, so that the tip wraps.
    FCompare->setToolTip(QStringLiteral("<p>Различия двух записей истории: выделите одну запись щелчком, "
                                        "вторую — щелчком с нажатой клавишей Ctrl, и нажмите «Сравнить».</p>"
                                        "<p>Одна выделенная запись сравнивается с предыдущей сама.</p>"));
    FCompare->setEnabled(false);
    search->addWidget(FCompare);
    layout->addLayout(search);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    FDevices = Table(splitter, "gDevices",
                     {QStringLiteral("Модель"), QStringLiteral("Серийный номер"), QStringLiteral("ПО"),
                      QStringLiteral("Последнее действие"), QStringLiteral("Время"), QStringLiteral("Результат")});
    // DeviceChosen() looks at one row only, so no more than one can be chosen.
    FDevices->setSelectionMode(QAbstractItemView::SingleSelection);
    FRecords = Table(splitter, "gHistory",
                     {QStringLiteral("Время"), QStringLiteral("Действие"), QStringLiteral("Результат"),
                      QStringLiteral("Оператор"), QStringLiteral("Компьютер"), QStringLiteral("Порт"),
                      QStringLiteral("ПО"), QStringLiteral("Изменения или ошибка")});
    // Lets Ctrl add a second record for the comparison. More than two can be chosen as well;
    // RecordsChosen() then disables both buttons.
    FRecords->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FDifferences = Table(splitter, "gDifferences",
                         {QStringLiteral("Настройка"), QStringLiteral("Было"), QStringLiteral("Стало")});
    layout->addWidget(splitter, 1);
    resize(900, 640);

    // Each change of the text starts a query of its own; the tickets take care of answers that
    // have been overtaken.
    connect(FSerial, &QLineEdit::textChanged, this, &TfRegistry::RefreshDevices);
    connect(FModel, &QLineEdit::textChanged, this, &TfRegistry::RefreshDevices);
    connect(FDevices, &QTableWidget::itemSelectionChanged, this, &TfRegistry::DeviceChosen);
    connect(FRecords, &QTableWidget::itemSelectionChanged, this, &TfRegistry::RecordsChosen);
    connect(FExport, &QPushButton::clicked, this, &TfRegistry::bExportCsvClick);
    connect(FLoad, &QPushButton::clicked, this, &TfRegistry::bLoadToWindowClick);
    connect(FCompare, &QPushButton::clicked, this, &TfRegistry::bCompareRecordsClick);
}

void TfRegistry::ShowOver(const QWidget &owner)
{
    // Only the first showing places the window, so later ones leave it where the user has moved
    // it.
    if (!FPlaced) {
        FPlaced = true;
        PlaceWindow(this, owner.frameGeometry().center());
    }
    show();
    raise();
    activateWindow();
    RefreshDevices();
}

void TfRegistry::RefreshDevices()
{
    // Counts requests, not searches still wanted. Say FTicket is 4 and two letters are typed:
    // tickets 5 and 6 go out and FAwaited is 2. Answer 5 lowers it to 1 and is dropped, answer 6
    // lowers it to 0 and is shown.
    ++FAwaited;
    // Models are shown, and so typed, by their captions.
    emit RequestDevices(++FTicket, FSerial->text().trimmed(), ModelSearched(FModel->text().trimmed()));
}

void TfRegistry::ShowDevices(int ticket, const QList<TRegistryStore::TDevice> &devices, const QString &error)
{
    // Comes before the ticket check, as an overtaken answer has arrived too; otherwise Reading()
    // would stay true for good. The reader must answer each request exactly once, failures
    // included.
    --FAwaited;
    if (ticket != FTicket)
        return; // a later search is under way
    if (!error.isEmpty())
        FState->setText(QStringLiteral("Реестр недоступен: ") + error);
    QList<QStringList> rows;
    for (const TRegistryStore::TDevice &device : devices)
        rows << QStringList{ModelCaption(device.Model), device.Serial, device.Firmware,
                            TRegistryRecord::ActionText(device.Action), LocalTime(device.Time),
                            TRegistryRecord::ResultText(device.Result)};
    Fill(FDevices, rows);
    // The registry's own name of the model, for the history's query.
    for (int row = 0; row < devices.size(); ++row)
        FDevices->item(row, 0)->setData(Qt::UserRole, devices.at(row).Model);
    // The history shown belonged to a device of the old list, so it goes together with its records
    // and the buttons that act on them.
    Fill(FRecords, {});
    Fill(FDifferences, {});
    FHistory.clear();
    FLoad->setEnabled(false);
    FCompare->setEnabled(false);
}

void TfRegistry::DeviceChosen()
{
    // Also empty when a selection is cleared, in which case nothing is asked.
    const QList<QTableWidgetItem *> chosen = FDevices->selectedItems();
    if (chosen.isEmpty())
        return;
    const int row = chosen.first()->row();
    ++FAwaited;
    // Kept from the request on, because Caption() needs the model when the answer's changes are
    // put into words. The hidden registry name is taken, not the caption in the cell.
    FHistoryModel = FDevices->item(row, 0)->data(Qt::UserRole).toString();
    // Shares its ticket with the device search, so of the two kinds of request the latest wins,
    // and a history cannot appear under a newer list.
    emit RequestHistory(++FTicket, FDevices->item(row, 1)->text(), FHistoryModel);
}

void TfRegistry::ShowHistory(int ticket, const QList<TRegistryRecord> &records, const QString &error)
{
    --FAwaited;
    if (ticket != FTicket)
        return;
    if (!error.isEmpty())
        FState->setText(QStringLiteral("Реестр недоступен: ") + error);
    // Set before the table is filled, so that a row number leads to the record shown in that row.
    FHistory = records;
    FLoad->setEnabled(false);
    FCompare->setEnabled(false);
    QList<QStringList> rows;
    for (const TRegistryRecord &record : records)
        rows << QStringList{LocalTime(record.Time), TRegistryRecord::ActionText(record.Action),
                            TRegistryRecord::ResultText(record.Result), record.Operator, record.Computer, record.Port, record.Firmware, ChangesText(record)};
    Fill(FRecords, rows);
    Fill(FDifferences, {});
}

// The selection comes in no promised order. With row 5 clicked first and row 2 added, the result
// is still {2, 5}, and row 2 is taken as the earlier state.
QList<int> TfRegistry::ChosenRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : FRecords->selectionModel()->selectedRows())
        if (index.row() < FHistory.size())
            rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TfRegistry::RecordsChosen()
{
    const QList<int> rows = ChosenRows();
    // Loading needs exactly one record and comparing exactly two, so the two buttons are not
    // enabled together.
    FLoad->setEnabled(ChosenRecord() != nullptr);
    FCompare->setEnabled(rows.size() == 2);
    // One record is compared with the one before it at once; two when
    // "Сравнить" is pressed.
    if (rows.size() == 1 && rows.first() > 0)
        ShowDifferences(rows.first() - 1, rows.first());
    else
        Fill(FDifferences, {});
}

// Asks for the rows again, since this public slot can be called without the button.
void TfRegistry::bCompareRecordsClick()
{
    const QList<int> rows = ChosenRows();
    if (rows.size() == 2)
        ShowDifferences(rows.first(), rows.last());
}

// Both numbers must be valid rows of FHistory; the callers take them from ChosenRows(), which
// leaves out rows beyond its end.
void TfRegistry::ShowDifferences(int before, int after)
{
    QList<QStringList> differences;
    for (const TRegistryRecord::TChange &change : RegistryDifferences(FHistory.at(before), FHistory.at(after)))
        differences << QStringList{Caption(change.Key), change.Before, change.After};
    Fill(FDifferences, differences);
}

QString TfRegistry::Caption(const QString &key) const
{
    return FCaptioner ? FCaptioner(FHistoryModel, key) : key;
}

// A status text takes the place of the changes. Otherwise a change of Apn from a to b reads "Apn:
// a → b", and several are joined with "; ".
QString TfRegistry::ChangesText(const TRegistryRecord &record) const
{
    if (!record.Status.isEmpty())
        return record.Status;
    QStringList texts;
    // The three values are put in by one call of arg(), so a recorded value that itself contains
    // "%2" stays as it is.
    for (const TRegistryRecord::TChange &change : record.Changes)
        texts << QStringLiteral("%1: %2 → %3").arg(Caption(change.Key), change.Before, change.After);
    return texts.join(QStringLiteral("; "));
}

void TfRegistry::bExportCsvClick()
{
    // What is shown: the chosen device's history, else the device list.
    const QTableWidget *table = FRecords->rowCount() > 0 ? FRecords : FDevices;
    const QString path =
        FDialogs.ChooseSaveFile(QStringLiteral("Экспорт реестра"), QStringLiteral("*.csv"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    QFile file(path);
    // Turned into bytes before writing because write() returns a count of bytes. A Cyrillic letter
    // takes two in UTF-8, so a count of characters would not match.
    const QByteArray text = RegistryCsv(Header(table), Rows(table)).toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        FDialogs.ShowMessage(TMessageKind::Error, QStringLiteral("Ошибка"),
                             QStringLiteral("Файл %1 не записан: %2").arg(path, SystemErrorText(file.errorString())));
}

// The pointer leads into FHistory and holds only until the next answer replaces the list. Null
// unless exactly one row with a record behind it is chosen.
const TRegistryRecord *TfRegistry::ChosenRecord() const
{
    const QModelIndexList rows = FRecords->selectionModel()->selectedRows();
    if (rows.size() != 1 || rows.first().row() >= FHistory.size())
        return nullptr;
    return &FHistory.at(rows.first().row());
}

void TfRegistry::bLoadToWindowClick()
{
    const TRegistryRecord *record = ChosenRecord();
    // Without a loader set, a click does nothing.
    if (!record || !FLoader)
        return;
    // A copy: the load may let a new history arrive meanwhile.
    const QString why = FLoader(TRegistryRecord(*record));
    if (!why.isEmpty())
        FState->setText(QStringLiteral("Запись не загружена: ") + why);
}
