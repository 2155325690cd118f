#pragma once

#include <QList>
#include <QObject>

class QAction;
class QLabel;
class QMenu;
class QPixmap;

// The small picture beside a frame's network settings: a click on it pops
// up, at the mouse, the menu of the three settings file actions (save to a
// file, load from a file, restore the settings as read). The frame connects
// the actions to its handlers; this piece only shows them. It lives as long
// as the picture.
class TNetworkFilePicture : public QObject
{
    Q_OBJECT
public:
    // `menuName` is the popup menu's object name (PopupMenu1 ...).
    TNetworkFilePicture(QLabel *picture, const QPixmap &pixmap, const QString &menuName,
                        const QList<QAction *> &actions);

    QMenu *Menu() const { return FMenu; }
    void Popup();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *FPicture;
    QMenu *FMenu;
};
