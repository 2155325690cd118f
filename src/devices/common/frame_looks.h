#pragma once

#include <QColor>

class QComboBox;
class QLabel;
class QLineEdit;

// The marks all settings frames share: the caption of a changed setting in
// bold dark green, an invalid entry in white on light red.
extern const QColor ChangedCaptionColour;
extern const QColor InvalidEntryBackground;

// Bold and dark green while `changed`; a disabled caption still greys out.
void ShowChangedLook(QLabel *caption, bool changed);
void ShowInvalidLook(QLineEdit *edit, bool invalid);
void ShowInvalidLook(QComboBox *choice, bool invalid);
