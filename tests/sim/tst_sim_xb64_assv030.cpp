// The XB64 and ASSV030 simulators as the program's own link sees them: the
// workers of both families are built against these answers.

#include "link/serial_link.h"
#include "sim_config_model.h"
#include "support/simulated_link.h"

#include <QTest>

using namespace sim;

// Runs the simulated XB64, XB64A and ASSV030 core through the program's serial link and checks the
// exact text that comes back. Each test function takes its rows from the function of the same name
// ending in _data and builds a fresh TRig per row, so no device state passes from one row to the
// next. Commands go out through the link, while test values, faults, restarts and power cycles are
// applied directly to the simulated device or its model. The metatype declared here lets a QTest
// column hold a list of byte arrays, as rawLines does.
Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {
const int kTimeoutMs = 5000;

// A model from the simulator's own list, on its line with the port open.
struct TRig : TSimulatedLink<TSimConfigModel>
{
    // The cast gives a null pointer when the named model is not a TSimConfigModel, so the tests
    // check rig.Model before they use it. The port is not opened here: each test calls OpenPort
    // itself, which leaves room to set faults or values first.
    explicit TRig(const QString &model)
        : TSimulatedLink(std::dynamic_pointer_cast<TSimConfigModel>(CreateModel(model)))
    {
    }

    // One exchange as the workers make it: the answer is line 1.
    bool Send(const QByteArray &command, QString &answer)
    {
        // False means the exchange failed; answer then holds what the link reported, which the
        // refusal test searches for ERROR.
        return Link.SendAT(QString::fromLatin1(command), 1, kTimeoutMs, answer);
    }
    // Folds a failed exchange into the returned text, so a comparison with an expected answer
    // fails and shows what came back instead. Use Send where success itself is being tested.
    QString Ask(const QByteArray &query)
    {
        QString answer;
        return Send(query, answer) ? answer : QStringLiteral("(failed) ") + answer;
    }
};
} // namespace

