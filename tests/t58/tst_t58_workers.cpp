/*
 * Runs the reader and writer threads of the T58 family against a simulated controller and checks
 * the commands they send, the settings they report and the status texts they show. TRig ties the
 * parts together: Model supplies the answers, Device records the commands, Link connects the
 * worker, and Display and Reports collect what it says. A typical read test prepares Model, calls
 * Read, stops the worker and then compares; a write test fills Reports with read settings, pending
 * values and change flags, then calls Write. FirmwareVersion and the time scale live outside the
 * rig and outlast it, so the rig clears the first, while initTestCase and cleanupTestCase set and
 * restore the second.
 */
#include "devices/t58/async_t58new.h"
#include "link/meter_catalogue.h"
#include "sim_t58.h"
#include "support/fake_frame_t58.h"
#include "support/test_catalogue.h"
#include "support/test_support.h"
#include "support/worker_rig.h"

#include <QTest>

#include <memory>

using namespace sim;
using TVariant = TSimT58::TVariant;

namespace {
// Upper limit for one wait, not a delay: the waits end as soon as their condition holds. It only
// decides how long a hanging worker can hold up the run.
const int kMaxWaitMs = 15000;

using TReaderHandle = TWorkerHandle<TReadConfT58newThread>;

// One simulated controller on its line, the link the workers use and the
// listener they report to.
struct TRig
{
    // Declaration order matters here, because members are built in this order: Device is made from
    // Model, and Link takes Display. Model stays reachable so that a test can change its answers
    // after the rig exists.
    std::shared_ptr<TSimT58> Model;
    TSimDevice Device;
    TRecordingDisplay Display;
    TSerialLink Link{Display};
    TFakeReportsT58 Reports;
    int Kind; // the controller chosen

    // A negative kind means "derive it from the variant"; T58L has no branch of its own and ends
    // up as dkT58Lite. A test that wants a mismatch passes the kind itself, such as an E29 device
    // with dkT58 chosen.
    explicit TRig(TVariant variant, int kind = -1)
        : Model(std::make_shared<TSimT58>(variant)), Device(Model)
    {
        // Link needs Display when it is built, so the pointer back can only be set here. It points
        // into this very object, so a rig must stay where it was created.
        Display.Link = &Link;
        Link.PortName = Device.PortPath();
        Kind = kind >= 0 ? kind
             : variant == TVariant::T58 ? dkT58
             : variant == TVariant::E29 ? dkE29
                                        : dkT58Lite;
        // This value is shared by all tests in the process. Without the reset, a row could pass or
        // fail on the version read by the row before it. A test that needs an earlier version must
        // therefore set it after building the rig.
        FirmwareVersion = {};
    }

    // Searches the whole history of statuses. ReadDone has to be looked up this way, because after
    // a stopped link watch the last status is already LinkLost.
    bool HasStatus(const QString &text) const { return Display.Statuses.contains(text); }

    // Starts a reader and restarts the device until the reader has taken
    // its banner; returns once the reader is in its link watch or has ended.
    TReaderHandle Read()
    {
        // The worker is built on the rig's Link and Reports, so the handle must go before the rig
        // does. The tests get this by declaring the reader after the rig.
        TReaderHandle reader(Display.Watch(new TReadConfT58newThread(Link, Reports, Kind, DeviceCount)));
        ReadThroughBanner(*reader, Device, Display, kMaxWaitMs);
        return reader;
    }

    bool Stop(TLinkWorker &worker) { return StopWorker(worker, kMaxWaitMs); }
    // The number of "AT" link checks depends on how long the watch ran. They are left out so that
    // the remaining commands can be compared as an exact list.
    QList<QByteArray> ReadCommands() const { return CommandsWithoutLinkCheck(Device); }

    // Runs a writer against the device as the frame has set it up.
    void Write(int deviceType)
    {
        // No read precedes most writes, so the device type that a read would have left in the link
        // is set by hand.
        Link.FDeviceType = deviceType;
        std::unique_ptr<TWriteConfT58newThread, TWorkerDeleter> writer(
            new TWriteConfT58newThread(Link, Reports, Reports.WriteInput(deviceType)));
        // The writer ends by itself, so it is waited for and not stopped. After that its results
        // in Display and Reports can be compared.
        writer->start();
        // On a time-out QVERIFY returns from this helper only. The test is marked as failed, but
        // the calling function carries on with its own comparisons.
        QVERIFY(WaitUntil([&] { return writer->isFinished(); }, kMaxWaitMs));
    }
};

// Turns a list of names into read commands: "MDMID VERSION" gives "AT$MDMID?" and "AT$VERSION?".
// Names must be parted by exactly one blank, since a second one would yield an empty name and the
// command "AT$?". That is why split literals end in a single blank.
QList<QByteArray> Queries(const char *names)
{
    QList<QByteArray> commands;
    for (const QByteArray &name : QByteArray(names).split(' '))
        commands << "AT$" + name + "?";
    return commands;
}

// Input of one write row. Read holds what an earlier read found, Pending the new values, and
// Changes says which of them count. With the defaults a row describes an E29 with nothing changed
// and catalogue entry 1 on both ports.
struct TWriteCase
{
    int Type = dtE29;
    TSettingsT58 Read = EmptySettingsT58;
    TSettingsT58 Pending = EmptySettingsT58;
    TChangeSetT58 Changes;
    TPortChoiceT58 Port1 = CatalogueChoice(1);
    TPortChoiceT58 Port2 = CatalogueChoice(1);
};
} // namespace

// QTest keeps column values in QVariant, so types used as columns must be declared as metatypes.
// The macro has to stand at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(QList<QByteArray>)
Q_DECLARE_METATYPE(TWriteCase)

