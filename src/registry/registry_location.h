#pragma once

#include <QString>

// Where the registry lives, as ORTANDESK_REGISTRY or --registry name it:
// empty for the SQLite file in the user's data folder, "off", another
// SQLite file, or a PostgreSQL server as postgresql://user@host:port/dbname.
// A password never travels in the text: the server's client library reads
// PGPASSWORD or ~/.pgpass itself.
struct TRegistryLocation
{
    enum class TKind { Off, SQLite, PostgreSQL };
    TKind Kind = TKind::SQLite;
    QString Path;        // SQLite
    QString User, Host, Database;
    int Port = 5432;     // PostgreSQL

    // Parses `text`; false with `error` for a URL that is not one (or
    // holds a password).
    static bool Parse(const QString &text, TRegistryLocation &location, QString &error);
    // ORTANDESK_REGISTRY, or the default.
    static bool FromEnvironment(TRegistryLocation &location, QString &error);
    // The user's data folder the window and the command line share.
    static QString DataFolder();
    // The SQLite file used when nothing else is named.
    static QString DefaultPath();

    // How messages name it: the file, or the server without a secret.
    QString Display() const;
    // A short name of the location, fit for a folder name, so that each
    // registry has a spool of its own.
    QString SpoolName() const;
};
