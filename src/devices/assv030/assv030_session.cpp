/*
 * Ties one adapter's settings model to the serial workers and to settings files. The reader and
 * writer made here report back through TakeProgress, TakeRead and TakeWritten, which pass the
 * result on to FModel. Judge checks a file without touching the model, Load applies it to FModel,
 * and Refusal then tells whether a value was marked invalid. Differences runs the same load on a
 * scratch model built from the last read, so what the user has entered stays out of the
 * comparison.
 */
#include "devices/assv030/assv030_session.h"

#include "devices/common/port_settings_file.h"
#include "link/meter_catalogue.h"

namespace {
QString NetworkSection()
{
    return QString::fromUtf8(kNetworkSectionAssv30);
}

QString PortSection()
{
    return QLatin1String(TSettingsModelAssv30::PortSection());
}

std::optional<QString> RefusalOf(const TSettingsModelAssv30 &model)
{
    const QString invalid = model.InvalidKey();
    if (invalid.isEmpty())
        return std::nullopt;
    return QStringLiteral("%1: недопустимое значение").arg(invalid);
}
} // namespace

// The meter list holds the prompt, the catalogue and the custom entry.
TSessionAssv30::TSessionAssv30(int deviceKind) : TReportingSession(deviceKind), FModel(DeviceCount) {}

std::unique_ptr<TLinkWorker> TSessionAssv30::CreateReader(TSerialLink &link)
{
    return std::make_unique<TReadConfAssv30Thread>(link, *this, DeviceCount);
}

std::unique_ptr<TLinkWorker> TSessionAssv30::CreateWriter(TSerialLink &link)
{
    return std::make_unique<TWriteConfAssv30Thread>(link, *this, FModel.WriteInput());
}

// A partial read is enough here: the reader queries both fields before it hands over the port, and
// TakeProgress already replaces the model's read.
TDeviceIdentity TSessionAssv30::Identity() const
{
    return {FModel.Read().Mdmid, FModel.Read().Version};
}

QList<TSettingsSection> TSessionAssv30::Sections() const
{
    return {{NetworkSection(), FModel.NetworkValues()}, {PortSection(), FModel.PortValues()}};
}

QString TSessionAssv30::SectionOfKey(const QString &key) const
{
    return SectionOfKeyIn(key, NetworkSection(), NetworkKeyNamesAssv30(), PortSection(), 1);
}

QString TSessionAssv30::LoadSection() const
{
    return NetworkSection();
}

void TSessionAssv30::Judge(const TIniFile &file) const
{
    RequireSomeSection(file, {NetworkSection(), PortSection()});
    const QString section = NetworkSection(); // the source holds it by reference
    const TNetworkSettingsFile::TSource source(file, section);
    for (const TTextSettingAssv30 &setting : TextSettingsAssv30())
        if (setting.Key)
            if (const auto refused = JudgeNetworkValueAssv30(setting, source.String(QLatin1String(setting.Key))))
                throw TSettingsFileFailure(refused->Text());
    const QString pinKey = QLatin1String(NetworkKeyName(TNetworkKeyAssv30::SimPin));
    const QString pin = source.String(pinKey);
    // An empty PIN passes here because SetSim judges it later, together with the SIM switch and
    // the PIN state read.
    if (!pin.isEmpty())
        if (const auto refused = JudgePin(pinKey, pin))
            throw TSettingsFileFailure(refused->Text());
}

void TSessionAssv30::Load(TSettingsModelAssv30 &model, const TIniFile &file, bool ports)
{
    const QString network = NetworkSection();
    const QString portSection = PortSection();
    // A file that has just the port section leaves the entries and the PIN as they are.
    if (file.SectionExists(network))
        model.ApplyNetwork(TNetworkSettingsFile::TSource(file, network));
    if (ports)
        model.ApplyPorts(TNetworkSettingsFile::TSource(file, portSection));
}

QStringList TSessionAssv30::Load(const TIniFile &file, bool ports)
{
    Load(FModel, file, ports);
    return {};
}

std::optional<QString> TSessionAssv30::Refusal() const
{
    return RefusalOf(FModel);
}

QStringList TSessionAssv30::Differences(const TIniFile &file) const
{
    const TSettingsASSV30 &read = FModel.Read();
    TSettingsModelAssv30 readBack(read, DeviceCount);
    Load(readBack, file, true);
    if (const std::optional<QString> refused = RefusalOf(readBack))
        throw TSettingsFileFailure(*refused);
    QStringList differing;
    for (const QString &key : readBack.ChangedKeys()) {
        // The reader stores a PIN state and no PIN, so there is nothing to compare the file's PIN
        // with; its key is left out when PinStateHolds accepts the state read for it.
        if (key == QLatin1String(NetworkKeyName(TNetworkKeyAssv30::SimPin))
            && PinStateHolds(read.SimPinState, readBack.Pending().SimPin))
            continue;
        differing << key;
    }
    return differing;
}

void TSessionAssv30::TakeProgress(const TReadAssv30 &partial)
{
    FModel.ShowReadPort(partial);
}

void TSessionAssv30::TakeRead(const TReadAssv30 &read)
{
    // The count goes first because ShowRead builds the port values with it.
    FModel.SetMeterCount(DeviceCount);
    FModel.ShowRead(read);
}

void TSessionAssv30::TakeWritten()
{
    FModel.Written();
}

const TDeviceFamily &FamilyAssv030()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const TDeviceFamily family{
        {{dkAssv030Core, QStringLiteral("assv030"), QStringLiteral("Взлет АССВ030 Ядро"), "miAssv30",
          {dtAssv030Core}}},
        true,
        true,
        [](int kind, const TNetworkDefaults &) -> std::unique_ptr<TFamilySession> {
            return std::make_unique<TSessionAssv30>(kind);
        },
    };
    return family;
}
