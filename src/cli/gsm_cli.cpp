/*
 * Runs the GSM device workers for the command line and turns what they read into settings models.
 * The device kind, fixed at construction, picks between two reader and writer pairs and decides
 * whether the modem's format check applies. ReadDone() stores the read, Shown() builds a new model
 * from it, and ApplyFile() keeps the edited model in FModel for CreateWriter(). CheckFile() and
 * Differences() apply the file to temporary models, so they do not disturb a pending write.
 */
#include "cli/gsm_cli.h"

#include "cli/cli_display.h"
#include "devices/gsm/async_assv_30_fw.h"
#include "devices/common/ini_file.h"
#include "devices/common/port_settings_file.h"
#include "link/meter_catalogue.h"

namespace {
QString PortSection()
{
    return QLatin1String(TSettingsModelT47::PortSection());
}

// The modem takes a format only as one of its six character formats.
void RequireModemFormat(const TLineCodes &line)
{
    // The format is checked only when all three parts are known; a negative part means there is no
    // complete format to look up yet.
    if (line.Bits >= 0 && line.Stop >= 0 && line.Parity >= 0
        && !FittingFormat(ModemFormats(), line.Bits, line.Stop, line.Parity))
        throw TSettingsFileFailure(
            QStringLiteral("%1: у модема нет такого формата символа").arg(PortLineKey(1)));
}
} // namespace

TCliFamilyGsm::TCliFamilyGsm(int deviceKind) : FDeviceKind(deviceKind), FNetwork(SystemNetworkDefaults()) {}

std::unique_ptr<TLinkWorker> TCliFamilyGsm::CreateReader(TSerialLink &link)
{
    if (IsFirmware())
        return std::make_unique<TReadConfAssv30FwThread>(link, *this);
    return std::make_unique<TReadConfT47Thread>(link, *this, FDeviceKind, FNetwork);
}

QString TCliFamilyGsm::SerialNumber() const
{
    // The firmware's text is the serial number, then ", ПО: " and the version.
    return FSerialText.section(QStringLiteral(", ПО: "), 0, 0);
}

QString TCliFamilyGsm::Firmware() const
{
    // From "123, ПО: 4.5" this gives "4.5" and SerialNumber() gives "123". A text without the
    // separator counts wholly as the serial number and leaves the firmware empty.
    return FSerialText.section(QStringLiteral(", ПО: "), 1);
}

void TCliFamilyGsm::ReadDone(const TReadT47 &read)
{
    FRead = read;
    // ReadProgress() sets this text too, so the serial number and firmware can be known before the
    // read is complete.
    FSerialText = read.SerialText;
    HandOverRead();
}

void TCliFamilyGsm::Notice(const QString &text)
{
    PrintError(text + QLatin1Char('\n'));
}

TSettingsModelT47 TCliFamilyGsm::Shown() const
{
    // The frame's meter list: the prompt, the catalogue, the custom entry.
    return TSettingsModelT47(FRead.State, FRead.Settings, DeviceCount);
}

QList<TCliSection> TCliFamilyGsm::ReadSections() const
{
    return {{PortSection(), Shown().PortValues()}};
}

QString TCliFamilyGsm::SectionOfKey(const QString &key) const
{
    if (key.compare(PortMeterKey(1), Qt::CaseInsensitive) == 0 || key.compare(PortLineKey(1), Qt::CaseInsensitive) == 0)
        return PortSection();
    return QString();
}

void TCliFamilyGsm::CheckFile(const TIniFile &file) const
{
    if (!file.SectionExists(PortSection()))
        throw TSettingsFileFailure(QStringLiteral("В файле конфигурации не обнаружены настройки"));
    // The custom entry takes any format offered; the modem only six.
    TSettingsModelT47 any(msDefaultNetwork, EmptyReadSettingsT47, DeviceCount);
    Apply(any, file);
}

void TCliFamilyGsm::Apply(TSettingsModelT47 &model, const TIniFile &file) const
{
    // The format is judged after the file is applied, on the line the model ended up with, not on
    // the file's text.
    model.ApplyPorts(TNetworkSettingsFile::TSource(file, PortSection()));
    if (!IsFirmware())
        RequireModemFormat(model.Chosen());
}

QStringList TCliFamilyGsm::ApplyFile(const TIniFile &file)
{
    // Each call starts again from the read, so choices from a file applied earlier do not carry
    // over into this one.
    FModel.emplace(Shown());
    Apply(*FModel, file);
    if (!FModel->CanWrite())
        throw TSettingsFileFailure(
            QStringLiteral("%1: не выбраны прибор учета и формат порта").arg(PortMeterKey(1)));
    return FModel->ChangedKeys();
}

std::unique_ptr<TLinkWorker> TCliFamilyGsm::CreateWriter(TSerialLink &link)
{
    // With no file applied, the write input comes from the settings as read.
    if (!FModel)
        FModel.emplace(Shown());
    if (IsFirmware())
        return std::make_unique<TWriteConfAssv30FwThread>(link, *this, FModel->FirmwareWriteInput());
    return std::make_unique<TWriteConfT47Thread>(link, *this, FModel->WriteInput(FDeviceKind, FNetwork));
}

QStringList TCliFamilyGsm::Differences(const TIniFile &file)
{
    TSettingsModelT47 readBack = Shown();
    Apply(readBack, file);
    return readBack.ChangedKeys();
}
