// What the device registry costs: the time a device operation adds for its
// record (opening the registry as a command line run does, and adding to one
// already open), on an SQLite file and on a PostgreSQL server on loopback;
// then, with 100,000 and with 1,000,000 records of 1,000 devices in the
// registry, one device's history (as the table and CSV read it, and whole as
// JSON and the window read it) and the device list (whole and searched).
// Goals: the device list within 5 ms on both stores, one device's history
// as the table reads it within 15 ms at 1,000,000 records.
//
//     build/bench/bench_registry [records,records...]   (default 100000,1000000)

#include "bench_support.h"
#include "registry/pg_cluster.h"
#include "registry/registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Fills a registry with synthetic records and prints median and 95th percentile times, running the
// same Measure() over one storage location after another. Record() derives a record from a device
// number and a turn alone, so the queries can rebuild a serial to ask for and know how many
// records to expect. Measure() first times single additions, then fills the store in steps and
// times the queries at each step. Both the fill and the expected device list count on this number
// of devices, one record each per turn.
const int kDevices = 1000;

// A T58's record as a write makes it: the whole configuration and a change.
TRegistryRecord Record(int device, int turn)
{
    TRegistryRecord record = TRegistryRecord::Made(QStringLiteral("3.3.5"));
    // Turns are an hour apart and devices a second apart within a turn. Device numbers stay below
    // 3600 (the highest used is 1199), so turns do not overlap in time: device 5 at turn 2 falls
    // at 02:00:05.
    record.Time = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(turn) * 3600 + device);
    record.Port = QStringLiteral("/dev/ttyUSB0");
    record.Model = device % 3 == 0 ? QStringLiteral("e29") : QStringLiteral("t58");
    // The number is padded to ten digits, which keeps serials equally long and distinct: device
    // 337 becomes 358000000000337.
    record.Serial = QStringLiteral("35800%1").arg(device, 10, 10, QLatin1Char('0'));
    record.Firmware = QStringLiteral("5.3.4724.26035");
    record.Action = turn % 2 ? QStringLiteral("write") : QStringLiteral("read");
    record.Result = QStringLiteral("ok");
    QList<TRegistryRecord::TValue> network;
    for (const char *key : {"Apn", "TCPPort", "eServer", "Password", "Login", "Keepalive", "Timeout", "Inittime",
                            "Wpwrup", "Pwrdntime", "DevMode", "Activeport", "SMS", "SMSPin", "SIM", "SIMPin"})
        network << TRegistryRecord::TValue{QLatin1String(key), QStringLiteral("value-%1").arg(turn)};
    record.Configuration = {{QStringLiteral("Network setting T58"), network},
                            {QStringLiteral("Port settings T58"),
                             {{QStringLiteral("Port1Meter"), QStringLiteral("52")},
                              {QStringLiteral("Port1"), QStringLiteral("9600,8,N,1")},
                              {QStringLiteral("Port2Meter"), QStringLiteral("8")},
                              {QStringLiteral("Port2"), QStringLiteral("2400,8,N,1")}}}};
    // Odd turns are writes, and their change matches the neighbouring records: turn 3 changes Apn
    // from value-2, which turn 2 holds, to value-3. Turn 0 is a read, so no value-(-1) arises.
    if (turn % 2)
        record.Changes = {{QStringLiteral("Apn"), QStringLiteral("value-%1").arg(turn - 1),
                           QStringLiteral("value-%1").arg(turn)}};
    return record.Blanked();
}

