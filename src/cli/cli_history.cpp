/*
 * Prints the device registry in one of three views: stored records, devices with their latest
 * record, or the differences between two records. ShowRegistryHistory checks its arguments, opens
 * the registry, sends what waits in the spool and only then queries the store. The views build
 * rows of text under a header and hand them to Rows, which writes a table, CSV or JSON. Records in
 * JSON go through RecordsJson instead, because nested changes and configurations do not fit flat
 * rows.
 */
#include "cli/cli_history.h"

#include "cli/cli_display.h"
#include "cli/cli_registry.h"
#include "link/device_text.h"
#include "registry/registry_csv.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
using TRow = QStringList;

enum class TFormat { Table, Json, Csv };

// The cells in their visible form: a record may hold what a device said
// before its answers were kept visible, and a terminal would act on it.
QString Table(const TRow &header, QList<TRow> rows)
{
    // The rows come by value so the cells can be rewritten here. This has to precede the measuring
    // below, as the padding must fit the text that is printed.
    for (TRow &row : rows)
        for (QString &cell : row)
            cell = VisibleText(cell);
    // A column is as wide as its longest text, title included. With the titles key and before over
    // the cells AB and 12345678 the widths are 3 and 8, and the first column is padded to 5, which
    // leaves a gap of two.
    QList<qsizetype> widths;
    for (const QString &name : header)
        widths << name.size();
    // The header sets the number of columns: a row with more cells would index past the end of
    // widths, while a shorter one is fine.
    for (const TRow &row : rows)
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = qMax(widths[i], row.at(i).size());
    const auto line = [&](const TRow &row) {
        QString text;
        for (qsizetype i = 0; i < row.size(); ++i)
            text += i + 1 < row.size() ? row.at(i).leftJustified(widths.at(i) + 2) : row.at(i);
        return text + QLatin1Char('\n');
    };
    QString text = line(header);
    for (const TRow &row : rows)
        text += line(row);
    return text;
}

