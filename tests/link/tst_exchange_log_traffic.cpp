/*
 * Runs exchanges between a link and a simulated device, then reads the link's exchange log back
 * and compares it with what was said on the line. A test scripts the model or the device first,
 * opens the port, lets the exchange run and looks at the log afterwards. The checks cover the
 * order of entries, their direction and form, and the blanking of secrets, which must reach the
 * log and the shown status but not the bytes on the wire. Most tests drive the link directly; one
 * does so from a second thread, and one goes through a worker.
 */
#include "link/at_worker.h"
#include "link/exchange_log.h"
#include "link/secret_table.h"
#include "sim_d16.h"
#include "support/log_inspection.h"
#include "support/secret_commands.h"
#include "support/simulated_link.h"
#include "support/test_support.h"

#include <QTest>

#include <QRegularExpression>
#include <QThread>

#include <memory>

using namespace sim;

namespace {
// A set command sent with the secret mark, for a command the table does not
// know.
class TSecretSetter : public TAtWorker
{
public:
    using TAtWorker::TAtWorker;

protected:
    // Opens without waiting for a banner, so the test need not have the device announce itself.
    // When the port does not open, nothing is sent and the worker simply ends.
    void Execute() override
    {
        if (OpenWithoutBanner())
            SendSetting(QStringLiteral("AT$TESTKEY="), QStringLiteral("Km4Jn6Hb"), true);
    }
    // The failed command is put after this text, so the colon and the space at its end are part of
    // the status that the test compares.
    QString FailureText() const override
    {
        return QStringLiteral("При записи настроек произошла ошибка, команда: ");
    }
};
} // namespace

class TestExchangeLogTraffic : public QObject
{
    Q_OBJECT

    using TFixture = TSimulatedLink<>;

private slots:
    // The factor is shared by the whole process, hence the reset to 1.0 in cleanupTestCase. It
    // shortens the program's own waits; QTest::qWait and QThread::msleep in the tests still take
    // real milliseconds.
    void initTestCase() { TTimeScale::SetFactorForTesting(0.1); }
    void cleanupTestCase() { TTimeScale::SetFactorForTesting(1.0); }

    // Entries end at line feeds. The device's echo "AT\r" is followed by the "\r\n" that opens the
    // reply, so the first received entry is "AT\r\r\n" and "OK\r\n" comes as the second.
    void portLife_isRecordedInOrder()
    {
        TFixture f;
        f.Model->On("AT", TAtReply::Okay());
        QVERIFY(f.Link.OpenPort());
        f.Link.ConfigurePort(9600, 8, 2, 'n');
        QString answer;
        QVERIFY(f.Link.SendAT(QStringLiteral("AT"), 0, 1000, answer));
        f.Link.ClosePort();
        const QString port = f.Device.PortPath();
        QStringList story;
        // Direction and text are joined so that one comparison covers both. Events have an empty
        // direction, which is why the port and line entries begin without an arrow.
        for (const TLogEntry &entry : f.Link.Log().Read().Entries)
            story << LogEntryDirection(entry) + LogEntryText(entry);
        QCOMPARE(story, (QStringList{
                            QStringLiteral("Порт %1 открыт").arg(port),
                            QStringLiteral("Линия: 9600 бод, 8N2"),
                            QStringLiteral("→AT\\r"),
                            QStringLiteral("←AT\\r\\r\\n"),
                            QStringLiteral("←OK\\r\\n"),
                            QStringLiteral("Порт %1 закрыт").arg(port),
                        }));
    }

    // The name of the port and the fixed words are compared, while the reason after the colon may
    // have any wording. The size check comes first because first() on an empty list is invalid.
    void openFailure_isRecordedWithItsReason()
    {
        TFixture f;
        f.Link.PortName = QStringLiteral("/dev/ortandesk-no-such-port");
        QVERIFY(!f.Link.OpenPort());
        const QStringList events = LoggedTexts(f.Link.Log(), TLogKind::Event);
        QCOMPARE(events.size(), 1);
        QVERIFY2(events.first().startsWith(QStringLiteral("Порт /dev/ortandesk-no-such-port не открыт: ")),
                 qPrintable(events.first()));
    }

    // What a purge throws away was said on the line and is in the log,
    // whether the port took it in already or the system still holds it (as
    // in a worker, which takes nothing in between its waits).
    void strayBytesBeforeAnExchange_areRecordedFirst_data()
    {
        QTest::addColumn<bool>("portTookThemIn");
        QTest::newRow("taken in by the port") << true;
        QTest::newRow("held by the system") << false;
    }

