/*
 * Simulates a GSM modem that keeps two copies of its configuration: the working one, which answers
 * queries and decides which line settings are heard, and the stored one, which survives a restart.
 * Setting commands change the working copy alone; "&W" copies it over the stored one, while
 * "$RESET" and PowerCycle copy the stored one back. Setters such as SetNetwork and SetFormat write
 * both copies, so a restart does not undo them. Commands arrive in AnswerOwn, which hands them on
 * to Query or Set. FLock guards both copies, the IMEI and the IP address.
 */
#include "sim_gsm_modem.h"

#include "sim_identity.h"

#include <QSet>

namespace sim {

namespace {
// The character formats of "AT+ICF", numbered from 1.
struct TCharacterFormat
{
    int Bits;
    bool HasParity;
    int StopBits;
};
// The position is the format number less one, so the order must stay: "+ICF=2,1" reads entry 1, 8
// data bits with parity and 1 stop bit.
constexpr TCharacterFormat kCharacterFormats[] = {
    {8, false, 2}, {8, true, 1}, {8, false, 1}, {7, false, 2}, {7, true, 1}, {7, false, 1},
};

// Settings the modem keeps without acting on them in the simulation.
const QSet<QByteArray> &PlainSettings()
{
    // A name listed here accepts any non-empty text, which is kept as received and given back by
    // Query; until it is set, its query answers "ERROR".
    static const QSet<QByteArray> names = {
        "%CGAATT", "$AREG",    "$HOSTIF", "$PADDST", "$PADBLK", "$PADTO",  "$WAKEUP",
        "$ACKTM",  "$MDMID",   "$PADCMD", "$ACTIVE", "$CONNTO", "$IDLETO", "$NETMON",
        "$STOATEV", "$EVTIM1", "$EVENT",  "+IFC",    "$IOCFG",  "$IOGPA",  "%CGPCO",
    };
    return names;
}

// Splits AT parameters at the commas outside double quotes and takes the
// quotes off each.
QList<QByteArray> SplitParameters(const QByteArray &parameters)
{
    // Starts with one empty item, so last() is valid from the first character and empty input
    // gives one empty item. 1,"IP","a,b" gives three items: 1, IP and a,b.
    QList<QByteArray> items{QByteArray()};
    bool quoted = false;
    for (const char c : parameters) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            items.append(QByteArray());
        else
            items.last().append(c);
    }
    return items;
}

bool IsNumber(const QByteArray &text, int low, int high, int *value = nullptr)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    // Written even when the check fails (0 for text that is no number), so callers must look at
    // the result before using the value.
    if (value)
        *value = number;
    return ok && number >= low && number <= high;
}
} // namespace

TSimGsmModem::TNetwork TSimGsmModem::TNetwork::Factory()
{
    return {{}, "0.0.0.0", "0.0.0.0", "0", "0"};
}

TSimGsmModem::TNetwork TSimGsmModem::TNetwork::OrtanDefaults()
{
    return {"ORTAN.DV", "000.000.000.000", "000.000.000.000", "6502", "0"};
}

bool TSimGsmModem::TNetwork::operator==(const TNetwork &o) const
{
    return Apn == o.Apn && Server1 == o.Server1 && Server2 == o.Server2 && TcpPort == o.TcpPort
        && PppAuth == o.PppAuth;
}

TSimGsmModem::TSimGsmModem(TVariant variant)
    : FVariant(variant),
      FImei(Imei(variant == TVariant::T47 ? "01152600" : "01164300", NextDeviceNumber()))
{
}

QString TSimGsmModem::Name() const
{
    return FVariant == TVariant::T47 ? QStringLiteral("t47") : QStringLiteral("enfora");
}

QByteArray TSimGsmModem::Banner() const
{
    return "AT-Command Interpreter ready";
}

bool TSimGsmModem::Hears(const TSimLineSettings &line) const
{
    // Bits and parity are left out of the comparison because a pty reads back 8 data bits and no
    // parity whatever the program set; comparing them would make a modem set to 7E1 deaf for good.
    std::lock_guard<std::mutex> lock(FLock);
    return FWorking.Autobaud
        || (line.Baud == FWorking.Format.Baud && line.StopBits == FWorking.Format.StopBits);
}

std::optional<TSimLineSettings> TSimGsmModem::OwnLine() const
{
    std::lock_guard<std::mutex> lock(FLock);
    if (FWorking.Autobaud)
        return std::nullopt;
    return FWorking.Format;
}

template <typename TChange> void TSimGsmModem::ChangeBoth(TChange change)
{
    // The lock is held while the change runs on both copies, so the change must not call a method
    // that takes FLock: the mutex is not recursive.
    std::lock_guard<std::mutex> lock(FLock);
    change(FWorking);
    change(FStored);
}

