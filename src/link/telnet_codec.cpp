/*
 * Separates a telnet byte stream into plain serial data, events and the replies that option
 * negotiation calls for, and builds the commands that go the other way. Feed takes one byte at a
 * time and keeps its place in FState, so a sequence split between two reads is carried on by the
 * next call. Results pile up in FData, FEvents and FReplies until the Take methods empty them; the
 * codec sends nothing itself, so the caller has to write the replies out. Outgoing data needs
 * Escape first, while ComPortCommand escapes its own value.
 */
#include "link/telnet_codec.h"

#include <QStringList>

#include <iterator>
#include <utility>

namespace {

QString OptionName(quint8 option)
{
    switch (option) {
    case TTelnetCodec::OptBinary: return QStringLiteral("BINARY");
    case TTelnetCodec::OptSga: return QStringLiteral("SUPPRESS-GO-AHEAD");
    case TTelnetCodec::OptComPort: return QStringLiteral("COM-PORT-OPTION");
    default: return QString::number(option);
    }
}

QString ComPortCommandName(quint8 command)
{
    // The position in the table is the command code, so the order is fixed: code 1 reads as
    // SET-BAUDRATE.
    static const char *const kNames[] = {
        "SIGNATURE", "SET-BAUDRATE", "SET-DATASIZE", "SET-PARITY", "SET-STOPSIZE",
        "SET-CONTROL", "NOTIFY-LINESTATE", "NOTIFY-MODEMSTATE", "FLOWCONTROL-SUSPEND",
        "FLOWCONTROL-RESUME", "SET-LINESTATE-MASK", "SET-MODEMSTATE-MASK", "PURGE-DATA",
    };
    // A server's answer carries the command code raised by kServerOffset; taking it off gives
    // request and answer the same name. A code outside the table is shown as it came, offset
    // included.
    const quint8 plain = command >= TTelnetCodec::kServerOffset
                             ? quint8(command - TTelnetCodec::kServerOffset)
                             : command;
    if (plain < std::size(kNames))
        return QString::fromLatin1(kNames[plain]);
    return QString::number(command);
}

QString Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}

} // namespace

// A byte stream both ways, without go-ahead; COM-PORT-OPTION is the
// client's to offer and the server's to take.
bool TTelnetCodec::AgreedLocally(quint8 option) const
{
    return option == OptBinary || option == OptSga
           || (option == OptComPort && FRole == TRole::Client);
}

bool TTelnetCodec::AgreedRemotely(quint8 option) const
{
    return option == OptBinary || option == OptSga
           || (option == OptComPort && FRole == TRole::Server);
}

QByteArray TTelnetCodec::Opening()
{
    // Remembered so that the peer's DO is taken as the answer to this offer: Negotiate then
    // switches the option on without sending a second WILL.
    FOffered[OptComPort] = true;
    return Negotiation(Will, OptComPort);
}

void TTelnetCodec::Feed(const char *data, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const auto byte = static_cast<quint8>(data[i]);
        switch (FState) {
        case TState::Data:
            if (byte == Iac)
                FState = TState::Command;
            else
                FData.append(char(byte));
            break;
        case TState::Command:
            Command(byte);
            break;
        case TState::Verb:
            Negotiate(FVerb, byte);
            FState = TState::Data;
            break;
        case TState::SubOption:
            FSub = TEvent{TEvent::Subnegotiation, byte, {}, false};
            FState = TState::SubData;
            break;
        case TState::SubData:
            if (byte == Iac) {
                FState = TState::SubCommand;
            } else if (FSub.Payload.size() < kMostSubnegotiation) {
                FSub.Payload.append(char(byte));
            } else {
                // Excess bytes are dropped but still parsed, so an overlong subnegotiation is
                // followed to its end while its stored payload stays within the limit.
                FSub.Truncated = true;
            }
            break;
        case TState::SubCommand:
            if (byte == Iac) {
                if (FSub.Payload.size() < kMostSubnegotiation)
                    FSub.Payload.append(char(Iac));
                else
                    FSub.Truncated = true;
                FState = TState::SubData;
            } else {
                // SE ends it; any other command cuts it short and is
                // itself obeyed, as a server that broke off would mean.
                EndSubnegotiation();
                // Command sets the next state itself: when IAC WILL breaks in, the event cut short
                // is already queued, FVerb holds WILL and the next byte is read as its option.
                if (byte == Se)
                    FState = TState::Data;
                else
                    Command(byte);
            }
            break;
        }
    }
}

