// "Реестр устройств" in the real main window: opened from its menu item, the
// device list searched, a device's history, the differences of two records,
// the rows exported to CSV, and a registry that cannot be reached told in
// the window, which stays usable. Models and settings read as the window
// calls them; two records are compared with a button.
#include "app/main.h"
#include "app/registry_captions.h"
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
// Limit in milliseconds for each WaitUntil here, so a read that does not finish fails its test
// after 20 seconds.
const int kMaxWaitMs = 20000;
// Holds an apostrophe, a semicolon, a double quote and a Cyrillic letter, so storing, searching
// and showing it also tests characters special to SQL or CSV.
const QString kSerial = QStringLiteral("35'8;ё\"7");

// Builds a complete record from what Made fills in, overriding the fields the tests compare. A
// larger secondsAgo means an older record. The keepalive default keeps that setting equal between
// records unless a caller passes another value.
TRegistryRecord Record(const QString &model, const QString &serial, const QString &action, const QString &apn,
                       int secondsAgo, const QString &keepalive = QStringLiteral("60"))
{
    TRegistryRecord record = TRegistryRecord::Made(QStringLiteral("3.3.5"));
    record.Time = record.Time.addSecs(-secondsAgo);
    record.Port = QStringLiteral("/dev/ttyUSB3");
    record.Model = model;
    record.Serial = serial;
    record.Action = action;
    record.Result = QStringLiteral("ok");
    // One section with two name and value pairs; the differences expected later come from these
    // two.
    record.Configuration = {{QStringLiteral("Network setting T58"),
                             {{QStringLiteral("Apn"), apn}, {QStringLiteral("Keepalive"), keepalive}}}};
    return record;
}

QStringList Column(const QTableWidget *table, int column)
{
    QStringList cells;
    // item() returns null for a cell that was never set, so the column asked for must be filled in
    // each row.
    for (int row = 0; row < table->rowCount(); ++row)
        cells << table->item(row, column)->text();
    return cells;
}
} // namespace

