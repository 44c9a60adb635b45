#include "Ratings.h"

#include "common/Errors.h"

#include <QLocale>

#include <algorithm>
#include <array>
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

// A channel (0 to 255) through the sRGB curve, from a table made once: every
// cell of an overview, and of an export's overviews, asks for its colours.
double Channel(unsigned value)
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            const double v = double(i) / 255.0;
            t[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table[value & 0xFF];
}

// The relative luminance of a colour (0x00BBGGRR) with the sRGB curve.
double Luminance(TColor c)
{
    return 0.2126 * Channel(c & 0xFF) + 0.7152 * Channel((c >> 8) & 0xFF) + 0.0722 * Channel((c >> 16) & 0xFF);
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
