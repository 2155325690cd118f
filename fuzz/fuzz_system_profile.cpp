// The system profile's default network values: whatever the profile holds,
// they are the built-in ones or the custom ones read from it, with the
// servers' dotted numbers padded. Inputs are "name=value" lines; some of
// those that begin with "[" also go through a settings file as the store
// reads it.
#include "fuzz_check.h"

#include "link/network_defaults.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {
bool IsDottedNumbers(const QString &server)
{
    const QStringList parts = server.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        if (part.isEmpty())
            return false;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
    }
    return true;
}

void CheckServer(const QString &raw, const QString &normalised)
{
    FUZZ_CHECK(NormaliseServer(normalised) == normalised);
    if (!IsDottedNumbers(raw)) {
        FUZZ_CHECK(normalised == raw);
        return;
    }
    // Each part padded to three digits, the digits themselves kept.
    const QStringList before = raw.split(QLatin1Char('.'));
    const QStringList after = normalised.split(QLatin1Char('.'));
    FUZZ_CHECK(after.size() == 4);
    for (int i = 0; i < 4; ++i) {
        FUZZ_CHECK(after.at(i).endsWith(before.at(i)));
        FUZZ_CHECK(after.at(i).size() == std::max<qsizetype>(3, before.at(i).size()));
    }
}

void CheckDefaults(const TProfileValues &values, const TNetworkDefaults &defaults)
{
    // The key's unnamed value: "Default" in an INI file, "." in Windows'
    // registry; where both are listed the registry's spelling counts.
    const QString mode = values.contains(QStringLiteral("."))
                             ? values.value(QStringLiteral("."))
                             : values.value(QStringLiteral("Default"));
    if (mode.isEmpty() || mode == QLatin1String("ortan")) {
        const TNetworkDefaults builtIn = BuiltInNetworkDefaults();
        FUZZ_CHECK(defaults.Mode == QLatin1String("ortan") && defaults.Apn == builtIn.Apn
                   && defaults.KeepAlive == builtIn.KeepAlive && defaults.Login == builtIn.Login
                   && defaults.Password == builtIn.Password && defaults.TcpPort == builtIn.TcpPort);
        CheckServer(builtIn.Server1, defaults.Server1);
        CheckServer(builtIn.Server2, defaults.Server2);
        return;
    }
    const auto value = [&values](const char *name) { return values.value(QLatin1String(name)); };
    FUZZ_CHECK(defaults.Mode == QLatin1String("custom"));
    FUZZ_CHECK(defaults.Apn == value("APN") && defaults.KeepAlive == value("Keep_Alive")
               && defaults.Login == value("Login") && defaults.Password == value("Password")
               && defaults.TcpPort == value("TcpPort"));
    CheckServer(value("Server1"), defaults.Server1);
    CheckServer(value("Server2"), defaults.Server2);
}

// Through the store: a profile it cannot read whole counts as none.
void CheckStore(const QByteArray &bytes)
{
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/fuzz-XXXXXX")
                                    : QString());
    // QSettings keeps files it has read; a name of its own for every input
    // keeps an earlier input's values from standing in for this one's.
    static quint64 count = 0;
    const QString path = folder.filePath(QStringLiteral("profile%1.ini").arg(++count));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    {
        QSettings profile(path, QSettings::IniFormat);
        const TProfileValues values = ReadProfileValues(profile);
        FUZZ_CHECK(values.isEmpty() || profile.status() == QSettings::NoError);
        FUZZ_CHECK(values.size() <= profile.allKeys().size());
        CheckDefaults(values, LoadNetworkDefaults(profile));
    }
    QFile::remove(path);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    TProfileValues values;
    for (const QByteArray &line : bytes.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    CheckDefaults(values, NetworkDefaultsFrom(values));
    // The store is slow to set up: one input in eight takes that way.
    if (bytes.startsWith('[') && size % 8 == 0)
        CheckStore(bytes);
    return 0;
}
