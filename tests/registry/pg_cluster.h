#pragma once

#include "support/test_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

// A PostgreSQL server of the tests' own: a fresh cluster in a temporary
// folder, listening on a loopback port with its socket in that folder,
// trusting its one user, and removed with everything in it at the end. The
// server refuses to run as root, so under root (CI) it runs as the system's
// "postgres" user.
class TPgCluster
{
public:
    TPgCluster() = default;
    ~TPgCluster()
    {
        Stop();
    }
    TPgCluster(const TPgCluster &) = delete;
    TPgCluster &operator=(const TPgCluster &) = delete;

    // Makes the cluster (once) and starts the server; false with the reason
    // where no server can be started here.
    bool Start(QString &reason)
    {
        if (FRunning)
            return true;
        if (!FDir && !Make(reason))
            return false;
        // Another program may hold a port: a few are tried.
        for (int attempt = 0; attempt < 8; ++attempt) {
            if (FPort == 0)
                FPort = 20000 + int((QCoreApplication::applicationPid() * 7 + attempt * 131) % 20000);
            const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                                   "-c max_connections=60")
                                        .arg(FPort)
                                        .arg(FDir->path());
            if (Run({Binary(QStringLiteral("pg_ctl")), QStringLiteral("-D"), Data(), QStringLiteral("-l"),
                     FDir->path() + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("-o"),
                     options, QStringLiteral("start")},
                    reason)) {
                FRunning = true;
                return true;
            }
            FPort = 0;
        }
        return false;
    }
    void Stop()
    {
        if (!FRunning)
            return;
        Run({Binary(QStringLiteral("pg_ctl")), QStringLiteral("-D"), Data(), QStringLiteral("-m"),
             QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
        FRunning = false;
    }
    bool Running() const { return FRunning; }
    int Port() const { return FPort; }

    // A new empty database on the server, as a registry location's text.
    QString NewDatabase(QString &reason)
    {
        const QString name = QStringLiteral("r") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        const QString connection = QStringLiteral("pg-admin-") + name;
        bool ok = false;
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            admin.setHostName(QStringLiteral("127.0.0.1"));
            admin.setPort(FPort);
            admin.setUserName(QString::fromLatin1(kUser));
            admin.setDatabaseName(QStringLiteral("postgres"));
            ok = admin.open();
            if (ok) {
                QSqlQuery query(admin);
                // The name is the test's own, not outside input.
                ok = query.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
                if (!ok)
                    reason = query.lastError().text();
            } else {
                reason = admin.lastError().text();
            }
            admin.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return ok ? QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(QLatin1String(kUser)).arg(FPort).arg(name)
                  : QString();
    }

    static constexpr char kUser[] = "ortan";

private:
    static QString Binary(const QString &name)
    {
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (qsizetype i = versions.size() - 1; i >= 0; --i) {
            const QString path = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(versions.at(i), name);
            if (QFileInfo::exists(path))
                return path;
        }
        return QString();
    }
    QString Data() const { return FDir->path() + QStringLiteral("/data"); }

    bool Make(QString &reason)
    {
        if (Binary(QStringLiteral("initdb")).isEmpty()) {
            reason = QStringLiteral("no PostgreSQL server installed (/usr/lib/postgresql/*/bin/initdb)");
            return false;
        }
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            reason = QStringLiteral("no Qt PostgreSQL driver (libqt6sql6-psql)");
            return false;
        }
        auto dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid()) {
            reason = QStringLiteral("no temporary folder");
            return false;
        }
        if (RunningAsRoot()) {
            FRunAs = QStringLiteral("postgres");
            if (!HandToAccount(dir->path(), FRunAs)) {
                reason = QStringLiteral("running as root, and the temporary folder cannot be handed to a "
                                        "\"postgres\" user to run the server as");
                return false;
            }
        }
        FDir = std::move(dir);
        if (!Run({Binary(QStringLiteral("initdb")), QStringLiteral("-D"), Data(), QStringLiteral("-U"),
                  QString::fromLatin1(kUser), QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                  QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
                 reason)) {
            reason = QStringLiteral("initdb failed: ") + reason;
            return false;
        }
        return true;
    }

    bool Run(QStringList command)
    {
        QString ignored;
        return Run(std::move(command), ignored);
    }
    bool Run(QStringList command, QString &output)
    {
        if (!FRunAs.isEmpty())
            command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), FRunAs, QStringLiteral("--")}
                      + command;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(FDir ? FDir->path() : QDir::tempPath());
        process.start(command.takeFirst(), command);
        const bool ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
                        && process.exitCode() == 0;
        output = QString::fromLocal8Bit(process.readAll());
        return ok;
    }

    std::unique_ptr<QTemporaryDir> FDir;
    QString FRunAs;
    int FPort = 0;
    bool FRunning = false;
};
