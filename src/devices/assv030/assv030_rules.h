#pragma once

#include "devices/assv030/assv030_records.h"
#include "link/setting_rules.h"

#include <QList>
#include <QString>
#include <optional>

// The rules by which the ASSV030 settings are judged, free of widgets.

// Which entries are marked invalid; the write button stays off while any is.
struct TErrorSetAssv30
{
    bool Mdmid = false;
    bool Apn = false;
    bool Server = false;
    bool Login = false;
    bool Password = false;
    bool Keepalive = false;
    bool CTimeout = false;
    bool SimPin = false;
    bool Abonent = false;
    bool AbonServer = false;
    bool AbonTime = false;

    // Both look at every flag, including any added later.
    bool operator==(const TErrorSetAssv30 &) const = default;
    bool Any() const { return *this != TErrorSetAssv30{}; }
};

// The frame's text entries.
enum class TEntryAssv30 {
    Mdmid,      // eImeiAssv30
    Apn,        // eApnAssv30
    Server,     // eServerAssv30
    Login,      // eLoginAssv30
    Password,   // ePasswordAssv30
    Keepalive,  // eKeepaliveAssv30
    CTimeout,   // eCTimeountAssv30
    Abonent,    // eAbonentAssv30, a masked edit's text with its layout
    AbonServer, // eAbonentServerAssv30, the same
    AbonTime,   // eAbonentTimeAssv30
};

// What the adapter's fields take: texts of up to 64 characters, an S/N of
// up to 8, and numbers. A negative number is refused as well: the adapter
// would refuse it only once the commands before it were taken.
namespace Assv030Rule {
inline constexpr int kTextLength = 64;
inline constexpr TEditRule Mdmid{.MaxLength = 8};
inline constexpr TEditRule Text{.Required = true, .MaxLength = kTextLength}; // APN, server
// The login and password, which every write sends again as read.
inline constexpr TEditRule Credential{.MaxLength = kTextLength, .Resent = true};
inline constexpr TEditRule Keepalive{.Required = true, .Decimal = true, .Low = 0,
                                     .High = kMaxSettingValue,
                                     .NonNumber = TEditRule::TNonNumber::Invalid,
                                     .MaxLength = kMaxNumberLength};
inline constexpr TEditRule CTimeout{.Required = true, .Decimal = true, .Low = 0,
                                    .High = kMaxSettingValue, .ZeroRefused = true,
                                    .NonNumber = TEditRule::TNonNumber::Invalid,
                                    .MaxLength = kMaxNumberLength};
inline constexpr TEditRule AbonTime{.Required = true, .Decimal = true, .Low = 2, .High = 30,
                                    .NonNumber = TEditRule::TNonNumber::Invalid,
                                    .MaxLength = kMaxNumberLength};
} // namespace Assv030Rule

// The rule of a plain entry (an edit without a mask), which also bounds its
// typing; EditRule::None for the masked entries, whose layout bounds them.
const TEditRule &EntryRuleAssv30(TEntryAssv30 entry);

// Whether `text` breaks the rule of `entry`; `changed` tells whether it
// differs from the value read. Most rules judge changed texts only; the
// S/N "0" and a partly entered dispatcher number or server are invalid
// whether changed or not.
bool IsEntryInvalidAssv30(TEntryAssv30 entry, const QString &text, bool changed);

// Whether an entry's text differs from the value read. A masked edit with
// nothing entered (`blank`) shows its layout only, which stands for an
// empty value read.
bool IsEntryChangedAssv30(const QString &text, const QString &read, bool blank = false);

// The write button's condition: a meter chosen (not the prompt, item 0),
// something changed and nothing invalid.
bool CanWriteAssv30(int meterIndex, const TChangeSetAssv30 &changes, const TErrorSetAssv30 &errors);

// The masked edits' texts while nothing is entered: their layout, a blank
// in every position.
inline constexpr char kAbonentLayoutAssv30[] = "+7(   )   -  -  ";
inline constexpr char kAbonServerLayoutAssv30[] = "   .   .   .   ";
// A masked entry's text as the edit shows a value put into it: empty gives
// the layout; a text in the layout (digits or blanks in its positions) is
// itself; a number or address in its ordinary form (+79123456789,
// 10.1.20.3) is laid out as the adapter reports it (+7(912)345-67-89,
// 010.001.020.003); anything else fits no position and gives an empty text.
QString FitLayoutAssv30(const QString &layout, const QString &text);

// The section and keys of the frame's settings file, in the order a save
// writes them.
inline constexpr char kNetworkSectionAssv30[] = "Network setting ASSV030";
enum class TNetworkKeyAssv30 {
    Apn, Server, Password, Login, Keepalive, Timeout, Abonent, AbonentTime, AbonentServer, Sim, SimPin,
};
inline constexpr int kNetworkKeyCountAssv30 = int(TNetworkKeyAssv30::SimPin) + 1;
const char *NetworkKeyName(TNetworkKeyAssv30 key);
QList<const char *> NetworkKeyNamesAssv30();

// A text entry with what it stands for in the records, the change set and
// the error set (nullptr: no rule), and its key in the settings file (the
// S/N has none: a file does not carry it).
struct TTextSettingAssv30
{
    TEntryAssv30 Entry;
    QString TSettingsASSV30::*Field;
    bool TChangeSetAssv30::*Changed;
    bool TErrorSetAssv30::*Error;
    const char *Key;
    const char *Layout; // a masked entry's empty text, nullptr for a plain edit
};
// In the order of TEntryAssv30.
const QList<TTextSettingAssv30> &TextSettingsAssv30();
const TTextSettingAssv30 &TextSettingAssv30(TEntryAssv30 entry);

// The change evaluation of a text entry: compares its text with the value
// read, sets the change flag and the pending field, then judges the text
// by its rule and sets the error flag. Returns whether it is changed and
// whether invalid, for the frame's looks.
struct TEntryVerdictAssv30
{
    bool Changed = false;
    bool Invalid = false;
};
TEntryVerdictAssv30 EvaluateEntryAssv30(const TTextSettingAssv30 &setting, const QString &text,
                                        const TSettingsASSV30 &read, TSettingsASSV30 &pending,
                                        TChangeSetAssv30 &changes, TErrorSetAssv30 &errors);

// The refusal of a value that a settings file or the command line gives
// for the entry, whatever the adapter holds; an empty value is none (it is
// judged against the read).
std::optional<TValueVerdict> JudgeNetworkValueAssv30(const TTextSettingAssv30 &setting, const QString &text);

// The profile the adapter reported, as the meter choice compares it: a
// catalogue profile (1 to 98) is itself, a port set by hand (0 or 99) is 0;
// -1 while no profile was read.
int ReadProfileAssv30(const QString &profile);
// The interface port's line as read, by its numbers (-1 where none).
TPortLine ReadLineAssv30(const TSettingsASSV30 &read);
// Switching on a SIM PIN whose state is "UNKNOWN" is a change.
inline constexpr bool kSimPinUnknownCountsAssv30 = true;
