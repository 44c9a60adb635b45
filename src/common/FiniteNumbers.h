#pragma once
// Numbers read from database fields, checked before they reach a curve, a
// conversion or an export: a field that is not a number, or whose number is
// not finite (NaN, an infinity, a text such as "1e400" that overflows), is an
// error that names the field and the record it belongs to.

#include <QString>
#include <QVariant>

#include <optional>

// The number in a field; none for NULL or a blank text. A text is read with
// '.' as the decimal separator. what names the field for the message
// ("Het veld gvg_a1 van plantengemeenschap 16AA01"). Raises EConvertError.
std::optional<double> FiniteFieldNumber(const QVariant &value, const QString &what);

// The same for a field that must hold a number; a missing one is an error.
double RequiredFiniteNumber(const QVariant &value, const QString &what);

// A whole number of centimetres in an integer field: 0 for NULL or a blank
// text, a fraction rounded to the nearest integer. Raises EConvertError for
// what is no finite number and ERangeError outside -1e9 to 1e9.
int FiniteWholeNumber(const QVariant &value, const QString &what);
