// The GSM modem read's serial format search at real speed over the faithful
// line (the simulated modem behind an RFC 2217 endpoint that carries every
// character as a UART would, at its time on the wire).
//
// First the search to a modem at 9600 baud 8N1, the 55th format tried: its
// wall time, from the first line the program sets to the "AT+CGSN" after
// the search as the modem receives it, against its floor: the 50 ms pause
// before every try, the answer window of each of the 54 tries that stay
// unanswered, and the line's own time for what the rest sends (the
// answered query, the query that confirms it, the "AT+CGSN"). The processor
// time is that of the whole process over the read, simulator included.
//
// Then the sweep: modems at 115200 and 9600 baud 8N1 whose answers come
// late by 0 to 40 ms, five reads each, and the same with an adapter that
// holds what it receives for 16 ms: what each read found. The goal: never
// a wrong format, and the right one in every read up to 16 ms late at
// 115200 baud and up to 40 ms at 9600 without the adapter's hold.

#include "devices/gsm/async_t47.h"
#include "link/meter_catalogue.h"
#include "link/time_scale.h"
#include "sim_gsm_modem.h"
#include "sim_rfc2217.h"
#include "sim_uart.h"
#include "support/cpu_time.h"
#include "support/fake_frame_t47.h"
#include "support/test_catalogue.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace {
const int kTries = 55;
const int kPauseMs = 50;
const QString kSearchFailed = QStringLiteral("Не удалось определить настройки");
const QString kAfterSearch =
    QStringLiteral("Ошибка чтения настроек: подключенное устройство не соответсвует выбранному");

// The pauses, the unanswered tries' windows and the line's time of the
// rest: the answered query and its confirmation (8 characters out, the
// echo and 20 characters of answer back each) and "AT+CGSN\r".
double FloorMs(const sim::TSimLineSettings &line)
{
    double floor = 0;
    const QVector<TLineCodes> &order = FormatSearchOrder();
    for (int i = 0; i < kTries; ++i) {
        floor += kPauseMs;
        if (i < kTries - 1)
            floor += FormatQueryTimeoutMs(order.at(i).Speed);
    }
    const QByteArray answer = "AT+IPR?\r\r\n+IPR: " + QByteArray::number(line.Baud) + "\r\n\r\nOK\r\n";
    return floor + (2 * (8 + answer.size()) + 8) * sim::CharacterMs(line);
}

struct TRead
{
    QString Status;
    QString Found;       // the line the search ended on
    qint64 SearchMs = 0; // first line set to "AT+CGSN" at the modem
    double CpuSeconds = 0;
};

