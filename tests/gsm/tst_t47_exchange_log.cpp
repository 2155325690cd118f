// What the exchange log makes of the GSM modem family's traffic: the format
// search's many lines, the PPP credentials of a write, and the ASSV030
// second firmware's settings list with its password.

#include "devices/gsm/async_assv_30_fw.h"
#include "link/exchange_log.h"
#include "sim_assv030_fw.h"
#include "support/log_inspection.h"
#include "support/secret_commands.h"
#include "support/simulated_link.h"
#include "support/worker_rig.h"
#include "gsm/modem_rig.h"

#include <QRegularExpression>
#include <QTest>

using namespace sim;
using TVariant = TSimGsmModem::TVariant;

namespace {
const int kMaxWaitMs = 30000;

} // namespace

// Each test runs one worker to its end against a simulated device, then holds the link's log
// against what the device itself recorded: the lines set on it or the commands it received. That
// second record shows that a value blanked in the log still went out whole.
class TestT47ExchangeLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { BuildTestCatalogue(); }

    // Every format tried is in the log, in the order the line took them,
    // each before its query, and the one found before the query that
    // confirms it.
    void formatSearch_logsEveryLineItTries()
    {
        TModemRig rig(TVariant::T47, {115200, 8, 'N', 1}, dkEnfora1318, TModemLine::Faithful);
        auto reader = RunWorker<TReadConfT47Thread>(rig.Link, rig.Frame, rig.Kind, CustomNetwork());
        QVERIFY(reader.Finish());

        QStringList tried;
        // The device's own record of line changes is the yardstick; the log has to repeat it in
        // number and order.
        for (const TLineChange &change : rig.Device.LinesSet())
            tried << LineText(change.Line);
        static const QRegularExpression line(QStringLiteral("^Линия: (\\d+) бод, (\\d)(.)(\\d)$"));
        QStringList logged;
        QStringList story;
        for (const TLogEntry &entry : rig.Link.Log().Read().Entries) {
            const QRegularExpressionMatch match = line.match(LogEntryText(entry));
            if (match.hasMatch()) {
                // The captured parts are joined in the form LineText gives, so "115200 бод, 8N1"
                // in the log becomes "115200 8N1".
                logged << match.captured(1) + QLatin1Char(' ') + match.captured(2) + match.captured(3)
                              + match.captured(4);
                story << QStringLiteral("line");
            } else if (entry.Kind == TLogKind::SentText && entry.Data == "AT+IPR?\r") {
                story << QStringLiteral("query");
            }
        }
        QCOMPARE(logged, tried);
        // The six formats with 7 data bits come first at 115200, so 8N1 is the seventh line.
        QCOMPARE(tried.size(), 7);
        // Seven pairs of line and query make 14 entries, and the confirming query is the
        // fifteenth. The loop takes the pairs at 0, 2 and so on up to 12, which leaves entry 14
        // for the last check.
        QCOMPARE(story.size(), 15);
        for (int i = 0; i < 14; i += 2)
            QCOMPARE(story.mid(i, 2), (QStringList{QStringLiteral("line"), QStringLiteral("query")}));
        QCOMPARE(story.last(), QStringLiteral("query"));
    }

    void write_pppCredentialsBlanked()
    {
        TScopedTimeScale scale(0.02);
        TModemRig rig(TVariant::Enfora, {9600, 8, 'N', 1}, dkEnfora1318);
        TWriteInputT47 input;
        input.State = msDefaultNetwork;
        Codes(9600, 8, 'N', 1).StoreIn(input.Read);
        input.Chosen = Codes(9600, 8, 'N', 1);
        input.Network = OrtanNetwork();
        input.Network.Login = QStringLiteral("gprs");
        input.Network.Password = QStringLiteral("Zx8Cv2Bn");
        auto writer = RunWorker<TWriteConfT47Thread>(rig.Link, rig.Frame, input);
        QVERIFY(writer.Finish());

        QVERIFY(rig.Device.Commands().contains("AT%CGPCO=1,\"gprs,Zx8Cv2Bn\",1"));
        // Login and password share one quoted field, so the whole field is blanked, login
        // included.
        QVERIFY(LoggedTexts(rig.Link.Log(), TLogKind::SentText).contains(QStringLiteral("AT%CGPCO=1,\"***\",1\\r")));
        QVERIFY(!RevealsSecret(LoggedBytes(rig.Link.Log()), "Zx8Cv2Bn"));
    }

    void assv030FirmwareRead_passwordOfTheListBlanked()
    {
        TScopedTimeScale scale(0.05);
        TSimulatedLink<TSimAssv030Fw> rig;
        rig.Model->SetValue("password", "Wq6Es4Rd");
        TFakeFrameT47 frame;
        TWorkerHandle<TReadConfAssv30FwThread> reader(new TReadConfAssv30FwThread(rig.Link, frame));
        ReadThroughBanner(*reader, rig.Device, rig.Display, kMaxWaitMs);
        QVERIFY(WaitUntil([&] { return reader->isFinished(); }, kMaxWaitMs));

        QVERIFY(rig.Device.Commands().contains("AT$VZLREAD"));
        // The list has to be in the log with the value replaced; a log that dropped the list
        // altogether would pass the check after this one too.
        QVERIFY(LoggedBytes(rig.Link.Log()).contains("password=***"));
        QVERIFY(!RevealsSecret(LoggedBytes(rig.Link.Log()), "Wq6Es4Rd"));
    }
};

QTEST_GUILESS_MAIN(TestT47ExchangeLog)
#include "tst_t47_exchange_log.moc"
