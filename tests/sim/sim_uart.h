#pragma once

#include "sim_device.h"

#include <QByteArray>
#include <QList>

namespace sim {

// One character as a receiving UART made it out of the line, and when its
// frame ended for the receiver, counted from the first bit sent.
struct TUartCharacter
{
    quint8 Value = 0;
    bool ParityError = false;
    bool FramingError = false; // the stop bit read low (a break as well)
    double EndMs = 0;
};

// How long one character takes on a line: start bit, data bits, parity bit
// and stop bits.
double CharacterMs(const TSimLineSettings &line);

// What a UART set to `receiver` makes of `bytes` sent back to back by a UART
// set to `sender`, on a line that is idle (high) before and after them. The
// bit stream is drawn at the sender's speed and framing and sampled at the
// receiver's as a UART samples it: it waits for a falling edge (a start
// bit), checks the start bit at its middle, takes the data bits and the
// parity bit at their middles and the first stop bit at its middle (as most
// UARTs do, a second stop bit is not checked), then waits for the next
// falling edge. So a mismatched line garbles as a real one does: a 7-bit
// receiver loses the top bit, a parity mismatch gives parity errors and
// wrong characters, another speed turns characters into noise. The same
// bytes and settings always give the same characters.
QList<TUartCharacter> ReceiveAsUart(const QByteArray &bytes, const TSimLineSettings &sender,
                                    const TSimLineSettings &receiver);

// The characters' values, as a receiver that ignores parity and framing
// errors passes them on (a computer's serial port as the program sets it:
// Qt on Linux leaves parity checking off).
QByteArray ValuesOf(const QList<TUartCharacter> &characters);
// Only the characters received without an error, as a device's firmware
// that drops a character its UART flagged passes them on.
QByteArray FlawlessValuesOf(const QList<TUartCharacter> &characters);

} // namespace sim
