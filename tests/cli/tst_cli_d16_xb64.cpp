// ortandesk-cli with the D14/D16 switch and the XB64 radio modem, through
// its real binary against the simulators: what it reads it takes back (the
// window loads the modem's file), what it writes is what the window's write
// sends for the same change, and invalid values are refused with their key
// before anything is sent.
#include "cli_files.h"
#include "cli_process.h"
#include "devices/common/ini_file.h"
#include "devices/d16/frame_d16.h"
#include "devices/xb64/frame_xb64.h"
#include "sim_d16.h"
#include "sim_xb64.h"
#include "support/frame_test_support.h"
#include "support/test_files.h"

#include <QtTest>

using sim::TD16Model;
using sim::TSimDevice;
using sim::TSimXB64;

namespace {
// The longest any one wait on the window may take; a wait ends as soon as its condition holds, and
// one that runs out fails the QVERIFY around it.
const int kMaxWaitMs = 30000;
const QString kD16Section = QStringLiteral("Port settings D16");
const QString kXB64Section = QStringLiteral("Network setting XB64");
const QString kXB64Ports = QStringLiteral("Port settings XB64");
const QString kXB64ReadDone = QString::fromUtf8(LinkStatus::ReadDone);
const QString kXB64WriteDone = QString::fromUtf8(LinkStatus::WriteDone);

// Each pair becomes two arguments: {"port2", "19200,8,E,1"} gives "--set" and "port2=19200,8,E,1".
// The commas stay inside the one argument, and an empty list gives no arguments.
QStringList Sets(const TKeyValues &values)
{
    QStringList arguments;
    for (const auto &[key, value] : values)
        arguments << QStringLiteral("--set") << key + QLatin1Char('=') + value;
    return arguments;
}

// The switch's write requests among everything it received.
QList<QByteArray> WriteRequests(const TD16Model &model)
{
    // A request is picked by its first byte, so none may be empty. The cast to quint8 matters:
    // where char is signed, 0xA7 would compare as -89 and match nothing.
    QList<QByteArray> writes;
    for (const QByteArray &request : model.Requests())
        if (quint8(request.at(0)) == 0xA7)
            writes << request;
    return writes;
}

// A switch with four different ports, on a port of its own.
struct TSwitch
{
    // Declared before Device, which is built from it. The pointer is shared so that a test can
    // look at the requests and set faults on the model the device is running.
    std::shared_ptr<TD16Model> Model = std::make_shared<TD16Model>();
    TSimDevice Device{Model};
    TSwitch()
    {
        // The first number is a speed code, not a rate: 7 is read back as 9600, 4 as 2400, 13 as
        // 115200 and 14 as 230400. The read test spells out the file these ports give, so a change
        // here needs the same change there.
        Model->SetPort(1, {7, 8, 1, 'N'});
        Model->SetPort(2, {4, 8, 1, 'E'});
        Model->SetPort(3, {13, 7, 2, 'O'});
        Model->SetPort(4, {14, 8, 2, 'N'});
    }
};

// The caller owns the process returned; the tests put it straight into a unique_ptr, so it is
// freed also when a failed check leaves the test early.
TCliProcess *Cli(const QString &command, const QString &port, const QString &model, const QStringList &more)
{
    return new TCliProcess(QStringList{command, QStringLiteral("--port"), port, QStringLiteral("--device"), model}
                           + more);
}
} // namespace

// The write tests make the same change twice, through the window on one simulator and through the
// program on a second, new one. Both simulators start from the same settings, so the recorded
// writes can be compared byte for byte. The window is shared by all the tests, while simulators
// are made anew in each.
class TCliD16XB64Test : public TFrameTestFixture
{
    Q_OBJECT

private:
    // Looked up through Form1 at each call, so these work only between initTestCase and
    // cleanupTestCase.
    static TFrameD16 *D16() { return Form1->FrameOf<TFrameD16>(); }
    static TFrameXb64 *XB64() { return Form1->FrameOf<TFrameXb64>(); }
    static QString Status() { return Form1->Link().StatusText(); }

