// ortandesk-cli through its real binary on faithful lines: each simulated
// device behind an RFC 2217 endpoint of its own, whose line stands at
// 9600 baud 8N1 until the program sets it and garbles what a mismatched
// line garbles. Every family sets its line and works there; the ASSV030
// second firmware changes the line as its sequences do, and a controller
// whose own line was set elsewhere is not reached, as on a real line.
#include "cli_process.h"
#include "sim_assv030.h"
#include "sim_assv030_fw.h"
#include "sim_d16.h"
#include "sim_gsm_modem.h"
#include "sim_t58.h"
#include "sim_xb64.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

std::shared_ptr<sim::TSimModel> NewModel(const QString &model)
{
    if (model == QLatin1String("d16"))
        return std::make_shared<sim::TD16Model>();
    if (model == QLatin1String("enfora")) {
        auto modem = std::make_shared<sim::TSimGsmModem>(sim::TSimGsmModem::TVariant::Enfora);
        modem->SetNetwork(sim::TSimGsmModem::TNetwork::OrtanDefaults());
        return modem;
    }
    return sim::CreateModel(model);
}

} // namespace

class TCliFaithfulLineTest : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

private slots:
    void familyOnItsLine_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("ownLine");    // the device's UART, "" for 115200 8N1
        QTest::addColumn<QStringList>("arguments"); // OUT: a file of the test's own
        QTest::addColumn<double>("timeScale");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expected"); // in the output or the file; SERIAL: the device's
        QTest::newRow("controller read") << "t58" << "" << QStringList{"read", "--report", "OUT"} << 0.1 << 0
                                         << "\"serial\":\"SERIAL\"";
        QTest::newRow("switch write") << "d16" << "" << QStringList{"write", "--set", "Port2=19200,8,E,1", "--verify"}
                                      << 0.1 << 0 << "проверено";
        QTest::newRow("radio modem write") << "xb64" << "" << QStringList{"write", "--set", "Power=-12", "--verify"}
                                           << 0.1 << 0 << "проверено";
        QTest::newRow("adapter core read") << "assv030" << "" << QStringList{"read", "--report", "OUT"} << 0.1 << 0
                                           << "\"serial\":\"SERIAL\"";
        // Its command port at 115200 8N1 whatever the line stood at, the
        // interface port written, then read again after the restart.
        QTest::newRow("second firmware write")
            << "assv030fw" << "" << QStringList{"write", "--set", "Port1=19200,7,E,1", "--verify"} << 0.1 << 0
            << "проверено";
        // The format search meets the modem's answer window in real time.
        QTest::newRow("GSM modem read") << "enfora" << "" << QStringList{"read", "--output", "OUT"} << 1.0 << 0
                                        << "Port1=115200,8,N,1";
        // Its banner comes at 9600 baud and reads as noise at 115200.
        QTest::newRow("controller set elsewhere") << "t58" << "9600" << QStringList{"read"} << 0.1 << 4
                                                  << "Не удалось подключиться к устройству";
    }
    void familyOnItsLine()
    {
        QFETCH(QString, model);
        QFETCH(QString, ownLine);
        QFETCH(QStringList, arguments);
        QFETCH(double, timeScale);
        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        const std::shared_ptr<sim::TSimModel> device = NewModel(model);
        QVERIFY(device);
        if (!ownLine.isEmpty())
            device->SetOwnLine({ownLine.toInt(), 8, 'N', 1});
        sim::TSimDevice line(device, sim::TFaithfulLine{});
        const QString out = FDir.filePath(QStringLiteral("out-") + QString::fromLatin1(QTest::currentDataTag()));
        QFile::remove(out);
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), out);
        TCliProcess cli(arguments + QStringList{"--port", line.PortPath(), "--device", model}, timeScale);
        QVERIFY(cli.Finish(&line, 90000));
        const QString seen = cli.Output() + cli.Errors() + QString::fromUtf8(ReadAll(out));
        expected.replace(QStringLiteral("SERIAL"), QString::fromLatin1(device->SerialNumber()));
        QVERIFY2(cli.ExitCode() == exitCode, qPrintable(seen));
        QVERIFY2(seen.contains(expected), qPrintable(seen));
        // The program set the line before it spoke; where the device's line
        // is another, it heard only noise.
        const QList<sim::TLineChange> lines = line.LinesSet();
        QVERIFY(!lines.isEmpty());
        if (exitCode == 0 && model != QLatin1String("enfora"))
            QCOMPARE(lines.first().Line, (sim::TSimLineSettings{115200, 8, 'N', 1}));
        if (!ownLine.isEmpty())
            QVERIFY(line.Commands().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TCliFaithfulLineTest)
#include "tst_cli_faithful_line.moc"
