/*
 * Holds the state of the settings panel: the last reading, the entered texts and choices, which
 * settings are switched on, and the change flags, error flags and pending values derived from
 * them. A setter stores the entry and runs its evaluation, which compares it with the reading by
 * the rules of the family and refreshes the derived state. The mode reaches furthest, as it
 * switches other settings and resets the active port, so it is applied before them on a read and
 * on a load. WriteInput then collects what a writer needs, and CanWrite tells whether a write may
 * start.
 */
#include "devices/t58/t58_settings_model.h"

#include "devices/common/ini_file.h"
#include "devices/common/port_settings_file.h"

using K = TNetworkKeyT58;

namespace {
QString Name(K key)
{
    return QLatin1String(NetworkKeyName(key));
}

// A failure of a load that names the key it happened at.
void Require(K key, const TEvaluation &evaluation)
{
    // The exception ends the load at this key; settings applied before it keep their new values.
    if (!evaluation.Ok())
        throw TKeyedSettingsFailure(Name(key), evaluation.FailureText());
}
} // namespace

TSettingsModelT58::TSettingsModelT58(int deviceKind, int meterCount)
    : FDeviceKind(deviceKind), FMeterCount(meterCount)
{
    // Settings start switched on, and the command set and the mode switch them off later. Until a
    // device type of the family is known, the command set switches nothing.
    std::fill(std::begin(FOn), std::end(FOn), true);
    SetDeviceKind(deviceKind);
    ResetPorts(meterCount);
}

TSettingsModelT58::TSettingsModelT58(int deviceKind, const TReadT58 &read, int meterCount)
    : TSettingsModelT58(deviceKind, meterCount)
{
    // The reader shows the ports it read; the others stay on their prompt.
    ShowReadPorts(read);
    // Both calls are needed: ShowRead does not touch the ports' meters, and ShowReadPorts does not
    // take the firmware comparison that the model rules depend on.
    ShowRead(read);
}

void TSettingsModelT58::SetDeviceKind(int deviceKind)
{
    FDeviceKind = deviceKind;
    FModes = ModeItemsT58(deviceKind);
    FActivePorts = ActivePortItemsT58(deviceKind);
    // The indexes belonged to the former lists and could point at another item, or past the end,
    // in the new ones.
    FMode = FActivePort = -1;
}

TMeterPortValues TSettingsModelT58::EmptyPort() const
{
    TMeterPortValues empty;
    empty.MeterCount = FMeterCount;
    return empty;
}

void TSettingsModelT58::ResetPorts(int meterCount)
{
    FMeterCount = meterCount;
    FPort1 = FPort2 = EmptyPort();
}

TPortLine TSettingsModelT58::ReadLine(int port) const
{
    const TSettingsT58 &read = FRead.Settings;
    if (port == 1)
        return {read.Speed1, read.DataBits1, read.StopBits1, read.Parity1};
    return {read.Speed2, read.DataBits2, read.StopBits2, read.Parity2};
}

void TSettingsModelT58::SetOn(std::initializer_list<K> keys, bool on)
{
    for (K key : keys)
        FOn[int(key)] = on;
}

void TSettingsModelT58::SetChanged(bool TChangeSetT58::*flag, bool changed)
{
    // Both records must move together; setting FChanges alone would leave FMarks at its earlier
    // value.
    FChanges.*flag = changed;
    FMarks.*flag = changed;
}

// A type outside the family changes nothing; a setting every model has is
// switched by the mode alone.
void TSettingsModelT58::ApplyModelRules()
{
    const unsigned commandSet = CommandSetT58(FRead.DeviceType, FRead.FirmwareCmp);
    if (commandSet == 0)
        return;
    // Works in both directions, so a setting lost on one device comes back on the next. A T58 with
    // the basic set is bit 1; the TCP port's mask lacks that bit and the setting goes off, while
    // on csT58 it goes on.
    for (const TSettingT58 &setting : SettingsT58())
        if (setting.Models != CommandSetsT58::All)
            FOn[int(setting.Key)] = (setting.Models & commandSet) != 0;
}

