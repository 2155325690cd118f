#include "link/network_defaults.h"

#include <QSettings>
#include <QVariant>
#include <QStringList>

namespace {
// The built-in addresses of the ORTAN servers are not part of the program's
// documented defaults; installations that need real addresses put them in
// the system profile ("custom").
const char kBuiltInServer1[] = "000.000.000.000";
const char kBuiltInServer2[] = "000.000.000.000";
} // namespace

TNetworkDefaults BuiltInNetworkDefaults()
{
    TNetworkDefaults defaults;
    defaults.Mode = QStringLiteral("ortan");
    defaults.Apn = QStringLiteral("ORTAN.DV");
    defaults.KeepAlive = QStringLiteral("30");
    defaults.Server1 = QString::fromLatin1(kBuiltInServer1);
    defaults.Server2 = QString::fromLatin1(kBuiltInServer2);
    defaults.TcpPort = QStringLiteral("6502");
    return defaults;
}

QString NormaliseServer(const QString &server)
{
    QStringList parts = server.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return server;
    for (const QString &part : parts) {
        bool isNumber = !part.isEmpty();
        for (const QChar c : part)
            isNumber = isNumber && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!isNumber)
            return server;
    }
    for (QString &part : parts) {
        const int value = part.toInt();
        if (part.size() == 1 && value < 10)
            part.prepend(QLatin1String("00"));
        else if (part.size() == 2 && value < 100)
            part.prepend(QLatin1Char('0'));
    }
    return parts.join(QLatin1Char('.'));
}

TProfileValues ReadProfileValues(QSettings &profile)
{
    // The keys first: the store may be read only when asked for them, and
    // only then does it know whether it could be.
    const QStringList keys = profile.allKeys();
    TProfileValues values;
    if (profile.status() != QSettings::NoError)
        return values;
    for (const QString &key : keys) {
        // An INI store reads a value with commas as a list; it is one text.
        const QVariant value = profile.value(key);
        values.insert(key, value.typeId() == QMetaType::QStringList
                               ? value.toStringList().join(QLatin1Char(','))
                               : value.toString());
    }
    return values;
}

TNetworkDefaults NetworkDefaultsFrom(const TProfileValues &values)
{
    TNetworkDefaults defaults = BuiltInNetworkDefaults();
    if (!values.isEmpty()) {
        // The key's unnamed value: QSettings takes "Default" for it, and an
        // INI file spells it so, but Windows' registry lists it as ".".
        const QString mode = values.contains(QStringLiteral("."))
                                 ? values.value(QStringLiteral("."))
                                 : values.value(QStringLiteral("Default"));
        if (mode != QLatin1String("ortan") && !mode.isEmpty()) {
            const auto read = [&values](const char *name) {
                return values.value(QLatin1String(name));
            };
            defaults.Mode = QStringLiteral("custom");
            defaults.Apn = read("APN");
            defaults.KeepAlive = read("Keep_Alive");
            defaults.Server1 = read("Server1");
            defaults.Server2 = read("Server2");
            defaults.Login = read("Login");
            defaults.Password = read("Password");
            defaults.TcpPort = read("TcpPort");
        }
    }
    defaults.Server1 = NormaliseServer(defaults.Server1);
    defaults.Server2 = NormaliseServer(defaults.Server2);
    return defaults;
}

std::optional<TValueVerdict> JudgeNetworkDefaults(const TNetworkDefaults &defaults)
{
    const TEditRule quoted{.Quoted = true};
    const struct
    {
        const char *Name;
        const QString &Value;
        const TEditRule &Rule;
    } values[] = {
        {"APN", defaults.Apn, quoted},         {"Server1", defaults.Server1, quoted},
        {"Server2", defaults.Server2, quoted}, {"Login", defaults.Login, quoted},
        {"Password", defaults.Password, quoted}, {"TcpPort", defaults.TcpPort, EditRule::None},
    };
    for (const auto &value : values) {
        std::optional<TValueVerdict> verdict = JudgeRule(QLatin1String(value.Name), value.Rule, value.Value);
        if (verdict) {
            verdict->Secret = &value.Value == &defaults.Password;
            return verdict;
        }
    }
    return std::nullopt;
}

TNetworkDefaults LoadNetworkDefaults(QSettings &profile)
{
    return NetworkDefaultsFrom(ReadProfileValues(profile));
}

TNetworkDefaults SystemNetworkDefaults()
{
    QSettings profile(QSettings::SystemScope, QStringLiteral("OrtanDesk"), QStringLiteral("System"));
    // Only this very key counts: not the organisation's, not a user's.
    profile.setFallbacksEnabled(false);
    return LoadNetworkDefaults(profile);
}
