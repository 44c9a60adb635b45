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

std::optional<double> RatingNumber(const QString &text)
{
    if (text == QLatin1String("2a") || text == QLatin1String("2b"))
        return 1.5;
    if (text == QLatin1String("1a"))
        return 0.5;
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<RatingLook> RatingLookByNumber(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<double> v = RatingNumber(text);
    if (!v)
        throw EConvertError(QStringLiteral("'%1' is geen geldige waardering").arg(text));
    RatingLook look;
    if (text == QLatin1String("2a") || text == QLatin1String("1a")) {
        look.gradient = true;
        look.gradientFrom = LegendBovengrondFrom;
        look.gradientTo = LegendBovengrondTo;
    } else if (text == QLatin1String("2b")) {
        look.gradient = true;
        look.gradientFrom = LegendOndergrondFrom;
        look.gradientTo = LegendOndergrondTo;
    }
    if (!look.gradient)
        look.brush = *v >= 1.5 ? clOptimaal : (*v >= 0.5 ? clSuboptimaal : clWhite);
    return look;
}