bool TSettingsModelT58::IsTyped(const TSettingT58 &setting)
{
    return setting.Kind == TSettingKind::Text || setting.Kind == TSettingKind::Number;
}

// The evaluations run as the user's edits would, so every flag, pending
// value and enabled state ends where a user clearing the panel leaves it.
void TSettingsModelT58::Reset()
{
    // The reading must be emptied before the evaluations below, since they compare with it; the
    // cleared texts would otherwise count as changes against the old device.
    FRead.Settings = EmptySettingsT58;
    FRead.DeviceType = dtNone;
    FPending = EmptySettingsT58;
    FChanges = TChangeSetT58{};
    FErrors = TErrorSetT58{};
    FWritten.reset();
    for (QString &text : FTexts)
        text.clear();
    for (const TSettingT58 &setting : SettingsT58())
        if (IsTyped(setting))
            (void)EvaluateText(setting.Key);
    FMode = -1;
    (void)EvaluateDevmode();
    // Has to come after EvaluateDevmode, which selects the first active port itself when the mode
    // offers one. The second evaluation then brings the port panels and the flag in line with no
    // selection.
    FActivePort = -1;
    (void)EvaluateActiveport();
    FMonitor = FSim = FSms = false;
    EvaluateMonitor();
    EvaluatePin(K::SimPin);
    EvaluatePin(K::SmsPin);
}

void TSettingsModelT58::ShowReadPorts(const TReadT58 &partial)
{
    // Change flags, pending values and the firmware comparison stay as they are, because this may
    // be an unfinished read.
    FRead.Settings = partial.Settings;
    FRead.DeviceType = partial.DeviceType;
    const TSettingsT58 &read = partial.Settings;
    // A negative meter index means there is nothing to show for that port, so it keeps its current
    // choice.
    for (const auto &[port, meterIndex] : {std::pair{1, read.MeterIndex1}, std::pair{2, read.MeterIndex2}})
        if (meterIndex >= 0)
            PortOf(port) = PortValuesOfLine(ReadLine(port), meterIndex, FMeterCount);
}

QStringList TSettingsModelT58::ShowRead(const TReadT58 &read)
{
    FRead = read;
    // RestoreRead does not evaluate the ports, so their flags and pending profiles have to be
    // cleared here. The error flags need no clearing, as the evaluations set each of them again.
    FPending = EmptySettingsT58;
    FChanges = TChangeSetT58{};
    FWritten.reset();
    return RestoreRead();
}

QStringList TSettingsModelT58::RestoreRead()
{
    const TSettingsT58 &read = FRead.Settings;
    QStringList warnings;
    ApplyModelRules();
    for (const TSettingT58 &setting : SettingsT58()) {
        // The PIN texts are not restored because the reading holds only their state, and choices
        // and check boxes follow below.
        if (!IsTyped(setting))
            continue;
        FTexts[int(setting.Key)] = read.*setting.ReadField;
        (void)EvaluateText(setting.Key); // the value read is no change
    }
    if (!read.DevMode.isEmpty()) {
        // The upper limit comes from the model's own list: the E29 has three items, so 2 is shown
        // and 3 ends in a warning. A warning does not stop the rest of the reading from being
        // shown.
        const TDecimal mode = TDecimal::Parse(read.DevMode);
        if (!mode.IsNumber()) {
            warnings << TEvaluation::NotANumber(mode).FailureText();
        } else if (!mode.Within(0, FModes.size() - 1)) {
            // A mode this model's list does not offer (the E29 has no modem
            // mode) cannot be shown; the rest of the panel can.
            warnings << QStringLiteral("Режим работы %1 не поддерживается этой моделью").arg(read.DevMode);
        } else {
            FMode = int(mode.Value());
            const TEvaluation evaluation = EvaluateDevmode();
            if (!evaluation.Ok())
                warnings << evaluation.FailureText();
        }
    }
    // Runs after the mode because EvaluateDevmode preselects the first port, which the port read
    // must replace. Mode 0 offers no active port, so its reading is passed over.
    if (!read.ActPort.isEmpty() && FMode != 0) {
        const TDecimal port = TDecimal::Parse(read.ActPort);
        if (!port.IsNumber()) {
            warnings << TEvaluation::NotANumber(port).FailureText();
        } else {
            // With two items a reading of "2" selects index 1 and "3" selects nothing.
            FActivePort = port.Within(1, FActivePorts.size()) ? int(port.Value() - 1) : -1;
            const TEvaluation evaluation = EvaluateActiveport();
            if (!evaluation.Ok())
                warnings << evaluation.FailureText();
        }
    }
    // The box is set before its PIN is evaluated, since the verdict weighs the box against the
    // state read.
    FSms = IsPinEnabled(read.SmsPinState);
    EvaluatePin(K::SmsPin);
    FSim = IsPinEnabled(read.SimPinState);
    EvaluatePin(K::SimPin);
    // Any other reading leaves the box as it was, and the evaluation then finds no change.
    if (read.Monitor == QLatin1String("0") || read.Monitor == QLatin1String("1"))
        FMonitor = read.Monitor == QLatin1String("1");
    EvaluateMonitor();
    return warnings;
}

