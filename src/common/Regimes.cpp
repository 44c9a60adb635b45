#include "Regimes.h"

#include "common/Errors.h"
#include "common/GeneralFunctions.h"

#include <cmath>
#include <limits>

TColor moistureClassColor(const QString &text)
{
    if (text == QLatin1String("1"))
        return clYellow;
    if (text == QLatin1String("2"))
        return clLime;
    return clSilver;
}

QString statusText(const QString &status)
{
    if (status == QLatin1String("1"))
        return QStringLiteral("zeker");
    if (status == QLatin1String("2"))
        return QStringLiteral("vrij zeker");
    if (status == QLatin1String("3"))
        return QStringLiteral("zeer onzeker");
    return QStringLiteral("?");
}

TColor soilGroupColor(int bodemtype, const QString &meetpunt)
{
    switch (bodemtype) {
    case 1:
        return 0x0000FFFF; // yellow
    case 2:
        return 0x00000080; // maroon
    case 3:
        return 0x000000FF; // red
    case 4:
        return 0x00808080; // grey
    case 5:
        return 0x00FF0000; // blue
    }
    QString text = QStringLiteral("Het bodemtype %1").arg(bodemtype);
    if (!meetpunt.isEmpty())
        text += QStringLiteral(" van meetpunt '%1'").arg(meetpunt);
    text += QStringLiteral(" ligt buiten het bereik 1 tot en met 5; de regimecurves zijn niet volledig getekend.");
    throw ERangeError(text);
}

QString depthLabel(const QString &label)
{
    if (label.isEmpty())
        return label;
    if (label.startsWith(QLatin1Char('-')))
        return label.mid(1);
    if (label == QLatin1String("0"))
        return label;
    return QLatin1Char('-') + label;
}

QString depthLabel(double level)
{
    if (level == 0.0) // also -0
        return QStringLiteral("0");
    return depthLabel(QString::number(level, 'g', 10));
}

int levelFromField(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return NoLevel;
    double number = 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return NoLevel;
        number = StrToFloatDot(text);
    } else {
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is geen geldig getal").arg(value.toString()));
    }
    if (!std::isfinite(number) || std::abs(number) > 1e9)
        throw EConvertError(QStringLiteral("'%1' is geen geldige grondwaterstand").arg(value.toString()));
    return -int(std::lround(number));
}

RequirementLevels levelsFromFields(const QVariant &a1, const QVariant &b1, const QVariant &opt,
                                   const QVariant &b2, const QVariant &a2)
{
    RequirementLevels levels;
    levels.a1 = levelFromField(a1);
    levels.b1 = levelFromField(b1);
    levels.opt = levelFromField(opt);
    levels.b2 = levelFromField(b2);
    levels.a2 = levelFromField(a2);
    return levels;
}

int halveTowardZero(int a, int b)
{
    return (a + b) / 2; // C++ integer division truncates towards zero
}

RequirementLevels halfwayLevels(RequirementLevels levels)
{
    if (levels.b1 == NoLevel && levels.a1 != NoLevel)
        levels.b1 = halveTowardZero(levels.a1, levels.opt);
    if (levels.b2 == NoLevel && levels.a2 != NoLevel)
        levels.b2 = halveTowardZero(levels.a2, levels.opt);
    return levels;
}

RequirementLevels gvgBandLevels(const RequirementLevels &gvg, int min, int max)
{
    RequirementLevels l = halfwayLevels(gvg);
    if (l.b2 == NoLevel) {
        l.b2 = l.b1;
        l.b1 = min;
        l.a2 = l.b2;
    }
    if (l.b1 == NoLevel) {
        l.b1 = l.b2;
        l.b2 = max;
        l.a1 = l.b1;
    }
    return l;
}

namespace {

RegimeLine line(TColor color, int width, Qt::PenStyle style, QList<QPointF> points)
{
    RegimeLine l;
    l.color = color;
    l.width = width;
    l.style = style;
    l.points = std::move(points);
    return l;
}

} // namespace

RegimeLine surfaceLine()
{
    return line(0x00000000, 1, Qt::DotLine, {QPointF(0, 0), QPointF(365, 0)});
}

QList<RegimeLine> gvgBandLines(const RequirementLevels &gvg, int min, int max)
{
    if (gvg.allEmpty())
        return {};
    const RequirementLevels l = gvgBandLevels(gvg, min, max);
    constexpr double from = 75, to = 106;
    return {
        line(clGvgLine, 2, Qt::DashLine, {QPointF(from, l.a2), QPointF(to, l.a2), QPointF(to, l.a1)}),
        line(clGvgLine, 2, Qt::DashLine, {QPointF(from, l.a2), QPointF(from, l.a1), QPointF(to, l.a1)}),
        line(clGvgLine, 2, Qt::SolidLine, {QPointF(from, l.b2), QPointF(to, l.b2), QPointF(to, l.b1)}),
        line(clGvgLine, 2, Qt::SolidLine, {QPointF(from, l.b2), QPointF(from, l.b1), QPointF(to, l.b1)}),
    };
}

QList<RegimeLine> glgLines(const RequirementLevels &glg)
{
    const RequirementLevels l = halfwayLevels(glg);
    QList<RegimeLine> lines;
    const std::pair<int, Qt::PenStyle> order[] = {
        {l.a1, Qt::DashLine}, {l.a2, Qt::DashLine}, {l.b1, Qt::SolidLine}, {l.b2, Qt::SolidLine}};
    for (const auto &[level, style] : order)
        if (level != NoLevel)
            lines << line(clGlgLine, 2, style, {QPointF(0, level), QPointF(365, level)});
    return lines;
}

int roundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double result;
    if (fraction > 0.5)
        result = lower + 1;
    else if (fraction < 0.5)
        result = lower;
    else
        result = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1;
    return int(result);
}

std::pair<int, int> regimeAxisRange(double currentMin, double currentMax)
{
    return {roundHalfEven(currentMin) - 10, roundHalfEven(currentMax) + 10};
}
