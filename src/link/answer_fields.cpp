#include "link/answer_fields.h"

#include "link/device_text.h"

namespace {
bool IsSeparator(QChar c, QChar separator)
{
    return c == separator || c.unicode() <= 0x20;
}
} // namespace

QStringList AnswerFields(const QString &line, QChar separator)
{
    QStringList fields;
    const int length = line.size();
    int pos = 0;
    while (pos < length && line.at(pos).unicode() <= 0x20)
        ++pos;
    while (pos < length) {
        QString field;
        if (line.at(pos) == QLatin1Char('"')) {
            ++pos;
            while (pos < length) {
                if (line.at(pos) == QLatin1Char('"')) {
                    if (pos + 1 < length && line.at(pos + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                field += line.at(pos++);
            }
            // Whatever follows the closing quote up to the next separator
            // still belongs to the field.
            while (pos < length && !IsSeparator(line.at(pos), separator))
                field += line.at(pos++);
        } else {
            while (pos < length && !IsSeparator(line.at(pos), separator))
                field += line.at(pos++);
        }
        // What a device says goes on to the window, the terminal, files and
        // the registry: nothing invisible goes with it.
        fields << VisibleText(field);
        if (pos >= length)
            break;
        // One field ends at its separator; blanks around it belong to it.
        bool sawSeparator = false;
        while (pos < length && IsSeparator(line.at(pos), separator)) {
            if (line.at(pos) == separator) {
                if (sawSeparator)
                    break;
                sawSeparator = true;
            }
            ++pos;
        }
        if (pos >= length) {
            if (sawSeparator)
                fields << QString();
            break;
        }
    }
    return fields;
}

QString AnswerField(const QString &line, QChar separator, int index)
{
    const QStringList fields = AnswerFields(line, separator);
    return index >= 0 && index < fields.size() ? fields.at(index) : QString();
}

QString DelimitedField(const QString &text, const QString &separators, int n)
{
    int field = 1;
    int start = 0;
    // Runs one step past the last character so that the end of the text closes the last field: for
    // "a,b" and n = 2, pos 3 returns "b".
    for (int pos = 0; pos <= text.size(); ++pos) {
        if (pos < text.size() && !separators.contains(text.at(pos)))
            continue;
        if (field == n)
            return text.mid(start, pos - start);
        ++field;
        start = pos + 1;
    }
    return QString();
}

std::optional<TPortLineTexts> PortLineTexts(const QString &values)
{
    const QStringList fields = AnswerFields(values, QLatin1Char(','));
    // Empty fields count, so "9600,8,N," passes with an empty StopBits; fields after the fourth
    // are ignored.
    if (fields.size() < 4)
        return std::nullopt;
    return TPortLineTexts{fields.at(0), fields.at(1), fields.at(2), fields.at(3)};
}

QString NamedValue(const QString &line, const QString &name)
{
    // An unquoted value ends at its first blank: name=a b yields "a". The first matching item
    // wins.
    for (const QString &item : AnswerFields(line, QLatin1Char(','))) {
        const int equals = item.indexOf(QLatin1Char('='));
        if (equals >= 0 && item.left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return item.mid(equals + 1);
    }
    return QString();
}
