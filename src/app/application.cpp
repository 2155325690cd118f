#include "app/application.h"

#include "app/main.h"
#include "app/write_set_wait_unit.h"
#include "help/help_cable_unit.h"
#include "help/help_settings_unit.h"
#include "help/help_speed_unit.h"

#include <QApplication>

TfHelpSet *fHelpSet = nullptr;
TfHelpCable *fHelpCable = nullptr;

namespace {
const char kApplicationTitle[] = "Программа по настройке устойств ООО «НТЦ «ОРТАн» v3.3.5";
}

void CreateApplicationWindows()
{
    auto *form = new TForm1;
    form->setWindowTitle(QString::fromUtf8(kApplicationTitle));
    fHelpSpeed = new TfHelpSpeed(form);
    fHelpSpeed->setWindowFlag(Qt::Window);
    fHelpSet = new TfHelpSet(form);
    fHelpCable = new TfHelpCable(form);
    form->SetHelpWindows(fHelpSet, fHelpCable);
    fWriteSetWait = new TfWriteSetWait(form);
}

void DestroyApplicationWindows()
{
    // Children of the main window go with it.
    delete Form1;
    fHelpSet = nullptr;
    fHelpCable = nullptr;
}

int RunOrtanDesk(int argc, char **argv)
{
    QApplication application(argc, argv);
    CreateApplicationWindows();
    Form1->show();
    const int result = application.exec();
    DestroyApplicationWindows();
    return result;
}
