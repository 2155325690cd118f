#include "help/help_settings_unit.h"

#include "ui_help_settings_unit.h"

#include "devices/common/window_placement.h"

#include <QScreen>

TfHelpSet::TfHelpSet(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfHelpSet>())
{
    ui->setupUi(this);
    // Only the close button: the guide is read, not resized or minimised.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ui->PageControl1->setCurrentWidget(ui->tsT58Lite);
}

TfHelpSet::~TfHelpSet() = default;

void TfHelpSet::showEvent(QShowEvent *event)
{
    // The guide belongs to no particular place of the main window, so it
    // first opens in the middle of the desktop; later it stays where the
    // user left it, as far as it is on the screen.
    const QScreen *desktop = screen();
    if (!FCentred && desktop) {
        PlaceWindow(this, desktop->availableGeometry().center());
        FCentred = true;
    } else {
        KeepOnScreen(this);
    }
    QDialog::showEvent(event);
}
