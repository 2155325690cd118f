// ortandesk-cli on several ports at once, through its real binary against
// the simulators: each port's device gets exactly what it gets alone, one
// port failing or vanishing leaves the others to finish, a bench repeats on
// every port, and Ctrl+C stops every port's worker and closes every port; a
// bench beyond the session's soft descriptor limit still opens every port.
#include "cli_files.h"
#include "cli_process.h"
#include "sim_assv030.h"
#include "sim_d16.h"
#include "sim_t58.h"
#include "sim_xb64.h"
#include "support/test_files.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

using sim::TSimDevice;
using sim::TSimModel;

namespace {
// Upper bound in milliseconds for a whole run of the program, not a pace: the waits end as soon as
// their condition holds, and only a stuck run uses it up.
const int kMaxWaitMs = 60000;
// Searched for in the log to learn that a port has begun waiting, so it must match the program's
// own text to the letter.
const QString kWaiting = QStringLiteral("Установка связи с устройством...");

// A model the bench mixes, with the --set values its family takes.
struct TBenchModel
{
    // Serves both as the --device value given to the program and as the key Model() looks up, so
    // it must be a name the program accepts and be unique in the list.
    QString Name;
    // A factory rather than an instance: two ports of the same model, or a second device plugged
    // into one port, must not share stored settings or recorded requests.
    std::function<std::shared_ptr<TSimModel>()> Make;
    // Each entry is one KEY=value, without the --set that SetArguments() puts before it. Several
    // models repeat Apn=bench.apn on purpose; the repeats are dropped there.
    QStringList Sets;
};

// The list is built on the first call and lives until the test program ends, which is what lets
// Model() hand out references into it.
const QList<TBenchModel> &Models()
{
    using TVariant = sim::TSimT58::TVariant;
    // The inner function keeps its own copy of the variant, because Make is called long after this
    // helper's parameter is gone.
    const auto t58 = [](TVariant variant) {
        return [variant] { return std::shared_ptr<TSimModel>(std::make_shared<sim::TSimT58>(variant)); };
    };
    static const QList<TBenchModel> models = {
        {"t58", t58(TVariant::T58), {"Apn=bench.apn"}},
        {"t58lite", t58(TVariant::T58Lite), {"Apn=bench.apn"}},
        {"e29", t58(TVariant::E29), {"Apn=bench.apn"}},
        {"xb64", [] { return std::shared_ptr<TSimModel>(std::make_shared<sim::TSimXB64>()); },
         {"Power=10", "AccessKey=ORTAN-NET-0002"}},
        {"assv030", [] { return std::shared_ptr<TSimModel>(std::make_shared<sim::TSimAssv030>()); },
         {"Apn=bench.apn"}},
        {"d16", [] { return std::shared_ptr<TSimModel>(std::make_shared<sim::TD16Model>()); },
         {"Port4=19200,8,E,1"}},
    };
    return models;
}

// Takes the first entry with that name. An unknown name is a mistake in the test itself, so it
// ends the run instead of returning something to check for.
const TBenchModel &Model(const QString &name)
{
    for (const TBenchModel &model : Models())
        if (model.Name == name)
            return model;
    // qFatal does not return, so no value is needed after it.
    qFatal("no model %s", qPrintable(name));
}

// One simulated device on its port, restarted by "the user" whenever the
// program waits for its banner.
struct TBenchPort
{
    // Sim must stay declared before Device: members are initialised in declaration order, and
    // Device is built from Sim, which would still be empty the other way round.
    explicit TBenchPort(const QString &model)
        : Name(model), Sim(Model(model).Make()), Device(std::make_unique<TSimDevice>(Sim))
    {
    }
    QString Name;
    std::shared_ptr<TSimModel> Sim;
    std::unique_ptr<TSimDevice> Device;
    // Not valid until the first restart, so the first one needs only the quiet time and not the
    // 300 ms gap.
    QElapsedTimer SinceRestart;
    // Set to false, it keeps the device from being restarted: a test uses this to play a device
    // that stays silent, or to hold the restart back until the screen asks for it.
    bool Restarts = true;

