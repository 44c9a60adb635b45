#pragma once
// The Office Open XML workbook format (.xlsx) through libxlsxwriter.
//
// libxlsxwriter has no way to store a tint with a fill colour; a tinted fill
// is written as the colour the tint gives (ApplyTint), so the cell shows the
// same colour as with the tint.

#include "formats/Workbook.h"

// Writes the .xlsx file; raises EFileError with a Dutch reason on failure.
void WriteXlsxFile(const Workbook &book, const QString &fileName);
