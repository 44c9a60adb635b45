#pragma once
// How the qualitative grids paint a class rating: "2" optimal, "1" suboptimal,
// "2a" (sub)optimal in the top soil, "2b" (sub)optimal in the sub-soil. The
// legend panels of the function views show the same colours.

#include "common/KorvelindFunctions.h"

#include <QString>

#include <optional>

constexpr TColor clZwart = 0x00000000;

struct RatingLook
{
    TColor brush = clWhite;  // cell colour (white under a gradient)
    bool gradient = false;   // a vertical gradient from gradientFrom (top) to gradientTo
    TColor gradientFrom = clWhite;
    TColor gradientTo = clWhite;
    TColor font = clZwart;   // text colour: LeesbareTekstKleur of the colours above
};

// The contrast ratio of two colours as the accessibility guidelines define
// it, from 1 (the same) to 21 (black on white).
double ContrastRatio(TColor a, TColor b);
// The least contrast a text needs against its cell.
constexpr double MinimumContrast = 4.5;
// The text colour of a rating cell: of black and white the one whose least
// contrast against the cell's colour (both ends of a gradient) is larger.
TColor LeesbareTekstKleur(const RatingLook &look);

// The look of a class cell by its text; none for any other text ("1a", "0",
// the empty text), which keeps the grid's white cell with black text.
std::optional<RatingLook> RatingLookOf(const QString &text);

// Target types paint a cell by the number of its rating instead:
// TypenRatingLook in common/TypenFunctions.h.

// The legend: top soil from the optimal colour to white, sub-soil the reverse.
constexpr TColor LegendBovengrondFrom = clOptimaal;
constexpr TColor LegendBovengrondTo = clWhite;
constexpr TColor LegendOndergrondFrom = clWhite;
constexpr TColor LegendOndergrondTo = clOptimaal;
