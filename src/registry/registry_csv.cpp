#include "registry/registry_csv.h"

#include "link/device_text.h"

namespace {
QString CsvCell(const QString &text)
{
    // Records made before device answers were kept visible may hold
    // control characters; a cell shows none.
    QString cell = VisibleText(text);
    if (!cell.isEmpty() && QStringLiteral("=+-@\t\r").contains(cell.at(0)))
        cell.prepend(QLatin1Char('\''));
    cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}
} // namespace

QString RegistryCsv(const QStringList &header, const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : QList<QStringList>{header} + rows) {
        QStringList cells;
        for (const QString &cell : row)
            cells << CsvCell(cell);
        text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text;
}
