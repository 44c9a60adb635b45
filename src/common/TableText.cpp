#include "TableText.h"

#include <QStringList>

namespace {

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QString number(double v)
{
    return QString::number(v, 'g', 15);
}

} // namespace

QString TabSeparatedText(const CellTable &table)
{
    QString out;
    for (const auto &row : table) {
        QStringList fields;
        for (const TableCell &cell : row)
            fields << (cell.covered ? QString() : oneLine(cell.text));
        out += fields.join(QLatin1Char('\t'));
        out += QLatin1Char('\n');
    }
    return out;
}

QString HtmlTable(const CellTable &table)
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n"
                                 "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                                 "style=\"border-collapse: collapse\">\n");
    for (const auto &row : table) {
        out += QLatin1String("<tr>");
        for (const TableCell &cell : row) {
            if (cell.covered)
                continue;
            const QLatin1String tag = cell.heading ? QLatin1String("th") : QLatin1String("td");
            out += QLatin1Char('<') + tag;
            if (cell.rowSpan > 1)
                out += QStringLiteral(" rowspan=\"%1\"").arg(cell.rowSpan);
            if (cell.colSpan > 1)
                out += QStringLiteral(" colspan=\"%1\"").arg(cell.colSpan);
            QStringList style;
            if (cell.background.isValid()) {
                out += QStringLiteral(" bgcolor=\"%1\"").arg(cell.background.name());
                style << QStringLiteral("background-color: %1").arg(cell.background.name());
            }
            if (cell.foreground.isValid())
                style << QStringLiteral("color: %1").arg(cell.foreground.name());
            if (cell.bold && !cell.heading)
                style << QStringLiteral("font-weight: bold");
            if (cell.alignment & Qt::AlignHCenter)
                style << QStringLiteral("text-align: center");
            else if (cell.alignment & Qt::AlignRight)
                style << QStringLiteral("text-align: right");
            else if (cell.heading)
                style << QStringLiteral("text-align: left");
            if (!style.isEmpty())
                out += QStringLiteral(" style=\"%1\"").arg(style.join(QLatin1String("; ")));
            out += QLatin1Char('>') + oneLine(cell.text).toHtmlEscaped() + QLatin1String("</") + tag +
                   QLatin1Char('>');
        }
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</table>\n</body></html>\n");
    return out;
}

QByteArray SemicolonCsv(const CellTable &table)
{
    QByteArray out("\xEF\xBB\xBF");
    for (const auto &row : table) {
        QStringList fields;
        for (const TableCell &cell : row) {
            QString text = cell.covered ? QString() : cell.text;
            const bool quote = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
                               text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                               (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
            if (quote)
                text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
            fields << text;
        }
        out += fields.join(QLatin1Char(';')).toUtf8();
        out += "\r\n";
    }
    return out;
}

QString SeriesText(const std::vector<SeriesPoints> &series, const QString &xTitle, const QString &yTitle)
{
    QString out = QStringLiteral("reeks\t%1\t%2\n")
                      .arg(oneLine(xTitle.isEmpty() ? QStringLiteral("x") : xTitle),
                           oneLine(yTitle.isEmpty() ? QStringLiteral("y") : yTitle));
    for (const SeriesPoints &s : series) {
        const QString name = oneLine(s.name);
        for (const QPointF &p : s.points)
            out += name + QLatin1Char('\t') + number(p.x()) + QLatin1Char('\t') + number(p.y()) + QLatin1Char('\n');
    }
    return out;
}
