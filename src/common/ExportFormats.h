#pragma once
// How the cells of an overview grid look in the Excel workbook
// "Abiotische randvoorwaarden" of the plant-community view, and the rows of
// that workbook as the core computes them. The workbook writer
// (datamodules/ExportXlsMod.h) turns a look into a cell format of its file.

#include <QString>

#include <cstdint>
#include <vector>

// Colours of the workbook (RGB 0xRRGGBB).
constexpr std::uint32_t XlsOptimaal = 0xFF8040;     // rating "2"
constexpr std::uint32_t XlsSuboptimaal = 0xFFB591;  // "1" (with tint) and the other two-character ratings
// Font of the class cells: black, which reads on every fill of the workbook
// (at least 8.4 : 1 against the optimal colour; the light grey 0xD2D2D2 gave
// 1.8 : 1 there).
constexpr std::uint32_t XlsKlasseTekst = 0x000000;
constexpr double XlsSuboptimaalTint = 0.5;

enum class AbioticFill : std::uint8_t {
    None,
    Optimaal,         // solid XlsOptimaal
    SuboptimaalLicht, // XlsSuboptimaal lightened by XlsSuboptimaalTint
    Suboptimaal,      // solid XlsSuboptimaal
};

// The look of one worksheet cell.
struct AbioticCellLook
{
    bool bold = false;
    bool klasse = false; // a class cell: font XlsKlasseTekst, centred
    AbioticFill fill = AbioticFill::None;
    bool gecentreerd = false; // centred without the class font (a header caption)

    bool operator==(const AbioticCellLook &other) const = default;
};

// The look of the worksheet cell that receives grid cell (col, row), both
// counted from 0, holding text:
// - row 0 (the grid's header row): bold;
// - other rows: regular; from column 2 (worksheet column C) on, a class cell;
// - other rows, by text: "2" Optimaal; "1" and any two-character text
//   beginning with "1" SuboptimaalLicht; any other text of two characters
//   ("2a", "2b") Suboptimaal; any other text no fill.
AbioticCellLook AbioticCellStyle(int col, int row, const QString &text);

struct AbioticCell
{
    QString text;
    AbioticCellLook look;
    // A value that the workbook stores as a number showing this very text
    // (NumberForText, formats/Workbook.h), so that a spreadsheet sums it;
    // otherwise, and for a text no number shows alike, the text is stored.
    bool getal = false;
    // The decimals every value of its column is written with (-1: each in
    // its shortest form).
    int decimalen = -1;
};

// One worksheet: its name and its rows of cells (row 0 the header), every
// row as wide as the sheet.
struct AbioticSheet
{
    QString name;
    std::vector<std::vector<AbioticCell>> rows;
};