    void strayBytesBeforeAnExchange_areRecordedFirst()
    {
        QFETCH(bool, portTookThemIn);
        TFixture f;
        f.Model->On("AT", TAtReply::Okay());
        QVERIFY(f.Link.OpenPort());
        // Nobody has asked for these bytes: they lie in front of the "AT" sent below. Cut at line
        // feeds, they make two entries, "\r\n" and "RING\r\n".
        f.Device.Send("\r\nRING\r\n");
        // Both branches wait up to 2000 ms for the device to have written (400 turns of 5 ms in
        // the second). They differ in whether this thread's event loop runs meanwhile, which
        // decides who holds the bytes when SendAT begins.
        if (portTookThemIn) {
            QVERIFY(WaitUntil([&] { return !f.Device.Transcript().isEmpty(); }, 2000));
            // The transcript shows what the device has written, not what the port has read.
            // Running the event loop for a further 50 ms lets the port's notifier fire and fetch
            // the bytes.
            QTest::qWait(50);
        } else {
            // No events: the port's notifier gets no chance to read.
            for (int tries = 0; tries < 400 && f.Device.Transcript().isEmpty(); ++tries)
                QThread::msleep(5);
            QThread::msleep(50);
        }
        QString answer;
        QVERIFY(f.Link.SendAT(QStringLiteral("AT"), 0, 1000, answer));
        const QStringList received = LoggedTexts(f.Link.Log(), TLogKind::ReceivedText);
        // The echo and the "OK" of the exchange itself follow these two, so the comparison stops
        // after the stray ones.
        QCOMPARE(received.mid(0, 2), (QStringList{QStringLiteral("\\r\\n"), QStringLiteral("RING\\r\\n")}));
        QCOMPARE(LoggedTexts(f.Link.Log(), TLogKind::SentText), QStringList{QStringLiteral("AT\\r")});
    }

    // As the GSM modem's format search does: many lines, one query each.
    void lineChanges_appearBetweenTheQueries()
    {
        TFixture f;
        // With no answer each query runs into its timeout and SendAT returns false, as the loop
        // below expects.
        f.Model->On("AT+IPR?", TAtReply::Silence());
        QVERIFY(f.Link.OpenPort());
        QStringList expected;
        // Two speeds, two data sizes, two stop settings and three parities give 24 line settings,
        // so 48 expected entries, a line change before each query.
        for (const int baud : {115200, 57600}) {
            for (const int bits : {7, 8}) {
                for (const int stop : {1, 2}) {
                    for (const char parity : {'n', 'o', 'e'}) {
                        f.Link.ConfigurePort(baud, bits, stop, parity);
                        QString answer;
                        QVERIFY(!f.Link.SendAT(QStringLiteral("AT+IPR?"), 1, 100, answer));
                        // The text has parity before the stop bits, unlike the order of the loops:
                        // 57600, 7, 2, 'o' becomes "57600 бод, 7O2".
                        expected << QStringLiteral("Линия: %1 бод, %2%3%4")
                                        .arg(baud).arg(bits).arg(QChar(parity).toUpper()).arg(stop)
                                 << QStringLiteral("AT+IPR?\\r");
                    }
                }
            }
        }
        // A pseudo-terminal refuses 7 data bits and parity, which the log
        // tells ("Линия не установлена: "); the order and the values matter here.
        static const QRegularExpression outcome(QStringLiteral("^Линия( не установлена)?: "));
        QStringList story;
        for (const TLogEntry &entry : f.Link.Log().Read().Entries) {
            // Received entries are left out, so an echo of the query would not disturb the
            // comparison.
            if (entry.Kind == TLogKind::Event || entry.Kind == TLogKind::SentText)
                story << LogEntryText(entry).replace(outcome, QStringLiteral("Линия: "));
        }
        story.removeFirst(); // the port's opening
        QCOMPARE(story, expected);
    }

    void d16Exchange_isRecordedAsHexFrames()
    {
        TSimulatedLink<TD16Model> f;
        QVERIFY(f.Link.OpenPort());
        f.Link.ConfigurePort(115200, 8, 1, 'N');
        // The length is given because the second byte is zero, at which a plain string constructor
        // would stop.
        QByteArray request = TD16Model::WithCrc(QByteArray("\xA4\x00", 2));
        quint8 buffer[64] = {};
        memcpy(buffer, request.constData(), static_cast<size_t>(request.size()));
        // The reply overwrites the request in the same buffer. The check of the sent frame
        // therefore uses `request`, not the buffer.
        const int received = f.Link.SendReceive(buffer, request.size(), buffer, sizeof buffer, 500);
        QVERIFY(received > 0);
        const QByteArray reply(reinterpret_cast<const char *>(buffer), received);

        QCOMPARE(LoggedTexts(f.Link.Log(), TLogKind::SentFrame),
                 QStringList{QString::fromLatin1(request.toHex(' ').toUpper())});
        QByteArray receivedBytes;
        // The reply may arrive in pieces and be logged as several frames, so their bytes are
        // joined before they are compared with what the caller got.
        for (const TLogEntry &entry : f.Link.Log().Read().Entries) {
            if (entry.Kind == TLogKind::ReceivedFrame)
                receivedBytes += entry.Data;
            QVERIFY(entry.Kind != TLogKind::SentText && entry.Kind != TLogKind::ReceivedText);
        }
        QCOMPARE(receivedBytes, reply);
        QVERIFY(LogEntryText(f.Link.Log().Read().Entries.constLast()).contains(QLatin1Char(' ')));
    }

