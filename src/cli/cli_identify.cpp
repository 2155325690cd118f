/*
 * Finds out which device is attached to a port, or to each listed port at once. A
 * TPortIdentification runs one worker thread at a time and picks the next step when it finishes: a
 * switch query, then a wait for a start-up banner, then a read by the matching family. The ports
 * share one TRestartPrompt, which holds back the request to restart until each port is either
 * listening or finished. IdentifyDevices starts them all, runs an event loop until the last one
 * reports Finished, then prints the results in port order and merges them into one exit status.
 */
#include "cli/cli_identify.h"

#include "cli/cli_display.h"

#include "cli/cli_interrupt.h"
#include "devices/device_families.h"
#include "devices/common/ini_file.h"
#include "devices/gsm/async_assv_30_fw.h"
#include "devices/gsm/gsm_records.h"
#include "link/block_serial.h"
#include "link/network_port.h"
#include "platform/platform.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace {
const char kRestart[] = "Перезагрузите устройство!!!";
// A banner attempt lasts about this long on a silent line.
const double kAttemptMs = 210.0;

// Waits for a start-up banner of any model, as the readers' banner wait
// does, and leaves the device type it found on the link. Its attempts
// count from the prompt.
class TBannerProbe : public TLinkWorker
{
public:
    TBannerProbe(TSerialLink &link, int attempts, const TRestartPrompt &prompt)
        : TLinkWorker(link), FAttempts(attempts), FPrompt(prompt)
    {
    }

protected:
    void Execute() override
    {
        TBannerWait wait;
        wait.Attempts = FAttempts;
        // The wait asks this repeatedly instead of assuming the prompt is out, because another
        // port may still be busy with its switch query and hold the prompt back.
        wait.Asked = [this] { return FPrompt.Given(); };
        if (WaitForDevice(wait, false))
            EndAs(TWorkEnd::Succeeded);
    }
    QString FailureText() const override { return QString(); }

private:
    const int FAttempts;
    const TRestartPrompt &FPrompt;
};

QString ModelName(int kind)
{
    const TDeviceModel *model = DeviceModelOfKind(kind);
    return model ? model->Name : QString();
}

QString DeviceLine(const TIdentified &found)
{
    QString text = found.Port + QLatin1Char(' ') + found.Model;
    if (!found.Serial.isEmpty())
        text += QStringLiteral(" S/N ") + found.Serial;
    if (!found.Firmware.isEmpty())
        text += QStringLiteral(", ПО ") + found.Firmware;
    return text;
}

// The keys are present even when their values are empty. A port without a named device has an
// empty model here, and its reason is printed separately through PrintError.
QJsonObject JsonOf(const TIdentified &found)
{
    return {
        {QStringLiteral("port"), found.Port},         {QStringLiteral("model"), found.Model},
        {QStringLiteral("firmware"), found.Firmware}, {QStringLiteral("serial"), found.Serial},
        {QStringLiteral("banner"), found.Banner},
    };
}

// Several ports: success when a device was found on any; otherwise what
// the ports say, a silent port before a port that did not open.
TCliResult CombinedResult(const QList<TIdentified> &found)
{
    TCliResult result = TCliResult::PortFailed;
    bool anyNoDevice = found.isEmpty();
    for (const TIdentified &port : found) {
        if (port.Result == TCliResult::Ok)
            return TCliResult::Ok;
        // Remembered rather than returned, because a later port may still be Ok. The full
        // precedence is Ok, Interrupted, NoDevice, PortFailed.
        if (port.Result == TCliResult::Interrupted)
            result = TCliResult::Interrupted;
        anyNoDevice = anyNoDevice || port.Result == TCliResult::NoDevice;
    }
    if (result == TCliResult::Interrupted)
        return result;
    return anyNoDevice ? TCliResult::NoDevice : result;
}
} // namespace

// Each port must call this exactly once, as FLeft counts them down. With three ports, of which the
// first fails to open and the others listen, FLeft goes 2, 1, 0 and the third call shows the text.
// If no port listens, nothing is shown. The decrement stands first in the condition so that it
// happens on each call.
void TRestartPrompt::PortReady(bool listening, TCliDisplay &display)
{
    FAnyListening = FAnyListening || listening;
    if (--FLeft > 0 || !FAnyListening || FGiven)
        return;
    display.Message(FText);
    FGiven = true;
}

TPortIdentification::TPortIdentification(const QString &port, const TOptions &options,
                                         TRestartPrompt &prompt, QObject *parent)
    : QObject(parent), FOptions(options), FPrompt(prompt), FDisplay(options.ShowProgress),
      FLink(FDisplay)
{
    FDisplay.SetQuiet(options.Quiet);
    FDisplay.SetLink(&FLink);
    // The banner wait has the port open and listens: the only banner waits
    // of an identification that ask for a restart are its probe's.
    FDisplay.OnBannerWait([this] { ReadyForPrompt(true); });
    FLink.PortName = port;
    FResult.Port = port;
}

