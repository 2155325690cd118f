#pragma once

#include "devices/gsm/async_t47.h"
#include "link/meter_catalogue.h"
#include "sim_gsm_modem.h"
#include "support/fake_frame_t47.h"
#include "support/log_inspection.h"
#include "support/test_catalogue.h"
#include "support/worker_run.h"

#include <QRegularExpression>

// Where the simulated modem hangs: on a pty, which carries the baud rate
// and the stop bits but cannot be set to 7 data bits or to a parity (the
// program skips such a format there), or on a faithful line, where every
// part of the format counts as on a real line and characters take their
// time on the wire.
enum class TModemLine { Pty, Faithful };

// A simulated GSM modem on its line, the link the workers use and the fake
// frame they report to.
struct TModemRig
{
    std::shared_ptr<sim::TSimGsmModem> Model;
    std::unique_ptr<sim::TSimDevice> OwnDevice;
    sim::TSimDevice &Device;
    TRecordingDisplay Display;
    TSerialLink Link{Display};
    TFakeFrameT47 Frame;
    int Kind; // the model chosen

    TModemRig(sim::TSimGsmModem::TVariant variant, const sim::TSimLineSettings &format, int kind,
              TModemLine line = TModemLine::Pty)
        : Model(std::make_shared<sim::TSimGsmModem>(variant)),
          OwnDevice(line == TModemLine::Faithful
                        ? std::make_unique<sim::TSimDevice>(Model, sim::TFaithfulLine{})
                        : std::make_unique<sim::TSimDevice>(Model)),
          Device(*OwnDevice), Kind(kind)
    {
        Model->SetFormat(format);
        Display.Link = &Link;
        Link.PortName = Device.PortPath();
    }

    bool HasStatus(const QString &text) const { return Display.Statuses.contains(text); }
    int FormatQueries() const { return int(Device.Commands().count("AT+IPR?")); }

    // The lines the program tried to set, in order, as its exchange log
    // records them ("115200 7N1"), and those it could set.
    QStringList LinesTried() { return Lines(false); }
    QStringList LinesSet() { return Lines(true); }

private:
    QStringList Lines(bool setOnly)
    {
        static const QRegularExpression line(QStringLiteral("^Линия( не установлена)?: (\\d+) бод, (\\w+)$"));
        QStringList lines;
        for (const QString &event : LoggedTexts(Link.Log(), TLogKind::Event)) {
            const QRegularExpressionMatch match = line.match(event);
            if (match.hasMatch() && (!setOnly || match.captured(1).isEmpty()))
                lines << match.captured(2) + QLatin1Char(' ') + match.captured(3);
        }
        return lines;
    }
};

using sim::LineText;

// Runs a read whose format search meets the modem's answer window on the
// line in real time; once the search is over (the IMEI asked for) the rest
// runs shortened by `factor`. The answer window is a time-out of the
// program like any other, so a shortened one would be shorter than the
// line's own time.
template <typename TReader>
bool ReadWithSearchInRealTime(TModemRig &rig, TReader &reader, double factor)
{
    TScopedTimeScale scale(1.0);
    const bool searched = WaitUntil(
        [&] { return reader->isFinished() || rig.Device.Commands().contains("AT+CGSN"); }, 60000);
    TTimeScale::SetFactorForTesting(factor);
    return searched && reader.Finish();
}

// A profile with two distinct servers, as a custom installation has.
inline TNetworkDefaults CustomNetwork(const QString &server1 = QStringLiteral("010.000.000.001"),
                                      const QString &server2 = QStringLiteral("010.000.000.002"))
{
    TNetworkDefaults network;
    network.Mode = QStringLiteral("custom");
    network.Apn = QStringLiteral("ORTAN.DV");
    network.KeepAlive = QStringLiteral("30");
    network.Server1 = server1;
    network.Server2 = server2;
    network.TcpPort = QStringLiteral("6502");
    return network;
}

// The program's built-in profile.
inline TNetworkDefaults OrtanNetwork()
{
    TNetworkDefaults network = CustomNetwork(QStringLiteral("000.000.000.000"),
                                             QStringLiteral("000.000.000.000"));
    network.Mode = QStringLiteral("ortan");
    return network;
}

inline TLineCodes Codes(int baud, int bits, char parity, int stop)
{
    return {SpeedToCode(baud), BitsToCode(bits), ParityToCode(QString(QLatin1Char(parity))),
            StopToCode(stop)};
}

// Waits `timeoutMs` for a worker that `device` holds in an exchange; should
// it not end by then, hangs the device up so that it does.
template <typename TWorker>
bool EndsWithin(const TWorkerRun<TWorker> &run, sim::TSimDevice &device, int timeoutMs)
{
    const bool ended = run.Finish(timeoutMs);
    if (!ended)
        device.HangUp();
    return ended;
}
