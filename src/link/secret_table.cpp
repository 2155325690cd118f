#include "link/secret_table.h"

#include <QList>
#include <QReadWriteLock>
#include <QStringList>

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
    qsizetype Length;
    TValueShape Shape;
};

template <size_t N> constexpr TSecretRule Rule(const char (&marker)[N], TValueShape shape)
{
    return {marker, static_cast<qsizetype>(N - 1), shape};
}

const TSecretRule kSecretRules[] = {
    // GPRS password of the T58 family and the ASSV030 core, and the answer
    // to AT$PASSW? that repeats it.
    Rule("AT$PASSW=", TValueShape::ToLineEnd),
    Rule("PASSW:", TValueShape::ToLineEnd),
    // SIM card PIN (T58 family, ASSV030 core) and SMS command PIN (T58 family).
    Rule("AT$SIMPIN=", TValueShape::ToLineEnd),
    Rule("AT$SMSPIN=", TValueShape::ToLineEnd),
    // The XB64's network access key, a secret of the radio network like a
    // password, and the answer to AT$NETKEY? that repeats it.
    Rule("AT$NETKEY=", TValueShape::ToLineEnd),
    Rule("NETKEY:", TValueShape::ToLineEnd),
    // The GSM modems' PPP credentials: AT%CGPCO=1,"login,password",1, and
    // the answer to a query of them.
    Rule("AT%CGPCO=", TValueShape::Quoted),
    Rule("%CGPCO:", TValueShape::Quoted),
    // The ASSV030 second firmware's name=value lists: the password item of
    // AT$VZLWRITE= and of the AT$VZLREAD answer.
    Rule("PASSWORD=", TValueShape::ListItem),
};

const char kBlanked[] = "***";

// Commands their senders marked secret although the table lacks them.
QReadWriteLock gAddedLock;
QList<QByteArray> gAdded;
std::atomic<bool> gAnyAdded{false};

QList<QByteArray> AddedCommands()
{
    if (!gAnyAdded.load(std::memory_order_acquire))
        return {};
    QReadLocker lock(&gAddedLock);
    return gAdded;
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool MatchesAt(const QByteArray &text, qsizetype at, const char *marker, qsizetype length)
{
    if (at + length > text.size())
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        if (Upper(text.at(at + i)) != marker[i])
            return false;
    }
    return true;
}

struct TMarkerHit
{
    qsizetype At = -1;
    qsizetype Length = 0;
    TValueShape Shape = TValueShape::ToLineEnd;
};

// Whether a character may begin a marker of the table, in either case:
// most characters of a line are passed over with one look-up.
struct TMarkerStarts
{
    TMarkerStarts()
    {
        for (const TSecretRule &rule : kSecretRules) {
            const auto c = static_cast<unsigned char>(rule.Marker[0]);
            May[c] = true;
            if (c >= 'A' && c <= 'Z')
                May[c - 'A' + 'a'] = true;
        }
    }
    bool May[256] = {};
};

const TMarkerStarts kMarkerStarts;

// The first marker in [from, to) of `text`; the common case, a line without
// any, costs a scan and no allocation.
TMarkerHit FindMarker(const QByteArray &text, qsizetype from, qsizetype to,
                      const QList<QByteArray> &added)
{
    const char *const data = text.constData();
    const bool anyAdded = !added.isEmpty();
    for (qsizetype at = from; at < to; ++at) {
        if (!anyAdded) {
            while (at < to && !kMarkerStarts.May[static_cast<unsigned char>(data[at])])
                ++at;
            if (at == to)
                break;
        }
        const char c = Upper(data[at]);
        if (kMarkerStarts.May[static_cast<unsigned char>(data[at])]) {
            for (const TSecretRule &rule : kSecretRules) {
                if (rule.Marker[0] == c && MatchesAt(text, at, rule.Marker, rule.Length))
                    return {at, rule.Length, rule.Shape};
            }
        }
        for (const QByteArray &marker : added) {
            if (marker.at(0) == c && MatchesAt(text, at, marker.constData(), marker.size()))
                return {at, marker.size(), TValueShape::ToLineEnd};
        }
    }
    return {};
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

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The line [begin, end) of `text`, without its line end, appended to `out`.
// An unended line may be the beginning of a longer one: a value that has
// not begun yet at its end is left out, not blanked, so that the whole line
// blanked later begins the same way.
void BlankLine(const QByteArray &text, qsizetype begin, qsizetype end, bool ended,
               const QList<QByteArray> &added, QByteArray &out, bool &open)
{
    open = false;
    const QByteArray line = QByteArray::fromRawData(text.constData() + begin, end - begin);
    TMarkerHit hit = FindMarker(line, 0, line.size(), added);
    qsizetype done = 0;
    while (hit.At >= 0) {
        qsizetype first = 0;
        qsizetype last = 0;
        FindValue(line, hit.At + hit.Length, hit.Shape, first, last, open);
        out.append(line.constData() + done, first - done);
        if (ended || first < line.size())
            out.append(kBlanked);
        done = last;
        hit = FindMarker(line, done, line.size(), added);
    }
    out.append(line.constData() + done, line.size() - done);
}
} // namespace

QByteArray TSecretTable::Blank(const QByteArray &text, bool *openAtEnd)
{
    const QList<QByteArray> added = AddedCommands();
    const qsizetype size = text.size();
    bool open = false;
    if (FindMarker(text, 0, size, added).At < 0) {
        if (openAtEnd)
            *openAtEnd = false;
        return text;
    }
    QByteArray blanked;
    blanked.reserve(size);
    qsizetype at = 0;
    while (at < size) {
        qsizetype end = at;
        while (end < size && !IsLineEnd(text.at(end)))
            ++end;
        BlankLine(text, at, end, end < size, added, blanked, open);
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

bool TSecretTable::IsSecretKey(const QString &key)
{
    // The settings files' keys of the values the table blanks on the line.
    static const QStringList secrets{QStringLiteral("password"), QStringLiteral("passw"),
                                     QStringLiteral("simpin"),   QStringLiteral("smspin"),
                                     QStringLiteral("accesskey")};
    return secrets.contains(key.trimmed().toLower());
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
