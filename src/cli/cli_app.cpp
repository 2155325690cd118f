/*
 * Runs the command line program: picks the command named by the first argument, parses its
 * options, carries it out and turns the outcome into an exit status. Reading and writing share
 * TDeviceCommand, which checks ports, models and the registry option before a device is touched.
 * One port is then worked on here, through a rig and a session; several are described in a job and
 * handed to RunPorts. Wrong arguments travel as TArgumentFailure up to RunOrtanDeskCli, which
 * prints the reason. Each outcome of a single port goes to the report and the registry before the
 * exit status is settled.
 */
#include "cli/cli_app.h"

#include "cli/cli_history.h"
#include "cli/cli_identify.h"
#include "cli/cli_interrupt.h"
#include "cli/cli_ports.h"
#include "cli/cli_registry.h"
#include "cli/cli_registry_init.h"
#include "cli/cli_report.h"
#include "cli/cli_session.h"
#include "cli/cli_settings.h"
#include "cli/cli_texts.h"
#include "devices/device_families.h"
#include "link/block_serial.h"
#include "link/meter_catalogue.h"
#include "link/network_port.h"
#include "link/time_scale.h"
#include "ortandesk_version.h"
#include "platform/platform.h"
#include "platform/system_error_text.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Held as UTF-8 bytes and decoded with fromUtf8 wherever it is shown: in the help of each device
// command and in the general help.
const char kExitCodes[] =
    "Код завершения: 0 успешно; 1 устройство отказало в команде или сбой (его состояние выводится);\n"
    "2 неверные аргументы или файл настроек; 3 порт не открыт; 4 устройство не ответило;\n"
    "5 запись о работе с устройством не сохранена ни в реестре, ни локально; 130 прервано по Ctrl+C.\n"
    "Из нескольких причин (и портов) побеждает первая из: 130, 2, 1, 5, 3, 4.";

// Printed by --help, and also after the error message when the command is absent or unknown.
const char kUsage[] =
    "Использование: ortandesk-cli <команда> [параметры]\n\n"
    "Команды:\n"
    "  ports    перечислить последовательные порты, которые предложило бы окно\n"
    "  read     дождаться перезагруженного устройства, прочитать его настройки и вывести как файл настроек\n"
    "  write    прочитать перезагруженное устройство и записать отличающиеся настройки из файла\n"
    "  identify назвать модель на порту (или на каждом порту), её серийный номер и прошивку\n"
    "  history  реестр устройств: записи чтений и записей, устройства, различия\n"
    "  registry init  подготовить реестр на сервере (администратор): схема и роль техников\n\n"
    "ortandesk-cli <команда> --help покажет параметры команды, ortandesk-cli --version — версию.\n";

// A failure of the arguments: exit status 2 with the reason.
struct TArgumentFailure
{
    // Without a line end, which RunOrtanDeskCli adds. Its beginning matters there too: the words
    // for an unknown command bring up the usage text.
    QString Text;
};

// Taken from the device table each time, so help and error messages name the models the program
// really accepts.
QString ModelList()
{
    QStringList names;
    for (const TDeviceModel &model : DeviceModels())
        names << model.Name;
    return names.join(QStringLiteral(", "));
}

// The parts every device command shares.
class TDeviceCommand
{
public:
    // Sets up the options only. A command adds its own through Parser() and then calls Parse();
    // the ports, the model and the registry have no value until that has succeeded.
    TDeviceCommand(const QString &name, const QString &description) : FName(name)
    {
        FParser.setApplicationDescription(description + QStringLiteral("\n\n") + QString::fromUtf8(kExitCodes));
        AddCliHelpOption(FParser);
        FParser.addOptions({
            {QStringLiteral("port"), QStringLiteral("Последовательный порт (как его называет `ortandesk-cli ports`) "
                            "или порт сервера последовательных устройств: rfc2217://HOST:PORT или tcp://HOST:PORT. "
                            "Повторите его или укажите all (все порты `ortandesk-cli ports`), чтобы работать "
                            "с несколькими портами сразу."),
             QStringLiteral("P")},
            {QStringLiteral("device"), QStringLiteral("Модель устройства: %1. Один раз для всех портов или по одному "
                                                      "на каждый --port в том же порядке.").arg(ModelList()),
             QStringLiteral("MODEL")},
            {QStringLiteral("log"), QStringLiteral("Дописывать журнал обмена (секреты скрыты) в FILE."),
             QStringLiteral("FILE")},
            {QStringLiteral("report"), QStringLiteral("Дописывать в FILE по строке JSON на каждое устройство."),
             QStringLiteral("FILE")},
            {{QStringLiteral("q"), QStringLiteral("quiet")},
             QStringLiteral("Без хода работы и без подсказок, только результаты.")},
            {QStringLiteral("registry"),
             QStringLiteral("Реестр для записи: файл SQLite, off или postgresql://user@host:port/db "
                            "(по умолчанию ORTANDESK_REGISTRY или папка данных пользователя)."),
             QStringLiteral("WHERE")},
        });
    }

