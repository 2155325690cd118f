/*
 * Keeps what is shown, what was read and what a write would send, and marks where they differ.
 * SetText, SetSim, ChooseMeter and ChooseLine store the new value in FEdits and judge it against
 * FRead, so FRead has to be replaced before they run. Reads and files put entries and the PIN
 * through the same setters, which gives them the same rules as the user's edits. FSettled is a
 * copy of FEdits taken after a reset, a whole read or a write, and HasUnwrittenChanges compares
 * the two.
 */
#include "devices/assv030/assv030_settings_model.h"

#include "devices/common/ini_file.h"
#include "devices/common/port_settings_file.h"

using K = TNetworkKeyAssv30;

namespace {
QString Name(K key)
{
    return QLatin1String(NetworkKeyName(key));
}

// The text an entry shows for `text`: a masked entry's in its layout.
QString Shown(const TTextSettingAssv30 &setting, const QString &text)
{
    return setting.Layout ? FitLayoutAssv30(QLatin1String(setting.Layout), text) : text;
}

TMeterPortValues EmptyPort(int meterCount)
{
    TMeterPortValues port;
    port.MeterCount = meterCount;
    return port;
}
} // namespace

TSettingsModelAssv30::TSettingsModelAssv30(int meterCount) : FMeterCount(meterCount)
{
    // The port is set first because Reset ends by copying FEdits, port included, into FSettled.
    ResetPort();
    Reset();
}

TSettingsModelAssv30::TSettingsModelAssv30(const TReadAssv30 &read, int meterCount)
    : FMeterCount(meterCount)
{
    ShowRead(read);
}

void TSettingsModelAssv30::SetMeterCount(int meterCount)
{
    FMeterCount = meterCount;
    // The port shown carries its own count, so changing FMeterCount alone would affect just the
    // port values built later.
    FEdits.Port.MeterCount = meterCount;
}

void TSettingsModelAssv30::Reset()
{
    FRead = EmptySettingsASSV030;
    FPending = EmptySettingsASSV030;
    FChanges = TChangeSetAssv30{};
    FErrors = TErrorSetAssv30{};
    for (const TTextSettingAssv30 &setting : TextSettingsAssv30())
        SetText(setting.Entry, Shown(setting, QString()));
    SetSim(false, QString());
    FSettled = FEdits;
}

void TSettingsModelAssv30::ResetPort()
{
    FEdits.Port = EmptyPort(FMeterCount);
}

void TSettingsModelAssv30::ShowReadPort(const TReadAssv30 &partial)
{
    // The whole record is replaced although just the port is shown from it; the entries keep their
    // texts until ShowRead.
    FRead = partial;
    FEdits.Port = PortValuesOfLine(ReadLineAssv30(partial), partial.MeterIndex, FMeterCount);
}

void TSettingsModelAssv30::ShowRead(const TReadAssv30 &read)
{
    ShowReadPort(read);
    FPending = EmptySettingsASSV030;
    FChanges = TChangeSetAssv30{};
    FErrors = TErrorSetAssv30{};
    ShowReadValues();
    // Copied after the setters have run, so a PIN kept from before does not count as unwritten
    // even if SetSim marks it changed.
    FSettled = FEdits;
}

void TSettingsModelAssv30::ShowReadValues()
{
    for (const TTextSettingAssv30 &setting : TextSettingsAssv30())
        SetText(setting.Entry, Shown(setting, FRead.*setting.Field));
    // The switch follows the state read, while the PIN entered is handed back unchanged, since the
    // read brings none.
    SetSim(IsPinEnabled(FRead.SimPinState), FEdits.SimPin);
}

void TSettingsModelAssv30::Written()
{
    // The frame is busy from the write's start to its end, so what is shown
    // now is what the write took.
    FSettled = FEdits;
}

TEntryVerdictAssv30 TSettingsModelAssv30::SetText(TEntryAssv30 entry, const QString &text)
{
    // Texts has int(AbonTime) + 1 slots, so an entry numbered after AbonTime would index past its
    // end.
    FEdits.Texts[int(entry)] = text;
    return EvaluateEntryAssv30(TextSettingAssv30(entry), text, FRead, FPending, FChanges, FErrors);
}

void TSettingsModelAssv30::SetSim(bool on, const QString &pin)
{
    FEdits.Sim = on;
    // ShowReadValues passes FEdits.SimPin itself as the pin; assigning a QString to itself leaves
    // it intact.
    FEdits.SimPin = pin;
    const TPinVerdict verdict = PinVerdict(on, pin, FRead.SimPinState, kSimPinUnknownCountsAssv30);
    FChanges.SimPin = verdict.Changed;
    FPending.SimPin = verdict.Pending;
    FErrors.SimPin = verdict.Invalid;
}

bool TSettingsModelAssv30::ChooseMeter(int meterIndex)
{
    // The custom entry is the last item: with a count of 12 it is index 11, and lower indexes take
    // their line from PortValuesOfEntry.
    const bool custom = meterIndex == FMeterCount - 1;
    FEdits.Port = custom ? PortValuesOfLine(ReadLineAssv30(FRead), meterIndex, FMeterCount)
                         : PortValuesOfEntry(meterIndex, FMeterCount);
    const int profile = ReadProfileAssv30(FRead.Profile);
    // The port is already shown at this point, but the change flag and the pending profile keep
    // their earlier values.
    if (profile < 0)
        return false;
    const bool unchanged = IsProfileUnchanged(meterIndex, custom, profile);
    FChanges.Port = !unchanged;
    // Meter 7 becomes "7"; going back to the profile read empties the text again, and the writer
    // then falls back on the port's meter index if the port is still sent.
    FPending.Profile = unchanged ? QString() : QString::number(meterIndex);
    return true;
}

