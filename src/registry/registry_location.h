#pragma once

#include <QString>

#include <QList>

#include <utility>

// Where the registry lives, as ORTANDESK_REGISTRY or --registry name it:
// empty for the SQLite file in the user's data folder, "off", another
// SQLite file, or a PostgreSQL server as
// postgresql://user@host:port/dbname?sslmode=verify-full&sslrootcert=FILE.
// A password never travels in the text (it would stand in the process
// list): the server's client library reads PGPASSWORD or ~/.pgpass itself.
struct TRegistryLocation
{
    enum class TKind { Off, SQLite, PostgreSQL };
    TKind Kind = TKind::SQLite;
    QString Path;        // SQLite
    QString User, Host, Database;
    int Port = 5432;     // PostgreSQL
    // The server's client library's own parameters that the address gave
    // (of ParameterNames()), in its order: what secures the connection.
    QList<std::pair<QString, QString>> Parameters;

    // Parses `text`; false with `error` for a URL that is not one, holds a
    // password or a parameter not taken.
    static bool Parse(const QString &text, TRegistryLocation &location, QString &error);
    // The parameters a server's address takes: the TLS mode, the root
    // certificate, the client's certificate and key, the name the server
    // shows for the connection.
    static const QStringList &ParameterNames();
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
