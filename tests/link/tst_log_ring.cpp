// The exchange log's byte ring: entries wrap around the end of the block
// whole and in order, an entry larger than the block is cut to it, and
// several links recording at once (as the command line's ports do) lose
// nothing, mix nothing up, and can be read while they write.
#include "link/exchange_log.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {
// The bytes of the entry numbered `n`: its length varies with n, and every
// byte says which entry it belongs to, so a torn or shifted copy shows.
QByteArray Payload(int n, int spread)
{
    // With n = 10 and a spread of 8 the filler is 1 + 70 % 8 = 7 letters 'k', giving "10:kkkkkkk".
    // Seven shares no factor with the spreads used below, so the lengths run through the whole
    // range from 1 to the spread instead of a few values.
    const int length = 1 + (n * 7) % spread;
    QByteArray bytes(length, char('a' + n % 26));
    bytes.prepend(QByteArray::number(n) + ':');
    return bytes;
}

int NumberOf(const QByteArray &bytes)
{
    return bytes.left(bytes.indexOf(':')).toInt();
}

// Writer `writer`'s n-th entry; the reader can tell it apart from others.
QByteArray WriterPayload(int writer, int n)
{
    // Writer 3's entry 41 is "3/41/DD": 1 + 41 % 40 = 2 letters, each 'A' + 3. The letters hold no
    // slash, so splitting gives exactly three parts.
    return QByteArray::number(writer) + '/' + QByteArray::number(n) + '/'
           + QByteArray(1 + (n % 40), char('A' + writer));
}

// Takes the two numbers out and builds the letters anew from them, so an entry mixed from two
// writers or cut short fails the comparison. Both outputs are already written when that last
// comparison fails; with a wrong number of parts they keep what the caller put there.
bool ParseWriterPayload(const QByteArray &bytes, int &writer, int &n)
{
    const QList<QByteArray> parts = bytes.split('/');
    if (parts.size() != 3)
        return false;
    writer = parts.at(0).toInt();
    n = parts.at(1).toInt();
    return parts.at(2) == QByteArray(1 + (n % 40), char('A' + writer));
}
} // namespace

