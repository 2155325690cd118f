#include "devices/common/frame_looks.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <algorithm>

const QColor ChangedCaptionColour(0, 125, 0);
const QColor InvalidEntryBackground(255, 62, 62);

namespace {
const char kReserveName[] = "BoldWidthReserve";
// Set on a caption while it shows the changed mark.
const char kChangeMarkProperty[] = "changeMark";

// Keeps a caption as wide as its bold face, so that marking a change moves
// no field beside it. A caption whose text changes is laid out anew, and
// shown again if the change came while it was hidden: the width follows.
class TBoldWidthReserve : public QObject
{
public:
    explicit TBoldWidthReserve(QLabel *caption)
        : QObject(caption), FCaption(caption), FDesignMinimum(caption->minimumWidth())
    {
        setObjectName(QLatin1String(kReserveName));
        caption->installEventFilter(this);
    }

    void Update()
    {
        if (FCaption->wordWrap())
            return;
        QFont bold = FCaption->font();
        bold.setBold(true);
        const int reserve = std::max(FDesignMinimum, WidthIn(bold));
        if (reserve == FCaption->minimumWidth())
            return;
        FCaption->setMinimumWidth(reserve);
        // QLabel keeps its size hint, grown to the old minimum, until its
        // contents change; setting the indent again makes it count anew.
        FCaption->setIndent(FCaption->indent());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FCaption
            && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
            Update();
        return false;
    }

private:
    // The label's width for its text in `font`, as QLabel lays it out (its
    // own size hint is no help: it grows with the minimum width set here).
    int WidthIn(const QFont &font) const
    {
        const QString text = FCaption->text();
        const int flags = text.contains(QLatin1Char('&')) ? Qt::TextShowMnemonic : 0;
        int indent = FCaption->indent();
        if (indent < 0 && FCaption->frameWidth() > 0)
            indent = FCaption->fontMetrics().horizontalAdvance(QLatin1Char('x'))
                - 2 * FCaption->margin();
        if (indent < 0 || !(FCaption->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
            indent = 0;
        const QMargins margins = FCaption->contentsMargins();
        return QFontMetrics(font).boundingRect(0, 0, 2000, 2000, flags, text).width()
            + 2 * FCaption->margin() + indent + margins.left() + margins.right();
    }

    QLabel *FCaption;
    int FDesignMinimum;
};

void ReserveBoldWidth(QLabel *caption)
{
    auto *reserve = static_cast<TBoldWidthReserve *>(
        caption->findChild<QObject *>(QLatin1String(kReserveName), Qt::FindDirectChildrenOnly));
    if (!reserve)
        reserve = new TBoldWidthReserve(caption);
    reserve->Update();
}
} // namespace

void ShowChangedLook(QLabel *caption, bool changed)
{
    ReserveBoldWidth(caption);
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
    caption->setProperty(kChangeMarkProperty, changed);
}

bool ShowsChangeMark(const QWidget *frame)
{
    const QList<QLabel *> captions = frame->findChildren<QLabel *>();
    return std::any_of(captions.begin(), captions.end(), [](const QLabel *caption) {
        return caption->property(kChangeMarkProperty).toBool();
    });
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