    QCommandLineParser &Parser() { return FParser; }

    // Parses `arguments` (the program name first); --help prints the help
    // and ends the program.
    void Parse(const QStringList &arguments)
    {
        // QCommandLineParser::process() would end the program itself with status 1 on a wrong
        // option. parse() leaves the failure to the caller, so it ends with status 2 like other
        // wrong arguments.
        if (!FParser.parse(arguments))
            throw TArgumentFailure{FParser.errorText()};
        // Asked before the ports are checked, so that "read --help" works without --port and
        // --device.
        if (FParser.isSet(QStringLiteral("help")))
            ShowCliHelp(FParser);
        if (!FParser.positionalArguments().isEmpty())
            throw TArgumentFailure{QStringLiteral("Лишние аргументы: %1")
                                       .arg(FParser.positionalArguments().join(QLatin1Char(' ')))};
        // Either throws or leaves at least one port with its model, so taking the first of each
        // list below is valid.
        ParsePorts();
        FPort = FPorts.first();
        FModel = FModels.first();
        // A registry location that is refused counts as a wrong argument, and is found out before
        // any device is waited for.
        try {
            FRegistry.emplace(FParser.isSet(QStringLiteral("registry")) ? FParser.value(QStringLiteral("registry"))
                                                                         : QString());
        } catch (const TSettingsFileFailure &failure) {
            throw TArgumentFailure{failure.Text()};
        }
    }

    // Opens the link with the log and the report as asked; false (with the
    // reason printed) when a file cannot be opened.
    void Open(TSerialLink &link)
    {
        // Both files are opened before the session starts, and one that cannot be opened ends the
        // command by throwing TArgumentFailure, so the caller has no result to check.
        link.PortName = FPort;
        link.Log().SetProgram(QStringLiteral("ortandesk-cli %1").arg(QCoreApplication::applicationVersion()));
        QString error;
        const QString log = FParser.value(QStringLiteral("log"));
        if (!log.isEmpty() && !link.Log().OpenLogFile(log, &error))
            throw TArgumentFailure{QStringLiteral("Файл журнала %1 не открыт: %2").arg(log, error)};
        const QString report = FParser.value(QStringLiteral("report"));
        if (!report.isEmpty() && !FReport.Open(report, error))
            throw TArgumentFailure{QStringLiteral("Файл отчета %1 не открыт: %2").arg(report, error)};
    }

    bool Quiet() const { return FParser.isSet(QStringLiteral("quiet")); }
    const QString &Port() const { return FPort; }
    // More than one port named: they are worked on at once.
    bool SeveralPorts() const { return FPorts.size() > 1; }
    // What every port's run shares.
    TCliPortsJob Job(bool write) const
    {
        // Describes the work without opening anything: the log, the report and the registry are
        // passed on as the text of their options.
        TCliPortsJob job;
        job.Write = write;
        // FPorts and FModels have the same length and order. The settings stay empty here;
        // WriteDevices fills them in for each port.
        for (qsizetype i = 0; i < FPorts.size(); ++i)
            job.Ports << TCliPortsJob::TPort{FPorts.at(i), FModels.at(i), {}};
        job.Quiet = Quiet();
        job.LogPath = FParser.value(QStringLiteral("log"));
        job.ReportPath = FParser.value(QStringLiteral("report"));
        job.RegistryOption = FParser.isSet(QStringLiteral("registry")) ? FParser.value(QStringLiteral("registry"))
                                                                       : QString();
        return job;
    }
    // Port(), Model() and DeviceText() speak of the first port, so they serve the path with a
    // single port. With several ports the job carries the names and models.
    const TDeviceModel &Model() const { return *FModel; }
    TCliReport &Report() { return FReport; }
    // The registry is created in Parse(); calling this earlier would read an empty optional.
    TCliRegistry &Registry() { return *FRegistry; }

