#pragma once
// The Office Open XML workbook format (.xlsx) through libxlsxwriter.
//
// libxlsxwriter has no way to store a tint with a fill colour; a tinted fill
// is written as the colour the tint gives (ApplyTint), so the cell shows the
// same colour as with the tint.

#include "formats/Workbook.h"

// The writer of this format for WorkbookWriter: MakeXlsxBackend
// (formats/WorkbookWriter.h).
