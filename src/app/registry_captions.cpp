/*
 * Translates recorded model names and settings keys into the captions the program shows, and a
 * typed search back into a model name. Models are looked up in the device model table. A setting
 * goes through kFrames, from the frame's object name and the key to a label's object name, and the
 * caption is then read from that label in the live frame. Where a lookup finds nothing, the text
 * passed in comes back unchanged.
 */
#include "app/registry_captions.h"

#include "devices/device_families.h"

#include <QLabel>
#include <QWidget>

namespace {
// Each frame's settings files' keys with the label that captions the
// setting in the frame. A port's meter and line are one setting there.
struct TCaptionLabel
{
    const char *Key;
    const char *Label;
};
struct TFrameCaptions
{
    const char *Frame;
    // The lists' arrays live as long as kFrames because the struct is a plain aggregate filled
    // with braces. A constructor that copied an initializer_list would leave this member dangling.
    std::initializer_list<TCaptionLabel> Labels;
};
// These strings are matched with object names at run time, so renaming a frame or label compiles
// but makes the raw key show instead of its caption. Several keys may share one label, as SIM and
// SIMPin do.
const TFrameCaptions kFrames[] = {
    {"FrameT58",
     {{"Apn", "lApnT58"},
      {"TCPPort", "lTCPportT58"},
      {"eServer", "lServer1T58"},
      {"Password", "lPasswordT58"},
      {"Login", "lLoginT58"},
      {"Keepalive", "lKeepaliveT58"},
      {"Timeout", "lCTimeoutT58"},
      {"Inittime", "lInittimeT58"},
      {"Wpwrup", "lWpwrupT58"},
      {"Pwrdntime", "lPwrdntimeT58"},
      {"DevMode", "lDevmodeT58"},
      {"Activeport", "lActiveportT58"},
      {"SMS", "lSmspinT58"},
      {"SMSPin", "lSmspinT58"},
      {"SIM", "lSimpinT58"},
      {"SIMPin", "lSimpinT58"},
      {"Monitor", "lOnOffMonitorT58"},
      {"Port1", "lSetPort1T58"},
      {"Port1Meter", "lSetPort1T58"},
      {"Port2", "lSetPort2T58"},
      {"Port2Meter", "lSetPort2T58"}}},
    {"FrameAssv030",
     {{"Apn", "lApnAssv30"},
      {"Server", "lServerAssv30"},
      {"Password", "lPasswordAssv30"},
      {"Login", "lLoginAssv30"},
      {"Keepalive", "lKeepaliveAssv30"},
      {"Timeout", "lCTimeoutAssv30"},
      {"Abonent", "lAbonentAssv30"},
      {"AbonentTime", "lAbonentTimeAssv30"},
      {"AbonentServer", "lAbonentServerAssv30"},
      {"SIM", "lSimpinAssv30"},
      {"SIMPin", "lSimpinAssv30"},
      {"Port1", "Label6"},
      {"Port1Meter", "Label6"}}},
    {"FrameXb64",
     {{"Mode", "lModeXB64"},
      {"Channel", "lChannelXB64"},
      {"Power", "lPowerXB64"},
      {"AccessKey", "lAccessKeyXB64"},
      {"Port1", "Label9"},
      {"Port1Meter", "Label9"}}},
    {"FrameD16",
     {{"Port1", "lblCaptionPort1"},
      {"Port2", "lblCaptionPort2"},
      {"Port3", "lblCaptionPort3"},
      {"Port4", "lblCaptionPort4"}}},
    {"FrameT47", {{"Port1", "Label2"}, {"Port1Meter", "Label2"}}},
};

// A caption as it reads on its own: without the colon that leads to its
// control, without line breaks and the padding some captions carry.
QString Plain(const QString &caption)
{
    // Trimmed again at the end because dropping the colon can bare a blank: "Port 1 :" becomes
    // "Port 1 " and then "Port 1".
    QString text = caption.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}
} // namespace

QString ModelCaption(const QString &model)
{
    const TDeviceModel *known = DeviceModelOfName(model);
    return known ? known->Caption : model;
}

QString ModelSearched(const QString &typed)
{
    const QString text = typed.simplified();
    // Every caption contains an empty text, so a blank search must not reach the loop.
    if (text.isEmpty())
        return typed;
    QStringList containing;
    for (const TDeviceModel &model : DeviceModels()) {
        const QString lastWord = model.Caption.section(QLatin1Char(' '), -1);
        // A whole match returns at once, whatever partial matches came before it. So "Т58" finds
        // "ОРТАН Т58" even if another caption merely contains those letters.
        if (model.Name.compare(text, Qt::CaseInsensitive) == 0 || model.Caption.compare(text, Qt::CaseInsensitive) == 0
            || lastWord.compare(text, Qt::CaseInsensitive) == 0)
            return model.Name;
        if (model.Caption.contains(text, Qt::CaseInsensitive))
            containing << model.Name;
    }
    // Two or more partial matches are ambiguous, so the typed text is returned rather than a
    // guess.
    return containing.size() == 1 ? containing.first() : typed;
}

QString SettingCaption(const QWidget *frame, const QString &key)
{
    if (!frame)
        return key;
    for (const TFrameCaptions &captions : kFrames) {
        if (frame->objectName() != QLatin1String(captions.Frame))
            continue;
        for (const TCaptionLabel &caption : captions.Labels) {
            if (key.compare(QLatin1String(caption.Key), Qt::CaseInsensitive) != 0)
                continue;
            // findChild searches nested widgets too. A missing label, or one whose text is empty
            // after Plain, falls back to the key, so a setting is not left without a name.
            const auto *label = frame->findChild<const QLabel *>(QLatin1String(caption.Label));
            const QString text = label ? Plain(label->text()) : QString();
            return text.isEmpty() ? key : text;
        }
    }
    return key;
}
