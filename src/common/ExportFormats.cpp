#include "ExportFormats.h"

CellFormat AbioticCellFormat(int col, int row, const QString &text)
{
    CellFormat f;
    if (row == 0) {
        f.bold = true;
        return f;
    }
    if (col >= 2) {
        f.fontColor = XlsKlasseTekst;
        f.align = HAlign::Center;
    }
    if (text == u"2") {
        f.fillColor = XlsOptimaal;
    } else if (text == u"1" || (text.size() == 2 && text.at(0) == u'1')) {
        f.fillColor = XlsSuboptimaal;
        f.fillTint = XlsSuboptimaalTint;
    } else if (text.size() == 2) {
        f.fillColor = XlsSuboptimaal;
    }
    return f;
}
