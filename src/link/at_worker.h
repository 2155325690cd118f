#pragma once

#include "link/device_text.h"
#include "link/link_worker.h"

#include <QString>
#include <QVector>

// One row of a write: a set command, sent only when its flag is set. Before
// a row that sets the progress bar, the bar stands at the row's index, out
// of as many positions as the table has rows, whether or not earlier rows
// were sent.
struct TWriteSlot
{
    bool Send = false;
    QString Command;          // "AT$APN="
    QString Argument;         // what follows it
    bool Secret = false;      // a PIN or password: never shown in a status text
    int PauseMs = 100;        // after the exchange
    bool SetsProgress = true; // false: the bar is left where the last row put it
};
using TWriteSlots = QVector<TWriteSlot>;

// What the AT families' workers share on top of the link worker: queries
// whose answers carry a prefix, answer fields, opening the port for a write,
// and writing a table of set commands.
class TAtWorker : public TLinkWorker
{
    Q_OBJECT
public:
    using TLinkWorker::TLinkWorker;

    // The status text of a set command: its argument blanked when marked
    // secret, and any secret the table of secret commands knows blanked.
    static QString ShownCommand(const QString &command, const QString &argument, bool secret);

protected:
    // Sends a query; true when the answer line carries `prefix`.
    bool Query(const QString &command, const QString &prefix, QString &line);
    // Field `index` of `line` split at `separator`; an answer with fewer
    // fields fails the exchange of the last command.
    QString Field(const QString &line, QChar separator, int index) const;
    // A query whose value is field `index` of the answer split at ":",
    // taken only when the answer carries the prefix.
    void QueryText(const QString &command, const QString &prefix, QString &target,
                   int index = 1);
    // Whether an identity the device reported has its form; if not, the
    // status names it in its visible form and the sequence must end, having
    // used it nowhere.
    bool AcceptIdentity(TIdentityKind kind, const QString &text);

    // One set command. A failure shows the command with a secret argument
    // blanked; an argument that would end the command line early and start
    // another (a control character, a ";": see EndsValue) is refused unsent.
    // The rules refuse such values long before; this is the last guard.
    void SendSetting(const QString &command, const QString &argument, bool secret = false,
                     int pauseMs = 100);
    // The same with its own exchange settings; true when it succeeded (a
    // failure that does not raise returns false).
    bool SendSetting(const QString &command, const QString &argument, bool secret,
                     const TExchangeOptions &options);
    // Sends the rows in order (see TWriteSlot).
    void WriteSlots(const TWriteSlots &table);
};
