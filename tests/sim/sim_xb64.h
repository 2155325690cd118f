#pragma once

#include "sim_config_model.h"

namespace sim {

// The XB64 radio modem, with the working and stored configuration of
// TSimConfigModel (SetValue, Value, StoredValue, SaveCount, PowerCycle,
// SetRawAnswer).
//
// Keys and their answers, with the factory values:
//   MDMID    "MDMID: 640000001"              query only; nine digits, "640"
//                                            and the device's number
//   VERSION  "VERSION: 1.4.2"                query only
//   PORT1    "PORT1: 9600,8,N,1,200,5000"    the port string as last set
//   MODE     "MODE: ROUTER"                  ROUTER, CANPROXY or RS485
//   CHANNEL  "CHANNEL: 5"                    1 to 53
//   POWER    "POWER: 10"                     -16 to 14 dBm
//   NETKEY   "NETKEY: ORTAN-NET-0001"        1 to 60 characters
// A set outside these ranges is refused with "ERROR" and changes nothing.
class TSimXB64 : public TSimConfigModel
{
public:
    // Which banner the modem announces: "ORTAN-XB64 READY" or
    // "ORTAN-XB64A READY"; nothing else differs.
    enum class TVariant { XB64, XB64A };

    explicit TSimXB64(TVariant variant = TVariant::XB64);

    QString Name() const override;
    QByteArray Banner() const override;

    void SetVariant(TVariant variant);

protected:
    TAtReply SetLocked(const QByteArray &key, const QByteArray &value) override;

private:
    TVariant FVariant;
};

} // namespace sim