    // "COM3 t58 S/N 123, ПО 5.3.4724.26035"
    QString DeviceText(const TCliOutcome &outcome) const { return ::DeviceText(FPort, FModel->Name, outcome); }

private:
    // --port once or more, or "all"; --device once, or once per port.
    void ParsePorts()
    {
        FPorts = FParser.values(QStringLiteral("port"));
        // An option given with an empty value, as in "--port=", is refused like one left out.
        if (FPorts.isEmpty() || FPorts.contains(QString()))
            throw TArgumentFailure{QStringLiteral("Не указан порт (--port)")};
        // "all" has this meaning only as the sole --port. Next to another port it is taken as a
        // port's name.
        if (FPorts == QStringList{QStringLiteral("all")}) {
            FPorts.clear();
            for (const TBlockSerial::TPortEntry &entry : TBlockSerial::ListPortEntries())
                FPorts << entry.Name;
            // Checked again, since the list of the computer's ports can be empty, and the callers
            // count on a first port.
            if (FPorts.isEmpty())
                throw TArgumentFailure{QStringLiteral("Нет ни одного порта (--port all)")};
        }
        // A network address is checked for its form only; nothing is connected yet. A port named
        // twice is refused because two sessions would compete for it.
        for (const QString &port : std::as_const(FPorts)) {
            QString why;
            if (TNetworkAddress::IsNetworkName(port) && !TNetworkAddress::Parse(port, &why))
                throw TArgumentFailure{QStringLiteral("Неверный адрес сетевого порта %1: %2").arg(port, why)};
            if (FPorts.count(port) > 1)
                throw TArgumentFailure{QStringLiteral("Порт %1 указан дважды").arg(port)};
        }
        const QStringList devices = FParser.values(QStringLiteral("device"));
        if (devices.isEmpty() || devices.contains(QString()))
            throw TArgumentFailure{QStringLiteral("Не указано устройство (--device); модели: %1").arg(ModelList())};
        // Three ports go with one --device or with three. Two would leave it open which model the
        // third port has, so they are refused.
        if (devices.size() > 1 && devices.size() != FPorts.size())
            throw TArgumentFailure{QStringLiteral("--device указано %1 раз: нужно один раз или по одному на "
                                                  "каждый --port (%2)")
                                       .arg(devices.size())
                                       .arg(FPorts.size())};
        for (qsizetype i = 0; i < FPorts.size(); ++i) {
            // A single --device serves every port through index 0; otherwise the i-th model
            // belongs to the i-th port. With COM3, COM4 and the models A, B, COM4 gets B. After
            // "all" the order is that of the list of ports.
            const QString name = devices.value(devices.size() > 1 ? i : 0);
            const TDeviceModel *model = DeviceModelOfName(name);
            if (!model)
                throw TArgumentFailure{QStringLiteral("Неизвестное устройство \"%1\"; модели: %2").arg(name, ModelList())};
            // The list holds pointers into the device table, not copies, so the table must stay
            // unchanged while the command runs.
            FModels << model;
        }
    }

    QString FName;
    QCommandLineParser FParser;
    // Entry i of FPorts belongs to entry i of FModels. FPort and FModel repeat the first entries
    // for the commands on one port.
    QStringList FPorts;
    QList<const TDeviceModel *> FModels;
    QString FPort;
    const TDeviceModel *FModel = nullptr;
    TCliReport FReport;
    // Optional because the registry can only be made once the options are parsed.
    std::optional<TCliRegistry> FRegistry;
};

// A separate line after the result, for those outcomes PortHint has advice on; an empty hint
// prints nothing.
void PrintPortHint(const TDeviceCommand &command, const TCliOutcome &outcome)
{
    const QString hint = PortHint(outcome, command.Port());
    if (!hint.isEmpty())
        PrintError(hint + QLatin1Char('\n'));
}

