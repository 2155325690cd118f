/*
 * Runs the session steps common to the families, with Load, Refusal and ChangedKeys supplied by
 * each family, and turns load notes, refused values and missing sections into
 * TSettingsFileFailure.
 */
#include "devices/common/family_session.h"

#include "devices/common/network_settings_file.h"
#include "devices/common/port_settings_file.h"
#include "link/setting_rules.h"

void TFamilySession::NoteReadIn()
{
    FHasRead = true;
    if (FReadListener)
        FReadListener();
}

QStringList TFamilySession::ApplyFile(const TIniFile &file)
{
    // Load has already changed the session when either check below throws, and nothing is rolled
    // back here.
    const QStringList notes = Load(file);
    if (!notes.isEmpty())
        throw TSettingsFileFailure(notes.first());
    if (const std::optional<QString> refused = Refusal())
        throw TSettingsFileFailure(*refused);
    return ChangedKeys();
}

bool PinStateHolds(const QString &state, const QString &pending)
{
    // An enabled state with pending "1234" gives true == true and holds; with pending "0" it gives
    // true == false and does not.
    return IsPinEnabled(state) == (pending != QLatin1String("0"));
}

void RequireSomeSection(const TIniFile &file, const QStringList &sections)
{
    for (const QString &section : sections)
        if (file.SectionExists(section))
            return;
    throw TSettingsFileFailure(TNetworkSettingsFile::NoSettingsText());
}

QString SectionOfKeyIn(const QString &key, const QString &network, const QList<const char *> &networkKeys,
                       const QString &portSection, int ports)
{
    for (const char *name : networkKeys)
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return network;
    // Ports count from 1, so with `ports` at 0 only the network keys can match.
    for (int port = 1; port <= ports; ++port)
        if (key.compare(PortLineKey(port), Qt::CaseInsensitive) == 0
            || key.compare(PortMeterKey(port), Qt::CaseInsensitive) == 0)
            return portSection;
    return QString();
}
