#pragma once
// Reads what the groundwater-characteristics view shows: the soil units with
// groundwater ranges, and the ranges and seepage of one of them. No widgets;
// every statement runs on the query passed in and closes it before returning.

#include "datamodules/AchtergrondInformatieData.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class TQuery;

// The soil units that have a description and measured ranges (GHG p10 not
// 9999), in their order (nummer).
std::vector<CodeNaam> ReadGwBodemeenheden(TQuery &q);

// The groundwater ranges of a soil unit: for GHG, GVG and GLG (in that
// order) the minimum, 25th, 50th and 75th percentile and maximum, each
// missing where the table has no value; and the description of its seepage.
struct GwKarakteristiek
{
    QString kwel;
    std::array<std::array<std::optional<double>, 5>, 3> waarden;
};
// The rows of soil unit bodem3 (normally one). A table without the columns
// of the ranges raises EDatabaseError, a value that is no number
// EConvertError, both naming what is wrong.
std::vector<GwKarakteristiek> ReadGwKarakteristiek(TQuery &q, const QString &bodem3);
