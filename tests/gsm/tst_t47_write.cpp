// The GSM modem write: the format check, the command list for each state
// of the modem, the line changes that follow the modem, and its failures.

#include "devices/gsm/gsm_settings_model.h"
#include "gsm/modem_rig.h"

#include <QTest>

using namespace sim;
using TVariant = TSimGsmModem::TVariant;

namespace {
const QString kWriteDone = QString::fromUtf8(LinkStatus::WriteDone);
// The status is the same whether the modem lacks the format or the port cannot take it. The tests
// tell the two apart by LinesTried(), which stays empty in the first case.
const QString kRefused = QStringLiteral("Выявлены недопустимые настройки");
// Where the modem's own IMEI goes in an expected command; the test puts it in.
const QByteArray kImei = "<IMEI>";

// From factory defaults to the built-in profile, as sent after "AT+CGSN".
QList<QByteArray> FullReconfiguration(const QByteArray &imei)
{
    // Gives 38 commands: the factory reset, ten cleared slots and 27 more. The cleared slots are
    // saved with AT&W before AT$RESET restarts the modem, and slots 1 and 2 are filled again
    // later. The line format is not part of the list, as each test row adds its own.
    QList<QByteArray> commands{"AT&F"};
    for (int slot = 1; slot <= 10; ++slot)
        commands << "AT$FRIEND=" + QByteArray::number(slot) + ",0,\"0.0.0.0\"";
    commands << "AT&W" << "AT$RESET" << "AT%CGAATT=0,0" << "AT%CGPPP=0" << "AT$AREG=2"
             << "AT+CGDCONT=1,\"IP\",\"ORTAN.DV\"" << "AT$HOSTIF=2" << "AT$PADDST=\"0.0.0.0\",0"
             << "AT$PADSRC=6502" << "AT$PADBLK=512" << "AT$PADTO=3"
             << "AT$FRIEND=1,1,\"000.000.000.000\"" << "AT$FRIEND=2,1,\"000.000.000.000\""
             << "AT$WAKEUP=2,5" << "AT$ACKTM=8,15,0" << "AT$MDMID=\"" + imei + "\"" << "AT$PADCMD=0"
             << "AT$ACTIVE=0" << "AT$CONNTO=60" << "AT$IDLETO=60" << "AT$NETMON=5,2,10,1"
             << "AT$STOATEV=1,AT$RESET" << "AT$EVTIM1=45000" << "AT$EVENT=5,1,12,1,1"
             << "AT$EVENT=5,3,44,1,0" << "AT$EVENT=6,1,11,1,1" << "AT$EVENT=6,3,41,1,6";
    return commands;
}

// Sixteen commands that only the T47 gets. They go between the format commands and the last AT&W,
// so that the same save covers them.
const QList<QByteArray> kT47Events = {
    "AT$IOCFG=00000000",    "AT$IOGPA=00000000",    "AT$EVENT=90,1,9,1,1", "AT$EVENT=90,3,16,0,0",
    "AT$EVENT=91,1,9,5,5",  "AT$EVENT=91,3,16,0,0", "AT$EVENT=92,1,9,2,2", "AT$EVENT=92,3,32,1,0",
    "AT$EVENT=93,1,9,0,0",  "AT$EVENT=93,3,32,8,1", "AT$EVENT=94,1,9,3,4", "AT$EVENT=94,3,32,8,0",
    "AT$EVENT=95,1,11,1,1", "AT$EVENT=95,3,18,0,0", "AT$EVENT=96,1,11,0,0", "AT$EVENT=96,3,10,0,0",
};

// One row of the command list test. The defaults describe an Enfora at 115200 8N1 that already
// holds the built-in profile, and a row changes only what differs. Variant is the modem being
// simulated and Kind the device chosen in the program. Input has a DeviceKind of its own, so a T47
// row must set all three.
struct TWriteCase
{
    TVariant Variant = TVariant::Enfora;
    int Kind = dkEnfora1318;
    TSimLineSettings ModemLine{115200, 8, 'N', 1};
    bool Autobaud = false;
    TSimGsmModem::TNetwork ModemNetwork = TSimGsmModem::TNetwork::OrtanDefaults();
    TWriteInputT47 Input;
};

TWriteInputT47 Input(int state, const TLineCodes &read, const TLineCodes &chosen)
{
    // Of the read settings only the line format is filled in, and DeviceKind keeps its default. A
    // test for the T47 sets DeviceKind afterwards.
    TWriteInputT47 input;
    input.State = state;
    read.StoreIn(input.Read);
    input.Chosen = chosen;
    input.Network = OrtanNetwork();
    return input;
}

// Runs a writer to its end. A modem that was not configured is restarted
// by the user meanwhile: it is restarted until the writer has its banner.
void Write(TModemRig &rig, const TWriteInputT47 &input)
{
    auto writer = RunWatchedWorker<TWriteConfT47Thread>(rig.Display, rig.Link, rig.Frame, input);
    // Only in this state does the writer wait for a restart. In the others it starts talking to
    // the modem by itself.
    if (input.State == msNotConfigured) {
        const QString waiting = QStringLiteral("Ожидание соединения с устройством...");
        // The first restart waits until the writer says it is listening, as a banner sent earlier
        // could be missed. A writer that refuses its input never shows this status, so its end is
        // accepted as well.
        QVERIFY(WaitUntil([&] { return rig.HasStatus(waiting) || writer->isFinished(); }, 10000));
        const QString writing = QStringLiteral("Запись настроек...");
        // One restart may not be enough for the writer to catch the banner, so the modem is
        // restarted about every 200 ms until the writing status appears. The check for a finished
        // writer keeps the loop from running on after a refusal or a failure.
        while (!writer->isFinished() && !rig.HasStatus(writing)) {
            rig.Device.Restart();
            WaitUntil([&] { return writer->isFinished() || rig.HasStatus(writing); }, 200);
        }
    }
    // A failed QVERIFY here returns from this helper only. The test is marked as failed, but its
    // remaining checks still run.
    QVERIFY(writer.Finish());
}

using TProgress = QList<QPair<int, int>>;
} // namespace

