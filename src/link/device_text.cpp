/*
 * Checks identity texts reported by a device and makes texts fit to show. HasIdentityForm decides
 * by length and characters; IdentityFailure words the refusal through ShownText, which shortens,
 * and VisibleText, which escapes. Both paths rest on IsInvisibleCharacter, so a change there
 * alters what is refused as well as what is escaped.
 */
#include "link/device_text.h"

#include <algorithm>

namespace {
const int kIdentityLength = 32;
const int kFirmwareLength = 64;

QString Escape(QChar c)
{
    const ushort code = c.unicode();
    // Only the digits are upper-cased, the "x" stays small: a line feed becomes \x0A, while U+200B
    // takes the four-digit form below.
    if (code < 0x100)
        return QStringLiteral("\\x") + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return QStringLiteral("\\u") + QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

bool FitsIdentity(TIdentityKind kind, QChar c)
{
    if (IsInvisibleCharacter(c) || c == QChar::ReplacementCharacter || c == QLatin1Char('\\')
        || c == QLatin1Char('"') || c == QLatin1Char(';'))
        return false;
    switch (kind) {
    case TIdentityKind::Serial: return !c.isSpace();
    // Compared with ASCII digits, since QChar::isDigit would also accept digits of other scripts.
    case TIdentityKind::Imei: return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    case TIdentityKind::Firmware: return true;
    }
    return false;
}
} // namespace

bool IsInvisibleCharacter(QChar c)
{
    const ushort code = c.unicode();
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
        return true;
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: return false;
    }
}

QString VisibleText(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), IsInvisibleCharacter))
        return text;
    QString visible;
    // Just a first guess: each \x escape adds three characters, and the string grows if more are
    // needed.
    visible.reserve(text.size() + 8);
    for (const QChar c : text)
        visible += IsInvisibleCharacter(c) ? Escape(c) : QString(c);
    return visible;
}

QString ShownText(const QString &text)
{
    if (text.size() <= kShownValueLength)
        return VisibleText(text);
    // Cut before escaping, so no escape is split; the number given is the full length before the
    // cut.
    return QStringLiteral("%1… (%2 символов)").arg(VisibleText(text.left(kShownValueLength))).arg(text.size());
}

bool HasIdentityForm(TIdentityKind kind, const QString &text)
{
    const int longest = kind == TIdentityKind::Firmware ? kFirmwareLength : kIdentityLength;
    // An empty text passes, as all_of holds for an empty range.
    return text.size() <= longest
           && std::all_of(text.cbegin(), text.cend(), [kind](QChar c) { return FitsIdentity(kind, c); });
}

QString IdentityFailure(TIdentityKind kind, const QString &text)
{
    switch (kind) {
    case TIdentityKind::Serial: return QStringLiteral("Недопустимый серийный номер устройства: %1").arg(ShownText(text));
    case TIdentityKind::Imei: return QStringLiteral("Недопустимый IMEI модема: %1").arg(ShownText(text));
    case TIdentityKind::Firmware: return QStringLiteral("Недопустимая версия ПО устройства: %1").arg(ShownText(text));
    }
    return QString();
}
