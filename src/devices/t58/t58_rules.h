#pragma once

#include "devices/t58/async_t58new.h"
#include "link/setting_rules.h"

#include <QStringList>
#include <array>
#include <optional>

// The T58 family's settings rules without widgets: which settings a device
// has, what each network setting's value must be, and how a choice compares
// with what was read. The settings frame shows them; the command line
// applies them to settings files the same way.

// The texts the controllers' fields take, by their length.
namespace T58Rule {
inline constexpr TEditRule Apn{.Required = true, .MaxLength = 128};
inline constexpr TEditRule Server{.Required = true, .MaxLength = 32};
// The GPRS login and password, which every write sends again as read.
inline constexpr TEditRule Credential{.MaxLength = 32, .Resent = true};
} // namespace T58Rule

// Which entries are invalid; a write needs none to be.
struct TErrorSetT58
{
    bool Apn = false, Server = false;                          // texts that must not be empty
    bool Login = false, Password = false;                      // texts too long for the device
    bool Keepalive = false, CTimeout = false, TcpPort = false; // numbers
    bool Wpwrup = false, Inittime = false, Pwrdntime = false;  // times of the modem
    bool SmsPin = false, SimPin = false;                       // PINs

    // Both look at every flag, including any added later.
    bool operator==(const TErrorSetT58 &) const = default;
    bool Any() const { return *this != TErrorSetT58{}; }
};

// The network section of the settings files.
inline constexpr char kNetworkSectionT58[] = "Network setting T58";

// The keys of the network section, in the order a save writes them.
enum class TNetworkKeyT58 {
    Apn, TcpPort, Server, Password, Login, Keepalive, Timeout, Inittime, Wpwrup, Pwrdntime,
    DevMode, Activeport, Sms, SmsPin, Sim, SimPin, Monitor,
};
inline constexpr int kNetworkKeyCountT58 = int(TNetworkKeyT58::Monitor) + 1;
// The key's name in the file ("Apn", "TCPPort", "eServer", ...).
const char *NetworkKeyName(TNetworkKeyT58 key);
// Every name, in the order a save writes them.
QList<const char *> NetworkKeyNamesT58();

// One of the ten text settings: its field in the records, its change flag,
// its error flag and its rule.
struct TTextSettingT58
{
    TNetworkKeyT58 Key;
    QString TSettingsT58::*Field;
    bool TChangeSetT58::*Changed;
    bool TErrorSetT58::*Error;
    TEditRule Rule;
    bool Secret = false; // never shown in a refusal
};
// The text settings in the order of their keys (the order a load applies them).
const std::array<TTextSettingT58, 10> &TextSettingsT58();
const TTextSettingT58 &TextSettingT58(TNetworkKeyT58 key);

// Which network settings a device type has (by its firmware where it
// matters); false for a type outside the family, which changes nothing.
struct TModelRulesT58
{
    bool Devmode, CTimeout, TcpPort, Times, Activeport, Smspin, Simpin, Monitor;
};
bool ModelRulesT58(int deviceType, int firmwareCmp, TModelRulesT58 &rules);

// The items of the mode and active port lists of a controller model
// (device kind); the mode's item index is its value, the active port's is
// its value - 1.
QStringList ModeItemsT58(int deviceKind);
QStringList ActivePortItemsT58(int deviceKind);

// The refusal of a value that a settings file or the command line gives
// under `key` for controller model `deviceKind`, whatever the device holds:
// a number its rule refuses, a text longer than the device's field, a PIN
// that is not four digits, a choice that is none of the model's items. An empty value is no refusal (it is judged
// against the read, where it may be no change); a choice the model has no
// items for (the T58Lite's active port) neither, as the window ignores it.
std::optional<TValueVerdict> JudgeNetworkValueT58(int deviceKind, TNetworkKeyT58 key, const QString &text);

// What a mode choice (item index, -1 for none) does to the other network
// settings: the modem mode switches every one off; client, server and no
// choice offer the active port, first item selected, except on the
// one-port T58Lite variants.
struct TModeEffectT58
{
    bool Modem = false;
    bool OffersActivePort = false;
    bool TcpPortOn = false;
};
TModeEffectT58 ModeEffectT58(int modeIndex, int deviceType);

// A choice's verdict against the value read: whether it is a change and
// what to write. A read value that is no number stops it (the evaluation
// says why).
struct TChoiceVerdictT58
{
    bool Changed = false;
    QString Pending;
    TEvaluation Evaluation = TEvaluation::Done();
};
// The mode: only judged when a mode was read (`judged` false otherwise).
TChoiceVerdictT58 DevModeVerdict(const QString &read, int selected, bool &judged);
// The active port, judged in client and server mode only.
TChoiceVerdictT58 ActivePortVerdict(const QString &read, int modeIndex, int selected);
TChoiceVerdictT58 MonitorVerdict(bool checked, const QString &read);

// Whether the profile that goes with a port's choices is pending: not on
// port 1 of the newer T58L, whose profile slot holds the TCP port.
bool KeepsProfileT58(int port, int deviceType);
