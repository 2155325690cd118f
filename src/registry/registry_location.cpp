/*
 * Turns the text that names a registry into a location, and a location back into a display text
 * and a spool name. Parse() tries the forms in turn: empty, "off", a PostgreSQL prefix, and
 * otherwise an SQLite path. Only a server's address goes on through QUrl and ParseParameters(),
 * and its kind and host are filled in once all checks have passed. SpoolName() hashes the display
 * text of a server, so a change to that text also changes the spool's folder.
 */
#include "registry/registry_location.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace {
const char kPasswordRefused[] = "Пароль в адресе реестра не принимается: задайте его в PGPASSWORD или ~/.pgpass";

// The parameters of a server's address, checked: false with `error` for
// one not taken, given twice, empty, or with a character the driver's
// options would not carry.
bool ParseParameters(const QUrl &url, TRegistryLocation &location, QString &error)
{
    static const QStringList modes{QStringLiteral("disable"), QStringLiteral("allow"),   QStringLiteral("prefer"),
                                   QStringLiteral("require"), QStringLiteral("verify-ca"),
                                   QStringLiteral("verify-full")};
    const auto allowed = TRegistryLocation::ParameterNames();
    // Decoded in full before the checks, so that an escaped character is judged as what it stands
    // for: "sslcert=a%3Bb" arrives as "a;b" and is refused for its semicolon.
    for (const auto &[name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        // Tested ahead of the list of names, so that a password gets the advice on where to put it
        // instead of the general refusal.
        if (name == QLatin1String("password")) {
            error = QString::fromUtf8(kPasswordRefused);
            return false;
        }
        if (!allowed.contains(name)) {
            error = QStringLiteral("Параметр адреса реестра \"%1\" не принимается: допустимы %2")
                        .arg(name, allowed.join(QStringLiteral(", ")));
            return false;
        }
        // Compares with the parameters already accepted from this address:
        // "sslmode=require&sslmode=disable" fails at its second item instead of one silently
        // winning.
        for (const auto &given : std::as_const(location.Parameters))
            if (given.first == name) {
                error = QStringLiteral("Параметр адреса реестра %1 указан дважды").arg(name);
                return false;
            }
        if (value.isEmpty()) {
            error = QStringLiteral("Параметр адреса реестра %1 указан без значения").arg(name);
            return false;
        }
        // Qt's driver reads ";" in its options as a separator.
        for (const QChar c : value)
            if (c == QLatin1Char(';') || c.category() == QChar::Other_Control) {
                error = QStringLiteral("Параметр адреса реестра %1: точка с запятой и управляющие символы не "
                                       "допускаются")
                            .arg(name);
                return false;
            }
        // The comparison heeds letter case, so "Require" is refused.
        if (name == QLatin1String("sslmode") && !modes.contains(value)) {
            error = QStringLiteral("sslmode: %1 недопустимо, допустимо %2")
                        .arg(value, modes.join(QStringLiteral(", ")));
            return false;
        }
        // Appended as each one passes, so a later refusal leaves the earlier ones in `location`.
        location.Parameters.append({name, value});
    }
    return true;
}
} // namespace

const QStringList &TRegistryLocation::ParameterNames()
{
    static const QStringList names{QStringLiteral("sslmode"), QStringLiteral("sslrootcert"), QStringLiteral("sslcert"),
                                   QStringLiteral("sslkey"), QStringLiteral("application_name")};
    return names;
}

bool TRegistryLocation::Parse(const QString &text, TRegistryLocation &location, QString &error)
{
    // Starts from the defaults, so that nothing of an earlier parse stays, above all its
    // parameters, which would count as given twice. After a refusal the kind is still SQLite with
    // an empty path, so the location is usable only when the result is true.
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
    // Strict mode refuses a malformed address instead of mending it. The path counts its leading
    // slash: "/" has size 1 and names no database, while "/r" has size 2 and passes.
    const QUrl url(trimmed, QUrl::StrictMode);
    // The URL itself is never repeated: it might hold a password.
    if (!url.isValid() || url.host().isEmpty() || url.path().size() < 2) {
        error = QStringLiteral("Адрес реестра не понят: нужен postgresql://пользователь@сервер:порт/база");
        return false;
    }
    if (!url.password().isEmpty()) {
        error = QString::fromUtf8(kPasswordRefused);
        return false;
    }
    if (!ParseParameters(url, location, error))
        return false;
    location.Kind = TKind::PostgreSQL;
    location.User = url.userName();
    location.Host = url.host();
    location.Port = url.port(5432);
    location.Database = url.path().mid(1);
    return true;
}

bool TRegistryLocation::FromEnvironment(TRegistryLocation &location, QString &error)
{
    // An unset variable reads as an empty text, which Parse() takes as the default file.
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
    // An absolute path gives the same file one spool, whether it was named in full or relative to
    // the working folder. A server's parameters are not in Display(), so changing sslmode keeps
    // the spool and what waits in it.
    const QString where = Kind == TKind::SQLite ? QFileInfo(Path).absoluteFilePath() : Display();
    // The first 16 of SHA-1's 40 hex digits. Another hash or length would give another folder, and
    // records already waiting in the old one would no longer be found.
    return QString::fromLatin1(
        QCryptographicHash::hash(where.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}
