#pragma once
// How the cells of an overview grid look in the Excel workbook
// "Abiotische randvoorwaarden" of the plant-community view.

#include "formats/Workbook.h"

#include <QString>

// Colours of the workbook (RGB).
constexpr Rgb XlsOptimaal = 0xFF8040;     // rating "2"
constexpr Rgb XlsSuboptimaal = 0xFFB591;  // "1" (with tint) and the other two-character ratings
constexpr Rgb XlsKlasseTekst = 0xD2D2D2;  // font of the class cells
constexpr double XlsSuboptimaalTint = 0.5;

// The format of the worksheet cell that receives grid cell (col, row), both
// counted from 0, holding text:
// - row 0 (the grid's header row): the default format in bold;
// - other rows: regular; from column 2 (worksheet column C) on, light grey
//   (D2D2D2) and centred;
// - other rows, by text: "2" a solid fill FF8040; "1" and any two-character
//   text beginning with "1" the fill FFB591 with tint 0.5; any other text of
//   two characters ("2a", "2b") FFB591 without tint; any other text no fill.
CellFormat AbioticCellFormat(int col, int row, const QString &text);
