#pragma once
// The rules of the two reference views, kept free of widgets: the colours of
// the moisture-class cells and of the regime curves, the status text, the
// depth labels of the regime chart, the GVG bands and GLG lines drawn over the
// measured regimes, and the vertical range of that chart.
//
// Levels are in cm relative to the surface, negative below it (a requirement
// of 30 cm below the surface is the level -30).

#include "common/KorvelindFunctions.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <utility>

// ------------------------------------------------------------ background cells

constexpr TColor clYellow = 0x0000FFFF; // RGB 255, 255, 0
constexpr TColor clLime = 0x0000FF00;   // RGB 0, 255, 0

// Colour of a moisture-class cell: "1" yellow, "2" lime, anything else silver.
TColor moistureClassColor(const QString &text);

// The certainty of a moisture classification: "1" "zeker", "2" "vrij zeker",
// "3" "zeer onzeker", anything else "?".
QString statusText(const QString &status);

// ------------------------------------------------------------ regime chart

// Colour of a regime curve by the soil group of its measuring point (1 sand,
// 2 peat, 3 loam and clay, 4 not classifiable, 5 blue). Raises ERangeError
// with a Dutch message for any other value; meetpunt names the point in it.
TColor soilGroupColor(int bodemtype, const QString &meetpunt = {});

// The label of the regime chart's left axis for a label text of a level:
// a leading "-" is dropped, any other text except "0" gets "-" in front (so
// the axis reads as depth below the surface). An empty text stays empty.
QString depthLabel(const QString &label);
// The same for a tick value.
QString depthLabel(double level);

// Marks a requirement level that has no value.
constexpr int NoLevel = -999;

// The five levels of a requirement curve, in the order of its breakpoints.
struct RequirementLevels
{
    int a1 = NoLevel;
    int b1 = NoLevel;
    int opt = NoLevel;
    int b2 = NoLevel;
    int a2 = NoLevel;

    bool allEmpty() const
    {
        return a1 == NoLevel && b1 == NoLevel && opt == NoLevel && b2 == NoLevel && a2 == NoLevel;
    }
    bool operator==(const RequirementLevels &) const = default;
};

// The level of a breakpoint field holding cm below the surface: -value, or
// NoLevel for an empty field. Fractions are rounded to whole cm. A text that
// is no number raises EConvertError.
int levelFromField(const QVariant &value);
// The five fields a1, b1, opt, b2, a2 as levels.
RequirementLevels levelsFromFields(const QVariant &a1, const QVariant &b1, const QVariant &opt,
                                   const QVariant &b2, const QVariant &a2);

// (a + b) / 2 as an integer division that cuts towards zero.
int halveTowardZero(int a, int b);

// Fills a missing b1 halfway between a1 and opt, and a missing b2 halfway
// between a2 and opt (only where that a-level exists).
RequirementLevels halfwayLevels(RequirementLevels levels);

// The GVG levels as they are drawn: halfwayLevels, then a side without b2
// runs to min (b2 := b1, b1 := min, a2 := b2), and then a side without b1
// runs to max (b1 := b2, b2 := max, a1 := b1). min and max are the lowest
// and highest regime levels in use.
RequirementLevels gvgBandLevels(const RequirementLevels &gvg, int min, int max);

// One line the regime chart draws over the measured curves.
struct RegimeLine
{
    QList<QPointF> points;
    TColor color = 0;
    int width = 1;
    Qt::PenStyle style = Qt::SolidLine;
};

constexpr TColor clGvgLine = 0x00FF0000; // blue
constexpr TColor clGlgLine = 0x00FF9393; // RGB 147, 147, 255

// The surface: a black dotted line from day 0 to day 365 at level 0.
RegimeLine surfaceLine();

// The four blue lines outlining the GVG bands over the spring period (days 75
// to 106): two dashed ones around the suboptimal band a1 to a2, two solid ones
// around the optimal band b1 to b2. None when all five levels are missing.
QList<RegimeLine> gvgBandLines(const RequirementLevels &gvg, int min, int max);

// The GLG requirement as horizontal lines over the whole year (days 0 to
// 365), after halfwayLevels: a1 dashed, a2 dashed, b1 solid, b2 solid, each
// only when its level exists.
QList<RegimeLine> glgLines(const RequirementLevels &glg);

// Rounds to the nearest integer, halves to the even neighbour.
int roundHalfEven(double value);

// The fixed vertical range of the regime chart from the range the chart has
// now: the rounded minimum - 10 to the rounded maximum + 10.
std::pair<int, int> regimeAxisRange(double currentMin, double currentMax);
