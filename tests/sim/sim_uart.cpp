/*
 * Draws bytes as a sequence of line levels at one setting and samples it at another, so the
 * garbling of a mismatched line follows from bit timing alone. ReceiveAsUart gets the levels from
 * BitStream, and both work out parity through the same helper. The characters it returns carry
 * their error flags, and ValuesOf or FlawlessValuesOf then reduces them to bytes. Nothing is kept
 * between calls.
 */
#include "sim_uart.h"

#include <vector>

namespace sim {

namespace {
bool HasParity(const TSimLineSettings &line)
{
    return line.Parity == 'O' || line.Parity == 'E' || line.Parity == 'o' || line.Parity == 'e';
}

bool IsOdd(const TSimLineSettings &line)
{
    return line.Parity == 'O' || line.Parity == 'o';
}

// The parity bit that makes the count of ones even (or odd).
bool ParityBit(unsigned value, int bits, bool odd)
{
    int ones = 0;
    for (int i = 0; i < bits; ++i)
        ones += (value >> i) & 1;
    // 'A' (0x41) has two ones, so its even parity bit is 0 and its odd one 1.
    return (ones % 2 == 1) != odd;
}

std::vector<bool> BitStream(const QByteArray &bytes, const TSimLineSettings &line)
{
    std::vector<bool> bits;
    // Twelve bits hold a start bit, 8 data bits, parity and two stop bits; it is a reservation,
    // not a limit.
    bits.reserve(size_t(bytes.size()) * 12);
    for (const char byte : bytes) {
        const auto value = static_cast<quint8>(byte);
        bits.push_back(false);
        for (int i = 0; i < line.Bits; ++i)
            bits.push_back((value >> i) & 1);
        if (HasParity(line))
            bits.push_back(ParityBit(value, line.Bits, IsOdd(line)));
        for (int i = 0; i < line.StopBits; ++i)
            bits.push_back(true);
    }
    return bits;
}
} // namespace

double CharacterMs(const TSimLineSettings &line)
{
    if (line.Baud <= 0)
        return 0;
    const int bits = 1 + line.Bits + (HasParity(line) ? 1 : 0) + line.StopBits;
    // For 9600 8N1 that is 10 bits, about 1.04 ms.
    return 1000.0 * bits / line.Baud;
}

QList<TUartCharacter> ReceiveAsUart(const QByteArray &bytes, const TSimLineSettings &sender,
                                    const TSimLineSettings &receiver)
{
    QList<TUartCharacter> received;
    if (bytes.isEmpty() || sender.Baud <= 0 || receiver.Baud <= 0 || receiver.Bits <= 0)
        return received;
    // Time in units of 1 / (2 × sender baud × receiver baud) s: a sender
    // bit and half a receiver bit are whole numbers of them.
    const qint64 senderBit = 2 * qint64(receiver.Baud);
    // With a sender at 4800 and a receiver at 9600, a sender bit is 19200 units, a receiver bit
    // 9600 and half of one 4800, so sampling gathers no rounding error.
    const qint64 receiverBit = 2 * qint64(sender.Baud);
    const qint64 halfBit = sender.Baud;
    const double unitMs = 1000.0 / (2.0 * sender.Baud * receiver.Baud);
    const std::vector<bool> bits = BitStream(bytes, sender);
    const qint64 sent = qint64(bits.size());
    // The idle line is high before and after what was sent.
    const auto level = [&](qint64 t) {
        const qint64 index = t / senderBit;
        return t < 0 || index >= sent || bits[size_t(index)];
    };

    qint64 from = 0;
    for (;;) {
        // The line can only fall where a sender's bit begins.
        qint64 edge = -1;
        // Rounds up to the next sender bit boundary; bit 0 counts as a fall because the line was
        // idle before it.
        for (qint64 k = (from + senderBit - 1) / senderBit; k < sent; ++k) {
            if (!bits[size_t(k)] && (k == 0 || bits[size_t(k - 1)])) {
                edge = k * senderBit;
                break;
            }
        }
        if (edge < 0)
            break;
        const qint64 middle = edge + halfBit;
        if (level(middle)) {
            from = middle; // a glitch, not a start bit
            continue;
        }
        TUartCharacter character;
        int slot = 1;
        for (int i = 0; i < receiver.Bits; ++i, ++slot) {
            if (level(middle + slot * receiverBit))
                character.Value |= quint8(1u << i);
        }
        if (HasParity(receiver)) {
            const bool parity = level(middle + slot * receiverBit);
            ++slot;
            character.ParityError = parity != ParityBit(character.Value, receiver.Bits, IsOdd(receiver));
        }
        const qint64 stop = middle + slot * receiverBit;
        character.FramingError = !level(stop);
        character.EndMs = stop * unitMs;
        received.append(character);
        // The search resumes inside the stop bit, so a line still low there starts no new
        // character until it has risen and fallen again.
        from = stop;
    }
    return received;
}

QByteArray ValuesOf(const QList<TUartCharacter> &characters)
{
    QByteArray values;
    values.reserve(characters.size());
    for (const TUartCharacter &character : characters)
        values.append(char(character.Value));
    return values;
}

QByteArray FlawlessValuesOf(const QList<TUartCharacter> &characters)
{
    QByteArray values;
    for (const TUartCharacter &character : characters) {
        if (!character.ParityError && !character.FramingError)
            values.append(char(character.Value));
    }
    return values;
}

} // namespace sim
