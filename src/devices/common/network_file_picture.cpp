/*
 * Makes a plain label act as a menu button by filtering its events. The filter object and the menu
 * are both children of the label, so Qt deletes them with it.
 */
#include "devices/common/network_file_picture.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMenu>

TNetworkFilePicture::TNetworkFilePicture(QLabel *picture, const QPixmap &pixmap,
                                         const QString &menuName, const QList<QAction *> &actions)
    : QObject(picture), FPicture(picture), FMenu(new QMenu(picture))
{
    FMenu->setObjectName(menuName);
    FMenu->addActions(actions);
    picture->setPixmap(pixmap);
    picture->setCursor(Qt::PointingHandCursor);
    picture->installEventFilter(this);
}

void TNetworkFilePicture::Popup()
{
    FMenu->popup(QCursor::pos());
}

bool TNetworkFilePicture::eventFilter(QObject *watched, QEvent *event)
{
    // The mouse button is not looked at, so a right click opens the menu too. Returning true keeps
    // the release from the label itself.
    if (watched == FPicture && event->type() == QEvent::MouseButtonRelease) {
        Popup();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
