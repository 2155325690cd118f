#include "devices/t58/async_t58new.h"

#include "link/setting_rules.h"

namespace {
// The values the write sends; taken from the frame at the start of the
// write (the frame stays busy until the write ends, so they cannot change).
struct TWriteInput
{
    TSettingsT58 Pending;
    TChangeSetT58 Changes;
    TSettingsT58 Read;
    TPortChoiceT58 Port1;
    TPortChoiceT58 Port2;
};

// The profile number that goes with a port command: 99 for the custom entry,
// otherwise the chosen catalogue entry.
int ProfileToWrite(int pendingProfile, const TPortChoiceT58 &choice)
{
    if (choice.HoldsCustomEntry())
        return 99;
    return pendingProfile >= 0 ? pendingProfile : choice.MeterIndex;
}
} // namespace

TWriteConfT58newThread::TWriteConfT58newThread(TSerialLink &link, TFrameT58Operations &frame,
                                               QObject *parent)
    : TReadConfT58newThread(link, frame, parent)
{
}

QString TWriteConfT58newThread::FailureText() const
{
    return QStringLiteral("При записи настроек произошла ошибка, команда:");
}

void TWriteConfT58newThread::Send(const QString &command, const QString &argument, bool secret,
                                  int pauseMs)
{
    // The status line must not show a password or a PIN.
    const QString shown = secret ? command + QStringLiteral("***") : command + argument;
    // A line end inside a value would reach the device as a second command.
    if (HasControlCharacters(argument))
        throw TExchangeFailure(shown);
    QString answer;
    try {
        Exchange(command + argument, answer, 1, pauseMs);
    } catch (const TExchangeFailure &) {
        throw TExchangeFailure(shown);
    }
}

void TWriteConfT58newThread::Execute()
{
    RunOnMainThread([this] { FFrame.EnterBusy(); });
    ReportProgress(0, 0);
    TWriteInput in;
    RunOnMainThread([&] {
        in.Pending = FFrame.PendingSettings();
        in.Changes = FFrame.ChangeSet();
        in.Read = FFrame.ReadSettings();
        in.Port1 = FFrame.PortChoice(1);
        in.Port2 = FFrame.PortChoice(2);
    });
    const TSettingsT58 &pending = in.Pending;
    const TChangeSetT58 &changes = in.Changes;

    ReportStatus(QStringLiteral("Ожидание соединения с com портом..."));
    if (!FLink.OpenPort()) {
        ReportStatus(QStringLiteral("Соединение с COM портом не удалось"));
        return;
    }
    FLink.ConfigurePort(115200, 8, 1, 'N');
    ReportStatus(QStringLiteral("Запись настроек..."));
    const bool tcpPortInProfile = FLink.FDeviceType == dtT58LNew;

    ReportProgress(21, 0);
    if (changes.Apn)
        Send(QStringLiteral("AT$APN="), pending.Apn);
    ReportProgress(21, 1);
    if (changes.Keepalive)
        Send(QStringLiteral("AT$KEEPALIVE="), pending.Keepalive);
    ReportProgress(21, 2);
    if (changes.Server) {
        const QString mode = changes.DevMode ? pending.DevMode : in.Read.DevMode;
        Send(mode == QLatin1String("2") ? QStringLiteral("AT$SERVER2=")
                                        : QStringLiteral("AT$SERVER1="),
             pending.Server);
    }

    // The device clears login and password together; whatever is not
    // cleared on purpose is written back.
    ReportProgress(21, 3);
    if ((changes.Login || changes.Password)
        && (pending.Login.isEmpty() || pending.Password.isEmpty()))
        Send(QStringLiteral("AT$PPPCLR"), QString());
    ReportProgress(21, 4);
    const QString login = changes.Login ? pending.Login : in.Read.Login;
    if (!login.isEmpty())
        Send(QStringLiteral("AT$LOGIN="), login);
    ReportProgress(21, 5);
    const QString password = changes.Password ? pending.Password : in.Read.Password;
    if (!password.isEmpty())
        Send(QStringLiteral("AT$PASSW="), password, true);

    ReportProgress(21, 6);
    if (changes.DevMode)
        Send(QStringLiteral("AT$DEVMODE="), pending.DevMode);
    ReportProgress(21, 7);
    if (changes.CTimeout)
        Send(QStringLiteral("AT$CTIMEOUT="), pending.CTimeout);
    ReportProgress(21, 8);
    if (changes.TcpPort)
        Send(tcpPortInProfile ? QStringLiteral("AT$PROFILE1=") : QStringLiteral("AT$TCPPORT="),
             pending.TcpPort);
    ReportProgress(21, 9);
    if (changes.Wpwrup)
        Send(QStringLiteral("AT$WPWRUP="), pending.Wpwrup);
    ReportProgress(21, 10);
    if (changes.Inittime)
        Send(QStringLiteral("AT$INITTIME="), pending.Inittime);
    ReportProgress(21, 11);
    if (changes.Pwrdntime)
        Send(QStringLiteral("AT$PWRDNTIME="), pending.Pwrdntime);
    ReportProgress(21, 12);
    if (changes.ActPort)
        Send(QStringLiteral("AT$ACTPORT="), pending.ActPort);
    ReportProgress(21, 13);
    if (changes.SimPin)
        Send(QStringLiteral("AT$SIMPIN="), pending.SimPin, true);
    ReportProgress(21, 14);
    if (changes.SmsPin)
        Send(QStringLiteral("AT$SMSPIN="), pending.SmsPin, true);
    ReportProgress(21, 15);
    if (changes.Monitor)
        Send(QStringLiteral("AT$MONITOR="), pending.Monitor);

    // A port whose meter list shows its prompt has no meter chosen, so
    // there is nothing to write for it.
    if (changes.Port1 && in.Port1.MeterIndex > 0) {
        Send(QStringLiteral("AT$PORT1="), BuildPortString(in.Port1));
        if (!tcpPortInProfile)
            Send(QStringLiteral("AT$PROFILE1="),
                 QString::number(ProfileToWrite(pending.Profile1, in.Port1)));
    }
    ReportProgress(21, 18);
    if (changes.Port2 && in.Port2.MeterIndex > 0) {
        Send(QStringLiteral("AT$PORT2="), BuildPortString(in.Port2));
        Send(QStringLiteral("AT$PROFILE2="),
             QString::number(ProfileToWrite(pending.Profile2, in.Port2)));
    }
    ReportProgress(21, 20);
    // The device needs a second to store its settings.
    Send(QStringLiteral("AT$SAVE"), QString(), false, 1000);

    RunOnMainThread([this] { FFrame.ResetChangeMarks(); });
    ReportStatus(QStringLiteral("Запись настроек завершилась успешно"));
}
