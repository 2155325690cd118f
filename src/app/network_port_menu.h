#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The network ports the user has typed in, newest first, kept in the user's
// settings so that the "Сом-порт" menu offers them again in later runs.
class TRecentNetworkPorts
{
public:
    static constexpr int kKept = 5;

    static QStringList Load();
    // Puts `name` first, dropping an older copy and what falls past kKept.
    static void Remember(const QString &name);
};

// Asks for a network port's address over `parent` until the user types one
// that reads as an address or cancels: a refused address stays in the field
// with the reason beside it. Returns the port's name (empty when
// cancelled); a name without a scheme means RFC 2217.
QString AskNetworkPortAddress(QWidget *parent);
// The port name `typed` stands for, or empty with the reason in `why`.
QString NetworkPortName(const QString &typed, QString *why);