// Everything a device command runs on: the link with its display, Ctrl+C.
struct TCliRig
{
    // Progress is drawn only when the error stream is a terminal, so that a redirected stream is
    // not filled with it, and never under --quiet.
    explicit TCliRig(bool quiet) : Display(TPlatform::IsTerminal(TPlatform::TStream::Error) && !quiet), Link(Display)
    {
        Display.SetQuiet(quiet);
        // The display and the link refer to each other. The link takes the display when it is
        // built, and the display gets the link's address here, so a rig must stay where it was
        // made.
        Display.SetLink(&Link);
    }
    // The order of the members matters: Link is built from Display, so Display must be declared
    // first, and it is destroyed after Link.
    TCliDisplay Display;
    TSerialLink Link;
    TCliInterrupt Interrupt;
};

// What --set-stdin is given, up to its end; a little more than a settings
// file may hold tells that it is too large without reading all of it.
QByteArray ReadStandardInput(bool quiet)
{
    // The prompt is for someone typing; with piped input there is nobody to read it.
    if (TPlatform::IsInputTerminal() && !quiet)
        PrintError(QStringLiteral("Введите строки KEY=VALUE, в конце Ctrl+D:\n"));
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        throw TSettingsFileFailure(QStringLiteral("Стандартный ввод не открыт: %1").arg(SystemErrorText(input.errorString())));
    // The extra byte is what makes excess visible: with a limit of 100 bytes, an input of 5000
    // comes back as 101, which is more than a file may hold, while an input of exactly 100 passes.
    return input.read(TIniFile::MaxFileSize + 1);
}

// Has a parser of its own, as the port and device options that TDeviceCommand demands make no
// sense here.
int ListPorts(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Перечисляет последовательные порты, которые предложило бы окно (с ORTANDESK_EXTRA_PORTS)."));
    AddCliHelpOption(parser);
    if (!parser.parse(arguments))
        throw TArgumentFailure{parser.errorText()};
    if (parser.isSet(QStringLiteral("help")))
        ShowCliHelp(parser);
    // One port a line, with a tab before the description, as in "COM3", tab, "USB Serial". A port
    // without a description has no tab, so a script can take the text up to the first tab or the
    // line end.
    for (const TBlockSerial::TPortEntry &entry : TBlockSerial::ListPortEntries())
        PrintOutput(entry.Description.isEmpty() ? entry.Name + QLatin1Char('\n')
                                                : entry.Name + QLatin1Char('\t') + entry.Description
                                                      + QLatin1Char('\n'));
    return 0;
}

// Uses the outcome as it stands at the call, so the caller has to set the duration and the
// sections first.
QByteArray JsonText(const TDeviceCommand &command, const TCliOutcome &outcome,
                    const QList<TSettingsSection> &sections)
{
    return QJsonDocument(SettingsJson(command.Port(), command.Model().Name, outcome, sections))
        .toJson(QJsonDocument::Indented);
}

// Writes what was read to `path` or the standard output; as INI, an
// existing file keeps its other sections and keys, as the window's save.
void Output(const QString &path, bool json, const QByteArray &jsonText, const QList<TSettingsSection> &sections)
{
    // Printing cannot merge with anything, so the standard output gets the sections alone; merging
    // is a matter for the file.
    if (path.isEmpty()) {
        PrintOutput(json ? QString::fromUtf8(jsonText) : IniText(sections));
        return;
    }
    SaveSettings(path, json, jsonText, sections);
}

