#include "EigenTypenFrame.h"

#include "datamodules/DbAccessmod.h"
#include "widgets/ModelGrid.h"

#include <QTabWidget>

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

TframeEigenTypen::TframeEigenTypen(QWidget *aOwner, const TViewContext &context)
    : TframeTypenBasis(aOwner, context, tsEigenTypen)
{
    setObjectName(QStringLiteral("frameEigenTypen"));
    btnToevoegen->hide();
    const int widths[] = {6, 73, 421, 84};
    for (int col = 0; col < 4; ++col)
        GridPlantengemeenschappen->setColWidth(col, widths[col]);
    // The legend column is hidden while the qualitative page is shown.
    GridPlantengemeenschappen->setColWidth(0, 0);
    // Without own types there is nothing to show on the pages.
    PageControl->setEnabled(LoadItems());
    LoadPlantengemeenschappen();
}

void TframeEigenTypen::LoadPlantengemeenschappen()
{
    if (cmxItems->count() == 0)
        return;
    ReadLeden(DB().QOwn, true);
}
