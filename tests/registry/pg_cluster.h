#pragma once

#include "support/test_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>
#include <utility>

// A PostgreSQL server of the tests' own: a fresh cluster in a temporary
// folder, listening on a loopback port with its socket in that folder,
// trusting its users, and removed with everything in it at the end. The
// server refuses to run as root, so under root (CI) it runs as the system's
// "postgres" user. With TLS it also speaks TLS, its certificate (for the
// name "localhost") signed by a root of its own, and the members of the
// role kCertified log in by a client certificate alone.
class TPgCluster
{
public:
    // `tls`: certificates are made with openssl when the cluster is; where
    // that fails the server runs without (TlsReason() says why).
    explicit TPgCluster(bool tls = false) : FTls(tls) {}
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
            QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                             "-c max_connections=60")
                                  .arg(FPort)
                                  .arg(FDir->path());
            if (FTls && FTlsReason.isEmpty())
                options += QStringLiteral(" -c ssl=on -c ssl_cert_file=%1 -c ssl_key_file=%2 -c ssl_ca_file=%3")
                               .arg(File(QStringLiteral("server.crt")), File(QStringLiteral("server.key")),
                                    RootCertificate());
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
        // The name is the test's own, not outside input.
        if (!Execute(QStringLiteral("postgres"), {QStringLiteral("CREATE DATABASE %1").arg(name)}, reason))
            return QString();
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(QLatin1String(kUser)).arg(FPort).arg(name);
    }

    // Runs `statements` on `database` as the cluster's own user, each in a
    // transaction of its own; false with the first failure's text. The
    // statements are the test's own.
    bool Execute(const QString &database, const QStringList &statements, QString &reason)
    {
        const QString connection = QStringLiteral("pg-admin-") + QUuid::createUuid().toString(QUuid::Id128);
        bool ok = false;
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            admin.setHostName(QStringLiteral("127.0.0.1"));
            admin.setPort(FPort);
            admin.setUserName(QString::fromLatin1(kUser));
            admin.setDatabaseName(database);
            ok = admin.open();
            if (ok) {
                QSqlQuery query(admin);
                for (const QString &statement : statements) {
                    ok = query.exec(statement);
                    if (!ok) {
                        reason = query.lastError().text();
                        break;
                    }
                }
            } else {
                reason = admin.lastError().text();
            }
            admin.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return ok;
    }

    // Why the server speaks no TLS although asked to (empty when it does).
    QString TlsReason() const { return FTls ? FTlsReason : QStringLiteral("not asked for"); }
    // The root that signed the server's certificate and the clients'.
    QString RootCertificate() const { return File(QStringLiteral("root.crt")); }
    // A root that signed nothing of this server's.
    QString OtherRootCertificate() const { return File(QStringLiteral("other.crt")); }
    // A client certificate for `role`, signed by the root, and its key
    // (the caller's alone, as libpq wants it); empty where openssl failed.
    std::pair<QString, QString> ClientCertificate(const QString &role, QString &reason)
    {
        const QString name = QStringLiteral("client-") + role;
        if (!Certificate(name, role, false, QString(), reason)
            || !QFile::setPermissions(File(name + QStringLiteral(".key")), QFile::ReadOwner | QFile::WriteOwner))
            return {};
        return {File(name + QStringLiteral(".crt")), File(name + QStringLiteral(".key"))};
    }

    static constexpr char kUser[] = "ortan";
    // Its members log in over TLS by a certificate naming them.
    static constexpr char kCertified[] = "ortan_certified";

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
    QString File(const QString &name) const { return FDir ? FDir->filePath(name) : QString(); }

    // openssl with `arguments` in the cluster's folder, as the test's user.
    bool OpenSsl(const QStringList &arguments, QString &reason)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(FDir->path());
        process.start(QStringLiteral("openssl"), arguments);
        const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
                        && process.exitCode() == 0;
        if (!ok)
            reason = QStringLiteral("openssl %1: %2")
                         .arg(arguments.value(0), QString::fromLocal8Bit(process.readAll()));
        return ok;
    }
    // A new key `name`.key for `subject`, and its certificate `name`.crt:
    // signed by itself (a root), or by the root with `alternative` as its
    // subjectAltName when not empty.
    bool Certificate(const QString &name, const QString &subject, bool root, const QString &alternative,
                     QString &reason)
    {
        const QStringList key{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                              QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                              QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                              QStringLiteral("-subj"), QStringLiteral("/CN=") + subject};
        if (root)
            return OpenSsl(QStringList{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-days"),
                                       QStringLiteral("2"), QStringLiteral("-out"), name + QStringLiteral(".crt")}
                               + key,
                           reason);
        if (!OpenSsl(QStringList{QStringLiteral("req"), QStringLiteral("-out"), name + QStringLiteral(".csr")} + key,
                     reason))
            return false;
        QStringList sign{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                         name + QStringLiteral(".csr"), QStringLiteral("-CA"), QStringLiteral("root.crt"),
                         QStringLiteral("-CAkey"), QStringLiteral("root.key"), QStringLiteral("-CAcreateserial"),
                         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-out"),
                         name + QStringLiteral(".crt")};
        if (!alternative.isEmpty()) {
            QFile extension(File(name + QStringLiteral(".ext")));
            if (!extension.open(QIODevice::WriteOnly)) {
                reason = extension.errorString();
                return false;
            }
            extension.write("subjectAltName=" + alternative.toLatin1() + "\n");
            extension.close();
            sign << QStringLiteral("-extfile") << extension.fileName();
        }
        return OpenSsl(sign, reason);
    }
    // The server's certificate and the roots, and the rule that
    // kCertified's members log in by certificate over TLS.
    bool MakeTls(QString &reason)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
            reason = QStringLiteral("no openssl to make certificates with");
            return false;
        }
        if (!Certificate(QStringLiteral("root"), QStringLiteral("registry tests root"), true, QString(), reason)
            || !Certificate(QStringLiteral("other"), QStringLiteral("another root"), true, QString(), reason)
            || !Certificate(QStringLiteral("server"), QStringLiteral("localhost"), false,
                            QStringLiteral("DNS:localhost"), reason))
            return false;
        // The server's key is its own user's alone, or it does not start.
        const QString key = File(QStringLiteral("server.key"));
        if (!QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner)
            || (!FRunAs.isEmpty() && !HandToAccount(key, FRunAs))) {
            reason = QStringLiteral("the server's key cannot be handed to its user");
            return false;
        }
        // The file keeps its owner when rewritten in place.
        QFile rules(Data() + QStringLiteral("/pg_hba.conf"));
        if (!rules.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            reason = rules.errorString();
            return false;
        }
        rules.write(QStringLiteral("hostssl all +%1 127.0.0.1/32 cert\n"
                                   "hostnossl all +%1 127.0.0.1/32 reject\n"
                                   "local all all trust\n"
                                   "host all all 127.0.0.1/32 trust\n")
                        .arg(QLatin1String(kCertified))
                        .toLatin1());
        return true;
    }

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
        if (FTls && !MakeTls(FTlsReason) && FTlsReason.isEmpty())
            FTlsReason = QStringLiteral("no certificates made");
        return true;
    }

    bool Run(QStringList command)
    {
        QString ignored;
        return Run(std::move(command), ignored);
    }
    bool Run(QStringList command, QString &output)
    {
        // "--" ends runuser's own options, so that -D and the like reach the PostgreSQL program.
        if (!FRunAs.isEmpty())
            command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), FRunAs, QStringLiteral("--")}
                      + command;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(FDir ? FDir->path() : QDir::tempPath());
        // The list is passed by reference, so start() sees it after takeFirst has removed the
        // program name.
        process.start(command.takeFirst(), command);
        const bool ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
                        && process.exitCode() == 0;
        output = QString::fromLocal8Bit(process.readAll());
        return ok;
    }

    std::unique_ptr<QTemporaryDir> FDir;
    bool FTls = false;
    QString FTlsReason;
    QString FRunAs;
    int FPort = 0;
    bool FRunning = false;
};
