// ortandesk-cli through its real binary against the simulated controllers:
// what it reads the window loads, what it writes is what the window's write
// sends for the same change, and how it ends when a file, a device or the
// port fails it, on a production bench, and on Ctrl+C.
#include "devices/common/ini_file.h"
#include "cli_files.h"
#include "cli_process.h"
#include "devices/t58/frame_t58.h"
#include "sim_d16.h"
#include "sim_t58.h"
#include "support/frame_test_support.h"
#include "support/test_files.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDirIterator>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTcpServer>
#include <QtTest>

using sim::TSimDevice;
using sim::TSimT58;
using TVariant = sim::TSimT58::TVariant;

namespace {
// The command-line program runs as a process of its own on simulated controllers, and its files,
// commands, messages and exit codes are checked. Where the window can do the same job, the test
// does it there first or afterwards on an equal device and compares the two results. The window is
// opened once and shared by the tests, while devices and processes are made anew in each of them.
// Window steps have an order: WindowRead comes first, then saving or loading a file, then the
// write. Devices record the commands they receive, and SetCommands reduces that record to what
// would change a device.
const int kMaxWaitMs = 30000;
const QString kReadDone = QString::fromUtf8(LinkStatus::ReadDone);
const QString kWriteDone = QString::fromUtf8(LinkStatus::WriteDone);
const QString kSection = QString::fromUtf8(kNetworkSectionT58);

TFrameT58 *Frame() { return Form1->FrameOf<TFrameT58>(); }
QString Status() { return Form1->Link().StatusText(); }

// Gives the name as --device takes it. The default branch stands for the T58Lite, the only other
// variant these tests use.
QString ModelName(TVariant variant)
{
    switch (variant) {
    case TVariant::T58: return QStringLiteral("t58");
    case TVariant::E29: return QStringLiteral("e29");
    default: return QStringLiteral("t58lite");
    }
}

} // namespace

class TCliTest : public TFrameTestFixture
{
    Q_OBJECT

private:
    // Each call makes a new model with its starting values, so two devices of one variant begin
    // equal and what is sent to them can be compared.
    std::unique_ptr<TSimDevice> NewDevice(TVariant variant)
    {
        return std::make_unique<TSimDevice>(std::make_shared<TSimT58>(variant));
    }

    // The window reads `device` as a user would.
    void WindowRead(TVariant variant, TSimDevice &device)
    {
        Form1->miEnforaClick();
        switch (variant) {
        case TVariant::T58: Form1->miT58Click(); break;
        case TVariant::E29: Form1->miE29Click(); break;
        default: Form1->miT58LiteClick(); break;
        }
        Form1->Link().PortName = device.PortPath();
        Frame()->EnableLinkControls();
        // The record is cleared just before the read, so it does not mix with commands from an
        // earlier use of the device.
        device.ClearRecord();
        ClickReadRestarting(FindControl<QPushButton>(Frame(), "bReadSetT58"), device);
        const auto pT58 = FindControl<QWidget>(Frame(), "pT58");
        // The wait ends with a finished read and an enabled panel, or as soon as the read worker
        // is gone. The second case lets a failed read end at once instead of after 30 seconds; the
        // status check below then tells the two apart.
        QVERIFY(WaitUntil([&] { return (Status() == kReadDone && pT58->isEnabled())
                                       || Frame()->ReadWorker().IsEmpty(); }, kMaxWaitMs));
        QCOMPARE(Status(), kReadDone);
    }

    // The path is queued before the action runs, because the action asks for its file while it
    // runs and takes the queued answer.
    void WindowFile(void (TFrameT58::*action)(), const QString &path)
    {
        FDialogs->FileAnswers << path;
        (Frame()->*action)();
    }

    // Both files of a comparison are read with this one list, so their values come in the same
    // order however the files are arranged.
    QStringList NetworkKeys() const
    {
        QStringList keys;
        for (const char *name : NetworkKeyNamesT58())
            keys << QLatin1String(name);
        return keys;
    }

private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { CloseWindows(); }
    // Answers and messages left by one test would otherwise be taken by the next, for the dialogs
    // belong to the shared fixture.
    void init() { ForgetDialogs(); }
    // Runs after a failed test too, so a window reader still watching its link does not go on into
    // the next test.
    void cleanup() { Frame()->StopReadWorker(); }

