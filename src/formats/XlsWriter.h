#pragma once
// The Excel 97-2003 workbook format (BIFF8 records in a compound file), as far
// as the workbook model needs it: fonts, cell formats with solid fills, a
// palette with the exact colours used, sheet names, shared strings, column
// widths and the window settings that make one sheet the active one.

#include "formats/Workbook.h"

#include <array>

// The colour palette of a BIFF8 file: 56 entries, indices 8 to 63.
class XlsPalette
{
public:
    // The default palette of the Excel 97-2003 generation.
    static const std::array<Rgb, 56> &defaults();

    XlsPalette();
    // The palette index (8..63) that shows this colour. A colour of the
    // default palette keeps its index; another colour takes over one of the
    // entries from the end of the palette. When no entry is left, the nearest
    // colour is used.
    int indexFor(Rgb color);
    const std::array<Rgb, 56> &colors() const { return FColors; }
    bool isDefault() const { return FColors == defaults(); }

private:
    std::array<Rgb, 56> FColors;
    std::array<bool, 56> FUsed{};
    int FNextFree = 55;
};

// The writer of this format for WorkbookWriter: MakeXlsBackend
// (formats/WorkbookWriter.h).
