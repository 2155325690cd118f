/*
 * Pure functions that turn the modem's radio settings into list items and captions and judge
 * entries against what was read. Channel numbers and list items convert into each other through
 * FirstChannelXB64, which gives the channel the list of the mode starts with. A value from a
 * settings file takes one of two paths: the Loaded functions convert it for the controls, while
 * JudgeNetworkValueXB64 refuses it with a text. The verdict functions compare an entry with the
 * value read, and CanWriteXB64 combines the flags that come of them. No state is kept between
 * calls.
 */
#include "devices/xb64/xb64_rules.h"

#include "devices/common/ini_file.h"
#include "devices/common/key_filter.h"
#include "link/setting_rules.h"

#include <algorithm>

namespace {
const int kFirstOtherChannel = 16;

// The three bands of the channel table, 62 kHz apart inside each.
int FrequencyKHz(int channel)
{
    // Channel 15 gives 864064 + 62 * 14 = 864932, channel 16 starts the second band at 866064 and
    // channel 47 the third at 868764.
    const int step = 62;
    if (channel < 16)
        return 864064 + step * (channel - 1);
    if (channel < 47)
        return 866064 + step * (channel - 16);
    return 868764 + step * (channel - 47);
}

bool IsControl(QChar key)
{
    // Backspace (0x08) and Delete (0x7F) count as control keys, so the key filters let them
    // through.
    return key.unicode() < 0x20 || key.unicode() == 0x7F;
}
} // namespace

QList<const char *> NetworkKeyNamesXB64()
{
    // The positions matter: JudgeNetworkValueXB64 and the settings model's TKey pick the names by
    // index.
    return {"Mode", "Channel", "Power", "AccessKey"};
}

int LoadedPowerXB64(const QString &text)
{
    const TDecimal power = TDecimal::Parse(text);
    if (!power.IsNumber())
        throw TSettingsFileFailure(power.FailureText());
    return ClampPowerXB64(power.Value());
}

int LoadedChannelItemXB64(bool router, const QString &text)
{
    const int item = int(ChannelListXB64(router).indexOf(text));
    if (item >= 0)
        return item;
    const TDecimal number = TDecimal::Parse(text);
    // Outside the router mode "20" gives item 20 - 16 = 4, while "3" passes the range check but
    // has no item there and gives -1.
    return number.Within(1, kChannelCountXB64) ? ItemOfChannelXB64(router, int(number.Value())) : -1;
}

std::optional<TValueVerdict> JudgeNetworkValueXB64(const QString &key, const QString &text, const QString &mode)
{
    if (text.isEmpty())
        return std::nullopt;
    const QList<const char *> keys = NetworkKeyNamesXB64();
    // The comparison is case-sensitive: "router" is refused.
    if (key == QLatin1String(keys.at(0)) && !ModesXB64().contains(text))
        return TValueVerdict{key, text, ChoiceText(ModesXB64())};
    if (key == QLatin1String(keys.at(1))) {
        // Without a mode (a --set of the channel alone) the device's own
        // decides the list, after the read; every channel may be on it.
        const bool router = mode.isEmpty() || IsRouterMode(mode);
        if (LoadedChannelItemXB64(router, text) < 0)
            return TValueVerdict{key, text, RangeText(FirstChannelXB64(router), kChannelCountXB64)};
    }
    if (key == QLatin1String(keys.at(2)) && !TDecimal::Parse(text).Within(kMinPowerXB64, kMaxPowerXB64))
        return TValueVerdict{key, text, RangeText(kMinPowerXB64, kMaxPowerXB64)};
    if (key == QLatin1String(keys.at(3))) {
        std::optional<TValueVerdict> verdict = JudgeRule(key, XB64Rule::NetKey, text);
        if (verdict)
            verdict->Secret = true;
        return verdict;
    }
    return std::nullopt;
}

QStringList ModesXB64()
{
    return {QStringLiteral("ROUTER"), QStringLiteral("CANPROXY"), QStringLiteral("RS485")};
}

bool IsRouterMode(const QString &mode)
{
    return mode == QLatin1String("ROUTER");
}

int FirstChannelXB64(bool router)
{
    return router ? 1 : kFirstOtherChannel;
}

