/*
 * Declares the T47 device frame, whose two link overrides share one private setter and which owns
 * its generated widgets.
 */
#pragma once

#include "devices/common/device_frame.h"

#include <memory>

namespace Ui {
class TFrameT47;
}

class TFrameT47 : public TDeviceFrame
{
    Q_OBJECT
public:
    TFrameT47(TFrameHost &host, QWidget *parent);
    /* Defined in the source file, since Ui::TFrameT47 is only forward declared here. */
    ~TFrameT47() override;

    void DisableLinkControls() override;
    void EnableLinkControls() override;
    void ResetFrame() override;

private:
    void SetLinkControlsEnabled(bool enabled);

    std::unique_ptr<Ui::TFrameT47> ui;
};