// Rows as JSON objects named by the header.
QString Json(const TRow &header, const QList<TRow> &rows)
{
    // A row needs at least as many cells as the header, since the inner loop runs over the header.
    // QJsonObject sorts its keys, so the column order is not kept in the output.
    QJsonArray array;
    for (const TRow &row : rows) {
        QJsonObject object;
        for (qsizetype i = 0; i < header.size(); ++i)
            object.insert(header.at(i), row.at(i));
        array.append(object);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

QString Rows(TFormat format, const TRow &header, const QList<TRow> &rows)
{
    switch (format) {
    case TFormat::Table: return Table(header, rows);
    case TFormat::Csv: return RegistryCsv(header, rows);
    case TFormat::Json: return Json(header, rows);
    }
    return QString();
}

// Local time without a zone, down to the second. RecordsJson writes UTC with milliseconds instead,
// so the same record can show different hours in the table and in JSON.
QString LocalTime(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The three-argument arg() fills its places in one pass, so a value that itself contains %1 stays
// as it is. Two changes give A: 1 → 2; B: 3 → 4, and no changes give empty text.
QString ChangesText(const QList<TRegistryRecord::TChange> &changes)
{
    QStringList texts;
    for (const TRegistryRecord::TChange &change : changes)
        texts << QStringLiteral("%1: %2 → %3").arg(change.Key, change.Before, change.After);
    return texts.join(QStringLiteral("; "));
}

// Sections form an array, which keeps their order and lets a name occur twice. Within a section
// the values form an object, so a repeated key would keep only its last text.
QJsonArray SectionsJson(const QList<TRegistryRecord::TSection> &sections)
{
    QJsonArray array;
    for (const TRegistryRecord::TSection &section : sections) {
        QJsonObject values;
        for (const TRegistryRecord::TValue &value : section.Values)
            values.insert(value.Key, value.Text);
        array.append(QJsonObject{{QStringLiteral("section"), section.Name}, {QStringLiteral("values"), values}});
    }
    return array;
}

// Action and result go out as stored, without the wording the table uses. Time is converted to UTC
// so that its ISO text ends in Z and names the same moment on any computer.
QString RecordsJson(const QList<TRegistryRecord> &records)
{
    QJsonArray array;
    for (const TRegistryRecord &record : records) {
        QJsonArray changes;
        for (const TRegistryRecord::TChange &change : record.Changes)
            changes.append(QJsonObject{{QStringLiteral("key"), change.Key},
                                       {QStringLiteral("before"), change.Before},
                                       {QStringLiteral("after"), change.After}});
        array.append(QJsonObject{
            {QStringLiteral("id"), record.Id},
            {QStringLiteral("time"), record.Time.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("operator"), record.Operator},
            {QStringLiteral("role"), record.Role},
            {QStringLiteral("computer"), record.Computer},
            {QStringLiteral("version"), record.Version},
            {QStringLiteral("port"), record.Port},
            {QStringLiteral("model"), record.Model},
            {QStringLiteral("serial"), record.Serial},
            {QStringLiteral("firmware"), record.Firmware},
            {QStringLiteral("action"), record.Action},
            {QStringLiteral("result"), record.Result},
            {QStringLiteral("status"), record.Status},
            {QStringLiteral("configuration"), SectionsJson(record.Configuration)},
            {QStringLiteral("changes"), changes},
        });
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

// Empty text gives an invalid QDateTime, which is what History receives when --since is absent.
// Text that cannot be read raises a failure, so a mistyped date is not taken for a missing one.
QDateTime Since(const QString &text)
{
    if (text.isEmpty())
        return {};
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        // Second try, reading the text as a plain date. startOfDay gives the first moment of that
        // day in local time, even where a clock change skips midnight.
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            time = date.startOfDay();
    }
    if (!time.isValid())
        throw TSettingsFileFailure(
            QStringLiteral("Дата \"%1\" не понята: нужна ГГГГ-ММ-ДД или ГГГГ-ММ-ДДTЧЧ:ММ").arg(text));
    return time;
}

// A missing record has one of two explanations: a filled error means the registry could not be
// read, otherwise refusal tells why the id was not accepted. Both are raised, so callers need no
// check.
TRegistryRecord RecordOrFail(TRegistryStore &store, const QString &id)
{
    QString refusal;
    QString error;
    const std::optional<TRegistryRecord> record = store.NamedRecord(id, refusal, error);
    if (!record)
        throw TSettingsFileFailure(error.isEmpty() ? refusal : QStringLiteral("Реестр недоступен: %1").arg(error));
    return *record;
}
} // namespace

// The modes are tested in the order --diff, --devices, records, and the first one set wins. An
// unavailable store or a failed list query is not raised but printed, and returns 3.
int ShowRegistryHistory(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Показывает реестр устройств: записи чтений и записей (сначала старые), список устройств с их "
        "последней записью или различия двух записей."));
    AddCliHelpOption(parser);
    parser.addOptions({
        {QStringLiteral("serial"), QStringLiteral("Записи устройства с этим серийным номером (у коммутатора — его "
                                                  "порт); с --devices — серийные номера, содержащие S."),
         QStringLiteral("S")},
        {QStringLiteral("model"), QStringLiteral("Записи только этой модели."), QStringLiteral("MODEL")},
        {QStringLiteral("since"), QStringLiteral("Записи начиная с этой даты (ГГГГ-ММ-ДД, местное время)."),
         QStringLiteral("DATE")},
        {QStringLiteral("devices"), QStringLiteral("Вместо записей — устройства с их последней записью.")},
        {QStringLiteral("diff"), QStringLiteral("Настройки, которые различаются в двух записях (их номера или "
                                                "начала номеров, не короче 6 знаков)."),
         QStringLiteral("ID1,ID2")},
        {QStringLiteral("format"), QStringLiteral("table (по умолчанию), json или csv."), QStringLiteral("FORMAT"),
         QStringLiteral("table")},
        {QStringLiteral("registry"), QStringLiteral("Реестр: файл SQLite или postgresql://user@host:port/db "
                                                    "(по умолчанию ORTANDESK_REGISTRY или папка данных "
                                                    "пользователя)."),
         QStringLiteral("WHERE")},
    });
    // parse() hands its errors back, where process() would print them and end the program. It does
    // not act on --help either, hence the separate check below.
    if (!parser.parse(arguments))
        throw TSettingsFileFailure(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        ShowCliHelp(parser);
    const QString formatName = parser.value(QStringLiteral("format"));
    const QMap<QString, TFormat> formats{
        {QStringLiteral("table"), TFormat::Table}, {QStringLiteral("json"), TFormat::Json},
        {QStringLiteral("csv"), TFormat::Csv}};
    // This check must come before value(), which would answer an unknown name with a default
    // TFormat, that is Table, and hide the mistake.
    if (!formats.contains(formatName))
        throw TSettingsFileFailure(QStringLiteral("Неизвестный формат \"%1\" (table, json или csv)").arg(formatName));
    const TFormat format = formats.value(formatName);
    const QDateTime since = Since(parser.value(QStringLiteral("since")));

    TCliRegistry registry(parser.isSet(QStringLiteral("registry")) ? parser.value(QStringLiteral("registry"))
                                                                   : QString());
    QString error;
    if (registry.Registry().Location().Kind == TRegistryLocation::TKind::Off)
        throw TSettingsFileFailure(QStringLiteral("Реестр отключен"));
    // What waits in the spool belongs to the history too.
    registry.Registry().SendSpool(error);
    // The outcome of SendSpool is not examined, so a failed sending does not end the command, but
    // a null store does. The store is reached through registry and is not deleted here.
    TRegistryStore *store = registry.Registry().Store(error);
    if (!store) {
        PrintError(QStringLiteral("Реестр недоступен: %1\n").arg(error));
        return 3;
    }

    if (parser.isSet(QStringLiteral("diff"))) {
        const QStringList ids = parser.value(QStringLiteral("diff")).split(QLatin1Char(','));
        if (ids.size() != 2)
            throw TSettingsFileFailure(QStringLiteral("--diff: нужны две записи через запятую"));
        // The ids are compared in the order typed: the first is the before side and the second the
        // after side, whichever record is older.
        const TRegistryRecord before = RecordOrFail(*store, ids.at(0));
        const TRegistryRecord after = RecordOrFail(*store, ids.at(1));
        QList<TRow> rows;
        for (const TRegistryRecord::TChange &change : RegistryDifferences(before, after))
            rows << TRow{change.Key, change.Before, change.After};
        PrintOutput(Rows(format,
                         format == TFormat::Table
                             ? TRow{QStringLiteral("Настройка"), QStringLiteral("Было"), QStringLiteral("Стало")}
                             : TRow{QStringLiteral("key"), QStringLiteral("before"), QStringLiteral("after")},
                         rows));
        return 0;
    }
    if (parser.isSet(QStringLiteral("devices"))) {
        const auto devices = store->Devices(parser.value(QStringLiteral("serial")),
                                            parser.value(QStringLiteral("model")), error);
        // Only a missing optional is a failure. An empty list is a normal answer, printed without
        // device rows, and returns 0.
        if (!devices) {
            PrintError(QStringLiteral("Реестр недоступен: %1\n").arg(error));
            return 3;
        }
        const bool table = format == TFormat::Table;
        QList<TRow> rows;
        for (const TRegistryStore::TDevice &device : *devices)
            rows << TRow{device.Model,
                         device.Serial,
                         device.Firmware,
                         table ? TRegistryRecord::ActionText(device.Action) : device.Action,
                         LocalTime(device.Time),
                         table ? TRegistryRecord::ResultText(device.Result) : device.Result};
        PrintOutput(Rows(format,
                         table ? TRow{QStringLiteral("Модель"), QStringLiteral("Серийный номер"), QStringLiteral("ПО"),
                                      QStringLiteral("Последнее действие"), QStringLiteral("Время"),
                                      QStringLiteral("Результат")}
                               : TRow{QStringLiteral("model"), QStringLiteral("serial"), QStringLiteral("firmware"),
                                      QStringLiteral("action"), QStringLiteral("time"), QStringLiteral("result")},
                         rows));
        return 0;
    }
    // Only JSON prints the configurations: the table and CSV go without
    // reading them.
    const auto records = store->History({parser.value(QStringLiteral("serial")), parser.value(QStringLiteral("model")),
                                         since, format == TFormat::Json},
                                        error);
    if (!records) {
        PrintError(QStringLiteral("Реестр недоступен: %1\n").arg(error));
        return 3;
    }
    if (format == TFormat::Json) {
        PrintOutput(RecordsJson(*records));
        return 0;
    }
    // The role that stored a record stands beside the user name in the
    // table; CSV keeps its columns where they were and adds it last.
    // The table is a person's: Russian words and ids short enough to type
    // (history --diff and --from-registry take them); CSV is for programs.
    const bool table = format == TFormat::Table;
    // This list runs parallel to records, as row i takes ids.at(i). ShortIds therefore has to
    // return one id per record, in the same order.
    QStringList ids;
    for (const TRegistryRecord &record : *records)
        ids << record.Id;
    if (table)
        ids = TRegistryStore::ShortIds(ids);
    QList<TRow> rows;
    for (qsizetype i = 0; i < records->size(); ++i) {
        const TRegistryRecord &record = records->at(i);
        // A record with a status shows it in the last column in place of its changes; the column's
        // title in the table names both.
        TRow row{LocalTime(record.Time),
                 record.Model,
                 record.Serial,
                 record.Firmware,
                 table ? TRegistryRecord::ActionText(record.Action) : record.Action,
                 table ? TRegistryRecord::ResultText(record.Result) : record.Result,
                 record.Operator,
                 record.Computer,
                 record.Port,
                 ids.at(i),
                 record.Status.isEmpty() ? ChangesText(record.Changes) : record.Status};
        // The row has eleven cells at this point. In the table the role goes in at index 7,
        // between the operator at 6 and the computer; in CSV it goes in at 11, after the details.
        row.insert(table ? 7 : row.size(), record.Role);
        rows << row;
    }
    TRow header = table ? TRow{QStringLiteral("Время"),     QStringLiteral("Модель"),   QStringLiteral("Серийный номер"),
                               QStringLiteral("ПО"),        QStringLiteral("Действие"), QStringLiteral("Результат"),
                               QStringLiteral("Оператор"),  QStringLiteral("Компьютер"), QStringLiteral("Порт"),
                               QStringLiteral("Запись"),    QStringLiteral("Изменения или ошибка")}
                        : TRow{QStringLiteral("time"),     QStringLiteral("model"),    QStringLiteral("serial"),
                               QStringLiteral("firmware"), QStringLiteral("action"),   QStringLiteral("result"),
                               QStringLiteral("operator"), QStringLiteral("computer"), QStringLiteral("port"),
                               QStringLiteral("id"),       QStringLiteral("details")};
    // The index rule must match the one used for the rows, or the titles from there on would stand
    // over the wrong columns.
    header.insert(table ? 7 : header.size(), table ? QStringLiteral("Роль") : QStringLiteral("role"));
    PrintOutput(Rows(format, header, rows));
    return 0;
}
