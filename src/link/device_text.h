#pragma once

#include <QString>

// What a device says is outside input. Its answers reach the window, the
// terminal, files and the registry, and its identity (serial number, IMEI,
// firmware) is recorded and, for a modem, written back into a command; a
// device that answers with control characters could recolour or retitle a
// terminal, forge lines of a table or a file, or, with a quote or a ";",
// chain commands of its own. These are the rules every family's readers
// apply to what they take.

// Characters that are not shown as they are: the control characters (codes
// below 32, 127 and the C1 codes 128 to 159), the format characters (the
// bidirectional overrides among them) and the line and paragraph separators.
bool IsInvisibleCharacter(QChar c);

// `text` with each invisible character written as an escape: \x1B for the
// first 256 codes, \u2028 beyond. Everything else stays as it is.
QString VisibleText(const QString &text);

// How much of a long text a message shows.
inline constexpr int kShownValueLength = 40;
// The visible form of `text`, a long one by its start and its length
// ("aaaa… (129 символов)").
QString ShownText(const QString &text);

// What a device tells of itself.
enum class TIdentityKind {
    Serial,   // serial number (MDMID)
    Imei,     // a GSM modem's IMEI
    Firmware, // firmware version text
};

// Whether `text` has the form of its kind: nothing invisible, no "\", no
// double quote and no ";", at most 32 characters (firmware 64); a serial
// number without blanks, an IMEI of digits only. An empty text is none
// reported, which each sequence handles on its own.
bool HasIdentityForm(TIdentityKind kind, const QString &text);

// The status of a read that got an identity without its form, naming the
// value in its visible form ("Недопустимый IMEI модема: 0115\x1B[31m").
QString IdentityFailure(TIdentityKind kind, const QString &text);
