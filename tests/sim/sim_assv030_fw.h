#pragma once

#include "sim_gsm_device.h"
#include "sim_identity.h"

#include <mutex>

namespace sim {

// The ASSV030 adapter in its second firmware, restarted with switch П1:1
// OFF: it announces itself with a bare "READY" and is set up through three
// commands. Its command port runs at 115200 baud with 1 stop bit; on any
// other line it stays silent. Answers:
//
//   "AT$MDMID?"      the serial number alone
//   "AT$VZLVERSION"  the firmware version alone
//   "AT$VZLREAD"     apn=..,login=..,password=..,server1=..,baudrate=9600,charsize=8,parity=n,stop=1
//   "AT$VZLWRITE=<name>=<value>,..."  sets the values named (names in any
//                    case, parity letters stored in lower case); an unknown
//                    name or a value out of range refuses the whole command
//   GSM queries      see TSimGsmSignal; malformed answers: SetRawAnswer
//
// Unknown commands are answered with "ERROR".
class TSimAssv030Fw : public TSimGsmDevice
{
public:
    // A serial number of its own ("80" and the device's number, eight
    // digits), version 2.05, APN ORTAN.DV, login and password gdata,
    // server 010.000.000.001, interface port 9600 8N1.
    TSimAssv030Fw();

    QString Name() const override { return QStringLiteral("assv030fw"); }
    QByteArray Banner() const override { return "READY"; }
    bool Hears(const TSimLineSettings &line) const override;

    // The workers accept only serial numbers beginning with "8".
    void SetSerial(const QByteArray &serial);
    QByteArray SerialNumber() const override;
    void SetVersion(const QByteArray &version);
    // The serial number and the version become Hostile's.
    void PresentHostileIdentity() override
    {
        SetSerial(Hostile::kSerial);
        SetVersion(Hostile::kFirmware);
    }
    // A value of "AT$VZLREAD" by its lower-case name: apn, login, password,
    // server1, baudrate, charsize, parity or stop; another name joins the
    // answer at its end.
    void SetValue(const QByteArray &name, const QByteArray &value);
    QByteArray Value(const QByteArray &name) const;

protected:
    TAtReply AnswerOwn(const QByteArray &command) override;

private:
    int IndexLocked(const QByteArray &name) const;
    QByteArray ReadAnswerLocked() const;
    bool WriteLocked(const QByteArray &items);

    mutable std::mutex FLock;
    QByteArray FSerial;
    QByteArray FVersion = "2.05";
    QList<QPair<QByteArray, QByteArray>> FValues;
};

} // namespace sim
