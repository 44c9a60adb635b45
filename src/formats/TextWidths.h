#pragma once
// How wide texts are in a worksheet, for column widths fitted to their
// contents. The workbooks use the default font of the Excel 97-2003
// generation, Arial 10 pt, shown at 96 dots per inch: an em of 13 pixels and
// digits of 7 pixels, the unit of column widths.

#include <QList>
#include <QString>
#include <QStringList>

constexpr double DefaultFontPixels = 13.0;
constexpr double MaxDigitPixels = 7.0;
// Excel adds this margin to the width of every column.
constexpr double ColumnPaddingPixels = 5.0;

// The width in pixels of the widest line of text in Arial 10 pt, regular or bold.
double TextWidthPixels(const QString &text, bool bold);

// The column width (in digit widths, as a spreadsheet shows it) that just
// holds a text of textPixels.
double FittedColumnWidth(double textPixels);

// A column width as stored in the files: 1/256 of a digit width, padding
// included, for a width as shown (the conversion a spreadsheet makes: whole
// pixels plus padding). Widths above 255 are taken as 255.
int ColumnWidth256(double width);
