// The XB64 reader and writer against the simulated radio modem, with a fake
// frame: what goes over the line, what they report and in which order, and
// how malformed answers, silence and refusals end.
#include "devices/xb64/async_xb64.h"
#include "link/meter_catalogue.h"
#include "sim_xb64.h"
#include "support/report_recorder.h"
#include "support/simulated_link.h"
#include "support/test_catalogue.h"
#include "support/test_support.h"
#include "support/worker_rig.h"

#include <QTest>

#include <memory>

using namespace sim;
using TVariant = TSimXB64::TVariant;

namespace {
// An upper limit for a wait, not a pause: the tests pass it with a condition such as "the reader
// has finished" and fail if that has not come true in time.
const int kMaxWaitMs = 15000;
const QString kReadDone = QString::fromUtf8(LinkStatus::ReadDone);
const QString kLinkLost = QString::fromUtf8(LinkStatus::LinkLost);
const QString kWriteDone = QString::fromUtf8(LinkStatus::WriteDone);
// Both prefixes end in a blank because the tests append the refused command directly, as in the
// prefix plus "AT$CHANNEL=60". They are spelled out here, so a change of wording in the workers
// fails the tests.
const QString kReadFailed = QStringLiteral("При чтении настроек произошла ошибка, команда: ");
const QString kWriteFailed = QStringLiteral("При записи настроек произошла ошибка, команда: ");

using TLinkWorkerHandle = TWorkerHandle<TLinkWorker>;

// Where a modem's own serial number goes in what a read yields: each
// simulated modem has one of its own, which the test puts in (OfDevice).
const QString kOwnSerial = QStringLiteral("<own serial number>");

// What a read of the factory-set simulated modem yields.
TSettingsXB64 FactoryRead()
{
    // The baseline that the answer tests vary. It cannot be compared with a read as it stands,
    // because Mdmid holds a marker until OfDevice puts the real serial number in.
    TSettingsXB64 read;
    read.Mdmid = kOwnSerial;
    read.Version = QStringLiteral("1.4.2");
    read.Mode = QStringLiteral("ROUTER");
    read.Channel = 5;
    read.Power = 10;
    read.NetKey = QStringLiteral("ORTAN-NET-0001");
    // The index stays 52 even in the row where the port answer lacks its prefix, so it does not
    // depend on the line values being read.
    read.MeterIndex = 52;
    read.Speed = 9600;
    read.DataBits = 8;
    read.StopBits = 1;
    read.Parity = QStringLiteral("N");
    return read;
}

TSettingsXB64 OfDevice(TSettingsXB64 expected, const sim::TSimXB64 &model)
{
    // Replaces the marker and nothing else: a row that expects "6400" or "777" passes through
    // unchanged, so a test can set its own serial number and still use this function.
    if (expected.Mdmid == kOwnSerial)
        expected.Mdmid = QString::fromLatin1(model.SerialNumber());
    return expected;
}

// One simulated modem on its line, the link the workers use and the fake
// frame they report to. Statuses and the reader's ReadSettled go into the
// frame's call list too, so the order of all can be checked at once.
struct TRig : TSimulatedLink<TSimXB64>
{
    // Starts out with the empty settings, so a test can tell "nothing was handed over" by
    // comparing with EmptySettingsXB64, or by a partial speed of -1.
    TReportRecorder<TReadXB64> Frame{TReadXB64{EmptySettingsXB64}};

    explicit TRig(TVariant variant = TVariant::XB64)
        : TSimulatedLink(std::make_shared<TSimXB64>(variant))
    {
        // The callback holds a pointer to this rig, so a rig must stay where it was built and not
        // be copied or moved. The "status: " prefix is what Reports later filters on, so the two
        // have to change together.
        Display.OnStatus = [this](const QString &status) { Frame.Calls << "status: " + status; };
    }

    // Looks through the whole history, so it still finds the read-done status after the link-lost
    // status has followed it. Where the final status matters, the tests use LastStatus instead.
    bool HasStatus(const QString &text) const { return Display.Statuses.contains(text); }

