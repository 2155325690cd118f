/*
 * Pairs each device family with a function that builds its settings frame. MakeFrame gives the
 * different frame classes one common function pointer type, so the window can build them from the
 * static table without knowing their classes.
 */
#include "devices/family_frames.h"

#include "devices/assv030/frame_assv030.h"
#include "devices/d16/frame_d16.h"
#include "devices/gsm/frame_t47.h"
#include "devices/t58/frame_t58.h"
#include "devices/xb64/frame_xb64.h"

namespace {
template <typename TFrame> TDeviceFrame *MakeFrame(TFrameHost &host, QWidget *parent)
{
    return new TFrame(host, parent);
}
} // namespace

const QList<TFamilyFrame> &FamilyFrames()
{
    static const QList<TFamilyFrame> frames = {
        {&FamilyD16(), &MakeFrame<TFrameD16>},
        {&FamilyGsm(), &MakeFrame<TFrameT47>},
        {&FamilyT58(), &MakeFrame<TFrameT58>},
        {&FamilyAssv030(), &MakeFrame<TFrameAssv030>},
        {&FamilyXB64(), &MakeFrame<TFrameXb64>},
    };
    return frames;
}
