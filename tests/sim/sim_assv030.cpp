/*
 * Turns the general key-and-value AT model into one adapter by giving it a factory table and by
 * overriding the query and set hooks. A set is first judged here by its key and then handed to
 * TSimConfigModel, which changes the working configuration. Both hooks run with FLock already held
 * by Answer, so they read FWorking directly; calling Value there would lock the same mutex twice.
 * The model enters the registry during static initialization.
 */
#include "sim_assv030.h"

#include "sim_identity.h"

#include <QRegularExpression>

namespace sim {

namespace {
QMap<QByteArray, QByteArray> FactoryConfiguration()
{
    return {
        {"MDMID", NumberedSerial("21", NextDeviceNumber())},
        {"VERSION", "2.3 Nov 14 2022"},
        {"PROFILE1", "1"},
        {"PORT1", "9600,8,N,1,200,5000"},
        {"APN", "internet"},
        {"KEEPALIVE", "60"},
        {"SERVER1", "10.0.0.1"},
        {"CTIMEOUT", "10"},
        {"SIMPIN", "0"},
        {"LOGIN", "gdata"},
        {"PASSW", "gdata"},
        {"ABONENT", "+79001234567"},
        {"ABONSERVER", "10.1.20.3"},
        {"ABONTIME", "5"},
    };
}

bool Matches(const char *pattern, const QByteArray &value)
{
    return QRegularExpression(QString::fromLatin1(pattern))
        .match(QString::fromLatin1(value))
        .hasMatch();
}

bool IsAddress(const QByteArray &value)
{
    const QList<QByteArray> parts = value.split('.');
    if (parts.size() != 4)
        return false;
    // The split keeps empty parts, so "10..0.1" also has four and is refused by the digit test.
    // The length limit comes before toInt, which keeps the number far below overflow.
    for (const QByteArray &part : parts)
        if (part.size() > 3 || !Matches("^[0-9]+$", part) || part.toInt() > 255)
            return false;
    return true;
}
} // namespace

TSimAssv030::TSimAssv030() : TSimConfigModel(FactoryConfiguration()) {}

TAtReply TSimAssv030::QueryLocked(const QByteArray &key)
{
    if (key == "SIMPIN")
        return TAtReply::Okay({"SIMPIN: " + PinState(FWorking.value(key))});
    return TSimConfigModel::QueryLocked(key);
}

TAtReply TSimAssv030::SetLocked(const QByteArray &key, const QByteArray &value)
{
    // Keys without a branch, such as APN or PORT1, take any value here; an unknown key also passes
    // and is then refused by the base class.
    bool takes = true;
    if (key == "VERSION")
        takes = false;
    else if (key == "MDMID")
        takes = !value.isEmpty() && value.size() <= 8;
    else if (key == "PROFILE1")
        takes = IsNumberIn(value, 0, 99);
    else if (key == "KEEPALIVE")
        takes = IsNumberIn(value, 0, 65535);
    else if (key == "CTIMEOUT")
        takes = IsNumberIn(value, 1, 65535);
    else if (key == "ABONTIME")
        takes = IsNumberIn(value, 2, 30);
    else if (key == "SIMPIN")
        takes = value == "0" || Matches("^[0-9]{4}$", value);
    else if (key == "ABONENT")
        takes = value.isEmpty() || Matches("^\\+7[0-9]{10}$", value);
    else if (key == "ABONSERVER")
        takes = value.isEmpty() || IsAddress(value);
    return takes ? TSimConfigModel::SetLocked(key, value) : TAtReply::Error();
}

namespace {
const bool kRegistered = [] {
    RegisterModel(QStringLiteral("assv030"),
                  QStringLiteral("Vzlet ASSV030 GPRS adapter, core firmware"),
                  [] { return std::make_shared<TSimAssv030>(); });
    return true;
}();
} // namespace

} // namespace sim
