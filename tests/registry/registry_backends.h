#pragma once

#include "pg_cluster.h"
#include "registry/registry_location.h"
#include "registry/registry_store.h"

#include <QTemporaryDir>
#include <QTest>

// The two kinds of registry the tests run the same cases on: an SQLite file
// in a temporary folder, and a database of its own on the tests' PostgreSQL
// server, started on first use and shared by the whole test program, set up
// by its administrator (the server's own user) as `registry init` does.
class TRegistryBackends
{
public:
    // `tls`: the server speaks TLS too.
    explicit TRegistryBackends(bool tls = false) : FServer(tls) {}

    static QStringList Names() { return {QStringLiteral("sqlite"), QStringLiteral("postgresql")}; }

    // A fresh registry of `backend`, as --registry names it, on a server
    // set up unless `setUp` is false (an empty database); empty with `skip`
    // set where no PostgreSQL server can be started, or with `failure` where
    // the registry was not set up.
    QString NewLocation(const QString &backend, QString &skip, QString &failure, bool setUp = true)
    {
        if (backend == QLatin1String("sqlite"))
            return FFolder.filePath(QStringLiteral("registry-%1.sqlite").arg(++FFiles));
        QString reason;
        if (FServerReason.isEmpty() && !Server().Start(reason))
            FServerReason = reason.isEmpty() ? QStringLiteral("the server did not start") : reason;
        if (!FServerReason.isEmpty()) {
            skip = QStringLiteral("PostgreSQL: ") + FServerReason;
            return QString();
        }
        const QString url = Server().NewDatabase(reason);
        if (url.isEmpty()) {
            skip = QStringLiteral("PostgreSQL: no database made: ") + reason;
            return url;
        }
        TRegistryStore store(Location(url));
        if (setUp && !store.Initialize(QLatin1String(TRegistryStore::kTechnicianRole), reason)) {
            failure = QStringLiteral("PostgreSQL: the registry was not set up: ") + reason;
            return QString();
        }
        return url;
    }
    TRegistryLocation Location(const QString &text)
    {
        TRegistryLocation location;
        QString error;
        TRegistryLocation::Parse(text, location, error);
        return location;
    }
    TPgCluster &Server() { return FServer; }
    QString Folder() const { return FFolder.path(); }

private:
    QTemporaryDir FFolder;
    int FFiles = 0;
    TPgCluster FServer;
    QString FServerReason;
};

// In a test function: the fresh location of the row's backend (on a
// server an empty database unless `setUp`), or a skip with its reason.
#define REGISTRY_LOCATION_OF(backends, backend, text, setUp)                                                         \
    QString text;                                                                                                    \
    {                                                                                                                \
        QString skip, failure;                                                                                       \
        text = (backends).NewLocation(backend, skip, failure, setUp);                                                \
        if (!failure.isEmpty())                                                                                      \
            QFAIL(qPrintable(failure));                                                                              \
        if (text.isEmpty())                                                                                          \
            QSKIP(qPrintable(skip));                                                                                 \
    }
#define REGISTRY_LOCATION(backends, backend, text) REGISTRY_LOCATION_OF(backends, backend, text, true)
