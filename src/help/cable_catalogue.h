#pragma once

// What the cable diagram window draws: the connector blocks of devices and
// meters and the wires between them, as data independent of any widget.

#include "help/paint_port.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Places of the blocks in a diagram, in the order they are painted.
enum TBlockPosition {
    bpDevice,
    bpConverterL,
    bpConverterR,
    bpMeter,
    bpSupply,
    bpMeterTerminal,
    bpPlus12V,
    BlockPositionCount
};

struct TBlockSpec
{
    QString Title;
    int PinCount = 0;
    std::vector<TPinLabel> Labels;
};

struct TWirePin
{
    TBlockPosition Position;
    QString Label;
};

struct TWireSpec
{
    std::vector<TWirePin> Pins;
    QColor Color;
    int Offset = 0;
    bool Dashed = false;
};

// What choosing a meter does to the meter interface choice.
enum TMeterInterfaceRule {
    mirKeep,        // leave the choice as it is
    mirFixedRS232,  // select RS232 and lock the choice
    mirOpen,        // clear the choice and let the user pick
    mirFixedRS485   // select RS485 and lock the choice
};

namespace CableCatalogue {

QStringList DeviceNames();
QStringList DeviceInterfaces(const QString &ADevice);
QStringList MeterNames();
QStringList MeterInterfaces();

TMeterInterfaceRule MeterInterfaceRule(const QString &AMeter);

// Empty strings stand for "nothing chosen".
std::optional<TBlockSpec> DeviceBlock(const QString &ADevicePort);
std::optional<TBlockSpec> SupplyBlock(const QString &AMeter, const QString &ADevicePort);
std::optional<TBlockSpec> Plus12VBlock(const QString &AMeter, const QString &ADevicePort);
std::optional<TBlockSpec> MeterBlock(const QString &AMeter, const QString &AMeterPort);
std::optional<TBlockSpec> MeterTerminalBlock(const QString &AMeter, const QString &AMeterPort);

bool NeedsConverter(const QString &ADevicePort, const QString &AMeterPort);
// The converter half facing the device, then the half facing the meter.
TBlockSpec ConverterDeviceSide(const QString &ADevicePort);
TBlockSpec ConverterMeterSide(const QString &ADevicePort);

std::vector<TWireSpec> Wires(const QString &ADevice, const QString &ADevicePort,
                             const QString &AMeter, const QString &AMeterPort);

} // namespace CableCatalogue