// The worker uses the link and other members, and Qt does not allow a running QThread to be
// destroyed, so the thread is told to abort and waited for before the members go.
TPortIdentification::~TPortIdentification()
{
    if (FWorker) {
        FWorker->RequestAbort();
        FWorker->wait();
    }
}

void TPortIdentification::Start()
{
    RunFamily(dkD16, &TPortIdentification::AfterSwitchQuery);
}

// The flag outlasts the current worker. If that one has already finished, the abort changes
// nothing, but the step that follows sees the flag and starts no further wait.
void TPortIdentification::Interrupt()
{
    FInterrupted = true;
    if (FWorker)
        FWorker->RequestAbort();
}

void TPortIdentification::Run(std::unique_ptr<TLinkWorker> worker, TStep next)
{
    FWorker = std::move(worker);
    FNext = next;
    // The prompt waits for every port's banner wait to have its port open.
    connect(FWorker.get(), &TLinkWorker::BannerWaitBegins, this, [this] { FDisplay.BannerWaitBegins(); });
    // The queued connection runs this in the object's own thread. finished is emitted shortly
    // before the thread has really ended, so wait() comes before the worker is deleted, and its
    // result is copied first. FWorker must be empty before FNext is called, because that step may
    // call Run again.
    connect(FWorker.get(), &QThread::finished, this, [this] {
        FWorker->wait();
        FLast = FWorker->Result();
        FWorker.reset();
        FDisplay.ClearLine();
        (this->*FNext)();
    }, Qt::QueuedConnection);
    if (FFamily) {
        // Once the read is in, the link watch is not needed.
        FFamily->SetReadListener([this] {
            if (FWorker)
                FWorker->RequestStop();
        });
    }
    FWorker->start();
    // An interrupt that came while no worker was set had nothing to abort, so it is passed on
    // here.
    if (FInterrupted)
        FWorker->RequestAbort();
}

// The session holds what its reader has read, and the next step takes HasRead and Identity from
// it, so it is kept until that step is done. The kind must be one that DeviceModelOfKind knows, as
// the pointer is used unchecked.
void TPortIdentification::RunFamily(int deviceKind, TStep next)
{
    FFamily = NewSession(*DeviceModelOfKind(deviceKind));
    Run(FFamily->CreateReader(FLink), next);
}

void TPortIdentification::AfterSwitchQuery()
{
    // The session's own data decides, not the way the worker ended. The switch is named by model
    // only; no serial number or firmware is copied.
    if (FFamily->HasRead()) {
        FResult.Model = ModelName(dkD16);
        FResult.Result = TCliResult::Ok;
        End();
        return;
    }
    // A switch whose answer is garbled, or any other device: the banner.
    if (FInterrupted || FLast.Kind == TWorkEnd::PortNotOpened) {
        EndWithStatus();
        return;
    }
    // With no family set, Run installs no read listener for the probe.
    FFamily.reset();
    Run(std::make_unique<TBannerProbe>(FLink, FOptions.BannerAttempts, FPrompt),
        &TPortIdentification::AfterBannerWait);
}

void TPortIdentification::AfterBannerWait()
{
    const TDeviceModel *model = DeviceModelOfBanner(FLink.FDeviceType);
    FResult.Banner = FLink.HeardBanner();
    // An unrecognized or absent banner ends the search unless the modem format search was asked
    // for. An interrupt ends it even when a model was recognized.
    if (FInterrupted || (!model && !FOptions.FormatSearch)) {
        EndWithStatus();
        return;
    }
    if (!model || model->Kind == dkEnfora1318) {
        // The T47 is allowed whatever its IMEI, which then names the model.
        RunFamily(dkT47, &TPortIdentification::AfterModemRead);
        return;
    }
    // The device counts as named from here on, so a failure of the read that follows cannot turn
    // the result back into an error.
    FResult.Model = model->Name;
    FResult.Result = TCliResult::Ok;
    // The model's reader takes the banner heard and reads the device.
    FLink.KeepHeardBanner();
    RunFamily(model->Kind, &TPortIdentification::AfterModelRead);
}

// Result was set to Ok before this read and is left alone. On failure only Status is filled, and
// an Ok result with a status is how IdentifyDevices knows that the details are missing.
void TPortIdentification::AfterModelRead()
{
    if (FFamily->HasRead()) {
        FResult.Serial = FFamily->Identity().Serial;
        FResult.Firmware = FFamily->Identity().Firmware;
    } else {
        FResult.Status = FLast.Status;
    }
    End();
}

