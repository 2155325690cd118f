#include "sim_identity.h"

#include <atomic>

namespace sim {

namespace {
const int kNumbers = 1000000;
std::atomic<int> gNext{1};

// The Luhn digit that completes `digits`: every second digit doubled, from
// the last one leftwards.
char LuhnDigit(const QByteArray &digits)
{
    int sum = 0;
    bool doubled = true;
    for (qsizetype i = digits.size() - 1; i >= 0; --i, doubled = !doubled) {
        int digit = digits.at(i) - '0';
        if (doubled) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    return char('0' + (10 - sum % 10) % 10);
}
} // namespace

int NextDeviceNumber()
{
    return gNext.fetch_add(1) % kNumbers;
}

void SetNextDeviceNumber(int number)
{
    gNext = number;
}

QByteArray NumberedSerial(const QByteArray &prefix, int number)
{
    return prefix + QByteArray::number(number % kNumbers).rightJustified(6, '0');
}

QByteArray Imei(const QByteArray &typeCode, int number)
{
    const QByteArray body = NumberedSerial(typeCode, number);
    return body + LuhnDigit(body);
}

bool IsValidImei(const QByteArray &imei)
{
    if (imei.size() != 15)
        return false;
    for (const char c : imei)
        if (c < '0' || c > '9')
            return false;
    return LuhnDigit(imei.left(14)) == imei.back();
}

} // namespace sim
