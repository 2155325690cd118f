#include "devices/gsm/async_t47.h"

#include "link/meter_catalogue.h"

namespace {
// Where "AT&F" leaves the modem.
const TLineCodes kFactoryLine{SpeedToCode(115200), BitsToCode(8), 0, StopToCode(1)};
const int kServerSlots = 10;
// The scale of the whole sequence. Each part sets its own start on it, so progress moves on even
// when the reset is skipped.
const int kProgressMax = 53;

QString Quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}
} // namespace

TWriteConfT47Thread::TWriteConfT47Thread(TSerialLink &link, TReportsT47 &reports,
                                         const TWriteInputT47 &input, QObject *parent)
    : TGsmWorker(link, reports, parent), FInput(input)
{
}

QString TWriteConfT47Thread::FailureText() const
{
    return QStringLiteral("При записи настроек произошла ошибка, команда: ");
}

void TWriteConfT47Thread::Send(const QString &command, const TExchangeOptions &options)
{
    // For commands complete in themselves, hence the empty argument. Values from the network
    // profile are passed to SendSetting as a separate argument instead.
    SendSetting(command, QString(), false, options);
}

// Opens the line at the format the read found. A modem that was not
// configured is being restarted by the user meanwhile: its banner is awaited.
bool TWriteConfT47Thread::Connect()
{
    const TLineCodes read = TLineCodes::Of(FInput.Read);
    const TLineSettings line = TLineSettings::FromCodes(read.Speed, read.Bits, read.Stop, read.Parity);
    if (FInput.State == msNotConfigured) {
        TBannerWait wait;
        wait.Line = line;
        wait.WaitingText = QStringLiteral("Ожидание соединения с устройством...");
        wait.GiveUpText = QStringLiteral("Не удалось подключиться к модему");
        return WaitForDevice(wait);
    }
    if (!OpenWithoutBanner(line))
        return false;
    if (!PauseUnlessStopped(100)) {
        EndAs(TWorkEnd::Stopped);
        ReportStatus(QString::fromUtf8(LinkStatus::WaitStopped));
        return false;
    }
    return true;
}

// Whether the port can be set to the chosen line: the modem is not told to
// change to a format the program could not follow it to. The line goes
// back to the modem's at once.
bool TWriteConfT47Thread::LineTakes(const TLineCodes &chosen)
{
    const TLineCodes read = TLineCodes::Of(FInput.Read);
    if (chosen == read)
        return true;
    const bool taken = ConfigureLine(chosen);
    ConfigureLine(read);
    return taken;
}

