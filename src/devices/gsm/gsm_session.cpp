#include "devices/gsm/gsm_session.h"

#include "devices/common/port_settings_file.h"
#include "devices/gsm/async_assv_30_fw.h"
#include "link/meter_catalogue.h"

namespace {
QString PortSection()
{
    return QLatin1String(TSettingsModelT47::PortSection());
}

// The modem takes a format only as one of its six character formats.
std::optional<QString> ModemFormatRefusal(const TLineCodes &line)
{
    if (line.Bits >= 0 && line.Stop >= 0 && line.Parity >= 0
        && !FittingFormat(ModemFormats(), line.Bits, line.Stop, line.Parity))
        return QStringLiteral("%1: у модема нет такого формата символа").arg(PortLineKey(1));
    return std::nullopt;
}
} // namespace

// The meter list holds the prompt, the catalogue and the custom entry.
TSessionGsm::TSessionGsm(int deviceKind, const TNetworkDefaults &network)
    : TReportingSession(deviceKind), FNetwork(network), FModel(DeviceCount)
{
}

std::unique_ptr<TLinkWorker> TSessionGsm::CreateReader(TSerialLink &link)
{
    FIdentity = {};
    if (IsFirmware())
        return std::make_unique<TReadConfAssv30FwThread>(link, *this);
    FModel.StartModemRead();
    return std::make_unique<TReadConfT47Thread>(link, *this, DeviceKind(), FNetwork);
}

std::unique_ptr<TLinkWorker> TSessionGsm::CreateWriter(TSerialLink &link)
{
    FModel.SetMeterCount(DeviceCount);
    if (IsFirmware())
        return std::make_unique<TWriteConfAssv30FwThread>(link, *this, FModel.FirmwareWriteInput());
    return std::make_unique<TWriteConfT47Thread>(link, *this, FModel.WriteInput(DeviceKind(), FNetwork));
}

std::unique_ptr<TLinkWorker> TSessionGsm::CreateSignalTest(TSerialLink &link)
{
    if (IsFirmware())
        return std::make_unique<TTestSignalAssv30FwThread>(link, *this);
    return std::make_unique<TTestSignalT47Thread>(link, *this, FModel.Chosen());
}

// A modem not configured is restarted for its reconfiguration.
bool TSessionGsm::WriterWaitsForRestart() const
{
    return !IsFirmware() && FModel.State() == msNotConfigured;
}

QList<TSettingsSection> TSessionGsm::Sections() const
{
    return {{PortSection(), FModel.PortValues()}};
}

QString TSessionGsm::SectionOfKey(const QString &key) const
{
    return SectionOfKeyIn(key, QString(), {}, PortSection(), 1);
}

QString TSessionGsm::LoadSection() const
{
    return PortSection();
}

// The window's load shows any format the lists offer (a write refuses one
// the modem lacks); the command line refuses it at once.
void TSessionGsm::Load(TSettingsModelT47 &model, const TIniFile &file, bool judged) const
{
    const QString section = PortSection(); // the source holds it by reference
    model.ApplyPorts(TNetworkSettingsFile::TSource(file, section));
    if (!judged || IsFirmware())
        return;
    if (const std::optional<QString> refused = ModemFormatRefusal(model.Chosen()))
        throw TSettingsFileFailure(*refused);
}

// The custom entry takes any format offered; the modem only six.
void TSessionGsm::Judge(const TIniFile &file) const
{
    RequireSomeSection(file, {PortSection()});
    TSettingsModelT47 any(msDefaultNetwork, EmptyReadSettingsT47, DeviceCount);
    Load(any, file, true);
}

QStringList TSessionGsm::Load(const TIniFile &file, bool ports)
{
    Q_UNUSED(ports) // the device's settings are its port's
    FModel.SetMeterCount(DeviceCount);
    Load(FModel, file, false);
    return {};
}

std::optional<QString> TSessionGsm::Refusal() const
{
    if (!IsFirmware())
        if (std::optional<QString> refused = ModemFormatRefusal(FModel.Chosen()))
            return refused;
    if (FModel.CanWrite())
        return std::nullopt;
    return QStringLiteral("%1: не выбраны прибор учета и формат порта").arg(PortMeterKey(1));
}

QStringList TSessionGsm::Differences(const TIniFile &file) const
{
    TSettingsModelT47 readBack(FModel.State(), FModel.Read(), DeviceCount);
    Load(readBack, file, true);
    return readBack.ChangedKeys();
}

void TSessionGsm::SignalMeasured(const TTestSignalData &signal)
{
    if (FView)
        FView->SignalMeasured(signal);
}

void TSessionGsm::Notice(const QString &text)
{
    if (FView)
        FView->Notice(text);
    else
        Tell(text);
}

void TSessionGsm::TakeProgress(const TReadT47 &partial)
{
    FIdentity = {partial.Serial, partial.Firmware};
}

void TSessionGsm::TakeRead(const TReadT47 &read)
{
    FIdentity = {read.Serial, read.Firmware};
    FModel.SetMeterCount(DeviceCount);
    FModel.ShowRead(read);
}

void TSessionGsm::TakeWritten()
{
    FModel.WriteSucceeded();
}

const TDeviceFamily &FamilyGsm()
{
    // The Enfora's AT interpreter banner is shared by the T47, which only
    // its IMEI tells apart, so the banner names the Enfora. The modems' read
    // finds the modem by its format search, not by a banner.
    static const TDeviceFamily family{
        {{dkT47, QStringLiteral("t47"), QStringLiteral("ОРТАН T47"), "miT47", {}},
         {dkEnfora1318, QStringLiteral("enfora"), QStringLiteral("Enfora1318"), "miEnfora", {dtAtInterpreter}},
         {dkAssv030Firmware, QStringLiteral("assv030fw"), QStringLiteral("Взлет АССВ030 Прошивка"),
          "miAssv030Firmware", {dtAssv030Firmware}}},
        true,
        false,
        [](int kind, const TNetworkDefaults &network) -> std::unique_ptr<TFamilySession> {
            return std::make_unique<TSessionGsm>(kind, network);
        },
    };
    return family;
}
