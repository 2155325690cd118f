#pragma once

#include "link/meter_port.h"

class QComboBox;
class QLabel;

// The five lists of a meter port, in the order of TPortSettings.
struct TPortLists
{
    QComboBox *SpeedList = nullptr;
    QComboBox *BitsList = nullptr;
    QComboBox *ParityList = nullptr;
    QComboBox *StopList = nullptr;
    QComboBox *MeterList = nullptr;
};

// The choices of one meter port on a frame: the meter list (the prompt,
// then the catalogue, the custom entry last) and the speed, data-bits,
// parity and stop-bits lists of the port's line, with the port's heading
// where the frame has one. It holds no state of its own; a frame keeps one
// per port, or makes one over the port's lists when it needs it. Items are
// selected silently: code never runs the lists' change handlers.
class TMeterPortChoice
{
public:
    explicit TMeterPortChoice(const TPortLists &lists, QLabel *heading = nullptr)
        : FLists(lists), FHeading(heading)
    {
    }

    QLabel *Heading() const { return FHeading; }
    int MeterIndex() const;
    bool HoldsCustomEntry() const;
    // Each of the four line choices has a selection.
    bool IsComplete() const;
    // The choices as plain values, for the workers.
    TMeterPortValues Shown() const;

    // The line of catalogue entry `index` (an index outside the catalogue
    // stands for the prompt's empty entry). The speed is selected by its
    // text, since the speed lists of the devices differ; the other three by
    // their codes.
    void ApplyMeterProfile(int index);
    // A line as the device reported it, each value selected by its code; a
    // value without a code leaves its choice without selection.
    void ShowLine(const TPortLine &line);
    // The same, with the meter item read.
    void ShowLine(const TPortLine &line, int meterIndex);
    // All five lists by item index.
    void Show(const TPortSettings &settings);
    // The line without selection and the meter list on its prompt.
    void Reset();

    // The meter list's choice as the controllers, the radio modem and the
    // adapter follow it: a catalogue entry sets its line and locks it, the
    // custom entry shows the line read and opens it for editing. The heading
    // is enabled once a meter and a whole line are chosen and the program has
    // a serial port (`portChosen`).
    void FollowMeter(const TPortLine &read, bool portChosen);
    // The heading's part of it alone, for a port shown from code.
    void ShowHeadingEnabled(bool portChosen);

    // The four line choices.
    void SetLineEnabled(bool enabled);
    // The meter list and the four line choices.
    void SetEnabled(bool enabled);

private:
    TPortLists FLists;
    QLabel *FHeading;
};
