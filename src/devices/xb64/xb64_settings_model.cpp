/*
 * Holds what was read from the modem, what is entered now, and the flags that follow from
 * comparing the two. A read replaces the first and sets the entries from it; each edit or loaded
 * file value goes through a setter that stores the entry and evaluates it again. An evaluation
 * updates the change flag, the caption mark, the error flag where the setting has one, and the
 * pending value for the writer. FLastSent is a snapshot of the entries, taken after a read, a
 * write or a reset, against which unwritten changes are told.
 */
#include "devices/xb64/xb64_settings_model.h"

#include "devices/common/port_settings_file.h"

namespace {
// The values are positions in NetworkKeyNamesXB64() and have to follow its order.
enum TKey { kMode, kChannel, kPower, kAccessKey };

QString Name(TKey key)
{
    return QLatin1String(NetworkKeyNamesXB64().at(key));
}

// A verdict on a setting: its change flag, its caption's mark and what the
// writer is to send.
template <typename T>
void Record(const TVerdictXB64<T> &verdict, bool &changed, bool &marked, T &pending)
{
    // An entry set back to the value read clears both flags, and its pending value becomes empty
    // again.
    changed = marked = verdict.Changed;
    pending = verdict.Pending;
}
} // namespace

TSettingsModelXB64::TSettingsModelXB64(int meterCount) : FMeterCount(meterCount)
{
    // Reset() leaves the port alone, so ResetPort() follows; it takes the snapshot again with the
    // port in its starting state.
    Reset();
    ResetPort();
}

TPortLine TSettingsModelXB64::ReadLine() const
{
    const TSettingsXB64 &read = FRead.Settings;
    return {read.Speed, read.DataBits, read.StopBits, read.Parity};
}

QString TSettingsModelXB64::ModeText() const
{
    // With no mode chosen (-1) value() yields an empty text, which ModeVerdict takes as no
    // selection.
    return ModesXB64().value(FMode);
}

QStringList TSettingsModelXB64::Channels() const
{
    return FChannelsShown ? ChannelListXB64(RouterChosen()) : QStringList();
}

bool TSettingsModelXB64::LineComplete() const
{
    return FPort.SpeedIndex >= 0 && FPort.BitsIndex >= 0 && FPort.ParityIndex >= 0 && FPort.StopIndex >= 0;
}

TSettingsModelXB64::TEntered TSettingsModelXB64::Entered() const
{
    return {FMode, FChannel, FPower, FKey, FPort};
}

// ---- reads, writes and resets ---------------------------------------------

void TSettingsModelXB64::ShowPortRead(const TReadXB64 &partial)
{
    // FRead is replaced first because ReadLine() takes the line from it. The change flags and
    // marks stay as they are until the whole record arrives.
    FRead = partial;
    FPort = PortValuesOfLine(ReadLine(), partial.Settings.MeterIndex, FMeterCount);
}

void TSettingsModelXB64::ShowRead(const TReadXB64 &read)
{
    FRead = read;
    FPending = EmptySettingsXB64;
    // The flags are cleared before ShowReadValues(), which may raise some again: a read power of
    // 20 shows as 14 and stays flagged with 14 pending.
    FChanges = FMarks = TChangeSetXB64{};
    FErrors = TErrorSetXB64{};
    ShowReadValues();
    FPort = PortValuesOfLine(ReadLine(), read.Settings.MeterIndex, FMeterCount);
    FSettingsOn = true;
    // Taken last, so that such a limited power does not count as an unwritten change of the user.
    FLastSent = Entered();
}

// The values read as the controls show them; the power and the key are
// evaluated, since a power beyond the field's range shows limited and so
// counts as changed.
void TSettingsModelXB64::ShowReadValues()
{
    const TSettingsXB64 &read = FRead.Settings;
    // The mode comes before the channel, whose item depends on the mode's list: channel 20 is item
    // 19 for ROUTER but item 4 for RS485.
    FMode = int(ModesXB64().indexOf(read.Mode));
    FChannelsShown = true;
    FChannel = ItemOfChannelXB64(RouterChosen(), read.Channel);
    FPower = ClampPowerXB64(read.Power);
    EvaluatePower();
    FKey = read.NetKey;
    EvaluateKey();
}

void TSettingsModelXB64::Written()
{
    ClearMarks();
    // The entries just written become the snapshot, so HasUnwrittenChanges() stays false until one
    // of them differs.
    FLastSent = Entered();
}

