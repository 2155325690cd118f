/*
 * Appends one JSON object per call to a file that stays open between calls. Open has to come
 * first; until it succeeds, Add does nothing, so a caller need not check whether a report was
 * asked for. Each line is built from the arguments alone, and the lock covers just the write and
 * the flush.
 */
#include "cli/cli_report.h"

#include "platform/system_error_text.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

bool TCliReport::Open(const QString &path, QString &error)
{
    // Append mode keeps the lines of earlier runs and creates a missing file.
    FFile.setFileName(path);
    if (FFile.open(QIODevice::WriteOnly | QIODevice::Append))
        return true;
    error = SystemErrorText(FFile.errorString());
    return false;
}

QString TCliReport::ResultName(TCliResult result)
{
    switch (result) {
    case TCliResult::Ok: return QStringLiteral("ok");
    case TCliResult::Failed: return QStringLiteral("failed");
    case TCliResult::Differs: return QStringLiteral("differs");
    case TCliResult::BadSettings: return QStringLiteral("bad_settings");
    case TCliResult::PortFailed: return QStringLiteral("port_failed");
    case TCliResult::NoDevice: return QStringLiteral("no_device");
    case TCliResult::Interrupted: return QStringLiteral("interrupted");
    }
    return QString();
}

void TCliReport::Add(const QString &port, const QString &model, const TCliOutcome &outcome)
{
    // Read without the lock, so Open must be finished before other threads call Add.
    if (!FFile.isOpen())
        return;
    QJsonObject line{
        {QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs)},
        {QStringLiteral("port"), port},
        {QStringLiteral("model"), model},
        {QStringLiteral("firmware"), outcome.Firmware},
        {QStringLiteral("serial"), outcome.Serial},
        {QStringLiteral("result"), ResultName(outcome.Result)},
        {QStringLiteral("changed"), QJsonArray::fromStringList(outcome.Changed)},
        {QStringLiteral("duration_ms"), outcome.DurationMs},
    };
    // "differing" and "status" are optional keys; whoever reads the report must expect them to be
    // absent.
    if (!outcome.Differing.isEmpty())
        line.insert(QStringLiteral("differing"), QJsonArray::fromStringList(outcome.Differing));
    if (outcome.Result != TCliResult::Ok)
        line.insert(QStringLiteral("status"), outcome.Status);
    // Compact JSON holds no raw line breaks, since those inside strings are escaped, so the added
    // one ends exactly one record.
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    QMutexLocker lock(&FLock);
    FFile.write(text);
    FFile.flush();
}