void TSimGsmModem::SetFormat(const TSimLineSettings &format)
{
    ChangeBoth([&](TConfiguration &c) { c.Format = format; });
}

TSimLineSettings TSimGsmModem::Format() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FWorking.Format;
}

void TSimGsmModem::SetAutobaud(bool on)
{
    ChangeBoth([&](TConfiguration &c) { c.Autobaud = on; });
}

bool TSimGsmModem::Autobaud() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FWorking.Autobaud;
}

void TSimGsmModem::SetNetwork(const TNetwork &network)
{
    ChangeBoth([&](TConfiguration &c) {
        c.Apn = network.Apn;
        c.Friends[0] = {network.Server1 != "0.0.0.0", network.Server1};
        c.Friends[1] = {network.Server2 != "0.0.0.0", network.Server2};
        c.TcpPort = network.TcpPort;
        c.PppAuth = network.PppAuth;
    });
}

TSimGsmModem::TNetwork TSimGsmModem::Network() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return {FWorking.Apn, FWorking.Friends[0].Address, FWorking.Friends[1].Address,
            FWorking.TcpPort, FWorking.PppAuth};
}

void TSimGsmModem::SetImei(const QByteArray &imei)
{
    std::lock_guard<std::mutex> lock(FLock);
    FImei = imei;
}

QByteArray TSimGsmModem::SerialNumber() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FImei;
}

void TSimGsmModem::SetIpAddress(const QByteArray &address)
{
    std::lock_guard<std::mutex> lock(FLock);
    FIpAddress = address;
}

QByteArray TSimGsmModem::Value(const QByteArray &name) const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FWorking.Values.value(name);
}

void TSimGsmModem::PowerCycle()
{
    std::lock_guard<std::mutex> lock(FLock);
    // Settings not saved with "&W" are lost here, and the line speed may change with them.
    FWorking = FStored;
}

TAtReply TSimGsmModem::AnswerOwn(const QByteArray &command)
{
    // Held until the reply is built, so Query, Set and the helpers below them must not lock again.
    std::lock_guard<std::mutex> lock(FLock);
    if (!command.startsWith("AT"))
        return TAtReply::Error();
    const QByteArray body = command.mid(2);
    if (body.isEmpty())
        return TAtReply::Okay();
    if (body == "+CGSN")
        return TAtReply::Okay({FImei});
    if (body == "&F") {
        // Only the working copy is reset: without a following "&W", a restart brings the stored
        // settings back. The IMEI and the IP address are kept outside the configuration and stay.
        FWorking = TConfiguration();
        return TAtReply::Okay();
    }
    if (body == "&W") {
        FStored = FWorking;
        return TAtReply::Okay();
    }
    if (body == "$RESET") {
        FWorking = FStored;
        return TAtReply::Okay();
    }
    if (body.endsWith('?'))
        return Query(body.chopped(1));
    // Cuts at the first "=", so later ones stay in the parameters. No "=" (-1) and an empty name
    // (0) are both refused.
    const int equals = body.indexOf('=');
    if (equals <= 0)
        return TAtReply::Error();
    return Set(body.left(equals), body.mid(equals + 1));
}

// Called with FLock held.
TAtReply TSimGsmModem::Query(const QByteArray &name) const
{
    const TConfiguration &c = FWorking;
    // Automatic speed is reported as 0, the same value that "+IPR=" takes to switch it on.
    if (name == "+IPR")
        return TAtReply::Okay({"+IPR: " + QByteArray::number(c.Autobaud ? 0 : c.Format.Baud)});
    if (name == "+CGDCONT") {
        if (c.Apn.isEmpty())
            return TAtReply::Okay();
        return TAtReply::Okay({"+CGDCONT: 1,\"IP\",\"" + c.Apn + "\",\"0.0.0.0\",0,0"});
    }
    if (name == "$FRIEND") {
        QList<QByteArray> lines;
        // Entries that are off are listed too, numbered from 1 as SetFriend expects them.
        for (int i = 0; i < int(c.Friends.size()); ++i)
            lines << "$FRIEND: " + QByteArray::number(i + 1) + "," + (c.Friends[i].On ? "1" : "0")
                         + ",\"" + c.Friends[i].Address + "\"";
        return TAtReply::Okay(lines);
    }
    if (name == "%CGPPP")
        return TAtReply::Okay({"%CGPPP: " + c.PppAuth});
    if (name == "$PADSRC")
        return TAtReply::Okay({"$PADSRC: " + c.TcpPort});
    if (name == "$NETIP")
        return TAtReply::Okay({"$NETIP: \"" + FIpAddress + "\""});
    if (c.Values.contains(name))
        return TAtReply::Okay({name + ": " + c.Values.value(name)});
    return TAtReply::Error();
}

