#pragma once

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QString;

// Values the program puts into controls are not the user's edits: these
// setters block the controls' signals, so no change handler runs. Where an
// evaluation has to follow, the caller runs it itself.

// An index outside the list leaves no selection.
void SelectSilently(QComboBox *choice, int index);
void CheckSilently(QCheckBox *box, bool checked);
void SetTextSilently(QLineEdit *edit, const QString &text);
// A value outside the box's range is limited to it.
void SetValueSilently(QSpinBox *spin, int value);
