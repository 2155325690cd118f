#pragma once

#include "devices/gsm/async_t47.h"
#include "link/meter_catalogue.h"
#include "support/fake_frame_t47.h"
#include "support/line_aware_modem.h"
#include "support/test_catalogue.h"
#include "support/worker_run.h"

// A simulated GSM modem on its line, the link the workers use and the fake
// frame they report to. The modem tells every part of its format apart.
struct TModemRig
{
    TLineWatch Watch;
    std::shared_ptr<TLineAwareModem> Model;
    sim::TSimDevice Device;
    TRecordingDisplay Display;
    TSerialLink Link{Display};
    TFakeFrameT47 Frame;

    TModemRig(sim::TSimGsmModem::TVariant variant, const sim::TSimLineSettings &format, int kind)
        : Model(std::make_shared<TLineAwareModem>(variant, Watch)), Device(Model)
    {
        Model->SetFormat(format);
        Display.Link = &Link;
        Link.PortName = Device.PortPath();
        Link.FDeviceKind = kind;
    }

    bool HasStatus(const QString &text) const { return Display.Statuses.contains(text); }
    int FormatQueries() const { return int(Device.Commands().count("AT+IPR?")); }
};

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
