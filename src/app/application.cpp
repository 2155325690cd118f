#include "app/application.h"

#include "app/main.h"
#include "app/write_set_wait_unit.h"
#include "help/help_cable_unit.h"
#include "help/help_settings_unit.h"
#include "help/help_speed_unit.h"
#include "ortandesk_version.h"
#include "platform/platform.h"

#include <QApplication>
#include <QTimer>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

TfHelpSet *fHelpSet = nullptr;
TfHelpCable *fHelpCable = nullptr;

namespace {
// The title carries the project's version: "... v3.3.5".
const char kApplicationTitlePrefix[] = "Программа по настройке устойств ООО «НТЦ «ОРТАн» v";

const char kUsage[] =
    "Usage: ortandesk [--version | --help]\n\n"
    "Configures ORTAN telemetry equipment on a serial port (a window; needs a display).\n\n"
    "Environment:\n"
    "  ORTANDESK_EXTRA_PORTS      further ports for the port menu, separated by ':', each\n"
    "                             optionally followed by '=' and its description\n"
    "  ORTANDESK_LOG_FILE         append the exchange log to this file\n"
    "  ORTANDESK_QUIT_WHEN_SHOWN  close the window as soon as it is shown (a start check)\n";

// Free faces with the metrics of Times New Roman (Liberation Serif, and its
// ChromeOS twin Tinos), so that texts keep the design's sizes.
const char *const kDesignFontStandIns[] = {"Liberation Serif", "Tinos"};
} // namespace

QString ApplicationTitle()
{
    return QString::fromUtf8(kApplicationTitlePrefix) + QLatin1String(kOrtanDeskVersion);
}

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
    form->setWindowTitle(ApplicationTitle());
    form->Link().Log().SetProgram(ApplicationTitle());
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
    // Answered before the application object exists, so without a display.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("ortandesk %s\n", kOrtanDeskVersion);
        return 0;
    }
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    TPlatform::PrepareProcess();
    QApplication application(argc, argv);
    SetUpLanguageAndFonts();
    CreateApplicationWindows();
    Form1->show();
    // An installation's check that the program starts and shows its window
    // where no one is there to close it.
    if (qEnvironmentVariableIsSet("ORTANDESK_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, Form1, [] {
            if (!Form1->isVisible()) {
                QCoreApplication::exit(1);
                return;
            }
            std::printf("ortandesk %s: window shown\n", kOrtanDeskVersion);
            std::fflush(stdout);
            Form1->close();
        });
    const int result = application.exec();
    DestroyApplicationWindows();
    return result;
}
