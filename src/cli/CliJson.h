#pragma once
// korvelind-cli: JSON on standard output, and the curves and limits as the
// commands write them.

#include "common/Curves.h"

#include <QJsonObject>
#include <QJsonValue>

class QTextStream;

namespace cli {

// A JSON document on out: its UTF-8 bytes straight to the device where the
// stream has one (a large type's document is not converted twice).
void WriteJson(QTextStream &out, const QJsonObject &result);

// The four breakpoints of a curve, rows a1, b1, b2, a2; "no value" as null.
QJsonObject CurveJson(const TDataArray &data);

QJsonObject LimitJson(int b2, int a2, bool applies);

} // namespace cli
