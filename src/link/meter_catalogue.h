#pragma once

#include <QString>
#include <array>
#include <functional>

// One meter of the catalogue: its name as the lists show it, its serial
// settings as codes (item indexes of the frames' choice lists) and the two
// timing values that some devices take as part of a port setting.
struct TStructSetDevice
{
    QString Name;
    int SpeedCode = 0;
    int Speed = 0;
    int BitsCode = 0;
    int StopCode = 0;
    int ParityCode = 0;
    int Timing1 = 0;
    int Timing2 = 0;

    bool operator==(const TStructSetDevice &other) const;
};

// Entry i belongs to item i of every meter list; entry 0 is the lists'
// prompt item and stays empty.
using TSetDevice = std::array<TStructSetDevice, 101>;

extern TSetDevice DeviceTable;
extern int DeviceCount;

int SpeedToCode(int baud);
int CodeToSpeed(int code);
int BitsToCode(int bits);
int CodeToBits(int code);
int StopToCode(int stopBits);
int CodeToStop(int code);
int ParityToCode(const QString &text);
char CodeToParity(int code);

// Stores entry `index` of DeviceTable and moves DeviceCount past it.
void StoreDevice(int index, const QString &name, int speed, int bits, int stopBits, char parity,
                 int timing1, int timing2);

// Empties DeviceTable and DeviceCount, then hands every catalogue row, in
// index order, to `addDevice` (name, speed, data bits, stop bits, parity
// letter, timing 1, timing 2).
using TAddDevice = std::function<void(const QString &, int, int, int, char, int, int)>;
void BuildMeterCatalogue(const TAddDevice &addDevice);

// Builds the catalogue into DeviceTable as the main window's meter lists
// number it (entry i is item i, 0 being the prompt), for callers without
// the lists.
void FillDeviceTable();

// The catalogue's last entry lets the user set a port by hand.
inline int CustomDeviceIndex() { return DeviceCount - 1; }

// The profile number a device keeps for a port set by hand, and from which
// on a reported profile names no catalogue entry.
constexpr int kCustomProfile = 99;
