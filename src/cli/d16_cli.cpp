/*
 * Connects the switch's reader and writer threads to the command line. Ports arriving from a read
 * are kept in FStored, and each TPortsModelD16 is built from that copy. ApplyFile() edits the
 * cached model in FModel and CreateWriter() sends that model's choices, so a file has to be
 * applied before the writer is created. CheckFile() and Differences() run the same Apply() on
 * temporary models and leave the cached one alone.
 */
#include "cli/d16_cli.h"

#include "devices/common/ini_file.h"
#include "link/meter_catalogue.h"

namespace {
QString Section()
{
    return QLatin1String(TPortsModelD16::Section());
}
} // namespace

std::unique_ptr<TLinkWorker> TCliFamilyD16::CreateReader(TSerialLink &link)
{
    // What the frame's meter lists hold: the prompt, the catalogue, the
    // custom entry last; the reader shows every port on the custom entry.
    return std::make_unique<TReadConfD16Thread>(link, *this, CustomDeviceIndex());
}

void TCliFamilyD16::ReadDone(const TReadD16 &read)
{
    FStored = read.Ports;
    // Dropping the cached model makes the next Model() call start from the new ports; otherwise a
    // later write would carry choices made over the previous read.
    FModel.reset();
    HandOverRead();
}

TPortsModelD16 &TCliFamilyD16::Model()
{
    if (!FModel)
        FModel.emplace(FStored, DeviceCount);
    return *FModel;
}

QList<TCliSection> TCliFamilyD16::ReadSections() const
{
    return {{Section(), TPortsModelD16(FStored, DeviceCount).Values()}};
}

QString TCliFamilyD16::SectionOfKey(const QString &key) const
{
    for (int port = 1; port <= 4; ++port)
        if (key.compare(TPortsModelD16::Key(port), Qt::CaseInsensitive) == 0)
            return Section();
    return QString();
}

QStringList TCliFamilyD16::Apply(TPortsModelD16 &model, const TIniFile &file)
{
    if (!file.SectionExists(Section()))
        throw TSettingsFileFailure(QStringLiteral("В файле конфигурации не обнаружены настройки"));
    model.Apply(TNetworkSettingsFile::TSource(file, Section()));
    return model.ChangedKeys();
}

// Every line is judged by the lists alone, whatever the switch holds.
void TCliFamilyD16::CheckFile(const TIniFile &file) const
{
    TPortsModelD16 any({}, DeviceCount);
    Apply(any, file);
}

QStringList TCliFamilyD16::ApplyFile(const TIniFile &file)
{
    return Apply(Model(), file);
}

std::unique_ptr<TLinkWorker> TCliFamilyD16::CreateWriter(TSerialLink &link)
{
    return std::make_unique<TWriteConfD16Thread>(link, *this, Model().Choices());
}

QStringList TCliFamilyD16::Differences(const TIniFile &file)
{
    // Built from the ports as last read, so the changed keys are those where the file and the
    // switch disagree.
    TPortsModelD16 readBack(FStored, DeviceCount);
    return Apply(readBack, file);
}
