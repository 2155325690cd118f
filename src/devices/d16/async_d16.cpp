#include "devices/d16/async_d16.h"

#include "link/time_scale.h"

#include <cstring>

namespace d16 {

// The register starts at 0xFFFF and takes each byte in at its low end, least significant bit
// first, as the reflected polynomial 0xA001 requires. A length of 0 returns 0xFFFF.
quint16 Crc16Modbus(const quint8 *data, int length)
{
    quint16 crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        crc ^= data[i];
        // The bit about to be shifted out decides whether the polynomial is mixed in. For the read
        // command 0xA4 the register is 0xFF5B after the XOR; its low bit is 1, so the first step
        // gives 0x7FAD ^ 0xA001 = 0xDFAC.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
    }
    return crc;
}

} // namespace d16

namespace {
const int kReplyTimeoutMs = 1000;
const int kProgressMax = 6;

// The bytes of port p's entry in a read reply, or a failure when the reply
// does not carry that port there. A reply too short to hold the entry
// before its checksum fails the same way: its bytes past the end are not
// the switch's.
const quint8 *PortEntry(const quint8 *reply, int length, int port)
{
    // Entries follow the command byte, five bytes each: port 1 starts at 1 and port 4 at 16. Port
    // 4 therefore needs 16 + 5 + 2 = 23 bytes with the checksum, the full read reply.
    const int start = d16::kEntryLength * port - 4;
    if (port < 1 || port > 4 || start + d16::kEntryLength > length - 2 || reply[start] != port)
        throw TExchangeFailure(QStringLiteral("некорректный порт: ") + QString::number(port));
    return reply + start;
}
} // namespace

// `length` counts the whole frame with its two checksum bytes: the read request has 2 bytes of its
// own and passes 4.
void AppendCrc(quint8 *buffer, int length)
{
    const quint16 crc = d16::Crc16Modbus(buffer, length - 2);
    buffer[length - 2] = static_cast<quint8>(crc & 0xFF);
    buffer[length - 1] = static_cast<quint8>(crc >> 8);
}

bool CheckCrc(const quint8 *buffer, int length)
{
    // Also lets a caller read buffer[0] once the check has passed.
    if (length < 3)
        return false;
    const quint16 crc = d16::Crc16Modbus(buffer, length - 2);
    return buffer[length - 2] == (crc & 0xFF) && buffer[length - 1] == (crc >> 8);
}

// Port 2 at 9600,8,N,1 has the indexes 7, 1, 0 and 0 and becomes the bytes 2, 7, 8, 1 and 'N'. The
// stop byte precedes the parity byte, the reverse of the order in the displayed line.
void EncodePort(quint8 *destination, int port, int speedIndex, int bitsIndex, int stopIndex,
                int parityIndex)
{
    static const quint8 kParities[] = {'N', 'O', 'E'};
    destination[0] = static_cast<quint8>(port);
    destination[1] = speedIndex >= 0 && speedIndex <= 14 ? static_cast<quint8>(speedIndex) : 0;
    destination[2] = bitsIndex == 0 ? 7 : bitsIndex == 1 ? 8 : 0;
    destination[3] = stopIndex == 0 ? 1 : stopIndex == 1 ? 2 : 0;
    destination[4] = parityIndex >= 0 && parityIndex <= 2 ? kParities[parityIndex] : 0;
}

int DecodeSpeed(const quint8 *reply, int length, int port)
{
    const quint8 speed = PortEntry(reply, length, port)[1];
    // The byte is itself the item index, so it needs a range check but no translation.
    if (speed > 14)
        throw TExchangeFailure(QStringLiteral("неверная скорость порт №") + QString::number(port));
    return speed;
}

int DecodeBits(const quint8 *reply, int length, int port)
{
    switch (PortEntry(reply, length, port)[2]) {
    case 7: return 0;
    case 8: return 1;
    default:
        throw TExchangeFailure(QStringLiteral("неверное кол-во бит порт №") + QString::number(port));
    }
}

int DecodeStop(const quint8 *reply, int length, int port)
{
    switch (PortEntry(reply, length, port)[3]) {
    case 1: return 0;
    case 2: return 1;
    default:
        throw TExchangeFailure(QStringLiteral("неверное кол-во стоп-бит порт №")
                               + QString::number(port));
    }
}

int DecodeParity(const quint8 *reply, int length, int port)
{
    switch (PortEntry(reply, length, port)[4]) {
    case 'N': return 0;
    case 'O': return 1;
    case 'E': return 2;
    default:
        throw TExchangeFailure(QStringLiteral("неверная четность порт №") + QString::number(port));
    }
}

TWriteReplyD16 ReadWriteReplyD16(const quint8 *reply, int length)
{
    TWriteReplyD16 result;
    if (!CheckCrc(reply, length)) {
        result.Steps << TWriteStepD16{QStringLiteral("Не совпала контрольная сумма")};
        return result;
    }
    if (reply[0] != d16::kWriteCommand) {
        result.Steps << TWriteStepD16{QStringLiteral("Пришёл ответ не на ту команду ")
                                      + QString::number(reply[0])};
        return result;
    }
    // Command and checksum take 3 bytes and the rest are pairs: a reply of 7 bytes holds 2. The
    // division ignores an odd byte left over.
    const int pairs = (length - 3) / 2;
    for (int j = 0; j < pairs; ++j) {
        const QString port = QString::number(reply[1 + 2 * j]);
        const int status = reply[2 + 2 * j];
        if (status == d16::kStatusDone) {
            result.Steps << TWriteStepD16{QStringLiteral("Перенастройка ") + port
                                              + QStringLiteral(" порта завершилась успешно."),
                                          true};
        } else if (status == d16::kStatusBadPort) {
            result.Steps << TWriteStepD16{QStringLiteral("Неверный номер порта: ") + port};
            // Applied stays false, but the steps of the ports before this one are kept, so the
            // user still sees which of them were reconfigured.
            return result;
        } else if (status == d16::kStatusBadSettings) {
            result.Steps << TWriteStepD16{QStringLiteral("Неверные настройки: ") + port
                                          + QStringLiteral("-го порта")};
            return result;
        }
    }
    result.Applied = true;
    return result;
}

