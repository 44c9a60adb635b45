#include "DbfFormat.h"

#include "formats/Windows1252.h"

#include <cfenv>
#include <cmath>

namespace {

std::vector<DbfFieldDef> curveFields(const char *prefix)
{
    std::vector<DbfFieldDef> fields;
    for (const char *point : {"A1", "B1", "B2", "A2"})
        fields.push_back({QStringLiteral("%1_%2").arg(QLatin1String(prefix), QLatin1String(point)), 'N', 4, 0});
    return fields;
}

std::vector<DbfFieldDef> layout(TDoeltype aType)
{
    std::vector<DbfFieldDef> fields;
    fields.push_back({QStringLiteral("TYPE"), 'C', 10, 0});
    fields.push_back({QStringLiteral("OMSCHRIJF"), 'C', 100, 0});
    for (const char *curve : {"GVG", "GLG", "DSTRESS"}) {
        const auto part = curveFields(curve);
        fields.insert(fields.end(), part.begin(), part.end());
    }
    if (aType == dtZelfSamengesteld) {
        const auto part = curveFields("GLG_DST");
        fields.insert(fields.end(), part.begin(), part.end());
        fields.push_back({QStringLiteral("BODEMTYPE"), 'C', 100, 0});
        fields.push_back({QStringLiteral("WEERSTATION"), 'C', 20, 0});
    }
    fields.push_back({QStringLiteral("KWELAFH"), 'N', 1, 0});
    fields.push_back({QStringLiteral("OVERSTRAFH"), 'N', 1, 0});
    if (aType != dtPlantengemeenschappen)
        fields.push_back({QStringLiteral("BUITENGR"), 'L', 1, 0});
    return fields;
}

} // namespace

const std::vector<DbfFieldDef> &DbfLayout(TDoeltype aType)
{
    static const std::vector<DbfFieldDef> plants = layout(dtPlantengemeenschappen);
    static const std::vector<DbfFieldDef> predefined = layout(dtVoorgedefinieerd);
    static const std::vector<DbfFieldDef> own = layout(dtZelfSamengesteld);
    switch (aType) {
    case dtPlantengemeenschappen:
        return plants;
    case dtVoorgedefinieerd:
        return predefined;
    case dtZelfSamengesteld:
        break;
    }
    return own;
}

int DbfRecordLength(const std::vector<DbfFieldDef> &layout)
{
    int length = 1;
    for (const DbfFieldDef &f : layout)
        length += f.width;
    return length;
}

std::optional<QByteArray> FormatDbfNumber(double value, int width, int decimals)
{
    if (!std::isfinite(value) || width <= 0 || decimals < 0 || decimals > 15)
        return std::nullopt;
    // Round in units of the last decimal, halves to the even neighbour.
    const double scale = std::pow(10.0, decimals);
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    double units = std::nearbyint(value * scale);
    std::fesetround(mode);
    if (units == 0)
        units = 0;  // no "-0"
    if (std::fabs(units) >= 1e17)
        return std::nullopt;
    const auto whole = static_cast<long long>(units);
    QByteArray digits = QByteArray::number(whole < 0 ? -whole : whole);
    if (decimals > 0) {
        if (digits.size() <= decimals)
            digits = QByteArray(decimals + 1 - digits.size(), '0') + digits;
        digits.insert(digits.size() - decimals, '.');
    }
    if (whole < 0)
        digits.prepend('-');
    if (digits.size() > width)
        return std::nullopt;
    return QByteArray(width - digits.size(), ' ') + digits;
}

QByteArray FormatDbfText(const QString &text, int width)
{
    QByteArray bytes = ToWindows1252(text);
    if (bytes.size() > width)
        bytes.truncate(width);
    return bytes + QByteArray(width - bytes.size(), ' ');
}

QByteArray FormatDbfLogical(bool value)
{
    return value ? QByteArray("T") : QByteArray("F");
}
