// Every simulated device answers a serial number (or IMEI) of its own, in
// the form the real device gives, so that the registry keeps two devices
// apart and a production bench tells one from the next; the standalone
// simulator numbers its devices from where --serial-from says.

#include "link/serial_link.h"
#include "sim_identity.h"
#include "support/simulated_link.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace sim;

namespace {
const int kTimeoutMs = 5000;

// The device's serial number as the program's readers ask for it.
QString AskSerial(TSerialLink &link, const QByteArray &command, int lineIndex, const QString &prefix)
{
    if (!link.IsPortOpen()) {
        if (!link.OpenPort())
            return QStringLiteral("(port not open)");
        // Where every one of these devices speaks its commands.
        link.ConfigurePort(115200, 8, 1, 'N');
    }
    QString answer;
    if (!link.SendAT(QString::fromLatin1(command), lineIndex, kTimeoutMs, answer))
        return QStringLiteral("(failed) ") + answer;
    return answer.startsWith(prefix) ? answer.mid(prefix.size()) : QStringLiteral("(no prefix) ") + answer;
}

// One model's way of telling its serial number, and the form it has.
struct TAsking
{
    QByteArray Command;
    int LineIndex;
    QString Prefix;
    QString Form; // a regular expression over the whole serial number
    bool IsImei;
};

TAsking AskingOf(const QString &model)
{
    if (model.startsWith(QLatin1String("t58")) || model == QLatin1String("e29"))
        return {"AT$MDMID?", 1, QStringLiteral("MDMID: "), QStringLiteral("35800012[0-9]{7}"), true};
    if (model == QLatin1String("xb64"))
        return {"AT$MDMID?", 1, QStringLiteral("MDMID: "), QStringLiteral("640[0-9]{6}"), false};
    if (model == QLatin1String("assv030"))
        return {"AT$MDMID?", 1, QStringLiteral("MDMID: "), QStringLiteral("21[0-9]{6}"), false};
    // The readers take only serial numbers beginning with "8".
    if (model == QLatin1String("assv030fw"))
        return {"AT$MDMID?", 0, QString(), QStringLiteral("80[0-9]{6}"), false};
    // The program tells the T47 by its type code 01152600.
    if (model == QLatin1String("t47"))
        return {"AT+CGSN", 1, QString(), QStringLiteral("01152600[0-9]{7}"), true};
    return {"AT+CGSN", 1, QString(), QStringLiteral("01164300[0-9]{7}"), true};
}
} // namespace

class TestSimIdentity : public QObject
{
    Q_OBJECT

private slots:
    void twoDevicesOfAModel_answerSerialNumbersOfTheirOwn_data()
    {
        QTest::addColumn<QString>("model");
        for (const char *model : {"t58", "t58lite", "t58l", "e29", "xb64", "assv030", "assv030fw", "enfora", "t47"})
            QTest::newRow(model) << QString::fromLatin1(model);
    }
    void twoDevicesOfAModel_answerSerialNumbersOfTheirOwn()
    {
        QFETCH(QString, model);
        const TAsking asking = AskingOf(model);
        TSimulatedLink<TSimModel> first(CreateModel(model));
        TSimulatedLink<TSimModel> second(CreateModel(model));
        const QString one = AskSerial(first.Link, asking.Command, asking.LineIndex, asking.Prefix);
        const QString other = AskSerial(second.Link, asking.Command, asking.LineIndex, asking.Prefix);
        QCOMPARE(one, QString::fromLatin1(first.Model->SerialNumber()));
        QCOMPARE(other, QString::fromLatin1(second.Model->SerialNumber()));
        QVERIFY2(one != other, qPrintable(one));
        const QRegularExpression form(QRegularExpression::anchoredPattern(asking.Form));
        for (const QString &serial : {one, other}) {
            QVERIFY2(form.match(serial).hasMatch(), qPrintable(serial));
            if (asking.IsImei)
                QVERIFY2(IsValidImei(serial.toLatin1()), qPrintable(serial));
        }
    }

    // The check digit of the IMEIs made, against known ones.
    void imei_endsWithItsLuhnDigit()
    {
        QCOMPARE(Imei("49015420", 323751), QByteArray("490154203237518"));
        QCOMPARE(Imei("35800012", 345678), QByteArray("358000123456780"));
        QVERIFY(IsValidImei("490154203237518"));
        QVERIFY(!IsValidImei("490154203237519"));
        QVERIFY(!IsValidImei("49015420323751"));
    }

    // The standalone simulator lists each device with its serial number and
    // numbers them from --serial-from: devices of one run differ, and a
    // simulator run beside another can be kept apart from it.
    void simulator_numbersItsDevicesFromTheOptionsNumber()
    {
        QTemporaryDir dir;
        const QString portsFile = dir.filePath(QStringLiteral("ports"));
        QProcess simulator;
        simulator.start(QStringLiteral(ORTANDESK_SIM_PATH),
                        {QStringLiteral("--serial-from"), QStringLiteral("4711"), QStringLiteral("--ports-file"),
                         portsFile, QStringLiteral("t58"), QStringLiteral("t58"), QStringLiteral("t47"),
                         QStringLiteral("d16")});
        const auto stop = qScopeGuard([&] {
            simulator.kill();
            simulator.waitForFinished();
        });
        QVERIFY(simulator.waitForStarted());
        QString listing;
        QTRY_VERIFY_WITH_TIMEOUT((listing += QString::fromUtf8(simulator.readAllStandardOutput()),
                                  listing.count(QLatin1Char('\n')) >= 5),
                                 kTimeoutMs);
        // "  NUMBER<tab>MODEL<tab>PORT<tab>SERIAL<tab>DESCRIPTION"
        QList<QStringList> devices;
        for (const QString &line : listing.split(QLatin1Char('\n')).mid(1, 4))
            devices << line.trimmed().split(QLatin1Char('\t'));
        const QList<QByteArray> expected{Imei("35800012", 4711), Imei("35800012", 4712), Imei("01152600", 4713)};
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(devices.at(i).size(), 5);
            QCOMPARE(devices.at(i).at(3), QString::fromLatin1(expected.at(i)));
            TRecordingDisplay display;
            TSerialLink link(display);
            display.Link = &link;
            link.PortName = devices.at(i).at(2);
            const TAsking asking = AskingOf(devices.at(i).at(1));
            QCOMPARE(AskSerial(link, asking.Command, asking.LineIndex, asking.Prefix),
                     QString::fromLatin1(expected.at(i)));
        }
        // The switch has no serial number.
        QCOMPARE(devices.at(3).at(3), QStringLiteral("-"));
    }
};

QTEST_GUILESS_MAIN(TestSimIdentity)
#include "tst_sim_identity.moc"
