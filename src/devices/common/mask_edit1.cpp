#include "devices/common/mask_edit1.h"

TMaskEdit1::TMaskEdit1(QWidget *parent) : QLineEdit(parent) {}

void TMaskEdit1::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    KeepCursorInReach();
}

void TMaskEdit1::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    KeepCursorInReach();
}

void TMaskEdit1::KeepCursorInReach()
{
    if (inputMask().isEmpty() || hasSelectedText())
        return;
    const int firstBlank = displayText().indexOf(BlankCharacter());
    if (firstBlank >= 0 && cursorPosition() > firstBlank)
        setCursorPosition(firstBlank);
}

QChar TMaskEdit1::BlankCharacter() const
{
    const QString mask = inputMask();
    const int separator = mask.lastIndexOf(QLatin1Char(';'));
    return separator >= 0 && separator + 1 < mask.size() ? mask.at(separator + 1)
                                                        : QLatin1Char(' ');
}

QString TMaskEdit1::Text() const
{
    if (inputMask().isEmpty())
        return text();
    // The shown text holds the blank character in every empty position; the
    // masks of this program take no such character as input.
    QString shown = displayText();
    shown.replace(BlankCharacter(), QLatin1Char(' '));
    return shown;
}

void TMaskEdit1::SetText(const QString &text)
{
    // The edit places blanks positionally and drops what its mask refuses.
    setText(text);
}

bool TMaskEdit1::IsBlank() const
{
    // QLineEdit's text() holds the literals and what was entered, without
    // blanks.
    return text().size() == LiteralCount();
}

int TMaskEdit1::LiteralCount() const
{
    const QString mask = inputMask();
    const int end = mask.lastIndexOf(QLatin1Char(';'));
    int literals = 0;
    for (int i = 0; i < (end >= 0 ? end : mask.size()); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('\\')) {
            ++literals;
            ++i;
        } else if (QStringLiteral("<>!").contains(c)) {
            continue; // case switches take no position
        } else if (!QStringLiteral("AaNnXx9D0d#HhBb").contains(c)) {
            ++literals;
        }
    }
    return literals;
}
