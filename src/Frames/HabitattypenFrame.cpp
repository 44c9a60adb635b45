/*
 * Sets up the habitat type view on top of the shared type view: it fixes the widths of the four
 * grid columns, loads the items and then has the base read the members through the program's
 * database query.
 */
#include "HabitattypenFrame.h"

#include "datamodules/DbAccessmod.h"
#include "widgets/ModelGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

TframeHabitattypen::TframeHabitattypen(QWidget *aOwner, const TViewContext &context)
    : TframeTypenBasis(aOwner, context, tsHabitattypen)
{
    setObjectName(QStringLiteral("frameHabitattypen"));
    const int widths[] = {6, 73, 425, 83};
    for (int col = 0; col < 4; ++col)
        GridPlantengemeenschappen->setColWidth(col, widths[col]);
    // The legend column is hidden while the qualitative page is shown.
    GridPlantengemeenschappen->setColWidth(0, 0);
    LoadItems();
    LoadPlantengemeenschappen();
}

void TframeHabitattypen::LoadPlantengemeenschappen()
{
    ReadLeden(DB().QMain, true);
}
