// The XB64 settings model as the frame and the command line use it: what a
// read leaves, what a successful write leaves (marks gone, flags kept, and
// which later edits count as unwritten), and what a restore keeps.
#include "devices/xb64/xb64_settings_model.h"
#include "link/meter_catalogue.h"
#include "support/test_catalogue.h"

#include <QTest>

using TSetting = TSettingsModelXB64::TSetting;

namespace {
TReadXB64 DeviceRead()
{
    TReadXB64 read;
    TSettingsXB64 &s = read.Settings;
    s.Mdmid = QStringLiteral("640012345");
    s.Mode = QStringLiteral("ROUTER");
    s.Channel = 5;
    s.Power = 10;
    s.NetKey = QStringLiteral("ORTAN-NET-0001");
    s.MeterIndex = CustomDeviceIndex();
    s.Speed = 9600;
    s.DataBits = 8;
    s.StopBits = 1;
    s.Parity = QStringLiteral("N");
    return read;
}

TSettingsModelXB64 ReadModel()
{
    TSettingsModelXB64 model(DeviceCount);
    model.ShowRead(DeviceRead());
    return model;
}

// One step of a user's session: "power=3", "key=K", "mode=1", "channel=4",
// "meter=3", "written" (a write succeeded), "read" (the device read again).
void Step(TSettingsModelXB64 &model, const QString &step)
{
    const QString name = step.section(QLatin1Char('='), 0, 0);
    const QString value = step.section(QLatin1Char('='), 1);
    if (name == QLatin1String("power"))
        model.SetPower(value.toInt());
    else if (name == QLatin1String("key"))
        model.SetKey(value);
    else if (name == QLatin1String("mode"))
        model.SetMode(value.toInt());
    else if (name == QLatin1String("channel"))
        model.SetChannel(value.toInt());
    else if (name == QLatin1String("meter"))
        model.ChooseMeter(value.toInt());
    else if (name == QLatin1String("written"))
        model.Written();
    else if (name == QLatin1String("read"))
        model.ShowRead(DeviceRead());
    else
        QFAIL(qPrintable(step));
}
} // namespace

class TestXB64Model : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { BuildTestCatalogue(); }

    // The question before dropping edits is about edits since the last
    // successful write or read; the change flags stay as they were.
    void unwrittenChanges_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("unwritten");
        QTest::addColumn<bool>("flagged");

        QTest::newRow("nothing edited") << QStringList() << false << false;
        QTest::newRow("an edit") << QStringList{"power=3"} << true << true;
        QTest::newRow("an edit taken back") << QStringList{"power=3", "power=10"} << false << false;
        QTest::newRow("an edit written") << QStringList{"power=3", "written"} << false << true;
        QTest::newRow("a write, then a new edit")
            << QStringList{"power=3", "written", "key=K2"} << true << true;
        QTest::newRow("a write, then the same setting again")
            << QStringList{"power=3", "written", "power=4"} << true << true;
        QTest::newRow("a write, then back to what it sent")
            << QStringList{"power=3", "written", "power=4", "power=3"} << false << true;
        QTest::newRow("a meter written, then another meter")
            << QStringList{"meter=3", "written", "meter=5"} << true << true;
        QTest::newRow("a mode change written, then a channel")
            << QStringList{"mode=1", "channel=2", "written", "channel=3"} << true << true;
        QTest::newRow("a write, then a new read")
            << QStringList{"power=3", "written", "read"} << false << false;
        QTest::newRow("a write, a new read, an edit")
            << QStringList{"power=3", "written", "read", "power=3"} << true << true;
    }
    void unwrittenChanges()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, unwritten);
        QFETCH(bool, flagged);
        TSettingsModelXB64 model = ReadModel();
        for (const QString &step : steps)
            Step(model, step);
        QCOMPARE(model.HasUnwrittenChanges(), unwritten);
        QCOMPARE(model.Changes().Any(), flagged);
    }

    // A successful write unmarks the captions; the flags and the pending
    // record stay until the next read, and a new edit marks again.
    void written_unmarksAndKeepsTheFlags()
    {
        TSettingsModelXB64 model = ReadModel();
        model.SetPower(3);
        model.ChooseMeter(3);
        const TWriteInputXB64 sent = model.WriteInput();
        model.Written();
        for (const TSetting setting : {TSetting::Mode, TSetting::Channel, TSetting::Power, TSetting::Key, TSetting::Port})
            QVERIFY(!model.IsChanged(setting));
        QCOMPARE(model.Changes(), sent.Changes);
        QCOMPARE(model.Pending(), sent.Pending);
        model.SetKey(QStringLiteral("K2"));
        QVERIFY(model.IsChanged(TSetting::Key));
        QVERIFY(!model.IsChanged(TSetting::Power));
    }

    // A read drops whatever was entered, pending, marked or invalid before
    // it, and opens the settings until the link is lost.
    void read_dropsWhatWentBefore()
    {
        TSettingsModelXB64 model(DeviceCount);
        QVERIFY(!model.SettingsOn());
        model.SetMode(0);
        model.SetPower(-5);
        model.SetKey(QStringLiteral("left over"));
        model.ChooseMeter(3);
        QVERIFY(model.Changes().Any());
        model.ShowRead(DeviceRead());
        QCOMPARE(model.Pending(), EmptySettingsXB64);
        QVERIFY(!model.Changes().Any());
        QVERIFY(!model.Errors().Any());
        QCOMPARE(model.Power(), 10);
        QCOMPARE(model.Key(), QStringLiteral("ORTAN-NET-0001"));
        QCOMPARE(model.ChannelItem(), 4);
        QCOMPARE(model.Port().MeterIndex, CustomDeviceIndex());
        QCOMPARE(model.Port().SpeedText, QStringLiteral("9600"));
        QVERIFY(model.SettingsOn());
        QVERIFY(!model.CanWrite());
        model.LinkLost();
        QVERIFY(!model.SettingsOn());
    }

    // The main window unmarks the captions when the device changes; the
    // flags stay for the writer.
    void clearMarks_keepsTheFlags()
    {
        TSettingsModelXB64 model = ReadModel();
        model.SetKey(QString());
        model.ClearMarks();
        QVERIFY(!model.IsChanged(TSetting::Key));
        QVERIFY(model.Changes().Key);
        QVERIFY(model.IsInvalid(TSetting::Key));
        QVERIFY(!model.CanWrite());
    }

    // Restore brings back the radio settings read, unmarked and valid, and
    // keeps the port as chosen.
    void restore_keepsThePort()
    {
        TSettingsModelXB64 model = ReadModel();
        model.SetMode(1);
        model.SetKey(QString());
        model.ChooseMeter(3);
        model.Restore();
        QCOMPARE(model.ModeItem(), 0);
        QCOMPARE(model.ChannelItem(), 4);
        QCOMPARE(model.Key(), QStringLiteral("ORTAN-NET-0001"));
        QVERIFY(!model.Errors().Any());
        QCOMPARE(model.Pending(), EmptySettingsXB64);
        QCOMPARE(model.ChangedKeys(), QStringList{QStringLiteral("Port1")});
        QVERIFY(model.IsChanged(TSetting::Port));
        QCOMPARE(model.Port().MeterIndex, 3);
        QVERIFY(model.CanWrite());
    }
};

QTEST_GUILESS_MAIN(TestXB64Model)
#include "tst_xb64_model.moc"
