// ortandesk-cli against devices that hold or break an exchange: one that keeps
// talking without finishing its answer (its banner again and again, noise,
// an answer cut short while it restarts), or falls silent while it
// restarts. The wait for each line restarts with every line, so only the
// whole exchange's bound ends such an exchange, as a time-out with the
// worker's status; and Ctrl+C ends a waiting exchange at once, in every
// family the command line reads.
#include "cli_process.h"
#include "sim_assv030.h"
#include "sim_assv030_fw.h"
#include "sim_d16.h"
#include "sim_t58.h"
#include "sim_xb64.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace sim;

namespace {
// How long Ctrl+C may take to end the program: generous against the second
// it should take, and far short of the bound of an exchange with the usual
// 5 s time-out (15 s), which would end it without Ctrl+C.
const int kInterruptedWithinMs = 2500;

struct THeldRow
{
    const char *Name;
    QStringList Arguments; // after --port and --device
    QString Model;
    std::function<std::shared_ptr<TSimModel>()> Make;
    // Sets the fault on the device; returns what the program sends when the
    // fault takes hold (empty: the first bytes it sends at all).
    std::function<QByteArray(TSimDevice &)> Hold;
    QString Status; // what the worker shows once the exchange is given up (a part of it)
};

std::shared_ptr<TSimModel> NewT58() { return std::make_shared<TSimT58>(TSimT58::TVariant::T58); }

// The fault on `command` alone.
std::function<QByteArray(TSimDevice &)> HoldOn(const QByteArray &command, TFault fault, int periodMs = 1000)
{
    return [=](TSimDevice &device) {
        device.SetFaultOn(command, fault, periodMs);
        return command;
    };
}

QList<THeldRow> CtrlCRows()
{
    // A line every second, within the 5 s time-out of a line: it holds the
    // exchange.
    return {
        {"T58 read", {"read"}, "t58", NewT58, HoldOn("AT$APN?", TFault::Chatter),
         "При чтении настроек произошла ошибка, команда: AT$APN?"},
        {"T58 write", {"write", "--set", "Apn=m2m"}, "t58", NewT58, HoldOn("AT$APN=m2m", TFault::Babble),
         "При записи настроек произошла ошибка, команда:AT$APN=m2m"},
        {"XB64 read", {"read"}, "xb64", [] { return std::make_shared<TSimXB64>(); },
         HoldOn("AT$NETKEY?", TFault::Babble), "При чтении настроек произошла ошибка, команда: AT$NETKEY?"},
        {"ASSV030 core read", {"read"}, "assv030", [] { return std::make_shared<TSimAssv030>(); },
         HoldOn("AT$APN?", TFault::Chatter), "При чтении настроек произошла ошибка, команда: AT$APN?"},
        {"ASSV030 second firmware read", {"read"}, "assv030fw", [] { return std::make_shared<TSimAssv030Fw>(); },
         HoldOn("AT$VZLREAD", TFault::Babble), "При чтении настроек произошла ошибка, команда: AT$VZLREAD"},
        // A byte every 900 ms, within the 1 s time-out of the switch's reply.
        {"D16 read", {"read"}, "d16", [] { return std::make_shared<TD16Model>(); },
         [](TSimDevice &d) { d.SetFault(TFault::Babble, 900); return QByteArray(); },
         // No reply, or a part of one: the failure either way.
         "(считывание настроек портов)"},
    };
}

// Time-scaled 0.1, as the suite's other programs run: a second of the device
// is 100 ms here, a line's time-out 500 ms.
QList<THeldRow> BoundRows()
{
    const int period = 100;
    return {
        // The case as it was seen: the device restarts whenever the program
        // is quiet, which the test's restarts do, and its answer never ends.
        {"answer cut short while it restarts", {"read"}, "t58", NewT58,
         [](TSimDevice &d) { d.SetCutShortOn("AT$APN?"); return QByteArray("AT$APN?"); },
         "При чтении настроек произошла ошибка, команда: AT$APN?"},
        {"silent while it restarts", {"read"}, "t58", NewT58, HoldOn("AT$KEEPALIVE?", TFault::Silence),
         "При чтении настроек произошла ошибка, команда: AT$KEEPALIVE?"},
        {"its banner again and again", {"read"}, "t58", NewT58, HoldOn("AT$APN?", TFault::Chatter, period),
         "При чтении настроек произошла ошибка, команда: AT$APN?"},
        {"noise during a write", {"write", "--set", "Apn=m2m"}, "t58", NewT58,
         HoldOn("AT$APN=m2m", TFault::Babble, period), "При записи настроек произошла ошибка, команда:AT$APN=m2m"},
        {"noise during an XB64 read", {"read"}, "xb64", [] { return std::make_shared<TSimXB64>(); },
         HoldOn("AT$NETKEY?", TFault::Babble, period), "При чтении настроек произошла ошибка, команда: AT$NETKEY?"},
    };
}
// Devices that restart as they are asked: the banner where a query's answer
// belongs. Read as missing answers, every value would read empty and the
// read report success; a file saved from it would clear the device.
QList<THeldRow> RestartingRows()
{
    return {
        {"T58, at its serial number", {"read"}, "t58", NewT58, HoldOn("AT$MDMID?", TFault::Restarting),
         "При чтении настроек произошла ошибка, команда: AT$MDMID?"},
        {"T58, at its APN", {"read"}, "t58", NewT58, HoldOn("AT$APN?", TFault::Restarting),
         "При чтении настроек произошла ошибка, команда: AT$APN?"},
        {"T58, at every query", {"read"}, "t58", NewT58,
         [](TSimDevice &d) { d.SetFault(TFault::Restarting); return QByteArray("AT$MDMID?"); },
         "При чтении настроек произошла ошибка, команда: AT$MDMID?"},
        {"XB64, at its network key", {"read"}, "xb64", [] { return std::make_shared<TSimXB64>(); },
         HoldOn("AT$NETKEY?", TFault::Restarting), "При чтении настроек произошла ошибка, команда: AT$NETKEY?"},
        {"ASSV030 core, at its APN", {"read"}, "assv030", [] { return std::make_shared<TSimAssv030>(); },
         HoldOn("AT$APN?", TFault::Restarting), "При чтении настроек произошла ошибка, команда: AT$APN?"},
    };
}

// A row's device with its fault set, and the exchange log the program is
// to write.
struct THeldDevice
{
    THeldRow Row;
    TSimDevice Device;
    QByteArray Holding;
    QString Log;

