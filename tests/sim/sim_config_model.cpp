/*
 * Answers AT commands from a working map and keeps a second map for what survives a restart.
 * Answer takes the lock once and sorts the command into fixed replies, raw answers, save, query,
 * set or action; the last three go to virtual hooks that a derived model can narrow. SetLocked
 * touches only the working map, so a value set by command is lost in PowerCycle unless a save came
 * between.
 */
#include "sim_config_model.h"

#include "sim_identity.h"

#include <QRegularExpression>

namespace sim {

TSimConfigModel::TSimConfigModel(const QMap<QByteArray, QByteArray> &factory)
    : FWorking(factory), FStored(factory)
{
}

void TSimConfigModel::SetValue(const QByteArray &key, const QByteArray &value)
{
    std::lock_guard<std::mutex> lock(FLock);
    FWorking[key] = value;
    FStored[key] = value;
}

void TSimConfigModel::PresentHostileIdentity()
{
    // Each call takes the lock itself, so it must not be held here.
    SetValue("MDMID", Hostile::kSerial);
    SetValue("VERSION", Hostile::kFirmware);
}

QByteArray TSimConfigModel::Value(const QByteArray &key) const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FWorking.value(key);
}

QByteArray TSimConfigModel::StoredValue(const QByteArray &key) const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FStored.value(key);
}

int TSimConfigModel::SaveCount() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FSaveCount;
}

void TSimConfigModel::PowerCycle()
{
    std::lock_guard<std::mutex> lock(FLock);
    FWorking = FStored;
}

void TSimConfigModel::SetRawAnswer(const QByteArray &command, const QList<QByteArray> &lines)
{
    std::lock_guard<std::mutex> lock(FLock);
    FRawAnswers[command] = lines;
}

TAtReply TSimConfigModel::Answer(const QByteArray &command)
{
    std::lock_guard<std::mutex> lock(FLock);
    if (command == "AT")
        return TAtReply::Okay();
    // Looked up before the command is parsed, so a raw answer also replaces a save or a set, which
    // then changes nothing. A plain "AT" was answered above and cannot be overridden.
    if (FRawAnswers.contains(command))
        return TAtReply::Okay(FRawAnswers.value(command));
    if (!command.startsWith("AT$"))
        return TAtReply::Error();
    const QByteArray body = command.mid(3);
    if (body == "SAVE") {
        FStored = FWorking;
        ++FSaveCount;
        return TAtReply::Okay();
    }
    if (body.endsWith('?'))
        return QueryLocked(body.chopped(1));
    const int equals = body.indexOf('=');
    // With "=" in first place the key would be empty; such a body falls through to ActionLocked.
    if (equals > 0)
        return SetLocked(body.left(equals), body.mid(equals + 1));
    return ActionLocked(body);
}

TAtReply TSimConfigModel::QueryLocked(const QByteArray &key)
{
    if (!FWorking.contains(key))
        return TAtReply::Error();
    return TAtReply::Okay({key + ": " + FWorking.value(key)});
}

TAtReply TSimConfigModel::SetLocked(const QByteArray &key, const QByteArray &value)
{
    if (!FWorking.contains(key))
        return TAtReply::Error();
    FWorking[key] = value;
    return TAtReply::Okay();
}

TAtReply TSimConfigModel::ActionLocked(const QByteArray &body)
{
    if (body != "PPPCLR" || !FWorking.contains("LOGIN"))
        return TAtReply::Error();
    FWorking["LOGIN"].clear();
    FWorking["PASSW"].clear();
    return TAtReply::Okay();
}

bool TSimConfigModel::IsNumberIn(const QByteArray &text, int min, int max)
{
    // Nine digits at most keep toInt within range: 999999999 still fits in a 32-bit int.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]{1,9}$"));
    if (!decimal.match(QString::fromLatin1(text)).hasMatch())
        return false;
    const int number = text.toInt();
    return number >= min && number <= max;
}

QByteArray TSimConfigModel::PinState(const QByteArray &pin)
{
    const bool on = !pin.isEmpty() && pin != "0";
    return on ? "1: ENABLED" : "0: DISABLED";
}

} // namespace sim
