// The switch's replies: the port entries of a read reply and the pairs of a
// write reply. The first input byte says whether the checksum is repaired,
// so that most inputs get past the check; the reply is copied to a buffer of
// its own length, so that a read past the reply's end is caught.
#include "fuzz_check.h"

#include "devices/d16/async_d16.h"

#include <cstring>
#include <vector>

namespace {
// One port's entry as a read decodes it: each value in its list's range, or
// the failure naming the port. Only an entry that the reply holds in full,
// before its checksum, and that names its own port, is decoded.
bool CheckPort(const std::vector<quint8> &reply, int port)
{
    const int length = int(reply.size());
    const QString number = QString::number(port);
    try {
        const int speed = DecodeSpeed(reply.data(), length, port);
        const int bits = DecodeBits(reply.data(), length, port);
        const int stop = DecodeStop(reply.data(), length, port);
        const int parity = DecodeParity(reply.data(), length, port);
        FUZZ_CHECK(speed >= 0 && speed <= 14 && bits >= 0 && bits <= 1 && stop >= 0 && stop <= 1
                   && parity >= 0 && parity <= 2);
        const int start = 5 * port - 4;
        FUZZ_CHECK(start + 5 <= length - 2 && reply[size_t(start)] == port);
        return true;
    } catch (const TExchangeFailure &error) {
        const QString text = error.Command();
        FUZZ_CHECK(text.endsWith(number));
        FUZZ_CHECK(text.startsWith(QStringLiteral("некорректный порт: "))
                   || text.startsWith(QStringLiteral("неверная скорость порт №"))
                   || text.startsWith(QStringLiteral("неверное кол-во бит порт №"))
                   || text.startsWith(QStringLiteral("неверное кол-во стоп-бит порт №"))
                   || text.startsWith(QStringLiteral("неверная четность порт №")));
        return false;
    }
}

// A read stops at the first port it cannot decode.
void CheckReadReply(const std::vector<quint8> &reply)
{
    if (!CheckCrc(reply.data(), int(reply.size())))
        return;
    for (int port = 1; port <= 4 && CheckPort(reply, port); ++port) {
    }
}

void CheckWriteReply(const std::vector<quint8> &reply)
{
    const int length = int(reply.size());
    const TWriteReplyD16 result = ReadWriteReplyD16(reply.data(), length);
    if (!CheckCrc(reply.data(), length)) {
        FUZZ_CHECK(!result.Applied && result.Steps.size() == 1
                   && result.Steps.at(0).Status == QStringLiteral("Не совпала контрольная сумма"));
        return;
    }
    if (reply[0] != d16::kWriteCommand) {
        FUZZ_CHECK(!result.Applied && result.Steps.size() == 1
                   && result.Steps.at(0).Status
                          == QStringLiteral("Пришёл ответ не на ту команду ") + QString::number(reply[0]));
        return;
    }
    // One step per pair up to the first refusal; other statuses pass over.
    const int pairs = (length - 3) / 2;
    FUZZ_CHECK(result.Steps.size() <= pairs);
    int shown = 0;
    bool refused = false;
    for (int j = 0; j < pairs && !refused; ++j) {
        const quint8 status = reply[size_t(2 + 2 * j)];
        if (status != d16::kStatusDone && status != d16::kStatusBadPort
            && status != d16::kStatusBadSettings)
            continue;
        FUZZ_CHECK(shown < result.Steps.size());
        const TWriteStepD16 &step = result.Steps.at(shown++);
        FUZZ_CHECK(step.Reconfigured == (status == d16::kStatusDone));
        FUZZ_CHECK(step.Status.contains(QString::number(reply[size_t(1 + 2 * j)])));
        refused = status != d16::kStatusDone;
    }
    FUZZ_CHECK(shown == result.Steps.size());
    FUZZ_CHECK(result.Applied == !refused);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool repair = data[0] & 1;
    // The worker's buffer holds 64 bytes; no reply is longer.
    std::vector<quint8> reply(data + 1, data + std::min<size_t>(size, 1 + d16::kBufferSize));
    if (repair && reply.size() >= 3)
        AppendCrc(reply.data(), int(reply.size()));
    CheckReadReply(reply);
    CheckWriteReply(reply);
    return 0;
}
