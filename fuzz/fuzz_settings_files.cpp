// Network settings files as a user may hand them to the program: the INI
// reader, a save into such a file, and every family's load of its section.
#include "fuzz_check.h"

#include "devices/common/ini_file.h"
#include "devices/common/network_settings_file.h"
#include "support/scripted_user_dialogs.h"
#include "devices/xb64/xb64_rules.h"
#include "link/setting_rules.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

namespace {
const char kXb64Section[] = "Network setting XB64";

// Each family's section and its keys in the order its load applies them;
// the check boxes' keys read as booleans.
struct TFamilyFile
{
    const char *Section;
    QList<const char *> Keys;
    QList<const char *> Boxes;
};
const TFamilyFile kFamilies[] = {
    {"Network setting T58",
     {"DevMode", "Apn", "TCPPort", "eServer", "Password", "Login", "Keepalive", "Timeout",
      "Inittime", "Wpwrup", "Pwrdntime", "Activeport", "SMSPin", "SIMPin"},
     {"SMS", "SIM", "Monitor"}},
    {kXb64Section, {"Mode", "Channel", "Power", "AccessKey"}, {}},
    {"Network setting ASSV030",
     {"Apn", "Server", "Password", "Login", "Keepalive", "Timeout", "SIMPin", "Abonent",
      "AbonentTime", "AbonentServer"},
     {"SIM"}},
};

bool IsPower(const QString &section, const char *key)
{
    return section == QLatin1String(kXb64Section) && QLatin1String(key) == QLatin1String("Power");
}

// In memory where the system offers it: a save syncs its file to disk.
QTemporaryDir &Folder()
{
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/fuzz-XXXXXX")
                                    : QString());
    return folder;
}

QString WriteInput(const QString &name, const QByteArray &bytes)
{
    const QString path = Folder().filePath(name);
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    return path;
}

// A load takes the keys in order and stops at the first value no control
// may take (a line end in it, or bytes that are no UTF-8); what it took
// before stays taken. The XB64 power must be a
// number, and what the frame shows of it stays within the modem's range.
void CheckLoad(const TIniFile &ini, const QString &path, const TFamilyFile &family)
{
    const QString section = QLatin1String(family.Section);
    TScriptedUserDialogs dialogs;
    TNetworkSettingsFile file(section, dialogs);
    QMap<QString, QString> taken;
    bool applied = false;
    const TNetworkSettingsFile::TOutcome outcome =
        file.LoadFrom(path, [&](const TNetworkSettingsFile::TSource &source) {
            applied = true;
            for (const char *box : family.Boxes)
                taken[QLatin1String(box)] = source.Bool(QLatin1String(box)) ? QStringLiteral("1")
                                                                          : QStringLiteral("0");
            for (const char *key : family.Keys) {
                const QString text = source.Text(QLatin1String(key));
                if (IsPower(section, key)) {
                    const TDecimal power = TDecimal::Parse(text);
                    if (!power.IsNumber())
                        throw TSettingsFileFailure(power.FailureText());
                    const int shown = ClampPowerXB64(power.Value());
                    FUZZ_CHECK(shown >= -16 && shown <= 14);
                }
                taken[QLatin1String(key)] = text;
            }
        });
    FUZZ_CHECK(dialogs.Messages.size() == 1);
    if (!ini.SectionExists(section)) {
        FUZZ_CHECK(outcome == TNetworkSettingsFile::TOutcome::NoSettings && !applied);
        return;
    }
    FUZZ_CHECK(applied);
    for (const char *box : family.Boxes)
        FUZZ_CHECK(taken.value(QLatin1String(box))
                   == (ini.ReadString(section, QLatin1String(box)).startsWith(QLatin1Char('1'))
                           ? QLatin1String("1")
                           : QLatin1String("0")));
    bool failed = false;
    for (const char *key : family.Keys) {
        const QString raw = ini.ReadString(section, QLatin1String(key));
        // A line end, or bytes that are no UTF-8, refuse the key.
        const bool refused = HoldsLineEnd(raw) || !ini.HoldsText(section, QLatin1String(key))
                          || (IsPower(section, key) && !TDecimal::Parse(raw).IsNumber());
        if (failed || refused) {
            // Nothing from the refused key on reaches the frame.
            FUZZ_CHECK(!taken.contains(QLatin1String(key)));
            failed = true;
            continue;
        }
        FUZZ_CHECK(taken.value(QLatin1String(key)) == raw);
    }
    FUZZ_CHECK(outcome == (failed ? TNetworkSettingsFile::TOutcome::Failed
                                  : TNetworkSettingsFile::TOutcome::Done));
    FUZZ_CHECK(dialogs.Messages.at(0).Kind
               == (failed ? TMessageKind::Error : TMessageKind::Information));
}

// A save writes its keys as given and keeps everything else of the file.
void CheckSave(const TIniFile &before, const QString &path, const TFamilyFile &family,
               const QString &value)
{
    const QString section = QLatin1String(family.Section);
    const QString written = QLatin1String(family.Keys.first());
    TIniFile ini(path);
    try {
        ini.WriteString(section, written, value);
    } catch (const TSettingsFileFailure &) {
        // Only a value that cannot be kept in one line is refused.
        FUZZ_CHECK(value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')));
        return;
    }
    ini.UpdateFile();
    const TIniFile after(path);
    FUZZ_CHECK(after.ReadString(section, written) == value);
    for (const TFamilyFile &other : kFamilies) {
        const QString otherSection = QLatin1String(other.Section);
        FUZZ_CHECK(after.SectionExists(otherSection)
                   == (before.SectionExists(otherSection) || otherSection == section));
        for (const QList<const char *> &keys : {other.Keys, other.Boxes})
            for (const char *key : keys) {
                if (otherSection == section && QLatin1String(key) == written)
                    continue;
                FUZZ_CHECK(after.ReadString(otherSection, QLatin1String(key), QStringLiteral("\x01"))
                           == before.ReadString(otherSection, QLatin1String(key), QStringLiteral("\x01")));
            }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    const QString path = WriteInput(QStringLiteral("settings.ini"), bytes);
    const TIniFile ini(path);
    for (const TFamilyFile &family : kFamilies)
        CheckLoad(ini, path, family);
    // The value saved is the input's last line, as a user might type it.
    const QString value = QString::fromUtf8(bytes.mid(bytes.lastIndexOf('\n') + 1));
    const TFamilyFile &family = kFamilies[size % std::size(kFamilies)];
    CheckSave(ini, path, family, value);
    return 0;
}
