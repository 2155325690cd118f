// Runs simulated devices on pseudo-terminals, so that the program can be
// tried without hardware: each device's port path is printed, and the
// program lists it in its port menu when the path is named in
// ORTANDESK_EXTRA_PORTS. The ports file holds that variable's value, each
// path followed by "=" and what the port menu should say of it (the model
// simulated). With --rfc2217 the devices sit behind faithful lines instead:
// network ports "rfc2217://127.0.0.1:PORT" on which the line the program
// sets counts as on a real one.

#include "sim_device.h"
#include "sim_rfc2217.h"
#include "sim_identity.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {
// One running device. Its index in the vector, in the order the models were named, is the link
// between all the numbers shown: entry 0 is listed, recorded and restarted as device 1.
struct TRunning
{
    // The name as given on the command line; the description is looked up from it again when
    // needed.
    QString Model;
    // Sole owner of the device, so leaving main by any return also destroys the devices already
    // started.
    std::unique_ptr<sim::TSimDevice> Device;
};

// Searches the model table from the start and returns a null string for a name it does not hold.
// After start-up it is only asked about names that CreateModel has accepted.
QString ModelDescription(const QString &model)
{
    for (const auto &[name, description] : sim::ModelNames())
        if (name == model)
            return description;
    return QString();
}

// What the program's port menu shows after the path. It must not contain
// the list separator of ORTANDESK_EXTRA_PORTS.
QString PortDescription(const QString &model)
{
    // Both texts go into one arg call, so a percent sign with a digit inside the name could not be
    // taken for the second placeholder.
    QString text = QStringLiteral("симулятор %1 (%2)").arg(model, ModelDescription(model));
    text.replace(QDir::listSeparator(), QLatin1Char(' '));
    return text;
}

// One entry of a device's record: its number, the milliseconds since it
// started, "<-" received or "->" sent, the bytes (control characters and
// bytes above 0x7E as \xNN) and, on a faithful line, both lines.
QString RecordLine(int number, const sim::TTranscriptEntry &entry)
{
    QString bytes;
    // The bytes are escaped one at a time, so text in a multi-byte encoding appears as its
    // separate bytes. The backslash is escaped too, as \x5c; otherwise four literal characters
    // such as \x1b in the data would look the same as one escape byte.
    for (const char c : entry.Bytes) {
        // Plain char may be signed: without this conversion the byte 0xD0 would be negative, and
        // would not come out as \xd0.
        const auto value = quint8(c);
        if (c == '\r')
            bytes += QStringLiteral("\\r");
        else if (c == '\n')
            bytes += QStringLiteral("\\n");
        else if (value < 0x20 || value > 0x7E || c == '\\')
            bytes += QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
        else
            bytes += QLatin1Char(c);
    }
    // The bytes are filled in by the last arg call, together with the direction, so a "%1" that a
    // device or the program sent stays as it is. The time is right-aligned to 8 characters to keep
    // the columns straight.
    QString line = QStringLiteral("%1 %2 %3 %4")
                       .arg(number)
                       .arg(entry.Ms, 8)
                       .arg(entry.FromProgram ? QStringLiteral("<-") : QStringLiteral("->"), bytes);
    // Line settings are added only when the program's baud rate is known to the entry. A device
    // without a line of its own is shown as "follows".
    if (entry.ProgramLine.Baud > 0)
        line += QStringLiteral("  [program %1, device %2]")
                    .arg(sim::LineText(entry.ProgramLine),
                         entry.DeviceLine ? sim::LineText(*entry.DeviceLine) : QStringLiteral("follows"));
    return line;
}

QString ModelList()
{
    QStringList lines;
    // The negative width pads the name on the right to 10 characters; a longer name is not cut, it
    // only shifts its description.
    for (const auto &[name, description] : sim::ModelNames())
        lines << QStringLiteral("  %1  %2").arg(name, -10).arg(description);
    return lines.join(QLatin1Char('\n'));
}
} // namespace