class TestT58Workers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Shortens the scaled waits for the whole process, so it has to happen before the first
        // worker starts.
        TTimeScale::SetFactorForTesting(0.1);
        BuildTestCatalogue();
        // The port rows rely on this count: entries run from 0 to 52, so 52 is the last item, used
        // for custom settings, and 53 is the first number past the end.
        QCOMPARE(DeviceCount, 53);
    }
    // Puts the normal scale back, as the factor belongs to the process and not to this class.
    void cleanupTestCase() { TTimeScale::SetFactorForTesting(1.0); }

    // The fields are compared from major to revision, and the first difference decides. Against
    // the T58 reference 5.3.4724.26034, version 5.3.4723.99999 gives -1, because 4723 is below
    // 4724 and the revision no longer counts.
    void compareFirmware_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("version");
        QTest::addColumn<int>("expected");
        QTest::newRow("T58 equal") << int(dtT58) << QList<int>{5, 3, 4724, 26034} << 0;
        QTest::newRow("T58 newer revision") << int(dtT58) << QList<int>{5, 3, 4724, 26035} << 1;
        QTest::newRow("T58 older build beats newer revision") << int(dtT58) << QList<int>{5, 3, 4723, 99999} << -1;
        QTest::newRow("T58Lite newer major") << int(dtT58Lite) << QList<int>{2, 0, 0, 0} << 1;
        QTest::newRow("T58L older minor") << int(dtT58L) << QList<int>{1, 1, 999, 9999} << -1;
        QTest::newRow("type 7 shares the T58L reference") << int(dtT58LNew) << QList<int>{1, 2, 232, 1221} << 0;
        QTest::newRow("E29 always extended") << int(dtE29) << QList<int>{0, 0, 0, 0} << 1;
    }
    void compareFirmware()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, version);
        QFETCH(int, expected);
        // Indexes four fields without a check, so a row must supply exactly that many numbers.
        QCOMPARE(CompareFirmware({version[0], version[1], version[2], version[3]}, type), expected);
    }

    void acceptedTypes_followTheChosenController()
    {
        QVERIFY(IsAcceptedT58(dkT58, dtT58));
        QVERIFY(!IsAcceptedT58(dkT58, dtE29));
        QVERIFY(IsAcceptedT58(dkT58Lite, dtT58Lite));
        // One choice covers two device types. This is what lets the rig use dkT58Lite for a T58L
        // variant without being refused.
        QVERIFY(IsAcceptedT58(dkT58Lite, dtT58L));
        QVERIFY(!IsAcceptedT58(dkT58Lite, dtT58));
        QVERIFY(IsAcceptedT58(dkE29, dtE29));
        // A kind outside the family must not turn into "accept anything".
        QVERIFY(!AcceptedTypesT58(dkXB64).isEmpty());
        QVERIFY(!IsAcceptedT58(dkXB64, dtXB64));
    }

    void read_queriesFollowTypeAndFirmware_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QByteArray>("firmware");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::addColumn<int>("finalType");
        QTest::addColumn<int>("firmwareCmp");

        // For a T58 the extended set needs a firmware strictly above the reference: 26034 gives 0
        // and the basic set, 26035 gives 1 and adds DEVMODE, TCPPORT, CTIMEOUT, both PINs and
        // ACTPORT.
        QTest::newRow("T58 at the reference firmware: basic set")
            << int(TVariant::T58) << QByteArray("5.3.4724.26034")
            << Queries("MDMID VERSION PROFILE1 PORT1 PROFILE2 PORT2 APN KEEPALIVE SERVER1 LOGIN PASSW")
            << int(dtT58) << 0;
        QTest::newRow("T58 newer: extended set")
            << int(TVariant::T58) << QByteArray("5.3.4724.26035")
            << Queries("MDMID VERSION DEVMODE PROFILE1 PORT1 PROFILE2 PORT2 APN KEEPALIVE SERVER1 "
                       "TCPPORT CTIMEOUT SMSPIN SIMPIN ACTPORT LOGIN PASSW")
            << int(dtT58) << 1;
        // A T58Lite is asked for its mode and TCP port even with older firmware; only the PIN
        // queries depend on the comparison. It has no PROFILE2 or PORT2 queries.
        QTest::newRow("T58Lite older: no PINs")
            << int(TVariant::T58Lite) << QByteArray("1.5.552.2921")
            << Queries("MDMID VERSION DEVMODE PROFILE1 PORT1 APN KEEPALIVE SERVER1 TCPPORT CTIMEOUT LOGIN PASSW")
            << int(dtT58Lite) << -1;
        QTest::newRow("T58Lite at the reference: no PIN queries")
            << int(TVariant::T58Lite) << QByteArray("1.5.552.2922")
            << Queries("MDMID VERSION DEVMODE PROFILE1 PORT1 APN KEEPALIVE SERVER1 TCPPORT CTIMEOUT LOGIN PASSW")
            << int(dtT58Lite) << 0;
        QTest::newRow("T58Lite newer: PIN queries")
            << int(TVariant::T58Lite) << QByteArray("1.5.553.0")
            << Queries("MDMID VERSION DEVMODE PROFILE1 PORT1 APN KEEPALIVE SERVER1 TCPPORT CTIMEOUT "
                       "SMSPIN SIMPIN LOGIN PASSW")
            << int(dtT58Lite) << 1;
        // Shared by the next three rows, because the change from type 6 to type 7 alters the
        // meaning of an answer and not the list of questions.
        const QList<QByteArray> t58l = Queries("MDMID VERSION PROFILE1 PORT1 APN KEEPALIVE SERVER1 LOGIN PASSW");
        QTest::newRow("T58L one revision before stays type 6")
            << int(TVariant::T58L) << QByteArray("1.2.232.1220") << t58l << int(dtT58L) << -1;
        // The type changes on equality only, not from this version upwards. The rows on both
        // sides, 1220 and 1222, pin that down.
        QTest::newRow("T58L at exactly 1.2.232.1221 turns type 7")
            << int(TVariant::T58L) << QByteArray("1.2.232.1221") << t58l << int(dtT58LNew) << 0;
        QTest::newRow("T58L one revision after stays type 6")
            << int(TVariant::T58L) << QByteArray("1.2.232.1222") << t58l << int(dtT58L) << 1;
        // Four more than the extended T58 set: WPWRUP, INITTIME, PWRDNTIME and MONITOR.
        QTest::newRow("E29: all 21 queries")
            << int(TVariant::E29) << QByteArray("2.0.100.1")
            << Queries("MDMID VERSION DEVMODE PROFILE1 PORT1 PROFILE2 PORT2 APN KEEPALIVE SERVER1 "
                       "TCPPORT CTIMEOUT WPWRUP INITTIME PWRDNTIME SMSPIN SIMPIN ACTPORT MONITOR LOGIN PASSW")
            << int(dtE29) << 1;
    }
    void read_queriesFollowTypeAndFirmware()
    {
        QFETCH(int, variant);
        QFETCH(QByteArray, firmware);
        QFETCH(QList<QByteArray>, expected);
        QFETCH(int, finalType);
        QFETCH(int, firmwareCmp);

        TRig rig{TVariant(variant)};
        // Must come before Read, since the reader asks for the version early and picks its later
        // queries by the answer.
        rig.Model->SetFirmware(firmware);
        auto reader = rig.Read();
        QVERIFY(rig.Stop(*reader));
        QVERIFY(rig.HasStatus(QString::fromUtf8(LinkStatus::ReadDone)));
        // An exact comparison, so a missing, additional, repeated or misplaced query fails the
        // row.
        QCOMPARE(rig.ReadCommands(), expected);
        // The type may differ from the one the device started with: a T58L becomes dtT58LNew once
        // its version answer has been compared.
        QCOMPARE(int(rig.Link.FDeviceType), finalType);
        QCOMPARE(rig.Reports.Read.FirmwareCmp, firmwareCmp);
        QCOMPARE(rig.Reports.Read.Settings.Version, QString::fromLatin1(firmware));
        QCOMPARE(rig.Reports.Read.Settings.Apn, QStringLiteral("internet"));
        QCOMPARE(rig.Reports.Read.Settings.Login, QStringLiteral("gdata"));
        QCOMPARE(rig.Reports.Read.Settings.Mdmid, QString::fromLatin1(rig.Model->SerialNumber()));
        // A requested stop ends the link watch with the same status as a lost device, so LinkLost
        // is the expected end of a good read here.
        QCOMPARE(rig.Display.LastStatus(), QString::fromUtf8(LinkStatus::LinkLost));
    }

    // Each port as it is read (port 1 before port 2), then the whole read,
    // then the end of the link watch.
    void read_reportsInOrder()
    {
        // An E29 has two ports, so the order of the port reports can be seen.
        TRig rig{TVariant::E29};
        auto reader = rig.Read();
        QVERIFY(rig.Stop(*reader));
        // The second number in ReadProgress is 1 when the port settings are custom and may be
        // chosen freely, and 0 when they match a catalogue entry. Here entries 1 and 8 match, so
        // both are 0.
        const QStringList expected = {"ReadProgress(1,0)", "ReadProgress(2,0)", "ReadDone", "LinkLost"};
        QCOMPARE(rig.Reports.Calls, expected);
        QCOMPARE(rig.Reports.Read.DeviceType, int(dtE29));
        const TSettingsT58 &read = rig.Reports.Read.Settings;
        QCOMPARE(read.MeterIndex1, 1);
        QCOMPARE(read.MeterIndex2, 8);
        QCOMPARE(read.Speed2, 2400);
        QCOMPARE(read.Parity2, QStringLiteral("N"));
        QCOMPARE(read.Wpwrup, QStringLiteral("3000"));
        QCOMPARE(read.SmsPinState, QStringLiteral("DISABLED"));
        QCOMPARE(read.Monitor, QStringLiteral("0"));
        QCOMPARE(rig.Display.ProgressMax, 1);
        QCOMPARE(rig.Display.ProgressPosition, 1);
        QCOMPARE(rig.Display.DialogCloses, 1);
    }

    // A profile number selects a catalogue entry only if it is in range and speed, data bits,
    // parity and stop bits all agree with that entry. Otherwise the port is custom: index 52, with
    // free choices enabled. meterIndex is the resolved entry, profileRead the number that is kept
    // beside it.
    void read_portEvaluation_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QByteArray>("port");
        QTest::addColumn<int>("meterIndex");
        QTest::addColumn<int>("profileRead");
        QTest::addColumn<bool>("choicesEnabled");

        // The device's number for custom settings is 99, and it is kept as 52. Larger numbers such
        // as 120 are treated alike, while 0, -3 and 53 also resolve to entry 52 but are kept as
        // they were read.
        QTest::newRow("99 is custom") << QByteArray("99") << QByteArray("9600,8,N,1,200,5000") << 52 << 52 << true;
        QTest::newRow("above 99 is custom") << QByteArray("120") << QByteArray("9600,8,N,1") << 52 << 52 << true;
        QTest::newRow("0 is custom, kept as 0") << QByteArray("0") << QByteArray("9600,8,N,1") << 52 << 0 << true;
        QTest::newRow("negative is custom") << QByteArray("-3") << QByteArray("9600,8,N,1") << 52 << -3 << true;
        QTest::newRow("past the last item is custom") << QByteArray("53") << QByteArray("9600,8,N,1") << 52 << 53 << true;
        // Text that is no number is kept as -1 and does not fail the read, unlike a port answer
        // with too few fields.
        QTest::newRow("not a number") << QByteArray("abc") << QByteArray("9600,8,N,1") << 52 << -1 << true;
        QTest::newRow("matching profile") << QByteArray("3") << QByteArray("9600,8,N,1,500,500") << 3 << 3 << false;
        // Entry 3 carries the timings 500,500, yet 1,1 still matches. The timings may even be
        // absent, as the next row shows.
        QTest::newRow("timings are not compared") << QByteArray("3") << QByteArray("9600,8,N,1,1,1") << 3 << 3 << false;
        QTest::newRow("lower-case parity matches") << QByteArray("3") << QByteArray("9600,8,n,1") << 3 << 3 << false;
        QTest::newRow("even parity entry") << QByteArray("23") << QByteArray("2400,8,e,1") << 23 << 23 << false;
        QTest::newRow("seven data bits entry") << QByteArray("43") << QByteArray("9600,7,E,1") << 43 << 43 << false;
        // Entry 3 has speed 9600, so 19200 makes the port custom. The profile stays 3, which keeps
        // the device's own answer visible next to the resolved index 52.
        QTest::newRow("speed differs") << QByteArray("3") << QByteArray("19200,8,N,1") << 52 << 3 << true;
        QTest::newRow("data bits differ") << QByteArray("43") << QByteArray("9600,8,E,1") << 52 << 43 << true;
        QTest::newRow("stop bits differ") << QByteArray("8") << QByteArray("2400,8,N,2") << 52 << 8 << true;
        QTest::newRow("parity differs") << QByteArray("8") << QByteArray("2400,8,O,1") << 52 << 8 << true;
        QTest::newRow("empty parity never matches") << QByteArray("3") << QByteArray("9600,8,,1") << 52 << 3 << true;
    }
    void read_portEvaluation()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QByteArray, port);
        QFETCH(int, meterIndex);
        QFETCH(int, profileRead);
        QFETCH(bool, choicesEnabled);

        TRig rig{TVariant::T58};
        // Only port 1 is altered. Port 2 keeps the model's values and reports its own progress, so
        // the last check looks for one call and does not compare the whole list.
        rig.Model->SetValue("PROFILE1", profile);
        rig.Model->SetValue("PORT1", port);
        auto reader = rig.Read();
        QVERIFY(rig.Stop(*reader));
        QVERIFY(rig.HasStatus(QString::fromUtf8(LinkStatus::ReadDone)));
        QCOMPARE(rig.Reports.Read.Settings.MeterIndex1, meterIndex);
        QCOMPARE(rig.Reports.Read.Settings.Profile1, profileRead);
        QVERIFY(rig.Reports.Calls.contains(QStringLiteral("ReadProgress(1,%1)").arg(choicesEnabled)));
    }

    void read_type7KeepsTcpPortInProfile1()
    {
        TRig rig{TVariant::T58L};
        // Exactly this version turns the device into type 7, for which the PROFILE1 answer is a
        // TCP port and not a catalogue number.
        rig.Model->SetFirmware("1.2.232.1221");
        rig.Model->SetValue("PROFILE1", "6502");
        auto reader = rig.Read();
        QVERIFY(rig.Stop(*reader));
        QCOMPARE(rig.Reports.Read.Settings.TcpPort, QStringLiteral("6502"));
        // 6502 must not end up as a profile number. With no usable profile left, port 1 is custom:
        // both values are 52 and the choices are enabled.
        QCOMPARE(rig.Reports.Read.Settings.Profile1, 52);
        QCOMPARE(rig.Reports.Read.Settings.MeterIndex1, 52);
        QVERIFY(rig.Reports.Calls.contains(QStringLiteral("ReadProgress(1,1)")));
    }

    void read_t58LiteAtReferenceFirmwareHasUnknownSmsPin()
    {
        TRig rig{TVariant::T58Lite};
        rig.Model->SetFirmware("1.5.552.2922");
        auto reader = rig.Read();
        QVERIFY(rig.Stop(*reader));
        // At this firmware the PIN queries are not sent, so the SMS PIN state is filled in without
        // an answer. The SIM PIN state gets no such text and stays empty.
        QCOMPARE(rig.Reports.Read.Settings.SmsPinState, QStringLiteral("UNKNOWN"));
        QCOMPARE(rig.Reports.Read.Settings.SimPinState, QString());
    }

    // Modes 1 and 3 lead to slot 1 and mode 2 to slot 2. Any such choice needs DEVMODE to be read
    // before the server, which is the order of the query lists above.
    void read_serverQueryFollowsMode_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QList<QByteArray>>("serverQueries");
        QTest::newRow("client") << QByteArray("1") << QList<QByteArray>{"AT$SERVER1?"};
        QTest::newRow("modem") << QByteArray("3") << QList<QByteArray>{"AT$SERVER1?"};
        QTest::newRow("server") << QByteArray("2") << QList<QByteArray>{"AT$SERVER2?"};
        QTest::newRow("unknown mode asks neither") << QByteArray("4") << QList<QByteArray>{};
    }
    void read_serverQueryFollowsMode()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QList<QByteArray>, serverQueries);
        // An E29 is asked for DEVMODE whatever its firmware, so the mode set here is sure to reach
        // the reader.
        TRig rig{TVariant::E29};
        rig.Model->SetValue("DEVMODE", mode);
        rig.Model->SetValue("SERVER2", "srv.example");
        auto reader = rig.Read();
        QVERIFY(rig.Stop(*reader));
        QList<QByteArray> asked;
        for (const QByteArray &command : rig.ReadCommands()) {
            // The prefix covers both slots, so asking the wrong one, or both, shows up in the
            // comparison.
            if (command.startsWith("AT$SERVER"))
                asked << command;
        }
        QCOMPARE(asked, serverQueries);
        if (mode == "2")
            QCOMPARE(rig.Reports.Read.Settings.Server, QStringLiteral("srv.example"));
    }

    // Three outcomes are covered: an answer that is ignored, one that is shortened, and one that
    // ends the read. A version with a non-numeric field has a status of its own, while a wrong
    // number of fields gives the general text with the command added.
    void read_malformedAnswers_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QList<QByteArray>>("answer");
        QTest::addColumn<QString>("status");

        const QString ok = QString::fromUtf8(LinkStatus::ReadDone);
        const QString failed = QStringLiteral("При чтении настроек произошла ошибка, команда: ");
        QTest::newRow("serial number without prefix is ignored")
            << QByteArray("AT$MDMID?") << QList<QByteArray>{"358000"} << ok;
        QTest::newRow("value with a blank keeps its first word")
            << QByteArray("AT$APN?") << QList<QByteArray>{"APN: my apn"} << ok;
        QTest::newRow("non-numeric version")
            << QByteArray("AT$VERSION?") << QList<QByteArray>{"VERSION: 5.x.4724.26035"}
            << QStringLiteral("Некорректная версия ПО");
        QTest::newRow("version with three fields")
            << QByteArray("AT$VERSION?") << QList<QByteArray>{"VERSION: 5.3.4724"}
            << failed + "AT$VERSION?";
        QTest::newRow("port with three fields")
            << QByteArray("AT$PORT1?") << QList<QByteArray>{"PORT1: 9600,8,N"} << failed + "AT$PORT1?";
        // SMSPIN is asked only above the reference firmware, so this row needs the model's default
        // T58 version to be newer than 5.3.4724.26034.
        QTest::newRow("PIN state with two fields")
            << QByteArray("AT$SMSPIN?") << QList<QByteArray>{"SMSPIN: ENABLED"} << failed + "AT$SMSPIN?";
    }
    void read_malformedAnswers()
    {
        QFETCH(QByteArray, command);
        QFETCH(QList<QByteArray>, answer);
        QFETCH(QString, status);
        const QString ok = QString::fromUtf8(LinkStatus::ReadDone);

        TRig rig{TVariant::T58};
        rig.Model->SetRawAnswer(command, answer);
        auto reader = rig.Read();
        QVERIFY(rig.Stop(*reader));
        QVERIFY2(rig.HasStatus(status), qPrintable(rig.Display.Statuses.join(" | ")));
        if (command == "AT$MDMID?")
            QCOMPARE(rig.Reports.Read.Settings.Mdmid, QString());
        if (command == "AT$APN?" && status == ok)
            QCOMPARE(rig.Reports.Read.Settings.Apn, QStringLiteral("my"));
        if (status != ok) {
            // Neither the read nor a link watch: the frame keeps its panels off.
            QVERIFY(!rig.Reports.Calls.contains(QStringLiteral("ReadDone")));
            QVERIFY(!rig.Reports.Calls.contains(QStringLiteral("LinkLost")));
            // The progress bar ends at position 1 after a failure too, just as it does after a
            // complete read.
            QCOMPARE(rig.Display.ProgressPosition, 1);
        }
    }

    void read_badVersionKeepsTheEarlierFirmware()
    {
        TRig rig{TVariant::T58};
        FirmwareVersion = {5, 3, 4724, 26035};
        // The first field is a valid number and the second is not. If fields were stored one by
        // one, Major would become 9; the checks on the first and last field show that the old
        // version survives whole.
        rig.Model->SetRawAnswer("AT$VERSION?", {"VERSION: 9.x.1.1"});
        auto reader = rig.Read();
        QVERIFY(rig.Stop(*reader));
        QCOMPARE(FirmwareVersion.Major, 5);
        QCOMPARE(FirmwareVersion.Revision, 26035);
    }

    void read_versionWithoutPrefixLeavesEarlierFirmwareInForce()
    {
        TRig rig{TVariant::T58};
        rig.Model->SetKnowsEverything(true);
        FirmwareVersion = {5, 3, 4724, 26035};
        // Without the "VERSION: " prefix the answer is ignored, so the version set above stays in
        // force. It gives 1 and the extended queries, whereas the 26034 in the answer would have
        // given 0 and the basic set.
        rig.Model->SetRawAnswer("AT$VERSION?", {"5.3.4724.26034"});
        auto reader = rig.Read();
        QVERIFY(rig.Stop(*reader));
        QCOMPARE(rig.Reports.Read.Settings.Version, QString());
        QVERIFY(rig.ReadCommands().contains("AT$DEVMODE?"));
        QCOMPARE(rig.Reports.Read.FirmwareCmp, 1);
    }

    void read_errorMidwayStopsWithTheCommand()
    {
        TRig rig{TVariant::E29};
        // KEEPALIVE comes after both ports in the query order, so the port results already exist
        // when the error strikes.
        rig.Device.SetErrorOn("AT$KEEPALIVE?");
        auto reader = rig.Read();
        QVERIFY(rig.Stop(*reader));
        QCOMPARE(rig.Display.LastStatus(),
                 QStringLiteral("При чтении настроек произошла ошибка, команда: AT$KEEPALIVE?"));
        QCOMPARE(rig.ReadCommands().last(), QByteArray("AT$KEEPALIVE?"));
        // Looks for a command that is exactly "AT", not for a prefix. Its absence means that no
        // link watch was started after the failure.
        QVERIFY(!rig.Device.Commands().contains("AT"));
        // What was read before the failure stays with the frame.
        QCOMPARE(rig.Reports.Read.Settings.MeterIndex2, 8);
        QVERIFY(!rig.Reports.Calls.contains(QStringLiteral("ReadDone")));
        QVERIFY(!rig.Reports.Calls.contains(QStringLiteral("LinkLost")));
    }

    void read_wrongDeviceIsRefusedUntouched()
    {
        // The device is an E29 while a T58 was chosen. The reader must refuse it from the banner
        // alone, before a single command goes out.
        TRig rig{TVariant::E29, dkT58};
        auto reader = rig.Read();
        QVERIFY(rig.Stop(*reader));
        QCOMPARE(rig.Display.LastStatus(), QString::fromUtf8(LinkStatus::WrongDevice));
        QVERIFY(rig.Device.Commands().isEmpty());
        QVERIFY(rig.Reports.Calls.isEmpty());
    }

    void read_silentDeviceGivesUp()
    {
        TRig rig{TVariant::T58};
        // Read() cannot be used here: it restarts the device to produce a banner, and this test
        // needs the banner to stay away.
        TReaderHandle reader(rig.Display.Watch(new TReadConfT58newThread(rig.Link, rig.Reports, rig.Kind, DeviceCount)));
        reader->start();
        // Twice the usual limit, because the reader must first use up its own waiting time before
        // it gives up.
        QVERIFY(WaitUntil([&] { return reader->isFinished(); }, 30000));
        QCOMPARE(rig.Display.LastStatus(), QString::fromUtf8(LinkStatus::NoDevice));
        QCOMPARE(rig.Display.DialogCloses, 1);
        QVERIFY(rig.Device.Commands().isEmpty());
    }

    void read_stopWhileWaitingForBanner()
    {
        TRig rig{TVariant::T58};
        TReaderHandle reader(rig.Display.Watch(new TReadConfT58newThread(rig.Link, rig.Reports, rig.Kind, DeviceCount)));
        reader->start();
        // The stop must reach the reader while it is waiting. Stopping right after start() could
        // hit it before it got that far.
        QVERIFY(WaitUntil([&] { return rig.HasStatus(QStringLiteral("Установка связи с устройством...")); },
                          kMaxWaitMs));
        QVERIFY(rig.Stop(*reader));
        QCOMPARE(rig.Display.LastStatus(), QString::fromUtf8(LinkStatus::WaitStopped));
    }

    void linkWatch_deviceFallsSilent()
    {
        TRig rig{TVariant::T58Lite};
        auto reader = rig.Read();
        const int read = rig.Device.Commands().size();
        // A command beyond those already recorded proves that the watch is polling. Only then is
        // the device silenced, so the test sees a running watch lose its link.
        QVERIFY(WaitUntil([&] { return rig.Device.Commands().size() > read; }, kMaxWaitMs));
        rig.Device.SetFault(TFault::Silence);
        // The watch ends by itself when "AT" goes unanswered.
        QVERIFY(WaitUntil([&] { return reader->isFinished(); }, kMaxWaitMs));
        QCOMPARE(rig.Display.LastStatus(), QString::fromUtf8(LinkStatus::LinkLost));
        QCOMPARE(rig.Reports.Calls, (QStringList{"ReadProgress(1,0)", "ReadDone", "LinkLost"}));
    }

    void linkWatch_stopSendsNoFurtherAt()
    {
        TRig rig{TVariant::T58Lite};
        auto reader = rig.Read();
        QVERIFY(rig.Stop(*reader));
        const int sent = rig.Device.Commands().size();
        // Real time, not shortened by the time scale. The commands are counted before and after,
        // so a late "AT" from a reader that should have ended would be noticed.
        QTest::qWait(300);
        QCOMPARE(rig.Device.Commands().size(), sent);
        QCOMPARE(rig.Display.LastStatus(), QString::fromUtf8(LinkStatus::LinkLost));
    }

    // The rows fix both the choice of commands and their order. Changed slots are sent first, then
    // the credentials if there are any, and AT$SAVE closes the list.
    void write_sendsChangedSlotsInOrder_data()
    {
        QTest::addColumn<TWriteCase>("input");
        QTest::addColumn<QList<QByteArray>>("expected");

        TWriteCase base;
        base.Read.Login = QStringLiteral("gdata");
        base.Read.Password = QStringLiteral("secret");
        base.Read.DevMode = QStringLiteral("1");

        // Rows share this variable. After "c = base" a row starts afresh; without it, it builds on
        // the row before, so moving or removing a row can alter those below it.
        TWriteCase c = base;
        QTest::newRow("nothing changed re-sends credentials")
            << c << QList<QByteArray>{"AT$LOGIN=gdata", "AT$PASSW=secret", "AT$SAVE"};

        c = base;
        c.Read.Login.clear();
        c.Read.Password.clear();
        QTest::newRow("nothing changed, no credentials") << c << QList<QByteArray>{"AT$SAVE"};

        c = base;
        c.Changes.Apn = true;
        c.Pending.Apn = QStringLiteral("inet.new");
        QTest::newRow("APN only")
            << c << QList<QByteArray>{"AT$APN=inet.new", "AT$LOGIN=gdata", "AT$PASSW=secret", "AT$SAVE"};

        // A new password alone starts with AT$PPPCLR. The unchanged login "gdata" then has to be
        // sent again from the read settings, or the device would be left without it.
        c = base;
        c.Changes.Password = true;
        c.Pending.Password = QStringLiteral("newpass");
        QTest::newRow("password only clears and restores the login")
            << c << QList<QByteArray>{"AT$PPPCLR", "AT$LOGIN=gdata", "AT$PASSW=newpass", "AT$SAVE"};

        c = base;
        c.Changes.Login = c.Changes.Password = true;
        c.Pending.Login = QStringLiteral("u");
        c.Pending.Password = QStringLiteral("p");
        QTest::newRow("both credentials changed: no clear")
            << c << QList<QByteArray>{"AT$LOGIN=u", "AT$PASSW=p", "AT$SAVE"};

        // The change flag is set while the pending login is empty, which means "remove it". No
        // AT$LOGIN is sent; the clear does the work, and the old password is restored after it.
        c = base;
        c.Changes.Login = true;
        QTest::newRow("login cleared")
            << c << QList<QByteArray>{"AT$PPPCLR", "AT$PASSW=secret", "AT$SAVE"};

        // The server slot follows the mode that will hold after the write: the pending mode if it
        // is changed, otherwise the one read. Here 2 is pending over a read 1, so the address goes
        // to SERVER2, ahead of the mode itself.
        c = base;
        c.Read.Login.clear();
        c.Read.Password.clear();
        c.Changes.Server = c.Changes.DevMode = true;
        c.Pending.Server = QStringLiteral("srv");
        c.Pending.DevMode = QStringLiteral("2");
        QTest::newRow("server with mode changed to server")
            << c << QList<QByteArray>{"AT$SERVER2=srv", "AT$DEVMODE=2", "AT$SAVE"};

        c.Changes.DevMode = false;
        c.Pending.DevMode.clear();
        c.Read.DevMode = QStringLiteral("2");
        QTest::newRow("server with mode read as server")
            << c << QList<QByteArray>{"AT$SERVER2=srv", "AT$SAVE"};

        // The opposite case: mode 2 was read but 1 is pending, so slot 1 is used.
        c.Changes.DevMode = true;
        c.Pending.DevMode = QStringLiteral("1");
        QTest::newRow("server with mode changed away from server")
            << c << QList<QByteArray>{"AT$SERVER1=srv", "AT$DEVMODE=1", "AT$SAVE"};

        c = base;
        c.Read.Login.clear();
        c.Read.Password.clear();
        // The order in which flags are set has no bearing on the order sent. Note that SIMPIN is
        // written before SMSPIN, although a read asks for them the other way round.
        c.Changes.Keepalive = c.Changes.CTimeout = c.Changes.TcpPort = c.Changes.Wpwrup = true;
        c.Changes.Inittime = c.Changes.Pwrdntime = c.Changes.ActPort = true;
        c.Changes.SimPin = c.Changes.SmsPin = c.Changes.Monitor = true;
        c.Pending.Keepalive = "120";
        c.Pending.CTimeout = "30";
        c.Pending.TcpPort = "6502";
        c.Pending.Wpwrup = "4000";
        c.Pending.Inittime = "2500";
        c.Pending.Pwrdntime = "1500";
        c.Pending.ActPort = "2";
        c.Pending.SimPin = "1234";
        c.Pending.SmsPin = "0";
        c.Pending.Monitor = "1";
        QTest::newRow("E29 network slots")
            << c << QList<QByteArray>{"AT$KEEPALIVE=120", "AT$CTIMEOUT=30", "AT$TCPPORT=6502",
                                      "AT$WPWRUP=4000", "AT$INITTIME=2500", "AT$PWRDNTIME=1500",
                                      "AT$ACTPORT=2", "AT$SIMPIN=1234", "AT$SMSPIN=0",
                                      "AT$MONITOR=1", "AT$SAVE"};

        c = base;
        c.Read.Login.clear();
        c.Read.Password.clear();
        // On type 7 the TCP port travels as PROFILE1. A profile number sent after PORT1 would go
        // to the same slot and replace 6502, so none is sent.
        c.Type = dtT58LNew;
        c.Changes.TcpPort = c.Changes.Port1 = true;
        c.Pending.TcpPort = "6502";
        c.Port1 = CatalogueChoice(52);
        QTest::newRow("type 7: TCP port in profile 1, no profile after the port")
            << c << QList<QByteArray>{"AT$PROFILE1=6502", "AT$PORT1=9600,8,N,1,200,5000", "AT$SAVE"};

        // The TCP port change is carried over from the row above. Only the type differs in how it
        // is sent: TCPPORT here, PROFILE1 there.
        c.Type = dtT58Lite;
        c.Changes.Port1 = false;
        QTest::newRow("T58Lite: TCP port command")
            << c << QList<QByteArray>{"AT$TCPPORT=6502", "AT$SAVE"};

        c = base;
        c.Read.Login.clear();
        c.Read.Password.clear();
        c.Changes.Port1 = true;
        // Entry 52 goes out as profile 99, the reverse of the read, where 99 becomes 52. The
        // edited speed 19200 replaces the entry's 9600, and the other port fields come from the
        // entry.
        c.Pending.Profile1 = 52;
        c.Port1 = CatalogueChoice(52);
        c.Port1.SpeedText = "19200";
        QTest::newRow("custom entry on port 1")
            << c << QList<QByteArray>{"AT$PORT1=19200,8,N,1,200,5000", "AT$PROFILE1=99", "AT$SAVE"};

        c = base;
        c.Read.Login.clear();
        c.Read.Password.clear();
        c.Type = dtT58;
        // A port takes two commands, settings first and profile second. A regular entry number
        // such as 7 is sent unchanged.
        c.Changes.Port2 = true;
        c.Pending.Profile2 = 7;
        c.Port2 = CatalogueChoice(7);
        QTest::newRow("catalogue entry on port 2")
            << c << QList<QByteArray>{"AT$PORT2=9600,8,N,1,200,5000", "AT$PROFILE2=7", "AT$SAVE"};

        c.Changes.Port1 = true;
        c.Pending.Profile1 = 3;
        c.Port1 = CatalogueChoice(3);
        QTest::newRow("both ports")
            << c << QList<QByteArray>{"AT$PORT1=9600,8,N,1,500,500", "AT$PROFILE1=3",
                                      "AT$PORT2=9600,8,N,1,200,5000", "AT$PROFILE2=7", "AT$SAVE"};

        c = base;
        c.Read.Login.clear();
        c.Read.Password.clear();
        // Entry 0 is only the prompt and holds no settings to send. The change flag is set, yet
        // neither PORT2 nor PROFILE2 goes out, and the save still follows.
        c.Changes.Port2 = true;
        c.Pending.Profile2 = 0;
        c.Port2 = CatalogueChoice(0);
        QTest::newRow("port 2 on its prompt entry writes nothing for it")
            << c << QList<QByteArray>{"AT$SAVE"};
    }
    void write_sendsChangedSlotsInOrder()
    {
        QFETCH(TWriteCase, input);
        QFETCH(QList<QByteArray>, expected);

        TRig rig{TVariant::E29};
        // The simulated device is an E29 in all rows, while the type handed to the writer varies
        // from row to row.
        rig.Model->SetKnowsEverything(true);
        rig.Reports.Read.Settings = input.Read;
        rig.Reports.Pending = input.Pending;
        rig.Reports.Changes = input.Changes;
        rig.Reports.Ports[0] = input.Port1;
        rig.Reports.Ports[1] = input.Port2;
        rig.Write(input.Type);

        // Compared without filtering, so a link check sent by the writer would fail the row as
        // well.
        QCOMPARE(rig.Device.Commands(), expected);
        QCOMPARE(rig.Display.LastStatus(), QString::fromUtf8(LinkStatus::WriteDone));
        // The 1 stands for success; failed writes report WriteDone(0).
        QCOMPARE(rig.Reports.Calls, (QStringList{"WriteDone(1)"}));
        QCOMPARE(rig.Reports.Writes.last().Status, QString::fromUtf8(LinkStatus::WriteDone));
        QCOMPARE(rig.Model->SaveCount(), 1);
        QCOMPARE(rig.Display.ProgressPosition, 1);
        // The records themselves are left alone.
        QCOMPARE(rig.Reports.Pending, input.Pending);
        QCOMPARE(rig.Reports.Changes, input.Changes);
    }

    void write_deviceKeepsWhatWasSaved()
    {
        TRig rig{TVariant::E29};
        rig.Reports.Read.Settings.Login = QStringLiteral("gdata");
        // Changing only the password brings in AT$PPPCLR, so this also checks that the login is
        // really back in the device afterwards.
        rig.Reports.Changes.Password = rig.Reports.Changes.Apn = true;
        rig.Reports.Pending.Password = QStringLiteral("newpass");
        rig.Reports.Pending.Apn = QStringLiteral("inet.new");
        rig.Write(dtE29);
        // Values are compared only after the power cycle, so it is the saved state that counts and
        // not what was merely set.
        rig.Model->PowerCycle();
        QCOMPARE(rig.Model->Value("APN"), QByteArray("inet.new"));
        QCOMPARE(rig.Model->Value("LOGIN"), QByteArray("gdata"));
        QCOMPARE(rig.Model->Value("PASSW"), QByteArray("newpass"));
    }

    void write_failures_data()
    {
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<QString>("apn");
        QTest::addColumn<QString>("status");
        // Ends right after the colon, whereas the matching text for reads has a blank there.
        const QString prefix = QStringLiteral("При записи настроек произошла ошибка, команда:");
        QTest::newRow("refused time-out, no blank after the colon")
            << QByteArray("AT$CTIMEOUT=30") << QStringLiteral("inet") << prefix + "AT$CTIMEOUT=30";
        // The status names the refused command but replaces the password with three asterisks.
        QTest::newRow("refused password is not shown")
            << QByteArray("AT$PASSW=secret") << QStringLiteral("inet") << prefix + "AT$PASSW=***";
        QTest::newRow("refused save")
            << QByteArray("AT$SAVE") << QStringLiteral("inet") << prefix + "AT$SAVE";
        // A carriage return would split the value into two commands. The writer reports the
        // failure with the full text but sends neither part.
        QTest::newRow("line end inside a value is never sent")
            << QByteArray() << QStringLiteral("inet\rAT$PPPCLR") << prefix + "AT$APN=inet\rAT$PPPCLR";
    }
    void write_failures()
    {
        QFETCH(QByteArray, refused);
        QFETCH(QString, apn);
        QFETCH(QString, status);

        TRig rig{TVariant::E29};
        rig.Device.SetErrorOn(refused);
        // The password is not marked as changed; it is sent because known credentials are repeated
        // with each write. That gives the password row a command to refuse.
        rig.Reports.Read.Settings.Password = QStringLiteral("secret");
        rig.Reports.Changes.Apn = rig.Reports.Changes.CTimeout = true;
        rig.Reports.Pending.Apn = apn;
        rig.Reports.Pending.CTimeout = QStringLiteral("30");
        rig.Write(dtE29);

        QCOMPARE(rig.Display.LastStatus(), status);
        // Searches the whole status history, since the password could also have appeared in an
        // earlier text.
        QVERIFY(!rig.Display.Statuses.join('|').contains(QStringLiteral("secret")));
        QCOMPARE(rig.Reports.Calls, (QStringList{"WriteDone(0)"}));
        QCOMPARE(rig.Reports.Writes.last().Status, status);
        // The writer stops at the first failure, so AT$SAVE is not reached, and a refused save
        // does not count either.
        QCOMPARE(rig.Model->SaveCount(), 0);
        if (!refused.isEmpty())
            QCOMPARE(rig.Device.Commands().last(), refused);
        // A split APN value would show up as this command. The password is unchanged in all rows,
        // so there is no regular reason for a clear.
        for (const QByteArray &command : rig.Device.Commands())
            QVERIFY(command != "AT$PPPCLR");
        QCOMPARE(rig.Display.ProgressPosition, 1);
    }

    void write_portThatCannotOpenSendsNothing()
    {
        TRig rig{TVariant::E29};
        // Replaces the path set by the rig, so the writer fails on opening. It must still report
        // WriteDone(0), so that the frame learns that the write is over.
        rig.Link.PortName = QStringLiteral("/dev/ortandesk-no-such-port");
        rig.Reports.Changes.Apn = true;
        rig.Reports.Pending.Apn = QStringLiteral("inet");
        rig.Write(dtE29);
        QCOMPARE(rig.Display.LastStatus(), QString::fromUtf8(LinkStatus::PortFailed));
        QVERIFY(rig.Device.Commands().isEmpty());
        QCOMPARE(rig.Reports.Calls, (QStringList{"WriteDone(0)"}));
    }

    void readThenWrite_followsTheLinkWatch()
    {
        TRig rig{TVariant::T58};
        auto reader = rig.Read();
        // Reader and writer use the same link, so the reader must have ended before the writer
        // starts.
        QVERIFY(rig.Stop(*reader));
        // Drops the recorded read commands, so the comparison below sees the writer's alone.
        rig.Device.ClearRecord();
        rig.Reports.Changes.Apn = true;
        rig.Reports.Pending.Apn = QStringLiteral("inet.new");
        rig.Write(rig.Link.FDeviceType);
        // Only the APN was changed by hand. The login and password come from the preceding read,
        // which shows that its results feed the write.
        QCOMPARE(rig.Device.Commands(),
                 (QList<QByteArray>{"AT$APN=inet.new", "AT$LOGIN=gdata", "AT$PASSW=gdata", "AT$SAVE"}));
        QCOMPARE(rig.Model->StoredValue("APN"), QByteArray("inet.new"));
    }
};

// Starts the tests with a core application, so no display is needed. The .moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestT58Workers)
#include "tst_t58_workers.moc"
