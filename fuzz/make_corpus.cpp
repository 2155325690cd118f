// Writes the fuzz targets' starting corpora from the simulators' own
// answers: the bytes each simulated device sends for the program's queries
// and its banner, the answer lines alone, the switch's replies, and
// settings files and profiles with the simulators' values.
//
//   fuzz_make_corpus <folder>     (fuzz/corpus in the sources)
#include "sim_d16.h"
#include "sim_device.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {
// Each model is asked all of these, whatever its family: SaveAtModel skips a query that goes
// unanswered or refused.
const QByteArray kQueries[] = {
    "AT$MDMID?", "AT$VERSION?", "AT$DEVMODE?", "AT$PROFILE1?", "AT$PORT1?", "AT$PROFILE2?",
    "AT$PORT2?", "AT$APN?", "AT$KEEPALIVE?", "AT$SERVER1?", "AT$SERVER2?", "AT$TCPPORT?",
    "AT$CTIMEOUT?", "AT$SMSPIN?", "AT$SIMPIN?", "AT$ACTPORT?", "AT$MONITOR?", "AT$LOGIN?",
    "AT$PASSW?", "AT$MODE?", "AT$CHANNEL?", "AT$POWER?", "AT$NETKEY?", "AT$ABONENT?",
    "AT$ABONSERVER?", "AT$ABONTIME?", "AT$VZLVERSION", "AT$VZLREAD", "AT+IPR?", "AT+CGSN",
    "AT+CGDCONT?", "AT$FRIEND?", "AT%CGPPP?", "AT$PADSRC?", "AT$NETIP?", "AT+COPS?", "AT+CSQ",
};

// main sets this before the first Save, which puts each target's inputs in a subfolder of it.
QString gFolder;

