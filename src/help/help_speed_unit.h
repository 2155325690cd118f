#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TfHelpSpeed;
}

// The serial settings of every meter of the catalogue, as a table.
class TfHelpSpeed : public QWidget
{
    Q_OBJECT
public:
    explicit TfHelpSpeed(QWidget *parent = nullptr);
    ~TfHelpSpeed() override;

    // Appends a row unless a row of that name is already there; the parity
    // letter is 'n', 'o' or 'e'.
    void AddRow(const QString &name, const QString &speed, const QString &bits,
                const QString &stopBits, char parity);

private:
    std::unique_ptr<Ui::TfHelpSpeed> ui;
};

extern TfHelpSpeed *fHelpSpeed;
