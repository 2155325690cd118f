/*
 * Finds a modem's serial format by trial, reads its identity and network settings, and holds the
 * parsers, tables and record helpers the GSM workers share. TReadConfT47Thread::Execute depends on
 * its order: SearchFormat leaves the port on the line that answered, the IMEI is checked on that
 * line, and only then is the network read and compared with the defaults. Line parameters travel
 * as codes in TLineCodes and become real values through the CodeTo functions. TGsmWorker adds the
 * signal queries and hands results to FReports through RunOnMainThread.
 */
#include "devices/gsm/async_t47.h"

#include "link/answer_fields.h"
#include "link/meter_catalogue.h"
#include "link/setting_rules.h"

const TReadSettingsT47 EmptyReadSettingsT47{};
const TTestSignalData EmptyTestSignalData{};

namespace {
// What the modem reports for a level or error class it has not measured.
const int kNoMeasurement = 99;
const QString kQuote = QStringLiteral("\"");

// A value of a signal answer, blanks trimmed: an empty field counts as no
// measurement; nothing for a text that is no decimal number.
std::optional<int> ReportedValue(const QString &field)
{
    // The two special cases differ: an empty field gives 99 and the test goes on, while a text
    // that is no number gives nothing and makes the whole answer invalid.
    const QString text = field.trimmed();
    if (text.isEmpty())
        return kNoMeasurement;
    const TDecimal value = TDecimal::Parse(text);
    if (!value.Within(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(value.Value());
}

int ShownValue(int reported)
{
    // The raw 99 is also kept in ReportedLevel, because the 0 shown cannot tell an unmeasured
    // level from a measured 0.
    return reported == kNoMeasurement ? 0 : reported;
}
} // namespace

bool IsFormatAnswer(const QString &answer)
{
    // "+IPR: 115200" counts as an answer. A bare "OK" does not, since it carries no speed.
    const QString shown = answer.trimmed();
    return !shown.isEmpty() && shown != QLatin1String("OK");
}

bool IsAutoSpeedAnswer(const QString &answer)
{
    // The whole text must match after trimming, so "+IPR: 115200" is not taken for automatic
    // speed.
    return answer.trimmed() == QLatin1String("+IPR: 0");
}

// The delimited fields keep what the modem sent, blanks and all: shown, so
// in their visible form.
QString OperatorFromAnswer(const QString &answer)
{
    // In +COPS: 0,0,"Name" the text between the first two quotes is field 2, counted from one.
    return VisibleText(DelimitedField(answer, kQuote, 2));
}

bool ReadSignalQuality(const QString &answer, TTestSignalData &signal)
{
    const QString separators = QStringLiteral(",:");
    // "+CSQ: 18,2" is cut into "+CSQ", " 18" and "2", which gives level 18 and errors 2. "+CSQ:
    // 99,99" gives ReportedLevel 99 with Level and Errors both 0.
    const std::optional<int> level = ReportedValue(DelimitedField(answer, separators, 2));
    const std::optional<int> errors = ReportedValue(DelimitedField(answer, separators, 3));
    // Both values are checked before the record is touched, so a bad answer leaves the level and
    // errors of the last reading as they were.
    if (!level || !errors)
        return false;
    signal.ReportedLevel = *level;
    signal.Level = ShownValue(*level);
    signal.Errors = ShownValue(*errors);
    return true;
}

QString IpAddressFromAnswer(const QString &answer)
{
    return VisibleText(DelimitedField(answer, kQuote, 2));
}

QString ApnFromAnswer(const QString &answer)
{
    // For +CGDCONT: 1,"IP","internet" the part after the colon is 1,IP,internet once the quotes
    // are gone. Fields count from zero here, unlike in DelimitedField, so field 2 is internet. An
    // answer without a colon gives an empty name.
    const QStringList context = AnswerFields(answer, QLatin1Char(':'));
    if (context.size() < 2)
        return QString();
    QString definition = context.at(1);
    definition.remove(QLatin1Char('"'));
    return AnswerField(definition, QLatin1Char(','), 2);
}

QString ServerFromAnswer(const QString &answer)
{
    return AnswerField(answer, QLatin1Char(','), 3).remove(QLatin1Char('"'));
}

bool TReadSettingsT47::operator==(const TReadSettingsT47 &o) const
{
    // A setting added to the record must be added here too, or records that differ only in it
    // compare as equal.
    return SpeedCode == o.SpeedCode && DataBitsCode == o.DataBitsCode
        && ParityCode == o.ParityCode && StopBitsCode == o.StopBitsCode && Apn == o.Apn
        && Server1 == o.Server1 && Server2 == o.Server2 && TcpPort == o.TcpPort
        && Login == o.Login && Password == o.Password && PppAuth == o.PppAuth;
}

bool TTestSignalData::operator==(const TTestSignalData &o) const
{
    return Operator == o.Operator && Level == o.Level && Errors == o.Errors
        && IpAddress == o.IpAddress && ReportedLevel == o.ReportedLevel;
}

// The rows must stay in the order of their numbers, because FindFormat takes the row at number -
// 1. Data bits code 1 stands for 8 bits and 0 for 7; stop bits code 1 stands for 2 stop bits and 0
// for 1.
const TModemFormats &ModemFormats()
{
    // Data bits code, stop bits code, parity: 8N2, 8P1, 8N1, 7N2, 7P1, 7N1.
    static const TModemFormats formats = {{
        {QStringLiteral("1"), 1, 1, false},
        {QStringLiteral("2"), 1, 0, true},
        {QStringLiteral("3"), 1, 0, false},
        {QStringLiteral("4"), 0, 1, false},
        {QStringLiteral("5"), 0, 0, true},
        {QStringLiteral("6"), 0, 0, false},
    }};
    return formats;
}

const TSetModem &FindFormat(const TModemFormats &formats, int number)
{
    // Number 3 gives the row at index 2, which is 8N1. A number outside the table, such as 0 or 7,
    // falls back to the first row, 8N2.
    return number >= 1 && number <= int(formats.size()) ? formats[size_t(number - 1)]
                                                        : formats[0];
}

std::optional<TSetModem> FittingFormat(const TModemFormats &formats, int bitsCode, int stopCode,
                                       int parityCode)
{
    // Without this check a parity code of -1 would count as "has parity" in the comparison below,
    // which only asks whether the code is 0.
    if (parityCode < 0 || parityCode > 2)
        return std::nullopt;
    // The table knows only whether there is parity, so parity codes 1 and 2 find the same row: 8
    // data bits and 1 stop bit give number 2 for both. 8 data bits, 2 stop bits and parity have no
    // row and give nothing.
    for (const TSetModem &format : formats) {
        if (format.DataBitsCode == bitsCode && format.StopBitsCode == stopCode
            && format.HasParity == (parityCode != 0))
            return format;
    }
    return std::nullopt;
}

bool TLineCodes::IsComplete() const
{
    // The CodeTo functions give 0 for a code that has no value, so a single choice left at -1
    // makes the whole line incomplete.
    return CodeToSpeed(Speed) != 0 && CodeToBits(Bits) != 0 && CodeToParity(Parity) != 0
        && CodeToStop(Stop) != 0;
}

bool TLineCodes::operator==(const TLineCodes &o) const
{
    return Speed == o.Speed && Bits == o.Bits && Parity == o.Parity && Stop == o.Stop;
}

TLineCodes TLineCodes::Of(const TReadSettingsT47 &settings)
{
    // The order is speed, bits, parity, stop. All four are plain codes, so two of them swapped
    // would go unnoticed by the compiler.
    return {settings.SpeedCode, settings.DataBitsCode, settings.ParityCode, settings.StopBitsCode};
}

void TLineCodes::StoreIn(TReadSettingsT47 &settings) const
{
    settings.SpeedCode = Speed;
    settings.DataBitsCode = Bits;
    settings.ParityCode = Parity;
    settings.StopBitsCode = Stop;
}

const QVector<TLineCodes> &FormatSearchOrder()
{
    // Built once, at the first call. The loop relies on speed codes that are consecutive and rise
    // with the speed. It starts at 115200 and makes 2 x 2 x 3 = 12 formats for each speed, all of
    // them together, so the search changes speed as rarely as possible.
    static const QVector<TLineCodes> order = [] {
        QVector<TLineCodes> formats;
        for (int speed = SpeedToCode(115200); speed >= SpeedToCode(300); --speed)
            for (int bits : {BitsToCode(7), BitsToCode(8)})
                for (int stop : {StopToCode(1), StopToCode(2)})
                    for (int parity = 0; parity <= 2; ++parity)
                        formats.append({speed, bits, parity, stop});
        return formats;
    }();
    return order;
}

int FormatQueryTimeoutMs(int speedCode)
{
    const int baud = CodeToSpeed(speedCode);
    // The division drops the fraction: 9600 baud gives 28 + 10 = 38 ms and 300 baud 916 + 10 = 926
    // ms, each plus the latency margin. The test for a positive rate keeps an unknown code from
    // dividing by zero; it gets 10 ms plus the margin.
    return (baud > 0 ? 275000 / baud + 10 : 10) + kAdapterLatencyMarginMs;
}

bool IsDefaultNetwork(const TReadSettingsT47 &read, const TNetworkDefaults &network)
{
    // The same two servers in swapped places still count as the default, and so does an APN in
    // other letter case. Login and Password are not compared; PppAuth must be "0".
    const bool servers = (read.Server1 == network.Server1 && read.Server2 == network.Server2)
                      || (read.Server1 == network.Server2 && read.Server2 == network.Server1);
    return read.Apn.compare(network.Apn, Qt::CaseInsensitive) == 0 && servers
        && read.TcpPort == network.TcpPort && read.PppAuth == QLatin1String("0");
}

bool IsT47Imei(const QString &imei)
{
    return imei.contains(QLatin1String("01152600"));
}

QString PppAuthOf(const TNetworkDefaults &network)
{
    // Both parts are needed: a login without a password counts as no authentication. "user" and
    // "pass" give "user,pass".
    if (network.Login.isEmpty() || network.Password.isEmpty())
        return QStringLiteral("0");
    return network.Login + QLatin1Char(',') + network.Password;
}

TReadSettingsT47 WrittenSettingsT47(const TWriteInputT47 &input)
{
    const TNetworkDefaults &net = input.Network;
    // Starting from the record last read keeps whatever is not replaced below. The fields that
    // operator== compares are all set here.
    TReadSettingsT47 settings = input.Read;
    settings.Apn = net.Apn;
    settings.Server1 = net.Server1;
    settings.Server2 = net.Server2;
    settings.Login = net.Login;
    settings.Password = net.Password;
    settings.TcpPort = net.TcpPort;
    settings.PppAuth = PppAuthOf(net);
    input.Chosen.StoreIn(settings);
    return settings;
}

TGsmWorker::TGsmWorker(TSerialLink &link, TReportsT47 &reports, QObject *parent)
    : TAtWorker(link, parent), FReports(reports)
{
}

bool TGsmWorker::MeasureSignal(TTestSignalData &signal)
{
    // With NoRaise a failed query comes back as false, so that ExchangeCut() can tell a requested
    // stop from a modem that failed.
    const TExchangeOptions query = TExchangeOptions().Pause(200).NoStep().NoRaise();
    QString answer;
    // A query the stop cut short ends the test as the stop does, without a
    // failure of the modem's.
    if (!Exchange(QStringLiteral("AT+COPS?"), answer, query)) {
        if (!ExchangeCut())
            ReportStatus(QStringLiteral("не удалось прочитать GSM оператора"));
        return false;
    }
    signal.Operator = OperatorFromAnswer(answer);

    if (!Exchange(QStringLiteral("AT+CSQ"), answer, query)) {
        if (!ExchangeCut())
            ReportStatus(QStringLiteral("не удалось прочитать уровень сигнала и ошибки"));
        return false;
    }
    // The modem did answer here, but without usable numbers, so this is raised as a failure of the
    // command and not returned as false.
    if (!ReadSignalQuality(answer, signal))
        throw TExchangeFailure(FCommand);
    return true;
}

void TGsmWorker::ShowSignal(const TTestSignalData &signal)
{
    RunOnMainThread([&] { FReports.SignalMeasured(signal); });
}

void TGsmWorker::ShowSerial(const QString &serial)
{
    // Only the serial fields are filled and the rest stays at the defaults, so the listener must
    // treat this record as partial.
    TReadT47 partial;
    partial.Serial = serial;
    partial.SerialText = serial;
    ShowSerial(partial);
}

void TGsmWorker::ShowSerial(const TReadT47 &partial)
{
    RunOnMainThread([&] { FReports.ReadProgress(partial); });
}

bool TGsmWorker::ConfigureLine(const TLineCodes &line)
{
    // The port call takes stop bits before parity, the reverse of their order in TLineCodes.
    return FLink.ConfigurePortByCodes(line.Speed, line.Bits, line.Stop, line.Parity);
}

bool TGsmWorker::IsWrongModel(const QString &imei, int deviceKind)
{
    // Only this one mix-up is detected. For other device kinds the IMEI is not looked at.
    return deviceKind == dkEnfora1318 && IsT47Imei(imei);
}

bool TGsmWorker::OpenCommandPort()
{
    // The adapter's line comes from the defaults of TLineSettings, so a change to those would
    // change the port here too.
    return OpenWithoutBanner(TLineSettings());
}

bool TGsmWorker::IsAdapterSerial(const QString &serial)
{
    return serial.startsWith(QLatin1Char('8'));
}

QString TGsmWorker::QueryAdapterSerial()
{
    QString serial;
    // A failed exchange raises, so the empty result is left to mean a wrong serial number.
    Exchange(QStringLiteral("AT$MDMID?"), serial, Usual().Line(0));
    return IsAdapterSerial(serial) ? serial : QString();
}

void TGsmWorker::ReportWriteEnd(const std::function<bool()> &write)
{
    // The inner lambda holds the status by reference, so it relies on RunOnMainThread running it
    // before it returns.
    const auto failed = [this](const QString &status) {
        RunOnMainThread([this, &status] { FReports.WriteDone({false, status}); });
    };
    try {
        // FStatus is read after the sequence has ended, so the sequence must report its reason
        // before it returns false.
        if (!write())
            failed(FStatus);
    } catch (const TExchangeFailure &failure) {
        // The failure's text, not the command sent: it hides secrets.
        failed(FailureText() + failure.Command());
        // The listener gets its failed WriteDone first, then the same exception goes on.
        throw;
    } catch (const std::exception &failure) {
        failed(FailureText() + QString::fromUtf8(failure.what()));
        throw;
    }
}

TReadConfT47Thread::TReadConfT47Thread(TSerialLink &link, TReportsT47 &reports, int deviceKind,
                                       const TNetworkDefaults &network, QObject *parent)
    : TGsmWorker(link, reports, parent), FDeviceKind(deviceKind), FNetwork(network)
{
}

QString TReadConfT47Thread::FailureText() const
{
    return QStringLiteral("При чтении настроек произошла ошибка, команда: ");
}

std::optional<TLineCodes> TReadConfT47Thread::SearchFormat(QString &answer)
{
    const QString query = QStringLiteral("AT+IPR?");
    // -1 equals no speed in the list, so the first format shows a status. After that it changes
    // once for every 12 formats.
    int shownSpeed = -1;
    // A stop (the window closing) must not wait for all 120 formats, nor
    // for a modem that keeps talking at one of them.
    const TStopCutsWaits stopCuts(*this);
    // On success the port stays set to the format found, and the later queries in Execute() depend
    // on that.
    for (const TLineCodes &line : FormatSearchOrder()) {
        if (line.Speed != shownSpeed) {
            shownSpeed = line.Speed;
            ReportStatus(QStringLiteral("Определение настроек порта... скорость: ")
                         + QString::number(CodeToSpeed(line.Speed)));
        }
        if (!ConfigureLine(line)) {
            if (FLink.IsLineLost())
                throw TExchangeFailure(query);
            // An answer there would come on the line as it was before, and
            // the format would be reported (and later written) for a line
            // the port never ran.
            FLink.LogEvent(QStringLiteral("Формат пропущен, линия его не приняла: %1 бод, %2%3%4")
                               .arg(CodeToSpeed(line.Speed))
                               .arg(CodeToBits(line.Bits))
                               .arg(QChar::fromLatin1(CodeToParity(line.Parity)).toUpper())
                               .arg(CodeToStop(line.Stop)));
            continue;
        }
        if (!PauseUnlessStopped(50))
            return std::nullopt;
        // An answer counts only as the answer to the query just sent: one
        // that comes late to an earlier try may be taken in here, at a
        // format the modem does not run. The purge before the next query
        // drops what is left of it, and that query must be answered too.
        if (QueryFormat(line, answer) && QueryFormat(line, answer))
            return line;
        // Silence at a wrong format is normal and leads to the next one. A lost port would fail at
        // all those left, so the search ends with an exception instead.
        if (FLink.IsLineLost())
            throw TExchangeFailure(query);
    }
    return std::nullopt;
}

bool TReadConfT47Thread::QueryFormat(const TLineCodes &line, QString &answer)
{
    // A wrong format usually ends in no answer, so failure must not raise here. The zero pause and
    // the timeout fitted to the speed keep a search over 120 formats short.
    const bool ok = Exchange(QStringLiteral("AT+IPR?"), answer,
                             TExchangeOptions()
                                 .Pause(0)
                                 .NoStep()
                                 .NoRaise()
                                 .Timeout(FormatQueryTimeoutMs(line.Speed)));
    // Only a complete answer counts: at a wrong format the modem's replies
    // arrive as noise, which must not pass for a right format.
    return ok && IsFormatAnswer(answer);
}

void TReadConfT47Thread::ReadNetwork(TReadSettingsT47 &settings)
{
    QString answer;
    Exchange(QStringLiteral("AT+CGDCONT?"), answer, Usual());
    settings.Apn = ApnFromAnswer(answer);
    Exchange(QStringLiteral("AT$FRIEND?"), answer, Usual());
    settings.Server1 = ServerFromAnswer(answer);
    Exchange(QStringLiteral("AT$FRIEND?"), answer, Usual().Line(2));
    settings.Server2 = ServerFromAnswer(answer);
    Exchange(QStringLiteral("AT%CGPPP?"), answer, Usual().Line(0));
    settings.PppAuth = AnswerField(answer, QLatin1Char(','), 1);
    Exchange(QStringLiteral("AT$PADSRC?"), answer, Usual());
    settings.TcpPort = AnswerField(answer, QLatin1Char(','), 1);
}

void TReadConfT47Thread::Execute()
{
    // The listener counts the modem as not configured while a read runs.
    TReadT47 read;
    TReadSettingsT47 &settings = read.Settings;
    ReportProgress(0, 0);
    FLink.FDeviceType = dtNone;
    if (!OpenWithStatus())
        return;

    ReportStatus(QStringLiteral("Определение настроек порта..."));
    QString format;
    const std::optional<TLineCodes> line = SearchFormat(format);
    // This is asked before the result is looked at, because SearchFormat returns nothing both
    // after a stop and when no format answered. A stop that comes just after a format was found
    // also ends the read here.
    if (StopRequested()) {
        EndAs(TWorkEnd::Stopped);
        ReportStatus(QString::fromUtf8(LinkStatus::WaitStopped));
        return;
    }
    if (!line) {
        ReportStatus(QStringLiteral("Не удалось определить настройки"));
        return;
    }
    line->StoreIn(settings);

    QString imei;
    Exchange(QStringLiteral("AT+CGSN"), imei, Usual());
    // The model is checked before the IMEI is shown and before a network query is sent, so a wrong
    // device leaves no data with the listener.
    if (IsWrongModel(imei, FDeviceKind)) {
        EndAs(TWorkEnd::WrongDevice);
        ReportStatus(QStringLiteral(
            "Ошибка чтения настроек: подключенное устройство не соответсвует выбранному"));
        return;
    }
    if (!AcceptIdentity(TIdentityKind::Imei, imei))
        return;
    ShowSerial(imei);

    // The answer kept from the search decides this. Automatic speed names no fixed rate, so the
    // codes found by trial are replaced, and the network settings are not read at all.
    if (IsAutoSpeedAnswer(format)) {
        // Automatic speed: the write will set the modem up from scratch at
        // its factory line.
        TLineCodes{SpeedToCode(115200), BitsToCode(8), 0, StopToCode(1)}.StoreIn(settings);
        read.State = msNotConfigured;
        read.Serial = read.SerialText = imei;
        ReportStatus(QStringLiteral("Модем не настроен"));
        RunOnMainThread([&] { FReports.ReadDone(read); });
        EndAs(TWorkEnd::Succeeded);
        return;
    }

    ReportProgress(7, 1);
    ReportStatus(QStringLiteral("Чтение конфигурации..."));
    ReadNetwork(settings);
    // The settings are a reference into the record being sent, so ReadNetwork must have filled
    // them before the state is worked out.
    read.State = IsDefaultNetwork(settings, FNetwork) ? msDefaultNetwork : msOtherNetwork;
    read.Serial = read.SerialText = imei;
    RunOnMainThread([&] { FReports.ReadDone(read); });
    EndAs(TWorkEnd::Succeeded);
    ReportStatus(QString::fromUtf8(LinkStatus::ReadDone));
}
