#pragma once
// How the qualitative grids paint a class rating: "2" optimal, "1" suboptimal,
// "2a" (sub)optimal in the top soil, "2b" (sub)optimal in the sub-soil. The
// legend panels of the function views show the same colours.

#include "common/KorvelindFunctions.h"

#include <QString>

#include <optional>

struct RatingLook
{
    TColor brush = clWhite;  // cell colour (white under a gradient)
    bool gradient = false;   // a vertical gradient from gradientFrom (top) to gradientTo
    TColor gradientFrom = clWhite;
    TColor gradientTo = clWhite;
    TColor font = clSilver;  // text colour
};

// The look of a class cell by its text; none for any other text ("1a", "0",
// the empty text), which keeps the grid's white cell with black text.
std::optional<RatingLook> RatingLookOf(const QString &text);

// A rating read as a number: "2a" and "2b" 1.5, "1a" 0.5, any other text as a
// number with "." as decimal separator ("2", "1", "0.75", " 1.50"); none for
// the empty text and for a text that is no number ("1b", "x").
std::optional<double> RatingNumber(const QString &text);

// The look of a class cell by the number of its text (RatingNumber), as the
// target types paint their members and the combined row: the optimal colour
// from 1.5, the suboptimal colour from 0.5, white below; "2a" and "1a" the
// top-soil gradient, "2b" the sub-soil gradient; the font light grey. None for
// the empty text. A text that is no number raises EConvertError.
std::optional<RatingLook> RatingLookByNumber(const QString &text);

// The legend: top soil from the optimal colour to white, sub-soil the reverse.
constexpr TColor LegendBovengrondFrom = clOptimaal;
constexpr TColor LegendBovengrondTo = clWhite;
constexpr TColor LegendOndergrondFrom = clWhite;
constexpr TColor LegendOndergrondTo = clOptimaal;