    // Does at most one restart per call and never waits, so it has to be called again and again
    // from a wait's condition. Binary models are left alone, as they are not started by a banner.
    void RestartWhenWaiting()
    {
        if (!Restarts || Sim->IsBinary())
            return;
        // The quiet time keeps a restart from cutting into an exchange, and the gap gives the
        // program time to react to the last banner. With 200 ms of quiet but only 250 ms since the
        // last restart nothing happens; once more than 300 ms have passed, the device restarts.
        if (Device->QuietMs() > 150 && (!SinceRestart.isValid() || SinceRestart.elapsed() > 300)) {
            Device->Restart();
            SinceRestart.start();
        }
    }
    // What the device was told: its commands without the link checks,
    // whose number follows the clock, or the switch's requests.
    QList<QByteArray> Transcript() const
    {
        // The cast is unchecked: it relies on TD16Model being the only model in Models() that
        // reports itself binary. Another binary model would need its own branch here.
        if (Sim->IsBinary())
            return static_cast<sim::TD16Model &>(*Sim).Requests();
        // Works on a local list, so the device's own record keeps its link checks. Only commands
        // that are exactly AT go; AT$SAVE and the like stay, in order.
        QList<QByteArray> commands = Device->Commands();
        commands.removeAll("AT");
        return commands;
    }
};

using TBench = std::vector<std::unique_ptr<TBenchPort>>;

TBench MakeBench(const QStringList &models)
{
    // Ports keep the order of the names, which tests rely on when they index the bench, and a
    // repeated name gets a device of its own.
    TBench bench;
    for (const QString &model : models)
        bench.push_back(std::make_unique<TBenchPort>(model));
    return bench;
}

// Runs the program to its end while playing the user at every port. Without the restarts the
// devices that announce themselves with a banner would leave the program waiting. The result is
// that of the wait, so callers must check it before they read the exit code.
bool Finish(TCliProcess &cli, TBench &bench, int timeoutMs = kMaxWaitMs)
{
    // The condition does work as well as test: each check first gives every port its chance to
    // restart, then asks whether the program has ended.
    return WaitUntil([&] {
        for (const auto &port : bench)
            port->RestartWhenWaiting();
        return !cli.Running();
    }, timeoutMs);
}

// Drops exact repeats and keeps the first of each, so Apn=bench.apn, Apn=bench.apn, Power=10
// becomes two --set pairs. Whole strings are compared: two different values for one key would both
// be passed on.
QStringList SetArguments(const QStringList &sets)
{
    QStringList arguments;
    for (const QString &set : sets)
        if (!arguments.contains(set))
            arguments << QStringLiteral("--set") << set;
    return arguments;
}

// Lists all ports first and then all devices, both in bench order, so the n-th --device belongs to
// the n-th --port. An entry in names replaces the simulator's path at the same index; where names
// is shorter or empty, the real path is used.
QStringList PortArguments(const TBench &bench, const QStringList &names = {})
{
    QStringList arguments;
    for (size_t i = 0; i < bench.size(); ++i)
        arguments << QStringLiteral("--port") << names.value(int(i), bench.at(i)->Device->PortPath());
    for (const auto &port : bench)
        arguments << QStringLiteral("--device") << port->Name;
    return arguments;
}

// The fields of a log file's entry lines: time, ms, port, direction, text.
QList<QStringList> LogEntries(const QString &path)
{
    QList<QStringList> entries;
    for (const QString &line : QString::fromUtf8(ReadAll(path)).split(QLatin1Char('\n'))) {
        // Empty parts are kept, so an entry with no text still has its columns in place. A tab
        // inside the text would give further fields after the fifth.
        QStringList fields = line.split(QLatin1Char('\t'));
        // Passes over lines that are not entries, among them the empty piece after the file's last
        // newline.
        if (fields.size() < 4)
            continue;
        // Pads an entry that has no text column, so that callers can read index 4 without checking
        // the size.
        while (fields.size() < 5)
            fields << QString();
        entries << fields;
    }
    return entries;
}
// A terminal of its own (a pseudo-terminal) for the program's standard
// error, read here as the technician's screen.
class TTerminal
{
public:
    // The width is a parameter because the program lays out its port lines by it: the same request
    // is worded in another order at 60 columns than at 160.
    explicit TTerminal(int columns = 160)
    {
        winsize size{};
        size.ws_col = columns;
        size.ws_row = 40;
        if (openpty(&FMaster, &FSlave, nullptr, nullptr, &size) != 0)
            qFatal("openpty failed");
        // Makes reads from the master return at once when nothing is pending; otherwise the loop
        // in Text() would hang after the last byte. The flags already set are read first and kept.
        fcntl(FMaster, F_SETFL, fcntl(FMaster, F_GETFL) | O_NONBLOCK);
    }
    // Closes this process's two descriptors only; the copy that the started program holds as its
    // standard error is its own.
    ~TTerminal()
    {
        close(FMaster);
        close(FSlave);
    }
    // Makes the terminal the standard error of the program started.
    std::function<void()> AsStandardError() const
    {
        // Has to run in the child process before the program starts: run in the test itself, it
        // would turn the test's own standard error into the terminal. The descriptor is captured
        // by value, so the function does not depend on this object's address.
        return [slave = FSlave] { dup2(slave, STDERR_FILENO); };
    }
    // Everything shown so far.
    QString Text()
    {
        // Reading is also what empties the terminal: a program that writes much while nobody calls
        // this would block once the buffer is full. Waits on a program with a terminal therefore
        // call it in their condition.
        char buffer[4096];
        ssize_t got;
        // Ends when nothing is pending, where the non-blocking read gives -1, and equally on a
        // closed terminal or an error.
        while ((got = read(FMaster, buffer, sizeof buffer)) > 0)
            FText.append(buffer, got);
        // Decodes the whole text each time, since a read may end in the middle of a Cyrillic
        // letter's two bytes and a piece decoded alone would be damaged.
        return QString::fromUtf8(FText);
    }

private:
    int FMaster = -1;
    int FSlave = -1;
    QByteArray FText;
};
} // namespace

