#pragma once

#include "sim_config_model.h"

namespace sim {

// The "Взлет АССВ030" adapter in its core mode, with the working and stored
// configuration of TSimConfigModel (SetValue, Value, StoredValue,
// SaveCount, PowerCycle, SetRawAnswer). Banner "ORTAN-VZLET_ASSV030 READY".
//
// Keys and their answers, with the factory values:
//   MDMID       "MDMID: 21000001"               1 to 8 characters; "21" and
//                                               the device's number
//   VERSION     "VERSION: 2.3 Nov 14 2022"      query only; five fields at
//                                               ":" and blanks
//   PROFILE1    "PROFILE1: 1"                   0 to 99 (99: port set by hand)
//   PORT1       "PORT1: 9600,8,N,1,200,5000"    the port string as last set
//   APN         "APN: internet"
//   KEEPALIVE   "KEEPALIVE: 60"                 seconds, 0 to 65535
//   SERVER1     "SERVER1: 10.0.0.1"
//   CTIMEOUT    "CTIMEOUT: 10"                  minutes, 1 to 65535
//   SIMPIN      "SIMPIN: 0: DISABLED"           the value is the PIN: four
//                                               digits, answered as
//                                               "SIMPIN: 1: ENABLED", or "0"
//                                               for none
//   LOGIN       "LOGIN: gdata"                  "AT$PPPCLR" empties LOGIN
//   PASSW       "PASSW: gdata"                  and PASSW
//   ABONENT     "ABONENT: +79001234567"         empty or +7 and ten digits
//   ABONSERVER  "ABONSERVER: 10.1.20.3"         empty or four numbers 0 to
//                                               255 joined with "."
//   ABONTIME    "ABONTIME: 5"                   minutes, 2 to 30
// A set that breaks its rule is refused with "ERROR" and changes nothing;
// the rules take the forms the program writes and refuse the forms the
// user sees ("+7(900)123-45-67", "10 .1  .20 .3  "). SetValue takes any
// text, so tests set malformed values by key: a VERSION with fewer fields,
// a PROFILE1 or PORT1 that is not numeric, a PORT1 with fewer than four
// fields. A PIN state other than these two, or an answer without its
// prefix, goes through SetRawAnswer, for example
// SetRawAnswer("AT$SIMPIN?", {"SIMPIN: 2: UNKNOWN"}).
class TSimAssv030 : public TSimConfigModel
{
public:
    TSimAssv030();

    QString Name() const override { return QStringLiteral("assv030"); }
    QByteArray Banner() const override { return "ORTAN-VZLET_ASSV030 READY"; }

protected:
    TAtReply QueryLocked(const QByteArray &key) override;
    TAtReply SetLocked(const QByteArray &key, const QByteArray &value) override;
};

} // namespace sim
