/*
 * Measures sample texts in the dialog's own fonts and widens its columns, places list and window
 * to fit them. The column widths are summed first, since the splitter and the window size are both
 * derived from that sum.
 */
#include "devices/common/file_dialog_columns.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

void MakeColumnsReadable(QFileDialog *dialog)
{
    // These are the object names inside Qt's own dialog; if one is not found, nothing is resized.
    auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *places = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog->findChild<QSplitter *>(QStringLiteral("splitter"));
    if (!details || !places || !splitter)
        return;
    const QFontMetrics metrics(details->font());
    const int padding = metrics.horizontalAdvance(QLatin1Char('M')) * 2;
    // Indexed by column, so the loop's limit of 4 must match the number of samples. The size, 999
    // * 1024 * 1024 = 1047527424, still fits a 32-bit int.
    const QString sample[] = {
        QString(), // the name: what is left
        QLocale::system().formattedDataSize(999 * 1024 * 1024),
        QStringLiteral("Каталог ini-файлов"),
        QLocale::system().toString(QDateTime(QDate(2027, 12, 28), QTime(23, 59)), QLocale::ShortFormat),
    };
    QHeaderView *header = details->header();
    const QAbstractItemModel *model = details->model();
    int others = 0;
    for (int column = 1; column < header->count() && column < 4; ++column) {
        const QString caption = model ? model->headerData(column, Qt::Horizontal).toString() : QString();
        // With a sample of 80, a caption of 50 and a padding of 20, the column gets max(80, 70) +
        // 20 = 100.
        const int wide = std::max(metrics.horizontalAdvance(sample[column]),
                                  QFontMetrics(header->font()).horizontalAdvance(caption) + padding)
                         + padding;
        header->resizeSection(column, wide);
        others += wide;
    }
    const int nameWidth = metrics.horizontalAdvance(QLatin1Char('x')) * 40;
    header->resizeSection(0, nameWidth);
    int placesWidth = 0;
    for (int row = 0; places->model() && row < places->model()->rowCount(); ++row)
        placesWidth = std::max(placesWidth, places->sizeHintForIndex(places->model()->index(row, 0)).width());
    // Keeps a usable width when the places list is empty or has no model.
    placesWidth = std::max(placesWidth, metrics.horizontalAdvance(QStringLiteral("Компьютер")) + padding * 2);
    splitter->setSizes({placesWidth + padding, nameWidth + others + padding});
    // The dialog only grows here: a width or height already larger is kept.
    dialog->resize(std::max(dialog->width(), placesWidth + nameWidth + others + padding * 4),
                   std::max(dialog->height(), 440));
}
