#pragma once

#include "sim_device.h"

#include <QMap>

#include <mutex>
#include <optional>

namespace sim {

// The GSM side of a device with a built-in modem: the operator it is
// registered with and the signal it measures. Both the GSM modems and the
// ASSV030 firmware answer these queries alike. Safe to set from the test
// thread while the simulator's thread answers.
//
//   "AT+COPS?"  +COPS: 0,0,"<operator>"   (+COPS: 0 while no operator)
//   "AT+CSQ"    +CSQ: <level>,<errors>    (+CSQ: 99,99 for level 99)
//   "AT+CREG?"  +CREG: 0,1                (+CREG: 0,2 while no operator)
class TSimGsmSignal
{
public:
    // The operator's name; empty: not registered. Default "MTS RUS".
    void SetOperator(const QByteArray &name);
    // Levels 0 to 31, or 99 for no measurement; each "AT+CSQ" takes the
    // next one and the last one stays. Default: 17 for ever.
    void SetLevels(const QList<int> &levels);
    // The bit error class 0 to 7 (99 unknown) reported with a measured level.
    // Default 0.
    void SetBitErrors(int errors);

    // The answer to a GSM query, or nothing when `command` is none of them.
    std::optional<TAtReply> Answer(const QByteArray &command);

private:
    mutable std::mutex FLock;
    QByteArray FOperator = "MTS RUS";
    QList<int> FLevels{17};
    int FErrors = 0;
};

// A device with a GSM modem inside. The GSM queries and the malformed
// answers a test sets are answered here, everything else by the device's
// own AnswerOwn.
class TSimGsmDevice : public TSimModel
{
public:
    TAtReply Answer(const QByteArray &command) final;
    // Answers this command with exactly these lines and "OK" instead.
    void SetRawAnswer(const QByteArray &command, const QList<QByteArray> &lines);
    TSimGsmSignal &Signal() { return FSignal; }

protected:
    virtual TAtReply AnswerOwn(const QByteArray &command) = 0;

private:
    std::mutex FRawLock;
    QMap<QByteArray, QList<QByteArray>> FRawAnswers;
    TSimGsmSignal FSignal;
};

} // namespace sim
