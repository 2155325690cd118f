#include "registry/registry_store.h"

#include "platform/platform.h"
#include "platform/system_error_text.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

namespace {
// Whoever migrates holds this lock on a server, so that programs starting
// together do not create the same tables at once.
const char kMigrationLock[] = "SELECT pg_advisory_xact_lock(7170021)";
const char kTimeFormat[] = "yyyy-MM-ddTHH:mm:ss.zzz'Z'";
// How long an SQLite statement waits for another program's lock.
const int kBusyTimeoutMs = 15000;
// What a program gives of a record; the role that stored it is the server's.
const char kInsertColumns[] = "id, time, operator, computer, version, port, model, serial, firmware, action, result, "
                              "status, configuration, changes";
const char kColumns[] = "id, time, operator, computer, version, port, model, serial, firmware, action, result, "
                        "status, configuration, changes, role";
// The same without the configuration, for what does not print it.
const char kSummaryColumns[] = "id, time, operator, computer, version, port, model, serial, firmware, action, "
                               "result, status, '' AS configuration, changes, role";
// The server's answer to a statement the role has no right to.
const char kNoRight[] = "42501";

// The device list follows each record that arrives, in the same statement:
// the body of a trigger on either database. A record older than the
// device's last leaves it alone.
const char kKeepDeviceList[] =
    "INSERT INTO devices (model, serial, last_id, last_time, firmware, action, result) "
    "VALUES (NEW.model, NEW.serial, NEW.id, NEW.time, NEW.firmware, NEW.action, NEW.result) "
    "ON CONFLICT (model, serial) DO UPDATE SET last_id = excluded.last_id, last_time = excluded.last_time, "
    "firmware = excluded.firmware, action = excluded.action, result = excluded.result "
    "WHERE excluded.last_time >= devices.last_time;";

// Each step brings the schema from the version before it to its own; the
// fourth differs between the two databases.
const QStringList &StepStatements(int version, bool sqlite)
{
    static const QStringList steps[] = {
        {},
        {
            "CREATE TABLE records (id TEXT PRIMARY KEY, time TEXT NOT NULL, operator TEXT NOT NULL, "
            "computer TEXT NOT NULL, version TEXT NOT NULL, port TEXT NOT NULL, model TEXT NOT NULL, "
            "serial TEXT NOT NULL, firmware TEXT NOT NULL, action TEXT NOT NULL, result TEXT NOT NULL, "
            "status TEXT NOT NULL, configuration TEXT NOT NULL, changes TEXT NOT NULL)",
            "CREATE INDEX records_by_serial ON records (serial, time)",
            "CREATE INDEX records_by_model ON records (model, time)",
            "CREATE INDEX records_by_time ON records (time)",
        },
        {
            // The device list: each device's last record, kept as records arrive.
            "CREATE TABLE devices (model TEXT NOT NULL, serial TEXT NOT NULL, last_id TEXT NOT NULL, "
            "last_time TEXT NOT NULL, PRIMARY KEY (model, serial))",
            "CREATE INDEX devices_by_serial ON devices (serial)",
            "INSERT INTO devices (model, serial, last_id, last_time) "
            "SELECT r.model, r.serial, MAX(r.id), r.time FROM records r "
            "WHERE r.time = (SELECT MAX(l.time) FROM records l WHERE l.model = r.model AND l.serial = r.serial) "
            "GROUP BY r.model, r.serial, r.time",
        },
        {
            // The device list shows what its last record says without
            // joining the records: a server's planner, its statistics out of
            // date, would scan them all.
            "ALTER TABLE devices ADD COLUMN firmware TEXT NOT NULL DEFAULT ''",
            "ALTER TABLE devices ADD COLUMN action TEXT NOT NULL DEFAULT ''",
            "ALTER TABLE devices ADD COLUMN result TEXT NOT NULL DEFAULT ''",
            "UPDATE devices SET (firmware, action, result) = "
            "(SELECT r.firmware, r.action, r.result FROM records r WHERE r.id = devices.last_id) "
            "WHERE EXISTS (SELECT 1 FROM records r WHERE r.id = devices.last_id)",
        },
    };
    // Each record names the role that stored it, and the device list is
    // kept by the database itself: a technician's role may insert records
    // and read, but neither change nor delete anything, the device list
    // included. On a server the role is the one logged in, set whatever the
    // program sends (a SET ROLE does not change it), and the device list is
    // kept with its owner's rights. SQLite, one user's file, has no roles.
    static const QStringList roleOnSQLite{
        "ALTER TABLE records ADD COLUMN role TEXT NOT NULL DEFAULT ''",
        QStringLiteral("CREATE TRIGGER records_keep_devices AFTER INSERT ON records BEGIN %1 END")
            .arg(QLatin1String(kKeepDeviceList)),
    };
    static const QStringList roleOnServer{
        "ALTER TABLE records ADD COLUMN role TEXT NOT NULL DEFAULT ''",
        "CREATE FUNCTION records_set_role() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN NEW.role := session_user; RETURN NEW; END$$",
        "CREATE TRIGGER records_set_role BEFORE INSERT ON records FOR EACH ROW EXECUTE FUNCTION records_set_role()",
        QStringLiteral("CREATE FUNCTION records_keep_devices() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS "
                       "$$BEGIN %1 RETURN NULL; END$$")
            .arg(QLatin1String(kKeepDeviceList)),
        // Run with its owner's rights, it finds only the registry's own
        // tables: no schema of another role's comes first.
        "DO $$BEGIN EXECUTE format('ALTER FUNCTION records_keep_devices() SET search_path = %I, pg_temp', "
        "current_schema()); END$$",
        "REVOKE ALL ON FUNCTION records_set_role(), records_keep_devices() FROM PUBLIC",
        "CREATE TRIGGER records_keep_devices AFTER INSERT ON records FOR EACH ROW "
        "EXECUTE FUNCTION records_keep_devices()",
    };
    return version < 4 ? steps[version] : sqlite ? roleOnSQLite : roleOnServer;
}

// The first line of the driver's text: a server's hints follow on others.
QString ErrorText(const QSqlError &error)
{
    const QString text = error.text().trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    return text.isEmpty() ? QStringLiteral("ошибка базы данных") : text;
}

// A value as libpq's connection string takes it: in single quotes, with
// backslashes and quotes escaped.
QString ConnectionValue(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

QString Parameter(const TRegistryLocation &location, const QString &name)
{
    for (const auto &[given, value] : location.Parameters)
        if (given == name)
            return value;
    return QString();
}

// Whether the connection checks the server's certificate.
bool VerifiesServer(const TRegistryLocation &location)
{
    const QString mode = Parameter(location, QStringLiteral("sslmode"));
    return mode == QLatin1String("verify-ca") || mode == QLatin1String("verify-full");
}

// SQLite's answer when another connection holds the lock wanted.
bool IsLocked(const QString &error)
{
    return error.contains(QLatin1String("locked")) || error.contains(QLatin1String("busy"));
}

// LIKE's wildcards in `text` taken literally ('!' escapes).
QString LikeContaining(const QString &text)
{
    // The escape sign is doubled first, or the signs added for % and _ would be doubled as well.
    // The text 5%_! becomes %5!%!_!!%.
    QString escaped = text;
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"))
        .replace(QLatin1Char('%'), QStringLiteral("!%"))
        .replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// A time as TimeText() writes it, read without the general parser, which
// would be most of the cost of a long list; any other text goes to it.
QDateTime TimeOf(const QString &text)
{
    // "yyyy-MM-ddTHH:mm:ss.zzzZ": what stands at each place, '9' a digit.
    static const char kPattern[] = "9999-99-99T99:99:99.999Z";
    const auto *c = reinterpret_cast<const char16_t *>(text.utf16());
    bool plain = text.size() == qsizetype(sizeof(kPattern) - 1);
    for (qsizetype i = 0; plain && kPattern[i]; ++i)
        plain = kPattern[i] == '9' ? c[i] >= u'0' && c[i] <= u'9' : c[i] == char16_t(kPattern[i]);
    if (!plain)
        return QDateTime::fromString(text, Qt::ISODateWithMs);
    const auto number = [c](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i)
            value = value * 10 + (c[i] - u'0');
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
    if (!date.isValid() || !time.isValid())
        return QDateTime::fromString(text, Qt::ISODateWithMs);
    return QDateTime(date, time, Qt::UTC);
}

TRegistryRecord RecordOf(const QSqlQuery &query)
{
    TRegistryRecord record;
    const auto text = [&](int column) { return query.value(column).toString(); };
    record.Id = text(0);
    record.Time = TimeOf(text(1));
    record.Operator = text(2);
    record.Computer = text(3);
    record.Version = text(4);
    record.Port = text(5);
    record.Model = text(6);
    record.Serial = text(7);
    record.Firmware = text(8);
    record.Action = text(9);
    record.Result = text(10);
    record.Status = text(11);
    record.Configuration = TRegistryRecord::ConfigurationFromJson(text(12));
    record.Changes = TRegistryRecord::ChangesFromJson(text(13));
    record.Role = text(14);
    return record;
}
} // namespace

// Qt keeps connections in a process-wide table by name, so a random name stops two stores from
// replacing each other's connection. Nothing is opened yet.
TRegistryStore::TRegistryStore(const TRegistryLocation &location)
    : FLocation(location),
      FConnection(QStringLiteral("registry-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

TRegistryStore::~TRegistryStore()
{
    Close();
}

void TRegistryStore::Close()
{
    // Close may be called with no connection present, as Open does on its first run.
    if (!QSqlDatabase::contains(FConnection))
        return;
    // Passing false keeps database() from opening a closed connection merely to look it up. The
    // temporary handle is gone by the next line, as removeDatabase needs.
    QSqlDatabase::database(FConnection, false).close();
    QSqlDatabase::removeDatabase(FConnection);
}

bool TRegistryStore::IsOpen() const
{
    return QSqlDatabase::contains(FConnection) && QSqlDatabase::database(FConnection, false).isOpen();
}

void TRegistryStore::SetUpForThreads()
{
    // Asking for the drivers makes the table (and loads the plugins' list).
    QSqlDatabase::drivers();
}

QString TRegistryStore::TimeText(const QDateTime &time)
{
    return time.toUTC().toString(QLatin1String(kTimeFormat));
}

bool TRegistryStore::Open(QString &error)
{
    Close();
    // The connection is closed once the handles made while opening are gone.
    if (Connect(error) && (IsSQLite() ? SetUp(error) : CheckSchema(error)))
        return true;
    Close();
    return false;
}

bool TRegistryStore::Initialize(const QString &technicians, QString &error)
{
    Close();
    if (Connect(error) && (IsSQLite() ? SetUp(error) : Migrate(error, technicians)))
        return true;
    Close();
    return false;
}

QString TRegistryStore::FailureText(const QSqlError &failure, const QString &right) const
{
    if (failure.nativeErrorCode() != QLatin1String(kNoRight))
        return ErrorText(failure);
    return QStringLiteral("у роли %1 нет права %2: его дает администратор реестра (GRANT %3 TO %1)")
        .arg(FLocation.User.isEmpty() ? QStringLiteral("этого пользователя") : FLocation.User, right,
             QLatin1String(kTechnicianRole));
}

bool TRegistryStore::CheckSchema(QString &error)
{
    // Reading alone: a technician's role may neither create nor alter.
    QSqlQuery query(QSqlDatabase::database(FConnection, false));
    const QString right = QStringLiteral("читать реестр");
    if (!query.exec(QStringLiteral("SELECT to_regclass('schema_version') IS NOT NULL")) || !query.next()) {
        error = FailureText(query.lastError(), right);
        return false;
    }
    const QString administrator =
        QStringLiteral("ortandesk-cli registry init --registry postgresql://АДМИНИСТРАТОР@%1:%2/%3")
            .arg(FLocation.Host)
            .arg(FLocation.Port)
            .arg(FLocation.Database);
    if (!query.value(0).toBool()) {
        error = QStringLiteral("в базе %1 нет реестра: его создает администратор командой %2")
                    .arg(FLocation.Database, administrator);
        return false;
    }
    if (!query.exec(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version")) || !query.next()) {
        error = FailureText(query.lastError(), right);
        return false;
    }
    const int stored = query.value(0).toInt();
    if (stored > SchemaVersion) {
        error = QStringLiteral("реестр создан более новой версией программы (схема %1, известна %2)")
                    .arg(stored)
                    .arg(SchemaVersion);
        return false;
    }
    if (stored < SchemaVersion) {
        error = QStringLiteral("схема реестра (версия %1) старше программы (версия %2): обновить ее может только "
                               "администратор командой %3")
                    .arg(stored)
                    .arg(SchemaVersion)
                    .arg(administrator);
        return false;
    }
    return true;
}

bool TRegistryStore::Grant(const QString &technicians, QString &error)
{
    QSqlQuery query(QSqlDatabase::database(FConnection, false));
    // Names go into statements that take no parameters: the server quotes
    // them.
    query.prepare(QStringLiteral("SELECT quote_ident(?), quote_ident(current_schema()), "
                                 "EXISTS (SELECT 1 FROM pg_roles WHERE rolname = ?), ? = current_user"));
    for (int i = 0; i < 3; ++i)
        query.addBindValue(technicians);
    if (!query.exec() || !query.next()) {
        error = ErrorText(query.lastError());
        return false;
    }
    const QString role = query.value(0).toString();
    const QString schema = query.value(1).toString();
    const bool exists = query.value(2).toBool();
    if (query.value(3).toBool()) {
        error = QStringLiteral("роль техников %1 не может быть ролью администратора, которая владеет реестром")
                    .arg(technicians);
        return false;
    }
    QStringList statements;
    if (!exists)
        statements << QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(role);
    statements << QStringLiteral("REVOKE ALL ON records, devices, schema_version FROM PUBLIC")
               << QStringLiteral("REVOKE ALL ON records, devices, schema_version FROM %1").arg(role)
               << QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, role)
               << QStringLiteral("GRANT SELECT ON records, devices, schema_version TO %1").arg(role)
               << QStringLiteral("GRANT INSERT ON records TO %1").arg(role);
    for (const QString &statement : std::as_const(statements))
        if (!query.exec(statement)) {
            error = ErrorText(query.lastError());
            return false;
        }
    return true;
}

bool TRegistryStore::SetUp(QString &error)
{
    // Programs opening a new file together all switch it to WAL, and SQLite
    // refuses the losers at once, without its busy time-out (the switch
    // upgrades a read lock, which waiting could deadlock).
    return RetriedWhileLocked(error, [&] { return (!IsSQLite() || SetJournalMode(error)) && Migrate(error); });
}

bool TRegistryStore::RetriedWhileLocked(QString &error, const std::function<bool()> &work)
{
    // Tried again, a little later each time, until the busy time-out is
    // spent; whatever failed was rolled back whole.
    QElapsedTimer clock;
    clock.start();
    for (int pause = 2;; pause = qMin(pause * 2, 100)) {
        if (work())
            return true;
        if (!IsSQLite() || !IsLocked(error) || clock.elapsed() >= kBusyTimeoutMs)
            return false;
        // Apart, so that those refused together do not meet again.
        QThread::msleep(1 + QRandomGenerator::global()->bounded(pause));
    }
}

bool TRegistryStore::SetJournalMode(QString &error)
{
    QSqlQuery pragma(QSqlDatabase::database(FConnection, false));
    if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
        error = ErrorText(pragma.lastError());
        return false;
    }
    pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    return true;
}

bool TRegistryStore::Connect(QString &error)
{
    QSqlDatabase database;
    if (IsSQLite()) {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
            error = QStringLiteral("нет драйвера SQLite (libqt6sql6-sqlite)");
            return false;
        }
        const QFileInfo info(FLocation.Path);
        QDir().mkpath(info.absolutePath());
        // The records name people and places: the file is the owner's alone
        // from its first moment (SQLite's journals take its mode).
        if (!info.exists()) {
            QFile file(FLocation.Path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                && !QFileInfo::exists(FLocation.Path)) {
                error = QStringLiteral("%1: %2").arg(FLocation.Path, SystemErrorText(file.errorString()));
                return false;
            }
        }
        database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
        database.setDatabaseName(FLocation.Path);
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    } else {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            error = QStringLiteral("нет драйвера PostgreSQL (%1)").arg(TPlatform::PostgresDriverSource());
            return false;
        }
        database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), FConnection);
        database.setHostName(FLocation.Host);
        database.setPort(FLocation.Port);
        database.setUserName(FLocation.User);
        database.setDatabaseName(FLocation.Database);
        // The password, if any, libpq takes from PGPASSWORD or ~/.pgpass.
        // The driver hands its options to libpq as they are: each value is
        // quoted as libpq's connection string quotes.
        QString options = QStringLiteral("connect_timeout=3");
        for (const auto &[name, value] : std::as_const(FLocation.Parameters))
            options += QStringLiteral(" %1=%2").arg(name, ConnectionValue(value));
        database.setConnectOptions(options);
    }
    if (!database.open()) {
        error = ErrorText(database.lastError());
        if (!IsSQLite() && VerifiesServer(FLocation)
            && (error.contains(QLatin1String("certificate")) || error.contains(QStringLiteral("сертификат"))))
            error = QStringLiteral("подлинность сервера не подтверждена: его сертификат не заверен корневым "
                                   "(sslrootcert) или выдан на другое имя (sslmode=%1): %2")
                        .arg(Parameter(FLocation, QStringLiteral("sslmode")), error);
        return false;
    }
    return true;
}

