#pragma once

#include <QStringList>

// `ortandesk-cli registry init`: the registry set up by its administrator,
// on a server the schema and the technicians' role with its rights. Raises
// TSettingsFileFailure for bad arguments; returns the exit status.
int InitializeRegistry(const QStringList &arguments);
