/*
 * Keeps a short list of network port addresses in the user's settings and turns typed text into a
 * port name. The dialog starts from the newest remembered address and returns plain text, which
 * NetworkPortName then parses. Storing a name is a separate step, and it rewrites the list as Load
 * has filtered it.
 */
#include "app/network_port_menu.h"

#include "link/network_port.h"

#include <QInputDialog>
#include <QSettings>

namespace {

const char kSettingsKey[] = "NetworkPorts/Recent";

QSettings UserSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("OrtanDesk"), QStringLiteral("OrtanDesk"));
}

} // namespace

QStringList TRecentNetworkPorts::Load()
{
    QStringList names;
    // Only what still reads as an address: the file is the user's to edit.
    for (const QString &name : UserSettings().value(QLatin1String(kSettingsKey)).toStringList()) {
        // The first copy of a repeated name wins, which keeps its newest place, and nothing is
        // added beyond kKept.
        if (TNetworkAddress::Parse(name) && !names.contains(name) && names.size() < kKept)
            names << name;
    }
    return names;
}

void TRecentNetworkPorts::Remember(const QString &name)
{
    QStringList names = Load();
    // Removing first makes a known name move instead of repeat: A, B, C becomes C, A, B when C is
    // remembered. A sixth name pushes out the last.
    names.removeAll(name);
    names.prepend(name);
    while (names.size() > kKept)
        names.removeLast();
    UserSettings().setValue(QLatin1String(kSettingsKey), names);
}

QString AskNetworkPortAddress(QWidget *parent)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("NetworkPortDialog"));
    dialog.setWindowTitle(QStringLiteral("Сетевой порт"));
    dialog.setLabelText(QStringLiteral("Адрес сервера последовательных портов:\n"
                                       "rfc2217://адрес:порт или tcp://адрес:порт"));
    dialog.setOkButtonText(QStringLiteral("ОК"));
    dialog.setCancelButtonText(QStringLiteral("Отмена"));
    const QStringList recent = TRecentNetworkPorts::Load();
    // With nothing remembered the field holds just the scheme, ready for the address to be typed
    // after it.
    dialog.setTextValue(recent.isEmpty() ? QStringLiteral("rfc2217://") : recent.first());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue().trimmed();
}

QString NetworkPortName(const QString &typed, QString *why)
{
    const QString text = typed.trimmed();
    const std::optional<TNetworkAddress> address = TNetworkAddress::Parse(
        TNetworkAddress::IsNetworkName(text) || text.contains(QStringLiteral("://"))
            ? text
            : QStringLiteral("rfc2217://") + text,
        why);
    return address ? address->Name() : QString();
}