// Reads one device here or hands several ports to RunPorts. The result is first written out, then
// reported and recorded, so that a failure to save it shows in the report, the registry and the
// exit status alike.
int ReadDevice(const QStringList &arguments)
{
    TDeviceCommand command(QStringLiteral("read"),
                           QStringLiteral("Ждет сообщения устройства о запуске (перезагрузите устройство), "
                                          "читает его настройки и выводит их как раздел файла настроек окна "
                                          "с настройками портов или как JSON."));
    command.Parser().addOptions({
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("Записать настройки в FILE (для нескольких портов: в папку FILE, по файлу на порт)."),
         QStringLiteral("FILE")},
        {QStringLiteral("format"), QStringLiteral("ini (по умолчанию) или json."), QStringLiteral("FORMAT"),
         QStringLiteral("ini")},
    });
    command.Parse(arguments);
    const QString format = command.Parser().value(QStringLiteral("format"));
    // Judged before the wait for the device, so that a mistyped format does not cost the user a
    // restart of it.
    if (format != QLatin1String("ini") && format != QLatin1String("json"))
        throw TArgumentFailure{QStringLiteral("Неизвестный формат \"%1\" (ini или json)").arg(format)};
    if (command.SeveralPorts()) {
        // --output names a folder then, with a file per port.
        TCliPortsJob job = command.Job(false);
        job.OutputFolder = command.Parser().value(QStringLiteral("output"));
        job.Json = format == QLatin1String("json");
        return RunPorts(job);
    }

    // The rig is declared before the session, which uses its link and display and is therefore
    // destroyed first. The files are opened in between, so the log covers the session from its
    // start.
    TCliRig rig(command.Quiet());
    command.Open(rig.Link);
    TCliSession session(rig.Link, rig.Display, command.Model());
    // Ctrl+C arrives as a signal and asks the session to stop, so the code below still runs and
    // the interrupted read is reported and recorded.
    QObject::connect(&rig.Interrupt, &TCliInterrupt::Interrupted, &session, &TCliSession::Interrupt);
    TCliOutcome outcome;
    QElapsedTimer clock;
    // The time covers the whole call, including the wait for the user to restart the device.
    clock.start();
    const std::unique_ptr<TFamilySession> family = session.Read(outcome);
    outcome.DurationMs = clock.elapsed();
    // Null when the read gave nothing to show. Output is skipped then, but the failed outcome
    // still reaches the report and the registry.
    if (family) {
        const QList<TSettingsSection> sections = family->Sections();
        outcome.Sections = sections;
        try {
            Output(command.Parser().value(QStringLiteral("output")), format == QLatin1String("json"),
                   JsonText(command, outcome, sections), sections);
        } catch (const TSettingsFileFailure &failure) {
            // The device was read, yet the command missed its purpose when the file cannot be
            // saved. With this result it ends with status 2 instead of 0, and the failure's text
            // becomes the status shown.
            outcome.Result = TCliResult::BadSettings;
            outcome.Status = failure.Text();
        }
    }
    command.Report().Add(command.Port(), command.Model().Name, outcome);
    command.Registry().RecordRead(command.Port(), command.Model().Name, outcome);
    if (outcome.Result != TCliResult::Ok)
        PrintError(command.DeviceText(outcome) + QStringLiteral(": ") + outcome.Status + QLatin1Char('\n'));
    PrintPortHint(command, outcome);
    // The registry has a say in the status because a record that could not be kept has a code of
    // its own, 5, in kExitCodes.
    return command.Registry().ExitStatus(ExitStatus(outcome.Result));
}

