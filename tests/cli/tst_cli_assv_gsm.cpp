// ortandesk-cli through its real binary against the simulated ASSV030
// adapter and GSM modems: what it reads the window loads, what it writes is
// what the window's write sends for the same change, and a value the window
// would mark invalid is refused before anything is sent.
#include "cli_files.h"
#include "cli_process.h"
#include "devices/assv030/assv030_settings_model.h"
#include "devices/assv030/frame_assv030.h"
#include "sim_assv030.h"
#include "support/frame_test_support.h"

#include <QComboBox>
#include <QtTest>

using sim::TSimAssv030;
using sim::TSimDevice;

namespace {
const int kMaxWaitMs = 30000;
const QString kReadDone = QStringLiteral("Чтение конфигурации завершено успешно");
const QString kWriteDone = QStringLiteral("Запись настроек завершилась успешно");
const QString kAssvSection = QString::fromUtf8(kNetworkSectionAssv30);

TFrameAssv030 *FrameAssv030() { return Form1->FrameAssv030(); }
QString Status() { return Form1->Link().StatusText(); }

QStringList AssvKeys()
{
    QStringList keys;
    for (const char *name : NetworkKeyNamesAssv30())
        keys << QLatin1String(name);
    return keys;
}
} // namespace

class TCliAssvGsmTest : public TFrameTestFixture
{
    Q_OBJECT

private:
    static std::unique_ptr<TSimDevice> NewAssv030()
    {
        return std::make_unique<TSimDevice>(std::make_shared<TSimAssv030>());
    }

    // The window reads the adapter as a user would.
    void WindowReadAssv030(TSimDevice &device)
    {
        Form1->miEnforaClick();
        Form1->miAssv30Click();
        Form1->Link().PortName = device.PortPath();
        FrameAssv030()->EnableLinkControls();
        device.ClearRecord();
        ClickReadRestarting(FindControl<QPushButton>(FrameAssv030(), "bReadSetAssv30"), device, 100);
        const auto panel = FindControl<QWidget>(FrameAssv030(), "pAssv30");
        QVERIFY(WaitUntil([&] { return (Status() == kReadDone && panel->isEnabled())
                                       || FrameAssv030()->ReadWorker().IsEmpty(); }, kMaxWaitMs));
        QCOMPARE(Status(), kReadDone);
    }

    void AssvFile(void (TFrameAssv030::*action)(), const QString &path)
    {
        FDialogs->FileAnswers << path;
        (FrameAssv030()->*action)();
    }

    static QStringList Arguments(const QString &command, const TSimDevice &device, const QString &model)
    {
        return {command, QStringLiteral("--port"), device.PortPath(), QStringLiteral("--device"), model};
    }

private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { CloseWindows(); }
    void init() { ForgetDialogs(); }
    void cleanup() { FrameAssv030()->StopReadWorker(); }

    void assv030_read_givesTheFileTheWindowSavesAndLoads()
    {
        const auto device = NewAssv030();
        const QString path = FilePath("assv-read.ini");
        QFile::remove(path);
        TCliProcess cli(Arguments(QStringLiteral("read"), *device, QStringLiteral("assv030"))
                        << QStringLiteral("--output") << path);
        QVERIFY(cli.Finish(device.get()));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(cli.Errors()));
        QCOMPARE(SectionValues(path, QLatin1String(TSettingsModelAssv30::PortSection()), {"Port1Meter", "Port1"}),
                 (QStringList{"Port1Meter=1", "Port1=9600,8,N,1"}));

        WindowReadAssv030(*device);
        if (QTest::currentTestFailed())
            return;
        const QString saved = FilePath("assv-window.ini");
        QFile::remove(saved);
        AssvFile(&TFrameAssv030::miSaveNetworkSetASSV030Click, saved);
        QCOMPARE(SectionValues(path, kAssvSection, AssvKeys()), SectionValues(saved, kAssvSection, AssvKeys()));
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
        AssvFile(&TFrameAssv030::miSaveNetworkSetASSV030Click, path);
        SetValues(path, kAssvSection, network);
        AssvFile(&TFrameAssv030::miLoadNetworkSetASSV030Click, path);
        if (meter > 0)
            FindControl<QComboBox>(FrameAssv030(), "sDevice1Assv30")->setCurrentIndex(meter);
        windowDevice->ClearRecord();
        FindControl<QPushButton>(FrameAssv030(), "bWriteSetAssv30")->click();
        QVERIFY(WaitUntil([] { return Status() == kWriteDone; }, kMaxWaitMs));
        const QList<QByteArray> windowSets = SetCommands(windowDevice->Commands());
        QVERIFY(windowSets.contains("AT$SAVE"));

        if (meter > 0)
            SetValues(path, QLatin1String(TSettingsModelAssv30::PortSection()),
                      {{"Port1Meter", QString::number(meter)}});
        const auto cliDevice = NewAssv030();
        TCliProcess cli(Arguments(QStringLiteral("write"), *cliDevice, QStringLiteral("assv030"))
                        << QStringLiteral("--settings") << path << QStringLiteral("--verify"));
        QVERIFY(cli.Finish(cliDevice.get()));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(cli.Errors() + cli.Output()));
        QVERIFY2(cli.Output().contains(QStringLiteral("проверено")), qPrintable(cli.Output()));
        QCOMPARE(SetCommands(cliDevice->Commands()), windowSets);
    }

    void assv030_invalidValue_isRefusedWithItsKeyAndNothingSent_data()
    {
        QTest::addColumn<TKeyValues>("network");
        QTest::addColumn<QString>("key");
        // Refused before the device is touched...
        QTest::newRow("keep-alive above 65535") << TKeyValues{{"Keepalive", "70000"}} << QStringLiteral("Keepalive");
        QTest::newRow("wait time 0") << TKeyValues{{"Timeout", "0"}} << QStringLiteral("Timeout");
        QTest::newRow("call time 31") << TKeyValues{{"AbonentTime", "31"}} << QStringLiteral("AbonentTime");
        QTest::newRow("number partly entered")
            << TKeyValues{{"Abonent", "+7(912)34 -  -  "}} << QStringLiteral("Abonent");
        QTest::newRow("number out of layout") << TKeyValues{{"Abonent", "+79123456789"}} << QStringLiteral("Abonent");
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
        SetValues(path, kAssvSection, {{"Apn", "internet"}, {"Server", "10.0.0.1"}, {"Keepalive", "60"},
                                       {"Timeout", "10"}, {"AbonentTime", "5"}});
        SetValues(path, kAssvSection, network);
        TCliProcess cli(Arguments(QStringLiteral("write"), *device, QStringLiteral("assv030"))
                        << QStringLiteral("--settings") << path);
        QVERIFY(cli.Finish(device.get()));
        QCOMPARE(cli.ExitCode(), 2);
        QVERIFY2((cli.Errors() + cli.Output()).contains(key + QLatin1Char(':')), qPrintable(cli.Errors() + cli.Output()));
        QCOMPARE(SetCommands(device->Commands()), QList<QByteArray>());
    }
};

QTEST_MAIN(TCliAssvGsmTest)
#include "tst_cli_assv_gsm.moc"
