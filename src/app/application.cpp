#include "app/application.h"

#include "app/main.h"
#include "app/write_set_wait_unit.h"
#include "help/help_cable_unit.h"
#include "help/help_settings_unit.h"
#include "help/help_speed_unit.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

TfHelpSet *fHelpSet = nullptr;
TfHelpCable *fHelpCable = nullptr;

namespace {
const char kApplicationTitle[] = "Программа по настройке устойств ООО «НТЦ «ОРТАн» v3.3.5";

// Free faces with the metrics of Times New Roman (Liberation Serif, and its
// ChromeOS twin Tinos), so that texts keep the design's sizes.
const char *const kDesignFontStandIns[] = {"Liberation Serif", "Tinos"};
} // namespace

void SetUpLanguageAndFonts()
{
    static bool done = false;
    if (done || !qApp)
        return;
    done = true;
    // The interface is Russian whatever the system's locale; Qt's own texts
    // (file dialogs, standard buttons, context menus) must be too.
    auto *translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    // Only used where Times New Roman itself is missing.
    QStringList standIns;
    for (const char *family : kDesignFontStandIns)
        standIns << QLatin1String(family);
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), standIns);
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
    SetUpLanguageAndFonts();
    CreateApplicationWindows();
    Form1->show();
    const int result = application.exec();
    DestroyApplicationWindows();
    return result;
}
