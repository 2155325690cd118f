#include "devices/t58/async_t58new.h"

#include "devices/t58/t58_rules.h"
#include "link/meter_catalogue.h"

namespace {
// The profile number that goes with a port command: 99 for the custom entry,
// otherwise the chosen catalogue entry.
int ProfileToWrite(int pendingProfile, const TPortChoiceT58 &choice)
{
    if (choice.HoldsCustomEntry())
        return kCustomProfile;
    // A pending profile of 0 or more wins, and a negative one falls back to the list index: with
    // meter 7 chosen, pending 5 gives 5 and pending -1 gives 7.
    return pendingProfile >= 0 ? pendingProfile : choice.MeterIndex;
}
} // namespace

TWriteConfT58newThread::TWriteConfT58newThread(TSerialLink &link, TWorkerReports<TReadT58> &reports,
                                               const TWriteInputT58 &input, QObject *parent)
    : TT58Worker(link, reports, parent), FInput(input)
{
}

QString TWriteConfT58newThread::FailureText() const
{
    return QStringLiteral("При записи настроек произошла ошибка, команда:");
}

TWriteSlots TWriteConfT58newThread::WriteTable(const TWriteInputT58 &in)
{
    const TSettingsT58 &pending = in.Pending;
    const TChangeSetT58 &changes = in.Changes;
    const bool tcpPortInProfile = in.DeviceType == dtT58LNew;
    const QString mode = changes.DevMode ? pending.DevMode : in.Read.DevMode;
    // The device clears login and password together; whatever is not
    // cleared on purpose is written back.
    const QString login = changes.Login ? pending.Login : in.Read.Login;
    const QString password = changes.Password ? pending.Password : in.Read.Password;
    // A port whose meter list shows its prompt has no meter chosen, so
    // there is nothing to write for it.
    const bool port1 = changes.Port1 && in.Port1.MeterIndex > 0;
    const bool port2 = changes.Port2 && in.Port2.MeterIndex > 0;
    const QString profile1 = QString::number(ProfileToWrite(pending.Profile1, in.Port1));
    const QString profile2 = QString::number(ProfileToWrite(pending.Profile2, in.Port2));
    using K = TNetworkKeyT58;
    // A setting's own slot: sent when it changed, by its set command.
    const auto slot = [&](K key) {
        const TSettingT58 &setting = SettingT58(key);
        return TWriteSlot{changes.*setting.Changed, QLatin1String(setting.Set), pending.*setting.Field,
                          setting.Secret};
    };
    // The credentials' slots are sent whenever there is something to send back.
    const auto credential = [](K key, const QString &value) {
        const TSettingT58 &setting = SettingT58(key);
        return TWriteSlot{!value.isEmpty(), QLatin1String(setting.Set), value, setting.Secret};
    };
    TWriteSlot server = slot(K::Server);
    if (mode == DevModeText(dmServer))
        server.Command = QStringLiteral("AT$SERVER2=");
    TWriteSlot tcpPort = slot(K::TcpPort);
    if (tcpPortInProfile)
        tcpPort.Command = QStringLiteral("AT$PROFILE1=");
    return {
        slot(K::Apn),
        slot(K::Keepalive),
        server,
        {(changes.Login || changes.Password) && (pending.Login.isEmpty() || pending.Password.isEmpty()),
         QStringLiteral("AT$PPPCLR"), QString()},
        credential(K::Login, login),
        credential(K::Password, password),
        slot(K::DevMode),
        slot(K::Timeout),
        tcpPort,
        slot(K::Wpwrup),
        slot(K::Inittime),
        slot(K::Pwrdntime),
        slot(K::Activeport),
        slot(K::SimPin),
        slot(K::SmsPin),
        slot(K::Monitor),
        // Port 1 leaves the bar where the monitor row put it.
        {port1, QStringLiteral("AT$PORT1="), BuildPortString(in.Port1), false, 100, false},
        {port1 && !tcpPortInProfile, QStringLiteral("AT$PROFILE1="), profile1, false, 100, false},
        {port2, QStringLiteral("AT$PORT2="), BuildPortString(in.Port2)},
        {port2, QStringLiteral("AT$PROFILE2="), profile2, false, 100, false},
        // The device needs a second to store its settings.
        {true, QStringLiteral("AT$SAVE"), QString(), false, 1000},
    };
}

void TWriteConfT58newThread::Execute()
{
    ReportProgress(0, 0);
    if (!OpenWithoutBanner())
        return;
    ReportStatus(QStringLiteral("Запись настроек..."));
    WriteSlots(WriteTable(FInput));
    FWritten = true;
    EndAs(TWorkEnd::Succeeded);
    ReportStatus(QString::fromUtf8(LinkStatus::WriteDone));
}

void TWriteConfT58newThread::EndOfWork()
{
    FReports.WriteDone({FWritten, FStatus});
}
