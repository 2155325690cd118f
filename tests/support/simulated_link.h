#pragma once

#include "sim_device.h"
#include "support/test_support.h"

#include <memory>

// A serial link whose chosen port is a simulated device, reporting to a
// display that records what it was shown.
template <typename TModel = sim::TScriptedModel>
struct TSimulatedLink
{
    std::shared_ptr<TModel> Model;
    sim::TSimDevice Device;
    TRecordingDisplay Display;
    TSerialLink Link{Display};

    explicit TSimulatedLink(std::shared_ptr<TModel> model = std::make_shared<TModel>())
        : Model(model), Device(std::move(model))
    {
        Display.Link = &Link;
        Link.PortName = Device.PortPath();
    }
};