    // The window's switch frame: read, then each port's line chosen in its
    // lists as a user would (the read puts every port on the custom entry).
    void WindowWriteD16(TSwitch &device, const TKeyValues &lines)
    {
        Form1->miD16Click();
        Form1->Link().PortName = device.Device.PortPath();
        // QPushButton::click does nothing on a disabled button, so the controls are enabled before
        // the read is clicked.
        D16()->EnableLinkControls();
        FindControl<QPushButton>(D16(), "bReadSetD16")->click();
        // This holds before a worker has started as well as after it has ended, so it means
        // "finished" only when asked after a click. It serves the read here and the write below.
        const auto idle = [] { return D16()->ReadWorker().IsEmpty() && D16()->WriteWorker().IsEmpty(); };
        QVERIFY(WaitUntil(idle, kMaxWaitMs));
        for (const auto &[key, line] : lines) {
            // Cuts off the four letters of "Port" in either case, leaving the number that is part
            // of the list names: "port2" gives "2", hence "sSpeed2D16".
            const QString port = key.mid(4);
            const QStringList pieces = line.split(QLatin1Char(','));
            // The lists show the parity as a word. Whatever is not N or O is taken as Even, so a
            // row must use N, O or E, and its line must have all four pieces.
            const QString parity = pieces.at(2) == "N" ? "None" : pieces.at(2) == "O" ? "Odd" : "Even";
            const QStringList items{pieces.at(0), pieces.at(1), parity, pieces.at(3)};
            const QStringList lists{"sSpeed", "sBit", "sParity", "sStopBit"};
            // The names and the items run in step: "19200,8,E,1" for port 2 puts 19200 in
            // sSpeed2D16, 8 in sBit2D16, Even in sParity2D16 and 1 in sStopBit2D16.
            for (int i = 0; i < lists.size(); ++i) {
                auto *list = FindControl<QComboBox>(D16(), qPrintable(lists.at(i) + port + "D16"));
                // findText gives -1 for a text the list does not have, and that index clears the
                // selection, so a row can use only values the lists offer.
                list->setCurrentIndex(list->findText(items.at(i)));
            }
        }
        FindControl<QPushButton>(D16(), "bWriteSetD16")->click();
        QVERIFY(WaitUntil(idle, kMaxWaitMs));
        QCOMPARE(Status(), QStringLiteral("Настройка завершена."));
    }

    void WindowReadXB64(TSimDevice &device)
    {
        Form1->miEnforaClick();
        Form1->miXB64Click();
        Form1->Link().PortName = device.PortPath();
        XB64()->EnableLinkControls();
        // The command line may have read this same device before, as in the read test; its
        // commands are dropped so that the record starts with the window's read.
        device.ClearRecord();
        ClickReadRestarting(FindControl<QPushButton>(XB64(), "bReadSetXB64"), device);
        const auto pXB64 = FindControl<QWidget>(XB64(), "pXB64");
        // The wait also ends when the worker is gone, so a failed read is reported at once by the
        // status compared below instead of by a time-out. The first condition can hold while the
        // worker still exists; cleanup stops it after the test.
        QVERIFY(WaitUntil([&] { return (Status() == kXB64ReadDone && pXB64->isEnabled())
                                       || XB64()->ReadWorker().IsEmpty(); }, kMaxWaitMs));
        QCOMPARE(Status(), kXB64ReadDone);
    }

    void WindowFile(void (TFrameXb64::*action)(), const QString &path)
    {
        // The answer is queued before the action runs, because the action asks for its file while
        // it runs.
        FDialogs->FileAnswers << path;
        (XB64()->*action)();
    }

    // A valid file of the factory modem's own settings.
    void WriteXB64File(const QString &path, const TKeyValues &changes)
    {
        // An earlier test or row may have left more in the file, such as the Port1Meter the
        // catalogue row adds in another section, which the values set below would not replace.
        QFile::remove(path);
        SetValues(path, kXB64Section, {{"Mode", "ROUTER"}, {"Channel", "5 - 864.312МГц"}, {"Power", "10"},
                                       {"AccessKey", "ORTAN-NET-0001"}});
        // The changes go over the values above: {"Power", "-12"} leaves ROUTER, channel 5 and the
        // access key in place, and an empty list leaves the file as it was.
        SetValues(path, kXB64Section, changes);
    }

private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { CloseWindows(); }
    void init() { ForgetDialogs(); }
    // Runs also after a test that a failed check ended early, so a read still going does not reach
    // into the next test.
    void cleanup() { XB64()->StopReadWorker(); }

    // ---- the switch --------------------------------------------------------