    void read_givesTheFileTheWindowSavesAndLoads_data()
    {
        QTest::addColumn<TVariant>("variant");
        QTest::addColumn<QString>("format");
        QTest::newRow("t58 ini") << TVariant::T58 << QStringLiteral("ini");
        QTest::newRow("t58lite ini") << TVariant::T58Lite << QStringLiteral("ini");
        QTest::newRow("e29 json") << TVariant::E29 << QStringLiteral("json");
    }
    void read_givesTheFileTheWindowSavesAndLoads()
    {
        QFETCH(TVariant, variant);
        QFETCH(QString, format);
        const auto device = NewDevice(variant);
        const QString path = FilePath("read.out");
        TCliProcess cli({QStringLiteral("read"), QStringLiteral("--port"), device->PortPath(),
                         QStringLiteral("--device"), ModelName(variant), QStringLiteral("--output"), path,
                         QStringLiteral("--format"), format});
        // Finish restarts the device whenever the program has gone quiet, which gives it the
        // banner it waits for. Without a device to restart, this read could not begin.
        QVERIFY(cli.Finish(device.get()));
        QCOMPARE(cli.ExitCode(), 0);
        QVERIFY2(cli.Errors().contains(QStringLiteral("Перезагрузите устройство")), qPrintable(cli.Errors()));

        // The window saves the same device's settings to the same values.
        WindowRead(variant, *device);
        // A failed check inside WindowRead returns only from WindowRead. Without this test the
        // code would go on with a window that has read nothing.
        if (QTest::currentTestFailed())
            return;
        const QString saved = FilePath("window.ini");
        // The path may still hold a file from an earlier row. Removing it makes sure that the
        // values compared below were saved now.
        QFile::remove(saved);
        WindowFile(&TFrameT58::miSaveNetworkSetT58Click, saved);
        QString loadable = path;
        if (format == QLatin1String("json")) {
            // The JSON holds the same sections; as INI the window loads it.
            const QJsonObject settings =
                QJsonDocument::fromJson(ReadAll(path)).object().value(QStringLiteral("settings")).toObject();
            loadable = FilePath("from-json.ini");
            QFile::remove(loadable);
            TKeyValues values;
            const QJsonObject network = settings.value(kSection).toObject();
            // The values are expected as JSON strings. A number would turn into an empty string
            // here and so show up as a difference in the comparison.
            for (auto it = network.begin(); it != network.end(); ++it)
                values << qMakePair(it.key(), it.value().toString());
            SetValues(loadable, kSection, values);
        }
        // Only the network section's keys are compared, by value; the layout of the files and
        // their other sections play no part.
        QCOMPARE(SectionValues(loadable, kSection, NetworkKeys()), SectionValues(saved, kSection, NetworkKeys()));

        WindowFile(&TFrameT58::miLoadNetworkSetT58Click, loadable);
        QCOMPARE(LastMessage(), QStringLiteral("Информация|Настройки успешно загружены!"));
        // The loaded values equal those the window has just read from the device, so loading them
        // must not count as a change still to be written.
        QVERIFY(!Frame()->HasUnwrittenChanges());
    }

