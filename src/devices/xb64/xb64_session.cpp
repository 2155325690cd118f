#include "devices/xb64/xb64_session.h"

#include "devices/common/port_settings_file.h"
#include "link/meter_catalogue.h"

namespace {
QString NetworkSection()
{
    return QString::fromUtf8(kNetworkSectionXB64);
}

QString PortSection()
{
    return QLatin1String(TSettingsModelXB64::PortSection());
}

std::optional<QString> RefusalOf(const TSettingsModelXB64 &model)
{
    const QString invalid = model.InvalidKey();
    if (invalid.isEmpty())
        return std::nullopt;
    return QStringLiteral("%1: недопустимое значение").arg(invalid);
}
} // namespace

// The meter list holds the prompt, the catalogue and the custom entry.
TSessionXB64::TSessionXB64(int deviceKind) : TReportingSession(deviceKind), FModel(DeviceCount) {}

std::unique_ptr<TLinkWorker> TSessionXB64::CreateReader(TSerialLink &link)
{
    return std::make_unique<TReadConfXB64Thread>(link, *this, CustomDeviceIndex());
}

std::unique_ptr<TLinkWorker> TSessionXB64::CreateWriter(TSerialLink &link)
{
    return std::make_unique<TWriteConfXB64Thread>(link, *this, FModel.WriteInput());
}

TDeviceIdentity TSessionXB64::Identity() const
{
    return {FModel.Read().Mdmid, FModel.Read().Version};
}

QList<TSettingsSection> TSessionXB64::Sections() const
{
    return {{NetworkSection(), FModel.NetworkValues()}, {PortSection(), FModel.PortValues()}};
}

QString TSessionXB64::SectionOfKey(const QString &key) const
{
    return SectionOfKeyIn(key, NetworkSection(), NetworkKeyNamesXB64(), PortSection(), 1);
}

QString TSessionXB64::LoadSection() const
{
    return NetworkSection();
}

// On the command line a power out of range is refused with its range,
// never limited as the window's load limits it. An empty value is left to
// the rules after the read (a --set alone starts from the device's own
// settings).
void TSessionXB64::Judge(const TIniFile &file) const
{
    RequireSomeSection(file, {NetworkSection(), PortSection()});
    const QString section = NetworkSection(); // the source holds it by reference
    const TNetworkSettingsFile::TSource source(file, section);
    const QString mode = source.String(QLatin1String(NetworkKeyNamesXB64().at(0)));
    for (const char *key : NetworkKeyNamesXB64()) {
        const QString name = QLatin1String(key);
        if (const auto refused = JudgeNetworkValueXB64(name, source.String(name), mode))
            throw TSettingsFileFailure(refused->Text());
    }
}

QStringList TSessionXB64::Load(TSettingsModelXB64 &model, const TIniFile &file, bool ports)
{
    const QString network = NetworkSection();
    const QString portSection = PortSection();
    QStringList limited;
    if (file.SectionExists(network))
        limited = model.ApplyNetwork(TNetworkSettingsFile::TSource(file, network));
    if (ports)
        model.ApplyPort(TNetworkSettingsFile::TSource(file, portSection));
    return limited;
}

QStringList TSessionXB64::Load(const TIniFile &file, bool ports)
{
    return Load(FModel, file, ports);
}

std::optional<QString> TSessionXB64::Refusal() const
{
    return RefusalOf(FModel);
}

QStringList TSessionXB64::Differences(const TIniFile &file) const
{
    TSettingsModelXB64 readBack = FModel;
    const QStringList notes = Load(readBack, file, true);
    if (!notes.isEmpty())
        throw TSettingsFileFailure(notes.first());
    if (const std::optional<QString> refused = RefusalOf(readBack))
        throw TSettingsFileFailure(*refused);
    QStringList differing = readBack.ChangedKeys();
    // The modem keeps a port's line, not the meter chosen for it: a
    // catalogue meter written reads back as its line set by hand.
    const TMeterPortValues &port = readBack.Port();
    const TSettingsXB64 &read = FModel.Read();
    if (IsLineUnchanged(port, {read.Speed, read.DataBits, read.StopBits, read.Parity}, port.MeterIndex))
        differing.removeAll(PortLineKey(1));
    return differing;
}

void TSessionXB64::TakeProgress(const TReadXB64 &partial)
{
    FModel.ShowPortRead(partial);
}

void TSessionXB64::TakeRead(const TReadXB64 &read)
{
    FModel.ShowRead(read);
}

void TSessionXB64::TakeWritten()
{
    FModel.Written();
}

void TSessionXB64::TakeLinkLost()
{
    FModel.LinkLost();
}

const TDeviceFamily &FamilyXB64()
{
    static const TDeviceFamily family{
        {{dkXB64, QStringLiteral("xb64"), QStringLiteral("ОРТАН ХВ64"), "miXB64", {dtXB64}}},
        true,
        true,
        [](int kind, const TNetworkDefaults &) -> std::unique_ptr<TFamilySession> {
            return std::make_unique<TSessionXB64>(kind);
        },
    };
    return family;
}