// The byte after an IAC outside a subnegotiation.
void TTelnetCodec::Command(quint8 byte)
{
    switch (byte) {
    case Iac:
        FData.append(char(Iac));
        FState = TState::Data;
        break;
    case Will: case Wont: case Do: case Dont:
        FVerb = byte;
        FState = TState::Verb;
        break;
    case Sb:
        FState = TState::SubOption;
        break;
    default:
        // NOP, GA, a stray SE and the like carry nothing for a serial line.
        FState = TState::Data;
        break;
    }
}

// Answers so that no request goes unanswered and no answer is repeated
// into a loop: a state change is acknowledged once, a request for what is
// already so is not answered.
void TTelnetCodec::Negotiate(quint8 verb, quint8 option)
{
    switch (verb) {
    case Do:
        // Queued before the decision, so a refused request shows among the events too.
        FEvents << TEvent{TEvent::DoOption, option, {}, false};
        if (!AgreedLocally(option)) {
            FReplies += Negotiation(Wont, option);
        } else if (!FLocal[option]) {
            FLocal[option] = true;
            // After Opening the WILL is already out; a DO that no offer came before gets its one
            // WILL here.
            if (!FOffered[option])
                FReplies += Negotiation(Will, option);
        }
        FOffered[option] = false;
        break;
    case Dont:
        FEvents << TEvent{TEvent::DontOption, option, {}, false};
        // A DONT that refuses an offer finds FLocal still false and gets no reply; one that ends
        // an agreed option is answered with WONT.
        if (FLocal[option]) {
            FLocal[option] = false;
            FReplies += Negotiation(Wont, option);
        }
        if (option == OptComPort)
            FComPortRefused = true;
        FOffered[option] = false;
        break;
    case Will:
        FEvents << TEvent{TEvent::WillOption, option, {}, false};
        if (!AgreedRemotely(option)) {
            FReplies += Negotiation(Dont, option);
        } else if (!FRemote[option]) {
            FRemote[option] = true;
            FReplies += Negotiation(Do, option);
        }
        break;
    default:
        // Command lets only four verbs into FVerb, so what is left here is WONT.
        FEvents << TEvent{TEvent::WontOption, option, {}, false};
        if (FRemote[option]) {
            FRemote[option] = false;
            FReplies += Negotiation(Dont, option);
        }
        break;
    }
}

void TTelnetCodec::EndSubnegotiation()
{
    FEvents << FSub;
    FSub = TEvent{};
}

QByteArray TTelnetCodec::TakeData()
{
    return std::exchange(FData, {});
}

QList<TTelnetCodec::TEvent> TTelnetCodec::TakeEvents()
{
    return std::exchange(FEvents, {});
}

QByteArray TTelnetCodec::TakeReplies()
{
    return std::exchange(FReplies, {});
}

// Doubles each byte of 255 so that the receiver does not take it for an IAC: 1, 255, 2 goes out as
// 1, 255, 255, 2, and on the way in Command turns such a pair back into one byte.
QByteArray TTelnetCodec::Escape(const QByteArray &data)
{
    if (!data.contains(char(Iac)))
        return data;
    QByteArray escaped;
    escaped.reserve(data.size() + 8);
    for (const char byte : data) {
        escaped.append(byte);
        if (static_cast<quint8>(byte) == Iac)
            escaped.append(byte);
    }
    return escaped;
}

QByteArray TTelnetCodec::Negotiation(quint8 verb, quint8 option)
{
    const char bytes[] = {char(Iac), char(verb), char(option)};
    return QByteArray(bytes, 3);
}

