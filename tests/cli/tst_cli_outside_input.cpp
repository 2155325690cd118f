// What ortandesk-cli takes from outside and where its secrets go, through
// its real binary against the simulated devices: a device that names itself
// as a hostile one would, a device's answers with characters a terminal
// acts on, the file read writes, and secrets given on standard input
// rather than in the arguments.
#include "cli_files.h"
#include "cli_process.h"
#include "registry/registry_store.h"
#include "sim_assv030.h"
#include "sim_assv030_fw.h"
#include "sim_config_model.h"
#include "sim_gsm_modem.h"
#include "sim_t58.h"
#include "sim_xb64.h"
#include "support/test_files.h"
#include "support/test_platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using sim::TSimDevice;

namespace {
const int kMaxWaitMs = 60000;

// A device of a model as the simulator makes it.
std::unique_ptr<TSimDevice> NewDevice(const QString &model)
{
    if (model == QLatin1String("t58"))
        return std::make_unique<TSimDevice>(std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::T58));
    if (model == QLatin1String("xb64"))
        return std::make_unique<TSimDevice>(std::make_shared<sim::TSimXB64>());
    if (model == QLatin1String("assv030"))
        return std::make_unique<TSimDevice>(std::make_shared<sim::TSimAssv030>());
    if (model == QLatin1String("assv030fw"))
        return std::make_unique<TSimDevice>(std::make_shared<sim::TSimAssv030Fw>());
    return std::make_unique<TSimDevice>(std::make_shared<sim::TSimGsmModem>(sim::TSimGsmModem::TVariant::T47));
}

// The characters a terminal acts on, which nothing the program prints may
// hold (its lines end with a line feed, and the standard error's progress
// line is off without a terminal).
bool HoldsControls(const QString &text)
{
    for (const QChar c : text)
        if ((c.unicode() < 0x20 && c != QLatin1Char('\n')) || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return true;
    return false;
}
} // namespace