class TestSimXb64Assv030 : public QObject
{
    Q_OBJECT

private slots:
    // The type column is an int, so the device constants are cast to match it and the later
    // comparison. Both XB64 and XB64A must be identified as dtXB64.
    void banner_identifiesTheDevice_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("type");
        QTest::newRow("XB64") << "xb64" << int(dtXB64);
        QTest::newRow("XB64A") << "xb64a" << int(dtXB64);
        QTest::newRow("ASSV030 core") << "assv030" << int(dtAssv030Core);
    }
    // The banner is the only thing that identifies the device here; no command is sent by the
    // test.
    void banner_identifiesTheDevice()
    {
        QFETCH(QString, model);
        QFETCH(int, type);
        TRig rig(model);
        QVERIFY(rig.Model);
        QVERIFY(rig.Link.OpenPort());
        // Restarts keep coming while the link listens, as from a device
        // the user powers up during the wait.
        rig.Device.RepeatBanner(50);
        // A single call may miss the banner, so up to ten are made, ending at the first result
        // other than dtNone. If all ten find nothing, identified stays dtNone and the comparison
        // below fails.
        int identified = dtNone;
        for (int attempt = 0; attempt < 10 && identified == dtNone; ++attempt)
            identified = rig.Link.IdentifyDevice();
        // Stopped before the comparison because QCOMPARE leaves the function on a mismatch.
        rig.Device.StopRepeating();
        QCOMPARE(identified, type);
    }

    // Lists the factory answers of both models, with the prefix each value carries on the line. A
    // changed factory value in a simulator has to be changed here too.
    void query_answersInTheDevicesLayout_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("command");
        // The serial number differs from device to device, so it cannot be written in the table;
        // the test puts the rig's own number in place of the word SERIAL.
        QTest::addColumn<QString>("answer"); // SERIAL: the device's own serial number
        const QString xb = QStringLiteral("xb64");
        // Commands are wrapped in QByteArray because QTest stores a bare literal as a QString,
        // which would not match the column's type. The answer column is a QString, so its literals
        // can stay bare.
        QTest::newRow("XB64 link check") << xb << QByteArray("AT") << "OK";
        QTest::newRow("XB64 serial number") << xb << QByteArray("AT$MDMID?") << "MDMID: SERIAL";
        QTest::newRow("XB64 version") << xb << QByteArray("AT$VERSION?") << "VERSION: 1.4.2";
        QTest::newRow("XB64 port") << xb << QByteArray("AT$PORT1?") << "PORT1: 9600,8,N,1,200,5000";
        QTest::newRow("XB64 mode") << xb << QByteArray("AT$MODE?") << "MODE: ROUTER";
        QTest::newRow("XB64 channel") << xb << QByteArray("AT$CHANNEL?") << "CHANNEL: 5";
        QTest::newRow("XB64 power") << xb << QByteArray("AT$POWER?") << "POWER: 10";
        QTest::newRow("XB64 key") << xb << QByteArray("AT$NETKEY?") << "NETKEY: ORTAN-NET-0001";
        const QString as = QStringLiteral("assv030");
        QTest::newRow("ASSV030 link check") << as << QByteArray("AT") << "OK";
        QTest::newRow("ASSV030 serial number") << as << QByteArray("AT$MDMID?") << "MDMID: SERIAL";
        // Split at blanks, the line gives five fields: "VERSION:", "2.3", "Nov", "14" and "2022".
        // The date therefore takes three of them.
        QTest::newRow("ASSV030 version, five fields")
            << as << QByteArray("AT$VERSION?") << "VERSION: 2.3 Nov 14 2022";
        QTest::newRow("ASSV030 profile") << as << QByteArray("AT$PROFILE1?") << "PROFILE1: 1";
        QTest::newRow("ASSV030 port") << as << QByteArray("AT$PORT1?") << "PORT1: 9600,8,N,1,200,5000";
        QTest::newRow("ASSV030 APN") << as << QByteArray("AT$APN?") << "APN: internet";
        QTest::newRow("ASSV030 keep-alive") << as << QByteArray("AT$KEEPALIVE?") << "KEEPALIVE: 60";
        QTest::newRow("ASSV030 server") << as << QByteArray("AT$SERVER1?") << "SERVER1: 10.0.0.1";
        QTest::newRow("ASSV030 connection wait") << as << QByteArray("AT$CTIMEOUT?") << "CTIMEOUT: 10";
        // The query tells the state of the PIN check, a number and a word, and not the PIN itself.
        QTest::newRow("ASSV030 SIM PIN state") << as << QByteArray("AT$SIMPIN?") << "SIMPIN: 0: DISABLED";
        QTest::newRow("ASSV030 login") << as << QByteArray("AT$LOGIN?") << "LOGIN: gdata";
        QTest::newRow("ASSV030 password") << as << QByteArray("AT$PASSW?") << "PASSW: gdata";
        QTest::newRow("ASSV030 dispatcher number")
            << as << QByteArray("AT$ABONENT?") << "ABONENT: +79001234567";
        QTest::newRow("ASSV030 dispatcher server")
            << as << QByteArray("AT$ABONSERVER?") << "ABONSERVER: 10.1.20.3";
        QTest::newRow("ASSV030 incoming call time") << as << QByteArray("AT$ABONTIME?") << "ABONTIME: 5";
    }
    // Nothing is set before the query, so the answer shows the state of a newly created device.
    void query_answersInTheDevicesLayout()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, command);
        QFETCH(QString, answer);
        TRig rig(model);
        QVERIFY(rig.Model);
        QVERIFY(rig.Link.OpenPort());
        // Only the two serial number rows contain the word; the other answers pass through
        // unchanged.
        answer.replace(QStringLiteral("SERIAL"), QString::fromLatin1(rig.Model->SerialNumber()));
        QCOMPARE(rig.Ask(command), answer);
    }

    // Each row needs an answer that differs from the factory one. Many values sit on the edge of
    // the accepted range, and their refused neighbours stand in the refusal table: channel 53 here
    // and 54 there, a key of 60 characters here and 61 there.
    void set_keptOnlyWhenSaved_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("answer");
        const QString xb = QStringLiteral("xb64");
        QTest::newRow("XB64 mode") << xb << QByteArray("AT$MODE=CANPROXY") << QByteArray("AT$MODE?") << "MODE: CANPROXY";
        QTest::newRow("XB64 last channel") << xb << QByteArray("AT$CHANNEL=53") << QByteArray("AT$CHANNEL?") << "CHANNEL: 53";
        QTest::newRow("XB64 lowest power") << xb << QByteArray("AT$POWER=-16") << QByteArray("AT$POWER?") << "POWER: -16";
        // Plus binds tighter than the stream operator, so each sum is built first and enters the
        // row as one column.
        QTest::newRow("XB64 key of 60 characters")
            << xb << "AT$NETKEY=" + QByteArray(60, 'k') << QByteArray("AT$NETKEY?") << "NETKEY: " + QString(60, 'k');
        QTest::newRow("XB64 port string as written")
            << xb << QByteArray("AT$PORT1=2400,8,E,1,500,500") << QByteArray("AT$PORT1?") << "PORT1: 2400,8,E,1,500,500";
        const QString as = QStringLiteral("assv030");
        QTest::newRow("ASSV030 serial number") << as << QByteArray("AT$MDMID=12345678") << QByteArray("AT$MDMID?") << "MDMID: 12345678";
        QTest::newRow("ASSV030 port set by hand")
            << as << QByteArray("AT$PROFILE1=99") << QByteArray("AT$PROFILE1?") << "PROFILE1: 99";
        QTest::newRow("ASSV030 port")
            << as << QByteArray("AT$PORT1=19200,7,E,2,200,5000") << QByteArray("AT$PORT1?") << "PORT1: 19200,7,E,2,200,5000";
        QTest::newRow("ASSV030 APN") << as << QByteArray("AT$APN=inet.new") << QByteArray("AT$APN?") << "APN: inet.new";
        QTest::newRow("ASSV030 keep-alive 0") << as << QByteArray("AT$KEEPALIVE=0") << QByteArray("AT$KEEPALIVE?") << "KEEPALIVE: 0";
        QTest::newRow("ASSV030 server") << as << QByteArray("AT$SERVER1=192.168.1.7") << QByteArray("AT$SERVER1?") << "SERVER1: 192.168.1.7";
        QTest::newRow("ASSV030 connection wait") << as << QByteArray("AT$CTIMEOUT=65535") << QByteArray("AT$CTIMEOUT?") << "CTIMEOUT: 65535";
        // What is written and what is read differ: the command carries the PIN 1234, the query
        // then answers "1: ENABLED" in place of the factory "0: DISABLED".
        QTest::newRow("ASSV030 SIM PIN switched on")
            << as << QByteArray("AT$SIMPIN=1234") << QByteArray("AT$SIMPIN?") << "SIMPIN: 1: ENABLED";
        QTest::newRow("ASSV030 login") << as << QByteArray("AT$LOGIN=user") << QByteArray("AT$LOGIN?") << "LOGIN: user";
        QTest::newRow("ASSV030 password") << as << QByteArray("AT$PASSW=secret") << QByteArray("AT$PASSW?") << "PASSW: secret";
        // One command without a value clears the password, so the answer keeps its prefix and the
        // blank after it, with nothing following.
        QTest::newRow("ASSV030 credentials cleared")
            << as << QByteArray("AT$PPPCLR") << QByteArray("AT$PASSW?") << "PASSW: ";
        QTest::newRow("ASSV030 dispatcher number")
            << as << QByteArray("AT$ABONENT=+71234567890") << QByteArray("AT$ABONENT?") << "ABONENT: +71234567890";
        QTest::newRow("ASSV030 no dispatcher number")
            << as << QByteArray("AT$ABONENT=") << QByteArray("AT$ABONENT?") << "ABONENT: ";
        // The leading zeros must come back as sent: the device keeps the text and does not rewrite
        // it as 10.1.20.4.
        QTest::newRow("ASSV030 dispatcher server, padded as written")
            << as << QByteArray("AT$ABONSERVER=010.001.020.004") << QByteArray("AT$ABONSERVER?") << "ABONSERVER: 010.001.020.004";
        QTest::newRow("ASSV030 no dispatcher server")
            << as << QByteArray("AT$ABONSERVER=") << QByteArray("AT$ABONSERVER?") << "ABONSERVER: ";
        QTest::newRow("ASSV030 incoming call time") << as << QByteArray("AT$ABONTIME=30") << QByteArray("AT$ABONTIME?") << "ABONTIME: 30";
    }
    // Sends the same command twice, first without a save and then with one, and cuts the power
    // after each. This separates the running value from the stored one.
    void set_keptOnlyWhenSaved()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, query);
        QFETCH(QString, answer);
        TRig rig(model);
        QVERIFY(rig.Model);
        QVERIFY(rig.Link.OpenPort());
        const QString factory = rig.Ask(query);
        // Were the two equal, the checks after the power cycles could not tell a lost value from a
        // kept one.
        QVERIFY(factory != answer);

        QString reply;
        QVERIFY(rig.Send(command, reply));
        QCOMPARE(rig.Ask(query), answer);
        // No AT$SAVE has been sent yet, so the power cycle must bring back the factory value.
        rig.Model->PowerCycle();
        QCOMPARE(rig.Ask(query), factory);

        // The power cycle has dropped the first setting, so it is sent again before the save.
        QVERIFY(rig.Send(command, reply));
        QVERIFY(rig.Send("AT$SAVE", reply));
        rig.Model->PowerCycle();
        QCOMPARE(rig.Ask(query), answer);
        // Exactly one save shows that neither of the two set commands stored anything by itself.
        QCOMPARE(rig.Model->SaveCount(), 1);
    }

    // An empty refuseOn leaves the refusal to the model's own checks. A filled one makes the
    // device answer an error to a command it would otherwise take. The query must be one the model
    // answers, so rows whose command is an unknown query ask for another value, such as AT$MODE?
    // after AT$APN? on the XB64.
    void refused_answersErrorAndChangesNothing_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("refuseOn");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("query");
        const QString xb = QStringLiteral("xb64");
        QTest::newRow("XB64 refusing a valid channel")
            << xb << QByteArray("AT$CHANNEL=7") << QByteArray("AT$CHANNEL=7") << QByteArray("AT$CHANNEL?");
        QTest::newRow("XB64 channel 0") << xb << QByteArray() << QByteArray("AT$CHANNEL=0") << QByteArray("AT$CHANNEL?");
        QTest::newRow("XB64 channel 54") << xb << QByteArray() << QByteArray("AT$CHANNEL=54") << QByteArray("AT$CHANNEL?");
        QTest::newRow("XB64 power 15") << xb << QByteArray() << QByteArray("AT$POWER=15") << QByteArray("AT$POWER?");
        QTest::newRow("XB64 power -17") << xb << QByteArray() << QByteArray("AT$POWER=-17") << QByteArray("AT$POWER?");
        // A sign without digits is neither a number nor a range error, so it tests the parsing
        // apart from the limits.
        QTest::newRow("XB64 power not a number") << xb << QByteArray() << QByteArray("AT$POWER=-") << QByteArray("AT$POWER?");
        // Mode names are matched by case: the factory mode reads ROUTER, and the same word in
        // small letters is refused.
        QTest::newRow("XB64 unknown mode") << xb << QByteArray() << QByteArray("AT$MODE=router") << QByteArray("AT$MODE?");
        QTest::newRow("XB64 empty key") << xb << QByteArray() << QByteArray("AT$NETKEY=") << QByteArray("AT$NETKEY?");
        QTest::newRow("XB64 key of 61 characters")
            << xb << QByteArray() << "AT$NETKEY=" + QByteArray(61, 'k') << QByteArray("AT$NETKEY?");
        // The XB64 refuses to have its serial number written, while the ASSV030 takes one of eight
        // characters.
        QTest::newRow("XB64 serial number is read-only")
            << xb << QByteArray() << QByteArray("AT$MDMID=1") << QByteArray("AT$MDMID?");
        QTest::newRow("XB64 has no credentials") << xb << QByteArray() << QByteArray("AT$PPPCLR") << QByteArray("AT$MODE?");
        QTest::newRow("XB64 unknown query") << xb << QByteArray() << QByteArray("AT$APN?") << QByteArray("AT$MODE?");
        const QString as = QStringLiteral("assv030");
        QTest::newRow("ASSV030 refusing the save")
            << as << QByteArray("AT$SAVE") << QByteArray("AT$SAVE") << QByteArray("AT$APN?");
        QTest::newRow("ASSV030 version is read-only")
            << as << QByteArray() << QByteArray("AT$VERSION=9") << QByteArray("AT$VERSION?");
        QTest::newRow("ASSV030 serial number of 9 characters")
            << as << QByteArray() << QByteArray("AT$MDMID=123456789") << QByteArray("AT$MDMID?");
        QTest::newRow("ASSV030 profile 100") << as << QByteArray() << QByteArray("AT$PROFILE1=100") << QByteArray("AT$PROFILE1?");
        QTest::newRow("ASSV030 keep-alive 65536")
            << as << QByteArray() << QByteArray("AT$KEEPALIVE=65536") << QByteArray("AT$KEEPALIVE?");
        QTest::newRow("ASSV030 connection wait 0") << as << QByteArray() << QByteArray("AT$CTIMEOUT=0") << QByteArray("AT$CTIMEOUT?");
        QTest::newRow("ASSV030 incoming call time 1") << as << QByteArray() << QByteArray("AT$ABONTIME=1") << QByteArray("AT$ABONTIME?");
        QTest::newRow("ASSV030 incoming call time 31") << as << QByteArray() << QByteArray("AT$ABONTIME=31") << QByteArray("AT$ABONTIME?");
        QTest::newRow("ASSV030 PIN of three digits") << as << QByteArray() << QByteArray("AT$SIMPIN=123") << QByteArray("AT$SIMPIN?");
        QTest::newRow("ASSV030 number as shown")
            << as << QByteArray() << QByteArray("AT$ABONENT=+7(900)123-45-67") << QByteArray("AT$ABONENT?");
        // A prefix alone is refused, although an entirely empty number is accepted as "no
        // dispatcher number" in the table of settings.
        QTest::newRow("ASSV030 number without digits") << as << QByteArray() << QByteArray("AT$ABONENT=+7") << QByteArray("AT$ABONENT?");
        QTest::newRow("ASSV030 address with blanks")
            << as << QByteArray() << QByteArray("AT$ABONSERVER=10 .1  .20 .3  ") << QByteArray("AT$ABONSERVER?");
        QTest::newRow("ASSV030 address part above 255")
            << as << QByteArray() << QByteArray("AT$ABONSERVER=192.168.1.300") << QByteArray("AT$ABONSERVER?");
        QTest::newRow("ASSV030 address with an empty part")
            << as << QByteArray() << QByteArray("AT$ABONSERVER=10..20.3") << QByteArray("AT$ABONSERVER?");
        QTest::newRow("ASSV030 unknown query") << as << QByteArray() << QByteArray("AT$SMSPIN?") << QByteArray("AT$APN?");
    }
    // Reads the value before and after the refused command, so a device that reports an error but
    // still applies the change fails the test.
    void refused_answersErrorAndChangesNothing()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, refuseOn);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, query);
        TRig rig(model);
        QVERIFY(rig.Model);
        // Set before the port opens, so it is in force from the first exchange. It names the
        // command and not the query, which leaves the two readings unaffected.
        rig.Device.SetErrorOn(refuseOn);
        QVERIFY(rig.Link.OpenPort());
        const QString before = rig.Ask(query);

        QString answer;
        QVERIFY(!rig.Send(command, answer));
        // A failed Send alone could also be a time-out; the word ERROR shows that the device did
        // answer and refused.
        QVERIFY2(answer.contains(QLatin1String("ERROR")), qPrintable(answer));
        QCOMPARE(rig.Ask(query), before);
        // Also covers the row where AT$SAVE itself is refused: a refused save must not count as
        // one.
        QCOMPARE(rig.Model->SaveCount(), 0);
    }

    // Values a test gives the device, malformed ones included, reach the
    // program as they were set and stay across a power cycle.
    void testValues_reachTheLink_data()
    {
        // A row uses one of two ways in. With key and value the model still adds its prefix, so
        // CHANNEL and "abc" come out as "CHANNEL: abc". With rawLines the whole answer is given,
        // which allows one with no prefix at all.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QList<QByteArray>>("rawLines");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("answer");
        const QList<QByteArray> none;
        QTest::newRow("XB64 channel not a number")
            << "xb64" << QByteArray("CHANNEL") << QByteArray("abc") << none << QByteArray("AT$CHANNEL?") << "CHANNEL: abc";
        // The command AT$POWER=-17 is refused, yet -30 set directly is reported as it stands:
        // SetValue is not held to the limits of the commands.
        QTest::newRow("XB64 power out of range")
            << "xb64" << QByteArray("POWER") << QByteArray("-30") << none << QByteArray("AT$POWER?") << "POWER: -30";
        QTest::newRow("ASSV030 version with two fields")
            << "assv030" << QByteArray("VERSION") << QByteArray("2.3") << none << QByteArray("AT$VERSION?") << "VERSION: 2.3";
        QTest::newRow("ASSV030 profile not a number")
            << "assv030" << QByteArray("PROFILE1") << QByteArray("x1") << none << QByteArray("AT$PROFILE1?") << "PROFILE1: x1";
        QTest::newRow("ASSV030 port with too few fields")
            << "assv030" << QByteArray("PORT1") << QByteArray("9600,8") << none << QByteArray("AT$PORT1?") << "PORT1: 9600,8";
        QTest::newRow("ASSV030 port without its prefix")
            << "assv030" << QByteArray() << QByteArray() << QList<QByteArray>{"9600,8,N,1"} << QByteArray("AT$PORT1?") << "9600,8,N,1";
        QTest::newRow("ASSV030 SIM PIN state unknown")
            << "assv030" << QByteArray() << QByteArray() << QList<QByteArray>{"SIMPIN: 2: UNKNOWN"} << QByteArray("AT$SIMPIN?")
            << "SIMPIN: 2: UNKNOWN";
    }
    // Shows that the other tests can rely on SetValue and SetRawAnswer to feed malformed answers
    // to the program.
    void testValues_reachTheLink()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QList<QByteArray>, rawLines);
        QFETCH(QByteArray, query);
        QFETCH(QString, answer);
        TRig rig(model);
        QVERIFY(rig.Model);
        // An empty key or an empty list means that this way in is not used by the row.
        if (!key.isEmpty())
            rig.Model->SetValue(key, value);
        // The raw lines are tied to the very query asked at the end, so both must be the same
        // text.
        if (!rawLines.isEmpty())
            rig.Model->SetRawAnswer(query, rawLines);
        QVERIFY(rig.Link.OpenPort());
        // No AT$SAVE is sent, unlike for a setting made by command, which is lost here without
        // one.
        rig.Model->PowerCycle();
        QCOMPARE(rig.Ask(query), answer);
    }
};

// The tests need no windows, so the variant without a GUI application is enough. The moc output is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSimXb64Assv030)
#include "tst_sim_xb64_assv030.moc"
