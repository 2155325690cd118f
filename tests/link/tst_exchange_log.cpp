/*
 * Follows the traffic with a device from raw chunks to the log a user reads or saves.
 * TExchangeRecorder gathers received chunks into lines, has secrets replaced by stars and appends
 * the result to a TExchangeLog, which numbers and times the entries, drops the oldest beyond its
 * bound and can copy them to a file. The tests take these stages one by one: blanking, recording,
 * wording of entries, the bounded store, then the files. Each test that needs a log makes its own,
 * but the table of secrets is reached through static calls and is shared by them all.
 */
#include "link/exchange_log.h"
#include "link/exchange_recorder.h"
#include "link/secret_table.h"
#include "support/log_inspection.h"
#include "support/secret_commands.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Lets TLogKind travel through Qt's metatype system, which addColumn and QFETCH need for the
// column "kind".
Q_DECLARE_METATYPE(TLogKind)

namespace {
// Joins the data of one kind in log order and ignores where entries begin and end, so a reply can
// be compared whole however it was divided into lines.
QByteArray Joined(const TLogBatch &batch, TLogKind kind)
{
    QByteArray bytes;
    for (const TLogEntry &entry : batch.Entries) {
        if (entry.Kind == kind)
            bytes += entry.Data;
    }
    return bytes;
}

// The texts of a log file's entries (the fourth tab field of each line).
QStringList FileTexts(const QString &path)
{
    QStringList texts;
    for (const QString &line : QString::fromUtf8(ReadText(path)).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Heading lines and the empty piece after the last line end do not have exactly three tabs
        // and are passed over. This relies on entry lines keeping to four fields, which entryText
        // checks.
        if (fields.size() == 4)
            texts << fields.at(3);
    }
    return texts;
}
} // namespace

