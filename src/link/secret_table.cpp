#include "link/secret_table.h"

#include <QList>
#include <QReadWriteLock>

#include <atomic>

namespace {
// Where a secret value ends, counted from the end of its marker.
enum class TValueShape {
    ToLineEnd, // everything after the blanks that follow the marker
    Quoted,    // from the first to the last double quote of the line
    ListItem,  // up to the next comma outside double quotes
};

struct TSecretRule
{
    const char *Marker; // upper case; found in any case
    TValueShape Shape;
};

const TSecretRule kSecretRules[] = {
    // GPRS password of the T58 family and the ASSV030 core, and the answer
    // to AT$PASSW? that repeats it.
    {"AT$PASSW=", TValueShape::ToLineEnd},
    {"PASSW:", TValueShape::ToLineEnd},
    // SIM card PIN (T58 family, ASSV030 core) and SMS command PIN (T58 family).
    {"AT$SIMPIN=", TValueShape::ToLineEnd},
    {"AT$SMSPIN=", TValueShape::ToLineEnd},
    // The GSM modems' PPP credentials: AT%CGPCO=1,"login,password",1, and
    // the answer to a query of them.
    {"AT%CGPCO=", TValueShape::Quoted},
    {"%CGPCO:", TValueShape::Quoted},
    // The ASSV030 second firmware's name=value lists: the password item of
    // AT$VZLWRITE= and of the AT$VZLREAD answer.
    {"PASSWORD=", TValueShape::ListItem},
};

const char kBlanked[] = "***";

// Commands their senders marked secret although the table lacks them.
QReadWriteLock gAddedLock;
QList<QByteArray> gAdded;
std::atomic<bool> gAnyAdded{false};

struct TMarkerHit
{
    qsizetype At = -1;
    qsizetype Length = 0;
    TValueShape Shape = TValueShape::ToLineEnd;
};

void Consider(const QByteArray &upper, qsizetype from, const QByteArray &marker,
              TValueShape shape, TMarkerHit &best)
{
    const qsizetype at = upper.indexOf(marker, from);
    if (at >= 0 && (best.At < 0 || at < best.At))
        best = {at, marker.size(), shape};
}

TMarkerHit FindMarker(const QByteArray &upper, qsizetype from)
{
    TMarkerHit best;
    for (const TSecretRule &rule : kSecretRules)
        Consider(upper, from, QByteArray::fromRawData(rule.Marker, qstrlen(rule.Marker)),
                 rule.Shape, best);
    if (gAnyAdded.load(std::memory_order_acquire)) {
        QReadLocker lock(&gAddedLock);
        for (const QByteArray &marker : std::as_const(gAdded))
            Consider(upper, from, marker, TValueShape::ToLineEnd, best);
    }
    return best;
}

// The value after a marker ending at `start`: [first, last). `open` tells
// that the value runs to the end of the line, so that more of the same line
// would still belong to it.
void FindValue(const QByteArray &line, qsizetype start, TValueShape shape, qsizetype &first,
               qsizetype &last, bool &open)
{
    const qsizetype size = line.size();
    switch (shape) {
    case TValueShape::ToLineEnd:
        first = start;
        while (first < size && line.at(first) == ' ')
            ++first;
        last = size;
        open = true;
        return;
    case TValueShape::Quoted: {
        const qsizetype opening = line.indexOf('"', start);
        const qsizetype closing = line.lastIndexOf('"');
        if (opening < 0 || closing <= opening) {
            first = opening < 0 ? start : opening + 1;
            last = size;
            open = true;
            return;
        }
        first = opening + 1;
        last = closing;
        open = false;
        return;
    }
    case TValueShape::ListItem: {
        bool quoted = false;
        qsizetype at = start;
        for (; at < size; ++at) {
            const char c = line.at(at);
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                break;
        }
        first = start;
        last = at;
        open = at == size;
        return;
    }
    }
}

// One line without its line end. An unended line may be the beginning of
// a longer one: a value that has not begun yet at its end is left out, not
// blanked, so that the whole line blanked later begins the same way.
QByteArray BlankLine(const QByteArray &line, bool ended, bool &open)
{
    open = false;
    const QByteArray upper = line.toUpper();
    TMarkerHit hit = FindMarker(upper, 0);
    if (hit.At < 0)
        return line;
    QByteArray blanked;
    blanked.reserve(line.size());
    qsizetype done = 0;
    while (hit.At >= 0) {
        qsizetype first = 0;
        qsizetype last = 0;
        FindValue(line, hit.At + hit.Length, hit.Shape, first, last, open);
        blanked.append(line.constData() + done, first - done);
        if (ended || first < line.size())
            blanked.append(kBlanked);
        done = last;
        hit = done < line.size() ? FindMarker(upper, done) : TMarkerHit();
    }
    blanked.append(line.constData() + done, line.size() - done);
    return blanked;
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}
} // namespace

QByteArray TSecretTable::Blank(const QByteArray &text, bool *openAtEnd)
{
    QByteArray blanked;
    bool open = false;
    qsizetype at = 0;
    const qsizetype size = text.size();
    while (at < size) {
        qsizetype end = at;
        while (end < size && !IsLineEnd(text.at(end)))
            ++end;
        blanked += BlankLine(text.mid(at, end - at), end < size, open);
        qsizetype next = end;
        while (next < size && IsLineEnd(text.at(next)))
            ++next;
        if (next > end) {
            open = false;
            blanked.append(text.constData() + end, next - end);
        }
        at = next;
    }
    if (openAtEnd)
        *openAtEnd = open;
    return blanked;
}

QString TSecretTable::Blank(const QString &text)
{
    return QString::fromUtf8(Blank(text.toUtf8()));
}

bool TSecretTable::Covers(const QString &command)
{
    const QByteArray probe = command.toUtf8() + "0";
    return Blank(probe) != probe;
}

void TSecretTable::AddCommand(const QString &command)
{
    if (command.isEmpty() || Covers(command))
        return;
    QWriteLocker lock(&gAddedLock);
    gAdded << command.toUtf8().toUpper();
    gAnyAdded.store(true, std::memory_order_release);
}
