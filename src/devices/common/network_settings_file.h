#pragma once

#include <QList>
#include <QString>
#include <functional>

class TIniFile;
class TUserDialogs;

// Saving a frame's network settings to an INI file and loading them back,
// the same way in every frame that offers it; each frame brings its section,
// its keys with their values, and the order and conditions of applying them.
// The user learns the outcome from a message box: "Информация" on success,
// "Внимание" when the file holds no settings of the frame, "Ошибка" with the
// reason on any failure.
class TNetworkSettingsFile
{
public:
    // One key of the section and the text a save writes for it; check
    // boxes write "1" or "0" (see BoolValue).
    struct TValue
    {
        QString Key;
        QString Text;
    };

    // What a load hands the frame: the section's values, a missing key
    // reading as empty text or as unchecked.
    class TSource
    {
    public:
        TSource(const TIniFile &file, const QString &section) : FFile(file), FSection(section) {}
        // The text under `key`. Bytes that are no UTF-8 fail the load: read
        // as replacement characters, they would be sent as such.
        QString String(const QString &key) const;
        // The text under `key` as a control may take it. A text with a line
        // end (a control character, U+0085, U+2028), which no edit accepts
        // from the keyboard (a file edited by hand), fails the load: it must
        // not reach an AT command line, and quietly dropping it would load a
        // value the file does not hold.
        QString Text(const QString &key) const;
        bool Bool(const QString &key) const; // checked when the value begins with "1"
        const TIniFile &File() const { return FFile; }

    private:
        const TIniFile &FFile;
        const QString &FSection;
    };

    // Applies the loaded values to the frame's controls. A value the frame
    // cannot take raises TSettingsFileFailure; the keys applied before it
    // stay applied.
    using TApply = std::function<void(const TSource &)>;

    enum class TOutcome { Cancelled, Done, NoSettings, Failed };

    // The caption of the message after a successful load: "Информация", or
    // none in the frames whose load message has no caption.
    enum class TLoadedCaption { Information, None };

    // The outcome is told through `dialogs`, which the file dialogs come from too.
    TNetworkSettingsFile(const QString &section, TUserDialogs &dialogs,
                         TLoadedCaption loadedCaption = TLoadedCaption::Information)
        : FSection(section), FDialogs(dialogs), FLoadedCaption(loadedCaption)
    {
    }

    const QString &Section() const { return FSection; }

    static QString BoolValue(bool checked) { return checked ? QStringLiteral("1") : QStringLiteral("0"); }
    // What a file without the section is told.
    static QString NoSettingsText();

    // Asks for a file (SaveDialog1) and writes `values` in their order into
    // the section; other sections and keys of the file are kept.
    TOutcome Save(const QList<TValue> &values) const;
    // Asks for a file (OpenDialog1) and, if it holds the section, applies it.
    TOutcome Load(const TApply &apply) const;

    // The two steps without the file dialog, for callers that know the path.
    TOutcome SaveTo(const QString &path, const QList<TValue> &values) const;
    TOutcome LoadFrom(const QString &path, const TApply &apply) const;
    // The load of a file already in memory (a recorded configuration).
    TOutcome LoadFrom(const TIniFile &file, const TApply &apply) const;

private:
    QString FSection;
    TUserDialogs &FDialogs;
    TLoadedCaption FLoadedCaption;
};
