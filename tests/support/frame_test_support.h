#pragma once

#include "devices/common/frame_looks.h"
#include "app/application.h"
#include "app/main.h"
#include "support/scripted_user_dialogs.h"
#include "sim_device.h"
#include "support/test_support.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <memory>

// What the settings frame tests share: a frame's controls by their names,
// the change and error marks, a read through the reboot wait dialog, and
// the message boxes the file actions end with.

template <typename T>
T *FindControl(const QWidget *frame, const char *name)
{
    T *control = frame->findChild<T *>(QLatin1String(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

inline bool LooksChanged(const QLabel *caption)
{
    return caption->font().bold() && caption->palette().color(QPalette::WindowText) == ChangedCaptionColour;
}

// An edit, or a drop-down list (its open list), marked invalid.
inline bool LooksInvalid(const QWidget *entry)
{
    return entry->palette().color(QPalette::Base) == InvalidEntryBackground
        && entry->palette().color(QPalette::Text) == QColor(Qt::white);
}

inline QStringList Items(const QComboBox *choice)
{
    QStringList items;
    for (int i = 0; i < choice->count(); ++i)
        items << choice->itemText(i);
    return items;
}

// Clicks a read button; the click returns when the reboot wait dialog
// closes. Meanwhile the device restarts every `periodMs` until the reader
// has sent it a command.
inline void ClickReadRestarting(QPushButton *read, sim::TSimDevice &device, int periodMs = 300)
{
    QTimer restarter;
    restarter.setInterval(periodMs);
    QObject::connect(&restarter, &QTimer::timeout, [&device] {
        if (device.Commands().isEmpty())
            device.Restart();
    });
    restarter.start();
    read->click();
}

// The last message box shown, as "caption|text".
inline QString LastMessage(const TScriptedUserDialogs &dialogs)
{
    if (dialogs.Messages.isEmpty())
        return QString();
    return dialogs.Messages.last().Caption + QLatin1Char('|') + dialogs.Messages.last().Text;
}

// The base of a frame test class: the real main window with its pauses
// shortened, its message boxes and file dialogs answered by a script, and a
// folder for settings files. The test class opens the windows in its
// initTestCase and closes them in its cleanupTestCase.
class TFrameTestFixture : public QObject
{
protected:
    void OpenWindows()
    {
        FScale = std::make_unique<TScopedTimeScale>(0.1);
        FDialogs = std::make_unique<TScriptedUserDialogs>();
        CreateApplicationWindows();
        Form1->SetUserDialogs(FDialogs.get());
    }
    void CloseWindows()
    {
        DestroyApplicationWindows();
        FDialogs.reset();
        FScale.reset();
    }
    // Before each test: no messages seen, no file answers left.
    void ForgetDialogs()
    {
        FDialogs->Messages.clear();
        FDialogs->FileAnswers.clear();
    }

    QString FilePath(const char *name) const { return FDir.filePath(QLatin1String(name)); }
    QString LastMessage() const { return ::LastMessage(*FDialogs); }

    std::unique_ptr<TScopedTimeScale> FScale;
    std::unique_ptr<TScriptedUserDialogs> FDialogs;
    QTemporaryDir FDir;
};
