#include "app/application.h"

#include "app/main.h"
#include "app/write_set_wait_unit.h"
#include "help/help_cable_unit.h"
#include "help/help_settings_unit.h"
#include "help/help_speed_unit.h"

#include <QApplication>
#include <QScreen>
#include <QtGlobal>

TfHelpSet *fHelpSet = nullptr;
TfHelpCable *fHelpCable = nullptr;

namespace {
const char kApplicationTitle[] = "Программа по настройке устойств ООО «НТЦ «ОРТАн» v3.3.5";
}

void CreateApplicationWindows()
{
    auto *form = new TForm1;
    form->setWindowTitle(QString::fromUtf8(kApplicationTitle));
    form->Link().Log().SetProgram(QString::fromUtf8(kApplicationTitle));
    const QString logFile = qEnvironmentVariable("ORTANDESK_LOG_FILE");
    if (!logFile.isEmpty())
        OpenExchangeLogFile(logFile);
    fHelpSpeed = new TfHelpSpeed(form);
    fHelpSpeed->setWindowFlag(Qt::Window);
    fHelpSet = new TfHelpSet(form);
    fHelpCable = new TfHelpCable(form);
    form->SetHelpWindows(fHelpSet, fHelpCable);
    fWriteSetWait = new TfWriteSetWait(form);
}

bool OpenExchangeLogFile(const QString &path)
{
    if (!Form1)
        return false;
    TExchangeLog &log = Form1->Link().Log();
    QString error;
    if (log.OpenLogFile(path, &error))
        return true;
    const QString failure = QStringLiteral("Файл журнала %1 не открыт: %2").arg(path, error);
    log.AppendText(TLogKind::Event, failure);
    qWarning("OrtanDesk: %s", qUtf8Printable(failure));
    return false;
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
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        Form1->move(screen->availableGeometry().center() - Form1->rect().center());
    Form1->show();
    const int result = application.exec();
    DestroyApplicationWindows();
    return result;
}