QString ChannelTextXB64(int channel)
{
    const int khz = FrequencyKHz(channel);
    // The kHz part is padded to three digits, else 864064 would read as 864.64. Settings files
    // hold this text and LoadedChannelItemXB64 looks it up exactly, so a new format would no
    // longer match the texts saved before.
    return QStringLiteral("%1 - %2.%3МГц")
        .arg(channel)
        .arg(khz / 1000)
        .arg(khz % 1000, 3, 10, QLatin1Char('0'));
}

QStringList ChannelListXB64(bool router)
{
    QStringList items;
    for (int channel = FirstChannelXB64(router); channel <= kChannelCountXB64; ++channel)
        items << ChannelTextXB64(channel);
    return items;
}

int ChannelOfItemXB64(bool router, int item)
{
    return item + FirstChannelXB64(router);
}

int ItemOfChannelXB64(bool router, int channel)
{
    const int item = channel - FirstChannelXB64(router);
    // An unread channel (-1) gives a negative item in either list and so ends up as -1.
    return channel <= kChannelCountXB64 && item >= 0 ? item : -1;
}

int ClampPowerXB64(qint64 power)
{
    // Limited while still 64 bits wide: narrowed first, 4294967296 would become 0 instead of 14.
    return int(std::clamp<qint64>(power, kMinPowerXB64, kMaxPowerXB64));
}

TVerdictXB64<QString> ModeVerdict(const QString &selected, const QString &readMode)
{
    TVerdictXB64<QString> verdict;
    verdict.Changed = selected != readMode;
    verdict.Invalid = verdict.Changed && selected.isEmpty();
    if (verdict.Changed)
        verdict.Pending = selected;
    return verdict;
}

TVerdictXB64<int> ChannelVerdict(bool router, int item, int readChannel)
{
    TVerdictXB64<int> verdict;
    // Without an item this is 0 in the router list and 15 in the others. Against a read channel of
    // 20 both count as changed, and the negative item then makes the verdict invalid.
    const int channel = ChannelOfItemXB64(router, item);
    verdict.Changed = channel != readChannel;
    verdict.Pending = verdict.Changed ? channel : -1;
    verdict.Invalid = verdict.Changed && item < 0;
    return verdict;
}

TVerdictXB64<int> PowerVerdict(int power, int readPower)
{
    TVerdictXB64<int> verdict;
    verdict.Changed = power != readPower;
    // 0 is also a real power, so Pending means something only together with Changed.
    verdict.Pending = verdict.Changed ? power : 0;
    return verdict;
}

TVerdictXB64<QString> KeyVerdict(const QString &key, const QString &readKey)
{
    TVerdictXB64<QString> verdict;
    verdict.Changed = key != readKey;
    if (verdict.Changed)
        verdict.Pending = key;
    // A key is judged only once it differs from the one read, so whatever the modem reported is
    // not marked by itself.
    verdict.Invalid = verdict.Changed && CheckRule(XB64Rule::NetKey, key).Invalid;
    return verdict;
}

bool CanWriteXB64(int meterIndex, bool lineComplete, const TChangeSetXB64 &changes,
                  const TErrorSetXB64 &errors)
{
    // Item 0 of the meter list is the prompt, not a meter.
    if (meterIndex == 0)
        return false;
    if (changes.Port && !lineComplete)
        return false;
    return changes.Any() && !errors.Any();
}

bool IsAllowedChannelKey(QChar key)
{
    return IsControl(key) || (key >= QLatin1Char('1') && key <= QLatin1Char('7'));
}

TPowerKey PowerKey(QChar key, const QString &text, int caret, int selected, bool limited)
{
    if (IsControl(key))
        return {true, false};
    // A typed key replaces the selection, which starts at the caret.
    const QString rest = QString(text).remove(caret, selected);
    // With "-12" in a limited field a further digit is refused, as three characters remain; with
    // one of them selected two remain and the digit fits.
    const bool fits = rest.size() < kLimitedPowerLength;
    if (key == QLatin1Char('-')) {
        // The sign goes first, once, and the limit holds from it on.
        if (caret != 0 || rest.contains(QLatin1Char('-')) || !fits)
            return {};
        return {true, true};
    }
    if (!IsAllowedKey(key, true))
        return {};
    return {!limited || fits, false};
}