    void writeVerify_sendsWhatTheWindowsWriteSends_data()
    {
        QTest::addColumn<TVariant>("variant");
        QTest::addColumn<TKeyValues>("network");
        QTest::addColumn<int>("meter1"); // 0: port 1 as read
        QTest::newRow("t58 three settings")
            << TVariant::T58
            << TKeyValues{{"Apn", "inet.two"}, {"Keepalive", "120"}, {"eServer", "srv.example.net"}} << 0;
        QTest::newRow("t58 server mode") << TVariant::T58
                                         << TKeyValues{{"DevMode", "сервер"}, {"eServer", "1.2.3.4"}} << 0;
        // Meter 5 is used in two forms: as index 5 in the window's list and as Port1Meter=5 in the
        // file for the command line. Both have to lead to the same commands.
        QTest::newRow("t58 password and meter") << TVariant::T58 << TKeyValues{{"Password", "secret"}} << 5;
        QTest::newRow("e29 times, monitor, port")
            << TVariant::E29
            << TKeyValues{{"Wpwrup", "2500"}, {"Monitor", "1"}, {"Activeport", "RS485"}} << 0;
        QTest::newRow("t58lite sms pin") << TVariant::T58Lite
                                         << TKeyValues{{"SMS", "1"}, {"SMSPin", "4321"}} << 0;
    }
    void writeVerify_sendsWhatTheWindowsWriteSends()
    {
        QFETCH(TVariant, variant);
        QFETCH(TKeyValues, network);
        QFETCH(int, meter1);

        // The window: read, load the changed file, choose the meter, write.
        const auto windowDevice = NewDevice(variant);
        WindowRead(variant, *windowDevice);
        if (QTest::currentTestFailed())
            return;
        const QString path = FilePath("change.ini");
        QFile::remove(path);
        // The window saves a complete file first, and only the row's keys are then replaced in it.
        // Apart from these the file agrees with the device, so the write comes down to the row's
        // changes.
        WindowFile(&TFrameT58::miSaveNetworkSetT58Click, path);
        SetValues(path, kSection, network);
        WindowFile(&TFrameT58::miLoadNetworkSetT58Click, path);
        // The meter is chosen by hand here, since the file loaded above does not name it. It is
        // put into the file only afterwards, for the command line.
        if (meter1 > 0)
            FindControl<QComboBox>(Frame(), "sDevice1T58")->setCurrentIndex(meter1);
        windowDevice->ClearRecord();
        FindControl<QPushButton>(Frame(), "bWriteSetT58")->click();
        QVERIFY(WaitUntil([] { return Status() == kWriteDone; }, kMaxWaitMs));
        // Queries and link checks are dropped: AT$APN=inet.two stays in the list, while AT and a
        // command ending in a question mark go.
        const QList<QByteArray> windowSets = SetCommands(windowDevice->Commands());
        // Guards the comparison at the end of the test, where two empty lists would be equal as
        // well.
        QVERIFY(windowSets.contains("AT$SAVE"));

        // The command line with the same file (and meter), read back.
        if (meter1 > 0)
            SetValues(path, QStringLiteral("Port settings T58"), {{"Port1Meter", QString::number(meter1)}});
        // A second device is needed because the first already holds the new values, and the
        // program does not write a setting that the device already has.
        const auto cliDevice = NewDevice(variant);
        TCliProcess cli({QStringLiteral("write"), QStringLiteral("--port"), cliDevice->PortPath(),
                         QStringLiteral("--device"), ModelName(variant), QStringLiteral("--settings"), path,
                         QStringLiteral("--verify")});
        QVERIFY(cli.Finish(cliDevice.get()));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(cli.Errors() + cli.Output()));
        QVERIFY2(cli.Output().contains(QStringLiteral("проверено")), qPrintable(cli.Output()));
        // The lists must agree in order and number, not just in content. Reading back for --verify
        // adds queries, which SetCommands leaves out.
        QCOMPARE(SetCommands(cliDevice->Commands()), windowSets);
    }

    void write_invalidValue_isRefusedWithItsKeyAndNothingSent_data()
    {
        QTest::addColumn<TKeyValues>("network");
        QTest::addColumn<QString>("key");
        // Refused before the device is touched...
        QTest::newRow("time-out 0") << TKeyValues{{"Timeout", "0"}} << QStringLiteral("Timeout");
        QTest::newRow("keep-alive above 65535") << TKeyValues{{"Keepalive", "70000"}} << QStringLiteral("Keepalive");
        // The third character is a capital letter O, not a zero, so the value looks like a port
        // number but is none.
        QTest::newRow("TCP port no number") << TKeyValues{{"TCPPort", "65O0"}} << QStringLiteral("TCPPort");
        QTest::newRow("short SIM PIN") << TKeyValues{{"SIM", "1"}, {"SIMPin", "12"}} << QStringLiteral("SIMPin");
        QTest::newRow("SIM PIN of letters") << TKeyValues{{"SIM", "1"}, {"SIMPin", "ab12"}} << QStringLiteral("SIMPin");
        QTest::newRow("keep-alive negative") << TKeyValues{{"Keepalive", "-5"}} << QStringLiteral("Keepalive");
        // The modes are known by their Russian names, as in the valid file below; the English word
        // matches none of them.
        QTest::newRow("mode of no item") << TKeyValues{{"DevMode", "server"}} << QStringLiteral("DevMode");
        QTest::newRow("active port of no item") << TKeyValues{{"Activeport", "7"}} << QStringLiteral("Activeport");
        // ...or, where only the device's values tell, after the read.
        QTest::newRow("APN emptied") << TKeyValues{{"Apn", ""}} << QStringLiteral("Apn");
        QTest::newRow("SMS PIN on without one") << TKeyValues{{"SMS", "1"}, {"SMSPin", ""}} << QStringLiteral("SMSPin");
    }
    void write_invalidValue_isRefusedWithItsKeyAndNothingSent()
    {
        QFETCH(TKeyValues, network);
        QFETCH(QString, key);
        const auto device = NewDevice(TVariant::T58);
        const QString path = FilePath("invalid.ini");
        QFile::remove(path);
        // The file starts out valid, and the row's keys are then laid over it. For the first row
        // Timeout becomes 0 while the other eight keys keep good values, so only the key under
        // test can cause the refusal.
        SetValues(path, kSection, {{"Apn", "internet"}, {"eServer", "10.0.0.1"}, {"DevMode", "клиент"},
                                   {"Keepalive", "60"}, {"TCPPort", "6500"}, {"Timeout", "10"},
                                   {"Login", "gdata"}, {"Password", "gdata"}, {"Activeport", "1"}});
        SetValues(path, kSection, network);
        TCliProcess cli({QStringLiteral("write"), QStringLiteral("--port"), device->PortPath(),
                         QStringLiteral("--device"), QStringLiteral("t58"), QStringLiteral("--settings"), path});
        QVERIFY(cli.Finish(device.get()));
        QCOMPARE(cli.ExitCode(), 2);
        // The colon is part of the search: the message must name the key as the one refused, as in
        // "Timeout:", and not just mention it. Either stream may carry it.
        QVERIFY2(cli.Errors().contains(key + QLatin1Char(':')) || cli.Output().contains(key + QLatin1Char(':')),
                 qPrintable(cli.Errors() + cli.Output()));
        QCOMPARE(SetCommands(device->Commands()), QList<QByteArray>());
    }

    void repeat_programsEveryDeviceAndReportsTheOneThatRefused()
    {
        const auto first = std::make_shared<TSimT58>(TVariant::T58);
        // The model is kept in a variable of its own because its serial number is compared with
        // the report at the end.
        TSimDevice bench(first);
        const QString report = FilePath("bench.jsonl");
        QFile::remove(report);
        TCliProcess cli({QStringLiteral("write"), QStringLiteral("--port"), bench.PortPath(),
                         QStringLiteral("--device"), QStringLiteral("t58"), QStringLiteral("--set"),
                         QStringLiteral("Apn=bench.apn"), QStringLiteral("--repeat"), QStringLiteral("--report"),
                         report});
        QList<std::shared_ptr<TSimT58>> devices{first, std::make_shared<TSimT58>(TVariant::T58),
                                                std::make_shared<TSimT58>(TVariant::T58)};
        for (int i = 0; i < devices.size(); ++i) {
            // The program was given one port path for the whole run, so the next device is put on
            // the same port by changing the model behind it.
            bench.Plug(devices.at(i));
            // Set anew on every turn: only the second device refuses the APN, and its refusal must
            // not stay on for the third.
            bench.SetErrorOn(i == 1 ? QByteArray("AT$APN=bench.apn") : QByteArray());
            // Without this the wait below would find the previous device's APN command and take
            // the new device's turn for done.
            bench.ClearRecord();
            // This device's turn ends when the program waits for the next.
            QVERIFY(WaitUntil([&] {
                cli.RestartWhenWaiting(bench);
                // The command alone is not the end of the turn, as the save and the rest still
                // follow. 150 ms is the 1500 ms of RestartWhenWaiting at the time scale of 0.1,
                // the quiet that counts as waiting for a banner.
                return bench.Commands().contains("AT$APN=bench.apn") && bench.QuietMs() > 150;
            }, kMaxWaitMs));
        }
        cli.Interrupt();
        // No device is passed, so nothing is restarted any more and no further turn can begin
        // while the program ends.
        QVERIFY(cli.Finish(nullptr));

        // One failed device decides the exit code, although the run was ended by Ctrl+C. With no
        // failure the same ending gives 0, as the test of repeated starts shows.
        QCOMPARE(cli.ExitCode(), 1);
        QVERIFY2(cli.Output().contains(QStringLiteral("Итого: успешно 2, с ошибкой 1")), qPrintable(cli.Output()));
        const QList<QJsonObject> lines = ReportLines(report);
        QCOMPARE(lines.size(), 3);
        QStringList results;
        for (const QJsonObject &line : lines)
            results << line.value(QStringLiteral("result")).toString();
        // The lines stand in the order in which the devices were plugged in. The "ok" after
        // "failed" shows that a refusal does not end the run.
        QCOMPARE(results, (QStringList{"ok", "failed", "ok"}));
        QCOMPARE(lines.at(0).value(QStringLiteral("changed")).toArray().first().toString(), QStringLiteral("Apn"));
        // Each device by its own serial number.
        for (int i = 0; i < devices.size(); ++i)
            QCOMPARE(lines.at(i).value(QStringLiteral("serial")).toString(),
                     QString::fromLatin1(devices.at(i)->SerialNumber()));
        QVERIFY(lines.at(1).value(QStringLiteral("status")).toString().endsWith(QStringLiteral("AT$APN=bench.apn")));
        // The refused device still has its starting APN, and the one after it has the new one.
        QCOMPARE(devices.at(1)->StoredValue("APN"), QByteArray("internet"));
        QCOMPARE(devices.at(2)->StoredValue("APN"), QByteArray("bench.apn"));
    }

    // A file changes the keys it holds, as --set does; the device keeps the
    // rest. It is judged before the technician is asked anything.
    void write_partialFile_changesOnlyTheKeysItHolds_data()
    {
        QTest::addColumn<TKeyValues>("network");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("APN and keep-alive") << TKeyValues{{"Apn", "bench.apn"}, {"Keepalive", "120"}} << 0
                                            << QStringLiteral("записано: Apn, Keepalive");
        // The device already has port 6500, so TCPPort must be missing from the list of written
        // keys although the file names it.
        QTest::newRow("the TCP port as the device has it")
            << TKeyValues{{"Apn", "bench.apn"}, {"Keepalive", "120"}, {"TCPPort", "6500"}} << 0
            << QStringLiteral("записано: Apn, Keepalive");
        QTest::newRow("a refused value") << TKeyValues{{"Apn", "bench.apn"}, {"Keepalive", "-5"}} << 2
                                         << QStringLiteral("Keepalive: -5 недопустимо");
    }
    void write_partialFile_changesOnlyTheKeysItHolds()
    {
        QFETCH(TKeyValues, network);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const auto model = std::make_shared<TSimT58>(TVariant::T58);
        TSimDevice device(model);
        const QString path = FilePath("partial.ini");
        QFile::remove(path);
        SetValues(path, kSection, network);
        TCliProcess cli({QStringLiteral("write"), QStringLiteral("--port"), device.PortPath(),
                         QStringLiteral("--device"), QStringLiteral("t58"), QStringLiteral("--settings"), path});
        QVERIFY(cli.Finish(&device));
        // Both streams are joined, since the expected text may come on either: the summary of a
        // write or the refusal of a value.
        const QString all = cli.Output() + cli.Errors();
        QCOMPARE(cli.ExitCode(), exitCode);
        QVERIFY2(all.contains(said), qPrintable(all));
        if (exitCode != 0) {
            // Nothing asked of the technician, nothing sent.
            QVERIFY2(!all.contains(QStringLiteral("Перезагрузите")), qPrintable(all));
            // The whole record is compared here, not just the set commands: a bad value in the
            // file is refused before even a query goes out.
            QCOMPARE(device.Commands(), QList<QByteArray>());
            return;
        }
        QCOMPARE(model->StoredValue("APN"), QByteArray("bench.apn"));
        QCOMPARE(model->StoredValue("KEEPALIVE"), QByteArray("120"));
        // A new model supplies the starting values. Settings the file leaves out have to be equal
        // to them after the write, and so does the TCP port where the file repeats it.
        for (const QByteArray key : {"TCPPORT", "SERVER1", "DEVMODE", "PORT1"})
            QCOMPARE(model->StoredValue(key), TSimT58(TVariant::T58).StoredValue(key));
        // Exactly what the same values given with --set send.
        TSimDevice other(std::make_shared<TSimT58>(TVariant::T58));
        QStringList arguments{QStringLiteral("write"), QStringLiteral("--port"), other.PortPath(),
                              QStringLiteral("--device"), QStringLiteral("t58")};
        // The pairs become arguments in the file's order, for example --set Apn=bench.apn and then
        // --set Keepalive=120. They go to an untouched device, as the first already holds these
        // values.
        for (const auto &[key, value] : network)
            arguments << QStringLiteral("--set") << key + QLatin1Char('=') + value;
        TCliProcess sets(arguments);
        QVERIFY(sets.Finish(&other));
        QCOMPARE(sets.ExitCode(), 0);
        QCOMPARE(SetCommands(device.Commands()), SetCommands(other.Commands()));
    }

    // The wrong model's line names the model on the port as --device takes it.
    void write_wrongModel_namesTheModelFound_data()
    {
        QTest::addColumn<TVariant>("variant");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("found");
        QTest::newRow("a T58 written as an XB64")
            << TVariant::T58 << QStringLiteral("xb64") << QStringLiteral("Power=10") << QStringLiteral("t58");
        QTest::newRow("an E29 written as a T58")
            << TVariant::E29 << QStringLiteral("t58") << QStringLiteral("Apn=x.apn") << QStringLiteral("e29");
    }
    void write_wrongModel_namesTheModelFound()
    {
        QFETCH(TVariant, variant);
        QFETCH(QString, chosen);
        QFETCH(QString, set);
        QFETCH(QString, found);
        const auto device = NewDevice(variant);
        TCliProcess cli({QStringLiteral("write"), QStringLiteral("--port"), device->PortPath(),
                         QStringLiteral("--device"), chosen, QStringLiteral("--set"), set});
        QVERIFY(cli.Finish(device.get()));
        // The code is 1, as for a device that fails, and not the 2 of a refused value: the
        // mismatch is found only by talking to the device.
        QCOMPARE(cli.ExitCode(), 1);
        QVERIFY2(cli.Output().contains(QStringLiteral("Выбрано некорректное устройство, на порту: ") + found),
                 qPrintable(cli.Output() + cli.Errors()));
        QCOMPARE(SetCommands(device->Commands()), QList<QByteArray>());
    }

    // A bench counts devices: the device just programmed that starts again
    // (nobody has put the next one on the port yet) is not written again.
    void repeat_countsDevicesNotBanners_data()
    {
        QTest::addColumn<int>("devices");
        QTest::addColumn<int>("starts"); // of each device
        // The first start is the one that writes. Three starts therefore mean one write and two
        // messages asking for the next device.
        QTest::newRow("one device starting three times") << 1 << 3;
        QTest::newRow("two devices") << 2 << 1;
    }
    void repeat_countsDevicesNotBanners()
    {
        QFETCH(int, devices);
        QFETCH(int, starts);
        const QString kNext = QStringLiteral("уже записано: подключите следующее устройство");
        TSimDevice bench(std::make_shared<TSimT58>(TVariant::T58));
        const QString report = FilePath("counted.jsonl");
        QFile::remove(report);
        TCliProcess cli({QStringLiteral("write"), QStringLiteral("--port"), bench.PortPath(),
                         QStringLiteral("--device"), QStringLiteral("t58"), QStringLiteral("--set"),
                         QStringLiteral("Apn=bench.apn"), QStringLiteral("--repeat"), QStringLiteral("--report"),
                         report});
        // Counts the messages expected so far over the whole run. Errors() keeps its text, so the
        // number found in it only grows and is compared with this total.
        int seenAgain = 0;
        for (int i = 0; i < devices; ++i) {
            if (i > 0)
                bench.Plug(std::make_shared<TSimT58>(TVariant::T58));
            // Cleared once per device and not between its later starts, so that the last check of
            // the test sees a second write if there is one.
            bench.ClearRecord();
            QVERIFY(WaitUntil([&] {
                cli.RestartWhenWaiting(bench);
                return bench.Commands().contains("AT$APN=bench.apn") && bench.QuietMs() > 150;
            }, kMaxWaitMs));
            for (int start = 1; start < starts; ++start) {
                ++seenAgain;
                QVERIFY2(WaitUntil([&] {
                    // The message is looked for before any restart. Once it is there, the test
                    // only waits for quiet; another restart would bring one more message and upset
                    // the exact count after the loop.
                    if (cli.Errors().count(kNext) >= seenAgain)
                        return bench.QuietMs() > 150;
                    cli.RestartWhenWaiting(bench);
                    return false;
                }, kMaxWaitMs), qPrintable(cli.Errors()));
            }
        }
        cli.Interrupt();
        QVERIFY(cli.Finish(nullptr));
        QCOMPARE(cli.ExitCode(), 0);
        QCOMPARE(cli.Errors().count(kNext), seenAgain);
        QVERIFY2(cli.Output().contains(QStringLiteral("Итого: успешно %1, с ошибкой 0").arg(devices)),
                 qPrintable(cli.Output()));
        // One line per device: the row with three starts of one device still expects a single
        // line.
        QCOMPARE(ReportLines(report).size(), devices);
        // The last device was written once, however often it started.
        QCOMPARE(SetCommands(bench.Commands()).count("AT$APN=bench.apn"), 1);
    }

    void end_withoutDeviceOrPort_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("status");
        // The first column picks a case in the test and is not a port name. A port that opens but
        // brings no banner ends with 4, a port that cannot be opened with 3.
        QTest::newRow("no banner") << "device" << 4 << QString::fromUtf8(LinkStatus::NoDevice);
        QTest::newRow("no port") << "missing" << 3 << QString::fromUtf8(LinkStatus::PortFailed);
        QTest::newRow("network port refused") << "refused" << 3 << QString::fromUtf8(LinkStatus::PortFailed);
    }
    void end_withoutDeviceOrPort()
    {
        QFETCH(QString, port);
        QFETCH(int, exitCode);
        QFETCH(QString, status);
        const auto device = NewDevice(TVariant::T58);
        QString name = device->PortPath();
        if (port == QLatin1String("missing")) {
            name = FilePath("no-such-port");
        } else if (port == QLatin1String("refused")) {
            // A loopback port nobody listens on any more.
            QTcpServer closed;
            // Port 0 lets the system choose a free one. Its number is read while the server still
            // listens, and the server is gone at the end of this block, before the program starts.
            closed.listen(QHostAddress::LocalHost, 0);
            name = QStringLiteral("rfc2217://127.0.0.1:%1").arg(closed.serverPort());
        }
        TCliProcess cli({QStringLiteral("read"), QStringLiteral("--port"), name, QStringLiteral("--device"),
                         QStringLiteral("t58")});
        // No restarts: the device stays silent through every banner attempt.
        QVERIFY(cli.Finish(nullptr));
        QCOMPARE(cli.ExitCode(), exitCode);
        QVERIFY2(cli.Errors().contains(status), qPrintable(cli.Errors()));
    }

    // The system's reason in the program's words, not the C library's English.
    void report_thatCannotBeOpened_saysWhyInRussian()
    {
        TCliProcess cli({QStringLiteral("read"), QStringLiteral("--port"), FilePath("no-such-port"),
                         QStringLiteral("--device"), QStringLiteral("t58"), QStringLiteral("--report"),
                         FilePath("no-such-folder/report.jsonl")});
        QVERIFY(cli.Finish(nullptr));
        // The port does not exist either, but a missing port would give 3. Code 2 shows that the
        // report file was what ended the run.
        QCOMPARE(cli.ExitCode(), 2);
        QVERIFY2(cli.Errors().contains(QStringLiteral(" не открыт: нет такого файла или каталога")), qPrintable(cli.Errors()));
    }

    void badNetworkAddress_isRefusedBeforeAnyWork()
    {
        // 70000 is above 65535, the highest port number, so the address can be refused without
        // trying to connect.
        TCliProcess cli({QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("tcp://bench:70000"),
                         QStringLiteral("--device"), QStringLiteral("t58")});
        QVERIFY(cli.Finish(nullptr));
        QVERIFY(cli.ExitCode() != 0);
        QVERIFY2(cli.Errors().contains(QStringLiteral("Номер порта должен быть от 1 до 65535")),
                 qPrintable(cli.Errors()));
    }

    void write_portVanishesMidWrite_failsWithTheCommand()
    {
        const auto device = NewDevice(TVariant::T58);
        // The port goes away when this very command arrives. The value has to match the
        // Keepalive=90 given to the program below, or the hang-up would not take place.
        device->SetHangUpOn("AT$KEEPALIVE=90");
        const QString report = FilePath("vanished.jsonl");
        QFile::remove(report);
        TCliProcess cli({QStringLiteral("write"), QStringLiteral("--port"), device->PortPath(),
                         QStringLiteral("--device"), QStringLiteral("t58"), QStringLiteral("--set"),
                         QStringLiteral("Keepalive=90"), QStringLiteral("--report"), report});
        QVERIFY(cli.Finish(device.get()));
        QCOMPARE(cli.ExitCode(), 1);
        const QList<QJsonObject> lines = ReportLines(report);
        // A write cut off in the middle still leaves its one line in the report, and its status
        // names the command that got no answer.
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().value(QStringLiteral("status")).toString(),
                 QStringLiteral("При записи настроек произошла ошибка, команда:AT$KEEPALIVE=90"));
        // Saving must not follow a failed command, or the device would keep a half-finished
        // change.
        QVERIFY(!SetCommands(device->Commands()).contains("AT$SAVE"));
    }

    void ctrlC_duringTheBannerWait_stopsAndClosesThePort()
    {
        const auto device = NewDevice(TVariant::T58);
        const QString log = FilePath("interrupted.log");
        QFile::remove(log);
        TCliProcess cli({QStringLiteral("read"), QStringLiteral("--port"), device->PortPath(),
                         QStringLiteral("--device"), QStringLiteral("t58"), QStringLiteral("--log"), log});
        // The interrupt waits until the log shows that the program is looking for the device. Sent
        // right after the start, it could arrive before there is a banner wait to stop.
        QVERIFY(WaitUntil([&] {
            return QString::fromUtf8(ReadAll(log)).contains(QStringLiteral("Установка связи с устройством..."));
        }, kMaxWaitMs));
        cli.Interrupt();
        // Five seconds instead of the usual thirty: the program has to give up its wait promptly
        // and not sit through the banner attempts.
        QVERIFY(cli.Finish(nullptr, 5000));
        // 130 is the shell's convention for an end by Ctrl+C, 128 plus the signal number 2.
        QCOMPARE(cli.ExitCode(), 130);
        const QString text = QString::fromUtf8(ReadAll(log));
        const qsizetype stopped = text.indexOf(QString::fromUtf8(LinkStatus::WaitStopped));
        QVERIFY2(stopped > 0, qPrintable(text));
        // The search starts at the stop message, so only a port closed after it counts. If nothing
        // is found, indexOf gives -1 and the check fails.
        QVERIFY(text.indexOf(QStringLiteral("закрыт"), stopped) > stopped);
    }

    // A program a test starts without naming a registry, as a caller that
    // forgets it would (here a plain QProcess in a shell whose data folder
    // is the user's), records nowhere: every test turns the registry off
    // for itself and what it starts (tests/support/no_user_registry.cpp).
    void programStartedPlainly_recordsNothingIntoTheUsersRegistry()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        // The guard runs on every way out, including the early return of a failed check, so later
        // code does not see the temporary folders.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            // A variable that was not set comes back as a null array and is removed again. Putting
            // it back as an empty one would leave it set.
            oldData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", oldData);
        });
        // The environment has to be changed before the program starts, since a QProcess without
        // one of its own passes on that of the test.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
        // The switch is read without a restart, and its read is recorded.
        sim::TSimDevice device(std::make_shared<sim::TD16Model>());
        QProcess cli;
        cli.start(QStringLiteral(ORTANDESK_CLI_PATH), {QStringLiteral("read"), QStringLiteral("--port"),
                                                       device.PortPath(), QStringLiteral("--device"),
                                                       QStringLiteral("d16"), QStringLiteral("--quiet")});
        // This call blocks without running the test's event loop, which restarts of a simulated
        // device depend on. It works here because this switch is read without one.
        QVERIFY(cli.waitForFinished(kMaxWaitMs));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        QStringList written;
        // Hidden entries are included because the data folder lies under .local, which a plain
        // listing would pass over.
        for (QDirIterator it(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            written << it.next();
        // Other files in the temporary home are allowed; only a path with the program's name in it
        // counts as a record.
        QVERIFY2(written.filter(QStringLiteral("ortandesk")).isEmpty(), qPrintable(written.join(u'\n')));
    }
};

// The tests open real windows and so need the main that creates a full application. The moc output
// is included because the class is declared in this source file.
QTEST_MAIN(TCliTest)
#include "tst_cli.moc"