    // The device says the secret in two chunks with a pause between them:
    // the program gets it whole, the log never.
    void secretSplitOnTheLine_data()
    {
        AddSecretExchangeRows();
    }
    void secretSplitOnTheLine()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, secret);
        // The last byte of `sent` is dropped because SendAT ends the command with its own "\r".
        const QByteArray command = sent.chopped(1);

        TFixture f;
        // The model stays silent so that the reply can be sent by hand below, cut in two.
        f.Model->On(command, TAtReply::Silence());
        QString answer;
        bool ok = false;
        // The port lives in the thread that uses it.
        std::unique_ptr<QThread> exchange(QThread::create([&] {
            ok = f.Link.OpenPort() && f.Link.SendAT(QString::fromLatin1(command), 1, 5000, answer);
            f.Link.ClosePort();
        }));
        exchange->start();
        // The result is kept and checked after wait(). A failing QVERIFY returns at once, which
        // would destroy the thread and the locals it uses while it is still running.
        const bool heard = f.Device.WaitForCommand(command, 5000);
        // The last occurrence is cut, because the echo may hold the secret too. A secret of 8
        // bytes whose last occurrence starts at 20 is cut at 24, four bytes in each chunk.
        const qsizetype cut = reply.lastIndexOf(secret) + secret.size() / 2;
        f.Device.Send(reply.left(cut));
        f.Device.SendLater(reply.mid(cut), 100);
        exchange->wait();
        QVERIFY(heard);
        QVERIFY(ok);

        // The program itself reads what the device said, secret and all.
        const QByteArray afterEcho = reply.mid(reply.indexOf('\r') + 1);
        // Where the secret stands in the echo alone, both sides are false; where the answer
        // repeats it, both must be true.
        QCOMPARE(f.Link.FAnswerLines.join(QLatin1Char('\n')).toUtf8().contains(secret),
                 afterEcho.contains(secret));
        QVERIFY(!RevealsSecret(LoggedBytes(f.Link.Log()), secret));
        // Without this check a log that had recorded nothing would pass the one above.
        QVERIFY(LoggedBytes(f.Link.Log()).contains("***"));
    }

    void statusTexts_areBlankedShownAndLogged()
    {
        TFixture f;
        // The secret is part of a quoted field here. The whole field is blanked, "gprs" included,
        // while the numbers around it stay.
        f.Link.SetStatusText(QStringLiteral("При записи настроек произошла ошибка, команда: AT%CGPCO=1,\"gprs,Zx8Cv2Bn\",1"));
        const QString blanked = QStringLiteral("При записи настроек произошла ошибка, команда: AT%CGPCO=1,\"***\",1");
        QCOMPARE(f.Link.StatusText(), blanked);
        QCOMPARE(LoggedTexts(f.Link.Log(), TLogKind::Status), QStringList{QStringLiteral("Состояние: ") + blanked});
        // The window's clearing of the status is no story of its own.
        f.Link.SetStatusText(QString());
        QCOMPARE(LoggedTexts(f.Link.Log(), TLogKind::Status).size(), 1);
    }

    void secretMarkOfTheSender_blanksTheLogToo()
    {
        TFixture f;
        // The refusal makes the worker show the failed command, so the value could come out in the
        // status as well as in the log.
        f.Device.SetErrorOn("AT$TESTKEY=Km4Jn6Hb");
        auto *worker = new TSecretSetter(f.Link);
        worker->start();
        QVERIFY(WaitUntil([&] { return worker->isFinished(); }, 10000));
        delete worker;
        // Blanking must not touch the line: the device gets the real value.
        QCOMPARE(f.Device.Commands(), QList<QByteArray>{"AT$TESTKEY=Km4Jn6Hb"});
        QCOMPARE(f.Display.LastStatus(),
                 QStringLiteral("При записи настроек произошла ошибка, команда: AT$TESTKEY=***"));
        QVERIFY(!RevealsSecret(LoggedBytes(f.Link.Log()), "Km4Jn6Hb"));
        QVERIFY(LoggedTexts(f.Link.Log(), TLogKind::SentText).contains(QStringLiteral("AT$TESTKEY=***\\r")));
    }
};

QTEST_GUILESS_MAIN(TestExchangeLogTraffic)
#include "tst_exchange_log_traffic.moc"