TEvaluation TSettingsModelT58::SetText(K key, const QString &text)
{
    FTexts[int(key)] = text;
    if (SettingT58(key).Kind == TSettingKind::Pin) {
        // A PIN is judged together with its check box. Whether it is invalid shows in the error
        // flags, not in the result returned here.
        EvaluatePin(key);
        return TEvaluation::Done();
    }
    return EvaluateText(key);
}

TEvaluation TSettingsModelT58::SetMode(int index)
{
    FMode = index;
    return EvaluateDevmode();
}

TEvaluation TSettingsModelT58::SetActivePort(int index)
{
    FActivePort = index;
    return EvaluateActiveport();
}

TEvaluation TSettingsModelT58::SetChoice(K key, int index)
{
    // The table has two choices, so any key but the mode is taken for the active port; a third
    // choice would need its own branch here and in Choice.
    return key == K::DevMode ? SetMode(index) : SetActivePort(index);
}

int TSettingsModelT58::Choice(K key) const
{
    return key == K::DevMode ? FMode : FActivePort;
}

void TSettingsModelT58::SetChecked(K key, bool on)
{
    // The Sms and Sim boxes have no change flag of their own; switching one re-evaluates its PIN,
    // which carries the change.
    switch (key) {
    case K::Sms: FSms = on; EvaluatePin(K::SmsPin); break;
    case K::Sim: FSim = on; EvaluatePin(K::SimPin); break;
    case K::Monitor: FMonitor = on; EvaluateMonitor(); break;
    default: break;
    }
}

bool TSettingsModelT58::IsChecked(K key) const
{
    switch (key) {
    case K::Sms: return FSms;
    case K::Sim: return FSim;
    case K::Monitor: return FMonitor;
    default: return false;
    }
}

TEvaluation TSettingsModelT58::EvaluateText(K key)
{
    // The row must have Field, ReadField, Changed and Error, because they are followed without a
    // null check. The rows of kind Text and Number have all four; check boxes and choices do not.
    const TSettingT58 &setting = SettingT58(key);
    const TEditVerdict verdict =
        EditVerdict(FTexts[int(key)], FRead.Settings.*setting.ReadField, setting.Rule);
    SetChanged(setting.Changed, verdict.Changed);
    FPending.*setting.Field = verdict.Pending;
    FErrors.*setting.Error = verdict.Check.Invalid;
    return verdict.Check.Evaluation;
}

