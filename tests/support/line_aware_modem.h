#pragma once

#include "link/serial_link.h"
#include "sim_gsm_modem.h"

#include <QList>
#include <cctype>
#include <mutex>

// Records every line the program sets, in full, for as long as it lives.
class TLineWatch
{
public:
    TLineWatch()
    {
        TSerialLink::ObserveLinesForTesting([this](int baud, int bits, int stopBits, char parity) {
            std::lock_guard<std::mutex> lock(FLock);
            FLines.append({baud, bits, char(std::toupper(static_cast<unsigned char>(parity))), stopBits});
        });
    }
    ~TLineWatch() { TSerialLink::ObserveLinesForTesting({}); }
    TLineWatch(const TLineWatch &) = delete;
    TLineWatch &operator=(const TLineWatch &) = delete;

    QList<sim::TSimLineSettings> Lines() const
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FLines;
    }
    sim::TSimLineSettings Last() const
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FLines.isEmpty() ? sim::TSimLineSettings() : FLines.last();
    }

private:
    mutable std::mutex FLock;
    QList<sim::TSimLineSettings> FLines;
};

inline bool operator==(const sim::TSimLineSettings &a, const sim::TSimLineSettings &b)
{
    return a.Baud == b.Baud && a.Bits == b.Bits && a.Parity == b.Parity && a.StopBits == b.StopBits;
}

inline QString LineText(const sim::TSimLineSettings &line)
{
    return QStringLiteral("%1 %2%3%4").arg(line.Baud).arg(line.Bits).arg(QLatin1Char(line.Parity)).arg(line.StopBits);
}

// A GSM modem that makes out only its own format in full: the data bits and
// parity the program set, which the pty drops, come from the line watch.
class TLineAwareModem : public sim::TSimGsmModem
{
public:
    TLineAwareModem(TVariant variant, const TLineWatch &watch) : TSimGsmModem(variant), FWatch(watch) {}

    bool Hears(const sim::TSimLineSettings &line) const override
    {
        if (!TSimGsmModem::Hears(line))
            return false;
        if (Autobaud())
            return true;
        const sim::TSimLineSettings set = FWatch.Last();
        const sim::TSimLineSettings own = Format();
        return set.Bits == own.Bits && set.Parity == own.Parity;
    }

private:
    const TLineWatch &FWatch;
};
