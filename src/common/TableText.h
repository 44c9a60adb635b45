#pragma once
// What a grid or a chart hands to the clipboard and to files: a table of
// cells as the user sees them, turned into tab-separated text (which a
// spreadsheet pastes into cells), an HTML table with the cells' colours
// (which a word processor pastes as a coloured table) and CSV for Dutch
// spreadsheets (semicolons, UTF-8 with a byte-order mark); and the points of
// chart series as tab-separated text.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

#include <vector>

struct TableCell
{
    QString text;
    QColor background;  // invalid: none
    QColor foreground;  // invalid: automatic
    bool heading = false;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    // A merged cell: its size in rows and columns from this, its top-left
    // cell; the cells it covers are marked covered and hold no text.
    int rowSpan = 1;
    int colSpan = 1;
    bool covered = false;
};

// Rows of cells, every row as wide as the table.
using CellTable = std::vector<std::vector<TableCell>>;

// One line per row, cells separated by tabs; a tab or line break inside a
// cell becomes a blank, so that every cell stays one cell.
QString TabSeparatedText(const CellTable &table);

// A complete HTML document with one table: heading cells as <th>, merged
// cells with rowspan and colspan, each cell's background and text colour.
QString HtmlTable(const CellTable &table);

// CSV as Dutch spreadsheets read it: UTF-8 with a byte-order mark, fields
// separated by semicolons, lines ended by CR LF; a field that holds a
// semicolon, a quote, a line break or leading or trailing blanks is quoted,
// its quotes doubled.
QByteArray SemicolonCsv(const CellTable &table);

struct SeriesPoints
{
    QString name;
    QList<QPointF> points;
};

// The points of chart series as tab-separated text: a heading line
// (series, xTitle, yTitle), then one line per point: series name, x, y, the
// numbers with a point as decimal separator in their shortest form.
QString SeriesText(const std::vector<SeriesPoints> &series, const QString &xTitle, const QString &yTitle);