    THeldDevice(const THeldRow &row, const QString &log)
        : Row(row), Device(row.Make()), Holding(row.Hold(Device)), Log(log)
    {
        QFile::remove(log);
    }
    QStringList Arguments() const
    {
        return QStringList{Row.Arguments.first(), QStringLiteral("--port"), Device.PortPath(),
                           QStringLiteral("--device"), Row.Model, QStringLiteral("--log"), Log}
               + Row.Arguments.mid(1);
    }
    bool Logged(const QString &text) const { return QString::fromUtf8(ReadAll(Log)).contains(text); }
};
} // namespace

class TCliHeldExchangeTest : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

    static void AddRows(const QList<THeldRow> &rows)
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < rows.size(); ++i)
            QTest::newRow(rows.at(i).Name) << i;
    }

private slots:
    // The program waits out the bound, restarting the device whenever it
    // has been quiet for a while (a device restarted by a user, or by its
    // own watchdog): without the bound it would wait for ever.
    void heldExchange_endsAtItsBoundWithTheWorkersStatus_data() { AddRows(BoundRows()); }
    void heldExchange_endsAtItsBoundWithTheWorkersStatus()
    {
        QFETCH(int, row);
        THeldDevice held(BoundRows().at(row), FDir.filePath(QStringLiteral("bound.log")));
        TCliProcess cli(held.Arguments());
        QVERIFY2(cli.Finish(&held.Device, 60000), "the program was still waiting");
        QCOMPARE(cli.ExitCode(), 1);
        QVERIFY(held.Device.Commands().contains(held.Holding));
        QVERIFY2(held.Logged(held.Row.Status), qPrintable(cli.Errors()));
        // Nothing after the command given up: a write stops short of saving.
        QVERIFY(!held.Device.Commands().contains("AT$SAVE"));
    }

    void restartingDevice_failsTheReadAndSavesNothing_data() { AddRows(RestartingRows()); }
    void restartingDevice_failsTheReadAndSavesNothing()
    {
        QFETCH(int, row);
        THeldDevice held(RestartingRows().at(row), FDir.filePath(QStringLiteral("restarting.log")));
        const QString saved = FDir.filePath(QStringLiteral("restarting.ini"));
        QFile::remove(saved);
        TCliProcess cli(held.Arguments() << QStringLiteral("--output") << saved);
        QVERIFY2(cli.Finish(&held.Device, 60000), "the program was still waiting");
        QCOMPARE(cli.ExitCode(), 1);
        QVERIFY2(held.Logged(held.Row.Status), qPrintable(cli.Errors()));
        QVERIFY(!QFile::exists(saved));
    }

    // Ctrl+C while the exchange waits: the program ends within a second or
    // so, its pauses and time-outs real, with the interrupted status, the
    // worker having failed at the command it was at.
    void ctrlC_endsAWaitingExchangeAtOnce_data() { AddRows(CtrlCRows()); }
    void ctrlC_endsAWaitingExchangeAtOnce()
    {
        QFETCH(int, row);
        THeldDevice held(CtrlCRows().at(row), FDir.filePath(QStringLiteral("interrupted.log")));
        TSimDevice &device = held.Device;
        TCliProcess cli(held.Arguments(), 1.0);
        QVERIFY(WaitUntil([&] {
            cli.RestartWhenWaiting(device);
            return !cli.Running()
                || (held.Holding.isEmpty() ? !device.Received().isEmpty() : device.Commands().contains(held.Holding));
        }, 60000));
        QVERIFY2(cli.Running(), qPrintable(cli.Errors()));
        QElapsedTimer clock;
        clock.start();
        cli.Interrupt();
        const bool ended = cli.Finish(nullptr, kInterruptedWithinMs);
        QVERIFY2(ended, qPrintable(QStringLiteral("still running %1 ms after Ctrl+C").arg(clock.elapsed())));
        QCOMPARE(cli.ExitCode(), 130);
        QVERIFY2(held.Logged(held.Row.Status), qPrintable(cli.Errors()));
        QVERIFY(!device.Commands().contains("AT$SAVE"));
    }
};

QTEST_GUILESS_MAIN(TCliHeldExchangeTest)
#include "tst_cli_held_exchange.moc"