// Gathers the values to write, judges them for each model, and only then turns to the devices.
// Several ports go to RunPorts; a single port runs the loop at the end, which takes one pass, or
// with --repeat one for each device.
int WriteDevices(const QStringList &arguments)
{
    TDeviceCommand command(
        QStringLiteral("write"),
        QStringLiteral("Ждет сообщения устройства о запуске (перезагрузите устройство), читает его, применяет "
                       "файл настроек по правилам окна и записывает только то, что отличается, как это "
                       "делает запись из окна."));
    command.Parser().addOptions({
        {QStringLiteral("settings"), QStringLiteral("Файл настроек (как его сохраняет окно или как прочитано): "
                                                    "меняет только те настройки, что в нем есть, остальные "
                                                    "устройство сохраняет."),
         QStringLiteral("FILE")},
        {QStringLiteral("set"), QStringLiteral("Задать KEY значение VALUE поверх файла (без файла — поверх "
                                               "настроек самого устройства); можно повторять, например "
                                               "Apn=internet. Пароли, PIN-коды и ключи сети так видны другим "
                                               "пользователям в списке процессов: их передают через --set-stdin."),
         QStringLiteral("KEY=VALUE")},
        {QStringLiteral("set-stdin"),
         QStringLiteral("Прочитать со стандартного ввода (до его конца) строки KEY=VALUE и задать их, как --set, "
                        "после значений --set; так пароли и PIN-коды не попадают в аргументы программы, "
                        "например printf 'Password=%s\\n' \"$PASS\" | ortandesk-cli write ... --set-stdin.")},
        {QStringLiteral("verify"), QStringLiteral("После записи прочитать устройство снова (перезагрузите его) "
                                                  "и сообщить о каждой отличающейся настройке.")},
        {QStringLiteral("repeat"), QStringLiteral("После каждого устройства ждать следующее на том же порту и "
                                                  "программировать его тоже, до Ctrl+C; то же устройство, запущенное "
                                                  "снова, не записывается повторно; в конце итог по устройствам.")},
        {QStringLiteral("from-registry"),
         QStringLiteral("Записать вместо файла конфигурацию устройства SERIAL из реестра (последнюю удачную "
                        "или запись RECORD: ее номер или его начало не короче 6 знаков); на порту может быть "
                        "другое устройство. Пароли и PIN-коды "
                        "остаются такими, как в устройстве."),
         QStringLiteral("SERIAL[@RECORD]")},
    });
    command.Parse(arguments);
    const QString path = command.Parser().value(QStringLiteral("settings"));
    // Values from the standard input are appended to these, so they come after those of --set, as
    // the help of --set-stdin says.
    QStringList sets = command.Parser().values(QStringLiteral("set"));
    // A secret in the arguments is there for every local user to see in
    // the process list while the program runs.
    if (const QStringList secrets = SecretKeysOf(sets); !secrets.isEmpty())
        PrintError(QStringLiteral("Внимание: секреты в командной строке (--set %1) видны другим пользователям "
                                  "в списке процессов; передавайте их через стандартный ввод (--set-stdin).\n")
                       .arg(secrets.join(QStringLiteral(", "))));
    // Read to its end before any port is opened, so no device waits while somebody is typing.
    // Input that cannot be used is a wrong argument.
    if (command.Parser().isSet(QStringLiteral("set-stdin"))) {
        try {
            sets += SetsFromText(ReadStandardInput(command.Quiet()));
        } catch (const TSettingsFileFailure &failure) {
            throw TArgumentFailure{failure.Text()};
        }
    }
    const bool restore = command.Parser().isSet(QStringLiteral("from-registry"));
    // Any one source is enough. An empty --settings counts as none.
    if (path.isEmpty() && sets.isEmpty() && !restore)
        throw TArgumentFailure{QStringLiteral("Нечего записывать: укажите --settings, --set, --set-stdin или --from-registry")};
    // Each of the two supplies the whole base of what is written, so only one can be taken. Values
    // of --set go on top of either.
    if (restore && !path.isEmpty())
        throw TArgumentFailure{QStringLiteral("--settings и --from-registry вместе не указываются")};
    const bool verify = command.Parser().isSet(QStringLiteral("verify"));
    const bool repeat = command.Parser().isSet(QStringLiteral("repeat"));

    // The file is judged for every model before any device is touched.
    // Several models take each --set whose key their family has, and a key
    // no family has is refused.
    const auto judge = [&](const TDeviceModel &model, const QStringList &modelSets) {
        // This session has no device behind it; it only tells which keys the model's family has
        // and checks the settings against them.
        const std::unique_ptr<TFamilySession> keys = NewSession(model);
        // Shared, because ports with the same model use one set of settings.
        std::shared_ptr<TCliSettings> settings;
        try {
            if (restore)
                settings = std::make_shared<TCliSettings>(
                    command.Registry().Restore(command.Parser().value(QStringLiteral("from-registry")), model.Name,
                                               modelSets, *keys));
            else
                settings = std::make_shared<TCliSettings>(path, modelSets, *keys);
            settings->Check(*keys);
        } catch (const TSettingsFileFailure &failure) {
            // With several models the refusal says whose settings it is.
            throw TArgumentFailure{command.SeveralPorts() ? model.Name + QStringLiteral(": ") + failure.Text()
                                                          : failure.Text()};
        }
        // On a bench the start-up message is what marks a new device. A family that is read
        // without waiting for it would find the device just written and take it for the next one.
        if (repeat && !FamilyOfKind(model.Kind)->ReadWaitsForBanner)
            throw TArgumentFailure{QStringLiteral("--repeat: устройство %1 не сообщает о запуске, следующее "
                                                  "устройство на порту не отличить от записанного")
                                       .arg(model.Name)};
        return settings;
    };
    if (command.SeveralPorts()) {
        TCliPortsJob job = command.Job(true);
        job.Verify = verify;
        job.Repeat = repeat;
        // The values of --set are sorted by model, not by port, so ports with the same model share
        // one list.
        QHash<const TDeviceModel *, QStringList> modelSets;
        QStringList taken;
        for (const TCliPortsJob::TPort &port : std::as_const(job.Ports)) {
            // The model was dealt with at an earlier port; going on would add its values a second
            // time.
            if (modelSets.contains(port.Model))
                continue;
            const std::unique_ptr<TFamilySession> keys = NewSession(*port.Model);
            QStringList &mine = modelSets[port.Model];
            // The key is the text before the first "=", with blanks trimmed: "Apn=internet" is
            // looked up as "Apn". A family that has no section for a key does not know it. A value
            // without "=" is looked up whole.
            for (const QString &set : sets)
                if (!keys->SectionOfKey(set.left(set.indexOf(QLatin1Char('='))).trimmed()).isEmpty())
                    mine << set;
            // Without a file, a model none of the values is for has nothing
            // to write: better said now than as a file without settings.
            if (mine.isEmpty() && path.isEmpty() && !restore)
                throw TArgumentFailure{QStringLiteral("Для устройства %1 нет ни одной из указанных настроек (--set)")
                                           .arg(port.Model->Name)};
            taken += mine;
        }
        // Only after all models have chosen can a value be called unknown. If A knows Apn and B
        // does not, Apn is fine; a key neither of them knows stops the command before a device is
        // touched.
        for (const QString &set : sets)
            if (!taken.contains(set))
                throw TArgumentFailure{QStringLiteral("Неизвестная настройка: %1").arg(ShownSet(set))};
        // Keeps the verdict for each model, so with ten ports of one model the file is read and
        // checked once, and the ports share the result.
        QHash<const TDeviceModel *, std::shared_ptr<const TCliSettings>> judged;
        for (TCliPortsJob::TPort &port : job.Ports) {
            if (!judged.contains(port.Model))
                judged.insert(port.Model, judge(*port.Model, modelSets.value(port.Model)));
            port.Settings = judged.value(port.Model);
        }
        return RunPorts(job);
    }
    const std::shared_ptr<TCliSettings> settings = judge(command.Model(), sets);

    TCliRig rig(command.Quiet());
    command.Open(rig.Link);
    TCliSession session(rig.Link, rig.Display, command.Model());
    QObject::connect(&rig.Interrupt, &TCliInterrupt::Interrupted, &session, &TCliSession::Interrupt);
    // Tells the session before its first write whether further devices will follow on the port.
    session.SetBench(repeat);
    int programmed = 0;
    int failed = 0;
    // Holds the result of the last device counted. Passes that met no new device do not change it.
    TCliResult last = TCliResult::Ok;
    for (;;) {
        // One pass is the whole work on a device: waiting, reading, writing and, if asked,
        // verifying.
        const TCliOutcome outcome = session.Write(*settings, verify);
        // On a bench the wait for the next device goes on until Ctrl+C.
        const bool waitedInVain = outcome.Result == TCliResult::NoDevice
                                  || outcome.Result == TCliResult::Interrupted;
        // Nothing new was programmed in such a pass: no device with a serial number came, or the
        // one just handled was started again. It is neither counted, reported nor recorded, so
        // idle waiting leaves no trace in the totals.
        if (repeat && ((waitedInVain && outcome.Serial.isEmpty()) || outcome.SeenAgain)) {
            // Ctrl+C between two devices ends the bench normally. The totals are still printed,
            // and the status depends on the devices handled before.
            if (session.Interrupted())
                break;
            continue;
        }
        last = outcome.Result;
        command.Report().Add(command.Port(), command.Model().Name, outcome);
        command.Registry().RecordWrite(command.Port(), command.Model().Name, outcome, verify);
        // Each device gets its line at once, so the user of a bench sees the result before
        // connecting the next one.
        PrintOutput(command.DeviceText(outcome) + QStringLiteral(": ") + ResultText(outcome, verify)
                    + QLatin1Char('\n'));
        PrintPortHint(command, outcome);
        if (outcome.Result == TCliResult::Ok)
            ++programmed;
        else
            ++failed;
        // A refusal or a difference concerns one device, and the next may do well. Other failures,
        // such as a port that does not open, would meet the next device too, so they end the
        // bench.
        const bool benchGoesOn = outcome.Result == TCliResult::Ok || outcome.Result == TCliResult::Failed
                                 || outcome.Result == TCliResult::Differs;
        if (!repeat || session.Interrupted() || !benchGoesOn)
            break;
    }
    // Without --repeat the loop has made one counted pass, and its result alone decides the
    // status.
    if (!repeat)
        return command.Registry().ExitStatus(ExitStatus(last));
    PrintOutput(QStringLiteral("Итого: успешно %1, с ошибкой %2\n").arg(programmed).arg(failed));
    // These two ended the bench by themselves, so their own status says more than that some device
    // failed.
    if (last == TCliResult::BadSettings || last == TCliResult::PortFailed)
        return command.Registry().ExitStatus(ExitStatus(last));
    // One failure is enough for a failing status. Two devices written, one refused and then Ctrl+C
    // print 2 and 1 and end with the status of Failed; without a failure it is 0 before the
    // registry's say.
    return command.Registry().ExitStatus(failed > 0 ? ExitStatus(TCliResult::Failed) : 0);
}
} // namespace

