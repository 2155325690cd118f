#pragma once

#include <QString>
#include <QStringList>

// Cuts an AT answer line into fields at `separator`. Blanks and control
// characters separate fields too and are dropped, leading separators are
// skipped, a double-quoted run is one field (a doubled quote inside stands
// for one quote), and a separator at the very end yields a final empty field.
QStringList AnswerFields(const QString &line, QChar separator);

// Field `index` (from 0) of the line, or an empty string when there are fewer.
QString AnswerField(const QString &line, QChar separator, int index);