void TSettingsModelAssv30::ChooseLine(const TMeterPortValues &line)
{
    FEdits.Port = line;
    // No pending text is needed for the line, because the writer builds it from the port that
    // WriteInput hands over.
    FChanges.Port = !IsLineUnchanged(line, ReadLineAssv30(FRead), FRead.MeterIndex);
}

bool TSettingsModelAssv30::IsChanged(TEntryAssv30 entry) const
{
    // Changed is followed without a null check, unlike Error, so a row of the settings table must
    // name its change flag.
    return FChanges.*TextSettingAssv30(entry).Changed;
}

bool TSettingsModelAssv30::IsInvalid(TEntryAssv30 entry) const
{
    const TTextSettingAssv30 &setting = TextSettingAssv30(entry);
    return setting.Error && FErrors.*setting.Error;
}

bool TSettingsModelAssv30::CanWrite() const
{
    return CanWriteAssv30(FEdits.Port.MeterIndex, FChanges, FErrors);
}

bool TSettingsModelAssv30::HasUnwrittenChanges() const
{
    // The change flags stay set after a write until the next read; edits
    // since then are what the device does not hold yet.
    return FChanges.Any() && FEdits != FSettled;
}

QList<TNetworkSettingsFile::TValue> TSettingsModelAssv30::NetworkValues() const
{
    // The values come from what is shown, not from FPending, so a save also holds settings that
    // were not changed.
    return {
        {Name(K::Apn), Text(TEntryAssv30::Apn)},
        {Name(K::Server), Text(TEntryAssv30::Server)},
        {Name(K::Password), Text(TEntryAssv30::Password)},
        {Name(K::Login), Text(TEntryAssv30::Login)},
        {Name(K::Keepalive), Text(TEntryAssv30::Keepalive)},
        {Name(K::Timeout), Text(TEntryAssv30::CTimeout)},
        {Name(K::Abonent), Text(TEntryAssv30::Abonent)},
        {Name(K::AbonentTime), Text(TEntryAssv30::AbonTime)},
        {Name(K::AbonentServer), Text(TEntryAssv30::AbonServer)},
        {Name(K::Sim), TNetworkSettingsFile::BoolValue(FEdits.Sim)},
        {Name(K::SimPin), FEdits.SimPin},
    };
}

// The order of the frame's load: the entries above the PIN, the PIN, then
// the dispatcher's.
void TSettingsModelAssv30::ApplyNetwork(const TNetworkSettingsFile::TSource &source)
{
    const auto load = [this, &source](TEntryAssv30 entry) {
        const TTextSettingAssv30 &setting = TextSettingAssv30(entry);
        const QString key = QLatin1String(setting.Key);
        const QString text = Shown(setting, source.Text(key));
        // An empty text from a masked entry means the layout took nothing from the value. The
        // verdict is dereferenced unchecked, so JudgeNetworkValueAssv30 has to refuse whatever
        // FitLayoutAssv30 turns into an empty text.
        if (text.isEmpty() && setting.Layout)
            throw TSettingsFileFailure(JudgeNetworkValueAssv30(setting, source.String(key))->Text());
        SetText(entry, text);
    };
    for (TEntryAssv30 entry : {TEntryAssv30::Apn, TEntryAssv30::Server, TEntryAssv30::Password,
                               TEntryAssv30::Login, TEntryAssv30::Keepalive, TEntryAssv30::CTimeout})
        load(entry);
    // The switch and the PIN are set in one call because the verdict on the PIN depends on both.
    SetSim(source.Bool(Name(K::Sim)), source.Text(Name(K::SimPin)));
    for (TEntryAssv30 entry : {TEntryAssv30::Abonent, TEntryAssv30::AbonTime, TEntryAssv30::AbonServer})
        load(entry);
}

QList<TNetworkSettingsFile::TValue> TSettingsModelAssv30::PortValues() const
{
    return PortFileValues(1, FEdits.Port);
}

void TSettingsModelAssv30::ApplyPorts(const TNetworkSettingsFile::TSource &source)
{
    // The file's meter and line take the same path as choices by hand. ChooseMeter's result is
    // dropped: without a profile read the port is still shown, just not judged.
    ApplyPortKeys(
        source, 1, FEdits.Port, [this](int meterIndex) { ChooseMeter(meterIndex); },
        [this](const TMeterPortValues &line) { ChooseLine(line); });
}

QString TSettingsModelAssv30::InvalidKey() const
{
    // A setting without a file key still needs a name here, because callers take an empty result
    // to mean that nothing is invalid.
    for (const TTextSettingAssv30 &setting : TextSettingsAssv30())
        if (setting.Error && FErrors.*setting.Error)
            return setting.Key ? QLatin1String(setting.Key) : QStringLiteral("S/N");
    return FErrors.SimPin ? Name(K::SimPin) : QString();
}

QStringList TSettingsModelAssv30::ChangedKeys() const
{
    QStringList keys;
    for (const TTextSettingAssv30 &setting : TextSettingsAssv30())
        if (setting.Key && FChanges.*setting.Changed)
            keys << QLatin1String(setting.Key);
    if (FChanges.SimPin)
        keys << Name(K::SimPin);
    // One key stands for the whole port, so choosing another meter is also reported under the
    // line's key.
    if (FChanges.Port)
        keys << PortLineKey(1);
    return keys;
}

TWriteInputAssv30 TSettingsModelAssv30::WriteInput() const
{
    // The read goes along because the writer sends login and password again after clearing them,
    // taking the one that was not changed from the read.
    return {FPending, FChanges, FRead, FEdits.Port};
}
