#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// Every window the program opens lands wholly on the screen: on a small
// screen a window that grows, or one centred on a narrow window near an
// edge, is pushed back inside the screen's available area (without panels
// and docks).

// Where a frame of `frame`'s size goes when moved as little as possible from
// `frame` into `area`. A frame larger than the area keeps its top-left
// corner in the area, so the title bar stays reachable.
QRect FitIntoArea(const QRect &frame, const QRect &area);

// Centres `window`'s frame (title bar and border included) on `centre`,
// then fits it into the available area of the screen at `centre` (or of
// the window's own screen when no screen is there).
void PlaceWindow(QWidget *window, const QPoint &centre);

// Fits `window` into its screen's available area from where it is now.
void KeepOnScreen(QWidget *window);

// From now on `window` is centred on its parent's window whenever it is
// shown, and kept on the screen. For dialogs that have their size before
// they are shown (a file dialog; not a message box, which sizes itself as
// it is shown).
void CentreOnParentWhenShown(QWidget *window);
