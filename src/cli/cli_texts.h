#pragma once

#include "cli/cli_session.h"

#include <QJsonObject>
#include <QString>

// The texts the command line prints of a device's turn, the same for one
// port and for several.

// "COM3 t58 S/N 123, ПО 5.3.4724.26035"
QString DeviceText(const QString &port, const QString &model, const TCliOutcome &outcome);
// What became of a write: the settings written (and verified), what the
// read back does not hold, or the failing status.
QString ResultText(const TCliOutcome &outcome, bool verify);
// The settings read as an INI file's text.
QString IniText(const QList<TSettingsSection> &sections);
// The settings read as a JSON object with the port and the device.
QJsonObject SettingsJson(const QString &port, const QString &model, const TCliOutcome &outcome,
                         const QList<TSettingsSection> &sections);
// Writes the settings read to `path`: JSON as it is, INI into the file
// (an existing file keeps its other sections and keys, as the window's
// save). Raises TSettingsFileFailure when it cannot be written.
void SaveSettings(const QString &path, bool json, const QByteArray &jsonText, const QList<TSettingsSection> &sections);
