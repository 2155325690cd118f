/*
 * Turns received bytes into answer lines, picks the line a command wants and recognises start-up
 * banners. CutAnswerLine works on a growing buffer, and its caller must keep both the buffer and
 * the last terminator between calls. SelectAnswerLine and BannerDeviceType take a whole text and
 * keep no state from one call to the next.
 */
#include "link/answer_lines.h"

#include "link/serial_link.h"

#include <QRegularExpression>

namespace {
struct TBanner
{
    const char *text;
    int type;
};

// Tested in this order; the first text found anywhere decides.
const TBanner kBanners[] = {
    {"ORTAN-T58 READY", dtT58},
    {"ORTAN-T58L READY", dtT58L},
    {"ORTAN-T58LITE READY", dtT58Lite},
    {"AT-Command Interpreter ready", dtAtInterpreter},
    {"ORTAN-E29 READY", dtE29},
    {"ORTAN-VZLET_ASSV030 READY", dtAssv030Core},
    {"ORTAN-XB64A READY", dtXB64},
    {"ORTAN-XB64 READY", dtXB64},
};
} // namespace

bool CutAnswerLine(QByteArray &pending, char &lastTerminator, QByteArray &line)
{
    // The second half of a pair may arrive after its line was handed out, so it is dropped on a
    // later call. Clearing the terminator limits this to one byte: in CR LF LF the last LF still
    // ends an empty line.
    if (!pending.isEmpty()
        && ((lastTerminator == '\r' && pending.front() == '\n')
            || (lastTerminator == '\n' && pending.front() == '\r'))) {
        pending.remove(0, 1);
        lastTerminator = 0;
    }
    for (qsizetype scanned = 0; scanned < pending.size(); ++scanned) {
        const char c = pending.at(scanned);
        if (c == '\r' || c == '\n') {
            line = pending.left(scanned);
            pending.remove(0, scanned + 1);
            lastTerminator = c;
            return true;
        }
    }
    return false;
}

bool SelectAnswerLine(QString &answer, bool atResult, int lineIndex, QStringList &lines)
{
    static const QString interpreterReady = QStringLiteral("AT-Command Interpreter ready");
    lines.clear();
    // Comes before the atResult check, so the banner counts as success even when no OK arrived;
    // lines stays empty then.
    if (answer.contains(interpreterReady)) {
        answer = interpreterReady;
        return true;
    }
    if (!atResult)
        return false;

    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    lines = answer.split(lineEnd);
    // An empty answer splits into one empty string, which is removed here, so index 0 then fails
    // the range check below.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lineIndex < 0 || lineIndex >= lines.size()) {
        answer.clear();
        return false;
    }
    answer = lines.at(lineIndex);
    // Steps on by one line only; if that one is empty too, the answer is empty and still counts as
    // success.
    if (answer.isEmpty() && lineIndex + 1 < lines.size())
        answer = lines.at(lineIndex + 1);
    return answer != QLatin1String("ERROR");
}

int BannerDeviceType(QByteArray received, QByteArray *text)
{
    // A device may emit zero bytes while it powers up; 0xFF keeps the text
    // searchable past them.
    received.replace('\0', '\xFF');
    for (const TBanner &banner : kBanners) {
        if (received.contains(banner.text)) {
            if (text)
                *text = banner.text;
            return banner.type;
        }
    }
    // No letter or space may stand before READY: line ends, digits and 0xFF bytes pass, but "X
    // READY" does not match. This runs after the table because it tells nothing about the model.
    static const QRegularExpression readyAfterNoise(QStringLiteral("^[^a-zA-Z ]*READY.*"));
    if (readyAfterNoise.match(QString::fromLatin1(received)).hasMatch()) {
        if (text) {
            // From the first printable character, past line ends and the
            // zero bytes' stand-ins.
            qsizetype from = 0;
            while (from < received.size()
                   && (quint8(received.at(from)) <= ' ' || quint8(received.at(from)) == 0xFF))
                ++from;
            *text = received.mid(from, received.indexOf("READY") + 5 - from);
        }
        return dtAssv030Firmware;
    }
    if (text)
        text->clear();
    return dtNone;
}
