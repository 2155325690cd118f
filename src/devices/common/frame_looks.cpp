#include "devices/common/frame_looks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

const QColor ChangedCaptionColour(0, 125, 0);
const QColor InvalidEntryBackground(255, 62, 62);

void ShowChangedLook(QLabel *caption, bool changed)
{
    QFont font = caption->font();
    font.setBold(changed);
    caption->setFont(font);
    // An empty palette inherits the parent's again.
    QPalette palette;
    if (changed) {
        palette = caption->palette();
        palette.setColor(QPalette::Active, QPalette::WindowText, ChangedCaptionColour);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, ChangedCaptionColour);
    }
    caption->setPalette(palette);
}

void ShowInvalidLook(QLineEdit *edit, bool invalid)
{
    QPalette palette;
    if (invalid) {
        palette = edit->palette();
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Base, InvalidEntryBackground);
    }
    edit->setPalette(palette);
}

void ShowInvalidLook(QComboBox *choice, bool invalid)
{
    // A drop-down list paints its face with the button roles, its open
    // list with the entry roles; both show the mark.
    QPalette palette;
    if (invalid) {
        palette = choice->palette();
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Base, InvalidEntryBackground);
        palette.setColor(QPalette::ButtonText, Qt::white);
        palette.setColor(QPalette::Button, InvalidEntryBackground);
    }
    choice->setPalette(palette);
}

void ShowFrameFonts(QWidget *frame, std::initializer_list<QLabel *> headings)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(13);
    frame->setFont(font);
    for (QLabel *heading : headings) {
        QFont headingFont = heading->font();
        headingFont.setPixelSize(16);
        headingFont.setItalic(true);
        headingFont.setUnderline(true);
        heading->setFont(headingFont);
    }
}
