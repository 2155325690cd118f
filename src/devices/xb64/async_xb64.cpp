#include "devices/xb64/async_xb64.h"

#include "devices/device_families.h"
#include "link/answer_fields.h"
#include "link/setting_rules.h"
#include "link/time_scale.h"

const TSettingsXB64 EmptySettingsXB64{};

namespace {
// A value the device reports as a decimal number, or `fallback` when it is
// none (or none that fits the record).
int DecimalOr(const QString &text, int fallback)
{
    const TDecimal decimal = TDecimal::Parse(text);
    return decimal.Within(std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
               ? int(decimal.Value())
               : fallback;
}
} // namespace

int ReadChannelXB64(const QString &text)
{
    return DecimalOr(text, -1);
}

int ReadPowerXB64(const QString &text)
{
    return DecimalOr(text, 0);
}

TReadConfXB64Thread::TReadConfXB64Thread(TSerialLink &link, TWorkerReports<TReadXB64> &reports,
                                         int customMeterIndex, QObject *parent)
    : TXB64Worker(link, reports, parent), FCustomMeterIndex(customMeterIndex)
{
}

TBannerWait TReadConfXB64Thread::BannerWait()
{
    TBannerWait wait;
    wait.AcceptedTypes = AcceptedBannerTypes(dkXB64);
    return wait;
}

QString TReadConfXB64Thread::FailureText() const
{
    return QStringLiteral("При чтении настроек произошла ошибка, команда: ");
}

void TReadConfXB64Thread::ReadPort(TSettingsXB64 &settings)
{
    QString line;
    if (Query(QStringLiteral("AT$PORT1?"), QStringLiteral("PORT1: "), line)) {
        const std::optional<TPortLine> values = ReadPortLine(Field(line, QLatin1Char(':'), 1));
        if (!values)
            throw TExchangeFailure(FCommand);
        settings.Speed = values->Speed;
        settings.DataBits = values->DataBits;
        settings.Parity = values->Parity;
        settings.StopBits = values->StopBits;
        // The device needs a moment after reporting its line settings.
        Pause(100);
    }
    // The modem keeps no meter profile: its port always counts as set by hand.
    settings.MeterIndex = FCustomMeterIndex;
    const TReadXB64 partial{settings};
    RunOnMainThread([&] { FReports.ReadProgress(partial); });
}

void TReadConfXB64Thread::Execute()
{
    TReadXB64 read;
    TSettingsXB64 &settings = read.Settings;
    if (!WaitForDevice(BannerWait()))
        return;

    ReportStatus(QStringLiteral("Чтение конфигурации..."));
    ReportProgress(7, 0);
    QueryText(QStringLiteral("AT$MDMID?"), QStringLiteral("MDMID:"), settings.Mdmid);
    if (!AcceptIdentity(TIdentityKind::Serial, settings.Mdmid))
        return;
    QString line;
    if (Query(QStringLiteral("AT$VERSION?"), QStringLiteral("VERSION: "), line))
        settings.Version = line.mid(9);
    if (!AcceptIdentity(TIdentityKind::Firmware, settings.Version))
        return;
    ReadPort(settings);

    QueryText(QStringLiteral("AT$MODE?"), QStringLiteral("MODE: "), settings.Mode);
    if (Query(QStringLiteral("AT$CHANNEL?"), QStringLiteral("CHANNEL: "), line))
        settings.Channel = ReadChannelXB64(Field(line, QLatin1Char(':'), 1));
    if (Query(QStringLiteral("AT$POWER?"), QStringLiteral("POWER: "), line))
        settings.Power = ReadPowerXB64(Field(line, QLatin1Char(':'), 1));
    QueryText(QStringLiteral("AT$NETKEY?"), QStringLiteral("NETKEY: "), settings.NetKey);

    // The modem shows the link lost in the status before its panels go.
    FinishRead([&] { FReports.ReadDone(read); }, [this] { FReports.LinkLost(); },
               TLinkLostOrder::StatusFirst);
}

TWriteConfXB64Thread::TWriteConfXB64Thread(TSerialLink &link, TWorkerReports<TReadXB64> &reports,
                                           const TWriteInputXB64 &input, QObject *parent)
    : TXB64Worker(link, reports, parent), FInput(input)
{
}

QString TWriteConfXB64Thread::FailureText() const
{
    return QStringLiteral("При записи настроек произошла ошибка, команда: ");
}

TWriteSlots TWriteConfXB64Thread::WriteTable(const TWriteInputXB64 &in)
{
    const TSettingsXB64 &pending = in.Pending;
    const TChangeSetXB64 &changes = in.Changes;
    // Each row leaves the bar at its own number once it is done, sent or
    // not: the bar stands at a row's index before it.
    return {
        {changes.Mode, QStringLiteral("AT$MODE="), pending.Mode},
        {changes.Channel, QStringLiteral("AT$CHANNEL="), QString::number(pending.Channel)},
        {changes.Power, QStringLiteral("AT$POWER="), QString::number(pending.Power)},
        {changes.Key, QStringLiteral("AT$NETKEY="), pending.NetKey, true},
        {changes.Port, QStringLiteral("AT$PORT1="), in.PortString},
        {true, QStringLiteral("AT$SAVE"), QString()},
    };
}

void TWriteConfXB64Thread::Execute()
{
    ReportProgress(0, 0);
    if (!OpenWithoutBanner())
        return;
    ReportStatus(QStringLiteral("Запись настроек..."));
    WriteSlots(WriteTable(FInput));
    // The marks go before the status tells of the success.
    const TWriteOutcome outcome{true, QString::fromUtf8(LinkStatus::WriteDone)};
    FWritten = true;
    EndAs(TWorkEnd::Succeeded);
    RunOnMainThread([&] { FReports.WriteDone(outcome); });
    ReportStatus(outcome.Status);
}

void TWriteConfXB64Thread::EndOfWork()
{
    if (!FWritten)
        FReports.WriteDone({false, FStatus});
}
