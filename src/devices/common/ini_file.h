#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <stdexcept>

class QFileDevice;

// A failure while reading or writing a settings file; its text is what the
// user is shown.
class TSettingsFileFailure : public std::runtime_error
{
public:
    explicit TSettingsFileFailure(const QString &text)
        : std::runtime_error(text.toStdString()), FText(text) {}
    const QString &Text() const { return FText; }

private:
    QString FText;
};

// A failure of a settings file's value that names its key (as the command
// line reports it); its reason alone is what the window shows.
class TKeyedSettingsFailure : public TSettingsFileFailure
{
public:
    TKeyedSettingsFailure(const QString &key, const QString &reason)
        : TSettingsFileFailure(key + QStringLiteral(": ") + reason), FReason(reason) {}
    const QString &Reason() const { return FReason; }

private:
    QString FReason;
};

// A settings file may hold passwords, PINs and keys: it is made for its
// owner alone (0600). A file that exists keeps its own permissions where they
// are stricter and loses any beyond its owner's: others who could read it
// before are not handed the secrets now written into it. `file` is the one
// opened for writing `path` (a QSaveFile's new file), before anything is
// written to it; false when the permissions could not be set.
bool KeepForOwner(QFileDevice &file, const QString &path);

// A plain INI file: "[section]" header lines and "key=value" lines, UTF-8.
//
// QSettings is not used because its INI format quotes and escapes values,
// turns values with commas into lists and rewrites the whole file in its
// own order; the network settings files are shared with other installations
// of this program and are edited by hand, so values must be written exactly
// as typed and everything else in a file must survive a save.
//
// Lines other than the ones written are kept byte for byte (comments, other
// sections, text that is not even valid UTF-8). Section and key names match
// without regard to letter case and to blanks around them; a value is the
// text after the first "=" exactly, so a value written is read back as it
// was written.
class TIniFile
{
public:
    // Files of network settings are a few hundred bytes; anything much
    // larger is not one, and reading it whole would stall the window.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // An absent file counts as empty; a file that exists but cannot be read
    // (or is far too large to be a settings file) raises a failure.
    explicit TIniFile(const QString &path);

    const QString &Path() const { return FPath; }

    bool SectionExists(const QString &section) const;
    // A missing key reads as `fallback`. Bytes that are no UTF-8 read as
    // replacement characters (see HoldsText).
    QString ReadString(const QString &section, const QString &key,
                       const QString &fallback = QString()) const;
    // Whether the value under `key` is UTF-8 text; true for a missing key.
    bool HoldsText(const QString &section, const QString &key) const;
    // Checked exactly when the value begins with "1"; a missing key is unchecked.
    bool ReadBool(const QString &section, const QString &key) const;

    // Changes the file in memory; UpdateFile() puts it on disk. A value
    // with a line break cannot be kept in one line and raises a failure.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteBool(const QString &section, const QString &key, bool value);

    // Replaces the file on disk in one step, so a failed write leaves the
    // previous file as it was; the file is its owner's alone (KeepForOwner).
    // Raises a failure with the reason.
    void UpdateFile();

private:
    struct TLine
    {
        QByteArray Raw;     // the line as stored, without its line break
        QString Section;    // header line: the section name
        QString Key;        // key line: the key name
        bool IsHeader = false;
        bool IsKey = false;
    };

    static TLine ParseLine(const QByteArray &raw);
    static bool SameName(const QString &a, const QString &b);
    int FindHeader(const QString &section) const;
    int FindKey(const QString &section, const QString &key) const;

    QString FPath;
    QList<TLine> FLines;
    QByteArray FLineBreak;
};
