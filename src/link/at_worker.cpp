/*
 * Sends AT commands through the link worker's Exchange and judges what comes back. A read runs
 * from QueryText through Query, which looks for the prefix, to Field, which picks one value; a
 * write runs from WriteSlots through SendSetting. Query and Field fail with FCommand, so Field
 * belongs right after the exchange whose answer it cuts.
 */
#include "link/at_worker.h"

#include "link/answer_fields.h"
#include "link/answer_lines.h"
#include "link/secret_table.h"
#include "link/setting_rules.h"

QString TAtWorker::ShownCommand(const QString &command, const QString &argument, bool secret)
{
    // A secret argument is replaced whole, so not even its length shows.
    return secret ? command + QStringLiteral("***") : TSecretTable::Blank(command + argument);
}

bool TAtWorker::Query(const QString &command, const QString &prefix, QString &line)
{
    Exchange(command, line, TExchangeOptions());
    if (line.contains(prefix))
        return true;
    // A start-up banner where the answer belongs: the device restarted as it
    // was asked, and nothing it says now answers this read. Taken as a
    // missing answer, every value would read empty and the read succeed.
    if (BannerDeviceType(line.toLatin1()) != dtNone)
        throw TExchangeFailure(FCommand);
    return false;
}

QString TAtWorker::Field(const QString &line, QChar separator, int index) const
{
    const QStringList fields = AnswerFields(line, separator);
    // Only the upper end is checked: two fields with index 2 throw, and a negative index must not
    // be passed.
    if (index >= fields.size())
        throw TExchangeFailure(FCommand);
    return fields.at(index);
}

void TAtWorker::QueryText(const QString &command, const QString &prefix, QString &target, int index)
{
    QString line;
    // Without the prefix the target keeps the value it had before the call.
    if (Query(command, prefix, line))
        target = Field(line, QLatin1Char(':'), index);
}

bool TAtWorker::AcceptIdentity(TIdentityKind kind, const QString &text)
{
    if (HasIdentityForm(kind, text))
        return true;
    ReportStatus(IdentityFailure(kind, text));
    return false;
}

void TAtWorker::SendSetting(const QString &command, const QString &argument, bool secret,
                            int pauseMs)
{
    SendSetting(command, argument, secret, TExchangeOptions().Pause(pauseMs));
}

bool TAtWorker::SendSetting(const QString &command, const QString &argument, bool secret,
                            const TExchangeOptions &options)
{
    const QString shown = ShownCommand(command, argument, secret);
    // The exchange log blanks what its sender calls secret, too.
    if (secret)
        TSecretTable::AddCommand(command);
    if (HoldsValueEnd(argument, false)) {
        if (options.Raise)
            throw TExchangeFailure(shown);
        return false;
    }
    QString answer;
    try {
        return Exchange(command + argument, answer, options);
    } catch (const TExchangeFailure &) {
        // Whatever text the caught failure carries stops here; the new one holds only the blanked
        // command.
        throw TExchangeFailure(shown);
    }
}

void TAtWorker::WriteSlots(const TWriteSlots &table)
{
    const int positions = table.size();
    for (int row = 0; row < positions; ++row) {
        const TWriteSlot &slot = table.at(row);
        // Reported before the row is sent, so a table of four rows ends at 3 of 4.
        if (slot.SetsProgress)
            ReportProgress(positions, row);
        if (slot.Send)
            SendSetting(slot.Command, slot.Argument, slot.Secret, slot.PauseMs);
    }
}
