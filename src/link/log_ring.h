#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <cstring>
#include <memory>

// The head of one record in the ring, followed by its bytes (padded to 8).
struct TLogRecordHead
{
    quint64 Serial = 0;
    qint64 Ms = 0;
    quint32 Size = 0;   // the whole record: head, bytes and padding
    quint32 Length = 0; // the bytes held
    quint32 Full = 0;   // the bytes the entry had before the ring cut it
    quint8 Kind = 0;
    quint8 Source = 0;
    quint16 Channel = 0;
};

// One preallocated block of bytes holding records oldest first, the newest
// overwriting the oldest once it is full. A record costs its head and its
// bytes and nothing else: no allocation per record. Not thread-safe: its
// owner holds one lock around each call, which only copies bytes.
class TLogRing
{
public:
    static constexpr qsizetype kHeadSize = 32;
    static_assert(sizeof(TLogRecordHead) == kHeadSize);

    explicit TLogRing(qsizetype capacity);

    // Stores a record for `head` (Serial, Ms, Kind, Source, Channel given)
    // with `bytes`, cut to what the ring can hold at all; returns how many
    // of the oldest records made room.
    quint64 Push(TLogRecordHead head, QByteArrayView bytes);
    // The records after `afterSerial`, copied as they lie into `out` when
    // they fit its `room`; returns the bytes they take either way, so that
    // a reader can make room without holding its lock meanwhile.
    qsizetype CopyAfter(quint64 afterSerial, char *out, qsizetype room) const;
    void Clear();

    qsizetype Bytes() const { return qsizetype(FTail - FHead); }
    qsizetype Capacity() const { return FCapacity; }
    bool IsEmpty() const { return FHead == FTail; }
    // The oldest record held, or the next to come when none is.
    quint64 FirstSerial() const { return FHeadSerial; }
    quint64 LastSerial() const { return FLastSerial; }

    // What a record of `length` bytes costs in the ring.
    static qsizetype RecordSize(qsizetype length) { return kHeadSize + ((length + 7) & ~qsizetype(7)); }

    // Walks the records that CopyAfter() put into `copied`.
    template <typename TVisit> static void ForEach(QByteArrayView copied, TVisit visit)
    {
        qsizetype at = 0;
        while (at + kHeadSize <= copied.size()) {
            TLogRecordHead head;
            std::memcpy(&head, copied.data() + at, kHeadSize);
            if (head.Size < kHeadSize || at + qsizetype(head.Size) > copied.size())
                return;
            visit(head, QByteArrayView(copied.data() + at + kHeadSize, head.Length));
            at += head.Size;
        }
    }

private:
    void Write(quint64 offset, const void *from, qsizetype count);
    void Read(quint64 offset, void *to, qsizetype count) const;
    quint32 SizeAt(quint64 offset) const;

    const qsizetype FCapacity;
    std::unique_ptr<char[]> FBytes;
    // Offsets count every byte ever stored; the place in the block is the
    // offset modulo the capacity.
    quint64 FHead = 0;
    quint64 FTail = 0;
    quint64 FHeadSerial = 1;
    quint64 FLastSerial = 0;
    // Where the record after the last one copied out starts: the window's
    // reader asks for what follows what it has, and finds it at once.
    mutable quint64 FHintSerial = 0;
    mutable quint64 FHintOffset = 0;
};
