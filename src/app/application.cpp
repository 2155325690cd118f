#include "app/application.h"

#include "app/main.h"
#include "app/write_set_wait_unit.h"
#include "help/help_cable_unit.h"
#include "help/help_settings_unit.h"
#include "help/help_speed_unit.h"
#include "ortandesk_version.h"
#include "platform/platform.h"

#include <QApplication>
#include <QList>
#include <QTimer>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

TfHelpSet *fHelpSet = nullptr;
TfHelpCable *fHelpCable = nullptr;

namespace {
// The title carries the project's version: "... v3.3.5".
const char kApplicationTitlePrefix[] = "Программа по настройке устойств ООО «НТЦ «ОРТАн» v";

const char kUsage[] =
    "Использование: ortandesk [--version | --help]\n\n"
    "Настройка устройств ОРТАН на последовательном порту (окно; нужен дисплей).\n\n"
    "Переменные окружения:\n"
    "  ORTANDESK_EXTRA_PORTS      еще порты для меню портов через ':', у каждого после '='\n"
    "                             может стоять его описание\n"
    "  ORTANDESK_LOG_FILE         дописывать журнал обмена в этот файл\n"
    "  ORTANDESK_QUIT_WHEN_SHOWN  закрыть окно, как только оно показано (проверка запуска)\n\n"
    "Код завершения: 0 окно закрыто; 1 окно не удалось показать; 2 нет дисплея.\n";

// Without a display the window has nowhere to open: a word on what to do,
// not Qt's abort (status 134). Its exit status is the documented one.
const int kNoDisplayStatus = 2;
const char kNoDisplay[] =
    "ortandesk: окну программы негде открыться: %1.\n"
    "Запустите программу в графическом сеансе (переменная DISPLAY) или на виртуальном дисплее:\n"
    "  xvfb-run -a ortandesk\n"
    "Проверить запуск можно и без дисплея: QT_QPA_PLATFORM=offscreen ortandesk\n"
    "Без окна устройства настраивает командная строка: ortandesk-cli --help\n";

const char *const kDesignFontStandIns[] = {"Liberation Serif", "Tinos"};

void TellNoDisplay(const QString &why)
{
    std::fputs(QString::fromUtf8(kNoDisplay).arg(why).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

// The Qt platform asked for: "-platform NAME" (Qt takes "--platform" too)
// over QT_QPA_PLATFORM; empty for the system's default.
QByteArray RequestedQtPlatform(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QByteArray(argv[i + 1]);
    return qgetenv("QT_QPA_PLATFORM");
}

// A display that is named but cannot be reached (an X server gone), or a
// platform that does not start, shows only while the application object is
// made: Qt's platform plugin warns in English and then ends the process
// with a fatal message (status 134). What Qt says meanwhile is held back; a
// fatal message ends the start with the program's word and status instead,
// a start that succeeds lets the messages out as they were.
struct THeldMessage
{
    QtMsgType Type;
    QByteArray Category;
    QString Text;
};
QtMessageHandler GQtHandler = nullptr;
QList<THeldMessage> *GHeldMessages = nullptr;
QByteArray GQtPlatform; // as asked for; empty: the system's default

void LetHeldMessagesOut(const QList<THeldMessage> &held)
{
    for (const THeldMessage &message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.Category.constData());
        GQtHandler(message.Type, context, message.Text);
    }
}

void StartingMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        GHeldMessages->append({type, QByteArray(context.category ? context.category : "default"), text});
        return;
    }
    const QByteArray platform = GQtPlatform.trimmed();
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) {
        // Not a display that is missing: a platform asked for by name that
        // did not start says why in Qt's own words, which stay.
        LetHeldMessagesOut(*GHeldMessages);
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        TellNoDisplay(QStringLiteral("платформа Qt «%1» не запустилась").arg(QString::fromLocal8Bit(platform)));
    } else {
        const QString display = qEnvironmentVariable("DISPLAY");
        TellNoDisplay(display.isEmpty() ? QStringLiteral("дисплей недоступен")
                                        : QStringLiteral("дисплей %1 недоступен").arg(display));
    }
    std::_Exit(kNoDisplayStatus);
}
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
    // Only then is the starting console reached: attached to it, the window
    // would also take its Ctrl+C.
    const bool versionAsked = argc > 1 && std::strcmp(argv[1], "--version") == 0;
    const bool helpAsked = argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
    if (versionAsked || helpAsked)
        TPlatform::ReachStartingConsole();
    if (versionAsked) {
        std::printf("ortandesk %s\n", kOrtanDeskVersion);
        return 0;
    }
    if (helpAsked) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    TPlatform::PrepareProcess();
    GQtPlatform = RequestedQtPlatform(argc, argv);
    if (const QString missing = TPlatform::MissingDisplay(GQtPlatform); !missing.isEmpty()) {
        TellNoDisplay(missing);
        return kNoDisplayStatus;
    }
    QList<THeldMessage> held;
    GHeldMessages = &held;
    GQtHandler = qInstallMessageHandler(StartingMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(GQtHandler);
    GHeldMessages = nullptr;
    LetHeldMessagesOut(held);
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
