#pragma once

#include "devices/common/device_family.h"
#include "link/network_defaults.h"
#include "link/serial_link.h"
#include "link/worker_reports.h"

#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

// The records of the GSM modems and the reading of device answers into them.

// What a read of an Enfora 1318 or T47 modem found: its serial format as
// catalogue codes (-1: none) and its network configuration as read.
struct TReadSettingsT47
{
    int SpeedCode = -1;
    int DataBitsCode = -1;
    int ParityCode = -1;
    int StopBitsCode = -1;
    QString Apn;
    QString Server1;
    QString Server2;
    QString TcpPort;
    QString Login;
    QString Password;
    QString PppAuth; // "0": none; after a write the login and password pair

    bool operator==(const TReadSettingsT47 &other) const;
    bool operator!=(const TReadSettingsT47 &other) const { return !(*this == other); }
};

// Resetting a record means assigning this value.
extern const TReadSettingsT47 EmptyReadSettingsT47;

// One signal measurement. Level and Errors follow the modem's 0..31 and 0..7
// scales, with 0 also where the modem reported nothing (99).
struct TTestSignalData
{
    QString Operator;
    int Level = 0;
    int Errors = 0;
    QString IpAddress;
    // The level as the modem reported it, 99 meaning no measurement: the
    // signal history draws that as a gap rather than as level 0.
    int ReportedLevel = 99;

    bool operator==(const TTestSignalData &other) const;
};

extern const TTestSignalData EmptyTestSignalData;

// One character format of the modem's "AT+ICF" command.
struct TSetModem
{
    QString FormatName; // its number in decimal
    int DataBitsCode = 0;
    int StopBitsCode = 0;
    bool HasParity = false;
};

// The six formats, numbered 1 to 6 (entry 0 is format 1).
using TModemFormats = std::array<TSetModem, 6>;
const TModemFormats &ModemFormats();
// Format `number`; format 1 for a number outside 1 to 6.
const TSetModem &FindFormat(const TModemFormats &formats, int number);
// The first format whose data bits and stop bits are the given codes and
// whose parity fits the parity code (none with 0, odd or even with 1 or 2);
// nothing when none fits.
std::optional<TSetModem> FittingFormat(const TModemFormats &formats, int bitsCode,
                                       int stopCode, int parityCode);

// A serial line as catalogue codes, which are also the item indexes of the
// frame's speed, data-bits, parity and stop-bits choices; -1: none.
struct TLineCodes
{
    int Speed = -1;
    int Bits = -1;
    int Parity = -1;
    int Stop = -1;

    bool IsComplete() const;
    bool operator==(const TLineCodes &other) const;
    static TLineCodes Of(const TReadSettingsT47 &settings);
    void StoreIn(TReadSettingsT47 &settings) const;
};

// The formats the read tries, in order: from 115200 baud down to 300, and
// at each speed 7 then 8 data bits, 1 then 2 stop bits, no, odd, even parity.
const QVector<TLineCodes> &FormatSearchOrder();
// What the answer window of "AT+IPR?" allows beyond the modem's own time: a
// USB serial adapter holds what it receives up to its latency timer (16 ms
// is usual) before the computer sees it.
inline constexpr int kAdapterLatencyMarginMs = 20;
// How long the read waits for "AT+IPR?" at a speed: 275000 / baud + 10 ms,
// and the adapter's margin.
int FormatQueryTimeoutMs(int speedCode);

// FState of the modem frame.
enum TModemState {
    msDefaultNetwork = 0, // configured to the default network profile
    msNotConfigured = 1,  // automatic speed, or a read under way
    msOtherNetwork = 2,   // configured, but not to the default profile
    msNothingRead = 3,    // writing and the signal test are refused
};

// Whether the network read is the default profile: the APN (in any case),
// both servers in either order, the local port, and no PPP authentication.
bool IsDefaultNetwork(const TReadSettingsT47 &read, const TNetworkDefaults &network);

// What the modems' answers give the records.
// "AT+IPR?" at a tried format: any line but "OK" or nothing shows the right
// format; "+IPR: 0" reports automatic speed.
bool IsFormatAnswer(const QString &answer);
bool IsAutoSpeedAnswer(const QString &answer);
// "AT+COPS?": the operator between the first two quotes, empty without.
QString OperatorFromAnswer(const QString &answer);
// "AT+CSQ": level and errors from fields 2 and 3 cut at "," and ":", 99 (no
// measurement) and an empty field shown as 0. False, with `signal`
// unchanged, when a value is no decimal number.
bool ReadSignalQuality(const QString &answer, TTestSignalData &signal);
// "AT$NETIP?": the address between the first two quotes, empty without.
QString IpAddressFromAnswer(const QString &answer);
// "AT+CGDCONT?": the APN, field 2 of the context after its colon.
QString ApnFromAnswer(const QString &answer);
// "AT$FRIEND?": the server address, field 3, without its quotes.
QString ServerFromAnswer(const QString &answer);

// The T47 answers the Enfora's commands and is told apart by its IMEI.
bool IsT47Imei(const QString &imei);

// What a read of the device found: the frame's state (TModemState), its
// serial format and network configuration, and its serial number (IMEI,
// or the adapter's number with its firmware version).
struct TReadT47
{
    int State = msNothingRead;
    TReadSettingsT47 Settings = EmptyReadSettingsT47;
    // The serial number and the firmware (the adapter's; the modems tell
    // none), and the two as the frame shows them: "80012345, ПО: 2.05".
    QString Serial;
    QString Firmware;
    QString SerialText;
};

// What the GSM modem workers (and those of the ASSV030 second firmware,
// which the same frame serves) report, on the main thread. ReadProgress
// carries the serial number alone, as soon as a read, a write or a signal
// test has it; a write's listener knows what it asked the write to send.
class TReportsT47 : public TWorkerReports<TReadT47>
{
public:
    // One measurement of a signal test, shown as it comes in.
    virtual void SignalMeasured(const TTestSignalData &signal) = 0;
    // A message the user must see (the adapter's switch П1:1).
    virtual void Notice(const QString &text) = 0;
};

// What a modem write works from, taken from the frame when it is clicked.
struct TWriteInputT47
{
    int State = msNothingRead;
    TReadSettingsT47 Read = EmptyReadSettingsT47;
    TLineCodes Chosen; // the four port choices
    int DeviceKind = dkEnfora1318;
    TModemFormats Formats = ModemFormats();
    TNetworkDefaults Network;
};

// The PPP authentication a write sets up: the login and password pair of
// the profile, or "0" (none) unless it has both.
QString PppAuthOf(const TNetworkDefaults &network);
// What the modem holds once a write of `input` went through: the default
// network profile, the chosen format and that authentication.
TReadSettingsT47 WrittenSettingsT47(const TWriteInputT47 &input);
