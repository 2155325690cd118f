#include "cli/xb64_cli.h"

#include "devices/common/ini_file.h"
#include "devices/common/port_settings_file.h"
#include "link/meter_catalogue.h"
#include "link/setting_rules.h"

namespace {
QString NetworkSection()
{
    return QString::fromUtf8(kNetworkSectionXB64);
}

QString PortSection()
{
    return QLatin1String(TSettingsModelXB64::PortSection());
}

// The meter list the frame holds: the prompt, the catalogue, the custom
// entry last.
TSettingsModelXB64 ModelOf(const TReadXB64 &read)
{
    TSettingsModelXB64 model(DeviceCount);
    model.ShowRead(read);
    return model;
}
} // namespace

std::unique_ptr<TLinkWorker> TCliFamilyXB64::CreateReader(TSerialLink &link)
{
    return std::make_unique<TReadConfXB64Thread>(link, *this, CustomDeviceIndex());
}

void TCliFamilyXB64::ReadDone(const TReadXB64 &read)
{
    FRead = read;
    FModel.reset();
    HandOverRead();
}

TSettingsModelXB64 &TCliFamilyXB64::Model()
{
    if (!FModel)
        FModel.emplace(ModelOf(FRead));
    return *FModel;
}

QList<TCliSection> TCliFamilyXB64::ReadSections() const
{
    const TSettingsModelXB64 shown = ModelOf(FRead);
    return {{NetworkSection(), shown.NetworkValues()}, {PortSection(), shown.PortValues()}};
}

QString TCliFamilyXB64::SectionOfKey(const QString &key) const
{
    for (const char *name : NetworkKeyNamesXB64())
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return NetworkSection();
    if (key.compare(PortLineKey(1), Qt::CaseInsensitive) == 0 || key.compare(PortMeterKey(1), Qt::CaseInsensitive) == 0)
        return PortSection();
    return QString();
}

// What the model refuses whatever the device holds is refused before the
// device is touched: on the command line a power out of range is refused
// with its range, never limited as the window's load limits it. An empty
// value is left to the rules after the read (a --set alone starts from the
// device's own settings).
void TCliFamilyXB64::CheckFile(const TIniFile &file) const
{
    if (!file.SectionExists(NetworkSection()) && !file.SectionExists(PortSection()))
        throw TSettingsFileFailure(QStringLiteral("В файле конфигурации не обнаружены настройки"));
    const QString section = NetworkSection(); // the source holds it by reference
    const TNetworkSettingsFile::TSource source(file, section);
    const QString mode = source.String(QLatin1String(NetworkKeyNamesXB64().at(0)));
    for (const char *key : NetworkKeyNamesXB64()) {
        const QString name = QLatin1String(key);
        if (const auto refused = JudgeNetworkValueXB64(name, source.String(name), mode))
            throw TSettingsFileFailure(refused->Text());
    }
}

QStringList TCliFamilyXB64::Apply(TSettingsModelXB64 &model, const TIniFile &file)
{
    if (file.SectionExists(NetworkSection()))
        model.ApplyNetwork(TNetworkSettingsFile::TSource(file, NetworkSection()));
    model.ApplyPort(TNetworkSettingsFile::TSource(file, PortSection()));
    return ChangedKeysOrRefuse(model);
}

QStringList TCliFamilyXB64::ApplyFile(const TIniFile &file)
{
    return Apply(Model(), file);
}

std::unique_ptr<TLinkWorker> TCliFamilyXB64::CreateWriter(TSerialLink &link)
{
    return std::make_unique<TWriteConfXB64Thread>(link, *this, Model().WriteInput());
}

QStringList TCliFamilyXB64::Differences(const TIniFile &file)
{
    TSettingsModelXB64 readBack = ModelOf(FRead);
    QStringList differing = Apply(readBack, file);
    // The modem keeps a port's line, not the meter chosen for it: a
    // catalogue meter written reads back as its line set by hand.
    const TMeterPortValues &port = readBack.Port();
    const TSettingsXB64 &read = FRead.Settings;
    if (IsLineUnchanged(port, {read.Speed, read.DataBits, read.StopBits, read.Parity}, port.MeterIndex))
        differing.removeAll(PortLineKey(1));
    return differing;
}
