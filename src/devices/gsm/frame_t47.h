#pragma once

#include "devices/common/device_frame.h"
#include "devices/common/meter_port_choice.h"
#include "devices/gsm/gsm_session.h"

#include <QPixmap>
#include <array>
#include <memory>

namespace Ui {
class TFrameT47;
}

// The frame of the GSM modems (Enfora 1318, T47) and of the ASSV030
// adapter's second firmware: the serial format of the device's meter port,
// its IMEI or serial number, and the signal diagnostics, a view of its
// session. The device chosen in the window when a button is pressed decides
// whose workers the session makes. The workers report to the session, which
// hands each report on to the frame once the model has taken it.
class TFrameT47 : public TDeviceFrame, private TReportsT47
{
    Q_OBJECT
public:
    TFrameT47(TFrameHost &host, QWidget *parent);
    ~TFrameT47() override;

    void DisableLinkControls() override;
    void EnableLinkControls() override;
    void ResetFrame() override;
    QList<QComboBox *> MeterLists() const override;
    TFamilySession &Session() override { return FSession; }
    // Where the workers report: the session, which hands each report on to
    // the frame once its model has taken it.
    TReportsT47 &Reports() { return FSession; }

    // The port choices follow catalogue entry `index`.
    void EncoderIndexDevice(int index);
    // Write and signal test are offered once a meter, a serial port and a
    // whole format are chosen.
    void VerifyChangePort();
    void ResetPortChoice();
    // The character format `number`; format 1 for a number outside 1 to 6.
    const TSetModem &FindFormat(int number) const;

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
    void ShowLoaded(bool failed, bool ports) override;

private slots:
    void bReadSetT47Click();
    void bWriteSetT47Click();
    void bSignalDiagStartT47Click();
    void bSignalDiagStopT47Click();
    void bClearIpT47Click();
    void sDeviceChange(int index);

private:
    // TReportsT47 as the session hands them on, on the main thread.
    void ReadProgress(const TReadT47 &partial) override;
    void ReadDone(const TReadT47 &read) override;
    void WriteDone(const TWriteOutcome &outcome) override;
    void SignalMeasured(const TTestSignalData &signal) override;
    void Notice(const QString &text) override;

    enum class TRole { None, Modem, Firmware };
    TRole Role() const;
    TMeterPortChoice PortChoice() const;
    // The model, knowing the meter list's length.
    TSettingsModelT47 &Model();
    // The session serves the model chosen, with the window's network profile.
    void PrepareSession();
    void ShowReadSettings();
    void ShowNotConfigured();
    void ShowSignalBars(int level, int errors);
    void ShowRegistration(int picture);

    std::unique_ptr<Ui::TFrameT47> ui;
    TSessionGsm FSession;
    TSettingsModelT47 &FModel;
    std::array<QPixmap, 2> ImageList1;
    int FRegistrationPicture = -1;
};
