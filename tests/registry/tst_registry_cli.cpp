// The registry as ortandesk-cli fills and reads it, through the real binary
// against the simulated devices, on SQLite and on the tests' PostgreSQL
// server: the records of reads, writes and verifies, no secret among them,
// four programs recording at once, records spooled while the server is down
// arriving once it is back, a record that can be neither stored nor spooled
// ending the program with a status of its own, and a recorded configuration
// written onto another device as a settings file of the same values is;
// a server's registry set up by its administrator's command, technicians
// recording through their own roles, the role named in the history.
#include "cli/cli_files.h"
#include "cli/cli_process.h"
#include "ortandesk_version.h"
#include "registry/registry.h"
#include "registry/registry_store.h"
#include "registry_backends.h"
#include "sim_d16.h"
#include "sim_t58.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QtTest>

using sim::TD16Model;
using sim::TSimDevice;
using sim::TSimT58;

namespace {
// Limit for one program's whole run, a minute, counted anew by each call of Finish. It is a limit
// and not a delay: a run that ends sooner is not held up.
const int kMaxWaitMs = 60000;
// Looked for among a program's errors to tell a record kept in the spool from one that reached the
// registry, since the exit status is 0 in both cases. It is held as UTF-8 bytes, so each check
// turns it into a QString with fromUtf8 first.
const char kSpooled[] = "Реестр недоступен: запись сохранена локально";

// A switch with ports unlike the factory's, on a port of its own.
struct TSwitch
{
    // Declared before Device, whose initializer takes it: members are made in the order they are
    // declared. The pointer is shared, so a test can look into the model while the device serves
    // it.
    std::shared_ptr<TD16Model> Model = std::make_shared<TD16Model>();
    TSimDevice Device{Model};
    TSwitch()
    {
        // The first number is a code and not the speed itself, and the text form has another
        // order: {4, 8, 1, 'E'} of port 2 is recorded as "2400,8,E,1". The tests rely on this very
        // value as the one before a write.
        Model->SetPort(1, {7, 8, 1, 'N'});
        Model->SetPort(2, {4, 8, 1, 'E'});
        Model->SetPort(3, {13, 7, 2, 'O'});
    }
};

// A T58 controller with its own serial number and password.
struct TController
{
    // Same order as in TSwitch: the model has to exist before the device that is built on it.
    std::shared_ptr<TSimT58> Model = std::make_shared<TSimT58>(TSimT58::TVariant::T58);
    TSimDevice Device{Model};
    TController(const QByteArray &serial, const QByteArray &password)
    {
        // The serial given here is what the records are filed under, so a test finds them with
        // `--serial` and the same text. The password can be read back from PASSW to see whether a
        // write changed it.
        Model->SetValue("MDMID", serial);
        Model->SetValue("PASSW", password);
    }
};

// What is left of a program once it has ended: its exit status and both its streams, copied out so
// that they outlive the process object.
struct TRun
{
    // Starts at -1, a value no test expects, and is overwritten by the process's own status.
    int Exit = -1;
    QString Output, Errors;
};

// Runs ortandesk-cli to its end, restarting `device` when it waits for one.
TRun Cli(const QStringList &arguments, TSimDevice *device = nullptr)
{
    // A `device` of nullptr is for runs where nothing has to be restarted: the switch tests and
    // the commands that talk to no device.
    TCliProcess process(arguments);
    TRun run;
    // Running out of time does not end the test here. The note goes first into Errors, which is
    // why the program's own errors are appended below with += and not assigned; the caller's check
    // on Exit then prints both.
    if (!process.Finish(device, kMaxWaitMs))
        run.Errors = QStringLiteral("did not end; ");
    run.Exit = process.ExitCode();
    run.Output = process.Output();
    run.Errors += process.Errors();
    return run;
}

// The arguments common to all device commands. The list is returned by value so that a test can
// append its own options with <<, as in `Device(...) << "--verify"`.
QStringList Device(const QString &command, const QString &port, const QString &model, const QString &registry)
{
    return {command, QStringLiteral("--port"), port, QStringLiteral("--device"), model, QStringLiteral("--registry"),
            registry, QStringLiteral("--quiet")};
}

// The records `history --format json` gives.
QJsonArray History(const QString &registry, const QStringList &filter = {})
{
    // The filter goes last, for example {"--serial", port}; with none given the whole registry is
    // listed.
    const TRun run = Cli(QStringList{QStringLiteral("history"), QStringLiteral("--registry"), registry,
                                     QStringLiteral("--format"), QStringLiteral("json")}
                         + filter);
    // A failed run only warns, because this helper returns a value and cannot end the test. What
    // is not JSON becomes an empty array, and the caller's comparison of actions or of the count
    // then fails.
    if (run.Exit != 0)
        qWarning("history: %s", qPrintable(run.Errors));
    return QJsonDocument::fromJson(run.Output.toUtf8()).array();
}

// The registry at `where` reached as `role`.
QString AsRole(const QString &where, QString role)
{
    // Only the user name changes; server, port, database and parameters stay, so both addresses
    // lead to the same registry. This works for server addresses alone, since a file's path has no
    // user.
    QUrl url(where);
    url.setUserName(role);
    return url.toString();
}

// Searches the record's sections in order and gives the text of the first one holding `key`, so a
// test need not name the section. An empty string means that no section has the key.
QString Value(const QJsonObject &record, const QString &key)
{
    for (const QJsonValue &section : record[QStringLiteral("configuration")].toArray())
        if (section[QStringLiteral("values")].toObject().contains(key))
            return section[QStringLiteral("values")][key].toString();
    return QString();
}

// Puts each record as "action result", such as "write ok", in the order received. Comparing the
// list with an expected one therefore checks the number of records, their order and their results
// in one go.
QStringList Actions(const QJsonArray &records)
{
    QStringList actions;
    for (const QJsonValue &record : records)
        actions << record[QStringLiteral("action")].toString() + QLatin1Char(' ')
                       + record[QStringLiteral("result")].toString();
    return actions;
}

// Picks the requests that begin with the byte 0xA7, which is how a write is told from other
// requests here. The cast matters: where char is signed, 0xA7 is held as -89 and would never equal
// 167. An empty request must not occur, as its first byte is taken unchecked.
QList<QByteArray> SwitchWrites(const TD16Model &model)
{
    QList<QByteArray> writes;
    for (const QByteArray &request : model.Requests())
        if (quint8(request.at(0)) == 0xA7)
            writes << request;
    return writes;
}
} // namespace

