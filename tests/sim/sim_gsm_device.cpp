/*
 * AT commands are answered in a fixed order: a raw answer set by a test wins, then the GSM signal
 * state, then the device's own AnswerOwn. The signal returns nullopt for a command it does not
 * know, which lets it fall through. Signal state and raw answers each have their own lock, so
 * tests can change them while another thread answers.
 */
#include "sim_gsm_device.h"

namespace sim {

namespace {
constexpr int kNoMeasurement = 99;
}

void TSimGsmSignal::SetOperator(const QByteArray &name)
{
    std::lock_guard<std::mutex> lock(FLock);
    FOperator = name;
}

void TSimGsmSignal::SetLevels(const QList<int> &levels)
{
    std::lock_guard<std::mutex> lock(FLock);
    // Never left empty, because the answer to AT+CSQ calls first() on it.
    FLevels = levels.isEmpty() ? QList<int>{kNoMeasurement} : levels;
}

void TSimGsmSignal::SetBitErrors(int errors)
{
    std::lock_guard<std::mutex> lock(FLock);
    FErrors = errors;
}

std::optional<TAtReply> TSimGsmSignal::Answer(const QByteArray &command)
{
    std::lock_guard<std::mutex> lock(FLock);
    if (command == "AT+COPS?") {
        if (FOperator.isEmpty())
            return TAtReply::Okay({"+COPS: 0"});
        return TAtReply::Okay({"+COPS: 0,0,\"" + FOperator + "\""});
    }
    if (command == "AT+CREG?")
        return TAtReply::Okay({FOperator.isEmpty() ? "+CREG: 0,2" : "+CREG: 0,1"});
    if (command == "AT+CSQ") {
        const int level = FLevels.size() > 1 ? FLevels.takeFirst() : FLevels.first();
        // Without a measured level there is no error rate either.
        const int errors = level == kNoMeasurement ? kNoMeasurement : FErrors;
        return TAtReply::Okay({"+CSQ: " + QByteArray::number(level) + "," + QByteArray::number(errors)});
    }
    return std::nullopt;
}

TAtReply TSimGsmDevice::Answer(const QByteArray &command)
{
    {
        std::lock_guard<std::mutex> lock(FRawLock);
        // An empty list still counts as set and gives a bare OK; a raw AT+CSQ answer uses up no
        // level.
        if (FRawAnswers.contains(command))
            return TAtReply::Okay(FRawAnswers.value(command));
    }
    if (const auto signal = FSignal.Answer(command))
        return *signal;
    return AnswerOwn(command);
}

void TSimGsmDevice::SetRawAnswer(const QByteArray &command, const QList<QByteArray> &lines)
{
    std::lock_guard<std::mutex> lock(FRawLock);
    FRawAnswers[command] = lines;
}

} // namespace sim
