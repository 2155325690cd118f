#include "devices/gsm/async_assv_30_fw.h"

#include "link/answer_fields.h"
#include "link/meter_catalogue.h"
#include "link/setting_rules.h"
#include "link/time_scale.h"

namespace {
const int kAttempts = 301;

// A decimal setting value; -1, which has no code, for anything else.
int DecimalOrNone(const QString &text)
{
    const TDecimal value = TDecimal::Parse(text);
    return value.Within(0, std::numeric_limits<int>::max()) ? int(value.Value()) : -1;
}
} // namespace

QString VzlWriteCommand(const TLineCodes &line)
{
    return QStringLiteral("AT$VZLWRITE=baudrate=%1,charsize=%2,parity=%3,stop=%4")
        .arg(CodeToSpeed(line.Speed))
        .arg(CodeToBits(line.Bits))
        .arg(QChar(QLatin1Char(CodeToParity(line.Parity))).toUpper())
        .arg(CodeToStop(line.Stop));
}

void ReadVzlSettings(const QString &answer, TReadSettingsT47 &settings)
{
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

TReadConfAssv30FwThread::TReadConfAssv30FwThread(TSerialLink &link, TFrameT47Operations &frame,
                                                 QObject *parent)
    : TGsmWorker(link, frame, parent)
{
}

QString TReadConfAssv30FwThread::FailureText() const
{
    return QStringLiteral("При чтении настроек произошла ошибка, команда: ");
}

void TReadConfAssv30FwThread::EndOfWork()
{
    FFrame.LeaveBusy();
}

bool TReadConfAssv30FwThread::IsAdapterSerial(const QString &serial)
{
    return serial.startsWith(QLatin1Char('8'));
}

bool TReadConfAssv30FwThread::OpenCommandPort()
{
    return OpenWithoutBanner(TLineSettings());
}

QString TReadConfAssv30FwThread::QuerySerial()
{
    QString serial;
    Exchange(QStringLiteral("AT$MDMID?"), serial, Usual().Line(0));
    return IsAdapterSerial(serial) ? serial : QString();
}

void TReadConfAssv30FwThread::Execute()
{
    TReadSettingsT47 settings = EmptyReadSettingsT47;
    RunOnMainThread([this] { FFrame.SetState(msNothingRead); });
    TBannerWait wait;
    wait.Attempts = kAttempts;
    wait.AcceptedTypes = {dtAssv030Firmware};
    if (!WaitForDevice(wait))
        return;

    ReportProgress(3, 0);
    const QString serial = QuerySerial();
    if (serial.isEmpty()) {
        ReportStatus(QStringLiteral(
            "Ошибка чтения настроек: подключенное устройство не соответсвует выбранному"));
        RunOnMainThread([this] {
            FFrame.ResetFrame();
            FFrame.SetNotice(QStringLiteral("Попробуйте перезагрузить устройство."));
            FFrame.ShowNotice();
        });
        return;
    }
    QString answer;
    Exchange(QStringLiteral("AT$VZLVERSION"), answer, Usual().Line(0));
    ShowSerial(serial + QStringLiteral(", ПО: ") + answer);

    Exchange(QStringLiteral("AT$VZLREAD"), answer, Usual().Line(0));
    ReadVzlSettings(answer, settings);

    RunOnMainThread([&] {
        FFrame.SetState(msDefaultNetwork);
        FFrame.SetReadSettings(settings);
        FFrame.ShowReadSettings();
    });
    ReportStatus(QStringLiteral("Чтение конфигурации завершено успешно"));
}

TWriteConfAssv30FwThread::TWriteConfAssv30FwThread(TSerialLink &link, TFrameT47Operations &frame,
                                                   const TReadSettingsT47 &read,
                                                   const TLineCodes &chosen, QObject *parent)
    : TReadConfAssv30FwThread(link, frame, parent), FRead(read), FChosen(chosen)
{
}

QString TWriteConfAssv30FwThread::FailureText() const
{
    return QStringLiteral("При записи настроек произошла ошибка, команда: ");
}

void TWriteConfAssv30FwThread::Execute()
{
    TReadSettingsT47 settings = FRead;
    ReportProgress(0, 0);
    // A choice without selection would send "baudrate=0" and the like, which
    // the adapter may take for a setting: nothing is sent then.
    if (!FChosen.IsComplete()) {
        ReportStatus(QStringLiteral("Выявлены недопустимые настройки"));
        return;
    }
    if (!OpenCommandPort())
        return;
    ReportStatus(QStringLiteral("Запись настроек..."));
    ReportProgress(2, 0);
    const QString serial = QuerySerial();
    if (serial.isEmpty()) {
        ReportStatus(QStringLiteral(
            "Ошибка записи настроек: подключенное устройство не соответсвует выбранному."));
        return;
    }
    ShowSerial(serial);
    SendSetting(VzlWriteCommand(FChosen), QString(), false, Usual().Pause(2000));

    FChosen.StoreIn(settings);
    RunOnMainThread([&] {
        FFrame.SetReadSettings(settings);
        FFrame.SetState(msDefaultNetwork);
    });
    ReportStatus(QStringLiteral("Запись настроек завершилась успешно"));
    RunOnMainThread([this] {
        FFrame.SetNotice(QStringLiteral("Не забудьте установить переключатель П1:1 в положение ON"));
        FFrame.ShowNotice();
    });
}

QString TTestSignalAssv30FwThread::FailureText() const
{
    return QStringLiteral("При чтении сигнала произошла ошибка, команда: ");
}

void TTestSignalAssv30FwThread::EndOfWork()
{
    FFrame.SignalTestFinished();
}

void TTestSignalAssv30FwThread::Execute()
{
    TTestSignalData signal = EmptyTestSignalData;
    ReportProgress(0, 0);
    if (!OpenCommandPort())
        return;

    QString serial;
    if (!Exchange(QStringLiteral("AT$MDMID?"), serial, Usual().Line(0).NoStep().NoRaise())) {
        ReportStatus(QStringLiteral("не удалось прочитать серийный номер"));
        return;
    }
    if (!IsAdapterSerial(serial)) {
        ReportStatus(QStringLiteral(
            "Ошибка проверки сигнала: подключенное устройство не соответсвует выбранному"));
        return;
    }
    ShowSerial(serial);
    ReportStatus(QStringLiteral("Проверка сигнала..."));

    while (!StopRequested()) {
        if (!MeasureSignal(signal))
            return;
        ShowSignal(signal);
    }
    Pause(500);
}