// From factory defaults to the default network profile.
void TWriteConfT47Thread::ResetToNetworkDefaults(const QString &imei)
{
    const TNetworkDefaults &net = FInput.Network;
    const TExchangeOptions usual = Usual();
    const auto setting = [&](const QString &command, const QString &argument) {
        SendSetting(command, argument, false, usual);
    };

    ReportStatus(QStringLiteral("Сброс настроек..."));
    // Sent while the port still runs at the line read. The port changes to the factory line
    // afterwards, because the commands that follow would not be understood at the old one.
    Send(QStringLiteral("AT&F"), usual.Pause(4000));
    ConfigureLine(kFactoryLine);
    // The ten server slots are emptied first, and slots 1 and 2 get the profile's servers further
    // down. NoStep keeps these repeats from moving the progress.
    for (int slot = 1; slot <= kServerSlots; ++slot)
        Send(QStringLiteral("AT$FRIEND=%1,0,\"0.0.0.0\"").arg(slot), usual.NoStep());
    ReportProgress(kProgressMax, 2);
    // Saved before the restart, so that the modem comes up again with the cleared settings.
    Send(QStringLiteral("AT&W"), usual.Pause(8000));
    ReportStatus(QStringLiteral("Перезагрузка модема..."));
    Send(QStringLiteral("AT$RESET"), usual.Line(0).Timeout(10000));

    ReportStatus(QStringLiteral("Запись настроек..."));
    Send(QStringLiteral("AT%CGAATT=0,0"), usual);
    const bool authentication = !net.Login.isEmpty() || !net.Password.isEmpty();
    Send(authentication ? QStringLiteral("AT%CGPPP=3") : QStringLiteral("AT%CGPPP=0"), usual);
    Send(QStringLiteral("AT$AREG=2"), usual);
    setting(QStringLiteral("AT+CGDCONT="), QStringLiteral("1,\"IP\",") + Quoted(net.Apn));
    Send(QStringLiteral("AT$HOSTIF=2"), usual);
    // In this mode the destination is the zero address; otherwise it is the profile's first
    // server.
    if (net.Mode == QLatin1String("ortan"))
        Send(QStringLiteral("AT$PADDST=\"0.0.0.0\",0"), usual);
    else
        setting(QStringLiteral("AT$PADDST="), Quoted(net.Server1) + QStringLiteral(",0"));
    setting(QStringLiteral("AT$PADSRC="), net.TcpPort);
    Send(QStringLiteral("AT$PADBLK=512"), usual);
    Send(QStringLiteral("AT$PADTO=3"), usual);
    setting(QStringLiteral("AT$FRIEND="), QStringLiteral("1,1,") + Quoted(net.Server1));
    setting(QStringLiteral("AT$FRIEND="), QStringLiteral("2,1,") + Quoted(net.Server2));
    Send(QStringLiteral("AT$WAKEUP=2,5"), usual);
    Send(QStringLiteral("AT$ACKTM=8,15,0"), usual);
    // The modem is given its own IMEI as its identifier.
    setting(QStringLiteral("AT$MDMID="), Quoted(imei));
    // These fixed commands are sent in the order listed, and a failed one raises, so the rest are
    // not sent.
    for (const char *command :
         {"AT$PADCMD=0", "AT$ACTIVE=0", "AT$CONNTO=60", "AT$IDLETO=60", "AT$NETMON=5,2,10,1",
          "AT$STOATEV=1,AT$RESET", "AT$EVTIM1=45000", "AT$EVENT=5,1,12,1,1",
          "AT$EVENT=5,3,44,1,0", "AT$EVENT=6,1,11,1,1", "AT$EVENT=6,3,41,1,6"})
        Send(QLatin1String(command), usual);
}

// The chosen speed first, then the character format at that speed. The
// modem takes each change once its "OK" is out, so the line follows it.
void TWriteConfT47Thread::WriteFormat(const TSetModem &format, TLineCodes &modemLine)
{
    const TLineCodes &chosen = FInput.Chosen;
    const TExchangeOptions usual = Usual();
    ReportProgress(kProgressMax, 31);
    // Goes out at the modem's present line. With a modem at 9600 8N1 and 19200 8P1 chosen, the
    // port then runs 19200 8N1 until the character format has changed too.
    Send(QStringLiteral("AT+IPR=") + QString::number(CodeToSpeed(chosen.Speed)), usual.Pause(2000));
    modemLine.Speed = chosen.Speed;
    ConfigureLine(modemLine);
    // A refused format is not the end: the next command shows whether the
    // modem runs the chosen line.
    const QString parity = chosen.Parity == ParityToCode(QStringLiteral("odd"))
                               ? QStringLiteral("0")
                               : QStringLiteral("1");
    // Odd parity sends 0 as the second value, even and none send 1: 8 data bits with odd parity
    // and 1 stop bit give "AT+ICF=2,0", and 8N1 gives "AT+ICF=3,1".
    Send(QStringLiteral("AT+ICF=") + format.FormatName + QLatin1Char(',') + parity,
         usual.Pause(2000).NoRaise());
    modemLine = chosen;
    ConfigureLine(modemLine);
    // Sent at the chosen line with failures raised, so it also proves that the modem has taken the
    // format.
    Send(QStringLiteral("AT+IFC=0,0"), usual.Pause(2000));
}

