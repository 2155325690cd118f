#include "devices/d16/d16_session.h"

#include "link/meter_catalogue.h"

namespace {
QString Section()
{
    return QLatin1String(TPortsModelD16::Section());
}
} // namespace

// The meter lists hold the prompt, the catalogue and the custom entry.
TSessionD16::TSessionD16(int deviceKind) : TReportingSession(deviceKind), FPorts(DeviceCount) {}

// The reader shows every port on the custom entry.
std::unique_ptr<TLinkWorker> TSessionD16::CreateReader(TSerialLink &link)
{
    return std::make_unique<TReadConfD16Thread>(link, *this, CustomDeviceIndex());
}

std::unique_ptr<TLinkWorker> TSessionD16::CreateWriter(TSerialLink &link)
{
    FPorts.SetMeterCount(DeviceCount);
    return std::make_unique<TWriteConfD16Thread>(link, *this, FPorts.Choices());
}

QList<TSettingsSection> TSessionD16::Sections() const
{
    return {{Section(), FPorts.Values()}};
}

QString TSessionD16::SectionOfKey(const QString &key) const
{
    for (int port = 1; port <= 4; ++port)
        if (key.compare(TPortsModelD16::Key(port), Qt::CaseInsensitive) == 0)
            return Section();
    return QString();
}

QString TSessionD16::LoadSection() const
{
    return Section();
}

void TSessionD16::Load(TPortsModelD16 &model, const TIniFile &file)
{
    RequireSomeSection(file, {Section()});
    const QString section = Section(); // the source holds it by reference
    model.Apply(TNetworkSettingsFile::TSource(file, section));
}

// Every line is judged by the lists alone, whatever the switch holds.
void TSessionD16::Judge(const TIniFile &file) const
{
    TPortsModelD16 any({}, DeviceCount);
    Load(any, file);
}

QStringList TSessionD16::Load(const TIniFile &file, bool ports)
{
    Q_UNUSED(ports) // the switch's settings are its ports
    Load(FPorts, file);
    return {};
}

QStringList TSessionD16::Differences(const TIniFile &file) const
{
    TPortsModelD16 readBack(FPorts.StoredPorts(), DeviceCount);
    Load(readBack, file);
    return readBack.ChangedKeys();
}

// Stored, not shown: a read that fails later leaves the frame reset.
// A refused write keeps the marks for another try.
void TSessionD16::TakeProgress(const TReadD16 &partial)
{
    FPorts.StoreRead(partial.Ports);
}

void TSessionD16::TakeRead(const TReadD16 &read)
{
    FPorts.ShowRead(read.Ports);
}

void TSessionD16::TakeWritten()
{
    FPorts.WriteSucceeded();
}

const TDeviceFamily &FamilyD16()
{
    static const TDeviceFamily family{
        {{dkD16, QStringLiteral("d16"), QStringLiteral("ОРТАН Д14/Д16"), "miD16", {}}},
        false,
        false,
        [](int kind, const TNetworkDefaults &) -> std::unique_ptr<TFamilySession> {
            return std::make_unique<TSessionD16>(kind);
        },
    };
    return family;
}