// Runs the work once and discards its result; anything a caller wants to check has to happen
// inside the callable, and is then timed with it.
template <typename F> double Milliseconds(F &&work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

// Expects a location with no records in it yet, since the counts checked below include only what
// this function adds.
void Measure(const char *name, const TRegistryLocation &location, const QString &spool, const QList<int> &sizes)
{
    std::printf("\n%s\n", name);
    // A command line run opens the registry for its record; the window keeps
    // it open.
    std::vector<double> opening, adding;
    {
        TRegistry open(location, spool);
        QString error;
        for (int i = 0; i < 200; ++i) {
            // The registry is built and destroyed inside the timed callable, so its closing counts
            // as well. The devices are numbered from 1000 to 1199, apart from those filled later,
            // which leaves the histories queried below at exactly one record per turn.
            opening.push_back(Milliseconds([&] {
                TRegistry registry(location, spool);
                if (registry.Add(Record(kDevices + i, 0), error) != TRegistry::TOutcome::Stored)
                    std::printf("  not stored: %s\n", qPrintable(error));
            }));
            adding.push_back(Milliseconds([&] { open.Add(Record(kDevices + i, 1), error); }));
        }
    }
    std::printf("  record of an operation, registry opened for it: median %.2f ms, 95%% %.2f ms\n",
                Median(opening), Percentile95(opening));
    std::printf("  record of an operation, registry open:          median %.2f ms, 95%% %.2f ms\n",
                Median(adding), Percentile95(adding));

    TRegistryStore store(location);
    QString error;
    if (!store.Open(error)) {
        std::printf("  not opened: %s\n", qPrintable(error));
        return;
    }
    // Kept across the sizes, so each step only adds what is missing: 100,000 records are turns 0
    // to 99, and 1,000,000 then adds turns 100 to 999. Sizes round down to whole turns.
    int turns = 0;
    for (const int records : sizes) {
        const double filling = Milliseconds([&] {
            for (; turns < records / kDevices; ++turns) {
                QList<TRegistryRecord> batch;
                for (int device = 0; device < kDevices; ++device)
                    batch << Record(device, turns);
                if (!store.Insert(batch, error))
                    std::printf("  not filled: %s\n", qPrintable(error));
            }
        });
        std::printf("  %d records of %d devices (filled in %.1f s)\n", turns * kDevices, kDevices, filling / 1000);

        std::vector<double> table, whole, list, search;
        for (int i = 0; i < 30; ++i) {
            // 337 shares no factor with 1000, so the 30 samples are different devices spread over
            // the range: 0, 337, 674, 11 and so on.
            const QString serial = Record((i * 337) % kDevices, 0).Serial;
            const auto history = [&](bool withConfiguration) {
                const auto found = store.History({serial, {}, {}, withConfiguration}, error);
                if (!found || found->size() != turns)
                    std::printf("  history of %s: %lld records\n", qPrintable(serial),
                                found ? qlonglong(found->size()) : -1LL);
            };
            table.push_back(Milliseconds([&] { history(false); }));
            whole.push_back(Milliseconds([&] { history(true); }));
            list.push_back(Milliseconds([&] {
                const auto devices = store.Devices(QString(), QString(), error);
                // The 200 further devices come from the timed additions above.
                if (!devices || devices->size() != kDevices + 200)
                    std::printf("  device list: %lld devices\n", devices ? qlonglong(devices->size()) : -1LL);
            }));
            // The last four digits carry the device number, "0337" for device 337.
            search.push_back(Milliseconds([&] { store.Devices(serial.right(4), QStringLiteral("t58"), error); }));
        }
        std::printf("    one device's history (%d records), as the table reads it: median %.2f ms, 95%% %.2f ms "
                    "(goal at 1,000,000: <= 15 ms)\n",
                    turns, Median(table), Percentile95(table));
        std::printf("    one device's history whole (JSON, the window):           median %.2f ms, 95%% %.2f ms\n",
                    Median(whole), Percentile95(whole));
        std::printf("    the device list (%d devices):                          median %.2f ms, 95%% %.2f ms "
                    "(goal: <= 5 ms)\n",
                    kDevices + 200, Median(list), Percentile95(list));
        std::printf("    the device list searched by serial:                    median %.2f ms, 95%% %.2f ms\n",
                    Median(search), Percentile95(search));
    }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QList<int> sizes;
    // Text that is no number converts to 0 and is dropped with zero and negative sizes; "abc,5000"
    // leaves 5000. With no size left, only the additions are timed.
    for (const QByteArray &size : QByteArray(argc > 1 ? argv[1] : "100000,1000000").split(','))
        if (size.toInt() > 0)
            sizes << size.toInt();
    // Measure() can add records but not take them away, so a smaller size after a larger one would
    // be measured on the larger registry.
    std::sort(sizes.begin(), sizes.end());
    QTemporaryDir folder;

    TRegistryLocation sqlite;
    sqlite.Path = folder.filePath(QStringLiteral("registry.sqlite"));
    Measure("SQLite (WAL)", sqlite, folder.filePath(QStringLiteral("spool-sqlite")), sizes);

    TPgCluster server;
    QString reason;
    if (!server.Start(reason)) {
        // A missing server is no failure: the SQLite figures are already printed, and the exit
        // status stays 0.
        std::printf("\nPostgreSQL: not measured: %s\n", qPrintable(reason));
        return 0;
    }
    TRegistryLocation postgresql;
    QString error;
    TRegistryLocation::Parse(server.NewDatabase(reason), postgresql, error);
    // Set up as its administrator's command does.
    if (!TRegistryStore(postgresql).Initialize(QLatin1String(TRegistryStore::kTechnicianRole), error)) {
        std::printf("\nPostgreSQL: not measured: %s\n", qPrintable(error));
        return 0;
    }
    Measure("PostgreSQL on loopback", postgresql, folder.filePath(QStringLiteral("spool-postgresql")), sizes);
    return 0;
}