// Slots ending in _data fill the table for the slot they are named after. A failed QCOMPARE or
// QVERIFY returns from the function it stands in, so the checks after it do not run for that row.
class TestExchangeLog : public QObject
{
    Q_OBJECT

private slots:
    void blank_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("set command") << QByteArray("AT$PASSW=secret\r") << QByteArray("AT$PASSW=***\r");
        // One character becomes three stars, as six do in the row above, so the log does not tell
        // how long a PIN is.
        QTest::newRow("length is not kept") << QByteArray("AT$SIMPIN=1\r") << QByteArray("AT$SIMPIN=***\r");
        QTest::newRow("empty value still blanked") << QByteArray("AT$SMSPIN=\r\n") << QByteArray("AT$SMSPIN=***\r\n");
        QTest::newRow("any case") << QByteArray("at$passw=secret\r") << QByteArray("at$passw=***\r");
        QTest::newRow("answer keeps its blank") << QByteArray("PASSW: secret\r\n") << QByteArray("PASSW: ***\r\n");
        QTest::newRow("queries untouched") << QByteArray("AT$PASSW?\rAT$SIMPIN?\r") << QByteArray("AT$PASSW?\rAT$SIMPIN?\r");
        // The command AT$SIMPIN= is blanked but this answer is not: it tells the state of the PIN,
        // not its value, and is worth reading in a log.
        QTest::newRow("PIN state answer untouched") << QByteArray("SIMPIN: 1: ENABLED\r\n") << QByteArray("SIMPIN: 1: ENABLED\r\n");
        QTest::newRow("only its own line") << QByteArray("AT$PASSW=secret\r\r\nOK\r\n") << QByteArray("AT$PASSW=***\r\r\nOK\r\n");
        QTest::newRow("credentials between the quotes")
            << QByteArray("AT%CGPCO=1,\"user,pass\",1\r") << QByteArray("AT%CGPCO=1,\"***\",1\r");
        // The blanked part reaches to the last quote. Stopping at the next quote after the opening
        // one would leave ss, the end of the password, in the log.
        QTest::newRow("a quote inside the credentials")
            << QByteArray("AT%CGPCO=1,\"user,pa\"ss\",1\r") << QByteArray("AT%CGPCO=1,\"***\",1\r");
        // Without quotes there is nothing to mark the credentials, so all that follows the equals
        // sign goes, even a harmless 0.
        QTest::newRow("credentials without quotes") << QByteArray("AT%CGPCO=0\r") << QByteArray("AT%CGPCO=***\r");
        QTest::newRow("list item")
            << QByteArray("login=u,password=secret,server1=1.2.3.4\r\n")
            << QByteArray("login=u,password=***,server1=1.2.3.4\r\n");
        // A comma ends a list item only outside quotes; otherwise ret" would remain. The quotes go
        // with the value here, while the AT%CGPCO rows keep theirs.
        QTest::newRow("quoted list item with a comma")
            << QByteArray("password=\"sec,ret\",stop=1\r\n") << QByteArray("password=***,stop=1\r\n");
        QTest::newRow("last list item") << QByteArray("stop=1,PASSWORD=secret") << QByteArray("stop=1,PASSWORD=***");
        QTest::newRow("nothing secret") << QByteArray("AT$APN=internet\r") << QByteArray("AT$APN=internet\r");
        // An unended line may go on: a value not yet begun is not blanked
        // yet, so that the whole line blanked later begins the same way.
        QTest::newRow("unended line before its value") << QByteArray("PASSW: ") << QByteArray("PASSW: ");
        QTest::newRow("unended line inside its value") << QByteArray("PASSW: sec") << QByteArray("PASSW: ***");
    }
    void blank()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(TSecretTable::Blank(text), expected);
    }

    // The overload for QString must find the command in the middle of a sentence and blank a value
    // that is not ASCII. Covers is asked with the equals sign included, as the commands are
    // written in the table.
    void blank_statusTextAndCoveredCommands()
    {
        QCOMPARE(TSecretTable::Blank(QStringLiteral("При записи настроек произошла ошибка, команда: AT$PASSW=Пароль1")),
                 QStringLiteral("При записи настроек произошла ошибка, команда: AT$PASSW=***"));
        for (const char *command : {"AT$PASSW=", "AT$SIMPIN=", "AT$SMSPIN=", "AT%CGPCO="})
            QVERIFY2(TSecretTable::Covers(QLatin1String(command)), command);
        QVERIFY(!TSecretTable::Covers(QStringLiteral("AT$LOGIN=")));
    }

    // The added command stays in the shared table after this test, so its name is one that no
    // other test here uses. The first comparison shows that the line passes unchanged until
    // AddCommand is called.
    void addedCommand_isBlankedFromThenOn()
    {
        const QByteArray line("AT$SECRETKEYFORTEST=abc\r");
        QCOMPARE(TSecretTable::Blank(line), line);
        TSecretTable::AddCommand(QStringLiteral("AT$SECRETKEYFORTEST="));
        QCOMPARE(TSecretTable::Blank(line), QByteArray("AT$SECRETKEYFORTEST=***\r"));
    }

    // Whatever the chunks, what is recorded is the whole reply blanked; a
    // line recorded before its end (an operation ended) reveals nothing.
    void recorder_secretSplitAcrossChunks_data()
    {
        // The rows come from a shared helper, which has to supply the columns sent, reply and
        // secret under exactly these names.
        AddSecretExchangeRows();
    }
    void recorder_secretSplitAcrossChunks()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, secret);

        // Both chunks hold at least one byte. A reply of 10 bytes is cut in 9 places, each tried
        // with and without a flush, which makes 18 separate logs.
        for (int cut = 1; cut < reply.size(); ++cut) {
            for (const bool flushAtCut : {false, true}) {
                TExchangeLog log;
                TExchangeRecorder recorder(log);
                recorder.Sent(sent);
                recorder.Received(reply.left(cut));
                if (flushAtCut)
                    recorder.Flush();
                recorder.Received(reply.mid(cut));
                recorder.Flush();
                const TLogBatch batch = log.Read();
                const QByteArray where = "cut at " + QByteArray::number(cut)
                                         + (flushAtCut ? " with a flush" : "");
                QVERIFY2(!RevealsSecret(LoggedBytes(log), secret), where.constData());
                QCOMPARE(Joined(batch, TLogKind::SentText), TSecretTable::Blank(sent));
                // A flush at the cut records one line in two parts, each blanked by itself, so
                // their sum is not compared with the whole reply. The secrecy check above holds in
                // both cases.
                if (!flushAtCut)
                    QCOMPARE(Joined(batch, TLogKind::ReceivedText), TSecretTable::Blank(reply));
            }
        }
    }

    void recorder_linesWithTheirLineEnds_lastOneOnFlush()
    {
        TExchangeLog log;
        TExchangeRecorder recorder(log);
        recorder.Received("AT$VERSION?\r\r\n5.3.4");
        recorder.Received("724.26035\r\n\r\nOK\r\n");
        // Three lines have arrived but only two are recorded. OK is held back because further line
        // ends could still belong to it, just as the empty line after the version was joined to
        // the version's entry.
        QCOMPARE(log.Read().Entries.size(), 2);
        recorder.Flush();
        QList<QByteArray> lines;
        // Reading takes nothing out of the log: the two entries counted above are returned again,
        // now followed by OK.
        for (const TLogEntry &entry : log.Read().Entries)
            lines << entry.Data;
        QCOMPARE(lines, (QList<QByteArray>{"AT$VERSION?\r\r\n", "5.3.4724.26035\r\n\r\n", "OK\r\n"}));
    }

    void recorder_framesAsTheyCame_textAfterThemAnew()
    {
        TExchangeLog log;
        TExchangeRecorder recorder(log);
        recorder.Received("PASSW: ab");
        recorder.SetTraffic(TExchangeRecorder::TTraffic::Frames);
        recorder.Sent(QByteArray::fromHex("a400"));
        // In frame traffic 0D 0A is plain data. Were it taken for a line end, the frame would be
        // split or held back.
        recorder.Received(QByteArray::fromHex("a40d0a"));
        recorder.SetTraffic(TExchangeRecorder::TTraffic::Text);
        // This is the rest of the password begun before the frames. The recorder has to remember
        // across the change of traffic that it was inside a secret, or cd would be recorded as
        // ordinary text.
        recorder.Received("cd\r\n");
        recorder.Flush();
        const QVector<TLogEntry> entries = log.Read().Entries;
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries.at(0).Data, QByteArray("PASSW: ***"));
        QCOMPARE(entries.at(1).Kind, TLogKind::SentFrame);
        QCOMPARE(LogEntryText(entries.at(1)), QStringLiteral("A4 00"));
        QCOMPARE(LogEntryText(entries.at(2)), QStringLiteral("A4 0D 0A"));
        // The frames ended the text line; the rest of its secret stays out.
        QCOMPARE(entries.at(3).Data, QByteArray("\r\n"));
    }

    void recorder_noiseWithoutLineEndsIsCutForLength()
    {
        TExchangeLog log;
        TExchangeRecorder recorder(log);
        // With no line end in 5007 bytes the recorder cannot wait for the whole line. The four
        // letters of the next chunk still belong to the secret, although its label may have been
        // recorded long before.
        recorder.Received("PASSW: " + QByteArray(5000, 's'));
        recorder.Received("ssss\r\nOK\r\n");
        recorder.Flush();
        const TLogBatch batch = log.Read();
        // The label is in capitals, so three small letters in a row can only come from the secret.
        QVERIFY(!LoggedBytes(log).contains("sss"));
        QCOMPARE(batch.Entries.constLast().Data, QByteArray("OK\r\n"));
    }

    void entryText_data()
    {
        QTest::addColumn<TLogKind>("kind");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("direction");

        QTest::newRow("line ends shown") << TLogKind::SentText << QByteArray("AT\r") << QStringLiteral("AT\\r") << QStringLiteral("→");
        QTest::newRow("CR LF") << TLogKind::ReceivedText << QByteArray("OK\r\n") << QStringLiteral("OK\\r\\n") << QStringLiteral("←");
        // The length is given because a QByteArray made from a plain C string would stop at the
        // first zero and be empty.
        QTest::newRow("power-up zero bytes") << TLogKind::ReceivedText << QByteArray("\0\0READY", 7) << QStringLiteral("\\x00\\x00READY") << QStringLiteral("←");
        // The data is a letter, a backslash and an r. Doubling the backslash keeps it apart from a
        // real carriage return, which is shown as \r.
        QTest::newRow("backslash stays unambiguous") << TLogKind::ReceivedText << QByteArray("a\\r") << QStringLiteral("a\\\\r") << QStringLiteral("←");
        QTest::newRow("UTF-8 text readable") << TLogKind::ReceivedText << QStringLiteral("+COPS: 0,0,\"МТС\"").toUtf8() << QStringLiteral("+COPS: 0,0,\"МТС\"") << QStringLiteral("←");
        // FF and FE never occur in valid UTF-8, so these bytes cannot be shown as text the way the
        // row above is.
        QTest::newRow("other high bytes in hex") << TLogKind::ReceivedText << QByteArray("\xFF\xFE", 2) << QStringLiteral("\\xFF\\xFE") << QStringLiteral("←");
        QTest::newRow("frame as hex") << TLogKind::SentFrame << QByteArray::fromHex("a7010203") << QStringLiteral("A7 01 02 03") << QStringLiteral("→");
        QTest::newRow("status") << TLogKind::Status << QStringLiteral("Запись настроек...").toUtf8() << QStringLiteral("Состояние: Запись настроек...") << QString();
        // A tab or a line end left in the text would add a field or a line to the log file, so
        // both become blanks.
        QTest::newRow("event on one line") << TLogKind::Event << QByteArray("Port\tx\ny") << QStringLiteral("Port x y") << QString();
    }
    void entryText()
    {
        QFETCH(TLogKind, kind);
        QFETCH(QByteArray, data);
        QFETCH(QString, text);
        QFETCH(QString, direction);
        TLogEntry entry;
        entry.Kind = kind;
        entry.Data = data;
        QCOMPARE(LogEntryText(entry), text);
        QCOMPARE(LogEntryDirection(entry), direction);
        QCOMPARE(LogEntryLine(entry).count(QLatin1Char('\t')), 3);
    }

    void entries_timedInOrder()
    {
        TExchangeLog log;
        log.AppendText(TLogKind::Event, QStringLiteral("a"));
        QTest::qWait(20);
        log.AppendText(TLogKind::Event, QStringLiteral("b"));
        const QVector<TLogEntry> entries = log.Read().Entries;
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(1).Serial, entries.at(0).Serial + 1);
        QVERIFY(entries.at(1).Ms >= entries.at(0).Ms + 20);
        QVERIFY(ProgramStartTime() <= QDateTime::currentDateTime());
        // An entry holds only the milliseconds since the program's start; the time of day is
        // worked out from them. A start at 10:00:00.000 and 1500 ms give 10:00:01.500.
        QCOMPARE(LogEntryTime(entries.at(0)),
                 ProgramStartTime().addMSecs(entries.at(0).Ms).toString(QStringLiteral("HH:mm:ss.zzz")));
    }

    void ring_dropsTheOldestAndCountsThem()
    {
        const qsizetype capacity = 16 * 1024;
        TExchangeLog log(capacity);
        // The data alone exceeds the bound: 2000 times 7 bytes of fixed text and 6890 digits make
        // 20890 bytes against 16384. Entries must therefore be dropped, whatever else is counted
        // for each.
        const int count = 2000;
        for (int i = 0; i < count; ++i)
            log.Append(TLogKind::ReceivedText, "line " + QByteArray::number(i) + "\r\n");
        QVERIFY(log.Bytes() <= capacity);
        const TLogBatch batch = log.Read();
        QVERIFY(batch.Dropped > 0);
        QCOMPARE(batch.Dropped + quint64(batch.Entries.size()), quint64(count));
        // The newest are kept, without a gap.
        QCOMPARE(batch.Entries.constLast().Data, QByteArray("line 1999\r\n"));
        QCOMPARE(batch.FirstSerial, batch.Entries.constFirst().Serial);
        QCOMPARE(batch.Entries.constLast().Serial - batch.Entries.constFirst().Serial + 1,
                 quint64(batch.Entries.size()));
        // A reader behind the ring gets what is left; one at the end nothing.
        QCOMPARE(log.Read(1).Entries.size(), batch.Entries.size());
        // The argument is the last serial a reader already has, and Read returns what is newer.
        QVERIFY(log.Read(batch.Entries.constLast().Serial).Entries.isEmpty());

        // Clearing resets the bytes and the count of dropped entries but not the numbering. A
        // reader that remembers an old serial therefore never meets the same number on a new
        // entry.
        log.Clear();
        const TLogBatch cleared = log.Read();
        QVERIFY(cleared.Entries.isEmpty());
        QCOMPARE(cleared.Dropped, quint64(0));
        QCOMPARE(cleared.FirstSerial, batch.Entries.constLast().Serial + 1);
        QCOMPARE(log.Bytes(), qsizetype(0));
    }

    // The newest entry is kept even when it alone exceeds the bound, so the log is not empty right
    // after an append. The next entry, small as it is, pushes the large one out, and that counts
    // as one dropped.
    void ring_oneEntryLargerThanTheBoundStays()
    {
        TExchangeLog log(1024);
        log.Append(TLogKind::ReceivedFrame, QByteArray(4000, 'x'));
        QCOMPARE(log.Read().Entries.size(), 1);
        log.Append(TLogKind::ReceivedFrame, QByteArray(10, 'y'));
        const TLogBatch batch = log.Read();
        QCOMPARE(batch.Entries.size(), 1);
        QCOMPARE(batch.Dropped, quint64(1));
    }

    void logFile_appendsEveryEntryAsItHappens()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("exchange.log"));
        // The file has content before it is opened, so that opening it for writing from the start
        // would show up in the startsWith check below.
        WriteAll(path, "earlier run\n");
        TExchangeLog log;
        log.SetProgram(QStringLiteral("Программа v3.3.5"));
        QVERIFY(log.OpenLogFile(path));
        log.Append(TLogKind::SentText, "AT\r");
        // Flushed at once: a crash right now would lose nothing.
        QCOMPARE(FileTexts(path), QStringList{QStringLiteral("AT\\r")});
        log.Append(TLogKind::ReceivedText, "OK\r\n");
        QCOMPARE(FileTexts(path), (QStringList{QStringLiteral("AT\\r"), QStringLiteral("OK\\r\\n")}));
        const QString content = QString::fromUtf8(ReadText(path));
        QVERIFY(content.startsWith(QStringLiteral("earlier run\n")));
        QVERIFY(content.contains(QStringLiteral("Программа: Программа v3.3.5\n")));
        QVERIFY(content.contains(QStringLiteral("Система: ")));
        QVERIFY(content.contains(QStringLiteral("Запуск программы: ")
                                 + ProgramStartTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))));
        log.CloseLogFile();
        // After closing, an entry no longer reaches the file: three have been appended, but the
        // file still holds two.
        log.Append(TLogKind::SentText, "AT\r");
        QCOMPARE(FileTexts(path).size(), 2);
    }

    void logFile_thatCannotBeOpenedSaysWhy()
    {
        QTemporaryDir dir;
        TExchangeLog log;
        QString error;
        // A directory cannot be opened as a file for writing, which gives a sure failure without
        // relying on permissions.
        QVERIFY(!log.OpenLogFile(dir.path(), &error));
        QVERIFY(!error.isEmpty());
        // A log without its file goes on working in memory.
        log.Append(TLogKind::SentText, "AT\r");
        QCOMPARE(log.Read().Entries.size(), 1);
    }

    void save_headerMarkerAndOneLinePerEntry()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.txt"));
        // The data of the 200 entries is only 600 bytes, so whether this bound makes the log drop
        // any depends on what it counts for an entry besides its data.
        TExchangeLog log(4096);
        for (int i = 0; i < 200; ++i)
            log.Append(TLogKind::SentText, "AT\r");
        QString error;
        QVERIFY(log.SaveTo(path, error));
        const QStringList lines = QString::fromUtf8(ReadText(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.at(0).startsWith(QStringLiteral("Журнал обмена")));
        QVERIFY(lines.contains(DroppedEntriesText(log.Dropped())));
        // The heading and the line about dropped entries lack the four tab fields, so what
        // FileTexts counts are the entries still held.
        QCOMPARE(FileTexts(path).size(), log.Read().Entries.size());

        // SaveTo does not create the missing directory; it returns false and puts the reason in
        // error.
        QVERIFY(!log.SaveTo(dir.filePath(QStringLiteral("missing/saved.txt")), error));
        QVERIFY(!error.isEmpty());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed, while qWait still has an event
// loop to work with.
QTEST_GUILESS_MAIN(TestExchangeLog)
#include "tst_exchange_log.moc"
