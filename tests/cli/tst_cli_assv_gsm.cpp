// ortandesk-cli through its real binary against the simulated ASSV030
// adapter and GSM modems: what it reads the window loads, what it writes is
// what the window's write sends for the same change, and a value the window
// would mark invalid is refused before anything is sent.
#include "cli_files.h"
#include "cli_process.h"
#include "devices/assv030/assv030_settings_model.h"
#include "devices/assv030/frame_assv030.h"
#include "devices/gsm/frame_t47.h"
#include "sim_assv030.h"
#include "sim_assv030_fw.h"
#include "sim_gsm_modem.h"
#include "devices/gsm/gsm_settings_model.h"
#include "support/frame_test_support.h"

#include <QComboBox>
#include <QtTest>

using sim::TSimAssv030;
using sim::TSimAssv030Fw;
using sim::TSimDevice;
using sim::TSimGsmDevice;
using sim::TSimGsmModem;
using TModemVariant = sim::TSimGsmModem::TVariant;

namespace {
// Limit in milliseconds for each wait on the window; a wait that runs out fails its QVERIFY.
const int kMaxWaitMs = 30000;
const QString kReadDone = QString::fromUtf8(LinkStatus::ReadDone);
const QString kWriteDone = QString::fromUtf8(LinkStatus::WriteDone);
const QString kAssvSection = QString::fromUtf8(kNetworkSectionAssv30);

// Looked up through Form1 on each call and not kept, so it may be used only between OpenWindows
// and CloseWindows.
TFrameAssv030 *FrameAssv030() { return Form1->FrameOf<TFrameAssv030>(); }
QString Status() { return Form1->Link().StatusText(); }

// One frame serves all three TGsm devices; the menu click in WindowReadGsm decides which of them
// it works with.
TFrameT47 *FrameT47() { return Form1->FrameOf<TFrameT47>(); }

// A device of the GSM modem frame: the Enfora at 9600 8N1 running the
// default network profile, the T47 as from the factory (another profile),
// the ASSV030 second firmware.
enum class TGsm { Enfora, T47, Firmware };

// Gives the value for the command line's --device. The default branch stands for Firmware, so a
// new enumerator needs its own case here, in NewGsm and in WindowReadGsm, or it is taken for the
// firmware or the T47.
QString GsmModel(TGsm gsm)
{
    switch (gsm) {
    case TGsm::Enfora: return QStringLiteral("enfora");
    case TGsm::T47: return QStringLiteral("t47");
    default: return QStringLiteral("assv030fw");
    }
}

std::unique_ptr<TSimDevice> NewGsm(TGsm gsm)
{
    // The firmware has a model class of its own and takes none of the modem setup below.
    if (gsm == TGsm::Firmware)
        return std::make_unique<TSimDevice>(std::make_shared<TSimAssv030Fw>());
    auto modem = std::make_shared<TSimGsmModem>(gsm == TGsm::Enfora ? TModemVariant::Enfora : TModemVariant::T47);
    // The T47 skips this block and keeps the format and network its constructor gives it.
    if (gsm == TGsm::Enfora) {
        modem->SetFormat({9600, 8, 'N', 1});
        modem->SetNetwork(TSimGsmModem::TNetwork::OrtanDefaults());
    }
    return std::make_unique<TSimDevice>(modem);
}

// The set commands without the reads' commands that are no queries (the
// command line reads before the write and after it).
QList<QByteArray> WithoutReads(QList<QByteArray> commands)
{
    // Whole commands are compared, so a longer command that merely begins with one of these stays
    // in the list. The list is taken by value, and the caller's record is left as it was.
    commands.removeIf([](const QByteArray &command) {
        return command == "AT+CGSN" || command == "AT$VZLVERSION" || command == "AT$VZLREAD";
    });
    return commands;
}

const QString kGsmSection = QLatin1String(TSettingsModelT47::PortSection());

// The same key list is used on both files, so the comparison covers each network key by name,
// whatever else the files hold.
QStringList AssvKeys()
{
    QStringList keys;
    for (const char *name : NetworkKeyNamesAssv30())
        keys << QLatin1String(name);
    return keys;
}
} // namespace

