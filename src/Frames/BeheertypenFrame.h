#pragma once
// The management types chosen for the program. They are too varied to export
// as boundary conditions: "Export" refuses with a message.

#include "Frames/TypenBasisFrame.h"

class TframeBeheertypen : public TframeTypenBasis
{
    Q_OBJECT
public:
    TframeBeheertypen(QWidget *aOwner, const TViewContext &context);

    void LoadPlantengemeenschappen() override;
    // Refuses: management types are exported as own types made of them.
    void btnExportClick() override;
    void btnExportTypeClick() override;
};