// Serials start at 1 while the tests number their entries from 0, so in a test with a single
// writer the entry numbered n carries serial n + 1. The checks below lean on that, and on one sum:
// what was dropped plus what is still held makes up what was appended.
class TestLogRing : public QObject
{
    Q_OBJECT

private slots:
    void wrapAround_keepsTheNewestWholeAndInOrder_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("spread"); // entry lengths 1 .. spread, plus the number
        QTest::addColumn<int>("readEvery"); // an incremental reader; 0: read once at the end
        QTest::newRow("short entries, many turns") << 1024 << 8 << 0;
        QTest::newRow("heads straddling the end") << 1000 << 13 << 0;
        QTest::newRow("entries near the block's size") << 512 << 400 << 0;
        QTest::newRow("a reader following across the end") << 1000 << 50 << 3;
        QTest::newRow("a reader falling behind the dropping") << 600 << 90 << 17;
    }
    void wrapAround_keepsTheNewestWholeAndInOrder()
    {
        QFETCH(int, capacity);
        QFETCH(int, spread);
        QFETCH(int, readEvery);
        TExchangeLog log(capacity);
        const int count = 3000;
        quint64 lastRead = 0;
        for (int n = 0; n < count; ++n) {
            log.Append(TLogKind::ReceivedText, Payload(n, spread));
            QVERIFY(log.Bytes() <= capacity);
            if (readEvery > 0 && n % readEvery == 0) {
                const TLogBatch batch = log.Read(lastRead);
                // The serial expected is the one after the last read, or the oldest still held if
                // dropping has overtaken the reader: with lastRead 18 and FirstSerial 25 the batch
                // must open at 25 and go on at 26.
                for (const TLogEntry &entry : batch.Entries) {
                    // Nothing skipped that was still held, nothing twice.
                    QCOMPARE(entry.Serial, std::max(lastRead + 1, batch.FirstSerial));
                    QCOMPARE(entry.Data, Payload(int(entry.Serial - 1), spread));
                    lastRead = entry.Serial;
                }
            }
        }
        const TLogBatch batch = log.Read();
        QVERIFY(!batch.Entries.isEmpty());
        QCOMPARE(batch.Dropped + quint64(batch.Entries.size()), quint64(count));
        QCOMPARE(batch.FirstSerial, batch.Entries.constFirst().Serial);
        QCOMPARE(NumberOf(batch.Entries.constLast().Data), count - 1);
        for (qsizetype i = 0; i < batch.Entries.size(); ++i) {
            const TLogEntry &entry = batch.Entries.at(i);
            QCOMPARE(entry.Serial, batch.FirstSerial + quint64(i));
            QCOMPARE(entry.Data, Payload(int(entry.Serial - 1), spread));
            // The longest payload at spread 400 is 405 bytes (four digits, a colon, 400 letters)
            // and still has to fit the 512-byte block uncut.
            QVERIFY(!entry.Cut);
        }
    }

    void entryLargerThanTheRing_isCutToItAndWhollyInTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.log"));
        TExchangeLog log(256);
        QVERIFY(log.OpenLogFile(path));
        // Held only until the large entry arrives: it has to give up its place, which is the one
        // drop counted below.
        log.Append(TLogKind::SentText, "AT\r");
        const QByteArray large(1000, 'x');
        log.Append(TLogKind::ReceivedText, large);

        TLogBatch batch = log.Read();
        QCOMPARE(batch.Entries.size(), 1);
        QCOMPARE(batch.Dropped, quint64(1));
        const TLogEntry &cut = batch.Entries.constFirst();
        QVERIFY(cut.Cut);
        QVERIFY(cut.Data.size() < large.size());
        QVERIFY(large.startsWith(cut.Data));
        QVERIFY(LogEntryText(cut).endsWith(QStringLiteral(" …")));
        QVERIFY(log.Bytes() <= 256);
        // The file, which has no bound, holds it whole.
        QVERIFY(QString::fromUtf8(ReadText(path)).contains(QString::fromLatin1(large) + QLatin1Char('\n')));

        // The next entry takes its place.
        log.Append(TLogKind::SentText, "AT\r");
        batch = log.Read();
        QCOMPARE(batch.Entries.size(), 1);
        QCOMPARE(batch.Entries.constFirst().Data, QByteArray("AT\r"));
        QCOMPARE(batch.Dropped, quint64(2));
    }

    void concurrentWriters_loseNothingAndKeepEachOnesOrder_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::newRow("room for everything") << int(kExchangeLogBytes);
        QTest::newRow("dropping the oldest meanwhile") << 8 * 1024;
    }
    void concurrentWriters_loseNothingAndKeepEachOnesOrder()
    {
        QFETCH(int, capacity);
        TExchangeLog log(capacity);
        const int writers = 8;
        const int perWriter = 4000;
        std::vector<std::thread> threads;
        for (int writer = 0; writer < writers; ++writer) {
            // The lambda takes its writer number by value because the loop variable moves on; the
            // log is shared by reference and outlives the threads, which are joined before it is
            // read.
            threads.emplace_back([&log, writer] {
                for (int n = 0; n < perWriter; ++n)
                    log.Append(TLogKind::SentText, WriterPayload(writer, n));
            });
        }
        for (std::thread &thread : threads)
            thread.join();

        const TLogBatch batch = log.Read();
        QCOMPARE(batch.Dropped + quint64(batch.Entries.size()), quint64(writers * perWriter));
        // Despite the name, this holds the last number seen from each writer; -1 stands for none
        // yet, so that a first entry numbered 0 counts as greater.
        std::vector<int> next(writers, -1);
        for (qsizetype i = 0; i < batch.Entries.size(); ++i) {
            const TLogEntry &entry = batch.Entries.at(i);
            QCOMPARE(entry.Serial, batch.FirstSerial + quint64(i));
            int writer = -1;
            int n = -1;
            QVERIFY2(ParseWriterPayload(entry.Data, writer, n), entry.Data.constData());
            QVERIFY(n > next.at(size_t(writer)));
            if (batch.Dropped == 0)
                QCOMPARE(n, next.at(size_t(writer)) + 1);
            next[size_t(writer)] = n;
        }
        // A writer that ended early may have been dropped whole; one held is
        // held to its last entry.
        for (int writer = 0; writer < writers; ++writer)
            QVERIFY(next.at(size_t(writer)) == perWriter - 1 || (batch.Dropped > 0 && next.at(size_t(writer)) == -1));
    }

    void readingWhileWriting_givesWholeEntriesWithoutGapsOrRepeats()
    {
        TExchangeLog log(16 * 1024);
        const int writers = 4;
        const int perWriter = 5000;
        std::atomic<int> running{writers};
        std::vector<std::thread> threads;
        for (int writer = 0; writer < writers; ++writer) {
            threads.emplace_back([&log, &running, writer] {
                for (int n = 0; n < perWriter; ++n)
                    log.Append(TLogKind::ReceivedText, WriterPayload(writer, n));
                --running;
            });
        }
        quint64 last = 0;
        quint64 seen = 0;
        // Failures are gathered here rather than checked on the spot: a QVERIFY would return from
        // the function with threads still joinable, and destroying such a std::thread ends the
        // program.
        bool ok = true;
        for (bool more = true; more;) {
            // Asked before the read, not after. When it finds no writer running, the read that
            // follows reaches the last entry appended; asked afterwards, entries added between the
            // read and the question would stay unread and last would fall short of 20000.
            more = running.load() > 0;
            const TLogBatch batch = log.Read(last);
            for (const TLogEntry &entry : batch.Entries) {
                int writer = -1;
                int n = -1;
                // After a first failure the parsing is skipped, but last and seen still move on,
                // so the loop runs its normal way to the end.
                ok = ok && ParseWriterPayload(entry.Data, writer, n)
                     && entry.Serial == std::max(last + 1, batch.FirstSerial);
                last = entry.Serial;
                ++seen;
            }
        }
        for (std::thread &thread : threads)
            thread.join();
        QVERIFY(ok);
        QCOMPARE(last, quint64(writers * perWriter));
        QVERIFY(seen > 0);
    }

    void sharedLog_namesEachEntrysPort()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ports.log"));
        TExchangeLog log;
        QVERIFY(log.OpenLogFile(path));
        const quint16 first = log.AddChannel(QStringLiteral("/dev/ttyUSB0"));
        const quint16 second = log.AddChannel(QStringLiteral("/dev/ttyUSB1"));
        QVERIFY(first != second);
        QCOMPARE(log.AddChannel(QStringLiteral("/dev/ttyUSB0")), first);
        log.Append(TLogKind::SentText, "AT\r", TLogSource::Work, second);
        log.AppendText(TLogKind::Status, QStringLiteral("Готово"), first);
        log.Append(TLogKind::Event, "без порта");

        const QVector<TLogEntry> entries = log.Read().Entries;
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0).Port, QStringLiteral("/dev/ttyUSB1"));
        QCOMPARE(entries.at(1).Port, QStringLiteral("/dev/ttyUSB0"));
        QVERIFY(entries.at(2).Port.isEmpty());
        // The first two columns are cut off, as the test does not compare them. A line with a port
        // then has port, direction and text, four tabs in all; one without a port lacks that
        // column altogether and has three, so "\tбез порта" is an empty direction and the text.
        // Lines with fewer tabs, such as the empty piece after the last newline, are passed over.
        QStringList lines;
        for (const QString &line : QString::fromUtf8(ReadText(path)).split(QLatin1Char('\n')))
            if (line.count(QLatin1Char('\t')) >= 3)
                lines << line.section(QLatin1Char('\t'), 2);
        QCOMPARE(lines, (QStringList{QStringLiteral("/dev/ttyUSB1\t→\tAT\\r"),
                                     QStringLiteral("/dev/ttyUSB0\t\tСостояние: Готово"),
                                     QStringLiteral("\tбез порта")}));
    }
};

QTEST_GUILESS_MAIN(TestLogRing)
#include "tst_log_ring.moc"
