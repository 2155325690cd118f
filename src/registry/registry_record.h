#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One device operation as the registry keeps it: who did what to which
// device, and the configuration as the family's settings file holds it.
// Secret values never get this far: Blanked() is applied before a record is
// stored or spooled.
struct TRegistryRecord
{
    struct TValue
    {
        QString Key;
        QString Text;
        bool operator==(const TValue &) const = default;
    };
    struct TSection
    {
        QString Name;
        QList<TValue> Values;
        bool operator==(const TSection &) const = default;
    };
    struct TChange
    {
        QString Key;
        QString Before;
        QString After;
        bool operator==(const TChange &) const = default;
    };

    QString Id;          // a UUID made when the record is made
    QDateTime Time;      // UTC
    QString Operator;    // the system user name
    QString Computer;
    QString Version;     // the program's version
    QString Port;
    QString Model;       // the command line's model name (t58, d16, ...)
    QString Serial;
    QString Firmware;
    QString Action;      // "read", "write" or "verify"
    QString Result;      // "ok" or "failed"
    QString Status;      // the failing status text
    QList<TSection> Configuration;
    QList<TChange> Changes;
    // The database role that stored it, set by a server (SQLite has none):
    // what a program sends does not name it.
    QString Role;

    bool operator==(const TRegistryRecord &) const = default;

    // A record of now by this user on this computer with a fresh id.
    static TRegistryRecord Made(const QString &version);

    // What a person reads of the action and the result ("чтение",
    // "успешно", ...); the records, JSON and CSV keep the words above.
    static QString ActionText(const QString &action);
    static QString ResultText(const QString &result);

    // Whether `key` names a secret setting (passwords, PINs, the XB64's
    // access key), whatever its section and letter case (TSecretTable).
    static bool IsSecretKey(const QString &key);
    // The record with every secret value read as "***": by key, and by the
    // exchange log's table of secrets for values that carry a command.
    TRegistryRecord Blanked() const;

    // The configuration and the changes as JSON text, and back; text that
    // is not such JSON reads as nothing.
    QString ConfigurationJson() const;
    QString ChangesJson() const;
    static QList<TSection> ConfigurationFromJson(const QString &text);
    static QList<TChange> ChangesFromJson(const QString &text);

    // The whole record as one JSON document (the spool's files), and back;
    // false for a document that is not a record.
    QByteArray ToJson() const;
    static bool FromJson(const QByteArray &json, TRegistryRecord &record);
};

// The value written in place of a secret.
inline constexpr char kRegistryBlanked[] = "***";

// The settings that differ between two records' configurations, section by
// section in the order of `before` and then what only `after` has: a key
// missing on one side reads as empty.
QList<TRegistryRecord::TChange> RegistryDifferences(const TRegistryRecord &before, const TRegistryRecord &after);
