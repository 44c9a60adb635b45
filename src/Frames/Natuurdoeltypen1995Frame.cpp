/*
 * Sets up the target-type view for tsNatuurdoeltypen1995: the constructor hands that kind to the
 * base class, sizes the grid's columns, then loads the items and after them the plant communities.
 */
#include "Natuurdoeltypen1995Frame.h"

#include "datamodules/DbAccessmod.h"
#include "widgets/ModelGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

TframeNatuurdoeltypen1995::TframeNatuurdoeltypen1995(QWidget *aOwner, const TViewContext &context)
    : TframeTypenBasis(aOwner, context, tsNatuurdoeltypen1995)
{
    setObjectName(QStringLiteral("frameNatuurdoeltypen1995"));
    // The 6 for column 0 is overwritten with 0 after the loop, so that call has to stay behind it.
    const int widths[] = {6, 73, 424, 83};
    for (int col = 0; col < 4; ++col)
        GridPlantengemeenschappen->setColWidth(col, widths[col]);
    // The legend column is hidden while the qualitative page is shown.
    GridPlantengemeenschappen->setColWidth(0, 0);
    LoadItems();
    LoadPlantengemeenschappen();
}

void TframeNatuurdoeltypen1995::LoadPlantengemeenschappen()
{
    ReadLeden(DB().QMain, false);
}
