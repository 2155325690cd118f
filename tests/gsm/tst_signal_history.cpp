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
