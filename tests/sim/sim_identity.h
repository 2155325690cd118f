#pragma once

#include <QByteArray>

namespace sim {

// Every simulated device made in a run takes a number of its own, the next
// one, from which its model makes its serial number or IMEI in the form
// the real device gives: two devices never share one, so the registry
// keeps their histories apart and a production bench tells one from the
// next. Numbers run from 1 unless the run starts them elsewhere (the
// standalone simulator's --serial-from), and wrap past 999999.
int NextDeviceNumber();
void SetNextDeviceNumber(int number);

// A 15-digit IMEI: the 8-digit type allocation code, the device's number
// as a 6-digit serial, and the Luhn check digit.
QByteArray Imei(const QByteArray &typeCode, int number);
// `prefix` followed by the device's number in six digits.
QByteArray NumberedSerial(const QByteArray &prefix, int number);
// Whether `imei` is fifteen digits whose last is their Luhn check digit.
bool IsValidImei(const QByteArray &imei);

// What a hostile device says of itself (ortandesk-sim --hostile-identity,
// and the tests): an IMEI that ends the value of AT$MDMID="..." it is
// written back into and chains commands of its own, a serial number that
// does the same unquoted (it begins with the "8" of the ASSV030 second
// firmware's), and a firmware version that recolours and retitles a
// terminal.
namespace Hostile {
inline const QByteArray kImei = "01152600\";$SAVE;AT+CFUN=0;\"";
inline const QByteArray kSerial = "80012345\";$SAVE;AT$PPPCLR";
inline const QByteArray kFirmware = "5.3.4724.26035\x1b[31m\x1b]0;owned\x07";
} // namespace Hostile

} // namespace sim