TEvaluation TSettingsModelT58::EvaluateDevmode()
{
    const TModeEffectT58 effect = ModeEffectT58(FMode, FRead.DeviceType);
    if (!effect.Modem) {
        // Settings common to all models are switched back on here, because ApplyModelRules skips
        // them and they would stay off after leaving the modem mode. It then decides the rest by
        // the command set.
        for (const TSettingT58 &setting : SettingsT58())
            if (setting.Models == CommandSetsT58::All)
                FOn[int(setting.Key)] = true;
        ApplyModelRules();
    } else {
        // A modem passes the line through: nothing but the mode applies.
        for (const TSettingT58 &setting : SettingsT58())
            if (setting.Key != K::DevMode)
                FOn[int(setting.Key)] = false;
    }
    // Selecting the first item of an empty list selects nothing.
    FActivePort = effect.OffersActivePort && !FActivePorts.isEmpty() ? 0 : -1;
    // These two come last, so for the active port and the TCP port the mode has the final word
    // over the command set.
    SetOn({K::Activeport}, effect.OffersActivePort);
    SetOn({K::TcpPort}, effect.TcpPortOn);

    bool judged = false;
    const TChoiceVerdictT58 mode = DevModeVerdict(FRead.Settings.DevMode, FMode, judged);
    // A mode read that is no number stops here: the switches above are already set, but the mode's
    // flag and the active port are not evaluated.
    if (!mode.Evaluation.Ok())
        return mode.Evaluation;
    if (judged) {
        SetChanged(&TChangeSetT58::DevMode, mode.Changed);
        FPending.DevMode = mode.Pending;
    }
    // The active port was reset above and the port panels depend on the mode, so this runs even
    // when no mode was read.
    return EvaluateActiveport();
}

// With item 0 only the first panel is on, with item 1 only the second. Without a selection both
// are on, except in modem mode, where both are off.
TEvaluation TSettingsModelT58::EvaluateActiveport()
{
    // The first port alone, the second alone, or both unless in modem mode.
    FPortPanelOn[0] = FActivePort != 1 && (FActivePort == 0 || FMode != dmModem);
    FPortPanelOn[1] = FActivePort != 0 && (FActivePort == 1 || FMode != dmModem);
    // Counts each evaluation, including those that leave the panels as they were or stop at the
    // reading below.
    ++FPortPanelsEvaluated;
    const TChoiceVerdictT58 verdict = ActivePortVerdict(FRead.Settings.ActPort, FMode, FActivePort);
    if (!verdict.Evaluation.Ok())
        return verdict.Evaluation;
    SetChanged(&TChangeSetT58::ActPort, verdict.Changed);
    FPending.ActPort = verdict.Pending;
    return TEvaluation::Done();
}

void TSettingsModelT58::EvaluatePin(K key)
{
    // Any key but SmsPin is handled as the SIM PIN, so callers must pass one of the two PIN keys.
    const bool sms = key == K::SmsPin;
    const TSettingsT58 &read = FRead.Settings;
    const TPinVerdict verdict = PinVerdict(sms ? FSms : FSim, FTexts[int(key)],
                                           sms ? read.SmsPinState : read.SimPinState, sms);
    SetChanged(sms ? &TChangeSetT58::SmsPin : &TChangeSetT58::SimPin, verdict.Changed);
    (sms ? FPending.SmsPin : FPending.SimPin) = verdict.Pending;
    (sms ? FErrors.SmsPin : FErrors.SimPin) = verdict.Invalid;
}

void TSettingsModelT58::EvaluateMonitor()
{
    const TChoiceVerdictT58 verdict = MonitorVerdict(FMonitor, FRead.Settings.Monitor);
    SetChanged(&TChangeSetT58::Monitor, verdict.Changed);
    FPending.Monitor = verdict.Pending;
}

QList<TNetworkSettingsFile::TValue> TSettingsModelT58::NetworkValues() const
{
    QList<TNetworkSettingsFile::TValue> values;
    // Settings that are switched off are included too. A choice without a selection has the index
    // -1, for which value() returns an empty string, and an empty value is not refused when the
    // file is loaded again.
    for (const TSettingT58 &setting : SettingsT58()) {
        QString text;
        switch (setting.Kind) {
        case TSettingKind::Choice: text = ChoiceItems(setting.Key).value(Choice(setting.Key)); break;
        case TSettingKind::Check: text = TNetworkSettingsFile::BoolValue(IsChecked(setting.Key)); break;
        default: text = FTexts[int(setting.Key)]; break;
        }
        values << TNetworkSettingsFile::TValue{Name(setting.Key), text};
    }
    return values;
}