// Transactions are plain SQL because QSqlDatabase::transaction() cannot ask for an immediate one.
// A successful Begin has to be followed by Commit or Rollback before the next Begin.
bool TRegistryStore::Begin(QString &error)
{
    QSqlQuery query(QSqlDatabase::database(FConnection, false));
    // SQLite: take the write lock at once, so that two writers wait in the
    // busy time-out instead of failing on the lock's upgrade.
    if (!query.exec(IsSQLite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"))) {
        error = ErrorText(query.lastError());
        return false;
    }
    return true;
}

bool TRegistryStore::Commit(QString &error)
{
    QSqlQuery query(QSqlDatabase::database(FConnection, false));
    if (!query.exec(QStringLiteral("COMMIT"))) {
        error = ErrorText(query.lastError());
        // A COMMIT refused by a lock leaves SQLite's transaction open, and the next Begin would
        // then fail. The error text is taken first.
        Rollback();
        return false;
    }
    return true;
}

void TRegistryStore::Rollback()
{
    QSqlQuery query(QSqlDatabase::database(FConnection, false));
    // The outcome is ignored: the caller already has its own error, and the database may have
    // ended the transaction itself.
    query.exec(QStringLiteral("ROLLBACK"));
}

// Zero is returned both for a new database and on failure, so `ok` has to be tested before the
// number is used.
int TRegistryStore::StoredVersion(bool &ok, QString &error)
{
    QSqlQuery query(QSqlDatabase::database(FConnection, false));
    ok = false;
    if (IsSQLite()) {
        // SQLite keeps this number in the database file itself and starts it at 0, so no table is
        // needed.
        ok = query.exec(QStringLiteral("PRAGMA user_version")) && query.next();
    } else {
        // Asked first, so that the server has no notice to print on each run.
        ok = query.exec(QStringLiteral("SELECT to_regclass('schema_version') IS NULL")) && query.next();
        if (ok && query.value(0).toBool())
            ok = query.exec(QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"));
        // MAX over an empty table is NULL; COALESCE turns it into 0, so a table just created
        // counts as a database with no steps done.
        ok = ok && query.exec(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version"))
             && query.next();
    }
    if (!ok) {
        error = ErrorText(query.lastError());
        return 0;
    }
    return query.value(0).toInt();
}

// Runs inside Migrate's transaction, so the version number and the schema it describes are kept or
// undone together.
bool TRegistryStore::SetVersion(int version, QString &error)
{
    QSqlQuery query(QSqlDatabase::database(FConnection, false));
    bool ok = false;
    if (IsSQLite()) {
        // A pragma takes no parameter; the number is the program's own.
        ok = query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    } else {
        // Clearing the table first keeps it at one row.
        ok = query.exec(QStringLiteral("DELETE FROM schema_version"));
        if (ok) {
            query.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
            query.addBindValue(version);
            ok = query.exec();
        }
    }
    if (!ok)
        error = ErrorText(query.lastError());
    return ok;
}

bool TRegistryStore::Step(int version, QString &error)
{
    QSqlQuery query(QSqlDatabase::database(FConnection, false));
    for (const QString &statement : StepStatements(version, IsSQLite())) {
        if (!query.exec(statement)) {
            error = ErrorText(query.lastError());
            return false;
        }
    }
    return true;
}

bool TRegistryStore::Migrate(QString &error, const QString &technicians)
{
    if (!Begin(error))
        return false;
    if (!IsSQLite()) {
        QSqlQuery lock(QSqlDatabase::database(FConnection, false));
        if (!lock.exec(QString::fromLatin1(kMigrationLock))) {
            error = ErrorText(lock.lastError());
            Rollback();
            return false;
        }
    }
    bool ok = false;
    const int stored = StoredVersion(ok, error);
    if (!ok) {
        Rollback();
        return false;
    }
    if (stored > SchemaVersion) {
        Rollback();
        error = QStringLiteral("реестр создан более новой версией программы (схема %1, известна %2)")
                    .arg(stored)
                    .arg(SchemaVersion);
        return false;
    }
    for (int version = stored + 1; version <= SchemaVersion; ++version) {
        if (!Step(version, error)) {
            Rollback();
            return false;
        }
    }
    if (stored < SchemaVersion && !SetVersion(SchemaVersion, error)) {
        Rollback();
        return false;
    }
    if (!technicians.isEmpty() && !Grant(technicians, error)) {
        Rollback();
        return false;
    }
    return Commit(error);
}

bool TRegistryStore::Insert(const TRegistryRecord &record, QString &error)
{
    return Insert(QList<TRegistryRecord>{record}, error);
}

bool TRegistryStore::Insert(const QList<TRegistryRecord> &records, QString &error)
{
    // SQLite gives up on a lock without its busy time-out in a few cases
    // (another program's schema change or checkpoint).
    return RetriedWhileLocked(error, [&] { return InsertOnce(records, error); });
}

bool TRegistryStore::InsertOnce(const QList<TRegistryRecord> &records, QString &error)
{
    if (!IsOpen()) {
        error = QStringLiteral("реестр не открыт");
        return false;
    }
    if (!Begin(error))
        return false;
    QSqlQuery query(QSqlDatabase::database(FConnection, false));
    // The database keeps the device list as each record arrives; a record
    // already there (sent before) is not inserted and leaves it alone.
    query.prepare(QStringLiteral("INSERT INTO records (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                 "ON CONFLICT (id) DO NOTHING")
                      .arg(QLatin1String(kInsertColumns)));
    for (const TRegistryRecord &record : records) {
        const QStringList values{record.Id,       TimeText(record.Time), record.Operator, record.Computer,
                                 record.Version,  record.Port,           record.Model,    record.Serial,
                                 record.Firmware, record.Action,         record.Result,   record.Status,
                                 record.ConfigurationJson(), record.ChangesJson()};
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i).isNull() ? QStringLiteral("") : values.at(i));
        if (!query.exec()) {
            error = FailureText(query.lastError(), QStringLiteral("добавлять записи в реестр"));
            Rollback();
            return false;
        }
    }
    return Commit(error);
}

std::optional<QList<TRegistryStore::TDevice>> TRegistryStore::Devices(const QString &serial, const QString &model,
                                                                      QString &error)
{
    QString sql = QStringLiteral("SELECT model, serial, firmware, action, last_time, result FROM devices WHERE 1 = 1");
    QVariantList values;
    if (!serial.isEmpty()) {
        sql += QStringLiteral(" AND serial LIKE ? ESCAPE '!'");
        values << LikeContaining(serial);
    }
    if (!model.isEmpty()) {
        sql += QStringLiteral(" AND model = ?");
        values << model;
    }
    sql += QStringLiteral(" ORDER BY model, serial");
    QSqlQuery query(QSqlDatabase::database(FConnection, false));
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        error = FailureText(query.lastError(), QStringLiteral("читать реестр"));
        return std::nullopt;
    }
    QList<TDevice> devices;
    while (query.next()) {
        TDevice device{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString(), query.value(5).toString(), {}};
        device.Time = TimeOf(query.value(4).toString());
        devices << device;
    }
    return devices;
}

std::optional<QList<TRegistryRecord>> TRegistryStore::Records(const QString &where, const QVariantList &values,
                                                              const QString &tail, QString &error,
                                                              bool withConfiguration)
{
    QSqlQuery query(QSqlDatabase::database(FConnection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM records WHERE %2 %3")
                      .arg(QLatin1String(withConfiguration ? kColumns : kSummaryColumns), where, tail));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        error = FailureText(query.lastError(), QStringLiteral("читать реестр"));
        return std::nullopt;
    }
    QList<TRegistryRecord> records;
    // A server says how many rows come (SQLite does not).
    if (query.size() > 0)
        records.reserve(query.size());
    while (query.next())
        records << RecordOf(query);
    return records;
}

std::optional<QList<TRegistryRecord>> TRegistryStore::History(const TFilter &filter, QString &error)
{
    QString where = QStringLiteral("1 = 1");
    QVariantList values;
    if (!filter.Serial.isEmpty()) {
        where += QStringLiteral(" AND serial = ?");
        values << filter.Serial;
    }
    if (!filter.Model.isEmpty()) {
        where += QStringLiteral(" AND model = ?");
        values << filter.Model;
    }
    if (filter.Since.isValid()) {
        where += QStringLiteral(" AND time >= ?");
        values << TimeText(filter.Since);
    }
    return Records(where, values, QStringLiteral("ORDER BY time, id"), error, filter.WithConfiguration);
}

// Both a missing record and a failed query give nullopt. Only the failure writes to `error`, so a
// caller who needs to tell them apart has to pass it in empty.
std::optional<TRegistryRecord> TRegistryStore::Record(const QString &id, QString &error)
{
    const auto records = Records(QStringLiteral("id = ?"), {id}, QString(), error);
    if (!records || records->isEmpty())
        return std::nullopt;
    return records->first();
}

QStringList TRegistryStore::ShortIds(const QStringList &ids)
{
    const int kShown = 8;
    // Among the ids in order, the ones beginning most like an id are its
    // neighbours.
    QStringList sorted = ids;
    sorted.sort();
    const auto common = [&sorted](qsizetype a, qsizetype b) {
        if (a < 0 || b >= sorted.size())
            return qsizetype(0);
        const QString &x = sorted.at(a);
        const QString &y = sorted.at(b);
        qsizetype n = 0;
        while (n < x.size() && n < y.size() && x.at(n) == y.at(n))
            ++n;
        return n;
    };
    QHash<QString, QString> shortOf;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const qsizetype shared = std::max(common(i - 1, i), common(i, i + 1));
        shortOf.insert(sorted.at(i), sorted.at(i).left(std::max<qsizetype>(kShown, shared + 1)));
    }
    QStringList shown;
    for (const QString &id : ids)
        shown << shortOf.value(id);
    return shown;
}

