/*
 * Shows the management types on the shared types view. The constructor sets the column widths,
 * then loads the selector and after it the members.
 */
#include "BeheertypenFrame.h"

#include "datamodules/DbAccessmod.h"
#include "datamodules/TypenExport.h"
#include "widgets/MessageBox.h"
#include "widgets/ModelGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

TframeBeheertypen::TframeBeheertypen(QWidget *aOwner, const TViewContext &context)
    : TframeTypenBasis(aOwner, context, tsBeheertypen)
{
    setObjectName(QStringLiteral("frameBeheertypen"));
    const int widths[] = {6, 73, 314, 191};
    for (int col = 0; col < 4; ++col)
        GridPlantengemeenschappen->setColWidth(col, widths[col]);
    // The legend column is hidden while the qualitative page is shown.
    GridPlantengemeenschappen->setColWidth(0, 0);
    LoadItems();
    // Called here because the base constructor, running earlier, could not reach this class's
    // override through a virtual call.
    LoadPlantengemeenschappen();
}

void TframeBeheertypen::LoadPlantengemeenschappen()
{
    ReadLeden(DB().QMain, false);
}

void TframeBeheertypen::btnExportClick()
{
    MessageBox::show(BeheertypenWeigering(), this);
}

void TframeBeheertypen::btnExportTypeClick()
{
    MessageBox::show(BeheertypenWeigering(), this);
}
