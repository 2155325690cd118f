/*
 * Makes registry records, blanks their secrets, turns them into JSON and back, and compares two
 * configurations. One pair of array helpers for the configuration and one for the changes serve
 * both the whole-record document and the separate texts, so a change of format has to be made in
 * both directions at once. The role is not part of the document: writing a record and reading it
 * back loses it.
 */
#include "registry/registry_record.h"

#include "link/secret_table.h"
#include "platform/platform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QUuid>

namespace {
// Gives [{"section":"Net","values":[["Port","80"]]}]. The values are pairs in an array, not
// members of an object, so that their order and any repeated key survive.
QJsonArray ConfigurationArray(const QList<TRegistryRecord::TSection> &sections)
{
    QJsonArray array;
    for (const TRegistryRecord::TSection &section : sections) {
        QJsonArray values;
        for (const TRegistryRecord::TValue &value : section.Values)
            values.append(QJsonArray{value.Key, value.Text});
        array.append(QJsonObject{{QStringLiteral("section"), section.Name}, {QStringLiteral("values"), values}});
    }
    return array;
}

// Lenient by design of the JSON calls: a missing or mistyped part reads as an empty text or list,
// so an odd item becomes an empty section and not a failure.
QList<TRegistryRecord::TSection> ConfigurationOf(const QJsonArray &array)
{
    QList<TRegistryRecord::TSection> sections;
    for (const QJsonValue &item : array) {
        TRegistryRecord::TSection section{item[QStringLiteral("section")].toString(), {}};
        for (const QJsonValue &value : item[QStringLiteral("values")].toArray())
            section.Values << TRegistryRecord::TValue{value[0].toString(), value[1].toString()};
        sections << section;
    }
    return sections;
}

// A change is told by position alone, as in ["Port","80","81"]: key, before, after. ChangesOf()
// reads the same places, and a place missing from a short array reads as empty.
QJsonArray ChangesArray(const QList<TRegistryRecord::TChange> &changes)
{
    QJsonArray array;
    for (const TRegistryRecord::TChange &change : changes)
        array.append(QJsonArray{change.Key, change.Before, change.After});
    return array;
}

QList<TRegistryRecord::TChange> ChangesOf(const QJsonArray &array)
{
    QList<TRegistryRecord::TChange> changes;
    for (const QJsonValue &item : array)
        changes << TRegistryRecord::TChange{item[0].toString(), item[1].toString(), item[2].toString()};
    return changes;
}

QJsonArray ParseArray(const QString &text)
{
    // Most records change nothing: no parser for that.
    if (text.isEmpty() || text == QLatin1String("[]"))
        return {};
    // Text that does not parse gives a null document, whose array is empty.
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

QString Compact(const QJsonArray &array)
{
    // An empty list comes out as exactly "[]". ParseArray() takes its short way on that text, and
    // the store's LastGood() query uses it to pass over records without a configuration, so the
    // spelling matters.
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// A value is blanked whole: a partly blanked one would still tell its length
// or its beginning.
QString BlankedValue(const QString &key, const QString &text)
{
    // An empty value stays empty, so that the record still shows that nothing was set.
    if (text.isEmpty())
        return text;
    // The table serves as a detector here: if it would change any part of the text, the whole
    // value goes.
    if (TRegistryRecord::IsSecretKey(key) || TSecretTable::Blank(text) != text)
        return QString::fromLatin1(kRegistryBlanked);
    return text;
}
} // namespace

TRegistryRecord TRegistryRecord::Made(const QString &version)
{
    TRegistryRecord record;
    // The id becomes part of a spool file's name, and the store's NamedRecord() looks it up by
    // lower-case hex digits and hyphens, so it is kept without braces.
    record.Id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.Time = QDateTime::currentDateTimeUtc();
    record.Operator = TPlatform::AccountName();
    record.Computer = QSysInfo::machineHostName();
    record.Version = version;
    return record;
}

QString TRegistryRecord::ActionText(const QString &action)
{
    if (action == QLatin1String("read"))
        return QStringLiteral("чтение");
    if (action == QLatin1String("write"))
        return QStringLiteral("запись");
    if (action == QLatin1String("verify"))
        return QStringLiteral("проверка");
    // An unknown action is shown as it is, whereas ResultText() calls anything but "ok" an error.
    return action;
}

QString TRegistryRecord::ResultText(const QString &result)
{
    return result == QLatin1String("ok") ? QStringLiteral("успешно") : QStringLiteral("ошибка");
}

bool TRegistryRecord::IsSecretKey(const QString &key)
{
    return TSecretTable::IsSecretKey(key);
}

TRegistryRecord TRegistryRecord::Blanked() const
{
    TRegistryRecord record = *this;
    for (TSection &section : record.Configuration)
        for (TValue &value : section.Values)
            value.Text = BlankedValue(value.Key, value.Text);
    // A change repeats the old and the new value, so both need blanking. A changed password still
    // shows as a change, with "***" on both sides.
    for (TChange &change : record.Changes) {
        change.Before = BlankedValue(change.Key, change.Before);
        change.After = BlankedValue(change.Key, change.After);
    }
    // The status has no key to judge by and is not replaced whole, only passed through the table.
    record.Status = TSecretTable::Blank(Status);
    return record;
}

QString TRegistryRecord::ConfigurationJson() const
{
    return Compact(ConfigurationArray(Configuration));
}

QString TRegistryRecord::ChangesJson() const
{
    return Compact(ChangesArray(Changes));
}

QList<TRegistryRecord::TSection> TRegistryRecord::ConfigurationFromJson(const QString &text)
{
    return ConfigurationOf(ParseArray(text));
}

QList<TRegistryRecord::TChange> TRegistryRecord::ChangesFromJson(const QString &text)
{
    return ChangesOf(ParseArray(text));
}

QByteArray TRegistryRecord::ToJson() const
{
    const QJsonObject object{
        {QStringLiteral("id"), Id},
        {QStringLiteral("time"), Time.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("operator"), Operator},
        {QStringLiteral("computer"), Computer},
        {QStringLiteral("version"), Version},
        {QStringLiteral("port"), Port},
        {QStringLiteral("model"), Model},
        {QStringLiteral("serial"), Serial},
        {QStringLiteral("firmware"), Firmware},
        {QStringLiteral("action"), Action},
        {QStringLiteral("result"), Result},
        {QStringLiteral("status"), Status},
        {QStringLiteral("configuration"), ConfigurationArray(Configuration)},
        {QStringLiteral("changes"), ChangesArray(Changes)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool TRegistryRecord::FromJson(const QByteArray &json, TRegistryRecord &record)
{
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(json, &error).object();
    // A document that parses but is not an object, such as an array, gives an empty object and
    // fails on its missing id.
    if (error.error != QJsonParseError::NoError || object.value(QStringLiteral("id")).toString().isEmpty())
        return false;
    const auto text = [&](const char *name) { return object.value(QLatin1String(name)).toString(); };
    // Fields are overwritten from here on, so a refusal for a bad time leaves `record` partly
    // changed. Apart from the id and the time, a missing field reads as empty.
    record.Id = text("id");
    record.Time = QDateTime::fromString(text("time"), Qt::ISODateWithMs).toUTC();
    if (!record.Time.isValid())
        return false;
    record.Operator = text("operator");
    record.Computer = text("computer");
    record.Version = text("version");
    record.Port = text("port");
    record.Model = text("model");
    record.Serial = text("serial");
    record.Firmware = text("firmware");
    record.Action = text("action");
    record.Result = text("result");
    record.Status = text("status");
    record.Configuration = ConfigurationOf(object.value(QStringLiteral("configuration")).toArray());
    record.Changes = ChangesOf(object.value(QStringLiteral("changes")).toArray());
    return true;
}

QList<TRegistryRecord::TChange> RegistryDifferences(const TRegistryRecord &before, const TRegistryRecord &after)
{
    // "Section/Key" in both, so that a key of the same name in two sections
    // is compared with its own.
    const auto flat = [](const TRegistryRecord &record) {
        // A list and not a map, to keep the settings in their order. Only the key is lowered:
        // "Net/Port" meets "Net/port", but not "net/Port".
        QList<std::pair<QString, TRegistryRecord::TValue>> values;
        for (const TRegistryRecord::TSection &section : record.Configuration)
            for (const TRegistryRecord::TValue &value : section.Values)
                values.append({section.Name + QLatin1Char('/') + value.Key.toLower(), value});
        return values;
    };
    // Returns a pointer into the list it is given, so the loop has to bind by reference and the
    // list must outlive the result. Of repeated ids the first is found.
    const auto find = [](const auto &values, const QString &id) -> const TRegistryRecord::TValue * {
        for (const auto &[valueId, value] : values)
            if (valueId == id)
                return &value;
        return nullptr;
    };
    const auto first = flat(before);
    const auto second = flat(after);
    QList<TRegistryRecord::TChange> changes;
    for (const auto &[id, value] : first) {
        const TRegistryRecord::TValue *other = find(second, id);
        const QString text = other ? other->Text : QString();
        // With "80" before and no such key after, the change is "80" to empty. An empty value
        // whose key then vanishes is no change.
        if (text != value.Text)
            changes << TRegistryRecord::TChange{value.Key, value.Text, text};
    }
    // Keys present in both were compared above. A new key with an empty value is passed over, as
    // it equals a missing one.
    for (const auto &[id, value] : second)
        if (!find(first, id) && !value.Text.isEmpty())
            changes << TRegistryRecord::TChange{value.Key, QString(), value.Text};
    return changes;
}
