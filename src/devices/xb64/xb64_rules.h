#pragma once

#include "devices/xb64/async_xb64.h"
#include "link/setting_rules.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>

// The rules by which the XB64 frame shows and judges the radio settings,
// free of widgets so that tests can run them as tables.

inline constexpr int kMinPowerXB64 = -16;
inline constexpr int kMaxPowerXB64 = 14;
inline constexpr int kMaxNetKeyLengthXB64 = 60;
inline constexpr int kChannelCountXB64 = 53;

// The access key: a text of up to 60 characters, one value on the line.
namespace XB64Rule {
inline constexpr TEditRule NetKey{.Required = true, .MaxLength = kMaxNetKeyLengthXB64};
} // namespace XB64Rule

// The frame's network settings file: its section and keys, in the order a
// save writes them (mode, channel, power, access key).
inline constexpr char kNetworkSectionXB64[] = "Network setting XB64";
QList<const char *> NetworkKeyNamesXB64();

// The power a load puts into the field: a number, limited to the range;
// anything else raises TSettingsFileFailure.
int LoadedPowerXB64(const QString &text);

// The channel item a file's value stands for in the list of the mode:
// the list's text or the channel's number ("3"); -1 when neither is there.
int LoadedChannelItemXB64(bool router, const QString &text);

// The refusal of a value (under the network section's key `key`) that a
// settings file or the command line gives, whatever the device holds: a
// mode that is none of the items, a channel the list of `mode` lacks (any
// channel without a mode: the device's mode decides after the read), a
// power that is no number or out of range, an access key the device cannot
// take (a secret: its refusal does not show it). An empty value is none: it
// is judged against the read.
std::optional<TValueVerdict> JudgeNetworkValueXB64(const QString &key, const QString &text, const QString &mode);

// The items of the mode choice; the first one offers every channel.
QStringList ModesXB64();
bool IsRouterMode(const QString &mode);

// The channel choice: "1 - 864.064МГц" to "53 - 869.136МГц" in the router
// mode, from channel 16 on in the others and with no mode chosen.
int FirstChannelXB64(bool router);
QString ChannelTextXB64(int channel);
QStringList ChannelListXB64(bool router);
// The channel an item stands for; with no item chosen (-1) this is the
// channel before the list's first, which is never a real choice.
int ChannelOfItemXB64(bool router, int item);
// The item that shows `channel`, or -1 when the list has none.
int ItemOfChannelXB64(bool router, int channel);

// A power the spin box can show; any number, also one beyond 32 bits from
// a file, is limited to the range.
int ClampPowerXB64(qint64 power);

// Which entries of the frame are marked invalid; the write button stays off
// while any is.
struct TErrorSetXB64
{
    bool Mode = false;    // changed to no mode at all
    bool Channel = false; // changed to no channel at all
    bool Key = false;     // changed to a key the device cannot take

    // Both look at every flag, including any added later.
    bool operator==(const TErrorSetXB64 &) const = default;
    bool Any() const { return *this != TErrorSetXB64{}; }
};

// The verdict on one setting against the value read: whether it changed,
// whether it is invalid, and what the writer is to send (the empty value of
// the setting while unchanged).
template <typename T>
struct TVerdictXB64
{
    bool Changed = false;
    bool Invalid = false;
    T Pending{};

    bool operator==(const TVerdictXB64 &) const = default;
};

// `selected` is the mode choice's text, empty without a selection.
TVerdictXB64<QString> ModeVerdict(const QString &selected, const QString &readMode);
// `item` is the channel choice's index (-1 without a selection) in the list
// of the mode chosen.
TVerdictXB64<int> ChannelVerdict(bool router, int item, int readChannel);
TVerdictXB64<int> PowerVerdict(int power, int readPower);
TVerdictXB64<QString> KeyVerdict(const QString &key, const QString &readKey);

// The write button: a meter chosen, something changed, nothing invalid, and
// a changed port with its whole line chosen (a part of a line would reach
// the device as a malformed port setting).
bool CanWriteXB64(int meterIndex, bool lineComplete, const TChangeSetXB64 &changes,
                  const TErrorSetXB64 &errors);

// Key filters of the channel choice and the power field. The power field
// takes "-" only at its start and only once; once a "-" has been taken the
// field holds at most three characters (`limited`), which `limitsLength`
// reports. `selected` characters are replaced by the key.
bool IsAllowedChannelKey(QChar key);
struct TPowerKey
{
    bool Accepted = false;
    bool LimitsLength = false;
};
TPowerKey PowerKey(QChar key, const QString &text, int caret, int selected, bool limited);
inline constexpr int kLimitedPowerLength = 3;
