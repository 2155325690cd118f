// The workers of the ASSV030 adapter's second firmware, which the GSM modem
// frame serves: read after a restart, port write, signal test.

#include "devices/gsm/async_assv_30_fw.h"
#include "devices/gsm/gsm_settings_model.h"
#include "sim_assv030_fw.h"
#include "gsm/modem_rig.h"

#include <QTest>

using namespace sim;

namespace {
// Compared whole with the reader's last status, so it has to match the worker's wording character
// for character. The write and signal workers refuse the same adapter in words of their own.
const QString kWrongAdapter =
    QStringLiteral("Ошибка чтения настроек: подключенное устройство не соответсвует выбранному");

// Puts the simulated adapter, the link and the fake frame together for one test. Read and Write
// each run a worker to its end, after which the test compares what the adapter was sent with what
// the display and frame were told. The member order matters: Device is built from Model and Link
// from Display, so each source has to be declared first.
struct TAdapterRig
{
    std::shared_ptr<TSimAssv030Fw> Model = std::make_shared<TSimAssv030Fw>();
    TSimDevice Device{Model};
    TRecordingDisplay Display;
    TSerialLink Link{Display};
    TFakeFrameT47 Frame;
    // What the frame holds of the adapter, as it starts a write and hears
    // how it went.
    TSettingsModelT47 Settings{DeviceCount};

    TAdapterRig()
    {
        // Link is built on Display, so the way back from Display to Link can only be set once both
        // exist.
        Display.Link = &Link;
        Link.PortName = Device.PortPath();
    }
    bool HasStatus(const QString &text) const { return Display.Statuses.contains(text); }

    // Runs a read, restarting the adapter until the reader has its banner.
    void Read()
    {
        // The reader is started first and the adapter restarted afterwards, because the reader has
        // to be listening when the banner comes.
        auto reader = RunWatchedWorker<TReadConfAssv30FwThread>(Display, Link, Frame);
        const QString waiting = QStringLiteral("Установка связи с устройством...");
        QVERIFY(WaitUntil([&] { return HasStatus(waiting) || reader->isFinished(); }, 10000));
        // A restart may come too early for the reader to catch its banner, so it is repeated, with
        // a short wait after each. The first command logged shows that the banner was heard; a
        // reader that has given up ends the loop too.
        while (!reader->isFinished() && Device.Commands().isEmpty()) {
            Device.Restart();
            WaitUntil([&] { return reader->isFinished() || !Device.Commands().isEmpty(); }, 200);
        }
        QVERIFY(reader.Finish());
    }
    void Write(const TLineCodes &chosen)
    {
        // Stands for an earlier read that left the port codes at their defaults. The access point
        // name and the state let a test see that a write changes the line and nothing else.
        TReadT47 read;
        read.State = msDefaultNetwork;
        read.Settings.Apn = QStringLiteral("ORTAN.DV");
        Settings.ShowRead(read);
        // Starts from the values already held, so only the four line codes differ when the port
        // goes back to the model.
        TMeterPortValues port = Settings.Port();
        port.SpeedIndex = chosen.Speed;
        port.BitsIndex = chosen.Bits;
        port.ParityIndex = chosen.Parity;
        port.StopIndex = chosen.Stop;
        Settings.ChooseLine(port);
        auto writer = RunWorker<TWriteConfAssv30FwThread>(Link, Frame, Settings.FirmwareWriteInput());
        QVERIFY(writer.Finish());
        // Here the rig acts for the frame: only a successful outcome makes the chosen line the one
        // held as read. The empty check comes first because last() needs an element.
        if (!Frame.Writes.isEmpty() && Frame.Writes.last().Ok)
            Settings.WriteSucceeded();
    }
};
} // namespace

// Lets QTest::addColumn and QFETCH carry the type. It has to stand outside any namespace and
// before the first use.
Q_DECLARE_METATYPE(TLineCodes)

