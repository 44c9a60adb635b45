#include "ExportFormats.h"

AbioticCellLook AbioticCellStyle(int col, int row, const QString &text)
{
    AbioticCellLook look;
    if (row == 0) {
        look.bold = true;
        return look;
    }
    look.klasse = col >= 2;
    if (text == u"2")
        look.fill = AbioticFill::Optimaal;
    else if (text == u"1" || (text.size() == 2 && text.at(0) == u'1'))
        look.fill = AbioticFill::SuboptimaalLicht;
    else if (text.size() == 2)
        look.fill = AbioticFill::Suboptimaal;
    return look;
}
