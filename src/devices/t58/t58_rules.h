#pragma once

#include "devices/t58/t58_records.h"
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

// The command sets of the family: a device type and, where it matters, its
// firmware against its model's reference (CompareFirmware). A setting
// exists, and is queried, on a set of them.
enum TCommandSetT58 : unsigned {
    csT58Basic = 1u << 0,   // a T58 up to its reference firmware
    csT58 = 1u << 1,        // a T58 with newer firmware: the extended set
    csT58L = 1u << 2,       // a T58Lite announcing itself as T58L
    csT58LNew = 1u << 3,    // a T58L whose profile slot of port 1 holds its TCP port
    csT58LiteOld = 1u << 4, // a T58Lite older than its reference
    csT58LiteRef = 1u << 5, // a T58Lite at its reference: takes an SMS PIN, cannot report it
    csT58LiteNew = 1u << 6, // a T58Lite with newer firmware
    csE29 = 1u << 7,
};
namespace CommandSetsT58 {
inline constexpr unsigned Lite = csT58LiteOld | csT58LiteRef | csT58LiteNew;
inline constexpr unsigned All = csT58Basic | csT58 | csT58L | csT58LNew | Lite | csE29;
// What the newer T58, every T58Lite and the E29 have beyond the basic set.
inline constexpr unsigned Extended = csT58 | Lite | csE29;
// The models with a second meter port.
inline constexpr unsigned TwoPorts = csT58Basic | csT58 | csE29;
} // namespace CommandSetsT58
// The command set of `deviceType` with its firmware compared; 0 for a type
// outside the family.
unsigned CommandSetT58(int deviceType, int firmwareCmp);

// One setting of the network section, declared once: its key in the
// settings file and its kind; its rule and whether it is a secret; its
// fields in the records and its flags; how it is queried and set; the
// command sets that have it and those it is queried on; the items of a
// choice per controller model; and the frame's controls that show it.
// The model, the settings files, the command line, the reader and the
// writer all go by it; what a row cannot say (the order of the commands,
// the server's slot by the mode, the PPP credentials, the T58L's TCP port
// in a profile slot) the workers keep themselves.
struct TSettingT58
{
    TNetworkKeyT58 Key;
    const char *Name;          // the settings file's key
    TSettingKind Kind;
    TEditRule Rule = {};       // a text's or number's; a PIN's length
    bool Secret = false;       // never shown in a refusal, blanked on the line
    // The value pending for a write, and what a read stores (the same field
    // but for the PINs, whose state alone is read).
    QString TSettingsT58::*Field = nullptr;
    QString TSettingsT58::*ReadField = nullptr;
    bool TChangeSetT58::*Changed = nullptr; // none: a check box that goes with its PIN
    bool TErrorSetT58::*Error = nullptr;    // none: never invalid
    const char *Query = nullptr;            // "AT$APN?"; none: not queried by itself
    int AnswerField = 1;                    // of the answer split at ":"
    const char *Set = nullptr;              // "AT$APN="
    unsigned Models = CommandSetsT58::All;  // the command sets that have it
    unsigned Queried = 0;                   // those it is queried on
    QStringList (*Items)(int deviceKind) = nullptr; // a choice's, by model
    std::optional<TNetworkKeyT58> Pin = {};         // the PIN a check box switches
    const char *Control = nullptr;          // its control's objectName
    const char *Caption = nullptr;          // the caption marked when it changed
    TTypedKeys Keys = TTypedKeys::Any;
};
// Every setting, in the order of their keys (the order a save writes them
// and a load applies them).
const std::array<TSettingT58, kNetworkKeyCountT58> &SettingsT58();
const TSettingT58 &SettingT58(TNetworkKeyT58 key);
// The answer prefix of a query: "APN: " for "AT$APN?".
QString AnswerPrefixT58(const char *query);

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
