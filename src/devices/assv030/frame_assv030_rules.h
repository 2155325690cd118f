#pragma once

#include "devices/assv030/async_assv30.h"
#include "link/setting_rules.h"

#include <QString>

// The rules by which the ASSV030 frame judges its entries, free of widgets.

// Which entries are marked invalid; the write button stays off while any is.
struct TErrorSetAssv30
{
    bool Mdmid = false;
    bool Apn = false;
    bool Server = false;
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

// The numbers the adapter takes. A negative number is refused as well: the
// adapter would refuse it only once the commands before it were taken.
namespace Assv030Rule {
inline constexpr TEditRule Keepalive{.Required = true, .Decimal = true, .Low = 0,
                                     .High = kMaxSettingValue,
                                     .NonNumber = TEditRule::TNonNumber::Invalid};
inline constexpr TEditRule CTimeout{.Required = true, .Decimal = true, .Low = 0,
                                    .High = kMaxSettingValue, .ZeroRefused = true,
                                    .NonNumber = TEditRule::TNonNumber::Invalid};
inline constexpr TEditRule AbonTime{.Required = true, .Decimal = true, .Low = 2, .High = 30,
                                    .NonNumber = TEditRule::TNonNumber::Invalid};
} // namespace Assv030Rule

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
