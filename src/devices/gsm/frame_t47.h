#pragma once

#include "devices/common/device_frame.h"
#include "devices/common/meter_port_choice.h"
#include "devices/gsm/async_t47.h"
#include "devices/gsm/t47_settings_model.h"

#include <QPixmap>
#include <array>
#include <memory>

namespace Ui {
class TFrameT47;
}

// The frame of the GSM modems (Enfora 1318, T47) and of the ASSV030
// adapter's second firmware: the serial format of the device's meter port,
// its IMEI or serial number, and the signal diagnostics. The device chosen
// in the window when a button is pressed decides whose workers it starts.
class TFrameT47 : public TDeviceFrame, public TReportsT47
{
    Q_OBJECT
public:
    TFrameT47(TFrameHost &host, QWidget *parent);
    ~TFrameT47() override;

    void DisableLinkControls() override;
    void EnableLinkControls() override;
    void ResetFrame() override;

    // The port choices follow catalogue entry `index`.
    void EncoderIndexDevice(int index);
    // Write and signal test are offered once a meter, a serial port and a
    // whole format are chosen.
    void VerifyChangePort();
    void ResetPortChoice();
    // The character format `number`; format 1 for a number outside 1 to 6.
    const TSetModem &FindFormat(int number) const;

    // TReportsT47, on the main thread.
    void ReadProgress(const TReadT47 &partial) override;
    void ReadDone(const TReadT47 &read) override;
    void WriteDone(const TWriteOutcome &outcome) override;
    void SignalMeasured(const TTestSignalData &signal) override;
    void Notice(const QString &text) override;

    // What the device registry keeps, and a recorded configuration loaded.
    // The serial number and the firmware come as one text, joined by
    // ", ПО: ".
    QString DeviceSerial() const override;
    QString DeviceFirmware() const override;
    QList<TSettingsSection> SettingsSections() const override;
    QStringList ChangedSettingKeys() const override { return FModel.ChangedKeys(); }
    bool LoadSettings(const TIniFile &file) override;

    int State() const { return FModel.State(); }
    const TReadSettingsT47 &ReadSettings() const { return FModel.Read(); }
    // The registration picture shown: 0 not registered, 1 registered, -1 none.
    int RegistrationPicture() const { return FRegistrationPicture; }

    // A share in percent as the frame shows it: two decimals with the
    // locale's decimal separator, then "%" (50.00% or 50,00%).
    static QString PercentText(double percent, const QLocale &locale);

protected:
    void ShowBusy(bool busy) override;
    void ShowTestRunning(bool running) override;

private slots:
    void bReadSetT47Click();
    void bWriteSetT47Click();
    void bSignalDiagStartT47Click();
    void bSignalDiagStopT47Click();
    void bClearIpT47Click();
    void sDeviceChange(int index);

private:
    enum class TRole { None, Modem, Firmware };
    TRole Role() const;
    TMeterPortChoice PortChoice() const;
    // The model, knowing the meter list's length.
    TSettingsModelT47 &Model();
    void ShowReadSettings();
    void ShowNotConfigured();
    void ShowSignalBars(int level, int errors);
    void ShowRegistration(int picture);

    std::unique_ptr<Ui::TFrameT47> ui;
    TSettingsModelT47 FModel;
    std::array<QPixmap, 2> ImageList1;
    int FRegistrationPicture = -1;
};