class TestAssv030FwWorkers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { BuildTestCatalogue(); }
    // Shortens the program's time-outs to a twentieth, so 1000 ms becomes 50 ms. The factor is
    // shared by the whole process, which is why cleanup sets it back after every test.
    void init() { TTimeScale::SetFactorForTesting(0.05); }
    void cleanup() { TTimeScale::SetFactorForTesting(1.0); }

    void read_serialVersionAndPort()
    {
        TAdapterRig rig;
        rig.Read();
        QCOMPARE(rig.Display.LastStatus(), QString::fromUtf8(LinkStatus::ReadDone));
        // The serial number is asked for first, since it decides whether the other two commands
        // are sent at all.
        QCOMPARE(rig.Device.Commands(), (QList<QByteArray>{"AT$MDMID?", "AT$VZLVERSION", "AT$VZLREAD"}));
        QCOMPARE(rig.Frame.SerialText, QString::fromLatin1(rig.Model->SerialNumber()) + QStringLiteral(", ПО: 2.05"));
        QCOMPARE(rig.Frame.Calls, (QStringList{QStringLiteral("ReadProgress"),
                                               QStringLiteral("ReadDone")}));
        QCOMPARE(rig.Frame.Read.State, int(msDefaultNetwork));
        const TReadSettingsT47 &read = rig.Frame.Read.Settings;
        QCOMPARE(TLineCodes::Of(read), Codes(9600, 8, 'N', 1));
        QCOMPARE(read.Apn, QStringLiteral("ORTAN.DV"));
        QCOMPARE(read.Login, QStringLiteral("gdata"));
        QCOMPARE(read.Password, QStringLiteral("gdata"));
        QCOMPARE(read.Server1, QStringLiteral("010.000.000.001"));
        QCOMPARE(rig.Display.DialogCloses, 1);
        QVERIFY(!rig.Link.IsPortOpen());
    }

    void read_portValues_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // Codes are list positions, and -1 means nothing selected. In the rows below 8 bits is 1,
        // parity n is 0 and o is 1, and one stop bit is 0.
        QTest::addColumn<TLineCodes>("codes");
        QTest::newRow("names in any case, even parity")
            << QByteArray("BaudRate=19200,CHARSIZE=7,parity=e,stop=2") << Codes(19200, 7, 'E', 2);
        QTest::newRow("no baudrate leaves the speed unselected")
            << QByteArray("charsize=8,parity=n,stop=1") << TLineCodes{-1, 1, 0, 0};
        // Each value is converted on its own: three fail and become -1, while stop=1 still gives
        // 0.
        QTest::newRow("values that are no numbers or have no code")
            << QByteArray("baudrate=fast,charsize=9,parity=x,stop=1") << TLineCodes{-1, -1, -1, 0};
        // 14400 is a proper number but has no code, so the speed ends at -1 like an unreadable
        // one.
        QTest::newRow("speed beyond the lists") << QByteArray("baudrate=14400,charsize=8,parity=o,stop=1")
                                                << TLineCodes{-1, 1, 1, 0};
    }
    void read_portValues()
    {
        QFETCH(QByteArray, answer);
        QFETCH(TLineCodes, codes);
        TAdapterRig rig;
        rig.Model->SetRawAnswer("AT$VZLREAD", {answer});
        rig.Read();
        // A value without a code does not fail the read; it still ends as done.
        QCOMPARE(rig.Display.LastStatus(), QString::fromUtf8(LinkStatus::ReadDone));
        QCOMPARE(TLineCodes::Of(rig.Frame.Read.Settings), codes);
    }

    void read_refusesASerialNotBeginningWith8()
    {
        TAdapterRig rig;
        rig.Model->SetSerial("70012345");
        rig.Read();
        QCOMPARE(rig.Display.LastStatus(), kWrongAdapter);
        // Nothing read is handed over: the frame stays as its read click
        // reset it, with nothing read.
        QCOMPARE(rig.Frame.Calls, QStringList{QStringLiteral("Notice")});
        QCOMPARE(rig.Frame.NoticeText, QStringLiteral("Попробуйте перезагрузить устройство."));
        QCOMPARE(rig.Frame.Read.State, int(msNothingRead));
        QCOMPARE(rig.Device.Commands(), QList<QByteArray>{"AT$MDMID?"});
    }

    void vzlWriteCommand_data()
    {
        QTest::addColumn<TLineCodes>("line");
        QTest::addColumn<QString>("command");
        QTest::newRow("9600 8N1") << Codes(9600, 8, 'N', 1)
                                  << "AT$VZLWRITE=baudrate=9600,charsize=8,parity=N,stop=1";
        QTest::newRow("19200 7E2") << Codes(19200, 7, 'E', 2)
                                   << "AT$VZLWRITE=baudrate=19200,charsize=7,parity=E,stop=2";
        QTest::newRow("300 8O1") << Codes(300, 8, 'O', 1) << "AT$VZLWRITE=baudrate=300,charsize=8,parity=O,stop=1";
    }
    void vzlWriteCommand()
    {
        QFETCH(TLineCodes, line);
        QFETCH(QString, command);
        QCOMPARE(VzlWriteCommand(line), command);
    }

    void write_setsThePortAndReminds()
    {
        TAdapterRig rig;
        rig.Write(Codes(19200, 7, 'E', 2));
        QCOMPARE(rig.Display.LastStatus(), QString::fromUtf8(LinkStatus::WriteDone));
        QCOMPARE(rig.Device.Commands(),
                 (QList<QByteArray>{"AT$MDMID?", "AT$VZLWRITE=baudrate=19200,charsize=7,parity=E,stop=2"}));
        QCOMPARE(rig.Model->Value("baudrate"), QByteArray("19200"));
        // The command carries a capital E, while the adapter's model keeps the letter in lower
        // case.
        QCOMPARE(rig.Model->Value("parity"), QByteArray("e"));
        QCOMPARE(rig.Frame.Calls, (QStringList{QStringLiteral("ReadProgress"), QStringLiteral("WriteDone(1)"),
                                               QStringLiteral("Notice")}));
        QVERIFY(rig.Frame.Writes.last().Ok);
        QCOMPARE(rig.Frame.NoticeText, QStringLiteral("Не забудьте установить переключатель П1:1 в положение ON"));
        // The serial stands alone here, without the firmware version a read adds, because a write
        // does not ask for it.
        QCOMPARE(rig.Frame.SerialText, QString::fromLatin1(rig.Model->SerialNumber()));
        // The line held is now the written one, while the access point name and state are still
        // those Write put in before.
        QCOMPARE(TLineCodes::Of(rig.Settings.Read()), Codes(19200, 7, 'E', 2));
        QCOMPARE(rig.Settings.Read().Apn, QStringLiteral("ORTAN.DV"));
        QCOMPARE(rig.Settings.State(), int(msDefaultNetwork));
        QVERIFY(!rig.Link.IsPortOpen());
    }

    void write_incompleteChoiceSendsNothing()
    {
        TAdapterRig rig;
        // The order is speed, bits, parity, stop, so it is the parity that is unselected. The
        // choice is checked before the exchange begins: not even the serial number is asked for.
        rig.Write(TLineCodes{5, 1, -1, 0});
        QCOMPARE(rig.Display.LastStatus(), QStringLiteral("Выявлены недопустимые настройки"));
        QVERIFY(rig.Device.Commands().isEmpty());
        QCOMPARE(rig.Frame.Calls, QStringList{QStringLiteral("WriteDone(0)")});
        QCOMPARE(rig.Frame.Writes.last().Ok, false);
        QCOMPARE(rig.Frame.Writes.last().Status, QStringLiteral("Выявлены недопустимые настройки"));
    }

    void write_refusedAdapterIsNotWritten()
    {
        TAdapterRig rig;
        // Has to equal the command built from the codes passed to Write below, or the error would
        // not be met.
        rig.Device.SetErrorOn("AT$VZLWRITE=baudrate=9600,charsize=8,parity=N,stop=1");
        rig.Write(Codes(9600, 8, 'N', 1));
        QCOMPARE(rig.Display.LastStatus(),
                 QStringLiteral("При записи настроек произошла ошибка, команда: "
                                "AT$VZLWRITE=baudrate=9600,charsize=8,parity=N,stop=1"));
        QVERIFY(!rig.Frame.Calls.contains(QStringLiteral("Notice")));
        QCOMPARE(rig.Frame.Writes.last().Ok, false);
        QCOMPARE(rig.Frame.Writes.last().Status, rig.Display.LastStatus());
        // What the frame holds stays as read.
        QCOMPARE(TLineCodes::Of(rig.Settings.Read()), TLineCodes());
    }

    void signal_operatorAndLevelWithoutAddress()
    {
        TAdapterRig rig;
        // Two measurements in turn: 8 is reported as it is, and 99, which AT+CSQ uses for an
        // unknown level, arrives as level 0 without counting as an error.
        rig.Model->Signal().SetLevels({8, 99});
        auto test = RunWorker<TTestSignalAssv30FwThread>(rig.Link, rig.Frame);
        // The worker goes on measuring until told to stop, so both levels have to arrive before
        // the request.
        QVERIFY(WaitUntil([&] { return rig.Frame.Signals.size() >= 2; }, 10000));
        test->RequestStop();
        QVERIFY(test.Finish(5000));
        // Only the opening commands are compared, as the number of later measurements depends on
        // timing.
        QCOMPARE(rig.Device.Commands().mid(0, 3), (QList<QByteArray>{"AT$MDMID?", "AT+COPS?", "AT+CSQ"}));
        const TTestSignalData first = rig.Frame.Signals.at(0);
        QCOMPARE(first.Operator, QStringLiteral("MTS RUS"));
        QCOMPARE(first.Level, 8);
        QCOMPARE(first.IpAddress, QString());
        QCOMPARE(rig.Frame.Signals.at(1).Level, 0);
        QCOMPARE(rig.Frame.Signals.at(1).Errors, 0);
        QCOMPARE(rig.Frame.SerialText, QString::fromLatin1(rig.Model->SerialNumber()));
        QCOMPARE(rig.Display.LastStatus(), QStringLiteral("Проверка сигнала..."));
        QCOMPARE(rig.Frame.Calls.first(), QStringLiteral("ReadProgress"));
        QCOMPARE(rig.Frame.Calls.last(), QStringLiteral("SignalMeasured"));
    }

    // The same wrong adapter, each worker's own words.
    void workers_refuseASerialNotBeginningWith8_data()
    {
        QTest::addColumn<int>("worker");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("calls");
        // Worker 0 is the write and 1 the signal test. The write reports its failure to the frame
        // as an outcome; the signal test leaves the frame without a single call.
        QTest::newRow("write") << 0 << "Ошибка записи настроек: подключенное устройство не соответсвует выбранному."
                               << QStringList{"WriteDone(0)"};
        QTest::newRow("signal test") << 1 << "Ошибка проверки сигнала: подключенное устройство не соответсвует выбранному"
                                     << QStringList();
    }
    void workers_refuseASerialNotBeginningWith8()
    {
        QFETCH(int, worker);
        QFETCH(QString, status);
        QFETCH(QStringList, calls);
        TAdapterRig rig;
        rig.Model->SetSerial("70012345");
        if (worker == 0) {
            rig.Write(Codes(9600, 8, 'N', 1));
        } else {
            auto test = RunWorker<TTestSignalAssv30FwThread>(rig.Link, rig.Frame);
            // No stop is requested: the refused serial has to end the worker by itself.
            QVERIFY(test.Finish(10000));
        }
        QCOMPARE(rig.Display.LastStatus(), status);
        QCOMPARE(rig.Device.Commands(), QList<QByteArray>{"AT$MDMID?"});
        QCOMPARE(rig.Frame.Calls, calls);
        // Checks the one outcome of the write; for the signal test the list is empty and the loop
        // does nothing.
        for (const TWriteOutcome &outcome : rig.Frame.Writes)
            QVERIFY(!outcome.Ok);
    }
};

// Supplies main with an application object. The moc output is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestAssv030FwWorkers)
#include "tst_assv030_fw_workers.moc"