// Prepares the process, picks the command and is the one place where wrong arguments are printed
// and turned into a status. The preparation comes before the choice of the command, as each
// command counts on it.
int RunOrtanDeskCli(int argc, char **argv)
{
    // A bench of some hundred ports needs more descriptors than a session
    // starts with.
    TPlatform::PrepareProcess();
    TPlatform::RaiseDescriptorLimit();
    TPlatform::PrepareConsole();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ortandesk-cli"));
    // Open() puts this version into the name the log is given, so it must be set before a command
    // runs.
    QCoreApplication::setApplicationVersion(QLatin1String(kOrtanDeskVersion));
    TTimeScale::SetFactorFromTestEnvironment();
    FillDeviceTable();

    const QStringList arguments = QCoreApplication::arguments();
    // Empty when the program is started without arguments. For "ortandesk-cli read --port COM3"
    // the name is "read", and the command receives "ortandesk-cli --port COM3", since the parser
    // skips the first entry as the program's name.
    const QString name = arguments.value(1);
    // Each command parses its own options, the program's name first.
    const QStringList rest = QStringList{arguments.value(0)} + arguments.mid(2);
    try {
        if (name == QLatin1String("ports"))
            return ListPorts(rest);
        if (name == QLatin1String("read"))
            return ReadDevice(rest);
        if (name == QLatin1String("write"))
            return WriteDevices(rest);
        // Commands whose refusals of their arguments are settings failures.
        const QHash<QString, int (*)(const QStringList &)> others{{QStringLiteral("identify"), IdentifyDevices},
                                                                 {QStringLiteral("history"), ShowRegistryHistory},
                                                                 {QStringLiteral("registry"), InitializeRegistry}};
        // An unknown name gives a null pointer, so the code goes on to the two options below and
        // finally to the refusal.
        if (const auto command = others.value(name)) {
            try {
                return command(rest);
            } catch (const TSettingsFileFailure &failure) {
                // Translated here so that these commands, too, end with the reason printed and the
                // status of wrong arguments; the outer handler catches no other type.
                throw TArgumentFailure{failure.Text()};
            }
        }
        if (name == QLatin1String("--version")) {
            PrintOutput(QStringLiteral("ortandesk-cli %1\n").arg(QLatin1String(kOrtanDeskVersion)));
            return 0;
        }
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            PrintOutput(QString::fromUtf8(kUsage) + QLatin1Char('\n') + QString::fromUtf8(kExitCodes) + QLatin1Char('\n'));
            return 0;
        }
        // Thrown, not printed here, so that it takes the same way out as the failures inside the
        // commands.
        throw TArgumentFailure{name.isEmpty() ? QStringLiteral("Не указана команда")
                                              : QStringLiteral("Неизвестная команда \"%1\"").arg(name)};
    } catch (const TArgumentFailure &failure) {
        PrintError(failure.Text + QLatin1Char('\n'));
        // The usage helps only when the command itself is in doubt; a wrong option of a known
        // command gets its reason alone. The words compared must match those thrown above, so
        // change them together.
        if (name.isEmpty() || failure.Text.startsWith(QStringLiteral("Неизвестная команда")))
            PrintError(QString::fromUtf8(kUsage));
        return ExitStatus(TCliResult::BadSettings);
    }
}
