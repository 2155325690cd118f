#include "devices/common/ini_file.h"

#include "platform/platform.h"
#include "platform/system_error_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The value of a key line. It is read as it was written: a plain UTF-8
// decoding would take a byte-order mark at its start for the text's own and
// drop it. The line ends with the value: a sequence cut short there is no
// text either (a decoder that waits for more would drop it unseen).
QString Decoded(const QByteArray &raw, bool *isText = nullptr)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    const QString value = decoder.decode(QByteArrayView(raw).sliced(raw.indexOf('=') + 1));
    if (isText)
        *isText = !decoder.hasError();
    return value;
}
} // namespace

bool KeepForOwner(QFileDevice &file, const QString &path)
{
    const QFileInfo existing(path);
    const QFileDevice::Permissions permissions =
        existing.exists() ? existing.permissions() & kOwnerOnly : kOwnerOnly;
    return file.setPermissions(permissions);
}

TIniFile::TIniFile(const QString &path) : FPath(path), FLineBreak(TPlatform::TextLineBreak())
{
    QFileInfo info(path);
    if (!info.exists())
        return;
    if (info.isDir())
        throw TSettingsFileFailure(QStringLiteral("Не удалось открыть файл %1: это папка").arg(path));
    if (info.size() > MaxFileSize)
        throw TSettingsFileFailure(
            QStringLiteral("Файл %1 слишком велик для файла настроек").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TSettingsFileFailure(
            QStringLiteral("Не удалось открыть файл %1: %2").arg(path, SystemErrorText(file.errorString())));
    // As much as the file holds: a buffer of the largest size allowed would
    // be allocated and cleared for every file of a few hundred bytes. The
    // size is checked again, since the file may have grown meanwhile.
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TSettingsFileFailure(
            QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, SystemErrorText(file.errorString())));
    if (content.size() > MaxFileSize)
        throw TSettingsFileFailure(
            QStringLiteral("Файл %1 слишком велик для файла настроек").arg(path));

    // A file written on Windows keeps its line breaks when saved here.
    if (content.contains("\r\n"))
        FLineBreak = QByteArrayLiteral("\r\n");
    if (content.isEmpty())
        return;
    QList<QByteArray> raws = content.split('\n');
    // A final line break does not start another line.
    if (raws.last().isEmpty())
        raws.removeLast();
    for (QByteArray &raw : raws) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        FLines << ParseLine(raw);
    }
}

TIniFile::TLine TIniFile::ParseLine(const QByteArray &raw)
{
    TLine line;
    line.Raw = raw;
    QByteArray text = raw;
    if (text.startsWith(kUtf8Bom))
        text = text.mid(kUtf8Bom.size());
    const QString decoded = QString::fromUtf8(text);
    const QString trimmed = decoded.trimmed();
    if (trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return line;
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
        line.IsHeader = true;
        line.Section = trimmed.mid(1, trimmed.size() - 2).trimmed();
        return line;
    }
    const int equals = decoded.indexOf(QLatin1Char('='));
    if (equals > 0) {
        const QString key = decoded.left(equals).trimmed();
        if (!key.isEmpty()) {
            line.IsKey = true;
            line.Key = key;
        }
    }
    return line;
}

bool TIniFile::SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int TIniFile::FindHeader(const QString &section) const
{
    for (int i = 0; i < FLines.size(); ++i)
        if (FLines.at(i).IsHeader && SameName(FLines.at(i).Section, section))
            return i;
    return -1;
}

int TIniFile::FindKey(const QString &section, const QString &key) const
{
    const int header = FindHeader(section);
    if (header < 0)
        return -1;
    for (int i = header + 1; i < FLines.size() && !FLines.at(i).IsHeader; ++i)
        if (FLines.at(i).IsKey && SameName(FLines.at(i).Key, key))
            return i;
    return -1;
}

bool TIniFile::SectionExists(const QString &section) const
{
    return FindHeader(section) >= 0;
}

QString TIniFile::ReadString(const QString &section, const QString &key,
                             const QString &fallback) const
{
    const int index = FindKey(section, key);
    if (index < 0)
        return fallback;
    const QByteArray &raw = FLines.at(index).Raw;
    return Decoded(raw);
}

bool TIniFile::HoldsText(const QString &section, const QString &key) const
{
    const int index = FindKey(section, key);
    if (index < 0)
        return true;
    bool text = false;
    (void)Decoded(FLines.at(index).Raw, &text);
    return text;
}

bool TIniFile::ReadBool(const QString &section, const QString &key) const
{
    return ReadString(section, key).startsWith(QLatin1Char('1'));
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        throw TSettingsFileFailure(
            QStringLiteral("Значение %1 содержит перевод строки и не может быть сохранено").arg(key));
    TLine line;
    line.IsKey = true;
    line.Key = key;
    line.Raw = key.toUtf8() + '=' + value.toUtf8();

    const int existing = FindKey(section, key);
    if (existing >= 0) {
        line.Key = FLines.at(existing).Key;
        FLines[existing] = line;
        return;
    }
    int header = FindHeader(section);
    if (header < 0) {
        TLine head;
        head.IsHeader = true;
        head.Section = section;
        head.Raw = '[' + section.toUtf8() + ']';
        FLines << head;
        header = FLines.size() - 1;
    }
    // After the section's last key, so blank lines and comments that
    // separate it from the next section stay where they are.
    int insertAt = header + 1;
    for (int i = header + 1; i < FLines.size() && !FLines.at(i).IsHeader; ++i)
        if (FLines.at(i).IsKey)
            insertAt = i + 1;
    FLines.insert(insertAt, line);
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::UpdateFile()
{
    QByteArray content;
    for (const TLine &line : FLines)
        content += line.Raw + FLineBreak;
    QSaveFile file(FPath);
    // Some shares and devices do not allow the rename of an atomic save.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw TSettingsFileFailure(
            QStringLiteral("Не удалось записать файл %1: %2").arg(FPath, SystemErrorText(file.errorString())));
    if (!KeepForOwner(file, FPath))
        throw TSettingsFileFailure(
            QStringLiteral("Не удалось закрыть файл %1 от других пользователей: %2").arg(FPath, SystemErrorText(file.errorString())));
    file.write(content);
    if (!file.commit())
        throw TSettingsFileFailure(
            QStringLiteral("Не удалось записать файл %1: %2").arg(FPath, SystemErrorText(file.errorString())));
}
