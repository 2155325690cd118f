#include "devices/t58/async_t58new.h"

#include "link/meter_catalogue.h"

const TSettingsT58 EmptySettingsT58{};

TFirmwareVersion FirmwareVersion;

bool TSettingsT58::operator==(const TSettingsT58 &o) const
{
    return Mdmid == o.Mdmid && Version == o.Version && MeterIndex1 == o.MeterIndex1
        && Profile1 == o.Profile1 && Speed1 == o.Speed1 && DataBits1 == o.DataBits1
        && StopBits1 == o.StopBits1 && Parity1 == o.Parity1 && MeterIndex2 == o.MeterIndex2
        && Profile2 == o.Profile2 && Speed2 == o.Speed2 && DataBits2 == o.DataBits2
        && StopBits2 == o.StopBits2 && Parity2 == o.Parity2 && Apn == o.Apn && Server == o.Server
        && Keepalive == o.Keepalive && Login == o.Login && Password == o.Password
        && CTimeout == o.CTimeout && TcpPort == o.TcpPort && DevMode == o.DevMode
        && Wpwrup == o.Wpwrup && Inittime == o.Inittime && Pwrdntime == o.Pwrdntime
        && SmsPin == o.SmsPin && SmsPinState == o.SmsPinState && SimPin == o.SimPin
        && SimPinState == o.SimPinState && ActPort == o.ActPort && Monitor == o.Monitor;
}

bool TChangeSetT58::Any() const
{
    return *this != TChangeSetT58{};
}

bool TChangeSetT58::operator==(const TChangeSetT58 &o) const
{
    return Port1 == o.Port1 && Port2 == o.Port2 && Apn == o.Apn && Server == o.Server
        && Keepalive == o.Keepalive && Login == o.Login && Password == o.Password
        && CTimeout == o.CTimeout && TcpPort == o.TcpPort && DevMode == o.DevMode
        && Wpwrup == o.Wpwrup && Inittime == o.Inittime && Pwrdntime == o.Pwrdntime
        && SmsPin == o.SmsPin && SimPin == o.SimPin && ActPort == o.ActPort
        && Monitor == o.Monitor;
}

int CompareFirmware(const TFirmwareVersion &, int)
{
    return 0;
}

int CompareFirmware(int deviceType)
{
    return CompareFirmware(FirmwareVersion, deviceType);
}

QVector<int> AcceptedTypesT58(int)
{
    return {dtNone};
}

bool IsAcceptedT58(int deviceKind, int deviceType)
{
    return AcceptedTypesT58(deviceKind).contains(deviceType);
}

QString BuildPortString(const TPortChoiceT58 &)
{
    return {};
}

TReadConfT58newThread::TReadConfT58newThread(TSerialLink &link, TFrameT58Operations &frame,
                                             QObject *parent)
    : TLinkWorker(link, parent), FFrame(frame)
{
}

void TReadConfT58newThread::Execute() {}

QString TReadConfT58newThread::FailureText() const
{
    return QStringLiteral("При чтении настроек произошла ошибка, команда: ");
}

void TReadConfT58newThread::EndOfWork()
{
    FFrame.LeaveBusy();
    FFrame.DisableWriteButton();
}

TWriteConfT58newThread::TWriteConfT58newThread(TSerialLink &link, TFrameT58Operations &frame,
                                               QObject *parent)
    : TReadConfT58newThread(link, frame, parent)
{
}

void TWriteConfT58newThread::Execute() {}

QString TWriteConfT58newThread::FailureText() const
{
    return QStringLiteral("При записи настроек произошла ошибка, команда:");
}