void TSettingsModelXB64::Reset()
{
    FRead = TReadXB64{};
    FPending = EmptySettingsXB64;
    FChanges = FMarks = TChangeSetXB64{};
    FErrors = TErrorSetXB64{};
    FMode = -1;
    FChannelsShown = false;
    FChannel = -1;
    FPower = 0;
    FKey.clear();
    FLastSent = Entered();
}

void TSettingsModelXB64::ResetPort()
{
    FPort = TMeterPortValues{};
    // The fresh record has lost the size of the meter list, so it is set again.
    FPort.MeterCount = FMeterCount;
    FLastSent = Entered();
}

// The port choice and its flag are left as they are.
void TSettingsModelXB64::Restore()
{
    // This has to run before the flags are cleared, since it evaluates the power and the key. A
    // read power of 20 thus ends up shown as 14, unmarked and with nothing pending.
    ShowReadValues();
    FChanges.Mode = FChanges.Channel = FChanges.Power = FChanges.Key = false;
    FMarks.Mode = FMarks.Channel = FMarks.Power = FMarks.Key = false;
    FErrors = TErrorSetXB64{};
    FPending.Mode.clear();
    FPending.Channel = -1;
    FPending.Power = 0;
    FPending.NetKey.clear();
}

// ---- edits -----------------------------------------------------------------

void TSettingsModelXB64::SetMode(int item)
{
    FMode = item;
    EvaluateMode();
}

void TSettingsModelXB64::SetChannel(int item)
{
    FChannel = item;
    EvaluateChannel();
}

void TSettingsModelXB64::SetPower(int power)
{
    FPower = power;
    EvaluatePower();
}

void TSettingsModelXB64::SetKey(const QString &key)
{
    FKey = key;
    EvaluateKey();
}

// The channel list always follows the mode chosen, so that a channel loaded
// from a file before any read is found in the right list; the marks need a
// read to compare with.
void TSettingsModelXB64::EvaluateMode()
{
    FChannelsShown = true;
    // Setting a mode drops the channel, even if the mode is the same. After a read of channel 20
    // the channel is then changed and invalid, and writing stays barred until one is chosen.
    FChannel = -1; // the list is built anew for the mode
    if (FRead.Settings.Mode.isEmpty())
        return;
    const auto verdict = ModeVerdict(ModeText(), FRead.Settings.Mode);
    Record(verdict, FChanges.Mode, FMarks.Mode, FPending.Mode);
    FErrors.Mode = verdict.Invalid;
    EvaluateChannel();
}

void TSettingsModelXB64::EvaluateChannel()
{
    const auto verdict = ChannelVerdict(RouterChosen(), FChannel, FRead.Settings.Channel);
    Record(verdict, FChanges.Channel, FMarks.Channel, FPending.Channel);
    FErrors.Channel = verdict.Invalid;
}

void TSettingsModelXB64::EvaluatePower()
{
    // The power has no error flag: PowerVerdict never reports it invalid.
    Record(PowerVerdict(FPower, FRead.Settings.Power), FChanges.Power, FMarks.Power, FPending.Power);
}

void TSettingsModelXB64::EvaluateKey()
{
    const auto verdict = KeyVerdict(FKey, FRead.Settings.NetKey);
    Record(verdict, FChanges.Key, FMarks.Key, FPending.NetKey);
    FErrors.Key = verdict.Invalid;
}

void TSettingsModelXB64::ChooseMeter(int meterIndex)
{
    // The last item is the custom entry. It brings back the line read and so counts as unchanged;
    // any other item counts as changed, even if its line equals the one read. The prompt does too,
    // but CanWrite() bars it.
    const bool custom = meterIndex == FMeterCount - 1;
    FPort = custom ? PortValuesOfLine(ReadLine(), meterIndex, FMeterCount)
                   : PortValuesOfEntry(meterIndex, FMeterCount);
    EvaluatePort(!custom);
}

void TSettingsModelXB64::ChooseLine(const TMeterPortValues &line)
{
    FPort = line;
    EvaluatePort(!IsLineUnchanged(line, ReadLine(), FRead.Settings.MeterIndex));
}

void TSettingsModelXB64::EvaluatePort(bool changed)
{
    FChanges.Port = FMarks.Port = changed;
}

// ---- what the view and the writer ask ---------------------------------------