// The tests share one registry file and the windows opened over it. A record added in initTestCase
// changes the row counts and row numbers expected below.
class TRegistryWindowTest : public TFrameTestFixture
{
    Q_OBJECT

private:
    // Holds the database and the exported CSV; QTemporaryDir removes the folder when the test
    // object is destroyed.
    QTemporaryDir FFolder;

private slots:
    // Qt Test runs this once before the tests. The registry is filled and the environment variable
    // set before the windows open, so nothing opened here can read another registry.
    void initTestCase()
    {
        const QString path = FFolder.filePath(QStringLiteral("registry.sqlite"));
        TRegistryLocation location;
        location.Path = path;
        TRegistryStore store(location);
        QString error;
        QVERIFY2(store.Open(error), qPrintable(error));
        TRegistryRecord write =
            Record(QStringLiteral("t58"), kSerial, QStringLiteral("write"), QStringLiteral("bench.apn"), 30);
        // Name, old value, new value. They agree with the configurations: the read 60 seconds ago
        // has internet, this write has bench.apn.
        write.Changes = {{QStringLiteral("Apn"), QStringLiteral("internet"), QStringLiteral("bench.apn")}};
        // Four records make two devices: three share the t58 serial, and the d16 has its own. The
        // write, 30 seconds old, lies between the reads of 60 and 20 seconds, so it is the middle
        // history row whichever way time is sorted.
        for (const TRegistryRecord &record :
             {Record(QStringLiteral("t58"), kSerial, QStringLiteral("read"), QStringLiteral("internet"), 60), write,
              Record(QStringLiteral("t58"), kSerial, QStringLiteral("read"), QStringLiteral("bench.apn"), 20,
                     QStringLiteral("90")),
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
        // Both conditions are needed: the count alone could match during a read, and Reading()
        // alone could be false before a new search starts.
        QVERIFY(WaitUntil([&] { return !window->Reading() && devices->rowCount() == 2; }, kMaxWaitMs));
        // The models by their captions in "Устройство".
        QCOMPARE(Column(devices, 0), (QStringList{"ОРТАН Д14/Д16", "ОРТАН Т58"}));
        // Searched for by the caption shown.
        auto *model = FindControl<QLineEdit>(window, "eSearchModel");
        model->setText(QStringLiteral("Д14/Д16"));
        QVERIFY(WaitUntil([&] { return !window->Reading() && devices->rowCount() == 1; }, kMaxWaitMs));
        QCOMPARE(Column(devices, 0), (QStringList{"ОРТАН Д14/Д16"}));
        // Waiting for both devices to return matters: otherwise the one row left by this search
        // could satisfy the next wait for one row.
        model->clear();
        QVERIFY(WaitUntil([&] { return !window->Reading() && devices->rowCount() == 2; }, kMaxWaitMs));

        // A piece from the middle of the serial, so the search has to match parts. The d16 serial
        // lacks it, which leaves one row.
        FindControl<QLineEdit>(window, "eSearchSerial")->setText(QStringLiteral(";ё"));
        QVERIFY(WaitUntil([&] { return !window->Reading() && devices->rowCount() == 1; }, kMaxWaitMs));
        QCOMPARE(devices->item(0, 1)->text(), kSerial);
        QCOMPARE(devices->item(0, 3)->text(), QStringLiteral("чтение"));

        devices->selectRow(0);
        auto *history = FindControl<QTableWidget>(window, "gHistory");
        QVERIFY(WaitUntil([&] { return !window->Reading() && history->rowCount() == 3; }, kMaxWaitMs));
        QCOMPARE(Column(history, 1), (QStringList{"чтение", "запись", "чтение"}));
        // A write's changes by the frame's captions.
        QCOMPARE(history->item(1, 7)->text(), QStringLiteral("APN (имя точки доступа): internet → bench.apn"));

        // One record: its differences from the one before it, at once.
        auto *compare = FindControl<QPushButton>(window, "bCompareRecords");
        QVERIFY(compare->isVisible());
        QVERIFY(compare->toolTip().contains(QStringLiteral("Ctrl")));
        // The write is set against the read before it: Apn differs, Keepalive is 60 in both, so
        // one row is expected. No wait follows, so the table must be filled during the selection
        // itself.
        history->selectRow(1);
        QVERIFY(!compare->isEnabled());
        auto *differences = FindControl<QTableWidget>(window, "gDifferences");
        const auto shown = [differences] {
            QStringList rows;
            for (int row = 0; row < differences->rowCount(); ++row)
                rows << QStringList{differences->item(row, 0)->text(), differences->item(row, 1)->text(),
                                    differences->item(row, 2)->text()}
                            .join(u'|');
            return rows;
        };
        QCOMPARE(shown(), (QStringList{"APN (имя точки доступа)|internet|bench.apn"}));

        // Two records: compared when the button says so.
        history->clearSelection();
        // Select without Clear adds to the selection, so the second call keeps row 0 selected.
        history->selectionModel()->select(history->model()->index(0, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        history->selectionModel()->select(history->model()->index(2, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(compare->isEnabled());
        QCOMPARE(differences->rowCount(), 0);
        // Rows 0 and 2 are the two reads. From the older to the newer, Apn goes from internet to
        // bench.apn and Keepalive from 60 to 90.
        compare->click();
        QCOMPARE(shown(), (QStringList{"APN (имя точки доступа)|internet|bench.apn",
                                       "Время отправки сигнала Keepalive, с|60|90"}));
        // A single row is selected before the export, yet three records are expected in the file:
        // the export does not follow the selection.
        history->selectRow(1);

        const QString path = FFolder.filePath(QStringLiteral("history.csv"));
        // The answer must be queued before the click, because the file is read straight after it.
        FDialogs->FileAnswers << path;
        FindControl<QPushButton>(window, "bExportCsv")->click();
        const QList<QByteArray> lines = ReadAll(path).split('\n');
        QCOMPARE(lines.size(), 5); // the header, three records, the end
        QVERIFY(lines.at(0).startsWith("\"Время\",\"Действие\""));
        QVERIFY(lines.at(2).contains("\"запись\""));
    }

    // Captions come from the menu's model table and the frames' labels; a
    // name nothing captions stays as it was recorded.
    void captions_asTheWindowShowsThem_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::newRow("controller's APN") << "FrameT58" << "Apn" << "APN (имя точки доступа)";
        QTest::newRow("key in any case") << "FrameT58" << "apn" << "APN (имя точки доступа)";
        QTest::newRow("controller's port meter") << "FrameT58" << "Port1Meter" << "Настройки 1-го порта";
        QTest::newRow("controller's SMS PIN") << "FrameT58" << "SMSPin" << "Пин код для Sms-команд (4 симв)";
        QTest::newRow("adapter's APN") << "FrameAssv030" << "Apn" << "APN (имя точки доступа)";
        QTest::newRow("radio modem's channel") << "FrameXb64" << "Channel" << "Канал";
        QTest::newRow("switch's third port") << "FrameD16" << "Port3" << "3-й порт";
        QTest::newRow("a key the frame has not") << "FrameXb64" << "Apn" << "Apn";
        QTest::newRow("no frame") << "" << "Apn" << "Apn";
    }
    void captions_asTheWindowShowsThem()
    {
        QFETCH(QString, frame);
        QFETCH(QString, key);
        QFETCH(QString, caption);
        const QWidget *shown = frame.isEmpty() ? nullptr : Form1->findChild<QWidget *>(frame);
        // A missing frame must fail here: passed on as null, it would look like the "no frame"
        // case, where the key comes back unchanged.
        QVERIFY(frame.isEmpty() || shown);
        QCOMPARE(SettingCaption(shown, key), caption);
    }
    void modelCaptions_ofTheMenu()
    {
        QCOMPARE(ModelCaption(QStringLiteral("t58lite")), QStringLiteral("ОРТАН Т58Lite"));
        QCOMPARE(ModelCaption(QStringLiteral("assv030fw")), QStringLiteral("Взлет АССВ030 Прошивка"));
        // A model the menu does not have comes back as it was given.
        QCOMPARE(ModelCaption(QStringLiteral("t99")), QStringLiteral("t99"));
    }

    // A model is searched for as it is shown.
    void modelSearch_takesCaptions_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("searched");
        QTest::newRow("the recorded name") << "T58" << "t58";
        QTest::newRow("the whole caption") << "ортан т58" << "t58";
        // This "Т" is Cyrillic, unlike the Latin one in the recorded name. The text is also part
        // of "ОРТАН Т58Lite", but as a whole last word it picks t58.
        QTest::newRow("the caption's last word") << "Т58" << "t58";
        QTest::newRow("a part of one caption") << "lite" << "t58lite";
        // Several captions contain this, so no single model is chosen and the text is returned as
        // typed.
        QTest::newRow("a part of several") << "ОРТАН" << "ОРТАН";
        QTest::newRow("nothing known") << "x9" << "x9";
    }
    void modelSearch_takesCaptions()
    {
        QFETCH(QString, typed);
        QFETCH(QString, searched);
        QCOMPARE(ModelSearched(typed), searched);
    }

    // Uses a window of its own, leaving the shared one on the working registry.
    void unreachableRegistry_isToldAndTheWindowStaysUsable()
    {
        const QByteArray setting = qgetenv("ORTANDESK_REGISTRY");
        qputenv("ORTANDESK_REGISTRY", "postgresql://nobody@127.0.0.1:1/registry");
        TfRegistry window(*FDialogs);
        // Restored before the window is shown, so the test relies on the constructor having taken
        // the setting. Restoring it ahead of the checks also keeps a failed one from leaving the
        // bad value behind.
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
