// What a device sends in text: the lines an exchange cuts from the bytes,
// the answer line a command asks for, the banner a restart names, the
// fields of an answer line and the meter catalogue's code conversions.
#include "fuzz_check.h"

#include "link/answer_fields.h"
#include "link/answer_lines.h"
#include "link/device_text.h"
#include "link/meter_catalogue.h"
#include "link/serial_link.h"

#include <algorithm>
#include <cstring>

namespace {
// Paired by index with kBannerTypes, so an entry added, removed or moved here needs the same
// change there. The order is also the precedence: CheckBanner takes the first entry found, not the
// one that stands first in the bytes, so E29 followed by T58 counts as dtT58.
const char *const kBannerTexts[] = {
    "ORTAN-T58 READY",           "ORTAN-T58L READY",          "ORTAN-T58LITE READY",
    "AT-Command Interpreter ready", "ORTAN-E29 READY",        "ORTAN-VZLET_ASSV030 READY",
    "ORTAN-XB64A READY",         "ORTAN-XB64 READY",
};
const int kBannerTypes[] = {dtT58, dtT58L, dtT58Lite, dtAtInterpreter, dtE29, dtAssv030Core, dtXB64, dtXB64};

bool HasLineEnd(const QByteArray &bytes)
{
    return bytes.contains('\r') || bytes.contains('\n');
}

// Cuts every line out of `chunks` fed one after the other, as bytes arrive.
QList<QByteArray> CutLines(const QList<QByteArray> &chunks, QByteArray &rest)
{
    QList<QByteArray> lines;
    // The pending bytes and the last character outlive a chunk, so that a line or a CR LF pair
    // split between two chunks is cut as if it had come in one piece.
    QByteArray pending;
    char last = 0;
    for (const QByteArray &chunk : chunks) {
        pending += chunk;
        QByteArray line;
        while (CutAnswerLine(pending, last, line)) {
            FUZZ_CHECK(!HasLineEnd(line));
            lines << line;
        }
        // Once no more lines come out, only an unfinished line may remain.
        FUZZ_CHECK(!HasLineEnd(pending));
    }
    rest = pending;
    return lines;
}

// Lines do not depend on how the bytes were chunked; each byte is a line's,
// a line end, or the second half of a CR LF (LF CR) pair.
QList<QByteArray> CheckLineCutting(const QByteArray &bytes)
{
    QByteArray whole;
    const QList<QByteArray> lines = CutLines({bytes}, whole);
    // The first byte picks a split from 0 to the full size, so either part may be empty. For
    // "OK\r\nOK" it is 79 % 7 = 2, which puts the CR LF at the start of the second chunk.
    const qsizetype split = bytes.isEmpty() ? 0 : quint8(bytes.at(0)) % (bytes.size() + 1);
    QByteArray parted;
    FUZZ_CHECK(CutLines({bytes.left(split), bytes.mid(split)}, parted) == lines);
    FUZZ_CHECK(parted == whole);
    // Each cut line accounts for its characters and one line end, and the rest for itself; what is
    // left over can only be second halves of pairs. "OK\r\nAT" gives 2 + 3 = 5 of 6 bytes, and the
    // 1 missing is within its 2 line ends.
    qsizetype content = whole.size();
    for (const QByteArray &line : lines)
        content += line.size() + 1;
    const qsizetype ends = bytes.count('\r') + bytes.count('\n');
    FUZZ_CHECK(content <= bytes.size() && bytes.size() - content <= ends);
    return lines;
}

// The answer text as the exchange collects it, then the line a command asks for.
void CheckAnswerSelection(const QList<QByteArray> &lines, int lineIndex)
{
    const QByteArray command = "AT$VERSION?";
    QByteArray text;
    bool ok = false;
    for (const QByteArray &line : lines) {
        // The echo of the command is dropped, but the closing OK or ERROR is kept as the last line
        // of the text. Without either, ok stays false.
        if (line != command)
            text += line + "\r\n";
        if (line == "OK" || line == "ERROR") {
            ok = line == "OK";
            break;
        }
    }
    const QString whole = QString::fromUtf8(text);
    QString answer = whole;
    QStringList answerLines;
    const bool result = SelectAnswerLine(answer, ok, lineIndex, answerLines);
    // The interpreter's banner outranks all else: it is the answer even after an ERROR or with a
    // line index out of range.
    if (whole.contains(QLatin1String("AT-Command Interpreter ready"))) {
        FUZZ_CHECK(result && answer == QLatin1String("AT-Command Interpreter ready"));
        return;
    }
    if (!ok) {
        FUZZ_CHECK(!result && answer == whole && answerLines.isEmpty());
        return;
    }
    for (const QString &line : answerLines)
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    // The closing OK counts as a line, but no empty item follows the last CR LF: "5\r\nOK\r\n"
    // gives "5" and "OK".
    FUZZ_CHECK(answerLines.join(QLatin1String("\r\n")) + QLatin1String("\r\n") == whole);
    if (lineIndex >= answerLines.size()) {
        FUZZ_CHECK(!result && answer.isEmpty());
        return;
    }
    // An empty line may be passed over for the one after it. That one exists, because the last
    // line is the OK, which is not empty.
    FUZZ_CHECK(answer == answerLines.at(lineIndex)
               || (answerLines.at(lineIndex).isEmpty() && answer == answerLines.at(lineIndex + 1)));
    FUZZ_CHECK(result == (answer != QLatin1String("ERROR")));
}

// The first 64 bytes of a 65-byte zeroed buffer are what a banner attempt
// examines.
void CheckBanner(const QByteArray &bytes)
{
    // Padded to exactly 64 bytes; a banner that runs past the 64th byte is cut off and must not be
    // recognised by its text.
    QByteArray examined = bytes.left(64);
    examined.append(64 - examined.size(), '\0');
    const int type = BannerDeviceType(examined);
    examined.replace('\0', '\xFF');
    int expected = dtNone;
    for (size_t i = 0; i < std::size(kBannerTexts); ++i) {
        if (examined.contains(kBannerTexts[i])) {
            expected = kBannerTypes[i];
            break;
        }
    }
    if (expected == dtNone) {
        // "READY" preceded only by what is neither a Latin letter nor a blank.
        const qsizetype ready = examined.indexOf("READY");
        // Only the first "READY" counts. At position 0 nothing precedes it and it qualifies;
        // "\r\nREADY" does too, while " READY" does not.
        bool noise = ready >= 0;
        for (qsizetype i = 0; noise && i < ready; ++i) {
            const char c = examined.at(i);
            noise = c != ' ' && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z');
        }
        if (noise)
            expected = dtAssv030Firmware;
    }
    FUZZ_CHECK(type == expected);
}

void CheckFields(const QString &text, QChar separator)
{
    const QStringList fields = AnswerFields(text, separator);
    FUZZ_CHECK(fields.size() <= text.size() + 1);
    for (const QString &field : fields)
        FUZZ_CHECK(std::none_of(field.cbegin(), field.cend(), IsInvisibleCharacter));
    // Ranges up to one past the last field, where an empty string is expected: 5 characters with 2
    // fields give 5 % 3 = 2.
    const int index = text.size() % (fields.size() + 1);
    FUZZ_CHECK(AnswerField(text, separator, index) == fields.value(index));
    if (!text.contains(QLatin1Char('"'))) {
        // Without quotes a field is what lies between separators, blanks and
        // control characters dropped, the other invisible ones shown.
        QString kept;
        for (const QChar c : text)
            if (c != separator && c.unicode() > 0x20)
                kept += c;
        FUZZ_CHECK(fields.join(QString()) == VisibleText(kept));
        for (const QString &field : fields)
            FUZZ_CHECK(!field.contains(separator));
    }
    const QString value = NamedValue(text, QStringLiteral("baudrate"));
    // A value that was found must come from a whole comma-separated field, the name matched in
    // either case.
    if (!value.isEmpty()) {
        bool found = false;
        for (const QString &item : AnswerFields(text, QLatin1Char(',')))
            found = found
                 || item.compare(QStringLiteral("baudrate=") + value, Qt::CaseInsensitive) == 0;
        FUZZ_CHECK(found);
    }
    const std::optional<TPortLineTexts> port = PortLineTexts(text);
    const QStringList values = AnswerFields(text, QLatin1Char(','));
    // Four fields are enough for a port line, and further ones do not spoil it; fewer give no
    // value at all.
    FUZZ_CHECK(port.has_value() == (values.size() >= 4));
    if (port)
        FUZZ_CHECK(port->Speed == values.at(0) && port->DataBits == values.at(1)
                   && port->Parity == values.at(2) && port->StopBits == values.at(3));
}

void CheckDelimited(const QString &text)
{
    // Each character of the delimiter argument separates by itself, so turning colons into commas
    // gives the same fields. They count from 1 and empty ones keep their place: in "a::b" field 2
    // is empty and field 3 is "b".
    QString single = text;
    single.replace(QLatin1Char(':'), QLatin1Char(','));
    const QStringList parts = single.split(QLatin1Char(','));
    for (int n = 1; n <= 4; ++n) {
        const QString field = DelimitedField(text, QStringLiteral(",:"), n);
        FUZZ_CHECK(field == (n <= parts.size() ? parts.at(n - 1) : QString()));
    }
    FUZZ_CHECK(DelimitedField(text, QStringLiteral(","), 0).isEmpty());
}

void CheckCodes(const QByteArray &bytes)
{
    int value = 0;
    // With fewer than four bytes of input the remaining ones stay zero, so short inputs reach the
    // small codes on a little-endian machine.
    std::memcpy(&value, bytes.constData(), std::min<size_t>(sizeof value, size_t(bytes.size())));
    const int speedCode = SpeedToCode(value);
    FUZZ_CHECK(speedCode >= -1 && speedCode <= 10);
    FUZZ_CHECK(speedCode == -1 || CodeToSpeed(speedCode) == value);
    const int speed = CodeToSpeed(value);
    // With the check above this makes speeds and codes 0 to 10 match one to one; any other code
    // must give 0.
    FUZZ_CHECK(value >= 0 && value <= 10 ? SpeedToCode(speed) == value : speed == 0);
    FUZZ_CHECK(BitsToCode(value) == (value == 7 ? 0 : value == 8 ? 1 : -1));
    FUZZ_CHECK(StopToCode(value) == (value == 1 ? 0 : value == 2 ? 1 : -1));
    const int bits = CodeToBits(value);
    const int stop = CodeToStop(value);
    // Codes 0 and 1 stand for 7 and 8 data bits and for 1 and 2 stop bits; any other code must
    // give 0 for both.
    FUZZ_CHECK(value == 0 || value == 1 ? BitsToCode(bits) == value && StopToCode(stop) == value
                                        : bits == 0 && stop == 0);
    const char parity = CodeToParity(value);
    FUZZ_CHECK(value >= 0 && value <= 2
                   ? ParityToCode(QString(QLatin1Char(parity))) == value
                   : parity == '\0');
    // Arbitrary text has no expected code, so only the range is checked, -1 being no parity.
    const int parityCode = ParityToCode(QString::fromUtf8(bytes));
    FUZZ_CHECK(parityCode >= -1 && parityCode <= 2);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    const QList<QByteArray> lines = CheckLineCutting(bytes);
    // The input's size picks the line asked for, 0 to 3, so short answers also meet an index
    // beyond their last line.
    CheckAnswerSelection(lines, int(size % 4));
    CheckBanner(bytes);
    const QString text = QString::fromUtf8(bytes);
    for (const QChar separator : {QLatin1Char(':'), QLatin1Char(','), QLatin1Char('.')})
        CheckFields(text, separator);
    CheckDelimited(text);
    CheckCodes(bytes);
    return 0;
}
