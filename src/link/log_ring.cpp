/*
 * Keeps log records of varying length back to back in one circular block. Push() drops whole
 * records from the head until the new one fits, then lays it at the tail; CopyAfter() gives a
 * reader what follows the serial it already has. Both use offsets that only grow, which Write()
 * and Read() map into the block. Serials must rise by one from record to record, because
 * CopyAfter() finds its place by counting from FHeadSerial.
 */
#include "link/log_ring.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// The least block that holds a head and a few bytes.
const qsizetype kLeastCapacity = 4 * TLogRing::kHeadSize;
} // namespace

TLogRing::TLogRing(qsizetype capacity)
    : FCapacity(std::max(kLeastCapacity, capacity & ~qsizetype(7))),
      // Left untouched until written, so that the pages of an idle log are
      // never resident.
      FBytes(new char[static_cast<size_t>(FCapacity)])
{
}

void TLogRing::Write(quint64 offset, const void *from, qsizetype count)
{
    // A range may run past the end of the block and go on at its start: with a capacity of 128, 32
    // bytes at offset 120 split into 8 and 24. `count` must not exceed the capacity.
    const qsizetype at = qsizetype(offset % quint64(FCapacity));
    const qsizetype first = std::min(count, FCapacity - at);
    memcpy(FBytes.get() + at, from, size_t(first));
    if (first < count)
        memcpy(FBytes.get(), static_cast<const char *>(from) + first, size_t(count - first));
}

void TLogRing::Read(quint64 offset, void *to, qsizetype count) const
{
    const qsizetype at = qsizetype(offset % quint64(FCapacity));
    const qsizetype first = std::min(count, FCapacity - at);
    memcpy(to, FBytes.get() + at, size_t(first));
    if (first < count)
        memcpy(static_cast<char *>(to) + first, FBytes.get(), size_t(count - first));
}

quint32 TLogRing::SizeAt(quint64 offset) const
{
    // The head is copied out because it may itself be split across the end of the block.
    TLogRecordHead head;
    Read(offset, &head, kHeadSize);
    return head.Size;
}

quint64 TLogRing::Push(TLogRecordHead head, QByteArrayView bytes)
{
    // The capacity is a multiple of 8, so even the longest record kept takes at most the whole
    // block, and the loop below ends once the ring is empty.
    const qsizetype length = std::min(bytes.size(), FCapacity - kHeadSize);
    head.Length = quint32(length);
    head.Full = quint32(std::min<qsizetype>(bytes.size(), std::numeric_limits<quint32>::max()));
    head.Size = quint32(RecordSize(length));
    quint64 dropped = 0;
    // With a capacity of 128, three records of 40 bytes take 120; a fourth would make 160, so one
    // is dropped.
    while (FTail + head.Size - FHead > quint64(FCapacity)) {
        FHead += SizeAt(FHead);
        ++FHeadSerial;
        ++dropped;
    }
    // An empty ring takes its first serial from the record itself.
    if (FHead == FTail)
        FHeadSerial = head.Serial;
    Write(FTail, &head, kHeadSize);
    Write(FTail + kHeadSize, bytes.data(), length);
    FTail += head.Size;
    FLastSerial = head.Serial;
    return dropped;
}

qsizetype TLogRing::CopyAfter(quint64 afterSerial, char *out, qsizetype room) const
{
    quint64 from = FHead;
    const quint64 wanted = afterSerial + 1;
    if (wanted > FLastSerial) {
        from = FTail;
    } else if (wanted > FHeadSerial) {
        // The hint holds only while its offset is still between head and tail; otherwise the heads
        // are walked from the oldest record.
        if (FHintSerial == wanted && FHintOffset >= FHead && FHintOffset <= FTail) {
            from = FHintOffset;
        } else {
            for (quint64 serial = FHeadSerial; serial < wanted; ++serial)
                from += SizeAt(from);
        }
    }
    const qsizetype size = qsizetype(FTail - from);
    // Nothing is copied and the hint stays as it was, so the reader can repeat the call with more
    // room.
    if (size > room)
        return size;
    Read(from, out, size);
    FHintSerial = FLastSerial + 1;
    FHintOffset = FTail;
    return size;
}

void TLogRing::Clear()
{
    // Serials go on after a clear, so a reader's last serial keeps its meaning.
    FHead = FTail;
    FHeadSerial = FLastSerial + 1;
}
