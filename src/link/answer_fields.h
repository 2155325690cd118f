#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Cuts an AT answer line into fields at `separator`. Blanks and control
// characters separate fields too and are dropped, leading separators are
// skipped, a double-quoted run is one field (a doubled quote inside stands
// for one quote), and a separator at the very end yields a final empty field.
// Any other invisible character in a field (127, the C1 codes, format
// characters, also inside quotes) is given in its visible form (VisibleText).
QStringList AnswerFields(const QString &line, QChar separator);

// Field `index` (from 0) of the line, or an empty string when there are fewer.
QString AnswerField(const QString &line, QChar separator, int index);

// Field `n` (from 1) of `text` cut at any character of `separators`. Unlike
// the answer field rule, every separator ends a field (two in a row give an
// empty field) and blanks stay part of their field; empty when there are
// fewer fields. The signal queries read their values so: field 2 of
// +CSQ: 17,99 cut at "," and ":" is " 17".
QString DelimitedField(const QString &text, const QString &separators, int n);

// The four values of a port answer after its colon ("9600,8,N,1"), cut at
// "," by the answer field rule; none when there are fewer than four.
struct TPortLineTexts
{
    QString Speed;
    QString DataBits;
    QString Parity;
    QString StopBits;
};
std::optional<TPortLineTexts> PortLineTexts(const QString &values);

// The value of item `name` (compared without regard to case) in a line of
// name=value items cut at "," by the answer field rule; empty when the line
// has no such item.
QString NamedValue(const QString &line, const QString &name);
