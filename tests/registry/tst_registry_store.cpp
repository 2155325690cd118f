// The registry's storage on SQLite and on a PostgreSQL server of the test's
// own, the same cases on both: records kept and found exactly whatever
// their text, a record sent twice kept once, no secret stored, an older
// schema brought up to date, and records spooled while the registry is
// gone arriving once it is back.
#include "registry/registry.h"
#include "registry_backends.h"
#include "support/test_platform.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QThread>
#include <QtTest>

#include <latch>

namespace {
TRegistryRecord Record(const QString &serial, const QString &action, const QString &apn, int secondsAgo = 0)
{
    TRegistryRecord record = TRegistryRecord::Made(QStringLiteral("3.3.5"));
    record.Time = record.Time.addSecs(-secondsAgo);
    record.Port = QStringLiteral("/dev/ttyUSB0");
    record.Model = QStringLiteral("t58");
    record.Serial = serial;
    record.Firmware = QStringLiteral("5.3.4724.26035");
    record.Action = action;
    record.Result = QStringLiteral("ok");
    record.Configuration = {{QStringLiteral("Network setting T58"),
                             {{QStringLiteral("Apn"), apn}, {QStringLiteral("Keepalive"), QStringLiteral("60")}}},
                            {QStringLiteral("Port settings T58"), {{QStringLiteral("Port1"), QStringLiteral("9600,8,N,1")}}}};
    if (action == QLatin1String("write"))
        record.Changes = {{QStringLiteral("Apn"), QStringLiteral("internet"), apn}};
    return record;
}

// `record` as the registry at `location` gives it back: naming the role
// that stored it on a server.
TRegistryRecord Stored(TRegistryRecord record, const TRegistryLocation &location)
{
    record.Role = location.Kind == TRegistryLocation::TKind::PostgreSQL ? location.User : QString();
    return record;
}

// The registry at `where` reached as `role` on the same server, with the
// address's `parameters`.
QString AsRole(const QString &where, const QString &role, const QString &host = QStringLiteral("127.0.0.1"),
               const QList<std::pair<QString, QString>> &parameters = {})
{
    QUrl url(where);
    url.setUserName(role);
    url.setHost(host);
    QUrlQuery query;
    for (const auto &[name, value] : parameters)
        query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// A connection of the test's own to a server's registry, as its location's
// role, closed with it.
class TConnection
{
public:
    explicit TConnection(const TRegistryLocation &location)
        : FName(QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), FName);
        database.setHostName(location.Host);
        database.setPort(location.Port);
        database.setUserName(location.User);
        database.setDatabaseName(location.Database);
        database.open();
    }
    ~TConnection()
    {
        QSqlDatabase::database(FName, false).close();
        QSqlDatabase::removeDatabase(FName);
    }
    QSqlDatabase Database() const { return QSqlDatabase::database(FName, false); }

private:
    QString FName;
};

QStringList Ids(const QList<TRegistryRecord> &records)
{
    QStringList ids;
    for (const TRegistryRecord &record : records)
        ids << record.Id;
    return ids;
}

// Every text the registry holds, as the server or the file has it.
QByteArray StoredBytes(const TRegistryLocation &location)
{
    if (location.Kind == TRegistryLocation::TKind::SQLite) {
        QByteArray bytes;
        for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
            QFile file(location.Path + suffix);
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll();
        }
        return bytes;
    }
    QByteArray bytes;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("dump"));
        database.setHostName(location.Host);
        database.setPort(location.Port);
        database.setUserName(location.User);
        database.setDatabaseName(location.Database);
        if (database.open()) {
            QSqlQuery query(database);
            for (const QString &table : {QStringLiteral("records"), QStringLiteral("devices")}) {
                query.exec(QStringLiteral("SELECT t::text FROM %1 t").arg(table));
                while (query.next())
                    bytes += query.value(0).toString().toUtf8() + '\n';
            }
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dump"));
    return bytes;
}
} // namespace

class TRegistryStoreTest : public QObject
{
    Q_OBJECT

private:
    // The server speaks TLS too, for the cases of its certificates.
    TRegistryBackends FBackends{true};
    // The roles made on the server so far (they are the whole server's).
    QSet<QString> FRoles;
    // A registry on the server holding one record of the technician's.
    QString FTechnicianRegistry;

    // Makes the login role `role` once, in the technicians' role when
    // `technician`, in `groups` besides.
    bool MakeRole(const QString &role, bool technician, const QString &groups = QString())
    {
        if (FRoles.contains(role))
            return true;
        QStringList in;
        if (technician)
            in << QLatin1String(TRegistryStore::kTechnicianRole);
        if (!groups.isEmpty())
            in << groups;
        // The names are the test's own.
        QString statement = QStringLiteral("CREATE ROLE %1 LOGIN").arg(role);
        if (!in.isEmpty())
            statement += QStringLiteral(" IN ROLE ") + in.join(QLatin1Char(','));
        QString reason;
        const bool made = FBackends.Server().Execute(QStringLiteral("postgres"), {statement}, reason);
        if (!made)
            qWarning("role %s not made: %s", qPrintable(role), qPrintable(reason));
        if (made)
            FRoles << role;
        return made;
    }
    // Statements of the test's own on the registry at `where`, as the
    // server's administrator.
    bool AsAdministrator(const QString &where, const QStringList &statements)
    {
        QString reason;
        const bool done = FBackends.Server().Execute(FBackends.Location(where).Database, statements, reason);
        if (!done)
            qWarning("%s", qPrintable(reason));
        return done;
    }