// Qt Test calls each slot ending in _data first and then runs the slot of the same name once per
// row. The bench, the program and its terminal are local to each test, so they end with it; only
// the folder for files is shared.
class TCliPortsTest : public QObject
{
    Q_OBJECT

private:
    // One folder for all tests and rows, removed with the object. Every test must choose file
    // names no other uses, or it would read another run's log or report.
    QTemporaryDir FDir;
    QString FilePath(const QString &name) const { return FDir.filePath(name); }

private slots:
    // Records what each model is sent when written alone, then writes eight ports in one run and
    // compares each device's transcript with that record. The report, the registry and the log are
    // then checked for one device's worth of entries per port.
    void eightMixedPorts_writeVerifyAtOnce_eachDeviceToldWhatItIsToldAlone()
    {
        // All six models, with t58 and e29 twice, so that two ports of the same model also run
        // side by side.
        const QStringList mix{"t58", "t58lite", "e29", "xb64", "assv030", "d16", "t58", "e29"};
        // Each model alone first: what a single port's write sends.
        QHash<QString, QList<QByteArray>> alone;
        for (const TBenchModel &model : Models()) {
            TBench one = MakeBench({model.Name});
            TCliProcess cli(QStringList{"write"} + PortArguments(one) + SetArguments(model.Sets)
                            + QStringList{"--verify"});
            QVERIFY(Finish(cli, one));
            QVERIFY2(cli.ExitCode() == 0, qPrintable(model.Name + ": " + cli.Errors() + cli.Output()));
            // Keyed by model, so both t58 ports and both e29 ports are later held to the same
            // record.
            alone.insert(model.Name, one.front()->Transcript());
        }

        TBench bench = MakeBench(mix);
        const QString log = FilePath("eight.log");
        const QString report = FilePath("eight.jsonl");
        const QString registry = FilePath("eight.sqlite");
        QStringList sets;
        // Joins the values of all models: seven entries, of which four are the same Apn, so
        // SetArguments() passes four. Each device must still receive only those meant for it.
        for (const TBenchModel &model : Models())
            sets += model.Sets;
        TCliProcess cli(QStringList{"write"} + PortArguments(bench) + SetArguments(sets)
                        + QStringList{"--verify", "--log", log, "--report", report, "--registry", registry});
        QVERIFY(Finish(cli, bench));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(cli.Errors() + cli.Output()));

