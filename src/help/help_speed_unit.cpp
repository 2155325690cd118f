/*
 * Shows a table of serial settings in a separate window of fixed size, filled one row at a time
 * through AddRow. The name in the first column identifies a row. The global fHelpSpeed is reset
 * when the window it points to is destroyed.
 */
#include "help/help_speed_unit.h"
#include "ui_help_speed_unit.h"

#include <QHeaderView>

TfHelpSpeed *fHelpSpeed = nullptr;

TfHelpSpeed::TfHelpSpeed(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TfHelpSpeed>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The table needs at least five columns, matching this array and the cells in AddRow.
    const int widths[] = {200, 120, 120, 120, 120};
    for (int column = 0; column < 5; ++column)
        ui->sgHelpSpeed->setColumnWidth(column, widths[column]);
    ui->sgHelpSpeed->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

TfHelpSpeed::~TfHelpSpeed()
{
    if (fHelpSpeed == this)
        fHelpSpeed = nullptr;
}

void TfHelpSpeed::AddRow(const QString &name, const QString &speed, const QString &bits,
                         const QString &stopBits, char parity)
{
    QTableWidget *grid = ui->sgHelpSpeed;
    // The first row of a name wins: a repeated name is ignored even if its other values differ.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0) && grid->item(row, 0)->text() == name)
            return;
    QString parityText;
    switch (parity) {
    case 'o': parityText = QStringLiteral("Odd"); break;
    case 'n': parityText = QStringLiteral("None"); break;
    case 'e': parityText = QStringLiteral("Even"); break;
    // Any other letter, capitals included, leaves the parity cell empty.
    default: break;
    }
    const int row = grid->rowCount();
    grid->insertRow(row);
    const QString cells[] = {name, speed, bits, stopBits, parityText};
    for (int column = 0; column < 5; ++column)
        grid->setItem(row, column, new QTableWidgetItem(cells[column]));
}
