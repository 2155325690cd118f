/*
 * Three workers talk to the adapter in AT commands: one reads its identity and port settings, one
 * writes the port settings, one repeats a signal test. Each gets the serial number first and goes
 * no further unless it begins with "8", so no setting is sent to another device. The reader waits
 * for the start banner, while the other two open the command port without it. ReadVzlSettings
 * turns an answer into codes and VzlWriteCommand turns codes back into command text.
 */
#include "devices/gsm/async_assv_30_fw.h"

#include "devices/device_families.h"
#include "link/answer_fields.h"
#include "link/meter_catalogue.h"
#include "link/setting_rules.h"
#include "link/time_scale.h"

namespace {
// A decimal setting value; -1, which has no code, for anything else.
int DecimalOrNone(const QString &text)
{
    // The range is checked before the cast, so a number too big for int becomes -1 instead of
    // wrapping to some other value: "9600" gives 9600, "-5" gives -1.
    const TDecimal value = TDecimal::Parse(text);
    return value.Within(0, std::numeric_limits<int>::max()) ? int(value.Value()) : -1;
}
} // namespace

QString VzlWriteCommand(const TLineCodes &line)
{
    // The line must be complete, which Write() checks before it calls this. The parity letter is
    // raised to upper case for the command.
    return QStringLiteral("AT$VZLWRITE=baudrate=%1,charsize=%2,parity=%3,stop=%4")
        .arg(CodeToSpeed(line.Speed))
        .arg(CodeToBits(line.Bits))
        .arg(QChar(QLatin1Char(CodeToParity(line.Parity))).toUpper())
        .arg(CodeToStop(line.Stop));
}

void ReadVzlSettings(const QString &answer, TReadSettingsT47 &settings)
{
    // Server2, TcpPort and PppAuth are not set from this answer and keep what the caller's record
    // holds.
    const auto value = [&answer](const char *name) {
        return NamedValue(answer, QLatin1String(name));
    };
    settings.Apn = value("apn");
    settings.Login = value("login");
    settings.Password = value("password");
    settings.Server1 = value("server1");
    settings.SpeedCode = SpeedToCode(DecimalOrNone(value("baudrate")));
    settings.DataBitsCode = BitsToCode(DecimalOrNone(value("charsize")));
    settings.StopBitsCode = StopToCode(DecimalOrNone(value("stop")));
    settings.ParityCode = ParityToCode(value("parity"));
}

TReadConfAssv30FwThread::TReadConfAssv30FwThread(TSerialLink &link, TReportsT47 &reports,
                                                 QObject *parent)
    : TGsmWorker(link, reports, parent)
{
}

QString TReadConfAssv30FwThread::FailureText() const
{
    return QStringLiteral("При чтении настроек произошла ошибка, команда: ");
}

void TReadConfAssv30FwThread::Execute()
{
    // The listener has nothing read while this runs (the read click reset it).
    TReadT47 read;
    TBannerWait wait;
    wait.Attempts = BannerAttempts;
    wait.AcceptedTypes = AcceptedBannerTypes(dkAssv030Firmware);
    if (!WaitForDevice(wait))
        return;

    ReportProgress(3, 0);
    // A failed exchange raises, so an empty result means that the device did answer, but not with
    // an adapter's serial number.
    const QString serial = QueryAdapterSerial();
    if (serial.isEmpty()) {
        EndAs(TWorkEnd::WrongDevice);
        ReportStatus(QStringLiteral(
            "Ошибка чтения настроек: подключенное устройство не соответсвует выбранному"));
        RunOnMainThread([this] { FReports.Notice(QStringLiteral("Попробуйте перезагрузить устройство.")); });
        return;
    }
    if (!AcceptIdentity(TIdentityKind::Serial, serial))
        return;
    QString answer;
    // The result needs no check: with the usual options a failure raises and leaves Execute().
    Exchange(QStringLiteral("AT$VZLVERSION"), answer, Usual().Line(0));
    if (!AcceptIdentity(TIdentityKind::Firmware, answer))
        return;
    read.Serial = serial;
    read.Firmware = answer;
    read.SerialText = serial + QStringLiteral(", ПО: ") + answer;
    // The identity goes out before the settings query, so it is shown even if AT$VZLREAD then
    // fails.
    ShowSerial(read);

    Exchange(QStringLiteral("AT$VZLREAD"), answer, Usual().Line(0));
    ReadVzlSettings(answer, read.Settings);

    // The state is fixed here: this reader compares no network profile.
    read.State = msDefaultNetwork;
    RunOnMainThread([&] { FReports.ReadDone(read); });
    EndAs(TWorkEnd::Succeeded);
    ReportStatus(QString::fromUtf8(LinkStatus::ReadDone));
}