        QStringList ports;
        for (const auto &port : bench) {
            ports << port->Device->PortPath();
            // Compares content and order. A value meant for another model, or a command that
            // strayed from another port, would show up here.
            QCOMPARE(port->Transcript(), alone.value(port->Name));
            // One result line per device, naming its port.
            QVERIFY2(cli.Output().contains(QRegularExpression(
                         "(^|\\n)" + QRegularExpression::escape(port->Device->PortPath() + " " + port->Name)
                         + "[^\\n]*: записано: [^\\n]*; проверено\\n")),
                     qPrintable(cli.Output()));
        }
        QVERIFY2(cli.Output().contains(QStringLiteral("Итого: успешно 8, с ошибкой 0, не найдено 0")),
                 qPrintable(cli.Output()));
        QStringList reported;
        for (const QJsonObject &line : ReportLines(report)) {
            QCOMPARE(line.value("result").toString(), QStringLiteral("ok"));
            reported << line.value("port").toString();
        }
        // Ports finish in no fixed order, so both lists are sorted before they are compared.
        reported.sort();
        ports.sort();
        QCOMPARE(reported, ports);
        // Every port's thread recorded its device's write and verify.
        TCliProcess history({"history", "--registry", registry, "--format", "json"});
        // The history command talks to no device, so there is nothing to drive while it runs.
        QVERIFY(history.Finish(nullptr));
        QStringList recorded;
        for (const QJsonValue &record : QJsonDocument::fromJson(history.Output().toUtf8()).array())
            recorded << record["action"].toString() + ' ' + record["port"].toString();
        recorded.sort();
        QStringList expected;
        for (const QString &port : std::as_const(ports))
            expected << "verify " + port << "write " + port;
        // Sorting puts every verify before every write, as it does in the recorded list: 16
        // entries for the eight ports, with a missing or doubled one showing as a difference.
        expected.sort();
        QCOMPARE(recorded, expected);
        // The one log names the port on every entry.
        const QList<QStringList> entries = LogEntries(log);
        // Guards the loop below, which would pass on an empty or nearly empty log without having
        // checked anything.
        QVERIFY(entries.size() > 100);
        for (const QStringList &entry : entries)
            QVERIFY2(ports.contains(entry.at(2)), qPrintable(entry.join(QLatin1Char('|'))));
    }

    // On a terminal every port waiting for its banner asks for its device's
    // restart with the time left, and one line above the lines says what to
    // do; the devices here restart only once their port's line asks. The
    // summary follows the lines, which are not drawn again after it.
    void severalPorts_onATerminal_eachLineAsksForItsRestart_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("request");
        // Accepts 0 to 39 seconds left, since the moment at which the screen is read is not fixed.
        const QString left = QStringLiteral("00:00:[0-3][0-9]");
        QTest::newRow("wide") << 160 << QStringLiteral("Перезагрузите устройство!!! Ожидание перезагрузки: ") + left;
        // The time left first, where the whole would not fit.
        QTest::newRow("narrow") << 60 << left + QStringLiteral(" Перезагрузите устройство!!!");
    }
    void severalPorts_onATerminal_eachLineAsksForItsRestart()
    {
        QFETCH(int, columns);
        QFETCH(QString, request);
        TBench bench = MakeBench({"t58", "e29"});
        TTerminal terminal(columns);
        TCliProcess cli(QStringList{"read"} + PortArguments(bench), 0.1, terminal.AsStandardError());
        // Searches everything drawn since the start, not just the current picture, so a request
        // seen once counts from then on. The path is escaped because it goes into a pattern.
        const auto asks = [&](const TBenchPort &port) {
            return terminal.Text().contains(QRegularExpression(
                QRegularExpression::escape(port.Device->PortPath()) + " +" + port.Name
                + " " + request));
        };
        // Holds every device back from the start; otherwise one could restart before its line had
        // asked and the test would prove nothing.
        for (const auto &port : bench)
            port->Restarts = false;
        QVERIFY2(WaitUntil([&] {
            for (const auto &port : bench) {
                // Once set it stays set, and the screen is not searched again for that port. Each
                // port is released by its own line only.
                port->Restarts = port->Restarts || asks(*port);
                port->RestartWhenWaiting();
            }
            return !cli.Running();
        }, kMaxWaitMs), qPrintable(terminal.Text()));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(terminal.Text() + cli.Output()));
        const QString screen = terminal.Text();
        // The port lines are redrawn many times, but this instruction must appear once in all the
        // output, which is why the whole text is counted.
        QCOMPARE(screen.count(QStringLiteral("Перезагрузите каждое устройство, строка порта которого ниже просит")), 1);
        const qsizetype summary = screen.lastIndexOf(QStringLiteral("Итого: успешно 2, с ошибкой 0, не найдено 0"));
        // Also catches a missing summary, for which the search gives -1.
        QVERIFY2(summary > 0, qPrintable(screen));
        for (const auto &port : bench) {
            QVERIFY2(cli.Output().contains("; " + port->Device->PortPath() + " " + port->Name), qPrintable(cli.Output()));
            // The lines' last drawing comes before the summary, never after.
            QVERIFY2(!screen.mid(summary).contains(QRegularExpression(
                         QRegularExpression::escape(port->Device->PortPath()) + " +" + port->Name + " S/N")),
                     qPrintable(screen.mid(summary)));
        }
        // An escape and a bracket begin the sequences that move the cursor or erase lines, so none
        // after the summary means that nothing is drawn over.
        QVERIFY2(!screen.mid(summary).contains(QStringLiteral("\x1b[")), qPrintable(screen.mid(summary)));
    }

    // A bench on a terminal: once a port's device is done its line asks for
    // the next one, and the same device started again is not written again
    // but told apart; the summary counts devices.
    void bench_onATerminal_asksForTheNextDevice()
    {
        TBench bench = MakeBench({"t58", "e29"});
        TTerminal terminal;
        TCliProcess cli(QStringList{"write"} + PortArguments(bench) + QStringList{"--set", "Apn=bench.apn", "--repeat"},
                        0.1, terminal.AsStandardError());
        const auto lineSays = [&](const TBenchPort &port, const QString &pattern) {
            return terminal.Text().contains(QRegularExpression(
                QRegularExpression::escape(port.Device->PortPath()) + " +" + port.Name + " " + pattern));
        };
        // Having been told to save is not enough: the quiet time lets the rest of the exchange end
        // before the device counts as done.
        const auto programmed = [](const TBenchPort &port) {
            return port.Device->Commands().contains("AT$SAVE") && port.Device->QuietMs() > 150;
        };
        QVERIFY2(WaitUntil([&] {
            bool all = true;
            for (const auto &port : bench) {
                // A finished device must not be restarted here, or the program would meet it a
                // second time before the test is ready for that.
                if (!programmed(*port))
                    port->RestartWhenWaiting();
                all = all && programmed(*port);
            }
            return all;
        }, kMaxWaitMs), qPrintable(terminal.Text()));
        const QString next = QStringLiteral("Подключите следующее устройство Ожидание перезагрузки: 00:00:[0-3][0-9]");
        QVERIFY2(WaitUntil([&] { return lineSays(*bench.at(0), next) && lineSays(*bench.at(1), next); }, kMaxWaitMs),
                 qPrintable(terminal.Text()));
        // The first port's device started again, nobody having put the next
        // one on the port.
        TBenchPort &again = *bench.at(0);
        // Empties the record of the first write, so that the check after the run sees only what
        // was sent once the same device had started again.
        again.Device->ClearRecord();
        const QString seen = QStringLiteral("S/N %1 уже записано: подключите следующее устройство")
                                 .arg(QString::fromLatin1(again.Sim->SerialNumber()));
        // Looks at the screen before restarting, so the restarts stop as soon as the program has
        // recognised the serial number.
        QVERIFY2(WaitUntil([&] {
            if (terminal.Text().contains(seen))
                return true;
            again.RestartWhenWaiting();
            return false;
        }, kMaxWaitMs), qPrintable(terminal.Text()));
        cli.Interrupt();
        // Keeps reading the terminal while the program winds up, so that its last output cannot
        // fill the buffer and hold it back.
        QVERIFY(WaitUntil([&] { terminal.Text(); return !cli.Running(); }, 10000));
        QCOMPARE(cli.ExitCode(), 0);
        // An empty list: the device that came back was recognised but sent no setting.
        QCOMPARE(SetCommands(again.Device->Commands()), QList<QByteArray>());
        // Two, not three, though the first port saw two starts: the repeated device is not counted
        // again.
        QVERIFY2(cli.Output().contains(QStringLiteral("Итого: успешно 2, с ошибкой 0, не найдено 0")),
                 qPrintable(cli.Output()));
    }

    // A bench larger than the soft descriptor limit a session starts with
    // (each port holds a few): the program raises it to the hard limit
    // first, so every port opens. Here the limit is made small, for a few
    // ports to pass it.
    void benchBeyondTheSoftDescriptorLimit_everyPortOpens()
    {
        rlimit limit{};
        QVERIFY(getrlimit(RLIMIT_NOFILE, &limit) == 0);
        // An unlimited hard limit is tested for first, as it is a special value and not an amount
        // to compare.
        if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < 256)
            QSKIP("the hard descriptor limit here leaves no room above a small soft one");
        TBench bench = MakeBench({"t58", "e29", "t58", "t58lite"});
        TCliProcess cli(QStringList{"write"} + PortArguments(bench) + QStringList{"--set", "Apn=bench.apn"}, 0.1, [] {
            rlimit low{};
            getrlimit(RLIMIT_NOFILE, &low);
            // Only the soft limit is lowered; the hard one is left as the room the program can
            // raise it into. Twelve allows descriptors 0 to 11, and the three standard streams
            // leave nine for four ports.
            low.rlim_cur = 12;
            setrlimit(RLIMIT_NOFILE, &low);
        });
        QVERIFY(Finish(cli, bench));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(cli.Errors() + cli.Output()));
        for (const auto &port : bench)
            QCOMPARE(SetCommands(port->Device->Commands()).constLast(), QByteArray("AT$SAVE"));
    }

    void oneFailingPort_leavesTheOthersToFinish_data()
    {
        // The text is matched by its beginning and its end further down, so one row can combine
        // two faults: "hang up, last missing" applies both.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("status");
        QTest::newRow("vanishes mid-write")
            << "hang up" << 1 << QStringLiteral("При записи настроек произошла ошибка, команда:AT$APN=bench.apn");
        QTest::newRow("port cannot be opened") << "missing" << 3 << QString::fromUtf8(LinkStatus::PortFailed);
        QTest::newRow("nothing answers") << "silent" << 4 << QString::fromUtf8(LinkStatus::NoDevice);
        // The first port alone would give 1 and the missing one alone 3; together the run must end
        // with 1.
        QTest::newRow("a failed device ranks above a missing port")
            << "hang up, last missing" << 1
            << QStringLiteral("При записи настроек произошла ошибка, команда:AT$APN=bench.apn");
    }
    void oneFailingPort_leavesTheOthersToFinish()
    {
        QFETCH(QString, fault);
        QFETCH(int, exitCode);
        QFETCH(QString, status);
        TBench bench = MakeBench({"t58", "e29", "t58", "t58lite"});
        QStringList names;
        for (const auto &port : bench)
            names << port->Device->PortPath();
        // Covers both rows that begin this way. The device drops the line at the very command that
        // the expected status names.
        if (fault.startsWith("hang up"))
            bench.front()->Device->SetHangUpOn("AT$APN=bench.apn");
        // Changes only the path given to the program; the simulator still exists, but nothing
        // talks to it.
        if (fault == "missing")
            names[0] = FilePath("no-such-port");
        // Without a restart no banner comes, so the program finds no device on a port that opens
        // normally.
        if (fault == "silent")
            bench.front()->Restarts = false;
        if (fault.endsWith("last missing"))
            names[3] = FilePath("no-such-port");
        // The row's name is part of the file name, because the rows share one folder and each
        // expects exactly four lines.
        const QString report = FilePath(QStringLiteral("failing-%1.jsonl").arg(QTest::currentDataTag()));
        TCliProcess cli(QStringList{"write"} + PortArguments(bench, names)
                        + QStringList{"--set", "Apn=bench.apn", "--report", report});
        QVERIFY(Finish(cli, bench));
        QCOMPARE(cli.ExitCode(), exitCode);
        QVERIFY2(cli.Output().contains(names.first() + " t58") && cli.Output().contains(status),
                 qPrintable(cli.Output()));
        // The others are written whole.
        const int last = fault.endsWith("last missing") ? 2 : 3;
        // Index 0 is the faulty port and is left out; where the fourth port is missing too, the
        // loop stops at index 2.
        for (int i = 1; i <= last; ++i) {
            const QList<QByteArray> sets = SetCommands(bench.at(size_t(i))->Device->Commands());
            QVERIFY(sets.contains("AT$APN=bench.apn"));
            QCOMPARE(sets.constLast(), QByteArray("AT$SAVE"));
        }
        // In none of the rows may the faulty port's device be told to save, even where it was
        // reached before it failed.
        QVERIFY(!SetCommands(bench.front()->Device->Commands()).contains("AT$SAVE"));
        const QList<QJsonObject> lines = ReportLines(report);
        // Four lines for four ports: the failed ones are reported as well as the written ones.
        QCOMPARE(lines.size(), 4);
        for (const QJsonObject &line : lines)
            QVERIFY(names.contains(line.value("port").toString()));
    }

    // Values are judged for every model before any device is touched; a
    // refusal names the model it is for.
    void refusedValues_nameTheirModel_andTouchNoDevice_data()
    {
        QTest::addColumn<QStringList>("models");
        QTest::addColumn<QStringList>("sets");
        QTest::addColumn<QString>("message");
        QTest::newRow("a model none of the values is for")
            << QStringList{"t58", "d16"} << QStringList{"Apn=bench.apn"}
            << QStringLiteral("Для устройства d16 нет ни одной из указанных настроек (--set)");
        QTest::newRow("a value out of one model's range")
            << QStringList{"t58", "xb64"} << QStringList{"Apn=bench.apn", "Power=20"}
            << QStringLiteral("xb64: Power: 20 недопустимо");
    }

    // Each row must end with status 2, the message on the standard error and no traffic on any
    // port, including the port whose own values were fine.
    void refusedValues_nameTheirModel_andTouchNoDevice()
    {
        QFETCH(QStringList, models);
        QFETCH(QStringList, sets);
        QFETCH(QString, message);
        TBench bench = MakeBench(models);
        TCliProcess cli(QStringList{"write"} + PortArguments(bench) + SetArguments(sets));
        QVERIFY(Finish(cli, bench));
        QCOMPARE(cli.ExitCode(), 2);
        QVERIFY2(cli.Errors().contains(message), qPrintable(cli.Errors()));
        // Uses the raw record and not Transcript(), which leaves out the link checks: here even a
        // single AT would be too much.
        for (const auto &port : bench)
            QVERIFY2(port->Device->Commands().isEmpty(), qPrintable(port->Name));
    }

    void repeat_onTwoPorts_programsEachPortsDevicesUntilCtrlC()
    {
        TBench bench = MakeBench({"t58", "e29"});
        const QString report = FilePath("repeat.jsonl");
        TCliProcess cli(QStringList{"write"} + PortArguments(bench)
                        + QStringList{"--set", "Apn=bench.apn", "--repeat", "--report", report});
        const auto programmed = [](TBenchPort &port) {
            return port.Device->Commands().contains("AT$SAVE") && port.Device->QuietMs() > 150;
        };
        QList<std::shared_ptr<TSimModel>> seconds;
        // Each round waits until both ports' devices are saved. Devices are exchanged only after
        // the first, so each port programs two in all.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(WaitUntil([&] {
                bool all = true;
                // A device programmed is not restarted again: the next one
                // takes its place first.
                for (const auto &port : bench) {
                    const bool done = programmed(*port);
                    if (!done)
                        port->RestartWhenWaiting();
                    all = all && done;
                }
                return all;
            }, kMaxWaitMs));
            if (round == 0) {
                // The next device on each port.
                for (const auto &port : bench) {
                    // The bench's own pointer is replaced along with the plugged device, so that
                    // RestartWhenWaiting() asks the model now on the port.
                    port->Sim = Model(port->Name).Make();
                    // Keeps the second devices at hand, so that the value stored in them can be
                    // read after the program has ended.
                    seconds << port->Sim;
                    port->Device->Plug(port->Sim);
                    // Without this the first device's AT$SAVE would still be in the record, and
                    // the second round could count as done before the new device was written.
                    port->Device->ClearRecord();
                }
            }
        }
        cli.Interrupt();
        QVERIFY(cli.Finish(nullptr, 10000));
        QCOMPARE(cli.ExitCode(), 0);
        for (const auto &port : bench)
            QVERIFY2(cli.Output().contains(QStringLiteral("Итого %1: успешно 2, с ошибкой 0, не найдено 0")
                                               .arg(port->Device->PortPath())),
                     qPrintable(cli.Output()));
        // Two ports with two devices each: 2 per port in the lines above, 4 in the total.
        QVERIFY2(cli.Output().contains(QStringLiteral("Итого: успешно 4, с ошибкой 0, не найдено 0")),
                 qPrintable(cli.Output()));
        QCOMPARE(ReportLines(report).size(), 4);
        // The cast holds because this bench has only t58 and e29, both made as TSimT58. It reads
        // what the device stored, not merely what it was sent.
        for (const auto &second : seconds)
            QCOMPARE(static_cast<sim::TSimT58 &>(*second).StoredValue("APN"), QByteArray("bench.apn"));
    }

    void ctrlC_withSeveralSessions_stopsEveryWorkerAndClosesEveryPort()
    {
        TBench bench = MakeBench({"t58", "xb64", "assv030"});
        for (const auto &port : bench)
            port->Restarts = false;
        const QString log = FilePath("interrupted.log");
        TCliProcess cli(QStringList{"read"} + PortArguments(bench) + QStringList{"--log", log});
        // Every port waits for its banner.
        QVERIFY(WaitUntil([&] {
            // Adds one for each log entry that holds the waiting text; the log is read afresh on
            // every check, while the program is still writing it.
            int waiting = 0;
            for (const QStringList &entry : LogEntries(log))
                waiting += entry.at(4).contains(kWaiting);
            return waiting == int(bench.size());
        }, kMaxWaitMs));
        // Sent only once all three ports are waiting, so that each worker has a wait to be stopped
        // in.
        cli.Interrupt();
        QVERIFY(cli.Finish(nullptr, 5000));
        // 130 is the shell's convention for a program ended by Ctrl+C: 128 plus signal number 2.
        QCOMPARE(cli.ExitCode(), 130);
        const QList<QStringList> entries = LogEntries(log);
        for (const auto &port : bench) {
            const QString name = port->Device->PortPath();
            // -1 means not found; entries are numbered by their place in the log, so a larger
            // number means later.
            qsizetype stopped = -1;
            qsizetype closed = -1;
            for (qsizetype i = 0; i < entries.size(); ++i) {
                if (entries.at(i).at(2) != name)
                    continue;
                if (entries.at(i).at(4).contains(QString::fromUtf8(LinkStatus::WaitStopped)))
                    stopped = i;
                // A closing counts only after the stop has been seen. One logged earlier leaves
                // closed at -1, and the check below fails.
                if (stopped >= 0 && entries.at(i).at(4) == QStringLiteral("Порт %1 закрыт").arg(name))
                    closed = i;
            }
            QVERIFY2(stopped >= 0 && closed > stopped, qPrintable(name));
        }
    }
};

// Starts a QCoreApplication without any window system, so the tests run where there is no display.
QTEST_GUILESS_MAIN(TCliPortsTest)
#include "tst_cli_ports.moc"