// QTest::addColumn and QFETCH need the types known to the meta-type system. The macro specialises
// a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TWriteCase)
Q_DECLARE_METATYPE(TLineCodes)

class TestT47Write : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { BuildTestCatalogue(); }

    void write_commandsFollowTheModemState_data()
    {
        QTest::addColumn<TWriteCase>("write");
        QTest::addColumn<QList<QByteArray>>("commands");
        QTest::addColumn<TProgress>("progress");
        QTest::addColumn<int>("steps");

        const TLineCodes line9600 = Codes(9600, 8, 'N', 1);
        TWriteCase configured;
        configured.ModemLine = {9600, 8, 'N', 1};
        // The network is already the built-in one, so nothing but the format is sent. AT+ICF=3,1
        // stands for 8N1 and goes out although only the speed changes.
        configured.Input = Input(msDefaultNetwork, line9600, Codes(19200, 8, 'N', 1));
        // Six commands and six steps. The progress jumps from 0 to 31, while the rows that
        // reconfigure the modem also stop at 2.
        QTest::newRow("configured: format and save only")
            << configured
            << QList<QByteArray>{"AT+CGSN", "AT+IPR=19200", "AT+ICF=3,1", "AT+IFC=0,0", "AT&W", "AT$RESET"}
            << TProgress{{0, 0}, {53, 0}, {53, 31}, {53, 50}, {53, 51}, {1, 1}} << 6;

        // Read at 19200 8N2: the factory reset takes the modem to 115200
        // 8N1, and the format change starts from there.
        TWriteCase other;
        other.ModemLine = {19200, 8, 'N', 2};
        other.ModemNetwork = TSimGsmModem::TNetwork::Factory();
        other.Input = Input(msOtherNetwork, Codes(19200, 8, 'N', 2), Codes(9600, 7, 'E', 1));
        // 1 + 38 + 5 = 44 commands, but only 34 steps: ten fewer, the number of the AT$FRIEND
        // slots cleared at the start.
        QTest::newRow("other network: full reconfiguration, seven bits even")
            << other
            << (QList<QByteArray>{"AT+CGSN"} + FullReconfiguration(kImei)
                + QList<QByteArray>{"AT+IPR=9600", "AT+ICF=5,1", "AT+IFC=0,0", "AT&W", "AT$RESET"})
            << TProgress{{0, 0}, {53, 0}, {53, 2}, {53, 31}, {53, 50}, {53, 51}, {1, 1}} << 34;

        TWriteCase fresh;
        fresh.Variant = TVariant::T47;
        fresh.Kind = dkT47;
        // With autobaud on, this modem stands for one that was never given a fixed speed, and
        // Write() restarts it until the writer has its banner.
        fresh.Autobaud = true;
        fresh.ModemNetwork = TSimGsmModem::TNetwork::Factory();
        fresh.Input = Input(msNotConfigured, Codes(115200, 8, 'N', 1), Codes(2400, 8, 'O', 1));
        // The chosen kind has to match the modem that answers, or the write would end after
        // AT+CGSN.
        fresh.Input.DeviceKind = dkT47;
        // 1 + 38 + 3 + 16 + 2 = 60 commands, again with ten steps fewer. The second {0, 0} in the
        // progress appears only in this row, the one that waits for a restart.
        QTest::newRow("not configured T47: banner, reconfiguration, its events")
            << fresh
            << (QList<QByteArray>{"AT+CGSN"} + FullReconfiguration(kImei)
                + QList<QByteArray>{"AT+IPR=2400", "AT+ICF=2,0", "AT+IFC=0,0"} + kT47Events
                + QList<QByteArray>{"AT&W", "AT$RESET"})
            << TProgress{{0, 0}, {0, 0}, {53, 0}, {53, 2}, {53, 31}, {53, 50}, {53, 51}, {1, 1}} << 50;
    }
    void write_commandsFollowTheModemState()
    {
        QFETCH(TWriteCase, write);
        QFETCH(QList<QByteArray>, commands);
        QFETCH(TProgress, progress);
        QFETCH(int, steps);
        // Shortened as far as the slowest command at the slowest line
        // still fits its time-out.
        TScopedTimeScale scale(0.05);

        // The faithful line is needed for the 7E1 row: on the default line the port refuses seven
        // data bits and the write would send nothing.
        TModemRig rig(write.Variant, write.ModemLine, write.Kind, TModemLine::Faithful);
        rig.Model->SetAutobaud(write.Autobaud);
        rig.Model->SetNetwork(write.ModemNetwork);
        Write(rig, write.Input);

        QCOMPARE(rig.Display.LastStatus(), kWriteDone);
        // The serial number is known only once the rig exists, so the rows carry a placeholder. Of
        // the expected commands only AT$MDMID contains it.
        for (QByteArray &command : commands)
            command.replace(kImei, rig.Model->SerialNumber());
        QCOMPARE(rig.Device.Commands(), commands);
        QCOMPARE(rig.Display.Progress, progress);
        QCOMPARE(rig.Display.Steps, steps);
        // The modem runs the chosen format and the program followed it.
        const TLineCodes chosen = write.Input.Chosen;
        // If the program had missed the last change, the line it set last would differ from the
        // format the modem now runs.
        QCOMPARE(LineText(rig.Model->Format()), rig.LinesSet().last());
        QCOMPARE(Codes(rig.Model->Format().Baud, rig.Model->Format().Bits, rig.Model->Format().Parity,
                       rig.Model->Format().StopBits),
                 chosen);
        // The first row started with this network and must not lose it. The other two started from
        // the factory one and must have got it from the write.
        QVERIFY(rig.Model->Network() == TSimGsmModem::TNetwork::OrtanDefaults());
        QCOMPARE(rig.Frame.Calls, (QStringList{QStringLiteral("ReadProgress"), QStringLiteral("WriteDone(1)")}));
        QVERIFY(rig.Frame.Writes.last().Ok);
        // What the frame then holds as the modem's.
        const TReadSettingsT47 written = WrittenSettingsT47(write.Input);
        QCOMPARE(TLineCodes::Of(written), chosen);
        QCOMPARE(written.Apn, QStringLiteral("ORTAN.DV"));
        QCOMPARE(written.PppAuth, QStringLiteral("0"));
        // The dialog belongs to the wait for a restart, so only the row that waited closes it.
        QCOMPARE(rig.Display.DialogCloses, write.Input.State == msNotConfigured ? 1 : 0);
        QVERIFY(!rig.Link.IsPortOpen());
    }

    // The line the read found, the chosen one tried and left at once (the
    // port must take it before the modem is told to change), the factory
    // line after the reset, the chosen speed, then the chosen format.
    void write_factoryResetStartsTheFormatFromTheFactoryLine()
    {
        TScopedTimeScale scale(0.05);
        TModemRig rig(TVariant::Enfora, {19200, 8, 'N', 2}, dkEnfora1318, TModemLine::Faithful);
        Write(rig, Input(msOtherNetwork, Codes(19200, 8, 'N', 2), Codes(9600, 7, 'E', 1)));
        QCOMPARE(rig.Display.LastStatus(), kWriteDone);
        // The speed and the format change one after the other. After AT+IPR=9600 the modem is at
        // 9600 8N1, and only AT+ICF=5,1 takes it to 7E1. The program has to follow each step, or
        // the next command would go out on a line the modem has left.
        QCOMPARE(rig.LinesSet(),
                 (QStringList{"19200 8N2", "9600 7E1", "19200 8N2", "115200 8N1", "9600 8N1", "9600 7E1"}));
    }

    // A chosen format the port cannot be set to is refused before the modem
    // hears of it: the program could not follow the modem there. A pty
    // takes no 7 data bits.
    void write_refusesAFormatThePortCannotTake()
    {
        TScopedTimeScale scale(0.05);
        TModemRig rig(TVariant::Enfora, {9600, 8, 'N', 1}, dkEnfora1318);
        Write(rig, Input(msDefaultNetwork, Codes(9600, 8, 'N', 1), Codes(9600, 7, 'E', 1)));
        QCOMPARE(rig.Display.LastStatus(), kRefused);
        QVERIFY(rig.Device.Commands().isEmpty());
        // LinesTried() also holds the attempt that failed: 9600 7E1 is refused by the port, and
        // the port is put back to the line the modem is still on.
        QCOMPARE(rig.LinesTried(), (QStringList{"9600 8N1", "9600 7E1", "9600 8N1"}));
        QCOMPARE(rig.Frame.Writes.last().Ok, false);
        QCOMPARE(LineText(rig.Model->Format()), QStringLiteral("9600 8N1"));
    }

    void write_refusesAFormatTheModemLacks_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<TLineCodes>("chosen");
        QTest::addColumn<int>("dialogCloses");
        QTest::newRow("8 bits, 2 stop bits, odd") << int(msOtherNetwork) << Codes(9600, 8, 'O', 2) << 0;
        // The refusal must also close the dialog that asks for the restart, hence one close here
        // and none in the other rows.
        QTest::newRow("refused while the modem restarts") << int(msNotConfigured) << Codes(9600, 8, 'E', 2) << 1;
        // The codes stand in the order speed, bits, parity, stop bits, and -1 means that nothing
        // is chosen.
        QTest::newRow("no speed chosen") << int(msDefaultNetwork) << TLineCodes{-1, 1, 0, 0} << 0;
        QTest::newRow("no parity chosen") << int(msDefaultNetwork) << TLineCodes{5, 1, -1, 0} << 0;
    }
    void write_refusesAFormatTheModemLacks()
    {
        QFETCH(int, state);
        QFETCH(TLineCodes, chosen);
        QFETCH(int, dialogCloses);
        TModemRig rig(TVariant::Enfora, {115200, 8, 'N', 1}, dkEnfora1318);
        // For the row that is not configured, Write() relies on the writer ending by itself: no
        // writing status ever comes.
        Write(rig, Input(state, Codes(115200, 8, 'N', 1), chosen));
        QCOMPARE(rig.Display.LastStatus(), kRefused);
        QVERIFY(rig.Device.Commands().isEmpty());
        // The format is checked before the port is touched. A format that only the port refuses
        // would leave its attempts here.
        QVERIFY(rig.LinesTried().isEmpty());
        QCOMPARE(rig.Display.DialogCloses, dialogCloses);
        // Without a ReadProgress first, as the write never got as far as talking to the modem.
        QCOMPARE(rig.Frame.Calls, QStringList{QStringLiteral("WriteDone(0)")});
        QCOMPARE(rig.Frame.Writes.last().Ok, false);
        QCOMPARE(rig.Frame.Writes.last().Status, kRefused);
    }

    void write_withoutAReadFormatSendsNothing()
    {
        TModemRig rig(TVariant::Enfora, {115200, 8, 'N', 1}, dkEnfora1318);
        // The chosen format is a good one, but empty read codes give no line on which to reach the
        // modem, so the write is refused all the same.
        Write(rig, Input(msNotConfigured, TLineCodes(), Codes(9600, 8, 'N', 1)));
        QCOMPARE(rig.Display.LastStatus(), kRefused);
        QVERIFY(rig.Device.Commands().isEmpty());
    }

    void write_refusesTheT47WhenTheEnforaIsChosen()
    {
        TScopedTimeScale scale(0.02);
        // The simulated modem is a T47 while the rig and the input are left at the Enfora.
        TModemRig rig(TVariant::T47, {115200, 8, 'N', 1}, dkEnfora1318);
        Write(rig, Input(msOtherNetwork, Codes(115200, 8, 'N', 1), Codes(115200, 8, 'N', 1)));
        QCOMPARE(rig.Display.LastStatus(),
                 QStringLiteral("Ошибка записи настроек: подключенное устройство не соответсвует выбранному"));
        // The mismatch is noticed right after the first command, before AT&F. In this state the
        // write would otherwise go on to reset the modem to factory defaults and clear its slots.
        QCOMPARE(rig.Device.Commands(), QList<QByteArray>{"AT+CGSN"});
        QCOMPARE(rig.Frame.Calls, QStringList{QStringLiteral("WriteDone(0)")});
        QCOMPARE(rig.Frame.Writes.last().Ok, false);
    }

    // The IMEI goes back into AT$MDMID="...": one that would end the value
    // there and chain commands of its own (or that a terminal would act on)
    // is not used; the status names it visibly and nothing more is sent.
    void write_hostileImei_isWrittenNowhere_data()
    {
        QTest::addColumn<QByteArray>("imei");
        QTest::addColumn<QString>("shown");
        // This is the constant from sim::Hostile, not the placeholder kImei above. Its characters
        // are all printable, so the status shows it unchanged.
        QTest::newRow("commands of its own") << sim::Hostile::kImei
                                             << QStringLiteral("01152600\";$SAVE;AT+CFUN=0;\"");
        // The control characters 0x1B and 0x07 are shown as \x1B and \x07, and the printable ones
        // between them stay as they are.
        QTest::newRow("escape sequences") << QByteArray("0116\x1b]0;owned\x07") << QStringLiteral("0116\\x1B]0;owned\\x07");
    }
    void write_hostileImei_isWrittenNowhere()
    {
        QFETCH(QByteArray, imei);
        QFETCH(QString, shown);
        TScopedTimeScale scale(0.02);
        TModemRig rig(TVariant::T47, {115200, 8, 'N', 1}, dkT47);
        rig.Model->SetImei(imei);
        // The state asks for the full reconfiguration, so AT$MDMID would be sent if the IMEI were
        // accepted.
        TWriteInputT47 input = Input(msOtherNetwork, Codes(115200, 8, 'N', 1), Codes(115200, 8, 'N', 1));
        input.DeviceKind = dkT47;
        Write(rig, input);
        QCOMPARE(rig.Display.LastStatus(), QStringLiteral("Недопустимый IMEI модема: ") + shown);
        QCOMPARE(rig.Device.Commands(), QList<QByteArray>{"AT+CGSN"});
        QCOMPARE(rig.Frame.Writes.last().Ok, false);
        // The refused IMEI does not reach the frame's serial number field either.
        QVERIFY(rig.Frame.SerialText.isEmpty());
    }

    // The default profile goes into the commands between double quotes: a
    // value with a quote or a ";" would end it, and the write sends nothing.
    void write_profileThatWouldEndItsCommands_sendsNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("allowed");
        const QString quoted = QStringLiteral("без «;», «\"» и управляющих символов");
        QTest::newRow("APN with a quote") << "APN" << "ORTAN.DV\";AT&F;\"" << "ORTAN.DV\";AT&F;\""
                                          << QStringLiteral("значение ") + quoted;
        QTest::newRow("server with a quote") << "Server1" << "10.0.0.1\",0" << "10.0.0.1\",0"
                                             << QStringLiteral("значение ") + quoted;
        // The status names the field but masks its value, because a refused password is still a
        // password.
        QTest::newRow("password with a quote, not shown") << "Password" << "p\"w" << "***"
                                                          << QStringLiteral("значение ") + quoted;
        // The port is held to a looser rule than the rows above: its text forbids ";" and control
        // characters but does not name the quote.
        QTest::newRow("TCP port chaining a command") << "TcpPort" << "6502;AT&F" << "6502;AT&F"
                                                     << QStringLiteral("значение без «;» и управляющих символов");
    }
    void write_profileThatWouldEndItsCommands_sendsNothing()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(QString, allowed);
        TModemRig rig(TVariant::Enfora, {115200, 8, 'N', 1}, dkEnfora1318);
        TWriteInputT47 input = Input(msOtherNetwork, Codes(115200, 8, 'N', 1), Codes(115200, 8, 'N', 1));
        // Starts from a profile other than the built-in one, with login and password filled in.
        // Each row then replaces just one field.
        input.Network = CustomNetwork();
        input.Network.Login = QStringLiteral("gdata");
        input.Network.Password = QStringLiteral("gdata");
        // The last branch takes any other key, so a row for a new field needs a branch of its own,
        // or its value would end up in TcpPort. The key is also the name the status shows.
        QString *field = key == QLatin1String("APN")        ? &input.Network.Apn
                         : key == QLatin1String("Server1")  ? &input.Network.Server1
                         : key == QLatin1String("Password") ? &input.Network.Password
                                                            : &input.Network.TcpPort;
        *field = value;
        Write(rig, input);
        // The three values go in with a single arg() call, which does not look for place markers
        // inside the inserted text.
        QCOMPARE(rig.Display.LastStatus(), QStringLiteral("Профиль сети по умолчанию не может быть записан: %1: %2 "
                                                          "недопустимо, допустимо %3")
                                               .arg(key, shown, allowed));
        // Not even AT+CGSN is sent: the profile is checked before the modem is spoken to.
        QVERIFY(rig.Device.Commands().isEmpty());
        QCOMPARE(rig.Frame.Writes.last().Ok, false);
    }

    void write_refusedFormatCommandDoesNotStopTheWrite()
    {
        TScopedTimeScale scale(0.02);
        TModemRig rig(TVariant::Enfora, {9600, 8, 'N', 1}, dkEnfora1318);
        // A refused AT+ICF is passed over and the write goes on to save. Here the modem already
        // runs 8N1, so the refusal leaves it on the chosen format.
        rig.Device.SetErrorOn("AT+ICF=3,1");
        Write(rig, Input(msDefaultNetwork, Codes(9600, 8, 'N', 1), Codes(9600, 8, 'N', 1)));
        QCOMPARE(rig.Display.LastStatus(), kWriteDone);
        QVERIFY(rig.Device.Commands().contains("AT&W"));
    }

    void write_failedCommandStopsBeforeSaving()
    {
        TScopedTimeScale scale(0.02);
        TModemRig rig(TVariant::Enfora, {9600, 8, 'N', 1}, dkEnfora1318);
        // Unlike AT+ICF, this command must succeed. It comes before AT&W, so a failure here leaves
        // the new format unsaved.
        rig.Device.SetErrorOn("AT+IFC=0,0");
        Write(rig, Input(msDefaultNetwork, Codes(9600, 8, 'N', 1), Codes(9600, 8, 'N', 1)));
        QCOMPARE(rig.Display.LastStatus(),
                 QStringLiteral("При записи настроек произошла ошибка, команда: AT+IFC=0,0"));
        QVERIFY(!rig.Device.Commands().contains("AT&W"));
        QCOMPARE(rig.Frame.Writes.last().Ok, false);
        // The frame is told the same text as the display shows.
        QCOMPARE(rig.Frame.Writes.last().Status, rig.Display.LastStatus());
        QVERIFY(!rig.Link.IsPortOpen());
    }

    // A profile with login and password sends them, but a failure shows the
    // command without them.
    void write_passwordNeverShown()
    {
        TScopedTimeScale scale(0.02);
        TModemRig rig(TVariant::Enfora, {9600, 8, 'N', 1}, dkEnfora1318);
        // The fault is tied to the exact command, login and password included, so the failure
        // below also proves that they were sent as given.
        rig.Device.SetErrorOn("AT%CGPCO=1,\"gdata,Secr3t\",1");
        // A modem whose network is already set up otherwise gets only the format commands. With a
        // login in the profile, AT%CGPCO is sent in this state too.
        TWriteInputT47 input = Input(msDefaultNetwork, Codes(9600, 8, 'N', 1), Codes(9600, 8, 'N', 1));
        input.Network.Login = QStringLiteral("gdata");
        input.Network.Password = QStringLiteral("Secr3t");
        Write(rig, input);
        QCOMPARE(rig.Display.LastStatus(),
                 QStringLiteral("При записи настроек произошла ошибка, команда: AT%CGPCO=***"));
        // The earlier statuses are searched as well, since the password could have appeared in one
        // that was later replaced.
        for (const QString &status : rig.Display.Statuses)
            QVERIFY2(!status.contains(QStringLiteral("Secr3t")), qPrintable(status));
        QCOMPARE(rig.Frame.Writes.last().Status, rig.Display.LastStatus());
    }

    // What the frame holds of the device after a write: what the write sent
    // once it went through (the modem's network set up as well), the read
    // otherwise, whatever the choices show meanwhile.
    void model_holdsWhatASuccessfulWriteSent_data()
    {
        QTest::addColumn<bool>("firmware");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("modem written") << false << true;
        QTest::newRow("modem write failed") << false << false;
        QTest::newRow("adapter written") << true << true;
        QTest::newRow("adapter write failed") << true << false;
    }
    void model_holdsWhatASuccessfulWriteSent()
    {
        QFETCH(bool, firmware);
        QFETCH(bool, succeeded);
        TReadSettingsT47 read = EmptyReadSettingsT47;
        // What was read differs from what will be chosen in both format and APN, so the checks at
        // the end can tell which of the two the model holds.
        Codes(19200, 8, 'N', 2).StoreIn(read);
        read.Apn = QStringLiteral("old.apn");
        TSettingsModelT47 model(msOtherNetwork, read, 10);
        TMeterPortValues port = model.Port();
        const TLineCodes chosen = Codes(9600, 7, 'E', 1);
        // The indexes of the port choices and the line codes share one numbering, so the codes are
        // copied without conversion.
        port.SpeedIndex = chosen.Speed;
        port.BitsIndex = chosen.Bits;
        port.ParityIndex = chosen.Parity;
        port.StopIndex = chosen.Stop;
        model.ChooseLine(port);

        // More than a check: asking for the input is also what tells the model what is being
        // written. WriteSucceeded() takes no arguments, so one of these calls has to come before
        // it.
        if (firmware)
            QCOMPARE(model.FirmwareWriteInput(), chosen);
        else
            QCOMPARE(model.WriteInput(dkEnfora1318, OrtanNetwork()).Chosen, chosen);
        // The choices change after the write began; what it sent stays.
        port.SpeedIndex = SpeedToCode(300);
        model.ChooseLine(port);
        // There is no call for a failure: without this one the model keeps what was read.
        if (succeeded)
            model.WriteSucceeded();

        // The state becomes msDefaultNetwork after an adapter write as well, not just after a
        // modem write.
        QCOMPARE(model.State(), succeeded ? int(msDefaultNetwork) : int(msOtherNetwork));
        QCOMPARE(TLineCodes::Of(model.Read()), succeeded ? chosen : Codes(19200, 8, 'N', 2));
        // Only the modem write carries a network. After an adapter write the format is the chosen
        // one, but the APN is still "old.apn".
        QCOMPARE(model.Read().Apn, succeeded && !firmware ? QStringLiteral("ORTAN.DV") : QStringLiteral("old.apn"));
    }

    void write_modemThatNeverRestartsIsGivenUp()
    {
        TScopedTimeScale scale(0.02);
        TModemRig rig(TVariant::Enfora, {115200, 8, 'N', 1}, dkEnfora1318);
        // Started directly and not through Write(), which would restart the modem and so give the
        // writer the banner it must miss here.
        auto writer = RunWatchedWorker<TWriteConfT47Thread>(
            rig.Display, rig.Link, rig.Frame, Input(msNotConfigured, Codes(115200, 8, 'N', 1), Codes(9600, 8, 'N', 1)));
        QVERIFY(writer.Finish());
        QCOMPARE(rig.Display.LastStatus(), QStringLiteral("Не удалось подключиться к модему"));
        // The writer closes the dialog itself when it gives up, with no answer from the user.
        QCOMPARE(rig.Display.DialogCloses, 1);
        QVERIFY(rig.Device.Commands().isEmpty());
        QVERIFY(!rig.Link.IsPortOpen());
    }
};

// As the test class is defined in this source file, its moc output is included after it.
QTEST_MAIN(TestT47Write)
#include "tst_t47_write.moc"