void TWriteConfT47Thread::WriteT47Events()
{
    for (const char *command :
         {"AT$IOCFG=00000000", "AT$IOGPA=00000000", "AT$EVENT=90,1,9,1,1", "AT$EVENT=90,3,16,0,0",
          "AT$EVENT=91,1,9,5,5", "AT$EVENT=91,3,16,0,0", "AT$EVENT=92,1,9,2,2",
          "AT$EVENT=92,3,32,1,0", "AT$EVENT=93,1,9,0,0", "AT$EVENT=93,3,32,8,1",
          "AT$EVENT=94,1,9,3,4", "AT$EVENT=94,3,32,8,0", "AT$EVENT=95,1,11,1,1",
          "AT$EVENT=95,3,18,0,0", "AT$EVENT=96,1,11,0,0", "AT$EVENT=96,3,10,0,0"})
        Send(QLatin1String(command), Usual().Line(0));
}

void TWriteConfT47Thread::Execute()
{
    ReportWriteEnd([this] { return Write(); });
}

bool TWriteConfT47Thread::Write()
{
    const TNetworkDefaults &net = FInput.Network;
    ReportProgress(0, 0);

    const bool waitsForBanner = FInput.State == msNotConfigured;
    const TLineCodes &chosen = FInput.Chosen;
    const std::optional<TSetModem> format =
        FittingFormat(FInput.Formats, chosen.Bits, chosen.Stop, chosen.Parity);
    // Without a speed, or without the line the read found, there is no line
    // to talk on either.
    if (!format || !chosen.IsComplete() || !TLineCodes::Of(FInput.Read).IsComplete()) {
        if (waitsForBanner)
            AnnounceBannerWaitEnded();
        ReportStatus(QStringLiteral("Выявлены недопустимые настройки"));
        return false;
    }
    // The profile goes into the commands whole: one of its values that
    // would end its command early is not sent at all.
    if (const std::optional<TValueVerdict> refused = JudgeNetworkDefaults(net)) {
        if (waitsForBanner)
            AnnounceBannerWaitEnded();
        ReportStatus(QStringLiteral("Профиль сети по умолчанию не может быть записан: ") + refused->Text());
        return false;
    }
    if (!Connect())
        return false;
    if (!LineTakes(chosen)) {
        ReportStatus(QStringLiteral("Выявлены недопустимые настройки"));
        return false;
    }

    ReportStatus(QStringLiteral("Запись настроек..."));
    ReportProgress(kProgressMax, 0);
    QString imei;
    Exchange(QStringLiteral("AT+CGSN"), imei, Usual());
    if (IsWrongModel(imei, FInput.DeviceKind)) {
        EndAs(TWorkEnd::WrongDevice);
        ReportStatus(QStringLiteral(
            "Ошибка записи настроек: подключенное устройство не соответсвует выбранному"));
        return false;
    }
    // It goes into AT$MDMID="...": a quote or a ";" in it would end the
    // value and run what follows as commands.
    if (!AcceptIdentity(TIdentityKind::Imei, imei))
        return false;
    ShowSerial(imei);

    TLineCodes modemLine = TLineCodes::Of(FInput.Read);
    if (FInput.State != msDefaultNetwork) {
        ResetToNetworkDefaults(imei);
        // The factory reset took the modem to its factory line; the format
        // change below starts from there, not from the line read.
        modemLine = kFactoryLine;
    }
    WriteFormat(*format, modemLine);
    if (FInput.State != msDefaultNetwork && FInput.DeviceKind == dkT47)
        WriteT47Events();

    ReportProgress(kProgressMax, 50);
    if (!net.Login.isEmpty() && !net.Password.isEmpty())
        SendSetting(QStringLiteral("AT%CGPCO="),
                    QStringLiteral("1,") + Quoted(PppAuthOf(net)) + QStringLiteral(",1"), true,
                    Usual());
    ReportProgress(kProgressMax, 51);
    Send(QStringLiteral("AT&W"), Usual().Pause(8000));
    Send(QStringLiteral("AT$RESET"), Usual().Line(0).Timeout(10000));

    // The listener knows what it asked to be written (WrittenSettingsT47).
    const TWriteOutcome done{true, QString::fromUtf8(LinkStatus::WriteDone)};
    EndAs(TWorkEnd::Succeeded);
    RunOnMainThread([&] { FReports.WriteDone(done); });
    ReportStatus(done.Status);
    return true;
}