TWriteConfAssv30FwThread::TWriteConfAssv30FwThread(TSerialLink &link, TReportsT47 &reports,
                                                   const TLineCodes &chosen, QObject *parent)
    : TGsmWorker(link, reports, parent), FChosen(chosen)
{
}

QString TWriteConfAssv30FwThread::FailureText() const
{
    return QStringLiteral("При записи настроек произошла ошибка, команда: ");
}

void TWriteConfAssv30FwThread::Execute()
{
    // Write() reports its own success. ReportWriteEnd turns a false result or an exception into a
    // failed WriteDone.
    ReportWriteEnd([this] { return Write(); });
}

bool TWriteConfAssv30FwThread::Write()
{
    ReportProgress(0, 0);
    // A choice without selection would send "baudrate=0" and the like, which
    // the adapter may take for a setting: nothing is sent then.
    if (!FChosen.IsComplete()) {
        ReportStatus(QStringLiteral("Выявлены недопустимые настройки"));
        return false;
    }
    if (!OpenCommandPort())
        return false;
    ReportStatus(QStringLiteral("Запись настроек..."));
    ReportProgress(2, 0);
    const QString serial = QueryAdapterSerial();
    if (serial.isEmpty()) {
        // The status reported next is also the one ReportWriteEnd hands to the listener, so it has
        // to be set before the return.
        EndAs(TWorkEnd::WrongDevice);
        ReportStatus(QStringLiteral(
            "Ошибка записи настроек: подключенное устройство не соответсвует выбранному."));
        return false;
    }
    if (!AcceptIdentity(TIdentityKind::Serial, serial))
        return false;
    ShowSerial(serial);
    // The command goes out only after the codes and the serial number have passed their checks.
    // Its pause is 2000 ms, against the usual 500.
    SendSetting(VzlWriteCommand(FChosen), QString(), false, Usual().Pause(2000));

    // The listener knows the codes it asked for: the port runs them now.
    const TWriteOutcome done{true, QString::fromUtf8(LinkStatus::WriteDone)};
    EndAs(TWorkEnd::Succeeded);
    RunOnMainThread([&] { FReports.WriteDone(done); });
    ReportStatus(done.Status);
    RunOnMainThread([this] {
        FReports.Notice(QStringLiteral("Не забудьте установить переключатель П1:1 в положение ON"));
    });
    // True keeps ReportWriteEnd from sending a second WriteDone after the one above.
    return true;
}

TTestSignalAssv30FwThread::TTestSignalAssv30FwThread(TSerialLink &link, TReportsT47 &reports,
                                                     QObject *parent)
    : TGsmWorker(link, reports, parent)
{
}

QString TTestSignalAssv30FwThread::FailureText() const
{
    return QStringLiteral("При чтении сигнала произошла ошибка, команда: ");
}

void TTestSignalAssv30FwThread::Execute()
{
    TTestSignalData signal = EmptyTestSignalData;
    ReportProgress(0, 0);
    if (!OpenCommandPort())
        return;

    QString serial;
    // QueryAdapterSerial() raises when its exchange fails. With NoRaise the failure comes back as
    // false and gets a status of its own.
    if (!Exchange(QStringLiteral("AT$MDMID?"), serial, Usual().Line(0).NoStep().NoRaise())) {
        ReportStatus(QStringLiteral("не удалось прочитать серийный номер"));
        return;
    }
    if (!IsAdapterSerial(serial)) {
        ReportStatus(QStringLiteral(
            "Ошибка проверки сигнала: подключенное устройство не соответсвует выбранному"));
        return;
    }
    if (!AcceptIdentity(TIdentityKind::Serial, serial))
        return;
    ShowSerial(serial);
    ReportStatus(QStringLiteral("Проверка сигнала..."));

    const TStopCutsWaits stopCuts(*this);
    while (!StopRequested()) {
        // False means either a failed query, whose status is already reported, or a stop that cut
        // the exchange. In both cases the reading is incomplete and is not shown.
        if (!MeasureSignal(signal))
            return;
        ShowSignal(signal);
    }
    Pause(500);
}
