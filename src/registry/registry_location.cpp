/*
 * Turns the registry setting into a location and a location into names for messages and folders.
 * FromEnvironment hands its variable to Parse, which sorts the text into one of the three kinds.
 * Display and SpoolName work from the parsed fields alone.
 */
#include "registry/registry_location.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

bool TRegistryLocation::Parse(const QString &text, TRegistryLocation &location, QString &error)
{
    // Nothing of an earlier location survives, and Kind starts as SQLite, so the two file branches
    // set just the path.
    location = TRegistryLocation();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        location.Path = DefaultPath();
        return true;
    }
    if (trimmed.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0) {
        location.Kind = TKind::Off;
        return true;
    }
    if (!trimmed.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        && !trimmed.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        location.Path = trimmed;
        return true;
    }
    // The path keeps its leading slash, so a size below 2 means that no database is named.
    const QUrl url(trimmed, QUrl::StrictMode);
    // The URL itself is never repeated: it might hold a password.
    if (!url.isValid() || url.host().isEmpty() || url.path().size() < 2) {
        error = QStringLiteral("Адрес реестра не понят: нужен postgresql://пользователь@сервер:порт/база");
        return false;
    }
    if (!url.password().isEmpty()) {
        error = QStringLiteral("Пароль в адресе реестра не принимается: задайте его в PGPASSWORD или ~/.pgpass");
        return false;
    }
    location.Kind = TKind::PostgreSQL;
    location.User = url.userName();
    location.Host = url.host();
    location.Port = url.port(5432);
    // Drops the slash: /records gives records.
    location.Database = url.path().mid(1);
    return true;
}

bool TRegistryLocation::FromEnvironment(TRegistryLocation &location, QString &error)
{
    return Parse(qEnvironmentVariable("ORTANDESK_REGISTRY"), location, error);
}

QString TRegistryLocation::DataFolder()
{
    // The window's own data folder (its application name is its program's,
    // "ortandesk"), named here so that the command line, which calls itself
    // "ortandesk-cli", records into the same registry.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("ortandesk"));
}

QString TRegistryLocation::DefaultPath()
{
    return QDir(DataFolder()).filePath(QStringLiteral("registry.sqlite"));
}

QString TRegistryLocation::Display() const
{
    switch (Kind) {
    case TKind::Off: return QStringLiteral("off");
    case TKind::SQLite: return Path;
    case TKind::PostgreSQL:
        return QStringLiteral("postgresql://%1@%2:%3/%4").arg(User, Host).arg(Port).arg(Database);
    }
    return QString();
}

QString TRegistryLocation::SpoolName() const
{
    // The absolute path gives a file one spool whether it was named relatively or in full.
    const QString where = Kind == TKind::SQLite ? QFileInfo(Path).absoluteFilePath() : Display();
    // The hash has no slashes or colons, so 16 hex digits of it fit a folder name. Changing this
    // would leave records already spooled in a folder that is no longer looked at.
    return QString::fromLatin1(
        QCryptographicHash::hash(where.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}
