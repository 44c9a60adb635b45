#pragma once
// The Natura 2000 habitat types chosen for the program.

#include "Frames/TypenBasisFrame.h"

class TframeHabitattypen : public TframeTypenBasis
{
    Q_OBJECT
public:
    TframeHabitattypen(QWidget *aOwner, const TViewContext &context);

    void LoadPlantengemeenschappen() override;
};