    // The switch answers at any time: no restart is asked for, and the file
    // read is the switch's own settings, which a write finds unchanged.
    void d16_read_givesTheSwitchsPortsWhichAWriteFindsUnchanged()
    {
        TSwitch device;
        const QString path = FilePath("d16.ini");
        QFile::remove(path);
        std::unique_ptr<TCliProcess> read(Cli("read", device.Device.PortPath(), "d16", {"--output", path}));
        // Nothing is passed to be restarted here; the modem's tests pass their device instead.
        QVERIFY(read->Finish(nullptr));
        QVERIFY2(read->ExitCode() == 0, qPrintable(read->Errors()));
        QVERIFY(!read->Errors().contains(QStringLiteral("Перезагрузите")));
        // The whole text is compared, so an extra key, another order of ports or a speed code in
        // place of a rate would fail.
        QCOMPARE(QString::fromUtf8(ReadAll(path)),
                 QStringLiteral("[Port settings D16]\nPort1=9600,8,N,1\nPort2=2400,8,E,1\n"
                                "Port3=115200,7,O,2\nPort4=230400,8,N,2\n"));

        std::unique_ptr<TCliProcess> write(
            Cli("write", device.Device.PortPath(), "d16", {"--settings", path, "--verify"}));
        QVERIFY(write->Finish(nullptr));
        QCOMPARE(write->ExitCode(), 0);
        QVERIFY2(write->Output().contains(QStringLiteral("изменений нет")), qPrintable(write->Output()));
        // The model has recorded both runs, so this shows that the read sent no write request
        // either.
        QCOMPARE(WriteRequests(*device.Model), QList<QByteArray>());
    }

    void d16_writeVerify_sendsWhatTheWindowsWriteSends_data()
    {
        QTest::addColumn<TKeyValues>("lines");
        QTest::addColumn<bool>("asFile");
        QTest::newRow("port 2, --set in lower case") << TKeyValues{{"port2", "19200,8,E,1"}} << false;
        QTest::newRow("ports 1 and 4 from a file")
            << TKeyValues{{"Port1", "1200,7,O,2"}, {"Port4", "300,8,N,1"}} << true;
    }
    void d16_writeVerify_sendsWhatTheWindowsWriteSends()
    {
        QFETCH(TKeyValues, lines);
        QFETCH(bool, asFile);
        TSwitch window;
        WindowWriteD16(window, lines);
        // A failed check inside the helper returns only from the helper, so without this the test
        // would go on with a window that was never written.
        if (QTest::currentTestFailed())
            return;
        const QList<QByteArray> windowWrites = WriteRequests(*window.Model);
        // One request is expected even for the row that changes two ports.
        QCOMPARE(windowWrites.size(), 1);

        TSwitch device;
        QStringList arguments{"--verify"};
        if (asFile) {
            const QString path = FilePath("d16-change.ini");
            // The file names only the ports of the row; for ports 1 and 4 it has no lines for
            // ports 2 and 3.
            QFile::remove(path);
            SetValues(path, kD16Section, lines);
            arguments << "--settings" << path;
        } else {
            arguments << Sets(lines);
        }
        std::unique_ptr<TCliProcess> cli(Cli("write", device.Device.PortPath(), "d16", arguments));
        QVERIFY(cli->Finish(nullptr));
        QVERIFY2(cli->ExitCode() == 0, qPrintable(cli->Errors() + cli->Output()));
        QVERIFY2(cli->Output().contains(QStringLiteral("проверено")), qPrintable(cli->Output()));
        // Equal lists also mean that --verify added no second write request.
        QCOMPARE(WriteRequests(*device.Model), windowWrites);
    }