// Files are named by their content, so that writing twice adds nothing.
void Save(const QString &target, const QByteArray &bytes)
{
    const QString folder = gFolder + QLatin1Char('/') + target;
    QDir().mkpath(folder);
    // The hash serves only as a name: two models that give the same answer line share one file, so
    // the corpus holds no duplicates within a target.
    const QByteArray name = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
    QFile file(folder + QLatin1Char('/') + QString::fromLatin1(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// What a device sends for a command: the echo, the answer lines, OK or ERROR.
QByteArray Sent(const QByteArray &command, const sim::TAtReply &reply)
{
    // The echo holds the command's own CR, then CR LF follows. "AT$APN?" with one answer line "x"
    // and success gives "AT$APN?\r\r\nx\r\n\r\nOK\r\n".
    QByteArray bytes = command + "\r\r\n";
    for (const QByteArray &line : reply.Lines)
        bytes += line + "\r\n";
    return bytes + (reply.Ok ? "\r\nOK\r\n" : "\r\nERROR\r\n");
}

void SaveAtModel(const QString &name)
{
    // One model answers the whole list, where Value creates a new one for each call.
    const std::shared_ptr<sim::TSimModel> model = sim::CreateModel(name);
    const QByteArray banner = model->Banner();
    if (!banner.isEmpty()) {
        Save(QStringLiteral("fuzz_at_answers"), "\r\n" + banner + "\r\n");
        // A second banner input: five zero bytes, then only the banner's first six, so the text
        // breaks off early.
        Save(QStringLiteral("fuzz_at_answers"), QByteArray(5, '\0') + banner.left(6));
    }
    for (const QByteArray &command : kQueries) {
        const sim::TAtReply reply = model->Answer(command);
        if (reply.Silent || !reply.Ok)
            continue;
        Save(QStringLiteral("fuzz_at_answers"), Sent(command, reply));
        // The lines go to their own target bare, without echo, line end or final OK, one file for
        // each.
        for (const QByteArray &line : reply.Lines)
            Save(QStringLiteral("fuzz_family_answers"), line);
    }
}

void SaveSwitch()
{
    // The same model gives all three replies. The lengths are passed with the literals because the
    // first request holds a zero byte, at which a plain C string would end.
    sim::TD16Model model;
    // The flag byte 0 keeps the reply's own checksum.
    Save(QStringLiteral("fuzz_d16_replies"),
         QByteArray(1, '\0') + model.AnswerBinary(sim::TD16Model::WithCrc(QByteArray("\xA4\x00", 2))));
    // The hex escape \x01 ends before N, which is no hex digit, so N is a byte of its own and the
    // sixth of the request.
    const QByteArray write = sim::TD16Model::WithCrc(QByteArray("\xA7\x02\x07\x08\x01N", 6));
    Save(QStringLiteral("fuzz_d16_replies"), QByteArray(1, '\0') + model.AnswerBinary(write));
    // The same request is answered once more after this call, so the reply under the model's
    // initial status has to be saved before it.
    model.SetWriteStatus(2, 9);
    Save(QStringLiteral("fuzz_d16_replies"), QByteArray(1, '\0') + model.AnswerBinary(write));
}

// Gives the bare value from the first answer line, or nothing when the model returns no lines.
QByteArray Value(const QString &model, const QByteArray &command)
{
    const sim::TAtReply reply = sim::CreateModel(model)->Answer(command);
    if (reply.Lines.isEmpty())
        return {};
    const QByteArray line = reply.Lines.first();
    // "$APN: net" gives "net". Without a colon indexOf returns -1, so mid starts at 0 and the
    // whole line is kept.
    return line.mid(line.indexOf(':') + 1).trimmed();
}

void SaveSettingsFiles()
{
    // This section ends its lines with CR LF and the other two with LF alone, so the reader meets
    // both, and a mixture in the joined file.
    const QByteArray t58 = "[Network setting T58]\r\nApn=" + Value("t58", "AT$APN?")
                         + "\r\neServer=" + Value("t58", "AT$SERVER1?") + "\r\nKeepalive="
                         + Value("t58", "AT$KEEPALIVE?") + "\r\nDevMode=Клиент\r\nSMS=1\r\nSMSPin=1234\r\n";
    const QByteArray xb64 = "[Network setting XB64]\nMode=" + Value("xb64", "AT$MODE?") + "\nChannel="
                          + Value("xb64", "AT$CHANNEL?") + "\nPower=" + Value("xb64", "AT$POWER?")
                          + "\nAccessKey=" + Value("xb64", "AT$NETKEY?") + "\n";
    const QByteArray assv = "; edited by hand\n[Network setting ASSV030]\nApn="
                          + Value("assv030", "AT$APN?") + "\nAbonent=+7(912)345-67-89\nSIM=0\n";
    Save(QStringLiteral("fuzz_settings_files"), t58);
    Save(QStringLiteral("fuzz_settings_files"), xb64);
    Save(QStringLiteral("fuzz_settings_files"), assv);
    // Each part ends with a line break, so the next section's heading or comment starts on a line
    // of its own.
    Save(QStringLiteral("fuzz_settings_files"), t58 + xb64 + assv);

    // These 24 bytes begin with "[" and are a multiple of eight, which is what the target asks for
    // before it also goes through the settings store.
    Save(QStringLiteral("fuzz_system_profile"), "[General]\nDefault=ortan\n");
    Save(QStringLiteral("fuzz_system_profile"),
         "[General]\nDefault=custom\nAPN=" + Value("t47", "AT$APN?")
             + "\nKeep_Alive=30\nServer1=10.2.3.4\nServer2=192.168.001.20\nLogin=user\n"
               "Password=secret\nTcpPort=6502\n");
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // argc counts the program's name too, so 2 means exactly one folder.
    if (argc != 2) {
        fprintf(stderr, "usage: fuzz_make_corpus <folder>\n");
        return 2;
    }
    gFolder = QString::fromLocal8Bit(argv[1]);
    for (const QString &model : {"t58", "t58lite", "t58l", "e29", "xb64", "xb64a", "assv030",
                                 "assv030fw", "t47", "enfora", "at"})
        SaveAtModel(model);
    SaveSwitch();
    SaveSettingsFiles();
    return 0;
}
