#include "Ratings.h"

#include "common/Errors.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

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
    look.font = LeesbareTekstKleur(look);
    return look;
}

namespace {

// The relative luminance of a colour (0x00BBGGRR) with the sRGB curve.
double Luminance(TColor c)
{
    const auto channel = [](unsigned value) {
        const double v = double(value) / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c & 0xFF) + 0.7152 * channel((c >> 8) & 0xFF) + 0.0722 * channel((c >> 16) & 0xFF);
}

} // namespace

double ContrastRatio(TColor a, TColor b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor LeesbareTekstKleur(const RatingLook &look)
{
    const auto least = [&look](TColor text) {
        if (!look.gradient)
            return ContrastRatio(text, look.brush);
        return std::min(ContrastRatio(text, look.gradientFrom), ContrastRatio(text, look.gradientTo));
    };
    return least(clZwart) >= least(clWhite) ? clZwart : clWhite;
}
