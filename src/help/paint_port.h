#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QPainter;
class QWidget;
class TElement;
class TPaintGroupElements;

// Pin number (1-based) and the signal written next to it.
struct TPinLabel
{
    int Pin;
    QString Label;
};

// One connector drawn as a block: a title box turned on its side and a
// column of numbered pins with their signal labels. A normal block has its
// pins to the right of the title (left side of a diagram), a mirrored one to
// the left.
class TPaintPort
{
public:
    static constexpr int MaxPins = 10;
    static constexpr int DefaultTitleWidth = 70;
    static constexpr int DefaultPinWidth = 24;
    static constexpr int DefaultPitch = 24;

    // APinCount is kept within 1 .. MaxPins; labels of pins outside the
    // block are ignored.
    TPaintPort(QWidget *AOwner, int APinCount, const std::vector<TPinLabel> &ALabels,
               int AX, int AY, bool AMirrored, const QString &ATitle,
               const QColor &AColor, int ATitleWidth = DefaultTitleWidth,
               int APinWidth = DefaultPinWidth, int APitch = DefaultPitch);
    ~TPaintPort();

    TPaintPort(const TPaintPort &) = delete;
    TPaintPort &operator=(const TPaintPort &) = delete;

    void Paint(QPainter &ACanvas) const;
    void Hover(int AX, int AY);
    // First pin whose non-empty label is exactly ALabel, or nullptr.
    TPaintGroupElements *FindGroup(const QString &ALabel) const;

    QWidget *Owner = nullptr;
    int X = 0;
    int Y = 0;
    std::unique_ptr<TElement> TitleBox;
    std::array<std::unique_ptr<TElement>, 2 * MaxPins> Boxes;
    std::array<std::unique_ptr<TPaintGroupElements>, MaxPins> PinGroups;
    QColor Color;
    QString Title;
    quint8 PinCount = 0;
    bool Mirrored = false;
    int TotalHeight = 0;
};