// One read of a T47 while the Enfora is chosen: it ends at the IMEI, right
// after the search.
TRead ReadOnce(const sim::TSimLineSettings &format, int delayMs, int latencyMs)
{
    auto modem = std::make_shared<sim::TSimGsmModem>(sim::TSimGsmModem::TVariant::T47);
    modem->SetFormat(format);
    sim::TSimDevice device(modem, sim::TFaithfulLine{});
    device.SetAnswerDelay(delayMs);
    device.SetAdapterLatency(latencyMs);
    TRecordingDisplay display;
    TSerialLink link(display);
    display.Link = &link;
    link.PortName = device.PortPath();
    TFakeFrameT47 frame;
    TReadConfT47Thread reader(link, frame, dkEnfora1318, TNetworkDefaults());

    QEventLoop loop;
    QObject::connect(&reader, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    const double cpuBefore = ProcessCpuSeconds();
    reader.start();
    loop.exec();
    TRead read;
    read.CpuSeconds = ProcessCpuSeconds() - cpuBefore;
    reader.wait();
    read.Status = display.LastStatus();
    const QList<sim::TLineChange> lines = device.LinesSet();
    if (!lines.isEmpty())
        read.Found = sim::LineText(lines.last().Line);
    for (const sim::TTranscriptEntry &entry : device.Transcript()) {
        if (entry.FromProgram && entry.Bytes.contains("AT+CGSN") && !lines.isEmpty()) {
            read.SearchMs = entry.Ms - lines.first().Ms;
            break;
        }
    }
    return read;
}

// What a read found: the modem's own format, another, or none.
QString Outcome(const TRead &read, const sim::TSimLineSettings &format)
{
    if (read.Status == kSearchFailed)
        return QStringLiteral("none");
    if (read.Status != kAfterSearch)
        return QStringLiteral("?");
    return read.Found == sim::LineText(format) ? QStringLiteral("right") : QStringLiteral("WRONG");
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Each line as it is measured: the whole takes some twenty minutes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TTimeScale::SetFactorForTesting(1.0);
    BuildTestCatalogue();

    const sim::TSimLineSettings slow{9600, 8, 'N', 1};
    const double floorMs = FloorMs(slow);
    const int runs = 3;
    double ratios = 0;
    double cpuShares = 0;
    std::printf("format search to the %dth format over the faithful line, floor %.1f ms\n", kTries, floorMs);
    for (int run = 1; run <= runs; ++run) {
        const TRead read = ReadOnce(slow, 0, 0);
        if (read.Status != kAfterSearch || read.Found != sim::LineText(slow) || read.SearchMs <= 0) {
            std::printf("run %d: the search did not find the modem (%s, %s)\n", run,
                        qPrintable(read.Status), qPrintable(read.Found));
            return 1;
        }
        const double ratio = read.SearchMs / floorMs;
        const double cpuShare = 100.0 * read.CpuSeconds / (read.SearchMs / 1000.0);
        ratios += ratio;
        cpuShares += cpuShare;
        std::printf("run %d: %lld ms, ratio %.4f, processor %.1f ms (%.2f %% of the search)\n", run,
                    static_cast<long long>(read.SearchMs), ratio, read.CpuSeconds * 1000, cpuShare);
    }
    std::printf("mean ratio %.4f (target <= 1.01), mean processor share %.2f %%\n\n", ratios / runs,
                cpuShares / runs);
    const bool aboveFloor = ratios / runs > 1.01;

    const int sweepRuns = 5;
    std::printf("answer delay sweep, %d reads each: right / wrong format / none found\n", sweepRuns);
    bool wrong = false;
    bool missed = false;
    for (const int latencyMs : {0, 16}) {
        for (const int baud : {115200, 9600}) {
            const sim::TSimLineSettings format{baud, 8, 'N', 1};
            const int window = FormatQueryTimeoutMs(SpeedToCode(baud));
            for (const int delayMs : {0, 8, 16, 24, 40}) {
                int right = 0, other = 0, none = 0;
                QStringList seen;
                for (int run = 0; run < sweepRuns; ++run) {
                    const TRead read = ReadOnce(format, delayMs, latencyMs);
                    const QString outcome = Outcome(read, format);
                    right += outcome == QLatin1String("right");
                    none += outcome == QLatin1String("none");
                    if (outcome != QLatin1String("right") && outcome != QLatin1String("none")) {
                        ++other;
                        seen << read.Status + QStringLiteral(" at ") + read.Found;
                    }
                }
                wrong = wrong || other > 0;
                const int promisedMs = baud == 115200 ? 16 : 40;
                missed = missed || (latencyMs == 0 && delayMs <= promisedMs && right < sweepRuns);
                std::printf("  %6d 8N1, window %2d ms, adapter %2d ms, answer %2d ms late: %d / %d / %d%s%s\n",
                            baud, window, latencyMs, delayMs, right, other, none,
                            seen.isEmpty() ? "" : "  ", qPrintable(seen.join(QStringLiteral("; "))));
            }
        }
    }
    std::printf("%s\n", wrong    ? "goal missed: a wrong format was found"
                        : missed ? "goal missed: a read within the promised delay found nothing"
                                 : "goal met: never a wrong format, the right one wherever promised");
    if (aboveFloor)
        std::printf("goal missed: the search to the %dth format is more than 1 %% above its floor\n", kTries);
    return wrong || missed || aboveFloor ? 1 : 0;
}
