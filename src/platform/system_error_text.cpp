#include "platform/system_error_text.h"

#include <QHash>

namespace {
// The failures the program shows as they come: opening, reading and saving
// files, opening serial devices, connecting to a network port. The C
// library's texts (as Qt passes them on from errno), Qt's own texts for
// sockets and serial devices, and the Windows texts of the same failures.
const struct
{
    const char *English;
    const char *Russian;
} kTexts[] = {
    {"No such file or directory", "нет такого файла или каталога"},
    {"Permission denied", "доступ запрещен"},
    {"Operation not permitted", "операция не разрешена"},
    {"Is a directory", "это каталог"},
    {"Not a directory", "не каталог"},
    {"File exists", "файл уже существует"},
    {"File name too long", "слишком длинное имя файла"},
    {"No space left on device", "на устройстве не осталось места"},
    {"Disk quota exceeded", "превышена дисковая квота"},
    {"Read-only file system", "файловая система только для чтения"},
    {"Too many open files", "слишком много открытых файлов"},
    {"Too many open files in system", "слишком много открытых файлов в системе"},
    {"Input/output error", "ошибка ввода-вывода"},
    {"Device or resource busy", "устройство или ресурс заняты"},
    {"No such device", "нет такого устройства"},
    {"No such device or address", "нет такого устройства или адреса"},
    {"Inappropriate ioctl for device", "устройство не поддерживает эту операцию"},
    {"Resource temporarily unavailable", "ресурс временно недоступен"},
    {"Connection refused", "в соединении отказано"},
    {"Connection reset by peer", "соединение сброшено другой стороной"},
    {"Connection timed out", "время ожидания соединения истекло"},
    {"Network is unreachable", "сеть недоступна"},
    {"Network unreachable", "сеть недоступна"},
    {"No route to host", "нет пути к узлу"},
    {"Host not found", "узел не найден"},
    {"Host unreachable", "узел недоступен"},
    {"The remote host closed the connection", "удаленный узел закрыл соединение"},
    {"Socket operation timed out", "время ожидания операции истекло"},
    {"Temporary error", "временная ошибка"},
    {"Unknown error", "неизвестная ошибка"},
    {"Permission error while locking the device", "нет прав, чтобы занять устройство"},
    {"No file name specified", "не задано имя файла"},
    // Windows in English.
    {"The system cannot find the file specified.", "не удается найти указанный файл"},
    {"The system cannot find the path specified.", "не удается найти указанный путь"},
    {"Access is denied.", "отказано в доступе"},
    {"The process cannot access the file because it is being used by another process.",
     "файл занят другим процессом"},
    {"No connection could be made because the target machine actively refused it.", "в соединении отказано"},
    // The same Windows failures as Wine words them.
    {"File not found.", "не удается найти указанный файл"},
    {"Path not found.", "не удается найти указанный путь"},
    {"Access denied.", "отказано в доступе"},
};
} // namespace

QString SystemErrorText(const QString &reported)
{
    static const QHash<QString, QString> texts = [] {
        QHash<QString, QString> table;
        for (const auto &text : kTexts)
            table.insert(QLatin1String(text.English), QString::fromUtf8(text.Russian));
        return table;
    }();
    return texts.value(reported.trimmed(), reported);
}
