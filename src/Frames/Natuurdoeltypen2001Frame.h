#pragma once
// The nature target types of 2001, sub-types included.

#include "Frames/TypenBasisFrame.h"

class TframeNatuurdoeltypen2001 : public TframeTypenBasis
{
    Q_OBJECT
public:
    TframeNatuurdoeltypen2001(QWidget *aOwner, const TViewContext &context);

    void LoadPlantengemeenschappen() override;
};
