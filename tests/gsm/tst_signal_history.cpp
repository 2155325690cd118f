// The signal history of a signal test: levels in dBm, gaps where the modem
// measured nothing, the span it keeps, and its summary.

#include "devices/gsm/signal_history.h"
#include "devices/gsm/signal_history_plot.h"

#include <QTest>

using TLevels = QList<int>;

class TestSignalHistory : public QObject
{
    Q_OBJECT

private slots:
    void levelToDbm_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("dbm"); // 0: none
        QTest::newRow("lowest") << 0 << -113;
        QTest::newRow("middle") << 16 << -81;
        QTest::newRow("highest") << 31 << -51;
        QTest::newRow("not measured") << 99 << 0;
        QTest::newRow("above the scale") << 32 << 0;
        QTest::newRow("below the scale") << -1 << 0;
    }
    void levelToDbm()
    {
        QFETCH(int, level);
        QFETCH(int, dbm);
        QCOMPARE(TSignalHistory::LevelToDbm(level).value_or(0), dbm);
    }

    void unmeasuredLevelIsAGapNotTheBottom()
    {
        TSignalHistory history;
        history.Add(0, 10);
        history.Add(1000, 99);
        QCOMPARE(history.Points().size(), size_t(2));
        QVERIFY(!history.Points().back().Dbm);
        QVERIFY(!history.Current());
        // The gap counts for neither the lowest nor the highest level.
        QCOMPARE(history.Minimum().value_or(0), -93);
        QCOMPARE(history.Maximum().value_or(0), -93);
        history.Add(2000, 20);
        QCOMPARE(history.Current().value_or(0), -73);
        QCOMPARE(history.Minimum().value_or(0), -93);
        QCOMPARE(history.Maximum().value_or(0), -73);
    }

    void keepsOnlyItsSpan()
    {
        TSignalHistory history(1000);
        history.Add(0, 31);
        history.Add(700, 0);
        history.Add(1600, 16);
        QCOMPARE(history.Points().size(), size_t(2));
        QCOMPARE(history.Points().front().Ms, qint64(700));
        // The level of the point that left no longer counts.
        QCOMPARE(history.Maximum().value_or(0), -81);
    }

    // The plot shows the whole span from the test's start, so the line
    // grows across it; once the span has passed it follows the latest
    // measurement at the right edge.
    void window_growsAcrossTheSpanThenFollows_data()
    {
        QTest::addColumn<qint64>("latestMs");
        QTest::addColumn<qint64>("pointMs");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QList<int>>("minutes");
        const QList<int> first{0, 1, 2, 3, 4, 5};
        QTest::newRow("first measurement") << qint64(2000) << qint64(2000) << 2.0 / 300 << first;
        QTest::newRow("after 30 s, a tenth of the width") << qint64(30000) << qint64(30000) << 0.1 << first;
        QTest::newRow("after 30 s, the first point still at the left") << qint64(30000) << qint64(0) << 0.0 << first;
        QTest::newRow("the span just full") << qint64(300000) << qint64(300000) << 1.0 << first;
        QTest::newRow("past the span, the latest at the right") << qint64(390000) << qint64(390000) << 1.0
                                                                << QList<int>{2, 3, 4, 5, 6};
        QTest::newRow("past the span, a minute before the latest") << qint64(390000) << qint64(330000) << 0.8
                                                                   << QList<int>{2, 3, 4, 5, 6};
    }
    void window_growsAcrossTheSpanThenFollows()
    {
        QFETCH(qint64, latestMs);
        QFETCH(qint64, pointMs);
        QFETCH(double, fraction);
        QFETCH(QList<int>, minutes);
        TSignalHistory history; // five minutes, as the frame shows
        for (qint64 ms = 0; ms <= latestMs; ms += 2000)
            history.Add(ms, 16);
        QVERIFY(qAbs(history.TimeFraction(pointMs) - fraction) < 1e-9);
        QCOMPARE(history.MinutesShown(), minutes);
    }

    void plot_startsEmptyWithEachTest()
    {
        TSignalHistoryPlot plot;
        QCOMPARE(plot.SummaryText(), QStringLiteral("— дБм (мин —, макс —)"));
        for (const int level : TLevels{10, 99, 20, 16})
            plot.AddMeasurement(level);
        QCOMPARE(plot.SummaryText(), QStringLiteral("−81 дБм (мин −93, макс −73)"));
        plot.Restart();
        QVERIFY(plot.History().Points().empty());
        QCOMPARE(plot.SummaryText(), QStringLiteral("— дБм (мин —, макс —)"));
    }
};

QTEST_MAIN(TestSignalHistory)
#include "tst_signal_history.moc"
