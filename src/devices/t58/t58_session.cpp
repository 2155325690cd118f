/*
 * Connects the controller family to the common session interface: it creates the reader and
 * writer, takes their reports into the settings model, and moves settings files in and out of it.
 * The model holds the state, and the session adds only the warnings of the last read. A file can
 * be judged without touching the model, loaded into it, or loaded into a copy to see how it
 * differs from the device. FamilyT58 describes the models and creates the sessions.
 */
#include "devices/t58/t58_session.h"

#include "devices/common/port_settings_file.h"
#include "link/meter_catalogue.h"

namespace {
QString NetworkSection()
{
    return QString::fromUtf8(kNetworkSectionT58);
}

QString PortSection()
{
    return QLatin1String(TSettingsModelT58::PortSection());
}

// The PIN setting of `key`, if it is one.
const TSettingT58 *PinOfKey(const QString &key)
{
    // The pointer leads into the static table, so the caller may keep it.
    for (const TSettingT58 &setting : SettingsT58())
        if (setting.Kind == TSettingKind::Pin && key == QLatin1String(setting.Name))
            return &setting;
    return nullptr;
}
} // namespace

// The meter lists hold the prompt, the catalogue and the custom entry.
TSessionT58::TSessionT58(int deviceKind) : TReportingSession(deviceKind), FModel(deviceKind, DeviceCount) {}

void TSessionT58::SetDeviceKind(int kind)
{
    // Both keep the kind: Judge and the reader take it from the base, the lists of modes and ports
    // come from the model. Changing one alone would judge a file by another model's items.
    TFamilySession::SetDeviceKind(kind);
    FModel.SetDeviceKind(kind);
}

std::unique_ptr<TLinkWorker> TSessionT58::CreateReader(TSerialLink &link)
{
    return std::make_unique<TReadConfT58newThread>(link, *this, DeviceKind(), DeviceCount);
}

std::unique_ptr<TLinkWorker> TSessionT58::CreateWriter(TSerialLink &link)
{
    // The writer gets the pending values, flags and reading as they stand when it is created.
    return std::make_unique<TWriteConfT58newThread>(link, *this, FModel.WriteInput());
}

TDeviceIdentity TSessionT58::Identity() const
{
    const TSettingsT58 &read = FModel.Read().Settings;
    return {read.Mdmid, read.Version};
}

QList<TSettingsSection> TSessionT58::Sections() const
{
    return {{NetworkSection(), FModel.NetworkValues()}, {PortSection(), FModel.PortValues()}};
}

QString TSessionT58::SectionOfKey(const QString &key) const
{
    return SectionOfKeyIn(key, NetworkSection(), NetworkKeyNamesT58(), PortSection(), 2);
}

QString TSessionT58::LoadSection() const
{
    return NetworkSection();
}

void TSessionT58::Judge(const TIniFile &file) const
{
    RequireSomeSection(file, {NetworkSection(), PortSection()});
    const QString section = NetworkSection(); // the source holds it by reference
    const TNetworkSettingsFile::TSource source(file, section);
    // Relies on the keys running from 0 without gaps. Each key is judged even if the device lacks
    // the setting, and the first refusal ends the check by an exception.
    for (int i = 0; i < kNetworkKeyCountT58; ++i) {
        const auto key = TNetworkKeyT58(i);
        const QString text = source.String(QLatin1String(NetworkKeyName(key)));
        if (const auto refused = JudgeNetworkValueT58(DeviceKind(), key, text))
            throw TSettingsFileFailure(refused->Text());
    }
}

QStringList TSessionT58::Load(TSettingsModelT58 &model, const TIniFile &file, bool ports)
{
    const QString network = NetworkSection();
    const QString portSection = PortSection();
    QStringList notes;
    // A file without the network section leaves the network settings as they are; the ports follow
    // on their own.
    if (file.SectionExists(network))
        notes = model.ApplyNetwork(TNetworkSettingsFile::TSource(file, network));
    if (ports)
        model.ApplyPorts(TNetworkSettingsFile::TSource(file, portSection));
    return notes;
}

QStringList TSessionT58::Load(const TIniFile &file, bool ports)
{
    return Load(FModel, file, ports);
}

std::optional<QString> TSessionT58::Refusal() const
{
    if (const std::optional<TValueVerdict> refused = FModel.InvalidVerdict())
        return refused->Text();
    return std::nullopt;
}

QStringList TSessionT58::Differences(const TIniFile &file) const
{
    // The file goes into a copy, so entries in the session stay untouched. The copy keeps the
    // reading, so whatever it then counts as changed is what differs from the device.
    TSettingsModelT58 readBack = FModel;
    const QStringList notes = Load(readBack, file, true);
    // A choice that could not be applied would otherwise be missing from the differences and pass
    // for a match.
    if (!notes.isEmpty())
        throw TSettingsFileFailure(notes.first());
    if (const std::optional<TValueVerdict> refused = readBack.InvalidVerdict())
        throw TSettingsFileFailure(refused->Text());
    const TSettingsT58 &read = FModel.Read().Settings;
    QStringList differing;
    for (const QString &key : readBack.ChangedKeys()) {
        // The device reports only the state of a PIN, not its digits, so a PIN from the file can
        // count as changed when nothing is wrong. It is left out when the state read agrees with
        // it.
        if (const TSettingT58 *pin = PinOfKey(key))
            if (PinStateHolds(read.*pin->ReadField, readBack.Pending().*pin->Field))
                continue;
        differing << key;
    }
    return differing;
}

void TSessionT58::TakeProgress(const TReadT58 &partial)
{
    // Only the reading and the ports' meters are updated here; entered texts and change flags wait
    // for the complete read.
    FModel.ShowReadPorts(partial);
}

void TSessionT58::TakeRead(const TReadT58 &read)
{
    FReadWarnings = FModel.ShowRead(read);
}

void TSessionT58::TakeWritten()
{
    FModel.NoteWritten();
}

const TDeviceFamily &FamilyT58()
{
    // The T58L banner is a T58Lite's (its older firmware names itself so).
    static const TDeviceFamily family{
        {{dkT58, QStringLiteral("t58"), QStringLiteral("ОРТАН Т58"), "miT58", {dtT58}},
         {dkT58Lite, QStringLiteral("t58lite"), QStringLiteral("ОРТАН Т58Lite"), "miT58Lite", {dtT58Lite, dtT58L}},
         {dkE29, QStringLiteral("e29"), QStringLiteral("ОРТАН Е29"), "miE29", {dtE29}}},
        true,
        true,
        [](int kind, const TNetworkDefaults &) -> std::unique_ptr<TFamilySession> {
            return std::make_unique<TSessionT58>(kind);
        },
    };
    return family;
}