class TCliOutsideInputTest : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    QString Path(const QString &name) const { return FDir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(FDir.isValid()); }

    // A device whose serial number, IMEI or firmware is not of its form ends
    // the read with a status that names it visibly: it goes into no command,
    // and nothing it said reaches the terminal, the report or the registry
    // with control characters in it.
    void hostileIdentity_isUsedNowhereAndShownVisibly_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("imei");     // the modem's instead of Hostile's, when given
        QTest::addColumn<bool>("firmwareOnly");   // the controller's serial number kept
        QTest::addColumn<QString>("status");
        const QString serial = QStringLiteral("Недопустимый серийный номер устройства: 80012345\";$SAVE;AT$PPPCLR");
        QTest::newRow("T58 serial number") << "t58" << QByteArray() << false << serial;
        QTest::newRow("T58 firmware")
            << "t58" << QByteArray() << true
            << QStringLiteral("Недопустимая версия ПО устройства: 5.3.4724.26035\\x1B[31m\\x1B]0;owned\\x07");
        QTest::newRow("XB64 serial number") << "xb64" << QByteArray() << false << serial;
        QTest::newRow("ASSV030 core serial number") << "assv030" << QByteArray() << false << serial;
        QTest::newRow("ASSV030 second firmware serial number") << "assv030fw" << QByteArray() << false << serial;
        QTest::newRow("T47 IMEI that would end its command")
            << "t47" << QByteArray() << false
            << QStringLiteral("Недопустимый IMEI модема: 01152600\";$SAVE;AT+CFUN=0;\"");
        QTest::newRow("T47 IMEI with escape sequences")
            << "t47" << QByteArray("0115\x1b[2J\x1b]0;owned\x07") << false
            << QStringLiteral("Недопустимый IMEI модема: 0115\\x1B[2J\\x1B]0;owned\\x07");
    }
    void hostileIdentity_isUsedNowhereAndShownVisibly()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, imei);
        QFETCH(bool, firmwareOnly);
        QFETCH(QString, status);
        const auto device = NewDevice(model);
        if (!imei.isEmpty()) {
            device->Model<sim::TSimGsmModem>().SetImei(imei);
        } else if (firmwareOnly) {
            device->Model<sim::TSimT58>().SetFirmware(sim::Hostile::kFirmware);
        } else {
            // The named option of the simulator.
            device->Model<sim::TSimModel>().PresentHostileIdentity();
        }
        const QString registry = Path(model + QStringLiteral("-hostile.sqlite"));
        const QString report = Path(model + QStringLiteral("-hostile.jsonl"));
        QFile::remove(registry);
        QFile::remove(report);
        TCliProcess cli({QStringLiteral("read"), QStringLiteral("--port"), device->PortPath(), QStringLiteral("--device"),
                         model, QStringLiteral("--registry"), registry, QStringLiteral("--report"), report});
        QVERIFY(cli.Finish(device.get(), kMaxWaitMs));
        QCOMPARE(cli.ExitCode(), 1);
        const QString errors = cli.Errors();
        QVERIFY2(errors.trimmed().endsWith(QStringLiteral(": ") + status), qPrintable(errors));
        QVERIFY2(!HoldsControls(errors + cli.Output()), qPrintable(errors));
        // Only queries went out: no identity was written anywhere.
        for (const QByteArray &command : device->Commands())
            QVERIFY2(!command.contains('=') && !command.contains("$SAVE"), command.constData());
        const QByteArray reported = ReadAll(report);
        QVERIFY(!reported.contains('\x1b') && !reported.contains('\x07'));
        QVERIFY(!ReadAll(registry).contains('\x1b') && !ReadAll(registry).contains(";$SAVE"));
    }

    // The GSM modems' write takes the IMEI again before it writes it back
    // into AT$MDMID="...": a modem that answers the write with a hostile
    // one gets nothing more than the query.
    void hostileImei_atTheWrite_isWrittenNowhere()
    {
        const auto device = NewDevice(QStringLiteral("t47"));
        auto &modem = device->Model<sim::TSimGsmModem>();
        // The read finds the modem as from the factory; its write is the
        // full reconfiguration, the IMEI among it.
        const QString settings = Path(QStringLiteral("t47.ini"));
        TCliProcess read({QStringLiteral("read"), QStringLiteral("--port"), device->PortPath(), QStringLiteral("--device"),
                          QStringLiteral("t47"), QStringLiteral("--output"), settings, QStringLiteral("--registry"),
                          QStringLiteral("off")});
        QVERIFY(read.Finish(device.get(), kMaxWaitMs));
        QCOMPARE(read.ExitCode(), 0);
        SetValues(settings, QStringLiteral("Port settings T47"), {{QStringLiteral("Port1"), QStringLiteral("19200,8,N,1")}});
        device->ClearRecord();
        // Between the read and the write the modem names itself otherwise.
        bool swapped = false;
        TCliProcess write({QStringLiteral("write"), QStringLiteral("--port"), device->PortPath(), QStringLiteral("--device"),
                           QStringLiteral("t47"), QStringLiteral("--settings"), settings, QStringLiteral("--registry"),
                           QStringLiteral("off")});
        QVERIFY(WaitUntil([&] {
            if (!swapped && device->Commands().count("AT+CGSN") == 1) {
                modem.PresentHostileIdentity();
                swapped = true;
            }
            write.RestartWhenWaiting(*device);
            return !write.Running();
        }, kMaxWaitMs));
        QCOMPARE(write.ExitCode(), 1);
        QVERIFY2(write.Output().contains(QStringLiteral("Недопустимый IMEI модема: 01152600\";$SAVE;AT+CFUN=0;\"")),
                 qPrintable(write.Output() + write.Errors()));
        const QList<QByteArray> commands = device->Commands();
        QCOMPARE(commands.count("AT+CGSN"), 2);
        QCOMPARE(commands.last(), QByteArray("AT+CGSN"));
        for (const QByteArray &command : commands)
            QVERIFY2(!command.contains("$SAVE") && !command.contains("MDMID"), command.constData());
    }

    // Every write sends the GPRS login and password again as read: one the
    // device reports with a ";" would chain what follows as a command of its
    // own, so it refuses the write until a new one is given, and nothing is
    // sent.
    void credentialsThatWouldEndTheirCommand_areNotSentAgain_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("T58 password") << "t58" << QByteArray("PASSW") << QByteArray("pw;AT$PPPCLR")
                                      << "Password: *** недопустимо, допустимо до 32 символов, "
                                         "без «;» и управляющих символов";
        QTest::newRow("T58 login") << "t58" << QByteArray("LOGIN") << QByteArray("gd;AT$PPPCLR")
                                   << "Login: gd;AT$PPPCLR недопустимо, допустимо до 32 символов, "
                                      "без «;» и управляющих символов";
        QTest::newRow("ASSV030 password") << "assv030" << QByteArray("PASSW") << QByteArray("pw;AT$PPPCLR")
                                          << "Password: недопустимое значение";
    }
    void credentialsThatWouldEndTheirCommand_areNotSentAgain()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QString, refusal);
        const auto device = NewDevice(model);
        device->Model<sim::TSimConfigModel>().SetValue(key, value);
        TCliProcess cli({QStringLiteral("write"), QStringLiteral("--port"), device->PortPath(), QStringLiteral("--device"),
                         model, QStringLiteral("--set"), QStringLiteral("Apn=bench.apn"), QStringLiteral("--registry"),
                         QStringLiteral("off")});
        QVERIFY(cli.Finish(device.get(), kMaxWaitMs));
        QCOMPARE(cli.ExitCode(), 2);
        QVERIFY2(cli.Output().trimmed().endsWith(refusal), qPrintable(cli.Output() + cli.Errors()));
        QCOMPARE(SetCommands(device->Commands()), QList<QByteArray>{});
    }

    // What a device answers besides its identity is shown and kept in its
    // visible form: the read succeeds, and its file, the terminal and the
    // registry hold no control characters.
    void answerWithInvisibleCharacters_isKeptVisibly()
    {
        const auto device = NewDevice(QStringLiteral("t58"));
        device->Model<sim::TSimT58>().SetValue("APN", "inter\x7f\xc2\x9bnet");
        const QString registry = Path(QStringLiteral("visible.sqlite"));
        QFile::remove(registry);
        TCliProcess cli({QStringLiteral("read"), QStringLiteral("--port"), device->PortPath(), QStringLiteral("--device"),
                         QStringLiteral("t58"), QStringLiteral("--registry"), registry});
        QVERIFY(cli.Finish(device.get(), kMaxWaitMs));
        QCOMPARE(cli.ExitCode(), 0);
        const QString output = cli.Output();
        QVERIFY2(output.contains(QStringLiteral("Apn=inter\\x7F\\x9Bnet\n")), qPrintable(output));
        QVERIFY(!HoldsControls(output + cli.Errors()));
        const QByteArray stored = ReadAll(registry) + ReadAll(registry + QStringLiteral("-wal"));
        QVERIFY(stored.contains("inter\\\\x7F\\\\x9Bnet") || stored.contains("inter\\x7F\\x9Bnet"));
        QVERIFY(!stored.contains("inter\x7f"));
    }

    // A record made before device answers were kept visible shows them so
    // in the history's table and CSV.
    void history_showsOldRecordsVisibly_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("table") << "table";
        QTest::newRow("csv") << "csv";
    }
    void history_showsOldRecordsVisibly()
    {
        QFETCH(QString, format);
        TRegistryLocation location;
        location.Path = Path(QStringLiteral("old-") + format + QStringLiteral(".sqlite"));
        {
            TRegistryStore store(location);
            QString error;
            QVERIFY2(store.Open(error), qPrintable(error));
            TRegistryRecord record = TRegistryRecord::Made(QStringLiteral("3.3.5"));
            record.Model = QStringLiteral("t47");
            record.Serial = QStringLiteral("0115\x1b]0;owned\x07");
            record.Firmware = QStringLiteral("1.0\x1b[31m");
            record.Action = QStringLiteral("read");
            record.Result = QStringLiteral("failed");
            record.Status = QStringLiteral("\x1b[2Jcleared");
            QVERIFY2(store.Insert(record, error), qPrintable(error));
        }
        TCliProcess cli({QStringLiteral("history"), QStringLiteral("--registry"), location.Path, QStringLiteral("--format"),
                         format});
        QVERIFY(cli.Finish(nullptr, kMaxWaitMs));
        QCOMPARE(cli.ExitCode(), 0);
        const QString output = cli.Output();
        QString lines = output;
        lines.remove(QLatin1Char('\r')); // CSV lines end with CR LF
        QVERIFY2(!HoldsControls(lines), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("0115\\x1B]0;owned\\x07")), qPrintable(output));
        QVERIFY(output.contains(QStringLiteral("1.0\\x1B[31m")));
        QVERIFY(output.contains(QStringLiteral("\\x1B[2Jcleared")));
    }

    // The file read writes holds the passwords as read: it is its owner's
    // alone, a file that was there keeping what is stricter.
    void readOutput_isItsOwnersAlone_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("before"); // -1: no file yet
        QTest::addColumn<int>("after");
        QTest::newRow("ini, new") << "ini" << -1 << 0600;
        QTest::newRow("json, new") << "json" << -1 << 0600;
        QTest::newRow("ini over one all may read") << "ini" << 0644 << 0600;
        QTest::newRow("json over one all may read") << "json" << 0644 << 0600;
        QTest::newRow("ini over the owner's") << "ini" << 0600 << 0600;
        QTest::newRow("ini over one only the owner may read or write")
            << "ini" << 0400 << 0400; // the write is the owner's, which root may do
    }
    void readOutput_isItsOwnersAlone()
    {
        QFETCH(QString, format);
        QFETCH(int, before);
        QFETCH(int, after);
        if (before == 0400 && !RunningAsRoot())
            QSKIP("only root writes a file its owner may only read");
        const auto device = NewDevice(QStringLiteral("t58"));
        device->Model<sim::TSimT58>().SetValue("PASSW", "Rk8-secret");
        const QString output = Path(QStringLiteral("read-%1-%2.%1").arg(format).arg(before));
        QFile::remove(output);
        if (before >= 0) {
            QFile file(output);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Other]\nKey=1\n");
            file.close();
            QVERIFY(SetUnixMode(output, before));
        }
        TCliProcess cli({QStringLiteral("read"), QStringLiteral("--port"), device->PortPath(), QStringLiteral("--device"),
                         QStringLiteral("t58"), QStringLiteral("--output"), output, QStringLiteral("--format"), format,
                         QStringLiteral("--registry"), QStringLiteral("off")});
        QVERIFY(cli.Finish(device.get(), kMaxWaitMs));
        QCOMPARE(cli.ExitCode(), 0);
        QVERIFY(ReadAll(output).contains("Rk8-secret"));
        QCOMPARE(UnixMode(output), after);
    }

    // A secret read from the standard input is written as given and never
    // stands among the arguments, which the program warns of when a
    // secret is given there.
    void secretFromStandardInput_isWrittenAndNeverInTheArguments_data()
    {
        QTest::addColumn<bool>("fromInput");
        QTest::newRow("standard input") << true;
        QTest::newRow("arguments") << false;
    }
    void secretFromStandardInput_isWrittenAndNeverInTheArguments()
    {
        QFETCH(bool, fromInput);
        const QByteArray secret = "Vq3-Lm7x";
        const auto device = NewDevice(QStringLiteral("t58"));
        QStringList arguments{QStringLiteral("write"), QStringLiteral("--port"), device->PortPath(),
                              QStringLiteral("--device"), QStringLiteral("t58"), QStringLiteral("--set"),
                              QStringLiteral("Apn=bench.apn"), QStringLiteral("--registry"), QStringLiteral("off")};
        if (fromInput)
            arguments << QStringLiteral("--set-stdin");
        else
            arguments << QStringLiteral("--set") << QStringLiteral("Password=") + QString::fromLatin1(secret);
        TCliProcess cli(arguments);
        if (fromInput)
            cli.Input("\nPassword=" + secret + "\r\nKeepalive=90\n");
        // While it waits for the restart, what every local user sees of it.
        QVERIFY(WaitUntil([&] { return cli.Errors().contains(QStringLiteral("Перезагрузите")) || !cli.Running(); },
                          kMaxWaitMs));
        const QByteArray commandLine =
            ReadAll(QStringLiteral("/proc/%1/cmdline").arg(cli.ProcessId())).replace('\0', ' ');
        QVERIFY(commandLine.contains("--device t58"));
        QCOMPARE(commandLine.contains(secret), !fromInput);
        QVERIFY(cli.Finish(device.get(), kMaxWaitMs));
        QCOMPARE(cli.ExitCode(), 0);
        const QList<QByteArray> sets = SetCommands(device->Commands());
        QVERIFY2(sets.contains("AT$PASSW=" + secret), qPrintable(QString::fromLatin1(sets.join(' '))));
        QCOMPARE(sets.contains("AT$KEEPALIVE=90"), fromInput);
        const bool warned = cli.Errors().contains(
            QStringLiteral("Внимание: секреты в командной строке (--set Password) видны другим пользователям"));
        QCOMPARE(warned, !fromInput);
        QVERIFY(!cli.Errors().contains(QString::fromLatin1(secret)) && !cli.Output().contains(QString::fromLatin1(secret)));
    }
};

QTEST_GUILESS_MAIN(TCliOutsideInputTest)
#include "tst_cli_outside_input.moc"
