/*
 * Parses the arguments of the registry command, settles which registry and role they mean, then
 * has TRegistryStore prepare it and prints the outcome. Each argument check runs before the store
 * is created, so a refused argument is thrown as TSettingsFileFailure before Initialize is called.
 * A failure of Initialize itself is not thrown but printed and returned as 3; success returns 0. A
 * server and an SQLite file take the same path and part only over the role and the closing text.
 */
#include "cli/cli_registry_init.h"

#include "cli/cli_display.h"
#include "cli/cli_registry.h"

#include <QCommandLineParser>
#include <QRegularExpression>

int InitializeRegistry(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Готовит реестр устройств; команда администратора. На сервере PostgreSQL init создает схему реестра или "
        "обновляет ее и дает роли техников право добавлять и читать записи, но не менять и не удалять их; "
        "остальные роли прав на реестр не получают. Файл SQLite — реестр одного пользователя: init только "
        "создает или обновляет его, ролей у него нет."));
    AddCliHelpOption(parser);
    parser.addPositionalArgument(QStringLiteral("init"), QStringLiteral("Подготовить реестр."));
    parser.addOptions({
        {QStringLiteral("registry"),
         QStringLiteral("Реестр: postgresql://администратор@host:port/db (пароль из PGPASSWORD или ~/.pgpass) или "
                        "файл SQLite (по умолчанию ORTANDESK_REGISTRY или папка данных пользователя)."),
         QStringLiteral("WHERE")},
        {QStringLiteral("role"),
         QStringLiteral("Роль техников на сервере (по умолчанию %1); создается без права входа, если ее нет.")
             .arg(QLatin1String(TRegistryStore::kTechnicianRole)),
         QStringLiteral("NAME")},
    });
    // parse() reports an error by returning false, where process() would print it and end the
    // program; that lets the caller turn the exception into its own message and status. The first
    // element of the arguments is taken as the program name.
    if (!parser.parse(arguments))
        throw TSettingsFileFailure(parser.errorText());
    // Tested ahead of the positional arguments, so --help without init reaches ShowCliHelp before
    // the missing command can be refused.
    if (parser.isSet(QStringLiteral("help")))
        ShowCliHelp(parser);
    const QStringList commands = parser.positionalArguments();
    // The whole list is compared, so init must be the only positional argument: "init now" is
    // refused as the unknown command "init now".
    if (commands != QStringList{QStringLiteral("init")})
        throw TSettingsFileFailure(commands.isEmpty()
                                       ? QStringLiteral("Не указана команда реестра (init)")
                                       : QStringLiteral("Неизвестная команда реестра \"%1\" (есть init)")
                                             .arg(commands.join(QLatin1Char(' '))));

    TCliRegistry registry(parser.isSet(QStringLiteral("registry")) ? parser.value(QStringLiteral("registry"))
                                                                   : QString());
    const TRegistryLocation &location = registry.Registry().Location();
    if (location.Kind == TRegistryLocation::TKind::Off)
        throw TSettingsFileFailure(QStringLiteral("Реестр отключен"));
    const bool server = location.Kind == TRegistryLocation::TKind::PostgreSQL;
    // An explicit --role is refused for a file rather than ignored; the default name stays
    // allowed, since nobody asked for it.
    if (!server && parser.isSet(QStringLiteral("role")))
        throw TSettingsFileFailure(QStringLiteral("--role: у файла SQLite нет ролей"));
    const QString role = parser.isSet(QStringLiteral("role")) ? parser.value(QStringLiteral("role"))
                                                              : QLatin1String(TRegistryStore::kTechnicianRole);
    // A plain name, the same however it is quoted.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    // One leading character and up to 62 more make the limit of 63: "tech_1" passes, while
    // "1tech", "Tech" and an empty name do not. PostgreSQL folds unquoted names to lower case, so
    // an upper-case letter would make the quoted and unquoted forms name different roles.
    if (!plain.match(role).hasMatch())
        throw TSettingsFileFailure(QStringLiteral("--role: %1 недопустимо, допустимо до 63 строчных латинских букв, "
                                                  "цифр и _, первой не цифра")
                                       .arg(role));

    TRegistryStore store(location);
    QString error;
    // A null role goes with a file, although the default name was set and checked above.
    if (!store.Initialize(server ? role : QString(), error)) {
        PrintError(QStringLiteral("Реестр не подготовлен: %1\n").arg(error));
        return 3;
    }
    if (!server) {
        PrintOutput(QStringLiteral("Реестр %1 готов (схема %2): файл SQLite одного пользователя, ролей у него нет.\n")
                        .arg(location.Display())
                        .arg(TRegistryStore::SchemaVersion));
        return 0;
    }
    // Each arg() fills the lowest-numbered marker left, wherever it occurs, so the single
    // arg(role) puts the name in both places of %3. The calls must keep the order of the numbers.
    PrintOutput(QStringLiteral("Реестр %1 готов (схема %2). Роль %3 может добавлять и читать записи, но не менять "
                               "и не удалять их. Учетная запись техника: CREATE ROLE имя LOGIN IN ROLE %3;\n")
                    .arg(location.Display())
                    .arg(TRegistryStore::SchemaVersion)
                    .arg(role));
    return 0;
}