// Qt Test runs the private slots as tests, in the order declared, and calls the one of the same
// name ending in _data first to fill the rows. The helpers stand under plain `private:` so that
// they are not run as tests. Most tests take a fresh registry, which lets them compare its
// complete history; only history_forAPerson shares one registry between its rows.
class TRegistryCliTest : public QObject
{
    Q_OBJECT

private:
    // One object for the whole class, so all tests use the same PostgreSQL server. A test that
    // stops the server has to start it again, and roles made by one test are there for the next.
    TRegistryBackends FBackends;
    // Becomes the programs' data folder in initTestCase, which keeps the default registry and the
    // spools out of the real user's folder. It is deleted together with the test object.
    QTemporaryDir FData;

    // The rows shared by the tests that run once on each backend. The row's tag is the backend's
    // name too, so a failure shows where it happened.
    static void BackendRows()
    {
        QTest::addColumn<QString>("backend");
        for (const QString &name : TRegistryBackends::Names())
            QTest::newRow(qPrintable(name)) << name;
    }

    // Gathers what a registry holds as bytes, to be searched for secrets. If the store does not
    // open, the error text is returned instead; the caller notices because it also looks for a
    // value that must be there.
    QByteArray StoredText(const QString &registry)
    {
        TRegistryStore store(FBackends.Location(registry));
        QString error;
        if (!store.Open(error))
            return error.toUtf8();
        // A history that cannot be read gives no value, which value_or turns into an empty list,
        // so `text` simply stays without records.
        const auto records = store.History({}, error);
        QByteArray text;
        for (const TRegistryRecord &record : records.value_or(QList<TRegistryRecord>{}))
            text += record.ToJson();
        // For SQLite the raw files are added, because bytes may lie in them that no record shows.
        // The -wal file belongs to this: SQLite may keep committed data there before moving it
        // into the main file. On a server only the records can be searched.
        if (FBackends.Location(registry).Kind == TRegistryLocation::TKind::SQLite)
            text += ReadAll(FBackends.Location(registry).Path) + ReadAll(FBackends.Location(registry).Path + "-wal");
        return text;
    }

