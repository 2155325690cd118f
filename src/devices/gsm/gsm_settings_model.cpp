/*
 * Keeps the port choices beside what the device last reported, and derives from the two what a
 * write sends and changes. ShowRead turns a read's codes into list indexes; the user's choice or a
 * settings file then overwrites the port values. WriteInput or FirmwareWriteInput sets aside the
 * expected result, and WriteSucceeded makes it the new read, which ChangedKeys compares with from
 * then on.
 */
#include "devices/gsm/gsm_settings_model.h"

#include "devices/common/port_settings_file.h"

TPortSettings ReadPortChoiceT47(const TReadSettingsT47 &read, int meterCount)
{
    TPortSettings shown;
    // With 20 items the custom entry is index 19; a count of 0 gives -1, which IsFormatChosenT47
    // rejects.
    shown.MeterIndex = meterCount - 1;
    shown.SpeedIndex = read.SpeedCode;
    shown.BitsIndex = read.DataBitsCode;
    shown.ParityIndex = read.ParityCode;
    shown.StopIndex = read.StopBitsCode;
    return shown;
}

bool IsFormatChosenT47(const TPortSettings &shown)
{
    return shown.MeterIndex > 0 && LineCodesOfChoice(shown).IsComplete();
}

TLineCodes LineCodesOfChoice(const TPortSettings &shown)
{
    // The speed list holds the ten speeds in code order, so item indexes
    // are the codes.
    return {shown.SpeedIndex, shown.BitsIndex, shown.ParityIndex, shown.StopIndex};
}

TSettingsModelT47::TSettingsModelT47(int meterCount)
{
    FPort.MeterCount = meterCount;
}

TSettingsModelT47::TSettingsModelT47(int state, const TReadSettingsT47 &read, int meterCount)
    : TSettingsModelT47(meterCount)
{
    TReadT47 handedOver;
    handedOver.State = state;
    handedOver.Settings = read;
    ShowRead(handedOver);
}

void TSettingsModelT47::Reset()
{
    // The assignment replaces FPort whole, so the list length is saved first; a pending write is
    // dropped with the rest.
    const int meterCount = FPort.MeterCount;
    *this = TSettingsModelT47(meterCount);
}

void TSettingsModelT47::ResetPort()
{
    const int meterCount = FPort.MeterCount;
    FPort = TMeterPortValues();
    FPort.MeterCount = meterCount;
}

void TSettingsModelT47::ShowRead(const TReadT47 &read)
{
    FState = read.State;
    FRead = read.Settings;
    // For a modem not configured the port values stay as they were; otherwise the read's codes
    // replace them, which needs the meter count set beforehand.
    if (read.State != msNotConfigured)
        FPort = PortValuesOfCodes(ReadPortChoiceT47(read.Settings, FPort.MeterCount), FPort.MeterCount);
}

void TSettingsModelT47::ChooseMeter(int meterIndex)
{
    FPort = PortValuesOfEntry(meterIndex, FPort.MeterCount);
}

TWriteInputT47 TSettingsModelT47::WriteInput(int deviceKind, const TNetworkDefaults &network)
{
    TWriteInputT47 input;
    input.State = FState;
    input.Read = FRead;
    input.Chosen = Chosen();
    input.DeviceKind = deviceKind;
    input.Network = network;
    FPendingWrite = WrittenSettingsT47(input);
    return input;
}

TLineCodes TSettingsModelT47::FirmwareWriteInput()
{
    // The adapter keeps its network values; only its port changes.
    TReadSettingsT47 written = FRead;
    Chosen().StoreIn(written);
    FPendingWrite = written;
    return Chosen();
}

void TSettingsModelT47::WriteSucceeded()
{
    // Without a pending write there is nothing to confirm, so a second call leaves read and state
    // unchanged.
    if (!FPendingWrite)
        return;
    FRead = *FPendingWrite;
    FState = msDefaultNetwork;
    FPendingWrite.reset();
}

QList<TNetworkSettingsFile::TValue> TSettingsModelT47::PortValues() const
{
    return PortFileValues(1, FPort);
}

void TSettingsModelT47::ApplyPorts(const TNetworkSettingsFile::TSource &source)
{
    // sDeviceChange: any meter, the custom entry too, brings its catalogue
    // line; only the custom entry opens the four choices.
    ApplyPortKeys(
        source, 1, FPort, [this](int meterIndex) { FPort = PortValuesOfEntry(meterIndex, FPort.MeterCount); },
        [this](const TMeterPortValues &line) { FPort = line; });
}

QStringList TSettingsModelT47::ChangedKeys() const
{
    QStringList keys;
    // A modem not configured lists the port even when the chosen codes match those read.
    if (!(Chosen() == TLineCodes::Of(FRead)) || FState == msNotConfigured)
        keys << PortLineKey(1);
    if (FState != msDefaultNetwork)
        keys << QStringLiteral("Network");
    return keys;
}
