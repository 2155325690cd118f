/*
 * Simulates an adapter that is read and written as one comma-separated list of name=value pairs.
 * AnswerOwn compares a command with the few it knows and sends writes through WriteLocked, which
 * checks the whole list before it stores anything. The order of FValues is the order of the read
 * answer. One mutex guards the serial number, the version and the values: the public methods that
 * use them take it, and the methods ending in Locked expect it to be held.
 */
#include "sim_assv030_fw.h"

#include "sim_identity.h"

#include <QSet>

namespace sim {

namespace {
// Whether the adapter takes this value for its interface port; the network
// values may be anything.
bool IsValidValue(const QByteArray &name, const QByteArray &value)
{
    // Compared as text, so "09600" is refused although it is the same number as "9600".
    static const QSet<QByteArray> speeds = {"300",   "600",   "1200",  "2400",  "4800",
                                            "9600",  "19200", "38400", "57600", "115200"};
    if (name == "baudrate")
        return speeds.contains(value);
    if (name == "charsize")
        return value == "7" || value == "8";
    if (name == "parity")
        return value == "n" || value == "o" || value == "e";
    if (name == "stop")
        return value == "1" || value == "2";
    return true;
}
} // namespace

TSimAssv030Fw::TSimAssv030Fw()
    : FSerial(NumberedSerial("80", NextDeviceNumber())),
      FValues{{"apn", "ORTAN.DV"},  {"login", "gdata"},   {"password", "gdata"},
              {"server1", "010.000.000.001"}, {"baudrate", "9600"}, {"charsize", "8"},
              {"parity", "n"},      {"stop", "1"}}
{
}

bool TSimAssv030Fw::Hears(const TSimLineSettings &line) const
{
    // Character size and parity are not looked at: a line at 115200 7E1 is heard as well as one at
    // 8N1.
    return line.Baud == 115200 && line.StopBits == 1;
}

void TSimAssv030Fw::SetSerial(const QByteArray &serial)
{
    std::lock_guard<std::mutex> lock(FLock);
    FSerial = serial;
}

QByteArray TSimAssv030Fw::SerialNumber() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FSerial;
}

void TSimAssv030Fw::SetVersion(const QByteArray &version)
{
    std::lock_guard<std::mutex> lock(FLock);
    FVersion = version;
}

void TSimAssv030Fw::SetValue(const QByteArray &name, const QByteArray &value)
{
    std::lock_guard<std::mutex> lock(FLock);
    const int index = IndexLocked(name);
    if (index < 0)
        FValues.append({name, value});
    else
        FValues[index].second = value;
}

QByteArray TSimAssv030Fw::Value(const QByteArray &name) const
{
    std::lock_guard<std::mutex> lock(FLock);
    const int index = IndexLocked(name);
    return index < 0 ? QByteArray() : FValues.at(index).second;
}

int TSimAssv030Fw::IndexLocked(const QByteArray &name) const
{
    for (int i = 0; i < FValues.size(); ++i)
        if (FValues.at(i).first == name)
            return i;
    return -1;
}

TAtReply TSimAssv030Fw::AnswerOwn(const QByteArray &command)
{
    std::lock_guard<std::mutex> lock(FLock);
    if (command == "AT")
        return TAtReply::Okay();
    if (command == "AT$MDMID?")
        return TAtReply::Okay({FSerial});
    if (command == "AT$VZLVERSION")
        return TAtReply::Okay({FVersion});
    if (command == "AT$VZLREAD")
        return TAtReply::Okay({ReadAnswerLocked()});
    const QByteArray write = "AT$VZLWRITE=";
    if (command.startsWith(write) && WriteLocked(command.mid(write.size())))
        return TAtReply::Okay();
    return TAtReply::Error();
}

QByteArray TSimAssv030Fw::ReadAnswerLocked() const
{
    QList<QByteArray> items;
    for (const auto &entry : FValues)
        items << entry.first + "=" + entry.second;
    return items.join(',');
}

// Applies all items or none.
bool TSimAssv030Fw::WriteLocked(const QByteArray &items)
{
    // Positions are collected first and applied after the loop, so "baudrate=19200,stop=3" fails
    // at stop and leaves the baud rate alone. The positions stay valid because the lock is held
    // and nothing is appended in between. A name given twice ends with its last value.
    QList<QPair<int, QByteArray>> changes;
    for (const QByteArray &item : items.split(',')) {
        const int equals = item.indexOf('=');
        // Refuses an item without "=" or without a name, which covers an empty list and a trailing
        // comma. Only the first "=" divides, so a value may contain more of them.
        if (equals <= 0)
            return false;
        const QByteArray name = item.left(equals).toLower();
        QByteArray value = item.mid(equals + 1);
        // Lowered before the check, which knows only the lower-case letters: "parity=E" is stored
        // as "e".
        if (name == "parity")
            value = value.toLower();
        const int index = IndexLocked(name);
        if (index < 0 || !IsValidValue(name, value))
            return false;
        changes.append({index, value});
    }
    for (const auto &[index, value] : changes)
        FValues[index].second = value;
    return true;
}

namespace {
const bool kRegistered = [] {
    RegisterModel(QStringLiteral("assv030fw"),
                  QStringLiteral("Vzlet ASSV030 adapter, second firmware (VZL commands), banner READY"),
                  [] { return std::make_shared<TSimAssv030Fw>(); });
    return true;
}();
} // namespace

} // namespace sim
