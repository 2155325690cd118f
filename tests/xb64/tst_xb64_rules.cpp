// The XB64 frame's rules as tables: the channel table, the verdicts on mode,
// channel, power and key, the write button and the key filters.
#include "devices/xb64/xb64_rules.h"

#include <QTest>

// QTest::addColumn and QFETCH take only types known to Qt's meta-type system, and canWrite uses
// both sets as columns. The macro specialises a Qt template, so it has to stand at global scope
// and before the first use.
Q_DECLARE_METATYPE(TChangeSetXB64)
Q_DECLARE_METATYPE(TErrorSetXB64)

class TestXB64Rules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot first and then runs channelText once for each row. The column names
    // and types have to match the QFETCH lines there, or the fetch fails while the test runs.
    void channelText_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("text");
        // Within a band the channels lie 0.062 MHz apart, and each band starts at a frequency of
        // its own: channel 15 is 864.064 + 14 * 0.062 = 864.932, while channel 16 jumps to
        // 866.064. The rows at the band edges would show a wrong offset.
        QTest::newRow("first of the first band") << 1 << QStringLiteral("1 - 864.064МГц");
        QTest::newRow("last of the first band") << 15 << QStringLiteral("15 - 864.932МГц");
        QTest::newRow("first of the second band") << 16 << QStringLiteral("16 - 866.064МГц");
        QTest::newRow("a trailing zero stays") << 17 << QStringLiteral("17 - 866.126МГц");
        QTest::newRow("last of the second band") << 46 << QStringLiteral("46 - 867.924МГц");
        QTest::newRow("first of the third band") << 47 << QStringLiteral("47 - 868.764МГц");
        QTest::newRow("last channel") << 53 << QStringLiteral("53 - 869.136МГц");
    }
    void channelText()
    {
        QFETCH(int, channel);
        QFETCH(QString, text);
        QCOMPARE(ChannelTextXB64(channel), text);
    }

    void channelLists_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("itemOf16");
        QTest::addColumn<int>("channelOfItem0");
        // Item -1 stands for no selection. It converts to one below the first channel of the list,
        // 0 for ROUTER and 15 otherwise, which is a number the list does not hold.
        QTest::addColumn<int>("channelOfNoItem");
        QTest::addColumn<int>("itemOf5");
        // ROUTER offers channels 1 to 53, so an item is the channel less 1: channel 16 is item 15
        // and channel 5 is item 4.
        QTest::newRow("ROUTER") << "ROUTER" << 53 << "1 - 864.064МГц" << 15 << 1 << 0 << 4;
        // Outside ROUTER the list starts at channel 16 and holds 53 - 15 = 38 entries, and an item
        // is the channel less 16. Channel 5 is not among them, hence -1.
        QTest::newRow("CANPROXY") << "CANPROXY" << 38 << "16 - 866.064МГц" << 0 << 16 << 15 << -1;
        QTest::newRow("RS485") << "RS485" << 38 << "16 - 866.064МГц" << 0 << 16 << 15 << -1;
        QTest::newRow("no mode") << "" << 38 << "16 - 866.064МГц" << 0 << 16 << 15 << -1;
    }
    void channelLists()
    {
        QFETCH(QString, mode);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(int, itemOf16);
        QFETCH(int, channelOfItem0);
        QFETCH(int, channelOfNoItem);
        QFETCH(int, itemOf5);
        // The list and both conversions must get the same flag: item 0 is channel 1 with it and
        // channel 16 without it.
        const bool router = IsRouterMode(mode);
        const QStringList list = ChannelListXB64(router);
        QCOMPARE(list.size(), count);
        QCOMPARE(list.first(), first);
        QCOMPARE(list.last(), QStringLiteral("53 - 869.136МГц"));
        QCOMPARE(ItemOfChannelXB64(router, 16), itemOf16);
        // Looking the item up in the list itself ties the index arithmetic to the order of the
        // texts.
        QCOMPARE(list.at(ItemOfChannelXB64(router, 16)), QStringLiteral("16 - 866.064МГц"));
        QCOMPARE(ChannelOfItemXB64(router, 0), channelOfItem0);
        QCOMPARE(ChannelOfItemXB64(router, -1), channelOfNoItem);
        QCOMPARE(ItemOfChannelXB64(router, 5), itemOf5);
        // A number past the last channel selects nothing, and neither does -1, the value a read
        // gives for a channel that is not a number.
        QCOMPARE(ItemOfChannelXB64(router, 54), -1);
        QCOMPARE(ItemOfChannelXB64(router, -1), -1);
        // The last item is channel 53 in both lists: 52 + 1 for ROUTER, 37 + 16 otherwise.
        QCOMPARE(ChannelOfItemXB64(router, count - 1), 53);
    }

    void modeVerdict_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("read");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<QString>("pending");
        QTest::newRow("same") << "ROUTER" << "ROUTER" << false << false << "";
        QTest::newRow("other mode") << "RS485" << "ROUTER" << true << false << "RS485";
        // An empty selection is a change and an error at once. Its pending text is empty, just as
        // in an unchanged verdict, so Pending means something only together with the two flags.
        QTest::newRow("no mode chosen") << "" << "ROUTER" << true << true << "";
    }
    void modeVerdict()
    {
        QFETCH(QString, selected);
        QFETCH(QString, read);
        QFETCH(bool, changed);
        QFETCH(bool, invalid);
        QFETCH(QString, pending);
        const TVerdictXB64<QString> verdict = ModeVerdict(selected, read);
        QCOMPARE(verdict.Changed, changed);
        QCOMPARE(verdict.Invalid, invalid);
        QCOMPARE(verdict.Pending, pending);
    }

    void channelVerdict_data()
    {
        QTest::addColumn<bool>("router");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("read");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<int>("pending");
        // The item is turned into a channel before it is compared, so item 4 equals a read channel
        // 5 in ROUTER but means channel 20 otherwise. An unchanged verdict carries -1 as its
        // pending value.
        QTest::newRow("ROUTER item 4 is channel 5, as read") << true << 4 << 5 << false << false << -1;
        QTest::newRow("ROUTER item 15 is channel 16") << true << 15 << 5 << true << false << 16;
        QTest::newRow("CANPROXY item 0 is channel 16, as read") << false << 0 << 16 << false << false << -1;
        QTest::newRow("CANPROXY item 4 is channel 20") << false << 4 << 16 << true << false << 20;
        QTest::newRow("none chosen after a read") << false << -1 << 20 << true << true << 15;
        QTest::newRow("none chosen in ROUTER") << true << -1 << 20 << true << true << 0;
        // No selection converts to 15 here and equals the value read, so there is no change and
        // therefore no error. The same selection against a read 20 is both.
        QTest::newRow("none chosen where none was read") << false << -1 << 15 << false << false << -1;
    }
    void channelVerdict()
    {
        QFETCH(bool, router);
        QFETCH(int, item);
        QFETCH(int, read);
        QFETCH(bool, changed);
        QFETCH(bool, invalid);
        QFETCH(int, pending);
        const TVerdictXB64<int> verdict = ChannelVerdict(router, item, read);
        QCOMPARE(verdict.Changed, changed);
        QCOMPARE(verdict.Invalid, invalid);
        QCOMPARE(verdict.Pending, pending);
    }

    void powerAndKeyVerdicts()
    {
        // The braces give Changed, Invalid and Pending. An unchanged power leaves 0 pending, which
        // is also a real power, so only Changed tells this case from a switch to 0.
        QCOMPARE(PowerVerdict(10, 10), (TVerdictXB64<int>{false, false, 0}));
        QCOMPARE(PowerVerdict(-12, 10), (TVerdictXB64<int>{true, false, -12}));
        QCOMPARE(PowerVerdict(0, 10), (TVerdictXB64<int>{true, false, 0}));
        // A read power beyond the range shows clamped, and so differs.
        QCOMPARE(PowerVerdict(ClampPowerXB64(30), 30), (TVerdictXB64<int>{true, false, 14}));
        QCOMPARE(PowerVerdict(ClampPowerXB64(-40), -40), (TVerdictXB64<int>{true, false, -16}));
        // The lower limit passes unaltered; the clamped values above show the range to run from
        // -16 to 14.
        QCOMPARE(ClampPowerXB64(-16), -16);

        // Sixty characters is the longest key that counts as valid. One more makes the verdict
        // invalid, though the text is still carried as pending.
        const QString sixty(60, QLatin1Char('A'));
        QCOMPARE(KeyVerdict("KEY", "KEY"), (TVerdictXB64<QString>{false, false, QString()}));
        QCOMPARE(KeyVerdict("NEW", "KEY"), (TVerdictXB64<QString>{true, false, "NEW"}));
        QCOMPARE(KeyVerdict("", "KEY"), (TVerdictXB64<QString>{true, true, QString()}));
        // An empty key is an error only where it would replace a key that was read.
        QCOMPARE(KeyVerdict("", ""), (TVerdictXB64<QString>{false, false, QString()}));
        QCOMPARE(KeyVerdict(sixty, "KEY"), (TVerdictXB64<QString>{true, false, sixty}));
        QCOMPARE(KeyVerdict(sixty + "B", "KEY"), (TVerdictXB64<QString>{true, true, sixty + "B"}));
        // A key read longer than the device takes is shown, not judged.
        QCOMPARE(KeyVerdict(sixty + "B", sixty + "B"), (TVerdictXB64<QString>{false, false, QString()}));
    }

    void canWrite_data()
    {
        QTest::addColumn<int>("meter");
        QTest::addColumn<bool>("lineComplete");
        QTest::addColumn<TChangeSetXB64>("changes");
        QTest::addColumn<TErrorSetXB64>("errors");
        QTest::addColumn<bool>("expected");
        // The five flags stand for mode, channel, power, key and port in that order; the three
        // errors stand for mode, channel and key.
        const TChangeSetXB64 power{false, false, true, false, false};
        const TChangeSetXB64 port{false, false, false, false, true};
        QTest::newRow("power changed") << 52 << true << power << TErrorSetXB64{} << true;
        QTest::newRow("nothing changed") << 52 << true << TChangeSetXB64{} << TErrorSetXB64{} << false;
        // Meter 0 is the prompt entry and not a meter, so it blocks the write even when only the
        // power has changed.
        QTest::newRow("meter prompt") << 0 << true << power << TErrorSetXB64{} << false;
        // One error is enough to block the write, even when the change to be sent is in another
        // setting.
        QTest::newRow("channel invalid") << 52 << true << power << TErrorSetXB64{false, true, false} << false;
        QTest::newRow("key invalid") << 52 << true << power << TErrorSetXB64{false, false, true} << false;
        QTest::newRow("mode invalid") << 52 << true << power << TErrorSetXB64{true, false, false} << false;
        QTest::newRow("port changed") << 3 << true << port << TErrorSetXB64{} << true;
        QTest::newRow("port changed, line incomplete") << 52 << false << port << TErrorSetXB64{} << false;
        // An incomplete line matters only if the port is to be written, so the power change passes
        // here while the port change above does not.
        QTest::newRow("port unchanged, line incomplete") << 52 << false << power << TErrorSetXB64{} << true;
    }
    void canWrite()
    {
        QFETCH(int, meter);
        QFETCH(bool, lineComplete);
        QFETCH(TChangeSetXB64, changes);
        QFETCH(TErrorSetXB64, errors);
        QFETCH(bool, expected);
        QCOMPARE(CanWriteXB64(meter, lineComplete, changes, errors), expected);
    }

    void channelKeys_data()
    {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("accepted");
        // The digits are checked at both ends of the accepted range and just outside it.
        QTest::newRow("1") << QChar('1') << true;
        QTest::newRow("7") << QChar('7') << true;
        QTest::newRow("0") << QChar('0') << false;
        QTest::newRow("8") << QChar('8') << false;
        // The erasing keys arrive as characters 8 and 127 and have to pass the filter, or the
        // field could not be corrected.
        QTest::newRow("backspace") << QChar(8) << true;
        QTest::newRow("delete 127") << QChar(127) << true;
        QTest::newRow("letter") << QChar('a') << false;
    }
    void channelKeys()
    {
        QFETCH(QChar, key);
        QFETCH(bool, accepted);
        QCOMPARE(IsAllowedChannelKey(key), accepted);
    }

    void powerKeys_data()
    {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<QString>("text");
        // The caret marks where the selection begins and selected is its length. The limited
        // column says whether a length limit is in force before the key, limits whether this key
        // brings one in.
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("limited");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("limits");
        QTest::newRow("minus at the start") << QChar('-') << "12" << 0 << 0 << false << true << true;
        QTest::newRow("minus into an empty field") << QChar('-') << "" << 0 << 0 << false << true << true;
        QTest::newRow("minus in the middle") << QChar('-') << "12" << 1 << 0 << false << false << false;
        QTest::newRow("second minus") << QChar('-') << "-1" << 0 << 0 << true << false << false;
        // The minus in the text is selected and about to be replaced, so the result still holds a
        // single one, at the start.
        QTest::newRow("minus replacing the minus") << QChar('-') << "-1" << 0 << 1 << true << true << true;
        QTest::newRow("minus over a selection from the start") << QChar('-') << "14" << 0 << 2 << false << true << true;
        QTest::newRow("digit") << QChar('5') << "1" << 1 << 0 << false << true << false;
        // Under the limit a text of three characters is full: "-12" takes no further digit, while
        // "-1" does. Selected characters are taken off first, so replacing two of three gives 3 -
        // 2 + 1 = 2 and passes.
        QTest::newRow("digit after the limit") << QChar('5') << "-12" << 3 << 0 << true << false << false;
        QTest::newRow("digit within the limit") << QChar('5') << "-1" << 2 << 0 << true << true << false;
        QTest::newRow("digit replacing within the limit") << QChar('5') << "-12" << 1 << 2 << true << true << false;
        // The limit is handed in as state and not worked out from the text: "123" is refused a
        // digit under it and gets one without it, as the next row shows.
        QTest::newRow("the limit outlives the minus") << QChar('5') << "123" << 3 << 0 << true << false << false;
        QTest::newRow("no limit without a minus") << QChar('5') << "123" << 3 << 0 << false << true << false;
        QTest::newRow("letter") << QChar('a') << "1" << 1 << 0 << false << false << false;
        QTest::newRow("plus") << QChar('+') << "" << 0 << 0 << false << false << false;
        QTest::newRow("backspace after the limit") << QChar(8) << "-12" << 3 << 0 << true << true << false;
    }
    void powerKeys()
    {
        QFETCH(QChar, key);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, selected);
        QFETCH(bool, limited);
        QFETCH(bool, accepted);
        QFETCH(bool, limits);
        const TPowerKey verdict = PowerKey(key, text, caret, selected, limited);
        QCOMPARE(verdict.Accepted, accepted);
        QCOMPARE(verdict.LimitsLength, limits);
    }
};

// The rules need no widgets, so the application is created without a GUI. The class with Q_OBJECT
// lives in this source file, which is why its moc output has to be included below.
QTEST_GUILESS_MAIN(TestXB64Rules)
#include "tst_xb64_rules.moc"
