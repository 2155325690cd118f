// What a serial device server sends, through the Telnet and COM-PORT-OPTION
// parser. The first input byte chooses where the rest is split; split or
// whole, the same data, commands and answers must come out, a subnegotiation
// never grows past its bound, and data escaped for the stream reads back as
// it was.
#include "fuzz_check.h"

#include "link/telnet_codec.h"

namespace {

struct TOutcome
{
    QByteArray Data;
    QList<TTelnetCodec::TEvent> Events;
    QByteArray Replies;
};

TOutcome Feed(const QByteArray &input, quint8 splitter)
{
    TTelnetCodec codec;
    codec.Opening();
    TOutcome outcome;
    qsizetype at = 0;
    quint32 state = splitter;
    while (at < input.size()) {
        // splitter 0: whole; otherwise pieces of 1 to 16 bytes from a
        // small generator, so that every cut position gets tried.
        qsizetype piece = input.size() - at;
        if (splitter != 0) {
            state = state * 1103515245u + 12345u;
            piece = std::min<qsizetype>(piece, 1 + (state >> 16) % 16);
        }
        codec.Feed(input.constData() + at, piece);
        at += piece;
        outcome.Data += codec.TakeData();
        outcome.Events += codec.TakeEvents();
        outcome.Replies += codec.TakeReplies();
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input = InputBytes(data + 1, size - 1);
    const TOutcome whole = Feed(input, 0);
    const TOutcome split = Feed(input, data[0] | 1);
    FUZZ_CHECK(whole.Data == split.Data);
    FUZZ_CHECK(whole.Events == split.Events);
    FUZZ_CHECK(whole.Replies == split.Replies);
    FUZZ_CHECK(whole.Data.size() <= input.size());
    for (const TTelnetCodec::TEvent &event : whole.Events) {
        FUZZ_CHECK(event.Payload.size() <= TTelnetCodec::kMostSubnegotiation);
        FUZZ_CHECK(!TTelnetCodec::Describe(event).isEmpty());
    }
    // Every answer is a complete three-byte negotiation.
    FUZZ_CHECK(whole.Replies.size() % 3 == 0);
    for (qsizetype i = 0; i < whole.Replies.size(); i += 3)
        FUZZ_CHECK(static_cast<quint8>(whole.Replies.at(i)) == TTelnetCodec::Iac);

    TTelnetCodec reader;
    reader.Feed(TTelnetCodec::Escape(input));
    FUZZ_CHECK(reader.TakeData() == input);
    FUZZ_CHECK(reader.TakeEvents().isEmpty());
    return 0;
}
