/*
 * Turns what the user types into a network port name and keeps a short list of recent names in the
 * user's settings. The dialog starts from the newest remembered name, passes each press of OK
 * through NetworkPortName and closes with a result only when that gives a name. It only reads the
 * recent list: adding the chosen name is a separate call to Remember. Loading and typing both rely
 * on TNetworkAddress::Parse to tell what is an address.
 */
#include "app/network_port_menu.h"

#include "link/network_port.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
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
        // Of two equal entries the first stays, which keeps the newest-first order. Once kKept
        // names are in, the rest are passed over.
        if (TNetworkAddress::Parse(name) && !names.contains(name) && names.size() < kKept)
            names << name;
    }
    return names;
}

void TRecentNetworkPorts::Remember(const QString &name)
{
    QStringList names = Load();
    // Removed before it is put first, so a known name moves up instead of appearing twice: with A
    // B C D E kept, remembering C gives C A B D E, while a new F gives F A B C D. The comparison
    // is exact, so two spellings of one address count as two names.
    names.removeAll(name);
    names.prepend(name);
    while (names.size() > kKept)
        names.removeLast();
    UserSettings().setValue(QLatin1String(kSettingsKey), names);
}

QString AskNetworkPortAddress(QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("NetworkPortDialog"));
    dialog.setWindowTitle(QStringLiteral("Сетевой порт"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Адрес сервера последовательных портов:\n"
                                                "rfc2217://адрес:порт или tcp://адрес:порт"),
                                 &dialog));
    auto *address = new QLineEdit(&dialog);
    address->setObjectName(QStringLiteral("eNetworkPortAddress"));
    address->setMinimumWidth(address->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 55);
    const QStringList recent = TRecentNetworkPorts::Load();
    address->setText(recent.isEmpty() ? QStringLiteral("rfc2217://") : recent.first());
    layout->addWidget(address);
    // Why an address was refused, beside what was typed, which stays for
    // the user to mend.
    auto *refusal = new QLabel(&dialog);
    refusal->setObjectName(QStringLiteral("lNetworkPortRefusal"));
    refusal->setWordWrap(true);
    QPalette looks = refusal->palette();
    looks.setColor(QPalette::WindowText, QColor(200, 0, 0));
    refusal->setPalette(looks);
    refusal->hide();
    layout->addWidget(refusal);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bNetworkPortOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    layout->addWidget(buttons);
    QString chosen;
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        QString why;
        // Captured by reference, which holds because exec() below runs the dialog while these
        // locals still exist. An empty name means refusal: the dialog stays open and the next OK
        // tries again.
        chosen = NetworkPortName(address->text(), &why);
        if (chosen.isEmpty()) {
            refusal->setText(QStringLiteral("Неверный адрес сетевого порта: %1").arg(why));
            refusal->show();
            // Room for the reason: the dialog grows rather than squeeze it.
            dialog.adjustSize();
            address->setFocus();
            return;
        }
        dialog.accept();
    });
    // What the user types anew is not what was refused.
    QObject::connect(address, &QLineEdit::textEdited, refusal, &QLabel::hide);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return chosen;
}

QString NetworkPortName(const QString &typed, QString *why)
{
    const QString text = typed.trimmed();
    const std::optional<TNetworkAddress> address = TNetworkAddress::Parse(
        TNetworkAddress::IsNetworkName(text) || text.contains(QStringLiteral("://"))
            ? text
            : QStringLiteral("rfc2217://") + text,
        why);
    // The address's own Name() is returned, not the typed text.
    return address ? address->Name() : QString();
}
