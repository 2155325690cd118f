#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfHelpSet;
}

// Step-by-step setup guide for the GSM modems and the T58 controllers.
// Created once at start and shown on demand without blocking the main window.
class TfHelpSet : public QDialog
{
    Q_OBJECT

public:
    explicit TfHelpSet(QWidget *parent = nullptr);
    ~TfHelpSet() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TfHelpSet> ui;
    bool FCentred = false;
};
