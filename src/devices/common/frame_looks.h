#pragma once

#include <QColor>

#include <initializer_list>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// The fonts of a settings frame: Times New Roman 13 px, its headings 16 px
// italic and underlined.
void ShowFrameFonts(QWidget *frame, std::initializer_list<QLabel *> headings);

// The marks all settings frames share: the caption of a changed setting in
// bold dark green, an invalid entry in white on light red.
extern const QColor ChangedCaptionColour;
extern const QColor InvalidEntryBackground;

// Bold and dark green while `changed`; a disabled caption still greys out.
// From its first call on, the caption keeps the width of its bold face, so
// that the mark moves nothing; frames call it unmarked for every caption
// when they reset.
void ShowChangedLook(QLabel *caption, bool changed);
// Whether any caption inside `frame` shows the changed mark: a successful
// write takes the marks away but leaves the frame's change flags until the
// next read.
bool ShowsChangeMark(const QWidget *frame);
void ShowInvalidLook(QLineEdit *edit, bool invalid);
void ShowInvalidLook(QComboBox *choice, bool invalid);