void TPortIdentification::AfterModemRead()
{
    if (FFamily->HasRead()) {
        FResult.Serial = FFamily->Identity().Serial;
        FResult.Model = ModelName(IsT47Imei(FResult.Serial) ? dkT47 : dkEnfora1318);
        FResult.Result = TCliResult::Ok;
        End();
        return;
    }
    // An interrupted read does not take this way out, so it is reported as interrupted even though
    // a banner was heard.
    if (!FResult.Banner.isEmpty() && !FInterrupted) {
        // The banner said modem; only the IMEI would have said which.
        FResult.Model = ModelName(dkEnfora1318);
        FResult.Result = TCliResult::Ok;
        FResult.Status = FLast.Status;
        End();
        return;
    }
    EndWithStatus();
}

// Turns the last worker's end into a result. The interrupt is tested first, so a port that also
// failed to open is still reported as interrupted. What remains after the open failure counts as
// no device.
void TPortIdentification::EndWithStatus()
{
    FResult.Status = FLast.Status;
    if (FInterrupted || FLast.Kind == TWorkEnd::Stopped)
        FResult.Result = TCliResult::Interrupted;
    else if (FLast.Kind == TWorkEnd::PortNotOpened)
        FResult.Result = TCliResult::PortFailed;
    else
        FResult.Result = TCliResult::NoDevice;
    if (FResult.Result == TCliResult::PortFailed)
        FResult.PortFailure = FLink.PortOpenFailure();
    End();
}

// Lets only the first call through to the shared count. A port that has listened reports true, and
// the later false from End is dropped; without this it would be counted twice.
void TPortIdentification::ReadyForPrompt(bool listening)
{
    if (!std::exchange(FReadyForPrompt, true))
        FPrompt.PortReady(listening, FDisplay);
}

// Each path finishes here, once FResult is complete, since Finished may let the event loop quit. A
// port that failed early must still be counted, or the other ports would wait for a prompt that
// does not come.
void TPortIdentification::End()
{
    // A port that ends before its banner wait listened needs no prompt.
    ReadyForPrompt(false);
    FFamily.reset();
    FDisplay.ClearLine();
    emit Finished();
}

