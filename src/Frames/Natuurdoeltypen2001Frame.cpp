/*
 * Configures the shared type view for the 2001 target types: the constructor labels it, sizes the
 * grid's columns and loads the items before the plant communities.
 */
#include "Natuurdoeltypen2001Frame.h"

#include "datamodules/DbAccessmod.h"
#include "widgets/ModelGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

TframeNatuurdoeltypen2001::TframeNatuurdoeltypen2001(QWidget *aOwner, const TViewContext &context)
    : TframeTypenBasis(aOwner, context, tsNatuurdoeltypen2001)
{
    setObjectName(QStringLiteral("frameNatuurdoeltypen2001"));
    lblItem->setText(QStringLiteral("Natuurdoeltype 2001"));
    const int widths[] = {3, 74, 429, 84};
    for (int col = 0; col < 4; ++col)
        GridPlantengemeenschappen->setColWidth(col, widths[col]);
    // The legend column is hidden while the qualitative page is shown.
    GridPlantengemeenschappen->setColWidth(0, 0);
    LoadItems();
    // Called from a constructor, so this class's own override runs, even in an object of a derived
    // class.
    LoadPlantengemeenschappen();
}

void TframeNatuurdoeltypen2001::LoadPlantengemeenschappen()
{
    ReadLeden(DB().QMain, true);
}