    static void BackendRows()
    {
        QTest::addColumn<QString>("backend");
        for (const QString &name : TRegistryBackends::Names())
            QTest::newRow(qPrintable(name)) << name;
    }

private slots:
    // A server's address takes the client library's parameters that secure
    // the connection, and refuses a password and what it would not pass on.
    void location_isUnderstoodOrRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("display");
        // Accepted: the parameters as name=value, space-separated; refused:
        // what the message says.
        QTest::addColumn<QString>("expected");
        using K = TRegistryLocation::TKind;
        QTest::newRow("off") << "OFF" << true << int(K::Off) << "off" << "";
        QTest::newRow("a file") << "/srv/bench/registry.sqlite" << true << int(K::SQLite)
                                << "/srv/bench/registry.sqlite" << "";
        QTest::newRow("a server") << "postgresql://tech@db.local:5433/registry" << true << int(K::PostgreSQL)
                                  << "postgresql://tech@db.local:5433/registry" << "";
        QTest::newRow("a server on its default port") << "postgresql://tech@db.local/registry" << true
                                                      << int(K::PostgreSQL) << "postgresql://tech@db.local:5432/registry"
                                                      << "";
        QTest::newRow("verify-full with its certificates")
            << "postgresql://tech@db.local/registry?sslmode=verify-full&sslrootcert=/etc/ortan/root.crt"
               "&sslcert=/home/t/.pg/t.crt&sslkey=/home/t/.pg/t.key&application_name=bench%207"
            << true << int(K::PostgreSQL) << "postgresql://tech@db.local:5432/registry"
            << "sslmode=verify-full sslrootcert=/etc/ortan/root.crt sslcert=/home/t/.pg/t.crt "
               "sslkey=/home/t/.pg/t.key application_name=bench 7";
        QTest::newRow("a path with a quote") << "postgresql://tech@db.local/registry?sslrootcert=/srv/o'brien/r.crt"
                                             << true << int(K::PostgreSQL) << "postgresql://tech@db.local:5432/registry"
                                             << "sslrootcert=/srv/o'brien/r.crt";
        QTest::newRow("a password in the URL") << "postgresql://tech:hunter2@db.local/registry" << false << 0 << ""
                                               << "PGPASSWORD";
        QTest::newRow("a password as a parameter") << "postgresql://tech@db.local/registry?password=hunter2" << false
                                                   << 0 << "" << "PGPASSWORD";
        QTest::newRow("a parameter not taken") << "postgresql://tech@db.local/registry?host=evil.example" << false
                                               << 0 << "" << "\"host\" не принимается: допустимы sslmode";
        QTest::newRow("a parameter's name in capitals") << "postgresql://tech@db.local/registry?SSLMODE=require"
                                                        << false << 0 << "" << "\"SSLMODE\" не принимается";
        QTest::newRow("a mode libpq does not know") << "postgresql://tech@db.local/registry?sslmode=verify"
                                                    << false << 0 << ""
                                                    << "sslmode: verify недопустимо, допустимо disable";
        QTest::newRow("a parameter twice") << "postgresql://tech@db.local/registry?sslmode=require&sslmode=disable"
                                           << false << 0 << "" << "sslmode указан дважды";
        QTest::newRow("a parameter without a value") << "postgresql://tech@db.local/registry?sslrootcert=" << false
                                                     << 0 << "" << "sslrootcert указан без значения";
        QTest::newRow("a semicolon in a value")
            << "postgresql://tech@db.local/registry?application_name=a%3Bhost%3Devil" << false << 0 << ""
            << "application_name: точка с запятой";
        QTest::newRow("no database") << "postgresql://tech@db.local" << false << 0 << "" << "Адрес реестра не понят";
    }
    void location_isUnderstoodOrRefused()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, kind);
        QFETCH(QString, display);
        QFETCH(QString, expected);
        TRegistryLocation location;
        QString error;
        QCOMPARE(TRegistryLocation::Parse(text, location, error), accepted);
        if (!accepted) {
            QVERIFY2(error.contains(expected), qPrintable(error));
            QVERIFY2(!error.contains(QStringLiteral("hunter2")), qPrintable(error));
            return;
        }
        QCOMPARE(int(location.Kind), kind);
        QCOMPARE(location.Display(), display);
        QStringList parameters;
        for (const auto &[name, value] : location.Parameters)
            parameters << name + QLatin1Char('=') + value;
        QCOMPARE(parameters.join(QLatin1Char(' ')), expected);
    }

    void records_areKeptAndFoundExactly_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("apn");
        struct TCase
        {
            const char *Name, *Serial, *Other, *Search, *Apn;
        };
        const TCase cases[] = {
            {"plain", "358000123456789", "358000999999999", "0123", "internet"},
            {"quotes and semicolons", "35'8\";--", "358", "'8\";", "a'b\";DROP TABLE records;--"},
            {"non-ASCII", "Счётчик№7 ü", "Счетчик7", "ё", "интернет.ру"},
            {"wildcards taken literally", "12%_3!", "12ab3", "%_3!", "x%_y"},
        };
        for (const QString &backend : TRegistryBackends::Names())
            for (const TCase &item : cases)
                QTest::newRow(qPrintable(backend + QStringLiteral(", ") + QLatin1String(item.Name)))
                    << backend << QString::fromUtf8(item.Serial) << QString::fromUtf8(item.Other)
                    << QString::fromUtf8(item.Search) << QString::fromUtf8(item.Apn);
    }
    void records_areKeptAndFoundExactly()
    {
        QFETCH(QString, backend);
        QFETCH(QString, serial);
        QFETCH(QString, other);
        QFETCH(QString, search);
        QFETCH(QString, apn);
        REGISTRY_LOCATION(FBackends, backend, where);
        TRegistryStore store(FBackends.Location(where));
        QString error;
        QVERIFY2(store.Open(error), qPrintable(error));
        const TRegistryRecord read = Record(serial, QStringLiteral("read"), QStringLiteral("internet"), 20);
        const TRegistryRecord write = Record(serial, QStringLiteral("write"), apn, 10);
        TRegistryRecord failed = Record(serial, QStringLiteral("write"), QStringLiteral("later"), 5);
        failed.Result = QStringLiteral("failed");
        failed.Status = QStringLiteral("Ошибка записи \"APN\"; повторите");
        const TRegistryRecord elsewhere = Record(other, QStringLiteral("read"), apn);
        for (const TRegistryRecord &record : {write, elsewhere, failed, read})
            QVERIFY2(store.Insert(record, error), qPrintable(error));
        const TRegistryLocation location = FBackends.Location(where);

        const auto history = store.History({serial, QStringLiteral("t58"), {}}, error);
        QVERIFY2(history, qPrintable(error));
        QCOMPARE(*history, (QList<TRegistryRecord>{Stored(read, location), Stored(write, location),
                                                   Stored(failed, location)}));
        const auto recent = store.History({serial, {}, write.Time}, error);
        QCOMPARE(Ids(*recent), (QStringList{write.Id, failed.Id}));
        QCOMPARE(store.History({serial, QStringLiteral("e29"), {}}, error)->size(), 0);

        const auto devices = store.Devices(search, QString(), error);
        QVERIFY2(devices, qPrintable(error));
        QCOMPARE(devices->size(), 1);
        QCOMPARE(devices->first().Serial, serial);
        QCOMPARE(devices->first().Action, QStringLiteral("write"));
        QCOMPARE(devices->first().Result, QStringLiteral("failed"));
        QCOMPARE(devices->first().Time, failed.Time);
        QCOMPARE(store.Devices(QString(), QStringLiteral("t58"), error)->size(), 2);

        // A restore takes the last good configuration, not the failed write.
        const auto good = store.LastGood(serial, QStringLiteral("t58"), error);
        QVERIFY(good);
        QCOMPARE(*good, Stored(write, location));
        QCOMPARE(*store.Record(read.Id, error), Stored(read, location));
    }

    void record_sentTwice_isKeptOnce_data() { BackendRows(); }
    void record_sentTwice_isKeptOnce()
    {
        QFETCH(QString, backend);
        REGISTRY_LOCATION(FBackends, backend, where);
        TRegistryStore store(FBackends.Location(where));
        QString error;
        QVERIFY2(store.Open(error), qPrintable(error));
        const TRegistryRecord record = Record(QStringLiteral("111"), QStringLiteral("read"), QStringLiteral("a"));
        QVERIFY2(store.Insert(record, error), qPrintable(error));
        TRegistryRecord again = record;
        again.Result = QStringLiteral("failed");
        QVERIFY2(store.Insert(again, error), qPrintable(error));
        const auto history = store.History({QStringLiteral("111"), {}, {}}, error);
        QCOMPARE(*history, QList<TRegistryRecord>{Stored(record, FBackends.Location(where))});
    }

    void differences_nameEveryChangedKey_data()
    {
        using TValues = QList<TRegistryRecord::TValue>;
        using TChanges = QList<TRegistryRecord::TChange>;
        QTest::addColumn<TValues>("network");
        QTest::addColumn<TValues>("ports");
        QTest::addColumn<TChanges>("expected");
        QTest::newRow("the same") << TValues{{"Apn", "internet"}, {"Keepalive", "60"}}
                                  << TValues{{"Port1", "9600,8,N,1"}} << TChanges{};
        QTest::newRow("two values changed")
            << TValues{{"Apn", "bench"}, {"Keepalive", "120"}} << TValues{{"Port1", "9600,8,N,1"}}
            << TChanges{{"Apn", "internet", "bench"}, {"Keepalive", "60", "120"}};
        QTest::newRow("a key only after") << TValues{{"Apn", "internet"}, {"Keepalive", "60"}, {"Server", "10.0.0.1"}}
                                          << TValues{{"Port1", "9600,8,N,1"}}
                                          << TChanges{{"Server", "", "10.0.0.1"}};
        QTest::newRow("a key only before") << TValues{{"Apn", "internet"}} << TValues{{"Port1", "9600,8,N,1"}}
                                           << TChanges{{"Keepalive", "60", ""}};
        QTest::newRow("a key's letter case") << TValues{{"APN", "internet"}, {"Keepalive", "60"}}
                                             << TValues{{"Port1", "9600,8,N,1"}} << TChanges{};
        QTest::newRow("the port section's own key")
            << TValues{{"Apn", "internet"}, {"Keepalive", "60"}} << TValues{{"Port1", "2400,8,E,1"}}
            << TChanges{{"Port1", "9600,8,N,1", "2400,8,E,1"}};
    }
    void differences_nameEveryChangedKey()
    {
        using TValues = QList<TRegistryRecord::TValue>;
        using TChanges = QList<TRegistryRecord::TChange>;
        QFETCH(TValues, network);
        QFETCH(TValues, ports);
        QFETCH(TChanges, expected);
        const TRegistryRecord before = Record(QStringLiteral("1"), QStringLiteral("read"), QStringLiteral("internet"));
        TRegistryRecord after = before;
        after.Configuration = {{QStringLiteral("Network setting T58"), network},
                               {QStringLiteral("Port settings T58"), ports}};
        QCOMPARE(RegistryDifferences(before, after), expected);
    }

    void secrets_areNeverStored_data() { BackendRows(); }
    void secrets_areNeverStored()
    {
        QFETCH(QString, backend);
        REGISTRY_LOCATION(FBackends, backend, where);
        TRegistry registry(FBackends.Location(where), FBackends.Folder() + QStringLiteral("/spool-secrets"));
        // Secrets are known by their keys, whatever their values, so the
        // values here take a form no other stored byte sequence can: a real
        // PIN's four digits also occur by chance in a record's random id
        // (hex digits and dashes) or a file's binary bytes. A '#' is in no
        // id, time or name the registry stores and no store escapes it;
        // nine bytes or more match no run of binary bytes by chance. The
        // login, not secret, has the same form: it shows that such a value,
        // once stored, is found in each store's bytes.
        TRegistryRecord record = Record(QStringLiteral("77"), QStringLiteral("write"), QStringLiteral("internet"));
        record.Configuration.first().Values << TRegistryRecord::TValue{"Password", "#pw-4711#"}
                                            << TRegistryRecord::TValue{"SIMPin", "#sim-8642#"}
                                            << TRegistryRecord::TValue{"SMSPin", "#sms-9753#"}
                                            << TRegistryRecord::TValue{"Login", "#login-2468#"};
        record.Changes << TRegistryRecord::TChange{"password", "#pw-3141#", "#pw-4711#"};
        record.Result = QStringLiteral("failed");
        record.Status = QStringLiteral("Нет ответа на AT$PASSW=#pw-4711#");
        QString error;
        QCOMPARE(registry.Add(record, error), TRegistry::TOutcome::Stored);

        const QByteArray stored = StoredBytes(registry.Location());
        QVERIFY(stored.contains("#login-2468#")); // what is not secret is there
        for (const char *secret : {"#pw-4711#", "#sim-8642#", "#sms-9753#", "#pw-3141#"})
            QVERIFY2(!stored.contains(secret), secret);
        const TRegistryRecord back = *registry.Store(error)->Record(record.Id, error);
        QCOMPARE(back.Configuration.first().Values.at(2).Text, QStringLiteral("***"));
        QCOMPARE(back.Configuration.first().Values.at(5).Text, QStringLiteral("#login-2468#"));
        QCOMPARE(back.Changes.at(1), (TRegistryRecord::TChange{"password", "***", "***"}));
        QCOMPARE(back.Status, QStringLiteral("Нет ответа на AT$PASSW=***"));
    }

    void olderSchema_isBroughtUpToDate_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("version");
        for (const QString &backend : TRegistryBackends::Names()) {
            // The records alone; then the device list naming each last
            // record; then showing what it says.
            QTest::newRow(qPrintable(backend + QStringLiteral(", version 1"))) << backend << 1;
            QTest::newRow(qPrintable(backend + QStringLiteral(", version 2"))) << backend << 2;
            QTest::newRow(qPrintable(backend + QStringLiteral(", version 3"))) << backend << 3;
        }
    }
    void olderSchema_isBroughtUpToDate()
    {
        QFETCH(QString, backend);
        QFETCH(int, version);
        REGISTRY_LOCATION_OF(FBackends, backend, where, false);
        const TRegistryLocation location = FBackends.Location(where);
        const TRegistryRecord first = Record(QStringLiteral("A1"), QStringLiteral("read"), QStringLiteral("x"), 30);
        const TRegistryRecord last = Record(QStringLiteral("A1"), QStringLiteral("write"), QStringLiteral("y"), 10);
        const TRegistryRecord other = Record(QStringLiteral("B2"), QStringLiteral("read"), QStringLiteral("z"), 20);
        {
            // The first schema: the records without the device list.
            QSqlDatabase database = QSqlDatabase::addDatabase(
                backend == QLatin1String("sqlite") ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
                QStringLiteral("old"));
            database.setDatabaseName(backend == QLatin1String("sqlite") ? location.Path : location.Database);
            database.setHostName(location.Host);
            database.setPort(location.Port);
            database.setUserName(location.User);
            QVERIFY(database.open());
            QSqlQuery query(database);
            QVERIFY(query.exec(QStringLiteral(
                "CREATE TABLE records (id TEXT PRIMARY KEY, time TEXT NOT NULL, operator TEXT NOT NULL, "
                "computer TEXT NOT NULL, version TEXT NOT NULL, port TEXT NOT NULL, model TEXT NOT NULL, "
                "serial TEXT NOT NULL, firmware TEXT NOT NULL, action TEXT NOT NULL, result TEXT NOT NULL, "
                "status TEXT NOT NULL, configuration TEXT NOT NULL, changes TEXT NOT NULL)")));
            for (const TRegistryRecord &record : {first, last, other}) {
                query.prepare(QStringLiteral("INSERT INTO records VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
                for (const QString &value :
                     {record.Id, TRegistryStore::TimeText(record.Time), record.Operator, record.Computer,
                      record.Version, record.Port, record.Model, record.Serial, record.Firmware, record.Action,
                      record.Result, record.Status, record.ConfigurationJson(), record.ChangesJson()})
                    query.addBindValue(value.isNull() ? QStringLiteral("") : value);
                QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
            }
            if (version >= 2) {
                QVERIFY(query.exec(QStringLiteral(
                    "CREATE TABLE devices (model TEXT NOT NULL, serial TEXT NOT NULL, last_id TEXT NOT NULL, "
                    "last_time TEXT NOT NULL, PRIMARY KEY (model, serial))")));
                for (const TRegistryRecord &record : {last, other}) {
                    query.prepare(QStringLiteral("INSERT INTO devices VALUES (?, ?, ?, ?)"));
                    for (const QString &value :
                         {record.Model, record.Serial, record.Id, TRegistryStore::TimeText(record.Time)})
                        query.addBindValue(value);
                    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
                }
            }
            if (version >= 3) {
                for (const char *column : {"firmware", "action", "result"})
                    QVERIFY(query.exec(
                        QStringLiteral("ALTER TABLE devices ADD COLUMN %1 TEXT NOT NULL DEFAULT ''").arg(column)));
                QVERIFY(query.exec(QStringLiteral(
                    "UPDATE devices SET (firmware, action, result) = "
                    "(SELECT r.firmware, r.action, r.result FROM records r WHERE r.id = devices.last_id)")));
            }
            if (backend == QLatin1String("sqlite")) {
                QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)));
            } else {
                QVERIFY(query.exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)")));
                QVERIFY(query.exec(QStringLiteral("INSERT INTO schema_version VALUES (%1)").arg(version)));
            }
            query.clear();
            database.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));

        TRegistryStore store(location);
        QString error;
        if (backend == QLatin1String("postgresql")) {
            // On a server only its administrator's command changes the
            // schema; the program says so, and the schema stays as it was.
            QVERIFY(!store.Open(error));
            QVERIFY2(error.contains(QStringLiteral("версия %1) старше программы").arg(version))
                         && error.contains(QStringLiteral("ortandesk-cli registry init --registry postgresql://")),
                     qPrintable(error));
            QVERIFY(!store.Open(error));
            QVERIFY2(store.Initialize(QLatin1String(TRegistryStore::kTechnicianRole), error), qPrintable(error));
            store.Close();
        }
        QVERIFY2(store.Open(error), qPrintable(error));
        const auto devices = store.Devices(QString(), QString(), error);
        QVERIFY2(devices, qPrintable(error));
        QCOMPARE(devices->size(), 2);
        QCOMPARE(devices->at(0).Serial, QStringLiteral("A1"));
        QCOMPARE(devices->at(0).Action, QStringLiteral("write"));
        QCOMPARE(devices->at(0).Firmware, last.Firmware);
        QCOMPARE(devices->at(0).Result, QStringLiteral("ok"));
        QCOMPARE(devices->at(0).Time, last.Time);
        QCOMPARE(devices->at(1).Serial, QStringLiteral("B2"));
        QCOMPARE(devices->at(1).Action, QStringLiteral("read"));
        // A record after the migration moves the device on.
        TRegistryRecord failed = Record(QStringLiteral("B2"), QStringLiteral("write"), QStringLiteral("q"), 5);
        failed.Result = QStringLiteral("failed");
        failed.Firmware = QStringLiteral("5.4");
        QVERIFY2(store.Insert(failed, error), qPrintable(error));
        const TRegistryStore::TDevice moved = store.Devices(QStringLiteral("B2"), QString(), error)->value(0);
        QCOMPARE((QStringList{moved.Firmware, moved.Action, moved.Result}), (QStringList{"5.4", "write", "failed"}));
        // The records from before the roles name none.
        QCOMPARE(*store.History({QStringLiteral("A1"), {}, {}}, error), (QList<TRegistryRecord>{first, last}));
        QCOMPARE(store.History({QStringLiteral("B2"), {}, {}}, error)->value(1), Stored(failed, location));
        store.Close();
        // Opened again, the schema is current and nothing is done twice.
        QVERIFY2(store.Open(error), qPrintable(error));
        QCOMPARE(store.Devices(QString(), QString(), error)->size(), 2);
    }

    // What does not print the configurations goes without them; the rest
    // of each record is the same.
    void history_withoutConfigurations_keepsTheRest_data() { BackendRows(); }
    void history_withoutConfigurations_keepsTheRest()
    {
        QFETCH(QString, backend);
        REGISTRY_LOCATION(FBackends, backend, where);
        TRegistryStore store(FBackends.Location(where));
        QString error;
        QVERIFY2(store.Open(error), qPrintable(error));
        const TRegistryRecord write = Record(QStringLiteral("C3"), QStringLiteral("write"), QStringLiteral("b"));
        QVERIFY2(store.Insert(write, error), qPrintable(error));
        const auto summary = store.History({QStringLiteral("C3"), {}, {}, false}, error);
        QVERIFY2(summary && summary->size() == 1, qPrintable(error));
        TRegistryRecord expected = Stored(write, FBackends.Location(where));
        QCOMPARE(store.History({QStringLiteral("C3"), {}, {}}, error)->first(), expected);
        expected.Configuration.clear();
        QCOMPARE(summary->first(), expected);
    }

    void newerSchema_isRefusedUntouched()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("new.sqlite"));
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("new"));
            database.setDatabaseName(path);
            QVERIFY(database.open());
            QSqlQuery(database).exec(QStringLiteral("PRAGMA user_version = 99"));
            database.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("new"));
        TRegistryLocation location;
        location.Path = path;
        TRegistryStore store(location);
        QString error;
        QVERIFY(!store.Open(error));
        QVERIFY2(error.contains(QStringLiteral("99")), qPrintable(error));
    }

    void sqliteFile_isTheOwnersAloneAndInWalMode()
    {
        QTemporaryDir folder;
        TRegistryLocation location;
        location.Path = folder.filePath(QStringLiteral("data/registry.sqlite"));
        TRegistryStore store(location);
        QString error;
        QVERIFY2(store.Open(error), qPrintable(error));
        QVERIFY(OwnerAloneMayUse(location.Path));
        QVERIFY(store.Insert(Record(QStringLiteral("1"), QStringLiteral("read"), QStringLiteral("a")), error));
        QVERIFY(QFile::exists(location.Path + QStringLiteral("-wal")));
    }

    // Programs starting together on a new file: each waits out the others'
    // opening (the switch to WAL and the schema) instead of being refused.
    // Connections of one process contend for the file's locks as programs
    // do; a few rounds, each on a new file, catch what one may miss.
    void sqliteFile_openedByManyAtOnce_eachWaitsItsTurn()
    {
        const int rounds = 10;
        const int openers = 6;
        TRegistryStore::SetUpForThreads();
        QTemporaryDir folder;
        for (int round = 0; round < rounds; ++round) {
            TRegistryLocation location;
            location.Path = folder.filePath(QStringLiteral("new-%1.sqlite").arg(round));
            std::latch start(openers);
            QStringList errors(openers);
            std::vector<std::unique_ptr<QThread>> threads;
            for (int i = 0; i < openers; ++i) {
                threads.push_back(std::unique_ptr<QThread>(QThread::create([&, i] {
                    TRegistryStore store(location);
                    start.arrive_and_wait();
                    QString error;
                    if (!store.Open(error)
                        || !store.Insert(Record(QString::number(i), QStringLiteral("read"), QStringLiteral("a")),
                                         error))
                        errors[i] = error;
                })));
                threads.back()->start();
            }
            for (const auto &thread : threads)
                QVERIFY(thread->wait(60000));
            for (const QString &error : std::as_const(errors))
                QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(error)));
            TRegistryStore store(location);
            QString error;
            QVERIFY2(store.Open(error), qPrintable(error));
            QCOMPARE(store.History({}, error)->size(), openers);
        }
    }

    // The registry goes away between records of one run and comes back: the
    // records made meanwhile wait in the spool and arrive once each, also
    // when one was sent before a crash kept it from leaving the spool.
    void registryGoneMidRun_recordsArriveOnceItIsBack_data() { BackendRows(); }
    void registryGoneMidRun_recordsArriveOnceItIsBack()
    {
        QFETCH(QString, backend);
        REGISTRY_LOCATION(FBackends, backend, where);
        const bool sqlite = backend == QLatin1String("sqlite");
        // A file cannot be written where its folder cannot be made: a file
        // stands in the way (root ignores file modes).
        const QString blockedFolder = FBackends.Folder() + QStringLiteral("/gone-") + QString::number(qHash(where));
        const QString location = sqlite ? blockedFolder + QStringLiteral("/registry.sqlite") : where;
        QDir().mkpath(blockedFolder);
        const auto takeAway = [&] {
            if (sqlite) {
                QVERIFY(QDir().rename(blockedFolder, blockedFolder + QStringLiteral(".away")));
                QFile block(blockedFolder);
                QVERIFY(block.open(QIODevice::WriteOnly));
            } else {
                FBackends.Server().Stop();
            }
        };
        const auto bringBack = [&] {
            if (sqlite) {
                QVERIFY(QFile::remove(blockedFolder));
                QVERIFY(QDir().rename(blockedFolder + QStringLiteral(".away"), blockedFolder));
            } else {
                QString reason;
                QVERIFY2(FBackends.Server().Start(reason), qPrintable(reason));
            }
        };

        TRegistry registry(FBackends.Location(location), FBackends.Folder() + QStringLiteral("/spool-") + backend);
        QString error;
        const TRegistryRecord before = Record(QStringLiteral("S1"), QStringLiteral("read"), QStringLiteral("a"), 40);
        QCOMPARE(registry.Add(before, error), TRegistry::TOutcome::Stored);
        takeAway();
        if (QTest::currentTestFailed())
            return;
        if (sqlite)
            registry.Store(error)->Close();
        QList<TRegistryRecord> meanwhile;
        for (int i = 0; i < 3; ++i) {
            meanwhile << Record(QStringLiteral("S1"), QStringLiteral("write"), QStringLiteral("w%1").arg(i), 30 - i);
            QCOMPARE(registry.Add(meanwhile.last(), error), TRegistry::TOutcome::Spooled);
        }
        QCOMPARE(registry.Spool().Count(), 3);
        bringBack();
        if (QTest::currentTestFailed())
            return;
        const TRegistryRecord after = Record(QStringLiteral("S1"), QStringLiteral("read"), QStringLiteral("b"), 1);
        QCOMPARE(registry.Add(after, error), TRegistry::TOutcome::Stored);
        QCOMPARE(registry.Spool().Count(), 0);

        // Sent, then the program ended before the file went: sent again.
        QVERIFY(registry.Spool().Put(meanwhile.at(1), error));
        QVERIFY2(registry.SendSpool(error), qPrintable(error));
        QCOMPARE(registry.Spool().Count(), 0);
        const auto history = registry.Store(error)->History({QStringLiteral("S1"), {}, {}}, error);
        QVERIFY2(history, qPrintable(error));
        QCOMPARE(Ids(*history), Ids(QList<TRegistryRecord>{before} + meanwhile + QList<TRegistryRecord>{after}));
    }

    // A technician's role records and reads the registry as its
    // administrator set it up: its first opening only reads the schema's
    // version, and each record names the role that stored it, whatever the
    // program sends and whichever role it takes on.
    void technician_recordsAndReads_asItsOwnRole()
    {
        REGISTRY_LOCATION(FBackends, QStringLiteral("postgresql"), where);
        QVERIFY(MakeRole(QStringLiteral("tech_a"), true));
        const QString technician = AsRole(where, QStringLiteral("tech_a"));
        TRegistry registry(FBackends.Location(technician), FBackends.Folder() + QStringLiteral("/spool-tech-a"));
        const TRegistryRecord record = Record(QStringLiteral("T1"), QStringLiteral("write"), QStringLiteral("a"), 10);
        QString error;
        QCOMPARE(registry.Add(record, error), TRegistry::TOutcome::Stored);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        TRegistryStore *store = registry.Store(error);
        QVERIFY2(store, qPrintable(error));
        QCOMPARE(*store->History({QStringLiteral("T1"), {}, {}}, error),
                 QList<TRegistryRecord>{Stored(record, FBackends.Location(technician))});
        QCOMPARE(store->Devices(QStringLiteral("T1"), QString(), error)->value(0).Action, QStringLiteral("write"));

        // A statement of its own naming another role, and one after taking on
        // the technicians' role, name the technician still.
        {
            TConnection connection(FBackends.Location(technician));
            QSqlQuery query(connection.Database());
            const QString insert = QStringLiteral(
                "INSERT INTO records (id, time, operator, computer, version, port, model, serial, firmware, action, "
                "result, status, configuration, changes, role) VALUES ('%1', '2030-01-01T00:00:00.000Z', 'boss', '', "
                "'', '', 't58', 'T1', '', 'read', 'ok', '', '[]', '[]', 'ortan')");
            QVERIFY2(query.exec(insert.arg(QStringLiteral("forged-1"))), qPrintable(query.lastError().text()));
            QVERIFY(query.exec(QStringLiteral("SET ROLE %1").arg(QLatin1String(TRegistryStore::kTechnicianRole))));
            QVERIFY2(query.exec(insert.arg(QStringLiteral("forged-2"))), qPrintable(query.lastError().text()));
        }
        for (const QString &id : {QStringLiteral("forged-1"), QStringLiteral("forged-2")}) {
            const auto forged = store->Record(id, error);
            QVERIFY2(forged, qPrintable(error));
            QCOMPARE(forged->Role, QStringLiteral("tech_a"));
            QCOMPARE(forged->Operator, QStringLiteral("boss")); // the user name is anyone's to give
        }
        // The device list follows the technician's records too.
        QCOMPARE(store->Devices(QStringLiteral("T1"), QString(), error)->value(0).Action, QStringLiteral("read"));

        // Set up again, the registry keeps its records and its rights.
        TRegistryStore administrator(FBackends.Location(where));
        QVERIFY2(administrator.Initialize(QLatin1String(TRegistryStore::kTechnicianRole), error), qPrintable(error));
        QCOMPARE(registry.Add(Record(QStringLiteral("T1"), QStringLiteral("read"), QStringLiteral("b")), error),
                 TRegistry::TOutcome::Stored);
        QCOMPARE(administrator.History({QStringLiteral("T1"), {}, {}}, error)->size(), 4);
    }

    // Whatever a technician's role sends, the server refuses what would
    // change or delete a record, the device list or the schema.
    void technician_cannotChangeOrDelete_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("a record changed") << "UPDATE records SET result = 'ok', status = ''";
        QTest::newRow("a record deleted") << "DELETE FROM records WHERE serial = 'T2'";
        QTest::newRow("every record at once") << "TRUNCATE records";
        QTest::newRow("the device list changed") << "UPDATE devices SET result = 'ok'";
        QTest::newRow("the device list emptied") << "DELETE FROM devices";
        QTest::newRow("a device put on the list")
            << "INSERT INTO devices VALUES ('t58', 'T9', 'x', '2030-01-01T00:00:00.000Z', '', 'write', 'ok')";
        QTest::newRow("the schema's version changed") << "UPDATE schema_version SET version = 1";
        QTest::newRow("the records' triggers off") << "ALTER TABLE records DISABLE TRIGGER USER";
        QTest::newRow("the records dropped") << "DROP TABLE records";
    }
    void technician_cannotChangeOrDelete()
    {
        QFETCH(QString, statement);
        if (FTechnicianRegistry.isEmpty()) {
            REGISTRY_LOCATION(FBackends, QStringLiteral("postgresql"), where);
            QVERIFY(MakeRole(QStringLiteral("tech_b"), true));
            TRegistryRecord failed = Record(QStringLiteral("T2"), QStringLiteral("write"), QStringLiteral("a"));
            failed.Result = QStringLiteral("failed");
            failed.Status = QStringLiteral("Нет ответа");
            TRegistry registry(FBackends.Location(AsRole(where, QStringLiteral("tech_b"))),
                               FBackends.Folder() + QStringLiteral("/spool-tech-b"));
            QString error;
            QCOMPARE(registry.Add(failed, error), TRegistry::TOutcome::Stored);
            FTechnicianRegistry = where;
        }
        const TRegistryLocation administrator = FBackends.Location(FTechnicianRegistry);
        const QByteArray before = StoredBytes(administrator);
        QVERIFY(before.contains("failed"));
        {
            TConnection connection(FBackends.Location(AsRole(FTechnicianRegistry, QStringLiteral("tech_b"))));
            QVERIFY(connection.Database().isOpen());
            QSqlQuery query(connection.Database());
            QVERIFY2(!query.exec(statement), "the server took it");
            QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("42501"));
        }
        QCOMPARE(StoredBytes(administrator), before);
        TRegistryStore store(administrator);
        QString error;
        QVERIFY2(store.Open(error), qPrintable(error));
        QCOMPARE(store.History({QStringLiteral("T2"), {}, {}}, error)->value(0).Result, QStringLiteral("failed"));
    }

    // A role that may not record is told why, in the user's words, and its
    // record waits in the spool until the administrator gives the right.
    void roleWithoutTheRightToRecord_isToldAndTheRecordKept_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("grants");
        QTest::addColumn<QString>("says");
        QTest::newRow("reads only") << "reader_c"
                                    << QStringList{"GRANT SELECT ON records, devices, schema_version TO reader_c"}
                                    << "у роли reader_c нет права добавлять записи в реестр";
        QTest::newRow("no right at all") << "stranger_c" << QStringList{}
                                         << "у роли stranger_c нет права читать реестр";
    }
    void roleWithoutTheRightToRecord_isToldAndTheRecordKept()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, grants);
        QFETCH(QString, says);
        REGISTRY_LOCATION(FBackends, QStringLiteral("postgresql"), where);
        QVERIFY(MakeRole(role, false));
        QVERIFY(grants.isEmpty() || AsAdministrator(where, grants));
        const QString grant = QStringLiteral("GRANT %1 TO %2").arg(QLatin1String(TRegistryStore::kTechnicianRole), role);
        TRegistry registry(FBackends.Location(AsRole(where, role)),
                           FBackends.Folder() + QStringLiteral("/spool-") + role);
        const TRegistryRecord refused = Record(QStringLiteral("R1"), QStringLiteral("write"), QStringLiteral("a"), 10);
        QString error;
        QCOMPARE(registry.Add(refused, error), TRegistry::TOutcome::Spooled);
        QVERIFY2(error.contains(says), qPrintable(error));
        QVERIFY2(error.contains(grant), qPrintable(error));
        QCOMPARE(registry.Spool().Count(), 1);

        QVERIFY(AsAdministrator(where, {grant}));
        const TRegistryRecord later = Record(QStringLiteral("R1"), QStringLiteral("read"), QStringLiteral("a"));
        QCOMPARE(registry.Add(later, error), TRegistry::TOutcome::Stored);
        QCOMPARE(registry.Spool().Count(), 0);
        const TRegistryLocation location = FBackends.Location(AsRole(where, role));
        QCOMPARE(*registry.Store(error)->History({QStringLiteral("R1"), {}, {}}, error),
                 (QList<TRegistryRecord>{Stored(refused, location), Stored(later, location)}));
    }

    // A server reached over TLS as its address says: the server's
    // certificate checked against the root named, a client certificate for
    // a role that logs in by it; a server not proven is refused, clearly,
    // and the record waits in the spool.
    void server_overTls_asTheAddressSays_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("ownRoot");
        QTest::addColumn<QString>("says"); // empty: the record is stored
        QTest::newRow("verify-full, the server's root") << "localhost" << "verify-full" << true << "";
        QTest::newRow("verify-full, another root")
            << "localhost" << "verify-full" << false << "подлинность сервера не подтверждена: его сертификат";
        QTest::newRow("verify-full, a name the certificate does not hold")
            << "127.0.0.1" << "verify-full" << true << "подлинность сервера не подтверждена: его сертификат";
        QTest::newRow("verify-ca, any name") << "127.0.0.1" << "verify-ca" << true << "";
        QTest::newRow("TLS off, which the server refuses this role") << "localhost" << "disable" << true
                                                                    << "pg_hba.conf";
    }
    void server_overTls_asTheAddressSays()
    {
        QFETCH(QString, host);
        QFETCH(QString, mode);
        QFETCH(bool, ownRoot);
        QFETCH(QString, says);
        REGISTRY_LOCATION(FBackends, QStringLiteral("postgresql"), where);
        if (!FBackends.Server().TlsReason().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no TLS: ") + FBackends.Server().TlsReason()));
        const QString role = QStringLiteral("tls_tech");
        const QString certified = QLatin1String(TPgCluster::kCertified);
        QString reason;
        if (!FRoles.contains(certified)) {
            QVERIFY2(FBackends.Server().Execute(QStringLiteral("postgres"),
                                                {QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(certified)}, reason),
                     qPrintable(reason));
            FRoles << certified;
        }
        QVERIFY(MakeRole(role, true, certified));
        const auto [certificate, key] = FBackends.Server().ClientCertificate(role, reason);
        QVERIFY2(!certificate.isEmpty(), qPrintable(reason));

        const QString address = AsRole(where, role, host,
                                       {{QStringLiteral("sslmode"), mode},
                                        {QStringLiteral("sslrootcert"), ownRoot ? FBackends.Server().RootCertificate()
                                                                                : FBackends.Server().OtherRootCertificate()},
                                        {QStringLiteral("sslcert"), certificate},
                                        {QStringLiteral("sslkey"), key},
                                        {QStringLiteral("application_name"), QStringLiteral("ortandesk tests")}});
        TRegistryLocation location;
        QString error;
        QVERIFY2(TRegistryLocation::Parse(address, location, error), qPrintable(error));
        TRegistry registry(location,
                           FBackends.Folder() + QStringLiteral("/spool-tls-") + QString::number(qHash(address)));
        const TRegistryRecord record = Record(QStringLiteral("L1"), QStringLiteral("read"), QStringLiteral("a"));
        const TRegistry::TOutcome outcome = registry.Add(record, error);
        if (says.isEmpty()) {
            QVERIFY2(outcome == TRegistry::TOutcome::Stored, qPrintable(error));
            QCOMPARE(registry.Store(error)->Record(record.Id, error)->Role, role);
            return;
        }
        QCOMPARE(outcome, TRegistry::TOutcome::Spooled);
        QVERIFY2(error.contains(says), qPrintable(error));
        QCOMPARE(registry.Spool().Count(), 1);
    }

    void spool_setsABrokenFileAsideAndSendsTheRest()
    {
        QTemporaryDir folder;
        TRegistrySpool spool(folder.filePath(QStringLiteral("spool")));
        QString error;
        const TRegistryRecord record = Record(QStringLiteral("9"), QStringLiteral("read"), QStringLiteral("a"));
        QVERIFY(spool.Put(record, error));
        QFile broken(spool.Folder() + QStringLiteral("/00000000-broken.json"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{\"id\": \"half a reco");
        broken.close();
        QList<TRegistryRecord> sent;
        QCOMPARE(spool.Send([&](const TRegistryRecord &r) { sent << r; return true; }), 1);
        QCOMPARE(sent, QList<TRegistryRecord>{record});
        QCOMPARE(spool.Count(), 0);
        QVERIFY(QFile::exists(broken.fileName() + QStringLiteral(".broken")));
    }
};

QTEST_GUILESS_MAIN(TRegistryStoreTest)
#include "tst_registry_store.moc"