TD16Worker::TD16Worker(TSerialLink &link, TReportsD16 &reports)
    : TLinkWorker(link), FReports(reports)
{
}

int TD16Worker::Transact(int requestLength)
{
    AppendCrc(FBuffer, requestLength);
    return FLink.SendReceive(FBuffer, requestLength, FBuffer, d16::kBufferSize, kReplyTimeoutMs, CutCheck());
}

bool TD16Worker::OpenAndConfigure(const QString &workingText)
{
    ReportProgress(kProgressMax, 0);
    if (!OpenWithoutBanner())
        return false;
    ReportStatus(workingText);
    return true;
}

TReadConfD16Thread::TReadConfD16Thread(TSerialLink &link, TReportsD16 &reports,
                                       int customMeterIndex)
    : TD16Worker(link, reports), FCustomMeterIndex(customMeterIndex)
{
}

void TReadConfD16Thread::Execute()
{
    if (!OpenAndConfigure(QStringLiteral("Чтение конфигурации...")))
        return;
    FBuffer[0] = d16::kReadCommand;
    FBuffer[1] = 0;
    const int n = Transact(4);
    ReportProgress(kProgressMax, 1);
    if (n == 0) {
        EndAs(TWorkEnd::NoDevice);
        ReportStatus(QStringLiteral("нет ответа от коммутатора (считывание настроек портов)"));
        return;
    }
    if (!CheckCrc(FBuffer, n)) {
        ReportStatus(QStringLiteral("не совпала контрольная сумма (считывание настроек портов)"));
        return;
    }
    // A decoding failure leaves the ports handed over so far as they are;
    // the base reports it with the failure text.
    TReadD16 read;
    for (int port = 1; port <= 4; ++port) {
        TPortSettings &settings = read.Ports[static_cast<size_t>(port - 1)];
        // The switch knows nothing of meters: its ports are shown as set by hand.
        settings.MeterIndex = FCustomMeterIndex;
        settings.SpeedIndex = DecodeSpeed(FBuffer, n, port);
        settings.BitsIndex = DecodeBits(FBuffer, n, port);
        settings.StopIndex = DecodeStop(FBuffer, n, port);
        settings.ParityIndex = DecodeParity(FBuffer, n, port);
        RunOnMainThread([this, read] { FReports.ReadProgress(read); });
    }
    RunOnMainThread([this, read] { FReports.ReadDone(read); });
    EndAs(TWorkEnd::Succeeded);
    ReportStatus(QStringLiteral("Считывание настроек портов завершено."));
    std::memset(FBuffer, 0, sizeof FBuffer);
}

QString TReadConfD16Thread::FailureText() const
{
    return QStringLiteral("При чтении настроек произошла ошибка: ");
}

TWriteConfD16Thread::TWriteConfD16Thread(TSerialLink &link, TReportsD16 &reports,
                                         const TPortChoices &ports)
    : TD16Worker(link, reports), FPorts(ports)
{
}

void TWriteConfD16Thread::Execute()
{
    // Every way a write ends is reported; a failure with the status it
    // ended on.
    if (!Write())
        RunOnMainThread([this] { FReports.WriteDone({false, FStatus}); });
}

bool TWriteConfD16Thread::Write()
{
    if (!OpenAndConfigure(QStringLiteral("Запись настроек...")))
        return false;
    FBuffer[0] = d16::kWriteCommand;
    int k = 0;
    for (int port = 1; port <= 4; ++port) {
        const TPortChoice &choice = FPorts[static_cast<size_t>(port - 1)];
        if (!choice.Changed)
            continue;
        EncodePort(FBuffer + 1 + d16::kEntryLength * k, port, choice.Shown.SpeedIndex,
                   choice.Shown.BitsIndex, choice.Shown.StopIndex, choice.Shown.ParityIndex);
        ++k;
    }
    if (k == 0) {
        ReportStatus(QStringLiteral("Не выбраны настройки для записи"));
        return false;
    }
    ReportProgress(kProgressMax, 1);
    // n is at most the buffer's 64 bytes, so every pair lies inside it.
    const TWriteReplyD16 reply = ReadWriteReplyD16(FBuffer, Transact(d16::kEntryLength * k + 3));
    for (const TWriteStepD16 &step : reply.Steps) {
        ReportStatus(step.Status);
        if (step.Reconfigured)
            Pause(100);
    }
    if (!reply.Applied)
        return false;
    // The shown settings of every port, changed or not, are now the switch's.
    const TWriteOutcome done{true, QStringLiteral("Настройка завершена.")};
    EndAs(TWorkEnd::Succeeded);
    RunOnMainThread([this, &done] { FReports.WriteDone(done); });
    ReportStatus(done.Status);
    return true;
}

QString TWriteConfD16Thread::FailureText() const
{
    return QStringLiteral("При записи настроек произошла ошибка: ");
}