bool TSettingsModelXB64::IsChanged(TSetting setting) const
{
    // Answers from the marks, which are kept apart from the change flags the writer receives.
    switch (setting) {
    case TSetting::Mode: return FMarks.Mode;
    case TSetting::Channel: return FMarks.Channel;
    case TSetting::Power: return FMarks.Power;
    case TSetting::Key: return FMarks.Key;
    case TSetting::Port: return FMarks.Port;
    }
    return false;
}

bool TSettingsModelXB64::IsInvalid(TSetting setting) const
{
    switch (setting) {
    case TSetting::Mode: return FErrors.Mode;
    case TSetting::Channel: return FErrors.Channel;
    case TSetting::Key: return FErrors.Key;
    // An unfinished port line has no error flag; CanWrite() and InvalidKey() catch it.
    case TSetting::Power:
    case TSetting::Port: return false;
    }
    return false;
}

bool TSettingsModelXB64::CanWrite() const
{
    return CanWriteXB64(FPort.MeterIndex, LineComplete(), FChanges, FErrors);
}

bool TSettingsModelXB64::HasUnwrittenChanges() const
{
    // The flags alone are not enough: a power limited on reading is flagged without any edit, and
    // only the snapshot tells that nothing was entered since.
    return FChanges.Any() && Entered() != FLastSent;
}

QList<TNetworkSettingsFile::TValue> TSettingsModelXB64::NetworkValues() const
{
    return {{Name(kMode), ModeText()},
            {Name(kChannel), Channels().value(FChannel)},
            {Name(kPower), QString::number(FPower)},
            {Name(kAccessKey), FKey}};
}

QStringList TSettingsModelXB64::ApplyNetwork(const TNetworkSettingsFile::TSource &source)
{
    // The mode has to be applied first: SetMode() clears the channel, and the channel's text is
    // looked up in the list of the new mode.
    SetMode(int(ModesXB64().indexOf(source.Text(Name(kMode)))));
    SetChannel(LoadedChannelItemXB64(RouterChosen(), source.Text(Name(kChannel))));
    const QString power = source.Text(Name(kPower));
    // LoadedPowerXB64 throws if the text is no number; the mode and channel are applied by then,
    // the key is not.
    SetPower(LoadedPowerXB64(power));
    QStringList limited;
    // A value that was limited differs from the field: "20" gives 14 and adds a note.
    if (TDecimal::Parse(power).Value() != FPower)
        limited << QStringLiteral("%1: %2 вне диапазона %3, установлено %4")
                       .arg(Name(kPower), power, RangeText(kMinPowerXB64, kMaxPowerXB64))
                       .arg(FPower);
    SetKey(source.Text(Name(kAccessKey)));
    return limited;
}

QList<TNetworkSettingsFile::TValue> TSettingsModelXB64::PortValues() const
{
    return PortFileValues(1, FPort);
}

void TSettingsModelXB64::ApplyPort(const TNetworkSettingsFile::TSource &source)
{
    // Both callbacks are the setters used for edits, so a loaded port gets its change flag by the
    // same rules.
    ApplyPortKeys(
        source, 1, FPort, [this](int meter) { ChooseMeter(meter); },
        [this](const TMeterPortValues &line) { ChooseLine(line); });
}

QString TSettingsModelXB64::InvalidKey() const
{
    if (FErrors.Mode)
        return Name(kMode);
    if (FErrors.Channel)
        return Name(kChannel);
    if (FErrors.Key)
        return Name(kAccessKey);
    // The error flags are ruled out above, so a changed port that cannot be written means that the
    // prompt is chosen or the line is incomplete.
    if (FChanges.Port && !CanWrite())
        return PortLineKey(1);
    return QString();
}

QStringList TSettingsModelXB64::ChangedKeys() const
{
    QStringList keys;
    // Built from the change flags, not the marks, in the order of the file's keys with the port
    // last.
    const std::pair<bool, QString> flags[] = {
        {FChanges.Mode, Name(kMode)},       {FChanges.Channel, Name(kChannel)},
        {FChanges.Power, Name(kPower)},     {FChanges.Key, Name(kAccessKey)},
        {FChanges.Port, PortLineKey(1)},
    };
    for (const auto &[changed, key] : flags)
        if (changed)
            keys << key;
    return keys;
}

TWriteInputXB64 TSettingsModelXB64::WriteInput() const
{
    // FPending carries only the radio settings; the port travels in the composed string, which is
    // built even when the port is unchanged, so the Port flag decides.
    return {FPending, FChanges, BuildPortString(FPort)};
}
