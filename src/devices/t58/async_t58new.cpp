#include "devices/t58/async_t58new.h"

#include "devices/device_families.h"
#include "devices/t58/t58_rules.h"
#include "link/answer_fields.h"
#include "link/meter_catalogue.h"
#include "link/time_scale.h"

#include <QMutex>

const TSettingsT58 EmptySettingsT58{};

// Shared by readers that may run in different threads; go through KeptFirmwareVersion and
// KeepFirmwareVersion, which take the lock.
TFirmwareVersion FirmwareVersion;

namespace {
// Firmware from which on each model has its extended command set.
bool ReferenceFirmware(int deviceType, TFirmwareVersion &reference)
{
    switch (deviceType) {
    case dtT58:
        reference = {5, 3, 4724, 26034};
        return true;
    case dtT58Lite:
        reference = {1, 5, 552, 2922};
        return true;
    case dtT58L:
    case dtT58LNew:
        reference = {1, 2, 232, 1221};
        return true;
    default:
        return false;
    }
}

int Compare(int a, int b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}
} // namespace

// Gives 1 for newer, -1 for older and 0 for equal to the type's reference. The first part that
// differs decides: for dtT58, 5.3.4800.10 against 5.3.4724.26034 gives 1 at the build, and the
// lower revision is not considered.
int CompareFirmware(const TFirmwareVersion &version, int deviceType)
{
    // This type has no reference version and counts as newer whatever its version is.
    if (deviceType == dtE29)
        return 1;
    TFirmwareVersion reference;
    // A type without a reference also gives 0, so 0 alone does not prove that the versions are
    // equal.
    if (!ReferenceFirmware(deviceType, reference))
        return 0;
    for (const int result : {Compare(version.Major, reference.Major),
                             Compare(version.Minor, reference.Minor),
                             Compare(version.Build, reference.Build),
                             Compare(version.Revision, reference.Revision)}) {
        if (result != 0)
            return result;
    }
    return 0;
}

namespace {
QMutex FirmwareVersionLock;
}

TFirmwareVersion KeptFirmwareVersion()
{
    // The lock is held until the return value has been copied, so a concurrent KeepFirmwareVersion
    // cannot leave a mix of old and new parts in it.
    QMutexLocker lock(&FirmwareVersionLock);
    return FirmwareVersion;
}

void KeepFirmwareVersion(const TFirmwareVersion &version)
{
    QMutexLocker lock(&FirmwareVersionLock);
    FirmwareVersion = version;
}

QVector<int> AcceptedTypesT58(int deviceKind)
{
    if (deviceKind == dkT58 || deviceKind == dkT58Lite || deviceKind == dkE29)
        return AcceptedBannerTypes(deviceKind);
    // An empty list would let the banner wait accept any device; no banner
    // ever identifies as "none", so this accepts nothing.
    return {dtNone};
}

bool IsAcceptedT58(int deviceKind, int deviceType)
{
    // The dtNone test is needed because the list for an unsupported kind holds dtNone itself, and
    // a device without a type would otherwise match it.
    return deviceType != dtNone && AcceptedTypesT58(deviceKind).contains(deviceType);
}

namespace {
// The progress bar's positions during a read.
const int kReadPositions = 21;

} // namespace

// Checks the parts from left to right and stops at the first problem: "5.3.4724" is Short, while
// "5.x" is NotNumeric because the bad second part is met before the missing third. Parts after the
// fourth are not looked at.
TVersionAnswerT58 ReadVersionT58(const QString &text, TFirmwareVersion &version)
{
    const QStringList parts = AnswerFields(text, QLatin1Char('.'));
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (i >= parts.size())
            return TVersionAnswerT58::Short;
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok, 10);
        if (!ok)
            return TVersionAnswerT58::NotNumeric;
    }
    // Assigned only once all four parts are parsed, so on Short or NotNumeric the caller's version
    // keeps its value.
    version = {numbers[0], numbers[1], numbers[2], numbers[3]};
    return TVersionAnswerT58::Complete;
}

// Text that is not a decimal number gives -1, which keeps it apart from profile 0.
int ProfileNumberT58(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : -1;
}

