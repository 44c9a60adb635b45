#include "FiniteNumbers.h"

#include "common/Errors.h"

#include <cmath>

namespace {

constexpr double MaxWhole = 1e9;

QString shown(const QVariant &value)
{
    const QString text = value.toString();
    return text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
}

} // namespace

std::optional<double> FiniteFieldNumber(const QVariant &value, const QString &what)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    double number = 0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        number = text.toDouble(&ok); // always '.' as the decimal separator
        if (!ok && !std::isinf(number))
            throw EConvertError(QStringLiteral("%1 bevat geen geldig getal: '%2'.").arg(what, shown(value)));
    } else {
        number = value.toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("%1 bevat geen geldig getal: '%2'.").arg(what, shown(value)));
    }
    if (!std::isfinite(number))
        throw EConvertError(
            QStringLiteral("%1 bevat geen eindig getal: '%2' (geen getal of oneindig groot).").arg(what, shown(value)));
    return number;
}

double RequiredFiniteNumber(const QVariant &value, const QString &what)
{
    const std::optional<double> number = FiniteFieldNumber(value, what);
    if (!number)
        throw EConvertError(QStringLiteral("%1 is leeg; er hoort een getal te staan.").arg(what));
    return *number;
}

int FiniteWholeNumber(const QVariant &value, const QString &what)
{
    const std::optional<double> number = FiniteFieldNumber(value, what);
    if (!number)
        return 0;
    if (std::abs(*number) > MaxWhole)
        throw ERangeError(QStringLiteral("%1 valt met %2 buiten het bereik van -1000000000 tot en met 1000000000.")
                              .arg(what, shown(value)));
    return int(std::lround(*number));
}
