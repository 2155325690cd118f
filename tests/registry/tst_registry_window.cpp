// "Реестр устройств" in the real main window: opened from its menu item, the
// device list searched, a device's history, the differences of two records,
// the rows exported to CSV, and a registry that cannot be reached told in
// the window, which stays usable.
#include "app/main.h"
#include "app/registry_window.h"
#include "registry/registry_store.h"
#include "support/frame_test_support.h"
#include "support/test_files.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// The window reads the registry in the background, so the checks below wait for Reading() to end,
// each for at most 20 seconds.
const int kMaxWaitMs = 20000;
// An apostrophe, a semicolon, a Cyrillic letter and a double quote in one serial: characters that
// SQL text, CSV fields and byte-wise comparison each treat specially.
const QString kSerial = QStringLiteral("35'8;ё\"7");

// The time left by Made is moved back by secondsAgo, so a larger number makes an older record. The
// tests rely on these distances for the order of rows.
TRegistryRecord Record(const QString &model, const QString &serial, const QString &action, const QString &apn,
                       int secondsAgo)
{
    TRegistryRecord record = TRegistryRecord::Made(QStringLiteral("3.3.5"));
    record.Time = record.Time.addSecs(-secondsAgo);
    record.Port = QStringLiteral("/dev/ttyUSB3");
    record.Model = model;
    record.Serial = serial;
    record.Action = action;
    record.Result = QStringLiteral("ok");
    // Keepalive is 60 in every record, so two records of one device can differ only in Apn.
    record.Configuration = {{QStringLiteral("Network setting T58"),
                             {{QStringLiteral("Apn"), apn}, {QStringLiteral("Keepalive"), QStringLiteral("60")}}}};
    return record;
}

// Needs an item in every cell of the column, since item() returns null for a cell that was never
// filled.
QStringList Column(const QTableWidget *table, int column)
{
    QStringList cells;
    for (int row = 0; row < table->rowCount(); ++row)
        cells << table->item(row, column)->text();
    return cells;
}
} // namespace

class TRegistryWindowTest : public TFrameTestFixture
{
    Q_OBJECT

private:
    QTemporaryDir FFolder;

private slots:
    // The store is filled before the windows open, and the variable is set in between, so the main
    // window starts with this registry already in its environment.
    void initTestCase()
    {
        const QString path = FFolder.filePath(QStringLiteral("registry.sqlite"));
        TRegistryLocation location;
        location.Path = path;
        TRegistryStore store(location);
        QString error;
        QVERIFY2(store.Open(error), qPrintable(error));
        // Three records make two devices: t58 read 60 and written 30 seconds ago, d16 read 10
        // seconds ago.
        for (const TRegistryRecord &record :
             {Record(QStringLiteral("t58"), kSerial, QStringLiteral("read"), QStringLiteral("internet"), 60),
              Record(QStringLiteral("t58"), kSerial, QStringLiteral("write"), QStringLiteral("bench.apn"), 30),
              Record(QStringLiteral("d16"), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("read"), QString(), 10)})
            QVERIFY(store.Insert(record, error));
        qputenv("ORTANDESK_REGISTRY", QFile::encodeName(path));
        OpenWindows();
    }
    void cleanupTestCase() { CloseWindows(); }

    void menuItem_opensTheListSearchHistoryDifferencesAndExport()
    {
        auto *item = Form1->findChild<QAction *>(QStringLiteral("miRegistry"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Реестр устройств"));
        QCOMPARE(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
        item->trigger();
        auto *window = Form1->findChild<TfRegistry *>(QStringLiteral("fRegistry"));
        QVERIFY(window && window->isVisible());
        auto *devices = FindControl<QTableWidget>(window, "gDevices");
        // The row count is awaited together with Reading(), so a moment in which no read is
        // running does not pass for a loaded list.
        QVERIFY(WaitUntil([&] { return !window->Reading() && devices->rowCount() == 2; }, kMaxWaitMs));
        // d16 has the newest record, 10 seconds old against 30 for t58.
        QCOMPARE(Column(devices, 0), (QStringList{"d16", "t58"}));

        // The search text is taken from the middle of kSerial, so a match by beginning alone would
        // find nothing.
        FindControl<QLineEdit>(window, "eSearchSerial")->setText(QStringLiteral(";ё"));
        QVERIFY(WaitUntil([&] { return !window->Reading() && devices->rowCount() == 1; }, kMaxWaitMs));
        QCOMPARE(devices->item(0, 1)->text(), kSerial);
        // The device row shows the action of its latest record, the write, not the earlier read.
        QCOMPARE(devices->item(0, 3)->text(), QStringLiteral("запись"));

        devices->selectRow(0);
        auto *history = FindControl<QTableWidget>(window, "gHistory");
        QVERIFY(WaitUntil([&] { return !window->Reading() && history->rowCount() == 2; }, kMaxWaitMs));
        // The history runs from old to new: the read of 60 seconds ago, then the write of 30
        // seconds ago.
        QCOMPARE(Column(history, 1), (QStringList{"чтение", "запись"}));

        // Row 1 is the write, compared with the read before it. Nothing is awaited here, so the
        // differences must be filled in while the selection changes.
        history->selectRow(1);
        auto *differences = FindControl<QTableWidget>(window, "gDifferences");
        QCOMPARE(differences->rowCount(), 1);
        QCOMPARE((QStringList{differences->item(0, 0)->text(), differences->item(0, 1)->text(),
                              differences->item(0, 2)->text()}),
                 (QStringList{"Apn", "internet", "bench.apn"}));

        const QString path = FFolder.filePath(QStringLiteral("history.csv"));
        // The file name is queued before the click, and the file is read right after it, so the
        // export has to be finished when click() returns.
        FDialogs->FileAnswers << path;
        FindControl<QPushButton>(window, "bExportCsv")->click();
        const QList<QByteArray> lines = ReadAll(path).split('\n');
        QCOMPARE(lines.size(), 4); // the header, two records, the end
        QVERIFY(lines.at(0).startsWith("\"Время\",\"Действие\""));
        QVERIFY(lines.at(2).contains("\"запись\""));
    }

    void unreachableRegistry_isToldAndTheWindowStaysUsable()
    {
        const QByteArray setting = qgetenv("ORTANDESK_REGISTRY");
        qputenv("ORTANDESK_REGISTRY", "postgresql://nobody@127.0.0.1:1/registry");
        // The address counts only while the window is constructed. The variable is restored before
        // ShowOver, so that nothing later picks up the unreachable registry.
        TfRegistry window(*FDialogs);
        qputenv("ORTANDESK_REGISTRY", setting);
        window.ShowOver(*Form1);
        auto *state = FindControl<QLabel>(&window, "lRegistryState");
        QVERIFY(WaitUntil([&] { return !window.Reading(); }, kMaxWaitMs));
        QVERIFY2(state->text().startsWith(QStringLiteral("Реестр недоступен")), qPrintable(state->text()));
        QCOMPARE(FindControl<QTableWidget>(&window, "gDevices")->rowCount(), 0);
        QVERIFY(FindControl<QLineEdit>(&window, "eSearchSerial")->isEnabled());
    }
};

QTEST_MAIN(TRegistryWindowTest)
#include "tst_registry_window.moc"
