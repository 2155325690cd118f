// The GSM modem and ASSV030 firmware simulators, talked to through the
// program's own serial link as the workers will talk to them.

#include "link/serial_link.h"
#include "sim_assv030_fw.h"
#include "sim_gsm_modem.h"
#include "support/simulated_link.h"

#include <QTest>

#include <thread>

using namespace sim;

namespace {
// Lets a data row expect silence in the same column as an answer text.
const QString kSilent = QStringLiteral("(silent)");

// The answer line; for a failed exchange what came back ("ERROR"), or
// kSilent for nothing. Answers come at once, so a short time-out only
// shortens the silent cases.
QString Ask(TSerialLink &link, const QString &command, int lineIndex = 1)
{
    QString answer;
    if (link.SendAT(command, lineIndex, 500, answer))
        return answer;
    // Blanks and line ends alone count as silence.
    answer = answer.trimmed();
    return answer.isEmpty() ? kSilent : answer;
}

// Opens the link at 115200 baud 8N1, where both devices start.
bool Open(TSerialLink &link)
{
    if (!link.OpenPort())
        return false;
    // Only opening the port decides the result; tests that need another line configure it again
    // afterwards.
    link.ConfigurePort(115200, 8, 1, 'N');
    return true;
}

// Gives the form the data rows use, such as "9600 8N1", with "auto" in place of the speed while
// the modem detects it, as in "auto 8N1".
QString FormatText(const TSimGsmModem &modem)
{
    const TSimLineSettings format = modem.Format();
    return QStringLiteral("%1 %2%3%4")
        .arg(modem.Autobaud() ? QStringLiteral("auto") : QString::number(format.Baud))
        .arg(format.Bits)
        .arg(QLatin1Char(format.Parity))
        .arg(format.StopBits);
}

// Owns a modem and the program's link to it; a test builds its own, so nothing set in one row
// reaches the next.
struct TModemFixture : TSimulatedLink<TSimGsmModem>
{
    explicit TModemFixture(TSimGsmModem::TVariant variant = TSimGsmModem::TVariant::T47)
        : TSimulatedLink(std::make_shared<TSimGsmModem>(variant))
    {
    }
};

struct TFirmwareFixture : TSimulatedLink<TSimAssv030Fw>
{
    TFirmwareFixture() : TSimulatedLink(std::make_shared<TSimAssv030Fw>()) {}
};

// The network part of the AT$VZLREAD answer with its factory values. It ends in a comma because
// the rows append the line settings to it; the row that changes the apn has to spell out the whole
// answer.
const QByteArray kFirmwareRead =
    "apn=ORTAN.DV,login=gdata,password=gdata,server1=010.000.000.001,";
} // namespace

// Qt Test runs a slot that has a _data twin once for each row of it. The tests prepare the device
// through f.Model, talk to it through f.Link as the program does, and use f.Device for what
// reached the device or to restart it.
class TestSimGsm : public QObject
{
    Q_OBJECT

private slots:
    void modem_answersOnlyOnItsOwnLine_data()
    {
        QTest::addColumn<int>("modemBaud"); // 0: automatic speed
        QTest::addColumn<int>("modemStop");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("stop");
        // The column type must match what the rows stream in and what QFETCH names: 'N' is a char,
        // so a QString column would fail here.
        QTest::addColumn<char>("parity");
        QTest::addColumn<QString>("expected");

        QTest::newRow("its own line") << 9600 << 1 << 9600 << 8 << 1 << 'N' << "+IPR: 9600";
        QTest::newRow("wrong baud rate") << 9600 << 1 << 19200 << 8 << 1 << 'N' << kSilent;
        // On this line a different stop bit count alone means silence, while ReceiveAsUart, which
        // checks the first stop bit only, would let the query through.
        QTest::newRow("wrong stop bits") << 9600 << 1 << 9600 << 8 << 2 << 'N' << kSilent;
        QTest::newRow("two stop bits") << 57600 << 2 << 57600 << 8 << 2 << 'N' << "+IPR: 57600";
        // A pty does not carry data bits and parity, so these cannot differ.
        QTest::newRow("data bits and parity unseen") << 9600 << 1 << 9600 << 7 << 1 << 'E' << "+IPR: 9600";
        // The modem hears the query at 300 baud but still reports 0, its setting, not the speed it
        // detected.
        QTest::newRow("automatic speed hears all") << 0 << 1 << 300 << 7 << 2 << 'O' << "+IPR: 0";
    }
    void modem_answersOnlyOnItsOwnLine()
    {
        QFETCH(int, modemBaud);
        QFETCH(int, modemStop);
        QFETCH(int, baud);
        QFETCH(int, bits);
        QFETCH(int, stop);
        QFETCH(char, parity);
        QFETCH(QString, expected);

        TModemFixture f;
        // A row's 0 only marks automatic speed and is no speed itself, so the format gets 115200
        // in its place and SetAutobaud carries the mark.
        f.Model->SetFormat({modemBaud == 0 ? 115200 : modemBaud, 8, 'N', modemStop});
        f.Model->SetAutobaud(modemBaud == 0);
        QVERIFY(f.Link.OpenPort());
        f.Link.ConfigurePort(baud, bits, stop, parity);
        QCOMPARE(Ask(f.Link, QStringLiteral("AT+IPR?")), expected);
        // Holds for the silent rows too: the query did reach the device, so the silence is the
        // modem's doing and not a lost command. A single entry also shows that the link did not
        // repeat it.
        QCOMPARE(f.Device.Commands(), QList<QByteArray>{"AT+IPR?"});
    }