QByteArray TTelnetCodec::ComPortCommand(quint8 command, const QByteArray &value)
{
    QByteArray bytes;
    // Only the value is escaped: the IACs of the frame must stay single, and the command code must
    // not itself be 255.
    bytes.append(char(Iac)).append(char(Sb)).append(char(OptComPort)).append(char(command));
    bytes.append(Escape(value));
    bytes.append(char(Iac)).append(char(Se));
    return bytes;
}

QByteArray TTelnetCodec::LineCommands(int baud, int bits, char parity, int stopBits)
{
    const auto rate = static_cast<quint32>(baud);
    // Most significant byte first: 9600 is 0x2580 and becomes 00 00 25 80. A rate byte of FF is
    // doubled later, by ComPortCommand.
    const char rateBytes[] = {char(rate >> 24), char(rate >> 16), char(rate >> 8), char(rate)};
    char parityCode = 1;
    switch (parity) {
    case 'O': case 'o': parityCode = 2; break;
    case 'E': case 'e': parityCode = 3; break;
    default: break;
    }
    // Each setting is a command of its own. Stop bits other than 2 are sent as 1, and a parity
    // letter other than O or E as code 1.
    return ComPortCommand(CpSetBaudRate, QByteArray(rateBytes, 4))
           + ComPortCommand(CpSetDataSize, QByteArray(1, char(bits)))
           + ComPortCommand(CpSetParity, QByteArray(1, parityCode))
           + ComPortCommand(CpSetStopSize, QByteArray(1, char(stopBits == 2 ? 2 : 1)));
}

QByteArray TTelnetCodec::PurgeCommand()
{
    return ComPortCommand(CpPurgeData, QByteArray(1, char(3)));
}

QString TTelnetCodec::Describe(const TEvent &event)
{
    switch (event.Kind) {
    case TEvent::WillOption: return QStringLiteral("WILL ") + OptionName(event.Option);
    case TEvent::WontOption: return QStringLiteral("WONT ") + OptionName(event.Option);
    case TEvent::DoOption: return QStringLiteral("DO ") + OptionName(event.Option);
    case TEvent::DontOption: return QStringLiteral("DONT ") + OptionName(event.Option);
    case TEvent::Subnegotiation: break;
    }
    QString text = QStringLiteral("SB ") + OptionName(event.Option);
    if (event.Option == OptComPort && !event.Payload.isEmpty()) {
        const auto command = static_cast<quint8>(event.Payload.at(0));
        const QByteArray value = event.Payload.mid(1);
        text += QLatin1Char(' ') + ComPortCommandName(command);
        // With the offset taken off, the rate in a server's answer is read like the one in a
        // request.
        const quint8 plain = command >= kServerOffset ? quint8(command - kServerOffset) : command;
        if (plain == CpSetBaudRate && value.size() == 4) {
            // Undoes the byte split of LineCommands: 00 00 25 80 gives 37 * 256 + 128 = 9600. A
            // rate that is not four bytes long falls through to the branches below.
            quint32 rate = 0;
            for (const char byte : value)
                rate = (rate << 8) | static_cast<quint8>(byte);
            text += QLatin1Char(' ') + QString::number(rate);
        } else if (value.size() == 1) {
            text += QLatin1Char(' ') + QString::number(static_cast<quint8>(value.at(0)));
        } else if (!value.isEmpty()) {
            text += QLatin1Char(' ') + Hex(value);
        }
    } else if (!event.Payload.isEmpty()) {
        text += QLatin1Char(' ') + Hex(event.Payload);
    }
    if (event.Truncated)
        text += QStringLiteral(" (обрезано)");
    return text;
}

// The client's own commands, read back through a parser of their own.
QString TTelnetCodec::DescribeSent(const QByteArray &commands)
{
    // A reader of its own keeps these bytes out of the state of a live connection. The replies it
    // makes are dropped with it, and plain data between commands is not described. The bytes of
    // Opening come back as "WILL COM-PORT-OPTION".
    TTelnetCodec reader;
    reader.Feed(commands);
    QStringList parts;
    for (const TEvent &event : reader.TakeEvents())
        parts << Describe(event);
    return parts.join(QStringLiteral(", "));
}