    // Starts a reader and restarts the device until the reader has taken
    // its banner; returns once the reader is in its link watch or has ended.
    TLinkWorkerHandle Read()
    {
        TLinkWorkerHandle reader(Display.Watch(new TReadConfXB64Thread(Link, Frame)));
        // Connected before the reader is started, so the signal cannot be missed. With no context
        // object the lambda runs directly when the signal is emitted, which gives ReadSettled its
        // true place among the calls. It uses this rig, so the rig has to outlive the reader; the
        // tests get that by declaring the rig first.
        QObject::connect(reader.get(), &TLinkWorker::ReadSettled,
                         [this] { Frame.Calls << QStringLiteral("ReadSettled"); });
        ReadThroughBanner(*reader, Device, Display, kMaxWaitMs);
        // The reader may still be running here. The caller either stops it or waits for it to
        // finish before comparing final results.
        return reader;
    }

    bool Stop(TLinkWorker &worker) { return StopWorker(worker, kMaxWaitMs); }
    // The link watch keeps sending "AT", and how often depends on timing. Without those commands
    // the list is the same on each run and can be compared exactly.
    QList<QByteArray> ReadCommands() const { return CommandsWithoutLinkCheck(Device); }

    void Write(const TWriteInputXB64 &input)
    {
        // Unlike the reader, the writer is not passed through Display.Watch. The write tests still
        // find its statuses and progress in Display, but they do not check dialog closes.
        TLinkWorkerHandle writer(new TWriteConfXB64Thread(Link, Frame, input));
        writer->start();
        // A QVERIFY that fails in a helper returns from the helper, not from the test that called
        // it, so the test's own checks still run after a timeout.
        QVERIFY(WaitUntil([&] { return writer->isFinished(); }, kMaxWaitMs));
    }
};

QList<QByteArray> Queries(const char *names)
{
    // Names are parted by exactly one blank: "MODE POWER" gives "AT$MODE?" and "AT$POWER?", while
    // a doubled blank would add an empty name and so the query "AT$?".
    QList<QByteArray> commands;
    for (const QByteArray &name : QByteArray(names).split(' '))
        commands << "AT$" + name + "?";
    return commands;
}

// The reports among the statuses.
QStringList Reports(const QStringList &calls)
{
    // Keeps the order of the calls, so a test that checks its statuses separately can still
    // compare the sequence of reports as a whole.
    QStringList reports;
    for (const QString &call : calls)
        if (!call.startsWith(QLatin1String("status: ")))
            reports << call;
    return reports;
}

using TProgress = QList<QPair<int, int>>;
// The bar of a write that gets through: activity, then 0 to 5 of 6 whether
// or not the rows were sent, then full.
const TProgress kWriteProgress = {{0, 0}, {6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {1, 1}};
} // namespace

// Test data columns and QFETCH need these types known to Qt's meta-type system. The macro
// specialises a template, so it has to stand outside the unnamed namespace and before the first
// use.
Q_DECLARE_METATYPE(QList<QByteArray>)
Q_DECLARE_METATYPE(TSettingsXB64)
Q_DECLARE_METATYPE(TWriteInputXB64)

class TestXB64Workers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set before any worker exists, and put back to 1.0 in cleanupTestCase.
        TTimeScale::SetFactorForTesting(0.1);
        // The reads are checked for a meter index, so the catalogue has to be in place before the
        // first of them.
        BuildTestCatalogue();
    }
    void cleanupTestCase() { TTimeScale::SetFactorForTesting(1.0); }

    // Both banners; the read, its reports and the end of the link watch in
    // order: the port line while the rest is read, the whole read, then the
    // link lost after its status.
    void read_transcriptAndFrameOperations_data()
    {
        // The variant travels as an int because TVariant is not declared as a meta-type here; the
        // test casts it back.
        QTest::addColumn<int>("variant");
        QTest::newRow("XB64 banner") << int(TVariant::XB64);
        QTest::newRow("XB64A banner") << int(TVariant::XB64A);
    }
    void read_transcriptAndFrameOperations()
    {
        QFETCH(int, variant);
        TRig rig{TVariant(variant)};
        auto reader = rig.Read();
        QVERIFY(rig.HasStatus(kReadDone));
        // Waits for the first link check, so that the stop lands inside the link watch and not
        // between the end of the read and the watch.
        QVERIFY(WaitUntil([&] { return rig.Device.Commands().contains("AT"); }, kMaxWaitMs));
        QVERIFY(rig.Stop(*reader));

        // The port is asked third, ahead of the radio settings. That order is why the partial
        // record below holds the serial number, the version and the line but no mode, channel,
        // power or key.
        QCOMPARE(rig.ReadCommands(), Queries("MDMID VERSION PORT1 MODE CHANNEL POWER NETKEY"));
        QCOMPARE(rig.Frame.Read.Settings, OfDevice(FactoryRead(), *rig.Model));
        // The port line comes first, with the meter on the custom entry;
        // the radio settings are not read yet.
        TSettingsXB64 partial = EmptySettingsXB64;
        partial.Mdmid = QString::fromLatin1(rig.Model->SerialNumber());
        partial.Version = FactoryRead().Version;
        partial.MeterIndex = DeviceCount - 1;
        partial.Speed = 9600;
        partial.DataBits = 8;
        partial.StopBits = 1;
        partial.Parity = QStringLiteral("N");
        QCOMPARE(rig.Frame.Partial.Settings, partial);
        // The two ends are ordered differently: ReadDone comes before its status, but LinkLost
        // comes after its own. A requested stop also ends with the link reported lost.
        const QStringList expected = {
            "status: Ожидание соединения с com портом...",
            "status: Установка связи с устройством...",
            "status: Чтение конфигурации...",
            "ReadProgress", "ReadDone", "status: " + kReadDone, "ReadSettled",
            "status: " + kLinkLost, "LinkLost"};
        QCOMPARE(rig.Frame.Calls, expected);
        QCOMPARE(rig.Display.DialogCloses, 1);
        QCOMPARE(rig.Display.ProgressMax, 1);
        QCOMPARE(rig.Display.ProgressPosition, 1);
        // The pair is maximum, then position: seven steps for the seven queries above, none done
        // yet. The bar ends at 1 of 1, as the two checks before this show.
        QVERIFY(rig.Display.Progress.contains(qMakePair(7, 0)));
        QVERIFY(!rig.Link.IsPortOpen());
    }

    // Answers that are not what they should be give the stated defaults;
    // everything else is read as usual.
    void read_answerRules_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QList<QByteArray>>("answer");
        QTest::addColumn<TSettingsXB64>("expected");

        // One record is reused for the rows. Each row stores a copy, and resetting to the factory
        // read before a change keeps an earlier row's change from leaking into the next. "channel
        // empty" skips the reset on purpose of sharing the -1 of the row before it.
        TSettingsXB64 s = FactoryRead();
        s.Mdmid = QStringLiteral("6400");
        QTest::newRow("serial number keeps its first word")
            << QByteArray("AT$MDMID?") << QList<QByteArray>{"MDMID: 6400 12345"} << s;
        s = FactoryRead();
        s.Mdmid = QStringLiteral("777");
        QTest::newRow("serial number prefix has no blank")
            << QByteArray("AT$MDMID?") << QList<QByteArray>{"MDMID:777"} << s;
        s = FactoryRead();
        s.Version = QStringLiteral("1.4 beta 2");
        QTest::newRow("version keeps its blanks")
            << QByteArray("AT$VERSION?") << QList<QByteArray>{"VERSION: 1.4 beta 2"} << s;
        s = FactoryRead();
        s.Mode = QStringLiteral("CANPROXY");
        QTest::newRow("mode keeps its first word")
            << QByteArray("AT$MODE?") << QList<QByteArray>{"MODE: CANPROXY now"} << s;
        // The bare answer "ROUTER" is also the factory mode, so an empty result shows that text
        // without the "MODE:" prefix is not taken as a value.
        s = FactoryRead();
        s.Mode.clear();
        QTest::newRow("mode without prefix stays empty")
            << QByteArray("AT$MODE?") << QList<QByteArray>{"ROUTER"} << s;
        // "5a" is rejected as a whole, not read as 5.
        s = FactoryRead();
        s.Channel = -1;
        QTest::newRow("channel not a number")
            << QByteArray("AT$CHANNEL?") << QList<QByteArray>{"CHANNEL: 5a"} << s;
        QTest::newRow("channel empty")
            << QByteArray("AT$CHANNEL?") << QList<QByteArray>{"CHANNEL: "} << s;
        // An unreadable power gives 0, not the -1 used for the channel and the line values.
        // Negative powers are real readings, as the next row shows with -12.
        s = FactoryRead();
        s.Power = 0;
        QTest::newRow("power not a number")
            << QByteArray("AT$POWER?") << QList<QByteArray>{"POWER: high"} << s;
        s = FactoryRead();
        s.Power = -12;
        QTest::newRow("negative power")
            << QByteArray("AT$POWER?") << QList<QByteArray>{"POWER: -12"} << s;
        s = FactoryRead();
        s.Power = 30;
        QTest::newRow("power beyond the range is taken as reported")
            << QByteArray("AT$POWER?") << QList<QByteArray>{"POWER: 30"} << s;
        s = FactoryRead();
        s.NetKey = QStringLiteral("KEY");
        QTest::newRow("key keeps its first word")
            << QByteArray("AT$NETKEY?") << QList<QByteArray>{"NETKEY: KEY two"} << s;
        // A missing prefix is tolerated: the line values stay at their empty defaults and the read
        // goes on to its end. A line that has the prefix but too few fields fails the read
        // instead, see read_failureKeepsWhatWasHandedOver_data.
        s = FactoryRead();
        s.Speed = s.DataBits = s.StopBits = -1;
        s.Parity.clear();
        QTest::newRow("port without prefix leaves the line empty, the meter custom")
            << QByteArray("AT$PORT1?") << QList<QByteArray>{"9600,8,N,1,200,5000"} << s;
        // The fields are speed, data bits, parity and stop bits, and each is judged alone: "fast"
        // and "one" become -1, while 8 and "E" are kept. Four fields are enough, even though the
        // row above has six.
        s = FactoryRead();
        s.Speed = -1;
        s.StopBits = -1;
        s.Parity = QStringLiteral("E");
        QTest::newRow("port values that are not numbers")
            << QByteArray("AT$PORT1?") << QList<QByteArray>{"PORT1: fast,8,E,one"} << s;
    }
    void read_answerRules()
    {
        QFETCH(QByteArray, command);
        QFETCH(QList<QByteArray>, answer);
        QFETCH(TSettingsXB64, expected);
        TRig rig;
        rig.Model->SetRawAnswer(command, answer);
        auto reader = rig.Read();
        QVERIFY(rig.Stop(*reader));
        // By now the reader has been stopped and the link-lost status has followed, so the
        // read-done status is searched for in the history.
        QVERIFY(rig.HasStatus(kReadDone));
        QCOMPARE(rig.Frame.Read.Settings, OfDevice(expected, *rig.Model));
    }

    // A failure after the port has been read keeps what the frame was
    // handed; the read is not reported done, nor is a link lost.
    void read_failureKeepsWhatWasHandedOver_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QList<QByteArray>>("answer"); // empty: the device answers ERROR
        QTest::addColumn<bool>("portHandedOver");

        // Three fields are one short of the four that the read needs. The failure comes before the
        // hand-over, so no partial record is expected.
        QTest::newRow("port line with three fields")
            << QByteArray("AT$PORT1?") << QList<QByteArray>{"PORT1: 9600,8,N"} << false;
        QTest::newRow("port line with no value")
            << QByteArray("AT$PORT1?") << QList<QByteArray>{"PORT1: "} << false;
        // The version is asked before the port, so a refusal here leaves the frame with nothing.
        // The channel and the key come after it, so those rows expect the port to have been handed
        // over.
        QTest::newRow("version refused") << QByteArray("AT$VERSION?") << QList<QByteArray>{} << false;
        QTest::newRow("channel refused") << QByteArray("AT$CHANNEL?") << QList<QByteArray>{} << true;
        QTest::newRow("key refused") << QByteArray("AT$NETKEY?") << QList<QByteArray>{} << true;
    }
    void read_failureKeepsWhatWasHandedOver()
    {
        QFETCH(QByteArray, command);
        QFETCH(QList<QByteArray>, answer);
        QFETCH(bool, portHandedOver);
        TRig rig;
        if (answer.isEmpty())
            rig.Device.SetErrorOn(command);
        else
            rig.Model->SetRawAnswer(command, answer);
        auto reader = rig.Read();
        // No stop is requested: a failed read has to end by itself, without entering the link
        // watch.
        QVERIFY(WaitUntil([&] { return reader->isFinished(); }, kMaxWaitMs));

        QCOMPARE(rig.Display.LastStatus(), kReadFailed + QString::fromLatin1(command));
        // The speed stands for the whole partial record: 9600 once the port line was handed over,
        // -1 while the record is still empty.
        QCOMPARE(rig.Frame.Partial.Settings.Speed, portHandedOver ? 9600 : -1);
        QCOMPARE(rig.Frame.Read.Settings, EmptySettingsXB64);
        QCOMPARE(Reports(rig.Frame.Calls),
                 portHandedOver ? QStringList{"ReadProgress"} : QStringList());
        QCOMPARE(rig.Display.ProgressPosition, 1);
        QVERIFY(!rig.ReadCommands().contains("AT$SAVE"));
        QVERIFY(!rig.Link.IsPortOpen());
    }

    void read_otherDeviceIsRefusedUnasked()
    {
        TRig rig;
        TLinkWorkerHandle reader(rig.Display.Watch(new TReadConfXB64Thread(rig.Link, rig.Frame)));
        reader->start();
        // The banner is sent by hand, not through TRig::Read, which would restart the modem and
        // make it announce itself. It must not go out before the reader has the port open and is
        // waiting for a device.
        QVERIFY(WaitUntil([&] { return rig.HasStatus(QStringLiteral("Установка связи с устройством...")); },
                          kMaxWaitMs));
        rig.Device.SendBanner("ORTAN-T58 READY");
        QVERIFY(WaitUntil([&] { return reader->isFinished(); }, kMaxWaitMs));
        QCOMPARE(rig.Display.LastStatus(), QString::fromUtf8(LinkStatus::WrongDevice));
        // The banner alone decides: a foreign device is turned away before a single command is
        // sent to it.
        QVERIFY(rig.Device.Commands().isEmpty());
        QCOMPARE(rig.Frame.Read.Settings, EmptySettingsXB64);
        QCOMPARE(Reports(rig.Frame.Calls), QStringList());
    }

    void read_portThatCannotOpen()
    {
        TRig rig;
        rig.Link.PortName = QStringLiteral("/dev/no-such-port");
        TLinkWorkerHandle reader(rig.Display.Watch(new TReadConfXB64Thread(rig.Link, rig.Frame)));
        reader->start();
        QVERIFY(WaitUntil([&] { return reader->isFinished(); }, kMaxWaitMs));
        QCOMPARE(rig.Display.LastStatus(), QString::fromUtf8(LinkStatus::PortFailed));
        // The dialog is closed on this early way out too, exactly once, as after a full read.
        QCOMPARE(rig.Display.DialogCloses, 1);
        QCOMPARE(rig.Frame.Read.Settings, EmptySettingsXB64);
        QCOMPARE(Reports(rig.Frame.Calls), QStringList());
    }

    // A device that stops answering ends the watch just as a stop does.
    void read_silentDeviceEndsTheLinkWatch()
    {
        TRig rig;
        auto reader = rig.Read();
        QVERIFY(rig.HasStatus(kReadDone));
        // Set after the read is done, so the silence meets the link watch and not one of the
        // queries.
        rig.Device.SetFault(TFault::Silence);
        QVERIFY(WaitUntil([&] { return reader->isFinished(); }, kMaxWaitMs));
        const QStringList &calls = rig.Frame.Calls;
        const int lost = calls.indexOf("status: " + kLinkLost);
        // indexOf gives -1 when the status is missing, and 0 is ruled out as well because other
        // statuses come before it.
        QVERIFY(lost > 0);
        QCOMPARE(calls.mid(lost + 1), QStringList{"LinkLost"});
        QVERIFY(!rig.Link.IsPortOpen());
    }

    void write_sendsWhatChangedInOrder_data()
    {
        QTest::addColumn<TWriteInputXB64>("input");
        QTest::addColumn<QList<QByteArray>>("expected");

        // The port string is filled in while no flag is set, so the first row also shows that a
        // port string without its flag is not sent.
        TWriteInputXB64 in;
        in.PortString = QStringLiteral("19200,8,E,1,200,5000");
        QTest::newRow("nothing changed: only the save") << in << QList<QByteArray>{"AT$SAVE"};

        TWriteInputXB64 port = in;
        port.Changes.Port = true;
        QTest::newRow("only the port")
            << port << QList<QByteArray>{"AT$PORT1=19200,8,E,1,200,5000", "AT$SAVE"};

        TWriteInputXB64 all = port;
        all.Changes = {true, true, true, true, true};
        all.Pending.Mode = QStringLiteral("CANPROXY");
        all.Pending.Channel = 20;
        all.Pending.Power = -12;
        all.Pending.NetKey = QStringLiteral("NEW-KEY.1");
        QTest::newRow("everything, negative power with its sign")
            << all
            << QList<QByteArray>{"AT$MODE=CANPROXY", "AT$CHANNEL=20", "AT$POWER=-12",
                                 "AT$NETKEY=NEW-KEY.1", "AT$PORT1=19200,8,E,1,200,5000", "AT$SAVE"};

        // Mode and power both hold pending values, but just the power is flagged: "AT$POWER=3"
        // goes out and RS485 does not.
        TWriteInputXB64 flagsOnly = in;
        flagsOnly.Pending.Mode = QStringLiteral("RS485");
        flagsOnly.Pending.Power = 3;
        flagsOnly.Changes.Power = true;
        QTest::newRow("pending values without their flag stay unsent")
            << flagsOnly << QList<QByteArray>{"AT$POWER=3", "AT$SAVE"};
    }
    void write_sendsWhatChangedInOrder()
    {
        QFETCH(TWriteInputXB64, input);
        QFETCH(QList<QByteArray>, expected);
        TRig rig;
        rig.Write(input);
        // The full command list is compared, with no link checks filtered out, so the writer must
        // send nothing beyond the settings and the save.
        QCOMPARE(rig.Device.Commands(), expected);
        QCOMPARE(rig.Display.LastStatus(), kWriteDone);
        QCOMPARE(rig.Display.Progress, kWriteProgress);
        // WriteDone comes before the final status is shown, yet the report already carries that
        // status text, as the next check confirms.
        QCOMPARE(rig.Frame.Calls,
                 (QStringList{"status: Ожидание соединения с com портом...",
                              "status: Запись настроек...", "WriteDone(1)",
                              "status: " + kWriteDone}));
        QCOMPARE(rig.Frame.Writes.last().Status, kWriteDone);
        QCOMPARE(rig.Model->SaveCount(), 1);
        QVERIFY(!rig.Link.IsPortOpen());
    }

    void write_negativePowerIsStored()
    {
        TRig rig;
        TWriteInputXB64 in;
        in.Changes.Power = true;
        in.Pending.Power = -16;
        rig.Write(in);
        // StoredValue is what the save kept, so this covers the sign on the way to the modem and
        // the save after it.
        QCOMPARE(rig.Model->StoredValue("POWER"), QByteArray("-16"));
    }

    // A refused command stops the write before the save: what went before
    // is in effect but not stored, and the write is reported failed with
    // the status that names the command.
    void write_refusalStopsBeforeTheSave()
    {
        TRig rig;
        TWriteInputXB64 in;
        // The first two flags are mode and channel. The mode is accepted, then the simulated modem
        // refuses channel 60, so one command is in effect when the write stops.
        in.Changes = {true, true, false, false, false};
        in.Pending.Mode = QStringLiteral("CANPROXY");
        in.Pending.Channel = 60;
        rig.Write(in);
        QCOMPARE(rig.Display.LastStatus(), kWriteFailed + QStringLiteral("AT$CHANNEL=60"));
        QCOMPARE(rig.Device.Commands(), (QList<QByteArray>{"AT$MODE=CANPROXY", "AT$CHANNEL=60"}));
        // Value is the setting in effect and StoredValue the saved one. They differ here because
        // AT$SAVE was not reached: CANPROXY is in use, ROUTER is still stored.
        QCOMPARE(rig.Model->Value("MODE"), QByteArray("CANPROXY"));
        QCOMPARE(rig.Model->StoredValue("MODE"), QByteArray("ROUTER"));
        QCOMPARE(Reports(rig.Frame.Calls), QStringList{"WriteDone(0)"});
        QCOMPARE(rig.Frame.Writes.last().Status, kWriteFailed + QStringLiteral("AT$CHANNEL=60"));
        QCOMPARE(rig.Display.ProgressPosition, 1);
        QVERIFY(!rig.Link.IsPortOpen());
    }

    void write_portThatCannotOpen()
    {
        TRig rig;
        rig.Link.PortName = QStringLiteral("/dev/no-such-port");
        TWriteInputXB64 in;
        in.Changes.Power = true;
        rig.Write(in);
        QCOMPARE(rig.Display.LastStatus(), QString::fromUtf8(LinkStatus::PortFailed));
        QCOMPARE(Reports(rig.Frame.Calls), QStringList{"WriteDone(0)"});
        // The frame gets the same failure text as the display, so a write that never reached the
        // modem is still reported with its reason.
        QCOMPARE(rig.Frame.Writes.last().Status, QString::fromUtf8(LinkStatus::PortFailed));
    }
};

// Runs with a core application and no GUI, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestXB64Workers)
#include "tst_xb64_workers.moc"