std::optional<TRegistryRecord> TRegistryStore::NamedRecord(const QString &typed, QString &refusal,
                                                           QString &error)
{
    const QString prefix = typed.trimmed().toLower();
    if (prefix.size() < kShortestIdPrefix) {
        refusal = QStringLiteral("Номер записи \"%1\" слишком короткий: нужно не меньше %2 знаков")
                      .arg(prefix)
                      .arg(kShortestIdPrefix);
        return std::nullopt;
    }
    refusal = QStringLiteral("В реестре нет записи %1").arg(prefix);
    // An id is a UUID: anything else names no record (and no "%" or "_"
    // reaches the pattern below).
    for (const QChar c : prefix)
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || c == QLatin1Char('-')))
            return std::nullopt;
    const int kListed = 5;
    const auto matches = Records(QStringLiteral("id LIKE ?"), {prefix + QLatin1Char('%')},
                                 QStringLiteral("ORDER BY time, id LIMIT %1").arg(kListed + 1), error, false);
    if (!matches)
        return std::nullopt;
    if (matches->isEmpty())
        return std::nullopt;
    if (matches->size() == 1) {
        const std::optional<TRegistryRecord> record = Record(matches->first().Id, error);
        if (record)
            refusal.clear();
        return record;
    }
    QStringList ids;
    for (const TRegistryRecord &match : *matches)
        ids << match.Id;
    const QStringList shown = ShortIds(ids);
    QStringList listed;
    for (qsizetype i = 0; i < std::min<qsizetype>(matches->size(), kListed); ++i) {
        const TRegistryRecord &match = matches->at(i);
        listed << QStringLiteral("%1 (%2, %3 %4, %5)")
                      .arg(shown.at(i), match.Time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                           match.Model, match.Serial, TRegistryRecord::ActionText(match.Action));
    }
    if (matches->size() > kListed)
        listed << QStringLiteral("…");
    refusal = QStringLiteral("Номеру записи %1 отвечают несколько записей: %2; укажите больше знаков")
                  .arg(prefix, listed.join(QStringLiteral(", ")));
    return std::nullopt;
}

std::optional<TRegistryRecord> TRegistryStore::LastGood(const QString &serial, const QString &model,
                                                        QString &error)
{
    // ConfigurationJson writes an empty configuration as exactly [], so this skips records that
    // carry none. The comparison depends on that compact form.
    QString where = QStringLiteral("serial = ? AND result = 'ok' AND configuration <> '[]'");
    QVariantList values{serial};
    if (!model.isEmpty()) {
        where += QStringLiteral(" AND model = ?");
        values << model;
    }
    // Newest first with a limit of one; the id settles equal times, as in History but in reverse.
    const auto records = Records(where, values, QStringLiteral("ORDER BY time DESC, id DESC LIMIT 1"), error);
    if (!records || records->isEmpty())
        return std::nullopt;
    return records->first();
}