    void modem_formatChangesAfterTheOk_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("oldLine"); // "AT" on 115200 baud, 1 stop bit afterwards

        QTest::newRow("speed") << "AT+IPR=9600" << "OK" << "9600 8N1" << kSilent;
        // Automatic speed still hears the old line, so unlike the row above this one expects no
        // silence.
        QTest::newRow("automatic speed") << "AT+IPR=0" << "OK" << "auto 8N1" << "OK";
        // A refused command must leave the format as it was, which is why the old line still
        // answers.
        QTest::newRow("unknown speed") << "AT+IPR=14400" << "ERROR" << "115200 8N1" << "OK";
        QTest::newRow("two stop bits") << "AT+ICF=1,1" << "OK" << "115200 8N2" << kSilent;
        // The format changes to 7E1, yet the old line still gets an answer, because this line
        // shows the modem neither data bits nor parity. The row for 8 bits odd parity relies on
        // the same.
        QTest::newRow("7 bits even parity") << "AT+ICF=5,1" << "OK" << "115200 7E1" << "OK";
        QTest::newRow("8 bits odd parity") << "AT+ICF=2,0" << "OK" << "115200 8O1" << "OK";
        // Format 2 has parity, so leaving out the second number is an error, not a default.
        QTest::newRow("parity format without parity") << "AT+ICF=2" << "ERROR" << "115200 8N1" << "OK";
        QTest::newRow("format 7") << "AT+ICF=7,1" << "ERROR" << "115200 8N1" << "OK";
    }
    void modem_formatChangesAfterTheOk()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(QString, format);
        QFETCH(QString, oldLine);

        TModemFixture f;
        QVERIFY(Open(f.Link));
        // The answer has to come back on the old line: a modem that switched before sending its
        // "OK" would look silent here in the speed row.
        QCOMPARE(Ask(f.Link, command), answer);
        QCOMPARE(FormatText(*f.Model), format);
        QCOMPARE(Ask(f.Link, QStringLiteral("AT")), oldLine);

        // Following the modem to its new line brings it back.
        const TSimLineSettings now = f.Model->Format();
        // After a refused command this sets 115200 8N1 again, so the last check holds for those
        // rows as well.
        f.Link.ConfigurePort(now.Baud, now.Bits, now.StopBits, now.Parity);
        QCOMPARE(Ask(f.Link, QStringLiteral("AT")), QStringLiteral("OK"));
    }

    void modem_imei_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("imei"); // empty: the model's own
        QTest::addColumn<bool>("isT47");

        QTest::newRow("T47") << "t47" << QByteArray() << true;
        QTest::newRow("Enfora") << "enfora" << QByteArray() << false;
        // What marks a T47 is the "01152600" in the IMEI, not the model's name: given
        // 011526009876543, an Enfora passes for one.
        QTest::newRow("Enfora given a T47 IMEI") << "enfora" << QByteArray("011526009876543") << true;
    }
    void modem_imei()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, imei);
        QFETCH(bool, isT47);

        // CreateModel returns the base type, so the cast gives null for a name registered to
        // another class; the check below stops the test before it is used.
        const auto modem = std::dynamic_pointer_cast<TSimGsmModem>(CreateModel(model));
        QVERIFY(modem);
        QCOMPARE(modem->Name(), model);
        if (!imei.isEmpty())
            modem->SetImei(imei);
        TSimulatedLink<TSimGsmModem> f(modem);
        QVERIFY(Open(f.Link));
        const QString answer = Ask(f.Link, QStringLiteral("AT+CGSN"));
        // The length is checked as well, so that an "ERROR" cannot pass for an IMEI in the row
        // that expects no T47.
        QCOMPARE(answer.size(), 15);
        QCOMPARE(answer.contains(QLatin1String("01152600")), isT47);
    }

    void modem_settingChangesItsQuery_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("query");
        // Which line of the query's answer to compare; a list such as AT$FRIEND? needs the line of
        // the entry the command changed.
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");

        // With no context set the answer has no +CGDCONT line, so the line asked for is the
        // closing "OK".
        QTest::newRow("APN") << R"(AT+CGDCONT=1,"IP","ORTAN.DV")" << "OK" << "AT+CGDCONT?" << 1
                             << "OK" << R"(+CGDCONT: 1,"IP","ORTAN.DV","0.0.0.0",0,0)";
        QTest::newRow("second server") << R"(AT$FRIEND=2,1,"000.000.000.000")" << "OK" << "AT$FRIEND?" << 2
                                       << R"($FRIEND: 2,0,"0.0.0.0")" << R"($FRIEND: 2,1,"000.000.000.000")";
        // There is no entry 11 to look at, so the row checks that the first one is untouched.
        QTest::newRow("friend 11") << R"(AT$FRIEND=11,1,"1.2.3.4")" << "ERROR" << "AT$FRIEND?" << 1
                                   << R"($FRIEND: 1,0,"0.0.0.0")" << R"($FRIEND: 1,0,"0.0.0.0")";
        QTest::newRow("PPP") << "AT%CGPPP=3" << "OK" << "AT%CGPPP?" << 0 << "%CGPPP: 0" << "%CGPPP: 3";
        QTest::newRow("local port") << "AT$PADSRC=6502" << "OK" << "AT$PADSRC?" << 1 << "$PADSRC: 0"
                                    << "$PADSRC: 6502";
        QTest::newRow("local port not a number") << "AT$PADSRC=x" << "ERROR" << "AT$PADSRC?" << 1
                                                 << "$PADSRC: 0" << "$PADSRC: 0";
        // Until it is first written this setting has no value to report, and its query is an
        // error.
        QTest::newRow("a setting only written") << R"(AT$PADDST="0.0.0.0",0)" << "OK" << "AT$PADDST?" << 1
                                                << "ERROR" << R"($PADDST: "0.0.0.0",0)";
        QTest::newRow("unknown command") << "AT$NOSUCH=1" << "ERROR" << "AT$NOSUCH?" << 1 << "ERROR"
                                         << "ERROR";
    }
    void modem_settingChangesItsQuery()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(QString, query);
        QFETCH(int, line);
        QFETCH(QString, before);
        QFETCH(QString, after);

        TModemFixture f;
        QVERIFY(Open(f.Link));
        // The state before is checked on the same modem, so a row cannot pass merely because the
        // value was already there.
        QCOMPARE(Ask(f.Link, query, line), before);
        QCOMPARE(Ask(f.Link, command), answer);
        QCOMPARE(Ask(f.Link, query, line), after);
    }

    void modem_storeResetAndFactory()
    {
        TModemFixture f;
        // Sets a state that differs from the factory one, so that each step below shows. It has to
        // count as stored too, since the restart brings it back.
        f.Model->SetNetwork(TSimGsmModem::TNetwork::OrtanDefaults());
        QVERIFY(Open(f.Link));

        QCOMPARE(Ask(f.Link, QStringLiteral("AT&F")), QStringLiteral("OK"));
        // AT&F acts on the working values at once, without a restart.
        QVERIFY(f.Model->Network() == TSimGsmModem::TNetwork::Factory());
        // Unsaved, the factory state lasts only until the restart.
        QCOMPARE(Ask(f.Link, QStringLiteral("AT$RESET"), 0), QStringLiteral("OK"));
        QVERIFY(f.Model->Network() == TSimGsmModem::TNetwork::OrtanDefaults());

        QCOMPARE(Ask(f.Link, QStringLiteral("AT&F")), QStringLiteral("OK"));
        // Now the factory state is stored, so the power cycle below must keep it, where the
        // earlier restart dropped it.
        QCOMPARE(Ask(f.Link, QStringLiteral("AT&W")), QStringLiteral("OK"));
        f.Model->PowerCycle();
        QVERIFY(f.Model->Network() == TSimGsmModem::TNetwork::Factory());
    }

    // Both devices report their signal through the same TSimGsmSignal, so one test body serves
    // them.
    void signalLevelsComeInOrder_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("GSM modem") << "t47";
        QTest::newRow("ASSV030 firmware") << "assv030fw";
    }
    void signalLevelsComeInOrder()
    {
        QFETCH(QString, model);
        const std::shared_ptr<TSimModel> device = CreateModel(model);
        // One of the two casts gives null in each row; the check after them makes sure the other
        // did not, as the choice of signal below would otherwise use a null pointer.
        const auto modem = std::dynamic_pointer_cast<TSimGsmModem>(device);
        const auto firmware = std::dynamic_pointer_cast<TSimAssv030Fw>(device);
        QVERIFY(modem || firmware);
        TSimGsmSignal &signal = modem ? modem->Signal() : firmware->Signal();
        // Each AT+CSQ takes the next level and the last one then stays: four queries of three
        // levels end in 31 twice.
        signal.SetLevels({5, 99, 31});
        signal.SetBitErrors(3);
        TSimulatedLink<TSimModel> f(device);
        QVERIFY(Open(f.Link));

        QStringList answers;
        for (int i = 0; i < 4; ++i)
            answers << Ask(f.Link, QStringLiteral("AT+CSQ"));
        // At level 99 the bit errors read 99 too, whatever was set; the 3 returns with the next
        // level.
        QCOMPARE(answers, (QStringList{"+CSQ: 5,3", "+CSQ: 99,99", "+CSQ: 31,3", "+CSQ: 31,3"}));
        QCOMPARE(Ask(f.Link, QStringLiteral("AT+COPS?")), QStringLiteral(R"(+COPS: 0,0,"MTS RUS")"));
        // Without an operator the answer shrinks to the mode alone.
        signal.SetOperator({});
        QCOMPARE(Ask(f.Link, QStringLiteral("AT+COPS?")), QStringLiteral("+COPS: 0"));
    }

    void firmware_bannerIdentifiesIt()
    {
        TFirmwareFixture f;
        QVERIFY(Open(f.Link));
        // Restarted while the attempt listens: its purge drops what came before.
        std::thread restart([&] {
            QThread::msleep(60);
            f.Device.Restart();
        });
        // IdentifyDevice blocks this thread while it listens, so the restart that makes the device
        // send its banner has to come from another one.
        const int type = f.Link.IdentifyDevice();
        // Joined before the comparison, because a failing QCOMPARE returns at once, and destroying
        // a thread that is still joinable ends the whole program.
        restart.join();
        QCOMPARE(type, int(dtAssv030Firmware));
    }

    void firmware_silentOffItsCommandLine()
    {
        TFirmwareFixture f;
        QVERIFY(f.Link.OpenPort());
        // 9600 is the baudrate value the firmware reports from the factory, but not the speed it
        // takes commands at, which stays 115200.
        f.Link.ConfigurePort(9600, 8, 1, 'N');
        QCOMPARE(Ask(f.Link, QStringLiteral("AT$MDMID?"), 0), kSilent);
        f.Link.ConfigurePort(115200, 8, 1, 'N');
        QCOMPARE(Ask(f.Link, QStringLiteral("AT$MDMID?"), 0), QString::fromLatin1(f.Model->SerialNumber()));
    }

    void firmware_writeThenRead_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("read");

        // The parity letter is written as E and read back as e, so the expected text differs from
        // the command.
        QTest::newRow("all four") << "AT$VZLWRITE=baudrate=19200,charsize=7,parity=E,stop=2" << "OK"
                                  << kFirmwareRead + "baudrate=19200,charsize=7,parity=e,stop=2";
        // The settings not named in the command keep their values.
        QTest::newRow("one, name in any case") << "AT$VZLWRITE=BaudRate=300" << "OK"
                                               << kFirmwareRead + "baudrate=300,charsize=8,parity=n,stop=1";
        QTest::newRow("network value") << "AT$VZLWRITE=apn=internet" << "OK"
                                       << QByteArray("apn=internet,login=gdata,password=gdata,"
                                                     "server1=010.000.000.001,baudrate=9600,charsize=8,"
                                                     "parity=n,stop=1");
        // The valid charsize comes first and must still read 8 afterwards, so the whole list has
        // to be checked before any of it is applied.
        QTest::newRow("one bad value refuses all") << "AT$VZLWRITE=charsize=7,baudrate=14400" << "ERROR"
                                                   << kFirmwareRead + "baudrate=9600,charsize=8,parity=n,stop=1";
        QTest::newRow("unknown name") << "AT$VZLWRITE=speed=9600" << "ERROR"
                                      << kFirmwareRead + "baudrate=9600,charsize=8,parity=n,stop=1";
        QTest::newRow("parity letter") << "AT$VZLWRITE=parity=x" << "ERROR"
                                       << kFirmwareRead + "baudrate=9600,charsize=8,parity=n,stop=1";
    }
    void firmware_writeThenRead()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(QByteArray, read);

        TFirmwareFixture f;
        QVERIFY(Open(f.Link));
        QCOMPARE(Ask(f.Link, command), answer);
        // Read over the unchanged link: writing baudrate=19200 does not move the command line away
        // from 115200 baud.
        QCOMPARE(Ask(f.Link, QStringLiteral("AT$VZLREAD"), 0), QString::fromLatin1(read));
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSimGsm)
#include "tst_sim_gsm.moc"
