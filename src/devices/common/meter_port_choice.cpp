/*
 * Ties a meter list to the four lists of a serial line: speed, data bits, parity and stop bits.
 * Choosing a meter fills the line from its catalogue entry and locks it, while the custom entry
 * brings back the line read and leaves it open to editing. The lists themselves hold the state, so
 * Shown() takes its values straight from them.
 */
#include "devices/common/meter_port_choice.h"

#include "devices/common/silent_setters.h"

#include <QComboBox>
#include <QLabel>

int TMeterPortChoice::MeterIndex() const
{
    return FLists.MeterList->currentIndex();
}

bool TMeterPortChoice::HoldsCustomEntry() const
{
    // The custom entry is the last one: in a list of 5 it has index 4.
    return MeterIndex() == FLists.MeterList->count() - 1;
}

bool TMeterPortChoice::IsComplete() const
{
    // A list without a selection has index -1.
    return FLists.SpeedList->currentIndex() >= 0 && FLists.BitsList->currentIndex() >= 0
        && FLists.StopList->currentIndex() >= 0 && FLists.ParityList->currentIndex() >= 0;
}

TMeterPortValues TMeterPortChoice::Shown() const
{
    TMeterPortValues values;
    values.SpeedIndex = FLists.SpeedList->currentIndex();
    values.BitsIndex = FLists.BitsList->currentIndex();
    values.ParityIndex = FLists.ParityList->currentIndex();
    values.StopIndex = FLists.StopList->currentIndex();
    values.MeterIndex = MeterIndex();
    values.MeterCount = FLists.MeterList->count();
    values.SpeedText = values.SpeedIndex >= 0 ? FLists.SpeedList->currentText() : QString();
    return values;
}

void TMeterPortChoice::ApplyMeterProfile(int index)
{
    const TStructSetDevice &entry = CatalogueEntry(index);
    // The speed is looked up by its text, while the other codes serve as list indexes directly. A
    // speed the list lacks gives -1, which clears the choice and makes IsComplete() false.
    SelectSilently(FLists.SpeedList, FLists.SpeedList->findText(QString::number(CodeToSpeed(entry.SpeedCode))));
    SelectSilently(FLists.BitsList, entry.BitsCode);
    SelectSilently(FLists.StopList, entry.StopCode);
    SelectSilently(FLists.ParityList, entry.ParityCode);
}

void TMeterPortChoice::ShowLine(const TPortLine &line)
{
    SelectSilently(FLists.SpeedList, SpeedToCode(line.Speed));
    SelectSilently(FLists.BitsList, BitsToCode(line.DataBits));
    SelectSilently(FLists.ParityList, ParityToCode(line.Parity));
    SelectSilently(FLists.StopList, StopToCode(line.StopBits));
}

void TMeterPortChoice::ShowLine(const TPortLine &line, int meterIndex)
{
    SelectSilently(FLists.MeterList, meterIndex);
    ShowLine(line);
}

void TMeterPortChoice::Show(const TPortSettings &settings)
{
    SelectSilently(FLists.MeterList, settings.MeterIndex);
    SelectSilently(FLists.SpeedList, settings.SpeedIndex);
    SelectSilently(FLists.BitsList, settings.BitsIndex);
    SelectSilently(FLists.ParityList, settings.ParityIndex);
    SelectSilently(FLists.StopList, settings.StopIndex);
}

void TMeterPortChoice::Reset()
{
    Show(EmptyPortSettings);
}

void TMeterPortChoice::FollowMeter(const TPortLine &read, bool portChosen)
{
    const bool custom = HoldsCustomEntry();
    if (custom)
        ShowLine(read);
    else
        ApplyMeterProfile(MeterIndex());
    // Runs after the lists are filled, because the heading's state depends on IsComplete().
    ShowHeadingEnabled(portChosen);
    SetLineEnabled(custom);
}

void TMeterPortChoice::ShowHeadingEnabled(bool portChosen)
{
    // The heading is optional. Entry 0 never enables it; meter 3 on a chosen port does, unless one
    // of the line's lists has no selection.
    if (FHeading)
        FHeading->setEnabled(MeterIndex() > 0 && portChosen && IsComplete());
}

void TMeterPortChoice::SetLineEnabled(bool enabled)
{
    for (QComboBox *choice : {FLists.SpeedList, FLists.BitsList, FLists.StopList, FLists.ParityList})
        choice->setEnabled(enabled);
}

void TMeterPortChoice::SetEnabled(bool enabled)
{
    // Opens or closes the line's lists whichever meter is selected; FollowMeter() sets them by the
    // meter again.
    FLists.MeterList->setEnabled(enabled);
    SetLineEnabled(enabled);
}
