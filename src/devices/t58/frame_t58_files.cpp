// The T58 frame's network settings files: what a save writes, and how a
// load applies a file to the controls the connected model has.
#include "devices/t58/frame_t58.h"
#include "ui_frame_t58.h"

#include "devices/common/ini_file.h"

#include <QCursor>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalBlocker>

void TFrameT58::Image1Click()
{
    PopupMenu1->popup(QCursor::pos());
}

QList<TNetworkSettingsFile::TValue> TFrameT58::NetworkFileValues() const
{
    const auto selectedText = [](const QComboBox *choice) {
        return choice->currentIndex() >= 0 ? choice->currentText() : QString();
    };
    using TValue = TNetworkSettingsFile::TValue;
    return {
        TValue{QStringLiteral("Apn"), ui->eApnT58->text()},
        TValue{QStringLiteral("TCPPort"), ui->eTCPportT58->text()},
        TValue{QStringLiteral("eServer"), ui->eServer1T58->text()},
        TValue{QStringLiteral("Password"), ui->ePasswordT58->text()},
        TValue{QStringLiteral("Login"), ui->eLoginT58->text()},
        TValue{QStringLiteral("Keepalive"), ui->eKeepaliveT58->text()},
        TValue{QStringLiteral("Timeout"), ui->eCTimeountT58->text()},
        TValue{QStringLiteral("Inittime"), ui->eInittimeT58->text()},
        TValue{QStringLiteral("Wpwrup"), ui->eWpwrupT58->text()},
        TValue{QStringLiteral("Pwrdntime"), ui->ePwrdntimeT58->text()},
        TValue{QStringLiteral("DevMode"), selectedText(ui->cbDevmodeT58)},
        TValue{QStringLiteral("Activeport"), selectedText(ui->cbActiveportT58)},
        TValue{QStringLiteral("SMS"), TNetworkSettingsFile::BoolValue(ui->cbOnOffSmspinT58->isChecked())},
        TValue{QStringLiteral("SMSPin"), ui->eSmspinT58->text()},
        TValue{QStringLiteral("SIM"), TNetworkSettingsFile::BoolValue(ui->cbOnOffSimpinT58->isChecked())},
        TValue{QStringLiteral("SIMPin"), ui->eSimpinT58->text()},
        TValue{QStringLiteral("Monitor"), TNetworkSettingsFile::BoolValue(ui->cbOnOffMonitorT58->isChecked())},
    };
}

void TFrameT58::miSaveNetworkSetT58Click()
{
    FNetworkFile.Save(NetworkFileValues());
}

void TFrameT58::miLoadNetworkSetT58Click()
{
    FNetworkFile.Load([this](const TNetworkSettingsFile::TSource &source) { ApplyNetworkFile(source); });
}

void TFrameT58::miPrevNetworkSetT58Click()
{
    ShowReadSettings();
}

// The mode goes first: it enables the controls of that mode, and only
// enabled controls take their values.
void TFrameT58::ApplyNetworkFile(const TNetworkSettingsFile::TSource &source)
{
    // A file edited by hand may hold control characters that no edit
    // accepts from the keyboard; they must not reach an AT command line, and
    // quietly dropping them would load a value the file does not hold.
    const auto value = [&source](const char *key) {
        const QString text = source.String(QLatin1String(key));
        static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
        if (text.contains(control))
            throw TSettingsFileFailure(
                QStringLiteral("Значение %1 содержит управляющие символы и не может быть загружено")
                    .arg(QLatin1String(key)));
        return text;
    };
    const auto setText = [this](QLineEdit *edit, const QString &text) {
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    };
    try {
        if (IsOn(ui->cbDevmodeT58)) {
            const int index = ui->cbDevmodeT58->findText(value("DevMode"), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0) {
                SelectSilently(ui->cbDevmodeT58, index);
                EvaluateDevmode();
            }
        }
        const std::pair<const char *, QLineEdit *> edits[] = {
            {"Apn", ui->eApnT58},           {"TCPPort", ui->eTCPportT58},
            {"eServer", ui->eServer1T58},   {"Password", ui->ePasswordT58},
            {"Login", ui->eLoginT58},       {"Keepalive", ui->eKeepaliveT58},
            {"Timeout", ui->eCTimeountT58}, {"Inittime", ui->eInittimeT58},
            {"Wpwrup", ui->eWpwrupT58},     {"Pwrdntime", ui->ePwrdntimeT58},
        };
        for (const auto &[key, edit] : edits) {
            if (!IsOn(edit))
                continue;
            setText(edit, value(key));
            EvaluateEdit(Binding(edit));
        }
        if (IsOn(ui->cbActiveportT58)) {
            SelectSilently(ui->cbActiveportT58,
                           ui->cbActiveportT58->findText(value("Activeport"),
                                                         Qt::MatchExactly | Qt::MatchCaseSensitive));
            EvaluateActiveport();
        }
        if (IsOn(ui->cbOnOffSmspinT58)) {
            CheckSilently(ui->cbOnOffSmspinT58, source.Bool(QStringLiteral("SMS")));
            setText(ui->eSmspinT58, value("SMSPin"));
            EvaluateSmspin();
        }
        if (IsOn(ui->cbOnOffSimpinT58)) {
            CheckSilently(ui->cbOnOffSimpinT58, source.Bool(QStringLiteral("SIM")));
            setText(ui->eSimpinT58, value("SIMPin"));
            EvaluateSimpin();
        }
        if (IsOn(ui->cbOnOffMonitorT58)) {
            CheckSilently(ui->cbOnOffMonitorT58, source.Bool(QStringLiteral("Monitor")));
            cbOnOffMonitorT58Change();
        }
    } catch (const TConversionFailure &failure) {
        throw TSettingsFileFailure(failure.Text());
    }
}
