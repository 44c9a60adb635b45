#pragma once
// The user's own target types, from the own-data store. Their names are their
// codes and their members keep the names stored with them.

#include "Frames/TypenBasisFrame.h"

class TframeEigenTypen : public TframeTypenBasis
{
    Q_OBJECT
public:
    TframeEigenTypen(QWidget *aOwner, const TViewContext &context);

    void LoadPlantengemeenschappen() override;

Q_SIGNALS:
    // The user asks for the own-type editor ("Doeltypen samenstellen").
    void SamenstellenGevraagd();

protected:
    QString GeenTypeMelding() const override;
};
