/*
 * Repeats the signal test for a T47 modem on a serial line that is already known, so no format
 * search is needed. The IMEI is read and accepted first; then each round asks for operator, signal
 * and IP address and shows them together, until a stop or a failed query ends the loop.
 */
#include "devices/gsm/async_t47.h"

#include "link/time_scale.h"

TTestSignalT47Thread::TTestSignalT47Thread(TSerialLink &link, TReportsT47 &reports,
                                           const TLineCodes &line, QObject *parent)
    : TGsmWorker(link, reports, parent), FLine(line)
{
}

QString TTestSignalT47Thread::FailureText() const
{
    return QStringLiteral("При чтении сигнала произошла ошибка, команда: ");
}

void TTestSignalT47Thread::Execute()
{
    TTestSignalData signal = EmptyTestSignalData;
    ReportProgress(0, 0);
    if (!OpenWithStatus())
        return;
    ConfigureLine(FLine);

    // The object is const, so the pauses of 500 and 200 ms below apply to their own exchange only.
    const TExchangeOptions query = TExchangeOptions().NoStep().NoRaise();
    QString answer;
    if (!Exchange(QStringLiteral("AT+CGSN"), answer, query.Pause(500))) {
        ReportStatus(QStringLiteral("не удалось прочитать серийный номер"));
        return;
    }
    if (!AcceptIdentity(TIdentityKind::Imei, answer))
        return;
    ShowSerial(answer);
    ReportStatus(QStringLiteral("Проверка сигнала..."));

    const TStopCutsWaits stopCuts(*this);
    while (!StopRequested()) {
        if (!MeasureSignal(signal))
            return;
        if (!Exchange(QStringLiteral("AT$NETIP?"), answer, query.Pause(200))) {
            // A stop that cut the query is no failure of the modem, so it leaves without an error
            // status.
            if (ExchangeCut())
                return;
            ReportStatus(QStringLiteral("не удалось прочитать Ip адрес"));
            RequestStop();
            return;
        }
        signal.IpAddress = IpAddressFromAnswer(answer);
        ShowSignal(signal);
    }
    // The modem finishes what it was doing before the port closes.
    Pause(500);
}
