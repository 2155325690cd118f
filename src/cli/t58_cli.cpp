/*
 * Drives the reader and writer threads of the T58 family from the command line and applies
 * settings files through TSettingsModelT58. A read lands in FRead, in part through ReadProgress()
 * and then complete through ReadDone(), which also discards the cached model. ApplyFile() edits
 * the model that Model() builds on demand, and CreateWriter() takes its input from the same model.
 * CheckFile() judges a file without FRead, while Differences() applies it to a separate model over
 * the latest read.
 */
#include "cli/t58_cli.h"

#include "devices/common/ini_file.h"
#include "devices/common/port_settings_file.h"
#include "link/meter_catalogue.h"

namespace {
bool IsPinKey(const QString &key)
{
    return key == QLatin1String(NetworkKeyName(TNetworkKeyT58::SmsPin))
        || key == QLatin1String(NetworkKeyName(TNetworkKeyT58::SimPin));
}
} // namespace

std::unique_ptr<TLinkWorker> TCliFamilyT58::CreateReader(TSerialLink &link)
{
    // The frame's meter lists hold the prompt, the catalogue and the custom
    // entry.
    return std::make_unique<TReadConfT58newThread>(link, *this, FDeviceKind, DeviceCount);
}

void TCliFamilyT58::ReadDone(const TReadT58 &read)
{
    FRead = read;
    // The cached model was built over the earlier read, so it has to go before anyone asks Model()
    // for the new one.
    FModel.reset();
    HandOverRead();
}

TSettingsModelT58 &TCliFamilyT58::Model()
{
    if (!FModel)
        FModel.emplace(FDeviceKind, FRead, DeviceCount);
    return *FModel;
}

QList<TCliSection> TCliFamilyT58::ReadSections() const
{
    const TSettingsModelT58 shown(FDeviceKind, FRead, DeviceCount);
    return {{QString::fromUtf8(kNetworkSectionT58), shown.NetworkValues()},
            {QLatin1String(TSettingsModelT58::PortSection()), shown.PortValues()}};
}

QString TCliFamilyT58::SectionOfKey(const QString &key) const
{
    for (const char *name : NetworkKeyNamesT58())
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(kNetworkSectionT58);
    for (int port : {1, 2})
        if (key.compare(PortLineKey(port), Qt::CaseInsensitive) == 0
            || key.compare(PortMeterKey(port), Qt::CaseInsensitive) == 0)
            return QLatin1String(TSettingsModelT58::PortSection());
    return QString();
}

void TCliFamilyT58::CheckFile(const TIniFile &file) const
{
    // Kept in a named variable because the source below holds the section name by reference.
    const QString section = QString::fromUtf8(kNetworkSectionT58);
    // Either section alone is enough; a file is refused here only when it has neither.
    if (!file.SectionExists(section) && !file.SectionExists(QLatin1String(TSettingsModelT58::PortSection())))
        throw TSettingsFileFailure(QStringLiteral("В файле конфигурации не обнаружены настройки"));
    // What the model would refuse whatever the device holds is refused
    // before the device is touched.
    const TNetworkSettingsFile::TSource source(file, section);
    // The index is cast straight to a key, so the values of TNetworkKeyT58 must run from 0 without
    // gaps up to the count.
    for (int i = 0; i < kNetworkKeyCountT58; ++i) {
        const auto key = TNetworkKeyT58(i);
        const QString text = source.String(QLatin1String(NetworkKeyName(key)));
        if (const auto refused = JudgeNetworkValueT58(FDeviceKind, key, text))
            throw TSettingsFileFailure(refused->Text());
    }
}

QStringList TCliFamilyT58::Apply(TSettingsModelT58 &model, const TIniFile &file) const
{
    const QString network = QString::fromUtf8(kNetworkSectionT58);
    const QString ports = QLatin1String(TSettingsModelT58::PortSection());
    // A file may carry ports alone, so the network section is applied only when present. Its first
    // refusal ends the call before the ports are applied.
    if (file.SectionExists(network)) {
        const QStringList refused = model.ApplyNetwork(TNetworkSettingsFile::TSource(file, network));
        if (!refused.isEmpty())
            throw TSettingsFileFailure(refused.first());
    }
    model.ApplyPorts(TNetworkSettingsFile::TSource(file, ports));
    return ChangedKeysOrRefuse(model);
}

QStringList TCliFamilyT58::ApplyFile(const TIniFile &file)
{
    return Apply(Model(), file);
}

std::unique_ptr<TLinkWorker> TCliFamilyT58::CreateWriter(TSerialLink &link)
{
    return std::make_unique<TWriteConfT58newThread>(link, *this, Model().WriteInput());
}

QStringList TCliFamilyT58::Differences(const TIniFile &file)
{
    TSettingsModelT58 readBack(FDeviceKind, FRead, DeviceCount);
    QStringList differing;
    for (const QString &key : Apply(readBack, file)) {
        const bool sms = key == QLatin1String(NetworkKeyName(TNetworkKeyT58::SmsPin));
        // For a PIN the read supplies a state to compare with, so a changed PIN key is dropped
        // when PinStateHolds() accepts that state for the pending PIN. If Apply() reports the SMS
        // PIN and a port key, and the PIN's state holds, only the port key is returned.
        if (IsPinKey(key)) {
            const QString pending = sms ? readBack.Pending().SmsPin : readBack.Pending().SimPin;
            if (PinStateHolds(sms ? FRead.Settings.SmsPinState : FRead.Settings.SimPinState, pending))
                continue;
        }
        differing << key;
    }
    return differing;
}