TT58Worker::TT58Worker(TSerialLink &link, TWorkerReports<TReadT58> &reports, QObject *parent)
    : TAtWorker(link, parent), FReports(reports)
{
}

TReadConfT58newThread::TReadConfT58newThread(TSerialLink &link, TWorkerReports<TReadT58> &reports,
                                             int deviceKind, int meterCount, QObject *parent)
    : TT58Worker(link, reports, parent), FDeviceKind(deviceKind), FMeterCount(meterCount)
{
}

QString TReadConfT58newThread::FailureText() const
{
    return QStringLiteral("При чтении настроек произошла ошибка, команда: ");
}

void TReadConfT58newThread::QueryPortLine(int port, TSettingsT58 &settings)
{
    const QString name = QStringLiteral("PORT%1").arg(port);
    QString line;
    // When Query returns false the port's line settings stay as they were and the read goes on; an
    // answer that arrives but cannot be parsed ends it with an exception below.
    if (!Query(QStringLiteral("AT$%1?").arg(name), name + QStringLiteral(": "), line))
        return;
    const std::optional<TPortLine> values = ReadPortLine(Field(line, QLatin1Char(':'), 1));
    if (!values)
        throw TExchangeFailure(FCommand);
    // The record has separate fields for the two ports, so any port number other than 1 fills the
    // second set.
    if (port == 1) {
        settings.Speed1 = values->Speed;
        settings.DataBits1 = values->DataBits;
        settings.Parity1 = values->Parity;
        settings.StopBits1 = values->StopBits;
    } else {
        settings.Speed2 = values->Speed;
        settings.DataBits2 = values->DataBits;
        settings.Parity2 = values->Parity;
        settings.StopBits2 = values->StopBits;
    }
    // The device needs a moment after reporting its line settings.
    Pause(100);
}

void TReadConfT58newThread::ReadPort(int port, TSettingsT58 &settings)
{
    // The custom entry is the last item of the meter list, so with 30 items it is index 29.
    const int last = FMeterCount - 1;
    int &profile = port == 1 ? settings.Profile1 : settings.Profile2;
    const QString name = QStringLiteral("PROFILE%1").arg(port);
    const QString command = QStringLiteral("AT$%1?").arg(name);
    const QString prefix = name + QStringLiteral(": ");
    QString line;
    // Stays -1 if the profile query brings no answer, and MeterOfProfile receives that value.
    int number = -1;
    // The type must already be settled here; Execute may turn dtT58L into dtT58LNew just before
    // the ports are read.
    if (port == 1 && FLink.FDeviceType == dtT58LNew) {
        // This firmware keeps its TCP port in the profile slot of port 1 and
        // always runs port 1 with custom settings.
        number = kCustomProfile;
        if (Query(command, prefix, line)) {
            settings.TcpPort = Field(line, QLatin1Char(':'), 1);
            profile = last;
        }
    } else if (Query(command, prefix, line)) {
        number = ProfileNumberT58(Field(line, QLatin1Char(':'), 1));
        // Custom profiles are shown as the last list item, others keep their number. With 30 items
        // and a custom profile of 99, an answer of 99 gives 29 and an answer of 5 gives 5.
        profile = number >= kCustomProfile ? last : number;
    }
    // Must run before the meter is worked out, because MeterOfProfile is given the speed, data
    // bits, stop bits and parity that this call fills in.
    QueryPortLine(port, settings);

    if (port == 1) {
        settings.MeterIndex1 = MeterOfProfile(number, last, {settings.Speed1, settings.DataBits1,
                                                   settings.StopBits1, settings.Parity1});
    } else {
        settings.MeterIndex2 = MeterOfProfile(number, last, {settings.Speed2, settings.DataBits2,
                                                   settings.StopBits2, settings.Parity2});
    }
    // The port is shown while the rest is read.
    const TReadT58 partial{settings, FLink.FDeviceType, 0};
    RunOnMainThread([&] { FReports.ReadProgress(partial); });
}