// Each test runs the command line and the window against simulated devices and compares files or
// recorded commands. The windows are shared by all tests, while devices are created anew in each
// test, so the helpers must choose the device and port again before every read.
class TCliAssvGsmTest : public TFrameTestFixture
{
    Q_OBJECT

private:
    // Every call gives a separate adapter in the same starting state, which is what makes the
    // commands of two adapters comparable.
    static std::unique_ptr<TSimDevice> NewAssv030()
    {
        return std::make_unique<TSimDevice>(std::make_shared<TSimAssv030>());
    }

    // The window reads the adapter as a user would.
    void WindowReadAssv030(TSimDevice &device)
    {
        // Choosing another device first makes the next click a real change, even when the previous
        // test left this adapter chosen.
        Form1->miEnforaClick();
        Form1->miAssv30Click();
        Form1->Link().PortName = device.PortPath();
        FrameAssv030()->EnableLinkControls();
        // Cleared before the click, so that the record starts with this read.
        device.ClearRecord();
        ClickReadRestarting(FindControl<QPushButton>(FrameAssv030(), "bReadSetAssv30"), device, 100);
        const auto panel = FindControl<QWidget>(FrameAssv030(), "pAssv30");
        // The second condition ends the wait as soon as the worker has nothing left, so a failed
        // read is reported by the status check below and does not use up the whole time limit.
        QVERIFY(WaitUntil([&] { return (Status() == kReadDone && panel->isEnabled())
                                       || FrameAssv030()->ReadWorker().IsEmpty(); }, kMaxWaitMs));
        QCOMPARE(Status(), kReadDone);
    }

    // The path must be queued before the action runs, because the action asks for its file name
    // during the call.
    void AssvFile(void (TFrameAssv030::*action)(), const QString &path)
    {
        FDialogs->FileAnswers << path;
        (FrameAssv030()->*action)();
    }

    // The part common to all runs; callers append --output, --settings, --verify or --report to
    // the returned list.
    static QStringList Arguments(const QString &command, const TSimDevice &device, const QString &model)
    {
        return {command, QStringLiteral("--port"), device.PortPath(), QStringLiteral("--device"), model};
    }

    // The window reads a device of the GSM modem frame; the firmware is
    // restarted while the reboot wait dialog is up.
    void WindowReadGsm(TGsm gsm, TSimDevice &device)
    {
        // The D16 choice leaves the modem frame's devices first, so that the click in the switch
        // is a change even for the device of the previous row.
        Form1->miD16Click();
        switch (gsm) {
        case TGsm::Enfora: Form1->miEnforaClick(); break;
        case TGsm::T47: Form1->miT47Click(); break;
        default: Form1->miAssv030FirmwareClick(); break;
        }
        Form1->Link().PortName = device.PortPath();
        FrameT47()->EnableLinkControls();
        device.ClearRecord();
        ClickReadRestarting(FindControl<QPushButton>(FrameT47(), "bReadSetT47"), device, 100);
        // Both conditions are needed: the frame has finished its work and the panel is open for
        // editing. There is no early way out here, so a read that leaves the panel disabled fails
        // only after kMaxWaitMs.
        QVERIFY(WaitUntil([] { return FrameT47()->IsIdle() && FindControl<QWidget>(FrameT47(), "pT47")->isEnabled(); },
                          kMaxWaitMs));
        QCOMPARE(Status(), kReadDone);
    }

    // The window's port choices as a settings file's port section holds them.
    static QStringList WindowGsmPort()
    {
        const auto text = [](const char *name) { return FindControl<QComboBox>(FrameT47(), name)->currentText(); };
        // Parity is cut to its first letter to match the file's form: speed 2400, 8 bits, a parity
        // text starting with N and 2 stop bits give "Port1=2400,8,N,2". The meter is stored as its
        // index in the list, not as its name.
        return {QStringLiteral("Port1Meter=%1").arg(FindControl<QComboBox>(FrameT47(), "sDeviceT47")->currentIndex()),
                QStringLiteral("Port1=%1,%2,%3,%4")
                    .arg(text("sSpeedT47"), text("sBitT47"), text("sParityT47").left(1), text("sStopBitT47"))};
    }

private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { CloseWindows(); }
    void init() { ForgetDialogs(); }
    // Runs after every data row, failed ones too. By then the row's device is already destroyed
    // with the test function's locals, so both frames must come to rest before the next row
    // starts.
    void cleanup()
    {
        FrameAssv030()->StopReadWorker();
        QVERIFY(WaitUntil([] { return FrameT47()->IsIdle(); }, kMaxWaitMs));
    }

