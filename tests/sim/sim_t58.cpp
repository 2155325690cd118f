#include "sim_t58.h"

#include "sim_identity.h"

#include <QSet>

namespace sim {

namespace {
// Missing parts count as 0, and toInt turns a part that is not a number into 0 as well: "1.4.2"
// gives 1, 4, 2, 0. Parts after the fourth stay in the list but are not compared.
QList<int> VersionNumbers(const QByteArray &text)
{
    QList<int> numbers;
    for (const QByteArray &part : text.split('.'))
        numbers << part.toInt();
    while (numbers.size() < 4)
        numbers << 0;
    return numbers;
}

QByteArray ReferenceFirmware(TSimT58::TVariant variant)
{
    switch (variant) {
    case TSimT58::TVariant::T58:
        return "5.3.4724.26034";
    case TSimT58::TVariant::T58Lite:
        return "1.5.552.2922";
    case TSimT58::TVariant::T58L:
        return "1.2.232.1221";
    case TSimT58::TVariant::E29:
        break;
    }
    return {};
}

// Everything a read asks for, in a plausible factory state. The serial
// number is the IMEI of the controller's modem, one of the run's own.
QMap<QByteArray, QByteArray> FactoryConfiguration(TSimT58::TVariant variant)
{
    QMap<QByteArray, QByteArray> c;
    c["MDMID"] = Imei("35800012", NextDeviceNumber());
    c["VERSION"] = variant == TSimT58::TVariant::T58       ? "5.3.4724.26035"
                 : variant == TSimT58::TVariant::T58Lite   ? "1.5.552.2923"
                 : variant == TSimT58::TVariant::T58L      ? "1.2.232.1221"
                                                           : "2.0.100.1";
    c["DEVMODE"] = "1";
    c["PROFILE1"] = variant == TSimT58::TVariant::T58L ? "6502" : "1";
    c["PORT1"] = "9600,8,N,1,200,5000";
    c["PROFILE2"] = "8";
    c["PORT2"] = "2400,8,N,1,200,5000";
    c["APN"] = "internet";
    c["KEEPALIVE"] = "60";
    c["SERVER1"] = "10.0.0.1";
    c["SERVER2"] = "0.0.0.0";
    c["TCPPORT"] = "6500";
    c["CTIMEOUT"] = "10";
    c["WPWRUP"] = "3000";
    c["INITTIME"] = "2000";
    c["PWRDNTIME"] = "1000";
    c["SMSPIN"] = "0";
    c["SIMPIN"] = "0";
    c["ACTPORT"] = "1";
    c["MONITOR"] = "0";
    c["LOGIN"] = "gdata";
    c["PASSW"] = "gdata";
    return c;
}
} // namespace

TSimT58::TSimT58(TVariant variant)
    : TSimConfigModel(FactoryConfiguration(variant)), FVariant(variant)
{
}

QString TSimT58::Name() const
{
    switch (FVariant) {
    case TVariant::T58:
        return QStringLiteral("t58");
    case TVariant::T58Lite:
        return QStringLiteral("t58lite");
    case TVariant::T58L:
        return QStringLiteral("t58l");
    case TVariant::E29:
        break;
    }
    return QStringLiteral("e29");
}

QByteArray TSimT58::Banner() const
{
    switch (FVariant) {
    case TVariant::T58:
        return "ORTAN-T58 READY";
    case TVariant::T58Lite:
        return "ORTAN-T58LITE READY";
    case TVariant::T58L:
        return "ORTAN-T58L READY";
    case TVariant::E29:
        break;
    }
    return "ORTAN-E29 READY";
}

void TSimT58::SetFirmware(const QByteArray &version)
{
    // A "set" command could not do this, since SetLocked refuses VERSION.
    SetValue("VERSION", version);
}

void TSimT58::SetKnowsEverything(bool on)
{
    std::lock_guard<std::mutex> lock(FLock);
    FKnowsEverything = on;
}

// Gives -1, 0 or 1 for firmware older than, equal to or newer than the reference. The first
// differing number decides, compared as a number: 1.5.552.2922 is older than 1.5.1000.1, which a
// text comparison would turn round. E29 has no reference and counts as newer.
int TSimT58::CompareFirmwareLocked() const
{
    if (FVariant == TVariant::E29)
        return 1;
    const QList<int> mine = VersionNumbers(FWorking.value("VERSION"));
    const QList<int> reference = VersionNumbers(ReferenceFirmware(FVariant));
    for (int i = 0; i < 4; ++i) {
        if (mine.at(i) != reference.at(i))
            return mine.at(i) < reference.at(i) ? -1 : 1;
    }
    return 0;
}

// The command sets of the models and firmware generations.
bool TSimT58::KnowsLocked(const QByteArray &key, bool query) const
{
    static const QSet<QByteArray> common = {"MDMID", "VERSION", "PROFILE1", "PORT1", "APN",
                                            "KEEPALIVE", "SERVER1", "SERVER2", "LOGIN", "PASSW"};
    if (FKnowsEverything || common.contains(key))
        return true;
    const int cf = CompareFirmwareLocked();
    switch (FVariant) {
    case TVariant::T58:
        return key == "PROFILE2" || key == "PORT2"
            || (cf == 1
                && QSet<QByteArray>{"DEVMODE", "TCPPORT", "CTIMEOUT", "SMSPIN", "SIMPIN", "ACTPORT"}
                       .contains(key));
    // The direction matters only for SMSPIN: at 1.5.552.2922 cf is 0, so it can be set but a query
    // gives "ERROR"; at 1.5.552.2923 both work.
    case TVariant::T58Lite:
        if (QSet<QByteArray>{"DEVMODE", "TCPPORT", "CTIMEOUT"}.contains(key))
            return true;
        // From the reference firmware on an SMS PIN can be set; only newer
        // firmware reports PIN states and knows a SIM PIN.
        if (key == "SMSPIN")
            return query ? cf == 1 : cf >= 0;
        return key == "SIMPIN" && cf == 1;
    case TVariant::T58L:
        return false;
    case TVariant::E29:
        return key != "PPPCLR" && key != "SAVE" && !key.isEmpty();
    }
    return false;
}

TAtReply TSimT58::QueryLocked(const QByteArray &key)
{
    if (!FWorking.contains(key) || !KnowsLocked(key, true))
        return TAtReply::Error();
    if (key == "SMSPIN" || key == "SIMPIN")
        return TAtReply::Okay({key + ": " + PinState(FWorking.value(key))});
    return TSimConfigModel::QueryLocked(key);
}

TAtReply TSimT58::SetLocked(const QByteArray &key, const QByteArray &value)
{
    // MDMID and VERSION are among the common keys, so KnowsLocked lets them through and they need
    // their own refusal here.
    if (!FWorking.contains(key) || !KnowsLocked(key, false) || key == "MDMID" || key == "VERSION")
        return TAtReply::Error();
    return TSimConfigModel::SetLocked(key, value);
}

namespace {
const bool kRegistered = [] {
    RegisterModel(QStringLiteral("t58"), QStringLiteral("ORTAN T58 controller, two meter ports"),
                  [] { return std::make_shared<TSimT58>(TSimT58::TVariant::T58); });
    RegisterModel(QStringLiteral("t58lite"), QStringLiteral("ORTAN T58Lite controller, one meter port"),
                  [] { return std::make_shared<TSimT58>(TSimT58::TVariant::T58Lite); });
    RegisterModel(QStringLiteral("t58l"),
                  QStringLiteral("ORTAN T58Lite announcing itself as T58L, TCP port in profile 1"),
                  [] { return std::make_shared<TSimT58>(TSimT58::TVariant::T58L); });
    RegisterModel(QStringLiteral("e29"), QStringLiteral("ORTAN E29 controller, RS232 and RS485 ports"),
                  [] { return std::make_shared<TSimT58>(TSimT58::TVariant::E29); });
    return true;
}();
} // namespace

} // namespace sim
