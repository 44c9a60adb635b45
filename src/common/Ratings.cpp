#include "Ratings.h"

#include "common/Errors.h"

#include <QLocale>

std::optional<RatingLook> RatingLookOf(const QString &text)
{
    RatingLook look;
    if (text == QLatin1String("2")) {
        look.brush = clOptimaal;
    } else if (text == QLatin1String("1")) {
        look.brush = clSuboptimaal;
    } else if (text == QLatin1String("2a")) {
        look.gradient = true;
        look.gradientFrom = LegendBovengrondFrom;
        look.gradientTo = LegendBovengrondTo;
    } else if (text == QLatin1String("2b")) {
        look.gradient = true;
        look.gradientFrom = LegendOndergrondFrom;
        look.gradientTo = LegendOndergrondTo;
    } else {
        return std::nullopt;
    }
    return look;
}