int IdentifyDevices(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Называет устройство на порту: коммутатор Д14/Д16 по его запросу, любую другую модель по "
            "стартовому сообщению (перезагрузите устройство, когда будет предложено), затем короткое "
            "чтение серийного номера и прошивки; с --gsm GSM-модем поиском формата порта, если "
            "стартового сообщения не было. Выводит порт, модель так, как её принимает --device, "
            "серийный номер и прошивку.\n\n"
            "Код завершения: 0 устройство названо (с --port all: хотя бы на одном порту); 2 неверные "
            "аргументы; 3 порт не открыт; 4 никто не ответил; 130 прервано по Ctrl+C."));
    AddCliHelpOption(parser);
    parser.addOptions({
        {QStringLiteral("port"),
         QStringLiteral("Последовательный порт (как его перечисляет `ortandesk-cli ports`), порт сервера "
                        "последовательных устройств (rfc2217://HOST:PORT, tcp://HOST:PORT) или all: "
                        "все перечисленные порты сразу."),
         QStringLiteral("P")},
        {QStringLiteral("timeout"),
         QStringLiteral("Сколько ждать стартового сообщения, в секундах (по умолчанию 63: самое долгое "
                        "ожидание среди чтений, у второй прошивки АССВ030)."),
         QStringLiteral("S")},
        {QStringLiteral("gsm"),
         QStringLiteral("Если стартового сообщения нет, искать формат порта GSM-модемов (Enfora 1318, T47).")},
        {QStringLiteral("format"), QStringLiteral("text (по умолчанию) или json."), QStringLiteral("FORMAT"),
         QStringLiteral("text")},
        {{QStringLiteral("q"), QStringLiteral("quiet")}, QStringLiteral("Без хода выполнения и без приглашений.")},
    });
    if (!parser.parse(arguments))
        throw TSettingsFileFailure(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        ShowCliHelp(parser);
    if (!parser.positionalArguments().isEmpty())
        throw TSettingsFileFailure(
            QStringLiteral("Лишние аргументы: %1").arg(parser.positionalArguments().join(QLatin1Char(' '))));
    const QString port = parser.value(QStringLiteral("port"));
    if (port.isEmpty())
        throw TSettingsFileFailure(QStringLiteral("Не указан порт (--port)"));
    QString why;
    // The address is parsed only to refuse a malformed one early; the port is still passed on as
    // text. Other names are not checked until they are opened.
    if (TNetworkAddress::IsNetworkName(port) && !TNetworkAddress::Parse(port, &why))
        throw TSettingsFileFailure(QStringLiteral("Неверный адрес сетевого порта %1: %2").arg(port, why));
    const QString format = parser.value(QStringLiteral("format"));
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        throw TSettingsFileFailure(QStringLiteral("Неизвестный формат \"%1\" (text или json)").arg(format));

    TPortIdentification::TOptions options;
    options.BannerAttempts = TReadConfAssv30FwThread::BannerAttempts;
    if (parser.isSet(QStringLiteral("timeout"))) {
        bool ok = false;
        const double seconds = parser.value(QStringLiteral("timeout")).toDouble(&ok);
        if (!ok || !(seconds > 0) || seconds > 3600)
            throw TSettingsFileFailure(QStringLiteral("Неверное время ожидания \"%1\" (секунды, больше 0)")
                                           .arg(parser.value(QStringLiteral("timeout"))));
        // Seconds become a rounded number of attempts: 63 gives 63000 / 210 = 300, and 1 gives
        // 4.76, rounded to 5. A value such as 0.05 would round to 0, so at least one attempt is
        // kept.
        options.BannerAttempts = std::max(1, int(seconds * 1000 / kAttemptMs + 0.5));
    }
    options.FormatSearch = parser.isSet(QStringLiteral("gsm"));
    options.Quiet = parser.isSet(QStringLiteral("quiet"));

    QStringList ports;
    const bool all = port.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
    if (all) {
        for (const TBlockSerial::TPortEntry &entry : TBlockSerial::ListPortEntries())
            ports << entry.Name;
    } else {
        ports << port;
    }
    // One progress line fits one port only.
    options.ShowProgress = !all && TPlatform::IsTerminal(TPlatform::TStream::Error) && !options.Quiet;

    // Outlives the identifications, whose workers ask it.
    TRestartPrompt prompt(int(ports.size()), QString::fromUtf8(kRestart));
    // Pointers keep each object at a fixed address while the vector grows, which the signal
    // connections rely on. Being declared after prompt, the vector is destroyed before it.
    std::vector<std::unique_ptr<TPortIdentification>> running;
    TCliInterrupt interrupt;
    QEventLoop loop;
    int left = int(ports.size());
    for (const QString &name : ports) {
        running.push_back(std::make_unique<TPortIdentification>(name, options, prompt));
        TPortIdentification *identification = running.back().get();
        QObject::connect(&interrupt, &TCliInterrupt::Interrupted, identification,
                         &TPortIdentification::Interrupt);
        QObject::connect(identification, &TPortIdentification::Finished, &loop, [&left, &loop] {
            if (--left == 0)
                loop.quit();
        });
    }
    // Starting is a separate pass, so each port is built and connected before the first one can
    // finish.
    for (const auto &identification : running)
        identification->Start();
    // With no ports nothing would ever call quit(), and the loop would not return.
    if (left > 0)
        loop.exec();

    QList<TIdentified> found;
    QJsonArray json;
    for (const auto &identification : running) {
        const TIdentified &result = identification->Result();
        found << result;
        json.append(JsonOf(result));
        if (result.Result == TCliResult::Ok) {
            if (format == QLatin1String("text"))
                PrintOutput(DeviceLine(result) + QLatin1Char('\n'));
            // The device was named but the read after it failed; this is only a remark and leaves
            // the exit status at success.
            if (!result.Status.isEmpty())
                PrintError(result.Port + QStringLiteral(": ") + result.Model
                           + QStringLiteral(": серийный номер и ПО не прочитаны: ") + result.Status
                           + QLatin1Char('\n'));
        } else {
            PrintError(result.Port + QStringLiteral(": ") + result.Status + QLatin1Char('\n'));
            TCliOutcome outcome;
            outcome.Result = result.Result;
            outcome.PortFailure = result.PortFailure;
            const QString hint = PortHint(outcome, result.Port);
            if (!hint.isEmpty())
                PrintError(hint + QLatin1Char('\n'));
        }
    }
    if (format == QLatin1String("json")) {
        // The shape follows the request, not the count: all gives an array even for one port,
        // while a named port gives a single object, which is there because ports then has one
        // entry.
        const QJsonDocument document = all ? QJsonDocument(json) : QJsonDocument(json.at(0).toObject());
        PrintOutput(QString::fromUtf8(document.toJson(QJsonDocument::Indented)));
    }
    if (all && ports.isEmpty())
        PrintError(QStringLiteral("Нет портов\n"));
    return ExitStatus(all ? CombinedResult(found) : found.value(0).Result);
}