// Called with FLock held.
TAtReply TSimGsmModem::Set(const QByteArray &name, const QByteArray &parameters)
{
    // Stays false for an unknown name. Each branch checks its parameters before it writes, so a
    // command answered with "ERROR" leaves the configuration as it was.
    bool ok = false;
    if (name == "+IPR") {
        ok = SetSpeed(parameters);
    } else if (name == "+ICF") {
        ok = SetCharacterFormat(parameters);
    } else if (name == "+CGDCONT") {
        ok = SetContext(parameters);
    } else if (name == "$FRIEND") {
        ok = SetFriend(parameters);
    } else if (name == "%CGPPP") {
        ok = IsNumber(parameters, 0, 3);
        if (ok)
            FWorking.PppAuth = parameters;
    } else if (name == "$PADSRC") {
        ok = IsNumber(parameters, 0, 65535);
        // Kept as the text received, so a query returns it digit for digit.
        if (ok)
            FWorking.TcpPort = parameters;
    } else if (PlainSettings().contains(name) && !parameters.isEmpty()) {
        FWorking.Values[name] = parameters;
        ok = true;
    }
    return ok ? TAtReply::Okay() : TAtReply::Error();
}

// "+IPR=<rate>", 0 for automatic speed.
bool TSimGsmModem::SetSpeed(const QByteArray &parameters)
{
    static const QSet<int> rates = {0, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    int rate = 0;
    if (!IsNumber(parameters, 0, 115200, &rate) || !rates.contains(rate))
        return false;
    // Takes effect at once: Hears judges the line by the new speed from its next call. With 0 the
    // previous rate stays in Format but no longer matters to Hears.
    FWorking.Autobaud = rate == 0;
    if (rate != 0)
        FWorking.Format.Baud = rate;
    return true;
}

// "+ICF=<format>[,<parity>]": parity 0 odd, 1 even; formats without parity
// ignore it. Mark and space parity are not simulated.
bool TSimGsmModem::SetCharacterFormat(const QByteArray &parameters)
{
    const QList<QByteArray> items = parameters.split(',');
    int number = 0;
    // Stays -1 when no parity is given, so "+ICF=2" is refused below, while "+ICF=3" passes as
    // 8N1.
    int parity = -1;
    if (items.size() > 2 || !IsNumber(items.first(), 1, 6, &number)
        || (items.size() == 2 && !IsNumber(items.at(1), 0, 3, &parity)))
        return false;
    // The range check above keeps the index within the six entries. Parity 2 or 3 passes that
    // check but is refused here for a format that has parity.
    const TCharacterFormat &format = kCharacterFormats[number - 1];
    if (format.HasParity && parity != 0 && parity != 1)
        return false;
    FWorking.Format.Bits = format.Bits;
    FWorking.Format.StopBits = format.StopBits;
    FWorking.Format.Parity = !format.HasParity ? 'N' : parity == 0 ? 'O' : 'E';
    return true;
}

// "+CGDCONT=1,"IP","<apn>"": only context 1 is simulated.
bool TSimGsmModem::SetContext(const QByteArray &parameters)
{
    const QList<QByteArray> items = SplitParameters(parameters);
    // Items after the APN are ignored. An empty APN is accepted, and "+CGDCONT?" then answers "OK"
    // without a line.
    if (items.size() < 3 || items.at(0) != "1" || items.at(1) != "IP")
        return false;
    FWorking.Apn = items.at(2);
    return true;
}

// "$FRIEND=<n>,<on>,"<address>"" for n from 1 to 10.
bool TSimGsmModem::SetFriend(const QByteArray &parameters)
{
    const QList<QByteArray> items = SplitParameters(parameters);
    int number = 0;
    // The size is tested first, so the at() calls after it stay in range. The entry number runs
    // from 1: "2,0" and an address change Friends[1] and switch it off.
    if (items.size() != 3 || !IsNumber(items.at(0), 1, int(FWorking.Friends.size()), &number)
        || !IsNumber(items.at(1), 0, 1) || items.at(2).isEmpty())
        return false;
    FWorking.Friends[size_t(number - 1)] = {items.at(1) == "1", items.at(2)};
    return true;
}

namespace {
// The initialiser exists for its side effect: it registers both models during static
// initialisation, with no explicit call. Each factory call makes a new modem, with a device number
// of its own.
const bool kRegistered = [] {
    RegisterModel(QStringLiteral("t47"),
                  QStringLiteral("ORTAN T47 GSM modem at 115200 8N1, factory network settings"),
                  [] { return std::make_shared<TSimGsmModem>(TSimGsmModem::TVariant::T47); });
    RegisterModel(QStringLiteral("enfora"),
                  QStringLiteral("Enfora 1318 GSM modem at 115200 8N1, factory network settings"),
                  [] { return std::make_shared<TSimGsmModem>(TSimGsmModem::TVariant::Enfora); });
    return true;
}();
} // namespace

} // namespace sim
