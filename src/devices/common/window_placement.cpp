#include "devices/common/window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
// The border a window manager puts around `window`. A window not shown yet
// has none so far; it will get what the program's other windows have.
QMargins FrameMargins(const QWidget *window)
{
    const auto margins = [](const QWidget *candidate) {
        const QRect frame = candidate->frameGeometry();
        const QRect inner = candidate->geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    };
    const QMargins own = margins(window);
    if (!own.isNull())
        return own;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && !margins(other).isNull())
            return margins(other);
    }
    return own;
}

class TCentreOnParent : public QObject
{
public:
    explicit TCentreOnParent(QWidget *window) : QObject(window), FWindow(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Before the dialog's own show handling, which then leaves the
        // window where it is.
        if (watched == FWindow && event->type() == QEvent::Show && !event->spontaneous()
            && FWindow->parentWidget())
            PlaceWindow(FWindow, FWindow->parentWidget()->window()->frameGeometry().center());
        return false;
    }

private:
    QWidget *FWindow;
};

QRect AvailableArea(const QWidget *window, const QPoint &centre)
{
    const QScreen *screen = QGuiApplication::screenAt(centre);
    if (!screen)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
} // namespace

QRect FitIntoArea(const QRect &frame, const QRect &area)
{
    QRect fitted = frame;
    if (area.isEmpty())
        return fitted;
    // Right and bottom first, then left and top: a frame larger than the
    // area ends with its top-left corner inside.
    fitted.moveLeft(std::min(fitted.left(), area.right() - fitted.width() + 1));
    fitted.moveTop(std::min(fitted.top(), area.bottom() - fitted.height() + 1));
    fitted.moveLeft(std::max(fitted.left(), area.left()));
    fitted.moveTop(std::max(fitted.top(), area.top()));
    return fitted;
}

void PlaceWindow(QWidget *window, const QPoint &centre)
{
    QRect frame = window->geometry().marginsAdded(FrameMargins(window));
    frame.moveCenter(centre);
    // move() places a window's frame, not its inside.
    window->move(FitIntoArea(frame, AvailableArea(window, centre)).topLeft());
}

void KeepOnScreen(QWidget *window)
{
    PlaceWindow(window, window->geometry().marginsAdded(FrameMargins(window)).center());
}

void CentreOnParentWhenShown(QWidget *window)
{
    new TCentreOnParent(window);
}