    void d16_invalidLine_isRefusedWithItsKeyAndNothingSent_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("key");
        QTest::newRow("speed not in the list") << "Port3=9601,8,N,1" << "Port3";
        QTest::newRow("nine data bits") << "port1=9600,9,N,1" << "Port1";
        QTest::newRow("parity X") << "Port2=9600,8,X,1" << "Port2";
        QTest::newRow("stop bits missing") << "Port4=9600,8,N" << "Port4";
        QTest::newRow("no fifth port") << "Port5=9600,8,N,1" << "Port5";
    }
    void d16_invalidLine_isRefusedWithItsKeyAndNothingSent()
    {
        QFETCH(QString, set);
        QFETCH(QString, key);
        TSwitch device;
        std::unique_ptr<TCliProcess> cli(Cli("write", device.Device.PortPath(), "d16", {"--set", set}));
        QVERIFY(cli->Finish(nullptr));
        QCOMPARE(cli->ExitCode(), 2);
        QVERIFY2(cli->Errors().contains(key, Qt::CaseInsensitive), qPrintable(cli->Errors()));
        // Received holds everything sent, queries included, so the line was refused before the
        // switch was even read.
        QCOMPARE(device.Device.Received(), QByteArray());
    }

    // Without a banner a bench cannot tell the next switch from the last;
    // a switch that does not answer is no device.
    void d16_repeatRefused_silentSwitchIsNoDevice()
    {
        TSwitch device;
        std::unique_ptr<TCliProcess> repeat(
            Cli("write", device.Device.PortPath(), "d16", {"--set", "Port1=300,8,N,1", "--repeat"}));
        QVERIFY(repeat->Finish(nullptr));
        QCOMPARE(repeat->ExitCode(), 2);
        QCOMPARE(device.Device.Received(), QByteArray());

        // The same switch can be used again, as the refused run sent it nothing. A refused
        // argument exits with 2, a switch that stays silent with 4.
        device.Model->SetFault(TD16Model::TFault::NoReply);
        std::unique_ptr<TCliProcess> read(Cli("read", device.Device.PortPath(), "d16", {}));
        QVERIFY(read->Finish(nullptr));
        QCOMPARE(read->ExitCode(), 4);
        QVERIFY2(read->Errors().contains(QStringLiteral("нет ответа от коммутатора")), qPrintable(read->Errors()));
    }

    // ---- the radio modem ---------------------------------------------------

    void xb64_read_givesTheFileTheWindowSavesAndLoads()
    {
        TSimDevice device(std::make_shared<TSimXB64>());
        const QString path = FilePath("xb64.ini");
        QFile::remove(path);
        std::unique_ptr<TCliProcess> cli(Cli("read", device.PortPath(), "xb64", {"--output", path}));
        QVERIFY(cli->Finish(&device));
        QVERIFY2(cli->ExitCode() == 0, qPrintable(cli->Errors()));
        TIniFile read(path);
        QCOMPARE(read.ReadString(kXB64Ports, "Port1"), QStringLiteral("9600,8,N,1"));

        WindowReadXB64(device);
        if (QTest::currentTestFailed())
            return;
        const QString saved = FilePath("xb64-window.ini");
        QFile::remove(saved);
        WindowFile(&TFrameXb64::miSaveNetworkSetXB64Click, saved);
        const TIniFile window(saved);
        for (const char *key : {"Mode", "Channel", "Power", "AccessKey"})
            QCOMPARE(read.ReadString(kXB64Section, key), window.ReadString(kXB64Section, key));

        // The window has just read the same modem, so a value in the program's file that differs
        // from the modem's would show up as an unwritten change.
        WindowFile(&TFrameXb64::miLoadNetworkSetXB64Click, path);
        QCOMPARE(LastMessage(), QStringLiteral("|Настройки успешно загружены!"));
        QVERIFY(!XB64()->HasUnwrittenChanges());
    }

    void xb64_writeVerify_sendsWhatTheWindowsWriteSends_data()
    {
        QTest::addColumn<TKeyValues>("network");
        QTest::addColumn<int>("meter"); // 0: the port as read
        QTest::newRow("negative power and key") << TKeyValues{{"Power", "-12"}, {"AccessKey", "NEW-KEY-7"}} << 0;
        QTest::newRow("mode and channel") << TKeyValues{{"Mode", "CANPROXY"}, {"Channel", "20 - 866.312МГц"}} << 0;
        // With no network changes the file holds the base settings alone, and the meter is what
        // the row is about.
        QTest::newRow("catalogue meter") << TKeyValues{} << 5;
    }
    void xb64_writeVerify_sendsWhatTheWindowsWriteSends()
    {
        QFETCH(TKeyValues, network);
        QFETCH(int, meter);
        TSimDevice window(std::make_shared<TSimXB64>());
        WindowReadXB64(window);
        if (QTest::currentTestFailed())
            return;
        const QString path = FilePath("xb64-change.ini");
        WriteXB64File(path, network);
        WindowFile(&TFrameXb64::miLoadNetworkSetXB64Click, path);
        // The position in this list is the number that Port1Meter takes below: 5 in both places.
        // It is chosen after the load, which gets a file without a meter.
        if (meter > 0)
            FindControl<QComboBox>(XB64(), "sDeviceXB64")->setCurrentIndex(meter);
        // Drops the window's read, so that what is recorded from here on belongs to the write.
        window.ClearRecord();
        FindControl<QPushButton>(XB64(), "bWriteSetXB64")->click();
        QVERIFY(WaitUntil([] { return Status() == kXB64WriteDone; }, kMaxWaitMs));
        const QList<QByteArray> windowSets = SetCommands(window.Commands());
        // Without these two checks, lists that were both empty, or held the save alone, would
        // compare equal below and prove nothing.
        QVERIFY(windowSets.contains("AT$SAVE"));
        QVERIFY(windowSets.size() > 1);

        if (meter > 0)
            SetValues(path, kXB64Ports, {{"Port1Meter", QString::number(meter)}});
        TSimDevice device(std::make_shared<TSimXB64>());
        std::unique_ptr<TCliProcess> cli(Cli("write", device.PortPath(), "xb64", {"--settings", path, "--verify"}));
        QVERIFY(cli->Finish(&device));
        QVERIFY2(cli->ExitCode() == 0, qPrintable(cli->Errors() + cli->Output()));
        QVERIFY2(cli->Output().contains(QStringLiteral("проверено")), qPrintable(cli->Output()));
        QCOMPARE(SetCommands(device.Commands()), windowSets);
    }

    // Without a file the values go over the modem's own settings as read:
    // the others stay as the modem holds them, and a channel may be given by
    // its number.
    void xb64_setAlone_startsFromTheModemsOwnSettings_data()
    {
        QTest::addColumn<QStringList>("sets");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("channel by number") << QStringList{"Channel=3"} << QByteArray("CHANNEL") << QByteArray("3");
        QTest::newRow("access key alone") << QStringList{"AccessKey=ABC"} << QByteArray("NETKEY") << QByteArray("ABC");
        QTest::newRow("mode and a channel of its list") << QStringList{"Mode=RS485", "Channel=20"}
                                                        << QByteArray("CHANNEL") << QByteArray("20");
    }
    void xb64_setAlone_startsFromTheModemsOwnSettings()
    {
        QFETCH(QStringList, sets);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, stored);
        TSimDevice device(std::make_shared<TSimXB64>());
        // Taken before the run and compared after it, the power stands for the settings that no
        // row gives.
        const QByteArray power = device.Model<TSimXB64>().StoredValue("POWER");
        QStringList arguments;
        for (const QString &set : sets)
            arguments << QStringLiteral("--set") << set;
        std::unique_ptr<TCliProcess> cli(Cli("write", device.PortPath(), "xb64", arguments));
        QVERIFY(cli->Finish(&device));
        QVERIFY2(cli->ExitCode() == 0, qPrintable(cli->Errors() + cli->Output()));
        QCOMPARE(device.Model<TSimXB64>().StoredValue(key), stored);
        QCOMPARE(device.Model<TSimXB64>().StoredValue("POWER"), power);
    }

    void xb64_invalidValue_isRefusedWithItsKeyAndNothingSent_data()
    {
        QTest::addColumn<TKeyValues>("network");
        QTest::addColumn<QString>("key");
        // Refused before the device is touched...
        QTest::newRow("unknown mode") << TKeyValues{{"Mode", "BRIDGE"}} << "Mode";
        QTest::newRow("channel of no list") << TKeyValues{{"Channel", "54 - 869.198МГц"}} << "Channel";
        // Whether a channel is valid depends on the mode: the same channel 5 is accepted with
        // ROUTER in the base file of the write test.
        QTest::newRow("router channel in CANPROXY")
            << TKeyValues{{"Mode", "CANPROXY"}, {"Channel", "5 - 864.312МГц"}} << "Channel";
        // The second character is the letter O, not a zero, so the text only looks like 10.
        QTest::newRow("power no number") << TKeyValues{{"Power", "1O"}} << "Power";
        QTest::newRow("power above the range, never limited") << TKeyValues{{"Power", "20"}} << "Power";
        QTest::newRow("key of 61 characters") << TKeyValues{{"AccessKey", QString(61, QLatin1Char('K'))}}
                                              << "AccessKey";
        // ...or, where only the device's values tell, after the read.
        QTest::newRow("key emptied") << TKeyValues{{"AccessKey", ""}} << "AccessKey";
        QTest::newRow("channel emptied") << TKeyValues{{"Channel", ""}} << "Channel";
    }
    void xb64_invalidValue_isRefusedWithItsKeyAndNothingSent()
    {
        QFETCH(TKeyValues, network);
        QFETCH(QString, key);
        TSimDevice device(std::make_shared<TSimXB64>());
        const QString path = FilePath("xb64-invalid.ini");
        // The rest of the file is valid, so the row's own change is what gets refused.
        WriteXB64File(path, network);
        std::unique_ptr<TCliProcess> cli(Cli("write", device.PortPath(), "xb64", {"--settings", path}));
        QVERIFY(cli->Finish(&device));
        QCOMPARE(cli->ExitCode(), 2);
        // The colon asks for the key as the label of a message, as in "Power:", and not just for
        // the word somewhere in the text.
        QVERIFY2((cli->Errors() + cli->Output()).contains(key + QLatin1Char(':')),
                 qPrintable(cli->Errors() + cli->Output()));
        // Unlike the switch's test this looks only at set commands, because the rows refused after
        // the read have already sent their queries.
        QCOMPARE(SetCommands(device.Commands()), QList<QByteArray>());
    }
};

// The window's widgets need the full QApplication this macro creates. The moc file is included
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TCliD16XB64Test)
#include "tst_cli_d16_xb64.moc"