int main(int argc, char **argv)
{
    // Must exist before the parser processes the arguments and before the notifier and timer
    // below, which need its event loop.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ortandesk-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated OrtanDesk devices on pseudo-terminals.\n\nModels:\n") + ModelList()
        + QStringLiteral("\n\nWhile running, press Enter to restart every device (it sends its "
                         "start-up banner), or type a device's number and Enter to restart that one."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("model"), QStringLiteral("Models to run."),
                                 QStringLiteral("model..."));
    QCommandLineOption restartEvery(
        QStringLiteral("restart-every"),
        QStringLiteral("Restart a device every <seconds> while the program sends it nothing."),
        QStringLiteral("seconds"));
    QCommandLineOption portsFile(
        QStringLiteral("ports-file"),
        QStringLiteral("Write the ports, joined like PATH, to <file>, for ORTANDESK_EXTRA_PORTS: "
                       "each is its path, \"=\" and the model it simulates."),
        QStringLiteral("file"));
    QCommandLineOption rfc2217(
        QStringLiteral("rfc2217"),
        QStringLiteral("Put each device behind a faithful line, an RFC 2217 endpoint on "
                       "127.0.0.1 at <port> (the next device at the next port): it learns the "
                       "line the program sets and garbles what a mismatched line would."),
        QStringLiteral("port"));
    QCommandLineOption answerDelay(QStringLiteral("answer-delay"),
                                   QStringLiteral("Let each device wait <ms> before it answers."),
                                   QStringLiteral("ms"));
    QCommandLineOption latency(
        QStringLiteral("latency"),
        QStringLiteral("On a faithful line, hold what a device sends <ms> before the program gets "
                       "it, as a USB adapter's latency timer does."),
        QStringLiteral("ms"));
    QCommandLineOption record(
        QStringLiteral("record"),
        QStringLiteral("Print what each device receives and sends as it does, on a faithful line "
                       "as its own UART made it out, with the line the program set."));
    QCommandLineOption serialFrom(
        QStringLiteral("serial-from"),
        QStringLiteral("Number the devices from <number> (0 to 999999, default 1): each device's serial "
                       "number or IMEI is made from its number in its model's own form, so that "
                       "simulators run side by side give different ones."),
        QStringLiteral("number"));
    QCommandLineOption hostileIdentity(
        QStringLiteral("hostile-identity"),
        QStringLiteral("Every device names itself as a hostile one would: a serial number or IMEI that "
                       "would end the command it is written back into, a firmware version with terminal "
                       "escape sequences."));
    parser.addOption(restartEvery);
    parser.addOption(portsFile);
    parser.addOption(serialFrom);
    parser.addOption(rfc2217);
    parser.addOption(answerDelay);
    parser.addOption(latency);
    parser.addOption(record);
    parser.addOption(hostileIdentity);
    // Ends the process itself for --help, an unknown option or an option lacking its value, so the
    // code below sees only well-formed options.
    parser.process(app);

    // Set before the loop below creates the first model, since the numbering starts from this
    // value.
    if (parser.isSet(serialFrom)) {
        bool ok = false;
        const int first = parser.value(serialFrom).toInt(&ok);
        if (!ok || first < 0 || first > 999999) {
            fprintf(stderr, "--serial-from takes a number from 0 to 999999.\n");
            return 2;
        }
        sim::SetNextDeviceNumber(first);
    }

    if (parser.positionalArguments().isEmpty()) {
        fprintf(stderr, "No model named.\n\nModels:\n%s\n", qPrintable(ModelList()));
        return 2;
    }

    bool numbers = true;
    const int firstPort = parser.isSet(rfc2217) ? parser.value(rfc2217).toInt(&numbers) : 0;
    const int delayMs = parser.isSet(answerDelay) ? parser.value(answerDelay).toInt(&numbers) : 0;
    bool latencyNumber = true;
    const int latencyMs = parser.isSet(latency) ? parser.value(latency).toInt(&latencyNumber) : 0;
    // Exit code 2 stands for a bad command line, here and for an unknown model; 1 is kept for a
    // device that could not be started.
    if (!numbers || !latencyNumber || firstPort < 0 || firstPort > 65535 || delayMs < 0 || latencyMs < 0) {
        fprintf(stderr, "--rfc2217, --answer-delay and --latency take a number.\n");
        return 2;
    }

    QTextStream out(stdout);
    // Declared before the notifier and the timer, so it is destroyed after them: their handlers
    // refer to it.
    std::vector<TRunning> devices;
    QStringList ports;
    for (const QString &name : parser.positionalArguments()) {
        std::shared_ptr<sim::TSimModel> model = sim::CreateModel(name);
        if (!model) {
            fprintf(stderr, "Unknown model \"%s\".\n\nModels:\n%s\n", qPrintable(name),
                    qPrintable(ModelList()));
            return 2;
        }
        // Applied to the model before a device is built around it, so the device never runs with
        // the ordinary identity.
        if (parser.isSet(hostileIdentity))
            model->PresentHostileIdentity();
        std::unique_ptr<sim::TSimDevice> device;
        try {
            if (parser.isSet(rfc2217)) {
                // The vector's size is the number of devices started so far: with --rfc2217 5000
                // the third device gets 5000 + 2 = 5002. A port of 0 is passed on unchanged for
                // every device, as adding the index would turn it into ports 1, 2 and so on.
                const int port = firstPort == 0 ? 0 : firstPort + int(devices.size());
                device = std::make_unique<sim::TSimDevice>(model, sim::TFaithfulLine{quint16(port)});
            } else {
                device = std::make_unique<sim::TSimDevice>(model);
            }
        } catch (const std::exception &failure) {
            fprintf(stderr, "Cannot start \"%s\": %s.\n", qPrintable(name), failure.what());
            return 1;
        }
        device->SetAnswerDelay(delayMs);
        device->SetAdapterLatency(latencyMs);
        if (parser.isSet(record)) {
            // The device is not in the vector yet, hence the + 1; the result matches its number in
            // the list printed below. The listener captures it by value because it outlives this
            // pass of the loop.
            const int number = int(devices.size()) + 1;
            // On the simulator's thread: one whole line per call.
            device->SetRecordListener([number](const sim::TTranscriptEntry &entry) {
                const QString line = RecordLine(number, entry);
                fprintf(stdout, "%s\n", line.toUtf8().constData());
                fflush(stdout);
            });
        }
        devices.push_back({name, std::move(device)});
        // Read through the vector, because the local pointer is empty after the move above.
        ports << devices.back().Device->PortPath() + QLatin1Char('=') + PortDescription(name);
    }

    // Qt::endl also flushes, so the table is out before the event loop starts even when stdout is
    // a pipe that a script reads.
    out << "Simulated devices (number, model, port, serial number, what it is):" << Qt::endl;
    for (size_t i = 0; i < devices.size(); ++i) {
        const QByteArray serial = devices[i].Device->Model<sim::TSimModel>().SerialNumber();
        out << "  " << i + 1 << '\t' << devices[i].Model << '\t' << devices[i].Device->PortPath() << '\t'
            << (serial.isEmpty() ? QByteArray("-") : serial) << '\t' << ModelDescription(devices[i].Model)
            << Qt::endl;
    }
    // Written only after the loop, when every device has started and its port path is known; a
    // failed start returns earlier and leaves an existing file untouched.
    if (parser.isSet(portsFile)) {
        QFile file(parser.value(portsFile));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(ports.join(QDir::listSeparator()).toLocal8Bit() + '\n');
    }

    // Takes the zero-based index and prints the one-based number. Capturing by reference is sound
    // because main's locals live until exec returns and the vector no longer changes.
    const auto restart = [&](size_t index) {
        devices[index].Device->Restart();
        out << "restarted " << index + 1 << ' ' << devices[index].Model << Qt::endl;
    };

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64] = {};
        const ssize_t got = read(STDIN_FILENO, line, sizeof line - 1);
        // Reads at most 63 bytes into the zeroed buffer, so the text always ends in a null. At end
        // of input the descriptor stays readable, and the notifier would fire without pause if it
        // were left enabled.
        if (got <= 0) {
            input.setEnabled(false); // no terminal: run until stopped
            return;
        }
        // "2" and Enter restarts index 1. An empty line, other text or a number outside the list,
        // such as 0, restarts every device.
        bool isNumber = false;
        const int number = QString::fromLocal8Bit(line).trimmed().toInt(&isNumber);
        if (isNumber && number >= 1 && number <= int(devices.size())) {
            restart(size_t(number - 1));
        } else {
            for (size_t i = 0; i < devices.size(); ++i)
                restart(i);
        }
    });

    QTimer autoRestart;
    const int periodMs = parser.value(restartEvery).toInt() * 1000;
    // Without the option the value converts to 0 and the timer is never started.
    if (periodMs > 0) {
        QObject::connect(&autoRestart, &QTimer::timeout, &app, [&] {
            // Quiet time is checked only at the ticks, so a restart may come later than one
            // period. With 10 seconds, a device last addressed at second 7 has 3 seconds of quiet
            // at the tick at 10 and is skipped, then 13 at the tick at 20 and is restarted. Unlike
            // a restart from the keyboard, this one prints nothing.
            for (size_t i = 0; i < devices.size(); ++i)
                if (devices[i].Device->QuietMs() >= periodMs)
                    devices[i].Device->Restart();
        });
        autoRestart.start(periodMs);
    }
    return app.exec();
}