    // Three records of one device whose ids a person types: two begin
    // alike for nine characters, the third unlike them.
    QHash<QString, QString> FTyped;
    // The common beginning is "a504d79d-", so the shortest unique one has ten characters:
    // a504d79d-1 and a504d79d-2. The third id is unique far earlier, yet the table is expected to
    // show eight characters of it, c6d30b36.
    static inline const QString kFirst = QStringLiteral("a504d79d-1111-4111-8111-111111111111");
    static inline const QString kSecond = QStringLiteral("a504d79d-2222-4222-8222-222222222222");
    static inline const QString kThird = QStringLiteral("c6d30b36-3333-4333-8333-333333333333");
    // Made once per backend and then kept in FTyped, since the rows using it only read. An empty
    // result means one of two things: with `failure` set something went wrong, with `failure`
    // empty there is no server and the row is to be skipped.
    QString TypedRegistry(const QString &backend, QString &failure)
    {
        if (FTyped.contains(backend))
            return FTyped.value(backend);
        // The reason for a skip stays in here; the caller learns only that `failure` is empty.
        QString skip;
        const QString where = FBackends.NewLocation(backend, skip, failure);
        if (where.isEmpty())
            return QString();
        // On a server NewLocation has already set the registry up; for SQLite it has merely named
        // a file, and opening the store is what makes it usable.
        TRegistryStore store(FBackends.Location(where));
        if (!store.Open(failure))
            return QString();
        // Taken once, so that the three times are exactly 100 seconds apart and the records have a
        // fixed order: read, write, verify.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const struct
        {
            QString Id, Action, Result, Apn;
            int SecondsAgo;
        } made[] = {{kFirst, "read", "ok", "x.apn", 300}, {kSecond, "write", "ok", "y.apn", 200},
                    {kThird, "verify", "failed", "y.apn", 100}};
        for (const auto &one : made) {
            // Made fills in a record as usual; the fields that the rows look for are then replaced
            // by fixed ones, above all the id, whose beginning has to be known in advance.
            TRegistryRecord record = TRegistryRecord::Made(QStringLiteral("1"));
            record.Id = one.Id;
            record.Time = now.addSecs(-one.SecondsAgo);
            record.Model = QStringLiteral("t58");
            record.Serial = QStringLiteral("358000000000017");
            record.Action = one.Action;
            record.Result = one.Result;
            // Apn is the only setting, so the differences of the first and the third record are a
            // single line, from x.apn to y.apn.
            record.Configuration = {{QStringLiteral("Network setting T58"), {{QStringLiteral("Apn"), one.Apn}}}};
            // Leaving here caches nothing, so the next row tries again with a new location.
            if (!store.Insert(record, failure))
                return QString();
        }
        // Entered only after all three records are stored, so a half-filled registry is never
        // handed out.
        FTyped.insert(backend, where);
        return where;
    }

private slots:
    // What a person reads of the registry is Russian, and the ids they
    // type are any unique beginning of at least six characters, which the
    // table shows; JSON and CSV keep their English keys and whole ids.
    void history_forAPerson_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("says");
        QTest::addColumn<QStringList>("saysNot");
        // None of the whole ids may appear in the table, which shows shortened ones.
        const QStringList whole{kFirst, kSecond, kThird};
        // The space after "a504d79d-1 " and "c6d30b36 " is part of the check: it shows that the id
        // ends there and is not just the beginning of a longer one. The words in SaysNot are the
        // English forms that a person must not see, or for JSON the Russian one. References that
        // match no record, several records, or are shorter than six characters end with status 2.
        const struct
        {
            const char *Name;
            QStringList Arguments;
            int Exit;
            QStringList Says, SaysNot;
        } cases[] = {
            {"the table", {},
             0,
             {"Время", "Модель", "Серийный номер", "Действие", "Результат", "Запись", "Изменения или ошибка",
              "чтение", "запись", "проверка", "успешно", "ошибка", "a504d79d-1 ", "a504d79d-2 ", "c6d30b36 "},
             whole + QStringList{"read", "verify", "failed"}},
            {"the devices", {"--devices"}, 0, {"Модель", "Последнее действие", "проверка", "ошибка"}, {"verify"}},
            {"a diff by unique prefixes", {"--diff", "a504d79d-1,c6d30b"}, 0,
             {"Настройка", "Было", "Стало", "x.apn", "y.apn"}, {"key", "before"}},
            {"a diff by whole ids, as JSON", {"--diff", kFirst + "," + kThird, "--format", "json"}, 0,
             {"\"key\"", "\"before\"", "\"after\""}, {"Было"}},
            {"a prefix of several records", {"--diff", "a504d79d,c6d30b36"}, 2,
             {"Номеру записи a504d79d отвечают несколько записей: a504d79d-1 (", "a504d79d-2 (", "t58 358000000000017"},
             {}},
            {"a prefix of no record", {"--diff", "a504d79d-1,ffffff"}, 2, {"В реестре нет записи ffffff"}, {}},
            {"a prefix too short", {"--diff", "a504d,c6d30b36"}, 2, {"слишком короткий: нужно не меньше 6 знаков"}, {}},
            {"wildcards, no id", {"--diff", "a504d79d-1,%_%_'%"}, 2, {"В реестре нет записи %_%_'%"}, {}},
        };
        // Every case on every backend: 8 cases by 2 backends make 16 rows, tagged like "sqlite:
        // the table".
        for (const QString &backend : TRegistryBackends::Names())
            for (const auto &one : cases)
                QTest::newRow(qPrintable(backend + ": " + one.Name))
                    << backend << one.Arguments << one.Exit << one.Says << one.SaysNot;
    }
    void history_forAPerson()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, says);
        QFETCH(QStringList, saysNot);
        QString failure;
        const QString registry = TypedRegistry(backend, failure);
        // Both empty means that no server could be had; this has to be asked before the check
        // below, which would report it as a failure without a reason.
        if (registry.isEmpty() && failure.isEmpty())
            QSKIP("no PostgreSQL server here");
        QVERIFY2(!registry.isEmpty(), qPrintable(failure));
        // For "the table" `arguments` is empty, so this is the plain command with its default
        // format.
        const TRun run = Cli(QStringList{QStringLiteral("history"), QStringLiteral("--registry"), registry} + arguments);
        // Both streams are searched as one text, so a row need not say on which of them its
        // message appears.
        const QString all = run.Output + run.Errors;
        QVERIFY2(run.Exit == exitCode, qPrintable(QString::number(run.Exit) + all));
        for (const QString &text : says)
            QVERIFY2(all.contains(text), qPrintable(text + " in:\n" + all));
        // This covers the error stream as well, so an unwanted word in a warning fails the row
        // too.
        for (const QString &text : saysNot)
            QVERIFY2(!all.contains(text), qPrintable(text + " in:\n" + all));
    }

    // Qt Test calls this before the first test wherever it stands in the class. It has to come
    // before any program is started, because programs inherit the environment, and this process
    // uses the same folder when it works out where a spool lies.
    void initTestCase()
    {
        // The programs' spools go to a folder of the test's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(FData.path()));
    }

    // Without --registry and ORTANDESK_REGISTRY the records go to the file
    // in the user's data folder that the window reads too.
    void defaultRegistry_isTheSharedFileInTheUsersDataFolder()
    {
        // A value set by whoever runs the tests would take precedence over the default location,
        // so it is removed for this one run.
        const QByteArray setting = qgetenv("ORTANDESK_REGISTRY");
        qunsetenv("ORTANDESK_REGISTRY");
        TSwitch device;
        // Spelled out instead of using Device(), which would add --registry and so bypass the
        // default.
        const TRun run = Cli({QStringLiteral("read"), QStringLiteral("--port"), device.Device.PortPath(),
                              QStringLiteral("--device"), QStringLiteral("d16"), QStringLiteral("--quiet")});
        // Written back before the first check: a failed QVERIFY2 leaves the function at once, and
        // the later tests would run with the variable removed.
        qputenv("ORTANDESK_REGISTRY", setting);
        QVERIFY2(run.Exit == 0, qPrintable(run.Errors));
        const QString path = FData.filePath(QStringLiteral("ortandesk/registry.sqlite"));
        QVERIFY(QFileInfo::exists(path));
        const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
                                                | QFile::WriteOther;
        // The mask keeps only the rights of group and others, and nothing may be left: a mode of
        // 0600 passes, 0640 leaves ReadGroup and fails.
        QCOMPARE(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
        // A switch is recorded with its port's path as the serial, so the port is what the history
        // is filtered by.
        QCOMPARE(Actions(History(path, {QStringLiteral("--serial"), device.Device.PortPath()})),
                 QStringList{"read ok"});
    }

    void switch_readWriteVerify_eachRecorded_data() { BackendRows(); }
    // Two runs leave three records: the read makes one, and the write with --verify makes one for
    // each of its two steps.
    void switch_readWriteVerify_eachRecorded()
    {
        QFETCH(QString, backend);
        // Declares `registry` in this function and may leave it, by a skip or a failure, so
        // nothing that needs tidying up should come earlier.
        REGISTRY_LOCATION(FBackends, backend, registry);
        TSwitch device;
        const QString port = device.Device.PortPath();
        TRun run = Cli(Device(QStringLiteral("read"), port, QStringLiteral("d16"), registry));
        QVERIFY2(run.Exit == 0, qPrintable(run.Errors));
        run = Cli(Device(QStringLiteral("write"), port, QStringLiteral("d16"), registry)
                  << QStringLiteral("--set") << QStringLiteral("port2=19200,8,E,1") << QStringLiteral("--verify"));
        QVERIFY2(run.Exit == 0, qPrintable(run.Errors));
        // Exit status 0 is not enough, as a program whose record went to the spool ends with it
        // too.
        QVERIFY2(!run.Errors.contains(QString::fromUtf8(kSpooled)), qPrintable(run.Errors));

        const QJsonArray records = History(registry, {QStringLiteral("--serial"), port});
        // The records come oldest first, which the indexes 0, 1 and 2 below depend on.
        QCOMPARE(Actions(records), (QStringList{"read ok", "write ok", "verify ok"}));
        const QJsonObject read = records.at(0).toObject();
        QCOMPARE(read[QStringLiteral("model")].toString(), QStringLiteral("d16"));
        QCOMPARE(read[QStringLiteral("port")].toString(), port);
        // User and computer differ from machine to machine, so it is only checked that they are
        // filled in.
        QVERIFY(!read[QStringLiteral("operator")].toString().isEmpty());
        QVERIFY(!read[QStringLiteral("computer")].toString().isEmpty());
        QCOMPARE(read[QStringLiteral("version")].toString(), QLatin1String(kOrtanDeskVersion));
        QCOMPARE(Value(read, QStringLiteral("Port2")), QStringLiteral("2400,8,E,1"));
        const QJsonObject write = records.at(1).toObject();
        // Holds just what the write altered. Port2 was 2400 from TSwitch and became 19200; the
        // other ports kept their values and must not be listed.
        QCOMPARE(write[QStringLiteral("changes")].toArray(),
                 (QJsonArray{QJsonObject{{"key", "Port2"}, {"before", "2400,8,E,1"}, {"after", "19200,8,E,1"}}}));
        QCOMPARE(Value(write, QStringLiteral("Port2")), QStringLiteral("19200,8,E,1"));
        QCOMPARE(Value(records.at(2).toObject(), QStringLiteral("Port2")), QStringLiteral("19200,8,E,1"));

        // The same as a device list, and as the differences of two records.
        const TRun devices = Cli({QStringLiteral("history"), QStringLiteral("--registry"), registry,
                                  QStringLiteral("--devices"), QStringLiteral("--format"), QStringLiteral("csv")});
        // The lines end in CR LF; number 0 is the header and number 1 the only device. Its first
        // two columns, model and serial, are compared with their quotes. value(1) gives an empty
        // string if the line is not there, so the comparison fails instead of the program.
        QCOMPARE(devices.Output.split(QStringLiteral("\r\n")).value(1).section(QLatin1Char(','), 0, 1),
                 QStringLiteral("\"d16\",\"%1\"").arg(port));
        // The device list carries the latest action, here the verify, and CSV names it in English.
        QVERIFY2(devices.Output.contains(QStringLiteral("\"verify\"")), qPrintable(devices.Output));
        // The older id goes first and supplies "before". Comparing the read with the write must
        // give the same single difference that the write recorded about itself.
        const TRun diff = Cli({QStringLiteral("history"), QStringLiteral("--registry"), registry,
                               QStringLiteral("--diff"),
                               read[QStringLiteral("id")].toString() + QLatin1Char(',')
                                   + write[QStringLiteral("id")].toString(),
                               QStringLiteral("--format"), QStringLiteral("json")});
        QCOMPARE(QJsonDocument::fromJson(diff.Output.toUtf8()).array(),
                 (QJsonArray{QJsonObject{{"key", "Port2"}, {"before", "2400,8,E,1"}, {"after", "19200,8,E,1"}}}));
    }

    void controller_write_storesNoSecret_data() { BackendRows(); }
    // Two secrets are in play: the password the controller starts with and the one written over
    // it. Neither may be stored, whether as the old value of a change or as the new one.
    void controller_write_storesNoSecret()
    {
        QFETCH(QString, backend);
        REGISTRY_LOCATION(FBackends, backend, registry);
        TController device("358000111111111", "Sim-Pass-99");
        // The device is passed along because the program waits for a restart of the controller in
        // the course of its work.
        const TRun run = Cli(Device(QStringLiteral("write"), device.Device.PortPath(), QStringLiteral("t58"), registry)
                                 << QStringLiteral("--set") << QStringLiteral("Password=Pw-4711-x")
                                 << QStringLiteral("--set") << QStringLiteral("Apn=bench.apn") << QStringLiteral("--verify"),
                             &device.Device);
        QVERIFY2(run.Exit == 0, qPrintable(run.Errors + run.Output));
        // Makes sure that the new password really went through the program to the device;
        // otherwise its absence from the registry would prove nothing.
        QCOMPARE(device.Model->Value("PASSW"), QByteArray("Pw-4711-x"));

        const QJsonArray records = History(registry, {QStringLiteral("--serial"), QStringLiteral("358000111111111")});
        QCOMPARE(Actions(records), (QStringList{"write ok", "verify ok"}));
        QCOMPARE(Value(records.at(0).toObject(), QStringLiteral("Apn")), QStringLiteral("bench.apn"));
        // The key stays in the record with stars for its value, so the history still shows that
        // the setting exists.
        QCOMPARE(Value(records.at(0).toObject(), QStringLiteral("Password")), QStringLiteral("***"));
        const QByteArray stored = StoredText(registry);
        // An ordinary value has to be found first. This shows that StoredText returned real
        // contents and not an error or nothing, in which the secrets would be missing as well.
        QVERIFY(stored.contains("bench.apn"));
        for (const char *secret : {"Pw-4711-x", "Sim-Pass-99"})
            QVERIFY2(!stored.contains(secret), secret);
    }

    void fourProgramsAtOnce_everyRecordKept_data() { BackendRows(); }
    // Four programs, each with a device of its own, share nothing but the registry, so a lost or
    // spooled record can only come from their writing to it together.
    void fourProgramsAtOnce_everyRecordKept()
    {
        QFETCH(QString, backend);
        REGISTRY_LOCATION(FBackends, backend, registry);
        // Declared before the programs and therefore destroyed after them, so that no program
        // outlives the device it talks to.
        std::vector<std::unique_ptr<TSwitch>> devices;
        std::vector<std::unique_ptr<TCliProcess>> programs;
        for (int i = 0; i < 4; ++i) {
            devices.push_back(std::make_unique<TSwitch>());
            // All four are created before the loop below waits for the first of them. Calling
            // Cli() here would run them one after another, as it returns only when its program has
            // ended.
            programs.push_back(std::make_unique<TCliProcess>(
                Device(QStringLiteral("write"), devices.back()->Device.PortPath(), QStringLiteral("d16"), registry)
                << QStringLiteral("--set") << QStringLiteral("port3=%1,8,N,1").arg(QStringList{"1200", "2400", "4800", "9600"}.at(i))
                << QStringLiteral("--verify")));
        }
        for (const auto &program : programs) {
            QVERIFY(program->Finish(nullptr, kMaxWaitMs));
            QVERIFY2(program->ExitCode() == 0, qPrintable(program->Errors()));
            // A registry busy with another program's record must not be taken for one that is
            // unavailable: nothing may go to the spool.
            QVERIFY2(!program->Errors().contains(QString::fromUtf8(kSpooled)), qPrintable(program->Errors()));
        }
        const QJsonArray records = History(registry);
        // Four programs with a write and a verify each make 8 records. This counts the whole
        // registry, which is new and holds nothing else.
        QCOMPARE(records.size(), 8);
        for (const auto &device : devices) {
            // How the programs' records mix is not fixed, so the order is checked within each
            // device, where the write has to precede its verify.
            const QJsonArray own = History(registry, {QStringLiteral("--serial"), device->Device.PortPath()});
            QCOMPARE(Actions(own), (QStringList{"write ok", "verify ok"}));
        }
    }

    // The server goes down between programs and comes back: the records made
    // meanwhile wait in the spool, the next program sends them, once.
    void serverDown_recordsSpooledArriveOnce()
    {
        // Runs on PostgreSQL alone, since a file has no server that could be stopped.
        REGISTRY_LOCATION(FBackends, QStringLiteral("postgresql"), registry);
        TSwitch device;
        const QString port = device.Device.PortPath();
        TRun run = Cli(Device(QStringLiteral("read"), port, QStringLiteral("d16"), registry));
        QVERIFY2(run.Exit == 0, qPrintable(run.Errors));
        FBackends.Server().Stop();
        // Two records and not one, so that the spool has to keep several and hand them over in
        // order. The device work succeeds without the registry, hence status 0 together with the
        // message.
        for (const QString &speed : {QStringLiteral("1200"), QStringLiteral("4800")}) {
            run = Cli(Device(QStringLiteral("write"), port, QStringLiteral("d16"), registry)
                      << QStringLiteral("--set") << QStringLiteral("port4=%1,8,N,1").arg(speed));
            QVERIFY2(run.Exit == 0, qPrintable(run.Errors));
            QVERIFY2(run.Errors.contains(QString::fromUtf8(kSpooled)), qPrintable(run.Errors));
        }
        // The switch got both writes although neither could be recorded at once. The earlier read
        // does not count, as SwitchWrites looks at write requests only.
        QCOMPARE(SwitchWrites(*device.Model).size(), 2);
        QString reason;
        // `registry` is used again unchanged, so the restarted server has to answer at the same
        // address with the data it had.
        QVERIFY2(FBackends.Server().Start(reason), qPrintable(reason));
        // This run has a record of its own and delivers the two waiting ones too; it must not add
        // to the spool.
        run = Cli(Device(QStringLiteral("read"), port, QStringLiteral("d16"), registry));
        QVERIFY2(run.Exit == 0, qPrintable(run.Errors));
        QVERIFY2(!run.Errors.contains(QString::fromUtf8(kSpooled)), qPrintable(run.Errors));
        // The delivered writes stand between the two reads, where they belong by the time they
        // were made, and not at the end, where they arrived.
        const QStringList expected{"read ok", "write ok", "write ok", "read ok"};
        QCOMPARE(Actions(History(registry)), expected);
        // Asked a second time to show that nothing is delivered twice.
        QCOMPARE(Actions(History(registry)), expected);
    }

    // A replacement controller gets the recorded configuration of the one it
    // replaces: the same commands as a settings file of those values sends,
    // its own password untouched.
    void fromRegistry_ontoAnotherDevice_sendsWhatASettingsFileSends_data() { BackendRows(); }
    // Three controllers take part: the original, whose configuration is recorded; one written from
    // a settings file; and the replacement, written from the registry. The last two start with the
    // same password and differ in their serials, so the commands they receive can be compared.
    void fromRegistry_ontoAnotherDevice_sendsWhatASettingsFileSends()
    {
        QFETCH(QString, backend);
        REGISTRY_LOCATION(FBackends, backend, registry);
        TController original("358000000000001", "Pw-Original");
        // Two settings are changed from the simulator's own, so the record carries values that a
        // new controller does not have yet and that have to be sent.
        TRun run = Cli(Device(QStringLiteral("write"), original.Device.PortPath(), QStringLiteral("t58"), registry)
                           << QStringLiteral("--set") << QStringLiteral("Apn=site7.apn") << QStringLiteral("--set")
                           << QStringLiteral("Keepalive=120"),
                       &original.Device);
        QVERIFY2(run.Exit == 0, qPrintable(run.Errors + run.Output));

        // The same values as a settings file onto a device like the replacement.
        TController byFile("358000000000003", "gdata");
        // The backend is part of the name, because both rows use the same folder and would
        // otherwise share the file.
        const QString path = FBackends.Folder() + QStringLiteral("/by-file-") + backend + QStringLiteral(".ini");
        // Reading first gives a complete settings file with the right sections and keys; the loop
        // below then puts the original's values into it.
        run = Cli(Device(QStringLiteral("read"), byFile.Device.PortPath(), QStringLiteral("t58"), registry)
                      << QStringLiteral("--output") << path,
                  &byFile.Device);
        QVERIFY2(run.Exit == 0, qPrintable(run.Errors));
        // The original has a single record, its write, so the first is the one wanted. The list
        // must not be empty for first(), which the successful write above provides for.
        const QJsonObject recorded = History(registry, {QStringLiteral("--serial"), QStringLiteral("358000000000001")})
                                         .first().toObject();
        // Every recorded value is copied into its own section. Those recorded as "***" are left
        // out, since the stars would otherwise be written to the device as its password; the file
        // keeps what the read put there.
        for (const QJsonValue &section : recorded[QStringLiteral("configuration")].toArray()) {
            const QJsonObject values = section[QStringLiteral("values")].toObject();
            for (auto it = values.begin(); it != values.end(); ++it)
                if (it.value().toString() != QLatin1String("***"))
                    SetValues(path, section[QStringLiteral("section")].toString(), {{it.key(), it.value().toString()}});
        }
        // Drops the commands of the read, so that the list compared below comes from the write
        // alone.
        byFile.Device.ClearRecord();
        run = Cli(Device(QStringLiteral("write"), byFile.Device.PortPath(), QStringLiteral("t58"), registry)
                      << QStringLiteral("--settings") << path,
                  &byFile.Device);
        QVERIFY2(run.Exit == 0, qPrintable(run.Errors + run.Output));

        TController replacement("358000000000002", "gdata");
        // A serial without a record id is enough here: the program picks the record of that device
        // itself. The replacement's own serial is not in the registry yet.
        run = Cli(Device(QStringLiteral("write"), replacement.Device.PortPath(), QStringLiteral("t58"), registry)
                      << QStringLiteral("--from-registry") << QStringLiteral("358000000000001")
                      << QStringLiteral("--verify"),
                  &replacement.Device);
        QVERIFY2(run.Exit == 0, qPrintable(run.Errors + run.Output));
        QVERIFY2(run.Output.contains(QStringLiteral("проверено")), qPrintable(run.Output));
        // The two runs are not alike as a whole, because only this one verifies. Both lists
        // therefore go through SetCommands before they are compared.
        const QList<QByteArray> sent = SetCommands(replacement.Device.Commands());
        QCOMPARE(sent, SetCommands(byFile.Device.Commands()));
        // Two empty lists would be equal as well, so one command that must have been sent is asked
        // for by its text.
        QVERIFY(sent.contains("AT$APN=site7.apn"));
        // The original's password was recorded as stars only, so it cannot be carried over, and
        // the replacement keeps the one it was made with.
        QCOMPARE(replacement.Model->Value("PASSW"), QByteArray("gdata"));
        QCOMPARE(replacement.Model->Value("KEEPALIVE"), QByteArray("120"));
        const QJsonArray own = History(registry, {QStringLiteral("--serial"), QStringLiteral("358000000000002")});
        // The write is filed under the replacement's serial and not under that of the device the
        // values came from.
        QCOMPARE(Actions(own), (QStringList{"write ok", "verify ok"}));
    }

    // With the registry and its spool both unwritable the record is lost:
    // the program says so and ends with a status of its own, unless the
    // device work's own is worse; a port that did not open ranks below it.
    void recordLost_endsWithItsOwnExitStatus_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("exitCode");
        // Status 5 stands for a lost record. It replaces the 0 of work that went well and also the
        // status of a port that did not open; a device that refuses a command keeps its 1.
        QTest::newRow("one port, written") << "written" << 5;
        QTest::newRow("one port, read") << "read" << 5;
        QTest::newRow("one port, the device refuses") << "refused" << 1;
        QTest::newRow("two ports, one not opened") << "not opened" << 5;
    }
    void recordLost_endsWithItsOwnExitStatus()
    {
        QFETCH(QString, situation);
        QFETCH(int, exitCode);
        // A file stands where the registry's folder and the spool go.
        const QString notAFolder = FBackends.Folder() + QStringLiteral("/lost-") + QTest::currentDataTag();
        // A plain file in a folder's place stops anything from being created beneath it, even for
        // a user whom permissions would not hold back, such as root.
        WriteAll(notAFolder, "a file");
        const QString registry = notAFolder + QStringLiteral("/registry.sqlite");
        // Worked out from the location with the registry's own functions, so it is the very folder
        // the program will try. This relies on XDG_DATA_HOME being the same for both.
        const QString spool = TRegistrySpool::FolderFor(FBackends.Location(registry).SpoolName());
        // The spool's parent folder may not exist yet, and the blocking file needs it.
        QVERIFY(QDir().mkpath(QFileInfo(spool).absolutePath()));
        WriteAll(spool, "a file");

        TController device("358000000000077", "gdata");
        QStringList arguments =
            Device(situation == QLatin1String("read") ? QStringLiteral("read") : QStringLiteral("write"),
                   device.Device.PortPath(), QStringLiteral("t58"), registry);
        // A read takes no settings, so only the other three situations add one.
        if (situation != QLatin1String("read"))
            arguments << QStringLiteral("--set") << QStringLiteral("Apn=lost.apn");
        // The simulator answers ERROR to exactly the command that `--set Apn=lost.apn` leads to;
        // the texts have to stay in step, or the device would accept the write and the row would
        // end with 5.
        if (situation == QLatin1String("refused"))
            device.Model->SetRawAnswer("AT$APN=lost.apn", {"ERROR"});
        // A second --port, next to the working one, with a path at which nothing exists.
        if (situation == QLatin1String("not opened"))
            arguments << QStringLiteral("--port") << notAFolder + QStringLiteral("-no-such-port");
        const TRun run = Cli(arguments, &device.Device);
        QVERIFY2(run.Exit == exitCode, qPrintable(QString::number(run.Exit) + run.Errors + run.Output));
        // The message is built without a reason and trimmed, because the reason differs and is not
        // what is checked here.
        QVERIFY2(run.Errors.contains(TRegistry::LostText(QString()).trimmed()), qPrintable(run.Errors));
        // Losing the record does not hold the device work back: the value has arrived. The refused
        // row is left out, since its device did not take the value.
        if (situation == QLatin1String("written") || situation == QLatin1String("not opened"))
            QCOMPARE(device.Model->Value("APN"), QByteArray("lost.apn"));
        // The program must leave the obstacle alone and not replace it with a folder.
        QVERIFY(QFileInfo(spool).isFile());
    }

    // The administrator sets the server's registry up; until then a
    // technician's record waits in the spool, told why. A technician then
    // records through a role of their own, which the history names; a role
    // that may only read is told so and its record kept in the spool.
    void serverRegistry_setUpByItsAdministrator_technicianRecordsAsTheirRole()
    {
        // The last argument leaves the database empty: no init has been done, so the test can see
        // what a technician gets before it and after it.
        REGISTRY_LOCATION_OF(FBackends, QStringLiteral("postgresql"), administrator, false);
        const QString database = FBackends.Location(administrator).Database;
        QString reason;
        // Roles belong to the whole PostgreSQL server and not to one database. As the server is
        // shared, these names may be created only once in this program; a second test needs
        // others. Both can log in, but have no rights in the registry yet.
        QVERIFY2(FBackends.Server().Execute(database, {QStringLiteral("CREATE ROLE cli_tech LOGIN"),
                                                       QStringLiteral("CREATE ROLE cli_reader LOGIN")},
                                            reason),
                 qPrintable(reason));
        const QString technician = AsRole(administrator, QStringLiteral("cli_tech"));
        TSwitch device;
        const QString port = device.Device.PortPath();
        // The read itself goes well, so the status is 0 and only the messages tell that the record
        // is waiting.
        TRun run = Cli(Device(QStringLiteral("read"), port, QStringLiteral("d16"), technician));
        QCOMPARE(run.Exit, 0);
        // Three things are asked for: that the record was kept, that the registry does not exist,
        // and the command with which the administrator can make it.
        QVERIFY2(run.Errors.contains(QString::fromUtf8(kSpooled)) && run.Errors.contains(QStringLiteral("нет реестра"))
                     && run.Errors.contains(QStringLiteral("ortandesk-cli registry init --registry postgresql://")),
                 qPrintable(run.Errors));

        run = Cli({QStringLiteral("registry"), QStringLiteral("init"), QStringLiteral("--registry"), administrator});
        QVERIFY2(run.Exit == 0, qPrintable(run.Errors));
        QVERIFY2(run.Output.contains(QStringLiteral("Роль ortandesk_technician может добавлять и читать записи")),
                 qPrintable(run.Output));
        // Given after init, which makes the tables named here. The technician gets the rights
        // through membership in ortandesk_technician, the reader gets SELECT directly and nothing
        // that would let it add a record.
        const QStringList grants{QStringLiteral("GRANT ortandesk_technician TO cli_tech"),
                                 QStringLiteral("GRANT SELECT ON records, devices, schema_version TO cli_reader")};
        QVERIFY2(FBackends.Server().Execute(database, grants, reason), qPrintable(reason));

        // The technician's next run sends the waiting record with its own.
        run = Cli(Device(QStringLiteral("write"), port, QStringLiteral("d16"), technician)
                  << QStringLiteral("--set") << QStringLiteral("port2=19200,8,E,1"));
        QVERIFY2(run.Exit == 0, qPrintable(run.Errors));
        QVERIFY2(!run.Errors.contains(QString::fromUtf8(kSpooled)), qPrintable(run.Errors));
        const QJsonArray records = History(technician);
        // The read made before init comes first, followed by the write of this run: the waiting
        // record has arrived and kept its place.
        QCOMPARE(Actions(records), (QStringList{"read ok", "write ok"}));
        for (const QJsonValue &record : records) {
            // Both records name the role that stored them, the one from the spool included. The
            // operator is the person's user name, a separate field, which has to be filled in as
            // well.
            QCOMPARE(record[QStringLiteral("role")].toString(), QStringLiteral("cli_tech"));
            QVERIFY(!record[QStringLiteral("operator")].toString().isEmpty());
        }
        // CSV keeps its columns and adds the role last; the table shows it
        // beside the user name.
        run = Cli({QStringLiteral("history"), QStringLiteral("--registry"), technician, QStringLiteral("--format"),
                   QStringLiteral("csv")});
        const QStringList lines = run.Output.split(QStringLiteral("\r\n"));
        // The role comes after all the other columns, so readers that count columns from the left
        // still find the old ones in place.
        QVERIFY2(lines.value(0).startsWith(QStringLiteral("\"time\",\"model\",\"serial\",\"firmware\",\"action\","
                                                          "\"result\",\"operator\",\"computer\",\"port\",\"id\","
                                                          "\"details\",\"role\"")),
                 qPrintable(lines.value(0)));
        QVERIFY2(lines.value(1).endsWith(QStringLiteral(",\"cli_tech\"")), qPrintable(lines.value(1)));
        run = Cli({QStringLiteral("history"), QStringLiteral("--registry"), technician});
        const QStringList table = run.Output.split(QLatin1Char('\n'));
        // The columns are padded to their contents, so any number of spaces may stand between the
        // headings; what matters is that the role comes right after the operator.
        QVERIFY2(table.value(0).contains(QRegularExpression(QStringLiteral("Оператор +Роль +Компьютер"))),
                 qPrintable(run.Output));
        QVERIFY2(table.value(1).contains(QStringLiteral("cli_tech")), qPrintable(run.Output));

        // A role that may only read: the device is written, the record
        // waits, the program says why and ends as the device work did.
        const QString reader = AsRole(administrator, QStringLiteral("cli_reader"));
        // The device is written before the missing right shows, and a record that cannot be added
        // does not turn the success into a failure.
        run = Cli(Device(QStringLiteral("write"), port, QStringLiteral("d16"), reader)
                  << QStringLiteral("--set") << QStringLiteral("port2=4800,8,E,1"));
        QCOMPARE(run.Exit, 0);
        QVERIFY2(run.Errors.contains(QString::fromUtf8(kSpooled))
                     && run.Errors.contains(QStringLiteral("у роли cli_reader нет права добавлять записи в реестр")),
                 qPrintable(run.Errors));
        // The technician's waiting record was delivered earlier, so the one counted here is the
        // reader's.
        QCOMPARE(TRegistrySpool(TRegistrySpool::FolderFor(FBackends.Location(reader).SpoolName())).Count(), 1);
        // The reader may list the registry and finds the two earlier records only; its own has not
        // got in.
        QCOMPARE(Actions(History(reader)), (QStringList{"read ok", "write ok"}));
    }

    // The administrator's command refuses what it cannot do as asked; an
    // address with a password or a parameter not taken is refused by every
    // command, the password never repeated.
    void registryArguments_refusedClearly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        // Stands for a path that is known only when the test runs, where it is replaced.
        const QString file = QStringLiteral("%FILE%");
        // Not an error: the file is made ready, and the message explains that roles do not apply
        // to it. This is the only row that ends with 0.
        QTest::newRow("init on a file") << QStringList{"registry", "init", "--registry", file} << 0
                                        << "файл SQLite одного пользователя, ролей у него нет";
        QTest::newRow("a role for a file") << QStringList{"registry", "init", "--registry", file, "--role", "techs"}
                                           << 2 << "--role: у файла SQLite нет ролей";
        // The quote and the text after it would end a quoted name in SQL. The name has to be
        // refused as an argument, and the message repeats it as it was typed.
        QTest::newRow("a role's name not plain")
            << QStringList{"registry", "init", "--registry", "postgresql://admin@db.local/r", "--role", "t\"; DROP"}
            << 2 << "--role: t\"; DROP недопустимо";
        QTest::newRow("no registry command") << QStringList{"registry"} << 2 << "Не указана команда реестра";
        QTest::newRow("another registry command") << QStringList{"registry", "drop"} << 2
                                                  << "Неизвестная команда реестра \"drop\"";
        QTest::newRow("init with the registry off") << QStringList{"registry", "init", "--registry", "off"} << 2
                                                    << "Реестр отключен";
        // The message points to the places where a password may be given; the one typed into the
        // address must not come back in it.
        QTest::newRow("a password in the history's address")
            << QStringList{"history", "--registry", "postgresql://tech@db.local/r?password=hunter2"} << 2
            << "Пароль в адресе реестра не принимается: задайте его в PGPASSWORD или ~/.pgpass";
        // sslmode is accepted and sslcompression is not, so the message has to name the second. A
        // device command is used to show that the address is checked there too.
        QTest::newRow("a parameter not taken by a read's address")
            << QStringList{"read", "--port", "/dev/null", "--device", "d16", "--registry",
                           "postgresql://tech@db.local/r?sslmode=require&sslcompression=1"}
            << 2 << "Параметр адреса реестра \"sslcompression\" не принимается";
    }
    void registryArguments_refusedClearly()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        // The row's tag makes the name unique, so no row finds a file that another one has left.
        const QString file = FBackends.Folder() + QStringLiteral("/init-%1.sqlite").arg(QTest::currentDataTag());
        // Changes nothing in rows without the placeholder.
        arguments.replaceInStrings(QStringLiteral("%FILE%"), file);
        const TRun run = Cli(arguments);
        QVERIFY2(run.Exit == exitCode, qPrintable(QString::number(run.Exit) + run.Errors + run.Output));
        QVERIFY2((run.Output + run.Errors).contains(says), qPrintable(run.Errors + run.Output));
        // Checked in every row, though only one of them contains the password.
        QVERIFY(!(run.Output + run.Errors).contains(QStringLiteral("hunter2")));
        // Applies to the row that makes a file: neither group nor others may read the new
        // registry.
        if (exitCode == 0)
            QCOMPARE(QFileInfo(file).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions());
    }

    void fromRegistry_withoutSuchARecord_isRefusedBeforeTheDevice_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("says");
        // A reference is either a serial or a serial and a record id joined by "@". The rows go
        // through both forms: nothing of that serial, no such record, a record of another model,
        // and ids that match nothing or have fewer than six characters.
        QTest::newRow("unknown serial") << "999" << "t58" << "нет удачной записи";
        QTest::newRow("unknown record") << "358000000000009@6f1c2a57-3a43-4f3a-9d7c-0b6f5e1d2c3b" << "t58"
                                        << "нет записи";
        QTest::newRow("another model") << "358000000000009" << "e29" << "нет удачной записи";
        QTest::newRow("a record by its prefix, of another model")
            << "358000000000009@%PREFIX%" << "e29" << "относится к модели t58, а не e29";
        QTest::newRow("a prefix of no record") << "358000000000009@abcdef" << "t58" << "В реестре нет записи abcdef";
        QTest::newRow("a prefix too short") << "358000000000009@abc" << "t58" << "слишком короткий";
    }
    void fromRegistry_withoutSuchARecord_isRefusedBeforeTheDevice()
    {
        QFETCH(QString, reference);
        QFETCH(QString, model);
        QFETCH(QString, says);
        // The backend does not matter to how a reference is refused, so the file is enough and the
        // test runs without a server.
        REGISTRY_LOCATION(FBackends, QStringLiteral("sqlite"), registry);
        TRegistryStore store(FBackends.Location(registry));
        QString error;
        QVERIFY2(store.Open(error), qPrintable(error));
        // One successful read of a t58, stored directly without a device. Each row misses it for a
        // different reason, so the refusal is never due to an empty registry.
        TRegistryRecord record = TRegistryRecord::Made(QStringLiteral("1"));
        record.Model = QStringLiteral("t58");
        record.Serial = QStringLiteral("358000000000009");
        record.Action = QStringLiteral("read");
        record.Result = QStringLiteral("ok");
        record.Configuration = {{QStringLiteral("Network setting T58"), {{QStringLiteral("Apn"), QStringLiteral("x")}}}};
        QVERIFY(store.Insert(record, error));
        // The id is new in each run, so its beginning can only be filled in here. Seven characters
        // are above the minimum of six, and upper case shows that the case of a typed id does not
        // matter.
        reference.replace(QStringLiteral("%PREFIX%"), record.Id.left(7).toUpper());
        TController device("1", "gdata");
        const TRun run = Cli(Device(QStringLiteral("write"), device.Device.PortPath(), model, registry)
                             << QStringLiteral("--from-registry") << reference);
        // Status 2, as for the other refused arguments, and not one that speaks of the device.
        QCOMPARE(run.Exit, 2);
        QVERIFY2(run.Errors.contains(says), qPrintable(run.Errors));
        // The simulator saw no command at all: the reference is settled before anything is sent,
        // so a refusal leaves the controller as it was.
        QCOMPARE(device.Device.Commands(), QList<QByteArray>());
    }
};

// Supplies main() with an application object that needs no display. The .moc file has to be
// included after it or anywhere below the class, because Q_OBJECT is used in a source file and not
// in a header.
QTEST_GUILESS_MAIN(TRegistryCliTest)
#include "tst_registry_cli.moc"
