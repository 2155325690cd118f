#pragma once

#include "registry/registry_record.h"
#include "registry/registry_store.h"

#include <QThread>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TRegistryReader;
class TUserDialogs;

// "Реестр устройств": the devices the registry knows with their last
// record, searched by serial number and model; the chosen device's
// history; the differences between two of its records (or one and the one
// before it); the chosen record loaded into the main window; the shown
// rows exported to CSV. The registry is read on a
// thread of its own.
class TfRegistry : public QWidget
{
    Q_OBJECT
public:
    explicit TfRegistry(TUserDialogs &dialogs, QWidget *parent = nullptr);
    ~TfRegistry() override;

    // Shows the window over `owner` (wholly on the screen) and reads the
    // device list anew.
    void ShowOver(const QWidget &owner);
    // What "Загрузить в окно" hands the chosen record to: it answers empty
    // when the record is loaded, else why not.
    using TLoader = std::function<QString(const TRegistryRecord &record)>;
    void SetLoader(TLoader loader) { FLoader = std::move(loader); }

    // Whether an answer of the registry is awaited.
    bool Reading() const { return FAwaited != 0; }

public slots:
    void RefreshDevices();
    void bExportCsvClick();
    void bLoadToWindowClick();

signals:
    void RequestDevices(int ticket, const QString &serial, const QString &model);
    void RequestHistory(int ticket, const QString &serial, const QString &model);

private:
    void BuildControls();
    void ShowDevices(int ticket, const QList<TRegistryStore::TDevice> &devices, const QString &error);
    void ShowHistory(int ticket, const QList<TRegistryRecord> &records, const QString &error);
    void DeviceChosen();
    void RecordsChosen();
    // The one record chosen in the history, if one is.
    const TRegistryRecord *ChosenRecord() const;

    TUserDialogs &FDialogs;
    QThread FThread;
    TRegistryReader *FReader = nullptr;
    int FTicket = 0;
    int FAwaited = 0;
    bool FPlaced = false;
    QList<TRegistryRecord> FHistory;
    TLoader FLoader;

    QLabel *FState = nullptr;
    QLineEdit *FSerial = nullptr;
    QLineEdit *FModel = nullptr;
    QTableWidget *FDevices = nullptr;
    QTableWidget *FRecords = nullptr;
    QTableWidget *FDifferences = nullptr;
    QPushButton *FExport = nullptr;
    QPushButton *FLoad = nullptr;
};
