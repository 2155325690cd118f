#pragma once

#include <QStringList>

// `ortandesk-cli history`: the registry's records (or its device list, or
// the differences of two records) as a table, JSON or CSV. Raises
// TSettingsFileFailure for bad arguments; returns the exit status.
int ShowRegistryHistory(const QStringList &arguments);