// The order of the frame's load: the mode first, since it switches the
// other settings on or off, and only settings switched on take their value.
QStringList TSettingsModelT58::ApplyNetwork(const TNetworkSettingsFile::TSource &source)
{
    const auto text = [&source](K key) { return source.Text(Name(key)); };
    // A choice the lists do not hold selects nothing, as the user could
    // not either; the caller tells the user, so it is not dropped unseen.
    QStringList refused;
    const auto requireItem = [this, &text, &refused](K key) {
        // Only collects the refusal; the load goes on, so one unknown item does not keep the other
        // settings out.
        if (const std::optional<TValueVerdict> verdict = JudgeNetworkValueT58(FDeviceKind, key, text(key)))
            refused << verdict->Text();
    };
    requireItem(K::DevMode);
    if (IsOn(K::DevMode)) {
        const int mode = FModes.indexOf(text(K::DevMode));
        // An empty or unknown text leaves the current mode in place, whereas the active port below
        // then loses its selection.
        if (mode >= 0) {
            FMode = mode;
            Require(K::DevMode, EvaluateDevmode());
        }
    }
    // Then every other setting in the order of the keys; a check box's PIN
    // goes with it.
    for (const TSettingT58 &setting : SettingsT58()) {
        const K key = setting.Key;
        if (key == K::DevMode || setting.Kind == TSettingKind::Pin)
            continue;
        if (setting.Kind == TSettingKind::Choice)
            requireItem(key);
        // Tested only after the mode has been applied. A value for a setting this device or mode
        // lacks is skipped without a note, apart from a refused choice, which was noted just
        // above.
        if (!IsOn(key))
            continue;
        switch (setting.Kind) {
        case TSettingKind::Choice:
            // Replaces the first port that the mode's evaluation preselected.
            FActivePort = FActivePorts.indexOf(text(key));
            Require(key, EvaluateActiveport());
            break;
        case TSettingKind::Check:
            // The box goes first, so the evaluation started by SetText sees both the new box and
            // the new PIN and its verdict is the one that stays.
            SetChecked(key, source.Bool(Name(key)));
            if (setting.Pin)
                (void)SetText(*setting.Pin, text(*setting.Pin));
            break;
        default:
            FTexts[int(key)] = text(key);
            Require(key, EvaluateText(key));
            break;
        }
    }
    return refused;
}

QList<TNetworkSettingsFile::TValue> TSettingsModelT58::PortValues() const
{
    return PortFileValues(1, FPort1) + PortFileValues(2, FPort2);
}

void TSettingsModelT58::ApplyPorts(const TNetworkSettingsFile::TSource &source)
{
    // Checked before either port is applied, so a refused file leaves port 1 as it was.
    if (FDeviceKind == dkT58Lite && HasPortKeys(source, 2))
        throw TSettingsFileFailure(QStringLiteral("%1: у этой модели один порт").arg(PortMeterKey(2)));
    for (int port : {1, 2})
        ApplyPortKeys(
            source, port, PortOf(port), [this, port](int meterIndex) { ChooseMeter(port, meterIndex); },
            [this, port](const TMeterPortValues &line) { ChooseLine(port, line); });
}

