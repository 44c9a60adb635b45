/*
 * Builds the JSON pieces for curves and limits and writes a finished document to a text stream.
 */
#include "CliJson.h"

#include "cli/CliCommands.h"

#include <QFileDevice>
#include <QJsonDocument>

namespace cli {

namespace {

QJsonValue Number(double value)
{
    return value == GeenWaarde ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
}

} // namespace

void WriteJson(QTextStream &out, const QJsonObject &result)
{
    const QByteArray json = QJsonDocument(result).toJson(QJsonDocument::Indented);
    // Text still buffered in the stream has to go out first, or it would land after the bytes that
    // are written straight to the device.
    out.flush();
    if (QIODevice *device = out.device()) {
        device->write(json);
        if (auto *file = qobject_cast<QFileDevice *>(device))
            file->flush();
    } else {
        out << QString::fromUtf8(json);
        out.flush();
    }
}

QJsonObject CurveJson(const TDataArray &data)
{
    // The names follow the row order of data. QJsonObject sorts its keys, so the written order is
    // a1, a2, b1, b2.
    static const char *const names[] = {"a1", "b1", "b2", "a2"};
    QJsonObject curve;
    for (int k = 0; k < 4; ++k)
        curve.insert(QLatin1String(names[k]), QJsonObject{{QStringLiteral("x"), Number(data[k][0])},
                                                          {QStringLiteral("y"), Number(data[k][1])}});
    return curve;
}

QJsonObject LimitJson(int b2, int a2, bool applies)
{
    return QJsonObject{{QStringLiteral("b2"), b2}, {QStringLiteral("a2"), a2},
                       {QStringLiteral("van_toepassing"), applies}};
}

} // namespace cli
