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
class TFrameT47 : public TDeviceFrame, public TFrameT47Operations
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
    // Around a signal test: its stop button alone stays usable.
    void SignalTestStarted() { EnterTestRunning(); }
    // The character format `number`; format 1 for a number outside 1 to 6.
    const TSetModem &FindFormat(int number) const;

    // TFrameT47Operations, on the main thread.
    void ShowSerial() override;
    void ShowReadSettings() override;
    void ShowNotConfigured() override;
    void ShowSignal() override;
    void SignalTestFinished() override { LeaveTestRunning(); }
    void ShowNotice() override;
    void LeaveBusy() override { TDeviceFrame::LeaveBusy(); }
    void SetState(int state) override { FState = state; }
    void SetReadSettings(const TReadSettingsT47 &settings) override { FReadSettings = settings; }
    void SetSerialText(const QString &text) override { FSerialText = text; }
    void SetSignal(const TTestSignalData &signal) override { FSignal = signal; }
    void SetNotice(const QString &text) override { FNotice = text; }

    int State() const { return FState; }
    const TReadSettingsT47 &ReadSettings() const { return FReadSettings; }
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
    TLineCodes ChosenLine() const;
    TWriteInputT47 WriteInput() const;
    void ShowSignalBars(int level, int errors);
    void ShowRegistration(int picture);

    std::unique_ptr<Ui::TFrameT47> ui;
    int FState = msNothingRead;
    QString FSerialText;
    TReadSettingsT47 FReadSettings = EmptyReadSettingsT47;
    TTestSignalData FSignal = EmptyTestSignalData;
    TModemFormats FFormats = ModemFormats();
    QString FNotice;
    std::array<QPixmap, 2> ImageList1;
    int FRegistrationPicture = -1;
};
