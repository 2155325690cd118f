/*
 * Gathers the values a write is to set and merges them into one TIniFile, in rising priority: the
 * device's values, the settings file, the single sets. Both constructors resolve each set to its
 * section through AddSets, so an unknown key is thrown before Check or For can run. Check and For
 * are const and work on a copy of the file, so one object can serve several devices in turn.
 */
#include "cli/cli_settings.h"

#include "link/device_text.h"
#include "link/secret_table.h"

#include <QFileInfo>
#include <QStringDecoder>

QStringList SetsFromText(const QByteArray &text)
{
    if (text.size() > TIniFile::MaxFileSize)
        throw TSettingsFileFailure(QStringLiteral("Стандартный ввод слишком велик для значений настроек"));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result becomes a QString, so the type must be spelled out
    // here: with auto, hasError() below would be asked before anything was decoded.
    const QString decoded = decoder.decode(text);
    if (decoder.hasError())
        throw TSettingsFileFailure(QStringLiteral("Стандартный ввод не является текстом UTF-8"));
    QStringList sets;
    for (QString line : decoded.split(QLatin1Char('\n'))) {
        // "KEY=1" with a CR becomes "KEY=1"; spaces stay, as they may belong to the value.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            sets << line;
    }
    return sets;
}

QString ShownSet(const QString &set)
{
    const qsizetype equals = set.indexOf(QLatin1Char('='));
    return VisibleText(equals > 0 ? set.left(equals).trimmed() : set);
}

QStringList SecretKeysOf(const QStringList &sets)
{
    QStringList keys;
    for (const QString &set : sets) {
        // Without "=" indexOf gives -1, and left(-1) returns the whole text, which is then tested
        // as a key.
        const QString key = set.left(set.indexOf(QLatin1Char('='))).trimmed();
        if (TSecretTable::IsSecretKey(key) && !keys.contains(key, Qt::CaseInsensitive))
            keys << key;
    }
    return keys;
}

TCliSettings::TCliSettings(const QString &path, const QStringList &sets, const TFamilySession &keys)
{
    if (!path.isEmpty()) {
        if (!QFileInfo::exists(path))
            throw TSettingsFileFailure(QStringLiteral("Файл %1 не найден").arg(path));
        FFile.emplace(path);
    }
    AddSets(sets, keys);
}

TCliSettings::TCliSettings(const TIniFile &file, const QStringList &deviceKeys, const QStringList &sets,
                           const TFamilySession &keys)
    : FFile(file), FDeviceKeys(deviceKeys)
{
    AddSets(sets, keys);
}

void TCliSettings::AddSets(const QStringList &sets, const TFamilySession &keys)
{
    for (const QString &set : sets) {
        // The first "=" splits, so "KEY=a=b" gives the value "a=b"; the key is trimmed, the value
        // is not. A missing "=", an empty key and an unknown key all leave the section empty and
        // meet the same refusal.
        const qsizetype equals = set.indexOf(QLatin1Char('='));
        const QString key = set.left(equals).trimmed();
        const QString section = equals > 0 ? keys.SectionOfKey(key) : QString();
        if (section.isEmpty())
            throw TSettingsFileFailure(QStringLiteral("Неизвестная настройка: %1").arg(ShownSet(set)));
        FSets << TSet{section, key, set.mid(equals + 1)};
    }
}

void TCliSettings::ApplySets(TIniFile &file) const
{
    for (const TSet &set : FSets)
        file.WriteString(set.Section, set.Key, set.Value);
}

void TCliSettings::Check(const TFamilySession &family) const
{
    TIniFile file = FFile ? *FFile : TIniFile(QString());
    ApplySets(file);
    family.Judge(file);
}

TIniFile TCliSettings::For(const TFamilySession &family) const
{
    // A file changes the keys it holds, as --set does: every key it does
    // not hold keeps the device's value (the window's load would empty its
    // field instead, which on a device means a refusal or a setting lost).
    TIniFile file = FFile ? *FFile : TIniFile(QString());
    for (const TSettingsSection &section : family.Sections())
        for (const TNetworkSettingsFile::TValue &value : section.Values) {
            // With a device holding A=1 and B=2 and a file holding B=3, the result is A=1 and B=3:
            // ReadString falls back to the device's value. A key in FDeviceKeys takes the device's
            // value even if the file has one.
            const bool devices = !FFile || FDeviceKeys.contains(value.Key, Qt::CaseInsensitive);
            file.WriteString(section.Name, value.Key,
                             devices ? value.Text : file.ReadString(section.Name, value.Key, value.Text));
        }
    // Applied last, so a set overrides the file and also a key listed in FDeviceKeys.
    ApplySets(file);
    return file;
}
