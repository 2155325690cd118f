#pragma once

#include "registry/registry_location.h"
#include "registry/registry_record.h"

#include <QSqlDatabase>
#include <functional>
#include <optional>

// The registry's database through Qt SQL, SQLite or PostgreSQL with one
// schema: the records, and the device list (each device's last record, what
// the list shows of it) kept beside them by the database as each record
// arrives, so that listing the devices never reads the history. Every value
// is bound; the SQL text is the program's own. On a server the schema and
// its rights are its administrator's (Initialize()): the program itself
// only reads the schema's version, inserts and reads, which is all a
// technician's role may do. Not for the GUI thread: a call may wait on a
// lock or a server.
class TRegistryStore
{
public:
    // The schema this program makes and reads.
    static constexpr int SchemaVersion = 4;
    // The role Initialize() gives the technicians' rights unless told
    // another.
    static constexpr char kTechnicianRole[] = "ortandesk_technician";

    explicit TRegistryStore(const TRegistryLocation &location);
    ~TRegistryStore();
    TRegistryStore(const TRegistryStore &) = delete;
    TRegistryStore &operator=(const TRegistryStore &) = delete;

    // Connects. An SQLite file (owner only) and its schema are created as
    // needed and an older schema brought up to date in one transaction; a
    // server's schema must be this program's: anything else is refused,
    // saying who can set it up.
    bool Open(QString &error);
    // Sets the registry up as its administrator and leaves it open: on a
    // server the schema, created or brought up to date, and the role
    // `technicians` (made if need be, without a login) with the right to
    // insert records and read, nothing more, others having none; in one
    // transaction. An SQLite file is only opened: it has no roles.
    bool Initialize(const QString &technicians, QString &error);
    bool IsOpen() const;
    void Close();

    // Stores `record` unless one with its id is there already (a spooled
    // record sent twice is kept once); false with `error` when not stored.
    bool Insert(const TRegistryRecord &record, QString &error);
    // The same for many records in one transaction: all or none.
    bool Insert(const QList<TRegistryRecord> &records, QString &error);

    // A line of the device list: the device and its last record.
    struct TDevice
    {
        QString Model, Serial, Firmware, Action, Result;
        QDateTime Time;
    };
    // Devices whose serial number holds `serial` and whose model is `model`
    // (an empty one matches all), by model and serial.
    std::optional<QList<TDevice>> Devices(const QString &serial, const QString &model, QString &error);

    // Records of one device or of all (empty `serial`), of one model or
    // all, from `since` on (invalid: all), oldest first; without their
    // configurations (left empty) for what does not show them.
    struct TFilter
    {
        QString Serial, Model;
        QDateTime Since;
        bool WithConfiguration = true;
    };
    std::optional<QList<TRegistryRecord>> History(const TFilter &filter, QString &error);
    // The record `id`, or nothing.
    std::optional<TRegistryRecord> Record(const QString &id, QString &error);
    // The shortest a typed record id may be: a prefix of an id names its
    // record when no other id begins with it, as version control tools take
    // a commit's.
    static constexpr int kShortestIdPrefix = 6;
    // What a person reads of each of `ids`: its first 8 characters, more
    // where another of them begins the same way.
    static QStringList ShortIds(const QStringList &ids);
    // The record that `typed` names, its id or a prefix of it (letter case
    // aside). Nothing, with `refusal` in the user's words, for a prefix too
    // short, one no record has (the records one matches are listed), or
    // several; with `error` when the registry could not be read.
    std::optional<TRegistryRecord> NamedRecord(const QString &typed, QString &refusal, QString &error);
    // The last successful record of the device (any model when empty) that
    // holds a configuration: what a restore writes.
    std::optional<TRegistryRecord> LastGood(const QString &serial, const QString &model, QString &error);

    // Sets up what Qt SQL shares between threads. Qt 6.4 makes its table of
    // drivers on first use without a lock: threads reaching it together
    // register its clean-up twice, and that clean-up then re-registers
    // itself for ever when the program ends (a core spinning at exit). Call
    // it on the main thread before a thread that opens a store starts.
    static void SetUpForThreads();

    // The time as the records hold it: sortable text, UTC.
    static QString TimeText(const QDateTime &time);

private:
    bool Connect(QString &error);
    bool SetUp(QString &error);
    // A server's schema checked as it is, nothing changed.
    bool CheckSchema(QString &error);
    bool Grant(const QString &technicians, QString &error);
    // What a failed statement says, a missing right in the user's words.
    QString FailureText(const QSqlError &failure, const QString &right) const;
    // `work` as long as SQLite answers that another connection holds the
    // lock, within the busy time-out.
    bool RetriedWhileLocked(QString &error, const std::function<bool()> &work);
    bool SetJournalMode(QString &error);
    bool InsertOnce(const QList<TRegistryRecord> &records, QString &error);
    // `technicians` non-empty: a server's rights are given too.
    bool Migrate(QString &error, const QString &technicians = QString());
    bool Begin(QString &error);
    bool Commit(QString &error);
    void Rollback();
    int StoredVersion(bool &ok, QString &error);
    bool SetVersion(int version, QString &error);
    bool Step(int version, QString &error);
    std::optional<QList<TRegistryRecord>> Records(const QString &where, const QVariantList &values,
                                                  const QString &tail, QString &error,
                                                  bool withConfiguration = true);
    bool IsSQLite() const { return FLocation.Kind == TRegistryLocation::TKind::SQLite; }

    TRegistryLocation FLocation;
    QString FConnection;
};
