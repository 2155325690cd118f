#pragma once

#include <QList>
#include <QString>
#include <QVector>
#include <memory>

class TFamilySession;
struct TNetworkDefaults;

// Device kinds: the choice of the "Устройство" menu.
enum TDeviceKind {
    dkEnfora1318 = 0,
    dkD16 = 1,
    dkT47 = 2,
    dkT58 = 3,
    dkT58Lite = 4,
    dkE29 = 5,
    dkXB64 = 6,
    dkAssv030Core = 7,
    dkAssv030Firmware = 8,
};

// One model of a family, an item of the "Устройство" menu: its device kind
// (TDeviceKind), its name on the command line (--device), its caption in
// the menu, the menu item it is, and the banners by which it announces
// itself when it starts (device types, TDeviceType). A banner that belongs
// to another model than the one chosen is what the status "Выбрано
// некорректное устройство" means.
struct TDeviceModel
{
    int Kind;
    QString Name;
    QString Caption;
    const char *MenuItem;
    // The device types a reader of this model accepts from the banner;
    // empty for a model that announces nothing (it answers at any time, or
    // only the format search finds it).
    QVector<int> BannerTypes;
};

// A device family as the window, the command line, identification and the
// registry know it, in one place: its models, how its devices are read,
// and how to make the session of one of its devices (the frame is made by
// the frames' list, which names the family: the devices see no widgets).
struct TDeviceFamily
{
    // In the order the command line lists them.
    QList<TDeviceModel> Models;
    // A read waits for the device's start-up banner, so the user restarts
    // the device first; a device that answers at any time is read as it is,
    // and a bench cannot tell one such device from the next.
    bool ReadWaitsForBanner = true;
    // The reader stays to watch the link after its read, and the writer
    // relies on it: it waits for no banner, talks to the device the watch
    // kept in its command mode, and sends what differs from the read. The
    // window stops such readers before the port or the device changes.
    bool WatchesLink = false;
    // The session of one device of model `kind`; `network` is the default
    // network profile, which the GSM modems' reads and writes compare with.
    std::unique_ptr<TFamilySession> (*MakeSession)(int kind, const TNetworkDefaults &network) = nullptr;

    bool HasKind(int kind) const;
};
