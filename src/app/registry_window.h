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
// history; the differences between a chosen record and the one before it,
// or between two chosen ones ("Сравнить"); the chosen record loaded into
// the main window; the shown rows exported to CSV. Models and settings are
// shown by the captions the window gives them. The registry is read on a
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
    // What a recorded setting of a model is called where it is shown; the
    // recorded key where none is set.
    using TCaptioner = std::function<QString(const QString &model, const QString &key)>;
    void SetCaptioner(TCaptioner captioner) { FCaptioner = std::move(captioner); }

    // Whether an answer of the registry is awaited.
    bool Reading() const { return FAwaited != 0; }

public slots:
    void RefreshDevices();
    void bExportCsvClick();
    void bLoadToWindowClick();
    void bCompareRecordsClick();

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
    // The rows chosen in the history, in its order.
    QList<int> ChosenRows() const;
    void ShowDifferences(int before, int after);
    QString Caption(const QString &key) const;
    QString ChangesText(const TRegistryRecord &record) const;

    TUserDialogs &FDialogs;
    QThread FThread;
    TRegistryReader *FReader = nullptr;
    int FTicket = 0;
    int FAwaited = 0;
    bool FPlaced = false;
    QList<TRegistryRecord> FHistory;
    TLoader FLoader;
    TCaptioner FCaptioner;
    QString FHistoryModel; // the recorded model of the history shown

    QLabel *FState = nullptr;
    QLineEdit *FSerial = nullptr;
    QLineEdit *FModel = nullptr;
    QTableWidget *FDevices = nullptr;
    QTableWidget *FRecords = nullptr;
    QTableWidget *FDifferences = nullptr;
    QPushButton *FExport = nullptr;
    QPushButton *FLoad = nullptr;
    QPushButton *FCompare = nullptr;
};
