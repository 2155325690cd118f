/*
 * Edits and reads back INI settings through TIniFile and parses reports of one JSON object per
 * line, so that tests can compare plain values.
 */
#pragma once

#include "devices/common/ini_file.h"
#include "support/test_files.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QStringList>

// The settings files and report lines the command line tests prepare and
// inspect.

// A file's keys and values: "Section/Key=Value".
using TKeyValues = QList<QPair<QString, QString>>;

inline void SetValues(const QString &path, const QString &section, const TKeyValues &values)
{
    TIniFile file(path);
    for (const auto &[key, value] : values)
        file.WriteString(section, key, value);
    file.UpdateFile();
}

inline QStringList SectionValues(const QString &path, const QString &section, const QStringList &keys)
{
    TIniFile file(path);
    QStringList values;
    // Follows the order of `keys`, so two files read with the same keys compare entry by entry.
    for (const QString &key : keys)
        values << key + QLatin1Char('=') + file.ReadString(section, key);
    return values;
}

inline QList<QJsonObject> ReportLines(const QString &path)
{
    QList<QJsonObject> lines;
    // A line that is no JSON object still counts, as an empty object.
    for (const QByteArray &line : ReadAll(path).split('\n'))
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    return lines;
}
