/*
 * Reads, checks and writes one adapter's settings for the command line, with FModel as the shared
 * state. ReadDone fills FModel, ApplyFile then puts a file's values over it, and CreateWriter
 * takes the write input from the result, so the calls must come in that order. CheckFile needs no
 * read, while Differences works on a separate model and leaves FModel as it is.
 */
#include "cli/assv030_cli.h"

#include "devices/common/ini_file.h"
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
} // namespace

std::unique_ptr<TLinkWorker> TCliFamilyAssv030::CreateReader(TSerialLink &link)
{
    return std::make_unique<TReadConfAssv30Thread>(link, *this, DeviceCount);
}

void TCliFamilyAssv030::ReadDone(const TReadAssv30 &read)
{
    FModel.SetMeterCount(DeviceCount);
    FModel.ShowRead(read);
    HandOverRead();
}

QList<TCliSection> TCliFamilyAssv030::ReadSections() const
{
    const TSettingsModelAssv30 shown(FModel.Read(), DeviceCount);
    return {{NetworkSection(), shown.NetworkValues()}, {PortSection(), shown.PortValues()}};
}

QString TCliFamilyAssv030::SectionOfKey(const QString &key) const
{
    for (const char *name : NetworkKeyNamesAssv30())
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return NetworkSection();
    if (key.compare(PortMeterKey(1), Qt::CaseInsensitive) == 0 || key.compare(PortLineKey(1), Qt::CaseInsensitive) == 0)
        return PortSection();
    // The empty answer means the key belongs to neither section; WriteDevices sorts the --set
    // values between models by it.
    return QString();
}

void TCliFamilyAssv030::CheckFile(const TIniFile &file) const
{
    // One of the two sections is enough; a file with neither is refused.
    if (!file.SectionExists(NetworkSection()) && !file.SectionExists(PortSection()))
        throw TSettingsFileFailure(QStringLiteral("В файле конфигурации не обнаружены настройки"));
    // What the model refuses whatever the adapter holds is refused before
    // the adapter is touched.
    const QString section = NetworkSection(); // the source holds it by reference
    const TNetworkSettingsFile::TSource source(file, section);
    for (const TTextSettingAssv30 &setting : TextSettingsAssv30())
        if (setting.Key)
            if (const auto refused = JudgeNetworkValueAssv30(setting, source.String(QLatin1String(setting.Key))))
                throw TSettingsFileFailure(refused->Text());
    const QString pinKey = QLatin1String(NetworkKeyName(TNetworkKeyAssv30::SimPin));
    const QString pin = source.String(pinKey);
    if (!pin.isEmpty())
        if (const auto refused = JudgePin(pinKey, pin))
            throw TSettingsFileFailure(refused->Text());
}

QStringList TCliFamilyAssv030::Apply(TSettingsModelAssv30 &model, const TIniFile &file) const
{
    // Without a network section the model's network values stay as they are, while the port
    // section is applied in either case.
    if (file.SectionExists(NetworkSection()))
        model.ApplyNetwork(TNetworkSettingsFile::TSource(file, NetworkSection()));
    model.ApplyPorts(TNetworkSettingsFile::TSource(file, PortSection()));
    return ChangedKeysOrRefuse(model);
}

QStringList TCliFamilyAssv030::ApplyFile(const TIniFile &file)
{
    return Apply(FModel, file);
}

std::unique_ptr<TLinkWorker> TCliFamilyAssv030::CreateWriter(TSerialLink &link)
{
    return std::make_unique<TWriteConfAssv30Thread>(link, *this, FModel.WriteInput());
}

QStringList TCliFamilyAssv030::Differences(const TIniFile &file)
{
    const TSettingsASSV30 &read = FModel.Read();
    // The file is laid over a model of the latest read, so a key that comes back as changed is one
    // where the adapter does not hold what the file asks for.
    TSettingsModelAssv30 readBack(read, DeviceCount);
    QStringList differing;
    for (const QString &key : Apply(readBack, file)) {
        // For the PIN the read gives a state to compare with, so SimPin is left out of the list
        // when PinStateHolds accepts that state for the PIN asked for.
        if (key == QLatin1String(NetworkKeyName(TNetworkKeyAssv30::SimPin))
            && PinStateHolds(read.SimPinState, readBack.Pending().SimPin))
            continue;
        differing << key;
    }
    return differing;
}
