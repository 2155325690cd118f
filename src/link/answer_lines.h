#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The pure rules of an AT exchange's text, apart from the port that carries
// it.

// Cuts the next line off the front of `pending` into `line` and returns
// true; false (with `pending` kept for more bytes) when no line end has come
// yet. A line ends at CR or at LF; the LF of a CR LF pair (or the CR of an
// LF CR pair) is skipped, so the pair ends one line only. `lastTerminator`
// remembers what ended the previous line across calls.
bool CutAnswerLine(QByteArray &pending, char &lastTerminator, QByteArray &line);

// The answer line a command asked for, from the whole `answer` text of an
// exchange that ended with OK (`atResult`) or not: `lines` gets the text cut
// at CR LF, CR or LF (no empty line for the final line end) and `answer` the
// line at `lineIndex` (the next one when that is empty). True unless the
// exchange failed, the index is past the lines or the line is "ERROR". A text
// holding "AT-Command Interpreter ready" is that banner, whatever else came.
bool SelectAnswerLine(QString &answer, bool atResult, int lineIndex, QStringList &lines);

// The device type (TDeviceType) a start-up banner names: `received` is the
// examined text, zero bytes standing for themselves. dtNone when it names
// none. `text`, when given, gets the banner found: the table's text, or for
// a bare "READY" what came from the first printable character up to it.
int BannerDeviceType(QByteArray received, QByteArray *text = nullptr);