    void assv030_read_givesTheFileTheWindowSavesAndLoads()
    {
        const auto device = NewAssv030();
        const QString path = FilePath("assv-read.ini");
        // A file left by an earlier run must not pass for the output of this one.
        QFile::remove(path);
        TCliProcess cli(Arguments(QStringLiteral("read"), *device, QStringLiteral("assv030"))
                        << QStringLiteral("--output") << path);
        QVERIFY(cli.Finish(device.get()));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(cli.Errors()));
        QCOMPARE(SectionValues(path, QLatin1String(TSettingsModelAssv30::PortSection()), {"Port1Meter", "Port1"}),
                 (QStringList{"Port1Meter=1", "Port1=9600,8,N,1"}));

        // The same adapter is read again, so both files describe one state of one device.
        WindowReadAssv030(*device);
        // A failed check inside a helper returns from the helper only; without this test the
        // function would go on with a window that has read nothing.
        if (QTest::currentTestFailed())
            return;
        const QString saved = FilePath("assv-window.ini");
        QFile::remove(saved);
        AssvFile(&TFrameAssv030::miSaveNetworkSetASSV030Click, saved);
        QCOMPARE(SectionValues(path, kAssvSection, AssvKeys()), SectionValues(saved, kAssvSection, AssvKeys()));
        // The window loads the command line's file, not its own. Its values equal those just read
        // from the adapter, so nothing may remain marked as unwritten.
        AssvFile(&TFrameAssv030::miLoadNetworkSetASSV030Click, path);
        QCOMPARE(LastMessage(), QStringLiteral("|Настройки успешно загружены!"));
        QVERIFY(!FrameAssv030()->HasUnwrittenChanges());
    }

    void assv030_writeVerify_sendsWhatTheWindowsWriteSends_data()
    {
        QTest::addColumn<TKeyValues>("network");
        QTest::addColumn<int>("meter"); // 0: as read
        QTest::newRow("three settings")
            << TKeyValues{{"Apn", "inet.two"}, {"Keepalive", "120"}, {"Server", "srv.example.net"}} << 0;
        // An empty Login is a value to be written, unlike a key missing from the row, which keeps
        // what was read.
        QTest::newRow("login cleared, dispatcher")
            << TKeyValues{{"Login", ""}, {"Abonent", "+7(912)345-67-89"}, {"AbonentServer", "192.168.001.010"},
                          {"AbonentTime", "30"}}
            << 0;
        QTest::newRow("SIM PIN and meter") << TKeyValues{{"SIM", "1"}, {"SIMPin", "4321"}} << 5;
    }
    void assv030_writeVerify_sendsWhatTheWindowsWriteSends()
    {
        QFETCH(TKeyValues, network);
        QFETCH(int, meter);

        const auto windowDevice = NewAssv030();
        WindowReadAssv030(*windowDevice);
        if (QTest::currentTestFailed())
            return;
        const QString path = FilePath("assv-change.ini");
        QFile::remove(path);
        // The file starts as a full save of what was read; SetValues then changes only the row's
        // keys. Window and command line thus work from the same network values.
        AssvFile(&TFrameAssv030::miSaveNetworkSetASSV030Click, path);
        SetValues(path, kAssvSection, network);
        AssvFile(&TFrameAssv030::miLoadNetworkSetASSV030Click, path);
        // The meter is chosen in the window directly and goes into the file's port section further
        // down, after the window has loaded the file.
        if (meter > 0)
            FindControl<QComboBox>(FrameAssv030(), "sDevice1Assv30")->setCurrentIndex(meter);
        // Drops the commands of the read, so that the list taken below belongs to the write alone.
        windowDevice->ClearRecord();
        FindControl<QPushButton>(FrameAssv030(), "bWriteSetAssv30")->click();
        QVERIFY(WaitUntil([] { return Status() == kWriteDone; }, kMaxWaitMs));
        const QList<QByteArray> windowSets = SetCommands(windowDevice->Commands());
        // Guards the comparison at the end: two equal lists would prove little if the window's
        // write had never reached its save.
        QVERIFY(windowSets.contains("AT$SAVE"));

        if (meter > 0)
            SetValues(path, QLatin1String(TSettingsModelAssv30::PortSection()),
                      {{"Port1Meter", QString::number(meter)}});
        // A second adapter is used because the first one already holds the changed values.
        const auto cliDevice = NewAssv030();
        TCliProcess cli(Arguments(QStringLiteral("write"), *cliDevice, QStringLiteral("assv030"))
                        << QStringLiteral("--settings") << path << QStringLiteral("--verify"));
        QVERIFY(cli.Finish(cliDevice.get()));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(cli.Errors() + cli.Output()));
        // The exit code alone would not show that the check asked for by --verify took place.
        QVERIFY2(cli.Output().contains(QStringLiteral("проверено")), qPrintable(cli.Output()));
        // List equality covers order and repeats as well, so a command sent twice or out of turn
        // fails the test.
        QCOMPARE(SetCommands(cliDevice->Commands()), windowSets);
    }

    void assv030_invalidValue_isRefusedWithItsKeyAndNothingSent_data()
    {
        QTest::addColumn<TKeyValues>("network");
        QTest::addColumn<QString>("key");
        // Refused before the device is touched...
        QTest::newRow("keep-alive above 65535") << TKeyValues{{"Keepalive", "70000"}} << QStringLiteral("Keepalive");
        QTest::newRow("wait time 0") << TKeyValues{{"Timeout", "0"}} << QStringLiteral("Timeout");
        // The first value past the limit: the write test above sends 30 and expects it to be
        // accepted.
        QTest::newRow("call time 31") << TKeyValues{{"AbonentTime", "31"}} << QStringLiteral("AbonentTime");
        // The blanks are the digits not yet typed into the number's layout.
        QTest::newRow("number partly entered")
            << TKeyValues{{"Abonent", "+7(912)34 -  -  "}} << QStringLiteral("Abonent");
        // Has the full eleven digits but lacks the +7(...) layout, so the digits alone do not make
        // it valid.
        QTest::newRow("number out of layout") << TKeyValues{{"Abonent", "89123456789"}} << QStringLiteral("Abonent");
        QTest::newRow("server above 255")
            << TKeyValues{{"AbonentServer", "192.168.001.300"}} << QStringLiteral("AbonentServer");
        QTest::newRow("short SIM PIN") << TKeyValues{{"SIM", "1"}, {"SIMPin", "12"}} << QStringLiteral("SIMPin");
        // ...or, where only the adapter's values tell, after the read.
        QTest::newRow("APN emptied") << TKeyValues{{"Apn", ""}} << QStringLiteral("Apn");
        QTest::newRow("SIM PIN on without one") << TKeyValues{{"SIM", "1"}, {"SIMPin", ""}} << QStringLiteral("SIMPin");
    }
    void assv030_invalidValue_isRefusedWithItsKeyAndNothingSent()
    {
        QFETCH(TKeyValues, network);
        QFETCH(QString, key);
        const auto device = NewAssv030();
        const QString path = FilePath("assv-invalid.ini");
        QFile::remove(path);
        // Valid values come first and the row's are laid over them, so only the row's value can be
        // the cause of the refusal: Keepalive 60, for example, becomes 70000.
        SetValues(path, kAssvSection, {{"Apn", "internet"}, {"Server", "10.0.0.1"}, {"Keepalive", "60"},
                                       {"Timeout", "10"}, {"AbonentTime", "5"}});
        SetValues(path, kAssvSection, network);
        TCliProcess cli(Arguments(QStringLiteral("write"), *device, QStringLiteral("assv030"))
                        << QStringLiteral("--settings") << path);
        QVERIFY(cli.Finish(device.get()));
        QCOMPARE(cli.ExitCode(), 2);
        // The colon keeps a longer key from matching: "AbonentServer:" does not satisfy a row that
        // expects "Abonent:".
        QVERIFY2((cli.Errors() + cli.Output()).contains(key + QLatin1Char(':')), qPrintable(cli.Errors() + cli.Output()));
        // Only set commands are ruled out, since the last two rows are refused after the adapter
        // has been read.
        QCOMPARE(SetCommands(device->Commands()), QList<QByteArray>());
    }

    void gsm_read_givesThePortTheWindowShows_data()
    {
        QTest::addColumn<TGsm>("gsm");
        QTest::newRow("enfora") << TGsm::Enfora;
        QTest::newRow("t47") << TGsm::T47;
        QTest::newRow("assv030fw") << TGsm::Firmware;
    }
    void gsm_read_givesThePortTheWindowShows()
    {
        QFETCH(TGsm, gsm);
        const auto device = NewGsm(gsm);
        const QString path = FilePath("gsm-read.ini");
        QFile::remove(path);
        const QString report = FilePath("gsm-read.jsonl");
        QFile::remove(report);
        TCliProcess cli(Arguments(QStringLiteral("read"), *device, GsmModel(gsm))
                        << QStringLiteral("--output") << path << QStringLiteral("--report") << report);
        QVERIFY(cli.Finish(device.get()));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(cli.Errors()));
        // The serial is taken from the report's first line. With an empty report value(0) gives an
        // empty object, and the comparison fails without an out-of-range access.
        QCOMPARE(ReportLines(report).value(0).value(QStringLiteral("serial")).toString(),
                 QString::fromLatin1(device->Model<sim::TSimModel>().SerialNumber()));

        WindowReadGsm(gsm, *device);
        if (QTest::currentTestFailed())
            return;
        // Compares the meter index and the line format together, in the order WindowGsmPort builds
        // them.
        QCOMPARE(SectionValues(path, kGsmSection, {"Port1Meter", "Port1"}), WindowGsmPort());
    }

    void gsm_writeVerify_sendsWhatTheWindowsWriteSends_data()
    {
        QTest::addColumn<TGsm>("gsm");
        QTest::addColumn<int>("meter"); // 0: the custom entry with `line`
        QTest::addColumn<QString>("line");
        // A pty takes no 7 data bits (the program refuses such a format
        // there) but carries the stop bits, which the modem tells apart.
        QTest::newRow("enfora format only") << TGsm::Enfora << 0 << QStringLiteral("2400,8,N,2");
        QTest::newRow("t47 reconfigured") << TGsm::T47 << 0 << QStringLiteral("2400,8,N,2");
        // A catalogue meter brings its own line format, so the row leaves `line` empty and the
        // file gets an empty Port1.
        QTest::newRow("assv030fw meter") << TGsm::Firmware << 8 << QString(); // СПТ-941: 2400 8N1
    }
    void gsm_writeVerify_sendsWhatTheWindowsWriteSends()
    {
        QFETCH(TGsm, gsm);
        QFETCH(int, meter);
        QFETCH(QString, line);

        const auto windowDevice = NewGsm(gsm);
        WindowReadGsm(gsm, *windowDevice);
        if (QTest::currentTestFailed())
            return;
        const auto meters = FindControl<QComboBox>(FrameT47(), "sDeviceT47");
        // The custom entry is the last one in the list, so its index follows from the count and is
        // not fixed.
        const int chosen = meter > 0 ? meter : meters->count() - 1;
        meters->setCurrentIndex(chosen);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // signal is emitted by hand to run what hangs on it.
        emit meters->activated(chosen);
        // Done after the meter is chosen, so that the choice cannot overwrite these fields.
        // "2400,8,N,2" splits into speed, data bits, parity and stop bits; an empty line has no
        // such pieces and must not get here.
        if (meter == 0) {
            const QStringList pieces = line.split(QLatin1Char(','));
            FindControl<QComboBox>(FrameT47(), "sSpeedT47")->setCurrentText(pieces.at(0));
            FindControl<QComboBox>(FrameT47(), "sBitT47")->setCurrentText(pieces.at(1));
            FindControl<QComboBox>(FrameT47(), "sParityT47")->setCurrentIndex(ParityToCode(pieces.at(2)));
            FindControl<QComboBox>(FrameT47(), "sStopBitT47")->setCurrentText(pieces.at(3));
        }
        windowDevice->ClearRecord();
        FindControl<QPushButton>(FrameT47(), "bWriteSetT47")->click();
        QVERIFY(WaitUntil([] { return Status() == kWriteDone && FrameT47()->IsIdle(); }, kMaxWaitMs));
        // A reconfigured modem is given its own IMEI as its MDMID: the two
        // devices' commands are compared with their IMEIs taken out.
        const auto withoutImei = [](QList<QByteArray> commands, const sim::TSimDevice &device) {
            for (QByteArray &command : commands)
                command.replace(device.Model<sim::TSimModel>().SerialNumber(), "IMEI");
            return commands;
        };
        const QList<QByteArray> windowSets = withoutImei(WithoutReads(SetCommands(windowDevice->Commands())),
                                                         *windowDevice);
        // Two empty lists would compare equal and hide a write that sent nothing.
        QVERIFY(!windowSets.isEmpty());

        const QString path = FilePath("gsm-change.ini");
        QFile::remove(path);
        // The file holds the port section only, and for the custom entry the same list index the
        // window used.
        SetValues(path, kGsmSection, {{"Port1Meter", QString::number(chosen)}, {"Port1", line}});
        const auto cliDevice = NewGsm(gsm);
        TCliProcess cli(Arguments(QStringLiteral("write"), *cliDevice, GsmModel(gsm))
                        << QStringLiteral("--settings") << path << QStringLiteral("--verify"));
        // This run includes a read, the write and a second read, and is given a limit of its own.
        QVERIFY(cli.Finish(cliDevice.get(), 60000));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(cli.Errors() + cli.Output()));
        QVERIFY2(cli.Output().contains(QStringLiteral("проверено")), qPrintable(cli.Output()));
        QCOMPARE(withoutImei(WithoutReads(SetCommands(cliDevice->Commands())), *cliDevice), windowSets);
    }

    void gsm_invalidPort_isRefusedWithItsKeyAndNothingSent_data()
    {
        QTest::addColumn<TGsm>("gsm");
        QTest::addColumn<TKeyValues>("port");
        QTest::addColumn<QString>("key");
        // Eight data bits together with parity and two stop bits.
        QTest::newRow("no such character format")
            << TGsm::Enfora << TKeyValues{{"Port1", "9600,8,O,2"}} << QStringLiteral("Port1");
        QTest::newRow("no such meter") << TGsm::T47 << TKeyValues{{"Port1Meter", "999"}} << QStringLiteral("Port1Meter");
        // Meter 8 works at 2400 8N1, so a line of 19200 contradicts the meter chosen beside it.
        QTest::newRow("line of a catalogue meter")
            << TGsm::Firmware << TKeyValues{{"Port1Meter", "8"}, {"Port1", "19200,8,N,1"}} << QStringLiteral("Port1");
    }
    void gsm_invalidPort_isRefusedWithItsKeyAndNothingSent()
    {
        QFETCH(TGsm, gsm);
        QFETCH(TKeyValues, port);
        QFETCH(QString, key);
        const auto device = NewGsm(gsm);
        const QString path = FilePath("gsm-invalid.ini");
        QFile::remove(path);
        // The file holds nothing but the row's keys, so the first row gives a line without a meter
        // and the second a meter without a line.
        SetValues(path, kGsmSection, port);
        TCliProcess cli(Arguments(QStringLiteral("write"), *device, GsmModel(gsm))
                        << QStringLiteral("--settings") << path);
        QVERIFY(cli.Finish(device.get()));
        QCOMPARE(cli.ExitCode(), 2);
        QVERIFY2((cli.Errors() + cli.Output()).contains(key + QLatin1Char(':')), qPrintable(cli.Errors() + cli.Output()));
        // Stricter than the ASSV030 test: not even a query may be sent, because these values can
        // be judged from the file alone.
        QCOMPARE(device->Commands(), QList<QByteArray>());
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(TCliAssvGsmTest)
#include "tst_cli_assv_gsm.moc"
