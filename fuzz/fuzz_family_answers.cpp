// Every family's read of an answer line into its record: the controller's
// port line, version and profile, the radio modem's port line, channel and
// power, the adapter's version, dispatcher number and server, its second
// firmware's name=value items, and the GSM modems' format, operator,
// signal, address, APN and server answers.
#include "fuzz_check.h"

#include "devices/assv030/async_assv30.h"
#include "devices/gsm/async_assv_30_fw.h"
#include "devices/gsm/async_t47.h"
#include "devices/t58/async_t58new.h"
#include "devices/xb64/async_xb64.h"
#include "devices/xb64/xb64_rules.h"
#include "link/answer_fields.h"
#include "link/meter_catalogue.h"
#include "link/meter_port.h"
#include "link/setting_rules.h"
#include "support/test_catalogue.h"

#include <algorithm>
#include <limits>

namespace {
// The value a decimal text stands for, when it fits an int.
std::optional<int> IntOf(const QString &text)
{
    // The range test comes before the cast below, so a number too large for an int gives no value
    // instead of a wrapped one.
    const TDecimal decimal = TDecimal::Parse(text);
    if (!decimal.Within(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(decimal.Value());
}

// Base 10 only, and the whole text must be the number: "12" gives 12, while "12a", an empty text
// and 2147483648 all give the fallback.
int ToIntOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}

// One field is read as a port line, a profile number and a version in turn, since each reader has
// to cope with text meant for another.
void CheckT58(const QString &line)
{
    const QString values = AnswerField(line, QLatin1Char(':'), 1);
    const std::optional<TPortLine> port = ReadPortLine(values);
    const std::optional<TPortLineTexts> texts = PortLineTexts(values);
    // Both readers must agree on what counts as a port line; the block below relies on it when it
    // dereferences texts after testing only port.
    FUZZ_CHECK(port.has_value() == texts.has_value());
    const int profile = ProfileNumberT58(values);
    FUZZ_CHECK(profile == ToIntOr(values, -1));
    if (port) {
        FUZZ_CHECK(port->Speed == ToIntOr(texts->Speed, -1)
                   && port->DataBits == ToIntOr(texts->DataBits, -1)
                   && port->StopBits == ToIntOr(texts->StopBits, -1)
                   && port->Parity == texts->Parity);
        // The meter shown for the port is an item of the meter list.
        const int last = CustomDeviceIndex();
        // The custom device's index is handed in as the fallback. With last = 20, profile 57 or an
        // unreadable profile (-1) can only pass as 20, while profile 5 may give 5 or, if the port
        // settings do not fit, 20.
        const int meter = MeterOfProfile(profile, last, {port->Speed, port->DataBits,
                                                         port->StopBits, port->Parity});
        FUZZ_CHECK(meter >= 1 && meter <= last);
        FUZZ_CHECK(meter == last || meter == profile);
    }

    // -7 marks a part that was not written. A failed read must leave all four alone, so "1.2.x.4"
    // may not leave 1 in Major.
    TFirmwareVersion version{-7, -7, -7, -7};
    const TVersionAnswerT58 verdict = ReadVersionT58(values, version);
    const QStringList parts = AnswerFields(values, QLatin1Char('.'));
    if (verdict == TVersionAnswerT58::Complete) {
        FUZZ_CHECK(parts.size() >= 4);
        // The fallback -8 differs from the -7 set above, so a part that is no number fails here
        // even if the reader skipped it. Parts after the fourth are not compared.
        FUZZ_CHECK(version.Major == ToIntOr(parts.at(0), -8) && version.Minor == ToIntOr(parts.at(1), -8)
                   && version.Build == ToIntOr(parts.at(2), -8)
                   && version.Revision == ToIntOr(parts.at(3), -8));
        for (const int type : {dtT58, dtT58Lite, dtT58L, dtT58LNew, dtE29, dtNone}) {
            const int comparison = CompareFirmware(version, type);
            FUZZ_CHECK(comparison >= -1 && comparison <= 1);
        }
    } else {
        FUZZ_CHECK(version.Major == -7 && version.Minor == -7 && version.Build == -7
                   && version.Revision == -7);
        // Part by part: a part that is no number before the parts run out.
        TVersionAnswerT58 expected = TVersionAnswerT58::Short;
        // A bad part outranks a missing one: "1.x" is expected as NotNumeric although it is also
        // too short, and "1.2" as Short.
        for (int i = 0; i < std::min<int>(4, parts.size()); ++i) {
            bool ok = false;
            parts.at(i).toInt(&ok, 10);
            if (!ok) {
                expected = TVersionAnswerT58::NotNumeric;
                break;
            }
        }
        FUZZ_CHECK(verdict == expected);
    }
}

// ReadPortLine is held to TDecimal here and to toInt in CheckT58, so a port field that the two
// parse differently breaks one of the checks.
void CheckXB64(const QString &line)
{
    const QString values = AnswerField(line, QLatin1Char(':'), 1);
    const std::optional<TPortLine> port = ReadPortLine(values);
    const std::optional<TPortLineTexts> texts = PortLineTexts(values);
    FUZZ_CHECK(port.has_value() == texts.has_value());
    if (port)
        FUZZ_CHECK(port->Speed == IntOf(texts->Speed).value_or(-1)
                   && port->DataBits == IntOf(texts->DataBits).value_or(-1)
                   && port->StopBits == IntOf(texts->StopBits).value_or(-1)
                   && port->Parity == texts->Parity);
    FUZZ_CHECK(ReadChannelXB64(values) == IntOf(values).value_or(-1));
    const int power = ReadPowerXB64(values);
    // An unreadable power reads as 0, not as -1 like a channel: -1 is itself a power within -16 to
    // 14.
    FUZZ_CHECK(power == IntOf(values).value_or(0));
    // What the frame shows of it stays within the modem's range.
    const int shown = ClampPowerXB64(power);
    FUZZ_CHECK(shown >= -16 && shown <= 14);
    // A power already in range must come through unchanged, both ends included; one outside, such
    // as 20, only has to land inside.
    FUZZ_CHECK(power < -16 || power > 14 || shown == power);
    for (const bool router : {false, true}) {
        const int item = ItemOfChannelXB64(router, ReadChannelXB64(values));
        FUZZ_CHECK(item >= -1 && item < ChannelListXB64(router).size());
        // -1 stands for a channel that is not in this list. Any other item must lead back to the
        // same channel, which catches a list and a lookup that have drifted apart.
        FUZZ_CHECK(item == -1 || ChannelOfItemXB64(router, item) == ReadChannelXB64(values));
    }
}

void CheckAssv030(const QString &line)
{
    const QString version = TReadConfAssv30Thread::VersionFromDevice(line);
    const QStringList fields = AnswerFields(line, QLatin1Char(':'));
    // Fewer than five fields make the whole version an error. With "a:b:c:d:e" the text must begin
    // with "b ".
    FUZZ_CHECK(fields.size() >= 5 ? version.startsWith(fields.at(1) + QLatin1Char(' '))
                                  : version == QStringLiteral("Ошибка"));
    const QString value = AnswerField(line, QLatin1Char(':'), 1);
    // +7(DDD)DDD-DD-DD from the twelve characters the adapter keeps, else none.
    const QString abonent = TReadConfAssv30Thread::AbonentFromDevice(value);
    // The 16 characters are 3 for "+7(", then 3 + 1 + 3 + 1 + 2 + 1 + 2 for the rest of the
    // pattern.
    FUZZ_CHECK(value.size() == 12 ? abonent.size() == 16 && abonent.startsWith(QLatin1String("+7("))
                                  : abonent.isEmpty());
    // Four parts of at least three characters each, else none.
    const QString server = TReadConfAssv30Thread::AbonServerFromDevice(value);
    // An empty result is accepted for any value; only the shape of a filled one is checked. Four
    // parts of three and three dots make at least 15 characters.
    if (!server.isEmpty()) {
        const QStringList parts = server.split(QLatin1Char('.'));
        FUZZ_CHECK(parts.size() == 4);
        for (const QString &part : parts)
            FUZZ_CHECK(part.size() >= 3);
        FUZZ_CHECK(server.size() >= value.size());
    }
}

void CheckFirmware(const QString &line)
{
    // Fields the answer does not carry stay as they were.
    TReadSettingsT47 settings;
    // These three must survive every line, whatever items it names, so a reader that starts to
    // fill one of them needs this check changed too.
    settings.Server2 = QStringLiteral("kept");
    settings.TcpPort = QStringLiteral("kept");
    settings.PppAuth = QStringLiteral("kept");
    ReadVzlSettings(line, settings);
    FUZZ_CHECK(settings.Server2 == QLatin1String("kept") && settings.TcpPort == QLatin1String("kept")
               && settings.PppAuth == QLatin1String("kept"));
    FUZZ_CHECK(settings.SpeedCode >= -1 && settings.SpeedCode <= 10);
    FUZZ_CHECK(settings.DataBitsCode >= -1 && settings.DataBitsCode <= 1);
    FUZZ_CHECK(settings.StopBitsCode >= -1 && settings.StopBitsCode <= 1);
    FUZZ_CHECK(settings.ParityCode >= -1 && settings.ParityCode <= 2);
    FUZZ_CHECK(settings.Apn == NamedValue(line, QStringLiteral("apn"))
               && settings.Login == NamedValue(line, QStringLiteral("login"))
               && settings.Password == NamedValue(line, QStringLiteral("password"))
               && settings.Server1 == NamedValue(line, QStringLiteral("server1")));
    // A code that was found must turn back into the speed the line named, so a table shifted by
    // one entry fails.
    if (settings.SpeedCode >= 0)
        FUZZ_CHECK(CodeToSpeed(settings.SpeedCode)
                   == IntOf(NamedValue(line, QStringLiteral("baudrate"))).value_or(-1));
}

void CheckGsm(const QString &line)
{
    const QString trimmed = line.trimmed();
    // " OK " is no format answer, but any other text that is not blank is one, "ERROR" included.
    FUZZ_CHECK(IsFormatAnswer(line) == (!trimmed.isEmpty() && trimmed != QLatin1String("OK")));
    FUZZ_CHECK(!IsAutoSpeedAnswer(line) || IsFormatAnswer(line));
    // Shown as the modem sent them, without what a terminal acts on.
    for (const QString &quoted : {OperatorFromAnswer(line), IpAddressFromAnswer(line),
                                  ApnFromAnswer(line), ServerFromAnswer(line)})
        FUZZ_CHECK(!quoted.contains(QLatin1Char('"')) && quoted.size() <= VisibleText(line).size()
                   && std::none_of(quoted.cbegin(), quoted.cend(), IsInvisibleCharacter));

    // A measurement that cannot be read leaves the last one as it was; one
    // that can shows 0 for no measurement.
    TTestSignalData signal;
    // -5 shows whether a failed read touched a field. The fallback -6 further down differs from it
    // and from 99, so a successful read that left an unreadable field alone fails as well.
    signal.Level = -5;
    signal.Errors = -5;
    signal.ReportedLevel = -5;
    const TTestSignalData before = signal;
    if (!ReadSignalQuality(line, signal)) {
        FUZZ_CHECK(signal == before);
        return;
    }
    const QString level = DelimitedField(line, QStringLiteral(",:"), 2).trimmed();
    const QString errors = DelimitedField(line, QStringLiteral(",:"), 3).trimmed();
    // An empty level counts as 99. ReportedLevel keeps the 99 while Level shows 0; a level of 17
    // gives 17 in both.
    const int reported = level.isEmpty() ? 99 : IntOf(level).value_or(-6);
    FUZZ_CHECK(signal.ReportedLevel == reported);
    FUZZ_CHECK(signal.Level == (reported == 99 ? 0 : reported));
    const int reportedErrors = errors.isEmpty() ? 99 : IntOf(errors).value_or(-6);
    FUZZ_CHECK(signal.Errors == (reportedErrors == 99 ? 0 : reportedErrors));
}
} // namespace

// libFuzzer calls this once before the first input, so the catalogue is built a single time and
// shared by all of them.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    BuildTestCatalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Bytes that are no UTF-8 become replacement characters, so every input, the empty one too,
    // yields a line for all five checks.
    const QString line = QString::fromUtf8(InputBytes(data, size));
    CheckT58(line);
    CheckXB64(line);
    CheckAssv030(line);
    CheckFirmware(line);
    CheckGsm(line);
    return 0;
}
