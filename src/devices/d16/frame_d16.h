#pragma once

#include "devices/common/device_frame.h"

#include <memory>

namespace Ui {
class TFrameD16;
}

class TFrameD16 : public TDeviceFrame
{
    Q_OBJECT
public:
    TFrameD16(TForm1 &form, QWidget *parent);
    ~TFrameD16() override;

    void DisableLinkControls() override;
    void EnableLinkControls() override;
    void ResetFrame() override;

private:
    void SetLinkControlsEnabled(bool enabled);

    std::unique_ptr<Ui::TFrameD16> ui;
};