void TReadConfT58newThread::Execute()
{
    TSettingsT58 settings = EmptySettingsT58;

    TBannerWait wait;
    wait.AcceptedTypes = AcceptedTypesT58(FDeviceKind);
    if (!WaitForDevice(wait))
        return;

    ReportStatus(QStringLiteral("Чтение конфигурации..."));
    ReportProgress(kReadPositions, 0);
    QueryText(QStringLiteral("AT$MDMID?"), QStringLiteral("MDMID: "), settings.Mdmid);
    if (!AcceptIdentity(TIdentityKind::Serial, settings.Mdmid))
        return;

    QString line;
    // This read's own copy: the kept version is shared by every reader of
    // the program run, and several ports may be read at once.
    TFirmwareVersion version = KeptFirmwareVersion();
    if (Query(QStringLiteral("AT$VERSION?"), QStringLiteral("VERSION: "), line)) {
        settings.Version = line.mid(9);
        TFirmwareVersion answered;
        switch (ReadVersionT58(Field(line, QLatin1Char(':'), 1), answered)) {
        case TVersionAnswerT58::Short:
            throw TExchangeFailure(FCommand);
        case TVersionAnswerT58::NotNumeric:
            ReportStatus(QStringLiteral("Некорректная версия ПО"));
            return;
        case TVersionAnswerT58::Complete:
            break;
        }
        if (!AcceptIdentity(TIdentityKind::Firmware, settings.Version))
            return;
        // Only a complete version replaces the one kept from earlier reads.
        version = answered;
        KeepFirmwareVersion(answered);
        // The turn needs this device's own version: one kept from an earlier
        // read may belong to another controller, and a type-7 device keeps
        // its TCP port where the others keep a profile number.
        if (FLink.FDeviceType == dtT58L && CompareFirmware(version, dtT58L) == 0)
            FLink.FDeviceType = dtT58LNew;
    }
    const int type = FLink.FDeviceType;
    const int comparison = CompareFirmware(version, type);
    const unsigned commandSet = CommandSetT58(type, comparison);
    // The settings this device's command set is queried for, in the order
    // the read asks them.
    const auto query = [&](TNetworkKeyT58 key) {
        const TSettingT58 &setting = SettingT58(key);
        if (setting.Queried & commandSet)
            QueryText(QLatin1String(setting.Query), AnswerPrefixT58(setting.Query), settings.*setting.ReadField,
                      setting.AnswerField);
    };
    using K = TNetworkKeyT58;

    query(K::DevMode);
    ReportProgress(kReadPositions, 3);

    ReadPort(1, settings);
    if (commandSet & CommandSetsT58::TwoPorts)
        ReadPort(2, settings);

    ReportProgress(kReadPositions, 7);
    query(K::Apn);
    query(K::Keepalive);
    // The device keeps the server as SERVER2 in server mode, as SERVER1 in
    // the others; a mode it does not know has neither.
    const QString &mode = settings.DevMode;
    if (mode.isEmpty() || mode == DevModeText(dmOrtanNet) || mode == DevModeText(dmClient)
        || mode == DevModeText(dmModem))
        query(K::Server);
    else if (mode == DevModeText(dmServer))
        QueryText(QStringLiteral("AT$SERVER2?"), QStringLiteral("SERVER2: "), settings.Server);

    query(K::TcpPort);
    query(K::Timeout);
    query(K::Wpwrup);
    query(K::Inittime);
    query(K::Pwrdntime);
    // The basic sets end their network block without this step.
    if (commandSet & CommandSetsT58::Extended)
        ReportProgress(kReadPositions, 15);
    // This T58Lite firmware takes an SMS PIN but cannot report its state.
    if (commandSet == csT58LiteRef)
        settings.SmsPinState = QStringLiteral("UNKNOWN");
    query(K::SmsPin);
    query(K::SimPin);
    ReportProgress(kReadPositions, 17);
    query(K::Activeport);
    ReportProgress(kReadPositions, 18);
    query(K::Monitor);
    ReportProgress(kReadPositions, 19);
    query(K::Login);
    query(K::Password);

    const TReadT58 read{settings, type, comparison};
    FinishRead([&] { FReports.ReadDone(read); }, [this] { FReports.LinkLost(); });
}
