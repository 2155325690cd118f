#include "devices/assv030/async_assv30.h"

#include "devices/device_families.h"
#include "link/answer_fields.h"
#include "link/meter_catalogue.h"
#include "link/setting_rules.h"
#include "link/time_scale.h"

namespace {
const QChar kColon = QLatin1Char(':');

// A decimal integer the read needs; anything else fails the exchange of
// the last command.
int DecimalOrFail(const QString &text, const QString &command)
{
    const TDecimal value = TDecimal::Parse(text);
    if (!value.Within(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
        throw TExchangeFailure(command);
    return int(value.Value());
}
} // namespace

TAssv30Worker::TAssv30Worker(TSerialLink &link, TWorkerReports<TReadAssv30> &reports, QObject *parent)
    : TAtWorker(link, parent), FReports(reports)
{
}

TReadConfAssv30Thread::TReadConfAssv30Thread(TSerialLink &link, TWorkerReports<TReadAssv30> &reports,
                                             int meterCount, QObject *parent)
    : TAssv30Worker(link, reports, parent), FMeterCount(meterCount)
{
}

QString TReadConfAssv30Thread::FailureText() const
{
    return QStringLiteral("При чтении настроек произошла ошибка, команда: ");
}

QString TReadConfAssv30Thread::AbonentFromDevice(const QString &value)
{
    if (value.size() != 12)
        return QString();
    return QStringLiteral("+7(") + value.mid(2, 3) + QLatin1Char(')') + value.mid(5, 3)
         + QLatin1Char('-') + value.mid(8, 2) + QLatin1Char('-') + value.mid(10, 2);
}

QString TReadConfAssv30Thread::VersionFromDevice(const QString &line)
{
    const QStringList fields = AnswerFields(line, kColon);
    return fields.size() >= 5 ? fields.at(1) + QLatin1Char(' ') + fields.at(2) + fields.at(3)
                                    + fields.at(4)
                              : QStringLiteral("Ошибка");
}

QString TReadConfAssv30Thread::AbonServerFromDevice(const QString &value)
{
    if (value.size() < 7)
        return QString();
    QStringList parts = value.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return QString();
    for (QString &part : parts) {
        if (part.isEmpty())
            return QString();
        part = part.rightJustified(3, QLatin1Char('0'));
    }
    return parts.join(QLatin1Char('.'));
}

int TReadConfAssv30Thread::ReadProfile(TSettingsASSV30 &settings)
{
    QString line;
    if (!Query(QStringLiteral("AT$PROFILE1?"), QStringLiteral("PROFILE1: "), line))
        return 0;
    settings.Profile = Field(line, kColon, 1);
    return DecimalOrFail(settings.Profile, FCommand);
}

// The record keeps the line's texts: a value that is no number fails the
// read on this command (HandOverPort), which the shared port-line reader's
// -1 for "none" could not tell from a number read.
void TReadConfAssv30Thread::QueryPortLine(TSettingsASSV30 &settings)
{
    QString line;
    if (Query(QStringLiteral("AT$PORT1?"), QStringLiteral("PORT1: "), line)) {
        const std::optional<TPortLineTexts> values = PortLineTexts(Field(line, kColon, 1));
        if (!values)
            throw TExchangeFailure(FCommand);
        settings.Speed = values->Speed;
        settings.DataBits = values->DataBits;
        settings.Parity = values->Parity;
        settings.StopBits = values->StopBits;
    }
    // The adapter needs a moment after reporting its line.
    Pause(100);
}

void TReadConfAssv30Thread::HandOverPort(int profile, TSettingsASSV30 &settings)
{
    const int last = FMeterCount - 1;
    // The frame shows the line by its numbers; a line without them (no
    // answer, or one that is not numeric) cannot be shown, so the read fails
    // here, on the command that brought it.
    const QString command = QStringLiteral("AT$PORT1?");
    const int speed = DecimalOrFail(settings.Speed, command);
    const int bits = DecimalOrFail(settings.DataBits, command);
    const int stop = DecimalOrFail(settings.StopBits, command);
    settings.MeterIndex = MeterOfProfile(profile, last, {speed, bits, stop, settings.Parity});
    RunOnMainThread([&] { FReports.ReadProgress(settings); });
}

void TReadConfAssv30Thread::Execute()
{
    TSettingsASSV30 settings = EmptySettingsASSV030;
    TBannerWait wait;
    wait.AcceptedTypes = AcceptedBannerTypes(dkAssv030Core);
    if (!WaitForDevice(wait))
        return;

    ReportStatus(QStringLiteral("Чтение конфигурации..."));
    ReportProgress(14, 0);
    QueryText(QStringLiteral("AT$MDMID?"), QStringLiteral("MDMID: "), settings.Mdmid);
    if (!AcceptIdentity(TIdentityKind::Serial, settings.Mdmid))
        return;

    QString line;
    if (Query(QStringLiteral("AT$VERSION?"), QStringLiteral("VERSION: "), line)) {
        settings.Version = VersionFromDevice(line);
    }
    if (!AcceptIdentity(TIdentityKind::Firmware, settings.Version))
        return;
    const int profile = ReadProfile(settings);
    QueryPortLine(settings);
    HandOverPort(profile, settings);

    QueryText(QStringLiteral("AT$APN?"), QStringLiteral("APN: "), settings.Apn);
    QueryText(QStringLiteral("AT$KEEPALIVE?"), QStringLiteral("KEEPALIVE: "), settings.Keepalive);
    QueryText(QStringLiteral("AT$SERVER1?"), QStringLiteral("SERVER1: "), settings.Server1);
    QueryText(QStringLiteral("AT$CTIMEOUT?"), QStringLiteral("CTIMEOUT: "), settings.CTimeout);
    QueryText(QStringLiteral("AT$SIMPIN?"), QStringLiteral("SIMPIN: "), settings.SimPinState, 2);
    QueryText(QStringLiteral("AT$LOGIN?"), QStringLiteral("LOGIN: "), settings.Login);
    QueryText(QStringLiteral("AT$PASSW?"), QStringLiteral("PASSW: "), settings.Password);
    if (Query(QStringLiteral("AT$ABONENT?"), QStringLiteral("ABONENT: "), line))
        settings.Abonent = AbonentFromDevice(Field(line, kColon, 1));
    if (Query(QStringLiteral("AT$ABONSERVER?"), QStringLiteral("ABONSERVER: "), line))
        settings.AbonServer = AbonServerFromDevice(Field(line, kColon, 1));
    QueryText(QStringLiteral("AT$ABONTIME?"), QStringLiteral("ABONTIME: "), settings.AbonTime);

    FinishRead([&] { FReports.ReadDone(settings); }, [this] { FReports.LinkLost(); });
}

TWriteConfAssv30Thread::TWriteConfAssv30Thread(TSerialLink &link, TWorkerReports<TReadAssv30> &reports,
                                               const TWriteInputAssv30 &input, QObject *parent)
    : TAssv30Worker(link, reports, parent), FInput(input)
{
}

QString TWriteConfAssv30Thread::FailureText() const
{
    return QStringLiteral("При записи настроек произошла ошибка, команда: ");
}

QString TWriteConfAssv30Thread::AbonentToDevice(const QString &text)
{
    QString number = text;
    number.remove(QLatin1Char('-')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    number.remove(QLatin1Char(' '));
    return number == QLatin1String("+7") ? QString() : number;
}

QString TWriteConfAssv30Thread::AbonServerToDevice(const QString &text)
{
    QString address = text;
    address.replace(QLatin1Char(' '), QLatin1Char('0'));
    return address == QLatin1String("000.000.000.000") ? QString() : address;
}

TWriteSlots TWriteConfAssv30Thread::WriteTable(const TWriteInputAssv30 &in)
{
    const TSettingsASSV30 &pending = in.Pending;
    const TChangeSetAssv30 &changes = in.Changes;
    // The adapter clears login and password together; whatever is not
    // cleared on purpose is written back.
    const QString login = changes.Login ? pending.Login : in.Read.Login;
    const QString password = changes.Password ? pending.Password : in.Read.Password;
    // The custom entry runs a port set by hand. A catalogue meter is
    // written as its index, also when it was chosen before the read profile
    // was known and so never became pending: an empty profile would be
    // refused after the port line had already been taken.
    const QString profile = in.Port.HoldsCustomEntry() ? QString::number(kCustomProfile)
                          : pending.Profile.isEmpty()  ? QString::number(in.Port.MeterIndex)
                                                       : pending.Profile;
    const auto row = [](bool send, const char *command, const QString &argument) {
        return TWriteSlot{send, QLatin1String(command), argument};
    };
    const auto secret = [](bool send, const char *command, const QString &argument) {
        return TWriteSlot{send, QLatin1String(command), argument, true};
    };
    return {
        row(changes.Mdmid, "AT$MDMID=", pending.Mdmid),
        row(changes.Apn, "AT$APN=", pending.Apn),
        row(changes.Keepalive, "AT$KEEPALIVE=", pending.Keepalive),
        row(changes.Server, "AT$SERVER1=", pending.Server1),
        row((changes.Login || changes.Password)
                && (pending.Login.isEmpty() || pending.Password.isEmpty()),
            "AT$PPPCLR", QString()),
        row(!login.isEmpty(), "AT$LOGIN=", login),
        secret(!password.isEmpty(), "AT$PASSW=", password),
        row(changes.CTimeout, "AT$CTIMEOUT=", pending.CTimeout),
        secret(changes.SimPin, "AT$SIMPIN=", pending.SimPin),
        row(changes.Port, "AT$PORT1=", BuildPortString(in.Port)),
        // The profile goes with the port line; its row leaves the bar where
        // the port row put it, so the next row stands at position 11.
        {changes.Port, QStringLiteral("AT$PROFILE1="), profile, false, 100, false},
        row(changes.Abonent, "AT$ABONENT=", AbonentToDevice(pending.Abonent)),
        row(changes.AbonServer, "AT$ABONSERVER=", AbonServerToDevice(pending.AbonServer)),
        row(changes.AbonTime, "AT$ABONTIME=", pending.AbonTime),
        // The adapter needs ten seconds to store its settings.
        {true, QStringLiteral("AT$SAVE"), QString(), false, 10000},
    };
}

void TWriteConfAssv30Thread::Execute()
{
    ReportProgress(0, 0);
    if (!OpenWithoutBanner())
        return;
    ReportStatus(QStringLiteral("Запись настроек..."));
    WriteSlots(WriteTable(FInput));
    EndAs(TWorkEnd::Succeeded);
    ReportStatus(QString::fromUtf8(LinkStatus::WriteDone));
    FWritten = true;
}

void TWriteConfAssv30Thread::EndOfWork()
{
    FReports.WriteDone({FWritten, FStatus});
}
