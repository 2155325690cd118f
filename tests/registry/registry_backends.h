#pragma once

#include "pg_cluster.h"
#include "registry/registry_location.h"

#include <QTemporaryDir>
#include <QTest>

// The two kinds of registry the tests run the same cases on: an SQLite file
// in a temporary folder, and a database of its own on the tests' PostgreSQL
// server, started on first use and shared by the whole test program.
class TRegistryBackends
{
public:
    static QStringList Names() { return {QStringLiteral("sqlite"), QStringLiteral("postgresql")}; }

    // A fresh empty registry of `backend`, as --registry names it; empty
    // with `skip` set where no PostgreSQL server can be started.
    QString NewLocation(const QString &backend, QString &skip)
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
        if (url.isEmpty())
            skip = QStringLiteral("PostgreSQL: no database made: ") + reason;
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

// In a test function: the fresh location of the row's backend, or a skip
// with its reason.
#define REGISTRY_LOCATION(backends, backend, text)                                                                   \
    QString text;                                                                                                    \
    {                                                                                                                \
        QString skip;                                                                                                \
        text = (backends).NewLocation(backend, skip);                                                                \
        if (text.isEmpty())                                                                                          \
            QSKIP(qPrintable(skip));                                                                                 \
    }