void TSettingsModelT58::ChooseMeter(int port, int meterIndex)
{
    TMeterPortValues &choice = PortOf(port);
    // The index has to be stored before HoldsCustomEntry is asked, as the answer depends on the
    // entry chosen.
    choice.MeterIndex = meterIndex;
    const bool custom = choice.HoldsCustomEntry();
    // The custom entry shows the line read; a catalogue entry its own.
    choice = custom ? PortValuesOfLine(ReadLine(port), meterIndex, FMeterCount)
                    : PortValuesOfEntry(meterIndex, FMeterCount);
    const int readProfile = port == 1 ? FRead.Settings.Profile1 : FRead.Settings.Profile2;
    // A profile of -1 means none was read. The choice is shown, but without a reading to compare
    // with it sets no change flag.
    if (readProfile == -1)
        return;
    // For an unchanged meter the pending profile goes back to -1, so returning to the meter that
    // was read takes back the change.
    const bool unchanged = IsProfileUnchanged(meterIndex, custom, readProfile);
    SetChanged(port == 1 ? &TChangeSetT58::Port1 : &TChangeSetT58::Port2, !unchanged);
    if (KeepsProfileT58(port, FRead.DeviceType))
        (port == 1 ? FPending.Profile1 : FPending.Profile2) = unchanged ? -1 : meterIndex;
}

void TSettingsModelT58::ChooseLine(int port, const TMeterPortValues &line)
{
    PortOf(port) = line;
    const int readMeter = port == 1 ? FRead.Settings.MeterIndex1 : FRead.Settings.MeterIndex2;
    // Compares the line parameters together with the meter read, so a custom line can be a change
    // even if the meter stays the same. The pending profile is touched only when there is a
    // change.
    const bool changed = !IsLineUnchanged(line, ReadLine(port), readMeter);
    SetChanged(port == 1 ? &TChangeSetT58::Port1 : &TChangeSetT58::Port2, changed);
    if (changed && KeepsProfileT58(port, FRead.DeviceType))
        (port == 1 ? FPending.Profile1 : FPending.Profile2) = line.MeterIndex;
}

QString TSettingsModelT58::InvalidKey() const
{
    // The first invalid setting in table order is named. Rows without an error flag, such as
    // choices and check boxes, must be skipped before the member pointer is used.
    for (const TSettingT58 &setting : SettingsT58())
        if (setting.Error && FErrors.*setting.Error)
            return Name(setting.Key);
    return QString();
}

std::optional<TValueVerdict> TSettingsModelT58::InvalidVerdict() const
{
    for (const TSettingT58 &setting : SettingsT58()) {
        if (!setting.Error || !(FErrors.*setting.Error))
            continue;
        const QString key = Name(setting.Key);
        const QString &text = FTexts[int(setting.Key)];
        if (setting.Kind == TSettingKind::Pin)
            return JudgePin(key, text);
        // Secret goes along so that the refusal of a password can be told from that of an ordinary
        // text.
        return TValueVerdict{key, text, AllowedText(setting.Rule, text), setting.Secret};
    }
    return std::nullopt;
}

QStringList TSettingsModelT58::ChangedKeys() const
{
    QStringList keys;
    // The Sms and Sim boxes have no Changed member, so a switched box is listed under the name of
    // its PIN. The ports follow after the network settings.
    for (const TSettingT58 &setting : SettingsT58())
        if (setting.Changed && FChanges.*setting.Changed)
            keys << Name(setting.Key);
    for (const auto &[changed, port] : {std::pair{FChanges.Port1, 1}, std::pair{FChanges.Port2, 2}})
        if (changed)
            keys << PortLineKey(port);
    return keys;
}

bool TSettingsModelT58::CanWrite() const
{
    // Index 0 is the list's prompt, meaning no meter was chosen, and it blocks the write even if
    // only network settings changed. The second port is required on the T58 alone.
    if (FPort1.MeterIndex == 0)
        return false;
    if (FDeviceKind == dkT58 && FPort2.MeterIndex == 0)
        return false;
    return FChanges.Any() && !FErrors.Any();
}

TWriteInputT58 TSettingsModelT58::WriteInput() const
{
    return {FPending, FChanges, FRead.Settings, FPort1, FPort2, FRead.DeviceType};
}

bool TSettingsModelT58::HasUnwrittenChanges() const
{
    // The change flags can remain set after a write, so the current input is compared with the one
    // noted as written. Any later edit that alters the input counts as unwritten again, and a new
    // reading drops the note.
    return FChanges.Any() && !(FWritten && *FWritten == WriteInput());
}
