#pragma once
// The nature target types of 1995, sub-types included.

#include "Frames/TypenBasisFrame.h"

class TframeNatuurdoeltypen1995 : public TframeTypenBasis
{
    Q_OBJECT
public:
    TframeNatuurdoeltypen1995(QWidget *aOwner, const TViewContext &context);

    void LoadPlantengemeenschappen() override;
};
